#pragma once
// CGridCell: the value record of the grid control. One cell's content (text, value, data type) and look
// (colours, alignment, border, font, bitmap, cell type), the bookkeeping of joined cells, a block of
// caller data and the routing of a column to a data source. Every property has an unset state, so that
// records can be layered: the grid shows a default record with the set properties of a stored one laid
// over it (MergeFrom). Knows nothing of windows; the handles are the drawing layer's opaque ones.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "framework/cstring.h"
#include "framework/gdi_types.h"
#include "framework/types.h"

// Data types of a cell.
inline constexpr int kGridTypeUnset = -1;
inline constexpr int kGridTypeText = 0;
inline constexpr int kGridTypeBool = 1;
inline constexpr int kGridTypeNumber = 2;
inline constexpr int kGridTypeDate = 3;
inline constexpr int kGridTypeTime = 4;

// The unset value of the signed properties (data type, alignment, border, read-only, cell type, ...).
inline constexpr int kGridUnset = -1;
// The unset colour.
inline constexpr COLORREF kGridColorUnset = 0xFFFFFFFF;
// Decimals of a reset cell.
inline constexpr int kGridDefaultDecimals = 2;

// Alignment flags; without a horizontal flag the text is left-aligned, without a vertical one at the top.
inline constexpr int kGridAlignRight = 0x02;
inline constexpr int kGridAlignCenter = 0x04;
inline constexpr int kGridAlignBottom = 0x10;
inline constexpr int kGridAlignVCenter = 0x20;

// Border style flags: lines drawn inside the cell rectangle.
inline constexpr int kGridBorderLeft = 0x1;
inline constexpr int kGridBorderTop = 0x2;
inline constexpr int kGridBorderRight = 0x4;
inline constexpr int kGridBorderBottom = 0x8;
inline constexpr int kGridBorderDoubleLeft = 0x10;
inline constexpr int kGridBorderDoubleTop = 0x20;
inline constexpr int kGridBorderDoubleRight = 0x40;
inline constexpr int kGridBorderDoubleBottom = 0x80;
inline constexpr int kGridBorderTripleLeft = 0x100;
inline constexpr int kGridBorderTripleTop = 0x200;
inline constexpr int kGridBorderTripleRight = 0x400;
inline constexpr int kGridBorderTripleBottom = 0x800;
inline constexpr int kGridBorderSunken = 0x1000;
inline constexpr int kGridBorderRaised = 0x2000;

// Drawing options of the cell type (cellTypeStyle).
inline constexpr int kGridStyleWordWrap = 0x02;
inline constexpr int kGridStyleEllipsis = 0x04;
inline constexpr int kGridStyleShowChoiceList = 0x08;
inline constexpr int kGridStylePicture = 0x10;

class CGridCell {
 public:
  CGridCell();
  ~CGridCell();
  // Value semantics through the full copy (CopyFrom), so that cells can live in containers.
  CGridCell(const CGridCell& other);
  CGridCell& operator=(const CGridCell& other);

  // Every property back to unset; the value, the range values and the date and time parts stay.
  void Reset();
  // Full copy, unset properties included.
  void CopyFrom(const CGridCell& other);
  void CopyTo(CGridCell& other) const;
  // Overlay copy: only the properties that are set in the source.
  void MergeFrom(const CGridCell& other);
  void MergeTo(CGridCell& other) const;

  int SetText(const char* text);
  int GetText(CString& text) const;
  const CString& GetText() const { return text_; }
  int AppendText(const char* text);
  int SetMask(const char* mask);
  int GetMask(CString& mask) const;
  const CString& GetMask() const { return mask_; }
  int SetChoiceList(const char* list);
  int GetChoiceList(CString& list) const;
  const CString& GetChoiceList() const { return choice_list_; }

  // value, text in decimals places, data type number.
  int SetNumber(double value);
  // The text read as a number (not the stored value).
  double GetNumber() const;
  double GetValue() const { return value_; }
  int GetTextAsInt(int& value) const;
  int GetTextAsLong(LONG& value) const;
  int GetTextAsFloat(float& value) const;
  int GetTextAsDouble(double& value) const;
  int SetBool(int flag);
  int GetBool() const;

  // A date is day, month, year; a time second, minute, hour. Both write the text in German form.
  int SetDate(int day, int month, int year);
  int SetTime(int second, int minute, int hour);
  int GetDate(int& day, int& month, int& year) const;
  int GetTime(int& second, int& minute, int& hour) const;
  int SetRangeMinParts(int first, int second, int third);
  int GetRangeMinParts(int& first, int& second, int& third) const;
  int SetRangeMaxParts(int first, int second, int third);
  int GetRangeMaxParts(int& first, int& second, int& third) const;

  int SetRange(int minValue, int maxValue);
  // The two doubles from their raw halves (low word first).
  int SetRangeRaw(DWORD min_low, DWORD min_high, DWORD max_low, DWORD max_high);
  double GetMinValue() const { return min_value_; }
  double GetMaxValue() const { return max_value_; }
  std::int64_t GetMinInt() const;
  std::int64_t GetMaxInt() const;

  int SetDecimals(int decimals);
  int GetDecimals() const { return decimals_; }
  int SetNumberAttr1(int value);
  int GetNumberAttr1() const { return number_attr1_; }
  int SetNumberAttr2(int value);
  int GetNumberAttr2() const { return number_attr2_; }
  int SetDataType(int type);
  int GetDataType() const { return data_type_; }
  int SetLimitMode(int mode);
  int GetLimitMode() const { return limit_mode_; }
  int SetSpareWord(int value);
  int GetSpareWord() const { return spare_word_; }

  int SetTextColor(COLORREF color);
  COLORREF GetTextColor() const { return text_color_; }
  int SetBackColor(COLORREF color);
  COLORREF GetBackColor() const { return back_color_; }
  int SetHighlightTextColor(COLORREF color);
  COLORREF GetHighlightTextColor() const { return highlight_text_color_; }
  int SetHighlightBackColor(COLORREF color);
  COLORREF GetHighlightBackColor() const { return highlight_back_color_; }

  // Flags are 16 bits wide; the getters answer -1 while unset.
  int SetAlignment(int flags);
  int GetAlignment() const { return alignment_; }
  int SetBorderStyle(int flags);
  int GetBorderStyle() const { return border_style_; }

  int SetBorderPen(HPEN pen);
  // Any pen object with GetSafeHandle() (the drawing layer's CPen).
  template <class Pen>
  int SetBorderPenObject(const Pen* pen) {
    return SetBorderPen(pen ? static_cast<HPEN>(pen->GetSafeHandle()) : nullptr);
  }
  HPEN GetBorderPen() const { return border_pen_; }
  int SetFontHandle(HFONT font);
  template <class Font>
  int SetFont(const Font* font, int flags) {
    SetFontHandle(font ? static_cast<HFONT>(font->GetSafeHandle()) : nullptr);
    font_flags_ = flags;
    return 0;
  }
  HFONT GetFontHandle() const { return font_; }
  int SetFontFlags(int flags);
  int GetFontFlags() const { return font_flags_; }
  int SetBitmapHandle(HBITMAP bitmap);
  template <class Bitmap>
  int SetBitmap(const Bitmap* bitmap) {
    return SetBitmapHandle(bitmap ? static_cast<HBITMAP>(bitmap->GetSafeHandle()) : nullptr);
  }
  HBITMAP GetBitmapHandle() const { return bitmap_; }

  int SetReadOnly(int flag);
  int GetReadOnly() const { return read_only_; }
  int SetCellType(int id);
  int GetCellType() const { return cell_type_id_; }
  int SetTypeStyle(int flags);
  int GetTypeStyle() const { return cell_type_style_; }
  int SetSourceColumn(int column);
  int GetSourceColumn() const { return source_column_; }
  int SetSourceIndex(int index);
  int GetSourceIndex() const { return source_index_; }

  // For the origin: the last column and row of the range; for the others the origin's column and row.
  int SetJoin(int origin, int column, int row);
  // 1 when the cell is not joined (outputs untouched).
  int GetJoin(int& origin, int& column, int& row) const;
  int ClearJoin();
  bool IsJoined() const { return joined_ == 1; }

  // Caller data owned by the cell; contents undefined after allocation. Null when the allocation fails,
  // and the old block is gone all the same.
  void* AllocExtraData(int size);
  int FreeExtraData();
  void* GetExtraData() const;
  int GetExtraDataSize() const;

  // German forms of the locale formats: "1.234,56 €", "05.03.2024", "14:05:09".
  static int FormatCurrency(double value, CString& text);
  // 1 (and an empty text) for a day, month or year that makes no date.
  static int FormatDate(int day, int month, int year, CString& text);
  // 1 (and an empty text) for parts outside a day's clock.
  static int FormatTime(int second, int minute, int hour, CString& text);
  // Only the digits, "." and "-" of the text, in order, read as a number.
  static int ParseNumberText(const char* text, double& value);
  // 0 when the text begins with "0", "F" or "f", else 1.
  static int ParseBoolText(const char* text, int& value);

 private:
  void CopyExtraDataFrom(const CGridCell& other);

  LONG data_type_ = kGridTypeUnset;
  CString text_;
  CString mask_;
  CString choice_list_;
  double value_ = 0.0;
  SHORT number_attr1_ = 0;
  SHORT decimals_ = kGridDefaultDecimals;
  SHORT number_attr2_ = 0;
  SHORT date_time_parts_[3] = {0, 0, 0};
  SHORT range_min_parts_[3] = {0, 0, 0};
  SHORT range_max_parts_[3] = {0, 0, 0};
  double min_value_ = 0.0;
  double max_value_ = 0.0;
  SHORT limit_mode_ = kGridUnset;
  SHORT spare_word_ = kGridUnset;
  COLORREF text_color_ = kGridColorUnset;
  COLORREF back_color_ = kGridColorUnset;
  COLORREF highlight_text_color_ = kGridColorUnset;
  COLORREF highlight_back_color_ = kGridColorUnset;
  SHORT alignment_ = kGridUnset;
  SHORT border_style_ = kGridUnset;
  HPEN border_pen_ = nullptr;
  HFONT font_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  SHORT read_only_ = kGridUnset;
  LONG cell_type_id_ = kGridUnset;
  LONG cell_type_style_ = kGridUnset;
  LONG extra_data_present_ = 0;
  LONG extra_data_size_ = 0;
  std::unique_ptr<BYTE[]> extra_data_;
  LONG joined_ = 0;
  LONG join_origin_ = kGridUnset;
  LONG join_column_ = kGridUnset;
  LONG join_row_ = kGridUnset;
  SHORT source_column_ = kGridUnset;
  SHORT source_index_ = kGridUnset;
  LONG font_flags_ = kGridUnset;
};
