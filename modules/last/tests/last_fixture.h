/*
 * Lets the tests write their input as short literals and compare results as plain values. Rows of
 * numbers become a profile that owns its definitions, while codes and sets go through
 * WriteStoredDirectory, so an expected block has exactly the bytes that writer gives. Such bytes
 * are put into a buffer with Into, and after the call under test the buffer, the answer text or
 * the profile is turned back into standard containers.
 */
#pragma once
// What the last module's tests share: small profiles, stored blocks built from their parts, and the
// module's malloc'ed texts read back.

#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "common/arrays/byte_buffer.h"
#include "common/fuzzy/esser.h"
#include "modules/common/stored_directory.h"
#include "modules/common/tests/block_bytes.h"
#include "tamsil/tamsil.h"

namespace last_test {

using Bytes = BlockBytes;

struct Nutrient {
  const char* code;
  double ref, low, upper, bad;
  WORD kind = kLimitNorm;
};

// A profile of definitions, each with its default presentation.
inline std::unique_ptr<CKDEsser> Profile(std::initializer_list<Nutrient> nutrients) {
  auto profile = std::make_unique<CKDEsser>();
  profile->m_group = 10001;
  for (const Nutrient& n : nutrients) {
    auto definition = std::make_unique<CKDFuzzy>();
    definition->m_code = n.code;
    definition->m_kind = n.kind;
    definition->m_ref = n.ref, definition->m_low = n.low, definition->m_upper = n.upper, definition->m_bad = n.bad;
    // The profile lives on the heap, so this pointer stays valid when the unique_ptr is returned.
    definition->m_owner = profile.get();
    // Tests name m_presentations[0], so there has to be one.
    definition->EnsurePresentation();
    profile->m_definitions.push_back(std::move(definition));
  }
  return profile;
}

inline StoredSet Set(const char* code, double ref, double low, double upper, double bad) {
  CKDFuzzy set;
  set.m_code = code;
  set.m_ref = ref, set.m_low = low, set.m_upper = upper, set.m_bad = bad;
  // Zeroed first, so that blocks can be compared byte for byte.
  StoredSet bytes{};
  set.SaveRecord(bytes.data());
  return bytes;
}

inline DWORD Id(const char* code) { return KNutMakeId(code); }

// A directory block of removed ids, added ids and sets.
inline Bytes Directory(std::vector<const char*> removed, std::vector<const char*> added,
                             std::vector<StoredSet> sets) {
  StoredChanges changes;
  for (const char* code : removed) changes.removed.push_back(Id(code));
  for (const char* code : added) changes.added.push_back(Id(code));
  changes.sets = std::move(sets);
  CByteBuffer block;
  WriteStoredDirectory(changes, block);
  Bytes bytes;
  for (DWORD i = 0; i < block.GetSize(); ++i) bytes.U8(block.GetData()[i]);
  return bytes;
}

inline std::vector<BYTE> Contents(const CByteBuffer& buffer) {
  return std::vector<BYTE>(buffer.GetData(), buffer.GetData() + buffer.GetSize());
}

// Takes over the text and frees it, so an answer may be passed only once. Null becomes a readable
// word that matches no expected text.
inline std::string Text(char* answer) {
  if (!answer) return "<null>";
  std::string text(answer);
  std::free(answer);
  return text;
}

inline std::vector<std::string> Codes(const CKDEsser& profile) {
  std::vector<std::string> codes;
  for (const auto& definition : profile.m_definitions) codes.push_back(definition->m_code.c_str());
  return codes;
}

}  // namespace last_test
