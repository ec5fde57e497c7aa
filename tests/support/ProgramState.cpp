// One reset of every table, hook set and program-wide flag, for test fixtures.
#include "tests/support/ProgramState.h"

#include <functional>

#include "controls/ControlHooks.h"
#include "controls/ControlStyle.h"
#include "controls/WarningState.h"
#include "core/DeviceImage.h"
#include "core/DeviceRecord.h"
#include "core/DeviceSettings.h"
#include "core/DeviceTable.h"
#include "core/GroupTable.h"
#include "core/ModAccess.h"
#include "core/ModCommon.h"
#include "core/ModelTables.h"
#include "core/UnknownChannels.h"
#include "core/Views.h"
#include "core/WorkspaceTables.h"
#include "dsp/ChannelResponse.h"
#include "dsp/CurveBuffers.h"
#include "dsp/Phase.h"
#include "dsp/Sections.h"
#include "link/ModConnect.h"
#include "link/ModLoadSettings.h"
#include "link/ModProject.h"
#include "link/ModRxTx.h"
#include "link/ModVarMemory.h"

// Puts the core, DSP, link and control tables, hook sets and program-wide flags back to their
// start-up values, one group at a time. The window layers' state is reset through
// windowStateReset, a function slot that the window test programs fill in. When the slot is empty,
// that step is skipped, so lower-layer test programs need no window code. Environment variables
// and the dialog responder are not touched.
void ResetProgramState()
{
    // core
    deviceTable().reset();
    unknownChannels().reset();
    ModVar::settingsTables().reset();
    ModVar::imageTables().reset();
    ModVar::deviceRecordTable().reset();
    ModAccess::accessTable().reset();
    channelGroupTable().reset();
    workspaceTables().reset();
    ModelTables::ResetModelChoice();
    ModCommon::DecimalComma = false;
    ModDevice::views().reset();

    // dsp
    curveBuffers().reset();
    Rate48kFlag = false;
    ModGraph::PhaseWrapState = {};
    ModGraph::responsePlotHooks() = {};

    // link
    ModRxTx::state().reset();
    ModRxTx::links() = {};
    ModVar::memoryBlocks().reset();
    ModConnect::state().reset();
    ModConnect::hooks().reset();
    ModLoadSettings::groupStore().reset();
    ModLoadSettings::hooks().reset();
    ModProject::projectHooks().reset();

    // controls
    ControlHooks::hooks().reset();
    Warning::state().reset();
    // The screen scale goes back to a factor of 1.0.
    ControlStyle::setScreenScale(1.0);

    // window folders, when the test program links them
    if (windowStateReset())
        windowStateReset()();
}

// The slot is a function-local static, so it exists before any test main installs into it and
// starts out empty.
std::function<void()>& windowStateReset()
{
    static std::function<void()> reset;
    return reset;
}
