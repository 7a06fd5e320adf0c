// The readers of an optimisation run's result tables into the engine interface's result lists, one
// variant beside the other.
#include <algorithm>
#include <cstring>

#include "brunok/results.h"
#include "core/module_tag.h"
#include "records/result_recs.h"
#include "win/export_guard.h"

namespace {

// Cuts the text to the field's size and ends it with a zero byte. A field of 32 bytes takes at
// most 31 characters, and an empty text leaves only the terminator.
template <std::size_t N>
void CopyText(char (&field)[N], const CString& text) {
  const std::size_t length = std::min<std::size_t>(text.GetLength(), N - 1);
  std::memcpy(field, text.c_str(), length);
  field[length] = '\0';
}

// The third value of a row into the value C or D fields of a line.
void TakeThird(const CErgStoffRec& row, char (&text)[32], double& value, char (&mark)[16], double& spare, LONG& flag) {
  CopyText(text, row.Text3);
  value = row.Value3;
  CopyText(mark, row.Short3);
  spare = 0;
  flag = row.Above3;
}

// Builds a line with the A and B values of the row; the C and D fields stay zero from the braces
// until TakeThird fills one of them. The caller takes over the raw pointer.
NutrientResultLine* NewNutrientLine(const CErgStoffRec& row) {
  auto* line = new NutrientResultLine{};
  line->group = row.NutrientGroup;
  line->sortKey = row.SortKey;
  // The cut to five characters must match the one ReadNutrients makes before its search, or the
  // second variant would not find the lines of the first.
  CopyText(line->code, row.NutrientCode.Left(5));
  CopyText(line->name, row.NutrientName);
  CopyText(line->valueAText, row.Text1);
  line->valueA = row.Value1;
  CopyText(line->valueBText, row.Text2);
  line->valueB = row.Value2;
  CopyText(line->markB, row.Short2);
  line->flagB = row.Above2;
  return line;
}

CFK KeyOf(const CErgVerzRec& row) {
  CFK key;
  key.SetPartsChecked(row.FKType.c_str(), row.FKProvider.c_str(), row.KeyText.c_str(), nullptr);
  return key;
}

void TakeGroup(FoodstuffResultGroup& group, const CString& text, double amount, const CString& description) {
  CopyText(group.text, text);
  group.amount = amount;
  CopyText(group.description, description);
}

// Walks every row of a result table; nothing when it cannot be opened or is empty.
template <typename Rec, typename Visit>
void EachRow(Visit&& visit) {
  Rec rows(0);
  if (!rows.IsOpen()) return;
  // The visitor gets the same record object at each step, so it must copy out what it wants to
  // keep before the next row is read.
  for (BOOL more = rows.First(); more; more = rows.Next()) visit(rows);
}

template <typename Line>
Line* LineAt(const CPointerArray& lines, int i) {
  return static_cast<Line*>(lines.GetAt(i));
}

// The first variant appends a line per row without looking for an earlier one, so a list that is
// already filled gets its codes twice. The second searches the list by code and fills the D fields
// beside the C fields, so it belongs after the first, on the same list.
LONG ReadNutrients(CPointerArray& lines, bool second) {
  EachRow<CErgStoffRec>([&](const CErgStoffRec& row) {
    NutrientResultLine* line = nullptr;
    if (second) {
      // Whole codes: a code of five characters must not take the line of another sharing four.
      const CString code = row.NutrientCode.Left(5);
      for (int i = 0; i < lines.GetCount() && !line; ++i)
        if (LineAt<NutrientResultLine>(lines, i)->code == code) line = LineAt<NutrientResultLine>(lines, i);
    }
    // In the second variant, a code the list lacks gets a line of its own: A and B come from this
    // row, and C stays empty.
    if (!line) lines.Add(line = NewNutrientLine(row));
    if (second)
      TakeThird(row, line->valueDText, line->valueD, line->markD, line->spareValueD, line->flagD);
    else
      TakeThird(row, line->valueCText, line->valueC, line->markC, line->spareValueC, line->flagC);
  });
  return lines.GetCount();
}

// The first variant creates the lines and fills groups 0, 1 and 3; the second only adds groups 2
// and 4 to lines with the same key. A food found only in the second table is therefore left out.
LONG ReadFoods(CPointerArray& lines, bool second) {
  EachRow<CErgVerzRec>([&](const CErgVerzRec& row) {
    const CFK key = KeyOf(row);
    if (!second) {
      auto* line = new FoodstuffResultLine{};
      line->lineNumber = row.Wert1;
      line->key = key;
      CopyText(line->name, row.FoodName);
      TakeGroup(line->groups[0], row.AmountText, row.Amount, row.Text10);
      TakeGroup(line->groups[1], row.AmountText2, row.Amount2, row.Text13);
      TakeGroup(line->groups[3], row.AmountText3, row.Wert15, row.Text16);
      lines.Add(line);
      return;
    }
    for (int i = 0; i < lines.GetCount(); ++i) {
      FoodstuffResultLine* line = LineAt<FoodstuffResultLine>(lines, i);
      if (!(line->key == key)) continue;
      TakeGroup(line->groups[2], row.AmountText2, row.Amount2, row.Text13);
      TakeGroup(line->groups[4], row.AmountText3, row.Wert15, row.Text16);
      break;
    }
  });
  return lines.GetCount();
}

// Drops foods whose first three amounts are all exactly 0; groups 3 and 4 do not count. Group 2 is
// filled by the second variant, so a food with amounts 0, 0 and 50 survives only when that variant
// was read before.
LONG RemoveZeroFoods(CPointerArray& lines) {
  // Runs from the end, because a removal shifts the lines behind it, and those have been checked
  // already.
  for (int i = lines.GetCount() - 1; i >= 0; --i) {
    FoodstuffResultLine* line = LineAt<FoodstuffResultLine>(lines, i);
    if (line->groups[0].amount == 0 && line->groups[1].amount == 0 && line->groups[2].amount == 0) {
      delete line;
      lines.RemoveAt(i);
    }
  }
  return lines.GetCount();
}

template <typename Work>
LONG Guarded(const char* name, CPointerArray* lines, Work&& work) {
  return win::GuardExport(kBrunokModule, name, LONG{0}, [&]() -> LONG { return lines ? work(*lines) : 0; });
}

}  // namespace

BRUNOK_API LONG KLReadNutrientResultOpt1(CPointerArray* lines) {
  return Guarded(__func__, lines, [](CPointerArray& l) { return ReadNutrients(l, false); });
}
BRUNOK_API LONG KLReadNutrientResultOpt2(CPointerArray* lines) {
  return Guarded(__func__, lines, [](CPointerArray& l) { return ReadNutrients(l, true); });
}
BRUNOK_API LONG KLReadFoodstuffResultOpt1(CPointerArray* lines) {
  return Guarded(__func__, lines, [](CPointerArray& l) { return ReadFoods(l, false); });
}
BRUNOK_API LONG KLReadFoodstuffResultOpt2(CPointerArray* lines) {
  return Guarded(__func__, lines, [](CPointerArray& l) { return ReadFoods(l, true); });
}
BRUNOK_API LONG KLRemoveZeroFoodstuffFromResult(CPointerArray* lines) {
  return Guarded(__func__, lines, [](CPointerArray& l) { return RemoveZeroFoods(l); });
}
