// The edit window laid out by model: routing page, tab strip, links, level page, output row.
#include "controls/ControlStyle.h"
#include "controls/UCButton.h"
#include "controls/UCCombo.h"
#include "controls/UCLink.h"
#include "controls/UCMeterLabel.h"
#include "controls/UCShapeText.h"
#include "core/DeviceImage.h"
#include "core/DeviceSettings.h"
#include "core/DeviceTable.h"
#include "device/FrmXRA8.h"

using EditParts::MoveTo;
using EditParts::Place;
using EditParts::PlaceOf;

namespace {

// Reads only the top coordinate of a widget's stored place; the block diagram code measures
// vertical offsets from it.
int Top(const QWidget* w)
{
    return PlaceOf(w).top;
}

} // namespace

// Chooses the layout variant once from the device's model type, then uses it twice: first for the
// block diagram, then for the tab strip after the routing matrix and sources are shown. A variant
// outside the three listed cases skips both steps but still runs the others. A dispatch with
// fixedFourLinks sizes both link groups to four whatever the counts are. The level page is laid
// out here too, through ShowGains, with the external pots placed in mode 0.
void FrmXRA8::configureIntefacePageRouting(int d)
{
    const int model = deviceTable()[d].ModelType;
    const EditLayout::Dispatch dispatch = EditLayout::DispatchFor(model);
    switch (dispatch.variant) {
    case EditLayout::Variant::Brix:
        ShowBlockSchemeBrix(d);
        break;
    case EditLayout::Variant::FourBrix:
        ShowBlockScheme4Brix(d);
        break;
    case EditLayout::Variant::Plain:
        ShowBlockScheme(d);
        break;
    }
    ShowRoutingMatrix(d);
    ShowSource(d);
    switch (dispatch.variant) {
    case EditLayout::Variant::Brix:
        ShowBtnChannelBrix(d);
        break;
    case EditLayout::Variant::FourBrix:
        ShowBtnChannel4Brix(d);
        break;
    case EditLayout::Variant::Plain:
        ShowBtnChannel(d);
        break;
    }
    if (dispatch.fixedFourLinks)
        ShowLinkZK(d);
    else
        ShowLink(d);
    ShowExtPot(d, 0);
    ShowGains(d, dispatch.kovoLevelPage);
}

// Does nothing; the level page gets its layout from ShowGains at the end of
// configureIntefacePageRouting.
void FrmXRA8::configureIntefacePageLevel(int) {}

// --- Block diagram ----------------------------------------------------------------------------

namespace {

// Input and output counts of one device, read from the two count arrays of deviceTable at the same
// index.
struct Counts
{
    int in, out;
};

Counts CountsOf(int d)
{
    return {deviceTable().InputCount[d], deviceTable().OutputCount[d]};
}

} // namespace

// Slots 0 to 7 of channelBlock_ and label300_ are inputs and slots 8 to 15 are outputs; a slot
// shows only when its index is below the count. A bridge image and its lines serve the output pair
// o/2, so one missing output hides the pair's bridge. For example, with three outputs, output 3
// hides bridge 1 even though output 2 stays. This loop only hides bridges and lines and never
// shows them again.
void FrmXRA8::showPresentBlocks(int inputs, int outputs)
{
    for (int i = 0; i < 8; ++i) {
        channelBlock_[i]->setVisible(i < inputs);
        label300_[i]->setVisible(i < inputs);
        labelNGenFix_[i]->setVisible(i < inputs);
    }
    for (int o = 0; o < 8; ++o) {
        const bool present = o < outputs;
        channelBlock_[8 + o]->setVisible(present);
        label300_[8 + o]->setVisible(present);
        if (!present) {
            imgBlockBridge_[o / 2]->hide();
            lineBridge_[o / 2].visible = lineChnBridge_[o / 2].visible = false;
            lineChnOut_[8 + o].visible = false;
        }
    }
}

// Lines are indexed 8*out+in. Each line that LineMovedOut picks for these counts is collapsed to a
// zero-width segment at LineOutX. The repaint then shows all changed endpoints.
void FrmXRA8::finishBlockLines(int inputs, int outputs)
{
    for (int out = 0; out < 8; ++out)
        for (int in = 0; in < 8; ++in)
            if (EditLayout::LineMovedOut(in, out, inputs, outputs))
                lineOut1_[8 * out + in].x1 = lineOut1_[8 * out + in].x2 = EditLayout::LineOutX;
    blockLines_->update();
}

// In the plain layout, output block 9 sits 420 twips below block 8. Both first output blocks are
// cut to 345 twips high and lose their two-band images, and both Brix parameter frames are hidden.
void FrmXRA8::ShowBlockScheme(int d)
{
    const Counts n = CountsOf(d);
    showPresentBlocks(n.in, n.out);
    MoveTo(channelBlock_[9], PlaceOf(channelBlock_[9]).left, Top(channelBlock_[8]) + 420);
    for (int ch : {8, 9}) {
        EditLayout::TwipRect r = PlaceOf(channelBlock_[ch]);
        r.height = 345;
        Place(channelBlock_[ch], r);
        channelBlock_[ch]->raise();
        imageOut2Band_[ch - 8]->hide();
    }
    frameParam8_->hide();
    frameParam27_->hide();
    for (int in : {0, 1}) {
        // Index 8+in is the line from input in to output 1; both inputs end 150 twips into block
        // 9, so they follow its new position.
        EditParts::Line& l = lineOut1_[8 + in];
        l.y1 = Top(channelBlock_[in]) + 150;
        l.y2 = Top(channelBlock_[9]) + 150;
    }
    lineChnOut_[9].x1 = 10;
    lineChnOut_[9].y1 = lineChnOut_[9].y2 = 660;
    MoveTo(label300_[9], PlaceOf(label300_[9]).left, 1020);
    finishBlockLines(n.in, n.out);
}

// A nonzero OutputMode selects the two-band layout. Output block 9 then drops 840 twips below
// block 8 instead of 420, the first two blocks grow from 345 to 760 twips, and the output-1 line
// and caption move from 660 and 1020 down to 1080 and 1440.
void FrmXRA8::ShowBlockSchemeBrix(int d)
{
    const Counts n = CountsOf(d);
    showPresentBlocks(n.in, n.out);
    frameParam8_->show();
    frameParam8_->raise();
    const int mode = ModVar::ImageOf(d)[ImageOffset::OutputMode];
    const bool twoBand = mode != 0;
    MoveTo(channelBlock_[9], PlaceOf(channelBlock_[9]).left, Top(channelBlock_[8]) + (twoBand ? 840 : 420));
    // Capped at two outputs because only the first two blocks have two-band images; with one
    // output only block 8 is resized.
    for (int o = 0; o < std::min(n.out, 2); ++o) {
        QWidget* b = channelBlock_[8 + o];
        EditLayout::TwipRect r = PlaceOf(b);
        r.height = twoBand ? 760 : 345;
        Place(b, r);
        b->raise();
        imageOut2Band_[o]->setVisible(twoBand);
        if (twoBand) {
            imageOut2Band_[o]->raise();
            imgMute_[8 + o]->raise();
        }
    }
    for (int in : {0, 1}) {
        lineOut1_[8 + in].y1 = Top(channelBlock_[in]) + 150;
        lineOut1_[8 + in].y2 = Top(channelBlock_[9]) + 150;
    }
    lineChnOut_[9].x1 = twoBand ? 0 : 10;
    lineChnOut_[9].y1 = lineChnOut_[9].y2 = twoBand ? 1080 : 660;
    MoveTo(label300_[9], PlaceOf(label300_[9]).left, twoBand ? 1440 : 1020);
    finishBlockLines(n.in, n.out);
}

// Shows the four-way parameter frame and hides output captions 12 to 15 in every mode. When
// FourBrixRowsFor has no rows for the mode, the captions and line endpoints keep their earlier
// positions.
void FrmXRA8::ShowBlockScheme4Brix(int d)
{
    const Counts n = CountsOf(d);
    showPresentBlocks(n.in, n.out);
    frameParam27_->show();
    frameParam27_->raise();
    for (int k = 12; k <= 15; ++k)
        label300_[k]->hide();
    const int mode = ModVar::ImageOf(d)[ImageOffset::OutputMode];
    if (const auto rows = EditLayout::FourBrixRowsFor(mode)) {
        for (int k = 0; k < 3; ++k)
            MoveTo(label300_[9 + k], PlaceOf(label300_[9 + k]).left, rows->captionTop[k]);
        for (int k = 0; k < 4; ++k)
            for (int j = 0; j < 2; ++j) {
                // The line from input j to output k ends 150 twips into the block that
                // rows->lineBlock names for k, not necessarily block 8+k.
                EditParts::Line& l = lineOut1_[j + 8 * k];
                l.y1 = Top(channelBlock_[j]) + 150;
                l.y2 = Top(channelBlock_[rows->lineBlock[k]]) + 150;
            }
    }
    // Unlike finishBlockLines, the lines to collapse here depend only on the input and output
    // indices, not on the device's counts.
    for (int out = 0; out < 8; ++out)
        for (int in = 0; in < 8; ++in)
            if (EditLayout::LineMovedOut4Brix(in, out))
                lineOut1_[8 * out + in].x1 = lineOut1_[8 * out + in].x2 = EditLayout::LineOutX;
    blockLines_->update();
}

// RoutingSizeCaption has three outcomes. No value hides the size label, an empty string shows it
// with its current caption, and any other text replaces the caption. Each mix cell shows only when
// both its input and its output exist.
void FrmXRA8::ShowRoutingMatrix(int d)
{
    const Counts n = CountsOf(d);
    const std::optional<std::string> caption =
        EditLayout::RoutingSizeCaption(n.in, n.out, deviceTable()[d].ModelType);
    if (!caption) {
        labelRoutIn_[16]->hide();
    } else {
        labelRoutIn_[16]->show();
        if (!caption->empty())
            labelRoutIn_[16]->setCaptionIfChanged(QString::fromStdString(*caption));
    }
    for (int out = 0; out < 8; ++out)
        for (int in = 0; in < 8; ++in)
            frameMix_[8 * out + in]->setVisible(in < n.in && out < n.out);
    for (int i = 0; i < 8; ++i) {
        labelRoutIn_[i]->setVisible(i < n.in);
        labelRoutIn_[8 + i]->setVisible(i < n.out);
    }
}

void FrmXRA8::ShowSource(int d)
{
    const Counts n = CountsOf(d);
    // Any nonzero HasAutoswitch or SourceOption counts as set; SourceColumns turns the pair into
    // the number of source columns, of which at most three exist per input.
    const bool digital = deviceTable()[d].HasAutoswitch != 0;
    const bool network = ModVar::SettingsOf(d)[SettingsOffset::SourceOption] != 0;
    const int columns = EditLayout::SourceColumns(digital, network);
    for (int in = 0; in < 8; ++in) {
        const bool present = in < n.in;
        for (int s = 0; s < 3; ++s)
            frame5_[3 * in + s]->setVisible(present && s < columns);
        labelInputSrc_[in]->setVisible(present);
        // Priorities are chosen by their editors; here they only show.
        frame5_[3 * in + 1]->setEnabled(false);
        frame5_[3 * in + 2]->setEnabled(false);
        // Both priority captions are greyed on every input, whatever the column count.
        label1Priority2_[in]->setColour(0xC0C0C0);
        label1Priority3_[in]->setColour(0xC0C0C0);
    }
    // Column headers 1 and 2 follow the column count; header 0 is left as it is.
    label7_[1]->setVisible(columns >= 2);
    label7_[2]->setVisible(columns >= 3);
}

// --- Tab strip, pots, links ------------------------------------------------------------------------

void FrmXRA8::ShowBtnChannel(int d)
{
    const Counts n = CountsOf(d);
    // EditLayout fills strip_ from the counts, and applyTabStrip then puts that state on the
    // widgets, so it must run after the fill.
    EditLayout::ShowBtnChannel(strip_, n.in, n.out);
    applyTabStrip();
}

void FrmXRA8::ShowBtnChannelBrix(int d)
{
    const Counts n = CountsOf(d);
    // The Brix strip also depends on the stored OutputMode, the same value that chooses the
    // two-band block diagram.
    EditLayout::ShowBtnChannelBrix(strip_, n.in, n.out, ModVar::ImageOf(d)[ImageOffset::OutputMode]);
    applyTabStrip();
}

void FrmXRA8::ShowBtnChannel4Brix(int d)
{
    const Counts n = CountsOf(d);
    EditLayout::ShowBtnChannel4Brix(strip_, n.in, n.out, ModVar::ImageOf(d)[ImageOffset::OutputMode]);
    applyTabStrip();
}

void FrmXRA8::ShowExtPot(int d, int fmode)
{
    const Counts n = CountsOf(d);
    // Both the pots and the noise controls are placed from the input count and the same mode.
    pots_->place(n.in, fmode);
    noise_->place(fmode, n.in);
}

// Ignores the device: both link groups get four members, group 0 for inputs and group 1 for
// outputs.
void FrmXRA8::ShowLinkZK(int)
{
    linkInp_->Initialize(0, 4);
    linkOut_->Initialize(1, 4);
}

void FrmXRA8::ShowLink(int d)
{
    const Counts n = CountsOf(d);
    linkInp_->Initialize(0, n.in);
    linkOut_->Initialize(1, n.out);
}

// --- Level page -------------------------------------------------------------------------------------

void FrmXRA8::ShowGains(int d, bool kovo)
{
    // Controls at index i belong to input i and those at 8+i to output i; the drive marks,
    // temperature readings and thermal LEDs are per output. Row 35 of the drive marks takes part
    // only when kovo is set.
    const Counts n = CountsOf(d);
    const int model = deviceTable()[d].ModelType;
    for (int i = 0; i < 8; ++i) {
        const bool in = i < n.in;
        frameGain_[i]->setVisible(in);
        muteFrames_[i]->setVisible(in);
        meterLevel_[i]->setVisible(in);
        label15_[i]->setVisible(in);
        const bool out = i < n.out;
        frameGain_[8 + i]->setVisible(out);
        muteFrames_[8 + i]->setVisible(out);
        meterLevel_[8 + i]->setVisible(out);
        label15_[8 + i]->setVisible(out);
        for (int row : {30, 31, 32})
            driveMarks_[row][i]->setVisible(out);
        if (kovo)
            driveMarks_[35][i]->setVisible(out);
        label8_[10 + i]->setVisible(out);
        labelTemp_[i]->setVisible(out);
        ledTherm_[i]->setVisible(out);
        label8_[i]->setVisible(out);
    }
    for (int i = 0; i < 4; ++i) {
        // The first four output gain and mute frames go to fixed columns, and their captions are
        // renumbered 1 to 4.
        MoveTo(frameGain_[8 + i], EditLayout::OutputColumnLeft(i), PlaceOf(frameGain_[8 + i]).top);
        MoveTo(muteFrames_[8 + i], EditLayout::OutputColumnLeft(i), PlaceOf(muteFrames_[8 + i]).top);
        label15_[8 + i]->setText(QString::number(i + 1));
    }
    // Meter group captions centred over the meters they name, with a rule on each side.
    for (int side = 0; side < 2; ++side) {
        // With no meters on a side, its caption and both rules are hidden.
        const int count = side == 0 ? n.in : n.out;
        if (count < 1) {
            label10_[side]->hide();
            line3_[2 * side].visible = line3_[2 * side + 1].visible = false;
            continue;
        }
        const EditLayout::TwipRect first = PlaceOf(meterLevel_[8 * side]);
        const EditLayout::TwipRect last = PlaceOf(meterLevel_[8 * side + count - 1]);
        const EditLayout::TwipRect cap = PlaceOf(label10_[side]);
        // Centres the caption over the span from the first meter's left to the last meter's right.
        // For example, a span of 100 to 900 with a caption 200 wide gives 100 + 400 - 100 = 400.
        // The rules at y 2595 run from the span start to the caption and from its right edge to
        // the span end.
        const int left =
            static_cast<int>(first.left + ((last.left + last.width) - first.left) * 0.5 - cap.width * 0.5);
        MoveTo(label10_[side], left, cap.top);
        label10_[side]->show();
        line3_[2 * side] = {first.left, 2595, left, 2595, true, 0x808080};
        line3_[2 * side + 1] = {left + cap.width, 2595, last.left + last.width, 2595, true, 0x808080};
    }
    // Scale lines across each meter group, one at each caption row of the meters; the meters
    // stand over them, so they show between the meters.
    for (int j = 0; j < 15; ++j) {
        const EditLayout::TwipRect m0 = PlaceOf(meterLevel_[0]);
        // Each scale line takes the height of the j-th caption centre of input meter 0, converted
        // to twips by ControlStyle::units, so both groups use input meter 0's scale.
        const int y =
            m0.top + static_cast<int>(ControlStyle::units(meterLevel_[0]->captionRect(j).center().y()));
        const int inEnd = n.in > 0 ? PlaceOf(meterLevel_[n.in - 1]).left : m0.left;
        const int outStart = PlaceOf(meterLevel_[8]).left;
        const int outEnd = n.out > 0 ? PlaceOf(meterLevel_[7 + n.out]).left : outStart;
        // Input lines are slots 0 to 14 and output lines slots 15 to 29. Each line runs to the
        // last meter's left edge and shows only when its group has at least two meters.
        line2_[j] = {m0.left, y, inEnd, y, n.in > 1, 0x505050};
        line2_[j + 15] = {outStart, y, outEnd, y, n.out > 1, 0x505050};
    }
    levelLines_->update();
    for (int j = 0; j < 8; ++j) {
        EditLayout::TemperatureColumn c = EditLayout::DesignTemperatureColumn(j);
        int driveLeft = EditLayout::DesignDriveMarkLeft(j);
        // A grid column from TemperatureColumnFor replaces the design column. Without one, two to
        // four outputs leave this column where it stands, and other counts fall back to the design
        // positions.
        if (const auto grid = EditLayout::TemperatureColumnFor(n.out, j)) {
            c = *grid;
            driveLeft = c.markLeft; // the 720 grid starts right of the rows' captions
        } else if (n.out >= 2 && n.out <= 4) {
            continue;
        }
        MoveTo(labelTemp_[j], c.readingLeft, PlaceOf(labelTemp_[j]).top);
        MoveTo(label8_[j], c.readingLeft, PlaceOf(label8_[j]).top);
        MoveTo(ledTherm_[j], c.markLeft, PlaceOf(ledTherm_[j]).top);
        MoveTo(label8_[10 + j], driveLeft, PlaceOf(label8_[10 + j]).top);
        for (int row : {30, 31, 32})
            MoveTo(driveMarks_[row][j], driveLeft, PlaceOf(driveMarks_[row][j]).top);
        if (kovo)
            MoveTo(driveMarks_[35][j], driveLeft, PlaceOf(driveMarks_[35][j]).top);
    }
    const EditLayout::SpeakerDriveRows rows = EditLayout::SpeakerDriveRowsFor(model);
    // A row with no value in rows keeps its current visibility.
    auto setRow = [this](int row, const std::optional<bool>& v) {
        if (v)
            driveRows_[row]->setVisible(*v);
    };
    setRow(30, rows.row100);
    setRow(31, rows.row70);
    setRow(32, rows.row32);
    setRow(35, rows.row35);
    // Only model 12 changes the drive captions. With kovo, the four rows are stacked in the order
    // 32, 35, 30, 31 at the design tops plus 270; without it, only the spelling of the two
    // impedance captions changes.
    if (model == 12) {
        if (kovo) {
            label8_[26]->setText(QStringLiteral("100V"));
            label8_[27]->setText(QStringLiteral("70V"));
            label8_[28]->setText(QStringLiteral("8 Ohm"));
            label8_[8]->setText(QStringLiteral("4 Ohm"));
            const int order[4] = {32, 35, 30, 31};
            for (int k = 0; k < 4; ++k)
                MoveTo(driveRows_[order[k]], 0, 270 + EditLayout::DriveRowDesignTops[k]);
        } else {
            label8_[28]->setText(QStringLiteral("8Ohm"));
            label8_[8]->setText(QStringLiteral("4Ohm"));
        }
    }
}

// --- Output row ---------------------------------------------------------------------------------------

void FrmXRA8::ShowOutputFrames(int d)
{
    // Every horizontal position and size in the output row comes from the model's OutputRow. The
    // tops are fixed: the two filter frequency texts sit at 870 and 1710 and their slope combos at
    // 1230 and 2070, 840 twips apart.
    const EditLayout::OutputRow r = EditLayout::OutputRowFor(deviceTable()[d].ModelType);
    Place(frameHpLp2_, r.hpLp);
    Place(covers_[2], r.hpLpCover);
    Place(frameParam61_, r.firInfo);
    Place(frameEq_[1], r.eq);
    Place(covers_[3], r.eqCover);
    Place(frameCmp_[1], r.cmp);
    Place(covers_[1], r.cmpCover);
    Place(frameLim_, r.lim);
    Place(covers_[0], r.limCover);
    Place(frameHLim_, r.hardLim);
    frameHLim_->setVisible(r.hardLimVisible);
    MoveTo(comboXoverMode_, r.xoverModeLeft, 495);
    for (int i = 0; i < 2; ++i) {
        MoveTo(textHpLpF_[i], r.hpLpTextLeft, 870 + 840 * i);
        MoveTo(comboHpLpS_[i], r.hpLpSlopeLeft, 1230 + 840 * i);
    }
    MoveTo(btnLatency_, r.latencyButtonLeft, 2460);
    MoveTo(btnFirEn_[1], r.firButtonsLeft, 2760);
    MoveTo(btnEdit_, r.firButtonsLeft, 3060);
    firInfo_->placeValues(r.firInfoLeft, r.firInfoWidth);
    // Lock marks follow their groups' right edges.
    for (int n = 0; n < 4; ++n)
        MoveTo(locks_[n], PlaceOf(lockGroups_[n]).width - 255, 45);
}
