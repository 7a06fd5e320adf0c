/*
 * Puts a filter in front of the key messages of edit, date and combo controls. Each WindowProc
 * first handles the keys it keeps from the control, then reports Enter by the field's EnterReport,
 * then offers the message to the form's callback through Forward, and calls the base class only if
 * the callback answers 0. The combo box shares this path with its edit child, which it subclasses
 * when a message finds the child present. Two free functions change characters in an edit's text
 * and put the selection back.
 */
#include "controls/form_fields.h"

#include <string>

#include "gui/surface.h"
#include "gui/system_metrics.h"
#include "gui_display/input.h"
#include "window/window_model.h"

namespace {

// 13 is the Enter key and its character; 10 is the character that Ctrl+Enter produces.
bool IsEnter(WPARAM key) { return key == 13 || key == 10; }

// The callback gets the address of a local copy, so a key it changes does not reach the control.
int Call(FormKeyCallback callback, UINT key, UINT repeat, UINT flags, int kind) {
  return callback ? callback(&key, repeat, flags, kind) : 0;
}

// The plain forwarding: key down (kind 0), character and key up (kind 1).
bool Forward(FormKeyCallback callback, UINT message, WPARAM wparam, LPARAM lparam) {
  // A message other than these three, or a missing callback, counts as not consumed. The low word
  // of lparam is the repeat count and the high word holds the key flags.
  if (!callback || (message != WM_KEYDOWN && message != WM_CHAR && message != WM_KEYUP)) return false;
  UINT key = static_cast<UINT>(wparam);
  return callback(&key, LOWORD(static_cast<UINT_PTR>(lparam)), HIWORD(static_cast<UINT_PTR>(lparam)),
                  message == WM_KEYDOWN ? 0 : 1) != 0;
}

bool IsKeyDown(UINT message) { return message == WM_KEYDOWN || message == WM_SYSKEYDOWN; }
bool IsKeyUp(UINT message) { return message == WM_KEYUP || message == WM_SYSKEYUP; }
bool IsChar(UINT message) { return message == WM_CHAR || message == WM_SYSCHAR; }

// The key code of a field's Enter report, 0 for none.
UINT EnterCode(EnterReport report, WPARAM character) {
  // The group codes wrap round in the unsigned type: -1 becomes 0xFFFFFFFF, which no character
  // code equals.
  switch (report) {
    case EnterReport::kNone:
      return 0;
    case EnterReport::kCharacter:
      return static_cast<UINT>(character);
    case EnterReport::kFirstGroup:
      return static_cast<UINT>(-1);
    case EnterReport::kSecondGroup:
      return static_cast<UINT>(-2);
    case EnterReport::kThirdGroup:
      return static_cast<UINT>(-3);
  }
  return 0;
}

}  // namespace

// The high bit of GetKeyState tells that the key is down, as of the message being handled rather
// than at this very moment.
int IsAltDown() { return (GetKeyState(VK_MENU) & 0x8000) ? 1 : 0; }

int IsCtrlDown() { return (GetKeyState(VK_CONTROL) & 0x8000) ? 1 : 0; }

CFormEdit::CFormEdit(FormKeyCallback callback, EnterReport enter) : enter_(enter), callback_(callback) {}

CFormEdit::~CFormEdit() = default;

void CFormEdit::ToggleSelectAll() {
  // 0 means that the next call selects: SetSel(0, -1) takes the whole text, SetSel(-1, -1) drops
  // the selection.
  if (select_all_ == 0)
    SetSel(0, -1);
  else
    SetSel(-1, -1);
  // Scrolls the caret into view.
  SendMessage(EM_SCROLLCARET, 0, 0);
  select_all_ = select_all_ ? 0 : 1;
}

LRESULT CFormEdit::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  // Escape stays with the field, away from the dialog's Cancel.
  if (message == WM_GETDLGCODE && wparam == VK_ESCAPE)
    return CEdit::WindowProc(message, wparam, lparam) | DLGC_WANTALLKEYS;
  // Ctrl+Z and Alt+Backspace are the edit control's own undo keys, so they are kept from it
  // together with Escape.
  const bool filtered_key =
      wparam == VK_ESCAPE || (wparam == 'Z' && IsCtrlDown()) || (wparam == VK_BACK && IsAltDown());
  if (IsKeyDown(message) && filtered_key) {
    // The form is told of the key, but its answer does not matter here: the field never gets it.
    Call(callback_, static_cast<UINT>(wparam), 0, kFilteredKeyFlags, 0);
    return 0;
  }
  // The characters of those keys (Escape, Ctrl+Z's 26, Alt+Backspace) never reach the field either.
  if (IsKeyUp(message) && filtered_key) return 0;
  if (IsChar(message) &&
      (wparam == 27 || wparam == 26 || (wparam == 'Z' && IsCtrlDown()) || (wparam == VK_BACK && IsAltDown())))
    return 0;
  // Enter is reported first and then still goes through Forward. In a first-group field the form
  // gets two calls of kind 1: 0xFFFFFFFF with flags 0x20, then 13 with the message's own repeat
  // count and flags.
  if (message == WM_CHAR && IsEnter(wparam))
    if (const UINT code = EnterCode(enter_, wparam)) Call(callback_, code, 0, kFilteredKeyFlags, 1);
  if (Forward(callback_, message, wparam, lparam)) return 0;
  return CEdit::WindowProc(message, wparam, lparam);
}

CFormDateTime::CFormDateTime(FormKeyCallback callback, EnterReport enter)
    : enter_(enter), callback_(callback), back_color_(GetSysColor(COLOR_BACKGROUND)) {
  back_brush_.CreateSolidBrush(back_color_);
}

CFormDateTime::~CFormDateTime() = default;

COLORREF CFormDateTime::SetBackColor(BOOL use_window_color, COLORREF color) {
  const COLORREF previous = back_color_;
  const COLORREF wanted = use_window_color ? GetSysColor(COLOR_WINDOW) : color;
  // The brush is made anew only for a different colour. The old one is deleted then, so a handle
  // taken earlier from BackBrush() must not be used after a change.
  if (wanted != back_color_) {
    back_color_ = wanted;
    back_brush_.DeleteObject();
    back_brush_.CreateSolidBrush(wanted);
    if (m_hWnd) Invalidate();
  }
  return previous;
}

BOOL CFormDateTime::OnEraseBkgnd(CDC* dc) {
  if (!dc) return TRUE;
  CRect clip;
  dc->GetClipBox(&clip);
  // The old brush goes back into the DC after the fill, because GDI does not delete a brush that
  // is still selected.
  CBrush* old = dc->SelectObject(&back_brush_);
  dc->PatBlt(clip.left, clip.top, clip.Width(), clip.Height(), PATCOPY);
  dc->SelectObject(old);
  // TRUE tells Windows that the background is done, so it does not erase again.
  return TRUE;
}

LRESULT CFormDateTime::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  // While the calendar is down the keys are its own, not the form's.
  const bool key = message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR || message == WM_GETDLGCODE;
  // DTM_GETMONTHCAL answers a window handle only while the calendar is down. It is no key message
  // itself, so sending it from here does not come back to this test.
  if (key && SendMessage(DTM_GETMONTHCAL, 0, 0)) return CDateTimeCtrl::WindowProc(message, wparam, lparam);
  if (message == WM_GETDLGCODE && wparam == VK_ESCAPE)
    return CDateTimeCtrl::WindowProc(message, wparam, lparam) | DLGC_WANTALLKEYS;
  if (message == WM_KEYDOWN && wparam == VK_ESCAPE) {
    Call(callback_, VK_ESCAPE, 0, kFilteredKeyFlags, 0);
    return 0;
  }
  if ((message == WM_KEYUP && wparam == VK_ESCAPE) || (message == WM_CHAR && wparam == 27)) return 0;
  // A picker set to the second or third group sends no code here; its Enter reaches the form
  // through Forward alone.
  if (message == WM_CHAR && IsEnter(wparam) &&
      (enter_ == EnterReport::kCharacter || enter_ == EnterReport::kFirstGroup))
    Call(callback_, EnterCode(enter_, wparam), 0, kFilteredKeyFlags, 1);
  if (message == WM_MOUSEWHEEL) {
    // The wheel movement is signed: a high word of 0xFF88 is -120 and becomes the Down key. The
    // cast to short is what keeps the sign.
    const short delta = static_cast<short>(HIWORD(static_cast<UINT_PTR>(wparam)));
    if (delta != 0) {
      // The key is sent to this same window, so it runs through this WindowProc and the form's
      // callback can refuse it like a typed one.
      SendMessage(WM_KEYDOWN, delta < 0 ? VK_DOWN : VK_UP, 1);
      return 0;
    }
  }
  if (Forward(callback_, message, wparam, lparam)) return 0;
  return CDateTimeCtrl::WindowProc(message, wparam, lparam);
}

// The edit part of a drop-down combo box: its keys pass the combo box's filter first, as they would if
// the combo box took them itself.
class CFormCombo::EditPart : public CWnd {
 public:
  explicit EditPart(CFormCombo* combo) : combo_(combo) {}
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    // A consumed key stops here; the others go on to the edit window's own procedure.
    if (combo_->FilterKey(message, wparam, lparam)) return 0;
    return CWnd::WindowProc(message, wparam, lparam);
  }
  void PostNcDestroy() override { combo_->edit_part_ = nullptr; }

 private:
  CFormCombo* combo_;
};

CFormCombo::CFormCombo(FormKeyCallback callback, EnterReport enter) : enter_(enter), callback_(callback) {
  active_brush_.CreateSolidBrush(active_back_);
  normal_brush_.CreateSolidBrush(normal_back_);
  selection_brush_.CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
  // -1 marks that no item has been highlighted yet. The other fields stay unset, and DrawItem
  // reads them only after it has copied a real item in.
  last_drawn_.itemID = static_cast<UINT>(-1);
}

CFormCombo::~CFormCombo() {
  if (edit_part_) {
    // The part gives up the window handle before it is deleted, as the edit window belongs to the
    // combo box and not to the part.
    edit_part_->Detach();
    delete edit_part_;
  }
}

void CFormCombo::AttachEditPart() {
  // WindowProc calls this on each message until an edit child is found. A combo box of the
  // drop-down list style has none, so there it looks again each time.
  if (edit_part_ || !m_hWnd) return;
  for (const HWND child : window::ChildrenOf(m_hWnd)) {
    if (GetWindowClassName(child) != "EDIT") continue;
    edit_part_ = new EditPart(this);
    edit_part_->SubclassWindow(child);
    return;
  }
}

bool CFormCombo::FilterKey(UINT message, WPARAM wparam, LPARAM lparam) {
  // For the first two groups the form gets the code and then the plain key: Enter going down in
  // the second group gives 0xFFFFFFFE with kind 1, then 13 with kind 0 from Forward.
  if ((message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR) && IsEnter(wparam)) {
    // Enter reaches the form once per message (down, character, up) and is processed as usual after.
    if (enter_ == EnterReport::kFirstGroup || enter_ == EnterReport::kSecondGroup)
      Call(callback_, EnterCode(enter_, wparam), 0, kFilteredKeyFlags, 1);
  }
  return Forward(callback_, message, wparam, lparam);
}

void CFormCombo::DrawItem(LPDRAWITEMSTRUCT draw) {
  CDC* dc = draw ? CDC::FromHandle(draw->hDC) : nullptr;
  if (!dc) return;
  auto text_of = [this](UINT item) {
    CString text;
    // An index outside the list, such as the -1 that Windows passes for an empty combo box, gives
    // an empty text.
    if (static_cast<int>(item) >= 0 && static_cast<int>(item) < GetCount()) GetLBText(static_cast<int>(item), text);
    return text;
  };
  if (draw->itemAction & ODA_DRAWENTIRE) {
    dc->SetBkColor(0xC0C0C0);
    const CString text = text_of(draw->itemID);
    dc->TextOut(draw->rcItem.left, draw->rcItem.top, text.c_str(), text.GetLength());
  } else if (draw->itemAction & ODA_SELECT) {
    // One item is highlighted at a time: the last one is drawn normally again first.
    if (static_cast<int>(last_drawn_.itemID) >= 0) {
      dc->SetBkColor(0xC0C0C0);
      dc->FrameRect(&last_drawn_.rcItem, &normal_brush_);
      dc->FillRect(&last_drawn_.rcItem, &normal_brush_);
      const CString old = text_of(last_drawn_.itemID);
      dc->TextOut(last_drawn_.rcItem.left, last_drawn_.rcItem.top, old.c_str(), old.GetLength());
    }
    // The item is copied for its index and rectangle, which the next highlight needs to draw it
    // normally. The copied hDC is valid only during this call and must not be used later.
    last_drawn_ = *draw;
    dc->SetBkColor(GetSysColor(COLOR_HIGHLIGHT));
    dc->SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
    dc->FrameRect(&draw->rcItem, &selection_brush_);
    dc->FillRect(&draw->rcItem, &selection_brush_);
    const CString text = text_of(draw->itemID);
    dc->TextOut(draw->rcItem.left, draw->rcItem.top, text.c_str(), text.GetLength());
  }
}

HBRUSH CFormCombo::OnCtlColor(CDC* dc, CWnd* control, UINT ctl_color) {
  // The returned brushes are members of the combo box and stay its property; Windows only paints
  // with them.
  if (ctl_color == CTLCOLOR_EDIT && m_bActive) {
    dc->SetBkColor(active_back_);
    dc->SetTextColor(active_text_);
    return static_cast<HBRUSH>(active_brush_.GetSafeHandle());
  }
  if (ctl_color == CTLCOLOR_EDIT || ctl_color == CTLCOLOR_LISTBOX) {
    dc->SetBkColor(normal_back_);
    dc->SetTextColor(normal_text_);
    return static_cast<HBRUSH>(normal_brush_.GetSafeHandle());
  }
  return CComboBox::OnCtlColor(dc, control, ctl_color);
}

LRESULT CFormCombo::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  // The edit child does not exist when the object is constructed, so it is looked for once
  // messages arrive.
  if (!edit_part_ && m_hWnd) AttachEditPart();
  if (FilterKey(message, wparam, lparam)) return 0;
  return CComboBox::WindowProc(message, wparam, lparam);
}

void ReplaceCharInEdit(CEdit* edit, char c, char r) {
  if (!edit || !edit->GetSafeHwnd() || c == r) return;
  CString text;
  edit->GetWindowText(text);
  std::string changed = text.c_str();
  // Without the character the text is left alone. Setting it can raise a change notice; a handler
  // that calls this again stops here, as no c is left after the first pass.
  if (changed.find(c) == std::string::npos) return;
  int start = 0, end = 0;
  // The selection is read before SetWindowText, which resets it. One character replaces one, so
  // the offsets still fit: "1.5.2" becomes "1,5,2" at the same length.
  edit->GetSel(start, end);
  for (char& each : changed)
    if (each == c) each = r;
  edit->SetWindowText(changed.c_str());
  edit->SetSel(start, end);
  edit->SendMessage(EM_SCROLLCARET, 0, 0);
}

void EditReplaceChar(CEdit* edit, char old_char, char new_char) {
  if (!edit || !edit->GetSafeHwnd() || old_char == new_char) return;
  CString text;
  edit->GetWindowText(text);
  std::string changed = text.c_str();
  const std::size_t at = changed.find(old_char);
  if (at == std::string::npos) return;
  // A zero new_char shortens the text: removing a comma from "1,,5" gives "1,5", with just the
  // first one gone.
  if (new_char)
    changed[at] = new_char;
  else
    changed.erase(at, 1);
  int start = 0, end = 0;
  edit->GetSel(start, end);
  edit->SetWindowText(changed.c_str());
  edit->SetSel(start, end);
  edit->SendMessage(EM_SCROLLCARET, 0, 0);
}
