#pragma once
// The measured-value lists of the client data form: list 6001 (CCDList2) holds the indicator categories
// assigned to the client with the current session's value, edited in place; list 6002 (CCDList1) the
// categories not assigned yet, assigned by a double click. CDMeasuredValues keeps both lists with the
// mode flags and runs buttons 1300, 1406 and 1407; the form owns one and reaches it through
// MeasuredValueOwner, the lists reach the form the same way.

#include <memory>
#include <vector>

#include "common/key/foodstuff_key.h"
#include "common/numbers/test_string.h"
#include "forms_dialog_ids.h"
#include "gui_controls/control_layer.h"
#include "lists/form_list.h"

struct AOZUI;
struct AOZUIV;
class CFont;

inline constexpr int kAssignedValuesListId = IDC_CD_ASSIGNED_VALUES_LIST;
inline constexpr int kFreeCategoriesListId = IDC_CD_FREE_CATEGORIES_LIST;
inline constexpr int kMeasuredValuesButtonId = IDC_CD_MEASURED_VALUES;
inline constexpr int kChooseValuesButtonId = IDC_CD_CHOOSE_VALUES;
inline constexpr int kEditValuesButtonId = IDC_CD_EDIT_VALUES;
// Posted to the form (WM_USER, wParam) with a row of list 6001 as lParam: select it and edit its value.
inline constexpr WPARAM KM_SELECT_VALUE_ROW = IDC_CD_PROTOCOL_CHOICE;
// One value of upper × 1000 + lower.
inline constexpr const char* kBloodPressureCategory = "Y006";
inline constexpr double kMaxMeasuredValue = 9999999.99;

// What the lists ask of the client data form; the form implements it.
class MeasuredValueOwner {
 public:
  virtual ~MeasuredValueOwner() = default;
  virtual CWnd* FormWindow() = 0;
  // The form's controls: the buttons' captions, shown state and focus.
  virtual gui::ControlLayer& Controls() const = 0;
  virtual const CFK& SessionKey() = 0;
  virtual int IsEditAllowed() = 0;
  // Raised while the lists change controls themselves, so that the form records no user change.
  virtual int& ProgrammaticChange() = 0;
  // Non-zero leaves the key to the list.
  virtual int HandleKey(UINT* key, int phase) = 0;
  // The form's key callback on an in-place editor.
  virtual void InstallEditKeys(CWnd* editor) = 0;
  // Repaints a control that lost the form's focus marking.
  virtual void RepaintControl(int id) = 0;
  // The caption on the face of an owner-drawn button, which draws its own and not its window text.
  virtual void SetButtonCaption(int id, const char* caption) = 0;
  virtual void ShowDetailControls(int show) = 0;
  // The frames of the detail groups for the current mode.
  virtual void DrawModeFrames() = 0;
  // Places both lists and buttons 1406 and 1407 from the needed heights and the column widths, stores
  // the placements and draws the frame of the measured-value area.
  virtual void PlaceMeasuredValueArea() = 0;
  virtual void DrawListFrame(int list_id, int draw) = 0;
  // The left edge of the form's right column and its spacing unit.
  virtual int RightColumnX() = 0;
  virtual int SpacingUnit() = 0;
  // The control with the form's focus marking and the one before it; 6001 and 6002 stand for the lists.
  int current_control_id_ = -1;
  int previous_control_id_ = -1;
};

class CDMeasuredValues;

// What the two lists share: the owner, the font, the resizing guard, the whole-row selection.
class CCDListBase : public CFormList {
 public:
  CCDListBase(int list_id, CDMeasuredValues* values, int column_count);
  ~CCDListBase() override;

  // Sum of the column widths plus two scroll-bar widths plus 16.
  int NeededWidth();
  // Rows × default row height + heading height.
  int NeededHeight();
  // The category code and unit of a row; false for a row without a record.
  virtual bool RowCategory(int row, CString* code, LONG* unit) = 0;

  void OnGridSetup() override;
  void OnColumnChanged(int old_column, int new_column) override;
  void OnRowChanged(int old_row, int new_row) override;
  void OnCellClick(int column, int row, int down, RECT* rect, POINT* point, int type_result) override;
  void OnCellRightClick(int column, int row, int down, RECT* rect, POINT* point, int type_result) override;
  void OnGridChar(UINT* character, int type_result) override;
  int OnSortCompare(const CGridCell* first, const CGridCell* second) override;
  int OnPrepareEdit(int column, int row, RECT* rect, CGridCell* cell, DWORD* style, int spare) override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

  int list_id_;
  CDMeasuredValues* values_;
  int resizing_ = 0;
  int width_ = 0;
  int height_ = 0;

  // Moves the list to its stored placement and repaints what it covered.
  void MoveToPlacement();

 protected:
  int KeyAllowed(UINT* key);
  // The row-heading cell reads the row's number.
  void NumberRow(int row);
  // A new last row with its number; its index.
  int AppendNumberedRow();
  // Empties the visible cells, then deletes the rows from the last to the first.
  void EmptyRows();
  std::unique_ptr<CFont> font_;
};

// List 6002: the categories not assigned to the client.
class CCDList1 : public CCDListBase {
 public:
  explicit CCDList1(CDMeasuredValues* values);
  ~CCDList1() override;

  void Append(const AOZUI& entry);
  void Clear();
  bool RowCategory(int row, CString* code, LONG* unit) override;

  int OnQueryColumnResize(int column) override;
  void OnColumnResizing(int column, int* width) override;
  void OnColumnResized(int column, int* width) override;
  void OnCellDoubleClick(int column, int row, RECT* rect, POINT* point, int type_result) override;
  void OnGridKeyDown(UINT* key, int type_result) override;
  int OnBeginEdit(int column, int row, CWnd* editor) override;

  std::vector<std::unique_ptr<AOZUI>> rows_;
};

// List 6001: the assigned categories with the current session's values.
class CCDList2 : public CCDListBase {
 public:
  explicit CCDList2(CDMeasuredValues* values);
  ~CCDList2() override;

  void Append(const AOZUIV& entry);
  void Clear();
  bool RowCategory(int row, CString* code, LONG* unit) override;
  bool IsBloodPressureRow(int row);
  // The cell text of a stored value: "" without one, "120/80" for blood pressure, else one decimal.
  static CString ValueText(const AOZUIV& entry);
  static CString NumberText(double value);

  int OnQueryColumnResize(int column) override;
  void OnColumnResizing(int column, int* width) override;
  void OnColumnResized(int column, int* width) override;
  void OnCellDoubleClick(int column, int row, RECT* rect, POINT* point, int type_result) override;
  void OnGridKeyDown(UINT* key, int type_result) override;
  int OnBeginEdit(int column, int row, CWnd* editor) override;
  int OnEditInput(int column, int row, CWnd* editor, UINT* character) override;
  void OnEditCancel() override;
  int OnEditFinish(int column, int row, CWnd* editor) override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

  std::vector<std::unique_ptr<AOZUIV>> rows_;
  int blood_pressure_edit_ = 0;
  int old_text_empty_ = -1;
  double old_value_ = -1.0;
  // Put back whole after a refusal or a failed write ("120/80" is no number).
  CString old_text_;
  CWnd* edit_window_ = nullptr;
  CTestString value_format_;

 private:
  // The accepted value of the text, or false after the box that refuses it.
  bool ReadValue(int row, const CString& text, double* value);
  bool ReadBloodPressure(int row, const CString& text, double* value);
  void Refuse(int row, const CString& message);
  void StoreValue(int row, const CString& text, double value);
};

class CDMeasuredValues {
 public:
  explicit CDMeasuredValues(MeasuredValueOwner* owner);
  ~CDMeasuredValues();
  CDMeasuredValues(const CDMeasuredValues&) = delete;
  CDMeasuredValues& operator=(const CDMeasuredValues&) = delete;

  // Both lists as hidden children of the form in the rectangle, 6001 first; the headings as the form shows
  // them.
  int Create(const RECT& rect);
  // Buttons 1406 and 1407 as wide as the wider of the captions each shows, the list open or closed.
  void FitButtonsToCaptions();

  void OnMeasuredValuesButton();
  void OnChooseButton();
  void OnEditListButton();
  void RefreshMeasuredValueArea();
  void ResetMeasuredValueSelection();
  void FillAssignedList();
  void FillUnassignedList();
  // Null empties both lists.
  void ClearMeasuredValueLists(CFormList* list = nullptr);
  void AssignPendingCategory();
  void RemovePendingCategory();
  void FocusAssignedList();
  void FocusUnassignedList();
  void UpdateListSelectionColour(CFormList* list);
  // The form's answer to KM_SELECT_VALUE_ROW: the row's value cell becomes current and gets the focus.
  void SelectValueRow(int row);
  // The catering-group layout has no measured values.
  void ForceModeOff();

  // A click or focus made the list the form's current control.
  void TakeFocusId(int list_id);

  MeasuredValueOwner* owner_;
  CCDList2 assigned_;
  CCDList1 unassigned_;
  int mode_ = 0;
  int selection_shown_ = 0;
  int edit_list_ = 0;
  CString pending_category_;
  LONG pending_unit_ = -1;
  int assigned_height_ = 0;
  int unassigned_height_ = 0;
  // Set by the form's placement and by the column resizing.
  RECT assigned_place_{};
  RECT unassigned_place_{};

 private:
  void ShowSelectionList(int show);
  int FormHasFocusId(int list_id) const { return owner_->current_control_id_ == list_id; }
};
