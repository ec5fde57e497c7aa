// The FIR windows driven as a user would: open, import, views, threshold, design, store, exit guard.
#include "tests/link/LinkTestSupport.h"

#include "controls/ControlStyle.h"
#include "controls/FrmWarning.h"
#include "controls/UCButton.h"
#include "core/ModCommon.h"
#include "dsp/DspObjects.h"
#include "dsp/SysData.h"
#include "fir/FirFiles.h"
#include "fir/FirPlotWidget.h"
#include "fir/FrmFirImport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <filesystem>

using namespace ModRxTx;
namespace O = ImageOffset;

namespace {

QString Fixture(const char* name)
{
    // Builds the path under the XRA_FIXTURES folder's "fir" subfolder, so every fixture name
    // resolves the same way whatever the working directory of the test run.
    return QString::fromStdString((std::filesystem::path(XRA_FIXTURES) / "fir" / name).string());
}

// Pictures for checking by eye, when XRA_FIR_SHOTS names a folder.
void Shot(QWidget& w, const QString& name)
{
    // Does nothing unless the variable is set, so ordinary runs write no files; the folder must
    // already exist, because nothing here creates it.
    if (const char* dir = std::getenv("XRA_FIR_SHOTS"))
        w.grab().save(QString(dir) + "/" + name + ".png");
}

// QComboBox::setCurrentIndex emits only currentIndexChanged, never activated, so the signal a
// user's pick would send is emitted by hand to reach the window's handler.
void Choose(QComboBox* combo, int index)
{
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

} // namespace

// Each test starts from one simulated factory amplifier with all 16 FIR channels back at a unit
// impulse named "FLAT", which is why the windows open titled "Current FIR - FLAT".
class FrmFirImportTest : public LinkTest
{
  protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        // A fixed folder under the system temp directory, created on every run and pointed to by
        // XRA_HOME for the length of the test.
        home_ = std::filesystem::temp_directory_path() / "xra-fir-window-test";
        std::filesystem::create_directories(home_);
        setenv("XRA_HOME", home_.c_str(), 1);
        // The built-in system data is given to the crossover designer so that the output design
        // tests can design without any device data.
        dspObjects().xoverDesigner.setSystemData(SysData::builtIn());
        StartFactoryAmp();
        // Resets both the FIR taps and the record's names, so a FIR stored by an earlier test
        // cannot change the title or the curves of the next one.
        for (int ch = 0; ch < 16; ++ch) {
            ModVar::ResetFirToImpulse(1, ch);
            ModVar::RecordOf(1).FirNames[static_cast<std::size_t>(ch)] = "FLAT";
        }
    }
    void TearDown() override
    {
        // Cleared before the base TearDown so no later test in the process sees this test's home
        // folder.
        unsetenv("XRA_HOME");
        LinkTest::TearDown();
    }
    std::filesystem::path home_;
};

TEST_F(FrmFirImportTest, OpensOnTheStoredFirWithTheMagnitudeOnly)
{
    // With bit 3 clear, the curve of channel 3 gets the band-limit roll-off that the assertions at
    // the end of this test measure.
    ModVar::ImageOf(1).setChannelBit(ImageSide::FirMask, 3, false);
    FrmFirImport w(1, 3, true);
    w.show();
    EXPECT_EQ(w.windowTitle(), "Current FIR - FLAT");
    // The phase threshold starts at -80 dB, and the edit shows it as a whole number.
    EXPECT_EQ(w.thresholdEdit()->text(), "-80");
    EXPECT_EQ(w.phaseThreshold(), -80.0);
    EXPECT_FALSE(w.storeButton()->isVisible());
    EXPECT_FALSE(w.viewFrame()->isVisible());
    EXPECT_FALSE(w.thresholdFrame()->isVisible());
    EXPECT_TRUE(w.loadButton()->isVisible());
    EXPECT_EQ(w.peakLatency(), 0);
    // The unit impulse with its flag bit set is flat at 0 dB.
    ModVar::ImageOf(1).setChannelBit(ImageSide::FirMask, 3, true);
    FrmFirImport flat(1, 3, true);
    EXPECT_NEAR(flat.curves().magnitude[3000], 0.0, 1e-9);
    EXPECT_NEAR(flat.curves().magnitude[6800], 0.0, 1e-9);
    // A clear bit adds the band-limit roll-off at the top.
    EXPECT_LT(w.curves().magnitude[6800], -3.0);
    // +20 is the top label of the magnitude scale.
    EXPECT_EQ(w.valueLabel(0)->text(), "+20");
    // Closing with nothing pending asks nothing.
    w.close();
    // A window holding no imported FIR closes without asking the exit question.
    EXPECT_TRUE(dialogs_->messages().empty());
}

TEST_F(FrmFirImportTest, ImportViewAndStoreAnInput)
{
    FrmFirImport w(1, 2, true);
    w.show();
    // The queued name answers the open dialog that the Load click raises, so no real dialog
    // appears.
    dialogs_->queueOpenFile(Fixture("lowpass32.txt"));
    QTest::mouseClick(w.loadButton(), Qt::LeftButton);
    ASSERT_TRUE(dialogs_->messages().empty()) << dialogs_->transcript().join("|").toStdString();
    EXPECT_EQ(w.windowTitle(), "Imported FIR - lowpass32 - Taps = 32");
    EXPECT_TRUE(w.firNotStored());
    EXPECT_TRUE(w.storeButton()->isVisible());
    EXPECT_TRUE(w.viewFrame()->isVisible());
    // The fixture has 32 taps, and its peak sits at tap 15.
    EXPECT_EQ(w.peakLatency(), 15);
    // Each tick flips the Store button's lit state, so two ticks bring it back to unlit while the
    // FIR is still pending.
    w.blinkTick();
    EXPECT_TRUE(w.storeLit());
    w.blinkTick();
    EXPECT_FALSE(w.storeLit());
    Shot(w, "fir-input-magnitude");

    // Phase view: threshold, scale, phase and latency frames; "Scale Y" only when unwrapped.
    QTest::mouseClick(w.viewButton(1), Qt::LeftButton);
    EXPECT_EQ(w.viewState().viewMode, 1);
    EXPECT_TRUE(w.thresholdFrame()->isVisible());
    EXPECT_TRUE(w.phaseFrame()->isVisible());
    EXPECT_FALSE(w.zoomFrame()->isVisible());
    // Index 1 is the unwrapped phase, the only mode that shows the Scale Y frame.
    Choose(w.phaseModeCombo(), 1);
    EXPECT_TRUE(w.zoomFrame()->isVisible());
    Choose(w.zoomYCombo(), 0);
    // Zoom choice 0 makes +100 the top label; the wrapped phase below goes back to a fixed ±180
    // scale.
    EXPECT_EQ(w.valueLabel(0)->text(), "+100");
    w.latencyCheck()->click();
    EXPECT_EQ(w.viewState().latencyMode, 1);
    Shot(w, "fir-input-phase-unwrapped");
    Choose(w.phaseModeCombo(), 0);
    EXPECT_FALSE(w.zoomFrame()->isVisible());
    EXPECT_EQ(w.valueLabel(0)->text(), "+180");
    Shot(w, "fir-input-phase");

    // Threshold typed and dragged, one step per move.
    w.thresholdEdit()->setText("-50.5");
    QTest::keyClick(w.thresholdEdit(), Qt::Key_Return);
    // Typed values are rounded to whole dB: -50.5 is kept and shown as -51.
    EXPECT_EQ(w.phaseThreshold(), -51.0);
    EXPECT_EQ(w.thresholdEdit()->text(), "-51");
    w.thresholdEdit()->setText("-35");
    QTest::keyClick(w.thresholdEdit(), Qt::Key_Return);
    // At -35 the slider sits at position 0, the point the drag below moves from.
    EXPECT_EQ(w.sliderPosition(), 0);
    QTest::mousePress(w.thresholdEdit(), Qt::LeftButton, {}, QPoint(5, 10));
    // The move is sent by hand with the left button held, because QTest has no drag; one move of
    // 50 pixels down takes the threshold from -35 to -41.
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 60), w.thresholdEdit()->mapToGlobal(QPointF(5, 60)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.thresholdEdit(), &move);
    EXPECT_EQ(w.phaseThreshold(), -41.0);
    QTest::mouseRelease(w.thresholdEdit(), Qt::LeftButton, {}, QPoint(5, 60));
    // Text that is not a number raises "Wrong value" and puts back the last good threshold, -41.
    w.thresholdEdit()->setText("abc");
    QTest::keyClick(w.thresholdEdit(), Qt::Key_Return);
    EXPECT_TRUE(dialogs_->sawMessage("Wrong value"));
    EXPECT_EQ(w.thresholdEdit()->text(), "-41");

    QTest::mouseClick(w.viewButton(2), Qt::LeftButton);
    EXPECT_TRUE(w.thresholdFrame()->isVisible());
    EXPECT_FALSE(w.phaseFrame()->isVisible());
    // In the group-delay view, label 6 reads -2.
    EXPECT_EQ(w.valueLabel(6)->text(), "-2");
    Shot(w, "fir-input-group-delay");

    // The cursor read-out follows a pressed mouse on the plot.
    QTest::mousePress(w.plot(), Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_TRUE(w.plot()->readout()->isVisible());
    // The read-out shows the time and frequency under the pressed point (1, 1), and it hides again
    // on release.
    EXPECT_EQ(w.plot()->readout()->text(), "10ms; 20.2Hz");
    QTest::mouseRelease(w.plot(), Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_FALSE(w.plot()->readout()->isVisible());

    // No to the exit question keeps the pending FIR.
    dialogs_->clear();
    // The queued No answers the exit question, so the close is refused and the window stays up.
    dialogs_->queueAnswer(Dialogs::Answer::No);
    w.close();
    EXPECT_TRUE(dialogs_->sawMessage("Exit - FIR not imported"));
    EXPECT_TRUE(w.isVisible());

    // Frames are cleared so that the count of latency-apply frames below covers this store alone.
    Amp().ClearFrames();
    QTest::mouseClick(w.storeButton(), Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(ModVar::RecordOf(1).FirNames[2], "lowpass32");
    EXPECT_EQ(Amp().FrameCount(CmdLatencyApply), 1u);
    // Image bytes sit 192 bytes into the simulated amplifier's memory, as the writes in these
    // tests show, and channel 2's 16-byte name lies at 2 × 16 = 32 past the field's start.
    const auto name = Amp().ReadMemory(192 + 694 + 32, 16);
    // The name is padded with spaces to its full 16 bytes.
    EXPECT_EQ(std::string(name.begin(), name.end()), "lowpass32       ");
    EXPECT_EQ(ModVar::ImageOf(1).firLength(2), 32);
}

TEST_F(FrmFirImportTest, RefusedFileLeavesTheWindowAsItWas)
{
    FrmFirImport w(1, 1, true);
    w.show();
    dialogs_->queueOpenFile(Fixture("out-of-range.txt"));
    QTest::mouseClick(w.loadButton(), Qt::LeftButton);
    // Coefficients at or beyond ±4 refuse the whole file, and the title, the pending flag and the
    // Store button stay as they were before the load.
    EXPECT_TRUE(dialogs_->sawMessage("Wrong File, coefficients out of range (<=-4 or >=+4)"));
    EXPECT_EQ(w.windowTitle(), "Current FIR - FLAT");
    EXPECT_FALSE(w.firNotStored());
    EXPECT_FALSE(w.storeButton()->isVisible());
    // The next dialog preselects the type of the refused file.
    dialogs_->queueOpenFile(std::nullopt);
    QTest::mouseClick(w.loadButton(), Qt::LeftButton);
    EXPECT_TRUE(dialogs_->fileRequests().back().filter.startsWith("FIR (*.Txt)"));
}

TEST_F(FrmFirImportTest, FailedStoreKeepsTheWindowPending)
{
    FrmFirImport w(1, 0, true);
    w.show();
    dialogs_->queueOpenFile(Fixture("lowpass32.kwt"));
    QTest::mouseClick(w.loadButton(), Qt::LeftButton);
    ASSERT_TRUE(w.storeButton()->isVisible());
    // The tap upload is refused: the store stops and says so.
    Amp().SetFault(Sim::Fault{Sim::FaultKind::DropConnection, CmdMemoryWrite, 1, 0, 5});
    QTest::mouseClick(w.storeButton(), Qt::LeftButton);
    EXPECT_TRUE(dialogs_->sawMessage("FIR not updated"));
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.firNotStored());
    // The store stops before the latency step, so no latency-apply frame is sent.
    EXPECT_EQ(Amp().FrameCount(CmdLatencyApply), 0u);
    // Yes to the exit question closes the window even though the FIR was never stored.
    dialogs_->queueAnswer(Dialogs::Answer::Yes);
    w.close();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(FrmFirImportTest, OutputDesignAndStore)
{
    DeviceImage& image = ModVar::ImageOf(1);
    // o is the output index whose design fields these bytes use; for channel 12 the checks below
    // read them at offsets plus o = 4.
    const int o = 4, ch = 12;
    image[O::FirDesignType + o] = FirDesign::External;
    image.setFirLength(ch, 300);
    FrmFirImport w(1, ch, false);
    w.show();
    EXPECT_FALSE(w.loadButton()->isVisible());
    EXPECT_FALSE(w.tapsCombo()->isVisible()); // External shows no design lists

    QTest::mouseClick(w.typeButton(0), Qt::LeftButton);
    EXPECT_EQ(w.designMode(), 0);
    EXPECT_TRUE(w.firNotStored());
    EXPECT_EQ(w.firName(), "Low Pass");
    // 300 is not one of the listed counts, so the list falls back to index 8, which designs 512
    // taps.
    EXPECT_EQ(w.tapsCombo()->currentIndex(), 8); // a stored count of 300 is not in the list
    EXPECT_EQ(w.importedTapCount(), 512);
    // A low pass shows only the upper edge box, edge 1.
    EXPECT_TRUE(w.edgeBox(1)->isVisible());
    EXPECT_FALSE(w.edgeBox(0)->isVisible());

    w.edgeBox(1)->setText("25000");
    QTest::keyClick(w.edgeBox(1), Qt::Key_Return);
    // 25000 is above the upper limit, so the box is clamped to 20000.
    EXPECT_EQ(w.edgeBox(1)->text(), "20000");
    w.edgeBox(1)->setText("2000");
    QTest::keyClick(w.edgeBox(1), Qt::Key_Return);
    EXPECT_EQ(w.highEdge(), 2000);

    Choose(w.windowCombo(), FirDesign::Hamming);
    // Hamming has a fixed attenuation of 53 dB and locks the list; Kaiser opens it again, starting
    // at 80.
    EXPECT_EQ(w.attCombo()->currentText(), "53");
    EXPECT_FALSE(w.attCombo()->isEnabled());
    Choose(w.windowCombo(), FirDesign::Kaiser);
    EXPECT_EQ(w.attCombo()->currentText(), "80");
    EXPECT_TRUE(w.attCombo()->isEnabled());
    // Taps index 4 designs 384 taps, and that is the length the store writes.
    Choose(w.tapsCombo(), 4);
    EXPECT_EQ(w.importedTapCount(), 384);
    Shot(w, "fir-output-lowpass");
    if (std::getenv("XRA_FIR_SHOTS")) {
        // The scale is reset to 1.0 straight after the picture so that later windows are built at
        // normal size.
        ControlStyle::setScreenScale(1.5);
        FrmFirImport large(1, ch, false);
        large.show();
        Shot(large, "fir-output-scale-1.5");
        ControlStyle::setScreenScale(1.0);
    }

    // Band pass keeps its lower edge below the upper one.
    QTest::mouseClick(w.typeButton(2), Qt::LeftButton);
    w.edgeBox(1)->setText("8000");
    QTest::keyClick(w.edgeBox(1), Qt::Key_Return);
    w.edgeBox(0)->setText("5000");
    QTest::keyClick(w.edgeBox(0), Qt::Key_Return);
    w.edgeBox(1)->setText("1000");
    QTest::keyClick(w.edgeBox(1), Qt::Key_Return);
    // Typing an upper edge of 1000, below the lower edge of 5000, sets it to one above the lower
    // edge, 5001.
    EXPECT_EQ(w.edgeBox(1)->text(), "5001");
    EXPECT_EQ(w.firName(), "Band Pass");
    // Going back to low pass keeps the 5001 upper edge, and that is the value the store writes.
    QTest::mouseClick(w.typeButton(0), Qt::LeftButton);

    Amp().ClearFrames();
    QTest::mouseClick(w.storeButton(), Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    const auto name = Amp().ReadMemory(192 + 1427 + 16 * o, 16);
    EXPECT_EQ(std::string(name.begin(), name.end()), "Low Pass        ");
    EXPECT_EQ(Amp().MemoryByte(192 + 1555 + o), FirDesign::LowPass);
    EXPECT_EQ(Amp().MemoryByte(192 + 1603 + o), FirDesign::Kaiser);
    // The edge is stored high byte first: 5001 gives 19 and then 137.
    EXPECT_EQ(Amp().ReadMemory(192 + 1563 + 2 * o, 2),
              (std::vector<std::uint8_t>{5001 >> 8, 5001 & 0xFF})); // the band pass moved it
    EXPECT_EQ(ModVar::ImageOf(1).firLength(ch), 384);
    EXPECT_EQ(Amp().FrameCount(CmdLatencyApply), 1u);
}

TEST_F(FrmFirImportTest, OutputImportThroughTheExternalButton)
{
    FrmFirImport w(1, 9, false);
    w.show();
    dialogs_->queueOpenFile(Fixture("lowpass32.csv"));
    // The comma setting is turned on only while the click loads the .csv, and off again at once,
    // so other tests see the default.
    ModCommon::DecimalComma = true;
    QTest::mouseClick(w.typeButton(4), Qt::LeftButton);
    ModCommon::DecimalComma = false;
    // The external button loads a file and sets the design mode to External, which hides the tap
    // list.
    EXPECT_EQ(w.designMode(), FirDesign::External);
    EXPECT_EQ(w.windowTitle(), "Imported FIR - lowpass32 - Taps = 32");
    EXPECT_FALSE(w.tapsCombo()->isVisible());
    EXPECT_TRUE(w.firNotStored());
}

TEST_F(FrmFirImportTest, OutputInFirCrossoverModeAsksBeforeTheStore)
{
    // Crossover mode 1 on output 3, which is where channel 11's bytes are read below, makes the
    // store ask a question first.
    ModVar::ImageOf(1)[O::XoverMode + 3] = 1;
    FrmFirImport w(1, 11, false);
    w.show();
    QTest::mouseClick(w.typeButton(1), Qt::LeftButton);
    ASSERT_TRUE(w.storeButton()->isVisible());
    Amp().ClearFrames();

    // Closing the question without an answer (as NO does) writes nothing and keeps the window.
    QTimer::singleShot(0, [] {
        if (auto* q = qobject_cast<WarningDialog*>(QApplication::activeModalWidget()))
            q->reject();
    });
    QTest::mouseClick(w.storeButton(), Qt::LeftButton);
    // A refused question sends no frames at all.
    EXPECT_EQ(Amp().FrameCount(), 0u);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.firNotStored());

    // This time the Yes button is pressed, so the store goes ahead and closes the window.
    QTimer::singleShot(0, [] {
        if (auto* q = qobject_cast<WarningDialog*>(QApplication::activeModalWidget()))
            emit q->yesButton()->Click();
    });
    QTest::mouseClick(w.storeButton(), Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(Amp().MemoryByte(192 + 1555 + 3), FirDesign::HighPass);
    EXPECT_EQ(Amp().MemoryByte(192 + 1636 + 3), 0); // the store never writes the crossover mode
}

TEST_F(FrmFirImportTest, RefusedDesignKeepsTheDescriptionOfTheTapsOnShow)
{
    FrmFirImport w(1, 8, false);
    w.show();
    QTest::mouseClick(w.typeButton(2), Qt::LeftButton); // a band pass
    ASSERT_TRUE(w.storeButton()->isVisible());
    const int count = w.importedTapCount();
    // Both edges typed to one frequency without Enter, then a list choice designs from them.
    w.edgeBox(0)->setText("20000");
    w.edgeBox(1)->setText("20000");
    Choose(w.tapsCombo(), 0);
    EXPECT_TRUE(dialogs_->sawMessage("Wrong XOver paramaters"));
    EXPECT_EQ(w.firName(), "Band Pass");
    // The refused design leaves the name, the tap count and the mode as they were, but hides
    // Store.
    EXPECT_EQ(w.importedTapCount(), count);
    EXPECT_EQ(w.designMode(), 2);
    EXPECT_FALSE(w.storeButton()->isVisible()); // nothing left that Store could write truthfully
}

TEST_F(FrmFirImportTest, OpenFirWindowHoldsModalBusyWhileOpen)
{
    bool busyWhileOpen = false;
    QString shown;
    // The timer runs inside the modal window's own loop, so it can read ModalBusy while the window
    // is open and then close it to let OpenFirWindow return.
    QTimer::singleShot(0, [&] {
        busyWhileOpen = ModRxTx::state().ModalBusy;
        if (auto* w = qobject_cast<FrmFirImport*>(QApplication::activeModalWidget())) {
            shown = w->objectName();
            w->close();
        }
    });
    OpenFirWindow(1, 5, true);
    EXPECT_TRUE(busyWhileOpen);
    EXPECT_EQ(shown, "FormExternalFIRPhase");
    // The flag is cleared again once the window has closed.
    EXPECT_FALSE(ModRxTx::state().ModalBusy);
}

TEST_F(FrmFirImportTest, NumberBoxesTakeWholeNumbersOnly)
{
    // The window is never shown; the boxes filter keys even while hidden.
    FrmFirImport w(1, 12, false);
    struct Case
    {
        QLineEdit* box;
        const char* typed;
        const char* shown;
    };
    // Anything other than a digit is dropped, and a minus is kept only as the first character:
    // "2-5" becomes "25" and "--7" becomes "-7".
    const Case cases[] = {
        {w.edgeBox(0), "a1b2", "12"},  {w.edgeBox(0), "1.5", "15"},        {w.edgeBox(1), "2-5", "25"},
        {w.edgeBox(1), "-3,0", "-30"}, {w.thresholdEdit(), "-6x0", "-60"}, {w.thresholdEdit(), "--7", "-7"},
    };
    for (const Case& c : cases) {
        c.box->clear();
        QTest::keyClicks(c.box, c.typed);
        EXPECT_EQ(c.box->text(), c.shown) << c.typed;
    }
}

TEST_F(FrmFirImportTest, ChooserKeepsItsOrderAndACorrectionFileMarksTheDevice)
{
    // 32 taps with a unit tap first make a valid file, written with the correction origin so that
    // loading it sets the device's correction flag.
    std::vector<std::int32_t> words(32, 0);
    words[0] = FirUnitTap;
    const std::filesystem::path corrected = home_ / "corrected.kwt";
    ASSERT_TRUE(FirFile::WriteKwtFile(corrected, words, FirFile::OriginCorrection));
    FrmFirImport w(1, 2, true);
    w.show();

    dialogs_->queueOpenFile(Fixture("lowpass32.kwt"));
    QTest::mouseClick(w.loadButton(), Qt::LeftButton);
    // A file without that origin leaves the flag at 0.
    EXPECT_EQ(ModVar::ImageOf(1)[O::CorrectionFlag], 0);
    dialogs_->queueOpenFile(QString::fromStdString(corrected.string()));
    QTest::mouseClick(w.loadButton(), Qt::LeftButton);
    EXPECT_EQ(ModVar::ImageOf(1)[O::CorrectionFlag], 1);

    const auto& requests = dialogs_->fileRequests();
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& r : requests)
        EXPECT_EQ(r.filter, "FIR (*.Txt)|*.txt|FIR (*.Csv)|*.csv|FIR (*.Kwt)|*.kwt");
    EXPECT_EQ(requests[0].selectedFilter, 0);
    // After a .kwt file has been loaded, the next dialog opens on filter 2, the .kwt entry.
    EXPECT_EQ(requests[1].selectedFilter, 2); // the .kwt chosen before
}
