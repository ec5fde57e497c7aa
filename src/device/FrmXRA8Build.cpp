// The edit window's controls: regions, pages and the per-channel control arrays.
#include "controls/ControlStyle.h"
#include "controls/UCBlock.h"
#include "controls/UCButton.h"
#include "controls/UCCombo.h"
#include "controls/UCKnob.h"
#include "controls/UCLatencyShow.h"
#include "controls/UCLink.h"
#include "controls/UCMeterChn.h"
#include "controls/UCMeterLabel.h"
#include "controls/UCShapeText.h"
#include "controls/UCTextUpDown.h"
#include "core/CaptionTables.h"
#include "device/FrmXRA8.h"

#include <QPainter>

#include <QSlider>
#include <functional>

using EditParts::Caption;
using EditParts::Cover;
using EditParts::LockMark;
using EditParts::MakeCaption;
using EditParts::MakeKnob;
using EditParts::MakePanel;
using EditParts::MakeSlider;
using EditParts::Panel;
using EditParts::Place;

namespace {

// Channel colours, &HBBGGRR: inputs A..H, outputs 1..8.
constexpr std::array<quint32, 16> ChannelColors{255,     16711680, 16711935, 65535,   33023,    16776960,
                                                65280,   49344,    12632064, 65280,   16711680, 33023,
                                                8421631, 8438015,  32768,    12583104};

QString Q(std::string_view s)
{
    // The length is passed explicitly, so the view needs no terminating null.
    return QString::fromUtf8(s.data(), static_cast<int>(s.size()));
}

// Puts a lock mark in the group's top right corner, 255 units in from its right edge and 45 down,
// sized 135 by 180. Example: a group 3855 wide gets its mark at left 3600.
LockMark* MakeLock(QWidget* group)
{
    auto* m = new LockMark(group);
    const EditLayout::TwipRect g = EditParts::PlaceOf(group);
    Place(m, g.width - 255, 45, 135, 180);
    return m;
}

// The rounded box of a block in a diagram row.
class BlockBox : public QWidget
{
  public:
    using QWidget::QWidget;

  protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(ControlStyle::bgrColour(0x707070));
        p.setBrush(ControlStyle::bgrColour(0x262626));
        // The rectangle is inset by half a pixel so that the 1-pixel pen strokes fall inside the
        // widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    }
};

const char* const InputBlockCaptions[7] = {"NG", "GAIN", "LF", "DLY", "PEQ", "CMP", "FIR"};
constexpr int InputBlockX[7] = {390, 1020, 1650, 2280, 2910, 3540, 4170};
const char* const OutputBlockCaptions[7] = {"GAIN", "FIR", "HP-LP", "PEQ", "CMP", "LIM", "DLY"};
// The index k keeps the caption order (it feeds the block numbers in CreateControlArrays) while
// the x places differ. DLY sits at 2280 between HP-LP and PEQ, and the gap at 4440 holds the
// output's mute box. Input blocks step 630 from 390, with their mute at 45.
constexpr int OutputBlockX[7] = {120, 840, 1560, 3000, 3720, 5160, 2280};

// The second row of a summed output's block: the High band's channel with its seven blocks,
// its mute mark and its signal line (the Low band keeps the first row).
class BandRow : public QWidget
{
  public:
    // Lies 420 units below the top of its parent row, one row pitch. Every block caption calls
    // clicked with highChannel, the tab to open. highChannel also picks the line colour, so it
    // must be 0..15.
    BandRow(QWidget* block, int highChannel, const std::function<void(int)>& clicked) : QWidget(block)
    {
        Place(this, 0, 420, 7695, 345);
        for (int k = 0; k < 7; ++k) {
            auto* box = new BlockBox(this);
            Place(box, OutputBlockX[k], 0, 675, 300);
            auto* cap = new Caption(QString::fromLatin1(OutputBlockCaptions[k]), this, 0xE0E0E0, 6.5, true);
            cap->setAlignment(Qt::AlignCenter);
            cap->setCursor(ControlStyle::pointer(99));
            Place(cap, OutputBlockX[k], 30, 675, 255);
            // The lambda keeps its own copy of clicked, so the callback outlives the constructor's
            // argument.
            QObject::connect(cap, &Caption::clicked, this, [clicked, highChannel] { clicked(highChannel); });
        }
        mute = new Caption(QStringLiteral("M"), this, 0xC0C0C0, 6.5, true);
        mute->setAlignment(Qt::AlignCenter);
        mute->setFrameShape(QFrame::Box);
        Place(mute, 4440, 0, 300, 300);
        colour_ = ChannelColors[static_cast<std::size_t>(highChannel)];
    }
    // Exposed so that the window can keep it as imgMute1_.
    Caption* mute = nullptr;

  protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(QPen(ControlStyle::bgrColour(colour_), 1));
        // The line runs through the middle of the 300-unit-high boxes, the same height (150) as
        // the rows' lineChn_ lines.
        const int y = ControlStyle::px(150);
        p.drawLine(0, y, width(), y);
    }

  private:
    quint32 colour_ = 0xFFFFFF;
};

} // namespace

// Builds in dependency order. frame1_ must exist before the pages, and the pages before their
// contents. The status row goes in frame1_ under the pages. adjust_ needs pages_[0], and
// buildStatusParts comes last.
void FrmXRA8::buildWindow()
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ControlStyle::bgrColour(EditParts::WindowBack));
    setPalette(pal);
    Place(this, 0, 0, EditLayout::WindowWidth, EditLayout::WindowHeight);

    buildToolbar();
    buildTabStrip();
    frame1_ = new QWidget(this);
    Place(frame1_, 90, 810, 16905, 8685);
    // The three pages share one rectangle and are stacked: 0 is the channel page, 1 the level page
    // and 2 the routing page.
    for (int i = 0; i < 3; ++i) {
        pages_[i] = new QWidget(frame1_);
        Place(pages_[i], 0, 80, 16905, 7995);
    }
    // Same rectangle as the pages, created after them, so it lies above them among frame1_'s
    // children once shown.
    standbyCover_ = MakePanel(frame1_, QString(), 0, 80, 16905, 7995);
    MakeCaption(standbyCover_, QStringLiteral("Standby"), 0, 3500, 16905, 600, 0x808080, Qt::AlignCenter, 16,
                true);
    standbyCover_->hide();
    buildChannelPage();
    buildLevelPage();
    buildRoutingPage();
    buildStatusRow();
    adjust_ = std::make_unique<EditAdjustPanel>(pages_[0], editWindowState().AdjustBytes);
    buildStatusParts();
}

void FrmXRA8::buildToolbar()
{
    frameBtnIcon_ = MakePanel(this, QString(), 150, 120, 9225, 615);
    struct B
    {
        int index;
        const char* caption;
        const char* tip;
    };
    // The position in this list, not the button number, sets the x: the k-th button goes to
    // 60+650*k. Example: FW Update (12) is seventh, at 3960. Numbers 6..11 are absent; 6 is the
    // Version button made below.
    static const B buttons[] = {{0, "Load", "Load Program"},
                                {1, "Save", "Save Program"},
                                {2, "Store", "Store Program"},
                                {3, "Recall", "Recall Program"},
                                {4, "GUI", "User Lock GUI"},
                                {5, " Pwd", "Admin Login"},
                                {12, "FW Update", "Firmware Update"},
                                {13, "Settings", "Settings"},
                                {14, "Factory", "Recall factory program"},
                                {15, "Panel", "User Lock Panel"},
                                {16, "Copy", "Copy channel"},
                                {17, "Restore", "Device Restore"},
                                {18, "Backup", "Device Backup"}};
    int k = 0;
    for (const B& b : buttons) {
        auto* t = new EditParts::ToolButton(b.index, QString::fromLatin1(b.caption),
                                            QString::fromLatin1(b.tip), frameBtnIcon_);
        Place(t, 60 + 650 * k, 15, 645, 585);
        // imageBtn_ is indexed by button number, the same numbers updateToolbarEnables and
        // ToolbarRefusal use.
        imageBtn_[b.index] = t;
        connect(t, &EditParts::ToolButton::clicked, this, &FrmXRA8::ToolbarClick);
        ++k;
    }
    // Identify follows the list, fourteenth at 60+650*13 = 8510. It is not kept in imageBtn_ and
    // acts on press and release instead of click.
    identify_ = new EditParts::ToolButton(19, QStringLiteral("Identify"), QStringLiteral("Device Identify"),
                                          frameBtnIcon_);
    Place(identify_, 60 + 650 * k, 15, 645, 585);
    connect(identify_, &EditParts::ToolButton::pressed, this, [this] { IdentifyDown(); });
    connect(identify_, &EditParts::ToolButton::released, this, [this] { IdentifyUp(); });
    // Version is parented to the window, not to the toolbar frame, at its own place.
    auto* version =
        new EditParts::ToolButton(6, QStringLiteral(" Version"), QStringLiteral("Info version"), this);
    Place(version, EditLayout::VersionButtonLeft, 135, 630, 585);
    imageBtn_[6] = version;
    connect(version, &EditParts::ToolButton::clicked, this, &FrmXRA8::ToolbarClick);
    label12_ = new QWidget(this);
    label12_->setAutoFillBackground(true);
    QPalette pal = label12_->palette();
    pal.setColor(QPalette::Window, QColor(0, 200, 0));
    label12_->setPalette(pal);
    label12_->setToolTip(QStringLiteral("Service"));
    Place(label12_, 16590, 135, 165, 165);
    // The green Service square has no click signal; the window's event filter watches it.
    label12_->installEventFilter(this);
}

void FrmXRA8::buildTabStrip()
{
    frameParam13_ = new QWidget(this);
    frameParam25_ = new QWidget(frameParam13_);
    frameParam26_ = new QWidget(frameParam13_);
    lblNameTab_[16] = MakeCaption(frameParam13_, QStringLiteral("Level"), 0, 0, 375, 240,
                                  EditParts::CaptionGrey, Qt::AlignCenter, 6);
    lblNameTab_[17] = MakeCaption(frameParam13_, QStringLiteral("Rout"), 375, 0, 375, 240,
                                  EditParts::CaptionGrey, Qt::AlignCenter, 6);
    lblNameTab_[0] = new Caption(QStringLiteral("-- Input --"), frameParam25_, EditParts::CaptionGrey, 6.5);
    lblNameTab_[1] = new Caption(QString(), frameParam26_, EditParts::CaptionGrey, 6.5);
    for (int side = 0; side < 2; ++side) {
        lblNameTab_[side]->setAlignment(Qt::AlignCenter);
        lblNameTab_[side]->setWordWrap(false);
    }
    for (int t = 0; t < EditLayout::TabCount; ++t) {
        // Tabs 0..7 go in the input group and 8..15 in the output group; later tabs (Level and
        // Rout) sit in the strip frame itself. Hiding frameParam26_ therefore hides exactly the
        // output tabs.
        QWidget* parent = t < 8 ? frameParam25_ : t < 16 ? frameParam26_ : frameParam13_;
        tabs_[t] = new EditParts::PageTab(t, parent);
        connect(tabs_[t], &EditParts::PageTab::clicked, this, &FrmXRA8::tabClicked);
    }
    // The layout is kept in strip_ so that applyTabStrip can place everything again from it.
    strip_ = EditLayout::DesignTabStrip();
    applyTabStrip();
}

void FrmXRA8::applyTabStrip()
{
    const EditLayout::TabStrip& s = strip_;
    // Without a left or width in the strip, 9600 and 5985 are used.
    Place(frameParam13_, s.stripLeft.value_or(9600), 120, s.stripWidth.value_or(5985), 615);
    Place(frameParam25_, EditLayout::InputGroupLeft, 0, s.inputGroupWidth, 615);
    Place(frameParam26_, s.outputGroupLeft, 0, s.outputGroupWidth, 615);
    Place(lblNameTab_[0], 0, 0, s.inputGroupWidth, 240);
    Place(lblNameTab_[1], 0, 0, s.outputHeaderWidth, 240);
    lblNameTab_[0]->setCaptionIfChanged(QString::fromStdString(s.inputHeader));
    lblNameTab_[1]->setCaptionIfChanged(QString::fromStdString(s.outputHeader));
    for (int t = 0; t < EditLayout::TabCount; ++t) {
        const EditLayout::TabView& v = s.tabs[t];
        Place(tabs_[t], v.left, 255, 285, 330);
        tabs_[t]->setCaption(QString::fromStdString(v.caption));
        tabs_[t]->setToolTip(QString::fromStdString(v.toolTip));
        // Each tab's caption, tip and visibility come from the strip.
        tabs_[t]->setVisible(v.visible);
    }
}

void FrmXRA8::buildChannelPage()
{
    QWidget* pg = pages_[0];
    meterChannel_ = new UCMeterChn(pg);
    EditParts::MoveTo(meterChannel_, 60, 120);
    plot_ = CreateEditPlot(pg, currentDevice_);
    Place(plot_, 1740, 60, 8655, 3675);
    frameImpedence_ = MakePanel(pg, QStringLiteral("Load Monitoring"), 10450, 0, 1785, 3735);
    for (int i = 0; i < 3; ++i) {
        textZ_[i] = new UCTextUpDown(frameImpedence_);
        EditParts::MoveTo(textZ_[i], 480, 360 + 1080 * i);
    }
    channelTitle_ = MakeCaption(pg, QString(), 10560, 120, 2820, 360, 0xFFFFFF,
                                Qt::AlignLeft | Qt::AlignVCenter, 10, true);
    frameAeq_ = MakePanel(pg, QString(), 10560, 600, 795, 435);
    btnAeq_ = new UCButton(frameAeq_);
    EditParts::MoveTo(btnAeq_, 120, 90);

    frameGain18_ = MakePanel(pg, QStringLiteral("GAIN"), 14280, 0, 915, 3735);
    // sliders_ and texts_ are keyed by name, then index. The level page uses gain indexes 0..17,
    // so the channel page's gain knob takes 18.
    sliders_[QStringLiteral("Slider1")][18] = MakeKnob(frameGain18_, Qt::Vertical, 241, {390, 2360}, 300);
    texts_[QStringLiteral("GainText")][18] =
        MakeCaption(frameGain18_, QStringLiteral("0.0"), 30, 2760, 855, 255, 0xFFFFFF, Qt::AlignCenter);
    labelGainGroup_[18] =
        MakeCaption(frameGain18_, QString(), 30, 3030, 855, 240, EditParts::ActiveOrange, Qt::AlignCenter);
    labelGainGroup_[18]->hide();
    // lockGroups_ numbers match EditAccess groups: 5 gain, 4 delay, and 55 the polarity frame that
    // ShowChannelLocks adds.
    lockGroups_[5] = frameGain18_;

    frameParam20_ = MakePanel(pg, QString(), 13440, 2160, 795, 795);
    polarity_[16] = new UCButton(frameParam20_);
    EditParts::MoveTo(polarity_[16], 120, 270);
    lockGroups_[55] = frameParam20_;
    frameParam21_ = MakePanel(pg, QStringLiteral("MUTE"), 13440, 3000, 795, 735);
    muteG16_ = MakeCaption(frameParam21_, QStringLiteral("ON"), 60, 330, 675, 300, 0xC0C0C0, Qt::AlignCenter,
                           7.5, true);
    // The channel mute caption also fills slot 16 of imgMuteG_, after the level page's 0..15.
    imgMuteG_[16] = muteG16_;

    frameDly_ = MakePanel(pg, QStringLiteral("Delay [ms]"), 15240, 2820, 1635, 915);
    upDownDlyA_ = new UCTextUpDown(frameDly_);
    upDownDlyF_ = new UCTextUpDown(frameDly_);
    textDly_ = MakeCaption(frameDly_, QStringLiteral("0"), 60, 630, 480, 255, 0xFFFFFF);
    labelDelayGrp_ = MakeCaption(frameDly_, QString(), 540, 630, 390, 255, EditParts::ActiveOrange);
    btnUnityDelay_[0] = new UCButton(frameDly_);
    btnUnityDelay_[1] = new UCButton(frameDly_);
    lockGroups_[4] = frameDly_;

    // The rows are built before the page covers, so those covers are created later and lie above
    // the rows.
    buildInputRow();
    buildOutputRow();

    // Covers and lock marks of the page itself (delay, gain and polarity).
    const std::pair<int, EditLayout::TwipRect> pageCovers[] = {
        {4, {15240, 2820, 1635, 915}}, {5, {14310, 30, 855, 3675}}, {55, {13440, 2160, 795, 795}}};
    // Cover 4 matches the delay frame and cover 55 the polarity frame exactly. Cover 5 is the gain
    // frame inset by 30 on every side (14280+30, 0+30, 915-60, 3735-60).
    for (const auto& [n, r] : pageCovers) {
        covers_[n] = new Cover(pg);
        Place(covers_[n], r);
    }
    // lockGroups_ 4, 5 and 55 are all set above, and MakeLock needs them to place the marks.
    for (int n : {4, 5, 55})
        locks_[n] = MakeLock(lockGroups_[n]);
}

void FrmXRA8::buildInputRow()
{
    frameIn0_ = new QWidget(pages_[0]);
    // The rows end on the page's bottom edge, so their frames keep their bottom borders.
    Place(frameIn0_, 0, 3750, 16920, 4245);
    // The input row uses the same rectangle as frameOut_ in buildOutputRow.
    frameParam10_ = MakePanel(frameIn0_, QString(), 0, 0, 3855, 435);
    MakeCaption(frameParam10_, QStringLiteral("FIR"), 120, 90, 400, 255, 0xC0C0C0,
                Qt::AlignLeft | Qt::AlignVCenter, 7.5, true);
    btnFirEn_[0] = new UCButton(frameParam10_);
    label13_9_ = MakeCaption(frameParam10_, QStringLiteral("FIR MENU"), 1440, 90, 2300, 255);
    // Lock group 10 is the input FIR, GroupInputFir.
    lockGroups_[10] = frameParam10_;

    frameDlf_ = MakePanel(frameIn0_, QStringLiteral("LF BOOST"), 0, 480, 3855, 1545);
    static const char* const dlf[2] = {"LO", "HI"};
    for (int k = 0; k < 2; ++k) {
        MakeCaption(frameDlf_, QString::fromLatin1(dlf[k]), 120, 330 + 420 * k, 870, 300);
        sliders_[QStringLiteral("SliderDLF")][k] =
            MakeKnob(frameDlf_, Qt::Horizontal, 101, {1020, 2990}, 330 + 420 * k);
        texts_[QStringLiteral("TextDLF")][k] =
            MakeCaption(frameDlf_, QStringLiteral("0"), 3330, 330 + 420 * k, 480, 300, 0xFFFFFF);
    }
    btnDlfEn_ = new UCButton(frameDlf_);
    EditParts::MoveTo(btnDlfEn_, 120, 1170);

    frameNg_ = MakePanel(frameIn0_, QStringLiteral("NOISE GATE"), 0, 2070, 3855, 2175);
    // The editor's own captions, with their units (row 1 is the release, row 2 the attack).
    static const char* const ng[3] = {"Thr [dBu]", "Release [ms]", " Attack [ms]"};
    for (int k = 0; k < 3; ++k) {
        MakeCaption(frameNg_, QString::fromLatin1(ng[k]), 120, 330 + 420 * k, 870, 300);
        sliders_[QStringLiteral("SliderNG")][k] =
            MakeKnob(frameNg_, Qt::Horizontal, k == 0 ? 7 : 29, {1020, 2990}, 330 + 420 * k);
        texts_[QStringLiteral("NGText")][k] =
            MakeCaption(frameNg_, QStringLiteral("0"), 3330, 330 + 420 * k, 480, 300, 0xFFFFFF);
    }
    btnGateEn_ = new UCButton(frameNg_);
    EditParts::MoveTo(btnGateEn_, 120, 1680);

    frameCmp_[0] = MakePanel(frameIn0_, QStringLiteral("RMS COMPRESSOR"), 3900, 0, 4560, 4245);
    frameEq_[0] = MakePanel(frameIn0_, QStringLiteral("EQ FILTERS"), 8505, 0, 8400, 4245);

    // Cover 10 is the FIR frame's size but sits 60 units lower than it.
    covers_[10] = new Cover(frameIn0_);
    Place(covers_[10], 0, 60, 3855, 435);
    locks_[10] = MakeLock(frameParam10_);
}

void FrmXRA8::buildOutputRow()
{
    frameOut_ = new QWidget(pages_[0]);
    Place(frameOut_, 0, 3750, 16920, 4245);
    frameHpLp2_ = MakePanel(frameOut_, QStringLiteral("CROSSOVER"), 0, 0, 3045, 4185);
    MakeCaption(frameHpLp2_, QStringLiteral("OUT XOVER MODE"), 120, 225, 1650, 255);
    comboXoverMode_ = new UCCombo(frameHpLp2_);
    static const char* const hpLp[2] = {"HIGH PASS FILTER", "LOW PASS FILTER"};
    for (int i = 0; i < 2; ++i) {
        MakeCaption(frameHpLp2_, QString::fromLatin1(hpLp[i]), 120, 870 + 840 * i, 1900, 285);
        textHpLpF_[i] = new UCShapeText(frameHpLp2_);
        comboHpLpS_[i] = new UCCombo(frameHpLp2_);
    }
    btnLatency_ = new UCButton(frameHpLp2_);
    labelLatency_ =
        MakeCaption(frameHpLp2_, QStringLiteral("LATENCY = 5.3ms"), 120, 2820, 2800, 255, 0xFFFFFF);
    firInfo_ = std::make_unique<FirInfoPanel>(frameHpLp2_);
    // The output FIR frame lives inside the crossover frame, which is why covering the crossover
    // also hides it.
    frameParam61_ = firInfo_->frame();
    btnFirEn_[1] = new UCButton(frameParam61_);
    btnEdit_ = new UCButton(frameParam61_);
    lockGroups_[2] = frameHpLp2_;
    // Lock groups 0..3 are the limiter, compressor, crossover and EQ, and 7 is the output FIR,
    // matching EditAccess's numbering.
    lockGroups_[7] = frameParam61_;

    frameEq_[1] = MakePanel(frameOut_, QStringLiteral("EQ FILTERS"), 3090, 0, 5505, 4185);
    frameCmp_[1] = MakePanel(frameOut_, QStringLiteral("RMS COMPRESSOR"), 8640, 0, 5145, 4185);
    frameLim_ = MakePanel(frameOut_, QStringLiteral("PEAK LIMITER"), 13830, 0, 3075, 4185);
    frameHLim_ = MakePanel(frameOut_, QString(), 15990, 60, 855, 4185);
    lockGroups_[0] = frameLim_;
    lockGroups_[1] = frameCmp_[1];
    lockGroups_[3] = frameEq_[1];

    // Equaliser columns of both rows.
    for (int side = 0; side < 2; ++side) {
        const int bands = side == 0 ? 12 : 8;
        const int pitch = side == 0 ? 690 : 660;
        for (int b = 0; b < bands; ++b) {
            // Both rows share the EQ arrays: input bands take 0..11 and output bands 12..19.
            // Example: output band 3 is index 15 at x = 120+660*3 = 2100.
            const int idx = side == 0 ? b : 12 + b;
            const int x = 120 + pitch * b;
            eqType_[idx] = MakeCaption(frameEq_[side], QStringLiteral("PEQ"), x, 240, 600, 240, 0xC0C0C0,
                                       Qt::AlignCenter);
            eqFreq_[idx] = MakeCaption(frameEq_[side], QStringLiteral("1000"), x, 480, 600, 240, 0xFFFFFF,
                                       Qt::AlignCenter);
            eqQ_[idx] =
                MakeCaption(frameEq_[side], QStringLiteral("0"), x, 720, 600, 240, 0xFFFFFF, Qt::AlignCenter);
            sliders_[QStringLiteral("Slider2")][idx] =
                MakeKnob(frameEq_[side], Qt::Vertical, 60, {990, 2180}, x + 150);
            texts_[QStringLiteral("TxtEqGain")][idx] = MakeCaption(frameEq_[side], QStringLiteral("0.0"), x,
                                                                   3360, 600, 240, 0xFFFFFF, Qt::AlignCenter);
            eqBypass_[idx] = MakeCaption(frameEq_[side], QStringLiteral("ON"), x, 3600, 600, 240, 0xC0C0C0,
                                         Qt::AlignCenter);
        }
        btnEqByp_[side] = new UCButton(frameEq_[side]);
        EditParts::MoveTo(btnEqByp_[side], 120, 3870);
        btnFlat_[side] = new UCButton(frameEq_[side]);
        EditParts::MoveTo(btnFlat_[side], 900, 3870);
    }

    // Compressor columns of both rows.
    static const char* const cmp[6] = {"THRESH", "RATIO", "KNEE", "RELEASE", "ATTACK", "MAKEUP"};
    for (int side = 0; side < 2; ++side) {
        // The input block is narrower: its columns stand closer, the reduction bar beside them.
        const int pitch = side == 0 ? 660 : 720;
        const int width = pitch - 30;
        for (int k = 0; k < 6; ++k) {
            // Input compressor controls take indexes 0..5 and output ones 6..11. Example: output
            // RATIO is index 7 at x = 120+720*1 = 840.
            const int idx = side * 6 + k;
            const int x = 120 + pitch * k;
            Caption* head = MakeCaption(frameCmp_[side], QString::fromLatin1(cmp[k]), x, 240, width, 240,
                                        0xC0C0C0, Qt::AlignCenter);
            if (k == 5) {
                // "Max Makeup [dB]" takes two lines over its knob.
                EditParts::Place(head, x - 90, 120, width + 180, 390);
                head->setWordWrap(true);
                // labelCmpPar_ keeps selected headings by fixed slot: 0 input makeup, 10 output
                // makeup, 9 output threshold, 16 the output unit, and 6 and 17 the limiter's
                // threshold and unit.
                labelCmpPar_[side == 0 ? 0 : 10] = head;
            } else if (k == 0 && side == 1) {
                labelCmpPar_[9] = head;
            }
            sliders_[QStringLiteral("SliderCmp")][idx] =
                MakeKnob(frameCmp_[side], Qt::Vertical, 180, {510, 2480}, x + (width - 300) / 2);
            texts_[QStringLiteral("CmpText")][idx] = MakeCaption(frameCmp_[side], QStringLiteral("0"), x,
                                                                 2820, width, 240, 0xFFFFFF, Qt::AlignCenter);
        }
        if (side == 1)
            labelCmpPar_[16] = MakeCaption(frameCmp_[side], QStringLiteral("[dBu]"), 120, 3030, width, 195,
                                           0xC0C0C0, Qt::AlignCenter);
        btnCmpEn_[side] = new UCButton(frameCmp_[side]);
        EditParts::MoveTo(btnCmpEn_[side], 120, 3240);
        for (int k = 0; k < 3; ++k) {
            // The auto buttons follow side*3+k: input 0..2, output 3..5.
            btnAutoCmp_[side * 3 + k] = new UCButton(frameCmp_[side]);
            static const int autoX[3] = {120, 1560, 3060};
            EditParts::MoveTo(btnAutoCmp_[side * 3 + k], autoX[k], 3600);
        }
    }
    // btnUnitCmp_ uses slots 1 (output compressor) and 2 (limiter); initialiseKitControls sets up
    // exactly these two.
    btnUnitCmp_[1] = new UCButton(frameCmp_[1]);
    EditParts::MoveTo(btnUnitCmp_[1], 900, 3240);

    static const char* const lim[3] = {"THRESH", "RELEASE", "ATTACK"};
    for (int k = 0; k < 3; ++k) {
        const int x = 120 + 780 * k;
        Caption* head =
            MakeCaption(frameLim_, QString::fromLatin1(lim[k]), x, 240, 720, 240, 0xC0C0C0, Qt::AlignCenter);
        if (k == 0)
            labelCmpPar_[6] = head;
        sliders_[QStringLiteral("SliderLim")][k] = MakeKnob(frameLim_, Qt::Vertical,
                                                            k == 0   ? 156
                                                            : k == 1 ? 21
                                                                     : 29,
                                                            {510, 2480}, x + 210);
        texts_[QStringLiteral("LimText")][k] =
            MakeCaption(frameLim_, QStringLiteral("0"), x, 2820, 720, 240, 0xFFFFFF, Qt::AlignCenter);
    }
    labelCmpPar_[17] =
        MakeCaption(frameLim_, QStringLiteral("[dBu]"), 120, 3030, 720, 195, 0xC0C0C0, Qt::AlignCenter);
    btnLimEn_ = new UCButton(frameLim_);
    EditParts::MoveTo(btnLimEn_, 120, 3240);
    btnUnitCmp_[2] = new UCButton(frameLim_);
    EditParts::MoveTo(btnUnitCmp_[2], 120, 3600);

    MakeCaption(frameHLim_, QStringLiteral("HARD"), 0, 120, 855, 240, 0xC0C0C0, Qt::AlignCenter, 7, true);
    MakeCaption(frameHLim_, QStringLiteral("LIMITER"), 0, 360, 855, 240, 0xC0C0C0, Qt::AlignCenter, 7, true);
    sliders_[QStringLiteral("SliderHLim")][0] = MakeKnob(frameHLim_, Qt::Vertical, 25, {600, 2570}, 277);
    hLimText_ = MakeCaption(frameHLim_, QStringLiteral("--"), 30, 2940, 795, 240, 0xFFFFFF, Qt::AlignCenter);

    // Covers 0..3 match lock groups 0..3 and are created in the output row, above its frames.
    for (int n = 0; n < 4; ++n)
        covers_[n] = new Cover(frameOut_);
    for (int n = 0; n < 4; ++n)
        locks_[n] = MakeLock(lockGroups_[n]);
    // The FIR mark is a plain LockMark inside the FIR frame; ShowChannelLocks shows and hides it
    // as lock 7.
    locks_[7] = new LockMark(frameParam61_);
}

void FrmXRA8::buildLevelPage()
{
    QWidget* pg = pages_[1];
    levelLines_ = new EditParts::LineLayer(pg);
    Place(levelLines_, 0, 0, 16905, 7995);
    for (int i = 0; i < 16; ++i) {
        // Columns 0..7 are inputs and 8..15 outputs. An output's meter sits 30 units left of its
        // column, while an input's gain frame sits 30 units right of its meter.
        const int col = i < 8 ? EditLayout::InputColumnLeft(i) : EditLayout::OutputColumnLeft(i - 8) - 30;
        meterLevel_[i] = new UCMeterLabel(pg);
        EditParts::MoveTo(meterLevel_[i], col, 60);
        const int gainLeft = i < 8 ? col + 30 : EditLayout::OutputColumnLeft(i - 8);
        frameGain_[i] = MakePanel(pg, QStringLiteral("Gain"), gainLeft, 2895, 735, 4620);
        sliders_[QStringLiteral("Slider1")][i] =
            MakeKnob(frameGain_[i], Qt::Vertical, 241, {300, 3240}, 210, 315);
        texts_[QStringLiteral("GainText")][i] =
            MakeCaption(frameGain_[i], QStringLiteral("0.0"), 30, 3840, 675, 240, 0xFFFFFF, Qt::AlignCenter);
        // Only the inputs get a gain-group caption.
        if (i < 8) {
            labelGainGroup_[i] = MakeCaption(frameGain_[i], QString(), 30, 150, 675, 210,
                                             EditParts::ActiveOrange, Qt::AlignCenter, 6.5);
            labelGainGroup_[i]->hide();
        }
        label15_[i] = MakeCaption(
            frameGain_[i], QString::fromUtf8(CaptionTables::CaptionAt(CaptionTables::ChannelLetters, i)), 30,
            4140, 675, 330, ChannelColors[i], Qt::AlignCenter, 9, true);
        muteFrames_[i] = MakePanel(pg, QString(), gainLeft, 7560, 735, 435);
        imgMuteG_[i] = MakeCaption(muteFrames_[i], QStringLiteral("MUTE"), 30, 90, 675, 255, 0xC0C0C0,
                                   Qt::AlignCenter, 7, true);
        // Polarity buttons of the level page lie beyond the window's right edge.
        polarity_[i] = new UCButton(this);
        // Each polarity button is placed 600 units further right than the one before.
        EditParts::MoveTo(polarity_[i], 18000 + 600 * i, 9000);
    }
    label10_[0] = MakeCaption(pg, QStringLiteral(" Inputs Meter [BG] "), 0, 2490, 1800, 210);
    label10_[1] = MakeCaption(pg, QStringLiteral(" Outputs Meter [AP] "), 0, 2490, 1800, 210);
    for (int k = 0; k < 2; ++k)
        label10_[k]->adjustSize();
    // The line layer keeps pointers to the members line3_ and line2_, so those arrays must live as
    // long as the layer.
    for (auto& l : line3_) {
        l.colour = 0x808080;
        levelLines_->lines.push_back(&l);
    }
    for (auto& l : line2_) {
        l.visible = false;
        levelLines_->lines.push_back(&l);
    }
    for (int i = 0; i < 8; ++i) {
        levelCovers_[i] = new Cover(pg);
        // The output covers step 810 from 6900 on fixed numbers, and each lock mark goes on output
        // frame 8+i.
        Place(levelCovers_[i], 6900 + 810 * i, 2880, 675, 4635);
        levelLocks_[i] = MakeLock(frameGain_[8 + i]);
    }

    // Slot 16 is the master frame, with gain knob 16 and volume knob 17. Slot 17 is the master
    // mute frame.
    frameGain_[16] = MakePanel(pg, QStringLiteral("MASTER"), 13380, 2895, 1620, 4620);
    sliders_[QStringLiteral("Slider1")][16] =
        MakeKnob(frameGain_[16], Qt::Vertical, 241, {300, 3240}, 240, 315);
    sliders_[QStringLiteral("Slider1")][17] =
        MakeKnob(frameGain_[16], Qt::Vertical, 101, {300, 3240}, 1065, 315);
    texts_[QStringLiteral("GainText")][16] =
        MakeCaption(frameGain_[16], QStringLiteral("0.0"), 30, 3840, 765, 240, 0xFFFFFF, Qt::AlignCenter);
    texts_[QStringLiteral("GainText")][17] =
        MakeCaption(frameGain_[16], QStringLiteral("0.0"), 825, 3840, 765, 240, 0xFFFFFF, Qt::AlignCenter);
    MakeCaption(frameGain_[16], QStringLiteral("GAIN"), 30, 4140, 765, 240, 0xC0C0C0, Qt::AlignCenter);
    MakeCaption(frameGain_[16], QStringLiteral("VOL"), 825, 4140, 765, 240, 0xC0C0C0, Qt::AlignCenter);
    frameGain_[17] = MakePanel(pg, QStringLiteral("MASTER MUTE"), 15090, 2895, 1725, 1005);
    MakeCaption(frameGain_[17], QStringLiteral("MUTE"), 60, 420, 1605, 300, 0xC0C0C0, Qt::AlignCenter, 8,
                true);

    tempFrame_ = MakePanel(pg, QStringLiteral("TEMPERATURE ['C ]"), 13380, 60, 3435, 1200);
    driveFrame_ = MakePanel(pg, QStringLiteral("Speaker Drive "), 13380, 1380, 3435, 1320);
    for (int j = 0; j < 8; ++j) {
        const EditLayout::TemperatureColumn c = EditLayout::DesignTemperatureColumn(j);
        // label8_ is shared: 0..7 number the temperature columns, 10..17 the drive columns, and
        // 26, 27, 28 and 8 hold the drive row captions.
        label8_[j] = MakeCaption(tempFrame_, QString::number(j + 1), c.readingLeft, 300, 390, 240, 0xC0C0C0,
                                 Qt::AlignLeft | Qt::AlignVCenter);
        labelTemp_[j] =
            MakeCaption(tempFrame_, QStringLiteral("25 'C"), c.readingLeft, 810, 600, 255, 0xFFFFFF);
        ledTherm_[j] = MakePanel(tempFrame_, QString(), c.markLeft, 570, 150, 150);
        label8_[10 + j] = MakeCaption(driveFrame_, QString::number(j + 1), EditLayout::DesignDriveMarkLeft(j),
                                      240, 300, 240);
    }
    // The drive rows are keyed 30, 31, 32 and 35 in driveRows_ and driveMarks_. Rows 32 and 35
    // both read "2 Ohm", and row 35 starts hidden.
    static const std::pair<int, const char*> rows[] = {
        {30, "100V"}, {31, "70V"}, {32, "2 Ohm"}, {35, "2 Ohm"}};
    static const int captionIndex[] = {26, 27, 28, 8};
    for (int r = 0; r < 4; ++r) {
        const int row = rows[r].first;
        auto* w = new QWidget(driveFrame_);
        // Each row's top is 270 plus its design offset.
        Place(w, 0, 270 + EditLayout::DriveRowDesignTops[r], 3435, 225);
        driveRows_[row] = w;
        label8_[captionIndex[r]] = MakeCaption(w, QString::fromLatin1(rows[r].second), 90, 0, 720, 225);
        for (int j = 0; j < 8; ++j) {
            auto* m = new Panel(QString(), w);
            Place(m, EditLayout::DesignDriveMarkLeft(j), 45, 150, 150);
            driveMarks_[row][j] = m;
        }
    }
    driveRows_[35]->hide();
}

void FrmXRA8::buildRoutingPage()
{
    QWidget* pg = pages_[2];
    frameParam23_ = MakePanel(pg, QStringLiteral("Block Diagram"), 60, 0, 16785, 3975);
    blockLines_ = new EditParts::LineLayer(frameParam23_);
    Place(blockLines_, 0, 0, 16785, 3975);
    // The 64 routing lines (index out*8+in) are registered here; CreateControlArrays gives them
    // their coordinates.
    for (auto& l : lineOut1_)
        blockLines_->lines.push_back(&l);
    for (int p = 0; p < 4; ++p) {
        // The bridge lines start hidden.
        lineBridge_[p].visible = lineChnBridge_[p].visible = false;
        blockLines_->lines.push_back(&lineBridge_[p]);
        blockLines_->lines.push_back(&lineChnBridge_[p]);
    }
    line1_6_ = {7000, 2980, 8040, 2980, false, 0xC0C0C0};
    blockLines_->lines.push_back(&line1_6_);
    for (int i = 0; i < 8; ++i) {
        // The labels follow the channel rows: top 565 plus 420 per row, with 30 more to centre the
        // text.
        labelNGenFix_[i] = MakeCaption(frameParam23_, QStringLiteral("Analog"), 120, 565 + 420 * i + 30, 1000,
                                       285, ChannelColors[i]);
        label300_[i] = MakeCaption(
            frameParam23_, QString::fromUtf8(CaptionTables::CaptionAt(CaptionTables::ChannelLetters, i)),
            1170, 565 + 420 * i + 30, 870, 285, ChannelColors[i], Qt::AlignRight | Qt::AlignVCenter);
    }
    for (int o = 0; o < 8; ++o)
        label300_[8 + o] = MakeCaption(frameParam23_, QString::number(o + 1), 15855, 600 + 420 * o, 900, 285,
                                       ChannelColors[8 + o]);
    // The two design rows; the others are created from them.
    for (int ch : {0, 8}) {
        auto* row = new QWidget(frameParam23_);
        channelBlock_[ch] = row;
        // Input rows start at 2070 and are 4815 wide; output rows start at 8100 and are 7695 wide.
        // CreateControlArrays copies these places for the other rows.
        Place(row, ch == 0 ? 2070 : 8100, 565, ch == 0 ? 4815 : 7695, 345);
        rowLines_[ch] = new EditParts::LineLayer(row);
        Place(rowLines_[ch], 0, 0, ch == 0 ? 4815 : 7695, 790);
        // The signal line runs at height 150, the middle of the blocks, slightly past the row's
        // width.
        lineChn_[ch] = {0, 150, ch == 0 ? 4830 : 7750, 150, true, ChannelColors[ch]};
        rowLines_[ch]->lines.push_back(&lineChn_[ch]);
    }
    // Output 1's band row carries tab 10 and lives in the design row, which UnloadControlArrays
    // keeps. Channel 9's band row (tab 11) is made in CreateControlArrays and deleted with its
    // row.
    auto* band = new BandRow(channelBlock_[8], 10, [this](int t) { SetPageTab(currentDevice_, t); });
    imageOut2Band_[0] = band;
    imgMute1_[0] = band->mute;
    band->hide();
    frameParam8_ = MakePanel(frameParam23_, QStringLiteral("OUT SUM"), 6960, 3330, 1080, 540);
    // Both OUT SUM frames share one rectangle and start hidden.
    frameParam27_ = MakePanel(frameParam23_, QStringLiteral("OUT SUM"), 6960, 3330, 1080, 540);
    frameParam8_->hide();
    frameParam27_->hide();
    blockXRA4_ = new UCBlock(frameParam23_);
    // The block widget takes the output rows' left edge and width.
    Place(blockXRA4_, 8100, 580, 7695, 2445);
    blockXRA4_->hide();
    label17_6_ = MakeCaption(frameParam23_, QStringLiteral("AL"), 6960, 2880, 300, 240);
    label17_6_->hide();
    for (int p = 0; p < 4; ++p) {
        imgBlockBridge_[p] = MakePanel(frameParam23_, QString(), 15420, 600 + 840 * p, 360, 720);
        imgBlockBridge_[p]->setToolTip(QStringLiteral("Bridge"));
        imgBlockBridge_[p]->hide();
    }

    noise_ = std::make_unique<NoiseGeneratorPanel>(pg);
    // The noise panel's slider and text are entered under their own names, so code that looks
    // controls up by name finds them.
    sliders_[QStringLiteral("SliderNoiseLev")][0] = noise_->level();
    texts_[QStringLiteral("TextNoiseLev")][0] = noise_->levelText();
    pots_ = std::make_unique<RemoteVolumePots>(pg);

    frameParam9_ = MakePanel(pg, QStringLiteral("SOURCE"), 3900, 4050, 4980, 3915);
    static const char* const heads[3] = {"FIRST", "SECOND", "THIRD"};
    for (int s = 0; s < 3; ++s)
        label7_[s] = MakeCaption(frameParam9_, QString::fromLatin1(heads[s]), 960 + 1320 * s, 225, 1305, 240,
                                 0xC0C0C0, Qt::AlignCenter);
    for (int in = 0; in < 8; ++in) {
        labelInputSrc_[in] = MakeCaption(
            frameParam9_, QString::fromUtf8(CaptionTables::CaptionAt(CaptionTables::ChannelLetters, in)), 120,
            480 + 390 * in + 60, 800, 255, ChannelColors[in]);
        // Cell frame5_[3*in+s] is input in's s-th source. Only the second and third captions are
        // kept, in label1Priority2_ and label1Priority3_.
        for (int s = 0; s < 3; ++s) {
            auto* cell = MakePanel(frameParam9_, QString(), 960 + 1320 * s, 480 + 390 * in, 1305, 375);
            frame5_[3 * in + s] = cell;
            auto* c =
                MakeCaption(cell, QStringLiteral("Analog"), 45, 30, 1215, 315, 0xFFFFFF, Qt::AlignCenter);
            if (s == 1)
                label1Priority2_[in] = c;
            else if (s == 2)
                label1Priority3_[in] = c;
        }
    }
    label11_13_ = MakeCaption(frameParam9_, QStringLiteral("AUTOSWITCH"), 120, 3600, 1200, 255, 0xC0C0C0,
                              Qt::AlignLeft | Qt::AlignVCenter, 7, true);
    labelAutoSwitchEn_ = MakeCaption(frameParam9_, QStringLiteral("OFF"), 1380, 3600, 600, 255, 0xC0C0C0);
    labelAutoswitch_ = MakeCaption(frameParam9_, QStringLiteral("PRIORITY"), 2280, 3600, 1200, 255, 0xC0C0C0);

    frameParam15_ = MakePanel(pg, QStringLiteral("Routing"), 8940, 4050, 7875, 3915);
    // Slot 16 is the "4x4" heading. Inputs 0..7 label the rows and outputs 8..15 the columns, on
    // the same 780 pitch from 1380 as the mix cells.
    labelRoutIn_[16] = MakeCaption(frameParam15_, QStringLiteral("4x4"), 120, 225, 1200, 240, 0xC0C0C0,
                                   Qt::AlignLeft | Qt::AlignVCenter, 7.5, true);
    for (int i = 0; i < 8; ++i) {
        labelRoutIn_[i] = MakeCaption(
            frameParam15_, QString::fromUtf8(CaptionTables::CaptionAt(CaptionTables::ChannelLetters, i)), 120,
            480 + 420 * i + 30, 1200, 255, ChannelColors[i]);
        labelRoutIn_[8 + i] = MakeCaption(frameParam15_, QString::number(i + 1), 1380 + 780 * i, 225, 675,
                                          240, ChannelColors[8 + i], Qt::AlignCenter);
    }
    // The routing cover matches the routing frame exactly, as group 6.
    covers_[6] = new Cover(pg);
    Place(covers_[6], 8940, 4050, 7875, 3915);
    lockGroups_[6] = frameParam15_;
    locks_[6] = MakeLock(frameParam15_);
}

void FrmXRA8::buildStatusRow()
{
    // The status row starts at 8115, just below the pages, which end at 80+7995 = 8075.
    auto* f12 = MakePanel(frame1_, QString(), 0, 8115, 1200, 555);
    labelStatusEdit_ =
        MakeCaption(f12, QStringLiteral("OFF-LINE"), 0, 150, 1200, 255, 0xC0C0C0, Qt::AlignCenter, 7.5, true);
    auto* f17 = MakePanel(frame1_, QString(), 1260, 8115, 3900, 555);
    linkInp_ = new UCLink(f17);
    EditParts::MoveTo(linkInp_, 45, 105);
    auto* f18 = MakePanel(frame1_, QString(), 5220, 8115, 3900, 555);
    linkOut_ = new UCLink(f18);
    EditParts::MoveTo(linkOut_, 45, 105);
    frameParam28_ = MakePanel(frame1_, QString(), 9180, 8115, 7725, 555);
    labelOutLatency_[0] = MakeCaption(frameParam28_, QString(), 60, 45, 780, 225);
    labelOutLatency_[1] = MakeCaption(frameParam28_, QString(), 60, 270, 780, 225);
    labelLatencySel_[0] = MakeCaption(frameParam28_, QString(), 870, 45, 450, 225, 0xC0C0C0);
    labelLatencySel_[1] = MakeCaption(frameParam28_, QString(), 870, 270, 450, 225, 0xC0C0C0);
    latShow_ = new UCLatencyShow(frameParam28_);
    EditParts::MoveTo(latShow_, 1380, 60);
    // In standby the links and the latency lie under covers.
    for (QWidget* f : std::initializer_list<QWidget*>{f17, f18, frameParam28_}) {
        auto* cover = MakePanel(frame1_, QString(), 0, 0, 0, 0);
        // The cover copies the already placed frame's pixel geometry; both have frame1_ as parent,
        // so the rectangles coincide.
        cover->setGeometry(f->geometry());
        cover->hide();
        standbyStatusCovers_.push_back(cover);
    }
}

// Must run after the build functions, since it sets up the widgets they create. Initialize sizes
// each control, so the moves at the end come after it.
void FrmXRA8::initialiseKitControls()
{
    constexpr quint32 Back = 1315860;
    // Every button shares font size 8, the Back colour and the same fixed flags; only the caption,
    // tip, status and the last two sizes change.
    auto btn = [](UCButton* b, const QString& caption, const QString& tip, int status, float h, float w) {
        b->Initialize(caption, 8, tip, status, Back, 0, true, h, w);
    };
    for (int i = 0; i < 2; ++i) {
        btn(btnFlat_[i], QStringLiteral("FLAT"), QStringLiteral("Flat PEQ"), 0, 255, 705);
        btn(btnEqByp_[i], QStringLiteral("OFF"), QString(), 0, 255, 705);
        btn(btnCmpEn_[i], QStringLiteral("OFF"), QString(), 0, 255, 705);
        btn(btnFirEn_[i], QStringLiteral("OFF"), QStringLiteral("FIR Enable"), 0, 255, 705);
    }
    for (int i = 1; i <= 2; ++i)
        btn(btnUnitCmp_[i], Q(CaptionTables::ThresholdUnitCaptions[0]), QString(), 0, 255, 1005);
    btn(btnLimEn_, QStringLiteral("OFF"), QString(), 0, 255, 705);
    for (int i = 0; i < 6; ++i) {
        // The widths repeat per side: 1395, 1455, 1425 for buttons 0..2 and again for 3..5.
        const float w = (i % 3 == 0) ? 1395 : (i % 3 == 1) ? 1455 : 1425;
        btn(btnAutoCmp_[i], Q(CaptionTables::CompressorAutoCaptions[i]), QString(), 0, 255, w);
    }
    btn(btnGateEn_, QStringLiteral("OFF"), QString(), 0, 255, 705);
    btn(btnDlfEn_, QStringLiteral("OFF"), QString(), 0, 255, 705);
    // Unlike the other buttons, LOW LATENCY starts with status 1.
    btn(btnLatency_, QStringLiteral("LOW LATENCY"), QString(), 1, 255, 1305);
    // Polarity buttons 0..15 belong to the level page and 16 to the channel page; only 16 gets a
    // tooltip.
    for (int i = 0; i <= 16; ++i)
        btn(polarity_[i], QStringLiteral("INV"), i == 16 ? QStringLiteral("Polarity") : QString(), 0, 255,
            555);
    btn(btnAeq_, QStringLiteral("AEQ"), QStringLiteral("AUTO EQUALIZER"), 0, 255, 555);
    btn(btnEdit_, QStringLiteral("EDIT"), QStringLiteral("EDIT/VIEW FIR"), 0, 255, 705);
    btn(btnUnityDelay_[0], QStringLiteral("ms"), QStringLiteral("Time [ms]"), 0, 240, 345);
    btn(btnUnityDelay_[1], QStringLiteral("m"), QStringLiteral("Distance [meter]"), 0, 240, 345);
    for (int i = 0; i < 2; ++i)
        comboHpLpS_[i]->Initialize(QStringLiteral("Bypass"), 8, QString(), Back, 16777215, true, 285, 1905);
    comboXoverMode_->Initialize(QStringLiteral("IIR"), 8, QString(), Back, 16777215, true, 285, 1155);
    textHpLpF_[0]->Initialize(QStringLiteral("20000"), Back, 16777215, 0, 0, true, 285, 885);
    textHpLpF_[1]->Initialize(QStringLiteral("20"), Back, 16777215, 0, 0, true, 285, 885);
    textZ_[0]->Initialize(QStringLiteral("8.0"), Back, 16777215, 0, true, 2, 48, 8, 315, 810);
    textZ_[1]->Initialize(QStringLiteral("2.0"), Back, 16777215, 0, true, 2, 47, 8, 315, 810);
    textZ_[2]->Initialize(QStringLiteral("40.0"), Back, 16777215, 0, true, 3, 48, 8, 315, 810);
    upDownDlyA_->Initialize(QStringLiteral("0"), Back, 16777215, 0, true, 0, 300, 0, 300, 750);
    upDownDlyF_->Initialize(QStringLiteral("0"), Back, 16777215, 0, true, 0, 95, 0, 300, 750);
    // Places inside their frames (set after Initialize, which sizes them).
    EditParts::MoveTo(btnFirEn_[0], 600, 90);
    EditParts::MoveTo(btnFirEn_[1], 2190, 2760);
    EditParts::MoveTo(btnEdit_, 2190, 3060);
    EditParts::MoveTo(upDownDlyA_, 60, 270);
    EditParts::MoveTo(upDownDlyF_, 840, 270);
    EditParts::MoveTo(btnUnityDelay_[0], 930, 630);
    EditParts::MoveTo(btnUnityDelay_[1], 1275, 630);
    for (int i = 0; i < 2; ++i)
        EditParts::MoveTo(comboHpLpS_[i], 1050, 1230 + 840 * i);
}

// --- Control arrays ---------------------------------------------------------------------------

void FrmXRA8::CreateControlArrays()
{
    // Block numbers: inputs use ch*10+k, so channel 3 gets 30..36; outputs use (ch-7)*100+k, so
    // channel 8 gets 100..106 and channel 15 gets 800..806. The ranges never overlap (inputs end
    // at 76), and applyOutputsView reads the output numbers back through blockCaption.
    auto makeBlock = [this](int ch, int k) {
        const bool out = ch >= 8;
        const int index = out ? (ch - 7) * 100 + k : ch * 10 + k;
        const int x = out ? OutputBlockX[k] : InputBlockX[k];
        const int w = out ? 675 : 585;
        auto* box = new BlockBox(channelBlock_[ch]);
        Place(box, x, 0, w, 300);
        imgBlock_[index] = box;
        auto* cap = new Caption(QString::fromLatin1(out ? OutputBlockCaptions[k] : InputBlockCaptions[k]),
                                channelBlock_[ch], 0xE0E0E0, 6.5, true);
        cap->setAlignment(Qt::AlignCenter);
        cap->setCursor(ControlStyle::pointer(99));
        Place(cap, x, 30, w, 255);
        connect(cap, &Caption::clicked, this, [this, index] { blockCaptionClicked(index); });
        label100_[index] = cap;
    };
    // Rows 0 and 8 from buildRoutingPage give the left and top edges; the others step down 420 per
    // channel.
    const int top0 = EditParts::PlaceOf(channelBlock_[0]).top;
    const EditLayout::TwipRect out0 = EditParts::PlaceOf(channelBlock_[8]);
    for (int ch = 0; ch < 16; ++ch) {
        if (ch != 0 && ch != 8) {
            auto* row = new QWidget(frameParam23_);
            channelBlock_[ch] = row;
            if (ch < 8)
                Place(row, EditParts::PlaceOf(channelBlock_[0]).left, top0 + 420 * ch, 4815, 345);
            else
                Place(row, out0.left, out0.top + 420 * (ch - 8), out0.width, 345);
            rowLines_[ch] = new EditParts::LineLayer(row);
            Place(rowLines_[ch], 0, 0, ch < 8 ? 4815 : 7695, 790);
            // Each new row copies its design row's line and only changes the colour.
            lineChn_[ch] = lineChn_[ch < 8 ? 0 : 8];
            lineChn_[ch].colour = ChannelColors[ch];
            rowLines_[ch]->lines = {&lineChn_[ch]};
            row->show();
        }
        for (int k = 0; k < 7; ++k)
            makeBlock(ch, k);
        if (ch >= 8) {
            const int o = ch - 8;
            labelComboVoltage_[o] = MakeCaption(channelBlock_[ch], QString(), 5970, 0, 1470, 315);
            labelComboVoltage_[o]->setFrameShape(QFrame::Box);
            labelComboVoltageFix_[o] = MakeCaption(channelBlock_[ch], QStringLiteral("70V"), 6060, 30, 1065,
                                                   255, 0xE0E0E0, Qt::AlignCenter, 6.5, true);
            // Only channel 9 gets a second band row, for tab 11; row 8's band row exists from
            // buildRoutingPage.
            if (ch == 9) {
                auto* band =
                    new BandRow(channelBlock_[9], 11, [this](int t) { SetPageTab(currentDevice_, t); });
                imageOut2Band_[1] = band;
                imgMute1_[1] = band->mute;
                band->hide();
            }
        }
        // The mute box sits at 45 on input rows and at 4440 on output rows, in the gap between CMP
        // and LIM.
        imgMute_[ch] = MakeCaption(channelBlock_[ch], QStringLiteral("M"), ch < 8 ? 45 : 4440, 0, 300, 300,
                                   0xC0C0C0, Qt::AlignCenter, 6.5, true);
        imgMute_[ch]->setFrameShape(QFrame::Box);
        // This also shows the band rows, so the next step hides them again.
        for (QWidget* w : channelBlock_[ch]->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            w->show();
        if (ch == 8 || ch == 9)
            imageOut2Band_[ch - 8]->hide();
        // The line layer goes below the boxes and captions so that the line passes behind them.
        rowLines_[ch]->lower();
    }
    for (int out = 0; out < 8; ++out) {
        for (int in = 0; in < 8; ++in) {
            const int index = out * 8 + in;
            EditParts::Line& l = lineOut1_[index];
            l.x1 = index == 0 ? 6890 : lineOut1_[0].x1;
            l.x2 = index == 0 ? 8100 : lineOut1_[0].x2;
            // Each line links the middles of its rows. Example: out 2, in 5 is index 21, from
            // input row 5's top+150 to row 10's top+150, in input 5's colour.
            l.y1 = EditParts::PlaceOf(channelBlock_[in]).top + 150;
            l.y2 = EditParts::PlaceOf(channelBlock_[8 + out]).top + 150;
            l.colour = ChannelColors[in];
            l.visible = false;
        }
    }
    for (int out = 0; out < 8; ++out) {
        for (int in = 0; in < 8; ++in) {
            const int index = out * 8 + in;
            // Cell out*8+in sits in column out and row in. Example: index 21 is at (1380+2*780,
            // 480+5*420) = (2940, 2580).
            auto* cell = MakePanel(frameParam15_, QString(), 1380 + out * 780, 480 + in * 420, 675, 315);
            frameMix_[index] = cell;
            textMix_[index] =
                MakeCaption(cell, QStringLiteral("0"), 60, 30, 375, 255, 0xFFFFFF, Qt::AlignCenter);
            cell->show();
        }
    }
    // The line layer and the diagram frame go to the bottom of their parents' stacking order.
    blockLines_->lower();
    frameParam23_->lower();
}

// Reverses CreateControlArrays. Design rows 0 and 8 stay but lose their blocks, captions, mutes
// and voltage labels, deleted one by one. The other rows are then deleted with their children,
// which is why rowLines_ is only set to null. Band row 1 is deleted explicitly before row 9 goes,
// and band row 0 survives.
void FrmXRA8::UnloadControlArrays()
{
    for (auto& [index, w] : label100_)
        delete w;
    for (auto& [index, w] : imgBlock_)
        delete w;
    label100_.clear();
    imgBlock_.clear();
    for (int ch = 0; ch < 16; ++ch) {
        delete imgMute_[ch];
        imgMute_[ch] = nullptr;
        if (ch >= 8) {
            delete labelComboVoltage_[ch - 8];
            delete labelComboVoltageFix_[ch - 8];
            labelComboVoltage_[ch - 8] = labelComboVoltageFix_[ch - 8] = nullptr;
        }
    }
    delete imageOut2Band_[1];
    imageOut2Band_[1] = nullptr;
    imgMute1_[1] = nullptr;
    for (int ch = 0; ch < 16; ++ch) {
        if (ch == 0 || ch == 8)
            continue;
        delete channelBlock_[ch];
        channelBlock_[ch] = nullptr;
        rowLines_[ch] = nullptr;
    }
    lineOut1_[0].visible = false;
    for (auto*& cell : frameMix_) {
        delete cell;
        cell = nullptr;
    }
    // The mix captions were children of the deleted cells, so they only need to be set to null.
    textMix_.fill(nullptr);
}
