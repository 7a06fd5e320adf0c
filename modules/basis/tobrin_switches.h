#pragma once
// The nutrient switches of the Tobrin analysis dialog: one per nutrient of the profile, shown (checked)
// or not, read from and written to the object's stored list block.

#include <vector>

#include "common/arrays/byte_buffer.h"
#include "common/fuzzy/esser.h"
#include "framework/cstring.h"
#include "framework/types.h"

struct TobrinSwitch {
  enum State : LONG { kShown = 0, kHidden = 1 };
  CString code;
  LONG state = kHidden;
};

// Sorts the profile's nutrients by their sort numbers and gives one switch each ("@" codes excepted),
// shown when the nutrient is on; the stored block then sets the states it names (command 1 shown,
// 0 hidden), with a message for a version, a code or a command it cannot use.
std::vector<TobrinSwitch> TobrinSwitches(CKDEsser& profile, const CByteBuffer* data);

// Command 1 for every shown nutrient the counsellor may switch, nothing for the others: the profile's
// builder removes every switchable nutrient no entry names. Without entries a non-empty block is emptied.
void StoreTobrinSwitches(const std::vector<TobrinSwitch>& switches, CByteBuffer& data);
