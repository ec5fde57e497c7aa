// The trace layout files of the plots: drawing positions and shown flags per plot type, int16 LE, no header.
#include "correction/plots/PlotLayoutFile.h"

#include "core/FileBytes.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace CorrPlot {

namespace {

// Expects two little-endian bytes per curve, type after type, with no count or header. The
// calculation family needs (5 + 10 + 7·3)·2 = 72 bytes. A missing or shorter file gives nullopt;
// extra bytes are ignored.
std::optional<LayoutGroups> readGroups(const std::string& path, const FamilyDescription& family)
{
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    if (!in)
        return std::nullopt;
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t needed = 0;
    for (int h : family.HighestCurve)
        needed += static_cast<std::size_t>(h + 1) * 2;
    if (bytes.size() < needed)
        return std::nullopt;
    LayoutGroups groups;
    std::size_t at = 0;
    for (std::size_t t = 0; t < groups.size(); ++t) {
        for (int i = 0; i <= family.HighestCurve[t]; ++i, at += 2) {
            const auto lo = static_cast<std::uint8_t>(bytes[at]);
            const auto hi = static_cast<std::uint8_t>(bytes[at + 1]);
            groups[t].push_back(static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8))));
        }
    }
    return groups;
}

// True when each value 0..n-1 occurs exactly once; an empty list counts as one.
bool isPermutation(const std::vector<std::int16_t>& positions)
{
    std::vector<bool> seen(positions.size(), false);
    for (std::int16_t p : positions) {
        if (p < 0 || static_cast<std::size_t>(p) >= positions.size() || seen[static_cast<std::size_t>(p)])
            return false;
        seen[static_cast<std::size_t>(p)] = true;
    }
    return true;
}

} // namespace

// For example, Tmp/PlotPosTraces3.tmp.
std::string LayoutFilePath(const std::string& tmpFolder, const std::string& stem, int idx)
{
    return (std::filesystem::path(tmpFolder) / (stem + std::to_string(idx) + ".tmp")).string();
}

// Writes the low byte first, the same layout readGroups expects.
std::vector<std::uint8_t> EncodeLayout(const LayoutGroups& groups)
{
    std::vector<std::uint8_t> bytes;
    for (const auto& g : groups)
        for (std::int16_t v : g) {
            const auto u = static_cast<std::uint16_t>(v);
            bytes.push_back(static_cast<std::uint8_t>(u & 0xFF));
            bytes.push_back(static_cast<std::uint8_t>(u >> 8));
        }
    return bytes;
}

bool WriteLayoutFile(const std::string& path, const LayoutGroups& groups)
{
    namespace fs = std::filesystem;
    const fs::path target(path);
    std::error_code ec;
    // A failure to create the folder is left in ec and not reported; the atomic write's result
    // decides the return value.
    if (target.has_parent_path())
        fs::create_directories(target.parent_path(), ec);
    // A fresh temporary name: a fixed one could be a link planted to redirect the write.
    return FileBytes::WriteAtomically(target, EncodeLayout(groups));
}

std::optional<LayoutGroups> ReadPositionsFile(const std::string& path, const FamilyDescription& family)
{
    auto groups = readGroups(path, family);
    if (!groups)
        return std::nullopt;
    for (std::size_t t = 0; t < groups->size(); ++t) {
        auto& g = (*groups)[t];
        // A group that is not a permutation of its own indices is replaced by the family defaults,
        // so a damaged file cannot give two curves the same position.
        if (!isPermutation(g) && g != family.DefaultPositions[t])
            g = family.DefaultPositions[t];
    }
    return groups;
}

std::optional<LayoutGroups> ReadShownFile(const std::string& path, const FamilyDescription& family)
{
    auto groups = readGroups(path, family);
    if (!groups)
        return std::nullopt;
    for (auto& g : *groups)
        for (auto& v : g)
            v = v != 0 ? -1 : 0;
    return groups;
}

} // namespace CorrPlot
