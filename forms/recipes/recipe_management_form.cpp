/*
 * Builds and runs the recipe management dialog: three linked lists in which the current category
 * decides the groups shown and the current group the recipes. Filling a list reads the database,
 * makes a row current and fills the next list down, so key_current_ follows the deepest current
 * row, while refreshing_ marks these moves as the form's own. Clicks and shortcut keys meet in
 * RunButton, and UpdateCategoryLock derives the enabled buttons from the current category and the
 * row counts. The stored recipe sets the starting position, and the current rows go back to the
 * settings when the form closes, unless save_recipe_on_close_ was cleared.
 */
#include "recipes/recipe_management_form.h"

#include <cstring>

#include "brunok/clipboard.h"
#include "brunok/recipes.h"
#include "brunok/search_tables.h"
#include "common/grid/grid_edit.h"
#include "gui/dc.h"
#include "gui/surface.h"
#include "gui/system_metrics.h"
#include "gui_display/input.h"
#include "library/export_frame.h"
#include "library/forms_state.h"
#include "library/km_codes.h"
#include "lintra/lintra.h"
#include "menu/list_helpers.h"
#include "recipes/recipe_management_parts.h"
#include "registry/form_descriptor.h"
#include "registry/open_forms.h"
#include "tamsil/tamsil.h"
#include "zentor/zentor.h"

namespace {

using rec_form::CurrentRecipeToSettings;
using rec_form::Decimal;

// One owner-drawn button: its faces, caption with the caption's left inset, shortcut label and hint.
struct RecButtonEntry {
  int id;
  const char* bitmap;
  // Passed to LoadFaces together with the bitmap name.
  bool has_disabled;
  const char* caption;
  short inset;
  // Null for the three group clipboard buttons, which have no shortcut in HandleKey; their text is
  // then left unset.
  const char* label;
  const char* hint;
};

// clang-format off
constexpr RecButtonEntry kButtons[] = {
    {IDC_REC_NEW_CATEGORY, "BTN_NEW_L", true, "Neue\nKategorie", 26, "F8", "Eine neue Rezeptkategorie wird erstellt."},
    {IDC_REC_CHANGE_CATEGORY, "BTN_KEY_L", false, "Kategorie\n\xE4ndern", 26, "F7", "Die Kategorie ID kann ge\xE4ndert werden."},
    {IDC_REC_DELETE_CATEGORY, "BTN_DELETE_XL", true, "Kategorie\nl\xF6schen", 28, "Strg + F9",
     "L\xF6schen einer Kategorie einschlie\xDFlich aller Rezepte und Gruppen, mit Ausnahme der verwendetetn Rezepte."},
    {IDC_REC_NEW_GROUP, "BTN_NEW_L", true, "Neue\nGruppe", 26, "F3", "Eine neue Rezeptgruppe wird erstellt."},
    {IDC_REC_CHANGE_GROUP, "BTN_KEY_L", false, "Gruppe\n\xE4ndern", 26, "F2", "Die Gruppen ID kann ge\xE4ndert werden."},
    {IDC_REC_DELETE_GROUP, "BTN_DELETE_M", false, "Gruppe\nl\xF6schen", 28, "Strg + F4",
     "L\xF6schen einer Gruppe einschlie\xDFlich aller Rezepte, au\xDF" "er ein Rezept dieser Gruppe wird verwendet."},
    {IDC_REC_NEW_RECIPE, "BTN_NEW_L", true, "Neues\nRezept", 26, "F6", "Ein neues Rezept wird angelegt."},
    {IDC_REC_CHANGE_IDENT, "BTN_KEY_L", false, "Ident\n\xE4ndern", 26, "F5", "Die Nummer des Rezeptes kann ge\xE4ndert werden."},
    {IDC_REC_DELETE_RECIPE, "BTN_DELETE_M", false, "Rezept\nl\xF6schen", 28, "Strg + Entf",
     "L\xF6schen eines Rezeptes, solange es nicht verwendet ist."},
    {IDC_REC_EXPORT, "BTN_FLOPPY_L", true, "Kategorie\nExport", 24, "F12", "Exportieren der aktuellen Rezeptgruppe in eine QL3-Datei."},
    {IDC_REC_SEARCH, "BTN_LUPE_XM", true, "Rezept\nsuchen", 26, "Strg + F5", "Rezept oder Zutaten in einem Rezept suchen"},
    {IDC_REC_CUT_GROUPS, "BTN_CUT_XL", true, "Gruppe\nAusschneiden", 24, nullptr,
     "Verschieben der aktuellen Gruppe (in eine beliebige Kategorie)."},
    {IDC_REC_COPY_GROUPS, "BTN_COPY_L", true, "Gruppe\nKopieren", 24, nullptr,
     "Kopieren der aktuellen Gruppe (in eine beliebige Kategorie)."},
    {IDC_REC_PASTE_GROUPS, "BTN_PASTE_L", true, "Gruppe\nEinf\xFCgen", 24, nullptr,
     "Einf\xFCgen der ausgeschnittenen oder kopierten Gruppe(n) in die aktuelle Kategorie."},
    {IDC_REC_CUT_RECIPES, "BTN_CUT_XL", true, "Rezept\nAusschneiden", 24, "Umschalt + Entf",
     "Verschieben des aktuellen Rezepts in eine beliebige Gruppe."},
    {IDC_REC_COPY_RECIPES, "BTN_COPY_L", true, "Rezept\nKopieren", 24, "Strg + Einfg",
     "Kopieren des aktuellen Rezepts in eine beliebige Gruppe."},
    {IDC_REC_PASTE_RECIPES, "BTN_PASTE_L", true, "Rezept\nEinf\xFCgen", 24, "Umschalt + Einfg",
     "Einf\xFCgen des (der) ausgeschnittenen oder kopierten Rezepts(en) in die aktuelle Gruppe."},
};
// clang-format on

constexpr RecipeButtonIds kButtonIds{
    IDC_REC_CHANGE_CATEGORY, IDC_REC_DELETE_CATEGORY, IDC_REC_CHANGE_GROUP,  IDC_REC_DELETE_GROUP,  IDC_REC_NEW_GROUP,
    IDC_REC_NEW_RECIPE,      IDC_REC_CHANGE_IDENT,    IDC_REC_DELETE_RECIPE, IDC_REC_CUT_GROUPS,    IDC_REC_CUT_RECIPES,
    IDC_REC_COPY_GROUPS,     IDC_REC_COPY_RECIPES,    IDC_REC_PASTE_GROUPS,  IDC_REC_PASTE_RECIPES, IDC_REC_EXPORT};

// Null until CreateForm has succeeded and again after that form's destructor, so callers must test
// it.
CRecDlg*& TheForm() {
  static CRecDlg* form = nullptr;
  return form;
}

// The three characters that stand for an empty position in a key text.
bool IsUnset(char c) { return c == 0 || c == ' ' || c == '_'; }

// Complete for its type: the last character of the recipe identifier is set.
bool IsCompleteRecipeKey(const CFK& key) {
  const char type = key.GetTypeChar();
  // Key types outside this set are never complete, whatever their identifier holds.
  if (type == 0 || type == 'A' || type == 'B' || type == 'R' || type == 'S' || type == 'U' || type == 'X' ||
      (type >= 'b' && type <= 'h')) {
    // Offset 14 is the last of the five recipe characters. '0' counts as unset here: "00012" is
    // complete, "00010" is not.
    const char last = key.RawText()[14];
    return last != 0 && last != ' ' && last != '0';
  }
  return false;
}

}  // namespace

CRecDlg* OpenRecipeManagement() { return TheForm(); }

CRecDlg::CRecDlg(CWnd* parent, LONG x, LONG y, LONG width, LONG height, HWND view, HWND menu, CWnd* frame)
    : CListFormDlg(kRecipeManagementTemplate, parent, x, y, width, height, view, menu, frame) {
  // The stored recipe is read into a member before any list is filled, because filling the lists
  // writes the settings again.
  KTGetIniRecipe2(&key_ini_recipe_);
  KLSetCutMode(0);
  MakeButtons(kButtons);
}

// The current rows can be read just as long as the list windows exist, so the recipe is saved
// before they are destroyed.
CRecDlg::~CRecDlg() {
  // Another form may have registered itself in the meantime; its entry must stay.
  if (TheForm() == this) TheForm() = nullptr;
  // Set after a category, group or recipe got a new identifier.
  if (plan_refresh_) ClosePlanDocument();
  RemoveUnmarkedClipItems();
  if (save_recipe_on_close_ && categories_ && categories_->GetSafeHwnd()) CurrentRecipeToSettings(KeyOfCurrentRows());
  for (CRecList* list : {categories_.get(), groups_.get(), recipes_.get()})
    if (list && list->GetSafeHwnd()) list->DestroyWindow();
}

// The form is registered after its window was made, so OpenRecipeManagement does not return one
// whose creation failed.
BOOL CRecDlg::CreateForm() {
  if (!CreateFormWindow()) return FALSE;
  TheForm() = this;
  return TRUE;
}

const RecipeButtonIds& CRecDlg::ButtonIds() const { return kButtonIds; }
CFormList* CRecDlg::CategoryList() { return categories_.get(); }
// The lists are created in OnInitDialog; before that the count is 0.
int CRecDlg::GroupRows() { return groups_ ? groups_->GetRowCount() : 0; }
int CRecDlg::RecipeRows() { return recipes_ ? recipes_->GetRowCount() : 0; }

// Null for other ids, including the -1 that SetFocusList stores for no list, so callers test the
// result.
CRecList* CRecDlg::GetListById(int id) {
  switch (id) {
    case kRecCategoryListId:
      return categories_.get();
    case kRecGroupListId:
      return groups_.get();
    case kRecRecipeListId:
      return recipes_.get();
    default:
      return nullptr;
  }
}

// New keys are recipe keys even while key_current_ is the blank key of type 'b'.
char CRecDlg::TypeChar() const {
  const char type = key_current_.GetTypeChar();
  return type == 'R' ? type : 'R';
}

// The last key part has seven characters: "0", the group and five for the recipe. Here the group
// and the recipe are blank.
CFK CRecDlg::CategoryKey(const CString& category) const { return rec_form::MakeKey(TypeChar(), category, "0      "); }

// Group "A" gives "0A" and five blanks. An empty group becomes one blank, so the recipe part keeps
// its position.
CFK CRecDlg::GroupKey(const CString& category, const CString& group) const {
  return rec_form::MakeKey(TypeChar(), category, CString("0") + (group.IsEmpty() ? CString(" ") : group) + "     ");
}

// Category, group "A" and recipe "00012" give the last part "0A00012". The group is expected to be
// one character and the identifier five, since nothing is padded in this case.
CFK CRecDlg::RecipeKey(const CString& category, const CString& group, const CString& ident) const {
  if (rec_form::IsBlank(category)) {
    // Without a category the identifier alone makes the key, filled up with blanks on the left to
    // seven characters: "00012" becomes two blanks and "00012".
    CString text = ident.Right(7);
    while (text.GetLength() < 7) text = CString(" ") + text;
    return CFK(text.c_str(), 'b');
  }
  return rec_form::MakeKey(TypeChar(), category, CString("0") + group + ident);
}

// Empty for a missing list, a list without rows and a list without a current row, so callers need
// just one test.
CString CRecDlg::CurrentText(CRecList* list, int column) {
  if (!list || list->GetRowCount() <= 0 || list->GetCurrentRow() < 0) return CString();
  return list->GetCellText(column, list->GetCurrentRow());
}

// Goes down from category to recipe and stops at the first level without a current text, which
// gives the deepest key the rows support. With no category it is the blank key of type 'b'.
CFK CRecDlg::KeyOfCurrentRows() {
  const CString category = CurrentText(categories_.get(), 0);
  if (category.IsEmpty()) return CFK("0      ", 'b');
  const CString group = CurrentText(groups_.get(), 0);
  if (group.IsEmpty()) return CategoryKey(category);
  const CString recipe = CurrentText(recipes_.get(), 0);
  if (recipe.IsEmpty()) return GroupKey(category, group);
  return RecipeKey(category, group, recipe);
}

BOOL CRecDlg::OnInitDialog() {
  CDataFormDlg::OnInitDialog();
  SetWindowText("Rezepte verwalten");
  for (const RecButtonEntry& entry : kButtons) Button(entry.id)->LoadFaces(entry.bitmap, entry.has_disabled);
  for (const RecButtonEntry& entry : kButtons) {
    CFormButton* button = Button(entry.id);
    button->SetCaption(entry.caption, entry.inset, entry.id == IDC_REC_SEARCH ? 2 : 0);
    if (entry.label) button->SetText(entry.label);
    button->SetHintText(entry.hint, m_pFrame);
  }
  // The column counts must match the heading arrays below, because the loops index those arrays up
  // to column_count_.
  categories_ = std::make_unique<CRecList>(kRecCategoryListId, this, 2);
  groups_ = std::make_unique<CRecList>(kRecGroupListId, this, 2);
  recipes_ = std::make_unique<CRecList>(kRecRecipeListId, this, 3);
  static const char* const kCategoryHeadings[] = {"Kategorie", "Bezeichnung"};
  static const char* const kGroupHeadings[] = {"Gruppe", "Bezeichnung"};
  static const char* const kRecipeHeadings[] = {"Ident", "Rezept", "Z"};
  struct Made {
    CRecList* list;
    const char* const* headings;
  };
  for (const Made& made : {Made{categories_.get(), kCategoryHeadings}, Made{groups_.get(), kGroupHeadings},
                           Made{recipes_.get(), kRecipeHeadings}}) {
    // The list deletes the array of its heading texts, not the texts.
    made.list->heading_texts_ = new const char*[made.list->column_count_];
    for (int c = 0; c < made.list->column_count_; ++c) made.list->heading_texts_[c] = made.headings[c];
    // The rectangle is provisional; Relayout gives the lists their places further down.
    made.list->CreateGrid(WS_CHILD | WS_VISIBLE, RECT{0, 0, 400, 200}, this, made.list->list_id_);
    made.list->SetDefaultRowHeight(::GetSystemMetrics(SM_CYMENU) + 2);
    // Row -1 is the heading row.
    for (int c = 0; c < made.list->column_count_; ++c) made.list->SetCellText(c, -1, made.headings[c]);
  }
  recipes_->SetCellAlignment(2, -1, 2);
  AdjustForWindowsVersion();
  Relayout(place_x_, place_y_, place_width_, place_height_);
  // Posted, so the frames are drawn after the messages already waiting.
  PostMessage(WM_USER, KM_DRAW_FRAMES, 0);
  // Refresh looks for the category of this key, so the stored recipe has to be in place before the
  // call.
  key_current_ = key_ini_recipe_;
  Refresh();
  initialising_ = 0;
  // FALSE tells the dialog manager not to set the focus itself; Refresh has already given it to a
  // list.
  return FALSE;
}

// Reloads all three lists and tries to return to the stored recipe. The fills first settle on the
// first group and recipe, then the stored group and recipe are looked up level by level; where one
// is not found, the row chosen by the fill stays.
int CRecDlg::Refresh() {
  refreshing_ = 1;
  CFK category(nullptr, 'b');
  int found = 0;
  // A copy, because key_current_ is set anew while the lists fill.
  const CFK wanted = key_current_;
  const int count = FillCategoryList(categories_.get(), 'R', &category, &found, &wanted);
  // With no category nothing below can be valid, so all lists are emptied and the counts shown at
  // once.
  if (count <= 0) {
    if (categories_->GetRowCount() > 0) categories_->DeleteAllRows();
    groups_->DeleteAllRows();
    recipes_->DeleteAllRows();
    ShowCounts();
  }
  UpdateCategoryLock();
  // On the way down this may write the first recipe to the settings. The search for the stored
  // recipe below goes by key_ini_recipe_, which the fill does not change.
  if (found) FillGroupList(category);
  // Type 'b' means that no recipe of a real type was stored; the position the fill arrived at then
  // takes its place.
  if (key_ini_recipe_.GetTypeChar() == 'b') {
    if (key_current_.GetTypeChar() == 'b') key_current_ = KeyOfCurrentRows();
    key_ini_recipe_ = key_current_;
  }
  // The stored recipe's group and recipe become current when the category holds them.
  const CFK& ini = key_ini_recipe_;
  // Identifiers repeat between categories, so the stored group counts only if its category is the
  // one found.
  const bool same_category = found && ini.GetProvider() == category.GetProvider();
  bool group_found = !IsUnset(ini.RawText()[9]) && same_category;
  // When the stored group is already current, its recipes are on display and need no second read.
  if (group_found && ini.GetGruppe() != CurrentText(groups_.get(), 0)) {
    const int row = groups_->RowOfIdent(ini.GetGruppe());
    group_found = row >= 0;
    if (group_found) {
      groups_->GotoRow(0, row);
      FillRecipeList(GroupKey(category.GetProvider(), ini.GetGruppe()));
    }
  }
  // An incomplete key names no single recipe; the row chosen by FillRecipeList then stays current.
  if (group_found && IsCompleteRecipeKey(ini)) {
    key_current_ = ini;
    const int row = recipes_->RowOfIdent(CString(ini.RawText() + 10, 5));
    if (row >= 0) recipes_->GotoRow(0, row);
  }
  // Whichever branch ran, the rows now decide the key, so key and display agree before the
  // settings are written.
  key_current_ = KeyOfCurrentRows();
  CurrentRecipeToSettings(key_current_);
  EnableButton(IDC_REC_PASTE_GROUPS, 0);
  EnableButton(IDC_REC_PASTE_RECIPES, 0);
  // The deepest list that has rows gets the focus.
  const int focus = recipes_->GetRowCount() > 0  ? kRecRecipeListId
                    : groups_->GetRowCount() > 0 ? kRecGroupListId
                                                 : kRecCategoryListId;
  for (CRecList* list : {categories_.get(), groups_.get(), recipes_.get()}) list->loading_ = 0;
  // Cut or copied items may still be in the clipboard from before this form was opened; the flags
  // are set before UpdateCategoryLock decides on the paste buttons.
  if (KLClipGetMode() == rec_form::kClipRecipes && KLClipGetSize() > 0) recipe_paste_ = 1;
  if (KLClipGetMode() == rec_form::kClipGroups && KLClipGetSize() > 0) group_paste_ = 1;
  SetFocusList(focus, -1);
  GetListById(focus)->UpdateButtonsForList(0);
  ShowCounts();
  // refreshing_ stays 1 until this message is handled, which is after the messages posted before
  // it. Clearing it here would let those be taken for moves of the user.
  PostMessage(WM_USER, KM_REC_FORM_READY, 0);
  UpdateCategoryLock();
  if (groups_->GetRowCount() == 0) PostMessage(WM_USER, KM_REC_REPAINT_GROUPS, 0);
  if (recipes_->GetRowCount() == 0) PostMessage(WM_USER, KM_REC_REPAINT_RECIPES, 0);
  return 1;
}

// The key decides the level: a category key lists its groups, a group key its recipes. The caller
// has to release the request with KLRemoveLMList and must not use its entries afterwards.
void CRecDlg::ReadLevel(const CFK& key, CategoryListRequest& request) {
  request.mode = 2;
  request.own_tables = 1;
  KLGetLMListFK(&key, &request);
}

// Sets both the normal and the highlighted text colour, so a cut row stays recognisable while
// selected. With cut 0 the row goes back to black and the system's highlight colour.
void CRecDlg::MarkRow(CRecList* list, int row, int cut) {
  for (int column = 0; column < list->GetColumnCount(); ++column) {
    list->SetCellTextColor(column, row, cut ? rec_form::kCutText : RGB(0, 0, 0));
    list->SetCellHighlightTextColor(column, row, cut ? rec_form::kCutMark : GetSysColor(COLOR_HIGHLIGHTTEXT));
  }
}

// Shows the groups of a category, makes the first one current and fills its recipes. Without
// groups the key stays on the category and the recipe list is emptied.
void CRecDlg::FillGroupList(const CFK& category) {
  // Saved and put back at the end instead of cleared, because Refresh calls this with refreshing_
  // already 1 and needs it to stay so.
  const int refreshing = refreshing_;
  refreshing_ = 1;
  // The cut colours come off while the rows still exist, so that rows filled later start in normal
  // colours.
  for (int row = 0; row < groups_->GetRowCount(); ++row) MarkRow(groups_.get(), row, 0);
  groups_->DeleteAllRows();
  groups_->ClearSelection();
  // The category's key (Art "0", no group) lists its groups.
  CategoryListRequest request;
  ReadLevel(CategoryKey(category.GetProvider()), request);
  key_current_ = CategoryKey(category.GetProvider());
  const int count = request.list.GetCount();
  // copy_mode_ 0 stands for cutting; copied items stay where they are and get no mark.
  const bool marking = copy_mode_ == 0 && KLClipGetSize() > 0;
  groups_->SetRowCount(count);
  for (int i = 0; i < count; ++i) {
    const auto* entry = static_cast<const CategoryListEntry*>(request.list.GetAt(i));
    groups_->SetCellText(0, i, entry->key.GetGruppe());
    groups_->SetCellText(1, i, entry->name);
    if (marking && KLClipFind(&entry->key)) MarkRow(groups_.get(), i, 1);
  }
  KLRemoveLMList(&request);
  if (count > 0) {
    groups_->GotoRow(0, 0);
    // Read from the cell, since the request's entries were released above.
    key_current_ = GroupKey(category.GetProvider(), groups_->GetCellText(0, 0));
    FillRecipeList(key_current_);
  } else {
    recipes_->DeleteAllRows();
    ShowCounts();
  }
  groups_->select_all_state_ = 0;
  refreshing_ = refreshing;
}

// Shows the recipes of a group and sets the current one: the last one marked as cut, otherwise the
// first. The first also goes to the settings, while a marked recipe is made current without
// writing them. An empty group leaves key_current_ on the group's key.
void CRecDlg::FillRecipeList(const CFK& group) {
  const int refreshing = refreshing_;
  refreshing_ = 1;
  for (int row = 0; row < recipes_->GetRowCount(); ++row) MarkRow(recipes_.get(), row, 0);
  recipes_->DeleteAllRows();
  recipes_->ClearSelection();
  CategoryListRequest request;
  ReadLevel(group, request);
  key_current_ = group;
  const int count = request.list.GetCount();
  const bool marking = copy_mode_ == 0 && KLClipGetSize() > 0;
  recipes_->SetRowCount(count);
  int marked = -1;
  for (int i = 0; i < count; ++i) {
    const auto* entry = static_cast<const CategoryListEntry*>(request.list.GetAt(i));
    recipes_->SetCellText(0, i, CString(entry->key.RawText() + 10, 5));
    recipes_->SetCellText(1, i, entry->name);
    CString z;
    // Seven ingredient rows give "7", with a picture "7*". Without ingredient rows the cell stays
    // empty, picture or not.
    if (entry->ingredient_rows != 0) z = Decimal(entry->ingredient_rows) + (entry->picture ? "*" : "");
    recipes_->SetCellText(2, i, z);
    if (marking && KLClipFind(&entry->key)) {
      MarkRow(recipes_.get(), i, 1);
      marked = i;
      key_current_ = entry->key;
    }
  }
  if (count > 0) {
    if (marked >= 0) {
      recipes_->GotoRow(0, marked);
    } else {
      recipes_->GotoRow(0, 0);
      // The entry is copied into the key before KLRemoveLMList releases the list.
      key_current_ = static_cast<const CategoryListEntry*>(request.list.GetAt(0))->key;
      CurrentRecipeToSettings(key_current_);
      KTWriteIniRecipe();
    }
  }
  KLRemoveLMList(&request);
  recipes_->select_all_state_ = 0;
  ShowCounts();
  refreshing_ = refreshing;
}

// Type and category show plain totals. The group shows position and total: row 2 of 25 recipes
// reads "3 / 25", since rows count from 0. With no rows on display just the number remains.
void CRecDlg::ShowCounts() {
  int by_type = 0, by_category = 0, by_group = 0;
  BrunokGetRecipeNumbers(&key_current_, &by_type, &by_category, &by_group);
  controls_.SetText(IDC_REC_TYPE_COUNT, Decimal(by_type));
  controls_.SetText(IDC_REC_CATEGORY_COUNT, Decimal(by_category));
  const int rows = recipes_ ? recipes_->GetRowCount() : 0;
  if (by_group <= 0 || rows <= 0) {
    controls_.SetText(IDC_REC_GROUP_COUNT, Decimal(by_group));
    return;
  }
  controls_.SetText(IDC_REC_GROUP_COUNT, Decimal(recipes_->GetCurrentRow() + 1) + " / " + Decimal(by_group));
}

// Records the old focus list, then moves the focus. An unknown id stores -1 and leaves the window
// focus alone; previous_id goes to ActivateList and is -1 where no list was left for this one.
void CRecDlg::SetFocusList(int list_id, int previous_id) {
  previous_focus_list_ = focus_list_;
  CRecList* list = GetListById(list_id);
  focus_list_ = list ? list_id : -1;
  if (!list || !list->GetSafeHwnd()) return;
  list->SetFocus();
  list->ActivateList(previous_id);
}

// Gives the window focus back to the recorded list without changing the recorded ids, unlike
// SetFocusList.
void CRecDlg::RestoreListFocus() {
  CRecList* list = GetListById(focus_list_);
  if (!list || !list->GetSafeHwnd()) return;
  list->SetFocus();
  list->ActivateList(previous_focus_list_);
}

// The recipe is written to the settings before the message is posted, so it is in place by the
// time the menu handles it.
void CRecDlg::OpenIngredientForm() {
  CurrentRecipeToSettings(KeyOfCurrentRows());
  KTWriteIniRecipe();
  // Through the menu, after this message: opening the ingredient form closes this one.
  if (menu_dialog_ && ::IsWindow(menu_dialog_)) {
    ::PostMessage(menu_dialog_, WM_COMMAND, MAKEWPARAM(IDC_MENU_INGREDIENTS, BN_CLICKED),
                  static_cast<LPARAM>(::GetDlgItem(menu_dialog_, IDC_MENU_INGREDIENTS)));
    return;
  }
  CheckIniRecipeExists(shell_frame_, shell_view_, menu_dialog_);
}

// Works on the interface RecipeFormButtons, not on this form's members. The result is also stored
// in category_changeable_, which the change and delete handlers test before they do anything.
int CRecDlg::UpdateCategoryLock(RecipeFormButtons& form) {
  CFormList* list = form.CategoryList();
  const int e = list ? list->IsCurrentCategoryChangeable() : 0;
  form.category_changeable_ = e;
  UpdateButtons(form, e);
  return e;
}

// Three conditions decide: e, the category can be changed; b, in addition it is not an A0 provider
// unless protected categories may be edited; f, there is no user category. With e = 1 on a locked
// A0 provider, b is 0: changing the category, new groups, new recipes and pasting are off unless f
// is set, while deleting the category stays on.
void CRecDlg::UpdateButtons(RecipeFormButtons& form, int e) {
  CFormList* list = form.CategoryList();
  const bool protected_editable = KTEditProtCategorys() != 0;
  const int b = protected_editable ? e : (e && !(list && list->IsCurrentA0Provider()) ? 1 : 0);
  // The same test as NoUserCategory. New and paste buttons are on in this case although no
  // category fits, because NewGroup and NewRecipe make one first.
  const int f =
      list && (list->GetRowCount() == 0 || (!protected_editable && CFormList::HasNoTwoDigitRow(list))) ? 1 : 0;
  const int groups = form.GroupRows() > 0 ? 1 : 0;
  const int recipes = form.RecipeRows() > 0 ? 1 : 0;
  const RecipeButtonIds& id = form.ButtonIds();
  form.EnableButton(id.change_category, b);
  form.EnableButton(id.delete_category, e);
  form.EnableButton(id.change_group, groups ? e : 0);
  form.EnableButton(id.delete_group, groups ? e : 0);
  form.EnableButton(id.new_group, f ? 1 : b);
  form.EnableButton(id.new_recipe, f ? 1 : b);
  form.EnableButton(id.change_ident, recipes ? e : 0);
  form.EnableButton(id.delete_recipe, recipes ? e : 0);
  form.EnableButton(id.move_group, groups ? e : 0);
  form.EnableButton(id.move_recipe, recipes ? e : 0);
  // Copying changes nothing in the source, so rows are enough and a locked category does not
  // matter.
  form.EnableButton(id.copy_groups, groups);
  form.EnableButton(id.copy_recipes, recipes);
  form.EnableButton(id.paste_groups, f ? form.GroupsCopied() : (form.GroupsCopied() && b ? 1 : 0));
  form.EnableButton(id.paste_recipes, f ? form.RecipesCopied() : (form.RecipesCopied() && b ? 1 : 0));
  form.EnableButton(id.export_recipes, recipes);
}

// ---- Keys ----

int CRecDlg::HandleKey(UINT* key, int* processed, int from_char) {
  if (!key) return 0;
  const bool ctrl = ::GetKeyState(VK_CONTROL) < 0;
  const bool shift = ::GetKeyState(VK_SHIFT) < 0;
  const UINT k = *key;
  if (k == VK_TAB) {
    if (!from_char) {
      static constexpr int kCycle[] = {kRecCategoryListId, kRecGroupListId, kRecRecipeListId};
      int at = 0;
      for (int i = 0; i < 3; ++i)
        if (kCycle[i] == focus_list_) at = i;
      // Backwards is two steps forward in a ring of three: Shift+Tab from the categories (0) gives
      // 2, the recipes.
      const int next = kCycle[(at + (shift ? 2 : 1)) % 3];
      SetFocusList(next, focus_list_);
    }
    *key = 0;
    return 1;
  }
  if (k == VK_RETURN) {
    // Posted, because opening the ingredient form closes this one; the key has to be finished
    // first.
    if (!from_char)
      if (CRecList* list = GetListById(focus_list_)) list->PostMessage(WM_USER, KM_REC_OPEN_INGREDIENTS, 0);
    if (processed) *processed = 1;
    *key = 0;
    return 1;
  }
  if (k == VK_ESCAPE) {
    if (!from_char) FocusMenuSectionButton();
    return 1;
  }
  // Character codes overlap with key codes: a typed 'p' has the value of VK_F1 and '.' that of
  // VK_DELETE.
  if (from_char) return 0;
  // Reports the key as used even if the button is disabled and RunButton does nothing.
  auto run = [this](int id) {
    RunButton(id);
    return 1;
  };
  switch (k) {
    case VK_INSERT:
      // Ctrl is tested first, so Ctrl+Shift+Insert copies.
      if (ctrl) return run(IDC_REC_COPY_RECIPES);
      return shift ? run(IDC_REC_PASTE_RECIPES) : 0;
    case VK_DELETE:
      if (shift) return run(IDC_REC_CUT_RECIPES);
      return ctrl ? run(IDC_REC_DELETE_RECIPE) : 0;
    case 'A':
    case 'a':
      if (ctrl) ToggleSelectAll();
      // Returns 0 even after toggling, so the caller still treats the key as its own.
      return 0;
    case VK_F1:
      KTAufrufHilfe(m_hWnd, LintraGetHelpID());
      return 1;
    case VK_F2:
      return run(IDC_REC_CHANGE_GROUP);
    case VK_F3:
      return run(IDC_REC_NEW_GROUP);
    case VK_F4:
      return ctrl ? run(IDC_REC_DELETE_GROUP) : 0;
    case VK_F5:
      return run(ctrl ? IDC_REC_SEARCH : IDC_REC_CHANGE_IDENT);
    case VK_F6:
      return run(IDC_REC_NEW_RECIPE);
    case VK_F7:
      return run(IDC_REC_CHANGE_CATEGORY);
    case VK_F8:
      return run(IDC_REC_NEW_CATEGORY);
    case VK_F9:
      return ctrl ? run(IDC_REC_DELETE_CATEGORY) : 0;
    case VK_F12:
      return run(IDC_REC_EXPORT);
    default:
      return 0;
  }
}

// Hands the old state to the list and then flips it, so repeated calls alternate.
void CRecDlg::ToggleSelectAll() {
  CRecList* list = GetListById(focus_list_);
  if (!list) return;
  list->SelectCurrentOrAll(list->select_all_state_);
  list->select_all_state_ = !list->select_all_state_;
  const int change = focus_list_ == kRecGroupListId    ? IDC_REC_CHANGE_GROUP
                     : focus_list_ == kRecRecipeListId ? IDC_REC_CHANGE_IDENT
                                                       : IDC_REC_CHANGE_CATEGORY;
  // A new identifier can be given to one row at a time, so the button goes off while everything is
  // selected.
  if (list->select_all_state_) EnableButton(change, 0);
}

// The editor hands over only the keys HandleKey acts on, by key and modifiers: a scan-code bit of the
// flags says nothing about which keys are the form's.
bool RecRoutesKey(UINT key, int character, bool shift, bool ctrl, bool alt) {
  // Comes before the character and Alt tests, so Tab is taken in both its key and its character
  // form.
  if (key == VK_TAB) return true;
  // A character's code may equal a command key's; of the characters only Tab.
  if (character) return false;
  // Ctrl with Alt is AltGr: a character, not a shortcut.
  if (alt) return false;
  switch (key) {
    case VK_RETURN:
    case VK_ESCAPE:
      // Enter ends the edit and Esc cancels it: the editor's own.
      return false;
    case VK_F1:
    case VK_F2:
    case VK_F3:
    case VK_F6:
    case VK_F7:
    case VK_F8:
    case VK_F12:
      // With Ctrl these keys are left to the editor.
      return !ctrl;
    case VK_F5:
      // Both forms have a command: F5 changes the identifier, Ctrl+F5 searches.
      return true;
    case VK_F4:
    case VK_F9:
    case 'A':
      return ctrl;
    case VK_INSERT:
      // Exactly one modifier: Ctrl copies, Shift pastes. Plain Insert stays with the editor.
      return ctrl != shift;
    case VK_DELETE:
      // Shift cuts and Ctrl deletes the recipe; plain Delete must go on deleting characters in the
      // cell.
      return ctrl != shift;
    default:
      return false;
  }
}

// A nonzero kind means the value in key is a character, not a key code. The result 0 leaves the
// key to the editor, which is also the answer when no form is open.
LONG RecipeManagementEditKey(UINT* key, LONG, LONG, LONG kind) {
  CRecDlg* form = OpenRecipeManagement();
  if (!form || !key) return 0;
  const bool shift = ::GetKeyState(VK_SHIFT) < 0;
  const bool ctrl = ::GetKeyState(VK_CONTROL) < 0;
  const bool alt = ::GetKeyState(VK_MENU) < 0;
  if (!RecRoutesKey(*key, static_cast<int>(kind), shift, ctrl, alt)) return 0;
  int processed = 0;
  return form->HandleKey(key, &processed, kind ? 1 : 0);
}

LINTRA_API LONG MyTRecEditControl(UINT* key, LONG repeat, LONG flags, LONG kind) {
  return FormsExport(__func__, LONG{0}, [&] { return RecipeManagementEditKey(key, repeat, flags, kind); });
}

// ---- Window ----

void CRecDlg::DrawListFrames(CDC* dc) {
  ::DrawListFrames(this, dc, {categories_.get(), groups_.get(), recipes_.get()});
}

void CRecDlg::OnPaint() {
  CPaintDC dc(this);
  DrawListFrames(&dc);
}

// FALSE for the lists' navigation keys lets them be dispatched to the focused list before the
// dialog's keyboard handling can take them.
BOOL CRecDlg::PreTranslateMessage(MSG* message) {
  if (IsListNavigationKey(message, {categories_.get(), groups_.get(), recipes_.get()})) return FALSE;
  return CDataFormDlg::PreTranslateMessage(message);
}

LRESULT CRecDlg::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_MOUSEMOVE && hint_target_) ::SendMessage(hint_target_, WM_USER, KM_HINT_TEXT, kEmptyHint);
  // The form's own messages all use WM_USER with their code in wparam; an unknown code ends here
  // with 0 and does not reach the base class.
  if (message != WM_USER) return CDataFormDlg::WindowProc(message, wparam, lparam);
  switch (wparam) {
    case KM_REC_FORM_READY:
      refreshing_ = 0;
      ActivateShellForm();
      return 0;
    case KM_DRAW_FRAMES: {
      CClientDC dc(this);
      DrawListFrames(&dc);
      return 0;
    }
    case KM_FOCUS_LIST:
      RestoreListFocus();
      return 0;
    case KM_REC_REPAINT_GROUPS:
      // Checked again, because rows may have been added since the message was posted.
      if (groups_->GetRowCount() == 0) groups_->InvalidateAll();
      return 0;
    case KM_REC_REPAINT_RECIPES:
      if (recipes_->GetRowCount() == 0) recipes_->InvalidateAll();
      return 0;
    case KM_REFRESH:
      Refresh();
      return 0;
    default:
      return 0;
  }
}

// The arguments are not used: the form keeps its place and size values and just lays itself out
// again.
void CRecDlg::MoveWithShellFrame(int, int, int) { Relayout(kKeepValue, kKeepValue, kKeepValue, kKeepValue); }

LONG CRecDlg::LayOut(int left, int top, int width, int height) {
  Relayout(left, top, width, height);
  return 1;
}

BOOL CRecDlg::OnCommand(WPARAM wparam, LPARAM lparam) {
  const int id = LOWORD(wparam);
  // BN_CLICKED is 0, a value other commands carry too, so the id must also belong to one of the
  // form's buttons.
  if (HIWORD(wparam) == BN_CLICKED && Button(id)) {
    RunButton(id);
    return TRUE;
  }
  return CDataFormDlg::OnCommand(wparam, lparam);
}

// Places everything from the window size, the margin and the button sizes. The lists take what the
// button rows leave, so a different button height needs no change here.
void CRecDlg::Relayout(LONG x, LONG y, LONG width, LONG height) {
  const CSize area = PlaceWindow(x, y, width, height);
  const int w = area.cx, h = area.cy;
  const int m = margin_;
  auto bw = [this](int id) { return static_cast<int>(controls_.Size(id).cx); };
  auto bh = [this](int id) { return static_cast<int>(controls_.Size(id).cy); };
  auto place = [this](int id, int px, int py, int pw, int ph) { controls_.Move(id, px, py, pw, ph, true); };
  auto place_button = [&](int id, int px, int py) { place(id, px, py, bw(id), bh(id)); };
  const int row_height = bh(IDC_REC_NEW_CATEGORY);
  const int clip_height = bh(IDC_REC_CUT_RECIPES);
  // Three margins share the width: with w = 1000 and m = 10, half is 485, the left side covers 10
  // to 495 and the right one 505 to 990.
  const int half = w / 2 - 3 * m / 2;
  const int bottom = h - m - clip_height;
  // Left half: categories over groups, each with its button row; right half: recipes with theirs.
  const int left_lists = bottom - 3 * m - 2 * (row_height + m);
  // Categories get one third of the height and groups the rest: with 450 to share, 150 and 300.
  const int category_height = left_lists / 3;
  const int group_top = m + category_height + m + row_height + m;
  const int group_height = left_lists - category_height;
  const int right_x = w / 2 + m / 2;
  // The lists do not exist before OnInitDialog, while the buttons can already be placed.
  if (categories_ && categories_->GetSafeHwnd()) {
    categories_->MoveWindow(m, m, half, category_height);
    groups_->MoveWindow(m, group_top, half, group_height);
    recipes_->MoveWindow(right_x, m, half, bottom - 3 * m - row_height);
  }
  // Starts at the right edge, so the first id in the list becomes the rightmost button.
  auto row_right_to_left = [&](std::initializer_list<int> ids, int right, int top) {
    int at = right;
    for (const int id : ids) {
      at -= bw(id);
      place_button(id, at, top);
      at -= m;
    }
  };
  const int category_row = m + category_height + m;
  row_right_to_left({IDC_REC_DELETE_CATEGORY, IDC_REC_CHANGE_CATEGORY, IDC_REC_NEW_CATEGORY}, m + half, category_row);
  const int group_row = group_top + group_height + m;
  row_right_to_left({IDC_REC_DELETE_GROUP, IDC_REC_CHANGE_GROUP, IDC_REC_NEW_GROUP}, m + half, group_row);
  // Comes out at the same height as group_row, so the two button rows line up.
  const int recipe_row = bottom - 2 * m - row_height + m;
  row_right_to_left({IDC_REC_DELETE_RECIPE, IDC_REC_CHANGE_IDENT, IDC_REC_NEW_RECIPE}, right_x + half, recipe_row);
  const int static_height = 14;
  place(IDC_REC_TYPE_COUNT, m, category_row, 120, static_height);
  place(IDC_REC_CATEGORY_COUNT, m, category_row + row_height - static_height, 120, static_height);
  place(IDC_REC_GROUP_COUNT, right_x, recipe_row + row_height - static_height, 100, static_height);
  // Bottom row: the group clipboard buttons left, the recipe ones right, export and search between.
  int at = m;
  for (const int id : {IDC_REC_CUT_GROUPS, IDC_REC_COPY_GROUPS, IDC_REC_PASTE_GROUPS}) {
    place_button(id, at, bottom);
    at += bw(id) + m;
  }
  const int groups_end = at;
  row_right_to_left({IDC_REC_PASTE_RECIPES, IDC_REC_COPY_RECIPES, IDC_REC_CUT_RECIPES}, right_x + half, bottom);
  // Left edge of the recipe clipboard buttons: three widths and the two gaps between them, counted
  // from the right.
  const int recipes_start =
      right_x + half - bw(IDC_REC_PASTE_RECIPES) - bw(IDC_REC_COPY_RECIPES) - bw(IDC_REC_CUT_RECIPES) - 2 * m;
  const int middle = bw(IDC_REC_EXPORT) + m + bw(IDC_REC_SEARCH);
  // Centres export and search in the space between the two clipboard groups.
  const int middle_x = groups_end + (recipes_start - groups_end - middle) / 2;
  place_button(IDC_REC_EXPORT, middle_x, bottom);
  place_button(IDC_REC_SEARCH, middle_x + bw(IDC_REC_EXPORT) + m, bottom);
  if (categories_ && categories_->GetSafeHwnd()) {
    for (CRecList* list : {categories_.get(), groups_.get()}) {
      list->SetColumnWidth(0, 100);
      // The name column takes the width left beside the 100 of the identifier, without the scroll
      // bar.
      list->SetColumnWidth(1, list->GetWidthWithoutScrollBar() - 100);
    }
    recipes_->SetColumnWidth(0, 100);
    recipes_->SetColumnWidth(2, 30);
    // 130 is the identifier's 100 plus 30 for the third column.
    recipes_->SetColumnWidth(1, recipes_->GetWidthWithoutScrollBar() - 130);
  }
  Invalidate(TRUE);
  UpdateWindow();
}

namespace {

// If creation fails, the unique_ptr deletes the form and the caller gets null; on success release
// hands ownership to the caller.
CFormDlg* MakeRecipeManagement(const FormPlace& place) {
  auto form = std::make_unique<CRecDlg>(CWnd::FromHandle(place.parent), place.left, place.top, place.width,
                                        place.height, place.view, place.menu, CWnd::FromHandle(place.frame));
  if (!form->CreateForm()) return nullptr;
  return form.release();
}

// Ignores forms of another class and forms whose lists have no window, since there are no current
// rows to read.
void SaveRecipeManagementSelection(CFormDlg* form) {
  auto* recipes = dynamic_cast<CRecDlg*>(form);
  if (!recipes || !recipes->Categories() || !recipes->Categories()->GetSafeHwnd()) return;
  CurrentRecipeToSettings(recipes->KeyOfCurrentRows());
}

}  // namespace

// Ties the menu button to the recipe slot and supplies the two functions that create the form and
// store its selection.
void InstallRecipeManagementForm() {
  FormDescriptor descriptor;
  descriptor.slot = FormSlot::kRecipes;
  descriptor.menu_buttons = {{IDC_MENU_RECIPES, 0}};
  descriptor.kind.make = MakeRecipeManagement;
  descriptor.kind.save_selection = SaveRecipeManagementSelection;
  InstallForm(descriptor);
}
