#pragma once
// CExtDlg: the food extension form "BLS Erweiterung", the user's own foods (key type X). Four lists side
// by side: the categories, the foods of the current category, the nutrients the current food contains
// and those it does not contain yet. One of three button sets shows beside the fixed buttons, following
// the list that has the focus.

#include <memory>
#include <optional>
#include <vector>

#include "brunok/clipboard.h"
#include "common/key/foodstuff_key.h"
#include "controls/form_button.h"
#include "controls/list_form_dlg.h"
#include "forms_dialog_ids.h"
#include "gui_controls/control_layer.h"
#include "lintra/lintra.h"
#include "lists/management_list.h"

class CExtDlg;

inline constexpr UINT kExtensionTemplate = IDD_EXTDLG;
inline constexpr int kExtFoodListId = IDC_EXT_FOOD_LIST;
inline constexpr int kExtNutrientListId = IDC_EXT_NUTRIENT_LIST;
inline constexpr int kExtAvailableListId = IDC_EXT_AVAILABLE_LIST;
inline constexpr int kExtCategoryListId = IDC_EXT_CATEGORY_LIST;

// The form's codes to itself (WM_USER, wParam).
inline constexpr WPARAM KM_EXT_READY = 0;
inline constexpr WPARAM KM_EXT_DRAW_FRAMES = 1;
inline constexpr WPARAM KM_EXT_FOCUS_LIST = 2;
inline constexpr WPARAM KM_EXT_TOGGLE_CATEGORIES = 20;
inline constexpr WPARAM KM_EXT_TOGGLE_FOODS = 21;
inline constexpr WPARAM KM_EXT_TOGGLE_NUTRIENTS = 22;
inline constexpr WPARAM KM_EXT_PORTION_CHANGED = 88;
inline constexpr WPARAM KM_EXT_REFRESH = 15000;
// A list's code to itself: it became the active list.
inline constexpr WPARAM KM_EXT_LIST_ACTIVE = 7;

// The record in the first cell of a food row: two reserved words and the food's nutrient count.
struct FoodRowRecord {
  LONG reserved[2] = {0, 0};
  LONG count = 0;
};

// The record in the first cell of a nutrient row: its code, sort number and the stored amount text (per
// 100 g).
struct NutrientRowRecord {
  LONG reserved[2] = {0, 0};
  char code[5] = {};
  LONG sort = 0;
  char amount[15] = {};
};

// One of the four lists: categories (1411), foods (1408), contained (1409) and available nutrients
// (1410); what a click, key, edit or sort does follows the list's id.
class CExtList : public CManagementList {
 public:
  CExtList(int list_id, CExtDlg* form, int column_count);
  ~CExtList() override;

  // Clicks and keys.
  void OnRowChanged(int old_row, int new_row) override;
  void OnCellClick(int column, int row, int down, RECT* rect, POINT* point, int type_result) override;
  void OnCellRightClick(int column, int row, int down, RECT* rect, POINT* point, int type_result) override;
  void OnCellDoubleClick(int column, int row, RECT* rect, POINT* point, int type_result) override;
  void OnTopHeadingClick(int column, int down) override;
  void OnGridKeyDown(UINT* key, int type_result) override;
  void OnGridChar(UINT* character, int type_result) override;
  // The names and portions edited in place.
  int OnEditEndKey(UINT key) override;
  int OnBeginEdit(int column, int row, CWnd* editor) override;
  int OnEditInput(int column, int row, CWnd* editor, UINT* character) override;
  int OnEditFinish(int column, int row, CWnd* editor) override;
  int OnSortCompare(const CGridCell* first, const CGridCell* second) override;
  // The list becomes the form's active one.
  void OnSetFocus(HWND old_focus) override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

  // Nutrient rows.
  std::optional<NutrientRowRecord> Record(int row);
  void SetRecord(int row, const CString& code, LONG sort, const CString& amount);
  // The first row whose sort number is not below the record's (the row count without one).
  int FindSortRow(const NutrientRowRecord& record);
  // Food rows.
  LONG GetNutrientCount(int row);
  void SetNutrientCount(int row, LONG count);
  // A cell's number with the configured decimal character read as a point.
  double GetCellNumber(int column, int row);
  // Re-sorts the category or food list by the column, keeping the current and the selected rows.
  void SortRows(int column);
  // The food keys (and names, counts) of the selected rows; the number of rows met.
  int GetSelectedFoods(CPointerArray& keys, CPointerArray* names, std::vector<LONG>* counts);

  CExtDlg* form_;
  int select_toggle_ = 0;
  double edit_start_portion_ = -1.0;

 private:
  void BecomeActive();
  void Report();
};

class CExtDlg : public CListFormDlg {
 public:
  // A placement value of 0x80000000 is derived from the shell's windows.
  CExtDlg(CWnd* parent, LONG x, LONG y, LONG width, LONG height, HWND view, HWND menu, CWnd* frame);
  ~CExtDlg() override;
  CExtDlg(const CExtDlg&) = delete;
  CExtDlg& operator=(const CExtDlg&) = delete;

  // FALSE when the window could not be made (a bitmap is missing).
  BOOL CreateForm();

  BOOL OnInitDialog() override;
  int Refresh() override;
  void MoveWithShellFrame(int x, int y, int flag) override;
  LONG LayOut(int left, int top, int width, int height) override;
  void LayoutControls(LONG x, LONG y, LONG width, LONG height);

  CExtList* GetListById(int id);
  CExtList* Categories() { return categories_.get(); }
  CExtList* Foods() { return foods_.get(); }
  CExtList* Nutrients() { return nutrients_.get(); }
  CExtList* Available() { return available_.get(); }

  // TRUE when there is no category.
  BOOL ReloadCategories(int row_hint);
  BOOL ReloadAndSelectSaved();
  // The foods of the current category; the number of foods.
  int LoadCategoryFoods(int row_hint);
  // Both nutrient lists for a food key with an ident.
  void LoadNutrients(const CFK& key);
  void UpdateEditState();
  void EnableControls();
  // The category may be edited: the test of most commands.
  bool MayEditCategory();
  void ShowCounts();
  void ShowFoodPosition(int count);
  void SelectKey(const CFK& key);
  void SetActiveList(int list_id);
  CExtList* RestoreListFocus();
  void MarkActiveList();
  void ShowFoodButtons();
  void ShowAmountButtons();
  void ShowInsertButtons();
  void EnableLists(bool on);
  void EnableButton(int id, bool on) { EnableControl(id, on); }

  // The key of a food row (-1 the current row); without foods the category's key.
  CFK GetFoodKey(int row);
  CString GetCategoryCode(int row);

  // The food commands.
  void NewFood();
  // The row of the new food, -1 without a free key.
  int AddFood(const CFK* source);
  int FindFoodInsertRow(const CString& key_text);
  void DeleteFoods();
  void DeleteSelectedFoods(CPointerArray& keys, CPointerArray& names);
  void ChangeKey();
  void ExportFoods();
  void ExportCategory();
  void EditAllergyFlags();
  void ShowNutrients(bool add);
  // The nutrient commands.
  void InsertNutrient();
  void DeleteNutrients();
  void ChangeAmount();
  void ShowPer100g();
  void ShowPerPortion();
  void UpdateNutrientCount(int food_row);
  // The portion of the current food (10 without foods).
  double CurrentPortion();
  // The category and clipboard commands.
  void OnNewCategory();
  void AddCategory();
  void OnChangeCategory();
  void OnDeleteCategory();
  void OnCut();
  void OnCopy();
  void CopyOrCut(bool copy);
  void PutFoodsOnClipboard(CPointerArray& keys, CPointerArray& names, const std::vector<LONG>& counts);
  void ResetFoodRowColours();
  void ClearFoodClipboard();
  void Paste();
  // A button's command with its guard, then the focus back on the active list.
  void RunButton(int id);
  // The shortcut keys: 1 when handled (editor flag 0: a list's or editor's key-down, 1: an editor's
  // key-up or character).
  int OnListKey(UINT* key, int* out, int editor_flag);

  int m_iGap = 6;
  int m_iActiveList = -1;
  int m_iPrevActiveList = -1;
  int m_bCutMode = 0;
  int m_bCanEdit = 0;
  int m_bPasteReady = 0;
  int m_bDataChanged = 0;
  int m_bPer100g = 1;

 protected:
  BOOL PreTranslateMessage(MSG* message) override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  void OnPaint() override;

 private:
  void DrawListFrames(CDC* dc);
  void ToggleWholeList(CExtList* list);
  void ShowSet(std::initializer_list<int> shown, std::initializer_list<int> hidden);

  int remainder_ = 0;
  std::unique_ptr<CExtList> categories_;
  std::unique_ptr<CExtList> foods_;
  std::unique_ptr<CExtList> nutrients_;
  std::unique_ptr<CExtList> available_;
};

// The open food extension form, null without one.
CExtDlg* OpenFoodExtension();
// A number text trimmed (leading zeros, trailing zeros after the separator, a bare separator): 1 when
// the text was a number, 0 with the text unchanged.
int TrimNumberText(CString& text);
// Whether an editor's key goes to the form's key handler: the keys of OnListKey by key and modifiers,
// whatever scan code the key carries (kind 0 key-down, 1 character or key-up; name editors of foods keep
// Tab).
bool ExtRoutesKey(UINT key, int kind, bool shift, bool ctrl, bool alt, bool keeps_tab);
// The amount limit test: 0 when the number and unit are valid for the nutrient (per 100 g, F the factor of
// the per-portion display, 0 or 1 per 100 g); else the message and 1.
int CheckAmountLimit(const char* code, const CString& number, const CString& unit, double factor, CString* message);
// Two portion texts compared as numbers with the configured decimal character: -1, 0, 1.
int ComparePortionTexts(const char* a, const char* b);
// A new key text for ChangeKey: 0 when valid, else the stop message.
int CheckNewFoodKey(const CString& text, const std::vector<CString>& taken, CString* message);
// Installs the form's factory in the registry's slot 2 and enables the menu's button.
void InstallFoodExtensionForm();
