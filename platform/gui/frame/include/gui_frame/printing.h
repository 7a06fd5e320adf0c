#pragma once
// The view's print flow: the state of one print or preview (CPrintInfo), the application's default
// printer orientation, and the preview frame, which shows each page as the view prints it at the printer's
// metrics, with "Drucken" and "Schließen". The view's part is in frame.h (CView::OnFilePrint and
// CView::OnFilePrintPreview with their notifications).

#include <memory>

#include "framework/gdi_types.h"
#include "gui/printing.h"
#include "gui/wnd.h"
#include "gui_controls/button.h"
#include "gui_frame/api.h"

class CView;

// The preview's commands; "Drucken" also reaches the view as ID_FILE_PRINT.
inline constexpr UINT ID_FILE_PRINT = 0xE107;  // 57607
inline constexpr UINT ID_FILE_PRINT_PREVIEW = 0xE109;
inline constexpr UINT AFX_ID_PREVIEW_CLOSE = 0xE300;
inline constexpr UINT AFX_ID_PREVIEW_PRINT = 0xE301;

class GUI_FRAME_API CPrintInfo {
 public:
  CPrintInfo();
  ~CPrintInfo();
  CPrintInfo(const CPrintInfo&) = delete;
  CPrintInfo& operator=(const CPrintInfo&) = delete;

  void SetMinPage(UINT page) { m_pPD->m_pd.nMinPage = static_cast<WORD>(page); }
  void SetMaxPage(UINT page) { m_pPD->m_pd.nMaxPage = static_cast<WORD>(page); }
  UINT GetMinPage() const { return m_pPD->m_pd.nMinPage; }
  UINT GetMaxPage() const { return m_pPD->m_pd.nMaxPage; }

  std::unique_ptr<CPrintDialog> m_pPD;
  BOOL m_bPreview = FALSE;
  BOOL m_bContinuePrinting = TRUE;
  UINT m_nCurPage = 1;
  // Pages the preview shows side by side: 2 shows two, any other number one.
  UINT m_nNumPreviewPages = 0;
  CRect m_rectDraw;
};

// Landscape for every print dialog of the process from now on (a dialog that prints a wide table sets it
// while it lives).
GUI_FRAME_API void SetDefaultPrinterLandscape(BOOL landscape);
GUI_FRAME_API BOOL DefaultPrinterLandscape();

// The preview: a top-level window over the view's pages, one page at a time (or two side by side, as the
// print state asks) with its number, "Drucken" and "Schließen" above it. Made by CView::OnFilePrintPreview; closing it
// ends the preview through CView::OnEndPrintPreview and destroys it.
class GUI_FRAME_API CPreviewView : public CWnd {
 public:
  CPreviewView(CView* view, std::unique_ptr<CPrintInfo> info, HDC printer);
  ~CPreviewView() override;

  BOOL Open();
  CPrintInfo& info() { return *info_; }
  // The first page shown, and how many are shown side by side.
  UINT page() const { return page_; }
  UINT pages_shown() const;
  // Ends the preview as "Schließen" does.
  void Close();

  void OnPaint() override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  void OnClose() override;
  void OnSize(UINT type, int cx, int cy) override;
  void PostNcDestroy() override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  CView* view_;
  std::unique_ptr<CPrintInfo> info_;
  HDC printer_;
  UINT page_ = 1;
  bool closing_ = false;
  CButton print_button_;
  CButton close_button_;
  CButton next_button_;
  CButton previous_button_;
};
