/*
 * Turns code and data pairs into an encoded selection text, decodes such a text back into its
 * codes, and collects the ids of list entries without taking ownership of them.
 */
#pragma once
// Selection texts made from codes and data, read back as codes, and the ids of a client's diet list.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/arrays/byte_buffer.h"
#include "common/arrays/growable_arrays.h"
#include "common/fuzzy/diet_entry.h"
#include "diet/selection_record.h"

namespace diet_lists {

inline std::string Text(const std::vector<std::pair<LONG, std::string>>& parts) {
  std::vector<selection::Choice> choices;
  // The reference matters: each choice borrows the string's bytes, and a copied pair would leave
  // its pointer dangling before Write.
  for (const auto& [code, data] : parts)
    choices.push_back({code, reinterpret_cast<const BYTE*>(data.data()), static_cast<DWORD>(data.size())});
  CByteBuffer record;
  // ASSERT_TRUE would not compile here, because the function returns a value.
  EXPECT_TRUE(selection::Write(choices, record));
  return record.EncodeText().get();
}

inline std::vector<LONG> Codes(const char* text) {
  CByteBuffer record;
  record.DecodeText(text);
  std::vector<LONG> codes;
  for (const selection::Entry& entry : selection::Entries(record)) codes.push_back(entry.code);
  return codes;
}

inline std::vector<LONG> Ids(const CPointerArray& list) {
  std::vector<LONG> ids;
  for (int i = 0; i < list.GetCount(); ++i) ids.push_back(static_cast<const KDDietEntry*>(list.GetAt(i))->m_id);
  return ids;
}

}  // namespace diet_lists
