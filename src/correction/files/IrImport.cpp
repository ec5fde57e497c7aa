// Readers of the response files a user imports: raw samples (.irw) and a measurement program's text export
// (.txt).
#include "correction/files/IrImport.h"

#include "core/ByteStream.h"

#include <array>
#include <charconv>
#include <string>
#include <string_view>

namespace IrFiles {

std::optional<std::vector<double>> ParseRawIr(std::span<const std::uint8_t> bytes)
{
    ByteReader r(bytes.data(), bytes.size());
    const std::int32_t last = r.int32();
    if (!r.ok() || last < 0)
        return std::nullopt;
    const std::uint64_t count = static_cast<std::uint64_t>(last) + 1;
    if (count * 8 > r.remaining())
        return std::nullopt;
    std::vector<double> samples(count);
    for (double& v : samples)
        v = r.float64();
    return samples;
}

namespace {

// Lines as the text reader of the exporting program splits them: at CR, with an LF right after
// a CR belonging to that line end.
std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r')
            continue;
        lines.push_back(text.substr(start, i - start));
        if (i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

// A whole cell as a number, with either decimal mark; blanks around it are allowed.
std::optional<double> Number(std::string cell)
{
    for (char& c : cell)
        if (c == ',')
            c = '.';
    std::size_t b = cell.find_first_not_of(" \t");
    std::size_t e = cell.find_last_not_of(" \t");
    if (b == std::string::npos)
        return std::nullopt;
    if (cell[b] == '+')
        ++b;
    double v = 0;
    const char* first = cell.data() + b;
    const char* last = cell.data() + e + 1;
    const auto res = std::from_chars(first, last, v);
    if (res.ec != std::errc() || res.ptr != last)
        return std::nullopt;
    return v;
}

} // namespace

std::optional<IrResponse> ParseTextIr(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < 2)
        return std::nullopt;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const auto lines = SplitLines(text);
    if (lines.size() < 3)
        return std::nullopt;
    IrResponse ir;
    const std::size_t rows = lines.size() - 2;
    ir.freqAxis.reserve(rows);
    ir.valuesA.reserve(rows);
    ir.valuesB.reserve(rows);
    std::array<double, 4> above{};
    for (std::size_t row = 0; row < rows; ++row) {
        const std::string_view line = lines[row + 2];
        std::array<double, 4> cells{};
        std::size_t pos = 0;
        for (std::size_t c = 0; c < 4; ++c) {
            std::optional<double> v;
            if (pos <= line.size()) {
                const std::size_t tab = line.find('\t', pos);
                const std::size_t end = tab == std::string_view::npos ? line.size() : tab;
                v = Number(std::string(line.substr(pos, end - pos)));
                pos = tab == std::string_view::npos ? line.size() + 1 : tab + 1;
            }
            if (!v && row == 0)
                return std::nullopt;
            cells[c] = v ? *v : above[c];
        }
        above = cells;
        ir.freqAxis.push_back(cells[0]);
        ir.valuesA.push_back(cells[1]);
        ir.valuesB.push_back(cells[2]);
    }
    return ir;
}

} // namespace IrFiles
