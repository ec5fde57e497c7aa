// The auto-switch editor window.
#include "device/FrmAutoSwitch.h"

#include "controls/ControlStyle.h"
#include "controls/UCButton.h"
#include "controls/UCCombo.h"
#include "core/CaptionTables.h"
#include "core/DeviceImage.h"
#include "core/DeviceRecord.h"
#include "core/DeviceSettings.h"
#include "core/DeviceTable.h"
#include "device/EditSources.h"
#include "device/ModFuncCommon.h"
#include "device/ModFuncDevice.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QToolButton>

namespace {

// The window most recently built; the destructor clears it only when it still points at the window
// being destroyed, so openWindow returns null once that window is gone.
FrmAutoSwitch* g_open = nullptr;

// Twips to pixels at 96 dpi.
int Px(int twips)
{
    return ControlStyle::px(twips);
}

// Makes a child label in 8 point Arial at a place given in twips, with the colour converted by
// ControlStyle::bgrColour and set as the text colour.
QLabel* Label(QWidget* parent, const QString& text, int l, int t, int w, int h, quint32 colour,
              Qt::Alignment align = Qt::AlignCenter, bool bold = false)
{
    auto* lb = new QLabel(text, parent);
    lb->setGeometry(Px(l), Px(t), Px(w), Px(h));
    lb->setAlignment(align);
    lb->setFont(ControlStyle::font(QStringLiteral("Arial"), 8, bold));
    QPalette p = lb->palette();
    p.setColor(QPalette::WindowText, ControlStyle::bgrColour(colour));
    lb->setPalette(p);
    return lb;
}

QString SourceName(int code)
{
    const auto s = CaptionTables::CaptionAt(CaptionTables::InputSourceNames, code);
    // The caption is converted by its data and size, so it need not end in a null.
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Layout in twips: priority columns start at ComboLeft, ColumnStep apart; trim columns at
// TrimLeft, TrimStep apart; input rows at RowTop, RowStep apart, so input 3 sits at 900 + 1260 =
// 2160.
constexpr int ComboLeft = 1200;
constexpr int ColumnStep = 1470;
constexpr int RowTop = 900;
constexpr int RowStep = 420;
constexpr int TrimLeft = 5900;
constexpr int TrimStep = 1300;

} // namespace

FrmAutoSwitch::FrmAutoSwitch(int device, QWidget* parent) : QDialog(parent), device_(device)
{
    setWindowTitle(QStringLiteral("AUTOSWITCH: EDIT"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ControlStyle::bgrColour(ControlStyle::PanelBack));
    setPalette(pal);

    Label(this, QStringLiteral("SOURCE AUTOSWITCH"), 120, 120, 5000, 255, 0xC0C0C0,
          Qt::AlignLeft | Qt::AlignVCenter, true);
    Label(this, QStringLiteral("GAINS AUTOSWITCH"), TrimLeft, 120, 3800, 255, 0xC0C0C0,
          Qt::AlignLeft | Qt::AlignVCenter, true);
    const char* const heads[6] = {"FIRST", "SECOND", "THIRD", "ANALOG", "DIGITAL", "DANTE"};
    for (int k = 0; k < 3; ++k) {
        heads_[static_cast<std::size_t>(k)] =
            Label(this, QString::fromLatin1(heads[k]), ComboLeft + ColumnStep * k, 540, 1215, 255, 0xC0C0C0);
        heads_[static_cast<std::size_t>(3 + k)] =
            Label(this, QString::fromLatin1(heads[3 + k]), TrimLeft + TrimStep * k, 540, 1215, 255, 0xC0C0C0);
    }

    // Menu entries 0..3 are the source codes; each entry's trigger passes its code to
    // SourceItemSelected, which applies it to the combo recorded in owner_.
    menu_ = new QMenu(QStringLiteral("Source Menu"), this);
    for (int s = 0; s < 4; ++s) {
        QAction* a = menu_->addAction(SourceName(s));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, s] { SourceItemSelected(s); });
    }

    for (int i = 0; i < 8; ++i) {
        const int top = RowTop + RowStep * i;
        const auto letter = CaptionTables::CaptionAt(CaptionTables::ChannelLetters, i);
        rowNames_[static_cast<std::size_t>(i)] =
            Label(this, QString::fromUtf8(letter.data(), static_cast<qsizetype>(letter.size())), 120,
                  top + 45, 1000, 255, 0xFFFFFF, Qt::AlignLeft | Qt::AlignVCenter);
        for (int k = 0; k < 3; ++k) {
            // Combos and trims share one index, column times 8 plus input, so the second-priority
            // combo of input 2 is 10; openMenu and SourceItemSelected split it again with % 8 and
            // / 8.
            const int index = k * 8 + i;
            auto* c = new UCCombo(this);
            c->Initialize(QStringLiteral("s"), 8, QString(), 0x141414, 0xC0C0C0, true, 345, 1215);
            c->move(Px(ComboLeft + ColumnStep * k), Px(top));
            connect(c, &UCCombo::Click, this, [this, index] { openMenu(index); });
            combos_[static_cast<std::size_t>(index)] = c;

            const int j = k * 8 + i; // source k, input i
            auto* frame = new QWidget(this);
            frame->setGeometry(Px(TrimLeft + TrimStep * k), Px(top), Px(1215), Px(345));
            auto* text = new QLineEdit(frame);
            text->setGeometry(0, 0, Px(780), Px(345));
            text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            text->setFont(ControlStyle::font(QStringLiteral("Arial"), 8, false));
            // The validator only limits the characters to signs, digits, point and comma; the
            // value itself is parsed by TypedTrim when Return is pressed.
            text->setValidator(
                new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-+0-9.,]*")), text));
            connect(text, &QLineEdit::returnPressed, this, [this, j] { trimEntered(j); });
            auto* spin = new QSpinBox(frame);
            spin->setRange(0, 240);
            // The spinner holds the step; its arrows are two small buttons beside the text.
            spin->hide();
            for (int up = 0; up < 2; ++up) {
                auto* arrow = new QToolButton(frame);
                arrow->setArrowType(up == 0 ? Qt::UpArrow : Qt::DownArrow);
                arrow->setGeometry(Px(825), up == 0 ? 0 : Px(180), Px(300), Px(165));
                arrow->setAutoRepeat(true);
                connect(arrow, &QToolButton::clicked, spin,
                        up == 0 ? &QSpinBox::stepUp : &QSpinBox::stepDown);
            }
            // filling_ is raised while showTrim sets the spinner, so only arrow steps reach
            // StepTrim, not the redisplay itself; the trim is then shown again from the image.
            connect(spin, &QSpinBox::valueChanged, this, [this, j](int v) {
                if (filling_)
                    return;
                EditSources::StepTrim(device_, j, v);
                showTrim(j);
            });
            trimFrames_[static_cast<std::size_t>(j)] = frame;
            trimTexts_[static_cast<std::size_t>(j)] = text;
            trimSpins_[static_cast<std::size_t>(j)] = spin;
        }
    }
    Label(this, QStringLiteral("ENABLE AUTOSWITCH"), 120, 0, 2400, 255, 0xC0C0C0,
          Qt::AlignLeft | Qt::AlignVCenter)
        ->setObjectName(QStringLiteral("EnableCaption"));
    // The enable label acts as a toggle through the event filter; it starts at the top and
    // layoutForDevice moves it below the last row.
    enable_ = Label(this, QStringLiteral("OFF"), 2640, 0, 600, 255, 0xC0C0C0);
    enable_->setAutoFillBackground(true);
    enable_->setCursor(Qt::PointingHandCursor);
    enable_->installEventFilter(this);

    close_ = new UCButton(this);
    close_->Initialize(QStringLiteral("CLOSE"), 8, QString(), 0, 0x141414, 0, true, 405, 1395);
    connect(close_, &UCButton::Click, this, &QDialog::accept);

    // The refresh runs before g_open is set, and device equals device_ here so it is not skipped.
    RefreshFormAutoSwitch(device);
    g_open = this;
}

FrmAutoSwitch::~FrmAutoSwitch()
{
    if (g_open == this)
        g_open = nullptr;
}

FrmAutoSwitch* FrmAutoSwitch::openWindow()
{
    return g_open;
}

void FrmAutoSwitch::RefreshFormAutoSwitch(int device)
{
    // A refresh for any other device leaves this window unchanged.
    if (device != device_)
        return;
    showCaptions();
    showEnable();
    for (int j = 0; j < 24; ++j)
        showTrim(j);
    layoutForDevice();
}

void FrmAutoSwitch::showCaptions()
{
    const int count = ModFunc::InputCountOf(device_);
    // The first column shows the image's InputSource byte; the second and third show
    // SourcePriority levels 2 and 3. Rows past the input count keep their captions.
    for (int i = 0; i < count && i < 8; ++i) {
        combos_[static_cast<std::size_t>(i)]->cCaption(
            SourceName(ModVar::ImageOf(device_)[ImageOffset::InputSource + i]));
        combos_[static_cast<std::size_t>(8 + i)]->cCaption(
            SourceName(ModFunc::SourcePriority(device_, i, 2)));
        combos_[static_cast<std::size_t>(16 + i)]->cCaption(
            SourceName(ModFunc::SourcePriority(device_, i, 3)));
    }
}

void FrmAutoSwitch::showEnable()
{
    // Only a byte of exactly 1 reads ON; any other value shows OFF.
    const bool on = ModVar::SettingsOf(device_)[SettingsOffset::AutoSwitchEnable] == 1;
    enable_->setText(on ? QStringLiteral("ON") : QStringLiteral("OFF"));
    QPalette p = enable_->palette();
    p.setColor(QPalette::Window,
               ControlStyle::bgrColour(on ? ControlStyle::LitFill : ControlStyle::UnlitFill));
    enable_->setPalette(p);
}

void FrmAutoSwitch::showTrim(int j)
{
    filling_ = true;
    const int b = EditSources::TrimByte(device_, j);
    // The spinner's range ends at 240, so larger bytes set it to 240 while the text still shows
    // TrimText of the full byte.
    trimSpins_[static_cast<std::size_t>(j)]->setValue(std::min(b, 240));
    trimTexts_[static_cast<std::size_t>(j)]->setText(QString::fromStdString(EditSources::TrimText(b)));
    filling_ = false;
}

void FrmAutoSwitch::trimEntered(int j)
{
    EditSources::TypedTrim(device_, j, trimTexts_[static_cast<std::size_t>(j)]->text().toStdString());
    // Redisplaying from the image replaces the typed text with what the image now holds, whatever
    // TypedTrim did with it.
    showTrim(j);
}

void FrmAutoSwitch::layoutForDevice()
{
    // The count is clamped to 1..8 so the rows shown and the lastTop arithmetic below stay within
    // the eight rows even for a device reporting no inputs.
    const int count = std::clamp(ModFunc::InputCountOf(device_), 1, 8);
    const bool d = EditSources::HasDigitalInput(device_);
    const bool n = EditSources::HasNetworkAudio(device_);
    for (int i = 0; i < 8; ++i) {
        const bool row = i < count;
        rowNames_[static_cast<std::size_t>(i)]->setVisible(row);
        const int top = RowTop + RowStep * i;
        for (int k = 0; k < 3; ++k) {
            // Source combos: the first column always, the second when a digital or network input
            // exists, the third only with both. Trims: analog always, digital with a digital
            // input, DANTE with network audio.
            const bool comboShown = row && (k == 0 || (k == 1 && (d || n)) || (k == 2 && d && n));
            const bool trimShown = row && (k == 0 || (k == 1 && d) || (k == 2 && n));
            UCCombo* c = combos_[static_cast<std::size_t>(k * 8 + i)];
            c->setVisible(comboShown);
            // With two sources the second column stands in the third column's place.
            const int col = (k == 1 && !(d && n)) ? 2 : k;
            c->move(Px(ComboLeft + ColumnStep * col), Px(top));
            QWidget* f = trimFrames_[static_cast<std::size_t>(k * 8 + i)];
            f->setVisible(trimShown);
            // With a digital input and no network audio, the DIGITAL trim column moves into the
            // third column's place, as its heading does below.
            const int tcol = (k == 1 && d && !n) ? 2 : k;
            f->move(Px(TrimLeft + TrimStep * tcol), Px(top));
        }
    }
    heads_[0]->setVisible(true);
    heads_[1]->setVisible(d || n);
    heads_[1]->move(Px(ComboLeft + ColumnStep * ((d && n) ? 1 : 2)), heads_[1]->y());
    heads_[2]->setVisible(d && n);
    heads_[4]->setVisible(d);
    heads_[4]->move(Px(TrimLeft + TrimStep * ((d && !n) ? 2 : 1)), heads_[4]->y());
    heads_[5]->setVisible(n);

    // With eight inputs lastTop is 900 + 420 * 7 = 3840, so the enable row and CLOSE sit at 4480
    // and the window is 5485 twips high.
    const int lastTop = RowTop + RowStep * (count - 1);
    findChild<QLabel*>(QStringLiteral("EnableCaption"))->move(Px(120), Px(lastTop + 640));
    enable_->move(Px(2640), Px(lastTop + 640));
    // 5900 + 2600 + 1215 - 1395 = 8320, so the button's right edge lines up with the third trim
    // column's right edge at 9715; the window adds 600 beyond it, 10315 twips wide.
    const int closeLeft = TrimLeft + TrimStep * 2 + 1215 - 1395;
    close_->move(Px(closeLeft), Px(lastTop + 640));
    setFixedSize(Px(closeLeft + 1395 + 600), Px(lastTop + 640 + 405 + 600));
}

void FrmAutoSwitch::openMenu(int index)
{
    owner_ = index;
    // The combo index gives the input (index % 8) and priority column (index / 8); the menu's
    // visible entries and its single checked entry come from MenuFor for that slot.
    const EditSources::SourceMenu m = EditSources::MenuFor(device_, index % 8, index / 8);
    const auto actions = menu_->actions();
    for (int s = 0; s < 4; ++s) {
        actions[s]->setVisible(m.visible[static_cast<std::size_t>(s)]);
        actions[s]->setChecked(s == m.checked);
    }
    UCCombo* c = combos_[static_cast<std::size_t>(index)];
    // The menu pops up just under the combo's left edge.
    menu_->popup(c->mapToGlobal(QPoint(0, c->height())));
}

void FrmAutoSwitch::SourceItemSelected(int index)
{
    // Captions are redrawn only when ChooseSource reports success.
    if (EditSources::ChooseSource(device_, owner_ % 8, owner_ / 8, index))
        showCaptions();
}

bool FrmAutoSwitch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == enable_ && event->type() == QEvent::MouseButtonPress) {
        EditSources::ToggleEnableByCommand(device_);
        showEnable();
        // The press is consumed after the toggle and redisplay, so the label gets no further
        // handling of it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
