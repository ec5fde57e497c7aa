// The external response text reader, its processing onto the grid, and the External IR window with a flat, a
// measured and a broken file.
#include "plots/ExtResponse.h"
#include "plots/FrmImportFdt.h"

#include "core/WorkspaceTables.h"
#include "dsp/ChannelResponse.h"
#include "dsp/CurveBuffers.h"
#include "tests/support/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

using ExtResponse::ParseResponseText;

// The first two lines are headers. Lines may end in CRLF, CR or LF, and the last line may have no
// ending. Fields are split on tabs. An empty or text field repeats the same column from the line
// above: in "200\t\tx\t", the magnitude 1 and phase 2 both carry down. A blank line repeats the
// whole line. Fields after the fourth are ignored, and comma or dot both work as the decimal
// separator.
TEST(ExtResponseReader, ColumnsAndRepeatedFields)
{
    struct Case
    {
        const char* name;
        std::string text;
        std::vector<double> freq, magn, phase;
    };
    const std::vector<Case> cases{
        {"one data line", "h1\r\nh2\r\n100\t-3\t45\t0\r\n", {100}, {-3}, {45}},
        {"CR only, no final end", "h1\rh2\r100\t1\t2\t3\r200\t4\t5\t6", {100, 200}, {1, 4}, {2, 5}},
        {"empty and text fields repeat the line above",
         "h\nh\n100\t1\t2\t3\n200\t\tx\t\n300\t7\t\t9\n",
         {100, 200, 300},
         {1, 1, 7},
         {2, 2, 2}},
        {"fields past the fourth ignored", "h\nh\n100\t1\t2\t3\t99\tjunk\n", {100}, {1}, {2}},
        {"either decimal separator", "h\nh\n1000,5\t-3.25\t1,5\t0\n", {1000.5}, {-3.25}, {1.5}},
        {"a blank line repeats the whole line", "h\nh\n100\t1\t2\t3\n\n", {100, 100}, {1, 1}, {2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = ParseResponseText(c.text);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->Freq, c.freq);
        EXPECT_EQ(r->Magn, c.magn);
        EXPECT_EQ(r->Phase, c.phase);
        // The fourth column keeps one value per data line, even where its fields are empty.
        EXPECT_EQ(r->Col4.size(), c.freq.size());
    }
}

TEST(ExtResponseReader, BrokenFilesAreRefused)
{
    // The first data line has no line above to repeat from, so a missing or text field there
    // refuses the file. So do empty input, a single header, headers without data, a non-finite
    // number and control bytes.
    const std::vector<std::string> broken{
        "",
        "only one header\r\n",
        "h1\r\nh2\r\n",                   // headers, no data
        "h1\r\nh2\r\n100\t-3\t45\r\n",    // first data line with three fields
        "h1\r\nh2\r\n100\tx\t45\t0\r\n",  // non-numeric first data field
        "h1\r\nh2\r\n1e999\t0\t0\t0\r\n", // not a finite number
        std::string("h1\r\nh2\r\n\x01\x02\x03\x04\r\n", 14),
    };
    for (const std::string& text : broken)
        EXPECT_FALSE(ParseResponseText(text).has_value()) << text;
    // The extension must be .txt in any case, with either separator style. The second argument is
    // refused at 1 but accepted at 2 and 100.
    EXPECT_TRUE(ExtResponse::AcceptedFile("/x/a.txt", 2));
    EXPECT_TRUE(ExtResponse::AcceptedFile("C:\\A.TXT", 100));
    EXPECT_FALSE(ExtResponse::AcceptedFile("/x/a.csv", 100));
    EXPECT_FALSE(ExtResponse::AcceptedFile("/x/a.txt", 1));
}

TEST(ExtResponseProcess, FlatAndShapedResponsesOnTheGrid)
{
    // The aggregate fields are Freq, Magn, Phase and the fourth column. Two 0 dB points spanning
    // 10 Hz to 24 kHz give a 6827-point grid and 32770-point linear arrays.
    ExtResponse::RawResponse flat{{10, 24000}, {0, 0}, {0, 0}, {0, 0}};
    const ExtResponse::Processed f = ExtResponse::Process(flat, 0.0);
    ASSERT_EQ(f.GridMagnDb.size(), 6827u);
    ASSERT_EQ(f.MagnDb.size(), 32770u);
    // Both ends and interior grid points stay at 0 dB and 0 rad.
    for (std::size_t j : {0u, 1u, 341u, 6826u}) {
        EXPECT_NEAR(f.GridMagnDb[j], 0.0, 1e-9);
        EXPECT_NEAR(f.GridPhaseRad[j], 0.0, 1e-9);
    }
    // +6 dB and -90 degrees everywhere, smoothed by a third of an octave: still +6 dB, -pi/2.
    ExtResponse::RawResponse shaped{{20, 1000, 20000}, {6, 6, 6}, {-90, -90, -90}, {0, 0, 0}};
    // Smoothing a constant curve leaves it constant, so the exact values hold to 1e-6. The phase
    // is in radians on the grid but in degrees in PhaseDeg at the matching linear point.
    const ExtResponse::Processed s = ExtResponse::Process(shaped, ExtResponse::SmoothingValues[3]);
    EXPECT_NEAR(s.GridMagnDb[341], 6.0, 1e-6);
    EXPECT_NEAR(s.GridPhaseRad[341], -M_PI / 2, 1e-6);
    EXPECT_NEAR(s.PhaseDeg[4 * 341], -90.0, 1e-6);
    // Grid point j is linear point 4 j.
    EXPECT_DOUBLE_EQ(s.GridMagnDb[100], static_cast<float>(s.MagnDb[400]));
}

// FrmImportFdt reads and writes shared state: the workspace tables, the curve buffers and the
// smoothing choice. SetUp resets all three and installs the scripted dialogs, so each file-open
// answer comes from a queue. TearDown uninstalls the dialogs before dialogs_ is destroyed.
class FrmImportFdtTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        workspaceTables().reset();
        curveBuffers().reset();
        ExtResponse::SmoothingChoice() = 0;
        Dialogs::Install(&dialogs_);
        ASSERT_TRUE(dir_.isValid());
    }
    void TearDown() override { Dialogs::Install(nullptr); }

    // QFile closes when f leaves scope, so the file is complete before the window opens it.
    QString Write(const QString& name, const QByteArray& text)
    {
        const QString path = dir_.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path;
    }

    // A measured-looking response: a broad 6 dB bump at 1 kHz with its phase, comma decimals,
    // and blank phase fields that repeat the line above.
    static QByteArray Measured()
    {
        QByteArray t = "Freq(Hz)\tMagn(dB)\tPhase(deg)\tCoh\r\nexported\r\n";
        // Frequencies rise by 5 percent per line from 10 Hz to just under 24 kHz. With oct
        // counting octaves from 1 kHz, the magnitude 6·exp(-oct²) is 6 dB at 1 kHz and about 2.21
        // dB one octave away. The phase is -30 degrees per octave, left empty where the integer
        // frequency divides by 3.
        for (double f = 10; f < 24000; f *= 1.05) {
            const double oct = std::log2(f / 1000.0);
            const double db = 6.0 * std::exp(-oct * oct);
            QByteArray line =
                QByteArray::number(f, 'f', 2) + "\t" + QByteArray::number(db, 'f', 3) + "\t" +
                (static_cast<int>(f) % 3 == 0 ? QByteArray() : QByteArray::number(-30.0 * oct, 'f', 2)) +
                "\t1\r\n";
            // Every dot in the line becomes a comma, so all numbers use comma decimals.
            t += line.replace('.', ',');
        }
        return t;
    }

    ScriptedDialogs dialogs_;
    QTemporaryDir dir_;
};

TEST_F(FrmImportFdtTest, OpeningShowsTheStoredResponse)
{
    // The first two arguments select entry 8 of ExtIr[1], the same entry the table checks below
    // use.
    FrmImportFdt w(1, 8, nullptr);
    EXPECT_EQ(w.windowTitle(), "External IR");
    EXPECT_FALSE(w.confirmVisible());
    EXPECT_FALSE(w.smoothingVisible());
    EXPECT_EQ(w.smoothingCaption(), "OFF");
    // The magnitude scale's top label reads +40, and the phase scale's bottom label reads -180.
    EXPECT_EQ(w.valueLabel(0, 0, 0)->text(), "+40");
    EXPECT_EQ(w.valueLabel(1, 6, 1)->text(), "-180");
    // A flat stored response: cyan at one third of the height (0 dB) and in the middle (0 degrees).
    const QImage& mag = w.pictureImage(0);
    const QImage& ph = w.pictureImage(1);
    const int x = mag.width() / 2;
    EXPECT_EQ(mag.pixelColor(x, mag.height() / 3), QColor(0, 255, 255));
    EXPECT_EQ(ph.pixelColor(x, ph.height() / 2), QColor(0, 255, 255));

    // Marking the entry loaded with a name puts that name in a newly opened window's title.
    workspaceTables().ExtIr[1].Loaded[8] = 1;
    workspaceTables().ExtIr[1].Names[8] = "room.txt";
    FrmImportFdt stored(1, 8, nullptr);
    EXPECT_EQ(stored.windowTitle(), "External IR: room.txt");
}

TEST_F(FrmImportFdtTest, AMeasuredFileIsShownSmoothedAndConfirmed)
{
    FrmImportFdt w(1, 8, nullptr);
    // The queued path answers the next file dialog; the upper-case .TXT extension is accepted.
    dialogs_.queueOpenFile(Write("bump.TXT", Measured()));
    w.clickOpen();
    EXPECT_TRUE(w.importReady());
    EXPECT_EQ(w.windowTitle(), "External IR: bump.TXT");
    EXPECT_TRUE(w.smoothingVisible());
    // After the open, the dialog filter index is 1 and the requested folder ends in IR.
    EXPECT_EQ(ExtResponse::DialogFilterIndex(), 1);
    ASSERT_FALSE(dialogs_.fileRequests().empty());
    EXPECT_TRUE(dialogs_.fileRequests().back().folder.endsWith("IR"));
    const int k1k = 341; // 999 Hz
    // Before any smoothing, the grid keeps the bump's 6 dB peak to within 0.05.
    EXPECT_NEAR(w.processed().GridMagnDb[k1k], 6.0, 0.05);

    // CONFIRM appears 100 ms after the click, then blinks every 500 ms.
    EXPECT_TRUE(w.timer1()->isActive());
    EXPECT_EQ(w.timer1()->interval(), 100);
    EXPECT_FALSE(w.confirmVisible());
    // Timer1Tick is called directly instead of waiting. The first tick shows CONFIRM in orange and
    // sets the interval to 500. The second tick switches the fill to grey.
    w.Timer1Tick();
    EXPECT_TRUE(w.confirmVisible());
    EXPECT_EQ(w.confirmFill(), QColor(250, 160, 28));
    EXPECT_EQ(w.timer1()->interval(), 500);
    w.Timer1Tick();
    EXPECT_EQ(w.confirmFill(), QColor(100, 100, 100));
    EXPECT_EQ(w.confirmBorder(), QColor(82, 99, 131));

    // The same smoothing does nothing; 1/3 octave flattens the bump a little.
    w.SmoothingMenuItemSelected(0);
    // Choosing the current setting 0 changes nothing, so unsmoothed is the raw peak. The
    // 1/3-octave average then pulls the peak down, but it stays above 5.5.
    const float unsmoothed = w.processed().GridMagnDb[k1k];
    w.SmoothingMenuItemSelected(3);
    EXPECT_EQ(w.smoothingCaption(), "1/3");
    EXPECT_LT(w.processed().GridMagnDb[k1k], unsmoothed);
    EXPECT_GT(w.processed().GridMagnDb[k1k], 5.5);

    // Red import curve in the magnitude picture near +6 dB at 1 kHz.
    const QImage& mag = w.pictureImage(0);
    // x sits at log10(1000/20)/3 ≈ 0.566 of the width, and y at (60-26)/120 ≈ 0.283 of the height.
    // The scan accepts a red pixel up to 3 rows above or below.
    const int x = static_cast<int>(std::lround(std::log10(1000.0 / 20.0) / 3.0 * mag.width()));
    const int y = static_cast<int>(std::lround((60.0 - 26.0) / 120.0 * mag.height()));
    bool red = false;
    for (int dy = -3; dy <= 3 && !red; ++dy)
        red = mag.pixelColor(x, y + dy) == QColor(255, 0, 0);
    EXPECT_TRUE(red);

    // CONFIRM stores it with the channel; the EXT IR switch keeps its state.
    const ExtResponse::Processed confirmed = w.processed();
    // Confirming accepts the dialog and marks the entry loaded under the file's name, leaving On
    // at 0. It also copies the processed grid magnitude and phase into the channel's curve
    // buffers.
    w.clickConfirm();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    const ExtIrState& st = workspaceTables().ExtIr[1];
    EXPECT_EQ(st.Loaded[8], 1);
    EXPECT_EQ(st.On[8], 0);
    EXPECT_EQ(st.Names[8], "bump.TXT");
    EXPECT_FLOAT_EQ(curveBuffers().ExtIrCurves.viewMagnitude(1, 8)[k1k], confirmed.GridMagnDb[k1k]);
    EXPECT_FLOAT_EQ(curveBuffers().ExtIrCurves.viewPhase(1, 8)[k1k], confirmed.GridPhaseRad[k1k]);
}

TEST_F(FrmImportFdtTest, BrokenFilesGiveTheMessageAndChangeNothing)
{
    FrmImportFdt w(1, 8, nullptr);
    // A good import first: a later refused file keeps it.
    dialogs_.queueOpenFile(Write("flat.txt", "a\r\nb\r\n10\t0\t0\t0\r\n24000\t0\t0\t0\r\n"));
    w.clickOpen();
    ASSERT_TRUE(w.importReady());
    const float before = w.processed().GridMagnDb[100];
    // The four refused files are a first data line with three fields, control bytes, a one-line
    // file and a .csv extension.
    const std::vector<std::pair<QString, QByteArray>> files{
        {"short.txt", "a\r\nb\r\n100\t1\t2\r\n"},
        {"garbage.txt", QByteArray("\x00\x01\x02\x03\x04", 5)},
        {"one.txt", "x"},
        {"data.csv", "a\r\nb\r\n100\t1\t2\t3\r\n"},
    };
    for (const auto& [name, text] : files) {
        dialogs_.clear();
        dialogs_.queueOpenFile(Write(name, text));
        // Each refusal returns false and shows both message texts. The title and processed curve
        // from flat.txt stay as they were.
        EXPECT_FALSE(w.ReadExternalResponse()) << name.toStdString();
        EXPECT_TRUE(dialogs_.sawMessage("Wrong File")) << name.toStdString();
        EXPECT_TRUE(dialogs_.sawMessage(" Error"));
        EXPECT_EQ(w.windowTitle(), "External IR: flat.txt");
        EXPECT_TRUE(w.importReady());
        EXPECT_FLOAT_EQ(w.processed().GridMagnDb[100], before);
    }
    // Cancel: no message.
    dialogs_.clear();
    // A nullopt answer is a cancelled dialog: the read returns false and records no dialog text.
    dialogs_.queueOpenFile(std::nullopt);
    EXPECT_FALSE(w.ReadExternalResponse());
    EXPECT_TRUE(dialogs_.transcript().isEmpty());
    // Nothing reached the channel.
    EXPECT_EQ(workspaceTables().ExtIr[1].Loaded[8], 0);
    EXPECT_TRUE(curveBuffers().ExtIrCurves.isFlat(1, 8));
}

TEST_F(FrmImportFdtTest, CancelledFirstReadStartsTheTimerButShowsNoConfirm)
{
    // Cancelling the first open still starts timer1. The tick keeps CONFIRM hidden with the grey
    // fill.
    FrmImportFdt w(1, 3, nullptr);
    dialogs_.queueOpenFile(std::nullopt);
    w.clickOpen();
    EXPECT_TRUE(w.timer1()->isActive());
    w.Timer1Tick();
    EXPECT_FALSE(w.confirmVisible());
    EXPECT_EQ(w.confirmFill(), QColor(100, 100, 100));
    w.clickConfirm(); // hidden and not ready: nothing stored
    EXPECT_EQ(workspaceTables().ExtIr[1].Loaded[3], 0);
}
