// Binary records shared by the wizard's state files and the correction file: design parameters,
// grid row tables, value arrays and names, little-endian with -1/0 Booleans.
#pragma once

#include "core/ByteStream.h"
#include "correction/engine/AeqParams.h"
#include "correction/model/GridRows.h"

#include <cstdint>
#include <string>
#include <vector>

namespace AeqRecords {

// The wizard's view settings as the files hold them.
struct ViewRecord
{
    int PlotViewCount = 2; // plots shown per page, 1..3
    int Unused1 = 0, Unused2 = 0;
    int FirLatency = 0; // samples; only a correction file sets it
    int MagnCorrectionOn = 0;
    int PhaseCorrectionOn = 0;
    int DeviceModelType = 0;

    bool operator==(const ViewRecord&) const = default;
};

// Rows of each grid table in the files.
inline constexpr int PeqRows = 10;
inline constexpr int SegmentRows = 40;
inline constexpr int CorrectionRows = 10;
inline constexpr int SmoothingRows = 31;

void WriteView(ByteWriter& w, const ViewRecord& v);
void ReadView(ByteReader& r, ViewRecord& v);

// Mode, correction type and maximum boost.
void WriteSettings(ByteWriter& w, const aeq::AeqSettings& s);
void ReadSettings(ByteReader& r, aeq::AeqSettings& s);

void WriteIrWindow(ByteWriter& w, const aeq::IrWindowParams& p);
void ReadIrWindow(ByteReader& r, aeq::IrWindowParams& p);

void WriteFir(ByteWriter& w, const aeq::FirParams& p);
void ReadFir(ByteReader& r, aeq::FirParams& p);

void WriteIir(ByteWriter& w, const aeq::IirParams& p);
void ReadIir(ByteReader& r, aeq::IirParams& p);

// Enabled, level and kind of the target.
void WriteTargetHeader(ByteWriter& w, const aeq::TargetParams& t);
void ReadTargetHeader(ByteReader& r, aeq::TargetParams& t);

void WritePeqItems(ByteWriter& w, const std::array<aeq::PeqFilterParams, aeq::kPeqItemCount>& items);
void ReadPeqItems(ByteReader& r, std::array<aeq::PeqFilterParams, aeq::kPeqItemCount>& items);

void WriteCorrection(ByteWriter& w, const aeq::CorrectionParams& c);
void ReadCorrection(ByteReader& r, aeq::CorrectionParams& c);

// A grid table of exactly `rows` rows (missing rows are written empty, extra ones dropped), each
// cell as the text of its column's kind. The reader fails on another row count, indices outside
// the table or a cell that its column cannot read.
void WriteRows(ByteWriter& w, const GridRowTable& t, int rows, const GridColumns& columns);
void ReadRows(ByteReader& r, GridRowTable& t, int rows, const GridColumns& columns);

// Three equal-length arrays under one upper index (16-bit in the state files, 32-bit in the
// correction file). The reader fails on an empty, negative or oversized count, or one the rest
// of the data cannot hold.
void WriteArrays(ByteWriter& w, const std::vector<double>& a, const std::vector<double>& b,
                 const std::vector<double>& c, bool wideIndex);
void ReadArrays(ByteReader& r, std::vector<double>& a, std::vector<double>& b, std::vector<double>& c,
                bool wideIndex, std::size_t maxCount);

// One array under a 32-bit upper index.
void WriteArray(ByteWriter& w, const std::vector<double>& a);
void ReadArray(ByteReader& r, std::vector<double>& a, std::size_t maxCount);

// A name as a 16-bit count and one 16-bit code page code a character (UTF-8 in memory).
void WriteCodeName(ByteWriter& w, const std::string& utf8);
void ReadCodeName(ByteReader& r, std::string& utf8, std::size_t maxLength = 1024);

} // namespace AeqRecords
