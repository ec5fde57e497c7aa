// The wizard with an audio host that misbehaves: a host that hangs, is missing or cannot be run
// leaves the program answering while the wizard opens and says why its cards are not listed; a
// recording of non-numbers is refused with that reason.
#include "controls/UCButton.h"
#include "controls/UCCombo.h"
#include "correction/audio/AsioHost.h"
#include "correction/audio/PortAudioBackend.h"
#include "correction/audio/SimAudioDevice.h"
#include "correction/frame/FrmWizTonvera.h"
#include "correction/measure/AsioCardPanel.h"
#include "correction/measure/FrmMeasure.h"
#include "correction/measure/ModAEQAsio.h"
#include "correction/measure/PanelMeasure.h"
#include "correction/session/ModAEQProject.h"
#include "tests/correction/WizardAmpFixture.h"
#include "tests/correction/audio/StandInHost.h"
#include "tests/support/TempFolder.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class AudioHostWizardTest : public WizardAmpFixture
{
  protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        StartWizardWorld("audiohost");
    }
    void TearDown() override
    {
        WizardAmpFixture::TearDown(); // the wizard's host goes back first
        host_.reset();
    }

    // SIM and the cards of the audio host at `program`, as the wizard's host.
    void UseHost(const std::string& program)
    {
        audio::HostLimits limits;
        limits.listWithinMs = 1500;
        std::vector<std::unique_ptr<audio::AudioBackend>> b;
        b.push_back(std::make_unique<audio::SimAudioDevice>());
        b.push_back(std::make_unique<audio::PortAudioBackend>(program, limits));
        host_ = std::make_unique<audio::AsioHost>(std::move(b));
        ModAEQAsio::setHost(host_.get());
    }

    // Picks item `item` of each of the IR page's three sound-card combos, as a user would.
    static void Choose(FrmWizTonvera& w, const std::vector<int>& items)
    {
        AsioCardPanel* p = w.asioPanel(FrmWizTonvera::PageIr);
        for (std::size_t k = 0; k < 3; ++k) {
            Click(p->UCComboAsio[k]);
            ASSERT_TRUE(p->MenuAsio);
            ASSERT_GT(p->MenuAsio->actions().size(), items[k]);
            p->MenuAsio->actions().at(items[k])->trigger();
        }
        ASSERT_TRUE(ModAEQAsio::state().complete());
    }

    // The captions of the driver combo's menu.
    static QStringList DriverMenu(FrmWizTonvera& w)
    {
        AsioCardPanel* p = w.asioPanel(FrmWizTonvera::PageIr);
        Click(p->UCComboAsio[0]);
        QStringList items;
        if (p->MenuAsio)
            for (QAction* a : p->MenuAsio->actions())
                items << a->text();
        return items;
    }

    std::unique_ptr<audio::AsioHost> host_;
};

// The card list is taken once per opening, within the host's bound, while the event loop runs (the
// program's other windows paint and poll meanwhile); one that did not come says why.
TEST_F(AudioHostWizardTest, AHostThatHangsIsMissingOrCannotRunLeavesTheProgramAnsweringAndSaysWhy)
{
    const TempFolder folder("xra-nohost");
    const fs::path missing = folder.path() / "xra-audio-host";
    const fs::path notExecutable = folder.path() / "not-executable";
    std::ofstream(notExecutable) << "#!/bin/sh\necho end\n";
    fs::permissions(notExecutable, fs::perms::owner_read | fs::perms::owner_write);
    const StandInHost hang("hang");
    struct Case
    {
        const char* what;
        std::string program;
        QStringList said;
        bool waits; // the opening waited for the host's bound
    };
    const std::vector<Case> cases{
        {"hangs", hang.path(), {"did not list the sound cards within 1.5 s"}, true},
        {"missing",
         missing.string(),
         {"audio host program is missing", QString::fromStdString(missing.string())},
         false},
        {"not executable",
         notExecutable.string(),
         {QString::fromStdString(notExecutable.string()), "not executable"},
         false},
    };
    // The card chosen at an earlier run is restored from the same one listing.
    const fs::path kept = ModAEQProject::AeqFolderPath() / ModAEQAsio::KeptChoiceFileName;
    fs::create_directories(kept.parent_path());
    std::ofstream(kept) << "Driver=SIM\nInput=SIM In 2\nOutput=SIM Out 1\n";
    DefaultStateSource source;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UseHost(c.program);
        ModAEQAsio::state().reset();
        dialogs_->clear();
        int ticks = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
        ticker.start(10);
        FrmWizTonvera w(Dev, Channel, AeqChannel::Resources{}, source);
        ticker.stop();
        if (c.waits) {
            EXPECT_GT(ticks, 0) << "the event loop stood still while the wizard opened";
        }
        ASSERT_EQ(dialogs_->messages().size(), 1u) << dialogs_->transcript().join("\n").toStdString();
        const auto& m = dialogs_->messages()[0];
        EXPECT_EQ(m.title, "ASIO CARD");
        EXPECT_TRUE(m.text.startsWith(ModAEQAsio::ListingFailedText)) << m.text.toStdString();
        for (const QString& part : c.said)
            EXPECT_TRUE(m.text.contains(part)) << m.text.toStdString();
        // The wizard opens with the cards that were listed.
        EXPECT_TRUE(ModAEQAsio::state().complete());
        w.show();
        w.ShowWizardPage(FrmWizTonvera::PageIr);
        const AsioCardPanel* p = w.asioPanel(FrmWizTonvera::PageIr);
        EXPECT_EQ(p->UCComboAsio[1]->caption(), "SIM In 2");
        EXPECT_EQ(DriverMenu(w), QStringList{"SIM"});
    }
    EXPECT_EQ(hang.starts("list"), 1);
}

// A host that records NaN or infinity: the measurement says so, not that it heard nothing.
TEST_F(AudioHostWizardTest, ARecordingOfNonNumbersIsRefusedWithThatReason)
{
    DefaultStateSource source;
    for (const char* mode : {"nan", "inf"}) {
        SCOPED_TRACE(mode);
        const StandInHost standIn(mode);
        UseHost(standIn.path());
        ModAEQAsio::state().reset();
        FrmWizTonvera w(Dev, Channel, AeqChannel::Resources{}, source);
        w.show();
        w.ShowWizardPage(FrmWizTonvera::PageIr);
        ASSERT_EQ(DriverMenu(w), (QStringList{"SIM", "Stand-in"}));
        ASSERT_NO_FATAL_FAILURE(Choose(w, {1, 0, 0}));
        const QString irName = w.measurePanel()->LabelImportExportIR->text();
        dialogs_->clear();
        QTimer::singleShot(0, [] {
            if (auto* dialog = qobject_cast<FrmMeasure*>(QApplication::activeModalWidget()))
                Click(dialog->UCBtnStart);
        });
        Click(w.measurePanel()->UCBtnAsio[0]);
        ASSERT_EQ(dialogs_->messages().size(), 1u) << dialogs_->transcript().join("\n").toStdString();
        const auto& m = dialogs_->messages()[0];
        EXPECT_EQ(m.title, "MEASURE");
        EXPECT_TRUE(
            m.text.startsWith("The sound card delivered samples that are not numbers (NaN or infinity)"))
            << m.text.toStdString();
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.measurePanel()->LabelImportExportIR->text(), irName); // nothing was taken
    }
}

} // namespace
