#pragma once
// The module's beam layout for the indicator ratings: section "fuzzy beam indicator" of the local
// settings file, with the decimal character and the digits of fuzzy values; read at its first use.

#include "common/layout/beam_drawing.h"

const CQuantityOutfit& IndicatorBeamLayout();
