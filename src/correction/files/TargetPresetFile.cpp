// Preset text files: line rules, number limits, rows and bands.
#include "correction/files/TargetPresetFile.h"

#include "core/FileBytes.h"
#include "correction/files/AeqFolders.h"
#include "correction/files/AeqLimits.h"
#include "correction/files/Cp1252.h"
#include "correction/model/PeqBands.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace TargetPresetFile {

namespace {

// CR, LF and CR LF each end one line, so "TC\r\n\r\nEQ\n" gives "TC", "" and "EQ". Empty lines
// between others are kept because Parse treats them as section ends; the empty piece after a final
// line end is dropped.
std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string cur;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(cur);
            cur.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            cur += c;
        }
    }
    if (!cur.empty())
        lines.push_back(cur);
    return lines;
}

// Only spaces are trimmed; a tab at either end stays and reaches the field splitter.
std::string trimBlanks(const std::string& s)
{
    const auto a = s.find_first_not_of(' ');
    if (a == std::string::npos)
        return {};
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// Takes only text that from_chars reads completely. A leading '+' is stepped over and, with
// decimalComma, commas become points, since from_chars knows only the point: "+1,5" gives 1.5 and
// "1.5x" gives nothing. Infinities and NaN pass here and are refused by the caller.
std::optional<double> number(const std::string& text, bool decimalComma)
{
    if (text.empty())
        return std::nullopt;
    std::string s = text;
    if (decimalComma)
        std::replace(s.begin(), s.end(), ',', '.');
    const char* first = s.data() + (s[0] == '+' ? 1 : 0);
    double v = 0;
    const auto [end, ec] = std::from_chars(first, s.data() + s.size(), v);
    if (ec != std::errc{} || end != s.data() + s.size())
        return std::nullopt;
    return v;
}

bool isSeparator(char c)
{
    return c == ' ' || c == '\t';
}

// Field 1 up to the first blank or tab, field 2 up to the next (when three are wanted), the rest
// run together without blanks and tabs. Nothing when a separator is missing.
std::optional<std::vector<std::string>> splitFields(const std::string& line, int count)
{
    std::vector<std::string> fields;
    std::size_t pos = 0;
    for (int f = 0; f < count - 1; ++f) {
        // Each separator ends one field on its own, so two blanks in a row make an empty field,
        // which number then refuses.
        const auto sep = std::find_if(line.begin() + static_cast<long>(pos), line.end(), isSeparator);
        if (sep == line.end())
            return std::nullopt;
        const auto at = static_cast<std::size_t>(sep - line.begin());
        fields.push_back(line.substr(pos, at - pos));
        pos = at + 1;
    }
    // The last field collects everything left with blanks and tabs removed, so "100 0.7 -3" with
    // count 3 gives "100", "0.7" and "-3".
    std::string rest;
    for (std::size_t i = pos; i < line.size(); ++i)
        if (!isSeparator(line[i]))
            rest += line[i];
    fields.push_back(rest);
    return fields;
}

bool inRange(double v, double lo, double hi)
{
    return v >= lo && v <= hi;
}

// A row filled with three values. Segment rows and band rows get the same three flags.
GridRow usedRow(double a, double b, double c)
{
    return GridRow{a, b, c, true, true, false};
}

// Sizes the table to the given number of rows. LastRow -1 and Changed -1 mean no row holds a value
// yet.
void resetTable(GridRowTable& t, int rows)
{
    t.Rows.assign(static_cast<std::size_t>(rows), GridRow{});
    t.MaxRow = rows - 1;
    t.LastRow = -1;
    t.Changed = -1;
}

// Only the first AppliedBands (10) of up to MaxBandLines kept bands reach the rows. The file's
// order is frequency, Q, gain, while the row's is frequency, gain, Q; hence indexes 0, 2, 1.
void applyBands(const Preset& p, GridRowTable& rows)
{
    resetTable(rows, AppliedBands);
    const std::size_t n = std::min<std::size_t>(p.bands.size(), AppliedBands);
    for (std::size_t i = 0; i < n; ++i) {
        const Line& b = p.bands[i];
        rows.Rows[i] = usedRow(b.value[0], b.value[2], b.value[1]);
        rows.LastRow = static_cast<int>(i);
    }
}

// The committed rows' bands, one line each.
std::string bandLines(const GridRowTable& rows, bool comma)
{
    // Only rows that are both Used and Enabled are written, and the loop stops at the shorter of
    // the band list and the row list.
    const PeqBandList bands = PeqBandsOf(rows);
    std::string out;
    for (std::size_t i = 0; i < bands.size() && i < rows.Rows.size(); ++i)
        if (rows.Rows[i].Used && rows.Rows[i].Enabled)
            out += NumberText(bands[i].Frequency, comma) + " " + NumberText(bands[i].Q, comma) + " " +
                   NumberText(bands[i].Gain, comma) + "\r\n";
    return out;
}

std::vector<std::string> presetFiles(const std::filesystem::path& folder)
{
    // File names are the names as typed (the name dialog writes them so); only the contents are
    // single-byte text.
    std::vector<std::string> names;
    AeqFolders::ListFiles(folder, ".txt", names);
    return names;
}

} // namespace

std::optional<Preset> Parse(const std::string& text, bool target, bool decimalComma, int startKind,
                            std::string* why)
{
    // Every refusal goes through here, so why is set exactly when the result is nothing.
    auto refuse = [why](std::string reason) -> std::optional<Preset> {
        if (why)
            *why = std::move(reason);
        return std::nullopt;
    };
    const auto lines = splitLines(text);
    Preset p;
    // A startKind above 2 is cut to 2 here; a kind line later in the file overrides it.
    p.kind = std::min(startKind, 2);
    // A text with no lines is an empty preset of that kind, not a refusal.
    if (lines.empty())
        return p;
    enum class Section { Segments, Bands } section;
    // Only the first line is compared without regard to case; a later "EQ" must be upper case to
    // switch to bands.
    std::string first = trimBlanks(lines[0]);
    std::transform(first.begin(), first.end(), first.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    if (first == "TC")
        section = Section::Segments;
    else if (first == "EQ")
        section = Section::Bands;
    else
        return refuse("line 1: \"" + first + "\" is neither \"TC\" nor \"EQ\"");
    bool ended = false;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::string line = trimBlanks(lines[i]);
        // Either notation is taken. The line is brought to one mark here, and number turns a comma
        // back into a point, so "1.5" and "1,5" both give 1.5.
        if (decimalComma)
            std::replace(line.begin(), line.end(), '.', ',');
        else
            std::replace(line.begin(), line.end(), ',', '.');
        // An "EQ" line switches to bands and reopens reading after the blank line that ended the
        // segments, the layout FormatTarget writes.
        if (line == "EQ") {
            section = Section::Bands;
            ended = false;
            continue;
        }
        // A blank line stops taking values until the next "EQ"; the lines in between are skipped
        // without any check.
        if (line.empty()) {
            ended = true;
            continue;
        }
        // A lone 0, 1 or 2 is the kind line. It is recognised only in a target file and only
        // before the first segment, even after a blank line.
        if (target && p.segments.empty() && (line == "0" || line == "1" || line == "2")) {
            p.kind = line[0] - '0';
            continue;
        }
        if (ended)
            continue;
        const bool segment = section == Section::Segments;
        // Post-EQ segment lines carry two numbers; target segments and every band line carry
        // three.
        const int count = segment && !target ? 2 : 3;
        const std::string at = "line " + std::to_string(i + 1) + ": ";
        const auto fields = splitFields(line, count);
        if (!fields)
            return refuse(at + "a value is missing");
        Line l;
        for (int f = 0; f < count; ++f) {
            const auto v = number((*fields)[static_cast<std::size_t>(f)], decimalComma);
            if (!v || !std::isfinite(*v))
                return refuse(at + "\"" + (*fields)[static_cast<std::size_t>(f)] + "\" is not a number");
            l.value[static_cast<std::size_t>(f)] = *v;
        }
        // Post-EQ segment lines get only a frequency check. Target segments beyond MaxSegmentLines
        // (65001) are still checked but not kept.
        if (segment) {
            const std::string problem =
                target ? AeqLimits::SegmentProblem(l.value[0], l.value[1], l.value[2])
                       : (inRange(l.value[0], 0, 24000) ? std::string() : "frequency is outside 0..24000");
            if (!problem.empty())
                return refuse(at + problem);
            // The segment lines of a post-EQ file are checked, never used.
            if (target && p.segments.size() < static_cast<std::size_t>(MaxSegmentLines))
                p.segments.push_back(l);
        } else {
            aeq::PeqFilterParams band;
            band.Frequency = l.value[0];
            band.Q = l.value[1];
            band.Gain = l.value[2];
            if (auto problem = AeqLimits::BandProblem(band); !problem.empty())
                return refuse(at + problem);
            // Bands beyond MaxBandLines (31) are checked but not kept.
            if (p.bands.size() < static_cast<std::size_t>(MaxBandLines))
                p.bands.push_back(l);
        }
    }
    // The placeholder line of "no segment" that older writers put in.
    if (p.segments.size() == 1 && p.segments[0].value == std::array<double, 3>{-1, 0, 0})
        p.segments.clear();
    // The placeholder is removed only when it is the sole segment, so a file holding just that
    // line reads as having no segments, the form FormatTarget writes with no segment line.
    return p;
}

void ApplyTarget(const Preset& p, aeq::TargetParams& target, GridRowTable& segRows, GridRowTable& peqRows)
{
    resetTable(segRows, AppliedSegments);
    const std::size_t n = std::min<std::size_t>(p.segments.size(), AppliedSegments);
    target.SegStart.clear();
    target.SegStop.clear();
    target.SegSlope.clear();
    // With no segments, the arrays get the single triple -1, 0, 0, and row 0 is marked but left
    // without values. FormatTarget recognises that triple and writes no segment line, so the two
    // agree.
    if (n == 0) {
        target.SegStart = {-1.0};
        target.SegStop = {0.0};
        target.SegSlope = {0.0};
        segRows.Rows[0] = GridRow{std::nullopt, std::nullopt, std::nullopt, true, false, false};
        segRows.LastRow = 0;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const Line& s = p.segments[i];
        target.SegStart.push_back(s.value[0]);
        target.SegStop.push_back(s.value[1]);
        target.SegSlope.push_back(s.value[2]);
        segRows.Rows[i] = usedRow(s.value[0], s.value[1], s.value[2]);
        segRows.LastRow = static_cast<int>(i);
    }
    applyBands(p, peqRows);
    target.Kind = p.kind;
}

void ApplyPost(const Preset& p, GridRowTable& peqRows)
{
    applyBands(p, peqRows);
}

std::string NumberText(double v, bool decimalComma)
{
    char buf[64];
    // Zero is passed as 0.0 so that a negative zero prints "0", not "-0". %.15g drops trailing
    // zeros and may switch to exponent form: 0.1 gives "0.1" and 1e20 gives "1e+20".
    std::snprintf(buf, sizeof buf, "%.15g", v == 0 ? 0.0 : v);
    std::string s = buf;
    if (decimalComma)
        std::replace(s.begin(), s.end(), '.', ',');
    return s;
}

std::string FormatTarget(const aeq::TargetParams& t, const GridRowTable& peqRows, int kindLine, bool comma)
{
    // The kind line follows "TC" directly and is clamped to 0..2, so Parse takes it back as the
    // kind line.
    std::string out = "TC\r\n" + std::to_string(std::clamp(kindLine, 0, 2)) + "\r\n";
    // Only as many segments as all three arrays hold are written.
    const std::size_t n = std::min({t.SegStart.size(), t.SegStop.size(), t.SegSlope.size()});
    const bool none = n == 1 && t.SegStart[0] == -1 && t.SegStop[0] == 0 && t.SegSlope[0] == 0;
    for (std::size_t i = 0; i < n && !none; ++i)
        out += NumberText(t.SegStart[i], comma) + " " + NumberText(t.SegStop[i], comma) + " " +
               NumberText(t.SegSlope[i], comma) + "\r\n";
    // The blank line ends the segment section, the "EQ" line after it reopens reading for the
    // bands, and a final blank line closes them.
    out += "\r\nEQ\r\n" + bandLines(peqRows, comma) + "\r\n";
    return out;
}

std::string FormatPost(const GridRowTable& peqRows, bool comma)
{
    return "EQ\r\n" + bandLines(peqRows, comma) + "\r\n";
}

std::vector<std::string> ListTargets(const std::filesystem::path& aeqFolder)
{
    // FLAT and AUTO come first, so the preset files start at index 2 here and at index 1 in the
    // post-EQ list.
    std::vector<std::string> names = {"FLAT", "AUTO"};
    for (auto& n : presetFiles(AeqFolders::TargetFolder(aeqFolder)))
        names.push_back(n);
    return names;
}

std::vector<std::string> ListPostTargets(const std::filesystem::path& aeqFolder)
{
    std::vector<std::string> names = {"FLAT"};
    for (auto& n : presetFiles(AeqFolders::PostTargetFolder(aeqFolder)))
        names.push_back(n);
    return names;
}

std::optional<Preset> Read(const std::filesystem::path& path, bool target, bool decimalComma, int startKind,
                           std::string* why)
{
    // A file over 16 MiB (16u << 20 bytes) is not read and gets the same refusal as an unreadable
    // one.
    const auto bytes = FileBytes::ReadWhole(path, 16u << 20);
    if (!bytes) {
        if (why)
            *why = "the file cannot be read";
        return std::nullopt;
    }
    // The bytes reach Parse as they are, one char each; no decoding takes place on reading.
    return Parse(std::string(bytes->begin(), bytes->end()), target, decimalComma, startKind, why);
}

bool Write(const std::filesystem::path& path, const std::string& text, std::string* error)
{
    // The text is converted from UTF-8 to Cp1252 before writing, so the file holds the single-byte
    // form that Read hands to Parse byte for byte.
    const std::string bytes = Cp1252::FromUtf8(text);
    return FileBytes::WriteAtomically(
        path, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), error);
}

} // namespace TargetPresetFile
