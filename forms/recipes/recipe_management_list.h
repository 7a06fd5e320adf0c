#pragma once
// CRecList: the three lists of the recipe management form (categories, groups, recipes). A change of the
// current row fills the lists below; the names edit in place; a heading click sorts; the focused list
// decides the form's button captions and hints.

#include "common/key/foodstuff_key.h"
#include "forms_dialog_ids.h"
#include "lists/management_list.h"

class CRecDlg;

inline constexpr int kRecGroupListId = IDC_REC_GROUP_LIST;
inline constexpr int kRecRecipeListId = IDC_REC_RECIPE_LIST;
inline constexpr int kRecCategoryListId = IDC_REC_CATEGORY_LIST;

// The list's codes to itself (WM_USER, wParam).
inline constexpr WPARAM KM_REC_EDIT_STARTED = 1;
inline constexpr WPARAM KM_REC_CATEGORY_ROW = 2;
inline constexpr WPARAM KM_REC_GROUP_ROW = 3;
inline constexpr WPARAM KM_REC_RECIPE_ROW = 4;
inline constexpr WPARAM KM_REC_SORT = 5;
inline constexpr WPARAM KM_REC_OPEN_INGREDIENTS = 6;
inline constexpr WPARAM KM_REC_ACTIVATE = 7;
inline constexpr WPARAM KM_REC_EXTEND_SELECTION = 8;

// The longest name a row takes.
inline constexpr int kRecMaxNameLength = 60;

class CRecList : public CManagementList {
 public:
  CRecList(int list_id, CRecDlg* form, int column_count);
  ~CRecList() override;

  void ActivateList(int previous_id);
  void UpdateButtonsForList(int store_focus);
  CRecList* GetListById(int id);
  int GotoAndSelectRow(int column, int row);
  void SortByColumn(int column);
  int RowOfIdent(const CString& ident);

  // Clicks and keys.
  int OnEditDoubleClick(UINT flags, int x, int y) override;
  void OnRowChanged(int old_row, int new_row) override;
  void OnCellClick(int column, int row, int down, RECT* rect, POINT* point, int type_result) override;
  void OnCellRightClick(int column, int row, int down, RECT* rect, POINT* point, int type_result) override;
  void OnCellDoubleClick(int column, int row, RECT* rect, POINT* point, int type_result) override;
  void OnTopHeadingClick(int column, int down) override;
  void OnGridKeyDown(UINT* key, int type_result) override;
  void OnGridChar(UINT* character, int type_result) override;
  // The names edited in place.
  int OnEditEndKey(UINT key) override;
  int OnBeginEdit(int column, int row, CWnd* editor) override;
  int OnEditInput(int column, int row, CWnd* editor, UINT* character) override;
  int OnEditFinish(int column, int row, CWnd* editor) override;
  int OnSortCompare(const CGridCell* first, const CGridCell* second) override;
  // The focus decides the form's caption and button faces.
  void OnSetFocus(HWND old_focus) override;
  void OnKillFocus(HWND new_focus) override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

  CRecDlg* form_;
  int loading_ = 1;

 private:
  int SortableColumns() const { return list_id_ == kRecRecipeListId ? 3 : 2; }
  void MarkActive(COLORREF color);
  void ShowFormCaption();
};
