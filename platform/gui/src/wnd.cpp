/*
 * Connects window handles to CWnd objects and supplies the default handling of messages. A message
 * for an attached window goes through Deliver to WindowProc, which unpacks it for an On...
 * handler; the base handlers mostly repack it for CWnd::DefWindowProc, which tries the subclassed
 * handler, then the class procedure, then gui::DefaultWindowProc. The maps at the top are keyed by
 * handle and shared by all windows, so their entries must be dropped when a window ends or is
 * detached. An object is bound to its window by the first message during creation and released
 * after WM_NCDESTROY.
 */
#include "gui/wnd.h"

#include <strings.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace {

// Makes class names compare without regard to case, so "Button" and "BUTTON" are the same key.
struct NoCase {
  bool operator()(const std::string& a, const std::string& b) const { return strcasecmp(a.c_str(), b.c_str()) < 0; }
};

std::map<std::string, gui::ProcedureFactory, NoCase>& Classes() {
  static std::map<std::string, gui::ProcedureFactory, NoCase> classes;
  return classes;
}

// Holds at most one object per window. It does not own the objects; SubclassWindow and Deliver add
// entries, while Detach, the destructor and WM_NCDESTROY remove them.
std::map<HWND, CWnd*>& Objects() {
  static std::map<HWND, CWnd*> objects;
  return objects;
}

// What the default keeps per window: the font set by WM_SETFONT.
std::map<HWND, HFONT>& Fonts() {
  static std::map<HWND, HFONT> fonts;
  return fonts;
}

// The icons set by WM_SETICON (big and small) and the windows whose move the user asked for by SC_MOVE.
std::map<HWND, std::pair<HICON, HICON>>& Icons() {
  static std::map<HWND, std::pair<HICON, HICON>> icons;
  return icons;
}

// An entry stays until TakeSystemMoveRequest consumes it or the window is destroyed.
std::set<HWND>& MoveRequests() {
  static std::set<HWND> requests;
  return requests;
}

LRESULT SystemCommand(HWND window, UINT command) {
  // The low four bits of a system command carry extra detail, so they are masked off first: 0xF012
  // becomes 0xF010, SC_MOVE.
  switch (command & 0xFFF0u) {
    case SC_MOVE:
      MoveRequests().insert(window);
      return 0;
    case SC_MINIMIZE:
      ::ShowWindow(window, SW_MINIMIZE);
      return 0;
    case SC_MAXIMIZE:
      ::ShowWindow(window, SW_SHOWMAXIMIZED);
      return 0;
    case SC_RESTORE:
      ::ShowWindow(window, SW_RESTORE);
      return 0;
    // Goes through WM_CLOSE rather than destroying the window directly, so that an OnClose
    // override can decide.
    case SC_CLOSE:
      ::SendMessage(window, WM_CLOSE, 0, 0);
      return 0;
    default:
      return 0;
  }
}

// Gives null both for an unregistered class and for one registered with an empty factory; callers
// then fall back on DefaultWindowProc.
std::unique_ptr<WindowProcedure> MakeProcedure(const std::string& class_name) {
  const auto it = Classes().find(class_name);
  return it == Classes().end() || !it->second ? nullptr : it->second();
}

// The window made with an object gets its handle before WM_CREATE reaches it.
CWnd* g_creating = nullptr;

}  // namespace

struct CWndAccess {
  static LRESULT Deliver(CWnd* wnd, HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return wnd->Deliver(window, message, wparam, lparam);
  }
};

WindowProcedure::~WindowProcedure() = default;

namespace gui {

// Registering a name again replaces the factory for later windows; those already made keep their
// procedure. A null name counts as the empty name.
void RegisterWindowClass(const char* class_name, ProcedureFactory factory) {
  Classes()[class_name ? class_name : ""] = std::move(factory);
}

bool IsWindowClassRegistered(const char* class_name) { return Classes().count(class_name ? class_name : "") != 0; }

HWND CreateWindowOfClass(const WindowDescription& description) {
  // Shared ownership lets the handler below be copied while each copy uses the same procedure,
  // which lives as long as the last of them.
  std::shared_ptr<WindowProcedure> procedure = MakeProcedure(description.class_name);
  return window::CreateWindowModel(description, [procedure](HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (procedure) return procedure->Handle(window, message, wparam, lparam);
    return DefaultWindowProc(window, message, wparam, lparam);
  });
}

namespace {

// The window or one of its descendants.
bool WithinWindow(HWND window, HWND inner) {
  // Climbs from the inner window through its parents. A null inner window, as when nothing has the
  // focus, gives false.
  for (; inner; inner = ::GetParent(inner))
    if (inner == window) return true;
  return false;
}

}  // namespace

// The last stop for a message that nothing else has handled. Messages not listed here answer 0.
LRESULT DefaultWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_ACTIVATE:
      // An activated window takes the keyboard unless it already holds it inside.
      if (LOWORD(static_cast<UINT_PTR>(wparam)) != 0 && !::IsIconic(window) && !WithinWindow(window, ::GetFocus()))
        ::SetFocus(window);
      return 0;
    case WM_SETTEXT:
      return window::SetWindowTitle(window, reinterpret_cast<const char*>(lparam));
    case WM_GETTEXT: {
      char* buffer = reinterpret_cast<char*>(lparam);
      if (!buffer || wparam == 0) return 0;
      const std::string title = GetWindowTitle(window);
      // The size in wparam includes the terminator, and the check for 0 above keeps the
      // subtraction from wrapping. The title "Hello" with a size of 4 is cut to "Hel" and answers
      // 3.
      const std::size_t n = std::min<std::size_t>(title.size(), wparam - 1);
      std::memcpy(buffer, title.data(), n);
      buffer[n] = '\0';
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(GetWindowTitle(window).size());
    case WM_SETFONT:
      // Only the handle is remembered. WM_GETFONT answers the same handle, or 0 if none was ever
      // set.
      Fonts()[window] = reinterpret_cast<HFONT>(wparam);
      if (LOWORD(static_cast<UINT_PTR>(lparam))) ::InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_GETFONT: {
      const auto it = Fonts().find(window);
      return it == Fonts().end() ? 0 : reinterpret_cast<LRESULT>(it->second);
    }
    case WM_SETREDRAW:
      window::SetRedraw(window, wparam != 0);
      return 0;
    case WM_PAINT:
      window::TakeUpdateRect(window, nullptr);
      return 0;
    case WM_CLOSE:
      ::DestroyWindow(window);
      return 0;
    case WM_ERASEBKGND:
      // Reports the background as erased although nothing is drawn here.
      return 1;
    case WM_SETCURSOR:
      // A child leaves the cursor to its parent first, as the system does.
      if (const HWND parent = ::GetParent(window)) return ::SendMessage(parent, WM_SETCURSOR, wparam, lparam);
      return 0;
    case WM_SYSCOMMAND:
      return SystemCommand(window, static_cast<UINT>(wparam));
    case WM_SETICON: {
      // The first icon set for a window creates a pair of null handles, so the previous icon
      // answered is null. Every wparam other than ICON_BIG selects the small slot.
      auto& icons = Icons()[window];
      HICON& slot = wparam == ICON_BIG ? icons.first : icons.second;
      const HICON previous = slot;
      slot = reinterpret_cast<HICON>(lparam);
      return reinterpret_cast<LRESULT>(previous);
    }
    case WM_GETICON: {
      const auto it = Icons().find(window);
      if (it == Icons().end()) return 0;
      return reinterpret_cast<LRESULT>(wparam == ICON_BIG ? it->second.first : it->second.second);
    }
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_NCDESTROY:
      // Drops everything kept under this handle, so that the maps do not hold entries for windows
      // that no longer exist.
      Fonts().erase(window);
      Icons().erase(window);
      MoveRequests().erase(window);
      return 0;
    default:
      return 0;
  }
}

// Reading the request also clears it. Several SC_MOVE commands before a call count as one, since
// the set holds a window once.
bool TakeSystemMoveRequest(HWND window) { return MoveRequests().erase(window) > 0; }

}  // namespace gui

IMPLEMENT_DYNAMIC(CWnd, CObject)

CWnd::CWnd() = default;

CWnd::~CWnd() {
  if (m_hWnd && ::IsWindow(m_hWnd)) {
    const HWND window = m_hWnd;
    // The window goes on without the object that is ending; its messages take the default.
    Objects().erase(window);
    // Must be cleared before the window is destroyed: Deliver then finds that the handles differ
    // and sends the closing messages to gui::DefaultWindowProc instead of the handlers of a
    // half-destroyed object.
    m_hWnd = 0;
    ::DestroyWindow(window);
  }
}

// Answers null for a window that has no object attached; no temporary object is made.
CWnd* CWnd::FromHandle(HWND window) {
  const auto it = Objects().find(window);
  return it == Objects().end() ? nullptr : it->second;
}

// Parts the object from its window and leaves the window alive. The installed handler captures
// this object, so it has to be replaced before the object may go away.
HWND CWnd::Detach() {
  const HWND window = std::exchange(m_hWnd, 0);
  if (!window) return 0;
  Objects().erase(window);
  if (previous_) {
    // A subclassed window gets back the handler it had before, and previous_ is left empty for the
    // next use.
    window::ReplaceHandler(window, std::exchange(previous_, {}));
  } else {
    // A window made by CreateEx has no earlier handler, so its class procedure moves into a new
    // one and goes on serving the window with its state intact.
    std::shared_ptr<WindowProcedure> procedure(std::move(procedure_));
    window::ReplaceHandler(window, [procedure](HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
      return procedure ? procedure->Handle(w, message, wparam, lparam)
                       : gui::DefaultWindowProc(w, message, wparam, lparam);
    });
  }
  return window;
}

BOOL CWnd::SubclassWindow(HWND window) {
  // Refuses if this object already has a window, if the handle is not a window, or if another
  // object is attached to it. That keeps the one-to-one relation between objects and windows.
  if (m_hWnd || !::IsWindow(window) || FromHandle(window)) return FALSE;
  // The replaced handler is kept because DefWindowProc forwards to it and Detach restores it.
  previous_ = window::ReplaceHandler(window, [this](HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
    return CWndAccess::Deliver(this, w, message, wparam, lparam);
  });
  m_hWnd = window;
  Objects()[window] = this;
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  return parent ? SubclassWindow(::GetDlgItem(parent->m_hWnd, static_cast<int>(id))) : FALSE;
}

// m_hWnd is not set here but in Deliver, by the first message that arrives while CreateWindowModel
// is still running. The extended style is ignored.
BOOL CWnd::CreateEx(DWORD /*ex_style*/, LPCSTR class_name, LPCSTR title, DWORD style, const RECT& rect,
                    CWnd* parent_or_owner, UINT id) {
  if (m_hWnd) return FALSE;
  WindowDescription description;
  description.class_name = class_name ? class_name : "";
  description.title = title ? title : "";
  description.style = style;
  description.rect = rect;
  description.id = id;
  // The same argument serves as the parent of a child window and as the owner of any other.
  const HWND relative = parent_or_owner ? parent_or_owner->m_hWnd : 0;
  if (style & WS_CHILD)
    description.parent = relative;
  else
    description.owner = relative;
  // Must exist before the window does, because WM_CREATE already passes through DefWindowProc to
  // the class procedure.
  procedure_ = MakeProcedure(description.class_name);
  // Creation can nest: if OnCreate of a parent creates a child, the child takes this place for the
  // duration and the parent is put back afterwards.
  CWnd* const outer = std::exchange(g_creating, this);
  const HWND window =
      window::CreateWindowModel(description, [this](HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
        return CWndAccess::Deliver(this, w, message, wparam, lparam);
      });
  g_creating = outer;
  // Deliver may have stored the handle before creation failed, so it is cleared along with the
  // procedure; otherwise the next CreateEx would refuse.
  if (!window) {
    procedure_.reset();
    m_hWnd = 0;
    return FALSE;
  }
  return TRUE;
}

BOOL CWnd::Create(LPCSTR class_name, LPCSTR title, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateEx(0, class_name, title, style | WS_CHILD, rect, parent, id);
}

BOOL CWnd::DestroyWindow() { return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE; }

// The entry point for all messages of an attached window. It binds the object at the start of
// creation and unbinds it after the last message.
LRESULT CWnd::Deliver(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (!m_hWnd && g_creating == this) {  // WM_CREATE arrives before CreateWindowModel answers
    m_hWnd = window;
    Objects()[window] = this;
  }
  // Covers messages that arrive when the object is not bound to this window, for instance from its
  // own destructor.
  if (m_hWnd != window) return gui::DefaultWindowProc(window, message, wparam, lparam);
  const LRESULT result = WindowProc(message, wparam, lparam);
  // Cleared only after WindowProc returns, since handling this message still uses the procedure or
  // the previous handler. The handle is reset before PostNcDestroy, so a destructor run from there
  // does not destroy the window again.
  if (message == WM_NCDESTROY) {
    Objects().erase(window);
    m_hWnd = 0;
    procedure_.reset();
    previous_ = {};
    PostNcDestroy();  // may delete this
  }
  // The answer is held in a local because the object may no longer exist here.
  return result;
}

// Passes a message to whatever stood beneath the object: the replaced handler of a subclassed
// window first, then the class procedure of one made by CreateEx, and the common default if there
// is neither.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (previous_) return previous_(m_hWnd, message, wparam, lparam);
  if (procedure_) return procedure_->Handle(m_hWnd, message, wparam, lparam);
  return gui::DefaultWindowProc(m_hWnd, message, wparam, lparam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  // Coordinates are read as signed words, so a low word of 0xFFF6 is -10. The point has meaning
  // only for messages that carry one.
  const CPoint point(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
  // Cut to 32 bits for flags, key codes and commands; cases that carry a handle or pointer use
  // wparam itself.
  const UINT w32 = static_cast<UINT>(wparam);
  const UINT repeat = LOWORD(static_cast<UINT_PTR>(lparam));
  const UINT key_flags = HIWORD(static_cast<UINT_PTR>(lparam));
  switch (message) {
    case WM_CREATE:
      // The class procedure runs first, so OnCreate can rely on its set-up. An answer of -1 from
      // it skips OnCreate.
      if (DefWindowProc(message, wparam, lparam) == -1) return -1;
      return OnCreate();
    case WM_DESTROY:
      OnDestroy();
      return 0;
    case WM_NCDESTROY:
      return DefWindowProc(message, wparam, lparam);
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_ERASEBKGND:
      return OnEraseBkgnd(reinterpret_cast<HDC>(wparam));
    case WM_SIZE:
      // Sizes are taken as unsigned words, unlike the signed position that WM_MOVE reads from the
      // point.
      OnSize(w32, LOWORD(static_cast<UINT_PTR>(lparam)), HIWORD(static_cast<UINT_PTR>(lparam)));
      return 0;
    case WM_MOVE:
      OnMove(point.x, point.y);
      return 0;
    case WM_SHOWWINDOW:
      OnShowWindow(static_cast<BOOL>(wparam), static_cast<UINT>(lparam));
      return 0;
    case WM_ENABLE:
      OnEnable(static_cast<BOOL>(wparam));
      return 0;
    case WM_CLOSE:
      OnClose();
      return 0;
    case WM_SETFOCUS:
      OnSetFocus(static_cast<HWND>(wparam));
      return 0;
    case WM_KILLFOCUS:
      OnKillFocus(static_cast<HWND>(wparam));
      return 0;
    case WM_KEYDOWN:
      OnKeyDown(w32, repeat, key_flags);
      return 0;
    case WM_KEYUP:
      OnKeyUp(w32, repeat, key_flags);
      return 0;
    case WM_CHAR:
      OnChar(w32, repeat, key_flags);
      return 0;
    case WM_SYSKEYDOWN:
      OnSysKeyDown(w32, repeat, key_flags);
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(w32, point);
      return 0;
    case WM_LBUTTONDOWN:
      OnLButtonDown(w32, point);
      return 0;
    case WM_LBUTTONUP:
      OnLButtonUp(w32, point);
      return 0;
    case WM_LBUTTONDBLCLK:
      OnLButtonDblClk(w32, point);
      return 0;
    case WM_RBUTTONDOWN:
      OnRButtonDown(w32, point);
      return 0;
    case WM_RBUTTONUP:
      OnRButtonUp(w32, point);
      return 0;
    case WM_RBUTTONDBLCLK:
      OnRButtonDblClk(w32, point);
      return 0;
    case WM_MOUSEWHEEL:
      // The wheel delta is signed: the cast turns a high word of 0xFF88 into -120.
      return OnMouseWheel(LOWORD(wparam), static_cast<short>(HIWORD(wparam)), point);
    case WM_SETCURSOR:
      return OnSetCursor(static_cast<HWND>(wparam), LOWORD(static_cast<UINT_PTR>(lparam)),
                         HIWORD(static_cast<UINT_PTR>(lparam)));
    case WM_TIMER:
      OnTimer(static_cast<UINT_PTR>(wparam));
      return 0;
    case WM_HSCROLL:
      OnHScroll(LOWORD(wparam), HIWORD(wparam), static_cast<HWND>(lparam));
      return 0;
    case WM_VSCROLL:
      OnVScroll(LOWORD(wparam), HIWORD(wparam), static_cast<HWND>(lparam));
      return 0;
    case WM_CAPTURECHANGED:
      OnCaptureChanged(static_cast<HWND>(lparam));
      return 0;
    case WM_CANCELMODE:
      OnCancelMode();
      return 0;
    case WM_GETDLGCODE:
      return OnGetDlgCode();
    case WM_CONTEXTMENU:
      OnContextMenu(static_cast<HWND>(wparam), point);
      return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      // These messages are numbered consecutively, so the difference is an index from 0 for a
      // message box to 6 for a static control. The CWnd passed is null if the control has no
      // object attached.
      return reinterpret_cast<LRESULT>(OnCtlColor(reinterpret_cast<HDC>(wparam), FromHandle(static_cast<HWND>(lparam)),
                                                  message - WM_CTLCOLORMSGBOX));
    case WM_SYSCOMMAND:
      OnSysCommand(w32, lparam);
      return 0;
    case WM_QUERYENDSESSION:
      return OnQueryEndSession();
    case WM_ENDSESSION:
      OnEndSession(w32 != 0);
      return 0;
    case WM_COMMAND:
      // A true answer means the command was handled and ends it here; otherwise the layer beneath
      // gets the original message.
      if (OnCommand(wparam, lparam)) return 0;
      return DefWindowProc(message, wparam, lparam);
    case WM_NOTIFY: {
      // Whether the notification was handled and what it answers are separate, so a handler can
      // answer 0 and still stop the default.
      LRESULT result = 0;
      if (OnNotify(wparam, lparam, &result)) return result;
      return DefWindowProc(message, wparam, lparam);
    }
    default:
      return DefWindowProc(message, wparam, lparam);
  }
}

BOOL CWnd::OnCommand(WPARAM, LPARAM) { return FALSE; }
BOOL CWnd::OnNotify(WPARAM, LPARAM, LRESULT*) { return FALSE; }
// Called by Deliver as its last use of the object, so an override may delete the object here.
void CWnd::PostNcDestroy() {}

namespace {
// Repacks a handler's arguments for the default, which gets what the message carried.
LPARAM Pack(CPoint p) { return MAKELPARAM(p.x, p.y); }
// The reverse of the split in WindowProc: repeat 1 with flags 0x0100 becomes 0x01000001.
LPARAM PackKey(UINT repeat, UINT flags) { return MAKELPARAM(static_cast<int>(repeat), static_cast<int>(flags)); }
}  // namespace

// Does not call the default, because WindowProc has already done so before this handler.
int CWnd::OnCreate() { return 0; }
void CWnd::OnDestroy() { DefWindowProc(WM_DESTROY, 0, 0); }
void CWnd::OnPaint() { DefWindowProc(WM_PAINT, 0, 0); }
BOOL CWnd::OnEraseBkgnd(CDC* dc) {
  return static_cast<BOOL>(DefWindowProc(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0));
}
void CWnd::OnSize(UINT type, int cx, int cy) { DefWindowProc(WM_SIZE, type, MAKELPARAM(cx, cy)); }
void CWnd::OnMove(int x, int y) { DefWindowProc(WM_MOVE, 0, MAKELPARAM(x, y)); }
void CWnd::OnShowWindow(BOOL show, UINT status) { DefWindowProc(WM_SHOWWINDOW, static_cast<WPARAM>(show), status); }
void CWnd::OnEnable(BOOL enable) { DefWindowProc(WM_ENABLE, static_cast<WPARAM>(enable), 0); }
// The common default destroys the window on this message, so an override that does not call this
// one can keep the window open.
void CWnd::OnClose() { DefWindowProc(WM_CLOSE, 0, 0); }
void CWnd::OnSetFocus(HWND old_focus) { DefWindowProc(WM_SETFOCUS, old_focus, 0); }
void CWnd::OnKillFocus(HWND new_focus) { DefWindowProc(WM_KILLFOCUS, new_focus, 0); }
void CWnd::OnKeyDown(UINT key, UINT repeat, UINT flags) { DefWindowProc(WM_KEYDOWN, key, PackKey(repeat, flags)); }
void CWnd::OnKeyUp(UINT key, UINT repeat, UINT flags) { DefWindowProc(WM_KEYUP, key, PackKey(repeat, flags)); }
void CWnd::OnChar(UINT character, UINT repeat, UINT flags) {
  DefWindowProc(WM_CHAR, character, PackKey(repeat, flags));
}
void CWnd::OnSysKeyDown(UINT key, UINT repeat, UINT flags) {
  DefWindowProc(WM_SYSKEYDOWN, key, PackKey(repeat, flags));
}
void CWnd::OnMouseMove(UINT flags, CPoint point) { DefWindowProc(WM_MOUSEMOVE, flags, Pack(point)); }
void CWnd::OnLButtonDown(UINT flags, CPoint point) { DefWindowProc(WM_LBUTTONDOWN, flags, Pack(point)); }
void CWnd::OnLButtonUp(UINT flags, CPoint point) { DefWindowProc(WM_LBUTTONUP, flags, Pack(point)); }
void CWnd::OnLButtonDblClk(UINT flags, CPoint point) { DefWindowProc(WM_LBUTTONDBLCLK, flags, Pack(point)); }
void CWnd::OnRButtonDown(UINT flags, CPoint point) { DefWindowProc(WM_RBUTTONDOWN, flags, Pack(point)); }
void CWnd::OnRButtonUp(UINT flags, CPoint point) { DefWindowProc(WM_RBUTTONUP, flags, Pack(point)); }
void CWnd::OnRButtonDblClk(UINT flags, CPoint point) { DefWindowProc(WM_RBUTTONDBLCLK, flags, Pack(point)); }
// Puts the delta back into the high word, from which WindowProc took it.
BOOL CWnd::OnMouseWheel(UINT flags, short delta, CPoint point) {
  return static_cast<BOOL>(DefWindowProc(WM_MOUSEWHEEL, MAKEWPARAM(static_cast<int>(flags), delta), Pack(point)));
}
BOOL CWnd::OnSetCursor(HWND window, UINT hit_test, UINT message) {
  return static_cast<BOOL>(
      DefWindowProc(WM_SETCURSOR, window, MAKELPARAM(static_cast<int>(hit_test), static_cast<int>(message))));
}
void CWnd::OnTimer(UINT_PTR id) { DefWindowProc(WM_TIMER, id, 0); }
void CWnd::OnHScroll(UINT code, UINT position, HWND scroll_bar) {
  DefWindowProc(WM_HSCROLL, MAKEWPARAM(static_cast<int>(code), static_cast<int>(position)), scroll_bar);
}
void CWnd::OnVScroll(UINT code, UINT position, HWND scroll_bar) {
  DefWindowProc(WM_VSCROLL, MAKEWPARAM(static_cast<int>(code), static_cast<int>(position)), scroll_bar);
}
void CWnd::OnCaptureChanged(HWND new_capture) { DefWindowProc(WM_CAPTURECHANGED, 0, new_capture); }
void CWnd::OnCancelMode() { DefWindowProc(WM_CANCELMODE, 0, 0); }
HBRUSH CWnd::OnCtlColor(CDC* dc, CWnd*, UINT ctl_color) {
  // The control's own handle is gone by now; the default answers no brush whatever it is given.
  return reinterpret_cast<HBRUSH>(DefWindowProc(WM_CTLCOLORMSGBOX + ctl_color, reinterpret_cast<WPARAM>(dc), 0));
}
void CWnd::OnSysCommand(UINT id, LPARAM lparam) { DefWindowProc(WM_SYSCOMMAND, id, lparam); }
// The common default answers TRUE, which lets the session end.
BOOL CWnd::OnQueryEndSession() { return static_cast<BOOL>(DefWindowProc(WM_QUERYENDSESSION, 0, 0)); }
// The message stops here and is not passed to the class procedure or the replaced handler.
void CWnd::OnEndSession(BOOL) {}
HICON CWnd::SetIcon(HICON icon, BOOL big) {
  return reinterpret_cast<HICON>(SendMessage(WM_SETICON, big ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
}
HICON CWnd::GetIcon(BOOL big) const {
  return reinterpret_cast<HICON>(::SendMessage(m_hWnd, WM_GETICON, big ? ICON_BIG : ICON_SMALL, 0));
}
UINT CWnd::OnGetDlgCode() { return static_cast<UINT>(DefWindowProc(WM_GETDLGCODE, 0, 0)); }
void CWnd::OnContextMenu(HWND window, CPoint screen_point) {
  DefWindowProc(WM_CONTEXTMENU, window, Pack(screen_point));
}

// Bits are removed before others are added, so a bit named in both ends up set: style 6 with 2
// removed and 1 added gives 5. FALSE also means that nothing had to change.
BOOL CWnd::ModifyStyle(DWORD remove, DWORD add) {
  const DWORD style = GetStyle();
  const DWORD changed = (style & ~remove) | add;
  if (changed == style) return FALSE;
  return window::SetWindowStyle(m_hWnd, changed);
}

BOOL CWnd::ClientToScreen(RECT* rect) const {
  if (!rect) return FALSE;
  // Both corners are converted in copies, so a failure of either leaves the caller's rectangle
  // untouched.
  POINT a{rect->left, rect->top}, b{rect->right, rect->bottom};
  if (!::ClientToScreen(m_hWnd, &a) || !::ClientToScreen(m_hWnd, &b)) return FALSE;
  *rect = RECT{a.x, a.y, b.x, b.y};
  return TRUE;
}

BOOL CWnd::ScreenToClient(RECT* rect) const {
  if (!rect) return FALSE;
  POINT a{rect->left, rect->top}, b{rect->right, rect->bottom};
  if (!::ScreenToClient(m_hWnd, &a) || !::ScreenToClient(m_hWnd, &b)) return FALSE;
  *rect = RECT{a.x, a.y, b.x, b.y};
  return TRUE;
}

void CWnd::GetWindowText(CString& text) const {
  const int length = GetWindowTextLength();
  // One more than the length leaves room for the terminator, which WM_GETTEXT counts in the size
  // it is given.
  std::string buffer(static_cast<std::size_t>(length) + 1, '\0');
  const LRESULT n = ::SendMessage(m_hWnd, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
  // Uses the count that was actually copied, and treats a negative answer as empty text.
  text = CString(buffer.c_str(), static_cast<int>(n < 0 ? 0 : n));
}

int CWnd::GetWindowTextLength() const { return static_cast<int>(::SendMessage(m_hWnd, WM_GETTEXTLENGTH, 0, 0)); }

HFONT CWnd::GetFontHandle() const { return reinterpret_cast<HFONT>(::SendMessage(m_hWnd, WM_GETFONT, 0, 0)); }
