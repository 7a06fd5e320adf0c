#pragma once
// The eater profile of the basis module: a group's Esser makes a new profile from the person's section of
// the group, a modifier's changes the profile it is given. The section's atoms adjust the nutrients, the
// object's variables and indicators enter the profile's symbol table, shift records are recomputed and
// presentations attached. Before it returns the symbol table becomes the profile's stored variables, so
// the profile holds nothing of this module's code and the next module continues from its variables.

#include "common/arrays/byte_buffer.h"
#include "common/fuzzy/esser.h"
#include "common/fuzzy/person_info.h"
#include "framework/types.h"
#include "modules/basis/object_container.h"

// The Tobrin analysis modifiers, which also restrict the profile's nutrients from their stored data.
inline constexpr LONG kTobrinModifiers[] = {60001, 60002};
inline constexpr const char* kTobrinTag = "TobrinAnalyse.GMO";
// The nutrients the counsellor may add to the analysis's display.
bool IsTobrinSwitchable(const CString& code);
// The profile's error code for a person no section matches.
inline constexpr LONG kEsserNoSection = 21;
// Stored variables keep at most these many characters of their names and texts.
inline constexpr int kStoredNameLength = 31;
inline constexpr int kStoredTextLength = 255;

class CBasisEsser {
 public:
  explicit CBasisEsser(CObjectContainer& container) : container_(container) {}

  // A group: a new profile (the caller's from then on). A modifier: 0 when the profile was changed, 1 when
  // it failed. A handle that names no object: the profile passed, with error code 21.
  INT_PTR Esser(void* handle, CKDPersonInfo* person, CByteBuffer* data, CKDEsser* profile);

  // The work shared with the dialogs: steps from the section match to the stored variables. True when
  // every atom was applied and the profile passes its check.
  bool BuildProfile(CDietObject& object, CKDPersonInfo* person, CByteBuffer* data, CKDEsser& profile);

  // The number of atoms applied; it stops at the first atom the profile refuses.
  static int ApplySection(CKDEsser& profile, SubObject& section, const CKDPersonInfo& person);
  static void RefreshShifts(CKDEsser& profile, const SubObject& section);
  static void EnterVariables(CKDEsser& profile, const CDietObject& object);
  // The symbol table's variables and value tables move into the profile's stored variables.
  static void StoreVariables(CKDEsser& profile);
  // The switchable nutrients of the analysis that its stored data leave unmentioned are removed.
  static void AdjustTobrin(CKDEsser& profile, const CByteBuffer* data);

 private:
  void AttachPresentations(CKDEsser& profile) const;
  void CopyTables(CKDEsser& profile) const;

  CObjectContainer& container_;
};
