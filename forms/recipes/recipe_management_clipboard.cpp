// Cut, copy and paste of recipes and groups in the recipe management form, through the database
// library's item clipboard; the collection of the selected rows that delete, export and sort use too.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "brunok/clipboard.h"
#include "brunok/key_maintenance.h"
#include "brunok/recipe_editing.h"
#include "brunok/recipes.h"
#include "brunok/search_tables.h"
#include "library/km_codes.h"
#include "progress/progress.h"
#include "recipes/recipe_management_form.h"
#include "recipes/recipe_management_parts.h"
#include "tamsil/tamsil.h"
#include "zentor/zentor.h"

namespace {

using rec_form::kClipGroups;
using rec_form::kClipOwnFoods;
using rec_form::kClipRecipes;
using rec_form::Trimmed;

// More units of work than this get a progress bar.
constexpr LONG kBarUnits = 10;

// Compares the raw bytes of the full key text, so the order does not depend on language settings.
// CollectSelection sorts with it.
int CompareKeys(const void* a, const void* b) {
  return std::memcmp(static_cast<const CFK*>(a)->RawText(), static_cast<const CFK*>(b)->RawText(), CFK::kTextSize);
}

// Type, category, Art and group: the place a recipe stands in, or the group itself.
bool SameGroup(const CFK& a, const CFK& b) {
  // The first 10 characters end where the recipe's own identifier begins (characters 10 to 14), so
  // two recipes differing only there count as the same group.
  return a.GetTypeChar() == b.GetTypeChar() && std::memcmp(a.RawText(), b.RawText(), 10) == 0;
}

// Only the first 3 characters are compared, so different groups of one category match. PasteGroups
// uses this to find groups that were cut from the category they are pasted into.
bool SameCategory(const CFK& a, const CFK& b) {
  return a.GetTypeChar() == b.GetTypeChar() && std::memcmp(a.RawText(), b.RawText(), 3) == 0;
}

CString IdenticalText(const CFK& key) {
  return CString("Rezept ") + key.GetDisplayText() +
         " kann nicht verschoben werden: Quell- und Zielrezept sind identisch";
}

// The keys of the clipboard items, in clipboard order.
std::vector<CClipItem*> ClipItems() {
  // The pointers belong to the library's clipboard and are valid only until it is emptied; the
  // pastes write new keys through them. The library keeps the search position itself, so
  // collecting the items first keeps a paste independent of other searches.
  std::vector<CClipItem*> items;
  for (CClipItem* item = KLClipFindFirstItem(); item; item = KLClipFindNextItem()) items.push_back(item);
  return items;
}

}  // namespace

// ---- Collection ----

void CRecDlg::CollectSelection(CPointerArray& keys, CPointerArray* names, int copy) {
  CRecList* list = GetListById(focus_list_);
  if (!list) return;
  // An empty list returns before anything is released, so the earlier collection and the clipboard
  // stay as they were.
  if ((focus_list_ == kRecGroupListId || focus_list_ == kRecRecipeListId) && list->GetRowCount() <= 0) return;
  // The address of the array, not its content, tells a copy or cut from the other uses. CopyOrCut
  // passes the marker array; other callers must pass an array of their own.
  const bool to_clipboard = &keys == &keys_clip_marker_;
  clip_source_list_ = -1;
  // The previous keys are released here, but not the names. A names array must therefore arrive
  // empty, or names and keys would no longer share the same index below.
  FreeCollection(keys, nullptr);
  if (to_clipboard) {
    // Marks of an earlier cut are removed from both lists, since the new selection may come from
    // the other one.
    for (int row = 0; row < groups_->GetRowCount(); ++row) MarkRow(groups_.get(), row, 0);
    for (int row = 0; row < recipes_->GetRowCount(); ++row) MarkRow(recipes_.get(), row, 0);
  }
  const CString category = CurrentText(categories_.get(), 0);
  std::vector<int> rows;
  list->ForEachSelectedRow([&](int row, int) { rows.push_back(row); });
  // Without a selection the current row stands in for it, so a command works on the row the user
  // is on.
  if (rows.empty() && list->GetRowCount() > 0 && list->GetCurrentRow() >= 0) rows.push_back(list->GetCurrentRow());
  // Categories do not go onto the item clipboard. For them the clipboard content stays, and their
  // keys are put into the array even when the marker was passed.
  if (to_clipboard && focus_list_ != kRecCategoryListId) {
    KLClipRemoveAll();
    KLClipSetMode(0);
  }
  for (const int row : rows) {
    const CString ident = list->GetCellText(0, row);
    const CString name = list->GetCellText(1, row);
    CFK key;
    if (focus_list_ == kRecGroupListId) {
      key = GroupKey(category, ident);
      if (to_clipboard) KLClipAdd(&key, name);
    } else if (focus_list_ == kRecRecipeListId) {
      key = RecipeKey(category, CurrentText(groups_.get(), 0), ident);
      if (to_clipboard) KLClipAdd2(&key, name, std::atol(list->GetCellText(2, row).c_str()));
    } else {
      key = CategoryKey(ident);
    }
    if (!to_clipboard || focus_list_ == kRecCategoryListId) {
      // The array holds heap copies, which remain until FreeCollection releases them.
      keys.Add(new CFK(key));
      if (names) names->Add(new CString(name));
    }
    // Only cut rows are marked; copied ones keep their normal look.
    if (to_clipboard && !copy && focus_list_ != kRecCategoryListId) MarkRow(list, row, 1);
  }
  if (!to_clipboard || focus_list_ == kRecCategoryListId) {
    // Sorted by key text; the names go along with their keys.
    std::vector<std::pair<CFK, CString>> pairs;
    // The values are sorted in a separate vector and written back into the same heap objects, so
    // the pointers in the arrays and their ownership do not change. Equal keys keep their list
    // order.
    for (int i = 0; i < keys.GetSize(); ++i)
      pairs.emplace_back(*static_cast<CFK*>(keys[i]), names ? *static_cast<CString*>((*names)[i]) : CString());
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const auto& a, const auto& b) { return CompareKeys(&a.first, &b.first) < 0; });
    for (int i = 0; i < keys.GetSize(); ++i) {
      *static_cast<CFK*>(keys[i]) = pairs[i].first;
      if (names) *static_cast<CString*>((*names)[i]) = pairs[i].second;
    }
    return;
  }
  if (KLClipGetSize() > 0) {
    const bool several = KLClipGetSize() > 1;
    const bool may = MayPaste();
    // Exactly one kind can be pasted at a time: enabling one paste button disables the other and
    // clears its flag, in step with the clipboard mode.
    if (focus_list_ == kRecGroupListId) {
      KLClipSetMode(kClipGroups);
      Button(IDC_REC_PASTE_GROUPS)->SetCaption(several ? "Gruppen\nEinf\xFCgen" : "Gruppe\nEinf\xFCgen", 24, 0);
      EnableButton(IDC_REC_PASTE_GROUPS, may);
      group_paste_ = 1;
      EnableButton(IDC_REC_PASTE_RECIPES, 0);
      recipe_paste_ = 0;
      clip_source_list_ = kRecGroupListId;
      KLClipResetChangeForPlanmodul();
    } else {
      KLClipSetMode(kClipRecipes);
      Button(IDC_REC_PASTE_RECIPES)->SetCaption(several ? "Rezepte\nEinf\xFCgen" : "Rezept\nEinf\xFCgen", 24, 0);
      EnableButton(IDC_REC_PASTE_RECIPES, may);
      recipe_paste_ = 1;
      EnableButton(IDC_REC_PASTE_GROUPS, 0);
      group_paste_ = 0;
      clip_source_list_ = kRecRecipeListId;
      KLClipSetChangeForPlanmodul();
    }
    KLClipCopyTo();
    const int current = list->GetCurrentRow();
    // Names the current row only, even when several rows were selected.
    clip_source_ = current >= 0 ? CString("\"") + list->GetCellText(0, current) + " " + list->GetCellText(1, current) +
                                      "\" "
                                : CString();
    list->UpdateButtonsForList(1);
  } else {
    EnableButton(IDC_REC_PASTE_GROUPS, 0);
    EnableButton(IDC_REC_PASTE_RECIPES, 0);
    group_paste_ = 0;
    recipe_paste_ = 0;
  }
  if (CFormButton* paste = Button(IDC_REC_PASTE_RECIPES)) paste->Invalidate(TRUE);
  // The two flags are opposites and must change together: a cut sets copy_mode_ to 0 and the
  // library's cut mode to 1. The pastes read copy_mode_ 0 as a move.
  copy_mode_ = copy;
  KLSetCutMode(copy ? 0 : 1);
}

void CRecDlg::CopyOrCut(int list_id, int copy) {
  // A cut would take items out of the category, so it needs one that may be changed; copying is
  // still possible without that.
  if (!copy && !category_changeable_) return;
  // Must come before CollectSelection, which takes its rows from the list named by focus_list_.
  SetFocusList(list_id, focus_list_);
  CollectSelection(keys_clip_marker_, nullptr, copy);
  RestoreListFocus();
}

void CRecDlg::ClearClipboard() {
  // Read before the clipboard is emptied and its mode reset, as it decides which list carries
  // marks and whether anything is cleared.
  const long mode = KLClipGetMode();
  if (mode == kClipGroups)
    for (int row = 0; row < groups_->GetRowCount(); ++row) MarkRow(groups_.get(), row, 0);
  if (mode == kClipRecipes)
    for (int row = 0; row < recipes_->GetRowCount(); ++row) MarkRow(recipes_.get(), row, 0);
  if (mode == kClipOwnFoods) {
    // Own foods stay on the clipboard unless a recipe is among them.
    bool recipe = false;
    for (CClipItem* item = KLClipFindFirstItem(); item && !recipe; item = KLClipFindNextItem())
      recipe = item->Key.GetTypeChar() == 'R';
    // Leaves everything in place, including the paste buttons and the mode.
    if (!recipe) return;
  }
  EnableButton(IDC_REC_PASTE_GROUPS, 0);
  EnableButton(IDC_REC_PASTE_RECIPES, 0);
  recipe_paste_ = 0;
  group_paste_ = 0;
  KLClipRemoveAll();
  KLClipSetMode(0);
  groups_->InvalidateAll();
  recipes_->InvalidateAll();
}

// ---- Paste ----

void CRecDlg::PasteGroups() {
  if (NoUserCategory()) NewCategory();
  // Tested after NewCategory, because only then is it known whether there is a category to paste
  // into.
  if (!MayPaste()) return;
  // Windows stay disabled until the end of the method, so later failures leave the loop with break
  // instead of returning.
  EnableAllWindows(0);
  SetFocusList(kRecGroupListId, -1);
  const bool moving = copy_mode_ == 0;
  const CString category = CurrentText(categories_.get(), 0);
  std::vector<CClipItem*> items = ClipItems();
  // A group cut and pasted where it stands cannot move: every such item is named and left out.
  std::vector<CClipItem*> refused;
  if (moving) {
    for (CClipItem* item : items)
      if (SameCategory(item->Key, CategoryKey(category))) refused.push_back(item);
    for (CClipItem* item : refused) KAMsgInfo("Hinweis", IdenticalText(item->Key).c_str());
  }
  LONG recipes = 0;
  for (CClipItem* item : items) {
    CategoryListRequest request;
    ReadLevel(item->Key, request);
    recipes += request.list.GetCount();
    KLRemoveLMList(&request);
  }
  // Each recipe counts once per item the library may have to touch, and a move counts double. With
  // 3 and 2 from the two library counts and 4 recipes the total is 20, or 40 for a move; both
  // exceed 10 and show the bar.
  LONG total = (BrunokGetRBPAllItemNumber() + BrunokGetAllSitzungNumber()) * recipes;
  if (moving) total *= 2;
  const bool bar = total > kBarUnits;
  if (bar)
    KDProgressBarInit(m_hWnd, 0, "Einf\xFCgen von Gruppen", moving ? "Versichieben von " : "Kopieren von ");
  LONG counter = 0;
  // Type 'b' means that nothing has been pasted yet. It is tested after the loop to choose which
  // group to show.
  CFK last_new(nullptr, 'b');
  std::vector<CFK> emptied;
  for (CClipItem* item : items) {
    if (std::find(refused.begin(), refused.end(), item) != refused.end()) continue;
    const CFK source = item->Key;
    // The group first tries to keep its own identifier in the new category; another is looked for
    // only when that fails.
    CFK target = GroupKey(category, source.GetGruppe());
    CString text = CString(moving ? "Verschieben" : "Kopieren") + " von " + Trimmed(source.GetDisplayText()) + " nach ";
    if (!KLNewProviderOrGroup(&target)) {
      // The category holds the identifier already: the next free one.
      std::vector<std::string> taken;
      // Identifiers come from the grid and from the database. The grid is refilled only after the
      // loop, so it does not show groups this same paste has just created.
      for (int row = 0; row < groups_->GetRowCount(); ++row) taken.emplace_back(groups_->GetCellText(0, row).c_str());
      CategoryListRequest request;
      ReadLevel(CategoryKey(category), request);
      for (int i = 0; i < request.list.GetCount(); ++i)
        taken.emplace_back(static_cast<const CategoryListEntry*>(request.list.GetAt(i))->key.GetGruppe().c_str());
      KLRemoveLMList(&request);
      std::sort(taken.begin(), taken.end());
      taken.erase(std::unique(taken.begin(), taken.end()), taken.end());
      CPointerArray texts;
      // The array borrows the characters of the strings in taken, so taken must not change until
      // the search for a free identifier is done.
      for (const std::string& t : taken) texts.Add(const_cast<char*>(t.c_str()));
      char free_ident[2] = {};
      if (KTGetNextUnusedAlphaString(&texts, 1, free_ident) < 0) {
        KAMsgStop("Fehler", "Keine weiteren Schl\xFC" "ssel f\xFC" "r eine neue Gruppe verf\xFC" "gbar");
        // Ends the paste but not the method: groups pasted so far remain, and the steps after the
        // loop still run.
        break;
      }
      target = GroupKey(category, free_ident);
      if (!KLNewProviderOrGroup(&target)) break;
    }
    text += target.GetDisplayText();
    if (bar) KDProgressBarSetDoText(Trimmed(text).c_str());
    const CString name = item->Name;
    if (!BrunokRecipeChangeName(&target, &name)) break;
    CategoryListRequest request;
    ReadLevel(source, request);
    bool all_moved = true;
    // Starts as the group key, so a group without recipes still gives a valid key to go to
    // afterwards.
    CFK new_key = target;
    for (int i = 0; i < request.list.GetCount(); ++i) {
      const CFK recipe = static_cast<const CategoryListEntry*>(request.list.GetAt(i))->key;
      CFK out(nullptr, 'b');
      // total and counter are passed by address and live outside the loops, so progress runs on
      // across recipes and groups.
      const LONG done = moving ? BrunokRecipeMove(m_hWnd, &recipe, &target, &out, bar, &total, &counter)
                               : BrunokRecipeCopy(m_hWnd, &recipe, &target, &out, bar, &total, &counter);
      if (!done) {
        all_moved = false;
        break;
      }
      new_key = out;
    }
    KLRemoveLMList(&request);
    last_new = new_key;
    // A source group goes only when every recipe left it.
    if (moving && all_moved) emptied.push_back(source);
    // The clipboard item now names the group in its new place. A further paste, which counts as a
    // copy after the move, then finds its recipes there.
    if (moving && all_moved) item->Key = target;
    if (!all_moved) break;
  }
  if (moving) {
    // The source of a move is gone, so the next paste of the same clipboard must copy. This is set
    // even when the loop stopped early.
    copy_mode_ = 1;
    KLSetCutMode(0);
    if (!emptied.empty()) {
      key_current_ = last_new;
      plan_refresh_ = 1;
      CPointerArray doomed;
      // doomed points into emptied, so that vector must not grow any more before the deletion is
      // done.
      for (CFK& key : emptied) doomed.Add(&key);
      KLDeleteGroups(&doomed);
      KLDeleteGroupsClearUp();
    }
  }
  // If nothing was pasted, the group that was current before is chosen again. It must be read
  // before the list is refilled.
  const CFK current = last_new.GetTypeChar() == 'b' ? GroupKey(category, CurrentText(groups_.get(), 0)) : last_new;
  FillGroupList(CategoryKey(category));
  if (bar) KDProgressBarDestroy();
  key_current_ = current;
  const int row = groups_->RowOfIdent(current.GetGruppe());
  if (row >= 0) {
    // refreshing_ is set only while the row is changed by code; the recipe list is then filled
    // explicitly.
    refreshing_ = 1;
    groups_->GotoRow(0, row);
    refreshing_ = 0;
    FillRecipeList(GroupKey(category, current.GetGruppe()));
  }
  // Posted rather than sent, so it is handled after this method has returned and the windows are
  // enabled again.
  PostMessage(WM_USER, KM_FOCUS_LIST, 0);
  groups_->select_all_state_ = 0;
  EnableAllWindows(1);
  UpdateCategoryLock();
}

void CRecDlg::PasteRecipes() {
  // Recipes need a group as well as a category, so both are created here, while PasteGroups
  // creates only the category.
  if (NoUserCategory()) {
    NewCategory();
    NewGroup();
  }
  if (!MayPaste()) return;
  EnableAllWindows(0);
  SetFocusList(kRecRecipeListId, -1);
  const bool moving = copy_mode_ == 0;
  const CString category = CurrentText(categories_.get(), 0);
  if (rec_form::IsBlank(category) || category == "_") {
    KAMsgInfo("Hinweis",
              "Es existiert noch keine Kategorie, wo Sie Rezepte anlegen k\xF6nnen.\n\nSie ben\xF6tigen mindestens eine "
              "Kategorie und eine Gruppe um Rezepte anlegen zu k\xF6nnen.\n\nLegen Sie sie bitte mit den entsprechenden "
              "Schaltern 'Kategorie einf\xFCgen' und 'Gruppe einf\xFCgen' an.");
    // This return comes after the windows were disabled, so it must enable them itself.
    EnableAllWindows(1);
    return;
  }
  // Must precede the next line, which takes the target group from the current row of the group
  // list.
  if (groups_->GetRowCount() == 0) NewGroup();
  const CFK group = GroupKey(category, CurrentText(groups_.get(), 0));
  std::vector<CClipItem*> items = ClipItems();
  // A recipe cut and pasted into its own group cannot move: every such item is named and left out.
  std::vector<CClipItem*> refused;
  if (moving) {
    for (CClipItem* item : items)
      if (SameGroup(item->Key, group)) refused.push_back(item);
    for (CClipItem* item : refused) KAMsgInfo("Hinweis", IdenticalText(item->Key).c_str());
  }
  LONG total = static_cast<LONG>(items.size()) * (BrunokGetRBPAllItemNumber() + BrunokGetAllSitzungNumber());
  const bool bar = total > kBarUnits;
  if (bar)
    KDProgressBarInit(m_hWnd, 0, moving ? "Verschieben von Rezepten" : "Kopieren von Rezepten",
                      moving ? "Versichieben von " : "Kopieren von ");
  LONG counter = 0;
  CFK new_key(nullptr, 'b');
  // Holds the result of the last attempt. If every item was refused it stays false and new_key
  // stays 'b', so neither branch after the loop runs, and a cut remains a cut that can be pasted
  // into another group.
  bool last_done = false;
  for (CClipItem* item : items) {
    if (std::find(refused.begin(), refused.end(), item) != refused.end()) continue;
    if (bar)
      KDProgressBarSetDoText((CString(moving ? "Verschieben" : "Kopieren") + " von " + item->Key.GetDisplayText() +
                              " ---- " + CString(group.GetTypeChar()) + " " + category + " " + group.GetArt() +
                              group.GetGruppe() + CString(item->Key.RawText() + 10, 5))
                                 .c_str());
    const CFK source = item->Key;
    CFK out(nullptr, 'b');
    last_done = (moving ? BrunokRecipeMove(m_hWnd, &source, &group, &out, bar, &total, &counter)
                        : BrunokRecipeCopy(m_hWnd, &source, &group, &out, bar, &total, &counter)) != 0;
    if (!last_done) break;
    // Keeps the clipboard item pointing at the recipe where it now stands, so that a later paste
    // copies from there.
    if (moving) item->Key = out;
    new_key = out;
  }
  if (moving) plan_refresh_ = 1;
  if (last_done) {
    if (moving) {
      // Only a move that ran to its end turns the clipboard into a copy; after a failure the mode
      // remains a move.
      copy_mode_ = 1;
      KLSetCutMode(0);
    }
    FillRecipeList(group);
    // Characters 10 to 14 of the raw key are the recipe's identifier. It is taken from the key the
    // library returned, since the recipe may have received another one than it had in its source
    // group.
    const int row = recipes_->RowOfIdent(CString(new_key.RawText() + 10, 5));
    if (row >= 0) {
      refreshing_ = 1;
      recipes_->GotoRow(0, row);
      refreshing_ = 0;
      key_current_ = new_key;
      ShowCounts();
    }
    SetFocusList(kRecRecipeListId, -1);
  } else if (new_key.GetTypeChar() != 'b') {
    // What was pasted before the failure stays and shows.
    FillRecipeList(group);
  }
  if (bar) KDProgressBarDestroy();
  PostMessage(WM_USER, KM_FOCUS_LIST, 0);
  recipes_->select_all_state_ = 0;
  EnableAllWindows(1);
  UpdateCategoryLock();
}
