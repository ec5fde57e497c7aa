// Names and feature flags of the amplifier models, looked up by their model type code.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace ModelTables {

inline constexpr int ModelCount = 14;
// Model type a boot loader (factory service mode) reports: not a model, gets the neutral entry.
inline constexpr int BootLoaderModelType = 255;
// List position the add-device dialog offers first ("XRA4-Kovo").
inline constexpr int DefaultModelChoice = 12;

// Indexed by ModelType 0..13. Read them through the lookups below when the index comes from an
// amplifier or a file.
extern const std::array<std::string_view, ModelCount> ModelNameTable;
extern const std::array<std::uint8_t, ModelCount> ModelAutoswitchFlags;
extern const std::array<std::uint8_t, ModelCount> ModelNoBridgeFlags;
// ModelType shown at each position of the add-device model list.
extern const std::array<int, ModelCount> ModelListOrder;

// One model's entry. Unknown types get the neutral entry: empty name, no autoswitch, bridge
// page hidden (nothing model-specific is offered for a device we do not know).
struct ModelInfo
{
    std::string_view name;
    std::uint8_t hasAutoswitch = 0;
    std::uint8_t noBridgeMode = 1;
    bool known = false;
};

bool IsKnownModel(int modelType);
ModelInfo Model(int modelType);
std::string_view ModelName(int modelType);
std::uint8_t ModelAutoswitchFlag(int modelType);
std::uint8_t ModelNoBridgeFlag(int modelType);
// ModelType at a list position; -1 for a position outside 0..13.
int ModelTypeAtListPosition(int position);

// Position chosen in the add-device model list; DefaultModelChoice at start-up.
extern int ModelChoice;
void ResetModelChoice();

} // namespace ModelTables
