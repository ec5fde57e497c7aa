// The group edit window: gain, mute, delay with its repeat buttons, bands, graph and points.
#include "groups/FrmEditGroup.h"

#include "controls/ControlStyle.h"
#include "controls/FieldEdit.h"
#include "core/CaptionTables.h"
#include "core/Conversions.h"
#include "groups/GroupLook.h"
#include "groups/ModEditGroup.h"
#include "platform/Dialogs.h"
#include "plots/GroupGraphScale.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QSlider>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

using ControlStyle::px;
// Converts design units into a pixel rectangle; PictureWidth and PictureHeight below are in the
// same units.
QRect R(double left, double top, double width, double height)
{
    return ControlStyle::rect(left, top, width, height);
}

// The level captions keep the design's tops, each centred on the grid line it names when the
// picture stands at the design's top.
constexpr double PictureLeft = 420;
// These are the picture's place and size inside the graph frame. They also serve as the design
// scale: surface_ gets them, and mouse and point positions are converted by the ratio of the
// picture's real size to them.
constexpr double PictureTop = 240;
constexpr double PictureWidth = 8865;
constexpr double PictureHeight = 2340;

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

// Shows a warning box titled with the field's name. The callers decide whether the field is then
// restored.
void WrongValue(const char* title)
{
    Dialogs::message(QStringLiteral("Wrong value"), QString::fromLatin1(title), Dialogs::Buttons::Ok,
                     Dialogs::Icon::Warning);
}

// A black text box whose font is made small enough for every text of `widest` to show whole.
QLineEdit* Field(QWidget* parent, double left, double top, double width, const QStringList& widest)
{
    // The box is 285 units high, the same height the Button helper below uses by default.
    auto* e = new QLineEdit(parent);
    e->setGeometry(R(left, top, width, 285));
    e->setFont(ControlStyle::font(QStringLiteral("Arial"), 8.0, false));
    e->setAlignment(Qt::AlignCenter);
    e->setStyleSheet(QStringLiteral("background:#000; color:#fff; border:1px solid #828184; padding:0;"));
    FieldEdit::useWholeWidth(*e);
    FieldEdit::fitFont(*e, widest);
    return e;
}

// Every text a band's boxes show: frequencies up to 20000 Hz (the program's faces draw all digits
// equally wide, so any five-digit value is as wide as "20000"), the Q of every type and code, and
// every band gain. The three boxes of a band share one width and so one font.
const QStringList& BandTexts()
{
    // Built once, on first use, from all 17 types times Q codes 0..100 plus every band gain code
    // below BandSliderMax. Duplicates are removed before the list is kept.
    static const QStringList texts = [] {
        QStringList t{QStringLiteral("20000")};
        for (int type = 0; type <= 16; ++type)
            for (int code = 0; code <= 100; ++code)
                t << Q(ModEditGroup::BandQText(type, code));
        for (int code = 0; code <= ModEditGroup::BandSliderMax - 1; ++code)
            t << Q(ModEditGroup::BandGainText(code));
        t.removeDuplicates();
        return t;
    }();
    return texts;
}

// Every group gain text, and the longest delays in milliseconds and in metres.
QStringList GainTexts()
{
    // Holds every code from 0 up to GainSliderMax - 1, the full range the gain slider maps to.
    QStringList t;
    for (int code = 0; code < ModEditGroup::GainSliderMax; ++code)
        t << Q(ModCommon::GroupGainCodeText(static_cast<std::uint8_t>(code)));
    return t;
}
QStringList DelayTexts()
{
    return {QStringLiteral("300.989"), QStringLiteral("102.336")};
}

// The edit window's buttons: a smaller face, most of them one field high.
ClickLabel* Button(QWidget* parent, const QString& text, double left, double top, double width,
                   double height = 285)
{
    return GroupLook::Button(parent, text, left, top, width, height, 7.5);
}

QWidget* Frame(QWidget* parent)
{
    // The object name limits the border rule to the frame itself, so child widgets do not inherit
    // it. WA_StyledBackground makes a plain QWidget draw its style sheet.
    auto* f = new QWidget(parent);
    f->setObjectName(QStringLiteral("frame"));
    f->setStyleSheet(QStringLiteral("#frame { border:1px solid #52637f; }"));
    f->setAttribute(Qt::WA_StyledBackground);
    return f;
}

// The range is 1..max with the top at position 1. Callers turn a position into a code as max -
// pos, so the top gives max - 1 and the bottom gives 0.
QSlider* VSlider(QWidget* parent, int max)
{
    auto* s = new QSlider(Qt::Vertical, parent);
    s->setRange(1, max);
    s->setInvertedAppearance(true);
    s->setInvertedControls(true);
    s->setStyleSheet(
        QStringLiteral("QSlider::groove:vertical { background:#202020; width:4px; border:1px solid #606060; }"
                       "QSlider::handle:vertical { background:#c0c0c0; height:10px; margin:0 -6px; "
                       "border:1px solid #404040; }"));
    return s;
}

} // namespace

namespace {

// Holds one weak pointer per group. QPointer turns null when a window is deleted, so of() never
// hands out a destroyed window.
std::array<QPointer<FrmEditGroup>, GroupCount>& Open()
{
    static std::array<QPointer<FrmEditGroup>, GroupCount> w;
    return w;
}

} // namespace

// Returns null for a group outside 0..GroupCount-1 or a group with no open window.
FrmEditGroup* FrmEditGroup::of(int group)
{
    return group >= 0 && group < GroupCount ? Open()[static_cast<std::size_t>(group)].data() : nullptr;
}

GroupGraphPicture::GroupGraphPicture(FrmEditGroup* owner, QWidget* parent) : QWidget(parent), owner_(owner) {}

// Scales the owner's image_ to the whole widget and draws nothing while the image is null, that
// is, before InitFrom has created it.
void GroupGraphPicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!owner_->image_.isNull())
        p.drawImage(rect(), owner_->image_);
}

// Without a parent the window is a frameless top-level window; with one it is embedded. It is
// deleted on close. GroupGraphScale takes no group, so the zoom and shift reset here apply to
// every group graph. InitFrom runs last because it needs every widget that build creates.
FrmEditGroup::FrmEditGroup(int group, QWidget* parent) : QWidget(parent), group_(group)
{
    setWindowFlags(parent ? Qt::Widget : (Qt::Window | Qt::FramelessWindowHint));
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ControlStyle::bgrColour(ControlStyle::PanelBack));
    setPalette(pal);
    Open()[static_cast<std::size_t>(group_)] = this;
    build();
    ModEditGroup::editState().CurrentEditGroup = group_;
    groupGraphViews().view[static_cast<std::size_t>(group_)] = 0;
    GroupGraphScale().Zoom = 1;
    GroupGraphScale().Shift = 0;
    InitFrom();
}

FrmEditGroup::~FrmEditGroup()
{
    // The slot is cleared only if it still points here, so a newer window for the same group stays
    // registered.
    if (Open()[static_cast<std::size_t>(group_)] == this)
        Open()[static_cast<std::size_t>(group_)] = nullptr;
    ChannelGroup& g = channelGroupTable()[group_];
    g.EditWindowOpen = false;
    g.EditWindowHandle = NoWindowHandle;
}

// The graph, cursor and band frames exist only when the group uses at least one PEQ band.
bool FrmEditGroup::wide() const
{
    return channelGroupTable()[group_].peqCount() > 0;
}

// All widgets are created once, here. Frame positions and the window size are set later by layout,
// because they depend on wide().
void FrmEditGroup::build()
{
    titleBack_ = new QLabel(this);
    GroupLook::Fill(titleBack_, GroupLook::TitleBack, GroupLook::TitleBack, 0xFFFFFF);
    LabelTitleBar = GroupLook::Text(this, QString(), 120, 90, 6000, 285, 0xFFFFFF, true, 8.5);
    LabelMoveFrm = new DragStrip(this, this);
    // Created at x 0; layout moves it to the right edge and raises it above the drag strip.
    ImgWinBtn = Button(this, QStringLiteral("X"), 0, 60, 330, 330);
    ImgWinBtn->setToolTip(QStringLiteral("Close"));
    connect(ImgWinBtn, &ClickLabel::clicked, this, &QWidget::close);

    // Gain.
    frameGain_ = Frame(this);
    GroupLook::Text(frameGain_, QStringLiteral("GAIN"), 60, 60, 1080, 240, 0xC0C0C0, true)
        ->setAlignment(Qt::AlignCenter);
    Slider1 = VSlider(frameGain_, ModEditGroup::GainSliderMax);
    Slider1->installEventFilter(this);
    Slider1->setToolTip(QStringLiteral("Double click: 0 dB"));
    Slider1->setGeometry(R(420, 360, 360, 2450));
    GainText = Field(frameGain_, 90, 2900, 1020, GainTexts());
    GroupLook::Text(frameGain_, QStringLiteral("[dB]"), 60, 3220, 1080, 240)->setAlignment(Qt::AlignCenter);
    // The slider position is turned into a code as GainSliderMax - pos. filling_ stops the echo
    // when ShowGain moves the slider.
    connect(Slider1, &QSlider::valueChanged, this, [this](int pos) {
        if (!filling_)
            ModEditGroup::ApplyGroupGain(group_, ModEditGroup::GainSliderMax - pos);
    });
    connect(GainText, &QLineEdit::returnPressed, this, &FrmEditGroup::gainEntered);

    // Delay.
    frameDly_ = Frame(this);
    LabelUnitDelay = GroupLook::NewClickLabel(QStringLiteral("DELAY [ms]"), frameDly_);
    LabelUnitDelay->setGeometry(R(60, 60, 1080, 240));
    LabelUnitDelay->setFont(ControlStyle::font(QStringLiteral("Arial"), 8.0, true));
    LabelUnitDelay->setStyleSheet(QStringLiteral("color:#c0c0c0;"));
    LabelUnitDelay->setCursor(Qt::PointingHandCursor);
    TextDly = Field(frameDly_, 90, 360, 1020, DelayTexts());
    // Buttons 0 and 1 make the "Adj" row (top 1000) and buttons 2 and 3 the "Fine" row (top 1560);
    // an odd index puts a "+" in the right column. The index goes to RelativeDelayStep, and the
    // pressed and released signals allow a held button to repeat.
    const char* adj[4] = {"-", "+", "-", "+"};
    for (int i = 0; i < 4; ++i) {
        const double top = i < 2 ? 1000 : 1560;
        LabelDelayAdj[static_cast<std::size_t>(i)] =
            Button(frameDly_, QString::fromLatin1(adj[i]), i % 2 ? 780 : 90, top, 330, 330);
        connect(LabelDelayAdj[static_cast<std::size_t>(i)], &ClickLabel::pressed, this,
                [this, i] { PressDelayButton(i); });
        connect(LabelDelayAdj[static_cast<std::size_t>(i)], &ClickLabel::released, this,
                &FrmEditGroup::ReleaseDelayButton);
    }
    GroupLook::Text(frameDly_, QStringLiteral("Adj"), 420, 1040, 360, 240)->setAlignment(Qt::AlignCenter);
    GroupLook::Text(frameDly_, QStringLiteral("Fine"), 420, 1600, 360, 240)->setAlignment(Qt::AlignCenter);
    auto* maxCaption = GroupLook::Text(frameDly_, QStringLiteral("Max Delay admitted"), 30, 1920, 1140, 450,
                                       0xC0C0C0, false, 7.0);
    maxCaption->setAlignment(Qt::AlignCenter);
    maxCaption->setWordWrap(true);
    LabelMaxDelay = GroupLook::Text(frameDly_, QString(), 90, 2370, 1020, 240, 0xFFFFFF);
    LabelMaxDelay->setAlignment(Qt::AlignCenter);
    maxDelayLine_ = new QWidget(frameDly_);
    maxDelayLine_->setStyleSheet(QStringLiteral("background:#faa01c;"));
    ImageMaxDelay = new QLabel(frameDly_);
    ImageMaxDelay->setStyleSheet(QStringLiteral("background:#ffffff;"));
    auto* scale = new QWidget(frameDly_);
    scale->setGeometry(R(30, 2640, 1125, 15));
    scale->setStyleSheet(QStringLiteral("background:#646464;"));
    scale->lower();
    GroupLook::Text(frameDly_, QStringLiteral("0"), 0, 2760, 300, 220, 0xC0C0C0, false, 7.0);
    GroupLook::Text(frameDly_, QStringLiteral("301"), 900, 2760, 300, 220, 0xC0C0C0, false, 7.0)
        ->setAlignment(Qt::AlignRight);
    connect(TextDly, &QLineEdit::returnPressed, this, &FrmEditGroup::delayEntered);
    // The menu has two checkable actions, ms and m. Their checks are set again from GroupDelayUnit
    // on each click of the label, so they follow the unit stored for this group.
    DelayUnitMenu = new QMenu(this);
    for (int u = 0; u < 2; ++u) {
        QAction* a =
            DelayUnitMenu->addAction(u == 0 ? QStringLiteral("Time [ms]") : QStringLiteral("Distance [m]"));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, u] { DelayItemSelected(u); });
    }
    connect(LabelUnitDelay, &ClickLabel::clicked, this, [this] {
        const auto acts = DelayUnitMenu->actions();
        for (int u = 0; u < 2; ++u)
            acts[u]->setChecked(u ==
                                ModEditGroup::editState().GroupDelayUnit[static_cast<std::size_t>(group_)]);
        DelayUnitMenu->popup(frameDly_->mapToGlobal(QPoint(px(60), px(400))));
    });
    // While a delay button is held, this timer calls delayTick; ReleaseDelayButton stops it.
    TimerRelativeDelay = new QTimer(this);
    connect(TimerRelativeDelay, &QTimer::timeout, this, &FrmEditGroup::delayTick);

    // Mute.
    frameMute_ = Frame(this);
    GroupLook::Text(frameMute_, QStringLiteral("MUTE"), 60, 150, 500, 240, 0xC0C0C0, true);
    ImgMute = Button(frameMute_, QStringLiteral("MUTE"), 600, 90, 540, 330);
    connect(ImgMute, &ClickLabel::clicked, this, [this] { ModEditGroup::ToggleGroupMute(group_); });

    // Graph.
    frameGraph_ = Frame(this);
    Picture = new GroupGraphPicture(this, frameGraph_);
    Picture->setGeometry(R(PictureLeft, PictureTop, PictureWidth, PictureHeight));
    const char* freqs[5] = {"20Hz", "100Hz", "1 kHz", "10 kHz", "20 kHz"};
    for (std::size_t i = 0; i < 5; ++i) {
        surface_.freqLabels[i] =
            GroupLook::Text(frameGraph_, QString::fromLatin1(freqs[i]), 0, PictureTop + PictureHeight + 60,
                            700, 220, 0xC0C0C0, false, 7.0);
    }
    // Two columns name the same levels: the left one ends where the picture starts, the right one
    // starts at its right edge.
    for (std::size_t k = 0; k < surface_.levelLeft.size(); ++k) {
        surface_.levelLeft[k] = GroupLook::Text(frameGraph_, QString(), 0, 0, 390, 195, 0xC0C0C0, false, 7.0);
        surface_.levelLeft[k]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        surface_.levelRight[k] =
            GroupLook::Text(frameGraph_, QString(), k < 4 ? 9270 : 9330, 0, 390, 195, 0xC0C0C0, false, 7.0);
        surface_.levelRight[k]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // The upper labels start on the picture's edge: their text keeps off its border line.
        surface_.levelRight[k]->setIndent(ControlStyle::px(k < 4 ? 75 : 15));
    }
    // surface_ hands RedrawGroupGraph the image, its design size and a callback; the callback
    // schedules a repaint of Picture.
    surface_.picture = &image_;
    surface_.widthTwips = PictureWidth;
    surface_.heightTwips = PictureHeight;
    surface_.refresh = [this] { Picture->update(); };
    // This label is shown only while a band point is dragged; eventFilter shows and hides it.
    LblFreqGain = GroupLook::Text(Picture, QString(), 120, 60, 3600, 240, 0xFFFFFF);
    LblFreqGain->hide();

    frameCurs_ = Frame(this);
    LabelCursor = Button(frameCurs_, QStringLiteral("Cursor"), 60, 90, 660);
    // Toggles whether the band points are shown; placePoints reads cursorShown_.
    connect(LabelCursor, &ClickLabel::clicked, this, [this] {
        cursorShown_ = !cursorShown_;
        showGraphSwitches();
        placePoints();
    });
    const char* views[2] = {"Magn", "Phase"};
    for (int i = 0; i < 2; ++i) {
        LabelOptionGraph[static_cast<std::size_t>(i)] =
            Button(frameCurs_, QString::fromLatin1(views[i]), 60, 480 + 330 * i, 660);
        connect(LabelOptionGraph[static_cast<std::size_t>(i)], &ClickLabel::clicked, this, [this, i] {
            // The view is stored per group, with 0 for magnitude and 1 for phase; placePoints and
            // the zoom and shift buttons act only in view 0.
            groupGraphViews().view[static_cast<std::size_t>(group_)] = static_cast<std::int16_t>(i);
            showGraphSwitches();
            Redraw();
        });
    }
    GroupLook::Text(frameCurs_, QStringLiteral("Zoom dB"), 60, 1200, 660, 220, 0xC0C0C0, false, 7.0);
    const char* zooms[4] = {"x4", "x3", "x2", "x1"};
    for (int i = 0; i < 4; ++i) {
        LabelZoomY[static_cast<std::size_t>(i)] = Button(frameCurs_, QString::fromLatin1(zooms[i]),
                                                         60 + 330 * (i % 2), 1440 + 300 * (i / 2), 300, 270);
        connect(LabelZoomY[static_cast<std::size_t>(i)], &ClickLabel::clicked, this, [this, i] {
            // The button index itself becomes Zoom; this is the same shared scale the constructor
            // reset.
            GroupGraphScale().Zoom = i;
            showGraphSwitches();
            Redraw();
        });
    }
    GroupLook::Text(frameCurs_, QStringLiteral("Shift dB"), 60, 2080, 660, 220, 0xC0C0C0, false, 7.0);
    for (int i = 0; i < 2; ++i) {
        ImageShift[static_cast<std::size_t>(i)] = Button(
            frameCurs_, i == 0 ? QStringLiteral("v") : QStringLiteral("^"), 60 + 330 * i, 2320, 300, 300);
        connect(ImageShift[static_cast<std::size_t>(i)], &ClickLabel::pressed, this, [this, i] {
            // Shift stays within 0..5: button 0 ("v") lowers it and button 1 ("^") raises it. At
            // either limit the press does nothing and no redraw follows.
            int& shift = GroupGraphScale().Shift;
            if (i == 1 && shift < 5)
                ++shift;
            else if (i == 0 && shift > 0)
                --shift;
            else
                return;
            Redraw();
        });
    }

    // Bands.
    frameEq_ = Frame(this);
    const char* heads[4] = {"Shape", "Frequency [Hz]", "Q Factor", "Gain [dB]"};
    const double headTop[4] = {300, 660, 1020, 1600};
    for (int i = 0; i < 4; ++i)
        GroupLook::Text(frameEq_, QString::fromLatin1(heads[i]), 60, headTop[i], 1420, 240, 0xC0C0C0, false,
                        7.0);
    GroupLook::Text(frameEq_, QStringLiteral("PEQ"), 60, 2900, 600, 240, 0xC0C0C0, true, 7.5);
    LabelEqByp = Button(frameEq_, QStringLiteral("ON"), 60, 3160, 420);
    LabelEqFlat = Button(frameEq_, QStringLiteral("FLAT"), 520, 3160, 480);
    // Ignored while the window is filling its controls.
    connect(LabelEqByp, &ClickLabel::clicked, this, [this] {
        if (filling_)
            return;
        ModEditGroup::ToggleGroupEqBypass(group_);
        placePoints();
    });
    connect(LabelEqFlat, &ClickLabel::clicked, this, [this] {
        // FLAT is lit while the question is shown and unlit again after either answer; only Yes
        // flattens the bands.
        GroupLook::Switch(LabelEqFlat, true);
        if (Dialogs::message(QStringLiteral("               Are you sure ? "), QStringLiteral("EQ Flat"),
                             Dialogs::Buttons::YesNo, Dialogs::Icon::Question) == Dialogs::Answer::Yes)
            ModEditGroup::FlattenGroupEq(group_);
        GroupLook::Switch(LabelEqFlat, false);
    });
    // One menu serves all bands and is rebuilt on each shape click.
    PeqMenu = new QMenu(this);
    buildBands();
}

// Creates all GroupBandCountMax band columns, 550 units apart; InitFrom later hides those at or
// past the group's band count. Only band 0's frequency box fits its font to BandTexts. Every other
// box copies that font, so all boxes of every band show the same face. Each band's numbered point
// is a 180-unit circle placed on Picture, with this window filtering its mouse events for
// dragging.
void FrmEditGroup::buildBands()
{
    for (int b = 0; b < GroupBandCountMax; ++b) {
        BandControls& c = Bands[static_cast<std::size_t>(b)];
        c.frame = new QWidget(frameEq_);
        c.frame->setGeometry(R(1500 + b * 550, 60, 540, 3480));
        auto* num = GroupLook::Text(c.frame, QString::number(b + 1), 0, 0, 540, 220, 0xC0C0C0, true, 7.0);
        num->setAlignment(Qt::AlignCenter);
        c.type = Button(c.frame, QString(), 20, 240, 500, 270);
        if (b == 0) {
            c.freq = Field(c.frame, 20, 600, 500, BandTexts());
        } else {
            c.freq = Field(c.frame, 20, 600, 500, {});
            c.freq->setFont(Bands[0].freq->font());
        }
        c.q = Field(c.frame, 20, 960, 500, {});
        c.q->setFont(c.freq->font());
        c.qDown = Button(c.frame, QStringLiteral("-"), 20, 1260, 230, 220);
        c.qUp = Button(c.frame, QStringLiteral("+"), 290, 1260, 230, 220);
        c.gain = VSlider(c.frame, ModEditGroup::BandSliderMax);
        c.gain->installEventFilter(this);
        c.gain->setToolTip(QStringLiteral("Double click: 0 dB"));
        c.gain->setGeometry(R(150, 1520, 240, 1190));
        c.gainText = Field(c.frame, 20, 2760, 500, {});
        c.gainText->setFont(c.freq->font());
        c.bypass = Button(c.frame, QStringLiteral("ON"), 20, 3100, 500);
        c.point = GroupLook::NewClickLabel(QString::number(b + 1), Picture);
        c.point->setFont(ControlStyle::font(QStringLiteral("Arial"), 6.5, true));
        c.point->resize(px(180), px(180));
        c.point->setStyleSheet(
            QStringLiteral("background:#fac01c; color:#000; border-radius:%1px;").arg(px(90)));
        c.point->setCursor(Qt::SizeAllCursor);
        c.point->installEventFilter(this);
        c.point->hide();

        // Lists types 0..16 and checks the band's current type; picking one goes to
        // PEQItemSelected.
        connect(c.type, &ClickLabel::clicked, this, [this, b] {
            PeqMenu->clear();
            const int type = channelGroupTable()[group_].Params.Type[static_cast<std::size_t>(b)];
            for (int t = 0; t <= 16; ++t) {
                QAction* a = PeqMenu->addAction(
                    Q(std::string(CaptionTables::PeqTypeLongNames[static_cast<std::size_t>(t)])));
                a->setCheckable(true);
                a->setChecked(t == type);
                connect(a, &QAction::triggered, this, [this, b, t] { PEQItemSelected(b, t); });
            }
            PeqMenu->popup(Bands[static_cast<std::size_t>(b)].type->mapToGlobal(QPoint(0, 0)));
        });
        connect(c.freq, &QLineEdit::returnPressed, this, [this, b] { bandFreqEntered(b); });
        connect(c.q, &QLineEdit::returnPressed, this, [this, b] { bandQEntered(b); });
        connect(c.gainText, &QLineEdit::returnPressed, this, [this, b] { bandGainEntered(b); });
        // Passes the stored Q code minus or plus one; SetBandQCode receives the raw value.
        connect(c.qDown, &ClickLabel::clicked, this, [this, b] {
            ModEditGroup::SetBandQCode(
                group_, b, channelGroupTable()[group_].Params.QCode[static_cast<std::size_t>(b)] - 1);
        });
        connect(c.qUp, &ClickLabel::clicked, this, [this, b] {
            ModEditGroup::SetBandQCode(
                group_, b, channelGroupTable()[group_].Params.QCode[static_cast<std::size_t>(b)] + 1);
        });
        // Uses the same inversion as the group gain: the code is BandSliderMax - pos.
        connect(c.gain, &QSlider::valueChanged, this, [this, b](int pos) {
            if (!filling_)
                ModEditGroup::SetBandGainCode(group_, b, ModEditGroup::BandSliderMax - pos);
        });
        connect(c.bypass, &ClickLabel::clicked, this,
                [this, b] { ModEditGroup::ToggleBandBypass(group_, b); });
    }
}

// A group with bands opens at 10725 by 7770 units, with the graph on top and gain and delay from
// 3480 down. A group without bands opens at 2625 by 4740. In that case the graph, cursor and band
// frames are moved past the right edge and hidden. The mute frame then sits below the delay at 480
// + 3050 + 40 = 3570.
void FrmEditGroup::layout()
{
    const bool w = wide();
    const double width = w ? 10725 : 2625;
    const double height = w ? 7770 : 4740;
    resize(px(width), px(height));
    titleBack_->setGeometry(R(0, 0, width, 450));
    LabelMoveFrm->setGeometry(R(0, 0, width - 405, 450));
    // raise keeps the close button above the drag strip, which is created earlier and covers the
    // bar.
    ImgWinBtn->setGeometry(R(width - 405, 60, 330, 330));
    ImgWinBtn->raise();
    const double top = w ? 3480 : 480;
    frameGain_->setGeometry(R(90, top, 1200, 3500));
    frameDly_->setGeometry(R(1330, top, 1200, 3050));
    frameMute_->setGeometry(R(1330, w ? 7050 : top + 3050 + 40, 1200, 510));
    frameGraph_->setGeometry(R(w ? 90 : 10000, 480, 9700, 2940));
    frameCurs_->setGeometry(R(w ? 9870 : 18900, 480, 780, 2940));
    frameEq_->setGeometry(R(w ? 2580 : 12580, 3480, 8145, 3640));
    frameGraph_->setVisible(w);
    frameCurs_->setVisible(w);
    frameEq_->setVisible(w);
}

// Marks the group's window as open and sets both filling flags. The local filling_ flag and the
// shared GroupEditFilling flag cover the whole refill, so slider moves and band updates made here
// are not taken as user edits.
void FrmEditGroup::InitFrom()
{
    ChannelGroup& g = channelGroupTable()[group_];
    auto& st = ModEditGroup::editState();
    st.CurrentEditGroup = group_;
    g.EditWindowHandle = group_;
    g.EditWindowOpen = true;
    filling_ = true;
    st.GroupEditFilling = true;
    layout();
    // The image is at least 1 by 1 pixel, so it is never null even at a tiny scale.
    image_ = QImage(std::max(1, px(PictureWidth)), std::max(1, px(PictureHeight)), QImage::Format_RGB32);
    image_.fill(Qt::black);
    showGraphSwitches();
    ModEditGroup::CheckGroupEqBypass(group_);
    const int n = g.peqCount();
    for (int b = 0; b < GroupBandCountMax; ++b) {
        Bands[static_cast<std::size_t>(b)].frame->setVisible(b < n);
        if (b < n)
            ModEditGroup::ApplyGroupBand(group_, b);
    }
    ShowMute();
    ShowGain();
    // The delay in samples is (DelayHi * 256 + DelayLo) * 96 + DelayFine; for example, Hi 1, Lo 4,
    // Fine 10 gives 260 * 96 + 10 = 24970.
    st.GroupDelaySamples[static_cast<std::size_t>(group_)] =
        (g.Params.DelayHi * 256 + g.Params.DelayLo) * 96 + g.Params.DelayFine;
    // Every opening shows the delay in milliseconds, whatever unit was chosen before.
    st.GroupDelayUnit[static_cast<std::size_t>(group_)] = 0;
    LabelUnitDelay->setText(QStringLiteral("DELAY [ms]"));
    ModEditGroup::UpdateGroupMaxDelay(group_);
    ModEditGroup::ShowGroupDelay(group_);
    LabelTitleBar->setText(QStringLiteral("Edit Group: ") + Q(g.Name));
    st.GroupEditFilling = false;
    filling_ = false;
    // Called after both flags are cleared; in the narrow layout it returns at once.
    Redraw();
}

// Restores the earlier filling_ value rather than clearing it, so a call made during InitFrom
// keeps the flag set.
void FrmEditGroup::ShowGain()
{
    const int code = channelGroupTable()[group_].Params.Gain;
    const bool was = filling_;
    filling_ = true;
    Slider1->setValue(ModEditGroup::GainSliderMax - code);
    filling_ = was;
    GainText->setText(Q(ModCommon::GroupGainCodeText(static_cast<std::uint8_t>(code))));
}

// A mute of 1 shows the muted fill, 2 shows the mixed fill with the text MIX, and any other value
// shows the unlit fill.
void FrmEditGroup::ShowMute()
{
    const int mute = channelGroupTable()[group_].Params.Mute;
    GroupLook::Fill(ImgMute,
                    mute == 1 ? GroupLook::MutedFill
                              : (mute == 2 ? GroupLook::MixedFill : ControlStyle::UnlitFill),
                    ControlStyle::UnlitBorder, 0xFFFFFF);
    ImgMute->setText(mute == 2 ? QStringLiteral("MIX") : QStringLiteral("MUTE"));
}

void FrmEditGroup::ShowDelayText(const QString& text)
{
    TextDly->setText(text);
}

// barX is in design units. The marker is 60 wide and centred on it, and the orange line runs from
// 30 to barX, with its width kept at or above 0.
void FrmEditGroup::ShowMaxDelay(const QString& text, int barX)
{
    LabelMaxDelay->setText(text);
    ImageMaxDelay->setGeometry(R(barX - 30, 2580, 60, 135));
    maxDelayLine_->setGeometry(R(30, 2625, std::max(barX - 30, 0), 45));
}

// A mismatch gets its own fill instead of the on or off look, while the text still follows the
// group's EqBypass.
void FrmEditGroup::ShowEqBypass(bool mismatch)
{
    const bool bypassed = channelGroupTable()[group_].Params.EqBypass != 0;
    LabelEqByp->setText(bypassed ? QStringLiteral("OFF") : QStringLiteral("ON"));
    if (mismatch)
        GroupLook::Fill(LabelEqByp, 0x00FFFF, ControlStyle::UnlitBorder, 0x000000);
    else
        GroupLook::Switch(LabelEqByp, !bypassed);
}

// A band outside 0..GroupBandCountMax-1 is ignored. The frequency is built from two bytes; for
// example, Hi 3 and Lo 232 give 1000 Hz. In the gain code, the low seven bits drive the slider and
// bit 0x80 marks the band as bypassed. Gain controls are enabled only for types 0..6 and 13, and Q
// controls only for the listed types.
void FrmEditGroup::ShowBand(int band)
{
    if (band < 0 || band >= GroupBandCountMax)
        return;
    const GroupParams& p = channelGroupTable()[group_].Params;
    const auto i = static_cast<std::size_t>(band);
    BandControls& c = Bands[i];
    const int type = p.Type[i];
    const bool was = filling_;
    filling_ = true;
    c.type->setText(
        Q(std::string(CaptionTables::PeqTypeShortNames[static_cast<std::size_t>(std::min(type, 17))])));
    c.freq->setText(QString::number(p.FreqHi[i] * 256 + p.FreqLo[i]));
    c.q->setText(Q(ModEditGroup::BandQText(type, p.QCode[i])));
    c.gain->setValue(ModEditGroup::BandSliderMax - (p.GainCode[i] & 0x7F));
    c.gainText->setText(Q(ModEditGroup::BandGainText(p.GainCode[i])));
    filling_ = was;
    const bool bypassed = (p.GainCode[i] & 0x80) != 0;
    c.bypass->setText(bypassed ? QStringLiteral("OFF") : QStringLiteral("ON"));
    GroupLook::Switch(c.bypass, !bypassed);
    const bool gainOn = type <= 6 || type == 13;
    const bool qOn = type == 0 || type == 3 || type == 6 || type == 9 || type == 12 || type == 13 ||
                     type == 14 || type == 16;
    c.gain->setEnabled(gainOn);
    c.gainText->setEnabled(gainOn);
    c.q->setEnabled(qOn);
    c.qDown->setEnabled(qOn);
    c.qUp->setEnabled(qOn);
    placePoints();
}

void FrmEditGroup::Redraw()
{
    if (!wide())
        return;
    ModGraph::RedrawGroupGraph(group_, surface_);
    placePoints();
}

// Points are shown only with the cursor on, the EQ not bypassed and the magnitude view active;
// bands at or past peqCount are always hidden. Frequencies below 20 Hz are placed at 20 Hz.
void FrmEditGroup::placePoints()
{
    const ChannelGroup& g = channelGroupTable()[group_];
    const GroupGraphScaleType& s = GroupGraphScale();
    const bool show = cursorShown_ && g.Params.EqBypass == 0 &&
                      groupGraphViews().view[static_cast<std::size_t>(group_)] == 0;
    for (int b = 0; b < GroupBandCountMax; ++b) {
        ClickLabel* point = Bands[static_cast<std::size_t>(b)].point;
        if (!show || b >= g.peqCount()) {
            point->hide();
            continue;
        }
        const auto i = static_cast<std::size_t>(b);
        const double hz = std::max(20, g.Params.FreqHi[i] * 256 + g.Params.FreqLo[i]);
        const double left = s.X.toPixel(hz);
        const double top = s.OriginY - s.MagnitudeScaleY * ModCommon::PeqGainCodeDb(g.Params.GainCode[i]);
        // The scale gives positions in design units; the ratio of the picture's real size to its
        // design size turns them into pixels, and the point is then centred on the result.
        const double sx = Picture->width() / PictureWidth;
        const double sy = Picture->height() / PictureHeight;
        point->move(static_cast<int>(left * sx) - point->width() / 2,
                    static_cast<int>(top * sy) - point->height() / 2);
        point->show();
        point->raise();
    }
}

// The gain changes only for types 0..6 and 13 with a positive scale; otherwise the band keeps its
// code. The gain is clamped to ±15 dB and floored to 0.1 dB, and then position = round(30 - 2 *
// gain) + 1. For example, 3.47 dB becomes 3.4, then 23.2, then 23 + 1 = 24; 0 dB gives 31.
void FrmEditGroup::pointDragged(int band, double leftTwips, double topTwips)
{
    const GroupGraphScaleType& s = GroupGraphScale();
    const GroupParams& p = channelGroupTable()[group_].Params;
    const auto i = static_cast<std::size_t>(band);
    leftTwips = std::clamp(leftTwips, 0.0, PictureWidth);
    const int type = p.Type[i];
    int code = p.GainCode[i] & 0x7F;
    if ((type <= 6 || type == 13) && s.MagnitudeScaleY > 0) {
        double gain = std::clamp((s.OriginY - std::clamp(topTwips, 0.0, PictureHeight)) / s.MagnitudeScaleY,
                                 -15.0, 15.0);
        gain = std::floor(gain * 10.0) / 10.0;
        const int position = static_cast<int>(std::lround(30.0 - 2.0 * gain)) + 1;
        code = ModEditGroup::BandSliderMax - position;
    }
    // Before the first paint the axis has no scale; the picture's design width stands in.
    const AxisMap::FreqAxis axis = s.X.valid() ? s.X : ModGraph::GroupFreqAxis(PictureWidth);
    const int hz = static_cast<int>(std::lround(axis.toFreq(leftTwips)));
    ModEditGroup::SetBandPoint(group_, band, hz, code);
    // p is a reference into the group table, so the label shows the values SetBandPoint actually
    // stored.
    LblFreqGain->setText(QStringLiteral("Freq=%1Hz; Gain=%2dB")
                             .arg(p.FreqHi[i] * 256 + p.FreqLo[i])
                             .arg(Q(ModEditGroup::BandGainText(p.GainCode[i]))));
}

// A double click on the group gain sets the zero-dB code. On a band gain it sets position 31, the
// position pointDragged computes for 0 dB. A point drags only between its press and release, and
// move events for any other band are ignored.
bool FrmEditGroup::eventFilter(QObject* watched, QEvent* event)
{
    // A double click on a gain control sets 0 dB.
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == Slider1) {
            Slider1->setValue(ModEditGroup::GainSliderMax - ModCommon::GroupGainZeroDbCode);
            return true;
        }
        for (BandControls& c : Bands)
            if (watched == c.gain) {
                c.gain->setValue(31);
                return true;
            }
    }
    for (int b = 0; b < GroupBandCountMax; ++b) {
        if (watched != Bands[static_cast<std::size_t>(b)].point)
            continue;
        if (event->type() == QEvent::MouseButtonPress) {
            draggingPoint_ = b;
            LblFreqGain->show();
            LblFreqGain->raise();
            return true;
        }
        if (event->type() == QEvent::MouseMove && draggingPoint_ == b) {
            const auto* me = static_cast<QMouseEvent*>(event);
            // The global mouse position is mapped into Picture and then scaled into design units,
            // the same units placePoints uses.
            const QPoint at = Picture->mapFromGlobal(me->globalPosition().toPoint());
            pointDragged(b, at.x() * PictureWidth / Picture->width(),
                         at.y() * PictureHeight / Picture->height());
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            draggingPoint_ = -1;
            LblFreqGain->hide();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FrmEditGroup::showGraphSwitches()
{
    // Zoom and shift buttons are shown only in the magnitude view.
    const int view = groupGraphViews().view[static_cast<std::size_t>(group_)];
    for (int i = 0; i < 2; ++i)
        GroupLook::Switch(LabelOptionGraph[static_cast<std::size_t>(i)], i == view);
    for (int i = 0; i < 4; ++i) {
        GroupLook::Switch(LabelZoomY[static_cast<std::size_t>(i)], i == GroupGraphScale().Zoom);
        LabelZoomY[static_cast<std::size_t>(i)]->setVisible(view == 0);
    }
    for (ClickLabel* s : ImageShift)
        s->setVisible(view == 0);
    GroupLook::Switch(LabelCursor, cursorShown_);
}

void FrmEditGroup::gainEntered()
{
    const auto code = ModEditGroup::GroupGainEntry(GainText->text().toStdString());
    // An invalid entry shows a warning and puts the stored gain back into the box.
    if (!code) {
        WrongValue("Gain");
        ShowGain();
        return;
    }
    ModEditGroup::ApplyGroupGain(group_, *code);
}

void FrmEditGroup::delayEntered()
{
    const auto samples = ModEditGroup::GroupDelayEntry(group_, TextDly->text().toStdString());
    // An invalid delay shows a warning but leaves the typed text in the box.
    if (!samples) {
        WrongValue("Delay");
        return;
    }
    ModEditGroup::editState().GroupDelaySamples[static_cast<std::size_t>(group_)] = *samples;
    // The entered value is stored as the absolute delay and then applied with a step of 0.
    ModEditGroup::ApplyGroupDelay(group_, 0);
}

// Indices outside 0..3 are ignored. The members' largest delay is refreshed first, and the limit
// is DelayLimitSamples minus that delay. A step of 0 means no move, so the button stays unlit and
// no repeat starts. Otherwise one step is applied at once and the timer starts with the interval
// for tick 0.
void FrmEditGroup::PressDelayButton(int button)
{
    if (button < 0 || button > 3)
        return;
    auto& st = ModEditGroup::editState();
    ModEditGroup::UpdateGroupMaxDelay(group_);
    const int limit =
        ModEditGroup::DelayLimitSamples - st.GroupMemberMaxDelay[static_cast<std::size_t>(group_)];
    const int step = ModEditGroup::RelativeDelayStep(
        button, 0, st.GroupDelaySamples[static_cast<std::size_t>(group_)], limit);
    if (step == 0)
        return;
    GroupLook::Switch(LabelDelayAdj[static_cast<std::size_t>(button)], true);
    repeatButton_ = button;
    repeatTicks_ = 0;
    ModEditGroup::ApplyGroupDelay(group_, step);
    TimerRelativeDelay->start(ModEditGroup::RelativeDelayIntervalMs(0));
}

// The tick count feeds both the step and the next interval, and the limit is recomputed on each
// tick from the members' current largest delay. A zero step applies nothing, but the timer keeps
// running until the button is released.
void FrmEditGroup::delayTick()
{
    if (repeatButton_ < 0)
        return;
    ++repeatTicks_;
    auto& st = ModEditGroup::editState();
    ModEditGroup::UpdateGroupMaxDelay(group_);
    const int limit =
        ModEditGroup::DelayLimitSamples - st.GroupMemberMaxDelay[static_cast<std::size_t>(group_)];
    const int step = ModEditGroup::RelativeDelayStep(
        repeatButton_, repeatTicks_, st.GroupDelaySamples[static_cast<std::size_t>(group_)], limit);
    if (step != 0)
        ModEditGroup::ApplyGroupDelay(group_, step);
    TimerRelativeDelay->setInterval(ModEditGroup::RelativeDelayIntervalMs(repeatTicks_));
}

// Unlights the held button and sets repeatButton_ to -1, which makes any pending tick return at
// once. closeEvent calls it as well.
void FrmEditGroup::ReleaseDelayButton()
{
    if (repeatButton_ >= 0)
        GroupLook::Switch(LabelDelayAdj[static_cast<std::size_t>(repeatButton_)], false);
    repeatButton_ = -1;
    TimerRelativeDelay->stop();
}

void FrmEditGroup::DelayItemSelected(int unit)
{
    // Any unit other than 1 is stored as 0, milliseconds.
    ModEditGroup::editState().GroupDelayUnit[static_cast<std::size_t>(group_)] = unit == 1 ? 1 : 0;
    LabelUnitDelay->setText(unit == 1 ? QStringLiteral("DELAY [m]") : QStringLiteral("DELAY [ms]"));
    ModEditGroup::ShowGroupDelay(group_);
}

void FrmEditGroup::PEQItemSelected(int band, int type)
{
    ModEditGroup::SetBandType(group_, band, type);
}

void FrmEditGroup::bandFreqEntered(int band)
{
    const auto hz =
        ModEditGroup::BandFrequencyEntry(Bands[static_cast<std::size_t>(band)].freq->text().toStdString());
    if (!hz) {
        WrongValue("PEQ Freq");
        ShowBand(band);
        return;
    }
    ModEditGroup::SetBandFrequency(group_, band, *hz);
}

void FrmEditGroup::bandQEntered(int band)
{
    const int type = channelGroupTable()[group_].Params.Type[static_cast<std::size_t>(band)];
    const auto code =
        ModEditGroup::BandQEntry(Bands[static_cast<std::size_t>(band)].q->text().toStdString(), type);
    if (!code) {
        WrongValue("PEQ Q");
        ShowBand(band);
        return;
    }
    ModEditGroup::SetBandQCode(group_, band, *code);
}

void FrmEditGroup::bandGainEntered(int band)
{
    const auto code =
        ModEditGroup::BandGainEntry(Bands[static_cast<std::size_t>(band)].gainText->text().toStdString());
    if (!code) {
        WrongValue("PEQ Gain");
        ShowBand(band);
        return;
    }
    ModEditGroup::SetBandGainCode(group_, band, *code);
}

// Sets closingByCode_ and closes through closeEvent.
void FrmEditGroup::CloseByCode()
{
    closingByCode_ = true;
    close();
}

// Stops a held delay repeat before the window goes and clears the group's window flags. With
// WA_DeleteOnClose the window is then deleted, and the destructor frees its Open slot.
void FrmEditGroup::closeEvent(QCloseEvent* e)
{
    ReleaseDelayButton();
    ChannelGroup& g = channelGroupTable()[group_];
    g.EditWindowOpen = false;
    g.EditWindowHandle = NoWindowHandle;
    e->accept();
}
