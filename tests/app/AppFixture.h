// Fixture for the main window and its dialogs: fresh tables, a data folder of its own, the system
// data file, scripted dialogs, and simulated amplifiers on demand.
#pragma once

#include "app/MDIFrmMain.h"
#include "app/ModStartup.h"
#include "app/WindowHooks.h"
#include "controls/ControlStyle.h"
#include "controls/PopupMenus.h"
#include "core/AppSettings.h"
#include "core/DeviceRecord.h"
#include "core/DeviceTable.h"
#include "core/GroupTable.h"
#include "core/ModelTables.h"
#include "core/Views.h"
#include "core/WorkspaceTables.h"
#include "dsp/SysData.h"
#include "link/ModConnect.h"
#include "link/ModCountry.h"
#include "link/ModLoadSettings.h"
#include "link/ModProject.h"
#include "link/ModRxTx.h"
#include "link/ModSearch.h"
#include "link/PollPause.h"
#include "platform/AppFolder.h"
#include "platform/TcpLink.h"
#include "tests/support/ProgramState.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SimFixture.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

class AppTest : public SimFixture
{
  protected:
    void SetUp() override
    {
        // The last argument 0 keeps any timeout scale already set in the environment. Otherwise
        // timeouts run at 5% of normal.
        setenv("XRA_TIMEOUT_SCALE", "0.05", 0);
        // The connect-list variable is removed so startup does not read a device list from the
        // environment.
        unsetenv(ModStartup::ConnectListVariable);
        ASSERT_TRUE(home_.isValid());
        // XRA_HOME points at this test's own temporary folder, and the built-in system data are
        // written under data/sysdata.bin there.
        setenv("XRA_HOME", home_.path().toLocal8Bit().constData(), 1);
        sysData_ = std::filesystem::path(home_.path().toStdString()) / "data" / "sysdata.bin";
        std::filesystem::create_directories(sysData_.parent_path());
        ASSERT_TRUE(SysDataFile::write(sysData_, SysData::builtIn()));
        ResetAll();
        ControlStyle::setScreenScale(1.0);
        dialogs_ = std::make_unique<ScriptedDialogs>();
    }

    void TearDown() override
    {
        // The main window is deleted before the link objects are released. main_ is set to null so
        // later code sees no window.
        delete main_;
        main_ = nullptr;
        ModStartup::ReleaseLinkObjects();
        dialogs_.reset();
        ResetAll();
        unsetenv("XRA_HOME");
        SimFixture::TearDown();
    }

    // Used in both SetUp and TearDown to clear every global store the windows write, so each test
    // starts from the same tables, hooks, popup owners and settings.
    static void ResetAll()
    {
        ResetProgramState();
        WindowHooks::hooks().reset();
        WindowHooks::MonitorWindowOpen() = false;
        PopupMenus::owners().reset();
        PopupMenus::receivers().reset();
        ModPoll::pollPause().reset();
        ModCountry::uidLists().reset();
        ModSearch::state().reset();
        ModelTables::ResetModelChoice();
        AppSettings::Reset();
    }

    // The main window after its Load and the session's tiles.
    MDIFrmMain& StartMain()
    {
        main_ = new MDIFrmMain;
        // Load failure is recorded with EXPECT rather than ASSERT, so the session tiles are still
        // shown and the test goes on.
        EXPECT_TRUE(main_->Load(sysData_));
        main_->ShowSession();
        return *main_;
    }

    // A LAN slot for simulated amplifier `amp`, off-line, with its tile when the window is up.
    int AddSimSlot(std::size_t amp)
    {
        const std::string address = AmpAddress(amp);
        int s = 0;
        // Takes the lowest unused slot from FirstDevice to LastDevice and stops at the first one
        // found.
        for (int d = FirstDevice; d <= LastDevice && s == 0; ++d)
            if (!deviceTable()[d].Used)
                s = d;
        DeviceListEntry& e = deviceTable()[s];
        e.Used = true;
        e.LinkKind = LinkKindLan;
        e.Address = address;
        e.ModelType = Amp(amp).ModelType();
        e.Name = "AMP";
        ModDevice::InitNewDevice(s);
        // The tile cell is the slot number minus one, so slot 2 gets cell 1.
        e.TileCell = static_cast<std::int16_t>(s - 1);
        if (main_)
            main_->ShowDeviceTile(s);
        return s;
    }

    // Runs `drive` on the next modal dialog once it is open (it must close the dialog).
    template <typename Dialog> void OnNextModal(std::function<void(Dialog&)> drive)
    {
        // A zero-delay timer runs once the modal dialog's own event loop is turning. A dialog that
        // `drive` left open is rejected so its exec() returns.
        QTimer::singleShot(0, [drive] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            drive(*dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
    }

    static Sim::AmpConfig Quiet()
    {
        Sim::AmpConfig c;
        c.announce = false;
        return c;
    }

    std::string HomeFile(const std::string& relative) const
    {
        return home_.path().toStdString() + "/" + relative;
    }

    QTemporaryDir home_;
    std::filesystem::path sysData_;
    std::unique_ptr<ScriptedDialogs> dialogs_;
    MDIFrmMain* main_ = nullptr;
};
