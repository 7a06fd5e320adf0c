// The fuzzy bar display and its exports, and the library's painter of single value bars.

#include "beams/fuzzy_dlg.h"

#include "common/layout/beam_drawing.h"
#include "common/layout/drawing_helpers.h"
#include "framework/exceptions.h"
#include "gui/surface.h"
#include "gui/system_metrics.h"
#include "library/application.h"
#include "morvax/morvax.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"

namespace {

constexpr const char* kLayoutSection = "fuzzy beam display options";
constexpr COLORREF kBackground = RGB(192, 192, 192);

// Handle of the open dialog, set at the end of OnCreate and read by CloseFuzzyDisplay. A window
// clears it only while it still holds that window's own handle, so an older dialog going away
// cannot wipe out the entry of a newer one.
HWND g_window = 0;

}  // namespace

namespace morvax {

HWND FuzzyDisplayWindow() { return g_window; }

}  // namespace morvax

CFuzzyDlg::CFuzzyDlg(const char* bar_file, SHORT display_value, CWnd* parent) : CDialog(101, parent) {
  layout_.SetGroupLayout(1.1, 0.1, 1.1, 0.1);
  layout_.SetPageLayout(1.5, 0.5, 2.0, 1.5, 1.5, 0, "Analyse", "Optimierung", 0, 0, 0, 0);
  layout_.LoadWithDefaultBands(kLayoutSection);
  // Set after the settings are loaded, so the caller's choice wins over whatever the section
  // holds.
  layout_.m_showOptimisation = display_value;
  try {
    if (bar_file && *bar_file) bars_.ReadDefinition(bar_file, true);
  } catch (const CFileException&) {
    // A bar file that cannot be read shows an empty page.
  }
  if (parent && parent->GetSafeHwnd()) {
    RECT client{};
    parent->GetClientRect(&client);
    parent->ClientToScreen(&client);
    const int dx = GetSystemMetrics(SM_CXFRAME);
    const int dy = GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) - GetSystemMetrics(SM_CYBORDER);
    // Keeps the size of the caller's client area and shifts it by one frame and caption. A client
    // area at (100, 100)-(500, 400) with a 4 pixel frame, a 19 pixel caption and a 1 pixel border
    // gives dx 4, dy 22 and the place (104, 122)-(504, 422).
    place_ = {client.left + dx, client.top + dy, client.right + dx, client.bottom + dy};
    placed_ = true;
  }
}

CFuzzyDlg::~CFuzzyDlg() {
  if (m_hWnd && g_window == m_hWnd) g_window = 0;
}

void CFuzzyDlg::OnDestroy() {
  if (g_window == m_hWnd) g_window = 0;
  CDialog::OnDestroy();
}

int CFuzzyDlg::OnCreate() {
  const int result = CDialog::OnCreate();
  if (result != 0) return result;
  // The constructor can only work out the place, as there is no window to move until now.
  if (placed_) MoveWindow(place_, FALSE);
  g_window = m_hWnd;
  return 0;
}

BOOL CFuzzyDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetDlgItemText(kPreviousPage, T(15109004));
  SetDlgItemText(kNextPage, T(15109005));
  // On screens at least 800 pixels wide the buttons are packed against the right edge, next page
  // first. In a client area 600 wide, two 80 pixel buttons start at 520 and 440.
  if (GetSystemMetrics(SM_CXSCREEN) >= 800) {
    RECT client{};
    GetClientRect(&client);
    int right = client.right;
    for (int id : {kNextPage, kPreviousPage}) {
      const HWND button = ::GetDlgItem(m_hWnd, id);
      RECT place{};
      ::GetWindowRect(button, &place);
      ScreenToClient(&place);
      const int width = place.right - place.left;
      ::SetWindowPos(button, 0, right - width, place.top, width, place.bottom - place.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
      right -= width;
    }
  }
  return TRUE;
}

// The area for the bars in logical units. OnPaint and PageCount both use it, so the pages counted
// are the pages drawn. A frame distance of 3 takes 7 units off each side; 0 leaves the whole
// client area.
RECT CFuzzyDlg::PageRect(CDC* dc) const {
  RECT rect{};
  GetClientRect(&rect);
  dc->DPtoLP(&rect);
  const int n = layout_.m_frameDistance;
  if (n != 0) {
    rect.left += 2 * n + 1, rect.top += 2 * n + 1;
    rect.right -= 2 * n + 1, rect.bottom -= 2 * n + 1;
  }
  return rect;
}

int CFuzzyDlg::PageCount() {
  CClientDC dc(this);
  return bars_.CountPages(&dc, layout_, PageRect(&dc));
}

void CFuzzyDlg::OnPaint() {
  CPaintDC dc(this);
  RECT client{};
  GetClientRect(&client);
  dc.FillSolidRect(&client, kBackground);
  const RECT rect = PageRect(&dc);
  layout::DrawFrame(&dc, layout_, rect, layout::VerticalSense(&dc));
  bars_.DrawPageNo(page_, &dc, layout_, rect);
  SetDlgItemText(kPreviousPage, T(15109004));
  SetDlgItemText(kNextPage, T(15109005));
}

BOOL CFuzzyDlg::OnCommand(WPARAM wparam, LPARAM lparam) {
  if (HIWORD(wparam) == BN_CLICKED && LOWORD(wparam) == kNextPage) {
    // The last page stays.
    if (page_ < PageCount()) {
      ++page_;
      Invalidate(TRUE);
      UpdateWindow();
    }
    return TRUE;
  }
  if (HIWORD(wparam) == BN_CLICKED && LOWORD(wparam) == kPreviousPage) {
    if (page_ <= 1) {
      // Going back from the first page closes the display.
      EndDialog(0);
    } else {
      --page_;
      Invalidate(TRUE);
      UpdateWindow();
    }
    return TRUE;
  }
  return CDialog::OnCommand(wparam, lparam);
}

LRESULT CFuzzyDlg::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  // Sent by CloseFuzzyDisplay. The dialog ends its modal loop here, while handling its own
  // message.
  if (message == WM_USER + 1) {
    EndDialog(0);
    return 0;
  }
  return CDialog::WindowProc(message, wparam, lparam);
}

LONG DisplayFuzzyBeams(const char* /*settings_file*/, const char* bar_file, SHORT display_value, HWND parent) {
  return morvax::RunModalExport(__func__, LONG{0}, [&]() -> LONG {
    CFuzzyDlg dialog(bar_file, display_value, CWnd::FromHandle(parent));
    return static_cast<LONG>(dialog.DoModal());
  });
}

void CloseFuzzyDisplay() {
  win::GuardExport(kMorvaxModule, __func__, [] {
    // Posting returns at once, so the window may still be open when the caller goes on.
    if (g_window && ::IsWindow(g_window)) ::PostMessage(g_window, WM_USER + 1, 0, 0);
  });
}
