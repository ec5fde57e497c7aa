// The service window: writes raw three-byte coefficients into the amplifier's signal processors.
#pragma once

#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;
class UCButton;

class FrmTest : public QWidget
{
    Q_OBJECT
  public:
    // currentDevice: asked at every Send, so the window follows the edit window's binding.
    explicit FrmTest(std::function<int()> currentDevice, QWidget* parent = nullptr);

    // Controls of frame k (0, 1), for tests and drawing.
    std::array<QComboBox*, 2> Combo1Test{}; // DSP number
    std::array<QComboBox*, 2> Combo2Test{}; // DSP address
    std::array<QSlider*, 6> Slider3Test{};
    std::array<QLineEdit*, 6> Text1Test{};
    std::array<UCButton*, 2> Command1Test{};

    struct Bytes
    {
        std::uint8_t dsp = 0, addressHigh = 0, addressLow = 0, c1 = 0, c2 = 0, c3 = 0;
    };
    const Bytes& bytes(int frame) const { return bytes_[static_cast<std::size_t>(frame)]; }

    void Send(int frame);

  private:
    void sliderMoved(int j);
    static int byteOfSlider(int j, int position) { return (j % 3 == 0 ? 127 : 255) - position; }

    std::function<int()> currentDevice_;
    std::array<Bytes, 2> bytes_{};
};

namespace ModFirmware {

// Shows the service window without blocking (one at a time); only in the service mode.
void OpenServiceWindow(std::function<int()> currentDevice, QWidget* parent = nullptr);

} // namespace ModFirmware
