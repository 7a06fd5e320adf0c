// What the ingredient list's choices change: a portion chosen in the unit cell, a portion count typed, an
// alternative name chosen, and the name and portion change dialog of the current row.

#include <optional>

#include "brunok/portions.h"
#include "brunok/recipe_editing.h"
#include "brunok/recipes.h"
#include "controls/bls_change.h"
#include "forms_dialog_ids.h"
#include "lists/protocol_drop_lists.h"
#include "recipes/ingredient_form.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

namespace {

constexpr int kNameColumn = 1, kCountColumn = 2, kUnitColumn = 3, kSizeColumn = 4;

// Formats with a point and then swaps it for the low byte of the settings' decimal character:
// 12.34 becomes "12,3" where the setting is a comma.
CString AmountText(double value) {
  CString text;
  text.Format("%.1f", value);
  text.Replace('.', static_cast<char>(KTGetIniDecimalChar() & 0xFF));
  return text;
}

}  // namespace

// Takes over the portion picked in the unit cell: the row's record first, then the recipe through
// the library, then the drop list and the cells that depend on the portion size. The amount in
// grams stays; only the number of portions changes with the new size.
void IngredientForm::OnPortionChosen(const SizingListEntry* chosen) {
  if (!chosen || !list_) return;
  const int row = list_->GetCurrentRow();
  std::optional<IngredientRowEntry> entry = list_->RowEntry(row);
  if (!entry) return;
  // An old size of 0 is reported but does not stop the change, since the new size replaces it. A
  // new size of 0 does stop it, before anything is written.
  if (entry->portion_size <= 0) win::ShowMessageBox(m_hWnd, "Fehler, alte Portionsgr\xF6\xDF" "e = 0", "", MB_OK);
  if (chosen->m_grams <= 0) {
    win::ShowMessageBox(m_hWnd, "Fehler, neue Portionsgr\xF6\xDF" "e = 0", "", MB_OK);
    return;
  }
  // The choice lives in the row's sizing list, which the rebuild below frees.
  const double grams = chosen->m_grams;
  const LONG serving = chosen->m_serving;
  const CString one = chosen->m_singular, many = chosen->m_plural;
  entry->portion_size = grams;
  entry->serving_number = serving;
  SetUnitNames(*entry, one, many);
  // RowEntry handed out a copy, so the new size, serving number and unit names reach the row only
  // with this call.
  list_->SetRowEntry(row, *entry);
  BrunokNeueSVLNummer(&recipe_key_, &entry->key, static_cast<int>(serving));
  SetPortionDropList(list_.get(), can_edit_ ? 1 : 0, -5, row, row, entry->key, &list_->sizing_);
  const double count = UpdatePortionCount(row, entry->amount);
  SetUnitText(row, count);
  if (extra_columns_ > 0) {
    list_->CCellGrid::SetCellText(kSizeColumn, row, FormatAmount(grams));
    for (const int column : {kCountColumn, kUnitColumn, kSizeColumn}) list_->CCellGrid::RedrawCell(column, row);
  }
  // -1.0 goes in where no new amount was entered, here and in EditPortionEntry; ShowRowAmount
  // passes a real amount.
  SetRowAmount(row, -1.0);
}

void IngredientForm::OnPortionCountEdited() {
  if (!list_ || extra_columns_ == 0) return;
  const int row = list_->GetCurrentRow();
  for (const int column : {kCountColumn, kUnitColumn, kSizeColumn}) list_->CCellGrid::RedrawCell(column, row);
}

void IngredientForm::OnNameChosen(const NamingListEntry* chosen) {
  if (!chosen || !list_ || !new_features_) return;
  const int row = list_->GetCurrentRow();
  std::optional<IngredientRowEntry> entry = list_->RowEntry(row);
  if (!entry) return;
  const LONG number = chosen->m_number;
  CString name = chosen->m_name;
  entry->name_number = number;
  BrunokNeueBezNummer(&recipe_key_, &entry->key, static_cast<int>(number));
  // A number above 0 has its name looked up for this key; otherwise the name from the chosen entry
  // stands.
  if (number > 0) KLGetBezFromBezList(&entry->key, number, &name);
  list_->SetRowEntry(row, *entry);
  SetPortionDropListText(list_.get(), can_edit_ ? 1 : 0, -7, row, row, entry->key, &list_->naming_);
  // With an empty name the cell keeps the text it had.
  if (!name.IsEmpty()) list_->CCellGrid::SetCellText(kNameColumn, row, name);
  list_->CCellGrid::RedrawCell(0, row);
  list_->CCellGrid::RedrawCell(kNameColumn, row);
}

void IngredientForm::EditPortionEntry() {
  if (!list_ || list_->GetRowCount() == 0 || !recipe_) return;
  const int row = list_->GetCurrentRow();
  std::optional<IngredientRowEntry> entry = list_->RowEntry(row);
  if (!entry) return;
  SingleRecipePos* position = KLGetSingleRecipePos(&recipe_key_, &entry->key);
  if (position) {
    BlsChangeTexts texts;
    texts.name = position->Name;
    texts.alternative = position->ChangedName;
    texts.unit = position->FirstUnitName;
    texts.second_text = position->SecondUnitName;
    texts.first_amount = AmountText(position->Amount);
    texts.second_amount = AmountText(position->PortionInUse);
    texts.third_amount = AmountText(position->UnitWeight);
    // An answer of 0 leaves the row alone. Any other answer is read as flags: with
    // kBlsSecondAmount set the row takes PortionInUse, without it Amount.
    const LONG answer = EditBLSChange(m_hWnd, entry->key, position->RowValue17, texts, nullptr);
    if (answer != 0) {
      // The dialog hands the amount texts back as it got them, cut to one decimal: the row takes the
      // amount itself, so that it keeps what the recipe stores (12.34 g, not 12.3 g).
      entry->amount = (answer & kBlsSecondAmount) ? position->PortionInUse : position->Amount;
      list_->SetRowEntry(row, *entry);
      // In modes 1 and 2 the first column shows a portion count, which depends on the amount just
      // stored.
      if (column_mode_ == 1 || column_mode_ == 2) SetRowAmount(row, -1.0);
    }
    // The position is released only here, after the answer was evaluated, because the new amount
    // is read from it.
    KLDeleteSingleRecipePos(position);
  }
  RestoreFocus(-1);
}
