/*
 * Supplies the shared table work behind kitchen units, servings and alternative names. New numbers
 * are found by scanning the food's rows in four referring tables and going one above the highest
 * number met there or in the food's own table. Stores guards these scans, since a table's layout
 * may lack the number columns. Beside that stand the conversions between row columns and keys, a
 * source look-up that keeps its cursors open between calls, and the progress bar for long
 * deletions.
 */
#include "recipes/portion_tables.h"

#include <algorithm>

#include "core/module_tag.h"
#include "framework/ansi_literal.h"
#include "progress/progress.h"
#include "records/food_extension_recs.h"
#include "records/food_table_views.h"
#include "records/protocol_recs.h"
#include "records/recipe_recs.h"
#include "records/result_recs.h"
#include "records/unit_recs.h"
#include "win/interaction.h"

namespace {

constexpr LONG kFoodTableIndex = 103004;
constexpr LONG kCodeTagText = 600002;

// The reference is bound to the record's own member, which Next refills, so the loop reads the
// current row through it. The highest value starts at 0, so negative numbers never count, and an
// unusable table also yields 0.
template <typename Rec>
LONG HighestOfRows(Rec& rows, const KeyParts& parts, NumberKind kind) {
  LONG& number = kind == NumberKind::serving ? rows.SvlNumber : rows.NameNumber;
  if (!rows.IsOpen() || !Stores(rows, &number) || !rows.SwitchIndex(kFoodIndex, nullptr)) return 0;
  if (!RangeOverParts(rows, 2, parts)) return 0;
  LONG highest = 0;
  for (BOOL row = rows.First(); row; row = rows.Next()) highest = std::max(highest, number);
  return highest;
}

// Separate from HighestOfRows because these rows have one code column; the same code as lower and
// upper bound limits the range to one food.
LONG HighestOfResults(const KeyParts& parts, NumberKind kind) {
  CErgVerzRec rows;
  LONG& number = kind == NumberKind::serving ? rows.SvlNumber : rows.NameNumber;
  if (!rows.IsOpen() || !Stores(rows, &number) || !rows.SwitchIndex("SBLS_Key_Index", nullptr)) return 0;
  const CString code = parts.Code();
  if (!rows.SetRange3(parts.type.c_str(), parts.provider.c_str(), code.c_str(), code.c_str())) return 0;
  LONG highest = 0;
  for (BOOL row = rows.First(); row; row = rows.Next()) highest = std::max(highest, number);
  return highest;
}

}  // namespace

BOOL RangeOverFood(CTableRec& table, const KeyParts& parts) { return RangeOverParts(table, 2, parts); }

BOOL FindNumbered(CTableRec& table, const KeyParts& p, LONG number) {
  return table.FindKey6(p.type.c_str(), p.provider.c_str(), p.art.c_str(), p.gruppe.c_str(), p.ident.c_str(), &number);
}

CFK KeyOfRow(const CString& type, const CString& provider, const CString& art, const CString& gruppe,
             const CString& ident) {
  return KeyOfColumns(2, type, provider, art, gruppe, ident);
}

CFK OwnerOf(const CVerzehrRec& row) {
  CFK owner;
  // An empty session becomes four blanks, the same filler the other two owner keys use for that
  // part.
  return owner.SetPartsChecked(row.OwnerType, row.OwnerProvider, row.OwnerNumber,
                               row.OwnerSession.IsEmpty() ? "    " : row.OwnerSession.c_str());
}

CFK OwnerOf(const CStddPosRec& row) {
  CFK owner;
  return owner.SetPartsChecked(row.PlanType, row.PlanProvider, row.PlanIdent, "    ");
}

CFK OwnerOf(const CRezZutRec& row) {
  CFK owner;
  // The three columns are joined into one key part: Art 1, Gruppe 2 and Ident 00034 give 1200034.
  return owner.SetPartsChecked(row.FKType, row.FKProvider, row.Art + row.Gruppe + row.Ident, "    ");
}

bool Stores(const CTableRec& table, const void* member) {
  for (const FieldGroup& group : table.FieldGroups()) {
    // A group with an exact count applies to that layout alone, others from their minimum upwards.
    // With 17 columns a group of minimum 16 applies, yet its binding to field 18 is still refused
    // below.
    const bool applies =
        group.exact_fields ? table.FieldCount() == group.exact_fields : table.FieldCount() >= group.min_fields;
    if (!applies) continue;
    for (const FieldBinding& binding : group.fields)
      if (binding.member == member && binding.field <= table.FieldCount()) return true;
  }
  return false;
}

// The blocks end the life of each record before the next one is opened, so these three tables are
// not held at the same time.
LONG HighestReferringNumber(const KeyParts& parts, NumberKind kind) {
  LONG highest = 0;
  {
    CVerzehrRec rows;
    highest = std::max(highest, HighestOfRows(rows, parts, kind));
  }
  {
    CStddPosRec rows;
    highest = std::max(highest, HighestOfRows(rows, parts, kind));
  }
  {
    CRezZutRec rows;  // its index of the same name covers the ingredient's key columns
    highest = std::max(highest, HighestOfRows(rows, parts, kind));
  }
  return std::max(highest, HighestOfResults(parts, kind));
}

LONG NextFreeNumber(LONG highest_in_table, const KeyParts& parts, NumberKind kind) {
  // With 4 as the highest in the table and 7 in a referring row the result is 8; with no numbers
  // at all it is 1.
  return std::max({highest_in_table, HighestReferringNumber(parts, kind), LONG{0}}) + 1;
}

BOOL SwitchToPrimary(CTableRec& table) { return table.SwitchIndex("", nullptr); }

BOOL HighestKitchenUnitId(CBlsKuRec& units, LONG* highest) {
  *highest = 0;
  if (!SwitchToPrimary(units)) return 0;
  // Tested before Last so that a table without units counts as success with 0 and not as a failed
  // read.
  if (units.IsEmpty()) return 1;
  if (!units.Last()) return 0;
  *highest = std::max<LONG>(units.UnitId, 0);
  return 1;
}

// Defined here and not in the header, which only forward-declares the record types: unique_ptr
// needs them complete to delete them.
FoodSources::FoodSources() = default;
FoodSources::~FoodSources() = default;

BOOL FoodSources::Find(const CFK& key, CString* name, double* portion) {
  const KeyParts parts = PartsOf(key);
  switch (key.GetTypeChar()) {
    case 'B': {
      // Index and data field are chosen once, when the cursor is created; GP is the only selected
      // field and is therefore read as value 0 below.
      if (!food_table_) {
        food_table_ = std::make_unique<CBlsDatRec>();
        const char* const fields[] = {"GP"};
        if (food_table_->IsOpen() && food_table_->SwitchIndexById(kFoodTableIndex, kCodeTagText))
          food_table_->SelectDataFields(1, fields);
      }
      if (!food_table_->IsOpen() || !food_table_->FindKey1(parts.Code().c_str())) return 0;
      if (name) *name = food_table_->Name;
      if (portion) *portion = food_table_->GetDataFieldValue(0);
      return 1;
    }
    case 'R': {
      if (!recipes_) recipes_ = std::make_unique<CRezRezRec>();
      if (!recipes_->IsOpen() || !FindByParts(*recipes_, recipes_->GetLayoutMode(), parts)) return 0;
      if (name) *name = recipes_->RecipeName;
      if (portion) *portion = recipes_->PortionAmount;
      return 1;
    }
    case 'X': {
      if (!extensions_) extensions_ = std::make_unique<CBlsExtSRec>();
      if (!extensions_->IsOpen() || !FindExtension(*extensions_, parts)) return 0;
      if (name) *name = extensions_->FoodName;
      if (portion) *portion = extensions_->PortionAmount;
      return 1;
    }
    default:
      return 0;
  }
}

DeletionProgress::DeletionProgress(HWND parent, int count) : count_(count), shown_(count > 20) {
  if (shown_) KDProgressBarInit(parent, 0, "Kücheneinheiten löschen"_ansi, "");
}

DeletionProgress::~DeletionProgress() {
  if (shown_) KDProgressBarDestroy();
}

// Without a bar there is nothing to cancel, so the answer is false. The share is computed in
// double because integer division would give 0 until the end: entry 5 of 40 is 12.5 and shows as
// 12. The count exceeds 20 here, so it cannot be zero.
bool DeletionProgress::Step(int i) {
  if (!shown_) return false;
  CString text;
  text.Format("%ld von %ld", static_cast<LONG>(i), static_cast<LONG>(count_));
  return KDProgressBarSet(static_cast<LONG>(static_cast<double>(i) / count_ * 100.0), text) != 0;
}

void ShowPortionMessage(const CString& text) { win::ShowMessageBox(0, text, kBrunokModule, MB_OK); }
