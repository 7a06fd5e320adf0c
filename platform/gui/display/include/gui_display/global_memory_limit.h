#pragma once
// A ceiling on the size of one global memory block, so that the callers' answer to a refused block can be
// tried without exhausting the machine.

#include <cstddef>
#include <limits>

#include "gui_display/api.h"

namespace gui {

// Blocks of more bytes are refused (GlobalAlloc answers nullptr); the largest size lifts the ceiling.
GUI_DISPLAY_API void SetGlobalMemoryLimit(std::size_t bytes);
inline void ClearGlobalMemoryLimit() { SetGlobalMemoryLimit(std::numeric_limits<std::size_t>::max()); }

}  // namespace gui
