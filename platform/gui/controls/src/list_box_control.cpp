// The "LISTBOX" class and the list a combo box shows ("ComboLBox"): items with texts and data, single,
// multiple and extended selection, tab stops, keyboard and mouse choice, and a vertical scroll bar (the
// display's "SCROLLBAR") when the items do not fit.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "control_support.h"
#include "gui/surface.h"
#include "gui/system_metrics.h"
#include "gui_controls/dialog.h"
#include "gui_controls/dialog_template.h"
#include "gui_display/scroll_bar.h"
#include "procedures.h"
#include "text_case.h"

namespace gui::controls {
namespace {

struct Item {
  std::string text;
  DWORD_PTR data = 0;
  bool selected = false;
};

class ListBoxProcedure : public WindowProcedure {
 public:
  explicit ListBoxProcedure(bool combo_list) : combo_list_(combo_list) {}

  LRESULT Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override {
    window_ = window;
    switch (message) {
      case WM_CREATE:
        item_height_ = LineHeight(window);
        if (!combo_list_ && !(Style() & LBS_NOINTEGRALHEIGHT)) FitIntegralHeight();
        return 0;
      case WM_DESTROY:
        scroll_bar_ = 0;
        return Default(window, message, wparam, lparam);
      case kAttachCombo:
        combo_ = static_cast<HWND>(wparam);
        return 0;
      case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
      case WM_SETFONT: {
        const LRESULT result = Default(window, message, wparam, lparam);
        if (!height_set_) item_height_ = LineHeight(window);
        Relayout();
        return result;
      }
      case WM_SIZE:
        Relayout();
        return 0;
      case WM_ENABLE:
        ::InvalidateRect(window, nullptr, TRUE);
        return 0;
      case LB_ADDSTRING:
      case LB_INSERTSTRING:
        return Insert(message == LB_ADDSTRING ? -2 : static_cast<int>(static_cast<LONG>(wparam)),
                      reinterpret_cast<const char*>(lparam));
      case LB_DELETESTRING:
        return Delete(static_cast<int>(wparam));
      case LB_RESETCONTENT:
        items_.clear();
        cur_sel_ = -1;
        caret_ = 0;
        anchor_ = 0;
        top_ = 0;
        Relayout();
        return 0;
      case LB_GETCOUNT:
        return Count();
      case LB_GETTEXT: {
        if (!Valid(static_cast<int>(wparam))) return LB_ERR;
        const std::string& text = items_[wparam].text;
        if (char* buffer = reinterpret_cast<char*>(lparam)) {
          std::memcpy(buffer, text.c_str(), text.size() + 1);
        }
        return static_cast<LRESULT>(text.size());
      }
      case LB_GETTEXTLEN:
        return Valid(static_cast<int>(wparam)) ? static_cast<LRESULT>(items_[wparam].text.size()) : LB_ERR;
      case LB_SETITEMDATA:
        if (!Valid(static_cast<int>(wparam))) return LB_ERR;
        items_[wparam].data = static_cast<DWORD_PTR>(lparam);
        return 0;
      case LB_GETITEMDATA:
        return Valid(static_cast<int>(wparam)) ? static_cast<LRESULT>(items_[wparam].data) : LB_ERR;
      case LB_FINDSTRING:
      case LB_FINDSTRINGEXACT:
        return Find(static_cast<int>(static_cast<LONG>(wparam)), reinterpret_cast<const char*>(lparam),
                    message == LB_FINDSTRINGEXACT);
      case LB_SELECTSTRING: {
        const int found =
            Find(static_cast<int>(static_cast<LONG>(wparam)), reinterpret_cast<const char*>(lparam), false);
        if (found == LB_ERR) return LB_ERR;
        if (Multi())
          SetCaret(found);
        else
          Select(found, false);
        return found;
      }
      case LB_SETCURSEL: {
        if (Multi()) return LB_ERR;
        const int index = static_cast<int>(static_cast<LONG>(wparam));
        Select(Valid(index) ? index : -1, false);
        return Valid(index) ? index : LB_ERR;
      }
      case LB_GETCURSEL:
        return Multi() ? (Count() ? caret_ : LB_ERR) : cur_sel_;
      case LB_SETSEL: {
        if (!Multi()) return LB_ERR;
        const int index = static_cast<int>(static_cast<LONG>(lparam));
        if (index == -1) {
          for (Item& item : items_) item.selected = wparam != 0;
        } else if (Valid(index)) {
          items_[index].selected = wparam != 0;
          caret_ = anchor_ = index;
        } else {
          return LB_ERR;
        }
        ::InvalidateRect(window, nullptr, TRUE);
        return 0;
      }
      case LB_GETSEL: {
        const int index = static_cast<int>(wparam);
        if (!Valid(index)) return LB_ERR;
        return Multi() ? items_[index].selected : index == cur_sel_;
      }
      case LB_GETSELCOUNT:
        if (!Multi()) return LB_ERR;
        return std::count_if(items_.begin(), items_.end(), [](const Item& item) { return item.selected; });
      case LB_GETSELITEMS: {
        if (!Multi()) return LB_ERR;
        int* out = reinterpret_cast<int*>(lparam);
        int n = 0;
        for (int i = 0; i < Count() && n < static_cast<int>(wparam); ++i)
          if (items_[i].selected) {
            if (out) out[n] = i;
            ++n;
          }
        return n;
      }
      case LB_SETCARETINDEX:
        if (!Valid(static_cast<int>(wparam))) return LB_ERR;
        SetCaret(static_cast<int>(wparam));
        return 0;
      case LB_GETCARETINDEX:
        return caret_;
      case LB_SETANCHORINDEX:
        if (!Valid(static_cast<int>(wparam))) return LB_ERR;
        anchor_ = static_cast<int>(wparam);
        return 0;
      case LB_GETANCHORINDEX:
        return anchor_;
      case LB_SETTOPINDEX:
        if (Count() && !Valid(static_cast<int>(wparam))) return LB_ERR;
        SetTop(static_cast<int>(wparam));
        return 0;
      case LB_GETTOPINDEX:
        return top_;
      case LB_GETITEMRECT: {
        const int index = static_cast<int>(wparam);
        if (!Valid(index) && !(index == 0 && Count() == 0)) return LB_ERR;
        if (RECT* rect = reinterpret_cast<RECT*>(lparam)) *rect = ItemRect(index);
        return 0;
      }
      case LB_GETITEMHEIGHT:
        return item_height_;
      case LB_SETITEMHEIGHT:
        if (LOWORD(static_cast<UINT_PTR>(lparam)) == 0) return LB_ERR;
        item_height_ = LOWORD(static_cast<UINT_PTR>(lparam));
        height_set_ = true;
        Relayout();
        return 0;
      case LB_ITEMFROMPOINT: {
        const CPoint point(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
        const CRect area = ItemArea();
        const bool outside = !area.PtInRect(point) || Count() == 0;
        int index = top_ + (point.y - area.top) / std::max(item_height_, 1);
        index = std::clamp(index, 0, std::max(Count() - 1, 0));
        return MAKELPARAM(index, outside ? 1 : 0);
      }
      case LB_SETTABSTOPS:
        return SetTabStops(static_cast<int>(wparam), reinterpret_cast<const int*>(lparam));
      case WM_VSCROLL:
        OnScroll(LOWORD(wparam), static_cast<HWND>(lparam));
        return 0;
      case WM_MOUSEWHEEL: {
        const int delta = static_cast<short>(HIWORD(wparam));
        SetTop(top_ - delta / 120 * 3);
        return 0;
      }
      case WM_SETFOCUS:
        ::InvalidateRect(window, nullptr, TRUE);
        if (!combo_) NotifyParent(window, LBN_SETFOCUS);
        return 0;
      case WM_KILLFOCUS:
        ::InvalidateRect(window, nullptr, TRUE);
        if (!combo_) NotifyParent(window, LBN_KILLFOCUS);
        return 0;
      case WM_LBUTTONDOWN:
        MouseDown(CPoint(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)), static_cast<UINT>(wparam));
        return 0;
      case WM_MOUSEMOVE:
        MouseMove(CPoint(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)));
        return 0;
      case WM_LBUTTONUP:
        MouseUp(CPoint(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)));
        return 0;
      case WM_CAPTURECHANGED:
        tracking_ = false;
        return 0;
      case WM_LBUTTONDBLCLK: {
        const int index = HitItem(CPoint(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)));
        if (index < 0) return 0;
        if (combo_)
          ::SendMessage(combo_, kListChosen, 2, 0);
        else if (Style() & LBS_NOTIFY)
          NotifyParent(window, LBN_DBLCLK);
        return 0;
      }
      case WM_KEYDOWN:
        if (!combo_ && gui::IsDialogMessage(window, message, wparam, lparam)) return 0;
        KeyDown(static_cast<UINT>(wparam));
        return 0;
      case WM_CHAR:
        if (!combo_ && gui::IsDialogMessage(window, message, wparam, lparam)) return 0;
        CharDown(static_cast<unsigned char>(wparam));
        return 0;
      case WM_SYSCHAR:
      case WM_SYSKEYDOWN:
        if (!combo_ && gui::IsDialogMessage(window, message, wparam, lparam)) return 0;
        return Default(window, message, wparam, lparam);
      case WM_PAINT:
        Paint();
        return 0;
      default:
        return Default(window, message, wparam, lparam);
    }
  }

 private:
  DWORD Style() const { return ::GetWindowStyle(window_); }
  bool Multi() const { return (Style() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
  bool Extended() const { return (Style() & LBS_EXTENDEDSEL) != 0; }
  int Count() const { return static_cast<int>(items_.size()); }
  bool Valid(int index) const { return index >= 0 && index < Count(); }

  int Border() const { return (Style() & WS_BORDER) ? 2 : 0; }
  CRect ItemArea() const {
    CRect rect;
    ::GetClientRect(window_, &rect);
    rect.DeflateRect(Border(), Border());
    if (scroll_bar_) rect.right -= GetSystemMetrics(SM_CXVSCROLL);
    return rect;
  }
  int Visible() const { return std::max(1, ItemArea().Height() / std::max(item_height_, 1)); }
  CRect ItemRect(int index) const {
    const CRect area = ItemArea();
    const int top = area.top + (index - top_) * item_height_;
    return CRect(area.left, top, area.right, top + item_height_);
  }
  int HitItem(CPoint point) const {
    const CRect area = ItemArea();
    if (!area.PtInRect(point)) return -1;
    const int index = top_ + (point.y - area.top) / std::max(item_height_, 1);
    return Valid(index) ? index : -1;
  }

  void FitIntegralHeight() {
    CRect rect;
    ::GetWindowRect(window_, &rect);
    const int inner = rect.Height() - 2 * Border();
    const int fitted = inner / std::max(item_height_, 1) * item_height_;
    if (fitted > 0 && fitted != inner) {
      POINT origin{rect.left, rect.top};
      if (const HWND parent = ::GetParent(window_)) ::ScreenToClient(parent, &origin);
      ::MoveWindow(window_, origin.x, origin.y, rect.Width(), fitted + 2 * Border(), FALSE);
    }
  }

  static int CompareItems(const std::string& a, const std::string& b) {
    return CompareNoCaseAnsi(a.c_str(), b.c_str());
  }

  int Insert(int index, const char* text) {
    Item item;
    item.text = text ? text : "";
    if (index == -2) {
      index = Count();
      if (Style() & LBS_SORT) {
        index = 0;
        while (index < Count() && CompareItems(items_[index].text, item.text) <= 0) ++index;
      }
    } else if (index == -1 || index > Count()) {
      if (index > Count()) return LB_ERR;
      index = Count();
    }
    items_.insert(items_.begin() + index, std::move(item));
    if (cur_sel_ >= index) ++cur_sel_;
    if (caret_ >= index && Count() > 1) ++caret_;
    Relayout();
    return index;
  }

  int Delete(int index) {
    if (!Valid(index)) return LB_ERR;
    items_.erase(items_.begin() + index);
    if (cur_sel_ == index)
      cur_sel_ = -1;
    else if (cur_sel_ > index)
      --cur_sel_;
    if (caret_ >= Count()) caret_ = std::max(Count() - 1, 0);
    if (anchor_ >= Count()) anchor_ = std::max(Count() - 1, 0);
    Relayout();
    return Count();
  }

  // Wraps after the last item, as the system's search does.
  int Find(int start_after, const char* text, bool exact) const {
    if (!text || Count() == 0) return LB_ERR;
    const int length = static_cast<int>(std::strlen(text));
    const int first = start_after < -1 || start_after >= Count() ? 0 : start_after + 1;
    for (int n = 0; n < Count(); ++n) {
      const int i = (first + n) % Count();
      const std::string& candidate = items_[i].text;
      if (exact ? CompareNoCaseAnsi(candidate.c_str(), text) == 0
                : CompareNoCaseAnsi(candidate.c_str(), text, length) == 0)
        return i;
    }
    return LB_ERR;
  }

  BOOL SetTabStops(int count, const int* stops) {
    tabs_.clear();
    if (count < 0 || (count > 0 && !stops)) return FALSE;
    for (int i = 0; i < count; ++i) tabs_.push_back(DialogUnitsToPixelsX(stops[i]));
    ::InvalidateRect(window_, nullptr, TRUE);
    return TRUE;
  }

  void EnsureVisible(int index) {
    if (!Valid(index)) return;
    if (index < top_)
      SetTop(index);
    else if (index >= top_ + Visible())
      SetTop(index - Visible() + 1);
  }

  void SetTop(int index) {
    const int max_top = std::max(0, Count() - Visible());
    index = std::clamp(index, 0, max_top);
    if (index == top_) return;
    top_ = index;
    SyncScrollBar();
    ::InvalidateRect(window_, nullptr, TRUE);
  }

  // Shows the scroll bar when the items do not fit, hides it when they do.
  void Relayout() {
    if (!::IsWindow(window_)) return;
    const bool wanted = (Style() & WS_VSCROLL) &&
                        (Count() * item_height_ > ItemAreaWithoutBar().Height() || (Style() & LBS_DISABLENOSCROLL));
    if (wanted && !scroll_bar_) {
      RegisterScrollBarClass();
      WindowDescription description;
      description.class_name = kScrollBarClass;
      description.parent = window_;
      description.style = WS_CHILD | WS_VISIBLE | SBS_VERT;
      description.id = 0;
      description.rect = BarRect();
      scroll_bar_ = CreateWindowOfClass(description);
    } else if (!wanted && scroll_bar_) {
      ::DestroyWindow(scroll_bar_);
      scroll_bar_ = 0;
    }
    if (scroll_bar_) {
      const CRect bar = BarRect();
      ::MoveWindow(scroll_bar_, bar.left, bar.top, bar.Width(), bar.Height(), TRUE);
    }
    const int max_top = std::max(0, Count() - Visible());
    if (top_ > max_top) top_ = max_top;
    SyncScrollBar();
    ::InvalidateRect(window_, nullptr, TRUE);
  }

  CRect ItemAreaWithoutBar() const {
    CRect rect;
    ::GetClientRect(window_, &rect);
    rect.DeflateRect(Border(), Border());
    return rect;
  }

  CRect BarRect() const {
    const CRect area = ItemAreaWithoutBar();
    return CRect(area.right - GetSystemMetrics(SM_CXVSCROLL), area.top, area.right, area.bottom);
  }

  void SyncScrollBar() {
    if (!scroll_bar_) return;
    SCROLLINFO info;
    info.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
    info.nMin = 0;
    info.nMax = std::max(Count() - 1, 0);
    info.nPage = static_cast<UINT>(Visible());
    info.nPos = top_;
    ::SetScrollInfo(scroll_bar_, SB_CTL, &info, TRUE);
  }

  void OnScroll(UINT code, HWND bar) {
    int top = top_;
    switch (code) {
      case SB_LINEUP:
        --top;
        break;
      case SB_LINEDOWN:
        ++top;
        break;
      case SB_PAGEUP:
        top -= Visible();
        break;
      case SB_PAGEDOWN:
        top += Visible();
        break;
      case SB_TOP:
        top = 0;
        break;
      case SB_BOTTOM:
        top = Count();
        break;
      case SB_THUMBTRACK:
      case SB_THUMBPOSITION: {
        SCROLLINFO info;
        info.fMask = SIF_TRACKPOS;
        if (bar && ::GetScrollInfo(bar, SB_CTL, &info)) top = info.nTrackPos;
        break;
      }
      default:
        return;
    }
    SetTop(top);
  }

  // A change the user made: the parent hears of it (a combo box through its own message).
  void UserSelChanged() {
    if (combo_)
      ::SendMessage(combo_, kListSelChange, static_cast<WPARAM>(cur_sel_), 0);
    else if (Style() & LBS_NOTIFY)
      NotifyParent(window_, LBN_SELCHANGE);
  }

  // Single selection.
  void Select(int index, bool by_user) {
    const bool changed = index != cur_sel_;
    cur_sel_ = index;
    if (index >= 0) caret_ = anchor_ = index;
    EnsureVisible(index);
    ::InvalidateRect(window_, nullptr, TRUE);
    if (by_user && changed) UserSelChanged();
  }

  void SetCaret(int index) {
    caret_ = index;
    EnsureVisible(index);
    ::InvalidateRect(window_, nullptr, TRUE);
  }

  void SelectRange(int from, int to, bool keep_others) {
    if (!keep_others)
      for (Item& item : items_) item.selected = false;
    for (int i = std::min(from, to); i <= std::max(from, to); ++i)
      if (Valid(i)) items_[i].selected = true;
  }

  void MouseDown(CPoint point, UINT keys) {
    if (combo_list_) {
      CRect client;
      ::GetClientRect(window_, &client);
      if (!client.PtInRect(point)) {
        ::SendMessage(combo_, kListChosen, 0, 0);
        return;
      }
    } else if (::GetFocus() != window_) {
      ::SetFocus(window_);
    }
    const int index = HitItem(point);
    if (index < 0) return;
    tracking_ = true;
    if (!combo_list_) ::SetCapture(window_);
    if (!Multi()) {
      Select(index, true);
      return;
    }
    if (!Extended()) {
      items_[index].selected = !items_[index].selected;
      SetCaret(index);
      anchor_ = index;
      UserSelChanged();
      return;
    }
    if (keys & MK_SHIFT) {
      SelectRange(anchor_, index, (keys & MK_CONTROL) != 0);
    } else if (keys & MK_CONTROL) {
      items_[index].selected = !items_[index].selected;
      anchor_ = index;
    } else {
      SelectRange(index, index, false);
      anchor_ = index;
    }
    SetCaret(index);
    UserSelChanged();
  }

  void MouseMove(CPoint point) {
    if (combo_list_ && !tracking_) {
      // The dropped list follows the mouse.
      const int index = HitItem(point);
      if (index >= 0 && index != cur_sel_) Select(index, false);
      return;
    }
    if (!tracking_ || Multi()) return;
    const CRect area = ItemArea();
    int index = HitItem(point);
    if (point.y < area.top) index = std::max(top_ - 1, 0);
    if (point.y >= area.bottom) index = std::min(top_ + Visible(), Count() - 1);
    if (index >= 0 && index != cur_sel_) Select(index, true);
  }

  void MouseUp(CPoint point) {
    const bool was_tracking = tracking_;
    tracking_ = false;
    if (!combo_list_ && ::GetCapture() == window_) ::ReleaseCapture();
    if (combo_list_ && (was_tracking || HitItem(point) >= 0)) {
      const int index = HitItem(point);
      if (index >= 0 && index != cur_sel_) Select(index, true);
      ::SendMessage(combo_, kListChosen, index >= 0 ? 1 : 0, 0);
    }
  }

  void MoveBy(int target, bool shift, bool ctrl) {
    if (Count() == 0) return;
    target = std::clamp(target, 0, Count() - 1);
    if (!Multi()) {
      Select(target, true);
      return;
    }
    if (Extended() && !ctrl) {
      SelectRange(shift ? anchor_ : target, target, false);
      if (!shift) anchor_ = target;
      SetCaret(target);
      UserSelChanged();
      return;
    }
    SetCaret(target);
  }

  void KeyDown(UINT key) {
    if (!combo_ && (Style() & LBS_WANTKEYBOARDINPUT)) {
      if (const HWND parent = ::GetParent(window_)) {
        const LRESULT answer = ::SendMessage(parent, WM_VKEYTOITEM, MAKEWPARAM(static_cast<int>(key), caret_),
                                             static_cast<LPARAM>(window_));
        if (answer == -2) return;
        if (answer >= 0 && Valid(static_cast<int>(answer))) {
          MoveBy(static_cast<int>(answer), false, false);
          return;
        }
      }
    }
    const bool shift = controls::KeyDown(VK_SHIFT);
    const bool ctrl = controls::KeyDown(VK_CONTROL);
    const int from = Multi() ? caret_ : (cur_sel_ < 0 ? (key == VK_DOWN || key == VK_NEXT ? -1 : 0) : cur_sel_);
    switch (key) {
      case VK_UP:
        MoveBy(from - 1, shift, ctrl);
        break;
      case VK_DOWN:
        MoveBy(from + 1, shift, ctrl);
        break;
      case VK_PRIOR:
        MoveBy(from - (Visible() - 1), shift, ctrl);
        break;
      case VK_NEXT:
        MoveBy(from + (Visible() - 1), shift, ctrl);
        break;
      case VK_HOME:
        MoveBy(0, shift, ctrl);
        break;
      case VK_END:
        MoveBy(Count() - 1, shift, ctrl);
        break;
      case VK_SPACE:
        if (Multi() && Valid(caret_)) {
          if (Extended() && !ctrl) {
            SelectRange(caret_, caret_, false);
          } else {
            items_[caret_].selected = !items_[caret_].selected;
          }
          anchor_ = caret_;
          ::InvalidateRect(window_, nullptr, TRUE);
          UserSelChanged();
        }
        break;
      case VK_RETURN:
        if (combo_) ::SendMessage(combo_, kListChosen, 1, 0);
        break;
      case VK_ESCAPE:
        if (combo_) ::SendMessage(combo_, kListChosen, 0, 0);
        break;
      default:
        break;
    }
  }

  // A typed character moves to the next item beginning with it.
  void CharDown(unsigned char c) {
    if (c < 0x20 || Count() == 0) return;
    if (c == ' ' && Multi()) return;
    const char prefix[2] = {static_cast<char>(c), 0};
    const int start = Multi() ? caret_ : cur_sel_;
    const int found = Find(start, prefix, false);
    if (found != LB_ERR) MoveBy(found, false, false);
  }

  void Paint() {
    CPaintDC dc(window_);
    CRect client;
    ::GetClientRect(window_, &client);
    const bool enabled = IsEnabledWindow(window_);
    dc.FillSolidRect(&client, GetSysColor(COLOR_WINDOW));
    if (Style() & WS_BORDER) {
      CRect border = client;
      DrawFieldBorder(dc, border);
    }
    const CRect area = ItemArea();
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(&area);
    dc.SelectObject(FontOf(window_));
    dc.SetBkMode(TRANSPARENT);
    const bool tabs = (Style() & LBS_USETABSTOPS) != 0;
    const bool focused = HasFocus(window_) || (combo_ && HasFocus(combo_));
    for (int i = top_; i < Count(); ++i) {
      const CRect rect = ItemRect(i);
      if (rect.top >= area.bottom) break;
      const bool selected = Multi() ? items_[i].selected : i == cur_sel_;
      if (selected) dc.FillSolidRect(&rect, GetSysColor(COLOR_HIGHLIGHT));
      dc.SetTextColor(!enabled   ? GetSysColor(COLOR_GRAYTEXT)
                      : selected ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                 : GetSysColor(COLOR_WINDOWTEXT));
      const std::string& text = items_[i].text;
      if (tabs) {
        const int default_stop = DialogUnitsToPixelsX(32);
        std::vector<int> stops = tabs_;
        if (stops.empty()) stops.push_back(default_stop);
        dc.TabbedTextOut(rect.left + 2, rect.top, text.c_str(), static_cast<int>(text.size()),
                         static_cast<int>(stops.size()), stops.data(), rect.left + 2);
      } else {
        dc.TextOut(rect.left + 2, rect.top, text.c_str(), static_cast<int>(text.size()));
      }
      if (focused && i == caret_ && !combo_list_) dc.DrawFocusRect(&rect);
    }
    if (focused && Count() == 0 && !combo_list_) {
      const CRect rect = ItemRect(0);
      dc.DrawFocusRect(&rect);
    }
    dc.RestoreDC(saved);
  }

  const bool combo_list_;
  HWND window_ = 0;
  HWND combo_ = 0;
  HWND scroll_bar_ = 0;
  std::vector<Item> items_;
  std::vector<int> tabs_;
  int cur_sel_ = -1;
  int caret_ = 0;
  int anchor_ = 0;
  int top_ = 0;
  int item_height_ = 13;
  bool height_set_ = false;
  bool tracking_ = false;
};

}  // namespace

std::unique_ptr<WindowProcedure> MakeListBoxProcedure() { return std::make_unique<ListBoxProcedure>(false); }
std::unique_ptr<WindowProcedure> MakeComboListProcedure() { return std::make_unique<ListBoxProcedure>(true); }

}  // namespace gui::controls
