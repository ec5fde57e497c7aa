// Readers of the response files a user imports: raw samples (.irw) and a measurement program's text export
// (.txt).
#include "correction/files/IrImport.h"

#include "core/ByteStream.h"
#include "core/NumberText.h"
#include "correction/files/ProblemText.h"

#include <array>
#include <cmath>
#include <string_view>

namespace IrFiles {

namespace {

using ProblemText::Num;
using ProblemText::Set;

} // namespace

std::optional<std::vector<double>> ParseRawIr(std::span<const std::uint8_t> bytes, std::string* why)
{
    if (bytes.empty()) {
        Set(why, ProblemText::EmptyFile);
        return std::nullopt;
    }
    ByteReader r(bytes.data(), bytes.size());
    // The header holds N, one less than the sample count.
    const std::int32_t last = r.int32();
    if (!r.ok() || last < 0) {
        Set(why, r.ok() ? "the sample count is negative" : "the file is shorter than its sample count");
        return std::nullopt;
    }
    const std::uint64_t count = static_cast<std::uint64_t>(last) + 1;
    // Compared before the vector is made so a damaged count allocates nothing. count is at most
    // 2^31, so count * 8 cannot overflow. Bytes after the last sample are not checked.
    if (count * 8 > r.remaining()) {
        Set(why, "the file announces " + std::to_string(count) + " samples but is too short to hold them");
        return std::nullopt;
    }
    std::vector<double> samples(count);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double v = r.float64();
        // The bound is inclusive: 1000 and -1000 pass, 1000.5 is refused.
        if (!std::isfinite(v) || std::fabs(v) > MaxRawSample) {
            Set(why, "sample " + std::to_string(i + 1) + ": " + Num(v) + " is outside -" + Num(MaxRawSample) +
                         ".." + Num(MaxRawSample));
            return std::nullopt;
        }
        samples[i] = v;
    }
    return samples;
}

namespace {

struct TextLine
{
    std::string_view text;
    std::size_t number; // counted from 1, as an editor shows it
};

// Lines at LF, CR LF or CR.
std::vector<TextLine> SplitLines(std::string_view text)
{
    // Every break ends a line, so empty lines stay in the list and line numbers match an editor's.
    // A final break adds no empty line.
    std::vector<TextLine> lines;
    std::size_t start = 0, number = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        lines.push_back({text.substr(start, i - start), number++});
        // A CR directly followed by LF is one break. A lone CR or LF is one break each, so
        // "a\r\rb" gives "a", "" and "b".
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.push_back({text.substr(start), number});
    return lines;
}

// Only blanks and TABs are trimmed; a line holding nothing else becomes empty.
std::string_view Trim(std::string_view s)
{
    const std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos)
        return {};
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// A whole cell as a number, by the program's one number reader (either decimal mark).
std::optional<double> Number(std::string_view cell)
{
    return NumberText::ParseNumber(cell);
}

// Empty cells are kept: "1;;3" gives "1", "" and "3". A line without the separator is one cell.
std::vector<std::string_view> SplitAt(std::string_view line, char sep)
{
    std::vector<std::string_view> cells;
    std::size_t pos = 0;
    while (true) {
        const std::size_t at = line.find(sep, pos);
        cells.push_back(line.substr(pos, at == std::string_view::npos ? std::string_view::npos : at - pos));
        if (at == std::string_view::npos)
            return cells;
        pos = at + 1;
    }
}

// A run of blanks counts as one separator, and leading or trailing blanks make no cells. A TAB is
// not a blank here.
std::vector<std::string_view> SplitAtBlanks(std::string_view line)
{
    std::vector<std::string_view> cells;
    std::size_t pos = 0;
    while (pos < line.size()) {
        const std::size_t b = line.find_first_not_of(' ', pos);
        if (b == std::string_view::npos)
            break;
        const std::size_t e = line.find(' ', b);
        cells.push_back(line.substr(b, e == std::string_view::npos ? std::string_view::npos : e - b));
        pos = e == std::string_view::npos ? line.size() : e;
    }
    return cells;
}

// A line's cells by its separator: TAB, ";", blanks, or "," between numbers written with points.
std::vector<std::string_view> SplitCells(std::string_view line)
{
    // TAB and ";" win over blanks and commas so a cell may hold a decimal comma; e.g.
    // "100,5;-3,2;45" splits at ";" only.
    if (line.find('\t') != std::string_view::npos)
        return SplitAt(line, '\t');
    if (line.find(';') != std::string_view::npos)
        return SplitAt(line, ';');
    auto blanks = SplitAtBlanks(line);
    // Two or more blank-separated cells settle it. A line with fewer falls to commas, used only
    // for three or four cells, e.g. "100.5,-3.2,45"; a two-cell "1,5" stays one cell.
    if (blanks.size() >= 2)
        return blanks;
    auto commas = SplitAt(line, ',');
    if (commas.size() == 3 || commas.size() == 4)
        return commas;
    return blanks;
}

constexpr std::array<const char*, 3> kColumnNames = {"frequency", "level", "phase"};

} // namespace

std::optional<IrResponse> ParseTextIr(std::span<const std::uint8_t> bytes, std::string* why)
{
    if (bytes.empty()) {
        Set(why, ProblemText::EmptyFile);
        return std::nullopt;
    }
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    IrResponse ir;
    std::array<double, 3> above{};
    std::size_t previousLine = 0;
    for (const TextLine& line : SplitLines(text)) {
        // The trimmed form only decides whether the line is skipped; the cells are cut from body
        // below.
        const std::string_view trimmed = Trim(line.text);
        if (trimmed.empty() || trimmed[0] == '*' || trimmed[0] == '#')
            continue;
        // Only blanks are trimmed before splitting: a leading TAB stands for an empty first cell.
        const std::size_t b = line.text.find_first_not_of(' ');
        // b cannot be npos here, because a line of only blanks was already skipped as empty.
        const std::string_view body = line.text.substr(b, line.text.find_last_not_of(' ') - b + 1);
        const std::vector<std::string_view> cells = SplitCells(body);
        // Header lines are skipped only until the first data row is taken. After that, every line
        // that is not blank or a comment is a data row.
        const bool first = ir.freqAxis.empty();
        if (first && (cells.size() < 3 || !Number(cells[0])))
            continue; // a header line
        const std::string at = "line " + std::to_string(line.number) + ": ";
        std::array<double, 3> row{};
        for (std::size_t c = 0; c < row.size(); ++c) {
            // A fourth or later cell is never read.
            const std::optional<double> v = c < cells.size() ? Number(cells[c]) : std::nullopt;
            // Only the first data row must be complete; later rows borrow from the row above.
            if (!v && first) {
                Set(why, at + (c < cells.size() ? kColumnNames[c] + std::string(" \"") +
                                                      std::string(Trim(cells[c])) + "\" is not a number"
                                                : std::string("the ") + kColumnNames[c] + " is missing"));
                return std::nullopt;
            }
            // A later row holding only "200" becomes 200 Hz with the level and phase of the row
            // above.
            row[c] = v ? *v : above[c];
            if (auto p = ValueProblem(static_cast<int>(c), row[c]); !p.empty()) {
                Set(why, at + p);
                return std::nullopt;
            }
        }
        // The rise must be strict. A row whose frequency cell is empty copies the frequency above,
        // so it is refused as not above it.
        if (!first && !(row[0] > above[0])) {
            Set(why, at + "frequency " + Num(row[0]) + " Hz is not above line " +
                         std::to_string(previousLine) + "'s " + Num(above[0]) + " Hz");
            return std::nullopt;
        }
        // above keeps the accepted values, filled ones included, so a run of empty cells repeats
        // the last number given.
        above = row;
        previousLine = line.number;
        ir.freqAxis.push_back(row[0]);
        ir.valuesA.push_back(row[1]);
        ir.valuesB.push_back(row[2]);
    }
    // Reached for a file that holds only blanks, comments or header lines.
    if (ir.freqAxis.empty()) {
        Set(why, "no line holds a frequency, a level and a phase");
        return std::nullopt;
    }
    return ir;
}

} // namespace IrFiles
