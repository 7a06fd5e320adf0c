/*
 * Sorts the form's messages: user codes end at the handler, while timers and painting also run the
 * base's processing.
 */
#include "controls/protocol_form_dlg.h"

#include "gui/dc.h"
#include "gui/surface.h"

LRESULT CProtocolFormDlg::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_USER) {
    HandleUserMessage(wparam, lparam);
    return 0;
  }
  if (message == WM_TIMER) {
    HandleTimer(static_cast<UINT_PTR>(wparam));
    return CDataFormDlg::WindowProc(message, wparam, lparam);
  }
  if (message == WM_PAINT) {
    // The base paints first, so the frame drawn through a fresh client DC lies on top.
    const LRESULT result = CDataFormDlg::WindowProc(message, wparam, lparam);
    CClientDC dc(this);
    DrawListFrame(&dc);
    return result;
  }
  return CDataFormDlg::WindowProc(message, wparam, lparam);
}
