// The wizard's response files: measurement hand-off and reload, last response, import and export.
#include "controls/UCButton.h"
#include "core/FileBytes.h"
#include "correction/audio/AsioHost.h"
#include "correction/audio/MeasureEngine.h"
#include "correction/audio/SimAudioDevice.h"
#include "correction/measure/FrmMeasure.h"
#include "correction/measure/MeasureButtons.h"
#include "correction/measure/ModAEQAsio.h"
#include "correction/measure/ModIrImportExport.h"
#include "correction/session/ModAEQProject.h"
#include "correction/state/AeqEngine.h"
#include "tests/correction/files/ResponseCorpus.h"
#include "tests/support/Fixtures.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempHome.h"

#include <QApplication>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>

using namespace ModAEQProject;
namespace fs = std::filesystem;

namespace {

// Gives each test its own TempHome and ScriptedDialogs, so the message, open-file and save-file
// requests a test checks are only the ones its own calls made.
class IrFilesWizardTest : public ::testing::Test
{
  protected:
    // Makes the AEQ/Tmp folder under the test's home before any test writes or reads the temporary
    // response file.
    void SetUp() override { fs::create_directories(home_.path() / "AEQ" / "Tmp"); }

    // The path is worked out from AeqFolderPath() on each call, not kept, so each test reads the
    // path as it stands for its own home.
    static fs::path IrTmp() { return IrFiles::IrTmpPath(AeqFolderPath()); }
    // Gives nullopt when the file is missing or unreadable, so comparing two reads also treats
    // "still no file" as unchanged.
    static std::optional<IrFiles::IrResponse> ReadTmp()
    {
        // The version is ignored here so that files whose version byte a test has rewritten can
        // still be read back.
        return IrFiles::ReadIrFile(IrTmp(), IrFiles::VersionCheck::Ignored);
    }
    // The engine took a response: it processed one.
    static bool Loaded(QSignalSpy& spy) { return spy.count() > 0 || spy.wait(5000); }

    TempHome home_{"irfiles"};
    ScriptedDialogs dialogs_;
};

TEST_F(IrFilesWizardTest, LastResponseOrTheDefault)
{
    AeqEngine engine;
    struct Case
    {
        const char* name;
        // nullopt means the case writes no file at all.
        std::optional<std::int16_t> version; // none: no file
        QString expectName;
        std::vector<double> freq{0, 4};
    };
    // Only "version 2" with the rising axis {0, 4} is taken and renames to "room". The missing
    // file, version 3, and version 2 with the falling axis {4, 0} all leave the name "kept".
    const std::vector<Case> cases{{"missing", std::nullopt, "kept"},
                                  {"version 3", 3, "kept"},
                                  {"version 2", 2, "room"},
                                  {"falling frequencies", 2, "kept", {4, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(IrTmp());
        if (c.version) {
            auto bytes = IrFiles::EncodeIrFile({c.freq, {1, 2}, {3, 4}, "room"});
            // Overwrites the first encoded byte with the case's version, so the same arrays are
            // tried under each version.
            bytes[0] = static_cast<std::uint8_t>(*c.version);
            ASSERT_TRUE(FileBytes::WriteAtomically(IrTmp(), bytes));
        }
        QString name = "kept";
        QSignalSpy spy(&engine, &AeqEngine::EndProcessing);
        EXPECT_TRUE(LoadLastIr(engine, name));
        EXPECT_EQ(name, c.expectName);
        // In every case LoadLastIr leaves a readable file, named "Default" when it did not take
        // the stored one.
        EXPECT_EQ(ReadTmp()->name, c.expectName == "room" ? "room" : "Default");
        // The engine processes a response in every case, the default one included.
        EXPECT_TRUE(Loaded(spy));
    }
}

TEST_F(IrFilesWizardTest, ImportKeepsNameFileAndResponseWhenItRefusesAFile)
{
    AeqEngine engine;
    ModIrImportExport::IrImportState state;
    state.CurrentIrName = "before";
    ASSERT_TRUE(WriteIrFile({{0}, {0}, {0}, "before"}));
    struct Case
    {
        const char* fixture;
        bool accepted;
        int filterIndex;
    };
    // filterIndex is checked only for accepted files: 1 for .txt, 2 for .irw, 3 for .air. room.air
    // comes last, so the checks after the loop see its arrays and its name.
    const std::vector<Case> cases{
        {"ir/bad-version.air", false, 3}, {"ir/truncated.air", false, 3}, {"ir/lf-only.txt", true, 1},
        {"ir/truncated.irw", false, 2},   {"README.md", false, 1},        {"ir/smaart.txt", true, 1},
        {"ir/room.air", true, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        dialogs_.clear();
        // These are snapshots taken before each import, so a refused file can be shown to change
        // neither the name nor the temporary file.
        const QString before = state.CurrentIrName;
        const auto fileBefore = ReadTmp();
        dialogs_.queueOpenFile(QString::fromStdString(FixturePath(c.fixture).string()));
        EXPECT_EQ(ModIrImportExport::ImportIr(state, engine), c.accepted);
        if (!c.accepted) {
            // The fixed text, and under it why.
            ASSERT_EQ(dialogs_.messages().size(), 1u);
            EXPECT_TRUE(dialogs_.messages()[0].text.startsWith("Wrong File\n\n"));
            EXPECT_EQ(dialogs_.messages()[0].title, "ERROR");
            EXPECT_EQ(state.CurrentIrName, before);
            EXPECT_EQ(ReadTmp(), fileBefore);
            continue;
        }
        EXPECT_TRUE(dialogs_.messages().empty());
        // The expected title is the fixture's base name, for example "ir/smaart.txt" gives
        // "smaart".
        const QString title = QFileInfo(QString::fromStdString(c.fixture)).completeBaseName();
        EXPECT_EQ(state.CurrentIrName, title);
        EXPECT_EQ(ReadTmp()->name, title.toStdString());
        EXPECT_EQ(state.IrFilterIndex, c.filterIndex);
    }
    EXPECT_EQ(ReadTmp()->freqAxis, (std::vector<double>{0, 4, 8, 12})); // room.air's arrays
    // Cancelling asks nothing more and changes nothing.
    dialogs_.clear();
    // nullopt answers the open-file dialog as a cancel.
    dialogs_.queueOpenFile(std::nullopt);
    EXPECT_FALSE(ModIrImportExport::ImportIr(state, engine));
    EXPECT_TRUE(dialogs_.messages().empty());
    EXPECT_EQ(state.CurrentIrName, "room");
    // Since clear(), only this cancelled request was made, and it offered the import filter.
    ASSERT_EQ(dialogs_.fileRequests().size(), 1u);
    EXPECT_EQ(dialogs_.fileRequests()[0].filter, ModIrImportExport::ImportFilter);
}

TEST_F(IrFilesWizardTest, ResponsesTheEngineWouldRefuseReplaceNothingAndSayWhy)
{
    AeqEngine engine;
    ModIrImportExport::IrImportState state;
    state.CurrentIrName = "before";
    ASSERT_TRUE(WriteIrFile({{0, 4}, {0, 0}, {0, 0}, "before"}));
    const auto fileBefore = ReadTmp();
    for (const ResponseCorpus::Case& c : ResponseCorpus::Cases) {
        SCOPED_TRACE(c.file);
        dialogs_.clear();
        dialogs_.queueOpenFile(
            QString::fromStdString(FixturePath(std::string("correction/damaged/") + c.file).string()));
        QSignalSpy spy(&engine, &AeqEngine::EndProcessing);
        // A corpus case with no reason must be accepted; any other must be refused with exactly
        // that reason.
        EXPECT_EQ(ModIrImportExport::ImportIr(state, engine), c.reason == nullptr);
        if (!c.reason) {
            EXPECT_TRUE(dialogs_.messages().empty());
            // Every accepted corpus file yields the same frequency axis.
            EXPECT_EQ(ReadTmp()->freqAxis,
                      std::vector<double>(std::begin(ResponseCorpus::AcceptedFrequencies),
                                          std::end(ResponseCorpus::AcceptedFrequencies)));
            EXPECT_TRUE(Loaded(spy));
            continue;
        }
        ASSERT_EQ(dialogs_.messages().size(), 1u);
        EXPECT_EQ(dialogs_.messages()[0].text, QStringLiteral("Wrong File\n\n") + c.reason);
        EXPECT_EQ(state.CurrentIrName, "before");
        EXPECT_EQ(ReadTmp(), fileBefore);
        // The spy counts zero, so the engine never started on a refused file.
        EXPECT_EQ(spy.count(), 0); // the engine keeps its response
    }
}

TEST_F(IrFilesWizardTest, ExportWritesTheCurrentResponseUnderTheChosenTitle)
{
    ASSERT_TRUE(WriteIrFile({{0, 4}, {1, 2}, {3, 4}, "tmpIRMis"}));
    struct Case
    {
        QString title;
        // For example, "Büro €" is stored as B, 0xFC, "ro ", 0x80.
        std::string nameBytes; // one Windows-1252 code a character
    };
    for (const Case& c :
         {Case{"living room", "living room"}, Case{QString::fromUtf8("B\u00fcro \u20ac"), "B\xfcro \x80"}}) {
        SCOPED_TRACE(c.title.toStdString());
        ModIrImportExport::IrImportState state;
        const fs::path target = home_.path() / (c.title + ".air").toStdString();
        dialogs_.queueSaveFile(QString::fromStdString(target.string()));
        ASSERT_TRUE(ModIrImportExport::ExportIr(state));
        EXPECT_EQ(state.CurrentIrName, c.title);
        // Required checks that the exported file carries a version the reader accepts, unlike the
        // Ignored reads of the temporary file.
        const auto exported = IrFiles::ReadIrFile(target, IrFiles::VersionCheck::Required);
        ASSERT_TRUE(exported);
        EXPECT_EQ(exported->name, c.nameBytes);
        EXPECT_EQ(FromAnsi(exported->name), c.title);
        EXPECT_EQ(exported->valuesB, (std::vector<double>{3, 4}));
        // Exporting renames only the exported copy and the state; the temporary file keeps its own
        // name.
        EXPECT_EQ(ReadTmp()->name, "tmpIRMis");
    }
}

// MEASURE on the simulated card: the dialog measures, the response is analysed into Ir.tmp and
// read back into the engine; without a card choice the button only refuses.
TEST_F(IrFilesWizardTest, MeasureButtonMeasuresAnalysesAndReloads)
{
    audio::simSettings().reset();
    std::vector<std::unique_ptr<audio::AudioBackend>> b;
    b.push_back(std::make_unique<audio::SimAudioDevice>());
    // The only backend is the SIM card, so index 0 in each of the three choices below is that
    // card.
    audio::AsioHost host(std::move(b));
    ModAEQAsio::setHost(&host);
    ModAEQAsio::state().reset();
    ModAEQAsio::FillAsioDrivers();
    audio::MeasureEngine measure(host);
    AeqEngine engine;
    UCButton button;
    int pages = 0;
    MeasureButtons::MeasureContext ctx;
    ctx.device = 1; // an empty slot: the process commands are not sent
    ctx.channel = 2;
    ctx.engine = &engine;
    ctx.measure = &measure;
    ctx.showPageButtons = [&] { ++pages; };

    // Button index 0 is MEASURE, 1 is MIC TEST and 2 is VERIFY, as the captions checked below
    // show. With no card chosen, each of them only shows its refusal.
    MeasureButtons::Click(0, button, ctx);
    EXPECT_TRUE(dialogs_.sawMessage("Measurement not possible"));
    EXPECT_TRUE(dialogs_.sawMessage("Please set the Asio card, Mic input, Line Output"));
    MeasureButtons::Click(1, button, ctx);
    EXPECT_TRUE(dialogs_.sawMessage("Test not possible"));
    EXPECT_EQ(button.status(), 0);
    EXPECT_EQ(button.caption(), "MIC TEST");

    auto& s = ModAEQAsio::state();
    s.AsioDriverIndex = 0;
    s.AsioInputIndex = 0;
    s.AsioOutputIndex = 0;
    // The earlier refusals are cleared, so the empty check below covers only this measurement.
    dialogs_.clear();
    // The user presses START in the dialog when it opens.
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<FrmMeasure*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        QTest::mouseClick(d->UCBtnStart, Qt::LeftButton, {}, d->UCBtnStart->rect().center());
    });
    // The spy is made before the click so that an EndProcessing emitted during it is counted.
    QSignalSpy spy(&engine, &AeqEngine::EndProcessing);
    MeasureButtons::Click(0, button, ctx);
    EXPECT_TRUE(dialogs_.messages().empty()) << dialogs_.transcript().join("\n").toStdString();
    EXPECT_TRUE(ctx.measureSucceeded);
    EXPECT_EQ(ctx.currentIrName, "tmpIRMis");
    EXPECT_EQ(ctx.irLabel, "tmpIRMis *");
    EXPECT_EQ(pages, 1);
    const auto ir = ReadTmp();
    ASSERT_TRUE(ir);
    EXPECT_EQ(ir->name, "tmpIRMis");
    // The analysed response has more than 1000 frequencies, far more than the two-point files the
    // other tests write.
    EXPECT_GT(ir->freqAxis.size(), 1000u);
    EXPECT_TRUE(Loaded(spy));

    // VERIFY measures into the verification's own file and keeps the raw response; the current
    // response stays as it is.
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<FrmMeasure*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        QTest::mouseClick(d->UCBtnStart, Qt::LeftButton, {}, d->UCBtnStart->rect().center());
    });
    MeasureButtons::Click(2, button, ctx);
    EXPECT_TRUE(ctx.measureSucceeded);
    EXPECT_EQ(ctx.verifyRawIr.size(), 81600u);
    // VERIFY leaves the measured temporary response exactly as MEASURE wrote it.
    EXPECT_EQ(ReadTmp(), ir);
    const auto verify =
        IrFiles::ReadIrFile(IrFiles::IrVerifyTmpPath(AeqFolderPath()), IrFiles::VersionCheck::Required);
    ASSERT_TRUE(verify);
    EXPECT_EQ(verify->name, "tmpIRVerify");
    EXPECT_EQ(ctx.currentIrName, "tmpIRMis");
    EXPECT_EQ(button.caption(), "VERIFY");
    EXPECT_EQ(button.status(), 0);
    // The host is a local that dies with this test, so the global pointer is cleared and the card
    // state reset before later tests run.
    ModAEQAsio::setHost(nullptr);
    ModAEQAsio::state().reset();
}

} // namespace
