#pragma once
// CWnd: the class framework's window object over the window model. A window made through CWnd has its
// messages delivered to WindowProc, which calls the On handlers; what a handler leaves to the default
// goes to DefWindowProc, which hands it to the procedure of the window's class (the standard controls
// register theirs) or does the framework's own default.

#include <functional>
#include <memory>

#include "framework/cstring.h"
#include "framework/gdi_types.h"
#include "framework/object.h"
#include "gui/api.h"
#include "window/message_loop.h"
#include "window/messages.h"
#include "window/window_model.h"

// An icon of the drawing layer (gui/resources.h).
struct IconHandle;
using HICON = IconHandle*;

// The behaviour of a window class: one object per window of the class, made when the window is made.
class GUI_API WindowProcedure {
 public:
  virtual ~WindowProcedure();
  virtual LRESULT Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam) = 0;
};

namespace gui {

using ProcedureFactory = std::function<std::unique_ptr<WindowProcedure>()>;
// Class names compare without case; registering a name again replaces its factory.
GUI_API void RegisterWindowClass(const char* class_name, ProcedureFactory factory);
GUI_API bool IsWindowClassRegistered(const char* class_name);
// A window of a registered class without a framework object (the controls of a dialog template); the
// window owns its procedure. 0 when the parent does not exist or the procedure refuses WM_CREATE.
GUI_API HWND CreateWindowOfClass(const WindowDescription& description);
// The built-in default of a message no procedure handled: text, font, icons, paint validation, close, the
// system commands (minimise, maximise, restore, close, and the move, which the display carries out).
GUI_API LRESULT DefaultWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// Whether the user asked to move the window by SC_MOVE since the last call (the display then lets the
// window system drag it); the request is taken.
GUI_API bool TakeSystemMoveRequest(HWND window);

}  // namespace gui

class GUI_API CWnd : public CObject {
  DECLARE_DYNAMIC(CWnd)

 public:
  CWnd();
  // Destroys a window still attached; PostNcDestroy is not called from here.
  ~CWnd() override;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  HWND m_hWnd = 0;
  HWND GetSafeHwnd() const { return m_hWnd; }
  operator HWND() const { return m_hWnd; }

  // The object attached to the handle, nullptr for a window made without one.
  static CWnd* FromHandle(HWND window);
  // The window loses its object: it keeps running on its class procedure.
  HWND Detach();
  // Takes over a window made without an object; its previous handler becomes the default procedure.
  BOOL SubclassWindow(HWND window);
  BOOL SubclassDlgItem(UINT id, CWnd* parent);

  // The class name picks the class procedure when one is registered under it. For a child the rectangle
  // is in the parent's client coordinates.
  virtual BOOL CreateEx(DWORD ex_style, LPCSTR class_name, LPCSTR title, DWORD style, const RECT& rect,
                        CWnd* parent_or_owner, UINT id);
  virtual BOOL Create(LPCSTR class_name, LPCSTR title, DWORD style, const RECT& rect, CWnd* parent, UINT id);
  virtual BOOL DestroyWindow();

  // Delivery of every message: dispatches to the handlers below.
  virtual LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam);
  // WM_COMMAND from a control or menu; answers TRUE when handled. The default passes a control's
  // notification on to nothing and answers FALSE.
  virtual BOOL OnCommand(WPARAM wparam, LPARAM lparam);
  virtual BOOL OnNotify(WPARAM wparam, LPARAM lparam, LRESULT* result);
  // After WM_NCDESTROY, with the handle already cleared: objects that own themselves delete here.
  virtual void PostNcDestroy();

  // Handlers; each default does what DefWindowProc does with the message.
  virtual int OnCreate();
  virtual void OnDestroy();
  virtual void OnPaint();
  virtual BOOL OnEraseBkgnd(CDC* dc);
  virtual void OnSize(UINT type, int cx, int cy);
  virtual void OnMove(int x, int y);
  virtual void OnShowWindow(BOOL show, UINT status);
  virtual void OnEnable(BOOL enable);
  virtual void OnClose();
  virtual void OnSetFocus(HWND old_focus);
  virtual void OnKillFocus(HWND new_focus);
  virtual void OnKeyDown(UINT key, UINT repeat, UINT flags);
  virtual void OnKeyUp(UINT key, UINT repeat, UINT flags);
  virtual void OnChar(UINT character, UINT repeat, UINT flags);
  virtual void OnSysKeyDown(UINT key, UINT repeat, UINT flags);
  virtual void OnMouseMove(UINT flags, CPoint point);
  virtual void OnLButtonDown(UINT flags, CPoint point);
  virtual void OnLButtonUp(UINT flags, CPoint point);
  virtual void OnLButtonDblClk(UINT flags, CPoint point);
  virtual void OnRButtonDown(UINT flags, CPoint point);
  virtual void OnRButtonUp(UINT flags, CPoint point);
  virtual void OnRButtonDblClk(UINT flags, CPoint point);
  virtual BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
  virtual BOOL OnSetCursor(HWND window, UINT hit_test, UINT message);
  virtual void OnTimer(UINT_PTR id);
  // scroll_bar is the scroll-bar control that sent it, 0 for the window's own bars.
  virtual void OnHScroll(UINT code, UINT position, HWND scroll_bar);
  virtual void OnVScroll(UINT code, UINT position, HWND scroll_bar);
  virtual void OnCaptureChanged(HWND new_capture);
  virtual void OnCancelMode();
  virtual UINT OnGetDlgCode();
  virtual void OnContextMenu(HWND window, CPoint screen_point);
  // WM_CTLCOLOR...: a child control asks for its colours; ctl_color is CTLCOLOR_EDIT ... A brush (with the
  // DC's colours set) makes the control paint in them; nullptr leaves it its own.
  virtual HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT ctl_color);
  virtual void OnSysCommand(UINT id, LPARAM lparam);
  // FALSE refuses the end of the desktop session.
  virtual BOOL OnQueryEndSession();
  virtual void OnEndSession(BOOL ending);

  // Wrappers of the window model.
  BOOL GetClientRect(RECT* rect) const { return ::GetClientRect(m_hWnd, rect); }
  BOOL GetWindowRect(RECT* rect) const { return ::GetWindowRect(m_hWnd, rect); }
  BOOL MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE) {
    return ::MoveWindow(m_hWnd, x, y, width, height, repaint);
  }
  BOOL MoveWindow(const RECT& rect, BOOL repaint = TRUE) {
    return ::MoveWindow(m_hWnd, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, repaint);
  }
  // A top-level window on its owner (or the one given) when that is shown, else on the work area, moved
  // inside the work area with its caption; a child in its parent's client area. The size stays.
  void CenterWindow(CWnd* alternate_owner = nullptr);
  BOOL ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
  BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
  BOOL EnableWindow(BOOL enable = TRUE) { return ::EnableWindow(m_hWnd, enable); }
  BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
  void Invalidate(BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, erase); }
  void InvalidateRect(const RECT* rect, BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, rect, erase); }
  void ValidateRect(const RECT* rect) { ::ValidateRect(m_hWnd, rect); }
  void UpdateWindow() { ::UpdateWindow(m_hWnd); }
  HWND SetFocus() { return ::SetFocus(m_hWnd); }
  static CWnd* GetFocus() { return FromHandle(::GetFocus()); }
  HWND SetCapture() { return ::SetCapture(m_hWnd); }
  static CWnd* GetCapture() { return FromHandle(::GetCapture()); }
  UINT_PTR SetTimer(UINT_PTR id, UINT period_ms) { return ::SetTimer(m_hWnd, id, period_ms); }
  BOOL KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
  LRESULT SendMessage(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
    return ::SendMessage(m_hWnd, message, wparam, lparam);
  }
  BOOL PostMessage(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
    return ::PostMessage(m_hWnd, message, wparam, lparam);
  }
  CWnd* GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
  HWND GetParentHandle() const { return ::GetParent(m_hWnd); }
  CWnd* GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
  int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
  DWORD GetStyle() const { return ::GetWindowStyle(m_hWnd); }
  BOOL ModifyStyle(DWORD remove, DWORD add);
  BOOL ClientToScreen(POINT* point) const { return ::ClientToScreen(m_hWnd, point); }
  BOOL ClientToScreen(RECT* rect) const;
  BOOL ScreenToClient(POINT* point) const { return ::ScreenToClient(m_hWnd, point); }
  BOOL ScreenToClient(RECT* rect) const;
  void SetWindowText(LPCSTR text) { SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)); }
  void GetWindowText(CString& text) const;
  int GetWindowTextLength() const;
  // The font is a handle of the drawing layer (CFont::FromHandle gives the object back), kept by the
  // window through WM_SETFONT; 0 stands for the system font.
  void SetFont(HFONT font, BOOL redraw = TRUE) { SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw); }
  HFONT GetFontHandle() const;
  // ICON_BIG or ICON_SMALL; each answers the previous icon.
  HICON SetIcon(HICON icon, BOOL big);
  HICON GetIcon(BOOL big) const;
  // A client DC (see gui/surface.h), given back with ReleaseDC.
  CDC* GetDC();
  int ReleaseDC(CDC* dc);

 private:
  friend struct CWndAccess;
  std::unique_ptr<WindowProcedure> procedure_;  // of the window's class, when one is registered
  WindowHandler previous_;                      // of a subclassed window
  LRESULT Deliver(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
};
