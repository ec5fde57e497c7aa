// The service coefficient window sends what its lists and sliders say, frame by frame.
#include "admin/FrmTest.h"
#include "tests/link/LinkTestSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSlider>

namespace {

using ServiceWindowTest = LinkTest;

// The window asks the lambda for the target slot on every Send, and the lambda reads `bound` by
// reference. Changing `bound` therefore changes where the next frame goes without rebuilding the
// window.
TEST_F(ServiceWindowTest, FramesSendTheirOwnBytesToTheBoundDevice)
{
    StartSim(2, TcpAmp());
    ConnectTcp(1, 0);
    ConnectTcp(2, 1);
    int bound = 1;
    FrmTest w([&] { return bound; });

    w.Send(0);
    auto frame = Amp(0).LastFrame(ModRxTx::CmdDspWrite);
    ASSERT_TRUE(frame);
    // Expected data bytes d(1) to d(8) of frame 0 when the controls are left as they open.
    const std::vector<int> opening{15, 0x01, 0x00, 0, 0, 0, 0, 0};
    for (int n = 1; n <= 8; ++n)
        EXPECT_EQ(frame->d(n), opening[static_cast<size_t>(n - 1)]) << n;

    // Combo index 1023 is shown as hex "3FF". Slider 3 at 0 shows "7F" and sets c1 of frame 1 to
    // 127, while frame 0 stays at c1 0 and addressHigh 1.
    w.Combo2Test[1]->setCurrentIndex(1023);
    EXPECT_EQ(w.Combo2Test[1]->currentText(), "3FF");
    w.Slider3Test[3]->setValue(0);
    EXPECT_EQ(w.Text1Test[3]->text(), "7F");
    EXPECT_EQ(w.bytes(1).c1, 127);
    EXPECT_EQ(w.bytes(0).c1, 0);
    EXPECT_EQ(w.bytes(0).addressHigh, 1);

    bound = 2; // the edit window moved to another amplifier
    w.Send(1);
    frame = Amp(1).LastFrame(ModRxTx::CmdDspWrite);
    ASSERT_TRUE(frame);
    // Frame 1 carries 0x3FF split as 0x03 and 0xFF, then 127. Amp 0 still holds only its first
    // frame.
    EXPECT_EQ(frame->d(2), 0x03);
    EXPECT_EQ(frame->d(3), 0xFF);
    EXPECT_EQ(frame->d(4), 127);
    EXPECT_EQ(Amp(0).FrameCount(ModRxTx::CmdDspWrite), 1u);
}

} // namespace
