// One trace of a correction plot's current plot type, and the hand-over a plot shares with its
// trace selector. Plain values.
#pragma once

#include <string>
#include <vector>

struct TraceEntry
{
    int CurveIndex = 0; // the curve's index within its plot type (the entry's place in the plot's list)
    bool Shown = false;
    std::string Name;   // "IR-C", "Target + PostEQ", ...
    std::string Colour; // the 0xBBGGRR colour as signed decimal text ("16744576")
    friend bool operator==(const TraceEntry&, const TraceEntry&) = default;
};

// What a plot hands to its selector and takes back after every click: the list, each entry's row
// position (0 = top, the selected trace, drawn last) and the entry at position 0.
struct TraceHandOver
{
    std::vector<TraceEntry> List;
    std::vector<int> Order;
    int SelectedTrace = 0;
};
