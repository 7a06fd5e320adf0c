#pragma once
// The basis module's texts: an object with its stored data described in one line for the selection
// dialog and the result displays, the indicator summary, and the list services that name the age bands
// of the recommendation groups.

#include <optional>

#include "common/arrays/byte_buffer.h"
#include "common/fuzzy/person_info.h"
#include "framework/cstring.h"
#include "framework/types.h"
#include "modules/basis/object_container.h"

class CPointerArray;

// The kinds of ListAgeBands: 1 the catering bands of every group, 2 the catering bands of one group
// selector, 4 the other bands of one group.
enum AgeBandKind { kBandsCatering = 1, kBandsCateringOfGroup = 2, kBandsOfGroup = 4 };

class CBasisDisplay {
 public:
  explicit CBasisDisplay(CObjectContainer& container) : container_(container) {}

  // A text from the C heap (the caller frees it) or null.
  char* GetDisplay(void* handle, CKDPersonInfo* subject, void* data, LONG mode);
  // Fills the caller's list with age bands (CKDAgeBand entries of the C heap).
  void ListAgeBands(CPointerArray* list, LONG group_code, int kind) const;
  // Appends "plus:" and the short names of the nutrients the stored data switch on; "unverändert" in
  // mode 0 when it lists none.
  static void TobrinSummary(const CDietObject* object, const SubObject* section, const CByteBuffer* data, LONG mode,
                            CString& text);
  // The codes of the indicators that are on ("keine." when none), as a new C-heap text, or null.
  static char* GetIndikatorParams(const CByteBuffer* data, CIndikatorSet* set, const CKDPersonInfo* person);

 private:
  // None where mode 0 answers null.
  std::optional<CString> Describe(void* handle, CKDPersonInfo* person, CByteBuffer* data, LONG mode) const;

  CObjectContainer& container_;
};
