#pragma once
// The editor of the last changes (template 101): the definitions of its mode in a list, the current one's
// edited curve against its base in the chart, changed with the operation slider, by dragging, with the
// NULL slider and by its type. OK writes the differences into the stored block; Cancel leaves it.

#include <memory>

#include "common/layout/outfit.h"
#include "gui/dc.h"
#include "gui/gdi.h"
#include "gui_controls/dialog.h"
#include "modules/last/dialogs/last_chart.h"
#include "last_dialog_ids.h"
#include "modules/last/last_changes.h"

// The display options of section "GMO:Last".
struct LastDisplayOptions {
  bool crosshairs = true;
  bool coordinates = true;
  bool names = false;
  bool auto_zoom = true;
  bool beam = true;
  int digits = 3;
  static LastDisplayOptions Read();
  void Write() const;
};

class CLastChangesDlg : public CDialog {
 public:
  static constexpr int kTemplate = IDD_LAST_CHANGES;
  // The controls, as the template names them.
  static constexpr int kList = IDC_LAST_CHANGES_LIST;
  static constexpr int kNullSlider = IDC_LAST_CHANGES_NULL_SLIDER;
  static constexpr int kOperations = IDC_LAST_CHANGES_OPERATIONS;
  static constexpr int kFirstOperation = IDC_LAST_CHANGES_SHIFT;
  static constexpr int kOperationSlider = IDC_LAST_CHANGES_OPERATION_SLIDER;
  static constexpr int kReset = IDC_LAST_CHANGES_RESET;
  static constexpr int kZoomSlider = IDC_LAST_CHANGES_ZOOM_SLIDER;
  static constexpr int kZoomLabel = IDC_LAST_CHANGES_ZOOM_LABEL;
  static constexpr int kVariant = IDC_LAST_CHANGES_VARIANT;
  static constexpr int kCoordinates = IDC_LAST_CHANGES_COORDINATES;
  static constexpr int kOptions = IDC_LAST_CHANGES_OPTIONS;
  static constexpr int kCopyPicture = IDC_LAST_CHANGES_COPY_PICTURE;
  static constexpr int kCopyTable = IDC_LAST_CHANGES_COPY_TABLE;
  static constexpr int kType = IDC_LAST_CHANGES_TYPE;
  static constexpr int kTypeLabel = IDC_LAST_CHANGES_TYPE_LABEL;
  static constexpr int kInsert = IDC_LAST_CHANGES_INSERT;
  static constexpr int kDelete = IDC_LAST_CHANGES_DELETE;
  static constexpr int kHelp = IDC_LAST_CHANGES_HELP;
  static constexpr int kChart = IDC_LAST_CHANGES_CHART;

  // Throws the test exception "GMO::LAST:No fuzzy sets available." without a definition of the mode.
  CLastChangesDlg(int mode, CByteBuffer& data, CKDEsser& profile, CWnd* parent);
  ~CLastChangesDlg() override;

  CLastChangeList& Changes() { return changes_; }
  const CString& CurrentCode() const { return current_code_; }
  int Current() const { return current_; }
  int Operation() const { return operation_; }
  int ZoomStep() const { return zoom_step_; }
  const ChartRanges& Ranges() const { return ranges_; }
  const ChartMarkers& Markers() const { return markers_; }
  const OperationRange& Slider() const { return slider_; }
  const CRect& ChartArea() const { return chart_area_; }
  CDC* Memory() const { return memory_.get(); }
  LastDisplayOptions& Options() { return options_; }
  // The working list written into the block (also without a window).
  void SaveChanges() { changes_.Save(); }
  void LoadChanges() { changes_.Load(); }
  // Whether opening loads the stored block (a refused block is not).
  void SetLoadOnOpen(bool load) { load_on_open_ = load; }

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnDestroy() override;
  void OnPaint() override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  void OnHScroll(UINT code, UINT position, HWND scroll_bar) override;
  void OnVScroll(UINT code, UINT position, HWND scroll_bar) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;

  // The chart drawn anew into the memory bitmap and shown.
  void Redraw();
  // The edited set at the value b of the current operation.
  void ApplyAt(double b);

 private:
  LastChangeEntry& Entry() { return changes_.Entry(current_); }
  void FillList(int index, bool start);
  void SelectEntry();
  void MarkChanged(bool changed);
  void EnableOperations();
  void SetOperation(int operation);
  void AutoZoom();
  void ComputeRanges();
  void SetZoomLabel();
  void SetOperationRange();
  void SetOperationThumb();
  void UpdateNullSlider();
  void CheckRescale();
  void DrawChart(CDC& dc);
  void TypeChanged();
  void Reset();
  void Delete();
  void RunOptions();
  void CopyPicture();
  void CopyTable();
  void Crosshair(CPoint point, bool inside);
  void RestoreCursor();
  void SetCaption();
  CString FormatChartX(int x);
  CString FormatChartY(int y) const;

  CLastChangeList changes_;
  int mode_;
  int current_ = -1;
  CString current_code_;
  int operation_ = 0;
  int type_ = -1;
  LastDisplayOptions options_;
  std::unique_ptr<COutfit> beam_;
  ChartFormat format_;
  int zoom_step_ = 1;
  ChartRanges ranges_;
  ChartMarkers markers_;
  OperationRange slider_;
  int variant_ = 0;
  int highest_variant_ = 0;
  bool shift_ = false;
  CRect chart_area_;
  std::unique_ptr<CDC> memory_;
  std::unique_ptr<CBitmap> bitmap_;
  CBitmap* previous_bitmap_ = nullptr;
  CPen crosshair_pen_;
  CPoint crosshair_{-999, -999};
  bool cursor_shown_ = true;
  bool first_move_ = true;
  bool pushed_ = false;
  bool load_on_open_ = true;
};
