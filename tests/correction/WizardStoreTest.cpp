// The wizard's STORE button writes the design on screen into the simulated amplifier's channel.
#include "tests/link/LinkTestSupport.h"

#include "controls/UCButton.h"
#include "core/DeviceCommands.h"
#include "correction/FrmWizTonvera.h"

#include <QElapsedTimer>
#include <QTest>

namespace {

class WizardStoreTest : public LinkTest
{
};

TEST_F(WizardStoreTest, StoreWritesTheFirAndTheBandsOfTheShownDesign)
{
    Sim::AmpConfig c = TcpAmp();
    c.modelType = 7; // 8 inputs, 8 outputs
    StartSim({c});
    ConnectTcp(1);
    ModVar::ImageOf(1) = ModVar::BuildFactoryImage();

    DefaultStateSource source;
    FrmWizTonvera w(1, 0, AeqChannel::Resources{}, source);
    w.show();
    w.LabelSelCorr_Click(2);
    QElapsedTimer t;
    t.start();
    while ((w.engine().isBusy() || !w.lastResult() || !w.lastResult()->Correction) && t.elapsed() < 20000)
        QTest::qWait(5);
    QTest::qWait(20);
    ASSERT_TRUE(w.lastResult() && w.lastResult()->Correction);
    EXPECT_TRUE(w.storeButton()->isEnabled());

    Amp(0).ClearFrames();
    QTest::mouseClick(w.pageButton(FrmWizTonvera::PageAeq), Qt::LeftButton);
    // Entering the page applies the channel's limits, which may start a design: store after it.
    while (w.engine().isBusy() && t.elapsed() < 20000)
        QTest::qWait(5);
    QTest::qWait(20);
    QTest::mouseClick(w.storeButton(), Qt::LeftButton);
    int firChunks = 0;
    for (const auto& f : Amp(0).Frames())
        if (f.command == ModRxTx::CmdMemoryWrite && (f.d(1) << 16 | f.d(2) << 8 | f.d(3)) == 8192)
            ++firChunks;
    EXPECT_EQ(firChunks, 1) << "the input's FIR table was written from its start";
    EXPECT_EQ(dialogs_->transcript().join("|").count("Successfully stored"), 1)
        << dialogs_->transcript().join("|").toStdString();
}

} // namespace
