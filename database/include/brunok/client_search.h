#pragma once
// The client and plan search of the search dialog.

#include "brunok/api.h"
#include "common/arrays/growable_arrays.h"
#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"

// ---- Clients: the client and plan search ----
// The search dialog's criteria: two words, then texts counted from slot 1; slots the search does not name
// are the caller's own. Every text is matched literally as a part of its column (case, umlauts and "ß"
// folded); the limits are decimal numbers, "," or "." as the decimal mark, and one bound alone means
// exactly that value.
struct ClientSearchCriteria {
  enum Slot {
    kName = 4,
    kFirstName = 6,
    kStreet = 8,
    kPostcode = 12,
    kTown = 13,
    kProfession = 15,
    kInsurance = 17,
    kInsuranceNumber = 19,
    kSex = 20,
    kBirthday = 21,
    kAgeFrom = 22,  // years
    kAgeTo,
    kHeightFrom,  // metres
    kHeightTo,
    kWeightFrom,  // kilograms
    kWeightTo,
    kBmiFrom,
    kBmiTo,
    kFatFrom,  // per cent
    kFatTo,
    kKeyType,
    kProviderFrom,
    kProviderTo,
    kIdentFrom,
    kIdentTo,
    kSessionFrom,
    kSessionTo,
    kSlots = kSessionTo
  };
  DWORD Options = 0;
  LONG WithLimits = 0;  // non-zero: the found clients' sessions are tested against the limits
  CString Texts[kSlots];

  CString& operator[](Slot slot) { return Texts[slot - 1]; }
  const CString& operator[](Slot slot) const { return Texts[slot - 1]; }
};

struct SessionSearchCriteria {
  enum Slot {
    kPlanName = 2,
    kWeekFrom = 5,
    kWeekTo = 7,
    kKeyType = 8,
    kProviderFrom,
    kProviderTo,
    kIdentFrom,
    kIdentTo,
    kSessionFrom,
    kSessionTo,
    kPlanFolder = 18,
    kSlots = 28  // the dialog's measured-value limits, not applied to plans
  };
  DWORD Options = 0;
  LONG WithRanges = 0;  // non-zero: the plan-folder text and the key-part ranges apply
  CString Texts[kSlots];

  CString& operator[](Slot slot) { return Texts[slot - 1]; }
  const CString& operator[](Slot slot) const { return Texts[slot - 1]; }
};

// Client mode (non-zero) searches clients, or with limits their sessions; otherwise plan sessions. The
// keys (CFK) and the lines (CString, tab-separated columns, a blank for an empty one) are appended in
// step; both go back to BrunokClientSearchRemoveErgList. The result is always 0.
BRUNOK_API LONG BrunokClientSearch(const ClientSearchCriteria* clients, const SessionSearchCriteria* sessions,
                                   LONG client_mode, CPointerArray* keys, CPointerArray* lines);
// Frees every key and line and empties both lists; either may be null.
BRUNOK_API void BrunokClientSearchRemoveErgList(CPointerArray* keys, CPointerArray* lines);
// Diagnostic: one box listing each entry of a client or session list as its key text and its name.
BRUNOK_API void DumpNumFK(const CPointerArray* entries);
