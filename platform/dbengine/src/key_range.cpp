/*
 * Turns the two end records of a range into lists of key terms, and tells how far the two lists
 * agree. RangeBounds adds terms for both ends in key order, so FixedTerms can pair them by
 * position alone.
 */
#include "key_range.h"

#include <algorithm>

namespace dbengine::detail {

// A blank equals only another blank, whatever else the two values hold. Otherwise all three
// members must agree, as the field's type is not known here.
bool SameValue(const Record::Value& a, const Record::Value& b) {
  if (a.blank || b.blank) return a.blank == b.blank;
  return a.number == b.number && a.real == b.real && a.bytes == b.bytes;
}

Result RangeBounds(const Layout& layout, const std::vector<std::uint16_t>& key_fields, const Record& low,
                   const Record& high, std::uint16_t fields, std::uint16_t low_partial, std::uint16_t high_partial,
                   std::vector<KeyTerm>& low_terms, std::vector<KeyTerm>& high_terms, const std::string& context) {
  const std::size_t partial_field = fields;  // key position (0-based) of the partly compared field
  if (fields > key_fields.size() || ((low_partial || high_partial) && partial_field >= key_fields.size()))
    return Fail(code::invalid_parameter, context);
  low_terms.clear();
  high_terms.clear();
  for (std::uint16_t i = 0; i < fields; ++i) {
    low_terms.push_back({key_fields[i], low.value(key_fields[i])});
    high_terms.push_back({key_fields[i], high.value(key_fields[i])});
  }
  if (!low_partial && !high_partial) return code::ok;
  const std::uint16_t field = key_fields[partial_field];
  // Field numbers count from 1, positions in the layout from 0.
  const FieldDesc& desc = layout.fields[field - 1];
  if (!desc.IsText()) {
    low_terms.clear();
    high_terms.clear();
    return Fail(code::invalid_field_type, desc.name);
  }
  // A text that begins with the high prefix lies at or below the prefix filled up with the last byte.
  if (low_partial) {
    KeyTerm term{field, low.value(field)};
    if (term.value.bytes.size() > low_partial) term.value.bytes.resize(low_partial);
    // An empty prefix becomes a blank, which orders first, so this end shuts no row out.
    term.value.blank = term.value.bytes.empty();
    low_terms.push_back(term);
  }
  if (high_partial) {
    KeyTerm term{field, high.value(field)};
    if (term.value.bytes.size() > high_partial) term.value.bytes.resize(high_partial);
    // With width 5 and a high prefix of 2, "Meier" becomes "Me" and three 0xFF bytes, so "Meyer"
    // still lies below it. The max keeps a prefix longer than the width from being cut.
    term.value.bytes.resize(std::max<std::size_t>(desc.width, term.value.bytes.size()), '\xFF');
    term.value.blank = false;
    high_terms.push_back(term);
  }
  return code::ok;
}

std::size_t FixedTerms(const std::vector<KeyTerm>& low, const std::vector<KeyTerm>& high) {
  std::size_t fixed = 0;
  // Stops at a blank because PgCursor turns the counted terms into "=", which no NULL satisfies.
  // Ends (7, 1) and (7, 5) give 1.
  while (fixed < low.size() && fixed < high.size() && !low[fixed].value.blank &&
         SameValue(low[fixed].value, high[fixed].value))
    ++fixed;
  return fixed;
}

}  // namespace dbengine::detail
