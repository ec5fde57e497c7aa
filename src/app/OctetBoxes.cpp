// Octet boxes: each change of a box text runs the octet rule on it.
#include "app/OctetBoxes.h"

#include "app/ModTileActions.h"
#include "app/WindowStyle.h"
#include "controls/ControlStyle.h"
#include "platform/Dialogs.h"

#include <QLabel>
#include <QLineEdit>

namespace {
// The widget is 4 × 690 + 3 × 150 = 3210 units wide.
constexpr double BoxWidth = 690;
constexpr double BoxHeight = 345;
constexpr double DotWidth = 150;
} // namespace

OctetBoxes::OctetBoxes(QWidget* parent, double left, double top) : QWidget(parent)
{
    setGeometry(ControlStyle::rect(left, top, 4 * BoxWidth + 3 * DotWidth, BoxHeight));
    for (int i = 0; i < 4; ++i) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("TextSeveralIP%1").arg(i));
        // Box i starts at i × 840 (0, 840, 1680, 2520), and its dot label fills the 150 units
        // after it.
        edit->setGeometry(ControlStyle::rect(i * (BoxWidth + DotWidth), 0, BoxWidth, BoxHeight));
        edit->setAlignment(Qt::AlignCenter);
        edit->setFont(ControlStyle::font(QString::fromLatin1(WindowStyle::FontFamily), 9.75, true));
        edit->setStyleSheet(
            QStringLiteral("QLineEdit { background: black; color: white; border: 1px solid %1; }")
                .arg(WindowStyle::Css(ControlStyle::FieldBorder)));
        // Each box runs the rule with its own index, so box 0 and box 3 get their own ranges. The
        // text is written back only when the rule changed it. That setText raises textChanged
        // again, and the rule then runs on its own result. setTexts goes through this same path.
        connect(edit, &QLineEdit::textChanged, this, [edit, i](const QString& text) {
            const QString ruled = QString::fromStdString(ModTileActions::OctetRule(i, text.toStdString()));
            if (ruled != text)
                edit->setText(ruled);
        });
        boxes_[static_cast<std::size_t>(i)] = edit;
        if (i < 3) {
            QLabel* dot = WindowStyle::Label(this, QStringLiteral("."), i * (BoxWidth + DotWidth) + BoxWidth,
                                             0, DotWidth, BoxHeight, 12, true);
            dot->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        }
    }
}

std::array<std::string, 4> OctetBoxes::texts() const
{
    std::array<std::string, 4> out;
    for (std::size_t i = 0; i < 4; ++i)
        out[i] = boxes_[i]->text().toStdString();
    return out;
}

void OctetBoxes::setTexts(const std::array<std::string, 4>& texts)
{
    for (std::size_t i = 0; i < 4; ++i)
        boxes_[i]->setText(QString::fromStdString(texts[i]));
}

std::optional<std::string> OctetBoxes::address()
{
    auto t = texts();
    // The rule works on a copy, and only the boxes whose text changed are rewritten, which again
    // goes through the octet rule.
    const auto result = ModTileActions::AddressFromOctets(t);
    // Each box shows the whole number it was read as, up to the first box that is not a number.
    for (std::size_t i = 0; i < 4; ++i)
        if (t[i] != boxes_[i]->text().toStdString())
            boxes_[i]->setText(QString::fromStdString(t[i]));
    return result;
}

std::optional<std::string> OctetBoxes::checkedAddress(const QString& inUseText, const QString& inUseTitle)
{
    const auto typed = address();
    if (!typed) {
        Dialogs::message(QStringLiteral("IP address not correct"), QStringLiteral("Add"),
                         Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
        return std::nullopt;
    }
    if (ModTileActions::AddressInUse(*typed)) {
        Dialogs::message(inUseText, inUseTitle, Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
        return std::nullopt;
    }
    return typed;
}
