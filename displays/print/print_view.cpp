/*
 * Runs the print and the preview of a dialog's grid through a view in a frame of its own.
 * PrintFlow makes the frame and starts either path; CViewPrint passes the framework's print
 * callbacks on to the printable, which draws the pages. When a preview ends, the view posts itself
 * a message, and its handler either prints through the same view or gives the windows back.
 * PrintMainWindow is shared by all steps and must be set back to the real main window on each way
 * out. The printable's print_requested flag carries the wish to print from the preview to that
 * handler.
 */
#include <algorithm>

#include "common/grid/cell_grid.h"
#include "common/grid/grid_print.h"
#include "frame/module_tag.h"
#include "gui/dc.h"
#include "gui/printing.h"
#include "gui/resources.h"
#include "print/printable.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

IMPLEMENT_DYNCREATE(CViewPrint, CView)

namespace {

// Held as a changeable static so that SetPrintFrameClass can swap it. A PrintFlow reads it once,
// when it makes its template, so a later swap does not reach that flow.
const CRuntimeClass*& FrameClass() {
  static const CRuntimeClass* frame_class = RUNTIME_CLASS(CFrameWnd);
  return frame_class;
}

void Show(CWnd* window, int command) {
  if (window && window->m_hWnd) window->ShowWindow(command);
}

// The print flow once the view's frame exists: the owner dialog is the main window while the print
// dialog and the pages run; afterwards the main window and the dialog are back and the frame goes.
void RunPrintFlow(CViewPrint& view, CKDPrintable& printable) {
  PrintMainWindow() = view.m_owner;
  printable.set_print_requested(1);
  view.OnFilePrint();
  printable.set_print_requested(0);
  PrintMainWindow() = view.m_main_window;
  Show(view.m_main_window, SW_SHOW);
  printable.ShowPrintable(SW_SHOW);
  // The frame goes last, because the lines above still read members of the view it holds.
  if (view.m_frame && view.m_frame->m_hWnd) view.m_frame->DestroyWindow();
}

}  // namespace

CWnd*& PrintMainWindow() {
  static CWnd* main_window = nullptr;
  return main_window;
}

int MeasureGridForPrinter(CCellGrid& grid, const CPrintInfo& info) {
  // A DC of its own: the print's DC stays the flow's.
  const HDC printer = gui::CreatePrinterDC(info.m_pPD->Choice());
  const HDC screen = ::CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  // The scale needs both devices. If either is missing the grid keeps its earlier scale, and the
  // width returned below rests on that. Each DC is released on its own, so one failure does not
  // leak the other.
  if (printer && screen) grid.Printer().ComputeScale(printer, screen);
  if (printer) ::DeleteDC(printer);
  if (screen) ::DeleteDC(screen);
  return grid.Printer().GetPrintInfo(kPrintInfoPrintableWidth);
}

int PrepareGridPages(CCellGrid& grid, CPrintInfo& info, double zoom) {
  CGridPrint& print = grid.Printer();
  // The zoom is set before the pages are counted, since it decides how much fits on one.
  print.SetZoom(zoom);
  const int pages = print.PreparePrinting(info.m_pPD.get(), kPrintRepeatTopHeadings | kPrintRepeatSideHeading, 0, 0,
                                          grid.GetColumnCount() - 1, grid.GetRowCount() - 1);
  // The last page is at least 1, but the caller gets the raw count: a result of 0 sets the last
  // page to 1 and returns 0.
  info.SetMaxPage(static_cast<UINT>(std::max(1, pages)));
  print.SetPrintOption(kPrintOutline, 1);
  return pages;
}

void SetPrintFrameClass(const CRuntimeClass* frame_class) {
  FrameClass() = frame_class ? frame_class : RUNTIME_CLASS(CFrameWnd);
}

void CKDPrintable::PutHeaderFooter() {
  GridPrintSettings& settings = GridPrintSettingsOfProcess();
  // These settings belong to the whole process, so each field is written every time; a title or
  // footer left by another print would otherwise appear here.
  settings.printTitle = options_[2] ? header_ : CString();
  settings.printFooter = CString();
  settings.printPageNumbers = options_[4];
  settings.printBlackWhite = options_[5];
  settings.printFrame = options_[6];
  settings.titleTwoLines = options_[7];
}

BOOL CViewPrint::PrintPreview(CKDPrintable* printable) {
  m_printable = printable;
  return OnFilePrintPreview();
}

void CViewPrint::PrintNow(CKDPrintable* printable) {
  // Stored first, because the callbacks do nothing for the printable while it is null.
  m_printable = printable;
  RunPrintFlow(*this, *printable);
}

void CViewPrint::OnDraw(CDC* dc) {
  if (!m_printable) return;
  m_printable->PrintPage(dc);
  m_printable->FinishPage();
}

BOOL CViewPrint::OnPreparePrinting(CPrintInfo* info) {
  // The name must be set before DoPreparePrinting, which works with the print dialog's data.
  if (m_printable) info->m_pPD->SetDocumentName(m_printable->PrintName());
  return DoPreparePrinting(info);
}

void CViewPrint::OnBeginPrinting(CDC* dc, CPrintInfo* info) {
  if (m_printable) m_printable->BeginPrinting(dc, info);
  CView::OnBeginPrinting(dc, info);
}

void CViewPrint::OnPrint(CDC* dc, CPrintInfo* info) {
  if (m_printable) {
    // Must come before CView::OnPrint, which calls OnDraw: PrintPage needs the header settings and
    // the page data of the current page.
    m_printable->SetHeaderFooter();
    m_printable->SetPageInfo(info);
  }
  CView::OnPrint(dc, info);
}

void CViewPrint::OnEndPrinting(CDC* dc, CPrintInfo* info) {
  if (m_printable) m_printable->EndPrinting();
  CView::OnEndPrinting(dc, info);
}

void CViewPrint::OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT point, CPreviewView* view) {
  CView::OnEndPrintPreview(dc, info, point, view);
  if (m_printable) {
    m_printable->EndPrinting();
    m_printable->set_preview_active(0);
  }
  // Posted, not called, so that this callback and the framework's preview teardown can finish
  // before OnPreviewEnded destroys the frame.
  PostMessage(kPreviewEndedMessage, 0, 0);
}

BOOL CViewPrint::OnCommand(WPARAM, LPARAM) {
  // Only notes the wish. Printing starts in OnPreviewEnded, once the preview is gone.
  if (m_printable) m_printable->set_print_requested(1);
  return TRUE;
}

LRESULT CViewPrint::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kPreviewEndedMessage) {
    OnPreviewEnded();
    return 0;
  }
  return CView::WindowProc(message, wparam, lparam);
}

void CViewPrint::OnPreviewEnded() {
  if (!m_printable) return;
  if (m_printable->print_requested()) {
    // The frame is hidden but kept, because RunPrintFlow prints through its view and destroys it
    // at the end. The main window gets no KM_PREVIEW_ENDED on this branch.
    Show(m_frame, SW_HIDE);
    PrintMainWindow() = m_main_window;
    Show(m_main_window, SW_SHOW);
    m_printable->ShowPrintable(SW_SHOW);
    RunPrintFlow(*this, *m_printable);
    return;
  }
  PrintMainWindow() = m_main_window;
  Show(m_main_window, SW_SHOW);
  m_printable->ShowPrintable(SW_SHOW);
  if (m_main_window && m_main_window->m_hWnd) m_main_window->PostMessage(kPreviewEndedMessage, KM_PREVIEW_ENDED, 0);
  if (m_frame && m_frame->m_hWnd) m_frame->DestroyWindow();
}

PrintFlow::~PrintFlow() = default;

void PrintFlow::GiveWindowsBack(CWnd* main_window) {
  Show(main_window, SW_SHOW);
  printable_.ShowPrintable(SW_SHOW);
}

CViewPrint* PrintFlow::NewView(CWnd* main_window) {
  // Made on first use and kept for later prints of the same flow.
  if (!template_)
    template_ =
        std::make_unique<CSingleDocTemplate>(kPrintTemplateId, nullptr, FrameClass(), RUNTIME_CLASS(CViewPrint));
  const HWND owner = dialog_.m_hWnd;
  if (!template_) {
    win::ShowMessageBox(owner, "Printer Doc Error", kPelgraModule, MB_OK);
    return nullptr;
  }
  CFrameWnd* frame = template_->CreateNewFrame(nullptr);
  if (!frame) {
    win::ShowMessageBox(owner, "Printer Frame Error", kPelgraModule, MB_OK);
    return nullptr;
  }
  frame->InitialUpdateFrame(SW_HIDE);
  if (const HICON icon = gui::LoadIcon(kPreviewFrameIcon)) frame->SetIcon(icon, TRUE);
  auto* view = dynamic_cast<CViewPrint*>(frame->GetActiveView());
  if (!view) {
    // A frame whose active view is of another class is of no use here and is destroyed before the
    // box, so no hidden window stays behind.
    frame->DestroyWindow();
    win::ShowMessageBox(owner, "Printer Frame Error", kPelgraModule, MB_OK);
    return nullptr;
  }
  view->m_main_window = main_window;
  view->m_frame = frame;
  view->m_owner = &dialog_;
  view_ = view;
  return view;
}

void PrintFlow::Preview(CWnd* main_window, const CString& caption, bool hide_windows) {
  // A second call during a running preview only brings the current window to the front and makes
  // no new frame.
  if (printable_.preview_active()) {
    if (CWnd* current = PrintMainWindow(); current && current->m_hWnd) current->SetFocus();
    return;
  }
  if (!main_window) return;
  if (hide_windows) {
    printable_.ShowPrintable(SW_HIDE);
    Show(main_window, SW_HIDE);
  }
  CViewPrint* view = NewView(main_window);
  if (!view) {
    GiveWindowsBack(main_window);
    return;
  }
  if (hide_windows) {
    PrintMainWindow() = view->m_frame;
    // The frame lends the preview, which covers the screen, its caption.
    view->m_frame->SetWindowText(caption.c_str());
    KTSetDlgSubHwndForPlan(view->m_frame->m_hWnd);
  }
  // Set before the preview opens and taken back if it fails; otherwise the check at the top would
  // block every later preview.
  printable_.set_preview_active(1);
  if (!view->PrintPreview(&printable_)) {
    printable_.set_preview_active(0);
    PrintMainWindow() = main_window;
    view->m_frame->DestroyWindow();
    GiveWindowsBack(main_window);
  }
}

void PrintFlow::Print(CWnd* main_window) {
  if (!main_window) return;
  // Nothing is hidden beforehand. RunPrintFlow shows the windows again and destroys the frame
  // after printing.
  CViewPrint* view = NewView(main_window);
  if (!view) {
    GiveWindowsBack(main_window);
    return;
  }
  view->PrintNow(&printable_);
}
