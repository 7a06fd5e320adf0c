// The "EDIT" class: single-line and multi-line fields (lines end at CR LF), keyboard and mouse editing,
// one level of undo, and the clipboard of the display layer.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "control_support.h"
#include "gui/surface.h"
#include "gui/system_metrics.h"
#include "gui_controls/dialog.h"
#include "gui_display/clipboard.h"
#include "procedures.h"
#include "text_case.h"

namespace gui::controls {
namespace {

constexpr int kDefaultLimit = 32767;
constexpr int kNoLimit = 0x7FFFFFFE;

struct Line {
  int start;   // index of its first character
  int length;  // without the line end
};

class EditProcedure : public WindowProcedure {
 public:
  LRESULT Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override {
    window_ = window;
    switch (message) {
      case WM_CREATE:
        text_ = GetWindowTitle(window);
        if (Style() & ES_PASSWORD) password_ = '*';
        ApplyCase(text_);
        caret_ = anchor_ = 0;
        return 0;
      case WM_SETTEXT: {
        const char* text = reinterpret_cast<const char*>(lparam);
        std::string value = text ? text : "";
        ApplyCase(value);
        text_ = value;
        anchor_ = caret_ = 0;
        scroll_x_ = 0;
        first_line_ = 0;
        can_undo_ = false;
        modified_ = false;
        Changed(false);
        return TRUE;
      }
      case WM_GETTEXT: {
        char* buffer = reinterpret_cast<char*>(lparam);
        if (!buffer || wparam == 0) return 0;
        const std::size_t n = std::min<std::size_t>(text_.size(), wparam - 1);
        std::memcpy(buffer, text_.data(), n);
        buffer[n] = '\0';
        return static_cast<LRESULT>(n);
      }
      case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(text_.size());
      case WM_GETDLGCODE: {
        UINT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        if (Multiline() && (Style() & ES_WANTRETURN)) code |= DLGC_WANTALLKEYS;
        return code;
      }
      case EM_GETSEL: {
        const int start = SelStart(), end = SelEnd();
        if (wparam) *reinterpret_cast<DWORD*>(wparam) = static_cast<DWORD>(start);
        if (lparam) *reinterpret_cast<DWORD*>(lparam) = static_cast<DWORD>(end);
        return MAKELPARAM(std::min(start, 0xFFFF), std::min(end, 0xFFFF));
      }
      case EM_SETSEL:
        SetSel(static_cast<int>(static_cast<LONG>(wparam)), static_cast<int>(static_cast<LONG>(lparam)));
        return 0;
      case EM_REPLACESEL:
        if (wparam) Snapshot();
        Insert(lparam ? reinterpret_cast<const char*>(lparam) : "", false);
        return 0;
      case EM_LIMITTEXT:
        limit_ = wparam == 0 ? kNoLimit : static_cast<int>(std::min<WPARAM>(wparam, kNoLimit));
        return 0;
      case EM_GETLIMITTEXT:
        return limit_;
      case EM_SETREADONLY:
        window::SetWindowStyle(window, wparam ? (Style() | ES_READONLY) : (Style() & ~ES_READONLY));
        ::InvalidateRect(window, nullptr, TRUE);
        return TRUE;
      case EM_CANUNDO:
        return can_undo_;
      case EM_UNDO:
      case WM_UNDO:
        return Undo();
      case EM_EMPTYUNDOBUFFER:
        can_undo_ = false;
        return 0;
      case EM_GETMODIFY:
        return modified_;
      case EM_SETMODIFY:
        modified_ = wparam != 0;
        return 0;
      case EM_SETPASSWORDCHAR:
        password_ = static_cast<char>(wparam);
        ::InvalidateRect(window, nullptr, TRUE);
        return 0;
      case EM_GETPASSWORDCHAR:
        return static_cast<unsigned char>(password_);
      case EM_GETRECT:
        if (lparam) *reinterpret_cast<RECT*>(lparam) = TextArea();
        return 0;
      case EM_SETRECT:
      case EM_SETRECTNP:
        if (lparam) {
          format_rect_ = *reinterpret_cast<const RECT*>(lparam);
          has_format_rect_ = true;
        } else {
          has_format_rect_ = false;
        }
        if (message == EM_SETRECT) ::InvalidateRect(window, nullptr, TRUE);
        return 0;
      case EM_GETLINECOUNT:
        return static_cast<LRESULT>(Lines().size());
      case EM_LINEINDEX: {
        const auto lines = Lines();
        const int line = static_cast<int>(static_cast<LONG>(wparam)) < 0 ? LineOf(caret_) : static_cast<int>(wparam);
        return line < static_cast<int>(lines.size()) ? lines[line].start : -1;
      }
      case EM_LINELENGTH: {
        const int index = static_cast<int>(static_cast<LONG>(wparam));
        if (index < 0) return 0;
        return Lines()[LineOf(index)].length;
      }
      case EM_LINEFROMCHAR: {
        const int index = static_cast<int>(static_cast<LONG>(wparam));
        return LineOf(index < 0 ? caret_ : index);
      }
      case EM_GETLINE: {
        const auto lines = Lines();
        char* buffer = reinterpret_cast<char*>(lparam);
        if (!buffer || wparam >= lines.size()) return 0;
        WORD size = 0;
        std::memcpy(&size, buffer, sizeof size);
        const int n = std::min<int>(size, lines[wparam].length);
        std::memcpy(buffer, text_.data() + lines[wparam].start, static_cast<std::size_t>(n));
        return n;
      }
      case EM_GETFIRSTVISIBLELINE:
        return Multiline() ? first_line_ : FirstVisibleChar();
      case EM_POSFROMCHAR: {
        const CPoint p = PosFromChar(static_cast<int>(wparam));
        return MAKELPARAM(p.x, p.y);
      }
      case EM_CHARFROMPOS: {
        const int index = CharFromPoint(CPoint(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)));
        return MAKELPARAM(index, LineOf(index));
      }
      case EM_SCROLLCARET:
        ScrollToCaret();
        return TRUE;
      case WM_CUT:
        Copy();
        if (!ReadOnly()) Clear();
        return 0;
      case WM_COPY:
        Copy();
        return 0;
      case WM_PASTE:
        Paste();
        return 0;
      case WM_CLEAR:
        if (!ReadOnly()) Clear();
        return 0;
      case WM_SETFONT: {
        const LRESULT result = Default(window, message, wparam, lparam);
        ::InvalidateRect(window, nullptr, TRUE);
        return result;
      }
      case WM_ENABLE:
        ::InvalidateRect(window, nullptr, TRUE);
        return 0;
      case WM_SETFOCUS:
        ::InvalidateRect(window, nullptr, TRUE);
        NotifyParent(window, EN_SETFOCUS);
        return 0;
      case WM_KILLFOCUS:
        selecting_ = false;
        ::InvalidateRect(window, nullptr, TRUE);
        NotifyParent(window, EN_KILLFOCUS);
        return 0;
      case WM_KEYDOWN:
        if (ForwardToCombo(message, wparam, lparam)) return 0;
        if (gui::IsDialogMessage(window, message, wparam, lparam)) return 0;
        KeyDown(static_cast<UINT>(wparam));
        return 0;
      case WM_SYSKEYDOWN:
        if (ForwardToCombo(message, wparam, lparam)) return 0;
        if (gui::IsDialogMessage(window, message, wparam, lparam)) return 0;
        return Default(window, message, wparam, lparam);
      case WM_CHAR:
        if (ForwardToCombo(message, wparam, lparam)) return 0;
        if (gui::IsDialogMessage(window, message, wparam, lparam)) return 0;
        Char(static_cast<unsigned char>(wparam));
        return 0;
      case WM_SYSCHAR:
        if (gui::IsDialogMessage(window, message, wparam, lparam)) return 0;
        return Default(window, message, wparam, lparam);
      case WM_LBUTTONDOWN: {
        if (::GetFocus() != window) ::SetFocus(window);
        const int index = CharFromPoint(CPoint(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)));
        caret_ = index;
        if (!(wparam & MK_SHIFT)) anchor_ = index;
        selecting_ = true;
        ::SetCapture(window);
        ScrollToCaret();
        ::InvalidateRect(window, nullptr, FALSE);
        return 0;
      }
      case WM_MOUSEMOVE:
        if (selecting_ && ::GetCapture() == window) {
          const int index = CharFromPoint(CPoint(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)));
          if (index != caret_) {
            caret_ = index;
            ScrollToCaret();
            ::InvalidateRect(window, nullptr, FALSE);
          }
        }
        return 0;
      case WM_LBUTTONUP:
        if (selecting_) {
          selecting_ = false;
          if (::GetCapture() == window) ::ReleaseCapture();
        }
        return 0;
      case WM_CAPTURECHANGED:
        selecting_ = false;
        return 0;
      case WM_LBUTTONDBLCLK:
        SelectWord(CharFromPoint(CPoint(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam))));
        return 0;
      case WM_PAINT:
        Paint();
        return 0;
      default:
        return Default(window, message, wparam, lparam);
    }
  }

 private:
  DWORD Style() const { return ::GetWindowStyle(window_); }
  bool Multiline() const { return (Style() & ES_MULTILINE) != 0; }
  bool ReadOnly() const { return (Style() & ES_READONLY) != 0; }
  int Length() const { return static_cast<int>(text_.size()); }
  int SelStart() const { return std::min(anchor_, caret_); }
  int SelEnd() const { return std::max(anchor_, caret_); }

  void ApplyCase(std::string& text) const {
    const DWORD style = Style();
    if (!(style & (ES_UPPERCASE | ES_LOWERCASE))) return;
    for (char& c : text) {
      const auto u = static_cast<unsigned char>(c);
      c = static_cast<char>((style & ES_UPPERCASE) ? UpperAnsi(u) : LowerAnsi(u));
    }
  }

  // The combo box owning this edit takes the keys that open, close and move its list.
  bool ForwardToCombo(UINT message, WPARAM wparam, LPARAM lparam) {
    const HWND parent = ::GetParent(window_);
    if (!parent || GetWindowClassName(parent) != "COMBOBOX") return false;
    const bool dropped = ::SendMessage(parent, CB_GETDROPPEDSTATE, 0, 0) != 0;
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

  std::vector<Line> Lines() const {
    std::vector<Line> lines;
    if (!Multiline()) {
      lines.push_back({0, Length()});
      return lines;
    }
    int start = 0;
    for (int i = 0; i <= Length(); ++i) {
      if (i == Length() || text_[i] == '\n') {
        const int end = i > start && i < Length() && text_[i - 1] == '\r' ? i - 1 : i;
        if (Style() & ES_AUTOHSCROLL)
          lines.push_back({start, end - start});
        else
          Wrap(start, end, lines);
        start = i + 1;
      }
    }
    return lines;
  }

  // A multi-line field without horizontal scrolling breaks its lines between words to fit its width.
  void Wrap(int start, int end, std::vector<Line>& lines) const {
    CClientDC dc(window_);
    CFont* old = dc.SelectObject(FontOf(window_));
    const int width = std::max<int>(TextArea().Width() - 1, 1);
    while (true) {
      int fit = end - start;
      if (fit > 0 && dc.GetTextExtent(text_.c_str() + start, fit).cx > width) {
        int last_blank = -1;
        int n = 1;
        while (n <= end - start && dc.GetTextExtent(text_.c_str() + start, n).cx <= width) {
          if (text_[start + n - 1] == ' ') last_blank = n;
          ++n;
        }
        fit = last_blank > 0 ? last_blank : std::max(n - 1, 1);
      }
      if (start + fit >= end) {
        lines.push_back({start, end - start});
        break;
      }
      lines.push_back({start, fit});
      start += fit;
    }
    dc.SelectObject(old);
  }

  int LineOf(int index) const {
    const auto lines = Lines();
    for (int i = static_cast<int>(lines.size()) - 1; i >= 0; --i)
      if (index >= lines[i].start) return i;
    return 0;
  }

  CRect TextArea() const {
    if (has_format_rect_) return CRect(format_rect_);
    CRect rect;
    ::GetClientRect(window_, &rect);
    if (Style() & WS_BORDER) rect.DeflateRect(2, 2);
    rect.DeflateRect(1, 0);
    return rect;
  }

  std::string Shown(const Line& line) const {
    std::string shown = text_.substr(static_cast<std::size_t>(line.start), static_cast<std::size_t>(line.length));
    if (password_ && !Multiline()) std::fill(shown.begin(), shown.end(), password_);
    return shown;
  }

  // Width in pixels of the first count characters of the line.
  int Extent(CDC& dc, const Line& line, int count) const {
    if (count <= 0) return 0;
    const std::string shown = Shown(line);
    return dc.GetTextExtent(shown.c_str(), std::min(count, line.length)).cx;
  }

  // The x where the line's text starts, before horizontal scrolling (alignment of a fitting line).
  int LineOrigin(CDC& dc, const Line& line, const CRect& area) const {
    const DWORD align = Style() & (ES_CENTER | ES_RIGHT);
    if (align == ES_LEFT) return area.left;
    const int width = Extent(dc, line, line.length);
    if (width >= area.Width()) return area.left;
    return align == ES_RIGHT ? area.right - width - 1 : area.left + (area.Width() - width) / 2;
  }

  struct MeasuringDc {
    explicit MeasuringDc(HWND window) : dc(window) { old = dc.SelectObject(FontOf(window)); }
    ~MeasuringDc() { dc.SelectObject(old); }
    CClientDC dc;
    CFont* old;
  };

  CPoint PosFromChar(int index) {
    index = std::clamp(index, 0, Length());
    MeasuringDc m(window_);
    const CRect area = TextArea();
    const auto lines = Lines();
    const int line_no = LineOf(index);
    const Line& line = lines[line_no];
    const int height = LineHeight(window_);
    const int x = LineOrigin(m.dc, line, area) + Extent(m.dc, line, index - line.start) - scroll_x_;
    return CPoint(x, area.top + (line_no - first_line_) * height);
  }

  int CharFromPoint(CPoint point) {
    MeasuringDc m(window_);
    const CRect area = TextArea();
    const auto lines = Lines();
    const int height = LineHeight(window_);
    int line_no = first_line_ + (point.y - area.top) / std::max(height, 1);
    if (point.y < area.top) line_no = first_line_ - 1;
    line_no = std::clamp(line_no, 0, static_cast<int>(lines.size()) - 1);
    const Line& line = lines[line_no];
    const int origin = LineOrigin(m.dc, line, area) - scroll_x_;
    int best = 0;
    int previous = 0;
    for (int i = 1; i <= line.length; ++i) {
      const int x = Extent(m.dc, line, i);
      if (point.x - origin < (previous + x) / 2) break;
      best = i;
      previous = x;
    }
    return line.start + best;
  }

  int FirstVisibleChar() {
    if (scroll_x_ <= 0) return 0;
    MeasuringDc m(window_);
    const Line line = Lines()[0];
    for (int i = 0; i <= line.length; ++i)
      if (Extent(m.dc, line, i) >= scroll_x_) return i;
    return line.length;
  }

  void ScrollToCaret() {
    MeasuringDc m(window_);
    const CRect area = TextArea();
    const auto lines = Lines();
    const int line_no = LineOf(caret_);
    const Line& line = lines[line_no];
    const int x = Extent(m.dc, line, caret_ - line.start);
    const int width = std::max<int>(area.Width() - 1, 1);
    if (x - scroll_x_ > width) scroll_x_ = x - width + width / 4;
    if (x < scroll_x_) scroll_x_ = std::max(0, x - width / 4);
    if (Multiline()) {
      const int visible = std::max(1, area.Height() / std::max(LineHeight(window_), 1));
      if (line_no < first_line_) first_line_ = line_no;
      if (line_no >= first_line_ + visible) first_line_ = line_no - visible + 1;
    }
  }

  void SetSel(int start, int end) {
    if (start == -1) {
      anchor_ = caret_;
    } else {
      if (end < 0 || end > Length()) end = Length();
      anchor_ = std::clamp(start, 0, Length());
      caret_ = std::clamp(end, 0, Length());
    }
    ScrollToCaret();
    ::InvalidateRect(window_, nullptr, FALSE);
  }

  void Snapshot() {
    undo_text_ = text_;
    undo_anchor_ = anchor_;
    undo_caret_ = caret_;
    can_undo_ = true;
    typing_ = false;
  }

  BOOL Undo() {
    if (!can_undo_) return FALSE;
    std::swap(text_, undo_text_);
    std::swap(anchor_, undo_anchor_);
    std::swap(caret_, undo_caret_);
    anchor_ = std::clamp(anchor_, 0, Length());
    caret_ = std::clamp(caret_, 0, Length());
    typing_ = false;
    modified_ = true;
    Changed(true);
    return TRUE;
  }

  // EN_UPDATE before the new text is shown, EN_CHANGE after.
  void Changed(bool by_user) {
    window::SetWindowTitle(window_, text_.c_str());
    if (by_user) modified_ = true;
    ScrollToCaret();
    NotifyParent(window_, EN_UPDATE);
    ::InvalidateRect(window_, nullptr, TRUE);
    NotifyParent(window_, EN_CHANGE);
  }

  // Replaces the selection, cut to the limit (EN_MAXTEXT when cut); answers whether anything changed.
  bool Insert(std::string inserted, bool by_user) {
    ApplyCase(inserted);
    const int start = SelStart(), end = SelEnd();
    const int room = limit_ - (Length() - (end - start));
    if (static_cast<int>(inserted.size()) > room) {
      inserted.resize(static_cast<std::size_t>(std::max(room, 0)));
      NotifyParent(window_, EN_MAXTEXT);
      if (inserted.empty() && start == end) return false;
    }
    if (!Multiline() && !(Style() & ES_AUTOHSCROLL) && !FitsWithout(start, end, inserted)) {
      NotifyParent(window_, EN_MAXTEXT);
      return false;
    }
    text_.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start), inserted);
    caret_ = anchor_ = start + static_cast<int>(inserted.size());
    Changed(by_user);
    return true;
  }

  // A single-line field without automatic scrolling takes no more than it shows.
  bool FitsWithout(int start, int end, const std::string& inserted) {
    std::string candidate = text_;
    candidate.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start), inserted);
    if (password_) std::fill(candidate.begin(), candidate.end(), password_);
    MeasuringDc m(window_);
    return m.dc.GetTextExtent(candidate.c_str(), static_cast<int>(candidate.size())).cx < TextArea().Width();
  }

  void Clear() {
    if (SelStart() == SelEnd()) return;
    Snapshot();
    Insert("", true);
  }

  void Copy() {
    if (SelStart() == SelEnd() || password_) return;
    gui::SetClipboardText(CString(std::string_view(text_).substr(static_cast<std::size_t>(SelStart()),
                                                                 static_cast<std::size_t>(SelEnd() - SelStart()))));
  }

  void Paste() {
    if (ReadOnly()) return;
    CString clip;
    if (!gui::GetClipboardText(clip)) return;
    std::string text = clip.str();
    if (!Multiline()) {
      const std::size_t end = text.find_first_of("\r\n");
      if (end != std::string::npos) text.resize(end);
    }
    Snapshot();
    Insert(text, true);
  }

  void DeleteRange(int start, int end) {
    anchor_ = start;
    caret_ = end;
    Insert("", true);
  }

  void Char(unsigned char c) {
    switch (c) {
      case 0x01:  // Ctrl+A
        SetSel(0, -1);
        return;
      case 0x03:  // Ctrl+C
        Copy();
        return;
      case 0x16:  // Ctrl+V
        Paste();
        return;
      case 0x18:  // Ctrl+X
        Copy();
        if (!ReadOnly()) Clear();
        return;
      case 0x1A:  // Ctrl+Z
        Undo();
        return;
      case VK_BACK: {
        if (ReadOnly()) return;
        Snapshot();
        if (SelStart() != SelEnd()) {
          DeleteRange(SelStart(), SelEnd());
        } else if (caret_ > 0) {
          const int back = caret_ >= 2 && text_[caret_ - 1] == '\n' && text_[caret_ - 2] == '\r' ? 2 : 1;
          DeleteRange(caret_ - back, caret_);
        }
        return;
      }
      case '\r':
        if (!Multiline() || ReadOnly()) return;
        Snapshot();
        Insert("\r\n", true);
        return;
      default:
        break;
    }
    if (c < 0x20 || ReadOnly()) return;
    if ((Style() & ES_NUMBER) && (c < '0' || c > '9')) return;
    if (!typing_) Snapshot();
    if (Insert(std::string(1, static_cast<char>(c)), true)) typing_ = true;
  }

  static bool IsWordChar(char c) { return c != ' ' && c != '\t' && c != '\r' && c != '\n'; }

  void SelectWord(int index) {
    int start = index, end = index;
    while (start > 0 && IsWordChar(text_[start - 1])) --start;
    while (end < Length() && IsWordChar(text_[end])) ++end;
    SetSel(start, end);
  }

  int WordLeft(int index) const {
    while (index > 0 && !IsWordChar(text_[index - 1])) --index;
    while (index > 0 && IsWordChar(text_[index - 1])) --index;
    return index;
  }
  int WordRight(int index) const {
    while (index < Length() && IsWordChar(text_[index])) ++index;
    while (index < Length() && !IsWordChar(text_[index])) ++index;
    return index;
  }

  void MoveCaret(int index, bool extend) {
    caret_ = std::clamp(index, 0, Length());
    if (!extend) anchor_ = caret_;
    ScrollToCaret();
    ::InvalidateRect(window_, nullptr, FALSE);
  }

  void KeyDown(UINT key) {
    const bool shift = controls::KeyDown(VK_SHIFT);
    const bool ctrl = controls::KeyDown(VK_CONTROL);
    const auto lines = Lines();
    const int line_no = LineOf(caret_);
    const Line& line = lines[line_no];
    const bool selection = SelStart() != SelEnd();
    typing_ = typing_ && (key == VK_SHIFT || key == VK_CONTROL);
    switch (key) {
      case VK_LEFT:
        if (!shift && selection)
          MoveCaret(SelStart(), false);
        else if (ctrl)
          MoveCaret(WordLeft(caret_), shift);
        else
          MoveCaret(caret_ >= 2 && text_[caret_ - 1] == '\n' && text_[caret_ - 2] == '\r' ? caret_ - 2 : caret_ - 1,
                    shift);
        return;
      case VK_RIGHT:
        if (!shift && selection)
          MoveCaret(SelEnd(), false);
        else if (ctrl)
          MoveCaret(WordRight(caret_), shift);
        else
          MoveCaret(
              caret_ + 1 < Length() && text_[caret_] == '\r' && text_[caret_ + 1] == '\n' ? caret_ + 2 : caret_ + 1,
              shift);
        return;
      case VK_HOME:
        MoveCaret(ctrl ? 0 : line.start, shift);
        return;
      case VK_END:
        MoveCaret(ctrl ? Length() : line.start + line.length, shift);
        return;
      case VK_UP:
      case VK_DOWN: {
        if (!Multiline()) return;
        const int target = line_no + (key == VK_UP ? -1 : 1);
        if (target < 0 || target >= static_cast<int>(lines.size())) return;
        const int column = caret_ - line.start;
        MoveCaret(lines[target].start + std::min(column, lines[target].length), shift);
        return;
      }
      case VK_DELETE:
        if (ReadOnly()) return;
        if (shift) {
          Copy();
          Clear();
          return;
        }
        Snapshot();
        if (selection)
          DeleteRange(SelStart(), SelEnd());
        else if (caret_ < Length())
          DeleteRange(caret_, caret_ + 1 < Length() && text_[caret_] == '\r' && text_[caret_ + 1] == '\n' ? caret_ + 2
                                                                                                          : caret_ + 1);
        return;
      case VK_INSERT:
        if (ctrl)
          Copy();
        else if (shift)
          Paste();
        return;
      default:
        return;
    }
  }

  void Paint() {
    CPaintDC dc(window_);
    CRect client;
    ::GetClientRect(window_, &client);
    const bool enabled = IsEnabledWindow(window_);
    const COLORREF back = enabled && !ReadOnly() ? GetSysColor(COLOR_WINDOW) : GetSysColor(COLOR_BTNFACE);
    dc.FillSolidRect(&client, back);
    if (Style() & WS_BORDER) {
      CRect border = client;
      DrawFieldBorder(dc, border);
    }
    const CRect area = TextArea();
    CFont* old_font = dc.SelectObject(FontOf(window_));
    const int height = LineHeight(window_);
    const auto lines = Lines();
    const bool focused = HasFocus(window_);
    const bool show_selection = focused || (Style() & ES_NOHIDESEL);
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(&area);
    dc.SetBkMode(TRANSPARENT);
    for (int i = first_line_; i < static_cast<int>(lines.size()); ++i) {
      const int y = area.top + (i - first_line_) * height;
      if (y >= area.bottom) break;
      const Line& line = lines[i];
      const std::string shown = Shown(line);
      const int x = LineOrigin(dc, line, area) - scroll_x_;
      dc.SetTextColor(enabled ? GetSysColor(COLOR_WINDOWTEXT) : GetSysColor(COLOR_GRAYTEXT));
      dc.TextOut(x, y, shown.c_str(), static_cast<int>(shown.size()));
      const int from = std::max(SelStart(), line.start) - line.start;
      const int to = std::min(SelEnd(), line.start + line.length) - line.start;
      if (show_selection && SelStart() != SelEnd() && from < to) {
        const int x0 = x + Extent(dc, line, from);
        const int x1 = x + Extent(dc, line, to);
        CRect selected(x0, y, x1, y + height);
        dc.FillSolidRect(&selected, GetSysColor(COLOR_HIGHLIGHT));
        dc.SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
        dc.TextOut(x0, y, shown.c_str() + from, to - from);
      }
      if (focused && LineOf(caret_) == i) {
        const int cx = x + Extent(dc, line, caret_ - line.start);
        dc.FillSolidRect(cx, y, 1, height, GetSysColor(COLOR_WINDOWTEXT));
      }
    }
    dc.RestoreDC(saved);
    dc.SelectObject(old_font);
  }

  HWND window_ = 0;
  std::string text_;
  int anchor_ = 0;
  int caret_ = 0;
  int limit_ = kDefaultLimit;
  bool modified_ = false;
  std::string undo_text_;
  int undo_anchor_ = 0;
  int undo_caret_ = 0;
  bool can_undo_ = false;
  bool typing_ = false;  // the undo step of a run of typed characters is taken at its first
  char password_ = 0;
  RECT format_rect_;
  bool has_format_rect_ = false;
  int scroll_x_ = 0;
  int first_line_ = 0;
  bool selecting_ = false;
};

}  // namespace

std::unique_ptr<WindowProcedure> MakeEditProcedure() { return std::make_unique<EditProcedure>(); }

}  // namespace gui::controls
