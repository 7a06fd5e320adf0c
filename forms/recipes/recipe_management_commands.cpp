// The buttons of the recipe management form: categories through the category helpers, groups and recipes
// through the database library, with the questions, input boxes and progress bars around them; search and
// export.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "brunok/backup.h"
#include "brunok/clipboard.h"
#include "brunok/recipe_editing.h"
#include "brunok/recipes.h"
#include "brunok/search_tables.h"
#include "common/text/increment_code.h"
#include "kulbra/filter_dialogs.h"
#include "library/forms_state.h"
#include "morvax/morvax.h"
#include "progress/progress.h"
#include "recipes/recipe_management_form.h"
#include "recipes/recipe_management_parts.h"
#include "registry/open_forms.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "zentor/zentor.h"

namespace {

using rec_form::CurrentRecipeToSettings;
using rec_form::kNewGroupName;
using rec_form::kNewRecipeName;

// The 36 characters handed to the input box as allowed for a group identifier; lower-case letters
// are not among them.
constexpr const char* kGroupCharacters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// More groups than this get a bar while their recipes are read.
constexpr int kBarGroups = 10;
// With the bar showing, a group with more recipes than this also moves it recipe by recipe; a
// smaller one moves it just once, after it has been read.
constexpr int kBarRecipes = 10;

// The sort lets NewGroup and NewRecipe take back() as the highest identifier whatever order the
// grid shows. It goes by character code, so digits come before capitals: "9" sorts before "A". An
// empty list gives an empty vector, which callers must test before using back().
std::vector<std::string> Column0(CRecList* list) {
  std::vector<std::string> texts;
  for (int row = 0; row < list->GetRowCount(); ++row) texts.emplace_back(list->GetCellText(0, row).c_str());
  std::sort(texts.begin(), texts.end());
  return texts;
}

// The first free identifier of the length among the taken ones; empty when none is free.
CString FirstFree(const std::vector<std::string>& taken, int length) {
  // The array borrows the characters of taken, which outlives the call, so nothing in it is freed
  // here.
  CPointerArray texts;
  for (const std::string& text : taken) texts.Add(const_cast<char*>(text.c_str()));
  // One byte more than the length, for the terminating zero.
  std::vector<char> out(static_cast<size_t>(length) + 1, '\0');
  return KTGetNextUnusedAlphaString(&texts, length, out.data()) >= 0 ? CString(out.data()) : CString();
}

// Offset 9 of the raw key text is the group character, directly before the five recipe characters
// that start at offset 10. Zero, blank and underscore count as no group.
bool IsUnsetGroup(const CFK& key) {
  const char c = key.RawText()[9];
  return c == 0 || c == ' ' || c == '_';
}

}  // namespace

// The arrays hold bare pointers to heap objects, so RemoveAll alone would leak them. The keys must
// be CFK objects and the names CString objects made with new. Both arrays end up empty, so a
// second call does nothing; names may be null where just keys were collected.
void CRecDlg::FreeCollection(CPointerArray& keys, CPointerArray* names) {
  for (int i = 0; i < keys.GetSize(); ++i) delete static_cast<CFK*>(keys[i]);
  keys.RemoveAll();
  if (!names) return;
  for (int i = 0; i < names->GetSize(); ++i) delete static_cast<CString*>((*names)[i]);
  names->RemoveAll();
}

// True when there is no category the user may put groups or recipes into: the list is empty, or
// protected categories are locked and HasNoTwoDigitRow holds. NewGroup and NewRecipe then make a
// category first.
bool CRecDlg::NoUserCategory() {
  return categories_->GetRowCount() == 0 || (!KTEditProtCategorys() && CFormList::HasNoTwoDigitRow(categories_.get()));
}

// Follows the conditions under which UpdateButtons enables pasting, apart from whether anything
// was copied: without a user category pasting is open, otherwise the current category must be
// changeable and, while protected ones are locked, not an A0 provider.
bool CRecDlg::MayPaste() {
  if (NoUserCategory()) return true;
  return category_changeable_ && (KTEditProtCategorys() || !categories_->IsCurrentA0Provider());
}

// Clicks and shortcut keys both come through here, so the enabled state of the button decides for
// the key as well. An id without a case returns before the focus is touched.
void CRecDlg::RunButton(int id) {
  if (!controls_.IsEnabled(id)) return;
  // Changes the two focus ids but no window focus; RestoreListFocus at the end does that. An empty
  // list does not take over, and a list that already has the focus keeps the recorded previous
  // one.
  auto focus_own = [this](int list_id) {
    CRecList* list = GetListById(list_id);
    if (list && list->GetRowCount() > 0 && focus_list_ != list_id) {
      previous_focus_list_ = focus_list_;
      focus_list_ = list_id;
    }
  };
  switch (id) {
    case IDC_REC_NEW_CATEGORY:
      focus_own(kRecCategoryListId);
      NewCategory();
      break;
    case IDC_REC_CHANGE_CATEGORY:
      focus_own(kRecCategoryListId);
      ChangeCategory();
      break;
    case IDC_REC_DELETE_CATEGORY:
      focus_own(kRecCategoryListId);
      DeleteCategoriesOfList();
      break;
    case IDC_REC_NEW_GROUP:
      focus_own(kRecGroupListId);
      NewGroup();
      break;
    case IDC_REC_CHANGE_GROUP:
      focus_own(kRecGroupListId);
      ChangeGroupIdent();
      break;
    case IDC_REC_DELETE_GROUP:
      focus_own(kRecGroupListId);
      DeleteGroups();
      break;
    case IDC_REC_NEW_RECIPE:
      focus_own(kRecRecipeListId);
      NewRecipe();
      break;
    case IDC_REC_CHANGE_IDENT:
      focus_own(kRecRecipeListId);
      ChangeRecipeIdent();
      break;
    case IDC_REC_DELETE_RECIPE:
      focus_own(kRecRecipeListId);
      DeleteRecipes();
      break;
    case IDC_REC_SEARCH:
      SearchRecipe();
      break;
    case IDC_REC_EXPORT:
      Export();
      break;
    case IDC_REC_COPY_RECIPES:
    case IDC_REC_CUT_RECIPES:
      // One handler serves both buttons; its second argument is true for copying and false for
      // cutting.
      CopyOrCut(kRecRecipeListId, id == IDC_REC_COPY_RECIPES);
      break;
    case IDC_REC_COPY_GROUPS:
    case IDC_REC_CUT_GROUPS:
      CopyOrCut(kRecGroupListId, id == IDC_REC_COPY_GROUPS);
      break;
    case IDC_REC_PASTE_RECIPES:
      PasteRecipes();
      break;
    case IDC_REC_PASTE_GROUPS:
      PasteGroups();
      break;
    default:
      return;
  }
  // Runs after the handler, so it goes by the focus ids the handler left behind and gives the
  // keyboard back to a list after a button click or a message box.
  RestoreListFocus();
}

// ---- Categories ----

void CRecDlg::NewCategory() {
  int added = 0;
  CFK key(nullptr, 'b');
  ::NewCategory(categories_.get(), TypeChar(), &added, &key);
  // The helper reports through added whether a category was made and leaves its key in key;
  // without one, the groups on display stay as they are.
  if (added) FillGroupList(key);
  UpdateCategoryLock();
}

void CRecDlg::ChangeCategory() {
  if (!category_changeable_) return;
  int refill = 0;
  int row = -1;
  // The helper works on the rows with painting off; it is switched on again before the result is
  // looked at, so no path leaves the list unpainted.
  categories_->SetPainting(0);
  const int changed = ::RenameCategory(categories_.get(), TypeChar(), &key_current_, &refill, &row);
  categories_->SetPainting(1);
  // After a rename the destructor closes the plan document because of plan_refresh_, and the
  // clipboard is emptied because its keys may still carry the old category.
  if (changed) {
    plan_refresh_ = 1;
    ClearClipboard();
  }
  if (refill) {
    CFK category(nullptr, 'b');
    int found = 0;
    // The refill gets its own copy of the wanted key, independent of key_current_, which
    // FillGroupList sets anew.
    const CFK wanted = key_current_;
    refreshing_ = 1;
    FillCategoryList(categories_.get(), TypeChar(), &category, &found, &wanted);
    if (found) FillGroupList(category);
    refreshing_ = 0;
    SetFocusList(kRecCategoryListId, -1);
    // row stays -1 unless the helper set it; the list then keeps the row the refill chose.
    if (row >= 0) categories_->GotoRow(0, row);
  }
  categories_->InvalidateAll();
  // The next Ctrl+A starts again from the state in which not everything is selected.
  categories_->select_all_state_ = 0;
  UpdateCategoryLock();
}

void CRecDlg::DeleteCategoriesOfList() {
  if (!category_changeable_) return;
  int refill = 0;
  CFK category(nullptr, 'b');
  // The helper works with a copy, so key_current_ changes here through FillGroupList or the
  // empty-list branch below, not inside the call.
  CFK list_key = key_current_;
  if (DeleteCategories(categories_.get(), m_hWnd, TypeChar(), &list_key, &refill, &category)) {
    ClearClipboard();
    if (refill) FillGroupList(category);
  }
  categories_->select_all_state_ = 0;
  // Without a category the two dependent lists would show rows that belong to nothing, so they are
  // emptied and the key goes back to the blank one before the counts are read from it.
  if (categories_->GetRowCount() == 0) {
    groups_->DeleteAllRows();
    recipes_->DeleteAllRows();
    key_current_ = CFK("0      ", 'b');
    ShowCounts();
  }
  UpdateCategoryLock();
}

// ---- Groups ----

void CRecDlg::CreateGroupWithIdent(const CString& ident) {
  if (categories_->GetRowCount() == 0) NewCategory();
  const CFK group = GroupKey(CurrentText(categories_.get(), 0), ident);
  // The row stands only for a group the database made.
  if (!KLNewProviderOrGroup(&group)) {
    KAMsgStop("Fehler", (CString("Die Gruppe ") + ident + " konnte nicht angelegt werden.").c_str());
    return;
  }
  const int row = groups_->AppendRow() >= 0 ? groups_->GetRowCount() - 1 : groups_->GetRowCount() - 1;
  groups_->SetCellText(0, row, ident);
  groups_->SetCellText(1, row, kNewGroupName);
  refreshing_ = 1;
  groups_->ClearSelection();
  groups_->GotoRow(0, row);
  refreshing_ = 0;
  key_current_ = group;
  // If the group has no recipes, FillRecipeList leaves key_current_ on the group's key and empties
  // the recipe list.
  FillRecipeList(group);
  CurrentRecipeToSettings(group);
}

// Tries the successor of the highest identifier first and looks for a gap when that gives nothing
// usable. An empty list starts with "0".
void CRecDlg::NewGroup() {
  if (NoUserCategory()) NewCategory();
  const std::vector<std::string> taken = Column0(groups_.get());
  // From the highest identifier: the list may be sorted by name.
  CString ident = taken.empty() ? CString("0") : IncrementIdent(taken.back().c_str(), 1);
  // A successor that is already taken is dropped, which sends the search on to FirstFree instead
  // of creating a duplicate.
  if (!ident.IsEmpty() && std::find(taken.begin(), taken.end(), std::string(ident.c_str())) != taken.end())
    ident.Empty();
  if (ident.IsEmpty()) ident = FirstFree(taken, 1);
  if (ident.IsEmpty()) {
    win::ShowMessageBox(m_hWnd, "Keine weiteren Schl\xFCssel f\xFCr eine neue Gruppe verf\xFCgbar", "Warnung",
                        MB_ICONWARNING);
  } else {
    CreateGroupWithIdent(ident);
  }
  SetFocusList(kRecGroupListId, -1);
  UpdateCategoryLock();
}

// Asks until the answer is a free identifier. The empty result stands for no change: no current
// row, the box cancelled, an empty answer or the identifier the row already has.
CString CRecDlg::AskIdentifier(CRecList* list, const char* prompt, const char* allowed, int max_length,
                               const CString& taken_text_head) {
  const int row = list->GetCurrentRow();
  if (row < 0) return CString();
  const CString current = list->GetCellText(0, row);
  for (;;) {
    char answer[16] = {};
    const LONG result = K0InputBox("Eingabe", prompt, m_hWnd, answer, sizeof answer, current, allowed, 1,
                                   static_cast<SHORT>(max_length), 1, 0);
    const CString text = answer;
    if (result != IDOK || text.IsEmpty() || text == current) return CString();
    // A taken identifier is reported and the box opens again, prefilled with the row's present
    // identifier, not with the rejected answer.
    if (list->RowOfIdent(text) >= 0) {
      KAMsgStop("Fehler", (taken_text_head + text + " schon vorhanden.").c_str());
      continue;
    }
    return text;
  }
}

// Renames the current group in the database and lets the list follow when that succeeded. The
// category must be changeable; the test repeats what the button state says, so the method also
// holds when called directly.
void CRecDlg::ChangeGroupIdent() {
  if (!category_changeable_ || groups_->GetRowCount() <= 0) return;
  // Paired with the EnableAllWindows(1) near the end. Nothing between the two may return early, or
  // the windows would stay disabled.
  EnableAllWindows(0);
  const CString text = AskIdentifier(groups_.get(), "Neuer Gruppenbezeichner:", kGroupCharacters, 1,
                                     "Rezepte verwalten, Gruppen ID \xE4ndern:\n\nGruppenbezeichner ");
  if (!text.IsEmpty()) {
    const int row = groups_->GetCurrentRow();
    const CString category = CurrentText(categories_.get(), 0);
    // The old key has to be built while the row still shows the old identifier.
    const CFK old_key = GroupKey(category, groups_->GetCellText(0, row));
    const CFK new_key = GroupKey(category, text);
    if (KLChangeProviderOrGroup(m_hWnd, &old_key, &new_key)) {
      plan_refresh_ = 1;
      ClearClipboard();
      groups_->SetCellText(0, row, text);
      refreshing_ = 1;
      // Sorting moves the rows, so the row number taken before is stale and the group is looked up
      // again by its new identifier.
      groups_->CCellGrid::SortByColumn(0);
      const int moved = groups_->RowOfIdent(text);
      if (moved >= 0) groups_->GotoRow(0, moved);
      refreshing_ = 0;
      key_current_ = new_key;
      FillRecipeList(new_key);
      // FillRecipeList may have moved on to a recipe, so the key is read from the rows instead of
      // using new_key, which names just the group.
      CurrentRecipeToSettings(KeyOfCurrentRows());
    }
  }
  EnableAllWindows(1);
  SetFocusList(kRecGroupListId, -1);
}

// Collects the selected groups and all their recipes, asks, deletes the recipes and then the
// groups, and removes the rows of the groups that really went. The recipe keys come first because
// the question depends on which of them can be deleted.
void CRecDlg::DeleteGroups() {
  if (!category_changeable_ || groups_->GetRowCount() <= 0) return;
  const int previous = focus_list_;
  // The group list is made the focus list just while the selection is collected; the old id is put
  // back at once.
  focus_list_ = kRecGroupListId;
  CPointerArray groups;
  CollectSelection(groups, nullptr, 1);
  focus_list_ = previous;
  const int n = groups.GetSize();
  if (n == 0) return;
  CPointerArray keys;
  CPointerArray names;
  // Ten groups still run without a bar, eleven show it.
  const bool bar = n > kBarGroups;
  if (bar) KDProgressBarInit(m_hWnd, 0, "Das L\xF6schen wird vorbereitet", "\xDC" "berpr\xFC" "fe Gruppen:");
  double reached = 0;
  for (int g = 0; g < n; ++g) {
    const CFK* group = static_cast<const CFK*>(groups[g]);
    CategoryListRequest request;
    ReadLevel(*group, request);
    const int count = request.list.GetCount();
    for (int j = 0; j < count; ++j) {
      const auto* entry = static_cast<const CategoryListEntry*>(request.list.GetAt(j));
      // Copies are needed because KLRemoveLMList releases the request's entries before the keys
      // are used.
      keys.Add(new CFK(entry->key));
      names.Add(new CString(entry->name));
      if (bar && count > kBarRecipes)
        KDProgressBarSet(static_cast<LONG>(100.0 / (count + reached) * (j + reached)), group->GetDisplayText().c_str());
    }
    KLRemoveLMList(&request);
    if (bar) {
      // The share follows the loop index: with 20 groups, the group at g = 5 sets the bar to 100 /
      // 20 * 5 = 25.
      reached = 100.0 / n * g;
      KDProgressBarSet(static_cast<LONG>(reached), group->GetDisplayText().c_str());
    }
  }
  if (bar) KDProgressBarDestroy();
  CFK blank(nullptr, 'b');
  const CPointerArray* deletable = KLDeleteRecipeOrBLSExtPrepare(m_hWnd, &keys, &names, &blank);
  LONG answer = 0;
  // The library's own question is used when recipes are affected or some could not be deleted.
  // Groups without recipes get the plain question, worded for one group or for several.
  if ((deletable && deletable->GetSize() > 0) || KLGetCouldNotDel() > 0)
    answer = KLDeleteRecipeOrBLSExtAsk(0);
  else
    answer = KAMsgQuestion0("Frage", (CString(n == 1 ? "Diese Gruppe " : "Die ausgew\xE4hlten Gruppen ") + " l\xF6schen?").c_str());
  KLDeleteRecipeDoIt(0);
  if (answer == IDYES) {
    groups_->ClearSelection();
    ClearClipboard();
    // The library returns the groups it deleted; a group not in that array keeps its row.
    if (const CPointerArray* deleted = KLDeleteGroups(&groups)) {
      for (int i = 0; i < deleted->GetSize(); ++i) {
        const int row = groups_->RowOfIdent(static_cast<const CFK*>(deleted->GetAt(i))->GetGruppe());
        if (row >= 0) groups_->DeleteRow(row);
      }
    }
  }
  // Comes after the loop over deleted, since that array belongs to the library, and runs for
  // either answer.
  KLDeleteGroupsClearUp();
  FreeCollection(groups, nullptr);
  FreeCollection(keys, &names);
  if (answer == IDYES) {
    if (groups_->GetRowCount() == 0) {
      recipes_->DeleteAllRows();
      key_current_ = CategoryKey(CurrentText(categories_.get(), 0));
      ShowCounts();
    } else {
      // Keeps the position near the deleted rows: with four rows left, a current row of 4 becomes
      // 3, and -1 becomes 0.
      const int row = std::min(std::max(groups_->GetCurrentRow(), 0), groups_->GetRowCount() - 1);
      refreshing_ = 1;
      groups_->GotoAndSelectRow(0, row);
      refreshing_ = 0;
      FillRecipeList(GroupKey(CurrentText(categories_.get(), 0), groups_->GetCellText(0, row)));
      SetFocusList(kRecGroupListId, -1);
    }
  }
  UpdateCategoryLock();
}

// ---- Recipes ----

void CRecDlg::NewRecipe() {
  if (NoUserCategory()) NewCategory();
  const std::vector<std::string> taken = Column0(recipes_.get());
  CString ident = taken.empty() ? CString("00000") : IncrementIdent(taken.back().c_str(), 5);
  if (ident.IsEmpty()) {
    CString group = CurrentText(groups_.get(), 0);
    if (group.IsEmpty()) {
      win::ShowMessageBox(m_hWnd, "Diese Gruppe k\xF6nnte nicht existieren: ", "", MB_OK);
      return;
    }
    // The successor of the highest identifier was empty, so a gap further down is taken if there
    // is one.
    ident = FirstFree(taken, 5);
  }
  if (ident.IsEmpty()) {
    win::ShowMessageBox(m_hWnd, "Keine weiteren Schl\xFCssel f\xFCr ein neues Rezept verf\xFCgbar", "Warnung",
                        MB_OKCANCEL);
    ShowCounts();
    UpdateCategoryLock();
    return;
  }
  if (categories_->GetRowCount() == 0) NewCategory();
  if (groups_->GetRowCount() == 0 || IsUnsetGroup(key_current_)) {
    if (groups_->GetRowCount() == 0) CreateGroupWithIdent("0");
  }
  const CString group = groups_->GetRowCount() > 0 ? CurrentText(groups_.get(), 0) : CString("0");
  const CFK key = RecipeKey(CurrentText(categories_.get(), 0), group, ident);
  // The row stands only for a recipe the database made.
  if (KLNewRecipe(&key)) {
    refreshing_ = 1;
    const int row = recipes_->AppendRow() >= 0 ? recipes_->GetRowCount() - 1 : recipes_->GetRowCount() - 1;
    recipes_->SetCellText(0, row, ident);
    recipes_->SetCellText(1, row, kNewRecipeName);
    recipes_->ClearSelection();
    recipes_->GotoRow(0, row);
    refreshing_ = 0;
    key_current_ = key;
    CurrentRecipeToSettings(key);
    SetFocusList(kRecRecipeListId, -1);
  } else {
    KAMsgStop("Fehler", (CString("Das Rezept ") + key.GetDisplayText() + " konnte nicht angelegt werden.").c_str());
  }
  ShowCounts();
  UpdateCategoryLock();
}

// Works like ChangeGroupIdent one level down, with up to five digits as the identifier. The recipe
// stays in its category and group, since both keys share those parts.
void CRecDlg::ChangeRecipeIdent() {
  if (!category_changeable_ || recipes_->GetRowCount() <= 0) return;
  EnableAllWindows(0);
  const CString text = AskIdentifier(recipes_.get(), "Ident \xE4ndern:", "0123456789", 5,
                                     "Rezepte verwalten, Rezept Ident \xE4ndern:\n\nUnzul\xE4ssiger Rezept Ident: ");
  if (!text.IsEmpty()) {
    const int row = recipes_->GetCurrentRow();
    const CString category = CurrentText(categories_.get(), 0);
    const CString group = CurrentText(groups_.get(), 0);
    const CFK old_key = RecipeKey(category, group, recipes_->GetCellText(0, row));
    const CFK new_key = RecipeKey(category, group, text);
    if (KLChangeRecipe(m_hWnd, &old_key, &new_key, 0, nullptr, nullptr)) {
      plan_refresh_ = 1;
      ClearClipboard();
      recipes_->SetCellText(0, row, text);
      refreshing_ = 1;
      // As with the groups, the row number is stale after sorting and the recipe is found again by
      // its text.
      recipes_->CCellGrid::SortByColumn(0);
      const int moved = recipes_->RowOfIdent(text);
      if (moved >= 0) recipes_->GotoRow(0, moved);
      refreshing_ = 0;
      key_current_ = new_key;
      CurrentRecipeToSettings(new_key);
    }
  }
  EnableAllWindows(1);
  SetFocusList(kRecRecipeListId, -1);
}

// Removes the selected recipes that the library reports as deletable; the others stay in the list.
// Afterwards a remaining recipe near the old position becomes current, or the group or category
// when the list has run empty.
void CRecDlg::DeleteRecipes() {
  if (!category_changeable_ || recipes_->GetRowCount() <= 0) return;
  const int previous = focus_list_;
  focus_list_ = kRecRecipeListId;
  CPointerArray keys;
  CPointerArray names;
  CollectSelection(keys, &names, 1);
  focus_list_ = previous;
  if (keys.GetSize() == 0) return;
  CFK blank(nullptr, 'b');
  const CPointerArray* deletable = KLDeleteRecipeOrBLSExtPrepare(m_hWnd, &keys, &names, &blank);
  const LONG answer = KLDeleteRecipeOrBLSExtAsk(0);
  // The identifiers are copied out before KLDeleteRecipeDoIt, so the rows can be removed without
  // relying on the library's array after the deletion.
  std::vector<CString> gone;
  if (answer == IDYES && deletable) {
    ClearClipboard();
    for (int i = 0; i < deletable->GetSize(); ++i)
      gone.push_back(CString(static_cast<const CFK*>(deletable->GetAt(i))->RawText() + 10, 5));
  }
  KLDeleteRecipeDoIt(0);
  refreshing_ = 1;
  // Rows are found by identifier because each removal shifts the numbers of the rows below it.
  for (const CString& ident : gone) {
    const int row = recipes_->RowOfIdent(ident);
    if (row >= 0) recipes_->DeleteRow(row);
  }
  refreshing_ = 0;
  FreeCollection(keys, &names);
  if (recipes_->GetRowCount() == 0) {
    key_current_ = groups_->GetRowCount() > 0 ? GroupKey(CurrentText(categories_.get(), 0), CurrentText(groups_.get(), 0))
                                             : CategoryKey(CurrentText(categories_.get(), 0));
  } else {
    const int row = std::min(std::max(recipes_->GetCurrentRow(), 0), recipes_->GetRowCount() - 1);
    refreshing_ = 1;
    recipes_->GotoAndSelectRow(0, row);
    refreshing_ = 0;
    key_current_ = KeyOfCurrentRows();
    SetFocusList(kRecRecipeListId, -1);
  }
  CurrentRecipeToSettings(key_current_);
  ShowCounts();
  UpdateCategoryLock();
}

// ---- Search and export ----

void CRecDlg::SearchRecipe() {
  EnableAllWindows(0);
  // Seven characters and the terminating zero fit into category and ident; seven is the length of
  // the key part made of "0", group and recipe.
  char type[4] = {}, category[8] = {}, ident[8] = {};
  // The dialog starts from the category's name when the name column is current, otherwise from its
  // identifier.
  const CString current = CurrentText(categories_.get(), categories_->GetCurrentColumn() == 1 ? 1 : 0);
  const LONG result = KDFoodStuffFilterDialog2(5, "R", current, "0      ", type, category, ident, m_hWnd);
  if (result == 1) {
    CFK key;
    // Without a type or a category the answer is a bare identifier, which becomes a key of type
    // 'b'.
    if (!type[0] || type[0] == ' ' || !category[0] || category[0] == ' ')
      key.SetFromText(ident, 'b');
    else
      key.SetParts(type[0], category, ident, "    ");
    CurrentRecipeToSettings(key);
    KTWriteIniRecipe();
    if (menu_dialog_ && ::IsWindow(menu_dialog_)) {
      // The chosen recipe is already in the settings. Without this the destructor would overwrite
      // it with the row still current in the lists.
      save_recipe_on_close_ = 0;
      ::PostMessage(menu_dialog_, WM_COMMAND, MAKEWPARAM(IDC_MENU_INGREDIENTS, BN_CLICKED), 0);
    } else {
      win::ShowMessageBox(m_hWnd, (CString(type) + " " + category + " " + ident).c_str(), "", MB_OK);
    }
  }
  EnableAllWindows(1);
}

// Exports the selection of the focused list, or its current row when nothing is selected. Recipes
// and groups go to the same library call with different kinds, 2 and 3.
void CRecDlg::Export() {
  EnableAllWindows(0);
  CPointerArray keys;
  CollectSelection(keys, nullptr, 1);
  if (focus_list_ == kRecRecipeListId && keys.GetSize() == 0 && recipes_->GetRowCount() > 0)
    keys.Add(new CFK(KeyOfCurrentRows()));
  if (focus_list_ == kRecGroupListId) {
    // A group is exported by its key with the recipe part "00000".
    for (int i = 0; i < keys.GetSize(); ++i) {
      // For group "A" the last key part becomes "0A00000".
      CFK* key = static_cast<CFK*>(keys[i]);
      *key = rec_form::MakeKey(key->GetTypeChar(), key->GetProvider(), CString("0") + key->GetGruppe() + "00000");
    }
    if (keys.GetSize() == 0 && groups_->GetRowCount() > 0)
      keys.Add(new CFK(rec_form::MakeKey(TypeChar(), CurrentText(categories_.get(), 0),
                                         CString("0") + CurrentText(groups_.get(), 0) + "00000")));
    if (keys.GetSize() > 0) KLSerOutCFK(m_hWnd, "", 3, &keys, 0);
  } else if (focus_list_ == kRecRecipeListId) {
    if (keys.GetSize() > 0) KLSerOutCFK(m_hWnd, "", 2, &keys, 0);
  }
  // The categories' keys are collected, but what a category export writes is not settled: nothing.
  FreeCollection(keys, nullptr);
  EnableAllWindows(1);
}
