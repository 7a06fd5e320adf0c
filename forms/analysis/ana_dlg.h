#pragma once
// CAnaDlg: the analysis and optimisation result form (IDD_ANALYSIS), made by the menu once the planner's
// result was read. Page 0 lists the result's foodstuffs with the marks, the client's data and the
// allergy findings; page 1 embeds the result display; page 2 the energy-relation window, which that
// window's own code installs through RelationPageHooks (without them the form has two pages).

#include <map>
#include <memory>
#include <vector>

#include "analysis/ana_texts.h"
#include "controls/data_form_dlg.h"
#include "controls/form_button.h"
#include "forms_dialog_ids.h"
#include "gui/gdi.h"
#include "gui_controls/control_layer.h"
#include "lists/form_list.h"

struct CommonBlock;
class CAnaDlg;
class CKDEsserHolder;

// The energy-relation window as page 2.
struct RelationPageHooks {
  void (*show)(HWND form, const CFK& owner, bool analysis) = nullptr;
  void (*hide)() = nullptr;
  void (*close)() = nullptr;
  void (*position)() = nullptr;
  void (*copy)() = nullptr;
  void (*print)() = nullptr;
  void (*update_text)() = nullptr;
  void (*enable)(BOOL on) = nullptr;
};
void SetRelationPageHooks(const RelationPageHooks& hooks);
const RelationPageHooks& TheRelationPageHooks();

class CAnaList : public CFormList {
 public:
  explicit CAnaList(CAnaDlg* owner);

  void OnCellChanged(int old_column, int new_column, int old_row, int new_row) override;
  void OnCellClick(int column, int row, int updn, RECT* rect, POINT* point, int processed) override;
  void OnCellRightClick(int column, int row, int updn, RECT* rect, POINT* point, int processed) override;
  void OnCellDoubleClick(int column, int row, RECT* rect, POINT* point, int type_result) override;
  void OnGridKeyDown(UINT* key, int type_result) override;
  int GetRowItem(CClipItem& item, int row) override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

  // The selection's highlight: 0xFF00FF while the list has the form's focus, else the system's.
  void UpdateSelectionColours();

 private:
  void TakeFocus();
  CAnaDlg* owner_;
};

class CAnaDlg : public CDataFormDlg {
 public:
  static constexpr UINT kTemplate = IDD_ANALYSIS;

  // diet: the menu's eater-profile holder, released when the form goes; kind 1 analysis, 0 optimisation.
  CAnaDlg(CWnd* parent, CKDEsserHolder** diet, int kind, const CommonBlock* block, LONG x, LONG y, LONG width,
          LONG height, HWND view, HWND menu, HWND hint);
  ~CAnaDlg() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  int Refresh() override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  void OnClose() override;
  LONG LayOut(int left, int top, int width, int height) override;
  void MoveWithShellFrame(int x, int y, int flag) override;

  void PositionControls(LONG x, LONG y, LONG width, LONG height);
  void CloseDisplays();
  void FocusList();
  void EnableAll(BOOL on);
  void RestoreFocus(int id);
  // The keyboard table; 1 when the key was handled (its code may be cleared). mode 0 key down, 1 other.
  int HandleKey(UINT* key, int unused, int mode);
  // The commands of the buttons (and of their keys).
  void RunCommand(int id);

  // The list's operations.
  void OnCopy();
  void OnPrintProtocol();
  void OnItemInfo();
  void OnTotalInfo();
  void OnCopySession();
  void MarkAllergyRow(int row);
  void MarkAllergyRows();
  void NextPage();
  void PreviousPage();

  int Kind() const { return kind_; }
  bool IsAnalysis() const { return kind_ == 1; }
  int Page() const { return page_; }
  int FocusedId() const { return focused_; }
  const CFK& OwnerKey() const { return owner_; }
  const CFK& TargetKey() const { return target_; }
  bool ClientCopied() const { return copied_; }
  bool HighlightMode() const { return highlight_; }
  int RememberedRow() const { return remembered_row_; }
  const ResultTexts& Texts() const { return texts_; }
  const std::vector<ResultRow>& Rows() const { return rows_; }
  CAnaList* List() const { return list_.get(); }
  gui::ControlLayer& Controls() const { return window_controls_; }
  // The key the relation window and the whole owner's nutrient display are shown for.
  CFK OwnerDisplayKey() const;

  // The list's hooks.
  void OnListFocus();
  void SetRememberedRow(int row);

 private:
  void SetUpButtons();
  void CreateList();
  void LoadResult();
  void FillList(const CPointerArray& result_rows);
  void SetMarkIcons(double analysis_value, double optimisation_value);
  void TestAllergies();
  void ShowPageZeroControls(bool show);
  void UpdateTitle();
  void DrawFrames(bool erase);
  void SetChainButtons();
  void SetMinMaxCaptions();
  void ApplyMinMax(const CFK& session);
  HBRUSH EditColours(HDC dc, HWND control);
  void OnEditFocus(int id);
  void PressCopyDialog();

  int kind_;
  CKDEsserHolder** diet_;
  CFK owner_{nullptr, 'b'};
  CFK target_{nullptr, 'b'};
  int page_ = 0;
  int focused_ = -1;
  int previous_focused_ = -1;
  int remembered_row_ = -1;
  CFK remembered_food_{nullptr, 'b'};
  int margin_ = 4;
  int extra_height_ = 8;
  bool plan_state_ = false;
  bool has_block_ = false;
  bool display_open_ = false;
  bool relation_open_ = false;
  bool highlight_ = true;
  bool findings_ = false;
  bool copied_ = false;
  bool can_edit_ = false;
  bool remove_min_ = false;
  bool remove_max_ = false;
  bool allow_lp_ = false;
  ResultTexts texts_;
  std::vector<ResultRow> rows_;
  std::vector<CFK> analysis_bad_, optimisation_bad_;
  std::unique_ptr<CAnaList> list_;
  std::map<int, std::unique_ptr<CWnd>> controls_;
  std::map<int, CFormButton*> buttons_;
  CBrush focus_brush_, normal_brush_;
  mutable gui::WindowControls window_controls_{*this};
};

// Installs the result form as the factory of the planner runs.
void InstallAnalysisForm();
// Page 2: the display library's relation window as the form's panel.
void InstallRelationPage();
