#pragma once
// The reference values of every recommendation group for a display module: the group module lists the
// groups, and the client's modifiers are applied to each group's reference person.

#include <vector>

#include "common/fuzzy/reference_values.h"
#include "framework/cstring.h"
#include "framework/types.h"

class CKDEsser;
class CKDFuzzy;
class CKDGMFunc;
class CPointerArray;

namespace morvax {

struct ReferenceRequest {
  const char* clientSelection = nullptr;
  const char* groupSelection = nullptr;  // the selection applied to every group; null: the client's
  LONG groupSelector = 0;
  BOOL catering = 0;
  BOOL keep = 0;  // keep groups for which no profile could be built
};

// Fills the holder and appends each group's profile to profiles (the caller deletes them); 1 when every
// group gave a profile (or there was none), 0 otherwise or without a holder.
BOOL GetEsserAllGroups(const CKDGMFunc& set, CPointerArray& profiles, CKDReferenceHolder* holder,
                       const ReferenceRequest& request);

// The delivered group records in the order the display lists them; equal keys keep their order.
void SortGroupRecords(std::vector<CKDAgeBand*>& groups, const CKDReferenceOptions& options, BOOL catering);

}  // namespace morvax
