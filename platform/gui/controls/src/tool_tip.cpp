// CToolTipCtrl: each member sends the control its message.

#include "gui_controls/tool_tip.h"

#include <string>

IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

CToolTipCtrl::CToolTipCtrl() = default;
CToolTipCtrl::~CToolTipCtrl() = default;

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style) {
  gui::RegisterStandardControls();
  // Empty for now, because the control sizes and places itself just before it shows. The parent
  // becomes the pop-up's owner, which is where AddTool and UpdateTipText look it up again.
  const RECT none{0, 0, 0, 0};
  return CWnd::CreateEx(0, kToolTipClass, "", WS_POPUP | style, none, parent, 0);
}

namespace {

// Describes a whole window as one tool, with the window's handle as its id. The cast is needed
// because TTM_GETTEXT writes through the same field; adding and updating only copy from it.
TOOLINFO WindowTool(CWnd* owner, CWnd* window, LPCSTR text) {
  TOOLINFO tool;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = owner ? owner->m_hWnd : 0;
  tool.uId = window ? static_cast<UINT_PTR>(window->m_hWnd) : 0;
  tool.lpszText = const_cast<LPSTR>(text ? text : "");
  return tool;
}

}  // namespace

BOOL CToolTipCtrl::AddTool(CWnd* window, LPCSTR text) {
  TOOLINFO tool = WindowTool(CWnd::FromHandle(::GetOwner(m_hWnd)), window, text);
  return static_cast<BOOL>(SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&tool)));
}

void CToolTipCtrl::Activate(BOOL activate) { SendMessage(TTM_ACTIVATE, static_cast<WPARAM>(activate)); }

// Only the low 16 bits travel, and the control reads them as signed: 0xFFFFFFFF arrives as -1 and
// brings back the default of 500 ms.
void CToolTipCtrl::SetDelayTime(UINT delay_ms) { SendMessage(TTM_SETDELAYTIME, TTDT_AUTOMATIC, LOWORD(delay_ms)); }

void CToolTipCtrl::UpdateTipText(LPCSTR text, CWnd* window) {
  TOOLINFO tool = WindowTool(CWnd::FromHandle(::GetOwner(m_hWnd)), window, text);
  SendMessage(TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&tool));
}

CString CToolTipCtrl::GetText(CWnd* window) const {
  char text[1024] = {};
  // No owner is needed, since the control matches a window tool by its id alone.
  TOOLINFO tool = WindowTool(nullptr, window, nullptr);
  tool.lpszText = text;
  ::SendMessage(m_hWnd, TTM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(&tool));
  return CString(text);
}

void CToolTipCtrl::RelayEvent(MSG* message) { SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(message)); }

int CToolTipCtrl::GetToolCount() const { return static_cast<int>(::SendMessage(m_hWnd, TTM_GETTOOLCOUNT, 0, 0)); }
