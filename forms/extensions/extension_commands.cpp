// The food extension form's commands on whole foods (new, delete, key change, export, allergy flags,
// nutrient display), on categories and on the item clipboard (cut, copy, paste).

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "brunok/backup.h"
#include "brunok/clipboard.h"
#include "brunok/key_maintenance.h"
#include "brunok/own_foods.h"
#include "brunok/recipe_editing.h"
#include "common/allergy/al_flags.h"
#include "common/text/string_helpers.h"
#include "controls/form_button.h"
#include "extensions/extension_form.h"
#include "extensions/extension_parts.h"
#include "gui/system_metrics.h"
#include "kulbra/filter_dialogs.h"
#include "library/forms_state.h"
#include "library/menu_link.h"
#include "lists/category_list.h"
#include "morvax/morvax.h"
#include "pelgra/pelgra.h"
#include "progress/progress.h"
#include "registry/open_forms.h"
#include "saveno/saveno.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "zentor/zentor.h"

namespace {

constexpr UINT_PTR kEnableListsTimer = 97;
constexpr UINT kEnableListsDelay = 200;
constexpr const char* kNewFoodName = "<Neues Lebensmittel>";

// The arrays hold plain pointers, so whoever filled them must free them through here. They are
// emptied too, which makes a second call harmless; names may be null when only keys were
// collected.
void FreeKeys(CPointerArray& keys, CPointerArray* names) {
  for (int i = 0; i < keys.GetSize(); ++i) delete static_cast<CFK*>(keys[i]);
  keys.RemoveAll();
  if (!names) return;
  for (int i = 0; i < names->GetSize(); ++i) delete static_cast<CString*>((*names)[i]);
  names->RemoveAll();
}

bool HasUserCategory(CFormList* categories) {
  for (int row = 0; row < categories->GetRowCount(); ++row) {
    // A user category has a two-character code that starts with a digit: "01" counts, "A0" does
    // not.
    const CString code = categories->GetCellText(0, row);
    if (code.GetLength() == 2 && code[0] >= '0' && code[0] <= '9') return true;
  }
  return false;
}

}  // namespace

// Answers 0 for a usable key and leaves message alone, or 1 with the text to show. The first
// character is tested before the length: "1234567" is refused for its Art, "212" for its length,
// and "2000001" only if it is already in taken.
int CheckNewFoodKey(const CString& text, const std::vector<CString>& taken, CString* message) {
  bool digits = text.GetLength() == 7;
  for (int i = 0; digits && i < text.GetLength(); ++i) digits = text[i] >= '0' && text[i] <= '9';
  if (text.IsEmpty() || (text[0] != '2' && text[0] != '3' && text[0] != '4')) {
    *message = "Der Schl\xFCssel muss mit der Ziffer (Art) 2, 3 oder 4 beginnen.";
    return 1;
  }
  // A shorter text would leave the Art position of the key blank.
  if (!digits) {
    *message = "Der Schl\xFCssel muss aus genau 7 Ziffern bestehen.";
    return 1;
  }
  if (std::find(taken.begin(), taken.end(), text) != taken.end()) {
    *message = CString("Rezepte verwalten, Rezept Ident \xE4ndern:\n\nUnzul\xE4ssiger Rezept Ident: ") + text +
               " schon vorhanden.";
    return 1;
  }
  return 0;
}

// Cases that break get the focus put back at the end. Those that return skip this: NewFood chooses
// the list itself, and the category and clipboard commands restore the focus in their own code.
void CExtDlg::RunButton(int id) {
  switch (id) {
    case IDC_EXT_NEW_FOOD:
      NewFood();
      return;
    case IDC_EXT_DELETE_FOOD:
      DeleteFoods();
      break;
    case IDC_EXT_CHANGE_KEY:
      if (m_bCanEdit) ChangeKey();
      break;
    case IDC_EXT_EXPORT:
      ExportFoods();
      break;
    case IDC_EXT_EXPORT_ALL:
      ExportCategory();
      break;
    case IDC_EXT_ALLERGY_FLAGS:
      EditAllergyFlags();
      break;
    case IDC_EXT_NUTRIENTS:
      // A negative GetKeyState means that Shift is held, which adds the foods to the nutrient
      // display instead of opening it for them.
      ShowNutrients(::GetKeyState(VK_SHIFT) < 0);
      break;
    case IDC_EXT_INSERT_NUTRIENT:
      InsertNutrient();
      break;
    case IDC_EXT_DELETE_NUTRIENT:
      DeleteNutrients();
      break;
    case IDC_EXT_CHANGE_AMOUNT:
      ChangeAmount();
      break;
    case IDC_EXT_NEW_CATEGORY:
      OnNewCategory();
      return;
    case IDC_EXT_CHANGE_CATEGORY:
      OnChangeCategory();
      return;
    case IDC_EXT_DELETE_CATEGORY:
      OnDeleteCategory();
      return;
    case IDC_EXT_CUT:
      OnCut();
      return;
    case IDC_EXT_COPY:
      OnCopy();
      return;
    case IDC_EXT_PASTE:
      Paste();
      return;
    default:
      break;
  }
  RestoreListFocus();
}

// ---- Foods ----

int CExtDlg::FindFoodInsertRow(const CString& key_text) {
  // A binary search for the first row whose key is not less, so column 0 must be in ascending
  // strcmp order. With 2000001, 2000003 and 2000007, the key 2000005 moves low to 2 and then high
  // to 2, giving row 2. An empty list gives 0.
  int low = 0, high = foods_->GetRowCount();
  while (low < high) {
    const int middle = (low + high) / 2;
    const CString text = foods_->GetCellText(0, middle);
    if (std::strcmp(text.c_str(), key_text.c_str()) < 0)
      low = middle + 1;
    else
      high = middle;
  }
  return low;
}

// Creates a food in the current category, as a copy of source or blank when source is null, and
// shows it in the list. Answers -1 when no new key can be had, which Paste takes as the sign to
// stop.
int CExtDlg::AddFood(const CFK* source) {
  const CString code = GetCategoryCode(categories_->GetCurrentRow());
  char buffer[9] = {};
  if (!KLGetNewFoodKey("X", code.c_str(), buffer, 0)) return -1;
  const CString key_text = buffer;
  // The row is found before the insertion, while the list holds just the old keys in order.
  const int r = FindFoodInsertRow(key_text);
  const CFK key = ext_form::FoodKey(code, key_text);
  double portion = 0;
  char name[82] = {};
  if (!KLAddFoodstuff("", &key, &portion, name, source)) return r;
  RestoreListFocus();
  // A copy shows the name and portion that KLAddFoodstuff filled in; a blank food shows the
  // placeholder name and a portion of 10.
  const CString shown_name = source ? CString(name) : CString(kNewFoodName);
  CString shown_portion = "10";
  if (source) {
    shown_portion = DoubleToString(portion);
    TrimNumberText(shown_portion);
  }
  foods_->InsertRow(r);
  foods_->SetCellText(0, r, key_text);
  foods_->SetCellText(1, r, shown_name);
  foods_->SetCellText(2, r, shown_portion);
  foods_->SetCellAlignment(2, r, 2);
  foods_->SetCellTextColor(0, r, 0);
  foods_->SetCellHighlightTextColor(0, r, GetSysColor(COLOR_HIGHLIGHTTEXT));
  // The count starts at 0 and is set again below, because the number of nutrients is known only
  // after LoadNutrients has filled their list.
  foods_->SetNutrientCount(r, 0);
  foods_->RedrawRow(r);
  foods_->GotoRow(0, r);
  LoadNutrients(key);
  foods_->SetNutrientCount(r, nutrients_->GetRowCount());
  if (foods_->GetRowCount() == 1) MarkActiveList();
  // A food without nutrients leads straight to the list of available ones, so that the user can
  // insert the first.
  if (nutrients_->GetRowCount() == 0) {
    MarkActiveList();
    available_->SetFocus();
    ShowInsertButtons();
  }
  return r;
}

void CExtDlg::NewFood() {
  const bool setting = KTEditProtCategorys() != 0;
  const bool has_rows = categories_->GetRowCount() > 0;
  // The current category must be editable if the food will go into it. In the remaining cases, no
  // category at all or no user category with the setting off, the code below adds a new category
  // first, so the current one does not matter.
  if ((has_rows && setting) || HasUserCategory(categories_.get())) {
    if (!MayEditCategory()) return;
  }
  // Underscores stand for a part that was not chosen; the test on the source key below looks for
  // them.
  char type[8] = "____";
  char category[16] = "________";
  const CString code = GetCategoryCode(categories_->GetCurrentRow());
  if (!code.IsEmpty()) std::snprintf(category, sizeof category, "%s", code.c_str());
  CString key_text;
  bool filter_used = false;
  bool create = true;
  EnableAllWindows(0);
  if (KAMsgQuestion0("Frage", "Soll eine Kopie eines bestehenden Lebensmittels erstellt werden?") == IDYES) {
    create = false;
    if (KAMsgQuestion0("Frage", "Lebensmittelfilter benutzen?") == IDYES) {
      EnableLists(false);
      filter_used = true;
      char chosen_type[4] = {}, chosen_provider[4] = {}, chosen_tail[9] = {};
      if (KDFoodStuffFilterDialog2(3, "", "", "", chosen_type, chosen_provider, chosen_tail, m_hWnd) == 1) {
        std::snprintf(type, sizeof type, "%s", chosen_type);
        std::snprintf(category, sizeof category, "%s", chosen_provider);
        key_text = chosen_tail;
      }
    } else {
      EnableAllWindows(1);
      const char* chosen = SavenoInsertLMByKeyPDOX(m_hWnd, type, category);
      if (chosen && *chosen) key_text = chosen;
    }
    // Once a copy was asked for, a food is created only if one was picked. Leaving the picker
    // without a choice does not produce a blank food.
    create = !key_text.IsEmpty();
  }
  CFK source(nullptr, 'b');
  const bool has_source = !key_text.IsEmpty();
  if (has_source) {
    const CString provider = CString(category).Trim();
    // With a type and a category at hand the key is put together from its parts; otherwise it is
    // read from the key text alone.
    if (type[0] && type[0] != ' ' && type[0] != '_' && !provider.IsEmpty() && provider[0] != '_') {
      source.SetParts(type[0], CString(category).Left(2), key_text, "    ");
    } else {
      // The text is brought to exactly seven characters, cut on the right or filled with blanks on
      // the left: "12345" becomes two blanks and 12345.
      CString tail = key_text.GetLength() > 7 ? key_text.Left(7) : key_text;
      while (tail.GetLength() < 7) tail = CString(" ") + tail;
      source.SetFromText(tail.c_str(), 'b');
    }
  }
  EnableAllWindows(1);
  if (create) {
    bool first = false;
    // The same conditions as at the top decide whether a category is added. first records that the
    // food list was empty or belongs to a new category, so the selection has to be set up for it.
    if ((setting && has_rows) || !has_rows) {
      first = foods_->GetRowCount() == 0;
      if (!has_rows) {
        AddCategory();
        first = true;
      }
    } else if (HasUserCategory(categories_.get())) {
      first = foods_->GetRowCount() == 0;
    } else {
      AddCategory();
      first = true;
    }
    const int r = AddFood(has_source ? &source : nullptr);
    if (first && r >= 0) {
      SetActiveList(kExtFoodListId);
      foods_->SelectRange(0, 0, 0, 0);
    }
    // The user goes on where work is left: at the amounts if the food brought nutrients along,
    // else at the nutrients to insert.
    if (r >= 0) SetActiveList(nutrients_->GetRowCount() > 0 ? kExtNutrientListId : kExtAvailableListId);
    if (nutrients_->GetRowCount() > 0)
      ShowAmountButtons();
    else
      ShowInsertButtons();
  } else {
    // Nothing was created, so the cursor row of the list that had the focus is shown again.
    if (CExtList* list = RestoreListFocus()) {
      if (list->GetRowCount() > 0) {
        list->MoveToCell(0, list->GetCurrentRow());
        list->RedrawRow(list->GetCurrentRow());
      }
    }
  }
  ShowCounts();
  UpdateEditState();
  // The filter path switched the lists off. They are handed to a timer of the menu window, 200 ms
  // later, or switched on at once when there is no menu window to take the timer.
  if (filter_used) {
    if (Forms().menu && Forms().menu->GetSafeHwnd())
      Forms().menu->SetTimer(kEnableListsTimer, kEnableListsDelay);
    else
      EnableLists(true);
  }
}

void CExtDlg::DeleteFoods() {
  if (foods_->GetRowCount() <= 0 || !m_bCanEdit) return;
  EnableAllWindows(0);
  CPointerArray keys, names;
  foods_->GetSelectedFoods(keys, &names, nullptr);
  // Without a selection the current row is meant. Each key is added together with its name, as the
  // two arrays are read by the same index.
  if (keys.GetSize() == 0) {
    keys.Add(new CFK(GetFoodKey(-1)));
    names.Add(new CString(foods_->GetCellText(1, foods_->GetCurrentRow())));
  }
  // The arrays come back empty: DeleteSelectedFoods frees their contents, so there is no FreeKeys
  // here.
  DeleteSelectedFoods(keys, names);
  EnableAllWindows(1);
  UpdateEditState();
}

// Takes over the contents of both arrays, asks the user, deletes, and then brings the lists,
// clipboard and buttons in line with what is left.
void CExtDlg::DeleteSelectedFoods(CPointerArray& keys, CPointerArray& names) {
  CFK blank(nullptr, 'b');
  const int current = foods_->GetCurrentRow();
  const CPointerArray* deletable = KLDeleteRecipeOrBLSExtPrepare(m_hWnd, &keys, &names, &blank);
  const LONG answer = KLDeleteRecipeOrBLSExtAsk(0);
  // The list of deletable foods is judged before the deletion runs. A yes with nothing deletable
  // counts as no, and the lists are not read again.
  const bool yes = answer == IDYES && deletable && deletable->GetSize() > 0;
  FreeKeys(keys, &names);
  // The database deletes first; the list is then read again, so it shows what is really gone.
  KLDeleteBLSExtDoIt(0);
  if (yes) {
    // The clipboard may name foods that are now gone, so it is cleared along with the selection.
    foods_->ClearSelection();
    ClearFoodClipboard();
    m_iActiveList = kExtFoodListId;
    LoadCategoryFoods(std::min(current, foods_->GetRowCount()));
    // The cursor stays at its old row, or moves to the last one left: after deleting row 5 of six
    // foods, five remain and min(5, 4) gives row 4.
    if (foods_->GetRowCount() > 0)
      foods_->GotoRow(0, std::min(std::max(current, 0), foods_->GetRowCount() - 1));
  }
  // Without foods there is nothing for the nutrient lists to show, so they are emptied and the
  // category list becomes active.
  if (foods_->GetRowCount() == 0) {
    foods_->DeleteAllRows();
    nutrients_->DeleteAllRows();
    available_->DeleteAllRows();
    SetActiveList(kExtCategoryListId);
  } else {
    const int row = foods_->GetCurrentRow();
    foods_->MoveToCell(0, row);
    foods_->RedrawRow(row);
    foods_->MoveToCell(2, row);
    ShowFoodButtons();
    LoadNutrients(GetFoodKey(-1));
    SetActiveList(kExtFoodListId);
  }
  ShowCounts();
}

void CExtDlg::ChangeKey() {
  const int row = foods_->GetCurrentRow();
  if (row < 0 || row >= foods_->GetRowCount()) return;
  std::vector<CString> taken;
  // The list of taken keys holds the food's own key too. That does no harm, as an unchanged text
  // ends the loop before the check.
  for (int r = 0; r < foods_->GetRowCount(); ++r) taken.push_back(foods_->GetCellText(0, r));
  const CString old = foods_->GetCellText(0, row);
  const CString code = GetCategoryCode(categories_->GetCurrentRow());
  const CFK old_key = ext_form::FoodKey(code, old);
  EnableAllWindows(0);
  // A refused key brings the box up again. An accepted one leaves the loop after a single attempt,
  // whether or not the database took the change.
  for (;;) {
    char buffer[16] = {};
    K0InputBox("Eingabe", "Neuer Schl\xFCssel", m_hWnd, buffer, 8, old.c_str(), "0123456789", 1, 7, 1, 1);
    const CString text = buffer;
    if (text == old) break;
    CString message;
    if (CheckNewFoodKey(text, taken, &message)) {
      KAMsgStop("Fehler", message.c_str());
      continue;
    }
    const CFK new_key = ext_form::FoodKey(code, text);
    if (KLChangeBLSExt(m_hWnd, &old_key, &new_key, 0, nullptr, nullptr)) {
      m_bDataChanged = 1;
      // Clipboard entries are found by their key, and one with the old key would no longer match
      // this food.
      ClearFoodClipboard();
      foods_->SetCellText(0, row, text);
      // The new key can belong elsewhere in the order, which FindFoodInsertRow relies on, so the
      // list is sorted again. The qualified call runs the grid's own sort, not an override in the
      // list, and sorting_ is set just for its duration.
      foods_->sorting_ = 1;
      foods_->CCellGrid::SortByColumn(0);
      foods_->sorting_ = 0;
      int moved = -1;
      // FindFirstMatch answers 0 when it finds the text. The row number from before the sort is no
      // longer good, so the food is looked up by its key.
      if (foods_->FindFirstMatch(0, text, &moved) == 0 && moved >= 0) {
        foods_->ClearSelection();
        foods_->GotoRow(1, moved);
        foods_->SelectRange(0, moved, 2, moved);
      }
    }
    break;
  }
  EnableAllWindows(1);
  foods_->SetFocus();
  MarkActiveList();
}

void CExtDlg::ExportFoods() {
  EnableAllWindows(0);
  const CFK current = GetFoodKey(-1);
  CPointerArray keys;
  // What is exported follows the active list: the foods of the selected categories, the selected
  // foods, or with no multiple selection the key of the current food.
  if (m_iActiveList == kExtCategoryListId && categories_->GetRowCount() > 0) {
    if (categories_->IsMultiRowSelection()) {
      // The archive takes a first key without ident for every extension: the selected categories go as
      // the keys of their foods.
      categories_->ForEachSelectedRow([&](int row, int) {
        const CFK category = ext_form::FoodKey(categories_->GetCellText(0, row), "");
        CPointerArray* list = KLGetBLSExtSList(&category);
        // The service may answer no list. Each key is copied, so the list can be released right
        // after the loop while the copies stay until FreeKeys.
        for (int i = 0; list && i < list->GetCount(); ++i)
          keys.Add(new CFK(static_cast<const BLSExtSEntry*>(list->GetAt(i))->m_key));
        if (list) KLRemoveBLSExtSList(&list);
      });
    } else {
      keys.Add(new CFK(current));
    }
  } else if (foods_->GetRowCount() > 0) {
    if (foods_->IsMultiRowSelection())
      foods_->GetSelectedFoods(keys, nullptr, nullptr);
    else
      keys.Add(new CFK(current));
  }
  if (keys.GetSize() > 0) KLSerOutCFK(m_hWnd, "", 1, &keys, 0);
  FreeKeys(keys, nullptr);
  EnableAllWindows(1);
}

void CExtDlg::ExportCategory() {
  if (foods_->GetRowCount() <= 0) return;
  EnableAllWindows(0);
  CPointerArray keys;
  // One key with the category's code and an empty ident is sent here, in contrast to ExportFoods,
  // which collects the keys of single foods.
  keys.Add(new CFK(ext_form::FoodKey(GetCategoryCode(categories_->GetCurrentRow()), "")));
  KLSerOutCFK(m_hWnd, "", 1, &keys, 0);
  FreeKeys(keys, nullptr);
  EnableAllWindows(1);
}

void CExtDlg::EditAllergyFlags() {
  if (foods_->GetRowCount() <= 0 || !m_bCanEdit) return;
  EnableAllWindows(0);
  const CFK key = GetFoodKey(-1);
  const CString title = CString(" bearbeiten ") + key.GetDisplayText() + " - " +
                        foods_->GetCellText(1, foods_->GetCurrentRow());
  CAlFlags flags;
  flags.Clear();
  flags.SetSelectorBits();
  // The service takes both flag sets in one block: words 0 to 3 are the contained allergens, words
  // 4 to 7 the traces. Each set must therefore fit in four words, here and when it is written
  // back.
  DWORD words[8] = {};
  std::memcpy(words, flags.m_contains, sizeof flags.m_contains);
  std::memcpy(words + 4, flags.m_traces, sizeof flags.m_traces);
  KLGetFoodAllergy(&key, words);
  std::memcpy(flags.m_contains, words, sizeof flags.m_contains);
  std::memcpy(flags.m_traces, words + 4, sizeof flags.m_traces);
  // The texts are derived from the flag bits, so they are renewed after the stored bits have been
  // copied in.
  flags.UpdateTexts();
  char contains[64] = {}, traces[64] = {};
  std::snprintf(contains, sizeof contains, "%s", flags.m_contains_text.c_str());
  std::snprintf(traces, sizeof traces, "%s", flags.m_traces_text.c_str());
  // The dialog edits the two texts in place. Only on the answer 1 are they turned back into bits
  // and saved; any other answer leaves the stored flags as they were.
  if (SavenoAlFlagsBLSExt(m_hWnd, title.c_str(), contains, traces) == 1) {
    flags.m_contains_text = contains;
    flags.m_traces_text = traces;
    UnpackFlagBlocks(flags);
    std::memcpy(words, flags.m_contains, sizeof flags.m_contains);
    std::memcpy(words + 4, flags.m_traces, sizeof flags.m_traces);
    KLEditFoodAllergy(&key, words);
  }
  EnableAllWindows(1);
}

void CExtDlg::ShowNutrients(bool add) {
  if (foods_->GetRowCount() <= 0) return;
  CPointerArray keys;
  foods_->GetSelectedFoods(keys, nullptr, nullptr);
  EnableAllWindows(0);
  if (keys.GetSize() <= 1) {
    // With nothing selected the current food is shown. The key is copied out of the array, so it
    // does not depend on the array's contents.
    const CFK key = keys.GetSize() == 1 ? *static_cast<CFK*>(keys[0]) : GetFoodKey(-1);
    if (add)
      KDNutrientDisplayAdd(m_hWnd, &key, 0, 1);
    else
      KDNutrientDisplay(m_hWnd, &key, 0, 1, 0, 0);
  } else {
    KDNutrientDisplayMultiAdd(m_hWnd, &keys, nullptr, 1, add ? 1 : 0);
  }
  FreeKeys(keys, nullptr);
  EnableAllWindows(1);
}

// ---- Categories ----

void CExtDlg::AddCategory() {
  int added = 0;
  CFK key(nullptr, 'b');
  ::NewCategory(categories_.get(), 'X', &added, &key);
  // The foods are loaded only if a category was really added; otherwise the present list stays.
  if (added) LoadCategoryFoods(-1);
  UpdateEditState();
}

void CExtDlg::OnNewCategory() {
  AddCategory();
  ShowCounts();
  RestoreListFocus();
}

void CExtDlg::OnChangeCategory() {
  // A category of the A0 provider can be renamed only with the setting on, even if the form is
  // otherwise editable.
  if (m_bCanEdit && !(categories_->IsCurrentA0Provider() && !KTEditProtCategorys())) {
    EnableAllWindows(0);
    CFK key = ext_form::FoodKey(GetCategoryCode(categories_->GetCurrentRow()), "");
    int refill = 0;
    // The rename and the need to refill are reported apart, so the foods are loaded again for
    // refill even when the rename itself answers 0.
    if (::RenameCategory(categories_.get(), 'X', &key, &refill, nullptr)) {
      m_bDataChanged = 1;
      ClearFoodClipboard();
    }
    if (refill) LoadCategoryFoods(0);
    UpdateEditState();
    ShowCounts();
    EnableAllWindows(1);
  }
  RestoreListFocus();
}

void CExtDlg::OnDeleteCategory() {
  if (m_bCanEdit) {
    int out = 0;
    CFK list_key = ext_form::FoodKey(GetCategoryCode(categories_->GetCurrentRow()), "");
    CFK category(nullptr, 'b');
    if (DeleteCategories(categories_.get(), m_hWnd, 'X', &list_key, &out, &category)) ClearFoodClipboard();
    UpdateEditState();
    if (out) LoadCategoryFoods(0);
    // With the last category gone no foods can be shown, so the dependent lists are emptied and
    // the category list becomes the active one.
    if (categories_->GetRowCount() == 0) {
      foods_->DeleteAllRows();
      nutrients_->DeleteAllRows();
      available_->DeleteAllRows();
      categories_->select_toggle_ = 0;
      m_iActiveList = kExtCategoryListId;
    }
    EnableControls();
    ShowCounts();
  }
  RestoreListFocus();
}

// ---- Clipboard ----

void CExtDlg::OnCut() {
  // Cutting changes the data later and needs the right to edit; copying does not, so OnCopy has no
  // such test.
  if (m_bCanEdit) CopyOrCut(false);
  RestoreListFocus();
}

void CExtDlg::OnCopy() {
  CopyOrCut(true);
  RestoreListFocus();
}

void CExtDlg::ResetFoodRowColours() {
  // Takes the cut marking off all rows, so that marks of an earlier cut do not remain beside those
  // of a new one.
  for (int row = 0; row < foods_->GetRowCount(); ++row) {
    foods_->SetCellTextColor(0, row, 0);
    foods_->SetCellHighlightTextColor(0, row, GetSysColor(COLOR_HIGHLIGHTTEXT));
    foods_->RedrawCell(0, row);
  }
}

void CExtDlg::CopyOrCut(bool copy) {
  if (foods_->GetRowCount() <= 0) return;
  // Set before the clipboard is filled, as PutFoodsOnClipboard passes it on to the clipboard
  // service.
  m_bCutMode = copy ? 0 : 1;
  CPointerArray keys, names;
  std::vector<LONG> counts;
  std::vector<int> rows;
  foods_->ForEachSelectedRow([&](int row, int) { rows.push_back(row); });
  // With no selection the current row is selected for real, because GetSelectedFoods reads the
  // selection and would otherwise find nothing.
  if (rows.empty()) {
    const int row = foods_->GetCurrentRow();
    foods_->SelectRange(0, row, 2, row);
    rows.push_back(row);
  }
  foods_->GetSelectedFoods(keys, &names, &counts);
  ResetFoodRowColours();
  PutFoodsOnClipboard(keys, names, counts);
  // Just the chosen rows take the cut colours, after the reset above; for a copy they get the
  // normal colours.
  for (const int row : rows) {
    foods_->SetCellTextColor(0, row, copy ? 0 : ext_form::kCutText);
    foods_->SetCellHighlightTextColor(0, row, copy ? GetSysColor(COLOR_HIGHLIGHTTEXT) : ext_form::kCutHighlightText);
    foods_->RedrawCell(0, row);
  }
  FreeKeys(keys, &names);
}

void CExtDlg::PutFoodsOnClipboard(CPointerArray& keys, CPointerArray& names, const std::vector<LONG>& counts) {
  // An empty choice leaves the present clipboard contents alone.
  if (keys.GetSize() == 0) return;
  KLClipRemoveAll();
  // The mode is 0 while the clipboard is being filled and becomes kClipOwnFoods after the sort,
  // when the contents are complete.
  KLClipSetMode(0);
  for (int i = 0; i < keys.GetSize(); ++i)
    KLClipAdd2(static_cast<CFK*>(keys[i]), static_cast<CString*>(names[i])->c_str(),
               i < static_cast<int>(counts.size()) ? counts[static_cast<std::size_t>(i)] : 0);
  KLClipSort();
  KLClipSetMode(ext_form::kClipOwnFoods);
  KLClipSetChangeForPlanmodul();
  KLClipCopyTo();
  KLSetCutMode(m_bCutMode);
  m_bPasteReady = 1;
  EnableControls();
}

// Drops the clipboard when it can refer to foods of this form: own foods, or a plan module's foods
// with at least one key of type X. Other contents, such as recipes, stay.
void CExtDlg::ClearFoodClipboard() {
  if (KLClipGetSize() <= 0) return;
  const LONG mode = KLClipGetMode();
  if (mode == ext_form::kClipOwnFoods) {
    for (CClipItem* item = KLClipFindFirst(); item; item = KLClipFindNext()) {
      int row = -1;
      // A food that is not in the shown list, for example one of another category, has no row to
      // recolour and is passed over.
      if (foods_->FindFirstMatch(0, ext_form::KeyText(item->Key), &row) == 0 && row >= 0) {
        foods_->SetCellTextColor(0, row, 0);
        foods_->SetCellHighlightTextColor(0, row, GetSysColor(COLOR_HIGHLIGHTTEXT));
        foods_->RedrawCell(0, row);
      }
    }
  } else if (mode == ext_form::kClipPlanFoods) {
    bool own = false;
    for (CClipItem* item = KLClipFindFirst(); item && !own; item = KLClipFindNext()) own = item->Key.GetTypeChar() == 'X';
    if (!own) return;
  } else {
    return;
  }
  m_bPasteReady = 0;
  m_bCutMode = 0;
  KLClipRemoveAll();
  KLClipSetMode(0);
  EnableControls();
}

void CExtDlg::Paste() {
  const bool setting = KTEditProtCategorys() != 0;
  // A category is added when there is none, or when the setting is off and no user category exists
  // to take the foods.
  if (categories_->GetRowCount() == 0 || !setting) {
    if (categories_->GetRowCount() == 0 || !HasUserCategory(categories_.get())) AddCategory();
  }
  if (!MayEditCategory()) return;
  EnableAllWindows(0);
  CFK last_moved(nullptr, 'b');
  if (categories_->GetRowCount() > 0) {
    const CString code = GetCategoryCode(categories_->GetCurrentRow());
    const LONG mode = KLClipGetMode();
    // Only own foods cut here are moved; anything else on the clipboard (a plan module's foods, recipes)
    // is copied.
    const bool move = m_bCutMode && KLGetCutMode() && mode == ext_form::kClipOwnFoods;
    if ((mode == ext_form::kClipRecipes || mode == ext_form::kClipOwnFoods || mode == ext_form::kClipPlanFoods) &&
        KLClipGetSize() > 0) {
      const LONG n = KLClipGetSize();
      // e is the expected number of steps and c the number done. Moving a food passes both to the
      // database call, so that it can count its own steps. The bar appears only above 10 steps.
      LONG e = n * (BrunokGetRBPAllItemNumber() + BrunokGetAllSitzungNumber());
      LONG c = 0;
      int last = -1;
      const bool bar = e > 10;
      if (bar)
        KDProgressBarInit(m_hWnd, 0, "Einf\xFCgen von Lebensmitteln", move ? "Verschieben von" : "Kopieren von");
      // The next item is fetched in the body, after the present one is finished. The walk's
      // position is kept by the clipboard service, so nothing called in this loop may start
      // another walk, as ClearFoodClipboard does.
      for (CClipItem* item = KLClipFindFirst(); item;) {
        const bool own = item->Key.GetTypeChar() == 'X';
        // Foods that are not the form's own are copied even during a move, since only a key of
        // type X can be renamed into this category.
        if (!move || !own) {
          if (bar) KDProgressBarSetDoText((CString("Kopieren von ") + item->Key.GetDisplayText()).c_str());
          const CFK source = item->Key;
          last = AddFood(&source);
        } else {
          char buffer[9] = {};
          if (KLGetNewFoodKey("X", code.c_str(), buffer, 0)) {
            const CFK new_key = ext_form::FoodKey(code, buffer);
            last_moved = new_key;
            if (bar)
              KDProgressBarSetDoText((CString("Verschieben von ") + item->Key.GetDisplayText() + " nach " +
                                      new_key.GetDisplayText())
                                         .c_str());
            const CFK old_key = item->Key;
            if (KLChangeBLSExt(m_hWnd, &old_key, &new_key, bar ? 1 : 0, &e, &c)) {
              // The clipboard entry follows the food to its new key, which is why the clipboard is
              // sorted again after the loop.
              item->Key = new_key;
              // A move adds no row to the list, so the current row stands in for the last one; it
              // is at least 0 and does not look like the -1 that ends the loop.
              last = std::max(foods_->GetCurrentRow(), 0);
            }
          } else if (bar) {
            KDProgressBarSetDoText((item->Key.GetDisplayText() + " kann nicht verschoben werden").c_str());
          }
        }
        // -1 means that nothing has been pasted so far or that the last copy got no new key, so
        // the remaining items are not tried.
        if (last == -1) break;
        item = KLClipFindNext();
        if (bar) {
          // The percentage comes from c before it is raised: with e at 40 and c at 10 it is 2.5
          // times 10, so 25. The bar exists only for e above 10, so e is not zero at the start.
          KDProgressBarSet(static_cast<LONG>(100.0 / e * c), item ? item->Key.GetDisplayText().c_str() : "");
          ++c;
        }
        // Once the last item is done, the row of the last food is selected, provided that it lies
        // within the list.
        if (!item && last >= 0 && last < foods_->GetRowCount()) {
          foods_->ClearSelection();
          foods_->SelectRange(0, last, 0, last);
          foods_->InvalidateAll();
          foods_->MoveToCell(1, last);
        }
      }
      // A cut can be pasted once: both cut flags are cleared, so a further paste copies. The
      // categories are read again because the foods left their old places, and the last moved food
      // is looked up by its new key.
      if (move) {
        m_bDataChanged = 1;
        m_bCutMode = 0;
        KLSetCutMode(0);
        KLClipSort();
        ReloadCategories(0);
        SelectKey(last_moved);
      }
      if (bar) KDProgressBarDestroy();
    }
    UpdateEditState();
    EnableAllWindows(1);
    ShowCounts();
    RestoreListFocus();
    return;
  }
  // This point is reached when there is still no category, as when AddCategory above added none.
  KAMsgInfo("Hinweis",
            "Es existiert noch keine Kategorie, wo Sie BLS-Erweiterungen anlegen k\xF6nnen.\n\nLegen Sie bitte eine "
            "Kategorie mit dem Schaltern 'Kategorie einf\xFCgen' an.");
  EnableAllWindows(1);
}
