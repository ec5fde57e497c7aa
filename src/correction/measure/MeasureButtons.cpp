// The wizard's MEASURE, MIC TEST and VERIFY buttons: the sound-card refusal, the dialogs, the response read
// back.
#include "correction/measure/MeasureButtons.h"

#include "controls/UCButton.h"
#include "correction/measure/FrmMeasure.h"
#include "correction/measure/FrmTestMic.h"
#include "correction/measure/ModAEQAsio.h"
#include "correction/measure/SimCardChannel.h"
#include "correction/session/IrOrigin.h"
#include "correction/session/ModAEQProject.h"
#include "link/ModRxTx.h"
#include "platform/Dialogs.h"

namespace MeasureButtons {

namespace {

// The card, input and output indices as they stand now; Click only gets here after
// ModAEQAsio::state() reports a complete choice.
AsioChannels Chosen()
{
    const auto& s = ModAEQAsio::state();
    return {s.AsioDriverIndex, s.AsioInputIndex, s.AsioOutputIndex};
}

void Measure(MeasureContext& ctx, int mode)
{
    // Cleared first, so a dialog that is cancelled or fails leaves the context saying no response
    // was delivered.
    ctx.measureSucceeded = false;
    const bool verify = mode == ModMeasure::ModeVerify;
    std::string originNotWritten;
    FrmMeasure dialog(
        ctx.device, ctx.channel, mode, *ctx.measure, Chosen(),
        [&](const std::vector<double>& ir) {
            if (verify)
                return ModAEQProject::SaveMyIrVerify(VerifyIrName, ir) == VerifyIrName;
            if (ModAEQProject::SaveMyIr(MeasuredIrName, ir) != MeasuredIrName)
                return false;
            // A later wizard on another channel tells the user whose response it works on, and the
            // unsaved mark keeps IMPORT asking before it replaces the only copy.
            std::string why;
            if (!IrOrigin::Write(ModAEQProject::AeqFolderPath(), IrOrigin::Of(ctx.device, ctx.channel), &why))
                originNotWritten = why.empty() ? std::string("unknown reason") : why;
            return true;
        },
        ctx.parent, verify ? ctx.verified : ModMeasure::CorrectionSections{});
    // Run inside the dialog's poll in measure mode: the context's IR name and label then mark the
    // new response as not yet exported.
    dialog.setNaming([&ctx] {
        ctx.currentIrName = MeasuredIrName;
        ctx.irLabel = UnexportedIrLabel;
    });
    {
        // The busy guard covers only the modal run of the dialog.
        ModRxTx::ModalBusyGuard busy;
        dialog.exec();
    }
    ctx.measureSucceeded = dialog.succeeded();
    if (!ctx.measureSucceeded)
        return;
    if (!originNotWritten.empty())
        Dialogs::message(QStringLiteral("The measured response is in use, but Tmp\\IrOrigin.txt could not be "
                                        "written: %1.\r\nExport the response to keep a copy: once the wizard "
                                        "is closed, IMPORT may replace it without asking.")
                             .arg(QString::fromStdString(originNotWritten)),
                         QStringLiteral("MEASURE"), Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
    // A verify response is kept raw in the context and goes no further; a measured one is reloaded
    // into the engine, when there is one, and the page buttons are shown.
    if (verify) {
        ctx.verifyRawIr = dialog.impulseResponse();
        return;
    }
    if (ctx.engine)
        ModAEQProject::ReloadMeasuredIr(*ctx.engine);
    if (ctx.showPageButtons)
        ctx.showPageButtons();
}

} // namespace

void Click(int index, UCButton& button, MeasureContext& ctx)
{
    // Only 0 MEASURE, 1 MIC TEST and 2 VERIFY are handled; any other index, SHOW included, leaves
    // the button untouched.
    if (index < 0 || index > 2)
        return;
    button.eStatus(1, AsioButtonCaptions[static_cast<std::size_t>(index)]);
    // The simulated card hears the channel as the amplifier holds it at each run's start.
    SimCardChannel::Through simCard(ctx.device, ctx.channel);
    if (!ModAEQAsio::state().complete()) {
        Dialogs::message(QStringLiteral("Please set the Asio card, Mic input, Line Output"),
                         index == 1 ? QStringLiteral("Test not possible")
                                    : QStringLiteral("Measurement not possible"),
                         Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
    } else if (index == 1) {
        FrmTestMic dialog(ctx.device, ctx.channel, *ctx.measure, Chosen(), ctx.parent);
        ModRxTx::ModalBusyGuard busy;
        dialog.exec();
    } else if (ctx.measure) {
        Measure(ctx, index == 0 ? ModMeasure::ModeMeasure : ModMeasure::ModeVerify);
    }
    // The button is unlit whatever happened: refusal, test, measurement, or no measure engine to
    // run one.
    button.eStatus(0, AsioButtonCaptions[static_cast<std::size_t>(index)]);
}

} // namespace MeasureButtons
