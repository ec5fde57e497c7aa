// The FIR and IIR design blocks and the maximum boost of the AEQ panel.
#include "correction/design/PanelFirIir.h"

#include "controls/ControlStyle.h"
#include "controls/UCButton.h"
#include "controls/UCTextUpDown.h"
#include "correction/kit/PanelWidgets.h"
#include "correction/model/ResultRows.h"
#include "correction/plots/GridTab.h"
#include "correction/state/AeqEngine.h"
#include "correction/state/WizardState.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>
#include <cmath>

using namespace PanelWidgets;

namespace {

// Same block width as the magnitude and phase blocks in PanelCorrection.
constexpr double BlockWidth = 3735;

// An integer spinner bounded by min and max, starting at value, placed in panel units.
UCTextUpDown* Spinner(QWidget* parent, double left, double top, int min, int max, int value)
{
    auto* s = new UCTextUpDown(parent);
    s->Initialize(QString::number(value), 0, 0xFFFFFF, 0, true, min, max, value, 285, 1200);
    s->move(ControlStyle::px(left), ControlStyle::px(top));
    return s;
}

} // namespace

// Builds the FIR block and the IIR block in body, and the maximum boost in the magnitude block.
// Each control writes through the model, and ShowState draws everything from the settings at the
// end.
PanelFirIir::PanelFirIir(QWidget* body, QWidget* magnBlock, double boostTop, WizardModel& model, int device,
                         int channel, const ModAEQDevice::ChannelAccess& access)
    : model_(model), device_(device), channel_(channel), access_(access)
{
    fir_ = new QWidget(body);
    fir_->resize(ControlStyle::px(BlockWidth), ControlStyle::px(1560));
    Label(fir_, QStringLiteral("FIR"), 0, 0, 1000, PanelLook::On, true);
    taps_ = new NumberBox(fir_, QStringLiteral("Taps"), 0, 300, 1830, false);
    latency_ = new NumberBox(fir_, QStringLiteral("Latency [ms]"), 1905, 300, 1830, true);
    Label(fir_, QStringLiteral("Auto Latency"), 0, 720, 1500);
    autoLatency_ = Button(fir_, QStringLiteral("ENABLE"), QStringLiteral("Auto Latency"), 1500, 675, 1005);
    const std::array<const char*, 4> captions{"Minimize Latency", "Minimize Error", "Minimum Phase",
                                              "Linear Phase"};
    // Two-by-two grid in Check order: even indices in the left column, odd ones at 1905; the first
    // two on row 1050, the rest on row 1320.
    for (std::size_t i = 0; i < 4; ++i)
        checks_[i] = new OptionCheck(fir_, QString::fromLatin1(captions[i]), i % 2 ? 1905 : 0,
                                     i < 2 ? 1050 : 1320, 1830);
    // SetLimitFIRTap reads the box's text itself rather than the signal's argument.
    connect(taps_, &NumberBox::entered, this, [this] { SetLimitFIRTap(); });
    connect(latency_, &NumberBox::entered, this, &PanelFirIir::latencyEntered);
    connect(autoLatency_, &UCButton::Click, this, &PanelFirIir::ClickAutoLatency);
    connect(checks_[MinLatency], &OptionCheck::clicked, this, &PanelFirIir::ToggleMinimizeLatency);
    connect(checks_[MinError], &OptionCheck::clicked, this, &PanelFirIir::ToggleMinimizeError);
    connect(checks_[MinPhase], &OptionCheck::clicked, this, &PanelFirIir::ToggleMinimumPhase);
    connect(checks_[LinearPhase], &OptionCheck::clicked, this, &PanelFirIir::ToggleLinearPhase);
    // A refused entry restores the model's taps into the box.
    connect(taps_, &NumberBox::refused, this, [this] {
        WrongValue(QStringLiteral("Taps"));
        taps_->setText(Number(model_.settings().Fir.Taps));
    });
    connect(latency_, &NumberBox::refused, this, [this] {
        WrongValue(QStringLiteral("Taps"));
        latency_->setText(Number(Round(model_.settings().Fir.Latency, 2)));
    });

    iir_ = new QWidget(body);
    iir_->resize(ControlStyle::px(BlockWidth), ControlStyle::px(900));
    Label(iir_, QStringLiteral("IIR"), 0, 0, 1000, PanelLook::On, true);
    iirCaption_ = Label(iir_, QStringLiteral("Nr. Filters"), 0, 330, 1500);
    // Limited to 1–50 here; typed and spun values are further capped by maxIirFilters.
    iirCount_ = Spinner(iir_, 1500, 300, 1, 50, model_.settings().Iir.FilterCount);
    resetUnused_ = new OptionCheck(iir_, QStringLiteral("Reset unused filters"), 0, 660, 3000);
    connect(iirCount_, &UCTextUpDown::KeyUpDown, this, &PanelFirIir::iirSpun);
    connect(iirCount_, &UCTextUpDown::KeyPress, this, [this] { SetLimitNrIIR(); });
    connect(iirCount_, &UCTextUpDown::KeyPressError, this, [this] {
        WrongValue(QStringLiteral("Number Filters"), true);
        // The box types the refused key after reporting it: put the value back once it has.
        QTimer::singleShot(0, this, [this] {
            iirCount_->SetValues(Number(model_.settings().Iir.FilterCount),
                                 model_.settings().Iir.FilterCount);
        });
    });
    connect(resetUnused_, &OptionCheck::clicked, this, &PanelFirIir::ToggleResetUnused);
    iirGrid_ = new GridTab(iir_);
    iirGrid_->InitGrid(49, "FREQ", "GAIN", "Q", 0, 0, 0, 0, 20000, 20, 15, -15, 120, 0.4, 0,
                       "Filter Frequency [Hz]", "Filter Gain [dB]", "Filter Q", false);
    // The grid shows the model's IIR result rows.
    iirGrid_->viewTable(model_, &GridRowTables::IirResultRows);

    // The caption sits 30 units below the spinner's top.
    Label(magnBlock, QStringLiteral("Max Boost [dB]"), 0, boostTop + 30, 1500);
    const int boost = static_cast<int>(std::lround(model_.settings().MaxBoost));
    boost_ = Spinner(magnBlock, 1500, boostTop, 0, 30, boost);
    // filling_ is set while ShowState writes the spinner, so programmatic value changes are not
    // written back to the model as edits.
    connect(boost_, &UCTextUpDown::KeyUpDown, this, [this] {
        if (!filling_)
            applyMaxBoost();
    });
    connect(boost_, &UCTextUpDown::KeyPress, this, &PanelFirIir::boostEntered);
    connect(boost_, &UCTextUpDown::KeyPressError, this, [this] {
        WrongValue(QStringLiteral("Max Boost"));
        // Restores the spinner's own value, not the model's, after the refused key has been typed.
        QTimer::singleShot(0, this, [this] { boost_->SetValues(Number(boost_->value()), boost_->value()); });
    });

    // Settings changes redraw only when the snapshot differs. Design changes update the latency
    // only when an answer with a correction exists.
    designView_ = model_.listen([this](const WizardModel::Change& c) {
        if (c.What == WizardModel::Part::Settings && shownOf() != shown_)
            ShowState();
        if (c.What != WizardModel::Part::Design)
            return;
        const aeq::DesignResult* r = model_.design().answer();
        if (!r || !r->Correction)
            return;
        // The model filled the IIR result rows, which the grid follows.
        ShowEngineLatency(r->Correction->FirLatencyMs);
    });
    ShowState();
}

PanelFirIir::Shown PanelFirIir::shownOf() const
{
    const aeq::AeqSettings& s = model_.settings();
    return {s.Fir, s.Iir.FilterCount, s.MaxBoost, s.CorrPhase.Enabled, model_.state().ResetUnusedFilters};
}

void PanelFirIir::ShowState()
{
    // Snapshot first, so the listener treats the state drawn here as current.
    shown_ = shownOf();
    const aeq::FirParams& f = model_.settings().Fir;
    taps_->setText(Number(f.Taps));
    latency_->setText(Number(Round(f.Latency, 2)));
    // The latency limit follows the taps, so a later typed latency is capped against the current
    // taps.
    firLatencyLimit_ = FirLatencyLimit(f.Taps);
    iirCount_->SetValues(Number(model_.settings().Iir.FilterCount), model_.settings().Iir.FilterCount);
    const int boost = static_cast<int>(std::lround(model_.settings().MaxBoost));
    filling_ = true;
    boost_->SetValues(Number(boost), boost);
    filling_ = false;
    RefreshFirOptions();
    showResetUnused();
}

int PanelFirIir::freeIirFilters() const
{
    // Works on a copy, so any adjustment GetMaxIirFilters makes to the IIR settings is dropped.
    aeq::IirParams iir = model_.settings().Iir;
    return ModAEQDevice::GetMaxIirFilters(channel_, access_, iir);
}

int PanelFirIir::maxIirFilters()
{
    // The channel's limits go into the IIR design's settings: a change of them is an edit.
    aeq::IirParams iir = model_.settings().Iir;
    const int max = ModAEQDevice::GetMaxIirFilters(channel_, access_, iir);
    // Writes back only when the channel's limits actually changed something, so an unchanged
    // channel produces no edit.
    if (iir != model_.settings().Iir)
        model_.setIir(iir);
    return max;
}

// Caps typed taps to the channel's maximum, then raises them to at least 256, then rounds. Typed
// 100 becomes 256, and a maximum below 256 still yields 256 because the lower bound is applied
// last.
void PanelFirIir::SetLimitFIRTap()
{
    const int max = ModAEQDevice::GetMaxFirTaps(device_, channel_);
    limits_[0] = max;
    std::optional<double> n = Read(taps_->text());
    aeq::FirParams f = model_.settings().Fir;
    if (!n) {
        WrongValue(QStringLiteral("Taps"));
        taps_->setText(Number(f.Taps));
        return;
    }
    if (*n > max)
        n = max;
    if (*n < 256)
        n = 256;
    f.Taps = static_cast<int>(std::nearbyint(*n));
    taps_->setText(Number(f.Taps));
    firLatencyLimit_ = FirLatencyLimit(f.Taps);
    // Compares the latency box's text, not the stored latency, against the new limit.
    const std::optional<double> typed = Read(latency_->text());
    // Only a fixed latency is pulled down; with auto latency the engine chooses it.
    if (!f.AutoLatency && typed && *typed > firLatencyLimit_) {
        f.Latency = Round(firLatencyLimit_, 2);
        latency_->setText(Number(f.Latency));
    }
    model_.setFir(f);
}

void PanelFirIir::latencyEntered(const QString& text)
{
    aeq::FirParams f = model_.settings().Fir;
    std::optional<double> n = Read(text);
    if (!n) {
        WrongValue(QStringLiteral("Taps"));
        latency_->setText(Number(Round(f.Latency, 2)));
        return;
    }
    if (*n > firLatencyLimit_)
        n = firLatencyLimit_;
    if (*n < 1)
        n = 1;
    f.Latency = Round(*n, 2);
    latency_->setText(Number(f.Latency));
    f.AutoLatency = false;
    // Without phase correction, minimum or linear phase would make ShowEngineLatency overwrite the
    // typed value, so both are cleared.
    if (!model_.settings().CorrPhase.Enabled) {
        f.MinimumPhase = false;
        f.LinearPhase = false;
    }
    sendFir(f);
}

void PanelFirIir::RefreshFirOptions()
{
    // The model holds the options consistent with the phase correction (HoldFirToPhase): the engine
    // designs what the block shows.
    const aeq::FirParams& f = model_.settings().Fir;
    // The phase checks are usable only without phase correction; the two goal checks only with
    // auto latency.
    if (!model_.settings().CorrPhase.Enabled) {
        checks_[MinPhase]->draw(f.MinimumPhase);
        checks_[LinearPhase]->draw(f.LinearPhase);
    } else {
        checks_[MinPhase]->draw(false, false);
        checks_[LinearPhase]->draw(false, false);
    }
    autoLatency_->eStatus(f.AutoLatency ? 1 : 0, QStringLiteral("ENABLE"));
    if (f.AutoLatency) {
        checks_[MinLatency]->draw(f.MinimizeLatency);
        checks_[MinError]->draw(f.MinimizeError);
    } else {
        checks_[MinLatency]->draw(false, false);
        checks_[MinError]->draw(false, false);
        // With a fixed latency the box shows the stored value.
        latency_->setText(Number(Round(f.Latency, 2)));
    }
}

void PanelFirIir::ClickAutoLatency()
{
    aeq::FirParams f = model_.settings().Fir;
    f.AutoLatency = !f.AutoLatency;
    // Without phase correction, auto latency and the two phase designs exclude each other; the
    // phase toggles clear AutoLatency in turn.
    if (!model_.settings().CorrPhase.Enabled && f.AutoLatency) {
        f.LinearPhase = false;
        f.MinimumPhase = false;
    }
    sendFir(f);
}

void PanelFirIir::ToggleMinimumPhase()
{
    // The settings are copied before the guard; clicks do nothing while phase correction is on,
    // matching the check drawn as unavailable.
    aeq::FirParams f = model_.settings().Fir;
    if (model_.settings().CorrPhase.Enabled)
        return;
    f.MinimumPhase = !f.MinimumPhase;
    if (f.MinimumPhase) {
        f.LinearPhase = false;
        f.AutoLatency = false;
    }
    sendFir(f);
}

void PanelFirIir::ToggleLinearPhase()
{
    aeq::FirParams f = model_.settings().Fir;
    if (model_.settings().CorrPhase.Enabled)
        return;
    f.LinearPhase = !f.LinearPhase;
    if (f.LinearPhase) {
        f.MinimumPhase = false;
        f.AutoLatency = false;
    }
    sendFir(f);
}

namespace {
// At least one goal stays set: a click on the only set goal moves the choice to the other one.
void ToggleGoal(bool& goal, bool& other)
{
    // Traces: both set, clicking goal clears it; only goal set, it moves to other; neither set,
    // goal is set.
    if (other) {
        goal = !goal;
    } else if (goal) {
        goal = false;
        other = true;
    } else {
        goal = true;
    }
}
} // namespace

void PanelFirIir::ToggleMinimizeLatency()
{
    aeq::FirParams f = model_.settings().Fir;
    // The goals apply only to auto latency; otherwise the click is ignored.
    if (!f.AutoLatency)
        return;
    ToggleGoal(f.MinimizeLatency, f.MinimizeError);
    sendFir(f);
}

void PanelFirIir::ToggleMinimizeError()
{
    aeq::FirParams f = model_.settings().Fir;
    if (!f.AutoLatency)
        return;
    ToggleGoal(f.MinimizeError, f.MinimizeLatency);
    sendFir(f);
}

void PanelFirIir::ShowEngineLatency(double ms)
{
    const aeq::FirParams& f = model_.settings().Fir;
    const bool phaseDesign = !model_.settings().CorrPhase.Enabled && (f.MinimumPhase || f.LinearPhase);
    // A fixed latency keeps its typed value in the box.
    if (f.AutoLatency || phaseDesign)
        latency_->setText(Number(Round(ms, 2)));
}

void PanelFirIir::SetLimitNrIIR()
{
    // May edit the model's IIR settings before they are read below.
    const int max = maxIirFilters();
    limits_[1] = max;
    aeq::IirParams iir = model_.settings().Iir;
    std::optional<double> n = Read(iirCount_->text());
    if (!n) {
        WrongValue(QStringLiteral("Number Filters"), true);
        iirCount_->SetValues(Number(iir.FilterCount), iir.FilterCount);
        return;
    }
    // Clamped to [1, max] with the lower bound last, so a channel maximum of 0 still gives 1.
    if (*n > max)
        n = max;
    if (*n < 1)
        n = 1;
    // filling_ stops iirSpun from treating this programmatic update as a spin.
    filling_ = true;
    iir.FilterCount = static_cast<int>(std::nearbyint(*n));
    iirCount_->SetValues(Number(iir.FilterCount), iir.FilterCount);
    filling_ = false;
    model_.setIir(iir);
}

void PanelFirIir::iirSpun(int value)
{
    if (filling_)
        return;
    // A spin above the channel's maximum is capped to it before being stored.
    const int max = maxIirFilters();
    if (value > max) {
        filling_ = true;
        value = max;
        filling_ = false;
    }
    aeq::IirParams iir = model_.settings().Iir;
    iir.FilterCount = value;
    model_.setIir(iir);
    iirCount_->SetValues(Number(value), value);
}

void PanelFirIir::boostEntered(const QString& text)
{
    std::optional<double> n = Read(text);
    if (!n) {
        WrongValue(QStringLiteral("Max Boost"));
        boost_->SetValues(Number(boost_->value()), boost_->value());
        return;
    }
    // Typed 42 becomes 30. A fraction such as 12.4 shows briefly, but the spinner's value is the
    // rounded 12.
    n = std::clamp(*n, 0.0, 30.0);
    filling_ = true;
    boost_->SetValues(Number(*n), static_cast<int>(std::nearbyint(*n)));
    filling_ = false;
    // Sends the spinner's integer value, so the box text ends as "12" and the model never receives
    // the fraction.
    applyMaxBoost();
}

void PanelFirIir::applyMaxBoost()
{
    const int v = boost_->value();
    boost_->SetValues(Number(v), v);
    model_.setMaxBoost(v);
}

void PanelFirIir::ToggleResetUnused()
{
    // Redrawn at once from the model's new state.
    model_.setResetUnusedFilters(!model_.state().ResetUnusedFilters);
    showResetUnused();
}

void PanelFirIir::showResetUnused()
{
    resetUnused_->draw(model_.state().ResetUnusedFilters);
}

void PanelFirIir::sendFir(const aeq::FirParams& f)
{
    // The block follows the settings.
    model_.setFir(f);
}
