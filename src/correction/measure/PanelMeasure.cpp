// The IR page's MEASURE and IMPORT/EXPORT panels: measurement, microphone test, response import
// and export, and the name of the response in use.
#include "correction/measure/PanelMeasure.h"

#include "controls/ControlStyle.h"
#include "controls/UCButton.h"
#include "correction/measure/MeasureLook.h"
#include "correction/session/IrOrigin.h"
#include "correction/session/ModAEQProject.h"
#include "platform/Dialogs.h"

#include <QLabel>

namespace {

UCButton* Button(QWidget* parent, const QString& caption, const QString& tip, double left, double top)
{
    auto* b = new UCButton(parent);
    b->move(ControlStyle::px(left), ControlStyle::px(top));
    b->Initialize(caption, 8, tip, 0, ControlStyle::PanelBack, ControlStyle::LightGrey, true, 315, 1080);
    return b;
}

} // namespace

PanelMeasure::PanelMeasure(int device, int channel, AeqEngine& engine, audio::MeasureEngine& measure,
                           std::function<void()> newIr, QWidget* parent, QWidget* importParent)
    : QWidget(parent), engine_(engine), newIr_(std::move(newIr))
{
    // Without a panel of their own the import and export sit below the measuring buttons.
    QWidget* files = importParent ? importParent : this;
    const double filesTop = importParent ? 90 : 525;
    resize(ControlStyle::px(Width), ControlStyle::px(importParent ? 600 : Height));
    ctx_.device = device;
    ctx_.channel = channel;
    ctx_.engine = &engine;
    ctx_.measure = &measure;
    ctx_.parent = this;
    // Runs only when a measurement delivered a response and the engine was handed it.
    ctx_.showPageButtons = [this] {
        import_.CurrentIrName = ctx_.currentIrName;
        setIrName(ctx_.irLabel);
        if (newIr_)
            newIr_();
    };
    for (int i = 0; i < 2; ++i) {
        const auto u = static_cast<std::size_t>(i);
        UCBtnAsio[u] =
            Button(this, MeasureButtons::AsioButtonCaptions[u],
                   i == 0 ? QStringLiteral("MEASURAMENT") : QStringLiteral("TEST MIC"), 120 + 1140.0 * i, 90);
        connect(UCBtnAsio[u], &UCButton::Click, this,
                [this, i, u] { MeasureButtons::Click(i, *UCBtnAsio[u], ctx_); });
    }
    ImageBtnIr[0] =
        Button(files, QStringLiteral("IMPORT"), QStringLiteral("Import an impulse response"), 120, filesTop);
    ImageBtnIr[1] = Button(files, QStringLiteral("EXPORT"), QStringLiteral("Export the impulse response"),
                           1260, filesTop);
    connect(ImageBtnIr[0], &UCButton::Click, this, &PanelMeasure::importClick);
    connect(ImageBtnIr[1], &UCButton::Click, this, &PanelMeasure::exportClick);
    LabelImportExportIR = MeasureLook::Label(files, QString(), 2430, filesTop + 45, 1305, 240,
                                             ControlStyle::LightGrey, 8.25, true);
}

void PanelMeasure::setIrName(const QString& name)
{
    // The name shown is the name the response is known by (export, the IR question of a load).
    import_.CurrentIrName = name;
    LabelImportExportIR->setText(name);
    LabelImportExportIR->setToolTip(name);
}

void PanelMeasure::showLastIr(const QString& name)
{
    const bool unsaved = name == MeasureButtons::MeasuredIrName &&
                         IrOrigin::MeasurementUnsaved(ModAEQProject::AeqFolderPath());
    ctx_.currentIrName = name;
    setIrName(unsaved ? MeasureButtons::UnexportedIrLabel : name);
}

void PanelMeasure::importClick()
{
    // A measurement not yet exported would be gone for good: asked first.
    if (import_.CurrentIrName == MeasureButtons::UnexportedIrLabel &&
        Dialogs::message(QStringLiteral("The measured response has not been exported.\r\n"
                                        "Do you want to replace it?"),
                         QStringLiteral("IMPORT"), Dialogs::Buttons::YesNo,
                         Dialogs::Icon::Question) != Dialogs::Answer::Yes)
        return;
    if (!ModIrImportExport::ImportIr(import_, engine_))
        return;
    ctx_.currentIrName = import_.CurrentIrName;
    setIrName(import_.CurrentIrName);
    if (newIr_)
        newIr_();
}

void PanelMeasure::exportClick()
{
    if (!ModIrImportExport::ExportIr(import_))
        return;
    ctx_.currentIrName = import_.CurrentIrName;
    setIrName(import_.CurrentIrName);
}
