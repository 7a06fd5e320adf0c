// The "EDIT" class: single-line and multi-line fields (lines end at CR LF) over an edit model, which
// keeps the text, the selection and the undo step; the window measures, paints, scrolls, takes the mouse
// and hands the keys, the clipboard of the display layer and the notifications between the two.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "control_support.h"
#include "edit_model.h"
#include "gui/surface.h"
#include "gui/system_metrics.h"
#include "gui_controls/dialog.h"
#include "gui_display/clipboard.h"
#include "procedures.h"

namespace gui::controls {
namespace {

// The clipboard's keys become their messages, sent to the edit itself as the system's edit sends them,
// so that a subclass that takes WM_PASTE (an edit that tests what is typed) sees a paste however it
// comes; 0 for another key.
UINT ClipboardMessageOfChar(unsigned char character) {
  switch (character) {
    // Ctrl with a letter arrives as that letter's place in the alphabet: C is the 3rd (0x03), V
    // the 22nd (0x16), X the 24th (0x18).
    case 0x03:  // Ctrl+C
      return WM_COPY;
    case 0x16:  // Ctrl+V
      return WM_PASTE;
    case 0x18:  // Ctrl+X
      return WM_CUT;
    default:
      return 0;
  }
}

// Covers the Insert and Delete shortcuts, which have to be caught as key presses. Ctrl is tested
// before Shift, so Ctrl+Shift+Insert copies.
UINT ClipboardMessageOfKey(UINT key) {
  const bool shift = controls::KeyDown(VK_SHIFT), control = controls::KeyDown(VK_CONTROL);
  if (key == VK_INSERT && control) return WM_COPY;
  if (key == VK_INSERT && shift) return WM_PASTE;
  if (key == VK_DELETE && shift) return WM_CUT;
  return 0;
}

// Joins one edit window to its model. Handle turns messages into model calls, and the model calls
// back through EditHost to measure, wrap, reach the clipboard and report changes. Scroll offsets
// and the drag flag belong to a single window, so two windows must not share an object.
class EditProcedure : public WindowProcedure, private EditHost {
 public:
  LRESULT Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override {
    // Set before anything else, since Style, the measuring code and the model's callbacks all work
    // on window_.
    window_ = window;
    // The style is handed over again with each message, so a bit changed in between, as by
    // EM_SETREADONLY, reaches the model before it next acts.
    model_.SetStyle(Style());
    switch (message) {
      case WM_CREATE:
        if (Style() & ES_PASSWORD) model_.SetPasswordChar('*');
        model_.Load(GetWindowTitle(window));
        return 0;
      case WM_SETTEXT: {
        const char* text = reinterpret_cast<const char*>(lparam);
        // The offsets belong to the old text. A first_line_ left beyond the last new line would
        // give Paint nothing to draw.
        scroll_x_ = 0;
        first_line_ = 0;
        model_.SetText(text ? text : "");
        return TRUE;
      }
      case WM_GETTEXT: {
        char* buffer = reinterpret_cast<char*>(lparam);
        if (!buffer || wparam == 0) return 0;
        const std::string& text = model_.Text();
        // wparam counts the terminator, the result does not: "hello" with wparam 4 copies "hel"
        // and returns 3.
        const std::size_t n = std::min<std::size_t>(text.size(), wparam - 1);
        std::memcpy(buffer, text.data(), n);
        buffer[n] = '\0';
        return static_cast<LRESULT>(n);
      }
      case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(model_.Text().size());
      case WM_GETDLGCODE: {
        UINT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        // Claiming all keys lets Enter start a new line instead of pressing the dialog's default
        // button, so it is done only when the style asks for it.
        if (Multiline() && (Style() & ES_WANTRETURN)) code |= DLGC_WANTALLKEYS;
        return code;
      }
      case EM_GETSEL: {
        const int start = model_.SelStart(), end = model_.SelEnd();
        // Either pointer may be null. They receive full positions while the packed result stops at
        // 65535: a selection from 10 to 70000 returns 10 and 65535 but stores 70000.
        if (wparam) *reinterpret_cast<DWORD*>(wparam) = static_cast<DWORD>(start);
        if (lparam) *reinterpret_cast<DWORD*>(lparam) = static_cast<DWORD>(end);
        return MAKELPARAM(std::min(start, 0xFFFF), std::min(end, 0xFFFF));
      }
      case EM_SETSEL:
        // Narrowing to LONG first turns 0xFFFFFFFF back into -1, whatever the width of WPARAM.
        model_.SetSel(static_cast<int>(static_cast<LONG>(wparam)), static_cast<int>(static_cast<LONG>(lparam)));
        return 0;
      case EM_REPLACESEL:
        model_.ReplaceSel(lparam ? reinterpret_cast<const char*>(lparam) : "", wparam != 0);
        return 0;
      case EM_LIMITTEXT:
        model_.SetLimit(wparam);
        return 0;
      case EM_GETLIMITTEXT:
        return model_.Limit();
      case EM_SETREADONLY:
        // The style bit is where the window keeps this state: ReadOnly reads it for the colours in
        // Paint, hence the repaint.
        window::SetWindowStyle(window, wparam ? (Style() | ES_READONLY) : (Style() & ~ES_READONLY));
        ::InvalidateRect(window, nullptr, TRUE);
        return TRUE;
      case EM_CANUNDO:
        return model_.CanUndo();
      case EM_UNDO:
      case WM_UNDO:
        return model_.Undo();
      case EM_EMPTYUNDOBUFFER:
        model_.EmptyUndo();
        return 0;
      case EM_GETMODIFY:
        return model_.Modified();
      case EM_SETMODIFY:
        model_.SetModified(wparam != 0);
        return 0;
      case EM_SETPASSWORDCHAR:
        // Zero shows the text plainly again, since Shown masks only when a character is set.
        model_.SetPasswordChar(static_cast<char>(wparam));
        ::InvalidateRect(window, nullptr, TRUE);
        return 0;
      case EM_GETPASSWORDCHAR:
        return static_cast<unsigned char>(model_.PasswordChar());
      case EM_GETRECT:
        if (lparam) *reinterpret_cast<RECT*>(lparam) = TextArea();
        return 0;
      case EM_SETRECT:
      case EM_SETRECTNP:
        // A null rectangle drops the caller's area and TextArea goes back to computing one from
        // the client area.
        if (lparam) {
          format_rect_ = *reinterpret_cast<const RECT*>(lparam);
          has_format_rect_ = true;
        } else {
          has_format_rect_ = false;
        }
        // EM_SETRECTNP differs only in leaving the repaint to the caller.
        if (message == EM_SETRECT) ::InvalidateRect(window, nullptr, TRUE);
        return 0;
      case EM_GETLINECOUNT:
        return static_cast<LRESULT>(model_.Lines().size());
      case EM_LINEINDEX: {
        const auto lines = model_.Lines();
        // A negative number asks for the line holding the caret; a line past the last gives -1.
        const int line =
            static_cast<int>(static_cast<LONG>(wparam)) < 0 ? model_.LineOf(model_.Caret()) : static_cast<int>(wparam);
        return line < static_cast<int>(lines.size()) ? lines[line].start : -1;
      }
      case EM_LINELENGTH: {
        const int index = static_cast<int>(static_cast<LONG>(wparam));
        if (index < 0) return 0;
        return model_.Lines()[model_.LineOf(index)].length;
      }
      case EM_LINEFROMCHAR: {
        const int index = static_cast<int>(static_cast<LONG>(wparam));
        return model_.LineOf(index < 0 ? model_.Caret() : index);
      }
      case EM_GETLINE: {
        const auto lines = model_.Lines();
        char* buffer = reinterpret_cast<char*>(lparam);
        if (!buffer || wparam >= lines.size()) return 0;
        WORD size = 0;
        // The capacity must be read before the text overwrites it. With capacity 10 and a line of
        // 4 characters, 4 are copied and returned, without a terminator.
        std::memcpy(&size, buffer, sizeof size);
        const int n = std::min<int>(size, lines[wparam].length);
        std::memcpy(buffer, model_.Text().data() + lines[wparam].start, static_cast<std::size_t>(n));
        return n;
      }
      case EM_GETFIRSTVISIBLELINE:
        // The unit depends on the style: a line number for a multi-line field, a character index
        // for a single-line one.
        return Multiline() ? first_line_ : FirstVisibleChar();
      case EM_POSFROMCHAR: {
        const CPoint p = PosFromChar(static_cast<int>(wparam));
        return MAKELPARAM(p.x, p.y);
      }
      case EM_CHARFROMPOS: {
        const int index = CharFromPoint(CPoint(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)));
        return MAKELPARAM(index, model_.LineOf(index));
      }
      case EM_SCROLLCARET:
        ScrollToCaret();
        return TRUE;
      case WM_CUT:
        model_.Cut();
        return 0;
      case WM_COPY:
        model_.Copy();
        return 0;
      case WM_PASTE:
        model_.Paste();
        return 0;
      case WM_CLEAR:
        model_.Clear();
        return 0;
      case WM_SETFONT: {
        const LRESULT result = Default(window, message, wparam, lparam);
        ::InvalidateRect(window, nullptr, TRUE);
        return result;
      }
      case WM_ENABLE:
        ::InvalidateRect(window, nullptr, TRUE);
        return 0;
      // Paint draws the caret only with the focus, and usually the selection too, so gaining or
      // losing it needs a repaint.
      case WM_SETFOCUS:
        ::InvalidateRect(window, nullptr, TRUE);
        NotifyParent(window, EN_SETFOCUS);
        return 0;
      case WM_KILLFOCUS:
        // Ends a drag in progress, so later mouse moves do not extend the selection in a field
        // without the focus.
        selecting_ = false;
        ::InvalidateRect(window, nullptr, TRUE);
        NotifyParent(window, EN_KILLFOCUS);
        return 0;
      case WM_KEYDOWN:
        // The order matters: the combo box comes first so that Enter and Escape act on its dropped
        // list before the dialog can take them. Then come the dialog, the clipboard keys, and last
        // the model.
        if (ForwardToCombo(message, wparam, lparam)) return 0;
        if (gui::IsDialogMessage(window, message, wparam, lparam)) return 0;
        if (const UINT clipboard = ClipboardMessageOfKey(static_cast<UINT>(wparam))) {
          ::SendMessage(window, clipboard, 0, 0);
          return 0;
        }
        model_.KeyDown(static_cast<UINT>(wparam), controls::KeyDown(VK_SHIFT), controls::KeyDown(VK_CONTROL));
        return 0;
      case WM_SYSKEYDOWN:
        if (ForwardToCombo(message, wparam, lparam)) return 0;
        if (gui::IsDialogMessage(window, message, wparam, lparam)) return 0;
        return Default(window, message, wparam, lparam);
      case WM_CHAR:
        if (ForwardToCombo(message, wparam, lparam)) return 0;
        if (gui::IsDialogMessage(window, message, wparam, lparam)) return 0;
        // Returning after the message keeps the control code from being typed into the text.
        if (const UINT clipboard = ClipboardMessageOfChar(static_cast<unsigned char>(wparam))) {
          ::SendMessage(window, clipboard, 0, 0);
          return 0;
        }
        model_.Type(static_cast<unsigned char>(wparam));
        return 0;
      case WM_SYSCHAR:
        if (gui::IsDialogMessage(window, message, wparam, lparam)) return 0;
        return Default(window, message, wparam, lparam);
      case WM_LBUTTONDOWN: {
        // Focus is moved first, so a parent that answers EN_SETFOCUS, perhaps by selecting
        // everything, is done before the click places the caret.
        if (::GetFocus() != window) ::SetFocus(window);
        const int index = CharFromPoint(CPoint(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)));
        // With the capture, moves keep arriving when the pointer leaves the field, and the
        // selection can grow beyond its edges.
        selecting_ = true;
        ::SetCapture(window);
        model_.MoveCaret(index, (wparam & MK_SHIFT) != 0);
        return 0;
      }
      case WM_MOUSEMOVE:
        if (selecting_ && ::GetCapture() == window) {
          const int index = CharFromPoint(CPoint(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)));
          // Moves within the same character are skipped, which saves a model call and a repaint.
          if (index != model_.Caret()) model_.MoveCaret(index, true);
        }
        return 0;
      case WM_LBUTTONUP:
        if (selecting_) {
          // Cleared before the release, because ReleaseCapture itself brings WM_CAPTURECHANGED to
          // this window.
          selecting_ = false;
          if (::GetCapture() == window) ::ReleaseCapture();
        }
        return 0;
      case WM_CAPTURECHANGED:
        // Another window may take the capture before the button comes up; without this the drag
        // would stay marked as running.
        selecting_ = false;
        return 0;
      case WM_LBUTTONDBLCLK:
        // No drag starts here, so moving the mouse afterwards leaves the word selected.
        model_.SelectWord(CharFromPoint(CPoint(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam))));
        return 0;
      case WM_PAINT:
        Paint();
        return 0;
      default:
        return Default(window, message, wparam, lparam);
    }
  }

 private:
  // Measures outside WM_PAINT with the font the text is painted in. The destructor puts the old
  // font back before the dc member is destroyed, so the control's font is not left selected in a
  // released context.
  struct MeasuringDc {
    explicit MeasuringDc(HWND window) : dc(window) { old = dc.SelectObject(FontOf(window)); }
    ~MeasuringDc() { dc.SelectObject(old); }
    CClientDC dc;
    CFont* old;
  };

  // The window's part of the edits: measuring, the clipboard, showing changes and telling the parent.
  bool Fits(const std::string& candidate) override {
    MeasuringDc m(window_);
    // The strict comparison keeps one pixel free for the caret after the last character: an area
    // 100 wide accepts text up to 99.
    return m.dc.GetTextExtent(candidate.c_str(), static_cast<int>(candidate.size())).cx < TextArea().Width();
  }

  // A multi-line field without horizontal scrolling breaks its lines between words to fit its width.
  void Wrap(const std::string& text, int start, int end, std::vector<EditLine>& lines) override {
    MeasuringDc m(window_);
    // One pixel is kept for the caret, as in Fits, and the width never drops below 1 however small
    // the window is.
    const int width = std::max<int>(TextArea().Width() - 1, 1);
    while (true) {
      // The whole remainder is tried first; characters are counted one by one only when it is too
      // wide.
      int fit = end - start;
      if (fit > 0 && m.dc.GetTextExtent(text.c_str() + start, fit).cx > width) {
        int last_blank = -1;
        int n = 1;
        while (n <= end - start && m.dc.GetTextExtent(text.c_str() + start, n).cx <= width) {
          // last_blank is a count that includes the blank, so the blank stays at the end of the
          // upper line. If 8 characters fit, "hello world" breaks into "hello " (6) and "world".
          if (text[start + n - 1] == ' ') last_blank = n;
          ++n;
        }
        // A word wider than the field is cut where it stops fitting. At least one character is
        // taken, or the loop would never advance.
        fit = last_blank > 0 ? last_blank : std::max(n - 1, 1);
      }
      // An empty range also ends here and still adds a line of length 0, so a blank line has an
      // entry the caret can stand on.
      if (start + fit >= end) {
        lines.push_back({start, end - start});
        break;
      }
      lines.push_back({start, fit});
      start += fit;
    }
  }

  void LimitReached() override { NotifyParent(window_, EN_MAXTEXT); }

  // EN_UPDATE before the new text is shown, EN_CHANGE after.
  void Changed(bool /*by_user*/) override {
    // The window's title follows the model, so code that reads the title gets the edited text.
    window::SetWindowTitle(window_, model_.Text().c_str());
    ScrollToCaret();
    NotifyParent(window_, EN_UPDATE);
    ::InvalidateRect(window_, nullptr, TRUE);
    NotifyParent(window_, EN_CHANGE);
  }

  // The text is unchanged, so the parent is not notified. Paint fills the client area itself, so
  // no erase is requested.
  void SelectionMoved() override {
    ScrollToCaret();
    ::InvalidateRect(window_, nullptr, FALSE);
  }

  void CopyText(const std::string& text) override { gui::SetClipboardText(CString(std::string_view(text))); }

  bool PasteText(std::string& text) override {
    CString clip;
    // On failure the caller's string is left as it was.
    if (!gui::GetClipboardText(clip)) return false;
    text = clip.str();
    return true;
  }

  DWORD Style() const { return ::GetWindowStyle(window_); }
  bool Multiline() const { return (Style() & ES_MULTILINE) != 0; }
  bool ReadOnly() const { return (Style() & ES_READONLY) != 0; }

  // The combo box owning this edit takes the keys that open, close and move its list.
  bool ForwardToCombo(UINT message, WPARAM wparam, LPARAM lparam) {
    const HWND parent = ::GetParent(window_);
    // Under any other parent the key is refused here and goes on to the dialog and the model.
    if (!parent || GetWindowClassName(parent) != "COMBOBOX") return false;
    const bool dropped = ::SendMessage(parent, CB_GETDROPPEDSTATE, 0, 0) != 0;
    // Arrows, F4 and the page keys go to the combo box whether or not the list is open. Enter and
    // Escape go only while it is dropped; otherwise they stay available to the dialog. With Alt
    // held, only Up and Down are taken.
    bool take = false;
    if (message == WM_KEYDOWN)
      take = wparam == VK_UP || wparam == VK_DOWN || wparam == VK_F4 || wparam == VK_PRIOR || wparam == VK_NEXT ||
             (dropped && (wparam == VK_RETURN || wparam == VK_ESCAPE));
    else if (message == WM_SYSKEYDOWN)
      take = wparam == VK_UP || wparam == VK_DOWN;
    else if (message == WM_CHAR)
      take = dropped && (wparam == '\r' || wparam == 0x1B);
    if (take) ::SendMessage(parent, message, wparam, lparam);
    return take;
  }

  CRect TextArea() const {
    // A rectangle set by the caller is used as given, without the border and margin taken off
    // below.
    if (has_format_rect_) return CRect(format_rect_);
    CRect rect;
    ::GetClientRect(window_, &rect);
    if (Style() & WS_BORDER) rect.DeflateRect(2, 2);
    // One more pixel goes at each side: a bordered client area of 100 by 20 leaves x from 3 to 97
    // and y from 2 to 18.
    rect.DeflateRect(1, 0);
    return rect;
  }

  std::string Shown(const EditLine& line) const {
    std::string shown =
        model_.Text().substr(static_cast<std::size_t>(line.start), static_cast<std::size_t>(line.length));
    // The mask keeps the length, so character positions in the shown text still match those in the
    // model.
    if (model_.PasswordChar() && !Multiline()) std::fill(shown.begin(), shown.end(), model_.PasswordChar());
    return shown;
  }

  // Width in pixels of the first count characters of the line.
  int Extent(CDC& dc, const EditLine& line, int count) const {
    if (count <= 0) return 0;
    const std::string shown = Shown(line);
    // The prefix is measured as one string, just as TextOut draws it, and count is cut to the
    // line's length.
    return dc.GetTextExtent(shown.c_str(), std::min(count, line.length)).cx;
  }

  // The x where the line's text starts, before horizontal scrolling (alignment of a fitting line).
  int LineOrigin(CDC& dc, const EditLine& line, const CRect& area) const {
    const DWORD align = Style() & (ES_CENTER | ES_RIGHT);
    if (align == ES_LEFT) return area.left;
    const int width = Extent(dc, line, line.length);
    // A line too wide for the area starts at the left whatever its alignment, so that scroll_x_
    // can reach its beginning.
    if (width >= area.Width()) return area.left;
    // Right alignment leaves a pixel for the caret. In an area from 0 to 100, text 40 wide starts
    // at 59 when right-aligned and at 30 when centred.
    return align == ES_RIGHT ? area.right - width - 1 : area.left + (area.Width() - width) / 2;
  }

  CPoint PosFromChar(int index) {
    // An index outside the text is moved to its nearest end, so a line is found for it.
    index = std::clamp(index, 0, model_.Length());
    MeasuringDc m(window_);
    const CRect area = TextArea();
    const auto lines = model_.Lines();
    const int line_no = model_.LineOf(index);
    const EditLine& line = lines[line_no];
    const int height = LineHeight(window_);
    const int x = LineOrigin(m.dc, line, area) + Extent(m.dc, line, index - line.start) - scroll_x_;
    return CPoint(x, area.top + (line_no - first_line_) * height);
  }

  int CharFromPoint(CPoint point) {
    MeasuringDc m(window_);
    const CRect area = TextArea();
    const auto lines = model_.Lines();
    const int height = LineHeight(window_);
    int line_no = first_line_ + (point.y - area.top) / std::max(height, 1);
    // Integer division rounds toward zero, so a point just above the area would count as the first
    // visible line. Choosing the line before it lets an upward drag scroll.
    if (point.y < area.top) line_no = first_line_ - 1;
    // Needs the model to give at least one line, even for empty text.
    line_no = std::clamp(line_no, 0, static_cast<int>(lines.size()) - 1);
    const EditLine& line = lines[line_no];
    const int origin = LineOrigin(m.dc, line, area) - scroll_x_;
    int best = 0;
    int previous = 0;
    for (int i = 1; i <= line.length; ++i) {
      const int x = Extent(m.dc, line, i);
      // The boundary is the middle of each character. With characters 8 wide, offset 3 is below 4
      // and stays before the first; offset 5 passes it and stops at 12, giving 1.
      if (point.x - origin < (previous + x) / 2) break;
      best = i;
      previous = x;
    }
    return line.start + best;
  }

  int FirstVisibleChar() {
    if (scroll_x_ <= 0) return 0;
    MeasuringDc m(window_);
    const EditLine line = model_.Lines()[0];
    for (int i = 0; i <= line.length; ++i)
      if (Extent(m.dc, line, i) >= scroll_x_) return i;
    return line.length;
  }

  void ScrollToCaret() {
    MeasuringDc m(window_);
    const CRect area = TextArea();
    const auto lines = model_.Lines();
    const int line_no = model_.LineOf(model_.Caret());
    const EditLine& line = lines[line_no];
    const int x = Extent(m.dc, line, model_.Caret() - line.start);
    const int width = std::max<int>(area.Width() - 1, 1);
    // Jumps a quarter of the width further than needed, so typing does not scroll at each
    // character. Width 100 and caret at 130 give offset 55, which puts the caret at 75.
    if (x - scroll_x_ > width) scroll_x_ = x - width + width / 4;
    // The same margin applies to the left: a caret at 40 with offset 55 gives 15. The offset stops
    // at 0.
    if (x < scroll_x_) scroll_x_ = std::max(0, x - width / 4);
    if (Multiline()) {
      // Only whole lines count, and at least one, so that a very low field still follows the
      // caret.
      const int visible = std::max(1, area.Height() / std::max(LineHeight(window_), 1));
      if (line_no < first_line_) first_line_ = line_no;
      if (line_no >= first_line_ + visible) first_line_ = line_no - visible + 1;
    }
  }

  void Paint() {
    CPaintDC dc(window_);
    CRect client;
    ::GetClientRect(window_, &client);
    const bool enabled = IsEnabledWindow(window_);
    const bool editable = enabled && !ReadOnly();
    // A read-only or disabled field asks as a static does, as the system's edit does.
    CBrush* brush = AskControlColors(window_, ::GetParent(window_), dc, editable ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC,
                                     GetSysColor(COLOR_WINDOWTEXT),
                                     editable ? GetSysColor(COLOR_WINDOW) : GetSysColor(COLOR_BTNFACE));
    // AskControlColors may have let the parent set the text colour in dc, so it is read back when
    // a brush was returned. A disabled field is grey in either case.
    const COLORREF text_color = brush && enabled ? dc.GetTextColor() : GetSysColor(COLOR_GRAYTEXT);
    if (brush)
      dc.FillRect(&client, brush);
    else
      dc.FillSolidRect(&client, editable ? GetSysColor(COLOR_WINDOW) : GetSysColor(COLOR_BTNFACE));
    if (Style() & WS_BORDER) {
      CRect border = client;
      DrawFieldBorder(dc, border);
    }
    const CRect area = TextArea();
    // The font is selected before SaveDC, so RestoreDC does not undo it and the old one has to be
    // put back separately at the end.
    CFont* old_font = dc.SelectObject(FontOf(window_));
    const int height = LineHeight(window_);
    const auto lines = model_.Lines();
    const bool focused = HasFocus(window_);
    const bool show_selection = focused || (Style() & ES_NOHIDESEL);
    const int saved = dc.SaveDC();
    // Keeps scrolled text and a partly visible last line from running over the border.
    dc.IntersectClipRect(&area);
    dc.SetBkMode(TRANSPARENT);
    for (int i = first_line_; i < static_cast<int>(lines.size()); ++i) {
      const int y = area.top + (i - first_line_) * height;
      if (y >= area.bottom) break;
      const EditLine& line = lines[i];
      const std::string shown = Shown(line);
      const int x = LineOrigin(dc, line, area) - scroll_x_;
      // Set again for each line, because a selection on the line before leaves the highlight
      // colour behind. Without a brush text_color is grey, so an enabled field takes the window
      // text colour here.
      dc.SetTextColor(enabled && !brush ? GetSysColor(COLOR_WINDOWTEXT) : text_color);
      dc.TextOut(x, y, shown.c_str(), static_cast<int>(shown.size()));
      // The selection is cut to this line and counted from its start: a line at 10 of length 8
      // with selection 5 to 14 gives 0 to 4. A line outside the selection ends with from not below
      // to.
      const int from = std::max(model_.SelStart(), line.start) - line.start;
      const int to = std::min(model_.SelEnd(), line.start + line.length) - line.start;
      if (show_selection && model_.SelStart() != model_.SelEnd() && from < to) {
        const int x0 = x + Extent(dc, line, from);
        const int x1 = x + Extent(dc, line, to);
        CRect selected(x0, y, x1, y + height);
        // The line is already drawn in full; the selected part is covered with the highlight and
        // drawn again on top.
        dc.FillSolidRect(&selected, GetSysColor(COLOR_HIGHLIGHT));
        dc.SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
        dc.TextOut(x0, y, shown.c_str() + from, to - from);
      }
      // LineOf settles which line owns a caret standing at a wrap, so it is drawn once.
      if (focused && model_.LineOf(model_.Caret()) == i) {
        const int cx = x + Extent(dc, line, model_.Caret() - line.start);
        dc.FillSolidRect(cx, y, 1, height, GetSysColor(COLOR_WINDOWTEXT));
      }
    }
    dc.RestoreDC(saved);
    dc.SelectObject(old_font);
  }

  HWND window_ = 0;
  // The model gets this object as its host, and the callbacks need window_, which is 0 until the
  // first Handle call.
  EditModel model_{this};
  // Has no initial value and is read only when has_format_rect_ is true.
  RECT format_rect_;
  bool has_format_rect_ = false;
  // In pixels and never negative; it is subtracted from each line's x, and added back, in effect,
  // when a click is turned into a character.
  int scroll_x_ = 0;
  // Moved by ScrollToCaret only in multi-line fields, so it stays 0 in single-line ones.
  int first_line_ = 0;
  bool selecting_ = false;
};

}  // namespace

// Each call makes a new object, giving its window its own text, scroll offsets and drag state.
std::unique_ptr<WindowProcedure> MakeEditProcedure() { return std::make_unique<EditProcedure>(); }

}  // namespace gui::controls
