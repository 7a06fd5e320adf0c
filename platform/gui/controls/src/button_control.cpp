// The "BUTTON" class: push buttons, check boxes, radio buttons, group boxes and owner-drawn buttons.

#include <algorithm>

#include "control_support.h"
#include "gui/surface.h"
#include "gui/system_metrics.h"
#include "gui_controls/button.h"
#include "gui_controls/dialog.h"
#include "procedures.h"
#include "window/window_model.h"

namespace gui::controls {
namespace {

// The type is a number in the masked bits, not a set of flags, so it has to be compared with ==
// and not tested with &.
DWORD TypeOf(HWND window) { return ::GetWindowStyle(window) & BS_TYPEMASK; }

bool IsRadio(DWORD type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }
bool IsCheck(DWORD type) {
  return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
}
bool IsPush(DWORD type) { return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_OWNERDRAW; }

// The siblings of the group the window belongs to: from the last WS_GROUP at or before it up to the next.
std::vector<HWND> GroupOf(HWND window) {
  const std::vector<HWND> siblings = window::ChildrenOf(::GetParent(window));
  std::vector<HWND> group;
  for (const HWND sibling : siblings) {
    // A WS_GROUP sibling ends the group if the window is already in it; otherwise what was
    // collected belongs to an earlier group and is dropped. With A and C carrying WS_GROUP among
    // A, B, C, D, a search for B stops at C with {A, B}, and one for D restarts at C and gives {C,
    // D}.
    if (::GetWindowStyle(sibling) & WS_GROUP) {
      if (std::find(group.begin(), group.end(), window) != group.end()) break;
      group.clear();
    }
    group.push_back(sibling);
  }
  return group;
}

// Holds the check, pressed and mouse state of one button, so each BUTTON window needs an object of
// its own. Mouse, Space and BM_CLICK all end in Click, which changes the check state by type and
// then tells the parent; painting reads the same fields.
class ButtonProcedure : public WindowProcedure {
 public:
  LRESULT Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override {
    switch (message) {
      case WM_GETDLGCODE: {
        const DWORD type = TypeOf(window);
        // The dialog code tells dialog navigation what kind of button this is. An owner-drawn
        // button answers as an ordinary push button, a check box as a plain button.
        if (type == BS_GROUPBOX) return DLGC_STATIC;
        if (IsRadio(type)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
        if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        if (type == BS_PUSHBUTTON || type == BS_OWNERDRAW) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        return DLGC_BUTTON;
      }
      case WM_NCHITTEST:
        // A group box lets the mouse through to the controls inside it and to its parent.
        return TypeOf(window) == BS_GROUPBOX ? HTTRANSPARENT : 1;
      case BM_GETCHECK:
        // A push button or group box reports 0, whatever BM_SETCHECK may have left in check_.
        return IsCheck(TypeOf(window)) || IsRadio(TypeOf(window)) ? check_ : 0;
      case BM_SETCHECK:
        SetCheck(window, static_cast<int>(wparam));
        return 0;
      case BM_GETSTATE:
        // The check state fills the low bits and the flags lie above it: a checked box with the
        // focus and not pressed gives 1 | 8 = 9.
        return static_cast<LRESULT>(static_cast<UINT>(check_) | (pushed_ ? BST_PUSHED : 0u) |
                                    (HasFocus(window) ? BST_FOCUS : 0u));
      case BM_SETSTATE:
        SetPushed(window, wparam != 0);
        return 0;
      case BM_SETSTYLE:
        // Replaces the low 16 bits, which hold the button styles, and keeps the WS_ bits above
        // them, such as WS_VISIBLE and WS_GROUP.
        window::SetWindowStyle(window, (::GetWindowStyle(window) & ~0xFFFFu) | (static_cast<DWORD>(wparam) & 0xFFFFu));
        if (LOWORD(static_cast<UINT_PTR>(lparam))) ::InvalidateRect(window, nullptr, TRUE);
        return 0;
      case BM_CLICK:
        Click(window);
        return 0;
      case WM_SETTEXT: {
        // The default handling stores the new text first; the repaint and the returned result
        // depend on it.
        const LRESULT result = Default(window, message, wparam, lparam);
        ::InvalidateRect(window, nullptr, TRUE);
        return result;
      }
      case WM_ENABLE:
        ::InvalidateRect(window, nullptr, TRUE);
        return 0;
      case WM_SETFOCUS:
        ::InvalidateRect(window, nullptr, TRUE);
        if (::GetWindowStyle(window) & BS_NOTIFY) NotifyParent(window, BN_SETFOCUS);
        return 0;
      case WM_KILLFOCUS:
        // A press begun with Space is dropped when the focus goes, since the key-up will go to
        // another window. A mouse press stays, as it ends with the capture.
        if (pushed_ && !mouse_down_) SetPushed(window, false);
        ::InvalidateRect(window, nullptr, TRUE);
        if (::GetWindowStyle(window) & BS_NOTIFY) NotifyParent(window, BN_KILLFOCUS);
        return 0;
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
        if (TypeOf(window) == BS_GROUPBOX) return 0;
        // The double click is reported in addition to the normal press below, so the release that
        // follows still counts as a click.
        if (message == WM_LBUTTONDBLCLK &&
            (IsRadio(TypeOf(window)) || TypeOf(window) == BS_OWNERDRAW || (::GetWindowStyle(window) & BS_NOTIFY))) {
          NotifyParent(window, BN_DOUBLECLICKED);
        }
        if (::GetFocus() != window) ::SetFocus(window);
        ::SetCapture(window);
        mouse_down_ = true;
        SetPushed(window, true);
        return 0;
      case WM_MOUSEMOVE:
        // The capture brings moves from outside the button as well: the button rises when the
        // pointer leaves and sinks again when it returns, while mouse_down_ stays set.
        if (mouse_down_ && ::GetCapture() == window) SetPushed(window, Inside(window, lparam));
        return 0;
      case WM_LBUTTONUP: {
        if (!mouse_down_) return 0;
        // Cleared before ReleaseCapture, so that the WM_CAPTURECHANGED this causes finds no press
        // left to cancel.
        mouse_down_ = false;
        const bool inside = Inside(window, lparam);
        SetPushed(window, false);
        if (::GetCapture() == window) ::ReleaseCapture();
        // Last of all, after capture and pressed look are given up: a BN_CLICKED handler that
        // opens a dialog then finds the mouse free.
        if (inside) Click(window);
        return 0;
      }
      case WM_CAPTURECHANGED:
        // Another window took the capture during the press, so the press ends without a click.
        if (mouse_down_) {
          mouse_down_ = false;
          SetPushed(window, false);
        }
        return 0;
      case WM_KEYDOWN:
        // The dialog gets the first look at a key; one that it takes has no further effect on the
        // button.
        if (gui::IsDialogMessage(window, message, wparam, lparam)) return 0;
        // Space presses here and clicks at the key-up, so losing the focus in between cancels the
        // click.
        if (wparam == VK_SPACE && TypeOf(window) != BS_GROUPBOX) SetPushed(window, true);
        return 0;
      case WM_KEYUP:
        // Without the test of pushed_, a Space pressed in another window and released here would
        // click this button.
        if (wparam == VK_SPACE && pushed_) {
          SetPushed(window, false);
          Click(window);
        }
        return 0;
      case WM_CHAR:
      case WM_SYSCHAR:
      case WM_SYSKEYDOWN:
        if (gui::IsDialogMessage(window, message, wparam, lparam)) return 0;
        return Default(window, message, wparam, lparam);
      case WM_PAINT:
        Paint(window);
        return 0;
      default:
        return Default(window, message, wparam, lparam);
    }
  }

 private:
  static bool Inside(HWND window, LPARAM lparam) {
    CRect client;
    ::GetClientRect(window, &client);
    return client.PtInRect(CPoint(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)));
  }

  void SetPushed(HWND window, bool pushed) {
    // Mouse moves call this over and over during a press; a repaint is due when the state really
    // changes.
    if (pushed_ == pushed) return;
    pushed_ = pushed;
    ::InvalidateRect(window, nullptr, TRUE);
  }

  void SetCheck(HWND window, int check) {
    // Values outside the three states count as checked: 5 becomes BST_CHECKED. The indeterminate
    // state is kept for the two 3-state types and turns into checked for the others.
    if (check < BST_UNCHECKED || check > BST_INDETERMINATE) check = BST_CHECKED;
    const DWORD type = TypeOf(window);
    if (check == BST_INDETERMINATE && type != BS_3STATE && type != BS_AUTO3STATE) check = BST_CHECKED;
    if (check_ == check) return;
    check_ = check;
    ::InvalidateRect(window, nullptr, TRUE);
  }

  void Click(HWND window) {
    // A disabled button neither changes nor notifies, even when the click comes from BM_CLICK.
    if (!::IsWindowEnabled(window)) return;
    const DWORD type = TypeOf(window);
    switch (type) {
      case BS_AUTOCHECKBOX:
        SetCheck(window, check_ == BST_UNCHECKED ? BST_CHECKED : BST_UNCHECKED);
        break;
      case BS_AUTO3STATE:
        // Steps through unchecked, checked and indeterminate: 0, 1, 2 and back to 0.
        SetCheck(window, (check_ + 1) % 3);
        break;
      case BS_AUTORADIOBUTTON:
        for (const HWND other : GroupOf(window)) {
          // The class is compared first because the style bits that TypeOf reads mean something
          // else in a window of another class.
          if (other != window && GetWindowClassName(other) == GetWindowClassName(window) &&
              TypeOf(other) == BS_AUTORADIOBUTTON)
            ::SendMessage(other, BM_SETCHECK, BST_UNCHECKED, 0);
        }
        SetCheck(window, BST_CHECKED);
        break;
      default:
        break;
    }
    // Sent after the state change, so a parent that asks with BM_GETCHECK gets the new state. The
    // types without AUTO change nothing here and leave the check to the parent.
    NotifyParent(window, BN_CLICKED);
  }

  void Paint(HWND window) {
    CPaintDC dc(window);
    CRect rect;
    ::GetClientRect(window, &rect);
    const DWORD style = ::GetWindowStyle(window);
    const DWORD type = style & BS_TYPEMASK;
    const bool enabled = IsEnabledWindow(window);
    const bool focused = HasFocus(window);
    // Owner drawing leaves before the font is selected, so it has nothing to restore.
    if (type == BS_OWNERDRAW) {
      dc.FillSolidRect(&rect, GetSysColor(COLOR_BTNFACE));
      DrawOwner(window, dc, rect, enabled, focused);
      return;
    }
    CFont* old_font = dc.SelectObject(FontOf(window));
    dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
    const CString text = WindowText(window);
    if (IsPush(type)) {
      dc.FillSolidRect(&rect, GetSysColor(COLOR_BTNFACE));
      CRect inner = rect;
      DrawButtonFrame(dc, inner, pushed_, type == BS_DEFPUSHBUTTON);
      CRect label = inner;
      if (pushed_) label.OffsetRect(1, 1);
      if (style & BS_MULTILINE) {
        // Wrapped at blanks, the lines centred as a block.
        CRect measured = label;
        // DT_CALCRECT overwrites the rectangle it is given, so a copy is measured and label keeps
        // its full width for centring.
        dc.DrawText(text, &measured, DT_CENTER | DT_WORDBREAK | DT_CALCRECT);
        // A label 40 high with 26 of text starts 7 lower. Text taller than the label stays at its
        // top instead of moving above it.
        label.top += std::max(0, (label.Height() - measured.Height()) / 2);
        DrawControlText(dc, text, label, DT_CENTER | DT_WORDBREAK, enabled);
      } else {
        DrawControlText(dc, text, label, DT_CENTER | DT_VCENTER | DT_SINGLELINE, enabled);
      }
      if (focused) {
        CRect focus = inner;
        focus.DeflateRect(2, 2);
        dc.DrawFocusRect(&focus);
      }
    } else if (type == BS_GROUPBOX) {
      dc.FillSolidRect(&rect, GetSysColor(COLOR_BTNFACE));
      const CSize extent = dc.GetTextExtent(text);
      // The frame starts half a text height down, so its top line runs through the middle of the
      // caption: a height of 13 puts it at 6.
      const int half = extent.cy / 2;
      CRect frame(rect.left, rect.top + half, rect.right, rect.bottom);
      dc.DrawEdge(&frame, EDGE_ETCHED, BF_RECT);
      if (!text.IsEmpty()) {
        // Blanks out the frame behind the caption, with 2 pixels to spare on either side. A
        // caption 40 wide clears 8 to 52 and is drawn from 10 to 50.
        CRect label(rect.left + 8, rect.top, rect.left + 8 + extent.cx + 4, rect.top + extent.cy);
        dc.FillSolidRect(&label, GetSysColor(COLOR_BTNFACE));
        label.DeflateRect(2, 0);
        DrawControlText(dc, text, label, DT_LEFT | DT_SINGLELINE, enabled);
      }
    } else {
      dc.FillSolidRect(&rect, GetSysColor(COLOR_BTNFACE));
      constexpr int kBox = 13;
      const bool left_text = (style & BS_LEFTTEXT) != 0;
      const int top = rect.top + (rect.Height() - kBox) / 2;
      CRect box = left_text ? CRect(rect.right - kBox, top, rect.right, top + kBox)
                            : CRect(rect.left, top, rect.left + kBox, top + kBox);
      if (IsRadio(type))
        DrawRadio(dc, box, enabled);
      else
        DrawCheckBox(dc, box, enabled);
      CRect label = left_text ? CRect(rect.left, rect.top, box.left - 4, rect.bottom)
                              : CRect(box.right + 4, rect.top, rect.right, rect.bottom);
      const UINT format = (style & BS_MULTILINE) ? DT_WORDBREAK : (DT_SINGLELINE | DT_VCENTER);
      DrawControlText(dc, text, label, format | DT_LEFT, enabled);
      if (focused && !text.IsEmpty()) {
        CRect measured = label;
        dc.DrawText(text, &measured, format | DT_LEFT | DT_CALCRECT);
        // Moves the measured rectangle to where the vertically centred line is drawn: a label 20
        // high with a line of 14 needs 3 pixels.
        if (!(style & BS_MULTILINE)) measured.OffsetRect(0, (label.Height() - measured.Height()) / 2);
        measured.InflateRect(1, 1);
        // After growing by a pixel the rectangle may pass the client area, so it is cut back to
        // it.
        measured.IntersectRect(measured, rect);
        dc.DrawFocusRect(&measured);
      }
    }
    dc.SelectObject(old_font);
  }

  void DrawCheckBox(CDC& dc, CRect box, bool enabled) {
    const COLORREF fill =
        check_ == BST_INDETERMINATE || pushed_ || !enabled ? GetSysColor(COLOR_BTNFACE) : GetSysColor(COLOR_WINDOW);
    CRect edge = box;
    dc.DrawEdge(&edge, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    dc.FillSolidRect(&edge, fill);
    if (check_ == BST_UNCHECKED) return;
    const COLORREF mark =
        check_ == BST_INDETERMINATE || !enabled ? GetSysColor(COLOR_3DSHADOW) : GetSysColor(COLOR_WINDOWTEXT);
    // The classic tick: seven columns, three pixels high.
    const int x0 = edge.left + 1;
    const int y0 = edge.top + 3;
    // How far the top pixel of each column lies below y0. The mark sinks from 2 to 4 over the
    // first three columns, then climbs to 0 at the seventh.
    static constexpr int kDrop[7] = {2, 3, 4, 3, 2, 1, 0};
    for (int i = 0; i < 7; ++i)
      for (int j = 0; j < 3; ++j) dc.SetPixelV(x0 + i, y0 + kDrop[i] + j, mark);
  }

  void DrawRadio(CDC& dc, CRect box, bool enabled) {
    CPen shadow(PS_SOLID, 1, GetSysColor(COLOR_3DSHADOW));
    CBrush fill(pushed_ || !enabled ? GetSysColor(COLOR_BTNFACE) : GetSysColor(COLOR_WINDOW));
    CPen* old_pen = dc.SelectObject(&shadow);
    CBrush* old_brush = dc.SelectObject(&fill);
    dc.Ellipse(box.left, box.top, box.right - 1, box.bottom - 1);
    if (check_ == BST_CHECKED) {
      CBrush dot(enabled ? GetSysColor(COLOR_WINDOWTEXT) : GetSysColor(COLOR_3DSHADOW));
      CPen dot_pen(PS_SOLID, 1, enabled ? GetSysColor(COLOR_WINDOWTEXT) : GetSysColor(COLOR_3DSHADOW));
      dc.SelectObject(&dot);
      dc.SelectObject(&dot_pen);
      const CPoint c = box.CenterPoint();
      dc.Ellipse(c.x - 3, c.y - 3, c.x + 2, c.y + 2);
      // dot and dot_pen are destroyed at the end of this block, so the outer brush and pen must be
      // back in the DC before that.
      dc.SelectObject(&fill);
      dc.SelectObject(&shadow);
    }
    // The caller's brush and pen return before fill and shadow go out of scope.
    dc.SelectObject(old_brush);
    dc.SelectObject(old_pen);
  }

  void DrawOwner(HWND window, CDC& dc, const CRect& rect, bool enabled, bool focused) {
    DRAWITEMSTRUCT draw;
    draw.CtlType = ODT_BUTTON;
    draw.CtlID = static_cast<UINT>(::GetDlgCtrlID(window));
    draw.itemAction = ODA_DRAWENTIRE;
    draw.itemState = (pushed_ ? ODS_SELECTED : 0u) | (focused ? ODS_FOCUS : 0u) | (enabled ? 0u : ODS_DISABLED);
    draw.hwndItem = window;
    draw.hDC = &dc;
    draw.rcItem = rect;
    const HWND parent = ::GetParent(window);
    LRESULT handled = 0;
    // The message is sent, not posted, so draw may live on the stack. A non-zero answer means that
    // the parent has painted the button.
    if (parent) handled = ::SendMessage(parent, WM_DRAWITEM, draw.CtlID, reinterpret_cast<LPARAM>(&draw));
    if (handled) return;
    // Reflected to the button object, as the framework does for a parent that leaves it.
    if (auto* button = dynamic_cast<CButton*>(CWnd::FromHandle(window))) button->DrawItem(&draw);
  }

  int check_ = BST_UNCHECKED;
  // Set by the mouse, by Space or by BM_SETSTATE.
  bool pushed_ = false;
  // True from button down to release or loss of capture, even while the pointer is outside and
  // pushed_ is false.
  bool mouse_down_ = false;
};

}  // namespace

std::unique_ptr<WindowProcedure> MakeButtonProcedure() { return std::make_unique<ButtonProcedure>(); }

}  // namespace gui::controls
