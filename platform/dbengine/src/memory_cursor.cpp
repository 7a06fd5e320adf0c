/*
 * Walks, searches and narrows records held in memory by way of lists of row numbers, so the
 * records themselves never move. Order fetches or sorts the list for the current key fields into
 * all_, SetRange cuts a stretch of it into order_, and place_ is a position in order_. The binary
 * searches are right only while they compare rows just as the sort did, so a change to
 * CompareValue has to suit both.
 */
#include "memory_cursor.h"

#include <algorithm>
#include <cstring>

#include "framework/host_path.h"

namespace dbengine::detail {

namespace {

// Negative, zero or positive as a orders before, with or after b. Blanks come before values and
// equal one another. The prefix cuts both sides, in bytes, and matters for texts and blobs only:
// with 2, "Meier" and "Meyer" are equal. Where the common bytes agree the shorter one comes first,
// "ab" before "abc".
inline int CompareValue(const FieldDesc& field, const Record::Value& a, const Record::Value& b, std::size_t prefix) {
  if (a.blank || b.blank) return int(!a.blank) - int(!b.blank);
  if (field.type == FieldType::float64) return a.real < b.real ? -1 : a.real > b.real ? 1 : 0;
  if (field.IsText() || field.IsBlob()) {
    const std::size_t na = std::min(a.bytes.size(), prefix), nb = std::min(b.bytes.size(), prefix);
    const int c = std::memcmp(a.bytes.data(), b.bytes.data(), std::min(na, nb));
    return c != 0 ? c : na < nb ? -1 : na > nb ? 1 : 0;
  }
  return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
}

}  // namespace

MemoryCursor::MemoryCursor(std::shared_ptr<const Layout> layout, Rows rows, std::vector<Index> indexes,
                           std::string name)
    : MemoryCursor(std::move(layout), std::make_shared<const Rows>(std::move(rows)), std::move(indexes),
                   std::move(name)) {}

MemoryCursor::MemoryCursor(std::shared_ptr<const Layout> layout, std::shared_ptr<const Rows> rows,
                           std::vector<Index> indexes, std::string name, std::shared_ptr<Orders> orders)
    : rows_(std::move(rows)),
      indexes_(std::move(indexes)),
      name_(std::move(name)),
      built_(orders ? std::move(orders) : std::make_shared<Orders>()) {
  // Order reads the layout, so it is set first.
  layout_ = std::move(layout);
  writable_ = false;
  Order();
}

// Makes the order of key_fields_ current, which callers set beforehand. It also drops any range
// and puts the cursor before the first row.
void MemoryCursor::Order() {
  // An index is sorted once, at its first use, and kept for every later switch to it.
  Orders& orders = *built_;
  // Looked up by the field list, not the index name, so two indexes on the same fields share one
  // sorted list.
  auto built =
      std::find_if(orders.begin(), orders.end(), [&](const auto& entry) { return entry.first == key_fields_; });
  if (built == orders.end()) {
    const Rows& rows = *rows_;
    std::vector<std::size_t> order(rows.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Stable, so rows with equal keys keep their order in rows_. With no key fields all rows are
    // equal and the list stays 0, 1, 2 and so on.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      for (std::uint16_t field : key_fields_) {
        const int c =
            CompareValue(layout_->fields[field - 1], rows[a].value(field), rows[b].value(field), std::string::npos);
        if (c != 0) return c < 0;
      }
      return false;
    });
    orders.emplace_back(key_fields_, std::move(order));
    // Adding an entry may move the others, so the iterator is taken anew.
    built = orders.end() - 1;
  }
  all_ = built->second;
  order_ = all_;
  place_ = -1;
}

// Compares the first `fields` key fields whole and, when partial is not 0, the next one on that
// many bytes. With fields 1 and partial 2, the second key field is compared on two bytes.
int MemoryCursor::CompareKey(const Record& row, const Record& key, std::size_t fields, std::size_t partial) const {
  const std::size_t count = std::min(fields + (partial ? 1 : 0), key_fields_.size());
  const std::vector<FieldDesc>& descs = layout_->fields;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint16_t field = key_fields_[i];
    const int c =
        CompareValue(descs[field - 1], row.value(field), key.value(field), i < fields ? std::string::npos : partial);
    if (c != 0) return c;
  }
  return 0;
}

Result MemoryCursor::SetToBegin() {
  place_ = -1;
  return code::ok;
}

Result MemoryCursor::SetToEnd() {
  place_ = static_cast<long>(order_.size());
  return code::ok;
}

Result MemoryCursor::Next(Record* record) {
  // The size is cast to signed because place_ may be -1, which an unsigned comparison would take
  // for a huge number. At the end the cursor rests past the last row, so a Prior from there
  // returns that last row.
  if (place_ + 1 >= static_cast<long>(order_.size())) {
    place_ = static_cast<long>(order_.size());
    return code::end_of_table;
  }
  ++place_;
  if (record) *record = (*rows_)[order_[place_]];
  return code::ok;
}

Result MemoryCursor::Prior(Record* record) {
  // Also covers an empty order, where past the last is place 0.
  if (place_ <= 0) {
    place_ = -1;
    return code::begin_of_table;
  }
  --place_;
  if (record) *record = (*rows_)[order_[place_]];
  return code::ok;
}

Result MemoryCursor::Current(Record* record) {
  if (place_ < 0) return code::begin_of_table;
  if (place_ >= static_cast<long>(order_.size())) return code::end_of_table;
  if (record) *record = (*rows_)[order_[place_]];
  return code::ok;
}

Result MemoryCursor::RecordCount(std::uint32_t& count) {
  count = static_cast<std::uint32_t>(order_.size());
  return code::ok;
}

// Index names are tried before field names, both without regard to case. A name that matches
// neither leaves the order, range and place as they were.
Result MemoryCursor::SwitchIndex(const std::string& name) {
  if (name.empty()) {  // the primary order: the records as they stand in the file
    key_fields_.clear();
    Order();
    return code::ok;
  }
  for (const Index& index : indexes_)
    if (framework::EqualsNoCaseAnsi(index.name, name)) {
      key_fields_ = index.fields;
      Order();
      return code::ok;
    }
  // A tag named as a field orders by that field.
  for (const FieldDesc& field : layout_->fields)
    if (!name.empty() && framework::EqualsNoCaseAnsi(field.name, name)) {
      // Kept as an index of its own, so the next switch to this name ends in the loop above.
      indexes_.push_back({name, {field.number}});
      key_fields_ = {field.number};
      Order();
      return code::ok;
    }
  return Fail(code::index_not_found, name);
}

// Finds the first row of the current range whose leading key fields equal the key's. When none
// does, place_ stays where it was.
Result MemoryCursor::SearchKey(const Record& key, std::uint16_t fields, Record* record) {
  if (fields == 0 || fields > key_fields_.size()) return Fail(code::invalid_parameter, name_);
  const Rows& rows = *rows_;
  std::vector<std::size_t>::const_iterator first;
  const std::uint16_t field = key_fields_[0];
  if (fields == 1 && layout_->fields[field - 1].IsText() && !key.value(field).blank) {
    // A search by one text, as of a food by its code: the bytes compared as they stand.
    const std::string_view wanted = key.value(field).bytes;
    // Blanks count as below because the sort put them first. The string_view comparison orders
    // bytes as unsigned, as memcmp does in CompareValue, so it agrees with the sort.
    auto below = [&](std::size_t row) {
      const Record::Value& value = rows[row].value(field);
      return value.blank || std::string_view(value.bytes) < wanted;
    };
    first = std::partition_point(order_.cbegin(), order_.cend(), below);
    if (first == order_.cend() || rows[*first].value(field).blank || rows[*first].value(field).bytes != wanted)
      return code::record_not_found;
  } else {
    // Lands on the first row not below the key, which need not match it. In keys 3, 5, 5, 8 a
    // search for 5 stops at the first 5, while one for 6 stops at 8 and is refused by the check
    // that follows.
    first = std::partition_point(order_.cbegin(), order_.cend(),
                                 [&](std::size_t row) { return CompareKey(rows[row], key, fields, 0) < 0; });
    if (first == order_.cend() || CompareKey(rows[*first], key, fields, 0) != 0) return code::record_not_found;
  }
  place_ = static_cast<long>(first - order_.begin());
  if (record) *record = (*rows_)[*first];
  return code::ok;
}

// Cuts from all_, not order_, so a new range replaces the earlier one instead of narrowing it.
// With fields 0 and no partial lengths each comparison gives 0 and the range holds all rows.
Result MemoryCursor::SetRange(const Record& low, const Record& high, std::uint16_t fields, std::uint16_t low_partial,
                              std::uint16_t high_partial) {
  if (fields > key_fields_.size() || ((low_partial || high_partial) && fields >= key_fields_.size()))
    return Fail(code::invalid_parameter, name_);
  // The records are in key order: the range is one stretch of it.
  const auto first = std::partition_point(all_.begin(), all_.end(), [&](std::size_t row) {
    return CompareKey((*rows_)[row], low, fields, low_partial) < 0;
  });
  // The search starts at first, so a low end above the high end gives an empty range. The <= keeps
  // rows equal to the high end: keys 1, 3, 3, 7 with both ends 3 give the two middle rows. A high
  // prefix needs no filling up here, as CompareKey cuts the row's text to the same length.
  const auto last = std::partition_point(
      first, all_.end(), [&](std::size_t row) { return CompareKey((*rows_)[row], high, fields, high_partial) <= 0; });
  order_.assign(first, last);
  place_ = -1;
  return code::ok;
}

Result MemoryCursor::ResetRange() {
  // The full order was kept in all_, so nothing is sorted again.
  order_ = all_;
  place_ = -1;
  return code::ok;
}

}  // namespace dbengine::detail
