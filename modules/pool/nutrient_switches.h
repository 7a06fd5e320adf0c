#pragma once
// The switch lists of the on/off and logo modifiers: one switch per nutrient of the profile ("@" codes
// excepted), in the order of the nutrients' sort numbers, started from the nutrients' on flags and the
// stored block, edited by the switch dialogs and written back as the entries that differ from the flags.

#include <vector>

#include "common/arrays/byte_buffer.h"
#include "common/fuzzy/esser.h"
#include "framework/cstring.h"
#include "framework/types.h"

struct NutrientSwitch {
  DWORD id = 0;        // the packed nutrient id
  DWORD reserved = 0;  // 0, so that the id reads as a zero-terminated code
  DWORD state = 0;     // on/off: 1 the nutrient contributes; logo: 0 shown with the logo
};

// The code a packed nutrient id reads as.
CString CodeOfId(DWORD id);

enum class SwitchKind { kOnOff, kLogo };

// Sorts the profile's nutrients by their sort numbers and gives their switches with the stored commands
// applied; what the block holds that cannot be used is reported under the kind's tag.
std::vector<NutrientSwitch> BuildSwitches(SwitchKind kind, CKDEsser& profile, const CByteBuffer* data);

// One entry, in list order, for each switch whose state differs from its nutrient's on flag; none give
// the empty block.
void StoreSwitches(SwitchKind kind, const std::vector<NutrientSwitch>& switches, const CKDEsser& profile,
                   CByteBuffer& data);
