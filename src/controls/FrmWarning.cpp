// The yes/no dialogs that warn before an output's crossover settings are overwritten.
#include "controls/FrmWarning.h"

#include "controls/ControlStyle.h"
#include "controls/UCButton.h"
#include "controls/WarningState.h"

#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <array>

using ControlStyle::bgrColour;
using ControlStyle::px;

namespace {

// Both colours are in &HBBGGRR and match `ControlStyle::PanelBack` and `LightGrey`.
constexpr quint32 DialogBack = 0x141414;
constexpr quint32 TextGrey = 0xC0C0C0;

// Places in layout units of one dialog.
struct Layout
{
    int outerWidth;
    // A zero top skips a slot without using up a line. For example, `XoverMode` has two lines and
    // tops {270, 0, 720}, so its question goes at 720.
    std::array<int, 3> lineTops; // first line, second line (0: none), "Do you want to proceed?"
    int yesLeft;
    int buttonTop;
    // Only `ExternalFir` has 0, and it is also the one kind `offersDontAsk` refuses.
    int dontAskTop; // 0: no such row
};

Layout layoutOf(Warning::Kind kind)
{
    switch (kind) {
    case Warning::Kind::XoverMode:
        return {7290, {270, 0, 720}, 6180, 1260, 1830};
    case Warning::Kind::AeqLoad:
        return {6270, {270, 660, 1020}, 5190, 1530, 2100};
    case Warning::Kind::ExternalFir:
        return {6225, {180, 570, 930}, 5220, 1410, 0};
    }
    // A value outside the enum gets the `ExternalFir` layout.
    return {6225, {180, 570, 930}, 5220, 1410, 0};
}

// Each text line is 9.75 points in grey, sized to its text, with its left edge at 300 units (20 px
// at scale 1).
QLabel* textLine(QWidget* parent, const QString& text, int top)
{
    auto* label = new QLabel(text, parent);
    label->setFont(ControlStyle::font(9.75, false));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, bgrColour(TextGrey));
    label->setPalette(pal);
    label->adjustSize();
    label->move(px(300), px(top));
    return label;
}

} // namespace

namespace Warning {

QString titleOf(Kind kind)
{
    // Only the crossover-mode question has its own title; both load questions are titled "STORE".
    return kind == Kind::XoverMode ? QStringLiteral("OUT XOVER MODE") : QStringLiteral("STORE");
}

QStringList linesOf(Kind kind)
{
    switch (kind) {
    case Kind::XoverMode:
        return {QStringLiteral("Changing the OUT XOVER MODE, the current XOVER settings may be lost."),
                QStringLiteral("Do you want to proceed?")};
    case Kind::AeqLoad:
        return {QStringLiteral("The output channel is set as XOVER-FIR."),
                QStringLiteral("Loading the AEQ, the current XOVER settings will be lost."),
                QStringLiteral("Do you want to proceed?")};
    case Kind::ExternalFir:
        return {QStringLiteral("The output channel is set as XOVER-FIR."),
                QStringLiteral("Loading an external FIR, the current XOVER settings will be lost."),
                QStringLiteral("Do you want to proceed?")};
    }
    // For a value outside the enum the list is empty, and `lines.value` in the constructor then
    // yields empty strings.
    return {};
}

bool offersDontAsk(Kind kind)
{
    return kind != Kind::ExternalFir;
}

} // namespace Warning

WarningDialog::WarningDialog(Warning::Kind kind, QWidget* parent) : QDialog(parent), kind_(kind)
{
    setWindowTitle(Warning::titleOf(kind));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    // The dialog must outlive `exec`: `ask` creates it on the stack and reads the answer after it
    // closes.
    setAttribute(Qt::WA_DeleteOnClose, false);

    const Layout lay = layoutOf(kind);
    const QStringList lines = Warning::linesOf(kind);
    int lineIndex = 0;
    int lowest = 0;
    int widest = 0;
    for (int top : lay.lineTops) {
        if (top == 0)
            continue;
        QLabel* label = textLine(this, lines.value(lineIndex++), top);
        // The lowest bottom and widest right edge of the text in pixels size the dialog further
        // down.
        lowest = std::max(lowest, label->geometry().bottom());
        widest = std::max(widest, label->geometry().right());
    }

    const auto makeButton = [this](const QString& caption, int left, int top) {
        auto* b = new UCButton(this);
        b->Initialize(caption, 9, QString(), 0, DialogBack, 0x000000, true, 315, 795);
        b->setCaptionPointSize(9.75);
        b->move(px(left), px(top));
        return b;
    };
    // NO sits at the text's left margin and YES at the kind's `yesLeft`, both on the same top.
    no_ = makeButton(QStringLiteral("NO"), 300, lay.buttonTop);
    yes_ = makeButton(QStringLiteral("YES"), lay.yesLeft, lay.buttonTop);
    // Both buttons go through `answer`, which records the code and ends `exec`.
    connect(yes_, &UCButton::Click, this, [this] { answer(Warning::Yes); });
    connect(no_, &UCButton::Click, this, [this] { answer(Warning::No); });
    lowest = std::max(lowest, yes_->geometry().bottom());

    if (Warning::offersDontAsk(kind)) {
        check_ = new QCheckBox(this);
        // The box is px(225) square (15 px at scale 1) but never under 16 px, so at scale 1 it is
        // 16 px.
        check_->setGeometry(px(300), px(lay.dontAskTop), std::max(px(225), 16), std::max(px(225), 16));
        check_->setCursor(ControlStyle::pointer(99));
        dontAskLabel_ = textLine(this, QStringLiteral("Don't ask me again"), lay.dontAskTop);
        // `textLine` puts the label at 300 units, so it is moved to 600, clear of the box.
        dontAskLabel_->move(px(600), px(lay.dontAskTop));
        dontAskLabel_->setCursor(ControlStyle::pointer(99));
        // Clicks on the text reach `eventFilter`, which flips the choice.
        dontAskLabel_->installEventFilter(this);
        // The box follows the user's click; the text click flips it (see eventFilter).
        connect(check_, &QCheckBox::clicked, this, [this](bool ticked) {
            choice_ = ticked ? 1 : 0;
            showChoice();
        });
        lowest = std::max({lowest, check_->geometry().bottom(), dontAskLabel_->geometry().bottom()});
        showChoice();
    }

    // Where the system's font runs wider than the design's, the dialog grows to show every line.
    const int width =
        std::max({px(lay.outerWidth) - 6, yes_->geometry().right() + px(300), widest + px(300)});
    // When the dialog grows, YES moves right by the same amount to keep its distance from the
    // right edge. For example, at scale 1 `XoverMode` has px(7290) − 6 = 480; a width of 500 moves
    // YES 20 px right.
    if (width > px(lay.outerWidth) - 6)
        yes_->move(width - px(lay.outerWidth) + 6 + yes_->x(), yes_->y());
    // A margin of 150 units (10 px at scale 1) is left below the lowest control.
    setFixedSize(width, lowest + px(150));
    // Tab goes from NO to YES and then to the box when it exists.
    setTabOrder(no_, yes_);
    if (check_)
        setTabOrder(yes_, check_);
    // NO has the focus, so a stray Enter never overwrites anything.
    no_->setFocus();
}

quint32 WarningDialog::dontAskTextColour() const
{
    // Without the row this reports the plain grey; otherwise it gives the label's current colour,
    // lit while ticked.
    if (!dontAskLabel_)
        return TextGrey;
    return ControlStyle::toBgr(dontAskLabel_->palette().color(QPalette::WindowText));
}

void WarningDialog::showChoice()
{
    if (!check_)
        return;
    // The tick and the text colour both follow `choice_`, with the text in `LitFill` while ticked.
    check_->setChecked(choice_ == 1);
    QPalette pal = dontAskLabel_->palette();
    pal.setColor(QPalette::WindowText, bgrColour(choice_ == 1 ? ControlStyle::LitFill : TextGrey));
    dontAskLabel_->setPalette(pal);
}

void WarningDialog::answer(int code)
{
    Warning::State& s = Warning::state();
    s.WarningAnswer = code;
    // The "Don't ask" choice is stored only on YES and only for a dialog with the box. NO leaves
    // both flags as they were.
    if (code == Warning::Yes && check_) {
        if (kind_ == Warning::Kind::XoverMode)
            s.DontAskXoverMode = choice_;
        else if (kind_ == Warning::Kind::AeqLoad)
            s.DontAskAeqLoad = choice_;
    }
    // `accept` or `reject` ends the `exec` that `ask` is waiting on.
    if (code == Warning::Yes)
        accept();
    else
        reject();
}

bool WarningDialog::eventFilter(QObject* watched, QEvent* event)
{
    // A left release on the text flips the choice between 0 and 1 and consumes the event. Every
    // other event goes to the default handling.
    if (watched == dontAskLabel_ && event->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::LeftButton) {
            choice_ = 1 - choice_;
            showChoice();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void WarningDialog::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The whole dialog is filled with the dark background, and the children paint over it.
    p.fillRect(rect(), bgrColour(DialogBack));
}
