/*
 * Creates controls and reads item texts for the wrapper classes, which need only name their window
 * class or their pair of messages.
 */
#include "wrapper_support.h"

#include <string>

namespace gui::controls {

BOOL CreateControl(CWnd& control, const char* class_name, LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent,
                   UINT id) {
  RegisterStandardControls();
  return control.CWnd::Create(class_name, text ? text : "", style | WS_CHILD, rect, parent, id);
}

CString ItemText(const CWnd& control, UINT length_message, UINT text_message, int index) {
  // A negative length is the list's error answer, as for a bad index, and gives an empty text.
  const LRESULT length = ::SendMessage(control.m_hWnd, length_message, static_cast<WPARAM>(index), 0);
  if (length < 0) return CString();
  std::string buffer(static_cast<std::size_t>(length) + 1, '\0');
  ::SendMessage(control.m_hWnd, text_message, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.data()));
  return CString(buffer.c_str(), static_cast<int>(length));
}

}  // namespace gui::controls
