#include "velmo_view.h"

#include <algorithm>

#include "brunok/print_heading.h"
#include "common/grid/grid_print.h"
#include "common/plan/plan_items.h"
#include "gui/printing.h"
#include "main_frame.h"
#include "plan_colour_dialog.h"
#include "saveno/saveno.h"
#include "velmo_app.h"
#include "velmo_doc.h"

IMPLEMENT_DYNCREATE(CVelmoView, CView)

namespace {

constexpr int kNameColumn = 1;  // "Bezeichnung"
constexpr int kNameMargin = 8;  // pixels beside a name in its cell

// A client's plan is printed under its own heading and named as its letters are; another plan has none.
bool PlanHeading(const CVelmoDoc& document, PrintHeading& heading) {
  const CVelmoApp* app = CVelmoApp::Current();
  const CVelmoMain* plan = document.m_plan.Plan();
  if (!app || !app->HasClient() || !plan) return false;
  // The plan's period: the days of its top headlines, a week of seven days or one headline of seven.
  LONG days = 0;
  for (const CPlanNode* node = plan->GetFirst(); node; node = node->GetNext())
    if (const auto* headline = dynamic_cast<const CPlanHeadlineItem*>(node); headline && headline->m_nLevel == 1)
      days += headline->m_wDays;
  BrunokPrintHeading(&app->m_currentKey, "Plan", days, plan->m_header.m_nValue1, &heading);
  return true;
}

}  // namespace

CVelmoView::CVelmoView() = default;

CVelmoView::~CVelmoView() = default;

CVelmoDoc* CVelmoView::Document() const { return dynamic_cast<CVelmoDoc*>(GetDocument()); }

int CVelmoView::OnCreate() {
  const int result = CView::OnCreate();
  if (result == -1) return result;
  if (CVelmoApp* app = CVelmoApp::Current()) app->m_pView = this;
  if (CVelmoDoc* document = Document()) {
    CRect client;
    GetClientRect(&client);
    MyCug& grid = document->m_plan.Grid();
    if (!grid.GetSafeHwnd() && grid.CreateGrid(WS_CHILD | WS_VISIBLE, client, this, kPlanGridId))
      document->m_plan.ShowInGrid();
    grid.m_colourSettings = [this, &grid] {
      const CVelmoApp* app = CVelmoApp::Current();
      CPlanColorDlg dialog(this, grid, app && app->m_hShellFrame);
      dialog.DoModal();
    };
  }
  return result;
}

void CVelmoView::OnDestroy() {
  EndPreview();  // the preview draws through the view
  if (CVelmoApp* app = CVelmoApp::Current(); app && app->m_pView == this) app->m_pView = nullptr;
  if (CVelmoDoc* document = Document()) {
    document->m_plan.Grid().m_colourSettings = nullptr;
    if (document->m_plan.Grid().GetSafeHwnd()) document->m_plan.Grid().DestroyWindow();
  }
  CView::OnDestroy();
}

void CVelmoView::OnSize(UINT type, int cx, int cy) {
  CView::OnSize(type, cx, cy);
  if (CVelmoDoc* document = Document(); document && document->m_plan.Grid().GetSafeHwnd())
    document->m_plan.Grid().MoveWindow(0, 0, cx, cy);
}

void CVelmoView::OnSetFocus(HWND old_focus) {
  if (preview_ && !preview()) PreviewEnded();  // the first focus after the preview
  CView::OnSetFocus(old_focus);
  if (CVelmoDoc* document = Document(); document && document->m_plan.Grid().GetSafeHwnd())
    document->m_plan.Grid().SetFocus();
}

void CVelmoView::OnDraw(CDC* dc) {
  CVelmoDoc* document = Document();
  if (printing_ && document) {
    document->m_plan.Grid().Printer().PrintPage(dc, static_cast<int>(page_), kPrintRepeatTopHeadings, 0);
    return;
  }
  CRect client;
  GetClientRect(&client);
  dc->FillSolidRect(&client, RGB(255, 255, 255));
}

BOOL CVelmoView::OnCommand(WPARAM wparam, LPARAM lparam) {
  // The preview's "Drucken" asks the view, and the preview ends once it has asked. The print comes after
  // that end: under the print dialog the grid is back from its print state (a name column widened for
  // the page, its painting held), not left so while the plan window comes up over the preview.
  if (LOWORD(wparam) == ID_FILE_PRINT && lparam == 0) {
    if (preview())
      PostMessage(WM_COMMAND, ID_FILE_PRINT, 0);
    else
      PrintPlan();
    return TRUE;
  }
  // The grid's commands to the view (the persons heading, a recalculation) take the frame's route.
  if (lparam == 0)
    if (CFrameWnd* frame = GetParentFrame(); frame && frame->GetSafeHwnd()) {
      frame->SendMessage(WM_COMMAND, wparam, 0);
      return TRUE;
    }
  return CView::OnCommand(wparam, lparam);
}

void CVelmoView::PrintPlan() {
  if (Document()) OnFilePrint();
}

BOOL CVelmoView::PreviewPlan() {
  if (!Document()) return FALSE;
  if (CPreviewView* open = preview()) {
    open->SetFocus();
    return TRUE;
  }
  // The focus within the view gets the focus back afterwards.
  const HWND focus = ::GetFocus();
  focus_before_preview_ = 0;
  for (HWND window = focus; window; window = ::GetParent(window))
    if (window == m_hWnd) focus_before_preview_ = focus;
  auto* frame = dynamic_cast<CMainFrame*>(GetParentFrame());
  if (frame) frame->m_bPreviewRunning = 1;
  if (!OnFilePrintPreview()) {
    if (frame) frame->m_bPreviewRunning = 0;
    focus_before_preview_ = 0;
    return FALSE;
  }
  preview_ = true;
  return TRUE;
}

void CVelmoView::EndPreview() {
  if (CPreviewView* open = preview()) open->Close();
}

void CVelmoView::PreviewEnded() {
  preview_ = false;
  const HWND focus = focus_before_preview_;
  focus_before_preview_ = 0;
  if (auto* frame = dynamic_cast<CMainFrame*>(GetParentFrame())) {
    frame->m_bPreviewRunning = 0;
    frame->PostMessage(WM_USER, KM_TITLE_REFRESH, 0);
  }
  if (focus && ::IsWindow(focus) && ::GetFocus() != focus) ::SetFocus(focus);
}

BOOL CVelmoView::OnPreparePrinting(CPrintInfo* info) {
  // The dialog belongs to the plan's frame: it is centred on it and names its PDF after the plan.
  if (CFrameWnd* frame = GetParentFrame()) info->m_pPD->m_pd.hwndOwner = frame->GetSafeHwnd();
  PrintHeading heading;
  if (const CVelmoDoc* document = Document(); document && PlanHeading(*document, heading))
    info->m_pPD->SetDocumentName(heading.name);
  if (const CVelmoApp* app = CVelmoApp::Current()) info->m_nNumPreviewPages = app->m_nNumPreviewPages;
  return DoPreparePrinting(info);
}

void CVelmoView::OnBeginPrinting(CDC* dc, CPrintInfo* info) {
  CVelmoDoc* document = Document();
  if (!document) return;
  MyCug& grid = document->m_plan.Grid();
  CGridPrint& print = grid.Printer();
  ApplyPrintMargins();
  // A name the screen's column cuts is printed whole: the column as wide as its widest name for the print.
  int name_width = 0;
  if (grid.GetColumnCount() > kNameColumn && grid.GetColumnWidth(kNameColumn, &name_width) == 0) {
    int widest = name_width;
    if (CDC* screen_dc = grid.GetDC()) {
      for (int row = 0; row < grid.GetRowCount(); ++row) {
        CGridCell cell;
        grid.GetCell(kNameColumn, row, &cell);
        SIZE size{0, 0};
        grid.CellTypeOf(cell)->GetBestSize(screen_dc, &size, &cell);
        widest = std::max(widest, static_cast<int>(size.cx) + kNameMargin);
      }
      grid.ReleaseDC(screen_dc);
    }
    if (widest > name_width) {
      grid.SetPainting(0);
      name_width_ = name_width;
      grid.SetColumnWidth(kNameColumn, widest);
    }
  }
  // The scale from a DC of the chosen printer of its own (the print's DC stays the flow's) and the screen.
  const HDC printer = gui::CreatePrinterDC(info->m_pPD->Choice());
  const HDC screen = ::CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  if (screen) print.ComputeScale(printer ? printer : dc, screen);
  if (printer) ::DeleteDC(printer);
  if (screen) ::DeleteDC(screen);
  // The whole width of the plan on the page.
  int width = grid.GetSideHeadingWidth();
  for (int column = 0; column < grid.GetColumnCount(); ++column) {
    int column_width = 0;
    if (grid.GetColumnWidth(column, &column_width) == 0) width += std::max(0, column_width);
  }
  const int printable = print.GetPrintInfo(kPrintInfoPrintableWidth);
  print.SetZoom(printable > 0 && width > 0 ? static_cast<double>(width) / printable : 1.0);
  const int pages = print.PreparePrinting(info->m_pPD.get(), kPrintRepeatTopHeadings | kPrintRepeatSideHeading, 0, 0,
                                          grid.GetColumnCount() - 1, grid.GetRowCount() - 1);
  info->SetMaxPage(static_cast<UINT>(std::max(1, pages)));
  print.SetPrintOption(kPrintOutline, 1);
  printing_ = true;
  dc->SetBkMode(TRANSPARENT);
}

void CVelmoView::OnPrint(CDC* dc, CPrintInfo* info) {
  ApplyPrintSettings();
  page_ = info->m_nCurPage;
  CView::OnPrint(dc, info);
}

void CVelmoView::ApplyPrintMargins() {
  CVelmoDoc* document = Document();
  if (!document) return;
  const PrintLayoutRecord& layout = document->m_plan.m_printLayout;
  CGridPrint& print = document->m_plan.Grid().Printer();
  print.SetPrintOption(kPrintMarginLeft, layout.LeftMargin);
  print.SetPrintOption(kPrintMarginTop, layout.TopMargin);
  print.SetPrintOption(kPrintMarginRight, layout.RightMargin);
  print.SetPrintOption(kPrintMarginBottom, layout.BottomMargin);
}

void CVelmoView::ApplyPrintSettings() {
  CVelmoDoc* document = Document();
  if (!document) return;
  const PrintLayoutRecord& layout = document->m_plan.m_printLayout;
  // The plan's layout in the grid printer's settings, which every grid of the process shares.
  GridPrintSettings& settings = GridPrintSettingsOfProcess();
  settings = GridPrintSettings{};
  // The standard heading: the plan for whom, then the key, the period and the date on a line below.
  if (PrintHeading heading; layout.StandardHeader && PlanHeading(*document, heading)) {
    settings.printTitle = heading.title + "   " + heading.details;
    settings.titleTwoLines = 1;
  } else if (CVelmoApp* app = CVelmoApp::Current(); app && layout.StandardHeader) {
    settings.printTitle = app->m_strWindowTitle;
  }
  if (layout.CustomHeader) settings.printComment = layout.HeaderText;
  if (layout.FileNameBottomLeft) settings.printFooter = document->GetPathName();
  settings.printPageNumbers = layout.PageNumbers != 0;
  settings.printBlackWhite = layout.BlackWhite != 0;
  settings.printFrame = layout.WithFrame != 0;
}

void CVelmoView::EditPrintLayout() {
  CVelmoDoc* document = Document();
  if (!document) return;
  CKGridPlan& plan = document->m_plan;
  plan.BeginCommand();
  if (CVelmoApp* app = CVelmoApp::Current()) app->DisableHostWindows();
  print_file_ = document->GetPathName();
  PrintLayoutRecord& layout = plan.m_printLayout;
  layout.FileNameText = print_file_.c_str();
  SavenoPrintLayout(&layout, m_hWnd);
  layout.FileNameText = nullptr;  // the text is the view's
  ApplyPrintMargins();
  ApplyPrintSettings();
  plan.EndCommand();
}

void CVelmoView::EditColours() {
  CVelmoDoc* document = Document();
  if (!document) return;
  CKGridPlan& plan = document->m_plan;
  plan.BeginCommand();
  if (CVelmoApp* app = CVelmoApp::Current()) app->DisableHostWindows();
  plan.Grid().EditColors(this);
  plan.EndCommand();
}

void CVelmoView::OnEndPrinting(CDC* dc, CPrintInfo* info) {
  printing_ = false;
  if (CVelmoDoc* document = Document(); document && name_width_ >= 0) {
    MyCug& grid = document->m_plan.Grid();
    grid.SetColumnWidth(kNameColumn, name_width_);
    grid.SetPainting(1);
    grid.InvalidateAll();
  }
  name_width_ = -1;
  CView::OnEndPrinting(dc, info);
}

void CVelmoView::OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT point, CPreviewView* view) {
  CView::OnEndPrintPreview(dc, info, point, view);
  if (preview_) PreviewEnded();
}

void CVelmoView::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  if (CFrameWnd* frame = GetParentFrame(); frame && frame->TranslateAccelerator(key)) return;
  CView::OnKeyDown(key, repeat, flags);
}

void CVelmoView::OnSysKeyDown(UINT key, UINT repeat, UINT flags) {
  if (CFrameWnd* frame = GetParentFrame(); frame && frame->TranslateAccelerator(key)) return;
  CView::OnSysKeyDown(key, repeat, flags);
}

void CVelmoView::OnLButtonDown(UINT flags, CPoint point) {
  SetFocus();
  CView::OnLButtonDown(flags, point);
}
