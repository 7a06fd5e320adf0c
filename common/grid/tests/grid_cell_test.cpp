/*
 * Checks the grid's cell record by setting properties and reading them back, without a window or a
 * real drawing object. Much of it turns on the two ways to combine records: MergeFrom lays the
 * properties set in the source over the target, while CopyFrom makes the target take over unset
 * states too. The table kProperties pairs a setter with a check for each property and drives the
 * overlay and full-copy tests, so an entry added there is tried in all of them. The remaining
 * tests fix how numbers, flags, ranges, dates and times turn into text and back, with German
 * output formats.
 */
#include "common/grid/grid_cell.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iterator>
#include <string>

#include "framework/ansi_literal.h"

namespace {

// Yields distinct non-null handles, for example 0x1002 for n = 2. The tests only store and compare
// them, so no GDI object has to exist, and the same values serve as pen and bitmap handles.
HFONT FakeFont(int n) { return reinterpret_cast<HFONT>(static_cast<std::uintptr_t>(0x1000 + n)); }

// Unset is -1 for the integer properties, kGridColorUnset for a colour and null for a handle or
// the extra data. Decimals and the number attribute start at the usable values 2 and 0 instead, so
// they have no unset state to test for.
TEST(GridCellTest, ANewCellHasEveryPropertyUnset) {
  CGridCell cell;
  EXPECT_EQ(cell.GetDataType(), -1);
  EXPECT_TRUE(cell.GetText().IsEmpty());
  EXPECT_EQ(cell.GetDecimals(), 2);
  EXPECT_EQ(cell.GetNumberAttr1(), 0);
  EXPECT_EQ(cell.GetTextColor(), kGridColorUnset);
  EXPECT_EQ(cell.GetAlignment(), -1);
  EXPECT_EQ(cell.GetBorderStyle(), -1);
  EXPECT_EQ(cell.GetReadOnly(), -1);
  EXPECT_EQ(cell.GetCellType(), -1);
  EXPECT_EQ(cell.GetTypeStyle(), -1);
  EXPECT_EQ(cell.GetSourceColumn(), -1);
  EXPECT_EQ(cell.GetSourceIndex(), -1);
  EXPECT_EQ(cell.GetFontFlags(), -1);
  EXPECT_EQ(cell.GetFontHandle(), nullptr);
  EXPECT_EQ(cell.GetExtraData(), nullptr);
  EXPECT_EQ(cell.GetExtraDataSize(), 0);
  // The 7s show whether GetJoin writes to its arguments: for a cell that is not joined it returns
  // 1 and leaves the origin alone.
  int origin = 7, column = 7, row = 7;
  EXPECT_EQ(cell.GetJoin(origin, column, row), 1);
  EXPECT_EQ(origin, 7);
}

// Reset clears the data type but leaves the number behind. A full copy of such a cell ends with
// the 0.0 of a new record, so the 3.5 can still be read from the source but does not spread.
TEST(GridCellTest, ResetKeepsTheValueButAFullCopyDoesNotCarryIt) {
  CGridCell cell;
  cell.SetNumber(3.5);
  cell.SetTextColor(RGB(1, 2, 3));
  cell.AllocExtraData(8);
  cell.Reset();
  EXPECT_EQ(cell.GetValue(), 3.5);
  EXPECT_EQ(cell.GetDataType(), -1);
  EXPECT_TRUE(cell.GetText().IsEmpty());
  EXPECT_EQ(cell.GetTextColor(), kGridColorUnset);
  EXPECT_EQ(cell.GetExtraData(), nullptr);

  CGridCell copy;
  copy.CopyFrom(cell);
  EXPECT_EQ(copy.GetValue(), 0.0);
}

TEST(GridCellTest, NumbersAndFlagsKeepTheirWidths) {
  CGridCell cell;
  cell.SetNumber(2.5);
  EXPECT_STREQ(cell.GetText(), "2.50");
  EXPECT_EQ(cell.GetDataType(), kGridTypeNumber);
  // The decimals are applied when SetNumber writes the text, so they must be set before it. With 0
  // decimals 2.5 becomes "3"; rounding halves to the even digit would give "2".
  cell.SetDecimals(0);
  cell.SetNumber(2.5);
  EXPECT_STREQ(cell.GetText(), "3");

  cell.SetAlignment(0x10024);  // only 16 bits are kept
  EXPECT_EQ(cell.GetAlignment(), 0x24);
  cell.SetDataType(0xFFFF);  // a 16-bit -1 is sign-extended
  EXPECT_EQ(cell.GetDataType(), -1);
  // Only the low 16 bits remain, and 0x2345 has its top bit clear, so the sign extension leaves it
  // positive.
  cell.SetSourceColumn(0x12345);
  EXPECT_EQ(cell.GetSourceColumn(), 0x2345);
  cell.SetCellType(0x12345678);  // 32-bit ids stay whole
  EXPECT_EQ(cell.GetCellType(), 0x12345678);
}

// The word "true" counts in either spelling shown; other text counts by its leading number, where
// non-zero is 1. So "12" and "-3" give 1, while "x" and the empty text have no number and give 0.
// ParseBoolText follows another rule and answers 1 for an empty text.
TEST(GridCellTest, GetBoolReadsTheTextAsTheTableSays) {
  const struct {
    const char* text;
    int expected;
  } cases[] = {{"true", 1}, {"True", 1}, {"0", 0}, {"False", 0}, {"12", 1}, {"x", 0}, {"", 0}, {"-3", 1}};
  for (const auto& c : cases) {
    CGridCell cell;
    cell.SetText(c.text);
    EXPECT_EQ(cell.GetBool(), c.expected) << c.text;
  }
  CGridCell cell;
  // SetBool writes text, value and data type together, so the cell reads the same by each of the
  // three getters.
  cell.SetBool(1);
  EXPECT_STREQ(cell.GetText(), "True");
  EXPECT_EQ(cell.GetValue(), 1.0);
  EXPECT_EQ(cell.GetDataType(), kGridTypeBool);
  cell.SetBool(0);
  EXPECT_STREQ(cell.GetText(), "False");
}

// The conversions expect a decimal point, so "12,5" ends at the comma and gives 12 in every
// numeric type. ParseNumberText treats the same text differently: it drops the comma and gets 125.
TEST(GridCellTest, TextConversionsStopWhereTheNumberEnds) {
  CGridCell cell;
  cell.SetText("12,5");
  int i = 0;
  LONG l = 0;
  double d = 0;
  float f = 0;
  cell.GetTextAsInt(i);
  cell.GetTextAsLong(l);
  cell.GetTextAsDouble(d);
  cell.GetTextAsFloat(f);
  EXPECT_EQ(i, 12);
  EXPECT_EQ(l, 12);
  EXPECT_EQ(d, 12.0);
  EXPECT_EQ(f, 12.0f);
  EXPECT_EQ(cell.GetNumber(), 12.0);
}

TEST(GridCellTest, RangesConvertByTruncation) {
  CGridCell cell;
  cell.SetRange(-3, 40);
  EXPECT_EQ(cell.GetMinValue(), -3.0);
  EXPECT_EQ(cell.GetMaxInt(), 40);
  // The low bound tells truncation from rounding down: -2.75 becomes -2, not -3. The high bound is
  // far beyond 64 bits, where a plain cast would be undefined in C++.
  const double low = -2.75, high = 1e300;
  std::uint64_t low_bits, high_bits;
  // SetRangeRaw takes each double as two 32-bit halves, low half first. Copying the bytes gives
  // access to the bits without reading a double through a pointer of another type.
  std::memcpy(&low_bits, &low, 8);
  std::memcpy(&high_bits, &high, 8);
  cell.SetRangeRaw(DWORD(low_bits), DWORD(low_bits >> 32), DWORD(high_bits), DWORD(high_bits >> 32));
  EXPECT_EQ(cell.GetMinValue(), -2.75);
  EXPECT_EQ(cell.GetMinInt(), -2);
  EXPECT_EQ(cell.GetMaxInt(), INT64_MAX);  // held to the range, not undefined
}

// One property each: how to set it on a source and whether the target carries it afterwards.
struct PropertyCase {
  // Appears in failure messages, and its beginning also decides which entries skip the full-copy
  // check: those starting with "data type" or "limit". Renaming an entry can therefore change what
  // is tested.
  const char* name;
  std::function<void(CGridCell&)> set;
  // Must be false for a new cell and for a cell on which any other entry's setter ran, because the
  // overlay test checks each entry against all the others.
  std::function<bool(const CGridCell&)> carried;
};

// Order matters: "text" has to stand before the number entry, since the full-copy test applies the
// table from the back and SetNumber overwrites the text. Values must differ from the unset state.
// Several entries use 0 (back colour, alignment, font flags) to make sure that zero counts as set
// and is not mistaken for "nothing there".
const PropertyCase kProperties[] = {
    {"text", [](CGridCell& c) { c.SetText("Apfel"); }, [](const CGridCell& c) { return c.GetText() == "Apfel"; }},
    {"mask", [](CGridCell& c) { c.SetMask("99"); }, [](const CGridCell& c) { return c.GetMask() == "99"; }},
    {"choice list", [](CGridCell& c) { c.SetChoiceList("a\nb"); },
     [](const CGridCell& c) { return c.GetChoiceList() == "a\nb"; }},
    {"data type with value and decimals",
     [](CGridCell& c) {
       c.SetDecimals(4);
       c.SetNumber(1.25);
       c.SetNumberAttr1(7);
     },
     [](const CGridCell& c) {
       // The 2 is kGridTypeNumber, which SetNumber sets. Value, decimals and number attribute are
       // checked in one entry because they travel along with the data type.
       return c.GetDataType() == 2 && c.GetValue() == 1.25 && c.GetDecimals() == 4 && c.GetNumberAttr1() == 7;
     }},
    {"spare word", [](CGridCell& c) { c.SetSpareWord(5); }, [](const CGridCell& c) { return c.GetSpareWord() == 5; }},
    {"limit mode with the range",
     [](CGridCell& c) {
       // The range is checked with the limit mode because it has no unset state of its own by
       // which an overlay could tell whether to carry it.
       c.SetLimitMode(1);
       c.SetRange(2, 9);
     },
     [](const CGridCell& c) { return c.GetLimitMode() == 1 && c.GetMaxValue() == 9.0; }},
    {"text colour", [](CGridCell& c) { c.SetTextColor(RGB(9, 8, 7)); },
     [](const CGridCell& c) { return c.GetTextColor() == RGB(9, 8, 7); }},
    {"back colour", [](CGridCell& c) { c.SetBackColor(0); }, [](const CGridCell& c) { return c.GetBackColor() == 0; }},
    {"highlight text colour", [](CGridCell& c) { c.SetHighlightTextColor(RGB(1, 1, 1)); },
     [](const CGridCell& c) { return c.GetHighlightTextColor() == RGB(1, 1, 1); }},
    {"highlight back colour", [](CGridCell& c) { c.SetHighlightBackColor(RGB(2, 2, 2)); },
     [](const CGridCell& c) { return c.GetHighlightBackColor() == RGB(2, 2, 2); }},
    {"alignment", [](CGridCell& c) { c.SetAlignment(0); }, [](const CGridCell& c) { return c.GetAlignment() == 0; }},
    {"border style", [](CGridCell& c) { c.SetBorderStyle(kGridBorderRaised); },
     [](const CGridCell& c) { return c.GetBorderStyle() == kGridBorderRaised; }},
    {"border pen", [](CGridCell& c) { c.SetBorderPen(FakeFont(1)); },
     [](const CGridCell& c) { return c.GetBorderPen() == FakeFont(1); }},
    {"font", [](CGridCell& c) { c.SetFontHandle(FakeFont(2)); },
     [](const CGridCell& c) { return c.GetFontHandle() == FakeFont(2); }},
    {"bitmap", [](CGridCell& c) { c.SetBitmapHandle(FakeFont(3)); },
     [](const CGridCell& c) { return c.GetBitmapHandle() == FakeFont(3); }},
    {"read-only", [](CGridCell& c) { c.SetReadOnly(1); }, [](const CGridCell& c) { return c.GetReadOnly() == 1; }},
    {"cell type", [](CGridCell& c) { c.SetCellType(6); }, [](const CGridCell& c) { return c.GetCellType() == 6; }},
    {"type style", [](CGridCell& c) { c.SetTypeStyle(kGridStyleEllipsis); },
     [](const CGridCell& c) { return c.GetTypeStyle() == kGridStyleEllipsis; }},
    {"source column", [](CGridCell& c) { c.SetSourceColumn(3); },
     [](const CGridCell& c) { return c.GetSourceColumn() == 3; }},
    {"source index", [](CGridCell& c) { c.SetSourceIndex(2); },
     [](const CGridCell& c) { return c.GetSourceIndex() == 2; }},
    {"font flags", [](CGridCell& c) { c.SetFontFlags(0); }, [](const CGridCell& c) { return c.GetFontFlags() == 0; }},
    {"join", [](CGridCell& c) { c.SetJoin(1, 4, 5); },
     [](const CGridCell& c) {
       // The three variables start without a value and are read only after GetJoin has returned 0;
       // the && stops before them when the cell is not joined.
       int o, col, row;
       return c.GetJoin(o, col, row) == 0 && o == 1 && col == 4 && row == 5;
     }},
    {"extra data", [](CGridCell& c) { std::memcpy(c.AllocExtraData(4), "abc", 4); },
     [](const CGridCell& c) { return c.GetExtraDataSize() == 4 && std::memcmp(c.GetExtraData(), "abc", 4) == 0; }},
};

// Sets one property at a time on a fresh source and merges it into a fresh target. The inner loop
// then asks every other entry, so a merge that drags a neighbouring field along fails with both
// names in the message.
TEST(GridCellTest, OverlayCopyCarriesExactlyTheSetProperties) {
  for (const PropertyCase& property : kProperties) {
    CGridCell source;
    property.set(source);
    CGridCell target;
    target.MergeFrom(source);
    EXPECT_TRUE(property.carried(target)) << property.name;
    // Every other property stays unset in the target.
    for (const PropertyCase& other : kProperties) {
      // Entries are told apart by address, which is why both loops run over references into the
      // table.
      if (&other == &property) continue;
      EXPECT_FALSE(other.carried(target)) << property.name << " carried " << other.name;
    }
  }
}

// Uses one unset record in two ways: merged, it must leave the property alone; copied, it must
// wipe it out.
TEST(GridCellTest, OverlayOfAnUnsetRecordChangesNothingWhileAFullCopyEmptiesEverything) {
  for (const PropertyCase& property : kProperties) {
    CGridCell target;
    property.set(target);
    const CGridCell unset;
    target.MergeFrom(unset);
    EXPECT_TRUE(property.carried(target)) << property.name << " lost by the overlay";
    // rfind with start position 0 can match only at the very beginning, so this is a test for a
    // prefix.
    if (std::string(property.name).rfind("data type", 0) == 0 || std::string(property.name).rfind("limit", 0) == 0)
      continue;  // the value and the range are not unset states of their own
    target.CopyFrom(unset);
    EXPECT_FALSE(property.carried(target)) << property.name << " kept by the full copy";
  }
}

// Collects all properties in one cell and sends it through the three full-copy routes: CopyFrom,
// CopyTo and the copy constructor. All three must carry the same set, so a new field has to reach
// each of them.
TEST(GridCellTest, FullCopyCarriesEveryProperty) {
  CGridCell source;
  // Backwards, so that the text is set after SetNumber has written its own.
  for (auto it = std::rbegin(kProperties); it != std::rend(kProperties); ++it) it->set(source);
  CGridCell target;
  target.CopyFrom(source);
  CGridCell via_copy_to;
  source.CopyTo(via_copy_to);
  const CGridCell constructed(source);
  for (const PropertyCase& property : kProperties) {
    EXPECT_TRUE(property.carried(target)) << property.name;
    EXPECT_TRUE(property.carried(via_copy_to)) << property.name;
    EXPECT_TRUE(property.carried(constructed)) << property.name;
  }
  // The block is duplicated, not shared.
  EXPECT_NE(target.GetExtraData(), source.GetExtraData());
}

// A source without extra data says nothing in a merge, so the 16 bytes stay; in a full copy it
// means "none", so pointer and size both go back to empty.
TEST(GridCellTest, ExtraDataOfTheTargetSurvivesAnOverlayButNotAFullCopy) {
  CGridCell target;
  target.AllocExtraData(16);
  CGridCell plain;
  plain.SetText("x");
  target.MergeFrom(plain);
  EXPECT_EQ(target.GetExtraDataSize(), 16);
  target.CopyFrom(plain);
  EXPECT_EQ(target.GetExtraData(), nullptr);
  EXPECT_EQ(target.GetExtraDataSize(), 0);
}

TEST(GridCellTest, JoinFieldsTravelOnlyWithAJoinedSource) {
  CGridCell target;
  target.SetJoin(0, 2, 3);
  CGridCell not_joined;
  target.MergeFrom(not_joined);
  EXPECT_TRUE(target.IsJoined());
  target.CopyFrom(not_joined);
  EXPECT_FALSE(target.IsJoined());
  // Clearing a join that is already gone is allowed and leaves the cell unjoined.
  target.ClearJoin();
  int o, c, r;
  EXPECT_EQ(target.GetJoin(o, c, r), 1);
}

// The grid shows a data cell as: grid default, column default over it, stored cell over that.
TEST(GridCellTest, ColumnDefaultLiesOverTheGridDefaultAndTheStoredCellOverBoth) {
  CGridCell grid_default;
  grid_default.SetDataType(kGridTypeText);
  grid_default.SetAlignment(1);
  grid_default.SetTextColor(RGB(0, 0, 0));
  grid_default.SetBackColor(RGB(255, 255, 255));
  grid_default.SetBorderStyle(12);
  // A read-only value of 0 is a setting, unlike the unset -1, and must reach the shown cell.
  grid_default.SetReadOnly(0);

  CGridCell column_default;
  column_default.SetAlignment(kGridAlignRight);
  column_default.SetBackColor(RGB(200, 200, 200));
  column_default.SetMask("999");

  CGridCell stored;
  stored.SetText("42");
  stored.SetBackColor(RGB(255, 0, 0));

  CGridCell shown;
  // The layers go on from the lowest to the highest, because a later merge wins. The back colour
  // goes from white to the column's grey to the stored red; merging the column last would leave it
  // grey. The alignment goes from 1 to right and stays there, as the stored cell does not set one.
  shown.CopyFrom(grid_default);
  shown.MergeFrom(column_default);
  shown.MergeFrom(stored);

  const struct {
    const char* what;
    // A long long holds both the unsigned colours and the -1 of unset integers without changing
    // either, so one table can compare them all.
    long long actual;
    long long expected;
  } cases[] = {
      {"alignment from the column", shown.GetAlignment(), kGridAlignRight},
      {"text colour from the grid", shown.GetTextColor(), RGB(0, 0, 0)},
      {"back colour from the cell", shown.GetBackColor(), RGB(255, 0, 0)},
      {"border from the grid", shown.GetBorderStyle(), 12},
      {"read-only from the grid", shown.GetReadOnly(), 0},
      {"data type from the grid", shown.GetDataType(), kGridTypeText},
      {"cell type unset everywhere", shown.GetCellType(), -1},
  };
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what;
  EXPECT_STREQ(shown.GetText(), "42");
  EXPECT_STREQ(shown.GetMask(), "999");
}

TEST(GridCellTest, ObjectSettersTakeTheObjectsHandle) {
  // The setters take any object type with a GetSafeHandle method, so this small struct is enough
  // and no GDI object is created.
  struct FakeGdiObject {
    HGDIOBJ handle;
    HGDIOBJ GetSafeHandle() const { return handle; }
  };
  const FakeGdiObject pen{FakeFont(4)}, font{FakeFont(5)}, bitmap{FakeFont(6)};
  CGridCell cell;
  cell.SetBorderPenObject(&pen);
  cell.SetFont(&font, 3);
  cell.SetBitmap(&bitmap);
  EXPECT_EQ(cell.GetBorderPen(), FakeFont(4));
  EXPECT_EQ(cell.GetFontHandle(), FakeFont(5));
  EXPECT_EQ(cell.GetFontFlags(), 3);
  EXPECT_EQ(cell.GetBitmapHandle(), FakeFont(6));
  // The cast names the object type, which a bare nullptr would not. A null object is stored as a
  // null handle.
  cell.SetFont(static_cast<const FakeGdiObject*>(nullptr), 0);
  EXPECT_EQ(cell.GetFontHandle(), nullptr);
}

TEST(GridCellTest, DatesAndTimesShowInGermanFormAndKeepTheirParts) {
  CGridCell cell;
  // The arguments run day, month, year.
  cell.SetDate(5, 3, 2024);
  EXPECT_STREQ(cell.GetText(), "05.03.2024");
  EXPECT_EQ(cell.GetDataType(), kGridTypeDate);
  int d, m, y;
  cell.GetDate(d, m, y);
  // Checks day and month in one number: 5 * 10000 + 3 * 100 = 50300. Swapped parts would give
  // 30500.
  EXPECT_EQ(d * 10000 + m * 100, 50300);
  EXPECT_EQ(y, 2024);

  // The arguments run seconds, minutes, hours, the reverse of the text: 9, 5, 14 shows as
  // "14:05:09".
  cell.SetTime(9, 5, 14);
  EXPECT_STREQ(cell.GetText(), "14:05:09");
  EXPECT_EQ(cell.GetDataType(), kGridTypeTime);

  // The parts travel with the data type, so a stored date cell still knows its date.
  cell.SetDate(24, 12, 1999);
  CGridCell copy(cell);
  copy.GetDate(d, m, y);
  EXPECT_EQ(d, 24);
  EXPECT_EQ(y, 1999);
}

TEST(GridCellTest, FormattersWriteGermanCurrencyDatesAndTimes) {
  // Halves round away from zero, so 0.125 gives "0,13". 1.005 must give "1,01" although the
  // nearest double lies slightly below it, so plain rounding of the stored value is not enough. A
  // result of zero has no minus sign (-0.004), and 999.995 needs its thousands point after the
  // rounding has carried.
  const struct {
    double value;
    const char* expected;
  } money[] = {
      {1234.5, "1.234,50"}, {0.0, "0,00"},    {-1234.5, "-1.234,50"},        {1.005, "1,01"},
      {0.125, "0,13"},      {-0.004, "0,00"}, {1234567.891, "1.234.567,89"}, {999.995, "1.000,00"},
      {12.0, "12,00"},
  };
  for (const auto& c : money) {
    CString text;
    EXPECT_EQ(CGridCell::FormatCurrency(c.value, text), 0);
    EXPECT_EQ(text, CString(c.expected) + " " + "€"_ansi) << c.value;
  }

  const struct {
    int day, month, year;
    // 0 for a valid date and 1 for a refused one, which also empties the text. February 29 passes
    // in 2024 but not in 2023, and the two-digit year 99 is taken as 1999.
    int result;
    const char* expected;
  } dates[] = {
      {5, 3, 2024, 0, "05.03.2024"}, {1, 1, 99, 0, "01.01.1999"}, {29, 2, 2024, 0, "29.02.2024"}, {29, 2, 2023, 1, ""},
      {31, 4, 2024, 1, ""},          {0, 1, 2024, 1, ""},         {1, 13, 2024, 1, ""},
  };
  for (const auto& c : dates) {
    // Starts with some text so that a refused date has to be seen clearing it.
    CString text = "alt";
    EXPECT_EQ(CGridCell::FormatDate(c.day, c.month, c.year, text), c.result) << c.expected;
    EXPECT_STREQ(text, c.expected);
  }

  CString text;
  EXPECT_EQ(CGridCell::FormatTime(0, 0, 0, text), 0);
  EXPECT_STREQ(text, "00:00:00");
  EXPECT_EQ(CGridCell::FormatTime(59, 59, 23, text), 0);
  EXPECT_STREQ(text, "23:59:59");
  // Minute 60 is refused, and the "23:59:59" from the call before must be gone.
  EXPECT_EQ(CGridCell::FormatTime(0, 60, 1, text), 1);
  EXPECT_STREQ(text, "");
}

TEST(GridCellTest, ParsersKeepTheNumberCharactersAndReadTheFirstLetter) {
  // Digits, point and minus are kept and joined, and the rest is dropped before the conversion.
  // "12,5 kg" becomes "125"; "ca. 7.5 g" becomes ".7.5", which ends at its second point and gives
  // 0.7. An empty text gives 0.0 and still returns 0.
  const struct {
    const char* text;
    double expected;
  } numbers[] = {{"12,5 kg", 125.0}, {"-3.25", -3.25}, {"ca. 7.5 g", 0.7}, {"", 0.0}, {"1 000", 1000.0}};
  for (const auto& c : numbers) {
    double value = -1;
    EXPECT_EQ(CGridCell::ParseNumberText(c.text, value), 0);
    EXPECT_EQ(value, c.expected) << c.text;
  }
  // Only the first character decides: "0", "F" and "f" mean 0, and the other texts, the empty one
  // included, mean 1.
  const struct {
    const char* text;
    int expected;
  } flags[] = {{"0", 0}, {"F", 0}, {"falsch", 0}, {"1", 1}, {"ja", 1}, {"", 1}};
  for (const auto& c : flags) {
    int value = -1;
    CGridCell::ParseBoolText(c.text, value);
    EXPECT_EQ(value, c.expected) << c.text;
  }
}

}  // namespace
