#pragma once
// CKDPrintable: what a dialog of the library gives the print view to print its grid (the allergy dialog
// and the plan allergy dialog), and CViewPrint, the view of a single-document template that prints or
// previews it. The dialog hides while its preview runs in a frame of its own and comes back when the
// preview ends; "Drucken" in the preview prints through the same flow.

#include <memory>

#include "framework/cstring.h"
#include "framework/gdi_types.h"
#include "gui_frame/frame.h"
#include "gui_frame/printing.h"

class CCellGrid;

// The message the view posts itself when a preview ended, and the code the main window then receives.
inline constexpr UINT kPreviewEndedMessage = WM_USER;
inline constexpr WPARAM KM_PREVIEW_ENDED = 801;
// The preview and print commands of the plan dialog's tool bar.
inline constexpr UINT kPreviewCommand = 57609;
inline constexpr UINT kPrintCommand = 6;
inline constexpr UINT kPrintTemplateId = 131;
// The preview frame's icon: the program's, which the task bar shows while the preview stands in for the
// main window.
inline constexpr UINT kPreviewFrameIcon = 160;

class CKDPrintable {
 public:
  virtual ~CKDPrintable() = default;
  virtual void BeginPrinting(CDC* dc, CPrintInfo* info) = 0;
  virtual void EndPrinting() = 0;
  virtual void SetPageInfo(CPrintInfo* info) = 0;
  virtual void SetHeaderFooter() = 0;
  virtual void FinishPage() = 0;
  virtual void PrintPage(CDC* dc) = 0;
  // Shows or hides the dialog.
  virtual void ShowPrintable(int show_command) = 0;
  virtual void PositionWindow() = 0;
  virtual void SetPrinterOrientation(BOOL landscape) = 0;
  // What the print's PDF is named after ("Allergenplan Erika Muster"); empty: the print dialog's own choice.
  virtual CString PrintName() const { return CString(); }

  BOOL preview_active() const { return preview_active_; }
  BOOL print_requested() const { return print_requested_; }
  BOOL printing() const { return printing_; }
  UINT current_page() const { return current_page_; }
  void set_preview_active(BOOL active) { preview_active_ = active; }
  void set_print_requested(BOOL requested) { print_requested_ = requested; }

 protected:
  // The page as the print information gives it.
  void TakePageInfo(const CPrintInfo& info) {
    current_page_ = info.m_nCurPage;
    page_ = info.m_rectDraw;
  }
  // The header text and switches into the process's grid print settings.
  void PutHeaderFooter();

  BOOL preview_active_ = 0;
  BOOL print_requested_ = 0;
  UINT current_page_ = 0;
  BOOL printing_ = 0;
  CRect page_;
  CString header_;
  LONG options_[8] = {0, 0, 1, 0, 1, 0, 0, 0};  // the third the header switch, the fourth the footer switch
  int margins_[4] = {20, 20, 20, 20};           // top, bottom, left, right
};

class CViewPrint : public CView {
  DECLARE_DYNCREATE(CViewPrint)

 public:
  CViewPrint() = default;

  // Stores the printable and opens the preview; FALSE when it could not be opened.
  BOOL PrintPreview(CKDPrintable* printable);
  // The print flow: the print dialog and the pages through the printable, then the windows back.
  void PrintNow(CKDPrintable* printable);

  void OnDraw(CDC* dc) override;
  BOOL OnPreparePrinting(CPrintInfo* info) override;
  void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
  void OnPrint(CDC* dc, CPrintInfo* info) override;
  void OnEndPrinting(CDC* dc, CPrintInfo* info) override;
  void OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT point, CPreviewView* view) override;
  // Any command (the preview's "Drucken" among them) marks the printable for printing.
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

  CKDPrintable* m_printable = nullptr;
  CWnd* m_main_window = nullptr;
  LONG m_word = 0;
  CFrameWnd* m_frame = nullptr;
  CWnd* m_owner = nullptr;

 private:
  void OnPreviewEnded();
};

// The grid measured for the print's printer and the screen; answers the printable width of a page in the
// grid's pixels.
int MeasureGridForPrinter(CCellGrid& grid, const CPrintInfo& info);
// The pages of the whole grid at the zoom (headings repeated), set as the print's last page, with the
// outline on; answers their number.
int PrepareGridPages(CCellGrid& grid, CPrintInfo& info, double zoom);

// The library's own application object carries the main window the print flow switches.
CWnd*& PrintMainWindow();

// The frame class of the print templates (CFrameWnd); tests put one in that fails.
void SetPrintFrameClass(const CRuntimeClass* frame_class);

// What the two dialogs share of a print or preview: the template made on first use, a new frame with its
// view, the windows hidden and given back. Every way out that prints nothing shows the dialog and the main
// window again.
class PrintFlow {
 public:
  PrintFlow(CKDPrintable& printable, CWnd& dialog) : printable_(printable), dialog_(dialog) {}
  ~PrintFlow();

  // The view of a new frame, with the main window, the frame and the owner set; null after the box.
  CViewPrint* NewView(CWnd* main_window);
  // The plan dialog's preview: the dialog and the main window hidden, a maximised frame with the caption.
  void Preview(CWnd* main_window, const CString& caption, bool hide_windows);
  void Print(CWnd* main_window);
  // The view of the frame made last (its preview while one runs), null before.
  CViewPrint* view() const { return view_; }

 private:
  void GiveWindowsBack(CWnd* main_window);

  CKDPrintable& printable_;
  CWnd& dialog_;
  std::unique_ptr<CSingleDocTemplate> template_;
  CViewPrint* view_ = nullptr;
};
