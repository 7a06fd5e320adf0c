#pragma once
// CRecDlg: the recipe management form "Rezepte verwalten". Three lists (recipe categories, the groups of
// the current category, the recipes of the current group) whose current rows form the key the ingredient
// form works on; the buttons create, renumber, rename, delete, search and export, and move or copy
// recipes and groups through the database library's item clipboard.

#include <memory>
#include <vector>

#include "common/arrays/growable_arrays.h"
#include "common/key/foodstuff_key.h"
#include "controls/form_button.h"
#include "controls/list_form_dlg.h"
#include "forms_dialog_ids.h"
#include "gui_controls/control_layer.h"
#include "lists/category_list.h"
#include "recipes/recipe_management_list.h"

struct CategoryListRequest;

inline constexpr UINT kRecipeManagementTemplate = IDD_RECDLG;

class CRecDlg : public CListFormDlg, public RecipeFormButtons {
 public:
  // A placement value of 0x80000000 is derived from the shell's windows.
  CRecDlg(CWnd* parent, LONG x, LONG y, LONG width, LONG height, HWND view, HWND menu, CWnd* frame);
  ~CRecDlg() override;
  CRecDlg(const CRecDlg&) = delete;
  CRecDlg& operator=(const CRecDlg&) = delete;

  // FALSE when the window could not be made (a bitmap is missing).
  BOOL CreateForm();

  BOOL OnInitDialog() override;
  int Refresh() override;
  void MoveWithShellFrame(int x, int y, int flag) override;
  LONG LayOut(int left, int top, int width, int height) override;
  void Relayout(LONG x, LONG y, LONG width, LONG height);

  // The category lock of the current category and the buttons that follow it (the lists and the
  // clipboard decide the rest).
  static int UpdateCategoryLock(RecipeFormButtons& form);
  static void UpdateButtons(RecipeFormButtons& form, int e);
  int UpdateCategoryLock() { return UpdateCategoryLock(*this); }

  // RecipeFormButtons.
  const RecipeButtonIds& ButtonIds() const override;
  CFormList* CategoryList() override;
  int GroupRows() override;
  int RecipeRows() override;
  int GroupsCopied() override { return group_paste_; }
  int RecipesCopied() override { return recipe_paste_; }
  void EnableButton(int id, int on) override { EnableControl(id, on != 0); }

  CRecList* GetListById(int id);
  CRecList* Categories() { return categories_.get(); }
  CRecList* Groups() { return groups_.get(); }
  CRecList* Recipes() { return recipes_.get(); }

  void FillGroupList(const CFK& category);
  void FillRecipeList(const CFK& group);
  // The counts of 1305-1307 for the current key.
  void ShowCounts();
  // The list becomes the form's focused one and is activated with the previous id.
  void SetFocusList(int list_id, int previous_id);
  void RestoreListFocus();
  // The keyboard of the lists (from_char 0) and of the in-place editor (0 key-down, 1 character): 1
  // when handled.
  int HandleKey(UINT* key, int* processed, int from_char);
  // The ingredient form for the current recipe.
  void OpenIngredientForm();
  // The key of the current rows: category, group, recipe as far as the lists have rows.
  CFK KeyOfCurrentRows();
  CFK CategoryKey(const CString& category) const;
  CFK GroupKey(const CString& category, const CString& group) const;
  CFK RecipeKey(const CString& category, const CString& group, const CString& ident) const;
  char TypeChar() const;

  // Runs a button's command when the button is enabled.
  void RunButton(int id);
  // The commands.
  void NewCategory();
  void ChangeCategory();
  void DeleteCategoriesOfList();
  void NewGroup();
  void ChangeGroupIdent();
  void DeleteGroups();
  void NewRecipe();
  void ChangeRecipeIdent();
  void DeleteRecipes();
  void SearchRecipe();
  void Export();

  // The clipboard. With keys the clip marker the rows go onto the item clipboard; otherwise new key
  // copies (CFK) into keys, sorted, and with names one CString per key; the caller frees them.
  void CollectSelection(CPointerArray& keys, CPointerArray* names, int copy);
  void CopyOrCut(int list_id, int copy);
  void PasteGroups();
  void PasteRecipes();
  // Ends a pending copy or cut after a rename, renumbering or deletion.
  void ClearClipboard();
  void MarkRow(CRecList* list, int row, int cut);
  // The level below the key (a category's groups, a group's recipes) as list entries; the caller removes
  // the request's list.
  static void ReadLevel(const CFK& key, CategoryListRequest& request);
  // Frees what CollectSelection gave.
  static void FreeCollection(CPointerArray& keys, CPointerArray* names);

  CFK key_ini_recipe_{nullptr, 'b'};
  CFK key_current_{nullptr, 'b'};
  int margin_ = 6;
  int focus_list_ = -1;
  int previous_focus_list_ = -1;
  int recipe_paste_ = 0;
  int group_paste_ = 0;
  int copy_mode_ = 1;
  int save_recipe_on_close_ = 1;
  int plan_refresh_ = 0;
  int refreshing_ = 0;
  int clip_source_list_ = -1;
  CString clip_source_;
  CPointerArray keys_clip_marker_;

 protected:
  BOOL PreTranslateMessage(MSG* message) override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  void OnPaint() override;

 private:
  void DrawListFrames(CDC* dc);
  void ToggleSelectAll();
  CString CurrentText(CRecList* list, int column);
  // Asks for a new identifier until a free one or no change; the new one, or empty.
  CString AskIdentifier(CRecList* list, const char* prompt, const char* allowed, int max_length,
                        const CString& taken_text_head);
  void CreateGroupWithIdent(const CString& ident);
  // Categories, groups: the conditions of the buttons.
  bool NoUserCategory();
  bool MayPaste();

  std::unique_ptr<CRecList> categories_;
  std::unique_ptr<CRecList> groups_;
  std::unique_ptr<CRecList> recipes_;
};

// The open recipe management form, null without one.
CRecDlg* OpenRecipeManagement();
// Whether the in-place editor's key goes to the form (character 0 key-down, 1 character or key-up).
bool RecRoutesKey(UINT key, int character, bool shift, bool ctrl, bool alt);
LONG RecipeManagementEditKey(UINT* key, LONG repeat, LONG flags, LONG kind);
// Installs the form's factory in the registry's slot 3 and enables the menu's recipe button.
void InstallRecipeManagementForm();
