// Loading the recipe into the ingredient form, the steps to other recipes (previous, next, searched, from
// the filter's selection, nested ones), the two texts and the edit permission.

#include <chrono>
#include <cstdio>
#include <cstring>

#include "brunok/clipboard.h"
#include "brunok/recipe_editing.h"
#include "consumption/con_record.h"
#include "controls/data_form_helpers.h"
#include "forms_dialog_ids.h"
#include "kulbra/filter_dialogs.h"
#include "kulbra/kulbra.h"
#include "pelgra/pelgra.h"
#include "progress/progress.h"
#include "recipes/ingredient_form.h"
#include "tamsil/tamsil.h"
#include "zentor/zentor.h"

namespace {

// From this many ingredients on the loading shows a progress bar.
constexpr int kProgressFrom = 17;
// The recipe table's width of the description (Text10).
constexpr int kRecipeDescriptionLength = 64;

// SwitchToRecipe writes the key's tail to the ini recipe for these types alone; the others are
// stored with an empty tail. Case matters: 'B' and 'b' are both listed, 'r' is not.
bool KeyShowsTail(char type) {
  return type == '?' || type == 'B' || type == 'R' || type == 'U' || type == 'X' || type == 'b';
}

// Null gives an empty string, so a library's result can be passed in unchecked. Only the right end
// is trimmed: a leading blank stays, and callers test for it as a sign of a missing part.
CString Trimmed(const char* text) {
  CString result(text ? text : "");
  result.TrimRight(" \t\n\r");
  return result;
}

// A key of type and provider with the code; a b key of the code when either is missing or blank.
CFK KeyOfParts(const CString& type, const CString& provider, const CString& code) {
  // Type "R" with the one-letter provider "A" also ends here and gives a b key, because a provider
  // needs two characters.
  if (type.IsEmpty() || type[0] == ' ' || provider.GetLength() < 2 || provider[0] == ' ') return CFK(code, 'b');
  CFK key;
  key.SetParts(type[0], provider, code, "    ");
  return key;
}

// The library built the list, so it also frees it, through the same function with another command.
// The pointer is passed by reference and set to null, which makes a second call harmless.
void FreeList(RecipeIngredientList*& list) {
  if (list) BrunokGetZutListFromRecipe(0, nullptr, list, kFreeIngredientList);
  list = nullptr;
}

}  // namespace

CString IngredientForm::FormatAmount(double value) { return FormatGrams(value); }

void IngredientForm::FreeRecipe() { FreeList(recipe_); }

bool IngredientForm::LoadRecipe(bool redraw) { return LoadRecipeOf(recipe_key_, redraw); }

// The new recipe is fetched before anything shown is touched, so a failed load returns false with
// the old recipe, key and rows intact. loading_ stays set for the whole run and is cleared on both
// ways out.
bool IngredientForm::LoadRecipeOf(const CFK& key, bool redraw) {
  loading_ = true;
  double portion = -1, total = -1;
  BrunokMengeNachRechnen(&key, &portion, &total);
  RecipeIngredientList* fetched = BrunokGetZutListFromRecipe(0, &key, nullptr, kBuildIngredientList);
  // A list that carries another key than the one asked for counts as a failure, just like null.
  if (!fetched || fetched->Key != key) {
    // The form keeps what it shows; so do its key and list.
    FreeList(fetched);
    TestCanEdit();
    loading_ = false;
    return false;
  }
  // The form owns recipe_, so the old list goes before the pointer is replaced. The title, the
  // amounts and the edit permission below read the new recipe_ and recipe_key_ and must come after
  // this swap.
  FreeRecipe();
  recipe_ = fetched;
  recipe_key_ = key;
  ShowTitle(true);
  ShowAmounts();

  CIngList& list = *list_;
  // Painting comes back further down only when redraw is set; a caller that passes false has to
  // turn it on itself.
  list.SetPainting(0);
  // Deleting from the last row upwards keeps the numbers of the rows still to be deleted
  // unchanged.
  for (int row = list.GetRowCount() - 1; row >= 0; --row) list.DeleteRow(row);
  const int count = recipe_->Entries.GetCount();
  ProgressHolder progress;
  const auto start = std::chrono::steady_clock::now();
  long last_second = -1;
  // 16 ingredients load without a bar, 17 open it.
  if (count >= kProgressFrom) {
    KDProgressBarInit(m_hWnd, 0, "Zutaten f\xFCr Rezept laden", "Lebensmittel einf\xFCgen:");
    progress.open = 1;
  }
  // The loop does not stop at a match, so with the same ingredient in rows 2 and 5 the later one,
  // row 5, is selected.
  int remembered = -1;
  const char decimal = SettingsDecimalChar();
  for (int i = 0; i < count; ++i) {
    const IngredientEntry& entry = *static_cast<IngredientEntry*>(recipe_->Entries.GetAt(i));
    list.AppendRow();
    IngredientRowEntry row;
    row.key = entry.Key;
    row.amount = entry.Amount;
    row.portion_size = entry.UnitGrams;
    SetUnitNames(row, entry.FirstUnitName, entry.SecondUnitName);
    row.serving_number = entry.SvlNumber;
    row.name_number = entry.BezNumber;
    // The list was emptied and gets one row per entry, so the entry's index is also its row
    // number. The record goes in before the cell texts.
    list.SetRowEntry(i, row);
    list.CCellGrid::SetCellText(0, i, FirstColumnText(column_mode_, row, false, decimal));
    list.CCellGrid::SetCellAlignment(AmountColumn(), i, DT_RIGHT);
    list.CCellGrid::SetCellText(1, i, entry.Name);
    // A note has no amount, so its cell stays empty instead of showing a zero.
    list.CCellGrid::SetCellText(AmountColumn(), i, IsNoteEntry(entry.Key) ? CString() : FormatAmount(entry.Amount));
    if (extra_columns_ > 0) FillPortionColumns(i, entry);
    if (entry.Key == ingredient_key_) remembered = i;
    if (progress.open) {
      const long elapsed = static_cast<long>(
          std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count());
      // Entry 5 of 20 gives 25 percent; the last one gives 95, since i stops one short of count.
      KDProgressBarSet(static_cast<LONG>(100.0 * i / count), nullptr);
      // The text is rewritten only when the full second changes. Starting last_second at -1 lets
      // the first pass write it at second 0.
      if (elapsed != last_second) {
        char text[64];
        // After 42 seconds the text ends in "42 s", after 75 seconds in "1:15".
        if (elapsed <= 59)
          std::snprintf(text, sizeof text, "%05d / %d - %ld s", i, count, elapsed);
        else
          std::snprintf(text, sizeof text, "%05d / %d - %ld:%02ld", i, count, elapsed / 60, elapsed % 60);
        KDProgressBarSet(static_cast<LONG>(100.0 * i / count), text);
        last_second = elapsed;
      }
    }
  }
  progress.Close();
  // The remembered ingredient is found again after a reload; without a match the first row becomes
  // current, and an empty recipe has no cell to move to.
  if (remembered >= 0) {
    list.SelectRow(remembered);
    list.MoveToCell(1, remembered);
  } else if (count > 0) {
    list.MoveToCell(1, 0);
  }
  // -1 stands for the current row, so the label is written after the move above.
  UpdateCountLabel(-1);
  // The portion modes keep the heading their step of the mode cycle gave them.
  if (column_mode_ != 1 && column_mode_ != 2) {
    CString heading = T(kKeyHeadingText);
    if (!list.NestedSteps().empty()) {
      CString depth;
      // Two recipes deep, the heading starts with "(<-2) ".
      depth.Format("(<-%d) ", static_cast<int>(list.NestedSteps().size()));
      heading = depth + heading;
    }
    if (column_mode_ == 4) heading += " (n)";
    list.CCellGrid::SetCellText(0, -1, heading);
  }
  if (redraw) {
    list.SetPainting(1);
    list.RepaintAll();
  }
  TestCanEdit();
  // The rows are new: the current one gets its food's drop lists though the current row number may not
  // have changed (row 0 before and after), which is when the list tells no row change.
  if (list.GetRowCount() > 0) list.MoveDropLists(-1, list.GetCurrentRow());
  loading_ = false;
  return true;
}

void IngredientForm::ShowAmounts() {
  if (!recipe_) return;
  // The texts written here are no user's edits; a load around this call keeps its flag.
  const bool was_loading = loading_;
  loading_ = true;
  // description_ holds the text as shown; OnDescriptionKillFocus compares with it to tell whether
  // the user changed anything.
  description_ = recipe_->Description;
  Controls().SetText(IDC_ING_DESCRIPTION, description_);
  // The edit takes no more than the recipe table keeps of the text, so that what is pasted is stored.
  Controls().LimitText(IDC_ING_DESCRIPTION, kRecipeDescriptionLength);
  persons_ = recipe_->Persons;
  CString persons;
  persons.Format("%d", static_cast<int>(persons_));
  Controls().SetText(IDC_ING_PERSONS, persons);
  // The recipe keeps bare line feeds while the edit control needs CR LF. preparation_ holds the CR
  // LF form, so it can be compared directly with the control's text.
  preparation_ = LfToCrLf(recipe_->Preparation);
  Controls().SetText(IDC_ING_PREPARATION, preparation_);
  total_ = recipe_->TotalAmount;
  per_person_ = recipe_->PortionSize;
  Controls().SetText(IDC_ING_TOTAL, FormatAmount(total_));
  Controls().SetText(IDC_ING_PER_PERSON, FormatAmount(per_person_));
  loading_ = was_loading;
}

// The neighbour test takes a pointer to a changeable key, so each call gets a fresh copy and
// recipe_key_ stays as it is. The argument 1 asks for a previous recipe, 0 for a next one.
void IngredientForm::LoadWithNavigation() {
  CFK probe = recipe_key_;
  Controls().Enable(IDC_ING_PREV_RECIPE, KLTestPrevNextRecipe(&probe, 1) != 0);
  probe = recipe_key_;
  Controls().Enable(IDC_ING_NEXT_RECIPE, KLTestPrevNextRecipe(&probe, 0) != 0);
  LoadRecipe(true);
}

void IngredientForm::UpdateCountLabel(int row) {
  if (!list_) return;
  if (row == -1) row = list_->GetCurrentRow();
  // Rows count from 0 but are shown from 1: row 4 of 12 reads "5 / 12", an empty list "0 / 0".
  const int rows = list_->GetRowCount();
  CString text;
  text.Format("%s   %d / %d", T(5006001), rows > 0 ? row + 1 : 0, rows);
  Controls().SetText(IDC_ING_COUNT, text);
}

// The permission depends on the provider part of the key alone. can_edit_ must be set before
// EnableEditing, because CanPaste reads it there.
bool IngredientForm::TestCanEdit() {
  can_edit_ = KTTestIfCanEdit(recipe_key_.GetProvider()) != 0;
  EnableEditing(can_edit_);
  return can_edit_;
}

void IngredientForm::EnableEditing(bool allowed) {
  if (!GetSafeHwnd()) return;
  for (const int id : {IDC_ING_INSERT_FILTER, IDC_ING_DELETE, IDC_ING_INSERT_KEY, IDC_ING_CUT, IDC_ING_PICTURE_FILE,
                       IDC_ING_DELETE_PICTURE, IDC_ING_PASTE_PICTURE, IDC_ING_TOP, IDC_ING_FAST_UP, IDC_ING_UP,
                       IDC_ING_DOWN, IDC_ING_FAST_DOWN, IDC_ING_BOTTOM})
    Controls().Enable(id, allowed);
  Controls().Enable(IDC_ING_PASTE, allowed && CanPaste());
  if (allowed) UpdateUndoRedoButtons();
  // The persons too: a new number of persons rescales and stores the amounts.
  for (const int id : {IDC_ING_PREPARATION, IDC_ING_DESCRIPTION, IDC_ING_TOTAL, IDC_ING_PERSONS, IDC_ING_PER_PERSON})
    if (const HWND edit = ::GetDlgItem(m_hWnd, id)) ::SendMessage(edit, EM_SETREADONLY, allowed ? FALSE : TRUE, 0);
}

// Pasting needs both a clipboard mode the form accepts and an editable recipe; EnableEditing uses
// this for the paste button.
bool IngredientForm::CanPaste() const {
  const LONG mode = KLClipGetMode();
  return (mode == 1 || mode == 4 || mode == 6) && can_edit_;
}

// ---- The texts ----

void IngredientForm::OnDescriptionKillFocus() {
  if (!recipe_) return;
  const CString text = Controls().Text(IDC_ING_DESCRIPTION);
  if (text == description_) return;
  // description_ moves on only when the store returns 0, so after a failure the text still counts
  // as changed and is stored again at the next loss of focus.
  if (BrunokRecipeTexteAendern(&recipe_key_, CrLfToLf(text), nullptr) == 0) description_ = text;
}

void IngredientForm::OnPreparationChange() {
  if (!recipe_) return;
  CFormEdit* edit = Edit(IDC_ING_PREPARATION);
  CString text = Controls().Text(IDC_ING_PREPARATION);
  // Underscores and tabs would break the recipe's text lines elsewhere; the edit's own change
  // notification repeats this until none is left.
  if (text.Find('_') >= 0) {
    EditReplaceChar(edit, '_', ' ');
    return;
  }
  if (text.Find('\t') >= 0) {
    EditReplaceChar(edit, '\t', 0);
    return;
  }
  BrunokRecipeTexteAendern(&recipe_key_, nullptr, CrLfToLf(text));
  preparation_ = text;
}

void IngredientForm::OnPreparationKillFocus() {
  if (!recipe_) return;
  const CString text = Controls().Text(IDC_ING_PREPARATION);
  // OnPreparationChange has normally set preparation_ to this text already, so a store happens
  // here only when the two differ.
  if (text != preparation_ && BrunokRecipeTexteAendern(&recipe_key_, nullptr, CrLfToLf(text)) == 0)
    preparation_ = text;
}

// ---- Other recipes ----

bool IngredientForm::SwitchToRecipe(const CFK& key, bool empty_nested) {
  // When the load fails, the ini recipe, the current ingredient and the nested steps all stay with
  // the recipe still shown.
  if (!LoadRecipeOf(key, true)) return false;
  const char type = key.GetTypeChar();
  const CString type_text(type);
  KTSetIniRecipe2(type_text, key.GetProvider(), KeyShowsTail(type) ? key.GetKeyTail() : CString());
  KTWriteIniRecipe();
  StoreCurrentIngredient();
  // LoadRecipeOf wrote the heading while the nested steps still existed, so a depth such as "(<-2)
  // " would stay in it without this rewrite.
  if (empty_nested && list_) {
    list_->ClearNested();
    CString heading = T(kKeyHeadingText);
    if (new_features_ && column_mode_ == 4) heading += " (n)";
    list_->CCellGrid::SetCellText(0, -1, heading);
  }
  return true;
}

// For a jump to an unrelated recipe: the recipe panel is told first, on a copy because the call
// takes a changeable key, and the nested steps are dropped.
void IngredientForm::OpenRecipe(const CFK& key) {
  if (key == recipe_key_) return;
  CFK shown = key;
  RecipeEditActualRecipe2(&shown);
  SwitchToRecipe(key, true);
}

// Unlike OpenRecipe this keeps the nested steps and does not call RecipeEditActualRecipe2.
void IngredientForm::GotoRecipe(const CFK& key) {
  if (key == recipe_key_) return;
  if (!SwitchToRecipe(key, false)) return;
  Controls().Enable(IDC_ING_PREV_RECIPE, true);
  Controls().Enable(IDC_ING_NEXT_RECIPE, true);
  CFK probe = recipe_key_;
  Controls().Enable(IDC_ING_PREV_RECIPE, KLTestPrevNextRecipe(&probe, 1) != 0);
  probe = recipe_key_;
  Controls().Enable(IDC_ING_NEXT_RECIPE, KLTestPrevNextRecipe(&probe, 0) != 0);
}

// Direction 0 steps to the previous recipe, any other value to the next. The library changes
// neighbour in place, so a key equal to recipe_key_ afterwards means there is nothing to load.
void IngredientForm::StepRecipe(int direction) {
  CFK neighbour = recipe_key_;
  const LONG found = direction == 0 ? RecipeEditPrevRecipe2(&neighbour) : RecipeEditNextRecipe2(&neighbour);
  const int here = direction == 0 ? IDC_ING_PREV_RECIPE : IDC_ING_NEXT_RECIPE;
  const int other = direction == 0 ? IDC_ING_NEXT_RECIPE : IDC_ING_PREV_RECIPE;
  if (!found) Controls().Enable(here, false);
  // A step in one direction opens the way back, so the opposite button is enabled again.
  if (!Controls().IsEnabled(other)) Controls().Enable(other, true);
  if (neighbour == recipe_key_) return;
  if (!SwitchToRecipe(neighbour, true)) return;
  // The end is reached when no recipe lies beyond the new one.
  CFK probe = recipe_key_;
  Controls().Enable(here, KLTestPrevNextRecipe(&probe, direction == 0 ? 1 : 0) != 0);
}

void IngredientForm::SearchRecipe() {
  EnableForm(false);
  if (list_) list_->SetFocus();
  if (search_by_filter_) {
    const char type = recipe_key_.GetTypeChar();
    const CString provider = recipe_key_.GetProvider();
    CFK start;
    // The filter starts from the current recipe's type and provider with the code "0" and six
    // blanks; if either part is missing, a b key with that code serves instead.
    if (type == 0 || type == ' ' || provider.GetLength() < 2 || provider[0] == ' ')
      start = CFK("0      ", 'b');
    else
      start.SetParts(type, provider, "0      ", "    ");
    CFK found = start;
    if (SearchRecipeByFilter(found)) {
      OpenRecipe(found);
      // A successful filter search switches the mode back, while a cancelled one leaves it for the
      // next try.
      ToggleSearchMode();
    }
  } else {
    SelectRecipeFromList();
  }
  // Enabled before the focus is restored, since a disabled window cannot take it.
  EnableForm(true);
  if (menu_dialog_) ::PostMessage(menu_dialog_, WM_USER, 98, 0);
  RestoreFocus(-1);
}

bool IngredientForm::SearchRecipeByFilter(CFK& key) {
  const HWND parent = page_ == 2 ? GetRelationRecipeEditHwnd(m_hWnd) : m_hWnd;
  const CString type(key.GetTypeChar());
  // Room for 1, 2 and 7 characters plus the closing zero. strnlen below bounds the reading even if
  // a buffer is filled to its last byte.
  char chosen_type[2] = {}, chosen_provider[3] = {}, chosen_tail[8] = {};
  if (KDFoodStuffFilterDialog2(5, type, key.GetProvider(), "0", chosen_type, chosen_provider, chosen_tail, parent) != 1)
    return false;
  return AcceptFilterChoice(CString(chosen_type, static_cast<int>(strnlen(chosen_type, sizeof chosen_type))),
                            CString(chosen_provider, static_cast<int>(strnlen(chosen_provider, sizeof chosen_provider))),
                            CString(chosen_tail, static_cast<int>(strnlen(chosen_tail, sizeof chosen_tail))), key);
}

bool IngredientForm::AcceptFilterChoice(const CString& type, const CString& provider, const CString& tail, CFK& key) {
  const CString code = Trimmed(tail);
  // A recipe's code starts with '0'; "1234567" brings the message and leaves key untouched. A
  // leading blank is refused too, because Trimmed cuts only the right end.
  if (code.IsEmpty() || code[0] != '0') {
    KAMsgInfo("Suchen", code + " ist kein Rezept");
    return false;
  }
  key = KeyOfParts(Trimmed(type), Trimmed(provider), code);
  return true;
}

void IngredientForm::SelectRecipeFromList() {
  char type[2] = {recipe_key_.GetTypeChar(), 0};
  char provider[3] = {};
  // The zeroed third byte closes the string, as strncpy adds no zero after two copied characters.
  // Both buffers are read again after the selection, which may have written the chosen recipe's
  // parts into them.
  std::strncpy(provider, recipe_key_.GetProvider(), 2);
  const char* code = KulbraRecipeSelection2(page_ == 2 ? GetRelationRecipeEditHwnd(m_hWnd) : m_hWnd, type, provider,
                                            recipe_key_.GetKeyTail());
  if (!code) return;
  const CFK key = KeyOfParts(Trimmed(type), Trimmed(provider), Trimmed(code));
  if (key != recipe_key_) OpenRecipe(key);
}

void IngredientForm::ToggleSearchMode() {
  if (!KulbraIsRecipeSelection()) return;
  search_by_filter_ = !search_by_filter_;
  SetSearchCaption();
  // Asking count first keeps operator[] from inserting an empty entry for a button that does not
  // exist.
  if (buttons_.count(IDC_ING_SEARCH_RECIPE)) buttons_[IDC_ING_SEARCH_RECIPE]->Invalidate();
}

void IngredientForm::OpenFilterRecipe() {
  char type[2] = {}, provider[3] = {};
  const CString code = Trimmed(KulbraGetSelectedRecipe2(type, provider));
  const CString type_text = Trimmed(type), provider_text = Trimmed(provider);
  CFK key;
  if (type_text.IsEmpty() || type_text[0] == ' ') {
    key = CFK(code.Left(7), 'b');
  } else {
    const char letter = type_text[0];
    // How much of the code counts depends on the type. From "A0123456", types C to H and S take
    // all eight characters from the left, while the other types take the last seven, "0123456".
    if (letter >= 'C' && letter <= 'H')
      key.SetParts(letter, provider_text, code.Left(8), "    ");
    else if (letter == 'S')
      key.SetParts(letter, provider_text, code.Left(8), nullptr);
    else
      key.SetParts(letter, provider_text.GetLength() == 2 ? provider_text : CString("  "), code.Right(7), "    ");
  }
  OpenRecipe(key);
}
