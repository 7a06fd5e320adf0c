// The view's print flow and its preview frame.

#include "gui_frame/printing.h"

#include <algorithm>
#include <string>

#include "gui/dc.h"
#include "gui/surface.h"
#include "gui/system_metrics.h"
#include "gui_frame/frame.h"
#include "win/interaction.h"

namespace {

// Shared by the whole program; DoPreparePrinting reads it for each print or preview.
BOOL g_landscape = FALSE;
constexpr int kBarHeight = 34;
constexpr int kMargin = 12;

CString DocumentName(const CView& view) {
  // The first title that is not empty wins: the document's, then the frame's caption, then a fixed
  // word.
  if (const CDocument* document = view.GetDocument(); document && !document->GetTitle().IsEmpty())
    return document->GetTitle();
  if (const CFrameWnd* frame = view.GetParentFrame()) {
    const CString title(GetWindowTitle(frame->m_hWnd).c_str());
    if (!title.IsEmpty()) return title;
  }
  return "Druck";
}

// The pages from the first to the last; a range left open prints its first page only.
UINT LastPage(const CPrintInfo& info) { return info.GetMaxPage() == 0xFFFF ? info.GetMinPage() : info.GetMaxPage(); }

void SetPageRect(CDC* dc, CPrintInfo& info) {
  info.m_rectDraw = CRect(0, 0, dc->GetDeviceCaps(HORZRES), dc->GetDeviceCaps(VERTRES));
}

}  // namespace

// 0xFFFF stands for an open end, which LastPage tests for. A view that sets no last page therefore
// gets one page, not 65535.
CPrintInfo::CPrintInfo() : m_pPD(std::make_unique<CPrintDialog>(FALSE)) { m_pPD->m_pd.nMaxPage = 0xFFFF; }
CPrintInfo::~CPrintInfo() = default;

void SetDefaultPrinterLandscape(BOOL landscape) { g_landscape = landscape ? TRUE : FALSE; }
BOOL DefaultPrinterLandscape() { return g_landscape; }

BOOL CView::OnPreparePrinting(CPrintInfo* info) { return DoPreparePrinting(info); }

// A preview takes the default printer without asking; a print shows the dialog, and cancelling it
// ends the flow before OnBeginPrinting.
BOOL CView::DoPreparePrinting(CPrintInfo* info) {
  CPrintDialog& dialog = *info->m_pPD;
  dialog.m_pd.Flags |= PD_RETURNDC;
  if (info->m_bPreview) {
    dialog.GetDefaults();
  } else if (dialog.DoModal() != IDOK) {
    return FALSE;
  }
  if (DefaultPrinterLandscape() && !dialog.Choice().landscape) {
    PrinterChoice choice = dialog.Choice();
    choice.landscape = true;
    dialog.SetChoice(choice);
    // The DC was made for the old orientation, so a new one is needed after the choice changes.
    dialog.CreatePrinterDC();
  }
  return dialog.GetPrinterDC() != nullptr;
}

void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}
void CView::OnPrepareDC(CDC*, CPrintInfo*) {}
// By default paper and preview get the same drawing as the screen; a view that prints several
// different pages overrides this and reads m_nCurPage.
void CView::OnPrint(CDC* dc, CPrintInfo*) { OnDraw(dc); }
void CView::OnEndPrinting(CDC*, CPrintInfo*) {}
// Lets a view release in OnEndPrinting what it took in OnBeginPrinting, whether it printed or
// previewed.
void CView::OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT, CPreviewView*) { OnEndPrinting(dc, info); }

void CView::OnFilePrint() {
  CPrintInfo info;
  if (!OnPreparePrinting(&info)) return;
  CDC* dc = info.m_pPD->GetPrinterDC();
  if (!dc) return;
  OnBeginPrinting(dc, &info);
  if (dc->StartDoc(DocumentName(*this).c_str()) > 0) {
    bool failed = false;
    // The range and the continue flag are read again for each page, so a view can change them from
    // its hooks. Clearing the flag during page 2 still finishes page 2, and the job then ends
    // normally.
    for (UINT page = info.GetMinPage(); page <= LastPage(info) && info.m_bContinuePrinting && !failed; ++page) {
      info.m_nCurPage = page;
      if (dc->StartPage() <= 0) {
        failed = true;
        break;
      }
      // Set anew for each page and before OnPrepareDC, so a hook's change to the rectangle does
      // not carry over to the next page.
      SetPageRect(dc, info);
      OnPrepareDC(dc, &info);
      OnPrint(dc, &info);
      failed = dc->EndPage() <= 0;
    }
    if (failed)
      dc->AbortDoc();
    else
      dc->EndDoc();
  }
  // Also reached when StartDoc fails, since OnBeginPrinting has already run and needs its
  // counterpart.
  OnEndPrinting(dc, &info);
}

BOOL CView::OnFilePrintPreview() {
  auto info = std::make_unique<CPrintInfo>();
  info->m_bPreview = TRUE;
  if (!OnPreparePrinting(info.get())) return FALSE;
  CDC* dc = info->m_pPD->GetPrinterDC();
  if (!dc) return FALSE;
  OnBeginPrinting(dc, info.get());
  // The preview takes ownership of the info below; this plain pointer stays good only until the
  // preview is deleted, so OnEndPrinting has to come first.
  CPrintInfo* kept = info.get();
  auto* preview = new CPreviewView(this, std::move(info), dc);
  if (!preview->Open()) {
    OnEndPrinting(dc, kept);
    delete preview;
    return FALSE;
  }
  return TRUE;
}

CPreviewView::CPreviewView(CView* view, std::unique_ptr<CPrintInfo> info, HDC printer)
    : view_(view), info_(std::move(info)), printer_(printer) {}

CPreviewView::~CPreviewView() {
  // Clears the link only if it still points here; Close may have cleared it already.
  if (view_ && view_->preview_ == this) view_->preview_ = nullptr;
}

BOOL CPreviewView::Open() {
  const CRect screen(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYFULLSCREEN));
  // The preview takes the place of the view's frame, with its caption and its icon.
  CString caption = "Druckvorschau";
  HICON icon = nullptr;
  if (const CFrameWnd* frame = view_->GetParentFrame()) {
    const std::string title = GetWindowTitle(frame->m_hWnd);
    if (!title.empty()) caption = title.c_str();
    icon = frame->GetIcon(TRUE);
  }
  if (!CreateEx(0, "AfxPreview", caption.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, screen, nullptr, 0)) return FALSE;
  if (icon) SetIcon(icon, TRUE);
  print_button_.Create("Drucken", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(8, 5, 108, 29), this,
                       AFX_ID_PREVIEW_PRINT);
  close_button_.Create(
      "Schlie\xDF"
      "en",
      WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(116, 5, 216, 29), this, AFX_ID_PREVIEW_CLOSE);
  previous_button_.Create("Vorherige Seite", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(224, 5, 344, 29), this, 1);
  next_button_.Create(
      "N\xE4"
      "chste Seite",
      WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(352, 5, 472, 29), this, 2);
  // The window is created visible and may be painted before the page is set; the Invalidate below
  // brings up the right one.
  page_ = info_->GetMinPage();
  view_->preview_ = this;
  Invalidate();
  return TRUE;
}

void CPreviewView::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  Invalidate();
}

UINT CPreviewView::pages_shown() const {
  // Pages left from the current one on. With 5 pages, page 4 leaves 2 and page 5 leaves 1, so a
  // two-page preview ends on a single sheet. The comparison keeps the unsigned subtraction from
  // wrapping.
  const UINT room = LastPage(*info_) >= page_ ? LastPage(*info_) - page_ + 1 : 1;
  return std::min(info_->m_nNumPreviewPages == 2 ? 2u : 1u, room);
}

void CPreviewView::OnPaint() {
  CPaintDC dc(this);
  RECT client{};
  GetClientRect(&client);
  dc.FillSolidRect(&client, GetSysColor(COLOR_3DSHADOW));
  dc.FillSolidRect(0, 0, client.right, kBarHeight, GetSysColor(COLOR_BTNFACE));
  if (!view_ || !printer_) return;
  // At least 1, because both sizes are divisors below.
  const int page_width = std::max(1, printer_->GetDeviceCaps(HORZRES));
  const int page_height = std::max(1, printer_->GetDeviceCaps(VERTRES));
  const UINT shown = pages_shown();
  // Each page as large as its share of the window allows, in the printer's proportions.
  const int room_width =
      std::max(1, (static_cast<int>(client.right) - (static_cast<int>(shown) + 1) * kMargin) / static_cast<int>(shown));
  const int room_height = std::max(1, static_cast<int>(client.bottom) - kBarHeight - 2 * kMargin);
  // The tighter direction decides. A 2000 x 3000 page in a 1024 x 658 window has 1000 x 600 of
  // room; the ratios are 0.5 and 0.2, so it is drawn 400 x 600 with its left edge at 312.
  const double scale =
      std::min(static_cast<double>(room_width) / page_width, static_cast<double>(room_height) / page_height);
  const int width = static_cast<int>(page_width * scale), height = static_cast<int>(page_height * scale);
  const int all = static_cast<int>(shown) * width + (static_cast<int>(shown) - 1) * kMargin;
  const int top = kBarHeight + kMargin;
  for (UINT i = 0; i < shown; ++i) {
    const int left = (client.right - all) / 2 + static_cast<int>(i) * (width + kMargin);
    dc.FillSolidRect(left, top, width, height, RGB(255, 255, 255));
    // Clip and mapping hold for one page; undoing them lets the next page and the page number be
    // placed in window pixels again.
    const int saved = dc.SaveDC();
    // Must come before the mapping changes, as these are window pixels.
    dc.IntersectClipRect(left, top, left + width, top + height);
    // The extents take effect only in this mode, so it is set first. The view then draws in
    // printer pixels: at scale 0.2 its point (1000, 1500) lands 200 right and 300 down from the
    // sheet's corner.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(page_width, page_height);
    dc.SetViewportExt(width, height);
    dc.SetViewportOrg(left, top);
    // The hooks find page number and rectangle set as in OnFilePrint.
    info_->m_nCurPage = page_ + i;
    info_->m_rectDraw = CRect(0, 0, page_width, page_height);
    view_->OnPrepareDC(&dc, info_.get());
    view_->OnPrint(&dc, info_.get());
    dc.RestoreDC(saved);
  }
  const std::string last = std::to_string(LastPage(*info_));
  const std::string number = shown == 2
                                 ? "Seiten " + std::to_string(page_) + "-" + std::to_string(page_ + 1) + " von " + last
                                 : "Seite " + std::to_string(page_) + " von " + last;
  dc.SetBkMode(TRANSPARENT);
  dc.TextOut(490, 10, number.c_str(), static_cast<int>(number.size()));
}

BOOL CPreviewView::OnCommand(WPARAM wparam, LPARAM lparam) {
  switch (LOWORD(wparam)) {
    case AFX_ID_PREVIEW_PRINT:
      // The view hears the print command first, then the preview ends.
      if (view_ && view_->m_hWnd) view_->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0);
      Close();
      return TRUE;
    case AFX_ID_PREVIEW_CLOSE:
      Close();
      return TRUE;
    case 1:
      // Steps by one page even with two shown: 1-2 is followed by 2-3. The limits here and in the
      // next case keep page_ within the range.
      if (page_ > info_->GetMinPage()) --page_;
      Invalidate();
      return TRUE;
    case 2:
      if (page_ < LastPage(*info_)) ++page_;
      Invalidate();
      return TRUE;
    default:
      return CWnd::OnCommand(wparam, lparam);
  }
}

void CPreviewView::Close() {
  // The view's hook or the destruction may lead back here; the flag keeps OnEndPrintPreview from
  // running twice.
  if (closing_) return;
  closing_ = true;
  if (view_) {
    view_->preview_ = nullptr;
    // Called while the info and printer DC still exist, so before DestroyWindow.
    view_->OnEndPrintPreview(printer_, info_.get(), POINT{0, 0}, this);
  }
  // PostNcDestroy deletes the object during this call, so no member may be used after it.
  DestroyWindow();
}

void CPreviewView::OnClose() { Close(); }

void CPreviewView::PostNcDestroy() { delete this; }

LRESULT CPreviewView::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_KEYDOWN && wparam == VK_ESCAPE) {
    Close();
    return 0;
  }
  return CWnd::WindowProc(message, wparam, lparam);
}
