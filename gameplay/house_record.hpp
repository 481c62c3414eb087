#pragma once
// The house as the save record holds it, and back: the house's own items (the children
// of each group under References.house) by their order, and the bought objects under
// References.newItems by their catalogue list and template number.
#include "gameplay/save.hpp"

namespace renovo::gameplay {

class References;

// The house as the save file would record it. Only a real save (`saving`) logs: what the
// scene lacks, and each bought object's template number.
Save recordHouse(const References& refs, bool saving);

// Whether recording the house now would give `record`, found without making a record.
bool houseMatches(const Save& record, const References& refs);

// Puts the saved poses and states on the house's items and makes the bought objects again.
// A record whose lists run out before the house or the bought objects do stops the restore
// with one line, and false; what was restored up to there stays.
bool restoreHouse(const Save& save, const References& refs);

}  // namespace renovo::gameplay
