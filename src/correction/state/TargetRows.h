// The target and post EQ as the AEQ page keeps them: slope segments from the segment rows, the level
// spinner's steps, the texts a committed row shows, the bands the plot handles read, and the restore
// of the saved rows against the current preset lists.
#pragma once

#include "correction/engine/AeqParams.h"
#include "correction/model/GridRows.h"
#include "correction/model/RequestRows.h"

#include <string>
#include <vector>

struct WizardState;

namespace TargetRows {

inline constexpr int SegmentMaxRow = 39;
inline constexpr int PeqMaxRow = 9;
inline constexpr int LevelSteps = 200; // the level spinner: 0..200, level = step / 2 - 50 dB

// Spinner step of a level: 2 x level + 100, halves to the even step, within 0..200.
int LevelStep(double levelDb);
double LevelOfStep(int step);
// The step of the nearest 0.5 dB level; a level midway between two steps takes the lower one.
int NearestHalfDbStep(double levelDb);

// The saved preset still names the list entry at its index (an index outside the list does not).
bool PresetMatches(const std::vector<std::string>& names, int index, const std::string& name);

// Restores the target and post-EQ rows against the current lists. A saved preset that still
// matches brings back its rows (used, committed as saved, none selected); one that does not
// (renamed, added or removed preset files) gives FLAT with empty tables (its edited flag as saved), and the
// target's segments are emptied with them so that the engine designs what the page shows. Returns the target
// kind a file preset hands over (the restored target's own kind).
int RestorePresets(WizardState& state, const std::vector<std::string>& targetNames,
                   const std::vector<std::string>& postNames);

// Empties a band table: rows cleared, none selected, so every band is silent.
void ClearBands(GridRowTable& rows);

} // namespace TargetRows
