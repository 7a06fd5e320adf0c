#pragma once
// The painter of single value beams that KLDrawFuzzyBeamWithValue draws with.

#include "common/layout/beam_drawing.h"

namespace morvax {

const CQuantityOutfit& BeamPainter();

}  // namespace morvax
