// Names and feature flags of the amplifier models, looked up by their model type code.
#include "core/ModelTables.h"

namespace ModelTables {

// Entries are ordered by model type code: position i belongs to ModelType i in all three tables.
const std::array<std::string_view, ModelCount> ModelNameTable{
    "XRA4-Elix", "XRA2-Cazo", "XRA3-Elix", "XRA4-Ferv", "XRA4-Lusk", "XRA2-Dorn", "XRA2-Alvo",
    "XRA8-Lusk", "XRA2-Brix", "XRA4-Golm", "XRA4-Hask", "XRA4-Jelm", "XRA4-Kovo", "XRA4-Ivor"};

const std::array<std::uint8_t, ModelCount> ModelAutoswitchFlags{1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1};

const std::array<std::uint8_t, ModelCount> ModelNoBridgeFlags{1, 1, 1, 0, 0, 1, 1, 0, 1, 1, 1, 1, 1, 1};

// The order is the identity, so list position and model type are the same number.
const std::array<int, ModelCount> ModelListOrder{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};

// This is a mutable global; ResetModelChoice restores the default.
int ModelChoice = DefaultModelChoice;

void ResetModelChoice()
{
    ModelChoice = DefaultModelChoice;
}

bool IsKnownModel(int modelType)
{
    return modelType >= 0 && modelType < ModelCount;
}

ModelInfo Model(int modelType)
{
    // Unknown codes, including BootLoaderModelType 255, get the neutral entry with known false.
    if (!IsKnownModel(modelType))
        return ModelInfo{};
    const auto i = static_cast<std::size_t>(modelType);
    return ModelInfo{ModelNameTable[i], ModelAutoswitchFlags[i], ModelNoBridgeFlags[i], true};
}

std::string_view ModelName(int modelType)
{
    // The names are views of string literals with static storage, so the returned view stays
    // valid; an unknown type gives an empty view.
    return Model(modelType).name;
}

std::uint8_t ModelAutoswitchFlag(int modelType)
{
    return Model(modelType).hasAutoswitch;
}

std::uint8_t ModelNoBridgeFlag(int modelType)
{
    return Model(modelType).noBridgeMode;
}

int ModelTypeAtListPosition(int position)
{
    // Positions are checked before indexing, so a bad position gives -1 instead of an out-of-range
    // read.
    if (position < 0 || position >= ModelCount)
        return -1;
    return ModelListOrder[static_cast<std::size_t>(position)];
}

} // namespace ModelTables
