// The correction ranges of the AEQ panel.
#include "correction/design/PanelRanges.h"

#include "controls/UCButton.h"
#include "core/NumberText.h"
#include "correction/kit/PanelWidgets.h"
#include "correction/model/DesignShown.h"
#include "correction/plots/HandleFrame.h"
#include "correction/state/AeqEngine.h"
#include "correction/state/WizardState.h"

#include <QLineEdit>

using namespace PanelWidgets;

// Only the edited box changes. Min "500" with Max "200", min edited, gives Min "200"; a min below
// 20 then becomes "20". Min "500" with Max "200", max edited, gives Max "500"; a max above 20000
// becomes "20000". When either text does not parse, the cross-check is skipped.
RangeTexts ClampTypedRange(bool minEdited, RangeTexts t)
{
    const auto lo = NumberText::ParseNumber(t.Min), hi = NumberText::ParseNumber(t.Max);
    if (minEdited) {
        if (lo && hi && *hi < *lo)
            t.Min = t.Max;
        if (const auto v = NumberText::ParseNumber(t.Min); v && *v < 20)
            t.Min = "20";
    } else {
        if (lo && hi && *lo > *hi)
            t.Max = t.Min;
        if (const auto v = NumberText::ParseNumber(t.Max); v && *v > 20000)
            t.Max = "20000";
    }
    return t;
}

PanelRanges::PanelRanges(QWidget* magnBlock, double magnTop, QWidget* phaseBlock, double phaseTop,
                         WizardModel& model, const std::array<CalcEditFrame*, 3>& frames)
    : model_(model), frames_(frames)
{
    // Each correction gets a caption, an ENABLE button and two boxes. Box index k = kind * 2 +
    // side, so 0 and 1 are the magnitude min and max, and 2 and 3 are the phase min and max.
    for (int kind = 0; kind < 2; ++kind) {
        QWidget* block = kind == Magn ? magnBlock : phaseBlock;
        const double top = kind == Magn ? magnTop : phaseTop;
        Label(block, QStringLiteral("Auto Range"), 0, top + 30, 1400);
        UCButton* b = Button(block, QStringLiteral("ENABLE"), QString(), 1500, top, 1095);
        connect(b, &UCButton::Click, this, [this, kind] { AutoClicked(kind); });
        autoButtons_[static_cast<std::size_t>(kind)] = b;
        for (int side = 0; side < 2; ++side) {
            const int k = kind * 2 + side;
            auto* box = new NumberBox(
                block, side == 0 ? QStringLiteral("Min Freq [Hz]") : QStringLiteral("Max Freq [Hz]"),
                side * 1905, top + 390, 1830, false);
            connect(box, &NumberBox::entered, this, [this, k](const QString& text) { Typed(k, text); });
            // A refused entry is passed on as empty text. That text fails to read in Typed, which
            // restores the box.
            connect(box, &NumberBox::refused, this, [this, k] { Typed(k, QString()); });
            boxes_[static_cast<std::size_t>(k)] = box;
        }
    }
    // A settings change redraws both corrections. A new design redraws only the corrections whose
    // range is automatic.
    modelView_ = model_.listen([this](const WizardModel::Change& c) {
        if (c.What == WizardModel::Part::Settings)
            follow(false);
        else if (c.What == WizardModel::Part::Design)
            follow(true);
    });
    // autoShown_ starts empty, and an empty optional equals no bool, so this first pass always
    // draws both buttons.
    follow(false);
}

const aeq::CorrectionParams& PanelRanges::params(int kind) const
{
    return kind == Magn ? model_.settings().CorrMagn : model_.settings().CorrPhase;
}

void PanelRanges::setBox(int k, const QString& text)
{
    boxes_[static_cast<std::size_t>(k)]->setText(text);
}

void PanelRanges::showRange(int kind)
{
    // Both boxes take the range in effect: the design's found range or the typed one, as
    // ShownCorrectionRange decides.
    const ShownSpan r = ShownCorrectionRange(params(kind), model_.design().FoundRanges[std::size_t(kind)]);
    setBox(kind * 2, Number(r.Low));
    setBox(kind * 2 + 1, Number(r.High));
}

bool PanelRanges::showValue(int k, double value)
{
    // The box is left alone when its text already reads as this value. For example, "1000.0" shown
    // for 1000 stays as typed.
    if (Read(boxes_[static_cast<std::size_t>(k)]->text()) == value)
        return false;
    setBox(k, Number(value));
    return true;
}

void PanelRanges::drawAutoButton(int kind)
{
    const bool on = params(kind).AutoRange;
    // Records what the button now shows, so that follow redraws it only when the flag differs.
    autoShown_[static_cast<std::size_t>(kind)] = on;
    autoButtons_[static_cast<std::size_t>(kind)]->eStatus(on ? 1 : 0, QStringLiteral("ENABLE"));
}

void PanelRanges::follow(bool foundOnly)
{
    for (int kind = 0; kind < 2; ++kind) {
        // A new design changes only an automatic range; a box being typed in keeps its text.
        if (foundOnly && !params(kind).AutoRange)
            continue;
        const ShownSpan r =
            ShownCorrectionRange(params(kind), model_.design().FoundRanges[std::size_t(kind)]);
        bool changed = showValue(kind * 2, r.Low);
        // showValue is called before the ||, so the max box is updated even when the min box
        // already changed.
        changed = showValue(kind * 2 + 1, r.High) || changed;
        if (autoShown_[static_cast<std::size_t>(kind)] != params(kind).AutoRange) {
            drawAutoButton(kind);
            changed = true;
        }
        // The range lines are placed again only when a box or a button really changed.
        if (changed)
            RefreshCorrRangeLines(kind);
    }
}

void PanelRanges::RefreshCorrRangeLines(int kind)
{
    // The plot in the middle of a drag keeps its lines under the mouse.
    for (CalcEditFrame* f : frames_)
        if (f && !f->dispatcher().active)
            kind == Magn ? f->SetFocusCorrMagn() : f->SetFocusCorrPhase();
}

void PanelRanges::AutoClicked(int kind)
{
    // The settings are copied and the flag is flipped. Nothing is drawn here: the model's Settings
    // change reaches follow, which redraws.
    aeq::CorrectionParams p = params(kind);
    p.AutoRange = !p.AutoRange;
    // The boxes, the button and the lines follow the settings.
    model_.setCorrection(kind, p);
}

void PanelRanges::Typed(int k, const QString& text)
{
    // Any box index outside 0..3 is ignored.
    if (k < 0 || k > 3)
        return;
    const int kind = k / 2;
    const bool minBox = k % 2 == 0;
    aeq::CorrectionParams p = params(kind);
    // Unreadable text shows a warning, and the box goes back to the range in effect.
    if (!Read(text)) {
        WrongValue(QStringLiteral("Frequency"));
        const ShownSpan shown = ShownCorrectionRange(p, model_.design().FoundRanges[std::size_t(kind)]);
        setBox(k, Number(minBox ? shown.Low : shown.High));
        return;
    }
    // Both boxes are read and clamped as a pair, then written back. The numbers that parse become
    // the range. A typed range is always manual, so AutoRange is cleared.
    const RangeTexts t = ClampTypedRange(minBox, {boxes_[std::size_t(kind * 2)]->text().toStdString(),
                                                  boxes_[std::size_t(kind * 2 + 1)]->text().toStdString()});
    setBox(kind * 2, QString::fromStdString(t.Min));
    setBox(kind * 2 + 1, QString::fromStdString(t.Max));
    if (const auto lo = NumberText::ParseNumber(t.Min))
        p.LowFreq = *lo;
    if (const auto hi = NumberText::ParseNumber(t.Max))
        p.HighFreq = *hi;
    p.AutoRange = false;
    model_.setCorrection(kind, p);
    RefreshCorrRangeLines(kind);
}

void PanelRanges::Dragged(int kind, CalcEditFrame* from, double start, double stop)
{
    aeq::CorrectionParams p = params(kind);
    // Reversed ends collapse to the stop value. For example, start 800 and stop 500 put "500" in
    // both boxes.
    QString lo = Number(start), hi = Number(stop);
    if (stop < start)
        lo = hi;
    setBox(kind * 2, lo);
    setBox(kind * 2 + 1, hi);
    // value_or keeps the old frequency if the shown text does not read back as a number.
    p.LowFreq = Read(lo).value_or(p.LowFreq);
    p.HighFreq = Read(hi).value_or(p.HighFreq);
    p.AutoRange = false;
    model_.setCorrection(kind, p);
    // The frame that sent the drag is skipped, because its lines are already under the mouse.
    for (CalcEditFrame* f : frames_)
        if (f && f != from)
            kind == Magn ? f->SetFocusCorrMagn() : f->SetFocusCorrPhase();
}

void PanelRanges::ConnectPlots()
{
    for (CalcEditFrame* f : frames_) {
        if (!f)
            continue;
        // The int argument of each signal is not used. The frame is captured so that Dragged can
        // skip it.
        connect(f, &CalcEditFrame::SendCorrMagnVal, this,
                [this, f](int, double a, double b) { Dragged(Magn, f, a, b); });
        connect(f, &CalcEditFrame::SendCorrPhaseVal, this,
                [this, f](int, double a, double b) { Dragged(Phase, f, a, b); });
    }
}
