#pragma once
// CCCList: the three lists of the client management form (categories, clients or groups, sessions or
// plans). A change of the current row refills the lists below and moves the form's current key; clicks,
// keys and double clicks run the form's operations; headings sort; the name columns edit in place.

#include "common/arrays/growable_arrays.h"
#include "common/key/foodstuff_key.h"
#include "forms_dialog_ids.h"
#include "lists/form_list.h"

inline constexpr int kCategoryListId = IDC_CC_CATEGORY_LIST;
inline constexpr int kSessionListId = IDC_CC_SESSION_LIST;
inline constexpr int kClientListId = IDC_CC_CLIENT_LIST;

// The list's codes to itself (WM_USER, wParam).
inline constexpr WPARAM KM_LIST_EDITOR_OPENED = 1;
inline constexpr WPARAM KM_LIST_ROW_CHANGED = 2;
inline constexpr WPARAM KM_LIST_SORT = 5;
inline constexpr WPARAM KM_LIST_ACTIVATE = 7;
inline constexpr WPARAM KM_LIST_WIDEN_SELECTION = 8;
inline constexpr WPARAM KM_LIST_RESTORE_ROW = 9;

class CCCList;

// What the lists ask of the client management form; the form implements it.
class ClientListOwner {
 public:
  virtual ~ClientListOwner() = default;
  virtual CFK& CurrentKey() = 0;
  // 1 while the form works on catering groups and plans.
  virtual int IsPlanMode() = 0;
  virtual int IsCategoryEditable() = 0;
  // While the form fills its lists the row changes are its own.
  virtual int IsInitialising() = 0;
  virtual CCCList* ListOf(int id) = 0;
  virtual void FillClientList() = 0;
  virtual void FillSessionList() = 0;
  virtual void ShowCounts() = 0;
  virtual void UpdateCategoryLock() = 0;
  virtual void UpdateExportCaption() = 0;
  // Non-zero lets the list go on with the key (Ctrl+A).
  virtual int HandleKey(UINT* key, int phase) = 0;
  // Copies of the selected rows' keys (CFK), sorted by key text; the caller frees them.
  virtual void CollectSelection(CPointerArray& keys) = 0;
  // The category's new name in the database; non-zero when stored.
  virtual int RenameCategory(const CFK& category, const CString& name) = 0;
  virtual void ChangeCategoryCode() = 0;
  virtual void RenumberClient() = 0;
  virtual void OpenClientData(const CFK& key) = 0;
  virtual void InstallEditKeys(CWnd* editor) = 0;
  int focused_list_ = 0;
  int previous_focused_list_ = 0;
};

class CCCList : public CFormList {
 public:
  CCCList(int list_id, ClientListOwner* owner, int column_count, int row_height);
  ~CCCList() override;

  int IsEditableColumn(int column);
  CString GetKeyText(int column, int row);
  void SetCellValue(int column, int row, const char* text, double number);
  void Activate(int hint_list);
  void WidenPreviousSelection();
  CFK GetCurrentKey();

  int OnEditDoubleClick(UINT flags, int x, int y) override;
  void OnGridSetup() override;
  void OnRowChanged(int old_row, int new_row) override;
  void OnCellClick(int column, int row, int down, RECT* rect, POINT* point, int type_result) override;
  void OnCellRightClick(int column, int row, int down, RECT* rect, POINT* point, int type_result) override;
  void OnCellDoubleClick(int column, int row, RECT* rect, POINT* point, int type_result) override;
  void OnTopHeadingClick(int column, int down) override;
  void OnGridKeyDown(UINT* key, int type_result) override;
  void OnGridChar(UINT* character, int type_result) override;
  int OnEditEndKey(UINT key) override;
  int OnBeginEdit(int column, int row, CWnd* editor) override;
  int OnEditInput(int column, int row, CWnd* editor, UINT* character) override;
  void OnEditCancel() override;
  int OnEditFinish(int column, int row, CWnd* editor) override;
  int OnSortCompare(const CGridCell* first, const CGridCell* second) override;
  void OnSetFocus(HWND old_focus) override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

  int list_id_;
  ClientListOwner* owner_;
  CWnd* open_editor_ = nullptr;
  CString current_row_text_;
  // The column sorted as a German date; -2 for none.
  int date_column_ = -2;
  int sort_column_ = 0;
  // 1 ascending, 0 descending.
  int sort_ascending_[6] = {1, 0, 0, 0, 0, 0};
  int sorting_ = 0;
  int pressed_heading_ = -1;

 private:
  int SortableColumns() const;
  int EffectiveCellType(int column, int row);
  void SortBy(int column);
  void RestoreCurrentRow();
  static CString RowPart(CCCList* list, int column);
  // The name the database holds for the row, after a write that failed.
  CString StoredName(const CFK& key, int column);
};
