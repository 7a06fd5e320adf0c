#include "controls/data_form_dlg.h"

#include <algorithm>

#include "brunok/sessions.h"
#include "framework/cstring.h"
#include "gui/dc.h"
#include "gui/gdi.h"
#include "gui/system_metrics.h"
#include "gui_controls/control_layer.h"
#include "gui_display/input.h"
#include "gui_display/menu.h"
#include "library/forms_state.h"
#include "library/km_codes.h"
#include "registry/open_forms.h"
#include "tamsil/tamsil.h"
#include "window/window_model.h"
#include "zentor/zentor.h"

namespace {

constexpr LONG kWindowModeSetting = 10066;
// The base's own message, in the application's range above the dialog messages (WM_USER + n) and the
// forms' WM_USER codes: see whether the client area still gives the size the form was laid out in.
constexpr UINT kCheckLayoutSize = 0x8000 + 1;
constexpr LONG kHintCaption = 19100000;

bool Exists(HWND window) { return window && IsWindow(window); }

CRect RectOf(HWND window) {
  CRect rect(0, 0, 0, 0);
  if (Exists(window)) ::GetWindowRect(window, &rect);
  return rect;
}

// From the classic window mode on (setting 6 and above) the frames are thinner.
bool ThinFrames() { return KTGetIniIntegerSimple(kWindowModeSetting) >= 6; }

bool IsClientKeyChosen(const CFK& key) {
  const char type = key.GetTypeChar();
  const char last = key.m_text[14];
  return type >= 'C' && type <= 'H' && last != '\0' && last != ' ' && last != '_';
}

}  // namespace

CDataFormDlg::CDataFormDlg(UINT template_id, CWnd* parent) : CFormDlg(template_id, parent), template_id_(template_id) {
  Forms().form_object_flag = 1;
}

CDataFormDlg::~CDataFormDlg() { Forms().form_object_flag = 0; }

void CDataFormDlg::OnClose() {
  EndDialog(IDCANCEL);
  if (Exists(menu_dialog_)) ::PostMessage(menu_dialog_, WM_USER, template_id_, 0);
}

// Escape in the form hands the focus to the menu's button of the open form; the form stays on screen.
void CDataFormDlg::OnCancel() { FocusMenuSectionButton(); }

// Enter outside a control that takes it does nothing: a form is no dialog that Enter ends.
void CDataFormDlg::OnOK() {}

void CDataFormDlg::ComputePlacement(LONG x, LONG y, LONG width, LONG height, LONG) {
  const CRect view = RectOf(shell_view_);
  const LONG menu_height = RectOf(menu_dialog_).Height();
  const bool parent = Exists(shell_frame_);
  const bool maximised = parent && IsZoomed(shell_frame_);
  const bool thin = ThinFrames();
  const int cx_frame = GetSystemMetrics(SM_CXFRAME);
  const int cy_frame = GetSystemMetrics(SM_CYFRAME);
  const int caption = GetSystemMetrics(SM_CYCAPTION);
  if (maximised) {
    const CRect frame = RectOf(shell_frame_);
    width_ = GetSystemMetrics(SM_CXFULLSCREEN);
    height_ = GetSystemMetrics(SM_CYFULLSCREEN) - menu_height - caption;
    x_ = frame.left;
    y_ = frame.top + menu_height;
    if (!thin) {
      y_ += 2 - cy_frame;
      height_ += 2 * cy_frame + 2;
    }
  } else {
    width_ = width != kKeepValue ? width : view.Width() - 2 * cx_frame;
    height_ = height != kKeepValue ? height : view.Height() - menu_height;
    x_ = x != kKeepValue ? x : view.left + cx_frame;
    y_ = y != kKeepValue ? y : view.top + menu_height - caption;
    if (!thin) {
      y_ -= cy_frame + 4;
      height_ += cy_frame + 4;
    }
  }
  if (!parent) return;
  if (!maximised) {
    y_ += 2;
    height_ -= 2;
    if (thin) y_ -= 4;
  } else if (thin) {
    height_ -= 4;
  }
  KeepAboveTheStatusLine();
}

// The form's window, its caption counted, ends at the view's bottom at the latest: below it lies the
// frame's status line, whose prompts must stay readable. The classic metrics end a maximised frame's form
// there; a window manager's taller title bar and a higher status line would let it reach over the line.
void CDataFormDlg::KeepAboveTheStatusLine() {
  if (!Exists(shell_frame_) || !Exists(shell_view_)) return;
  const CRect view = RectOf(shell_view_);
  if (view.Height() <= 0) return;
  height_ = std::max<LONG>(1, std::min<LONG>(height_, view.bottom - y_ - GetSystemMetrics(SM_CYCAPTION)));
}

void CDataFormDlg::AdjustForWindowsVersion() {
  y_ += KTGetMyWindowsVersion() >= 6 ? 4 : -1;
  if (!Exists(shell_frame_)) return;
  const bool thin = ThinFrames();
  if (IsZoomed(shell_frame_)) {
    if (thin) {
      y_ += 4;
      height_ -= 4;
    }
  } else {
    if (!thin) {
      const int cy_frame = GetSystemMetrics(SM_CYFRAME);
      y_ += cy_frame + 6;
      height_ -= 2 * cy_frame;
    }
    y_ += 2;
    height_ -= 2;
  }
  KeepAboveTheStatusLine();
}

CSize CDataFormDlg::FitToClientArea(LONG width, LONG height) const {
  CRect client(0, 0, width, height);
  if (GetSafeHwnd()) GetClientRect(&client);
  return CSize(std::min<LONG>(width, client.Width()), std::min<LONG>(height, client.Height()));
}

CSize CDataFormDlg::LayoutSize(LONG width, LONG height) {
  layout_asked_ = CSize(width, height);
  laid_out_ = FitToClientArea(width, height);
  return laid_out_;
}

LRESULT CDataFormDlg::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kCheckLayoutSize) {
    layout_check_posted_ = false;
    // A hidden window has no frame on screen (nor a client area a person sees): it keeps its rows.
    const bool on_screen = ::IsWindowVisible(m_hWnd) && !::IsIconic(m_hWnd) &&
                           !(Exists(shell_frame_) && (::IsIconic(shell_frame_) || !::IsWindowVisible(shell_frame_)));
    if (laid_out_.cx > 0 && on_screen && FitToClientArea(layout_asked_.cx, layout_asked_.cy) != laid_out_)
      LayOut(kKeepValue, kKeepValue, kKeepValue, kKeepValue);
    return 0;
  }
  const LRESULT result = CFormDlg::WindowProc(message, wparam, lparam);
  // Posted: a size the form's own layout sets is over once it has laid its rows out.
  if (message == WM_SIZE && laid_out_.cx > 0 && !layout_check_posted_ && m_hWnd && ::IsWindow(m_hWnd)) {
    layout_check_posted_ = true;
    PostMessage(kCheckLayoutSize, 0, 0);
  }
  return result;
}

void CDataFormDlg::FollowShellFrame(int flag) {
  ComputePlacement(kKeepValue, kKeepValue, kKeepValue, kKeepValue, 0);
  AdjustForWindowsVersion();
  move_follow_ = flag;
  ::SetWindowPos(m_hWnd, 0, x_, y_, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void CDataFormDlg::MoveTakingShellFrame(int x, int y) {
  if (shell_frame_ && ::IsZoomed(shell_frame_)) return;
  CDataFormDlg::OnMove(x, y);
  if (move_follow_)
    MoveWithFrame(x, y);
  else
    move_follow_ = 1;
}

void CDataFormDlg::MoveWithFrame(int x, int y) {
  if (!Exists(menu_dialog_) || !Exists(hint_target_) || initialising_) return;
  // A maximised form sits at the screen's corner: frame and menu placed from it would go off the screen.
  if (m_hWnd && ::IsZoomed(m_hWnd)) return;
  ::SendMessage(hint_target_, WM_USER, KM_FRAME_FOLLOWS, 0);
  const LONG m = RectOf(menu_dialog_).Height();
  const int w = GetSystemMetrics(SM_CXFRAME);
  const int h = GetSystemMetrics(SM_CYFRAME);
  const int c = GetSystemMetrics(SM_CYCAPTION);
  constexpr UINT kKeepSizeAndOrder = SWP_NOSIZE | SWP_NOZORDER;
  if (!ThinFrames()) {
    ::SetWindowPos(hint_target_, 0, x - 2 * w - 2, y - m - c - h, 0, 0, kKeepSizeAndOrder);
    ::SetWindowPos(menu_dialog_, 0, x - w - 2, y - m - c, 0, 0, kKeepSizeAndOrder);
  } else {
    const int top = y - m - c - h + 2;
    ::SetWindowPos(hint_target_, 0, x - 2 * w - 2, top, 0, 0, kKeepSizeAndOrder);
    ::SetWindowPos(menu_dialog_, 0, x - w - 3, top, 0, 0, kKeepSizeAndOrder);
  }
  x_ = x;
  y_ = y;
  ::SendMessage(hint_target_, WM_USER, KM_FRAME_FOLLOWS, 1);
}

void CDataFormDlg::DisableMoveWhenZoomed() {
  if (Exists(shell_frame_) && IsZoomed(shell_frame_)) RemoveMenu(GetSystemMenu(m_hWnd, FALSE), SC_MOVE, MF_BYCOMMAND);
}

BOOL CDataFormDlg::DrawControlFrame(CDC* dc, CWnd* control, BOOL erase) {
  // The form's coordinates of the frame's rectangle are its client coordinates shifted by the dialog
  // border, which the caption and border of the form's window rectangle would give elsewhere: here the
  // client area is the whole window, so the window rectangle would set the frame a caption too high.
  CRect rect;
  control->GetWindowRect(&rect);
  POINT origin{0, 0};
  ::ClientToScreen(m_hWnd, &origin);
  rect.OffsetRect(GetSystemMetrics(SM_CXDLGFRAME) - origin.x, GetSystemMetrics(SM_CYDLGFRAME) - origin.y);
  CRect frame(rect.left - 5, rect.top - 5, rect.right - 2, rect.bottom - 2);
  if (KTGetMyWindowsVersion() >= 6) {
    frame.top -= 6;
    frame.left -= 6;
    frame.bottom -= 6;
    frame.right -= 2;
  }
  DrawFrame3D(dc, frame.left, frame.top, frame.right, frame.bottom, erase);
  return TRUE;
}

int CDataFormDlg::ToggleFrameZoom() {
  if (!Exists(shell_frame_)) return 0;
  if (Exists(menu_dialog_)) ::PostMessage(menu_dialog_, WM_USER, KM_REFOCUS_FORM, 0);
  ::EnableWindow(m_hWnd, FALSE);
  const bool zoomed_or_iconic = IsZoomed(shell_frame_) || IsIconic(shell_frame_);
  ::ShowWindow(shell_frame_, zoomed_or_iconic ? SW_SHOWNORMAL : SW_SHOWMAXIMIZED);
  return 1;
}

HWND CDataFormDlg::OpenClientDataForKey(const CFK& key, HWND frame, HWND view, HWND menu) {
  if (IsClientKeyChosen(key) && BrunokSessionExist(&key))
    return OpenClientDataForm(frame, view, menu, hint_target_, kKeepValue, kKeepValue, kKeepValue, kKeepValue);
  KAMsgInfo(T(kHintCaption), CString("Bitte einen anderen Klienten oder Plan w\xE4hlen oder anlegen, folgender "
                                     "existiert nicht:\n\n") +
                                 key.GetDisplayTextWithIdent());
  return 0;
}

void SetSystemMenuMove(HWND window, int flag) {
  const HMENU menu = GetSystemMenu(window, FALSE);
  if (!menu) return;
  RemoveMenu(menu, SC_MOVE, MF_BYCOMMAND);
  if (flag) InsertMenu(menu, 0, MF_BYPOSITION | MF_STRING, SC_MOVE, "Verschieben");
}

void DrawFrame3D(CDC* dc, int left, int top, int right, int bottom, BOOL erase) {
  if (erase) {
    CPen grey(PS_SOLID, 1, 0xC0C0C0);
    CPen* old = dc->SelectObject(&grey);
    dc->MoveTo(left, bottom);
    dc->LineTo(left, top);
    dc->LineTo(right, top);
    dc->LineTo(right, bottom);
    dc->LineTo(left, bottom);
    dc->SelectObject(old);
    return;
  }
  CPen light(PS_SOLID, 1, 0xFFFFFF);
  CPen shadow(PS_SOLID, 1, 0x808080);
  CPen* old = dc->SelectObject(&light);
  dc->MoveTo(left, bottom);
  dc->LineTo(left, top);
  dc->LineTo(right, top);
  dc->SelectObject(&shadow);
  dc->LineTo(right, bottom);
  dc->LineTo(left, bottom);
  dc->SelectObject(old);
}

void DrawFrame3DBySize(CDC* dc, int left, int top, int width, int height, BOOL erase) {
  DrawFrame3D(dc, left, top, left + width, top + height, erase);
}

void RepaintWindow(HWND window) {
  ::InvalidateRect(window, nullptr, TRUE);
  ::UpdateWindow(window);
}

int IsShiftDown() { return GetKeyState(VK_SHIFT) < 0 ? 1 : 0; }

void DrawListFrames(CWnd* form, CDC* dc, std::initializer_list<CWnd*> lists) {
  for (CWnd* list : lists) {
    if (!list || !list->GetSafeHwnd()) continue;
    CRect rect;
    ::GetWindowRect(list->m_hWnd, &rect);
    ::ScreenToClient(form->m_hWnd, reinterpret_cast<POINT*>(&rect.left));
    ::ScreenToClient(form->m_hWnd, reinterpret_cast<POINT*>(&rect.right));
    DrawFrame3DBySize(dc, rect.left - 1, rect.top - 1, rect.Width() + 1, rect.Height() + 1, FALSE);
  }
}

bool IsListNavigationKey(const MSG* message, std::initializer_list<CWnd*> lists) {
  if (!message || (message->message != WM_KEYDOWN && message->message != WM_KEYUP && message->message != WM_CHAR) ||
      (message->wParam != VK_TAB && message->wParam != VK_RETURN && message->wParam != VK_ESCAPE))
    return false;
  for (CWnd* list : lists)
    if (list && list->m_hWnd && gui::IsWithin(message->hwnd, list->m_hWnd)) return true;
  return false;
}

void CDataFormDlg::TakeShellWindows(CWnd* parent, HWND view, HWND menu, CWnd* frame) {
  shell_frame_ = parent ? parent->GetSafeHwnd() : 0;
  shell_view_ = view;
  menu_dialog_ = menu;
  hint_target_ = frame ? frame->GetSafeHwnd() : 0;
  m_pFrame = frame;
}
