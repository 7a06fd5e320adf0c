/*
 * Gives the list forms their picture buttons, their placement and their move handling. The buttons
 * must be made before the window is created, since DoDataExchange binds each one to its control by
 * id. PlaceWindow then sizes the window and answers the area for the controls.
 */
#include "controls/list_form_dlg.h"

#include "gui/system_metrics.h"
#include "tamsil/tamsil.h"

CListFormDlg::CListFormDlg(UINT template_id, CWnd* parent, LONG x, LONG y, LONG width, LONG height, HWND view,
                           HWND menu, CWnd* frame)
    : CDataFormDlg(template_id, parent),
      parent_(parent),
      place_x_(x),
      place_y_(y),
      place_width_(width),
      place_height_(height) {
  TakeShellWindows(parent, view, menu, frame);
}

CListFormDlg::~CListFormDlg() = default;

CFormButton* CListFormDlg::Button(int id) {
  for (ButtonSlot& slot : buttons_)
    if (slot.id == id) return slot.button.get();
  return nullptr;
}

void CListFormDlg::EnableControl(int id, bool on) {
  // An unknown id or an unchanged state ends here, so repeated calls cause no flicker.
  if (!controls_.Has(id) || controls_.IsEnabled(id) == on) return;
  controls_.Enable(id, on);
  ::InvalidateRect(controls_.Item(id), nullptr, TRUE);
}

void CListFormDlg::DoDataExchange(CDataExchange* dx) {
  CDataFormDlg::DoDataExchange(dx);
  for (ButtonSlot& slot : buttons_) DDX_Control(dx, slot.id, *slot.button);
}

CSize CListFormDlg::PlaceWindow(LONG x, LONG y, LONG width, LONG height) {
  ComputePlacement(x, y, width, height, 0);
  // The computed height leaves out the caption, so it is added for the outer window.
  const int caption = ::GetSystemMetrics(SM_CYCAPTION);
  ::SetWindowPos(m_hWnd, 0, x_, y_, width_, height_ + caption, SWP_NOZORDER | SWP_NOACTIVATE);
  ::ShowWindow(m_hWnd, SW_SHOW);
  CSize area = LayoutSize();
  // The newer window mode's frame takes its part of the client area.
  if (KTGetMyWindowsVersion() > 5) {
    area.cx -= 8;
    area.cy -= 8;
  }
  return area;
}

void CListFormDlg::OnMove(int x, int y) {
  // The first move comes from the form's own placement and must not shift the frame.
  if (first_move_) {
    first_move_ = false;
    return;
  }
  MoveWithFrame(x, y);
}
