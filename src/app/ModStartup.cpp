// Start-up steps without windows.
#include "app/ModStartup.h"

#include "app/ModGriglia.h"
#include "app/ModTileActions.h"
#include "controls/WarningState.h"
#include "core/DeviceRecord.h"
#include "core/DeviceTable.h"
#include "core/GroupTable.h"
#include "core/ModelTables.h"
#include "core/WorkspaceTables.h"
#include "dsp/DspObjects.h"
#include "dsp/FrequencyGrid.h"
#include "link/ModConnect.h"
#include "link/ModCountry.h"
#include "link/ModRxTx.h"
#include "platform/AppFolder.h"
#include "platform/TcpLink.h"
#include "platform/UsbLink.h"

#include <memory>
#include <system_error>

namespace ModStartup {
namespace {

// The only owners of the link objects. The sender holds raw pointers to them, so these must stay
// alive for as long as the sender may use them.
struct OwnedLinks
{
    std::unique_ptr<TcpLink> tcp;
    std::unique_ptr<UsbLink> usb;
};

// A function-local static, so it is built on first use and lives until the program exits.
OwnedLinks& owned()
{
    static OwnedLinks links;
    return links;
}

} // namespace

// For example, 96 dpi gives 0.75 / 0.75 = 1 and 144 dpi gives 1.5. A zero or negative dpi yields 1
// instead of dividing by zero.
double ScreenScaleOf(double dpi)
{
    return dpi > 0 ? 0.75 / (72.0 / dpi) : 1.0;
}

// A screen that is small in only one direction, such as 640 by 800, gives no warning.
bool NeedsResolutionWarning(int widthPx, int heightPx)
{
    return widthPx < 800 && heightPx < 600;
}

const std::vector<std::string>& WorkingFolders()
{
    static const std::vector<std::string> folders{
        "\\AEQ",     "\\AEQ\\Sessions", "\\AEQ\\Tmp", "\\AEQ\\Target", "\\AEQ\\Post Target",
        "\\AEQ\\IR", "\\AEQ\\Project",  "\\FIR",      "\\Preset",      "\\Project",
        "\\Backup"};
    return folders;
}

// Every folder is tried, even after a failure, because the call comes before "&& ok". The
// error_code overloads keep filesystem errors from throwing; they show up only as a false result.
bool CreateWorkingFolders()
{
    bool ok = true;
    for (const std::string& folder : WorkingFolders()) {
        std::error_code ec;
        const std::filesystem::path path = AppFolder::Join(folder);
        if (!std::filesystem::is_directory(path, ec))
            ok = std::filesystem::create_directory(path, ec) && ok;
    }
    return ok;
}

// The sender receives the pointers before Init runs, and the objects are kept even when Init
// returns nonzero.
bool CreateLinkObjects()
{
    OwnedLinks& links = owned();
    links.tcp = std::make_unique<TcpLink>();
    links.usb = std::make_unique<UsbLink>();
    ModRxTx::links() = {links.tcp.get(), links.usb.get()};
    return links.tcp->Init(DeviceSlotCount) == 0;
}

// The sender's pointers are cleared only while they still point at these objects, so the reset
// below leaves them no dangling pointer to a destroyed link.
void ReleaseLinkObjects()
{
    OwnedLinks& links = owned();
    if (links.usb && links.usb->IsOpen())
        links.usb->Close();
    if (links.tcp)
        for (int d = 0; d < DeviceSlotCount; ++d)
            if (links.tcp->IsConnected(d))
                links.tcp->Disconnect(d);
    if (ModRxTx::links().tcp == links.tcp.get())
        ModRxTx::links() = {};
    links.tcp.reset();
    links.usb.reset();
}

// The loader reports success with zero.
bool LoadSystemData(const std::filesystem::path& path)
{
    return dspObjects().xoverDesigner.loadSystemData(path) == 0;
}

std::filesystem::path DefaultSystemDataPath(const std::string& programFolder)
{
    return std::filesystem::path(programFolder) / "data" / "sysdata.bin";
}

void PrepareTables()
{
    Warning::state().DontAskXoverMode = 0;
    Warning::state().DontAskAeqLoad = 0;
    ModelTables::ResetModelChoice();
    frequencyGrid();
    ModGriglia::BuildTileGrid();
    channelGroupTable().reset();
    DeviceTable& table = deviceTable();
    for (int d = FirstDevice; d <= LastDevice; ++d) {
        ModVar::RecordOf(d).AdminSession = 0;
        table[d].MonitorCell = NotPlaced;
        table.HardLimiterUnit[static_cast<std::size_t>(d)] = 0;
        table.SelectedTab[static_cast<std::size_t>(d)] = DefaultSelectedTab;
    }
    workspaceTables().OutputUnit = OutputUnitDbu;
    ModCountry::uidLists().reset();
}

// The appended comma flushes the last token. Runs of separators add no empty entries, so "a, b;;c"
// gives a, b and c.
std::vector<std::string> ParseAddressList(const std::string& text)
{
    std::vector<std::string> out;
    std::string current;
    for (const char c : text + ",") {
        if (c == ',' || c == ';' || c == ' ' || c == '\t') {
            if (!current.empty())
                out.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    return out;
}

// A used slot with the same address is reused, otherwise the first free slot is filled. When the
// table is full the loop stops, and the remaining addresses are neither added nor connected.
std::vector<int> AddListedDevices(const std::vector<std::string>& addresses,
                                  const std::function<void(int)>& showTile)
{
    std::vector<int> slots;
    for (const std::string& address : addresses) {
        int slot = 0;
        for (int d = FirstDevice; d <= LastDevice && slot == 0; ++d)
            if (deviceTable()[d].Used && deviceTable()[d].Address == address)
                slot = d;
        if (slot == 0) {
            slot = ModTileActions::FirstFreeSlot();
            if (slot == 0)
                break;
            ModTileActions::FillAddedSlot(
                slot, address, LinkKindLan,
                ModelTables::ModelTypeAtListPosition(ModelTables::DefaultModelChoice));
            if (showTile)
                showTile(slot);
        }
        slots.push_back(slot);
    }
    // The poll timer runs no tick while ModalBusy is set, so no tick can fall between these
    // connects.
    ModRxTx::ModalBusyGuard busy;
    ModConnect::ConnectState& st = ModConnect::state();
    for (const int slot : slots) {
        if (deviceTable()[slot].Connected)
            continue;
        // The connect dialog's road for one slot: a failure is said in its usual message.
        st.ConnectOneDevice = true;
        st.ConnectDeviceIndex = slot;
        ModConnect::RunConnect(ModConnect::ConnectMode::Read);
    }
    return slots;
}

} // namespace ModStartup
