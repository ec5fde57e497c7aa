// The plot settings dialog: trace colour rows, their working copy, APPLY/CANCEL/RESET and the blink.
#include "correction/frame/FrmAEQSettings.h"

#include "controls/ControlStyle.h"
#include "controls/UCButton.h"
#include "platform/Dialogs.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QTimer>

namespace CS = ControlStyle;

// Indexed like the trace colours: name i labels colour i in working_, including "IR-S" at 6, which
// has no row.
const std::array<const char*, CorrPlot::TraceColourCount> FrmAEQSettings::TraceNames{
    "IR",   "IR-C",  "IR-C WIN", "AEQ",    "IR-C Equalized", "IR-CS Equalized",
    "IR-S", "IR-CS", "Target",   "PostEQ", "Target + PostEQ"};

namespace {

constexpr quint32 DialogBack = 0x202020;
// Layout values are in the units that CS::px converts. The frame is the panel that paintEvent
// draws behind the colour rows.
constexpr double FrameLeft = 2340, FrameTop = 180, FrameWidth = 4770, FrameHeight = 5700;
// Row r of RowOrder sits at RowTop + r * RowStep, so the seventh row, "IR-CS", is at 2040 + 6 *
// 285 = 3750.
constexpr double RowTop = 2040, RowStep = 285;
constexpr double BottomTop = 5220;
// The rows top to bottom; "IR-S" (6) has no row: it is kept, reset and applied with the others.
constexpr std::array<int, 10> RowOrder{0, 1, 2, 3, 4, 5, 7, 8, 9, 10};

// The label is sized to its text after the font is set, so its width fits the chosen size and
// weight.
QLabel* MakeLabel(QWidget* parent, const QString& text, double left, double top, double size, bool bold,
                  quint32 colour)
{
    auto* l = new QLabel(text, parent);
    l->setFont(CS::font(size, bold));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, CS::bgrColour(colour));
    l->setPalette(p);
    l->move(CS::px(left), CS::px(top));
    l->adjustSize();
    return l;
}

UCButton* MakeButton(QWidget* parent, const QString& caption, const QString& tip, double left, double top,
                     float width)
{
    auto* b = new UCButton(parent);
    b->move(CS::px(left), CS::px(top));
    b->Initialize(caption, 10, tip, 0, DialogBack, 0, true, 420, width);
    return b;
}

} // namespace

FrmAEQSettings::FrmAEQSettings(Target target, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      target_(std::move(target))
{
    setWindowTitle(QStringLiteral("AEQ Settings"));
    setModal(true);
    // The size is the frame's right and bottom edges plus a margin, before px: 2340 + 4770 + 240 =
    // 7350 wide and 180 + 5700 + 180 = 6060 high.
    setFixedSize(CS::px(FrameLeft + FrameWidth + 240), CS::px(FrameTop + FrameHeight + 180));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, CS::bgrColour(DialogBack));
    setPalette(pal);

    MakeLabel(this, QStringLiteral("MENU"), 240, 240, 8, true, CS::LightGrey);
    settingsButton_ =
        MakeButton(this, QStringLiteral("PLOT"), QStringLiteral("Plot settings"), 240, 540, 1845);
    // Set to status 1 once and never changed afterwards.
    settingsButton_->eStatus(1, QStringLiteral("PLOT"));
    exitButton_ =
        MakeButton(this, QStringLiteral("CLOSE"), QStringLiteral("Close Settings"), 240, BottomTop, 1845);
    // CLOSE accepts the dialog without applying, so colours picked but not applied are dropped.
    connect(exitButton_, &UCButton::Click, this, &QDialog::accept);

    MakeLabel(this, QStringLiteral("PLOT"), FrameLeft + 240, FrameTop + 120, 10, true, CS::LitFill);
    MakeLabel(this, QStringLiteral("PLOT LAYOUT  "), FrameLeft + 240, 900, 8, true, CS::LightGrey);
    resetTraces_ = MakeButton(this, QStringLiteral("RESET"), QStringLiteral("Reset plot layout"),
                              FrameLeft + 2880, 780, 1605);
    connect(resetTraces_, &UCButton::Click, this, &FrmAEQSettings::resetLayouts);
    MakeLabel(this, QStringLiteral("TRACES COLOR"), FrameLeft + 240, 1560, 8, true, CS::LightGrey);
    resetColour_ = MakeButton(this, QStringLiteral("RESET"), QStringLiteral("Reset traces color"),
                              FrameLeft + 2880, 1440, 1605);
    connect(resetColour_, &UCButton::Click, this, &FrmAEQSettings::resetColours);

    // A swatch and a name label are made for every trace colour, all hidden at first and all
    // watched by eventFilter. Only those listed in RowOrder are placed and shown below, so "IR-S"
    // stays hidden.
    for (std::size_t i = 0; i < swatches_.size(); ++i) {
        auto* s = new QLabel(this);
        s->setAutoFillBackground(true);
        s->setCursor(CS::pointer(99));
        s->installEventFilter(this);
        swatches_[i] = s;
        names_[i] = MakeLabel(this, QString::fromLatin1(TraceNames[i]), 0, 0, 8, false, CS::LightGrey);
        names_[i]->setCursor(CS::pointer(99));
        names_[i]->installEventFilter(this);
        s->hide();
        names_[i]->hide();
    }
    for (std::size_t row = 0; row < RowOrder.size(); ++row) {
        const auto i = static_cast<std::size_t>(RowOrder[row]);
        const double top = RowTop + static_cast<double>(row) * RowStep;
        swatches_[i]->setGeometry(CS::rect(FrameLeft + 300, top, 540, 210));
        names_[i]->move(CS::px(FrameLeft + 960), CS::px(top - 15));
        swatches_[i]->show();
        names_[i]->show();
    }

    apply_ = MakeButton(this, QStringLiteral("APPLY"), QString(), FrameLeft + 300, BottomTop, 1605);
    connect(apply_, &UCButton::Click, this, &FrmAEQSettings::applyClicked);
    cancel_ = MakeButton(this, QStringLiteral("CANCEL"), QString(), FrameLeft + 2880, BottomTop, 1605);
    connect(cancel_, &UCButton::Click, this, &FrmAEQSettings::cancelClicked);

    // Without a colours callback the dialog starts from the defaults and changesPending stays
    // false, so APPLY and CANCEL do nothing.
    working_ = target_.colours ? target_.colours() : CorrPlot::DefaultTraceColours;
    paintSwatches();
    // The blink runs every 1000 ms for as long as the dialog is open, but it changes APPLY only
    // while changes are pending.
    timerBlink_ = new QTimer(this);
    timerBlink_->setInterval(1000);
    connect(timerBlink_, &QTimer::timeout, this, &FrmAEQSettings::blinkTick);
    timerBlink_->start();
}

// The rounded panel is drawn on the dialog itself; its child labels and buttons paint afterwards,
// over it.
void FrmAEQSettings::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(CS::bgrColour(CS::FieldBorder));
    p.setBrush(CS::bgrColour(CS::PanelBack));
    p.drawRoundedRect(CS::rect(FrameLeft, FrameTop, FrameWidth, FrameHeight), CS::px(90), CS::px(90));
}

// A release on a swatch or on its name opens the colour chooser for that trace and is consumed;
// every other event passes on.
bool FrmAEQSettings::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease)
        for (std::size_t i = 0; i < swatches_.size(); ++i)
            if (watched == swatches_[i] || watched == names_[i]) {
                chooseColour(static_cast<int>(i));
                return true;
            }
    return QDialog::eventFilter(watched, event);
}

void FrmAEQSettings::paintSwatches()
{
    for (std::size_t i = 0; i < swatches_.size(); ++i) {
        QPalette p = swatches_[i]->palette();
        p.setColor(QPalette::Window, CS::bgrColour(working_[i]));
        swatches_[i]->setPalette(p);
    }
}

// Cancelling the chooser leaves the colour as it was. A chosen value is cut to its low 24 bits
// before it is kept.
void FrmAEQSettings::chooseColour(int i)
{
    if (i < 0 || i >= CorrPlot::TraceColourCount)
        return;
    const auto chosen = Dialogs::chooseColour();
    if (!chosen)
        return;
    working_[static_cast<std::size_t>(i)] = *chosen & 0xFFFFFF;
    paintSwatches();
}

bool FrmAEQSettings::changesPending() const
{
    // The whole working copy is compared with the target's current colours, so picking a colour
    // and then picking the old one back counts as no change.
    return target_.colours && working_ != target_.colours();
}

void FrmAEQSettings::blinkTick()
{
    // While changes are pending, APPLY flips between status 1 and 0 on each tick. Once none are
    // pending, it is put back to 0 only if it was left at 1.
    pending_ = changesPending();
    if (pending_) {
        blink_ = !blink_;
        apply_->eStatus(blink_ ? 1 : 0, QStringLiteral("APPLY"));
    } else if (apply_->status() == 1) {
        apply_->eStatus(0, QStringLiteral("APPLY"));
    }
}

void FrmAEQSettings::resetColours()
{
    // Only the working copy is reset; the target keeps its colours until APPLY.
    working_ = CorrPlot::DefaultTraceColours;
    paintSwatches();
}

// Plot layouts are reset as soon as the question is answered yes, with no APPLY step, unlike the
// colours.
void FrmAEQSettings::resetLayouts()
{
    if (Dialogs::message(QStringLiteral("Are you sure?"), QStringLiteral("Reset Plot Layout"),
                         Dialogs::Buttons::YesNo, Dialogs::Icon::Question) != Dialogs::Answer::Yes)
        return;
    if (target_.resetPlotLayouts)
        target_.resetPlotLayouts();
}

void FrmAEQSettings::applyClicked()
{
    // Judged at the click, not by the last blink tick: a colour picked just before still counts.
    pending_ = changesPending();
    if (!pending_)
        return;
    // APPLY is held in status 1 while the question is open, then set to 0 whatever the answer.
    apply_->eStatus(1, QStringLiteral("APPLY"));
    if (Dialogs::message(QStringLiteral("Are you sure?"), QStringLiteral("Traces Color"),
                         Dialogs::Buttons::YesNo, Dialogs::Icon::Question) == Dialogs::Answer::Yes &&
        target_.applyColours) {
        target_.applyColours(working_);
        // Judged again after applying: if the target does not keep the working colours as given,
        // the blink goes on.
        pending_ = changesPending();
    }
    apply_->eStatus(0, QStringLiteral("APPLY"));
}

void FrmAEQSettings::cancelClicked()
{
    pending_ = changesPending();
    if (!pending_)
        return;
    cancel_->eStatus(1, QStringLiteral("CANCEL"));
    if (Dialogs::message(QStringLiteral("Are you sure?"), QStringLiteral("CANCEL"), Dialogs::Buttons::YesNo,
                         Dialogs::Icon::Question) == Dialogs::Answer::Yes) {
        // Reached only when changesPending found target_.colours set, so there is a callable to
        // call. The working copy goes back to the target's colours.
        working_ = target_.colours();
        paintSwatches();
        pending_ = false;
    }
    cancel_->eStatus(0, QStringLiteral("CANCEL"));
}
