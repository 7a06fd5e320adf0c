/*
 * Shows an allergen plan in a read-only grid under a small tool bar and prints it. OnCreate builds
 * the bar and the grid and records the grid's total width, from which OnInitDialog sizes the
 * window before it fills the grid. Preview and print run through print_flow_; BeginPrinting
 * prepares margins, scale and page count, and PrintPage draws only until EndPrinting resets them.
 * The constructor switches the printer to landscape and the destructor restores it, so that change
 * lasts as long as the object.
 */
#include "allergy/allergy_plan_dlg.h"

#include <algorithm>

#include "allergy/allergy_dlg.h"
#include "common/grid/grid_print.h"
#include "gui/dc.h"
#include "gui/system_metrics.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

namespace {

constexpr LONG kZeroValuesSetting = 10062;
constexpr LONG kCaptionText = 8023501;
constexpr LONG kNoRelevantText = 9525002;
constexpr LONG kNoticeText = 9100000;
constexpr int kDialogWidth = 520;
constexpr UINT kToolBarBitmap = 112;
constexpr UINT kEmptyCommand = 57603;

const char* TipOf(UINT id) {
  if (id == kPrintCommand) return "Drucken";
  if (id == kPreviewCommand) return "Drucker Vorschau";
  return "";
}

// Characters 8 and 9 are read only once the type has matched. A key of type B with 4 and 9 in
// these places is a separator line; the same digits under a type not listed are not.
bool IsSeparatorLineKey(const CFK& key) {
  const char type = key.GetTypeChar();
  const bool coded = type == '?' || type == 'B' || type == 'R' || type == 'U' || type == 'X' || type == 'b';
  return coded && key.RawText()[8] == '4' && key.RawText()[9] == '9';
}

}  // namespace

// The lines and the client are kept as pointers and must outlive the dialog. The client's flags
// are copied and stay at their default when none are given.
CKDAllergyPlanDlg::CKDAllergyPlanDlg(CWnd* parent, const char* title, const CPointerArray* lines, const CFK* client,
                                     const CAlFlags* client_flags, CWnd* main_window, CWnd* third)
    : CDialog(kAllergyPlanTemplate, parent),
      parent_(parent),
      main_window_(main_window),
      title_(title ? title : ""),
      lines_(lines),
      client_(client),
      third_(third),
      zero_values_(KTGetIniIntegerSimple(kZeroValuesSetting)),
      orientation_before_(DefaultPrinterLandscape()),
      print_flow_(*this, *this) {
  if (client_flags) client_flags_ = *client_flags;
  BrunokPrintHeading(client_, "Allergenplan", 0, 0, &heading_);
  // The old orientation was read in the initialiser list, before this switch, so the destructor
  // can restore it.
  SetPrinterOrientation(1);
}

CKDAllergyPlanDlg::~CKDAllergyPlanDlg() {
  KTSetIniInteger(kZeroValuesSetting, zero_values_);
  SetPrinterOrientation(orientation_before_);
}

int CKDAllergyPlanDlg::OnCreate() {
  if (!tool_bar_.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_SIZE_FIXED))
    return -1;
  tool_bar_.LoadBitmap(kToolBarBitmap);
  const UINT buttons[] = {ID_SEPARATOR, kPreviewCommand, kPrintCommand, ID_SEPARATOR};
  tool_bar_.SetButtons(buttons, 4);
  tool_bar_.ShowWindow(SW_SHOW);
  tool_bar_.PlaceAtTop();
  const int top = ToolBarHeight() + 5;
  const int height = GetSystemMetrics(SM_CYFULLSCREEN) + GetSystemMetrics(SM_CYCAPTION);
  // The width of 100 is provisional; OnInitDialog resizes the grid once its total width is known.
  // The top depends on the height of the tool bar, which therefore has to be created first.
  if (!grid_.CreateGrid(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, RECT{0, top, 100, top + height},
                        this, kAllergyGridId))
    return -1;
  const int rows = lines_ ? static_cast<int>(lines_->GetCount()) : 0;
  grid_.Setup(rows, CKDAllergyPlanGrid::ColumnCountFor(), kAllergenRowCount);
  grid_.ShowWindow(SW_SHOW);
  ::SetWindowPos(grid_.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  // Taken after Setup, which lays out the columns; the window size and the print scale both depend
  // on it.
  total_width_ = grid_.GetTotalWidth();
  return 0;
}

void CKDAllergyPlanDlg::PositionWindow() {
  const int height = GetSystemMetrics(SM_CYFULLSCREEN) + GetSystemMetrics(SM_CYCAPTION);
  RECT parent{0, 0, GetSystemMetrics(SM_CXSCREEN), 0};
  if (parent_ && parent_->m_hWnd) ::GetWindowRect(parent_->m_hWnd, &parent);
  const int parent_width = parent.right - parent.left;
  // A parent at 0 and 1320 wide gives (1320 - 520) / 8 = 100. A parent narrower than 520 can give
  // a negative value, which is raised to 0 below.
  const int left = parent.left + (parent_width - kDialogWidth) / 8;
  const int width = total_width_ ? total_width_ : parent_width / 2;
  MoveWindow(CRect(std::max(0, left), 0, std::max(0, left) + width, height));
}

// With no lines or no client given there is nothing to judge and the dialog goes on. A
// separator-line client or an empty plan brings the notice and ends the dialog, so the caller must
// stop on false.
bool CKDAllergyPlanDlg::CheckRelevance() {
  if (!lines_ || !client_) return true;
  if (!IsSeparatorLineKey(*client_) && lines_->GetCount() > 0) return true;
  win::ShowMessageBox(parent_ && parent_->m_hWnd ? parent_->m_hWnd : 0, T(kNoRelevantText), T(kNoticeText),
                      MB_ICONINFORMATION | MB_TASKMODAL);
  EndDialog(0);
  return false;
}

BOOL CKDAllergyPlanDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CString caption = T(kCaptionText);
  if (!title_.IsEmpty()) caption += ":" + title_;
  // From here on title_ holds the full caption, which SetHeaderFooter uses when there are no
  // client details.
  title_ = caption;
  SetWindowText(title_.c_str());
  PositionWindow();
  tool_bar_.PlaceAtTop();
  KTSetDlgHwndForPlan(m_hWnd);
  if (!CheckRelevance()) return FALSE;
  const int top = ToolBarHeight();
  if (const HWND separator = ::GetDlgItem(m_hWnd, kPlanSeparatorId))
    ::MoveWindow(separator, 0, top, total_width_, 5, TRUE);
  RECT client{};
  GetClientRect(&client);
  grid_.MoveWindow(CRect(0, top + 5, total_width_, std::max<int>(top + 5, client.bottom)));
  if (lines_) grid_.Fill(*lines_, client_flags_);
  grid_.SetEditable(FALSE);
  grid_.SetOwner(this);
  ::SetFocus(grid_.m_hWnd);
  // The focus was set by hand, and FALSE keeps the dialog manager from moving it.
  return FALSE;
}

BOOL CKDAllergyPlanDlg::OnCommand(WPARAM wparam, LPARAM lparam) {
  switch (LOWORD(wparam)) {
    case kPreviewCommand:
      OnPreview();
      return TRUE;
    case kPrintCommand:
      OnPrint();
      return TRUE;
    case kEmptyCommand:
      return TRUE;
    default:
      return CDialog::OnCommand(wparam, lparam);
  }
}

LRESULT CKDAllergyPlanDlg::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NOTIFY) {
    auto* header = reinterpret_cast<NMHDR*>(lparam);
    if (header && header->code == static_cast<UINT>(TTN_NEEDTEXT)) {
      auto* text = reinterpret_cast<TOOLTIPTEXT*>(lparam);
      UINT id = static_cast<UINT>(header->idFrom);
      // With this flag idFrom carries the window handle of the control instead of its id.
      if (text->uFlags & TTF_IDISHWND) id = static_cast<UINT>(::GetDlgCtrlID(static_cast<HWND>(header->idFrom)));
      text->lpszText = const_cast<LPSTR>(TipOf(id));
      return 0;
    }
  }
  return CDialog::WindowProc(message, wparam, lparam);
}

void CKDAllergyPlanDlg::OnPreview() {
  CString caption = CString(T(kCaptionText)) + (client_ ? client_->GetDisplayText() : CString());
  print_flow_.Preview(main_window_, caption, true);
}

void CKDAllergyPlanDlg::OnPrint() { print_flow_.Print(main_window_); }

void CKDAllergyPlanDlg::BeginPrinting(CDC* dc, CPrintInfo* info) {
  CGridPrint& print = grid_.Printer();
  print.SetPrintOption(kPrintMarginLeft, margins_[2] / 2);
  print.SetPrintOption(kPrintMarginTop, margins_[0]);
  print.SetPrintOption(kPrintMarginRight, margins_[3] / 2);
  print.SetPrintOption(kPrintMarginBottom, margins_[1] / 2);
  const int printable_width = MeasureGridForPrinter(grid_, *info);
  // Scaled so that the whole grid is one page wide, narrower grids scaled up alike.
  print_scale_ = printable_width > 0 ? static_cast<double>(total_width_) / printable_width : 1.0;
  page_count_ = PrepareGridPages(grid_, *info, print_scale_);
  printing_ = 1;
  dc->SetBkMode(TRANSPARENT);
}

void CKDAllergyPlanDlg::EndPrinting() {
  // The screen grid's own printer object was scaled, so its zoom has to go back to 1.0 before the
  // next run.
  grid_.Printer().SetZoom(1.0);
  print_scale_ = 1.0;
  printing_ = 0;
}

void CKDAllergyPlanDlg::SetPageInfo(CPrintInfo* info) { TakePageInfo(*info); }

void CKDAllergyPlanDlg::SetHeaderFooter() {
  // A client's plan is headed with her name, the key, the period and the date; another with the caption.
  const bool client = !heading_.details.IsEmpty();
  header_ = client ? heading_.title + "   " + heading_.details : title_;
  options_[7] = client ? 1 : 0;
  PutHeaderFooter();
}

void CKDAllergyPlanDlg::PrintPage(CDC* dc) {
  if (printing_) grid_.Printer().PrintPage(dc, static_cast<int>(current_page_), 3, 0);
}
