// The amounts of the ingredient form's rows and the five column modes of its list: the first column's
// text, the portion columns of the six-column layout and the mode cycle of button 1269 and F8.

#include "brunok/portions.h"
#include "brunok/recipe_editing.h"
#include "consumption/con_record.h"
#include "forms_dialog_ids.h"
#include "recipes/ingredient_form.h"
#include "tamsil/tamsil.h"

namespace {

// Keeps the ingredient list's cells in step with the column mode. Modes 1 and 2 show the amount in
// the first column, modes 3 and 4 fill the portion columns, and the row functions return early
// when the mode or layout does not fit. CycleColumnMode drives the change: it sets the new mode,
// rebuilds the columns, reloads the recipe and then renews button, heading and first column.
// Columns are counted from 0, and row -1 is the heading.
constexpr int kCountColumn = 2, kUnitColumn = 3, kSizeColumn = 4;

}  // namespace

// Returns 1 when the new amount was taken, 0 when the form may not edit or the call reports an
// error. Portion and total start at -1, and one still at -1 afterwards leaves its field and the
// loaded recipe untouched.
int IngredientForm::SetIngredientAmount(const CFK& key, double amount) {
  if (!can_edit_) return 0;
  double portion = -1.0, total = -1.0;
  if (BrunokNeueMengeZutat(&recipe_key_, &key, amount, &portion, &total) != 0) return 0;
  if (portion > -1) {
    per_person_ = portion;
    Controls().SetText(IDC_ING_PER_PERSON, FormatAmount(portion));
    if (recipe_) recipe_->PortionSize = portion;
  }
  if (total > -1) {
    total_ = total;
    Controls().SetText(IDC_ING_TOTAL, FormatAmount(total));
    if (recipe_) recipe_->TotalAmount = total;
  }
  recipe_changed_ = true;
  return 1;
}

void IngredientForm::SetRowAmount(int row, double amount) {
  if (!list_) return;
  auto entry = list_->RowEntry(row);
  if (!entry) return;
  // An amount of -1 means keep the stored one and only redraw the cell.
  if (amount != -1.0) {
    entry->amount = amount;
    list_->SetRowEntry(row, *entry);
  }
  if (column_mode_ == 1 || column_mode_ == 2) {
    // The qualified call runs CCellGrid's own version, even where the list's class has an
    // override.
    list_->CCellGrid::SetCellText(0, row, FirstColumnText(column_mode_, *entry, false, SettingsDecimalChar()));
    list_->CCellGrid::RedrawCell(0, row);
  }
}

double IngredientForm::UpdatePortionCount(int row, double amount) {
  if (!list_ || (column_mode_ != 3 && column_mode_ != 4)) return 0;
  auto entry = list_->RowEntry(row);
  if (!entry) return 0;
  // A row without a usable portion size gets 10, and it is stored in the row, so later counts
  // start from the same size.
  if (entry->portion_size <= 0) {
    entry->portion_size = 10;
    list_->SetRowEntry(row, *entry);
  }
  const double count = PortionCount(amount, entry->portion_size);
  list_->CCellGrid::SetCellText(kCountColumn, row, FormatAmount(count));
  list_->CCellGrid::RedrawCell(kCountColumn, row);
  return count;
}

void IngredientForm::SetUnitText(int row, double count) {
  // Tests the layout rather than the mode, because the unit column exists only while the extra
  // columns do.
  if (!list_ || extra_columns_ == 0) return;
  const auto entry = list_->RowEntry(row);
  if (!entry) return;
  list_->CCellGrid::SetCellText(kUnitColumn, row, UnitText(*entry, count));
  list_->CCellGrid::RedrawCell(kUnitColumn, row);
}

// Rewrites the first cell of each row that has an entry and repaints once at the end instead of
// cell by cell.
void IngredientForm::RefreshKeyColumn(bool full_key) {
  if (!list_) return;
  const char decimal = SettingsDecimalChar();
  for (int row = 0; row < list_->GetRowCount(); ++row)
    if (const auto entry = list_->RowEntry(row))
      list_->CCellGrid::SetCellText(0, row, FirstColumnText(column_mode_, *entry, full_key, decimal));
  list_->RepaintAll();
}

void IngredientForm::FillPortionColumns(int row, const IngredientEntry& entry) {
  if (!list_ || (column_mode_ != 3 && column_mode_ != 4) || IsNoteEntry(entry.Key)) return;
  // The 10 stands in for a missing unit weight in this display only; the entry is not changed.
  const double size = entry.UnitGrams == 0 ? 10.0 : entry.UnitGrams;
  auto row_entry = list_->RowEntry(row);
  if (!row_entry) return;
  list_->CCellGrid::SetCellText(kSizeColumn, row, FormatAmount(size));
  const double count = PortionCount(entry.Amount, size);
  list_->CCellGrid::SetCellText(kCountColumn, row, FormatAmount(count));
  list_->CCellGrid::SetCellText(kUnitColumn, row, UnitText(*row_entry, count));
  for (const int column : {kCountColumn, kSizeColumn}) list_->CCellGrid::SetCellAlignment(column, row, DT_RIGHT);
  // A numbered name from the list replaces the text in column 1 only if it is found and not empty.
  if (new_features_ && entry.BezNumber > 0) {
    CString name;
    if (KLGetBezFromBezList(&entry.Key, entry.BezNumber, &name) && !name.IsEmpty())
      list_->CCellGrid::SetCellText(1, row, name);
  }
}

void IngredientForm::SwitchToSixColumns() {
  // A second call would take the widths of the six columns for those of the three, so it stops
  // here.
  if (!list_ || extra_columns_ > 0) return;
  int key = 0, name = 0, amount = 0;
  list_->CCellGrid::GetColumnWidth(0, &key);
  list_->CCellGrid::GetColumnWidth(1, &name);
  list_->CCellGrid::GetColumnWidth(2, &amount);
  three_column_key_width_ = key > 0 ? key : 106;
  while (list_->GetColumnCount() < 6) list_->AppendColumn();
  list_->column_count_ = 6;
  extra_columns_ = 3;
  // The total width stays the same, since the 212 taken off equals the new 50 + 106 + 56. Widths
  // of 106, 300 and 88 become 0, 194, 50, 106, 56 and 88, both 494 in all. The old amount column
  // moves to the last place.
  const int widths[] = {0, key + name - 212, 50, 106, 56, amount};
  for (int column = 0; column < 6; ++column) list_->CCellGrid::SetColumnWidth(column, widths[column]);
  list_->key_width_ = 0;
  list_->name_width_ = widths[1];
  list_->CCellGrid::SetCellText(2, -1, T(15403005));
  list_->CCellGrid::SetCellText(3, -1, T(15403006));
  list_->CCellGrid::SetCellText(4, -1, "P.G. [ g ]");
  list_->CCellGrid::SetCellText(5, -1, T(5406093));
}

void IngredientForm::SwitchToThreeColumns() {
  if (!list_ || extra_columns_ == 0) return;
  while (list_->GetColumnCount() > 3) list_->DeleteColumn(list_->GetColumnCount() - 1);
  // The columns were removed from the right, so the first three kept their numbers; column 2
  // becomes the amount again and needs its width and heading back.
  list_->column_count_ = 3;
  extra_columns_ = 0;
  list_->CCellGrid::SetColumnWidth(0, three_column_key_width_ > 0 ? three_column_key_width_ : 106);
  list_->CCellGrid::SetColumnWidth(2, 88);
  list_->key_width_ = three_column_key_width_ > 0 ? three_column_key_width_ : 106;
  list_->CCellGrid::SetCellText(2, -1, T(5406093));
}

void IngredientForm::CycleColumnMode() {
  if (!list_) return;
  const ColumnModeStep step = NextColumnMode(column_mode_, new_features_);
  // Set before the reload, because the functions that fill the rows look at column_mode_ to decide
  // what to write.
  column_mode_ = step.next;
  switch (step.layout) {
    case ColumnLayoutChange::kNone:
      break;
    case ColumnLayoutChange::kToSixColumns:
      SwitchToSixColumns();
      LoadRecipe(true);
      LayoutSplit();
      break;
    // Moves 106 from the name to the key, so the sum is unchanged: 106 and 300 become 212 and 194.
    case ColumnLayoutChange::kWidenKey: {
      int key = 0, name = 0;
      list_->CCellGrid::GetColumnWidth(0, &key);
      list_->CCellGrid::GetColumnWidth(1, &name);
      list_->CCellGrid::SetColumnWidth(0, key + 106);
      list_->CCellGrid::SetColumnWidth(1, name - 106);
      list_->key_width_ = key + 106;
      list_->name_width_ = name - 106;
      LoadRecipe(true);
      break;
    }
    case ColumnLayoutChange::kToThreeColumns:
      SwitchToThreeColumns();
      LoadRecipe(true);
      LayoutSplit();
      break;
  }
  // Looked up with count first, since operator[] would add an empty entry for a button the form
  // does not have.
  if (buttons_.count(IDC_ING_COLUMN_MODE)) {
    buttons_[IDC_ING_COLUMN_MODE]->SetCaption(step.caption_text ? step.caption_text : T(step.caption), 0, 0);
    buttons_[IDC_ING_COLUMN_MODE]->Invalidate();
  }
  // A heading of 0 leaves the present one in place.
  if (step.heading) {
    CString heading = T(step.heading);
    if (step.heading_counted) heading += " (n)";
    list_->CCellGrid::SetCellText(0, -1, heading);
  }
  RefreshKeyColumn(false);
  RestoreFocus(-1);
}
