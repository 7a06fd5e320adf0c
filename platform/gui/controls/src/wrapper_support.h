#pragma once
// What the framework wrappers of the controls share.

#include "framework/cstring.h"
#include "gui/wnd.h"
#include "gui_controls/control_messages.h"

namespace gui::controls {

inline LPARAM TextParam(LPCTSTR text) { return reinterpret_cast<LPARAM>(text); }

// A child of the class with the style; the standard classes are registered first.
BOOL CreateControl(CWnd& control, const char* class_name, LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent,
                   UINT id);

// An item's text by its length and text messages (LB_ or CB_).
CString ItemText(const CWnd& control, UINT length_message, UINT text_message, int index);

}  // namespace gui::controls
