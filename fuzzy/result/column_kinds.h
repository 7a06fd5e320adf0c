#pragma once
// The column ids of the result table: the content kind in the low byte, a percent bar (bits 16-19), a
// text coloured by a rating (bits 20-23) and a classic fuzzy bar (bits 24-27), each 1 for the analysis
// and 2 for the optimisation; with the headings the table shows and the copy keys and names.

#include "framework/cstring.h"
#include "framework/types.h"

namespace result {

inline int KindOf(DWORD id) { return static_cast<int>(id & 0xFF); }
inline int PercentBarOf(DWORD id) { return static_cast<int>((id >> 16) & 0xF); }
inline int ColourOf(DWORD id) { return static_cast<int>((id >> 20) & 0xF); }
inline int ClassicBarOf(DWORD id) { return static_cast<int>((id >> 24) & 0xF); }

// The heading of a column (the "pex mit wenig fett" setting changes three); the bar bits included.
CString HeadingOf(DWORD id);
// The copy name: text 8300000 + kind.
CString CopyNameOf(DWORD id);

}  // namespace result
