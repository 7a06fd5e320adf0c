/*
 * Stores one cell's content and look, and combines such records by full copy or by overlay. Nearly
 * all properties have an unset mark (-1, null or empty) that the overlay skips; those without one
 * travel with the data type or the limit mode that gives them meaning. The typed setters write the
 * value or parts, the text and the data type together, while the number getters read the text
 * back. Pens, fonts and bitmaps are shared handles that a cell never deletes; the extra data block
 * is its own and is copied byte by byte.
 */
#include "common/grid/grid_cell.h"

#include <cstring>
#include <new>

#include "common/numbers/c_number_conversion.h"
#include "common/numbers/format_number.h"

namespace {

// Colours count as set when the value is 0 or more as a signed number, as every other property does.
bool IsSetColor(COLORREF color) { return static_cast<LONG>(color) >= 0; }

}  // namespace

CGridCell::CGridCell() { Reset(); }

CGridCell::~CGridCell() { Reset(); }

// The default constructor runs first because CopyFrom leaves some fields alone when the source's
// type is unset or it is not joined.
CGridCell::CGridCell(const CGridCell& other) : CGridCell() { CopyFrom(other); }

CGridCell& CGridCell::operator=(const CGridCell& other) {
  if (this != &other) CopyFrom(other);
  return *this;
}

void CGridCell::Reset() {
  text_.Empty();
  mask_.Empty();
  choice_list_.Empty();
  // The handles are only forgotten here; the objects behind them belong to someone else.
  border_pen_ = nullptr;
  font_ = nullptr;
  bitmap_ = nullptr;
  joined_ = 0;
  number_attr1_ = 0;
  number_attr2_ = 0;
  // Decimals and the two number attributes have no unset mark, so they go back to plain defaults.
  decimals_ = kGridDefaultDecimals;
  data_type_ = kGridUnset;
  limit_mode_ = kGridUnset;
  spare_word_ = kGridUnset;
  text_color_ = back_color_ = highlight_text_color_ = highlight_back_color_ = kGridColorUnset;
  alignment_ = kGridUnset;
  border_style_ = kGridUnset;
  read_only_ = kGridUnset;
  cell_type_id_ = kGridUnset;
  cell_type_style_ = kGridUnset;
  join_origin_ = join_column_ = join_row_ = kGridUnset;
  source_column_ = kGridUnset;
  source_index_ = kGridUnset;
  font_flags_ = kGridUnset;
  FreeExtraData();
}

void CGridCell::CopyExtraDataFrom(const CGridCell& other) {
  if (other.GetExtraData() == nullptr) {
    FreeExtraData();
    return;
  }
  // The old block is freed before the new one is made. If the allocation fails, the cell ends up
  // without extra data and no error is reported.
  void* block = AllocExtraData(other.extra_data_size_);
  if (block != nullptr) std::memcpy(block, other.extra_data_.get(), static_cast<std::size_t>(other.extra_data_size_));
}

// The date and time parts and their ranges travel with the data type: a date cell stored in a data source
// and read back still knows its date.
void CGridCell::CopyFrom(const CGridCell& other) {
  // Needed for more than speed: copying the extra data onto itself would free the block before
  // reading it.
  if (this == &other) return;
  text_ = other.text_;
  mask_ = other.mask_;
  choice_list_ = other.choice_list_;
  data_type_ = other.data_type_;
  // With an unset type the target keeps its own value, decimals, attributes and parts; the unset
  // type copied above says that they don't count.
  if (other.data_type_ >= 0) {
    value_ = other.value_;
    number_attr1_ = other.number_attr1_;
    decimals_ = other.decimals_;
    number_attr2_ = other.number_attr2_;
    for (int i = 0; i < 3; ++i) {
      date_time_parts_[i] = other.date_time_parts_[i];
      range_min_parts_[i] = other.range_min_parts_[i];
      range_max_parts_[i] = other.range_max_parts_[i];
    }
  }
  spare_word_ = other.spare_word_;
  limit_mode_ = other.limit_mode_;
  // The limits are copied whatever the limit mode, unlike in MergeFrom, which takes them only with
  // a set mode.
  min_value_ = other.min_value_;
  max_value_ = other.max_value_;
  text_color_ = other.text_color_;
  back_color_ = other.back_color_;
  highlight_text_color_ = other.highlight_text_color_;
  highlight_back_color_ = other.highlight_back_color_;
  alignment_ = other.alignment_;
  border_style_ = other.border_style_;
  // Both cells now refer to the same pen, font and bitmap, which must outlive them both.
  border_pen_ = other.border_pen_;
  font_ = other.font_;
  bitmap_ = other.bitmap_;
  read_only_ = other.read_only_;
  cell_type_id_ = other.cell_type_id_;
  cell_type_style_ = other.cell_type_style_;
  joined_ = other.joined_;
  // For a source that is not joined the old place stays in the fields, but GetJoin doesn't hand it
  // out while the mark is 0.
  if (other.joined_ != 0) {
    join_origin_ = other.join_origin_;
    join_column_ = other.join_column_;
    join_row_ = other.join_row_;
  }
  source_column_ = other.source_column_;
  source_index_ = other.source_index_;
  font_flags_ = other.font_flags_;
  CopyExtraDataFrom(other);
}

void CGridCell::CopyTo(CGridCell& other) const { other.CopyFrom(*this); }

// Lays the set properties of the source over this cell. If this cell has alignment 4 and the
// source has alignment -1 and back colour 255, the result keeps 4 and takes 255. Nothing can be
// unset this way; that takes Reset or a full copy.
void CGridCell::MergeFrom(const CGridCell& other) {
  if (this == &other) return;
  // Empty counts as unset for the three strings, so an overlay can't blank a text below it.
  if (!other.text_.IsEmpty()) text_ = other.text_;
  if (!other.mask_.IsEmpty()) mask_ = other.mask_;
  if (!other.choice_list_.IsEmpty()) choice_list_ = other.choice_list_;
  // The type vouches for everything in this block: decimals set on a source without a data type
  // are not carried over.
  if (other.data_type_ >= 0) {
    data_type_ = other.data_type_;
    value_ = other.value_;
    number_attr1_ = other.number_attr1_;
    decimals_ = other.decimals_;
    number_attr2_ = other.number_attr2_;
    for (int i = 0; i < 3; ++i) {
      date_time_parts_[i] = other.date_time_parts_[i];
      range_min_parts_[i] = other.range_min_parts_[i];
      range_max_parts_[i] = other.range_max_parts_[i];
    }
  }
  if (other.spare_word_ >= 0) spare_word_ = other.spare_word_;
  // The limits have no unset mark of their own, so they count only with a set mode.
  if (other.limit_mode_ >= 0) {
    limit_mode_ = other.limit_mode_;
    min_value_ = other.min_value_;
    max_value_ = other.max_value_;
  }
  if (IsSetColor(other.text_color_)) text_color_ = other.text_color_;
  if (IsSetColor(other.back_color_)) back_color_ = other.back_color_;
  if (IsSetColor(other.highlight_text_color_)) highlight_text_color_ = other.highlight_text_color_;
  if (IsSetColor(other.highlight_back_color_)) highlight_back_color_ = other.highlight_back_color_;
  if (other.alignment_ >= 0) alignment_ = other.alignment_;
  if (other.border_style_ >= 0) border_style_ = other.border_style_;
  // 0 is a set value: a source with read-only 0 overrides a 1 below it.
  if (other.read_only_ >= 0) read_only_ = other.read_only_;
  if (other.cell_type_id_ >= 0) cell_type_id_ = other.cell_type_id_;
  if (other.cell_type_style_ >= 0) cell_type_style_ = other.cell_type_style_;
  if (other.source_column_ >= 0) source_column_ = other.source_column_;
  if (other.source_index_ >= 0) source_index_ = other.source_index_;
  if (other.font_flags_ >= 0) font_flags_ = other.font_flags_;
  if (other.border_pen_ != nullptr) border_pen_ = other.border_pen_;
  if (other.font_ != nullptr) font_ = other.font_;
  if (other.bitmap_ != nullptr) bitmap_ = other.bitmap_;
  // A source that is not joined leaves an existing join in place.
  if (other.joined_ == 1) {
    joined_ = 1;
    join_origin_ = other.join_origin_;
    join_column_ = other.join_column_;
    join_row_ = other.join_row_;
  }
  // The block is replaced as a whole, never mixed with the one already here.
  if (other.GetExtraData() != nullptr) CopyExtraDataFrom(other);
}

void CGridCell::MergeTo(CGridCell& other) const { other.MergeFrom(*this); }

int CGridCell::SetText(const char* text) {
  // Null is stored as an empty text. Value and data type stay as they are, so after this GetValue
  // may differ from GetNumber, which reads the text.
  text_ = text ? text : "";
  return 0;
}

int CGridCell::GetText(CString& text) const {
  text = text_;
  return 0;
}

int CGridCell::AppendText(const char* text) {
  // Unlike in SetText, null changes nothing.
  if (text) text_ += text;
  return 0;
}

int CGridCell::SetMask(const char* mask) {
  mask_ = mask ? mask : "";
  return 0;
}

int CGridCell::GetMask(CString& mask) const {
  mask = mask_;
  return 0;
}

int CGridCell::SetChoiceList(const char* list) {
  choice_list_ = list ? list : "";
  return 0;
}

int CGridCell::GetChoiceList(CString& list) const {
  list = choice_list_;
  return 0;
}

int CGridCell::SetNumber(double value) {
  value_ = value;
  // Uses the decimals in force now, so SetDecimals has to come before. The value keeps its full
  // precision, but GetNumber later sees only what the text shows: 1.23456 with 2 decimals is read
  // back without its last digits.
  text_ = FormatNumber(value, decimals_);
  data_type_ = kGridTypeNumber;
  return 0;
}

double CGridCell::GetNumber() const { return TextToDouble(text_); }

int CGridCell::GetTextAsInt(int& value) const {
  value = TextToLong(text_);
  return 0;
}

int CGridCell::GetTextAsLong(LONG& value) const {
  value = TextToLong(text_);
  return 0;
}

int CGridCell::GetTextAsFloat(float& value) const {
  value = static_cast<float>(TextToDouble(text_));
  return 0;
}

int CGridCell::GetTextAsDouble(double& value) const {
  value = TextToDouble(text_);
  return 0;
}

int CGridCell::SetBool(int flag) {
  data_type_ = kGridTypeBool;
  value_ = flag ? 1.0 : 0.0;
  text_ = flag ? "True" : "False";
  return 0;
}

int CGridCell::GetBool() const {
  // Checked first, as the next line reads the first character.
  if (text_.IsEmpty()) return 0;
  if (text_[0] == 'T' || text_[0] == 't') return 1;
  // Any text not starting with T or t is read as a number: "12" gives 1, "0" gives 0.
  return TextToLong(text_) != 0 ? 1 : 0;
}

int CGridCell::SetDate(int day, int month, int year) {
  // Parts are kept in 16 bits, smallest unit first, in the same three slots that SetTime uses; the
  // data type tells which of the two they hold.
  date_time_parts_[0] = static_cast<SHORT>(day);
  date_time_parts_[1] = static_cast<SHORT>(month);
  date_time_parts_[2] = static_cast<SHORT>(year);
  data_type_ = kGridTypeDate;
  // The result is not passed on: parts that make no date leave an empty text, while the parts and
  // the type stay set.
  FormatDate(day, month, year, text_);
  return 0;
}

int CGridCell::SetTime(int second, int minute, int hour) {
  date_time_parts_[0] = static_cast<SHORT>(second);
  date_time_parts_[1] = static_cast<SHORT>(minute);
  date_time_parts_[2] = static_cast<SHORT>(hour);
  data_type_ = kGridTypeTime;
  // As with dates, parts outside the clock show only as an empty text.
  FormatTime(second, minute, hour, text_);
  return 0;
}

int CGridCell::GetDate(int& day, int& month, int& year) const {
  day = date_time_parts_[0];
  month = date_time_parts_[1];
  year = date_time_parts_[2];
  return 0;
}

// Works because both kinds share the slots in the same order. The data type is not checked, so a
// date cell would hand out its day as the second.
int CGridCell::GetTime(int& second, int& minute, int& hour) const { return GetDate(second, minute, hour); }

int CGridCell::SetRangeMinParts(int first, int second, int third) {
  // Same order as the cell's own parts: day, month, year for a date, or second, minute, hour for a
  // time.
  range_min_parts_[0] = static_cast<SHORT>(first);
  range_min_parts_[1] = static_cast<SHORT>(second);
  range_min_parts_[2] = static_cast<SHORT>(third);
  return 0;
}

int CGridCell::GetRangeMinParts(int& first, int& second, int& third) const {
  first = range_min_parts_[0];
  second = range_min_parts_[1];
  third = range_min_parts_[2];
  return 0;
}

int CGridCell::SetRangeMaxParts(int first, int second, int third) {
  range_max_parts_[0] = static_cast<SHORT>(first);
  range_max_parts_[1] = static_cast<SHORT>(second);
  range_max_parts_[2] = static_cast<SHORT>(third);
  return 0;
}

int CGridCell::GetRangeMaxParts(int& first, int& second, int& third) const {
  first = range_max_parts_[0];
  second = range_max_parts_[1];
  third = range_max_parts_[2];
  return 0;
}

int CGridCell::SetRange(int minValue, int maxValue) {
  // Sets the limits only. Without SetLimitMode they are not passed on by MergeFrom.
  min_value_ = minValue;
  max_value_ = maxValue;
  return 0;
}

int CGridCell::SetRangeRaw(DWORD min_low, DWORD min_high, DWORD max_low, DWORD max_high) {
  // Each double is put together from its bits, not converted from a number: high 0x3FF00000 with
  // low 0 gives 1.0. The copy through memcpy avoids reading an integer as a double by a cast.
  const std::uint64_t min_bits = (std::uint64_t(min_high) << 32) | min_low;
  const std::uint64_t max_bits = (std::uint64_t(max_high) << 32) | max_low;
  std::memcpy(&min_value_, &min_bits, sizeof min_value_);
  std::memcpy(&max_value_, &max_bits, sizeof max_value_);
  return 0;
}

namespace {

// Truncation towards zero, held to the 64-bit range (a NaN gives 0) instead of undefined behaviour.
std::int64_t TruncateToInt64(double value) {
  // Only a NaN differs from itself.
  if (!(value == value)) return 0;
  // This constant is 2 to the power of 63 as a double, one more than INT64_MAX, so equality has to
  // be caught as well. Between the limits the cast drops the fraction: 2.9 gives 2 and -2.9 gives
  // -2.
  if (value >= 9.2233720368547758e18) return INT64_MAX;
  if (value <= -9.2233720368547758e18) return INT64_MIN;
  return static_cast<std::int64_t>(value);
}

}  // namespace

std::int64_t CGridCell::GetMinInt() const { return TruncateToInt64(min_value_); }

std::int64_t CGridCell::GetMaxInt() const { return TruncateToInt64(max_value_); }

int CGridCell::SetDecimals(int decimals) {
  // The text is not formatted again; the new count takes effect with the next SetNumber.
  decimals_ = static_cast<SHORT>(decimals);
  return 0;
}

int CGridCell::SetNumberAttr1(int value) {
  number_attr1_ = static_cast<SHORT>(value);
  return 0;
}

int CGridCell::SetNumberAttr2(int value) {
  number_attr2_ = static_cast<SHORT>(value);
  return 0;
}

int CGridCell::SetDataType(int type) {
  // Changes the type alone, converting neither text nor value.
  data_type_ = static_cast<SHORT>(type);
  return 0;
}

int CGridCell::SetLimitMode(int mode) {
  limit_mode_ = static_cast<SHORT>(mode);
  return 0;
}

int CGridCell::SetSpareWord(int value) {
  spare_word_ = static_cast<SHORT>(value);
  return 0;
}

int CGridCell::SetTextColor(COLORREF color) {
  // A colour with its top bit set counts as unset when merging, not just kGridColorUnset.
  text_color_ = color;
  return 0;
}

int CGridCell::SetBackColor(COLORREF color) {
  back_color_ = color;
  return 0;
}

int CGridCell::SetHighlightTextColor(COLORREF color) {
  highlight_text_color_ = color;
  return 0;
}

int CGridCell::SetHighlightBackColor(COLORREF color) {
  highlight_back_color_ = color;
  return 0;
}

int CGridCell::SetAlignment(int flags) {
  // 0 is a real setting, left and top, and overrides another cell in a merge; -1 returns the
  // property to unset.
  alignment_ = static_cast<SHORT>(flags);
  return 0;
}

int CGridCell::SetBorderStyle(int flags) {
  border_style_ = static_cast<SHORT>(flags);
  return 0;
}

int CGridCell::SetBorderPen(HPEN pen) {
  border_pen_ = pen;
  return 0;
}

int CGridCell::SetFontHandle(HFONT font) {
  // Leaves the font flags alone, whereas the SetFont template sets both.
  font_ = font;
  return 0;
}

int CGridCell::SetFontFlags(int flags) {
  font_flags_ = flags;
  return 0;
}

int CGridCell::SetBitmapHandle(HBITMAP bitmap) {
  bitmap_ = bitmap;
  return 0;
}

int CGridCell::SetReadOnly(int flag) {
  read_only_ = static_cast<SHORT>(flag);
  return 0;
}

int CGridCell::SetCellType(int id) {
  cell_type_id_ = id;
  return 0;
}

int CGridCell::SetTypeStyle(int flags) {
  cell_type_style_ = flags;
  return 0;
}

int CGridCell::SetSourceColumn(int column) {
  // Cut to 16 bits, so columns above 32767 don't survive; negative ones count as unset when
  // merging.
  source_column_ = static_cast<SHORT>(column);
  return 0;
}

int CGridCell::SetSourceIndex(int index) {
  source_index_ = static_cast<SHORT>(index);
  return 0;
}

int CGridCell::SetJoin(int origin, int column, int row) {
  // For a range from column 2, row 3 to column 4, row 5, the origin stores 4, 5 and each other
  // cell stores 2, 3.
  join_origin_ = origin;
  join_column_ = column;
  join_row_ = row;
  joined_ = 1;
  return 0;
}

int CGridCell::GetJoin(int& origin, int& column, int& row) const {
  if (joined_ == 0) return 1;
  origin = join_origin_;
  column = join_column_;
  row = join_row_;
  return 0;
}

int CGridCell::ClearJoin() {
  // Dropping the mark is enough, since GetJoin and both copies look at it before they use the
  // place.
  joined_ = 0;
  return 0;
}

void* CGridCell::AllocExtraData(int size) {
  // Runs before the size is checked, so a negative size also removes the old block.
  FreeExtraData();
  if (size < 0) return nullptr;
  // A block of 0 bytes is still a block: the caller asked for one to be attached.
  extra_data_.reset(new (std::nothrow) BYTE[size > 0 ? static_cast<std::size_t>(size) : 1]);
  if (!extra_data_) return nullptr;
  // Set only once the block exists, so a failed call leaves the cell plainly without one.
  extra_data_present_ = 1;
  extra_data_size_ = size;
  return extra_data_.get();
}

int CGridCell::FreeExtraData() {
  extra_data_.reset();
  extra_data_present_ = 0;
  extra_data_size_ = 0;
  return 0;
}

void* CGridCell::GetExtraData() const { return extra_data_present_ ? extra_data_.get() : nullptr; }

// 0 can mean no block or an empty one; GetExtraData tells them apart by returning null only for
// the first.
int CGridCell::GetExtraDataSize() const { return extra_data_present_ ? extra_data_size_ : 0; }
