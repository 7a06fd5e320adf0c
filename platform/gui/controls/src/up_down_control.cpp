// The "msctls_updown32" class and its wrapper.

#include <algorithm>
#include <memory>

#include "control_support.h"
#include "gui/dc.h"
#include "gui/surface.h"
#include "gui/system_metrics.h"
#include "gui_controls/dialog.h"
#include "gui_controls/up_down.h"
#include "procedures.h"

IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)

namespace gui::controls {
namespace {

constexpr UINT_PTR kRepeatTimer = 1;

// Keeps the range, the position and the held arrow, and turns presses and timer ticks into steps.
// A step asks the parent first and reports afterwards; UDM_SETPOS32 and UDM_SETRANGE32 change the
// position without telling it.
class UpDownProcedure : public WindowProcedure {
 public:
  LRESULT Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override {
    switch (message) {
      case WM_CREATE:
        return 0;
      case UDM_SETPOS32: {
        const int previous = position_;
        position_ = Clamped(static_cast<int>(lparam));
        return previous;
      }
      case UDM_GETPOS32:
        return position_;
      case UDM_SETRANGE32:
        minimum_ = static_cast<int>(wparam);
        maximum_ = static_cast<int>(lparam);
        // A narrower range pulls the position along: 80 becomes 50 when 0 to 100 changes to 0 to
        // 50.
        position_ = Clamped(position_);
        return 0;
      case UDM_GETRANGE32:
        if (auto* minimum = reinterpret_cast<int*>(wparam)) *minimum = minimum_;
        if (auto* maximum = reinterpret_cast<int*>(lparam)) *maximum = maximum_;
        return 0;
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
        Press(window, GET_Y_LPARAM(lparam));
        return 0;
      case WM_LBUTTONUP:
        Release(window);
        return 0;
      case WM_TIMER:
        if (wparam == kRepeatTimer) Repeat(window);
        return 0;
      case WM_CAPTURECHANGED:
      case WM_CANCELMODE:
        // With WM_CAPTURECHANGED, lparam is the window that gains the capture. If that is this
        // window itself, the press goes on.
        if (pressed_ != 0 && static_cast<HWND>(lparam) != window) Release(window);
        return 0;
      case WM_ENABLE:
      case WM_SIZE:
        ::InvalidateRect(window, nullptr, TRUE);
        return 0;
      case WM_PAINT:
        Paint(window);
        return 0;
      case WM_ERASEBKGND:
        // Paint covers the whole client area with the two buttons, so erasing first would only
        // flicker.
        return 1;
      default:
        return Default(window, message, wparam, lparam);
    }
  }

 private:
  // A range given high to low runs the other way; the position stays between its ends.
  int Clamped(int position) const {
    return std::clamp(position, std::min(minimum_, maximum_), std::max(minimum_, maximum_));
  }

  void Press(HWND window, int y) {
    if (!IsEnabledWindow(window)) return;
    RECT client{};
    ::GetClientRect(window, &client);
    // A height of 21 splits at 10: y from 0 to 9 is the upper arrow, the rest the lower. Paint
    // splits at the same place, and the two must agree.
    pressed_ = y < client.bottom / 2 ? 1 : -1;
    ::SetCapture(window);
    Step(window);
    repeating_ = false;
    ::SetTimer(window, kRepeatTimer, kUpDownRepeatDelayMs);
    ::InvalidateRect(window, nullptr, FALSE);
  }

  void Repeat(HWND window) {
    // The parent can end the press while Step is still notifying it, for instance by taking the
    // capture. Press then starts the timer all the same, and this tick stops it.
    if (pressed_ == 0) {
      ::KillTimer(window, kRepeatTimer);
      return;
    }
    // The first tick comes after the starting delay. Setting the same timer id again replaces that
    // delay with the repeat period.
    if (!repeating_) {
      repeating_ = true;
      ::SetTimer(window, kRepeatTimer, kUpDownRepeatPeriodMs);
    }
    Step(window);
  }

  void Release(HWND window) {
    if (pressed_ == 0) return;
    // Cleared before the capture is given up, because ReleaseCapture sends WM_CAPTURECHANGED back
    // to this window, and a pressed_ of 0 keeps that from releasing twice.
    pressed_ = 0;
    ::KillTimer(window, kRepeatTimer);
    if (::GetCapture() == window) ::ReleaseCapture();
    ::InvalidateRect(window, nullptr, FALSE);
  }

  void Step(HWND window) {
    const HWND parent = ::GetParent(window);
    // The upper arrow leads towards maximum_. In a range from 100 to 0 it therefore gives -1 and
    // takes 50 to 49.
    const int delta = minimum_ <= maximum_ ? pressed_ : -pressed_;
    NMUPDOWN change;
    change.hdr = NMHDR{window, static_cast<UINT_PTR>(::GetDlgCtrlID(window)), UDN_DELTAPOS};
    change.iPos = position_;
    change.iDelta = delta;
    // The parent can refuse the step with a nonzero answer, or write another iDelta, which is read
    // back below.
    if (parent && ::SendMessage(parent, WM_NOTIFY, change.hdr.idFrom, reinterpret_cast<LPARAM>(&change)) != 0)
      return;
    int next = position_ + change.iDelta;
    const int low = std::min(minimum_, maximum_), high = std::max(minimum_, maximum_);
    // Wrapping lands on the opposite end however far the step overshoots: in 0 to 100, 98 with a
    // delta of 5 gives 103 and so 0. Without UDS_WRAP the clamp below makes it 100.
    if ((GetWindowStyle(window) & UDS_WRAP) && (next < low || next > high)) next = next < low ? high : low;
    next = Clamped(next);
    if (next == position_) return;
    // Stored before the scroll messages, so that a parent asking for the position while it handles
    // them gets the new one.
    position_ = next;
    if (!parent) return;
    ::SendMessage(parent, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, position_), static_cast<LPARAM>(window));
    ::SendMessage(parent, WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, position_), static_cast<LPARAM>(window));
  }

  // Two raised buttons with a small triangle each, the pressed one sunk.
  void Paint(HWND window) {
    CPaintDC dc(window);
    RECT client_rect{};
    ::GetClientRect(window, &client_rect);
    const CRect client(client_rect);
    const int middle = client.Height() / 2;
    const bool enabled = IsEnabledWindow(window);
    for (const int arrow : {1, -1}) {
      CRect button = arrow > 0 ? CRect(client.left, client.top, client.right, client.top + middle)
                               : CRect(client.left, client.top + middle, client.right, client.bottom);
      if (pressed_ == arrow) {
        dc.FillSolidRect(&button, GetSysColor(COLOR_BTNFACE));
        dc.Draw3dRect(&button, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW));
      } else {
        dc.DrawEdge(&button, EDGE_RAISED, BF_RECT | BF_MIDDLE);
      }
      // A button of 17 by 11 gives min(13, 9) / 3 = 3 rows, which are 1, 3 and 5 pixels wide. Even
      // a tiny button keeps one row.
      const int rows = std::max(1, std::min(button.Width() - 4, button.Height() - 2) / 3);
      const CPoint centre = button.CenterPoint();
      const int shift = pressed_ == arrow ? 1 : 0;
      const int first = centre.y - rows / 2 + shift;
      const COLORREF colour = enabled ? GetSysColor(COLOR_BTNTEXT) : GetSysColor(COLOR_BTNSHADOW);
      for (int row = 0; row < rows; ++row) {
        // Row 0 is the triangle's point, so the upper arrow counts down from the top and the lower
        // one up from the bottom.
        const int y = arrow > 0 ? first + row : first + rows - 1 - row;
        dc.FillSolidRect(centre.x - row + shift, y, 2 * row + 1, 1, colour);
      }
    }
  }

  int minimum_ = 0;
  int maximum_ = 100;
  int position_ = 0;
  int pressed_ = 0;  // 1 upper arrow, -1 lower arrow
  bool repeating_ = false;
};

}  // namespace

std::unique_ptr<WindowProcedure> MakeUpDownProcedure() { return std::make_unique<UpDownProcedure>(); }

}  // namespace gui::controls

BOOL CSpinButtonCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  gui::RegisterStandardControls();
  return CWnd::Create(kUpDownClass, nullptr, style | WS_CHILD, rect, parent, id);
}

int CSpinButtonCtrl::GetPos32() const { return static_cast<int>(::SendMessage(m_hWnd, UDM_GETPOS32, 0, 0)); }

// Returns the position before the call. The control clamps the new one, so 150 in a range of 0 to
// 100 is kept as 100.
int CSpinButtonCtrl::SetPos32(int position) {
  return static_cast<int>(::SendMessage(m_hWnd, UDM_SETPOS32, 0, static_cast<LPARAM>(position)));
}

void CSpinButtonCtrl::SetRange32(int minimum, int maximum) {
  ::SendMessage(m_hWnd, UDM_SETRANGE32, static_cast<WPARAM>(minimum), static_cast<LPARAM>(maximum));
}

void CSpinButtonCtrl::GetRange32(int& minimum, int& maximum) const {
  ::SendMessage(m_hWnd, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&minimum), reinterpret_cast<LPARAM>(&maximum));
}
