#pragma once
// The window of an analysis or optimisation result: the result model as a paged table with a vertical
// scroll bar, modal with its five buttons, or modeless inside a form, which drives it through the display
// exports. The same drawing into a 640-pixel bitmap gives the result's BMP file.

#include <memory>

#include "framework/gdi_types.h"
#include "gui/gdi.h"
#include "gui_controls/dialog.h"
#include "result/result_model.h"

// Metrics of the platform that place the window over its owner.
struct ResultWindowMetrics {
  int frame_width = 0;   // SM_CXFRAME
  int frame_height = 0;  // SM_CYFRAME
  int caption = 0;       // SM_CYCAPTION
  int border = 0;        // SM_CYBORDER
  int screen_height = 0;
  int base_unit_height = 0;  // HIWORD of the dialog base units
  static ResultWindowMetrics OfPlatform();
};

// Where the window stands: over the owner's client area, 70 pixels less high when modeless.
RECT ResultWindowRect(const RECT& owner_window, SIZE owner_client, bool modeless, const ResultWindowMetrics& metrics);

// The first shown row after a key or a scroll-bar input (first row f, table rows r, rows per page p).
int FirstRowAfterKey(UINT key, int first, int rows, int per_page);
int FirstRowAfterScroll(UINT code, UINT thumb, int first, int rows, int per_page);

// The message a print result shows; empty for 0.
CString PrintResultMessage(int code);

class CKDDisplayAnalysisOptimizationDialog : public CDialog {
 public:
  enum Control { kBack = 1001, kColumns = 1002, kNumberDisplay = 1003, kPrint = 1005, kCopy = 1006, kScrollBar = 1011 };

  CKDDisplayAnalysisOptimizationDialog(CKDDisplayAnalysisOptimization* model, CWnd* owner, BOOL modeless);
  ~CKDDisplayAnalysisOptimizationDialog() override;

  int OnCreate() override;
  BOOL OnInitDialog() override;
  void OnPaint() override;
  void OnVScroll(UINT code, UINT position, HWND scroll_bar) override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnRButtonDown(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;
  void OnRButtonDblClk(UINT flags, CPoint point) override;
  void OnCancel() override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  void PostNcDestroy() override;

  // What the display exports call.
  void Resize();
  void ScrollByKey(UINT key);
  void MouseWheel(short delta);
  void ReloadColumns() { Resize(); }
  void LoadColumns(LONG mode);
  void Copy();
  void ConfigureColumns();
  void ConfigureDigits();
  int Print();
  // Prints and shows what the print answered; the print's answer.
  int PrintAndReport();
  // Stands over the owner's client area again.
  void PlaceOverOwner();
  // Reloads the digits a preview stored and repaints.
  void ReloadDigits();

  BOOL modeless() const { return m_modeless; }
  int paints() const { return m_paints; }
  CKDDisplayAnalysisOptimization* model() const { return m_model; }

 private:
  void Close();
  void ScrollToRow(int first);
  void SetScrollPosition();
  void ActivateOwner();
  void Repaint();
  void Layout(CDC* dc);
  int RowsPerPage() const;

  CKDDisplayAnalysisOptimization* m_model;
  CFont m_normalFont;
  CFont m_boldFont;
  CFont m_smallFont;
  BOOL m_relayout = 1;
  BOOL m_printing = 0;
  BOOL m_modeless;
  CWnd* m_owner;
  int m_paints = 0;
};

namespace morvax {

// The result window that is open, modal or modeless; null when none is.
CKDDisplayAnalysisOptimizationDialog* ShownResultWindow();

}  // namespace morvax

// The model as a BMP file of at most 4 bits a pixel, 640 pixels wide: 0 when written, 12 without model
// or rows, 14 when the file cannot be written.
inline constexpr int kBitmapNotWritten = 14;
int KDDAOWriteBitmap0(CKDDisplayAnalysisOptimization* model, const char* file_name);

// Prints the model (result_print.cpp): 0 printed or cancelled, 12 nothing to print, the table's painting
// errors, or a kPrint... code of a failed job.
inline constexpr int kPrintJobFailed = 20;
int KDDAOPrint0(CKDDisplayAnalysisOptimization* model, HWND window, CWnd* parent, int* busy);
