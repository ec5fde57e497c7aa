// The service coefficient window.
#include "admin/FrmTest.h"

#include "controls/ControlStyle.h"
#include "controls/UCButton.h"
#include "link/ModRxTx.h"
#include "platform/Dialogs.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSlider>

namespace {

// Index into the address list, whose entries are the hex of their index, so entry 256 shows "100".
constexpr int DefaultAddressEntry = 256;
// Index into the DSP list, where entry i is named DSP plus 48 + i.
constexpr int DefaultDspEntry = 15;

} // namespace

FrmTest::FrmTest(std::function<int()> currentDevice, QWidget* parent)
    : QWidget(parent, Qt::Window), currentDevice_(std::move(currentDevice))
{
    setWindowTitle(QStringLiteral("Test"));
    setFixedSize(ControlStyle::px(4395), ControlStyle::px(6405));
    const QFont font = ControlStyle::font(QStringLiteral("MS Sans Serif"), 8.25, false);

    // Two identical frames sit side by side at x 60 and 2220. Frame k owns sliders and boxes 3k to
    // 3k+2 and the bytes in bytes_[k].
    for (int k = 0; k < 2; ++k) {
        auto* frame = new QGroupBox(QStringLiteral("Send Coefficient"), this);
        frame->setFont(font);
        frame->setGeometry(ControlStyle::rect(60 + k * 2160, 60, 2100, 5700));

        auto* dspCaption = new QLabel(QStringLiteral("DSP Number"), frame);
        dspCaption->setGeometry(ControlStyle::rect(120, 300, 1860, 240));
        auto* dsp = new QComboBox(frame);
        dsp->setGeometry(ControlStyle::rect(120, 540, 1860, 315));
        for (int i = 0; i < 16; ++i)
            dsp->addItem(QStringLiteral("DSP") + QString::number(48 + i));
        Combo1Test[static_cast<std::size_t>(k)] = dsp;

        auto* addressCaption = new QLabel(QStringLiteral("DSP Address"), frame);
        addressCaption->setGeometry(ControlStyle::rect(120, 960, 1860, 240));
        auto* address = new QComboBox(frame);
        address->setGeometry(ControlStyle::rect(120, 1200, 1860, 315));
        for (int a = 0; a < 1024; ++a)
            address->addItem(QString::number(a, 16).toUpper());
        Combo2Test[static_cast<std::size_t>(k)] = address;

        for (int s = 0; s < 3; ++s) {
            const int j = 3 * k + s;
            auto* slider = new QSlider(Qt::Vertical, frame);
            slider->setGeometry(ControlStyle::rect(180 + s * 630, 1680, 450, 2880));
            // A frame's first slider spans 0 to 127 and the other two span 0 to 255. The
            // appearance is inverted so the maximum is drawn at the top.
            slider->setRange(0, s == 0 ? 127 : 255);
            slider->setInvertedAppearance(true);
            Slider3Test[static_cast<std::size_t>(j)] = slider;
            auto* box = new QLineEdit(frame);
            box->setGeometry(ControlStyle::rect(120 + s * 630, 4680, 570, 315));
            box->setAlignment(Qt::AlignCenter);
            Text1Test[static_cast<std::size_t>(j)] = box;
            connect(slider, &QSlider::valueChanged, this, [this, j] { sliderMoved(j); });
        }

        auto* send = new UCButton(frame);
        send->setGeometry(ControlStyle::rect(420, 5160, 1260, 375));
        send->Initialize(QStringLiteral("Send"), 8, QString(), 0, ControlStyle::PanelBack, 0, true, 375,
                         1260);
        Command1Test[static_cast<std::size_t>(k)] = send;
        connect(send, &UCButton::Click, this, [this, k] { Send(k); });

        // Both combo handlers ignore index -1 (no selection) and keep the last bytes they stored.
        connect(dsp, &QComboBox::currentIndexChanged, this, [this, k](int i) {
            if (i >= 0)
                bytes_[static_cast<std::size_t>(k)].dsp = static_cast<std::uint8_t>(i);
        });
        connect(address, &QComboBox::currentIndexChanged, this, [this, k](int a) {
            if (a < 0)
                return;
            // Splits the list index into two bytes; for example, index 677 (2A5 hex) gives high 2
            // and low 165.
            bytes_[static_cast<std::size_t>(k)].addressHigh = static_cast<std::uint8_t>(a / 256);
            bytes_[static_cast<std::size_t>(k)].addressLow = static_cast<std::uint8_t>(a % 256);
        });

        // Opening: address 100 (hex), DSP63, every slider at the top of its range (bytes 0).
        address->setCurrentIndex(DefaultAddressEntry);
        // The handlers are connected before these calls so the opening indexes reach bytes_.
        dsp->setCurrentIndex(DefaultDspEntry);
        for (int s = 0; s < 3; ++s) {
            QSlider* slider = Slider3Test[static_cast<std::size_t>(3 * k + s)];
            slider->setValue(slider->maximum());
            // Called directly as well, because setValue emits valueChanged only when the position
            // actually changes.
            sliderMoved(3 * k + s);
        }
    }
}

void FrmTest::sliderMoved(int j)
{
    const auto index = static_cast<std::size_t>(j);
    // The box shows the byte, not the position, in hex. A 0..255 slider at 55 reads "C8", since
    // 255 − 55 = 200.
    Text1Test[index]->setText(QString::number(byteOfSlider(j, Slider3Test[index]->value()), 16).toUpper());
    // All three bytes of the frame are recomputed from the sliders' current positions, whichever
    // slider moved.
    const int first = 3 * (j / 3);
    Bytes& b = bytes_[static_cast<std::size_t>(j / 3)];
    b.c1 =
        static_cast<std::uint8_t>(byteOfSlider(first, Slider3Test[static_cast<std::size_t>(first)]->value()));
    b.c2 = static_cast<std::uint8_t>(
        byteOfSlider(first + 1, Slider3Test[static_cast<std::size_t>(first + 1)]->value()));
    b.c3 = static_cast<std::uint8_t>(
        byteOfSlider(first + 2, Slider3Test[static_cast<std::size_t>(first + 2)]->value()));
}

void FrmTest::Send(int frame)
{
    const auto k = static_cast<std::size_t>(frame);
    // A missing DSP or address selection stops the send and shows an error box.
    if (Combo1Test[k]->currentIndex() < 0 || Combo2Test[k]->currentIndex() < 0) {
        Dialogs::message(QStringLiteral("errore"), QStringLiteral("Send"), Dialogs::Buttons::Ok,
                         Dialogs::Icon::Critical);
        return;
    }
    const Bytes& b = bytes_[k];
    // The device is asked for at send time. The frame's six bytes go out followed by two zeros,
    // and the outcome is stored in the shared link state.
    ModRxTx::state().LastSendResult = ModRxTx::SendCommand(
        currentDevice_(), ModRxTx::CmdDspWrite, b.dsp, b.addressHigh, b.addressLow, b.c1, b.c2, b.c3, 0, 0);
}

namespace ModFirmware {

void OpenServiceWindow(std::function<int()> currentDevice, QWidget* parent)
{
    // The QPointer becomes null once the window is deleted on close, so the next call builds a
    // fresh window. While the window lives, later calls only show and raise it, and their
    // arguments are not used.
    static QPointer<FrmTest> window;
    if (!window) {
        window = new FrmTest(std::move(currentDevice), parent);
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    window->raise();
}

} // namespace ModFirmware
