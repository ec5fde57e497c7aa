// Encoding of the wizard's parameter records, row tables, value arrays and names.
#include "correction/files/AeqRecords.h"

#include "correction/files/Cp1252.h"

#include <algorithm>
#include <cmath>

namespace AeqRecords {

namespace {

void putBool(ByteWriter& w, bool b)
{
    // True is written as -1, all bits set, and false as 0.
    w.int16(b ? -1 : 0);
}

bool getBool(ByteReader& r)
{
    // Any nonzero value reads as true, not just -1.
    return r.int16() != 0;
}

void putText(ByteWriter& w, const std::string& utf8)
{
    // Text is UTF-8 in memory and code page 1252 in the file.
    w.string(Cp1252::FromUtf8(utf8));
}

std::string getText(ByteReader& r)
{
    return Cp1252::ToUtf8(r.string());
}

int wholeNumber(double v)
{
    // Clamping to ±1e9 before rounding keeps the result inside int, and a non-finite value becomes
    // 0. Halves round away from zero: 2.5 gives 3, -2.5 gives -3, and 5e12 gives 1000000000.
    return std::isfinite(v) ? static_cast<int>(std::lround(std::clamp(v, -1e9, 1e9))) : 0;
}

} // namespace

void WriteView(ByteWriter& w, const ViewRecord& v)
{
    // Seven fields are written as 16 bits each. ReadView must read them back in this same order.
    for (int x : {v.PlotViewCount, v.Unused1, v.Unused2, v.FirLatency, v.MagnCorrectionOn,
                  v.PhaseCorrectionOn, v.DeviceModelType})
        w.int16(static_cast<std::int16_t>(x));
}

void ReadView(ByteReader& r, ViewRecord& v)
{
    for (int* x : {&v.PlotViewCount, &v.Unused1, &v.Unused2, &v.FirLatency, &v.MagnCorrectionOn,
                   &v.PhaseCorrectionOn, &v.DeviceModelType})
        *x = r.int16();
}

void WriteSettings(ByteWriter& w, const aeq::AeqSettings& s)
{
    w.int32(s.Mode);
    w.int32(s.CorrectionType);
    w.float64(s.MaxBoost);
}

void ReadSettings(ByteReader& r, aeq::AeqSettings& s)
{
    s.Mode = r.int32();
    s.CorrectionType = r.int32();
    s.MaxBoost = r.float64();
}

void WriteIrWindow(ByteWriter& w, const aeq::IrWindowParams& p)
{
    putBool(w, p.Automatic);
    // The auxiliary pairs sit between the room edges and the speaker edges. This order, matched in
    // ReadIrWindow, is the file layout itself.
    for (double v : {p.RoomStart, p.RoomStop, p.Aux1, p.Aux2, p.SpeakerStart, p.SpeakerStop, p.Aux3, p.Aux4})
        w.float64(v);
    // The taper and the auxiliary integer are stored as doubles, and ReadIrWindow turns them back
    // into whole numbers.
    w.float64(p.IrCutWinTaper);
    w.float64(p.AuxInt);
}

void ReadIrWindow(ByteReader& r, aeq::IrWindowParams& p)
{
    p.Automatic = getBool(r);
    for (double* v :
         {&p.RoomStart, &p.RoomStop, &p.Aux1, &p.Aux2, &p.SpeakerStart, &p.SpeakerStop, &p.Aux3, &p.Aux4})
        *v = r.float64();
    // The value is rounded through wholeNumber, so a stored 12.6 reads as 13 and a NaN as 0 before
    // any limit check sees it.
    p.IrCutWinTaper = wholeNumber(r.float64());
    p.AuxInt = wholeNumber(r.float64());
}

void WriteFir(ByteWriter& w, const aeq::FirParams& p)
{
    w.int32(p.Taps);
    w.float64(p.Latency);
    // Five Booleans follow the taps and the latency, in this fixed order.
    for (bool b : {p.MinimumPhase, p.LinearPhase, p.AutoLatency, p.MinimizeLatency, p.MinimizeError})
        putBool(w, b);
}

void ReadFir(ByteReader& r, aeq::FirParams& p)
{
    p.Taps = r.int32();
    p.Latency = r.float64();
    for (bool* b : {&p.MinimumPhase, &p.LinearPhase, &p.AutoLatency, &p.MinimizeLatency, &p.MinimizeError})
        *b = getBool(r);
}

void WriteIir(ByteWriter& w, const aeq::IirParams& p)
{
    w.int32(p.SampleRate);
    w.int32(p.FilterCount);
    w.float64(p.MaxGain);
    w.float64(p.MinGain);
}

void ReadIir(ByteReader& r, aeq::IirParams& p)
{
    p.SampleRate = r.int32();
    p.FilterCount = r.int32();
    p.MaxGain = r.float64();
    p.MinGain = r.float64();
}

void WriteTargetHeader(ByteWriter& w, const aeq::TargetParams& t)
{
    putBool(w, t.Enabled);
    w.float64(t.Level);
    w.int32(t.Kind);
}

void ReadTargetHeader(ByteReader& r, aeq::TargetParams& t)
{
    t.Enabled = getBool(r);
    t.Level = r.float64();
    t.Kind = r.int32();
}

void WritePeqItems(ByteWriter& w, const std::array<aeq::PeqFilterParams, aeq::kPeqItemCount>& items)
{
    // Each of the aeq::kPeqItemCount bands is written whole before the next, with no count in
    // front. The array type alone fixes how many bands the reader takes.
    for (const auto& p : items) {
        putBool(w, p.Enabled);
        w.int32(p.Type);
        w.float64(p.Frequency);
        w.float64(p.Gain);
        w.float64(p.Q);
    }
}

void ReadPeqItems(ByteReader& r, std::array<aeq::PeqFilterParams, aeq::kPeqItemCount>& items)
{
    for (auto& p : items) {
        p.Enabled = getBool(r);
        p.Type = r.int32();
        p.Frequency = r.float64();
        p.Gain = r.float64();
        p.Q = r.float64();
    }
}

void WriteCorrection(ByteWriter& w, const aeq::CorrectionParams& c)
{
    putBool(w, c.Enabled);
    putBool(w, c.AutoRange);
    putBool(w, c.AutoPoints);
    w.float64(c.LowFreq);
    w.float64(c.HighFreq);
    // The points are written without a count, so the reader and the writer must agree on the size
    // of Points.
    for (const auto& p : c.Points) {
        w.float64(p.Frequency);
        w.float64(p.Correction);
        w.float64(p.Bandwidth);
    }
}

void ReadCorrection(ByteReader& r, aeq::CorrectionParams& c)
{
    c.Enabled = getBool(r);
    c.AutoRange = getBool(r);
    c.AutoPoints = getBool(r);
    c.LowFreq = r.float64();
    c.HighFreq = r.float64();
    for (auto& p : c.Points) {
        p.Frequency = r.float64();
        p.Correction = r.float64();
        p.Bandwidth = r.float64();
    }
}

void WriteRows(ByteWriter& w, const GridRowTable& t, int rows, const GridColumns& columns)
{
    // The header holds a dimension count of 1, the row count and a lower bound of 0. ReadRows
    // refuses any other values.
    w.int16(1);
    w.int32(rows);
    w.int32(0);
    const GridRow empty;
    for (int i = 0; i < rows; ++i) {
        // Rows beyond t.Rows are filled from a default-constructed row, so exactly rows rows are
        // always written.
        const GridRow& row =
            i < static_cast<int>(t.Rows.size()) ? t.Rows[static_cast<std::size_t>(i)] : empty;
        for (int c = 1; c <= 3; ++c)
            putText(w, GridCells::Text(columns[std::size_t(c - 1)], row.cell(c)));
        putBool(w, row.Used);
        putBool(w, row.Enabled);
        putBool(w, row.Selected);
    }
    // An index outside -1..rows-1 is written as -1. With rows 10, a LastRow of 12 is written as
    // -1.
    auto index = [rows](int v) { return static_cast<std::int16_t>(v < -1 || v >= rows ? -1 : v); };
    w.int16(index(t.LastRow));
    w.int16(index(t.Changed));
    // The table's last index, rows - 1, closes the record, and ReadRows requires exactly this
    // value.
    w.int16(static_cast<std::int16_t>(rows - 1));
}

void ReadRows(ByteReader& r, GridRowTable& t, int rows, const GridColumns& columns)
{
    // The header must be 1, rows and 0, as WriteRows puts it. The 6 added bytes are the three
    // closing 16-bit indices, so 40 rows need at least 486 bytes remaining.
    const int dims = r.int16();
    const int count = r.int32();
    const int lower = r.int32();
    // An empty row takes 12 bytes: a row count the data cannot hold is refused before allocating.
    if (dims != 1 || count != rows || lower != 0 ||
        r.remaining() < static_cast<std::size_t>(12 * count + 6)) {
        r.fail();
        return;
    }
    // Rows are built in a separate table and moved into t only after every check passes. On any
    // failure, t keeps its old contents.
    GridRowTable read;
    read.Rows.resize(static_cast<std::size_t>(rows));
    for (GridRow& row : read.Rows) {
        for (int c = 1; c <= 3; ++c) {
            const std::string text = getText(r);
            row.cell(c) = GridCells::Parse(columns[std::size_t(c - 1)], text);
            // Empty text gives an empty cell. Text that the column cannot parse marks the reader
            // failed, but the remaining cells and rows are still read.
            if (!text.empty() && !row.cell(c))
                r.fail();
        }
        row.Used = getBool(r);
        row.Enabled = getBool(r);
        row.Selected = getBool(r);
    }
    read.LastRow = r.int16();
    read.Changed = r.int16();
    read.MaxRow = r.int16();
    auto inTable = [rows](int v) { return v >= -1 && v < rows; };
    // A LastRow or Changed of -1 passes. MaxRow must equal rows - 1 exactly.
    if (!inTable(read.LastRow) || !inTable(read.Changed) || read.MaxRow != rows - 1) {
        r.fail();
        return;
    }
    // A cell failure marked earlier did not return at once, so it is caught by this test.
    if (r.ok())
        t = std::move(read);
}

void WriteArrays(ByteWriter& w, const std::vector<double>& a, const std::vector<double>& b,
                 const std::vector<double>& c, bool wideIndex)
{
    // Only the common length is written, and longer arrays lose their extra entries. Empty arrays
    // give an upper index of -1.
    const std::size_t n = std::min({a.size(), b.size(), c.size()});
    const auto upper = static_cast<std::int32_t>(n) - 1;
    // The upper index is stored, not the count, so three entries are written as 2.
    wideIndex ? w.int32(upper) : w.int16(static_cast<std::int16_t>(upper));
    // The arrays are written one after another, all of the first before the second, not
    // interleaved.
    for (const auto* v : {&a, &b, &c})
        for (std::size_t i = 0; i < n; ++i)
            w.float64((*v)[i]);
}

void ReadArrays(ByteReader& r, std::vector<double>& a, std::vector<double>& b, std::vector<double>& c,
                bool wideIndex, std::size_t maxCount)
{
    // Each index holds three 8-byte doubles, 24 bytes. Dividing remaining() instead of multiplying
    // the count cannot overflow. With upper 9, n is 10 and 240 bytes must remain. An upper index
    // below 0 is refused.
    const std::int64_t upper = wideIndex ? r.int32() : r.int16();
    if (!r.ok() || upper < 0 || static_cast<std::uint64_t>(upper) + 1 > maxCount ||
        r.remaining() / 24 < static_cast<std::uint64_t>(upper) + 1) {
        r.fail();
        return;
    }
    const auto n = static_cast<std::size_t>(upper) + 1;
    // Values are read into new vectors and moved out only if the reader is still ok, so a, b and c
    // stay untouched on failure.
    std::vector<double> ra(n), rb(n), rc(n);
    for (auto* v : {&ra, &rb, &rc})
        for (double& x : *v)
            x = r.float64();
    if (!r.ok())
        return;
    a = std::move(ra);
    b = std::move(rb);
    c = std::move(rc);
}

void WriteArray(ByteWriter& w, const std::vector<double>& a)
{
    // An empty vector is written with upper index -1, which ReadArray accepts.
    w.int32(static_cast<std::int32_t>(a.size()) - 1);
    for (double x : a)
        w.float64(x);
}

void ReadArray(ByteReader& r, std::vector<double>& a, std::size_t maxCount)
{
    const std::int64_t upper = r.int32();
    // upper + 1 is the count, and 8 bytes per value must remain. For example, upper 99 needs 800
    // bytes, and upper -1 gives an empty array.
    if (!r.ok() || upper < -1 || static_cast<std::uint64_t>(upper + 1) > maxCount ||
        r.remaining() / 8 < static_cast<std::uint64_t>(upper + 1)) {
        r.fail();
        return;
    }
    // The array is filled into a local vector, so a is replaced only when every value was read.
    std::vector<double> read(static_cast<std::size_t>(upper + 1));
    for (double& x : read)
        x = r.float64();
    if (r.ok())
        a = std::move(read);
}

void WriteCodeName(ByteWriter& w, const std::string& utf8)
{
    const std::string bytes = Cp1252::FromUtf8(utf8);
    // Longer names are cut to 32767 bytes so the count fits the signed 16-bit field.
    const std::size_t n = std::min<std::size_t>(bytes.size(), 32767);
    w.int16(static_cast<std::int16_t>(n));
    // Each code page byte takes a 16-bit slot of its own, holding a value 0..255.
    for (std::size_t i = 0; i < n; ++i)
        w.int16(static_cast<std::uint8_t>(bytes[i]));
}

void ReadCodeName(ByteReader& r, std::string& utf8, std::size_t maxLength)
{
    const int n = r.int16();
    // Each character takes 2 bytes, so a count the remaining data cannot hold is refused before
    // anything is read.
    if (!r.ok() || n < 0 || static_cast<std::size_t>(n) > maxLength ||
        r.remaining() / 2 < static_cast<std::size_t>(n)) {
        r.fail();
        return;
    }
    std::string bytes;
    for (int i = 0; i < n; ++i) {
        const int code = r.int16();
        // A code of 0, or one above 255, fails the read and leaves utf8 as it was.
        if (code < 1 || code > 255) {
            r.fail();
            return;
        }
        bytes += static_cast<char>(code);
    }
    utf8 = Cp1252::ToUtf8(bytes);
}

} // namespace AeqRecords
