// The result window: placement over its owner, painting through the result model, scrolling by bar,
// keys and wheel, and its five commands.

#include "result_window/result_window.h"

#include <algorithm>

#include "gui/surface.h"
#include "gui/system_metrics.h"
#include "gui_display/input.h"
#include "gui_display/scroll_bar.h"
#include "library/application.h"
#include "morvax/morvax.h"
#include "result/column_dialog.h"
#include "result/dao_column.h"
#include "result_window/shown_result.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

namespace {

constexpr int kHeadingHeight = 30;
constexpr int kRowsPerPage = 99;
constexpr int kModelessLess = 70;
constexpr LONG kDigitRows = 11;

// The window that is open; the display exports and the previews reach it here.
CKDDisplayAnalysisOptimizationDialog* g_shown = nullptr;

}  // namespace

ResultWindowMetrics ResultWindowMetrics::OfPlatform() {
  ResultWindowMetrics m;
  m.frame_width = GetSystemMetrics(SM_CXFRAME);
  m.frame_height = GetSystemMetrics(SM_CYFRAME);
  m.caption = GetSystemMetrics(SM_CYCAPTION);
  m.border = GetSystemMetrics(SM_CYBORDER);
  m.screen_height = GetSystemMetrics(SM_CYSCREEN);
  // The high word of the base units is the vertical one.
  m.base_unit_height = HIWORD(GetDialogBaseUnits());
  return m;
}

// Works from its arguments alone. An owner at (100, 50) with a 600 by 400 client, frame 4, caption
// 20 and border 1 gives a modal window from (104, 73) to (703, 473). Modeless, on a screen 768
// high with base unit 16, the height is 400 - 70 + 12 = 342 and the bottom 415.
RECT ResultWindowRect(const RECT& owner_window, SIZE owner_client, bool modeless, const ResultWindowMetrics& m) {
  const int x = owner_window.left + m.frame_width;
  const int y = owner_window.top + m.frame_height + m.caption - m.border;
  int height = owner_client.cy - (modeless ? kModelessLess : 0);
  // The two ranges of screen height do not overlap, so at most one of these corrections is added.
  if (modeless && m.screen_height >= 481 && m.screen_height <= 600 && m.caption == 20) height += 8;
  if (modeless && m.screen_height >= 601 && m.screen_height <= 1024 && m.base_unit_height != 20) {
    if (m.caption == 17) height += 8;
    if (m.caption == 20) height += 12;
  }
  return RECT{x, y, x + owner_client.cx - 1, y + height};
}

// A page step keeps one row of the old page in view: with 10 rows a page, Page Down from row 20
// leads to 29 if enough rows follow, and Page Up to 11. An unknown key answers the row it was
// given, which the caller takes as no movement.
int FirstRowAfterKey(UINT key, int first, int rows, int per_page) {
  const int last_first = std::max(0, rows - per_page);
  switch (key) {
    case VK_PRIOR:
      return std::max(0, first - per_page + 1);
    case VK_NEXT: {
      // Near the end the step is cut so that the last page stays full: 25 rows, 10 a page, from
      // row 10 gives 15 and not 19.
      const int next = std::min(first + per_page - 1, rows - per_page);
      return next < 0 ? 0 : next;
    }
    case VK_HOME:
      return 0;
    case VK_END:
      return last_first;
    case VK_UP:
      return std::max(0, first - 1);
    case VK_DOWN: {
      // When the rows do not fill a page the limit is negative, and the first row stays where it
      // is.
      const int next = std::min(first + 1, rows - per_page);
      return next < 0 ? first : next;
    }
    default:
      return first;
  }
}

int FirstRowAfterScroll(UINT code, UINT thumb, int first, int rows, int per_page) {
  const int last_first = std::max(0, rows - per_page);
  switch (code) {
    case SB_LINEUP:
      return std::max(0, first - 1);
    case SB_LINEDOWN:
      return std::min(first + 1, last_first);
    case SB_PAGEUP:
      return std::max(0, first + 1 - per_page);
    case SB_PAGEDOWN:
      return std::min(first + per_page - 1, last_first);
    case SB_THUMBTRACK:
      // The thumb position is taken as it comes; OnPaint sets the bar's range from 0 to the last
      // possible first row, which keeps it within the table.
      return static_cast<int>(thumb);
    case SB_TOP:
      return 0;
    case SB_BOTTOM:
      return last_first;
    default:
      // Codes without a case, such as SB_ENDSCROLL, leave the first row alone.
      return first;
  }
}

CString PrintResultMessage(int code) {
  switch (code) {
    case 0:
      // The empty text tells PrintAndReport that there is nothing to show.
      return CString();
    case 10:
      return "Printing: Error in WIN.INI in\n[windows]\ndevice=!";
    case 11:
      return "Printing: Error: Can't create DC!";
    case 12:
      return "No data!";
    case kPrintJobFailed:
      return "Der Druckauftrag ist fehlgeschlagen; es wurde nichts gedruckt.";
    default: {
      CString text;
      text.Format("Printing: Error=%d", code);
      return text;
    }
  }
}

CKDDisplayAnalysisOptimizationDialog::CKDDisplayAnalysisOptimizationDialog(CKDDisplayAnalysisOptimization* model,
                                                                           CWnd* owner, BOOL modeless)
    : CDialog(116, owner), m_model(model), m_modeless(modeless), m_owner(owner) {
  m_normalFont.CreateFont(16, 0, 0, 0, FW_DONTCARE, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  m_boldFont.CreateFont(16, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  m_smallFont.CreateFont(12, 0, 0, 0, FW_DONTCARE, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  // Create runs the window's creation handlers before it returns, so the members and fonts have to
  // be ready by now. A modal window is created later, by DoModal.
  if (m_modeless) Create(116, owner);
}

CKDDisplayAnalysisOptimizationDialog::~CKDDisplayAnalysisOptimizationDialog() {
  if (g_shown == this) {
    g_shown = nullptr;
    KTSetDlgHwndForAnaOpt(0);
  }
  // The fonts are members of this window, and the model can live on after it, so it must not keep
  // pointers to them.
  if (m_model) m_model->SetFonts(nullptr, nullptr, nullptr);
  if (m_hWnd) DestroyWindow();
}

int CKDDisplayAnalysisOptimizationDialog::OnCreate() {
  const int result = CDialog::OnCreate();
  // If the base class refuses, the window is neither placed nor made known through g_shown.
  if (result != 0) return result;
  PlaceOverOwner();
  g_shown = this;
  return 0;
}

void CKDDisplayAnalysisOptimizationDialog::PlaceOverOwner() {
  // Without an owner window the dialog stays where it was created.
  if (!m_owner || !m_owner->GetSafeHwnd()) return;
  RECT window{}, client{};
  m_owner->GetWindowRect(&window);
  m_owner->GetClientRect(&client);
  const RECT place = ResultWindowRect(window, {client.right - client.left, client.bottom - client.top}, m_modeless != 0,
                                      ResultWindowMetrics::OfPlatform());
  MoveWindow(place, FALSE);
}

BOOL CKDDisplayAnalysisOptimizationDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  // The offsets count button widths from the middle of the window to a button's left edge. In a
  // client 600 wide, buttons of 80 stand at 100, 180, 260, 340 and 420 and end at 500, which
  // leaves 100 free on both sides.
  static constexpr struct {
    int id;
    double offset;
    LONG text;
  } kButtons[] = {{kCopy, -2.5, 5109000},
                  {kPrint, -1.5, 15109001},
                  {kBack, -0.5, 15109004},
                  {kColumns, 0.5, 15109008},
                  {kNumberDisplay, 1.5, 15109009}};
  RECT client{};
  GetClientRect(&client);
  for (const auto& button : kButtons) {
    const HWND control = ::GetDlgItem(m_hWnd, button.id);
    if (m_modeless) {
      ::ShowWindow(control, SW_HIDE);
      continue;
    }
    RECT place{};
    ::GetWindowRect(control, &place);
    ScreenToClient(&place);
    const int width = place.right - place.left, height = place.bottom - place.top;
    const int x = (client.right - client.left) / 2 + static_cast<int>(button.offset * width);
    // The window takes its owner's height: the buttons stand in the strip below the table.
    const int y = client.bottom - height - height / 10;
    ::SetWindowPos(control, 0, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    ::SetWindowText(control, T(button.text));
  }
  // The columns must be in the model before the first painting; loading them also requests the
  // layout that OnPaint then makes.
  if (m_model) LoadColumns(m_model->mode());
  KTSetDlgHwndForAnaOpt(m_hWnd);
  // A form keeps the keyboard while its result shows inside it.
  return m_modeless ? FALSE : TRUE;
}

// Close can destroy a modeless window while its object lives on, so the window is withdrawn here
// as well as in the destructor. Whichever runs first clears g_shown, and the other finds nothing
// to do.
void CKDDisplayAnalysisOptimizationDialog::PostNcDestroy() {
  if (g_shown == this) {
    g_shown = nullptr;
    KTSetDlgHwndForAnaOpt(0);
  }
  CDialog::PostNcDestroy();
}

int CKDDisplayAnalysisOptimizationDialog::RowsPerPage() const {
  // At least 1, also before the first layout, so that page steps and the scroll range never work
  // with zero rows.
  return m_model && m_model->m_layout ? std::max(1, m_model->m_layout->m_rowsPerPage) : 1;
}

void CKDDisplayAnalysisOptimizationDialog::Layout(CDC* dc) {
  RECT area{};
  GetClientRect(&area);
  if (!m_modeless) {
    RECT back{};
    ::GetWindowRect(::GetDlgItem(m_hWnd, kBack), &back);
    // The buttons reach about 1.1 of their height above the bottom edge; 1.2 leaves a small gap. A
    // button 25 high takes 30 off the table.
    area.bottom -= static_cast<int>(1.2 * (back.bottom - back.top));
  }
  RECT bar{};
  const HWND scroll_bar = ::GetDlgItem(m_hWnd, kScrollBar);
  ::GetWindowRect(scroll_bar, &bar);
  // The table gives up the bar's width on the right, where PlaceScrollBar then puts the bar.
  area.right -= bar.right - bar.left;
  dc->DPtoLP(&area);
  m_model->m_drawingRect = area;
  // The layout must be chosen and its line width set before WidenToTexts, which does nothing
  // without a layout. The bar comes last because its place follows from the finished layout.
  m_model->m_layout = &m_model->m_screenLayout;
  m_model->m_screenLayout.Set(area.left, area.top, area.right, area.bottom, kHeadingHeight, GetRowHeight(0),
                              kRowsPerPage, 1);
  // The stored widths are the counsellor's; a text they would cut gets the room it needs on the screen.
  m_model->WidenToTexts(dc);
  m_model->PlaceScrollBar(GetDlgItem(kScrollBar));
}

void CKDDisplayAnalysisOptimizationDialog::OnPaint() {
  // Made before the early return on purpose: the paint DC validates the window, and without it
  // Windows would keep sending WM_PAINT.
  CPaintDC dc(this);
  if (m_printing || !m_model) return;
  ++m_paints;
  m_model->SetFonts(&m_normalFont, &m_boldFont, &m_smallFont);
  // Measuring texts needs a DC, so others just set this flag and the layout is made at the next
  // painting, after the fonts are handed over.
  if (m_relayout) {
    m_relayout = 0;
    Layout(&dc);
  }
  const int error = m_model->Paint(&dc);
  if (error != 0) {
    CString text;
    text.Format("DrawAll: Error=%d", error);
    win::ShowMessageBox(m_hWnd, text, "", MB_OK);
    // The window may be gone after this, so nothing below may touch it.
    Close();
    return;
  }
  const HWND bar = ::GetDlgItem(m_hWnd, kScrollBar);
  ::SetScrollRange(bar, SB_CTL, 0, std::max(0, m_model->RowCount() - RowsPerPage()), FALSE);
  ::SetScrollPos(bar, SB_CTL, m_model->m_firstRow, TRUE);
}

// The current row is passed unchanged, so ScrollTo moves the picture and has the uncovered rows
// painted.
void CKDDisplayAnalysisOptimizationDialog::ScrollToRow(int first) {
  if (!m_model || first == m_model->m_firstRow) return;
  m_model->ScrollTo(this, first, m_model->m_currentRow, TRUE);
}

void CKDDisplayAnalysisOptimizationDialog::SetScrollPosition() {
  if (m_model) ::SetScrollPos(::GetDlgItem(m_hWnd, kScrollBar), SB_CTL, m_model->m_firstRow, TRUE);
}

void CKDDisplayAnalysisOptimizationDialog::OnVScroll(UINT code, UINT position, HWND /*scroll_bar*/) {
  if (!m_model) return;
  ScrollToRow(FirstRowAfterScroll(code, position, m_model->m_firstRow, m_model->RowCount(), RowsPerPage()));
  // Dragging the thumb is left out, as the bar moves it itself. SB_ENDSCROLL scrolls nothing, but
  // sets the thumb to the row really shown.
  const bool sets_position = code == SB_LINEUP || code == SB_LINEDOWN || code == SB_PAGEUP || code == SB_PAGEDOWN ||
                             code == SB_TOP || code == SB_BOTTOM || code == SB_ENDSCROLL;
  if (sets_position) SetScrollPosition();
  ActivateOwner();
}

void CKDDisplayAnalysisOptimizationDialog::ScrollByKey(UINT key) {
  if (!m_model) return;
  const int first = FirstRowAfterKey(key, m_model->m_firstRow, m_model->RowCount(), RowsPerPage());
  if (first != m_model->m_firstRow) {
    ScrollToRow(first);
    SetScrollPosition();
  }
  ActivateOwner();
}

void CKDDisplayAnalysisOptimizationDialog::OnKeyDown(UINT key, UINT /*repeat*/, UINT /*flags*/) { ScrollByKey(key); }

// One message moves one row whatever its size: -120 and -360 both go down a single row.
void CKDDisplayAnalysisOptimizationDialog::MouseWheel(short delta) {
  if (delta < 0) OnVScroll(SB_LINEDOWN, 0, 0);
  if (delta > 0) OnVScroll(SB_LINEUP, 0, 0);
}

BOOL CKDDisplayAnalysisOptimizationDialog::OnMouseWheel(UINT /*flags*/, short delta, CPoint /*point*/) {
  MouseWheel(delta);
  return TRUE;
}

void CKDDisplayAnalysisOptimizationDialog::OnLButtonDown(UINT, CPoint) { ActivateOwner(); }
void CKDDisplayAnalysisOptimizationDialog::OnRButtonDown(UINT, CPoint) { ActivateOwner(); }
void CKDDisplayAnalysisOptimizationDialog::OnLButtonDblClk(UINT, CPoint) { ActivateOwner(); }
void CKDDisplayAnalysisOptimizationDialog::OnRButtonDblClk(UINT, CPoint) { ActivateOwner(); }

void CKDDisplayAnalysisOptimizationDialog::ActivateOwner() {
  // A modal window keeps the focus; a modeless one returns it to the form.
  if (m_modeless && m_owner && m_owner->GetSafeHwnd()) ::SetFocus(m_owner->GetSafeHwnd());
}

void CKDDisplayAnalysisOptimizationDialog::Repaint() {
  Invalidate(TRUE);
  // Paints at once instead of waiting for the message loop, so the callers go on with the window
  // already up to date.
  UpdateWindow();
}

// EndDialog ends the loop of DoModal; a modeless window has no such loop and must be destroyed.
void CKDDisplayAnalysisOptimizationDialog::Close() {
  if (m_modeless)
    DestroyWindow();
  else
    EndDialog(0);
}

// The base class would call EndDialog, which does not destroy a modeless window.
void CKDDisplayAnalysisOptimizationDialog::OnCancel() { Close(); }

LRESULT CKDDisplayAnalysisOptimizationDialog::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  // Lets other code close the window by a message, in either mode.
  if (message == WM_USER + 1) {
    Close();
    return 0;
  }
  if (message == WM_SETFOCUS && m_modeless) {
    // Inside its form the window never keeps the keyboard, also when the window manager activates it as
    // it maps it: a key it took would be lost to the form (Escape would even close it).
    const LRESULT result = CDialog::WindowProc(message, wparam, lparam);
    ActivateOwner();
    return result;
  }
  return CDialog::WindowProc(message, wparam, lparam);
}

BOOL CKDDisplayAnalysisOptimizationDialog::OnCommand(WPARAM wparam, LPARAM lparam) {
  // The high word is the notification; whatever is not a click goes to the base class.
  if (HIWORD(wparam) != BN_CLICKED) return CDialog::OnCommand(wparam, lparam);
  switch (LOWORD(wparam)) {
    case kPrint:
      PrintAndReport();
      return TRUE;
    case kBack:
      Close();
      return TRUE;
    case kCopy:
      Copy();
      return TRUE;
    case kColumns:
      ConfigureColumns();
      return TRUE;
    case kNumberDisplay:
      ConfigureDigits();
      return TRUE;
    default:
      return CDialog::OnCommand(wparam, lparam);
  }
}

int CKDDisplayAnalysisOptimizationDialog::Print() {
  // While the flag is set OnPaint draws nothing, so a paint message cannot use the model in the
  // middle of printing. It must be cleared before Repaint, or the window would stay empty.
  m_printing = 1;
  const int result = KDDAOPrint0(m_model, m_hWnd, this, nullptr);
  m_printing = 0;
  Repaint();
  return result;
}

int CKDDisplayAnalysisOptimizationDialog::PrintAndReport() {
  const int result = Print();
  const CString message = PrintResultMessage(result);
  if (!message.IsEmpty()) win::ShowMessageBox(m_hWnd, message, "", MB_OK);
  ActivateOwner();
  return result;
}

void CKDDisplayAnalysisOptimizationDialog::Copy() {
  if (m_model) m_model->CopyToClipboard(m_hWnd);
  Repaint();
}

void CKDDisplayAnalysisOptimizationDialog::ConfigureColumns() {
  if (!m_model) return;
  // Until it is enabled again the window takes neither mouse nor keys, so its buttons cannot open
  // a second dialog.
  EnableWindow(FALSE);
  KTEnableQuillarWindows(0);
  {
    CDAOColumnDlg dialog(m_model->mode(), this, TRUE);
    // The entries are stored before LoadColumns below reads the list back.
    if (dialog.DoModal() == IDOK) StoreColumnEntries(dialog.shown(), m_model->mode());
  }
  // Stored on OK; a preview undone by Cancel stored the columns as they were: both show what is stored.
  LoadColumns(m_model->mode());
  m_relayout = 1;
  Repaint();
  KTEnableQuillarWindows(1);
  EnableWindow(TRUE);
  ActivateOwner();
}

void CKDDisplayAnalysisOptimizationDialog::ReloadDigits() {
  if (!m_model) return;
  m_model->LoadDigitSettings();
  // Marks the values as converted already, so that finishing again forms the texts with the new
  // digits and does not convert the numbers a second time.
  m_model->m_valuesConverted = 1;
  m_model->FinishAddingData();
  // Other digits can make the texts wider, so the columns are measured again.
  m_relayout = 1;
  Repaint();
}

void CKDDisplayAnalysisOptimizationDialog::ConfigureDigits() {
  EnableWindow(FALSE);
  KTEnableQuillarWindows(0);
  const LONG answer = SavenoConfigDigitsPreview(m_hWnd, kDigitRows);
  // A cancelled preview stored the digits as they were; they are shown again either way.
  if (answer == IDOK || answer == IDCANCEL) ReloadDigits();
  KTEnableQuillarWindows(1);
  EnableWindow(TRUE);
  ActivateOwner();
}

// The window keeps its place; the columns are read again, so widening starts anew from the stored
// widths.
void CKDDisplayAnalysisOptimizationDialog::Resize() {
  m_relayout = 1;
  if (m_model) LoadColumns(m_model->mode());
  Repaint();
}

// Replaces the model's columns by the stored list for the mode. The row heights are chosen here
// because Layout reads them through GetRowHeight at the next painting.
void CKDDisplayAnalysisOptimizationDialog::LoadColumns(LONG mode) {
  if (!m_model) return;
  const std::vector<DAOColumn> columns = ReadColumnList(mode);
  m_model->ClearColumns();
  // A single column of kind 67 or 68 is enough to give the large height to the rows of the whole
  // table.
  const bool large =
      std::any_of(columns.begin(), columns.end(), [](const DAOColumn& c) { return c.kind == 67 || c.kind == 68; });
  if (large)
    SetRowHeightsLarge();
  else
    SetRowHeightsCompact();
  for (const DAOColumn& c : columns)
    m_model->AddColumn(c.kind, c.screen_width, c.printer_width, c.flags, c.heading_format, c.body_format,
                       c.heading_margin, c.body_margin);
  // An empty list still gets one column, so that the finish below finds one.
  if (columns.empty()) m_model->AddColumn(0, 40, 40, 0, kCellLeft, kCellLeft, 2, 2);
  // The values are converted by the first finish that finds columns, never twice.
  m_model->FinishAddingData();
  m_relayout = 1;
}

namespace morvax {

void PreviewInShownResult(ResultPreview what) {
  // Without an open result window a preview has nothing to show and is ignored.
  if (!g_shown || !g_shown->GetSafeHwnd()) return;
  if (what == ResultPreview::kColumns)
    g_shown->Resize();
  else
    g_shown->ReloadDigits();
}

// Null while no result window is open. The pointer ends with the window, so callers should ask
// again instead of keeping it.
CKDDisplayAnalysisOptimizationDialog* ShownResultWindow() { return g_shown; }

}  // namespace morvax
