// The edit window's FIR switches, FIR menu and EDIT button, and its link and latency-link rows.
#include "controls/UCButton.h"
#include "controls/UCLatencyShow.h"
#include "controls/UCLink.h"
#include "core/DeviceTable.h"
#include "device/EditFir.h"
#include "device/EditXoverCopy.h"
#include "device/FrmXRA8.h"
#include "device/ModFuncCommon.h"
#include "dsp/ChannelResponse.h"
#include "fir/FrmFirImport.h"

#include <QMenu>
#include <QTimer>

namespace {

void AlignLatency(int device)
{
    if (ModFunc::xoverCopyHooks().alignLinkedLatency)
        ModFunc::xoverCopyHooks().alignLinkedLatency(device);
}

} // namespace

// Stores the choice from the FIR menu. Only choices 1 (Import/View) and 2 (Save) start the
// single-shot timer, so the work runs 100 ms later in firMenuTick, after the menu's triggered
// handler has returned. Choice 0 (Wizard, whose action is hidden) is only recorded.
void FrmXRA8::FirMenuItemSelected(int index)
{
    FirMenuChoice = index;
    if (index == 1 || index == 2)
        timerMenuFir_->start(100);
}

// Saves the FIR of FirEditChannel. The FIR menu's caption click sets that channel to the current
// one just before the menu pops up.
void FrmXRA8::SaveInpFirToPC()
{
    EditFir::SaveFirToPc(currentDevice_, FirEditChannel);
}

void FrmXRA8::firMenuTick()
{
    timerMenuFir_->stop();
    const int d = currentDevice_;
    if (FirMenuChoice == 1) {
        // The third argument is true only for channels 0..7, the same split the delay editor makes
        // with ch >= 8. The plot and linked latencies are refreshed only after the window call
        // returns.
        OpenFirWindow(d, FirEditChannel, FirEditChannel < 8);
        ModGraph::UpdateChannelPlot(d, FirEditChannel);
        AlignLatency(d);
    } else if (FirMenuChoice == 2) {
        SaveInpFirToPC();
    }
}

void FrmXRA8::ShowLatency(int n, const QString& caption, bool linked)
{
    // Converts the linked flag to the 1/0 that SetLatency takes.
    latShow_->SetLatency(n, caption, linked ? 1 : 0);
}

// Switches the latency row between the two sides and records the choice per device in the edit
// state. The early return keeps a repeated click on the active side from reinitialising the row.
void FrmXRA8::showLatencySide(int side)
{
    const int d = currentDevice_;
    if (ModFunc::editState().LatencySide[d] == side)
        return;
    ModFunc::editState().LatencySide[d] = static_cast<std::int16_t>(side);
    labelLatencySel_[0]->setColour(side == 0 ? EditParts::ActiveOrange : EditParts::CaptionGrey);
    labelLatencySel_[1]->setColour(side != 0 ? EditParts::ActiveOrange : EditParts::CaptionGrey);
    // Side 0 sizes the row by the device's input count, and any other side by its output count.
    latShow_->Inizialize(side == 0 ? ModDevice::GetInputCountVar(d) : ModDevice::GetOutputCountVar(d));
    AlignLatency(d);
    // Right-aligns the row inside frameParam28_ with a 60 margin at top 45. For example, a frame
    // width of 3000 and a row width of 1200 give a left of 1740.
    EditParts::MoveTo(latShow_,
                      EditParts::PlaceOf(frameParam28_).width - EditParts::PlaceOf(latShow_).width - 60, 45);
}

// Creates the FIR timer and menu and wires every FIR, link and latency control. Each call builds a
// new timer and menu, so it is meant to run once per window.
void FrmXRA8::connectFirAndLinkEditors()
{
    timerMenuFir_ = new QTimer(this);
    timerMenuFir_->setSingleShot(true);
    connect(timerMenuFir_, &QTimer::timeout, this, [this] { firMenuTick(); });

    // Both sides' enable buttons act on the current channel. The side index only picks which
    // button is connected.
    for (int side = 0; side < 2; ++side)
        connect(btnFirEn_[side], &UCButton::Click, this, [this] {
            EditFir::ToggleFirEnable(currentDevice_, ModFunc::CurrentChannel(currentDevice_));
        });
    connect(btnEdit_, &UCButton::Click, this, [this] {
        const int d = currentDevice_;
        // The EDIT button shows status 1 while the FIR window, info, latency alignment and plot
        // update run, and returns to 0 afterwards.
        btnEdit_->eStatus(1, QStringLiteral("EDIT"));
        FirEditChannel = ModFunc::CurrentChannel(d);
        OpenFirWindow(d, FirEditChannel, false);
        ShowFirInfo(d, FirEditChannel);
        AlignLatency(d);
        ModGraph::UpdateChannelPlot(d, FirEditChannel);
        btnEdit_->eStatus(0, QStringLiteral("EDIT"));
    });

    firMenu_ = new QMenu(QStringLiteral("FIR Menu"), this);
    const char* const items[3] = {"Wizard", "Import/View", "Save"};
    for (int i = 0; i < 3; ++i) {
        QAction* a = firMenu_->addAction(QString::fromLatin1(items[i]));
        // The Wizard action is created but kept hidden, so only Import/View and Save can be
        // picked.
        a->setVisible(i != 0);
        connect(a, &QAction::triggered, this, [this, i] { FirMenuItemSelected(i); });
    }
    label13_9_->setCursor(Qt::PointingHandCursor);
    // FirEditChannel is fixed at the moment the menu opens. The menu pops up just below the
    // caption.
    connect(label13_9_, &EditParts::Caption::clicked, this, [this] {
        FirEditChannel = ModFunc::CurrentChannel(currentDevice_);
        firMenu_->popup(label13_9_->mapToGlobal(QPoint(0, label13_9_->height())));
    });

    // Wires one link row. Side 0 refreshes the input links and side 1 the output links, always as
    // an even/odd pair.
    auto links = [this](UCLink* row, int side) {
        connect(row, &UCLink::MonoLinkClick, this, [this, side](int n) {
            EditFir::MonoLinkClick(currentDevice_, side, n);
            // A mono click on channel n redraws the pair holding n; for example, n = 5 gives the
            // pair 4 and 5.
            const int even = 2 * (n / 2);
            side == 0 ? ShowInputLinks(currentDevice_, even, even + 1)
                      : ShowOutputLinks(currentDevice_, even, even + 1);
        });
        connect(row, &UCLink::StereoLinkClick, this, [this, side](int p) {
            EditFir::StereoLinkClick(currentDevice_, side, p);
            // A stereo click on pair p redraws channels 2p and 2p+1; for example, p = 2 gives 4
            // and 5.
            const int even = 2 * p;
            side == 0 ? ShowInputLinks(currentDevice_, even, even + 1)
                      : ShowOutputLinks(currentDevice_, even, even + 1);
        });
    };
    links(linkInp_, 0);
    links(linkOut_, 1);
    for (int side = 0; side < 2; ++side)
        connect(labelLatencySel_[side], &EditParts::Caption::clicked, this,
                [this, side] { showLatencySide(side); });
    connect(latShow_, &UCLatencyShow::LatencyClick, this, [this](int n) {
        // A latency click uses the side last chosen by showLatencySide for this device.
        EditFir::ToggleLatencyLink(currentDevice_, ModFunc::editState().LatencySide[currentDevice_], n);
    });
}
