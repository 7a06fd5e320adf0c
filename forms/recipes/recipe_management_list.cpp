/*
 * Reacts to clicks, row changes, typing, in-place renaming and sorting in one list of the recipe
 * management form. A new category row refills the groups, a new group row refills the recipes, and
 * a new recipe row sets the form's current key. Handlers do the urgent part at once and post the
 * rest to their own window as WM_USER with a KM_REC_ code in wparam, so WindowProc finishes the
 * work after the grid's handler has returned. The lists share the form's focus_list_ and
 * previous_focus_list_, which decide the buttons' texts and which list is marked active.
 */
#include "recipes/recipe_management_list.h"

#include <cstdlib>
#include <vector>

#include "brunok/clipboard.h"
#include "brunok/recipes.h"
#include "common/grid/grid_edit.h"
#include "consumption/con_record.h"
#include "gui/system_metrics.h"
#include "gui_controls/control_messages.h"
#include "lintra/lintra.h"
#include "recipes/recipe_management_form.h"
#include "recipes/recipe_management_parts.h"
#include "win/interaction.h"

namespace {

// Highlight colour of the list that ActivateList runs on; the other two get the system's highlight
// colour.
constexpr COLORREF kActiveMark = RGB(255, 0, 255);
constexpr int kHeadingPressed = 4096;
constexpr int kHeadingRaised = 8192;

int Sign(int value) { return value > 0 ? 1 : value < 0 ? -1 : 0; }

// Every row with a selected cell becomes selected as a whole.
void ExtendSelectionToRows(CFormList* list) {
  // The rows are collected first because SelectRow changes the very selection that
  // ForEachSelectedRow is walking.
  std::vector<int> rows;
  list->ForEachSelectedRow([&](int row, int) { rows.push_back(row); });
  for (int row : rows) list->SelectRow(row);
}

// The key arrives by value, so whatever the callee writes through the pointer ends here; the
// editor sees only the returned number.
int EditorKeyHook(UINT key, UINT flags, int key_up) {
  return MyTRecEditControl(&key, 1, static_cast<LONG>(flags), key_up);
}

}  // namespace

CRecList::CRecList(int list_id, CRecDlg* form, int column_count)
    : CManagementList(list_id, column_count), form_(form) {}

CRecList::~CRecList() = default;

// The way from one list to its sister lists. It gives null without a form, so callers check the
// result before using it.
CRecList* CRecList::GetListById(int id) { return form_ ? form_->GetListById(id) : nullptr; }

// Compares the whole text of column 0 and gives the first match, or -1. SortByColumn depends on it
// to find rows again after their numbers have changed.
int CRecList::RowOfIdent(const CString& ident) {
  for (int row = 0; row < GetRowCount(); ++row)
    if (GetCellText(0, row) == ident) return row;
  return -1;
}

// The result is that of the move alone; the row is selected across all columns whatever the move
// returned.
int CRecList::GotoAndSelectRow(int column, int row) {
  const int result = MoveToCell(column, row);
  SelectRange(0, row, GetColumnCount() - 1, row);
  return result;
}

// Changes cell attributes only and draws nothing, so the caller has to redraw the rows that should
// show the colour at once.
void CRecList::MarkActive(COLORREF color) {
  for (int row = 0; row < GetRowCount(); ++row)
    for (int column = 0; column < GetColumnCount(); ++column) SetCellHighlightBackColor(column, row, color);
}

// Marks this list as the active one and sets the others back. Lists that have no window yet are
// skipped. The previous list's selection is widened to whole rows by a posted message; if no such
// list exists the message carries null, which WindowProc ignores.
void CRecList::ActivateList(int previous_id) {
  if (form_) {
    for (const int id : {kRecCategoryListId, kRecGroupListId, kRecRecipeListId}) {
      CRecList* list = GetListById(id);
      if (!list || !list->m_hWnd) continue;
      if (list == this) {
        MarkActive(kActiveMark);
        for (int row = 0; row < GetRowCount(); ++row) RedrawRow(row);
      } else {
        // All cells get the colour, but only the current row is redrawn here; an empty list has no
        // current row to redraw.
        list->MarkActive(GetSysColor(COLOR_HIGHLIGHT));
        if (list->GetRowCount() > 0) list->RedrawRow(list->GetCurrentRow());
      }
    }
  }
  PostMessage(WM_USER, KM_REC_EXTEND_SELECTION, reinterpret_cast<LPARAM>(GetListById(previous_id)));
}

// The text depends on which list calls. For recipes it joins the category's ident with the group's
// ident and name: category X and group 01 "Suppen" give "Rezepte verwalten: aktuelle Gruppe: X 01
// Suppen", cut by ShortenTo78.
void CRecList::ShowFormCaption() {
  if (!form_ || !form_->GetSafeHwnd()) return;
  CString caption;
  switch (list_id_) {
    case kRecGroupListId:
      caption = "Rezepte verwalten: Rezeptgruppe w\xE4hlen. ";
      break;
    case kRecRecipeListId: {
      CRecList* categories = GetListById(kRecCategoryListId);
      CRecList* groups = GetListById(kRecGroupListId);
      // An empty list has no current row to read, so its part of the caption stays empty.
      auto current = [](CRecList* list, int column) {
        return list && list->GetRowCount() > 0 ? list->GetCellText(column, list->GetCurrentRow()) : CString();
      };
      caption = CString("Rezepte verwalten: aktuelle Gruppe: ") + current(categories, 0) + " " + current(groups, 0) +
                " " + current(groups, 1);
      break;
    }
    default:
      caption = "Rezepte verwalten: Rezeptkategorie w\xE4hlen. ";
      break;
  }
  form_->SetWindowText(ShortenTo78(caption));
}

namespace {

// The faces of the clipboard and export buttons while the group or the recipe list has the focus: the
// other list's cut and copy in their one-row form, this list's paste, export, cut and copy for one row and
// for several.
struct ListFaces {
  int other_cut, other_copy;
  const char *other_cut_caption, *other_copy_caption;
  int paste, cut, copy;
  // Compared with KLClipGetMode: when they are equal, the paste caption follows the number of
  // clipboard items instead of the list's selection.
  long clip_mode;
  const char *paste_one, *paste_many;
  const char *paste_hint_many_copy, *paste_hint_many_move, *paste_hint_one_head, *paste_hint_one_copy,
      *paste_hint_one_move;
  // [0] one row, [1] several: export caption and hint, cut caption and hint, copy caption and hint.
  const char* export_caption[2];
  const char* export_hint[2];
  const char* cut_caption[2];
  const char* cut_hint[2];
  const char* copy_caption[2];
  const char* copy_hint[2];
};

// clang-format off
const ListFaces kGroupFaces{
    IDC_REC_CUT_RECIPES, IDC_REC_COPY_RECIPES, "Rezept\nAusschneiden", "Rezept\nKopieren",
    IDC_REC_PASTE_GROUPS, IDC_REC_CUT_GROUPS, IDC_REC_COPY_GROUPS, rec_form::kClipGroups,
    "Gruppe\nEinf\xFCgen", "Gruppen\nEinf\xFCgen",
    "Kopieren der ausgew\xE4hlten Gruppen in die aktuelle Kategorie.",
    "Verschieben der ausgew\xE4hlten Gruppen in die aktuelle Kategorie.",
    "Die ausgew\xE4hlten Gruppe ", "in die aktuelle Kategorie kopieren.", "in die aktuelle Kategorie verschieben.",
    {"Gruppe\nExport", "Gruppen\nExport"},
    {"Exportieren der aktuellen Rezeptgruppe in eine QL3-Datei.",
     "Exportieren der ausgew\xE4hlten Rezeptgruppen in eine QL3-Datei."},
    {"Gruppe\nAusschneiden", "Gruppen\nAusschneiden"},
    {"Verschieben der aktuellen Gruppe (in eine beliebige Kategorie).",
     "Verschieben der ausgew\xE4hlten Gruppen (in eine beliebige Kategorie)."},
    {"Gruppe\nKopieren", "Gruppen\nKopieren"},
    {"Kopieren der aktuellen Gruppe (in eine beliebige Kategorie).",
     "Kopieren der ausgew\xE4hlten Gruppen (in eine beliebige Kategorie)."}};
// Filled by position like kGroupFaces. Neighbouring members are all const char*, so a swapped pair
// still compiles and shows only as wrong button texts; a new member of ListFaces needs its value
// at the same place in both tables.
const ListFaces kRecipeFaces{
    IDC_REC_CUT_GROUPS, IDC_REC_COPY_GROUPS, "Gruppe\nAusschneiden", "Gruppe\nKopieren",
    IDC_REC_PASTE_RECIPES, IDC_REC_CUT_RECIPES, IDC_REC_COPY_RECIPES, rec_form::kClipRecipes,
    "Rezept\nEinf\xFCgen", "Rezepte\nEinf\xFCgen",
    "Die ausgew\xE4hlten Rezepte in die aktuelle Gruppe kopieren.",
    "Die ausgew\xE4hlten Rezepte in die aktuelle Gruppe verschieben.",
    "Das ausgew\xE4hlte Rezept ", "in in die aktuelle Gruppe kopieren.", "in in die aktuelle Gruppe verschieben.",
    {"Rezept\nExport", "Rezepte\nExport"},
    {"Exportieren des aktuellen Rezepts in eine QL2-Datei.", "Exportieren der ausgew\xE4hlten Rezepte in eine QL2-Datei."},
    {"Rezept\nAusschneiden", "Rezepte\nAusschneiden"},
    {"Verschieben des aktuellen Rezepts in eine beliebige Gruppe.",
     "Verschieben der ausgew\xE4hlten Rezepte (in eine beliebige Gruppe)."},
    {"Rezept\nKopieren", "Rezepte\nKopieren"},
    {"Kopieren des aktuellen Rezepts in eine beliebige Gruppe.",
     "Kopieren der ausgew\xE4hlten Rezepte (in eine beliebige Gruppe)."}};
// clang-format on

}  // namespace

// Collects captions and hints first, then applies them in one loop. With store_focus set it also
// makes this list the form's focused one; OnRowChanged passes 0 and leaves that to the message it
// posts.
void CRecList::UpdateButtonsForList(int store_focus) {
  if (!form_) return;
  // Reduced to exactly 0 or 1 because it indexes the two-element caption and hint arrays.
  const int several = IsMultiRowSelection() != 0 ? 1 : 0;
  const bool copy = form_->copy_mode_ != 0;
  struct Face {
    int id;
    CString caption;
    CString hint;
  };
  std::vector<Face> faces;
  if (list_id_ == kRecGroupListId || list_id_ == kRecRecipeListId) {
    const ListFaces& f = list_id_ == kRecGroupListId ? kGroupFaces : kRecipeFaces;
    // With three groups on the clipboard and one row selected, the group list's paste button takes
    // the plural caption. With a clipboard of another mode, the selected rows decide.
    const bool many = KLClipGetMode() == f.clip_mode ? KLClipGetSize() > 1 : several != 0;
    const CString paste_hint = several ? CString(copy ? f.paste_hint_many_copy : f.paste_hint_many_move)
                                       : CString(f.paste_hint_one_head) + form_->clip_source_ +
                                             (copy ? f.paste_hint_one_copy : f.paste_hint_one_move);
    // The other list's buttons go back to their one-row captions, since only the focused list's
    // selection counts for the plural.
    faces = {{f.other_cut, f.other_cut_caption, ""},
             {f.other_copy, f.other_copy_caption, ""},
             {f.paste, many ? f.paste_many : f.paste_one, paste_hint},
             {IDC_REC_EXPORT, f.export_caption[several], f.export_hint[several]},
             {f.cut, f.cut_caption[several], f.cut_hint[several]},
             {f.copy, f.copy_caption[several], f.copy_hint[several]}};
  } else {
    faces = {{IDC_REC_CUT_GROUPS, "Gruppe\nAusschneiden", ""},
             {IDC_REC_COPY_GROUPS, "Gruppe\nKopieren", ""},
             {IDC_REC_CUT_RECIPES, "Rezept\nAusschneiden", ""},
             {IDC_REC_COPY_RECIPES, "Rezept\nKopieren", ""},
             {IDC_REC_EXPORT, several ? "Kategorien\nExport" : "Kategorie\nExport",
              several ? "Exportieren der ausgew\xE4hlten Rezeptkategorien in eine QLx-Datei."
                      : "Exportieren der aktuellen Rezeptkategorie in eine QLx-Datei."}};
  }
  for (const Face& face : faces) {
    CFormButton* button = form_->Button(face.id);
    if (!button || !button->GetSafeHwnd()) continue;
    button->SetCaption(face.caption.c_str(), 24, 0);
    // An empty hint means that the button keeps the hint it has.
    if (!face.hint.IsEmpty()) button->SetHintText(face.hint.c_str(), form_->m_pFrame);
    button->Invalidate(TRUE);
    button->UpdateWindow();
  }
  ShowFormCaption();
  if (!store_focus) return;
  // Read before the two fields shift. If the focus went from groups to recipes and now comes to
  // categories, this holds the groups, previous_focus_list_ becomes the recipes and focus_list_
  // the categories. The message below then widens the groups' selection, while ActivateList later
  // takes care of the recipes.
  const int previous = form_->previous_focus_list_;
  form_->previous_focus_list_ = form_->focus_list_;
  form_->focus_list_ = list_id_;
  if (previous != list_id_)
    PostMessage(WM_USER, KM_REC_EXTEND_SELECTION, reinterpret_cast<LPARAM>(GetListById(previous)));
}

// ---- Rows and clicks ----

void CRecList::OnRowChanged(int old_row, int new_row) {
  // Rows also move while a list is loaded, sorted or refreshed. Reacting then would refill the
  // dependent lists and change the settings for rows that nobody chose.
  if (old_row == new_row || !form_ || loading_ || sorting_ || form_->refreshing_ || new_row < 0) return;
  UpdateButtonsForList(0);
  PostMessage(WM_USER, KM_REC_ACTIVATE, 0);
  select_all_state_ = 0;
  CRecList* categories = GetListById(kRecCategoryListId);
  auto current = [](CRecList* list, int column) {
    return list && list->GetRowCount() > 0 ? list->GetCellText(column, list->GetCurrentRow()) : CString();
  };
  switch (list_id_) {
    case kRecGroupListId: {
      // This list's part of the key comes from new_row; only the list above it is read at its
      // current row.
      const CFK group = form_->GroupKey(current(categories, 0), GetCellText(0, new_row));
      form_->FillRecipeList(group);
      // Without a recipe there is no recipe row to supply a key, so the group's own key goes to
      // the settings. The category case does the same when it has no groups.
      if (form_->RecipeRows() == 0) rec_form::CurrentRecipeToSettings(group);
      MoveToColumn(1);
      PostMessage(WM_USER, KM_REC_GROUP_ROW, 0);
      break;
    }
    case kRecRecipeListId:
      // Set before the two calls below: the settings take this key, and ShowCounts counts for the
      // form's current key. OnEditFinish later renames the recipe under it.
      form_->key_current_ =
          form_->RecipeKey(current(categories, 0), current(GetListById(kRecGroupListId), 0), GetCellText(0, new_row));
      rec_form::CurrentRecipeToSettings(form_->key_current_);
      PostMessage(WM_USER, KM_REC_RECIPE_ROW, 0);
      form_->ShowCounts();
      break;
    default: {
      const CFK category = form_->CategoryKey(GetCellText(0, new_row));
      form_->FillGroupList(category);
      if (form_->GroupRows() == 0) rec_form::CurrentRecipeToSettings(category);
      PostMessage(WM_USER, KM_REC_CATEGORY_ROW, 0);
      break;
    }
  }
}

void CRecList::OnCellClick(int, int, int, RECT*, POINT*, int) {
  // The focus fields shift here, before the posted message is handled, so ActivateList already
  // finds the right previous list.
  UpdateButtonsForList(1);
  PostMessage(WM_USER, KM_REC_ACTIVATE, 0);
}

void CRecList::OnCellRightClick(int, int, int, RECT*, POINT*, int) {
  UpdateButtonsForList(1);
  PostMessage(WM_USER, KM_REC_ACTIVATE, 0);
}

void CRecList::OnCellDoubleClick(int column, int row, RECT*, POINT*, int) {
  // Column 0 renumbers a category or group, column 1 edits the name, and column 2 matters only for
  // recipes. In the recipe list, column 0 opens the ingredient form, and so does column 1 when
  // names are locked. A negative row is a heading and is ignored.
  if (!form_ || row < 0 || GetRowCount() <= 0) return;
  const bool editable = form_->category_changeable_ != 0;
  switch (column) {
    case 1:
      if (!editable) {
        if (list_id_ == kRecRecipeListId) form_->OpenIngredientForm();
        return;
      }
      // Two conditions must hold before a name can be edited: the form's flag, tested above, and
      // the state of the category list's current row. OnGridChar asks for the same two.
      if (CRecList* categories = GetListById(kRecCategoryListId);
          categories && categories->IsCurrentCategoryChangeable()) {
        ClearSelection();
        StartEdit();
      }
      return;
    case 0:
      if (list_id_ == kRecGroupListId) {
        if (editable) form_->RunButton(IDC_REC_CHANGE_GROUP);
      } else if (list_id_ == kRecCategoryListId) {
        if (editable) form_->RunButton(IDC_REC_CHANGE_CATEGORY);
      } else {
        form_->OpenIngredientForm();
      }
      return;
    case 2:
      if (list_id_ == kRecRecipeListId) form_->OpenIngredientForm();
      return;
    default:
      return;
  }
}

int CRecList::OnEditDoubleClick(UINT, int, int) {
  // Where names can be changed, a double click on one opens the editor; a further double click
  // inside that editor leads recipes on to the ingredient form.
  if (list_id_ != kRecRecipeListId || !form_ || GetCurrentColumn() != 1) return 0;
  form_->OpenIngredientForm();
  return 1;
}

// ---- Keys and editing ----

void CRecList::OnGridKeyDown(UINT* key, int type_result) {
  int processed = 0;
  if (form_ && !form_->HandleKey(key, &processed, 0)) return;
  CFormList::OnGridKeyDown(key, type_result);
}

void CRecList::OnGridChar(UINT* character, int) {
  if (!form_ || !form_->category_changeable_) return;
  CRecList* categories = GetListById(kRecCategoryListId);
  if (!categories || !categories->IsCurrentCategoryChangeable()) return;
  // Typing anywhere in a row edits its name, so the cursor goes to column 1 first. Control
  // characters below the blank, such as Tab or Escape, start no edit.
  if (GetCurrentColumn() != 1) MoveToColumn(1);
  if (*character >= ' ') StartEditWithKey(*character);
}

int CRecList::OnEditEndKey(UINT key) {
  if (list_id_ == kRecRecipeListId && key == VK_RETURN) {
    // Posted rather than called: the handler destroys the editor, which must not happen while that
    // editor is still processing this key.
    PostMessage(WM_USER, KM_REC_OPEN_INGREDIENTS, 0);
    return 0;
  }
  return 1;
}

int CRecList::OnBeginEdit(int column, int row, CWnd* editor) {
  // Only the name in column 1 can be edited. A start in another column just moves the cursor there
  // and refuses the edit with 0.
  if (column != 1) {
    MoveToCell(1, row);
    return 0;
  }
  SelectRow(row);
  const int result = CFormList::OnBeginEdit(column, row, editor);
  if (editor) {
    // Borrowed, not owned: it is kept only until KM_REC_EDIT_STARTED, which places the caret and
    // sets it back to null.
    active_edit_ = editor;
    if (auto* grid_editor = dynamic_cast<CGridEditor*>(editor)) {
      grid_editor->SetKeyHook(EditorKeyHook);
      // A pasted name passes no typed character: the edit itself keeps it to the names' length.
      grid_editor->LimitText(kRecMaxNameLength);
    }
    PostMessage(WM_USER, KM_REC_EDIT_STARTED, 0);
  }
  return result;
}

int CRecList::OnEditInput(int column, int row, CWnd* editor, UINT* character) {
  if (column == 1 && editor) {
    if (*character == '_') *character = ' ';
    CString text;
    editor->GetWindowText(text);
    // At the maximum length only Backspace (8) still reaches the base class. The length is that of
    // the text before this character, so the last permitted character is still accepted.
    if (*character != 8 && text.GetLength() >= kRecMaxNameLength) return 0;
  }
  return CFormList::OnEditInput(column, row, editor, character);
}

int CRecList::OnEditFinish(int, int row, CWnd* editor) {
  if (!editor || !form_) return 0;
  CString name;
  editor->GetWindowText(name);
  CFK key;
  // Builds the key to rename. A group combines the current key's category with the ident in its
  // row, a recipe uses the current key as OnRowChanged left it, and a category is followed by
  // seven blanks.
  switch (list_id_) {
    case kRecGroupListId:
      key = form_->GroupKey(form_->key_current_.GetProvider(), GetCellText(0, row));
      break;
    case kRecRecipeListId:
      key = form_->key_current_;
      form_->plan_refresh_ = 1;
      break;
    default:
      key = rec_form::MakeKey(form_->TypeChar(), GetCellText(0, row), "       ");
      break;
  }
  // The result of the edit is that of the database: 1 when the rename succeeded, otherwise 0.
  return BrunokRecipeChangeName(&key, &name) ? 1 : 0;
}

// ---- Sorting ----

void CRecList::OnTopHeadingClick(int column, int down) {
  // Row -1 is the heading. It is drawn pressed while the button is down and raised on release;
  // only the release goes on to sort.
  SetCellBorderStyle(column, -1, down ? kHeadingPressed : kHeadingRaised);
  RedrawCell(column, -1);
  SetFocus();
  PostMessage(WM_USER, KM_REC_ACTIVATE, 0);
  if (form_) {
    form_->previous_focus_list_ = form_->focus_list_;
    form_->focus_list_ = list_id_;
  }
  if (down) return;
  MoveToCell(column, GetCurrentRow());
  // The column travels in the high word: column 2 gives 0x20000, and WindowProc gets 2 back by
  // shifting right by 16.
  PostMessage(WM_USER, KM_REC_SORT, MAKELPARAM(0, column));
}

void CRecList::SortByColumn(int column) {
  if (!form_) return;
  // Keeps OnRowChanged silent while rows change places and the cursor is put back. Every path
  // below has to reach the reset at the end, or the list would no longer react to row changes.
  sorting_ = 1;
  // The headings get their plain texts back before SetSortMarker marks the new column; the other
  // way round, this loop would write over the marked heading.
  for (int c = 0; c < GetColumnCount() && heading_texts_; ++c)
    SetCellText(c, -1, heading_texts_[c] ? heading_texts_[c] : "");
  const bool sorted = column >= 0 && column < SortableColumns();
  if (sorted) {
    // Direction and column are set before the sort because OnSortCompare reads both. Each column
    // remembers its own direction: if column 1 was last ascending, it becomes descending at its
    // next click, even when column 2 was sorted in between.
    sort_ascending_[column] = !sort_ascending_[column];
    sort_column_ = column;
    CPointerArray keys;
    // The selection is saved as keys, not row numbers, since sorting gives the rows new numbers.
    // The key copies belong to this method until FreeCollection.
    form_->CollectSelection(keys, nullptr, 1);
    SetSortMarker(sort_ascending_[column], column);
    CCellGrid::SortByColumn(column);
    ClearSelection();
    for (int i = 0; i < keys.GetSize(); ++i) {
      const CFK* key = static_cast<const CFK*>(keys[i]);
      // The ident must match column 0 exactly: a recipe's is the five characters from offset 10 of
      // the raw key, a group's or category's comes from its accessor.
      const CString ident = list_id_ == kRecGroupListId    ? key->GetGruppe()
                            : list_id_ == kRecRecipeListId ? CString(key->RawText() + 10, 5)
                                                           : key->GetProvider();
      const int row = RowOfIdent(ident);
      if (row < 0) continue;
      // The first pass only moves the cursor, to the row of the last key; the second pass then
      // selects the rows, so the selection is built after the cursor has settled.
      if (i == keys.GetSize() - 1) MoveToRow(row);
    }
    for (int i = 0; i < keys.GetSize(); ++i) {
      const CFK* key = static_cast<const CFK*>(keys[i]);
      const CString ident = list_id_ == kRecGroupListId    ? key->GetGruppe()
                            : list_id_ == kRecRecipeListId ? CString(key->RawText() + 10, 5)
                                                           : key->GetProvider();
      const int row = RowOfIdent(ident);
      if (row >= 0) SelectRow(row);
    }
    CRecDlg::FreeCollection(keys, nullptr);
  }
  SetFocus();
  PostMessage(WM_USER, KM_REC_ACTIVATE, 0);
  if (sorted) InvalidateAll();
  sorting_ = 0;
}

int CRecList::OnSortCompare(const CGridCell* first, const CGridCell* second) {
  if (sort_column_ < 0 || sort_column_ >= SortableColumns()) {
    win::ShowMessageBox(m_hWnd, "Sortierfehler!", "", MB_OK);
    return 0;
  }
  const int direction = sort_ascending_[sort_column_] ? 1 : -1;
  if (!first || !second) return direction;
  // Column 2 of the recipes is compared as numbers: ascending, 9 against 10 gives -1, whereas as
  // text "10" would come before "9". Text without a leading number counts as 0.
  if (list_id_ == kRecRecipeListId && sort_column_ == 2) {
    const int a = std::atoi(first->GetText());
    const int b = std::atoi(second->GetText());
    return direction * (a > b ? 1 : a < b ? -1 : 0);
  }
  // Reduced to -1, 0 or 1 before the direction is applied, so a descending sort just swaps the
  // sign.
  return direction * Sign(CGridMemDataSource::CompareCellTexts(first, second));
}

// ---- Focus and messages ----

void CRecList::OnSetFocus(HWND old_focus) {
  CFormList::OnSetFocus(old_focus);
  ShowFormCaption();
  PostMessage(WM_USER, KM_REC_ACTIVATE, 0);
}

void CRecList::OnKillFocus(HWND new_focus) {
  CFormList::OnKillFocus(new_focus);
  // Acts only when the focus goes to a direct child of the form; a change to another program or
  // window passes by.
  if (!form_ || !new_focus || ::GetParent(new_focus) != form_->m_hWnd) return;
  const int id = ::GetDlgCtrlID(new_focus);
  // Such a button hands the focus back to the list. The test is a range of control ids, so
  // renumbering the resources changes which buttons it covers.
  if ((id >= IDC_REC_CHANGE_GROUP && id <= IDC_REC_PASTE_GROUPS) || id == IDC_REC_NEW_CATEGORY ||
      id == IDC_REC_DELETE_CATEGORY)
    form_->RestoreListFocus();
}

LRESULT CRecList::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != WM_USER || !form_) return CFormList::WindowProc(message, wparam, lparam);
  // Does nothing when this list is already the focused one; otherwise repeated messages would
  // replace the previous list with this one.
  auto become_focused = [this] {
    if (form_->focus_list_ == list_id_) return;
    form_->previous_focus_list_ = form_->focus_list_;
    form_->focus_list_ = list_id_;
  };
  // Read when the message is handled, not when it was posted, so it includes selection changes
  // made in the meantime.
  const bool several = IsMultiRowSelection() != 0;
  switch (wparam) {
    case KM_REC_EDIT_STARTED:
      if (active_edit_ && active_edit_->m_hWnd) {
        CString text;
        active_edit_->GetWindowText(text);
        // A placeholder name of a new entry keeps the editor's selection as it is. For other
        // names, a position beyond the end of the text puts the caret behind the last character
        // with nothing selected.
        if (text != rec_form::kNewGroupName && text != rec_form::kNewRecipeName && text != rec_form::kNewCategoryName) {
          active_edit_->SendMessage(EM_SETSEL, 0xFFFF, 0xFFFF);
          active_edit_->SendMessage(EM_SCROLLCARET, 0, 0);
        }
      }
      active_edit_ = nullptr;
      become_focused();
      return 0;
    case KM_REC_CATEGORY_ROW:
      if (CFormButton* button = form_->Button(IDC_REC_DELETE_CATEGORY)) {
        button->SetCaption(several ? "Kategorien\nl\xF6schen" : "Kategorie\nl\xF6schen", 28, 0);
        button->Invalidate(TRUE);
      }
      become_focused();
      form_->UpdateCategoryLock();
      // Has to follow UpdateCategoryLock, which sets the buttons by the category's lock and could
      // enable this one again. Changing an ident works on a single row; the group case keeps the
      // same order.
      if (several) form_->EnableButton(IDC_REC_CHANGE_CATEGORY, 0);
      return 0;
    case KM_REC_GROUP_ROW:
      if (CFormButton* button = form_->Button(IDC_REC_DELETE_GROUP)) {
        button->SetCaption(several ? "Gruppen\nl\xF6schen" : "Gruppe\nl\xF6schen", 28, 0);
        button->Invalidate(TRUE);
      }
      become_focused();
      form_->UpdateCategoryLock();
      if (several) form_->EnableButton(IDC_REC_CHANGE_GROUP, 0);
      return 0;
    case KM_REC_RECIPE_ROW:
      if (CFormButton* button = form_->Button(IDC_REC_DELETE_RECIPE)) {
        button->SetCaption(several ? "Rezepte\nl\xF6schen" : "Rezept\nl\xF6schen", 28, 0);
        button->Invalidate(TRUE);
      }
      if (several) form_->EnableButton(IDC_REC_CHANGE_IDENT, 0);
      become_focused();
      return 0;
    case KM_REC_SORT:
      SortByColumn(static_cast<int>(lparam >> 16));
      become_focused();
      return 0;
    case KM_REC_OPEN_INGREDIENTS:
      // Enter stored the edited name: the editor goes, whether the ingredient form opens or not.
      if (Editor().GetSafeHwnd()) {
        Editor().DestroyWindow();
        // The destroyed editor had the keyboard, so the focus goes back to the grid's area and the
        // list stays usable if no form opens.
        Area().SetFocus();
      }
      become_focused();
      if (list_id_ == kRecRecipeListId) form_->OpenIngredientForm();
      return 0;
    case KM_REC_ACTIVATE:
      // The previous list is looked up now, after the handler that posted the message has updated
      // the focus fields.
      ActivateList(form_->previous_focus_list_);
      return 0;
    case KM_REC_EXTEND_SELECTION:
      if (lparam) ExtendSelectionToRows(reinterpret_cast<CFormList*>(lparam));
      return 0;
    default:
      return CFormList::WindowProc(message, wparam, lparam);
  }
}
