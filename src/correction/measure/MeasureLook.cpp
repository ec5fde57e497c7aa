// What the measurement and microphone-test dialogs share: their look and the process option rows.
#include "correction/measure/MeasureLook.h"

#include "correction/kit/PanelWidgets.h"

#include "controls/ClickLabel.h"
#include "controls/ControlStyle.h"

#include <QDialog>
#include <QPainter>

namespace MeasureLook {

QLabel* Label(QWidget* parent, const QString& text, double left, double top, double width, double height,
              quint32 bgr, double pointSize, bool bold)
{
    auto* l = new ClickLabel(text, parent);
    l->setGeometry(ControlStyle::rect(left, top, width, height));
    l->setFont(ControlStyle::font(pointSize, bold));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, ControlStyle::bgrColour(bgr));
    l->setPalette(p);
    return l;
}

void SetUpDialog(QDialog& dialog, const QString& title, double width, double height)
{
    dialog.setModal(true);
    dialog.setWindowTitle(title);
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint);
    dialog.setFixedSize(ControlStyle::px(width), ControlStyle::px(height));
    QPalette pal = dialog.palette();
    pal.setColor(QPalette::Window, ControlStyle::bgrColour(DialogBack));
    dialog.setPalette(pal);
    dialog.setAutoFillBackground(true);
}

OptionRows::OptionRows(QWidget* parent, const ModMeasure::OpeningOptions& opening) : options_(opening.options)
{
    static const std::array<QString, 3> captions{
        QStringLiteral("DYNAMIC PROCESSES"), QStringLiteral("IIR FILTERS"), QStringLiteral("FIR FILTERS")};
    static constexpr std::array<double, 3> tops{900, 1260, 1620};
    for (int i = 0; i < 3; ++i) {
        const auto u = static_cast<std::size_t>(i);
        auto* label =
            static_cast<ClickLabel*>(Label(parent, captions[u], 1200, tops[u], 3900, 240, Grey, 8.25, true));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setKeepsMouse(true);
        label->setCursor(ControlStyle::pointer(99));
        auto* picture = new ClickLabel(parent);
        picture->setGeometry(ControlStyle::rect(5250, tops[u], 195, 195));
        picture->setKeepsMouse(true);
        picture->setCursor(ControlStyle::pointer(99));
        QObject::connect(label, &ClickLabel::clicked, parent, [this, i] { toggle(i); });
        QObject::connect(picture, &ClickLabel::clicked, parent, [this, i] { toggle(i); });
        labels[u] = label;
        pictures[u] = picture;
        show(i);
    }
    labels[2]->setVisible(opening.firShown);
    pictures[2]->setVisible(opening.firShown);
}

void OptionRows::toggle(int index)
{
    if (!enabled_ || index < 0 || index > 2)
        return;
    options_[static_cast<std::size_t>(index)] = !options_[static_cast<std::size_t>(index)];
    show(index);
}

void OptionRows::setEnabled(bool enabled)
{
    enabled_ = enabled;
}

void OptionRows::show(int index)
{
    pictures[static_cast<std::size_t>(index)]->setPixmap(
        PanelWidgets::CheckPicture(options_[static_cast<std::size_t>(index)]));
}

} // namespace MeasureLook
