#pragma once
// The bounds of a cursor's range as key terms, the same for every back end: the first fields of the key
// at both ends, and a text field after them compared on its leading bytes only.

#include <cstdint>
#include <string>
#include <vector>

#include "dbengine/record.h"
#include "dbengine/result.h"

namespace dbengine::detail {

struct KeyTerm {
  std::uint16_t field;  // 0: the row id
  Record::Value value;
};

bool SameValue(const Record::Value& a, const Record::Value& b);

// The terms of a range on the first `fields` key fields, a partial length adding the next one. Fails
// with invalid_parameter (the terms untouched) or, when the partly compared field is no text, with
// invalid_field_type (the terms empty).
Result RangeBounds(const Layout& layout, const std::vector<std::uint16_t>& key_fields, const Record& low,
                   const Record& high, std::uint16_t fields, std::uint16_t low_partial, std::uint16_t high_partial,
                   std::vector<KeyTerm>& low_terms, std::vector<KeyTerm>& high_terms, const std::string& context);

// How many leading terms hold one value, not blank, at both ends.
std::size_t FixedTerms(const std::vector<KeyTerm>& low, const std::vector<KeyTerm>& high);

}  // namespace dbengine::detail
