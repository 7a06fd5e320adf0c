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

CGridCell::CGridCell(const CGridCell& other) : CGridCell() { CopyFrom(other); }

CGridCell& CGridCell::operator=(const CGridCell& other) {
  if (this != &other) CopyFrom(other);
  return *this;
}

void CGridCell::Reset() {
  text_.Empty();
  mask_.Empty();
  choiceList_.Empty();
  borderPen_ = nullptr;
  font_ = nullptr;
  bitmap_ = nullptr;
  joined_ = 0;
  numberAttr1_ = 0;
  numberAttr2_ = 0;
  decimals_ = kGridDefaultDecimals;
  dataType_ = kGridUnset;
  limitMode_ = kGridUnset;
  spareWord_ = kGridUnset;
  textColor_ = backColor_ = highlightTextColor_ = highlightBackColor_ = kGridColorUnset;
  alignment_ = kGridUnset;
  borderStyle_ = kGridUnset;
  readOnly_ = kGridUnset;
  cellTypeId_ = kGridUnset;
  cellTypeStyle_ = kGridUnset;
  joinOrigin_ = joinColumn_ = joinRow_ = kGridUnset;
  sourceColumn_ = kGridUnset;
  sourceIndex_ = kGridUnset;
  fontFlags_ = kGridUnset;
  FreeExtraData();
}

void CGridCell::CopyExtraDataFrom(const CGridCell& other) {
  if (other.GetExtraData() == nullptr) {
    FreeExtraData();
    return;
  }
  void* block = AllocExtraData(other.extraDataSize_);
  if (block != nullptr) std::memcpy(block, other.extraData_.get(), static_cast<std::size_t>(other.extraDataSize_));
}

// The date and time parts and their ranges travel with the data type: a date cell stored in a data source
// and read back still knows its date.
void CGridCell::CopyFrom(const CGridCell& other) {
  if (this == &other) return;
  text_ = other.text_;
  mask_ = other.mask_;
  choiceList_ = other.choiceList_;
  dataType_ = other.dataType_;
  if (other.dataType_ >= 0) {
    value_ = other.value_;
    numberAttr1_ = other.numberAttr1_;
    decimals_ = other.decimals_;
    numberAttr2_ = other.numberAttr2_;
    for (int i = 0; i < 3; ++i) {
      dateTimeParts_[i] = other.dateTimeParts_[i];
      rangeMinParts_[i] = other.rangeMinParts_[i];
      rangeMaxParts_[i] = other.rangeMaxParts_[i];
    }
  }
  spareWord_ = other.spareWord_;
  limitMode_ = other.limitMode_;
  minValue_ = other.minValue_;
  maxValue_ = other.maxValue_;
  textColor_ = other.textColor_;
  backColor_ = other.backColor_;
  highlightTextColor_ = other.highlightTextColor_;
  highlightBackColor_ = other.highlightBackColor_;
  alignment_ = other.alignment_;
  borderStyle_ = other.borderStyle_;
  borderPen_ = other.borderPen_;
  font_ = other.font_;
  bitmap_ = other.bitmap_;
  readOnly_ = other.readOnly_;
  cellTypeId_ = other.cellTypeId_;
  cellTypeStyle_ = other.cellTypeStyle_;
  joined_ = other.joined_;
  if (other.joined_ != 0) {
    joinOrigin_ = other.joinOrigin_;
    joinColumn_ = other.joinColumn_;
    joinRow_ = other.joinRow_;
  }
  sourceColumn_ = other.sourceColumn_;
  sourceIndex_ = other.sourceIndex_;
  fontFlags_ = other.fontFlags_;
  CopyExtraDataFrom(other);
}

void CGridCell::CopyTo(CGridCell& other) const { other.CopyFrom(*this); }

void CGridCell::MergeFrom(const CGridCell& other) {
  if (this == &other) return;
  if (!other.text_.IsEmpty()) text_ = other.text_;
  if (!other.mask_.IsEmpty()) mask_ = other.mask_;
  if (!other.choiceList_.IsEmpty()) choiceList_ = other.choiceList_;
  if (other.dataType_ >= 0) {
    dataType_ = other.dataType_;
    value_ = other.value_;
    numberAttr1_ = other.numberAttr1_;
    decimals_ = other.decimals_;
    numberAttr2_ = other.numberAttr2_;
    for (int i = 0; i < 3; ++i) {
      dateTimeParts_[i] = other.dateTimeParts_[i];
      rangeMinParts_[i] = other.rangeMinParts_[i];
      rangeMaxParts_[i] = other.rangeMaxParts_[i];
    }
  }
  if (other.spareWord_ >= 0) spareWord_ = other.spareWord_;
  if (other.limitMode_ >= 0) {
    limitMode_ = other.limitMode_;
    minValue_ = other.minValue_;
    maxValue_ = other.maxValue_;
  }
  if (IsSetColor(other.textColor_)) textColor_ = other.textColor_;
  if (IsSetColor(other.backColor_)) backColor_ = other.backColor_;
  if (IsSetColor(other.highlightTextColor_)) highlightTextColor_ = other.highlightTextColor_;
  if (IsSetColor(other.highlightBackColor_)) highlightBackColor_ = other.highlightBackColor_;
  if (other.alignment_ >= 0) alignment_ = other.alignment_;
  if (other.borderStyle_ >= 0) borderStyle_ = other.borderStyle_;
  if (other.readOnly_ >= 0) readOnly_ = other.readOnly_;
  if (other.cellTypeId_ >= 0) cellTypeId_ = other.cellTypeId_;
  if (other.cellTypeStyle_ >= 0) cellTypeStyle_ = other.cellTypeStyle_;
  if (other.sourceColumn_ >= 0) sourceColumn_ = other.sourceColumn_;
  if (other.sourceIndex_ >= 0) sourceIndex_ = other.sourceIndex_;
  if (other.fontFlags_ >= 0) fontFlags_ = other.fontFlags_;
  if (other.borderPen_ != nullptr) borderPen_ = other.borderPen_;
  if (other.font_ != nullptr) font_ = other.font_;
  if (other.bitmap_ != nullptr) bitmap_ = other.bitmap_;
  if (other.joined_ == 1) {
    joined_ = 1;
    joinOrigin_ = other.joinOrigin_;
    joinColumn_ = other.joinColumn_;
    joinRow_ = other.joinRow_;
  }
  if (other.GetExtraData() != nullptr) CopyExtraDataFrom(other);
}

void CGridCell::MergeTo(CGridCell& other) const { other.MergeFrom(*this); }

int CGridCell::SetText(const char* text) {
  text_ = text ? text : "";
  return 0;
}

int CGridCell::GetText(CString& text) const {
  text = text_;
  return 0;
}

int CGridCell::AppendText(const char* text) {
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
  choiceList_ = list ? list : "";
  return 0;
}

int CGridCell::GetChoiceList(CString& list) const {
  list = choiceList_;
  return 0;
}

int CGridCell::SetNumber(double value) {
  value_ = value;
  text_ = FormatNumber(value, decimals_);
  dataType_ = kGridTypeNumber;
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
  dataType_ = kGridTypeBool;
  value_ = flag ? 1.0 : 0.0;
  text_ = flag ? "True" : "False";
  return 0;
}

int CGridCell::GetBool() const {
  if (text_.IsEmpty()) return 0;
  if (text_[0] == 'T' || text_[0] == 't') return 1;
  return TextToLong(text_) != 0 ? 1 : 0;
}

int CGridCell::SetDate(int day, int month, int year) {
  dateTimeParts_[0] = static_cast<SHORT>(day);
  dateTimeParts_[1] = static_cast<SHORT>(month);
  dateTimeParts_[2] = static_cast<SHORT>(year);
  dataType_ = kGridTypeDate;
  FormatDate(day, month, year, text_);
  return 0;
}

int CGridCell::SetTime(int second, int minute, int hour) {
  dateTimeParts_[0] = static_cast<SHORT>(second);
  dateTimeParts_[1] = static_cast<SHORT>(minute);
  dateTimeParts_[2] = static_cast<SHORT>(hour);
  dataType_ = kGridTypeTime;
  FormatTime(second, minute, hour, text_);
  return 0;
}

int CGridCell::GetDate(int& day, int& month, int& year) const {
  day = dateTimeParts_[0];
  month = dateTimeParts_[1];
  year = dateTimeParts_[2];
  return 0;
}

int CGridCell::GetTime(int& second, int& minute, int& hour) const { return GetDate(second, minute, hour); }

int CGridCell::SetRangeMinParts(int first, int second, int third) {
  rangeMinParts_[0] = static_cast<SHORT>(first);
  rangeMinParts_[1] = static_cast<SHORT>(second);
  rangeMinParts_[2] = static_cast<SHORT>(third);
  return 0;
}

int CGridCell::GetRangeMinParts(int& first, int& second, int& third) const {
  first = rangeMinParts_[0];
  second = rangeMinParts_[1];
  third = rangeMinParts_[2];
  return 0;
}

int CGridCell::SetRangeMaxParts(int first, int second, int third) {
  rangeMaxParts_[0] = static_cast<SHORT>(first);
  rangeMaxParts_[1] = static_cast<SHORT>(second);
  rangeMaxParts_[2] = static_cast<SHORT>(third);
  return 0;
}

int CGridCell::GetRangeMaxParts(int& first, int& second, int& third) const {
  first = rangeMaxParts_[0];
  second = rangeMaxParts_[1];
  third = rangeMaxParts_[2];
  return 0;
}

int CGridCell::SetRange(int minValue, int maxValue) {
  minValue_ = minValue;
  maxValue_ = maxValue;
  return 0;
}

int CGridCell::SetRangeRaw(DWORD minLow, DWORD minHigh, DWORD maxLow, DWORD maxHigh) {
  const std::uint64_t minBits = (std::uint64_t(minHigh) << 32) | minLow;
  const std::uint64_t maxBits = (std::uint64_t(maxHigh) << 32) | maxLow;
  std::memcpy(&minValue_, &minBits, sizeof minValue_);
  std::memcpy(&maxValue_, &maxBits, sizeof maxValue_);
  return 0;
}

namespace {

// Truncation towards zero, held to the 64-bit range (a NaN gives 0) instead of undefined behaviour.
std::int64_t TruncateToInt64(double value) {
  if (!(value == value)) return 0;
  if (value >= 9.2233720368547758e18) return INT64_MAX;
  if (value <= -9.2233720368547758e18) return INT64_MIN;
  return static_cast<std::int64_t>(value);
}

}  // namespace

std::int64_t CGridCell::GetMinInt() const { return TruncateToInt64(minValue_); }

std::int64_t CGridCell::GetMaxInt() const { return TruncateToInt64(maxValue_); }

int CGridCell::SetDecimals(int decimals) {
  decimals_ = static_cast<SHORT>(decimals);
  return 0;
}

int CGridCell::SetNumberAttr1(int value) {
  numberAttr1_ = static_cast<SHORT>(value);
  return 0;
}

int CGridCell::SetNumberAttr2(int value) {
  numberAttr2_ = static_cast<SHORT>(value);
  return 0;
}

int CGridCell::SetDataType(int type) {
  dataType_ = static_cast<SHORT>(type);
  return 0;
}

int CGridCell::SetLimitMode(int mode) {
  limitMode_ = static_cast<SHORT>(mode);
  return 0;
}

int CGridCell::SetSpareWord(int value) {
  spareWord_ = static_cast<SHORT>(value);
  return 0;
}

int CGridCell::SetTextColor(COLORREF color) {
  textColor_ = color;
  return 0;
}

int CGridCell::SetBackColor(COLORREF color) {
  backColor_ = color;
  return 0;
}

int CGridCell::SetHighlightTextColor(COLORREF color) {
  highlightTextColor_ = color;
  return 0;
}

int CGridCell::SetHighlightBackColor(COLORREF color) {
  highlightBackColor_ = color;
  return 0;
}

int CGridCell::SetAlignment(int flags) {
  alignment_ = static_cast<SHORT>(flags);
  return 0;
}

int CGridCell::SetBorderStyle(int flags) {
  borderStyle_ = static_cast<SHORT>(flags);
  return 0;
}

int CGridCell::SetBorderPen(HPEN pen) {
  borderPen_ = pen;
  return 0;
}

int CGridCell::SetFontHandle(HFONT font) {
  font_ = font;
  return 0;
}

int CGridCell::SetFontFlags(int flags) {
  fontFlags_ = flags;
  return 0;
}

int CGridCell::SetBitmapHandle(HBITMAP bitmap) {
  bitmap_ = bitmap;
  return 0;
}

int CGridCell::SetReadOnly(int flag) {
  readOnly_ = static_cast<SHORT>(flag);
  return 0;
}

int CGridCell::SetCellType(int id) {
  cellTypeId_ = id;
  return 0;
}

int CGridCell::SetTypeStyle(int flags) {
  cellTypeStyle_ = flags;
  return 0;
}

int CGridCell::SetSourceColumn(int column) {
  sourceColumn_ = static_cast<SHORT>(column);
  return 0;
}

int CGridCell::SetSourceIndex(int index) {
  sourceIndex_ = static_cast<SHORT>(index);
  return 0;
}

int CGridCell::SetJoin(int origin, int column, int row) {
  joinOrigin_ = origin;
  joinColumn_ = column;
  joinRow_ = row;
  joined_ = 1;
  return 0;
}

int CGridCell::GetJoin(int& origin, int& column, int& row) const {
  if (joined_ == 0) return 1;
  origin = joinOrigin_;
  column = joinColumn_;
  row = joinRow_;
  return 0;
}

int CGridCell::ClearJoin() {
  joined_ = 0;
  return 0;
}

void* CGridCell::AllocExtraData(int size) {
  FreeExtraData();
  if (size < 0) return nullptr;
  // A block of 0 bytes is still a block: the caller asked for one to be attached.
  extraData_.reset(new (std::nothrow) BYTE[size > 0 ? static_cast<std::size_t>(size) : 1]);
  if (!extraData_) return nullptr;
  extraDataPresent_ = 1;
  extraDataSize_ = size;
  return extraData_.get();
}

int CGridCell::FreeExtraData() {
  extraData_.reset();
  extraDataPresent_ = 0;
  extraDataSize_ = 0;
  return 0;
}

void* CGridCell::GetExtraData() const { return extraDataPresent_ ? extraData_.get() : nullptr; }

int CGridCell::GetExtraDataSize() const { return extraDataPresent_ ? extraDataSize_ : 0; }
