// The "STATIC" class: labels, frames, filled rectangles and bitmaps.

#include <cstdlib>

#include "control_support.h"
#include "gui/resources.h"
#include "gui/surface.h"
#include "gui/system_metrics.h"
#include "gui_controls/dialog.h"
#include "procedures.h"

namespace gui::controls {
namespace {

// Paints a static and answers its messages. The style is read again for each message, so a changed
// style counts from the next one on; only the image is kept here.
class StaticProcedure : public WindowProcedure {
 public:
  LRESULT Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override {
    const DWORD style = ::GetWindowStyle(window);
    switch (message) {
      case WM_CREATE:
        // The window text holds the bitmap's name at this point. It is read just this once: a
        // later WM_SETTEXT changes the text but loads no other bitmap.
        if ((style & SS_TYPEMASK) == SS_BITMAP) LoadNamedBitmap(window);
        return 0;
      case WM_GETDLGCODE:
        return DLGC_STATIC;
      case WM_NCHITTEST:
        // Only a static that notifies takes the mouse; any other lets it through to its parent.
        return (style & SS_NOTIFY) ? 1 : HTTRANSPARENT;
      case STM_SETIMAGE:
      case STM_SETICON: {
        HBITMAP old = bitmap_;
        // STM_SETIMAGE carries the handle in lparam, STM_SETICON in wparam. Both end in the same
        // field, so an icon is kept as an HBITMAP and cast back to HICON when it is painted.
        bitmap_ = reinterpret_cast<HBITMAP>(message == STM_SETIMAGE ? lparam : static_cast<LPARAM>(wparam));
        owned_.DeleteObject();
        ::InvalidateRect(window, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
      }
      case STM_GETIMAGE:
      case STM_GETICON:
        return reinterpret_cast<LRESULT>(bitmap_);
      case WM_SETTEXT: {
        const LRESULT result = Default(window, message, wparam, lparam);
        ::InvalidateRect(window, nullptr, TRUE);
        return result;
      }
      case WM_ENABLE:
        ::InvalidateRect(window, nullptr, TRUE);
        if (style & SS_NOTIFY) NotifyParent(window, wparam ? STN_ENABLE : STN_DISABLE);
        return 0;
      case WM_LBUTTONDOWN:
        // The style is checked here as well, since a message sent straight to the window skips the
        // hit test.
        if (style & SS_NOTIFY) NotifyParent(window, STN_CLICKED);
        return 0;
      case WM_LBUTTONDBLCLK:
        if (style & SS_NOTIFY) NotifyParent(window, STN_DBLCLK);
        return 0;
      case WM_PAINT:
        Paint(window, style);
        return 0;
      default:
        return Default(window, message, wparam, lparam);
    }
  }

 private:
  // A bitmap static names its bitmap in its text: "#123" or a resource name.
  void LoadNamedBitmap(HWND window) {
    const CString name = WindowText(window);
    if (name.IsEmpty()) return;
    // The number ends at the first character that is no digit: "#12a" loads resource 12, and "#a"
    // asks for 0.
    const BOOL loaded = name[0] == '#' ? owned_.LoadBitmap(static_cast<UINT>(std::atoi(name.c_str() + 1)))
                                       : owned_.LoadBitmap(name.c_str());
    // A failed load leaves bitmap_ null, and the static then paints as a plain face.
    if (loaded) bitmap_ = owned_.m_hObject;
  }

  void Paint(HWND window, DWORD style) {
    CPaintDC dc(window);
    CRect rect;
    ::GetClientRect(window, &rect);
    const DWORD type = style & SS_TYPEMASK;
    // BF_ADJUST shrinks rect by the edge, so that whatever the type draws next stays inside it: a
    // client of 100 by 20 leaves 98 by 18.
    if (style & SS_SUNKEN) {
      dc.FillSolidRect(&rect, GetSysColor(COLOR_BTNFACE));
      dc.DrawEdge(&rect, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    }
    switch (type) {
      case SS_BLACKRECT:
        dc.FillSolidRect(&rect, GetSysColor(COLOR_3DDKSHADOW));
        return;
      case SS_GRAYRECT:
        dc.FillSolidRect(&rect, GetSysColor(COLOR_3DSHADOW));
        return;
      case SS_WHITERECT:
        dc.FillSolidRect(&rect, GetSysColor(COLOR_3DHILIGHT));
        return;
      case SS_BLACKFRAME:
        dc.FrameRect(&rect, SysColorBrush(COLOR_3DDKSHADOW));
        return;
      case SS_GRAYFRAME:
        dc.FrameRect(&rect, SysColorBrush(COLOR_3DSHADOW));
        return;
      case SS_WHITEFRAME:
        dc.FrameRect(&rect, SysColorBrush(COLOR_3DHILIGHT));
        return;
      case SS_ETCHEDFRAME:
        dc.DrawEdge(&rect, EDGE_ETCHED, BF_RECT);
        return;
      case SS_ETCHEDHORZ:
        dc.DrawEdge(&rect, EDGE_ETCHED, BF_TOP);
        return;
      case SS_ETCHEDVERT:
        dc.DrawEdge(&rect, EDGE_ETCHED, BF_LEFT);
        return;
      case SS_BITMAP:
        PaintBitmap(dc, rect, style);
        return;
      case SS_ICON:
        // The icon at the static's top left corner, over the parent's face.
        dc.FillSolidRect(&rect, GetSysColor(COLOR_BTNFACE));
        if (bitmap_) dc.DrawIcon(rect.left, rect.top, reinterpret_cast<HICON>(bitmap_));
        return;
      case SS_OWNERDRAW:
        PaintOwner(window, dc, rect);
        return;
      default:
        break;
    }
    // A text static asks its parent for its colours and background brush, as the system's statics do.
    CBrush* brush = AskControlColors(window, ::GetParent(window), dc, WM_CTLCOLORSTATIC, GetSysColor(COLOR_WINDOWTEXT),
                                     GetSysColor(COLOR_BTNFACE));
    // A sunken static already has its face from above, so the parent's brush counts only for a
    // flat one. The parent is asked for the colours either way.
    if (!(style & SS_SUNKEN)) {
      if (brush)
        dc.FillRect(&rect, brush);
      else
        dc.FillSolidRect(&rect, GetSysColor(COLOR_BTNFACE));
    }
    UINT format = DT_EXPANDTABS;
    if (type == SS_CENTER)
      format |= DT_CENTER | DT_WORDBREAK;
    else if (type == SS_RIGHT)
      format |= DT_RIGHT | DT_WORDBREAK;
    else if (type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP)
      format |= DT_LEFT | DT_SINGLELINE;
    else
      format |= DT_LEFT | DT_WORDBREAK;
    if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
    // DT_VCENTER works only on a single line, so wrapping has to go: SS_CENTER with SS_CENTERIMAGE
    // loses DT_WORDBREAK and ends with DT_CENTER, DT_SINGLELINE and DT_VCENTER.
    if (style & SS_CENTERIMAGE) format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
    CFont* old_font = dc.SelectObject(FontOf(window));
    DrawControlText(dc, WindowText(window), rect, format, IsEnabledWindow(window));
    dc.SelectObject(old_font);
  }

  void PaintBitmap(CDC& dc, const CRect& rect, DWORD style) {
    dc.FillSolidRect(&rect, GetSysColor(COLOR_BTNFACE));
    CBitmap* bitmap = bitmap_ ? CBitmap::FromHandle(bitmap_) : nullptr;
    if (!bitmap) return;
    BITMAP info;
    bitmap->GetBitmap(&info);
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap* old = memory.SelectObject(bitmap);
    int x = rect.left, y = rect.top;
    if (style & SS_CENTERIMAGE) {
      // In a client 100 wide, a bitmap 40 wide moves right by 30. One 120 wide moves by -10 and
      // loses as much on the left as on the right, since nothing is scaled.
      x += (rect.Width() - info.bmWidth) / 2;
      y += (rect.Height() - info.bmHeight) / 2;
    }
    dc.BitBlt(x, y, info.bmWidth, info.bmHeight, &memory, 0, 0, SRCCOPY);
    // The bitmap must leave the memory DC before that DC is destroyed, or it would still count as
    // selected at the next paint.
    memory.SelectObject(old);
  }

  void PaintOwner(HWND window, CDC& dc, const CRect& rect) {
    DRAWITEMSTRUCT draw;
    draw.CtlType = ODT_STATIC;
    draw.CtlID = static_cast<UINT>(::GetDlgCtrlID(window));
    draw.itemAction = ODA_DRAWENTIRE;
    draw.itemState = IsEnabledWindow(window) ? 0u : ODS_DISABLED;
    draw.hwndItem = window;
    // The parent gets the address of the CDC in this field. The CDC and the struct are both locals
    // of this paint, so the parent may use them only until SendMessage returns.
    draw.hDC = &dc;
    draw.rcItem = rect;
    if (const HWND parent = ::GetParent(window))
      ::SendMessage(parent, WM_DRAWITEM, draw.CtlID, reinterpret_cast<LPARAM>(&draw));
  }

  // The handle to paint, or null. It is either the one in owned_ or one that came by message,
  // which this class does not delete.
  HBITMAP bitmap_ = nullptr;
  // Holds only a bitmap loaded by name, and gives it up when a message sets another image.
  CBitmap owned_;
};

}  // namespace

std::unique_ptr<WindowProcedure> MakeStaticProcedure() { return std::make_unique<StaticProcedure>(); }

}  // namespace gui::controls
