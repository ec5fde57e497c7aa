// The start-up steps that need no window: folders, link objects, system data, tables, listed devices.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class DiscoveryListener;

namespace ModStartup {

inline constexpr const char* ResolutionWarningText = "Minimum display resolution is 800x600";
inline constexpr const char* WrongTcpInitText = "Wrong TCP initialization!";
inline constexpr const char* SysDataTitle = "KEQ";
inline constexpr const char* SoftwareVersion = "4.5.9";
inline constexpr const char* NoFirmwareText = "?";
// Addresses of amplifiers to add (when missing) and connect at start-up, separated by commas,
// blanks or semicolons: how scripts/run.sh shows its simulated amplifiers at once.
inline constexpr const char* ConnectListVariable = "XRA_CONNECT";

// Screen scale of a logical dpi (96 dpi = 1).
double ScreenScaleOf(double dpi);
// The warning is shown only when the screen is both narrower than 800 and lower than 600.
bool NeedsResolutionWarning(int widthPx, int heightPx);

// The working folders under AppFolder, in order (relative, "\AEQ\Tmp" form).
const std::vector<std::string>& WorkingFolders();
// Creates every missing working folder; existing ones are left alone. false when one could
// not be created.
bool CreateWorkingFolders();

// The link objects of the whole run. CreateLinkObjects makes them and hands them to the
// sender; false when the TCP link could not be initialised.
bool CreateLinkObjects();
// Closes every link and forgets the objects (the end of the run, or a test).
void ReleaseLinkObjects();

// Loads the system data file; false when it is missing or damaged.
bool LoadSystemData(const std::filesystem::path& path);
// The system data file installed beside the program.
std::filesystem::path DefaultSystemDataPath(const std::string& programFolder);

// The main window's table steps: the "Don't ask me again" answers forgotten, the model
// choice, the frequency grid, the tile grid, empty groups, per-slot admin session, monitor
// cell, hard-limiter unit and page, the output unit (dBu), the discovery lists.
void PrepareTables();

// The addresses of a connect list ("127.0.0.10,127.0.0.11").
std::vector<std::string> ParseAddressList(const std::string& text);
// Adds each address not yet in the table as a LAN slot of the model discovery accepts, then
// connects every listed slot (reading the amplifier). Returns the listed slots.
// showTile is called for each slot added here, before the connects.
std::vector<int> AddListedDevices(const std::vector<std::string>& addresses,
                                  const std::function<void(int)>& showTile);

} // namespace ModStartup
