/*
 * Fixes the arrow width and creates the font once, before the editor's window exists.
 */
#include "common/grid/spin_edit_wnd.h"

#include "gui/system_metrics.h"

CSpinEditWnd::CSpinEditWnd() : m_nArrowWidth(2 * GetSystemMetrics(SM_CXHSCROLL)) {
  m_font.CreateFont(14, 0, 0, 0, FW_MEDIUM, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    DEFAULT_QUALITY, DEFAULT_PITCH, "Arial");
}
