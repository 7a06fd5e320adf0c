#pragma once
// The allergies of a client: the eater profile of the client's diet selection, which carries the client's
// allergy flag set. The diet library computes the profile and repairs a selection it cannot use; it
// gives those two operations here (EaterProfileSource). Without them no client has a profile, and the
// lookup reports it as the diet library would for an unusable selection.

#include <memory>

#include "common/allergy/al_flags.h"
#include "common/fuzzy/esser.h"
#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"

struct EaterProfileSource {
  // The profile of the selection, null when none can be made.
  std::unique_ptr<CKDEsser> (*get_esser)(void* selection_holder, const CString& selection) = nullptr;
  // Non-zero when the client's selection was made valid (the text then holds the valid selection).
  LONG (*make_valid_diet)(LONG unused, const CFK* client, void* selection_holder, CString* selection) = nullptr;
};
void SetEaterProfileSource(const EaterProfileSource& source);
// The diet library's profiles (its GetEsser); the library installs them at its start. It cannot make a
// selection valid yet, so an unusable selection stays without profile.
EaterProfileSource DietLibraryProfiles();

// The client's eater profile, null (reported by box, or by trace in the headless mode) when none can be
// made. With a name place, the client's first name and surname joined by a blank, also without profile.
std::unique_ptr<CKDEsser> GetEsserFromClient(const CFK& client, CString* name);

// The profile's allergy flag set into the set (eight words, selector bits set, texts untouched); false
// when the profile has none.
bool CopyClientFlags(const CKDEsser& profile, CAlFlags& flags);
