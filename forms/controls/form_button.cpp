/*
 * Draws the forms' buttons and routes their input. A key, or a right click on a CFormButton, goes
 * to the owner form first and reaches the system button when the form answers zero. Mouse moves
 * and focus changes send hints to a receiver window. For CFormButton, SetCaption splits the text
 * into lines, PlaceTexts computes their rectangles, and both DrawItem and the caption-fit query
 * use that one layout, so the answer to the query follows what is drawn. The last functions
 * measure windows and switch the shell's windows and menu on or off.
 */
#include "controls/form_button.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "controls/form_dlg.h"
#include "framework/exceptions.h"
#include "gui/dc.h"
#include "gui/gdi.h"
#include "gui/surface.h"
#include "gui/system_metrics.h"
#include "gui_display/input.h"
#include "library/forms_state.h"
#include "library/km_codes.h"
#include "library/menu_link.h"
#include "win/trace.h"
#include "zentor/zentor.h"

namespace {

// Status text of the shell frame (wParam 200, lParam the text).

// The key messages and the right button go to the owner form first; a non-zero answer consumes them.
bool OwnerConsumes(CFormDlg* owner, int id, UINT message, WPARAM wparam, LPARAM lparam) {
  if (!owner) return false;
  // The form gets the key, the repeat count and the key flags through pointers to local copies.
  // What it writes there is dropped; when it answers zero the button handles the message with its
  // original parameters.
  UINT first = static_cast<UINT>(wparam);
  UINT second = LOWORD(static_cast<UINT_PTR>(lparam));
  UINT third = HIWORD(static_cast<UINT_PTR>(lparam));
  switch (message) {
    case WM_KEYDOWN:
      return owner->OnCtrlKeyDown(id, &first, &second, &third) != 0;
    case WM_CHAR:
      return owner->OnCtrlChar(id, &first, &second, &third) != 0;
    case WM_KEYUP:
      return owner->OnCtrlKeyUp(id, &first, &second, &third) != 0;
    default:
      return false;
  }
}

void SendHint(CWnd* receiver, int id) {
  // A receiver whose window is not yet made or already destroyed is skipped, so hints may be sent
  // while a form is being built or closed.
  if (receiver && receiver->GetSafeHwnd()) receiver->SendMessage(WM_USER, KM_HINT_TEXT, id);
}

// Lower case in the texts' single-byte code page: a to z and the accented letters from 0xDF on.
bool LowerCase(char c) {
  const auto u = static_cast<unsigned char>(c);
  // 0xF7 is the division sign, which sits among the accented small letters.
  return (u >= 'a' && u <= 'z') || (u >= 0xDF && u != 0xF7);
}

bool CursorOutside(HWND window) {
  POINT cursor{};
  GetCursorPos(&cursor);
  RECT rect{};
  ::GetWindowRect(window, &rect);
  // Both values are in screen coordinates. The right and bottom edges count as outside: with a
  // right edge of 100, a cursor at x = 100 is out.
  return !CRect(rect).PtInRect(cursor);
}

}  // namespace

CFormButton::CFormButton(CFormDlg* owner) : owner_(owner) {}

CFormButton::~CFormButton() { ClearCaption(); }

void CFormButton::LoadFaces(const char* base, bool disabled, bool focus_is_up) {
  const std::string name = base;
  const std::string up = name + "_UP", down = name + "_DOWN", dis = name + "_DIS";
  const std::string focus = focus_is_up ? up : name + "_FOCUS";
  // Without the disabled face a null name is passed, so its absence is no error. The size is taken
  // from the loaded bitmaps, so SizeToContent has to follow a successful load.
  if (!LoadBitmaps(up.c_str(), down.c_str(), focus.c_str(), disabled ? dis.c_str() : nullptr)) {
    win::Trace("CFormButton: a face is missing", base);
    AfxThrowResourceException();
  }
  SizeToContent();
}

CString CaptionInOneLine(const char* caption) {
  std::string line;
  if (!caption) return CString();
  const char* piece = caption;
  for (const char* c = caption;; ++c) {
    // The terminating zero closes the last piece just as a line feed closes the others, which is
    // why the loop has no end condition and breaks further down.
    if (*c != '\n' && *c != '\0') continue;
    std::string part(piece, c);
    // An empty piece adds nothing, not even a blank: "Save\n\nall" becomes "Save all". The first
    // piece is taken as it is, with a leading hyphen kept.
    if (!part.empty() && !line.empty()) {
      if (part.front() == '-')
        part.erase(0, 1);
      else if (line.back() == '-' && LowerCase(part.front()))
        line.pop_back();
      else if (line.back() != '-')
        line += ' ';
    }
    line += part;
    if (*c == '\0') break;
    piece = c + 1;
  }
  return CString(line.c_str());
}

void CFormButton::SetCaption(const char* text, short left_inset, short top_inset) {
  // Clearing comes before the null test, so a null text removes the drawn caption but leaves the
  // window text as it was. The text must not point into this button's own caption lines, as they
  // are emptied here.
  ClearCaption();
  left_inset_ = left_inset;
  top_inset_ = top_inset;
  if (!text) return;
  if (GetSafeHwnd()) SetWindowText(CaptionInOneLine(text).c_str());
  // The lines are pointers into this one copy, terminator included. It must not grow or be
  // reassigned while caption_lines_ is in use, or each pointer would dangle.
  caption_copy_.assign(text, text + std::strlen(text) + 1);
  char* piece = caption_copy_.data();
  for (char* c = caption_copy_.data();; ++c) {
    const bool end = *c == '\0';
    if (*c == '\n' || end) {
      *c = '\0';
      // Each break has just been overwritten with a zero, so the piece is a complete C string. The
      // end was noted in advance because that overwriting makes a line feed look like the
      // terminator.
      if (*piece) caption_lines_.push_back(piece);
      piece = c + 1;
    }
    if (end) break;
  }
}

void CFormButton::SetTextLayout(int height, int weight) {
  // A height of 0 or less leaves the device context's font in use. Nothing is repainted here; the
  // values count from the next drawing or measuring.
  caption_font_height_ = height;
  caption_font_weight_ = weight;
}

void CFormButton::SetText(const char* label) { shortcut_label_ = label; }

void CFormButton::SetHint(int id, CWnd* receiver) {
  hint_id_ = id;
  // A null receiver keeps the one set earlier, so the hint can be changed alone.
  if (receiver) hint_receiver_ = receiver;
}

void CFormButton::SetHintText(const char* text, CWnd* receiver) {
  // A null text is ignored, while an empty one is stored and makes the button's hint id count
  // again.
  if (!text) return;
  hint_text_ = text;
  if (receiver) hint_receiver_ = receiver;
}

void CFormButton::SendOwnHint() {
  // A hint given as text goes to the status line as it is; one given by its id is looked up there.
  if (!hint_text_.IsEmpty() && hint_receiver_ && hint_receiver_->GetSafeHwnd())
    hint_receiver_->SendMessage(WM_USER, KM_STATUS_TEXT, reinterpret_cast<LPARAM>(hint_text_.c_str()));
  else
    SendHint(hint_receiver_, hint_id_);
}

void CFormButton::ClearCaption() {
  // The pointers go together with the characters they point into.
  caption_lines_.clear();
  caption_copy_.clear();
}

namespace {

// The fonts of a face's texts; a caption without its own height keeps the device context's font.
void CreateCaptionFont(CFont& font, int height, int weight) {
  font.CreateFont(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                  DEFAULT_QUALITY, DEFAULT_PITCH, nullptr);
}

void CreateLabelFont(CFont& font) {
  font.CreateFont(10, 5, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                  DEFAULT_QUALITY, DEFAULT_PITCH, "ARIAL");
}

// Measuring and drawing share this corner and CreateLabelFont; if they differed, the overlap test
// would check a place where the label is not drawn.
constexpr int kLabelX = 3, kLabelY = 2;

}  // namespace

// Works in coordinates from the face's top left corner and leaves the device context with the
// fonts it came with, so it can run on a paint DC or a memory DC alike.
CFormButton::TextPlaces CFormButton::PlaceTexts(CDC& dc, CSize face) const {
  TextPlaces places;
  if (shortcut_label_) {
    CFont label_font;
    CreateLabelFont(label_font);
    CFont* old = dc.SelectObject(&label_font);
    const CSize size = dc.GetTextExtent(shortcut_label_, static_cast<int>(std::strlen(shortcut_label_)));
    // The old font goes back before label_font is destroyed, since a GDI font must not be deleted
    // while it is selected.
    dc.SelectObject(old);
    places.label = CRect(kLabelX, kLabelY, kLabelX + size.cx, kLabelY + size.cy);
  }
  CFont caption_font;
  CFont* previous = nullptr;
  if (caption_font_height_ > 0) {
    CreateCaptionFont(caption_font, caption_font_height_, caption_font_weight_);
    previous = dc.SelectObject(&caption_font);
  }
  TEXTMETRIC metrics;
  dc.GetTextMetrics(&metrics);
  const int h = metrics.tmHeight;
  // The block is centred in the height left below the top inset. With a face 40 high, no inset and
  // two lines of 13, the offset is (40 - 26 - 6) / 2 + 3 = 7, so the lines start at 7 and 20 and
  // end at 33.
  const int n = static_cast<int>(caption_lines_.size());
  // C++ division truncates toward zero, as the layout wants for a block taller than the button.
  const int offset = (face.cy - top_inset_ - n * h - 6) / 2 + 3;
  const int left = left_inset_ + 3, right = face.cx - 3;
  for (int i = 0; i < n; ++i) {
    const char* line = caption_lines_[static_cast<std::size_t>(i)];
    const CSize size = dc.GetTextExtent(line, static_cast<int>(std::strlen(line)));
    // Each line is centred by its own width between the left inset and the right margin: 40 wide
    // in a face of 80 without an inset, it starts at 3 + (74 - 40) / 2 = 20.
    const int x = left + (right - left - static_cast<int>(size.cx)) / 2;
    const int y = i * h + top_inset_ + offset + (h - static_cast<int>(size.cy)) / 2;
    places.lines.emplace_back(x, y, x + size.cx, y + size.cy);
  }
  if (previous) dc.SelectObject(previous);
  // Lines that would run into the label move down with their block, when the face has the room below.
  int down = 0;
  // The largest overlap moves the whole block, which keeps the line spacing. With a label ending
  // at 12 and a first line starting at 7, the lines move down by 5; a last line ending at 33 then
  // ends at 38, which a face of 40 still takes. Without that room nothing moves and CaptionFits
  // reports the overlap. An empty label rectangle intersects nothing.
  for (const CRect& line : places.lines) {
    CRect common;
    if (common.IntersectRect(line, places.label))
      down = std::max(down, static_cast<int>(places.label.bottom - line.top));
  }
  if (down > 0 && !places.lines.empty() && places.lines.back().bottom + down <= face.cy - 1)
    for (CRect& line : places.lines) line.OffsetRect(0, down);
  return places;
}

bool CFormButton::CaptionFits(const TextPlaces& places, CSize face) {
  const CRect whole(0, 0, face.cx, face.cy);
  for (const CRect& line : places.lines) {
    CRect common;
    // Touching the edge of the face still fits; one pixel beyond it does not.
    if (line.left < whole.left || line.top < whole.top || line.right > whole.right || line.bottom > whole.bottom ||
        common.IntersectRect(line, places.label))
      return false;
  }
  return true;
}

void CFormButton::DrawItem(LPDRAWITEMSTRUCT draw) {
  // The base class paints the bitmap first, as the texts lie over it.
  CBitmapButton::DrawItem(draw);
  CDC* dc = CDC::FromHandle(draw->hDC);
  if (!dc) return;
  dc->SetBkColor(0xC0C0C0);
  if (draw->itemState & ODS_DISABLED) dc->SetTextColor(GetSysColor(COLOR_GRAYTEXT));
  const CRect button(draw->rcItem);
  // PlaceTexts selects and restores its own font, so the caption font has to be selected again for
  // drawing, with the same height and weight.
  const TextPlaces places = PlaceTexts(*dc, CSize(button.Width(), button.Height()));
  CFont caption_font;
  CFont* previous = nullptr;
  if (caption_font_height_ > 0) {
    CreateCaptionFont(caption_font, caption_font_height_, caption_font_weight_);
    previous = dc->SelectObject(&caption_font);
  }
  dc->SetBkMode(TRANSPARENT);
  for (std::size_t i = 0; i < places.lines.size(); ++i) {
    CRect line = places.lines[i];
    // PlaceTexts gives one rectangle per caption line in the same order, so one index serves both.
    // DT_NOCLIP lets a text slightly larger than its rectangle be drawn whole.
    dc->DrawText(caption_lines_[i], -1, &line, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
  }
  if (previous) dc->SelectObject(previous);
  if (shortcut_label_) {
    // Colour values hold blue in the high byte, so this is pure blue. It is set after the captions
    // are drawn and leaves their colour alone.
    dc->SetTextColor(0xFF0000);
    CFont label_font;
    CreateLabelFont(label_font);
    CFont* old = dc->SelectObject(&label_font);
    dc->TextOut(kLabelX, kLabelY, shortcut_label_, static_cast<int>(std::strlen(shortcut_label_)));
    dc->SelectObject(old);
  }
  // A focused button drawn while the cursor is elsewhere tells the form so. The message is posted,
  // so the form handles it after this drawing has ended.
  if ((draw->itemState & ODS_FOCUS) && owner_ && owner_->GetSafeHwnd() && CursorOutside(m_hWnd))
    owner_->PostMessage(WM_USER, KM_MOUSE_LEFT, 0);
}

LRESULT CFormButton::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_KEYUP:
      if (OwnerConsumes(owner_, GetDlgCtrlID(), message, wparam, lparam)) return 0;
      break;
    case WM_RBUTTONUP:
      if (owner_) {
        UINT flags = static_cast<UINT>(wparam);
        CPoint point(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
        if (owner_->OnCtrlRButtonUp(GetDlgCtrlID(), &flags, &point)) return 0;
      }
      break;
    case WM_MOUSEMOVE:
      if (hint_receiver_) {
        // A notice that is present replaces the usual hint for this one hint id; other buttons, or
        // an empty notice, send their own hint.
        const CString& notice = Forms().chain_optimisation_notice;
        if (hint_id_ == kChainOptimisationHint && !notice.IsEmpty())
          hint_receiver_->SendMessage(WM_USER, KM_STATUS_TEXT, reinterpret_cast<LPARAM>(notice.c_str()));
        else
          SendOwnHint();
      }
      // The plan window gets the id even when the button has no hint receiver or shows its hint as
      // text.
      if (Forms().plan_window && Forms().plan_active)
        ::SendMessage(Forms().plan_window, WM_USER, KM_PLAN_HINT, hint_id_);
      break;
    case kQueryCaptionFit: {
      // Measured as DrawItem draws, on a memory DC: the button's own would be a paint in between.
      CDC dc;
      if (!dc.CreateCompatibleDC(nullptr)) return 0;
      CRect face;
      GetClientRect(&face);
      return CaptionFits(PlaceTexts(dc, face.Size()), face.Size()) ? kCaptionFits : kCaptionCut;
    }
    case WM_SETFOCUS: {
      // The base class handles the focus first, so the button already has its focused state when
      // the form's handler runs.
      const LRESULT result = CBitmapButton::WindowProc(message, wparam, lparam);
      SendOwnHint();
      if (owner_) owner_->OnCtrlSetFocus(GetDlgCtrlID());
      return result;
    }
    case WM_KILLFOCUS: {
      const LRESULT result = CBitmapButton::WindowProc(message, wparam, lparam);
      // Sent by id directly, because SendOwnHint would show a hint text again instead of clearing
      // the line.
      SendHint(hint_receiver_, kEmptyHint);
      return result;
    }
    default:
      break;
  }
  return CBitmapButton::WindowProc(message, wparam, lparam);
}

CFormRadioButton::CFormRadioButton(CFormDlg* owner, bool focus_mark) : owner_(owner), focus_mark_(focus_mark) {}

CFormRadioButton::~CFormRadioButton() = default;

void CFormRadioButton::SetHint(int id, CWnd* receiver) {
  hint_id_ = id;
  if (receiver) hint_receiver_ = receiver;
}

void CFormRadioButton::DrawFocusMark() {
  if (!owner_ || !owner_->GetSafeHwnd() || !m_hWnd) return;
  // Our windows have no frame or caption outside their client area: the form's client coordinates are
  // its screen coordinates less its origin.
  CRect rect;
  GetWindowRect(&rect);
  owner_->ScreenToClient(&rect);
  // The mark keeps the radio's size but sits 3 pixels up and to the left. Since drawing twice
  // erases it, the radio must not move between gaining and losing the focus, or the old mark
  // stays.
  rect.OffsetRect(-3, -3);
  CDC* dc = owner_->GetDC();
  if (!dc) return;
  dc->DrawFocusRect(&rect);
  owner_->ReleaseDC(dc);
}

LRESULT CFormRadioButton::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_KEYUP:
      if (OwnerConsumes(owner_, GetDlgCtrlID(), message, wparam, lparam)) return 0;
      break;
    case WM_MOUSEMOVE:
      SendHint(hint_receiver_, hint_id_);
      // A move can arrive with the cursor outside while the button has captured the mouse.
      if (owner_ && owner_->GetSafeHwnd() && CursorOutside(m_hWnd)) owner_->PostMessage(WM_USER, KM_MOUSE_LEFT, 0);
      break;
    case WM_SETFOCUS: {
      const LRESULT result = CButton::WindowProc(message, wparam, lparam);
      SendHint(hint_receiver_, hint_id_);
      if (focus_mark_) DrawFocusMark();
      if (owner_) owner_->OnCtrlSetFocus(GetDlgCtrlID());
      return result;
    }
    case WM_KILLFOCUS: {
      const LRESULT result = CButton::WindowProc(message, wparam, lparam);
      // Erases the mark drawn on WM_SETFOCUS, so the two calls must stay paired under the same
      // condition.
      if (focus_mark_) DrawFocusMark();
      return result;
    }
    default:
      break;
  }
  return CButton::WindowProc(message, wparam, lparam);
}

int GetWndWidth(CWnd* window) {
  if (!window || !window->GetSafeHwnd()) return 0;
  CRect rect;
  window->GetWindowRect(&rect);
  return rect.Width();
}

int GetWndHeight(CWnd* window) {
  if (!window || !window->GetSafeHwnd()) return 0;
  CRect rect;
  window->GetWindowRect(&rect);
  return rect.Height();
}

void EnableAllWindows(BOOL on) {
  KAEnableQuillarWindows(on);
  // Without a menu just the shell's windows are switched.
  if (MenuDialog* menu = Forms().menu) menu->EnableAll(on);
}

void EnableAllButWindowButtons(BOOL on) {
  KAEnableQuillarWindows(on);
  if (MenuDialog* menu = Forms().menu) menu->EnableButtons(on);
}

void EnableMenuWindowButtons() {
  if (MenuDialog* menu = Forms().menu) menu->EnableWindowButtons();
}
