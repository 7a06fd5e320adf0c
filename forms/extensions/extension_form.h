#pragma once
// CExtDlg: the food extension form "BLS Erweiterung", the user's own foods (key type X). Four lists side
// by side: the categories, the foods of the current category, the nutrients the current food contains
// and those it does not contain yet. One of three button sets shows beside the fixed buttons, following
// the list that has the focus.

#include <memory>
#include <vector>

#include "common/key/foodstuff_key.h"
#include "controls/data_form_dlg.h"
#include "controls/form_button.h"
#include "forms_dialog_ids.h"
#include "gui_controls/control_layer.h"
#include "lists/form_list.h"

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

// A nutrient row: its code, sort number and the stored amount text (per 100 g).
struct NutrientRowRecord {
  CString code;
  LONG sort = 0;
  CString amount;
};

// One of the four lists; a row change of the category list loads its foods, of the food list the food's
// nutrients.
class CExtList : public CFormList {
 public:
  CExtList(int list_id, CExtDlg* form, int column_count);
  ~CExtList() override;

  int OnQueryColumnResize(int) override { return 0; }
  int OnQueryTopHeadingResize() override { return 0; }
  void OnRowChanged(int old_row, int new_row) override;
  void OnCellClick(int column, int row, int down, RECT* rect, POINT* point, int type_result) override;
  int GetRowItem(CClipItem&, int) override { return 0; }
  int GetOwnerKey() override { return 0; }
  void OnSetFocus(HWND old_focus) override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

  int list_id_;
  CExtDlg* form_;
  // The nutrient rows' records, by row (the two nutrient lists only).
  std::vector<NutrientRowRecord> nutrients_;
  int select_toggle_ = 0;

 private:
  void BecomeActive();
};

class CExtDlg : public CDataFormDlg {
 public:
  // A placement value of 0x80000000 is derived from the shell's windows.
  CExtDlg(CWnd* parent, LONG x, LONG y, LONG width, LONG height, HWND view, HWND menu, CWnd* frame);
  ~CExtDlg() override;
  CExtDlg(const CExtDlg&) = delete;
  CExtDlg& operator=(const CExtDlg&) = delete;

  // FALSE when the window could not be made (a bitmap is missing).
  BOOL CreateForm();

  void DoDataExchange(CDataExchange* dx) override;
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
  CFormButton* Button(int id);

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
  void EnableButton(int id, bool on);

  // The key of a food row (-1 the current row); without foods the category's key.
  CFK GetFoodKey(int row);
  CString GetCategoryCode(int row);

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
  void OnMove(int x, int y) override;
  void OnCancel() override {}
  void OnOK() override {}

 private:
  struct ButtonSlot {
    int id;
    std::unique_ptr<CFormButton> button;
  };
  void DrawListFrames(CDC* dc);
  void ToggleWholeList(CExtList* list);
  void ShowSet(std::initializer_list<int> shown, std::initializer_list<int> hidden);

  CWnd* parent_;
  LONG place_x_, place_y_, place_width_, place_height_;
  int remainder_ = 0;
  std::vector<ButtonSlot> buttons_;
  gui::WindowControls controls_{*this};
  std::unique_ptr<CExtList> categories_;
  std::unique_ptr<CExtList> foods_;
  std::unique_ptr<CExtList> nutrients_;
  std::unique_ptr<CExtList> available_;
  bool first_move_ = true;
};

// The open food extension form, null without one.
CExtDlg* OpenFoodExtension();
// A number text trimmed (leading zeros, trailing zeros after the separator, a bare separator): 1 when
// the text was a number, 0 with the text unchanged.
int TrimNumberText(CString& text);
// Installs the form's factory in the registry's slot 2 and enables the menu's button.
void InstallFoodExtensionForm();
