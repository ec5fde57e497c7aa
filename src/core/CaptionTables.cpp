// Captions of coded values (filter types, slopes, sources, units, meter points, ...) and the
// dB labels of the group graph.
#include "core/CaptionTables.h"

#include "core/WorkspaceTables.h"

#include <cstdlib>

namespace CaptionTables {

namespace {

// Zero gives " 0"; any other value gets an explicit sign, and a one-digit value also gets a
// leading space, so -5 gives " -5" and 15 gives "+15".
std::string FormatScaleLabel(int v)
{
    if (v == 0)
        return " 0";
    const std::string sign = v > 0 ? "+" : "-";
    const std::string digits = std::to_string(std::abs(v));
    return std::abs(v) < 10 ? " " + sign + digits : sign + digits;
}

// Fills all 168 slots. z sets the dB per division (5, 10, 15, 20), s lowers the top row by one
// division per step and j walks down the rows. For z = 1, s = 2, j = 3 the index is 42 + 14 + 3 =
// 59 and the value is 10 * 1 - 10 * 3 = -20, stored as "-20".
std::array<std::string, GraphScaleLabelCount> BuildGraphScaleLabels()
{
    std::array<std::string, GraphScaleLabelCount> labels;
    for (int z = 0; z < 4; ++z) {
        const int step = 5 * (z + 1);
        for (int s = 0; s < 6; ++s)
            for (int j = 0; j < 7; ++j)
                labels[static_cast<std::size_t>(42 * z + 7 * s + j)] =
                    FormatScaleLabel(step * (3 - s) - step * j);
    }
    return labels;
}

} // namespace

const std::array<std::string, GraphScaleLabelCount>& GraphScaleLabels()
{
    // Built on the first call and shared by every later caller.
    static const std::array<std::string, GraphScaleLabelCount> labels = BuildGraphScaleLabels();
    return labels;
}

std::string_view CaptionAt(Captions table, int index)
{
    // An index below 0 or past the end gives an empty view instead of a read outside the table.
    if (index < 0 || static_cast<std::size_t>(index) >= table.size())
        return {};
    return table[static_cast<std::size_t>(index)];
}

// Model 13 picks table 1, model 12 picks table 2, and every other model uses table 0 of
// SpeakerDriveCaptions.
int SpeakerDriveTableOf(int modelType)
{
    switch (modelType) {
    case 13:
        return 1;
    case 12:
        return 2;
    default:
        return 0;
    }
}

std::string_view SpeakerDriveCaption(int modelType, int code)
{
    // A code outside the chosen row's four entries falls through CaptionAt to an empty view.
    return CaptionAt(SpeakerDriveCaptions[static_cast<std::size_t>(SpeakerDriveTableOf(modelType))], code);
}

std::string_view NoiseTypeName(int noiseType)
{
    // Only 0 selects white; any other byte, including a corrupt one, selects pink.
    return NoiseTypeNames[noiseType == 0 ? 0 : 1];
}

std::string_view LinkKindName(int linkKind)
{
    // An unknown kind reads as the LAN entry.
    if (linkKind >= 0 && linkKind <= 2)
        return LinkKindNames[static_cast<std::size_t>(linkKind)];
    return LinkKindNames[2];
}

int ClampMeterPoint(int point)
{
    return point >= 0 && point <= 2 ? point : 2;
}

std::string_view InputMeterPointName(int point)
{
    return InputMeterPointNames[static_cast<std::size_t>(ClampMeterPoint(point))];
}

std::string_view OutputMeterPointName(int point)
{
    return OutputMeterPointNames[static_cast<std::size_t>(ClampMeterPoint(point))];
}

std::string_view GroupMeterPointName(int point)
{
    return GroupMeterPointNames[static_cast<std::size_t>(ClampMeterPoint(point))];
}

int ClampOutputUnit(int unit)
{
    // A unit outside OutputUnitVrms..OutputUnitDbu is treated as dBu.
    return unit >= OutputUnitVrms && unit <= OutputUnitDbu ? unit : OutputUnitDbu;
}

std::string_view OutputUnitCaption(int unit)
{
    // Subtracting OutputUnitVrms turns the first unit into index 0, so dBu (unit 5) reads entry 3.
    return OutputUnitCaptions[static_cast<std::size_t>(ClampOutputUnit(unit) - OutputUnitVrms)];
}

} // namespace CaptionTables
