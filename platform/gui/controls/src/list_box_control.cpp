// The "LISTBOX" class and the list a combo box shows ("ComboLBox") over a list box model, which keeps
// the items and the single, multiple or extended selection; the window paints them with their tab stops,
// takes the mouse and hands the keys, and shows a vertical scroll bar (the display's "SCROLLBAR") when
// the items do not fit, and a horizontal one (WS_HSCROLL) when the horizontal extent is wider than the list.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "control_support.h"
#include "gui/surface.h"
#include "gui/system_metrics.h"
#include "gui_controls/combo_box.h"
#include "gui_controls/dialog.h"
#include "gui_controls/dialog_template.h"
#include "gui_controls/list_box.h"
#include "gui_display/scroll_bar.h"
#include "list_box_model.h"
#include "procedures.h"

namespace gui::controls {
namespace {

// One object serves one window, since it keeps that window's handles, scroll offset and drag
// state. Messages go to the model, and the model reaches back through Scrolled, Redraw and
// UserChanged, so a call on model_ may paint or send messages to the parent before it returns.
class ListBoxProcedure : public WindowProcedure, private ListBoxHost {
 public:
  explicit ListBoxProcedure(bool combo_list) : combo_list_(combo_list) {}

  LRESULT Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override {
    // Style() and Visible() read window_, so the handle is stored first. Style and page size are
    // refreshed for each message because either may have changed since the last one.
    window_ = window;
    model_.SetStyle(Style());
    model_.SetPage(Visible());
    switch (message) {
      case WM_CREATE:
        item_height_ = LineHeight(window);
        // Asks the owner for its item height before the window is fitted, so that
        // FitIntegralHeight works with the final height. The object's own MeasureItem has to wait
        // until the first insertion.
        MeasureOwnerItems(false);
        if (!combo_list_ && !(Style() & LBS_NOINTEGRALHEIGHT)) FitIntegralHeight();
        return 0;
      case WM_DESTROY:
        // The bars are child windows and go down with their parent, so their handles are only
        // forgotten here.
        scroll_bar_ = h_scroll_bar_ = 0;
        return Default(window, message, wparam, lparam);
      case kAttachCombo:
        combo_ = static_cast<HWND>(wparam);
        return 0;
      case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
      case WM_SETFONT: {
        // The default handling runs first so that LineHeight measures with the new font. A height
        // set by the program or the owner survives the change of font.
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
        // The value -2 marks an added item, whose place InsertData works out from the style;
        // LB_INSERTSTRING passes its own index. The cast through LONG brings a 32-bit -1 back as
        // negative.
        return Insert(message == LB_ADDSTRING ? -2 : static_cast<int>(static_cast<LONG>(wparam)),
                      reinterpret_cast<const char*>(lparam));
      case LB_DELETESTRING:
        return Delete(static_cast<int>(wparam));
      case LB_RESETCONTENT:
        model_.Reset();
        Relayout();
        return 0;
      case LB_GETCOUNT:
        return Count();
      case LB_GETTEXT: {
        if (!Valid(static_cast<int>(wparam))) return LB_ERR;
        if (WithoutStrings()) {
          // A list without texts gives the item's data.
          const DWORD_PTR data = model_.Item(static_cast<int>(wparam)).data;
          // Copies the bytes of the data value itself, so the buffer needs room for a DWORD_PTR. A
          // null buffer just gets the size.
          if (char* buffer = reinterpret_cast<char*>(lparam)) std::memcpy(buffer, &data, sizeof data);
          return static_cast<LRESULT>(sizeof data);
        }
        const std::string& text = model_.Item(static_cast<int>(wparam)).text;
        if (char* buffer = reinterpret_cast<char*>(lparam)) {
          // The extra byte is the terminating zero, which the returned length leaves out. The
          // message carries no buffer size, so the caller has to provide length plus one.
          std::memcpy(buffer, text.c_str(), text.size() + 1);
        }
        return static_cast<LRESULT>(text.size());
      }
      case LB_GETTEXTLEN:
        return Valid(static_cast<int>(wparam)) ? static_cast<LRESULT>(model_.Item(static_cast<int>(wparam)).text.size())
                                               : LB_ERR;
      case LB_SETITEMDATA:
        if (!Valid(static_cast<int>(wparam))) return LB_ERR;
        model_.SetData(static_cast<int>(wparam), static_cast<DWORD_PTR>(lparam));
        return 0;
      case LB_GETITEMDATA:
        return Valid(static_cast<int>(wparam)) ? static_cast<LRESULT>(model_.Item(static_cast<int>(wparam)).data)
                                               : LB_ERR;
      case LB_FINDSTRING:
      case LB_FINDSTRINGEXACT:
        return model_.Find(static_cast<int>(static_cast<LONG>(wparam)), reinterpret_cast<const char*>(lparam),
                           message == LB_FINDSTRINGEXACT);
      case LB_SELECTSTRING: {
        const int found =
            model_.Find(static_cast<int>(static_cast<LONG>(wparam)), reinterpret_cast<const char*>(lparam), false);
        if (found == LB_ERR) return LB_ERR;
        // In a multiple or extended list the match becomes the caret item and the selection stays
        // as it is.
        if (Multi())
          model_.SetCaret(found);
        else
          model_.Select(found, false);
        return found;
      }
      case LB_SETCURSEL: {
        if (Multi()) return LB_ERR;
        const int index = static_cast<int>(static_cast<LONG>(wparam));
        // An index that is not valid, -1 included, clears the selection and answers LB_ERR, so for
        // -1 that answer is the normal one.
        model_.Select(Valid(index) ? index : -1, false);
        return Valid(index) ? index : LB_ERR;
      }
      case LB_GETCURSEL:
        // Several items may be selected, so a multiple-selection list answers its caret, or LB_ERR
        // when empty.
        return Multi() ? (Count() ? model_.Caret() : LB_ERR) : model_.CurSel();
      case LB_SETSEL:
        // Here WPARAM is the new state and LPARAM the index, the reverse of most list box
        // messages.
        return model_.SetSel(wparam != 0, static_cast<int>(static_cast<LONG>(lparam)));
      case LB_GETSEL: {
        const int index = static_cast<int>(wparam);
        if (!Valid(index)) return LB_ERR;
        return model_.IsSelected(index);
      }
      case LB_GETSELCOUNT:
        if (!Multi()) return LB_ERR;
        return static_cast<LRESULT>(model_.SelectedItems().size());
      case LB_GETSELITEMS: {
        if (!Multi()) return LB_ERR;
        int* out = reinterpret_cast<int*>(lparam);
        int n = 0;
        for (const int i : model_.SelectedItems()) {
          // Stops at the caller's capacity: with five items selected and room for three, three are
          // written and 3 is returned.
          if (n >= static_cast<int>(wparam)) break;
          if (out) out[n] = i;
          ++n;
        }
        return n;
      }
      case LB_SETCARETINDEX:
        if (!Valid(static_cast<int>(wparam))) return LB_ERR;
        model_.SetCaret(static_cast<int>(wparam));
        return 0;
      case LB_GETCARETINDEX:
        return model_.Caret();
      case LB_SETANCHORINDEX:
        if (!Valid(static_cast<int>(wparam))) return LB_ERR;
        model_.SetAnchor(static_cast<int>(wparam));
        return 0;
      case LB_GETANCHORINDEX:
        return model_.Anchor();
      case LB_SETTOPINDEX:
        if (Count() && !Valid(static_cast<int>(wparam))) return LB_ERR;
        model_.SetTop(static_cast<int>(wparam));
        return 0;
      case LB_GETTOPINDEX:
        return model_.Top();
      case LB_GETITEMRECT: {
        const int index = static_cast<int>(wparam);
        // Index 0 is accepted in an empty list, which gives the place the first item would take.
        if (!Valid(index) && !(index == 0 && Count() == 0)) return LB_ERR;
        if (RECT* rect = reinterpret_cast<RECT*>(lparam)) *rect = ItemRect(index);
        return 0;
      }
      case LB_GETITEMHEIGHT:
        return item_height_;
      case LB_SETITEMHEIGHT:
        // Zero is refused because the height divides pixel distances when rows are counted. The
        // index in WPARAM is not used, as the rows share one height.
        if (LOWORD(static_cast<UINT_PTR>(lparam)) == 0) return LB_ERR;
        item_height_ = LOWORD(static_cast<UINT_PTR>(lparam));
        height_set_ = true;
        Relayout();
        return 0;
      case LB_ITEMFROMPOINT: {
        const CPoint point(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
        const CRect area = ItemArea();
        const bool outside = !area.PtInRect(point) || Count() == 0;
        // With top item 5, rows of 13 and a point 30 pixels below the area's top, 30 / 13 = 2
        // gives item 7. The clamp then turns a point beyond the items into the nearest one, and an
        // empty list into 0.
        int index = model_.Top() + (point.y - area.top) / std::max(item_height_, 1);
        index = std::clamp(index, 0, std::max(Count() - 1, 0));
        // CListBox::ItemFromPoint takes this apart again: index in the low word, outside flag in
        // the high word.
        return MAKELPARAM(index, outside ? 1 : 0);
      }
      case LB_SETTABSTOPS:
        return SetTabStops(static_cast<int>(wparam), reinterpret_cast<const int*>(lparam));
      case LB_SETHORIZONTALEXTENT:
        horizontal_extent_ = std::max(0, static_cast<int>(static_cast<LONG>(wparam)));
        Relayout();
        return 0;
      case LB_GETHORIZONTALEXTENT:
        return horizontal_extent_;
      case WM_VSCROLL:
        OnScroll(LOWORD(wparam), static_cast<HWND>(lparam));
        return 0;
      case WM_HSCROLL:
        OnHorizontalScroll(LOWORD(wparam), static_cast<HWND>(lparam));
        return 0;
      case WM_MOUSEWHEEL: {
        // The cast to short keeps the sign of the high word. One notch is 120 and moves three
        // rows: -240 raises the top index by 6.
        const int delta = static_cast<short>(HIWORD(wparam));
        model_.SetTop(model_.Top() - delta / 120 * 3);
        return 0;
      }
      case WM_SETFOCUS:
        ::InvalidateRect(window, nullptr, TRUE);
        // A list in a combo box stays silent about focus, since its notifications would otherwise
        // reach the parent beside those of the combo box.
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
        // Once the capture is gone, no button release may arrive, so the drag ends here.
        tracking_ = false;
        return 0;
      case WM_LBUTTONDBLCLK: {
        const CPoint point(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
        // Beside a dropped list the second click of a double click closes it as a single click does.
        CRect client;
        ::GetClientRect(window, &client);
        if (combo_list_ && !client.PtInRect(point)) {
          MouseDown(point, static_cast<UINT>(wparam));
          return 0;
        }
        const int index = HitItem(point);
        if (index < 0) return 0;
        // The value 2 tells a double click apart from the 0 and 1 that MouseUp and KeyDown send
        // with the same message.
        if (combo_)
          ::SendMessage(combo_, kListChosen, 2, 0);
        else if (Style() & LBS_NOTIFY)
          NotifyParent(window, LBN_DBLCLK);
        return 0;
      }
      case WM_KEYDOWN:
        // A list of its own offers the key to the dialog handling first, and a key used there goes
        // no further. The list of a combo box skips this step.
        if (!combo_ && gui::IsDialogMessage(window, message, wparam, lparam)) return 0;
        KeyDown(static_cast<UINT>(wparam));
        return 0;
      case WM_CHAR:
        if (!combo_ && gui::IsDialogMessage(window, message, wparam, lparam)) return 0;
        model_.Type(static_cast<unsigned char>(wparam));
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
  bool Multi() const { return model_.Multi(); }
  int Count() const { return model_.Count(); }
  bool Valid(int index) const { return model_.Valid(index); }

  // The window's part of the selection: scrolling, redrawing and reporting.
  void Scrolled() override {
    // The bar is brought up to the model's top index before the repaint, so thumb and rows agree.
    SyncScrollBar();
    ::InvalidateRect(window_, nullptr, TRUE);
  }
  // For an owner-drawn list whose selection did not move, or which is hidden, this falls back to a
  // full repaint; Paint then brings drawn_selection_ up to date.
  void Redraw() override {
    // An owner-drawn list tells its owner of a moved selection as the system does: the item losing it and
    // the item taking it, each drawn with ODA_SELECT at once.
    if (OwnerDrawn() && !Multi() && drawn_selection_ != model_.CurSel() && ::IsWindowVisible(window_)) {
      CClientDC dc(window_);
      const CRect area = ItemArea();
      dc.IntersectClipRect(&area);
      dc.SelectObject(FontOf(window_));
      const int old = drawn_selection_;
      // Updated before the owner is called, so that a Redraw reached from its drawing code does
      // not draw the same change again. The old item is drawn first, and its state comes from the
      // model, which no longer has it selected.
      drawn_selection_ = model_.CurSel();
      if (Valid(old)) DrawOwnerItem(dc, old, ODA_SELECT);
      if (Valid(drawn_selection_)) DrawOwnerItem(dc, drawn_selection_, ODA_SELECT);
      return;
    }
    ::InvalidateRect(window_, nullptr, TRUE);
  }

  bool OwnerDrawn() const { return (Style() & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }

  // WM_DRAWITEM to the owner (the combo box's parent for its list); one that leaves it unanswered has the
  // control object draw, as the framework reflects it.
  void DrawOwnerItem(CDC& dc, int index, UINT action) {
    // For a dropped list the combo box poses as the control, so the message goes to the parent of
    // the combo box with its id and handle.
    const HWND control = combo_ ? combo_ : window_;
    DRAWITEMSTRUCT draw;
    draw.CtlType = combo_ ? ODT_COMBOBOX : ODT_LISTBOX;
    draw.CtlID = static_cast<UINT>(::GetDlgCtrlID(control));
    draw.itemID = static_cast<UINT>(index);
    draw.itemAction = action;
    draw.itemState = (model_.IsSelected(index) ? ODS_SELECTED : 0u) | (IsEnabledWindow(window_) ? 0u : ODS_DISABLED);
    draw.hwndItem = control;
    draw.hDC = dc.GetSafeHdc();
    draw.rcItem = ItemRect(index);
    // Only the left edge moves with the horizontal scrolling; the right edge stays at the end of
    // the visible area.
    draw.rcItem.left -= h_offset_;
    draw.itemData = model_.Item(index).data;
    const HWND parent = ::GetParent(control);
    // A nonzero answer means the owner has drawn the item. With zero, the CComboBox or CListBox
    // object bound to the control draws instead, and with no such object nothing is drawn.
    if (parent && ::SendMessage(parent, WM_DRAWITEM, draw.CtlID, reinterpret_cast<LPARAM>(&draw))) return;
    CWnd* object = CWnd::FromHandle(control);
    if (auto* combo = dynamic_cast<CComboBox*>(object))
      combo->DrawItem(&draw);
    else if (auto* list = dynamic_cast<CListBox*>(object))
      list->DrawItem(&draw);
  }
  // A change the user made: the parent hears of it (a combo box through its own message).
  void UserChanged() override {
    if (combo_)
      ::SendMessage(combo_, kListSelChange, static_cast<WPARAM>(model_.CurSel()), 0);
    else if (Style() & LBS_NOTIFY)
      NotifyParent(window_, LBN_SELCHANGE);
  }

  // The border is painted inside the client area, so each calculation of the item area has to take
  // it off.
  int Border() const { return (Style() & WS_BORDER) ? 2 : 0; }
  // The room left for items depends on which bar handles are set, so the result changes as soon as
  // PlaceBar creates or removes a bar.
  CRect ItemArea() const {
    CRect rect;
    ::GetClientRect(window_, &rect);
    rect.DeflateRect(Border(), Border());
    if (scroll_bar_) rect.right -= GetSystemMetrics(SM_CXVSCROLL);
    if (h_scroll_bar_) rect.bottom -= GetSystemMetrics(SM_CYHSCROLL);
    return rect;
  }
  // Counts whole rows only and never answers less than 1, so paging moves on even in a list lower
  // than one row.
  int Visible() const { return std::max(1, ItemArea().Height() / std::max(item_height_, 1)); }
  CRect ItemRect(int index) const {
    const CRect area = ItemArea();
    // Items above the top index get a position above the area: with top 5 and rows of 13, item 7
    // starts 26 pixels down and item 4 starts 13 pixels up.
    const int top = area.top + (index - model_.Top()) * item_height_;
    return CRect(area.left, top, area.right, top + item_height_);
  }
  // Unlike LB_ITEMFROMPOINT this does not pick the nearest item: a point on the border, on a bar
  // or below the last item gives -1.
  int HitItem(CPoint point) const {
    const CRect area = ItemArea();
    if (!area.PtInRect(point)) return -1;
    const int index = model_.Top() + (point.y - area.top) / std::max(item_height_, 1);
    return Valid(index) ? index : -1;
  }

  void FitIntegralHeight() {
    CRect rect;
    ::GetWindowRect(window_, &rect);
    const int inner = rect.Height() - 2 * Border();
    // Integer division drops the partial row: an inner height of 100 with rows of 13 gives 7 * 13
    // = 91, and the border is added back when the window is moved. A list lower than one row would
    // come to 0 and is left alone.
    const int fitted = inner / std::max(item_height_, 1) * item_height_;
    if (fitted > 0 && fitted != inner) {
      // GetWindowRect answers in screen coordinates, but MoveWindow expects those of the parent
      // for a child window.
      POINT origin{rect.left, rect.top};
      if (const HWND parent = ::GetParent(window_)) ::ScreenToClient(parent, &origin);
      ::MoveWindow(window_, origin.x, origin.y, rect.Width(), fitted + 2 * Border(), FALSE);
    }
  }

  int Insert(int index, const char* text) {
    // Without strings the pointer is not a text but the item's data, so it must not be read.
    if (WithoutStrings()) return InsertData(index, reinterpret_cast<DWORD_PTR>(text));
    const int at = model_.Insert(index, text ? text : "");
    if (at != LB_ERR) Relayout();
    return at;
  }

  // The list of a combo box counts as one with strings here, whatever its owner-draw style.
  bool WithoutStrings() const { return !combo_list_ && OwnerDrawn() && !(Style() & LBS_HASSTRINGS); }

  // An item that is only its data; a sorted list asks its owner where it goes.
  int InsertData(int index, DWORD_PTR data) {
    // By the first insertion the object may be bound, so its MeasureItem can now supply the height
    // that creation could not get from it.
    if (!measured_by_object_) MeasureOwnerItems(true);
    if (index == -2) {
      index = Count();
      if (Style() & LBS_SORT) {
        // Walks up to the first item that the new one sorts before, so an equal item goes behind
        // its equals. With 10, 20, 30 and a new 20, answers of 1, 1 and -1 give index 2. The
        // search is linear, with at least one question to the owner per step.
        index = 0;
        while (index < Count() && CompareOwnerItems(data, index) >= 0) ++index;
      }
    }
    const int at = model_.Insert(index, "");
    if (at == LB_ERR) return at;
    // The data is set after the insertion because only then does the item have an index.
    model_.SetData(at, data);
    Relayout();
    return at;
  }

  // WM_COMPAREITEM of the new item (index -1) against the item at index; unanswered, the object's
  // CompareItem.
  int CompareOwnerItems(DWORD_PTR data, int index) {
    COMPAREITEMSTRUCT compare;
    compare.CtlType = ODT_LISTBOX;
    compare.CtlID = static_cast<UINT>(::GetDlgCtrlID(window_));
    compare.hwndItem = window_;
    compare.itemID1 = static_cast<UINT>(-1);
    compare.itemData1 = data;
    compare.itemID2 = static_cast<UINT>(index);
    compare.itemData2 = model_.Item(index).data;
    const HWND parent = ::GetParent(window_);
    if (parent) {
      const LRESULT answer = ::SendMessage(parent, WM_COMPAREITEM, compare.CtlID, reinterpret_cast<LPARAM>(&compare));
      // Zero cannot be told from an unanswered message, so it falls through to the object's
      // CompareItem.
      if (answer) return static_cast<int>(answer);
    }
    auto* list = dynamic_cast<CListBox*>(CWnd::FromHandle(window_));
    // With nobody to ask, 1 places the new item after each existing one, which keeps the order of
    // insertion.
    return list ? list->CompareItem(&compare) : 1;
  }

  // The height of a fixed owner-drawn list's items: WM_MEASUREITEM to the owner, unanswered the object's
  // MeasureItem (only once the object is bound: by_object).
  void MeasureOwnerItems(bool by_object) {
    if (combo_list_ || !(Style() & LBS_OWNERDRAWFIXED)) return;
    MEASUREITEMSTRUCT measure;
    measure.CtlType = ODT_LISTBOX;
    measure.CtlID = static_cast<UINT>(::GetDlgCtrlID(window_));
    // Filled with the current height beforehand, so an owner or a MeasureItem that leaves the
    // field alone keeps it.
    measure.itemHeight = static_cast<UINT>(item_height_);
    const HWND parent = ::GetParent(window_);
    bool answered = parent && ::SendMessage(parent, WM_MEASUREITEM, measure.CtlID, reinterpret_cast<LPARAM>(&measure));
    if (!answered && by_object) {
      auto* list = dynamic_cast<CListBox*>(CWnd::FromHandle(window_));
      // Without a bound object measured_by_object_ stays false, and the next insertion tries
      // again.
      if (!list) return;
      list->MeasureItem(&measure);
      measured_by_object_ = true;
      answered = true;
    }
    if (answered && measure.itemHeight > 0) {
      item_height_ = static_cast<int>(measure.itemHeight);
      // Marks the height as chosen, so a later WM_SETFONT does not replace it with the line
      // height.
      height_set_ = true;
    }
  }

  int Delete(int index) {
    const int left = model_.Delete(index);
    if (left != LB_ERR) Relayout();
    return left;
  }

  BOOL SetTabStops(int count, const int* stops) {
    tabs_.clear();
    // A null pointer is accepted only with a count of 0, the form that goes back to the default
    // stops.
    if (count < 0 || (count > 0 && !stops)) return FALSE;
    // Converted to pixels and copied here, so the caller's array is not needed after the call.
    for (int i = 0; i < count; ++i) tabs_.push_back(DialogUnitsToPixelsX(stops[i]));
    ::InvalidateRect(window_, nullptr, TRUE);
    return TRUE;
  }

  // Shows each scroll bar when its direction does not fit, hides it when it does. The horizontal bar takes
  // room from the items, which may call for the vertical one, and the vertical bar from the width.
  void Relayout() {
    if (!::IsWindow(window_)) return;
    // The decision starts from the area without bars; measuring with the present bars would make
    // the result depend on the state before.
    const CRect whole = ItemAreaWithoutBar();
    const auto vertical_wanted = [&](int height) {
      // With LBS_DISABLENOSCROLL the vertical bar stays even when the items fit.
      return (Style() & WS_VSCROLL) && (Count() * item_height_ > height || (Style() & LBS_DISABLENOSCROLL));
    };
    bool vertical = vertical_wanted(whole.Height());
    const auto horizontal_wanted = [&] {
      const int width = whole.Width() - (vertical ? GetSystemMetrics(SM_CXVSCROLL) : 0);
      return (Style() & WS_HSCROLL) && horizontal_extent_ > width;
    };
    const bool horizontal = horizontal_wanted();
    // Ten rows of 13 need 130 pixels and fit into 140, but not into the 123 left by a horizontal
    // bar of 17. No second look at the width is needed, as the horizontal bar is already wanted.
    if (horizontal && !vertical) vertical = vertical_wanted(whole.Height() - GetSystemMetrics(SM_CYHSCROLL));
    PlaceBar(scroll_bar_, vertical, SBS_VERT, VerticalBarRect(horizontal));
    PlaceBar(h_scroll_bar_, horizontal, SBS_HORZ, HorizontalBarRect(vertical));
    // Follows the placing of the bars because Visible() depends on their handles. The top index is
    // then clamped with the new page size, and only after that is its position passed to the bar.
    model_.SetPage(Visible());
    model_.ClampTop();
    SyncScrollBar();
    ClampHorizontalOffset();
    SyncHorizontalBar();
    ::InvalidateRect(window_, nullptr, TRUE);
  }

  // Takes the member handle by reference, so creating and destroying a bar also updates what
  // ItemArea() subtracts. A bar that is still wanted is moved and not created anew.
  void PlaceBar(HWND& bar, bool wanted, DWORD kind, const CRect& rect) {
    if (wanted && !bar) {
      RegisterScrollBarClass();
      WindowDescription description;
      description.class_name = kScrollBarClass;
      description.parent = window_;
      description.style = WS_CHILD | WS_VISIBLE | kind;
      description.id = 0;
      description.rect = rect;
      bar = CreateWindowOfClass(description);
    } else if (!wanted && bar) {
      ::DestroyWindow(bar);
      bar = 0;
    }
    if (bar) ::MoveWindow(bar, rect.left, rect.top, rect.Width(), rect.Height(), TRUE);
  }

  CRect ItemAreaWithoutBar() const {
    CRect rect;
    ::GetClientRect(window_, &rect);
    rect.DeflateRect(Border(), Border());
    return rect;
  }

  CRect VerticalBarRect(bool with_horizontal) const {
    const CRect area = ItemAreaWithoutBar();
    // Where both bars show, each stops short of the corner, so they do not overlap.
    const int bottom = area.bottom - (with_horizontal ? GetSystemMetrics(SM_CYHSCROLL) : 0);
    return CRect(area.right - GetSystemMetrics(SM_CXVSCROLL), area.top, area.right, bottom);
  }

  CRect HorizontalBarRect(bool with_vertical) const {
    const CRect area = ItemAreaWithoutBar();
    const int right = area.right - (with_vertical ? GetSystemMetrics(SM_CXVSCROLL) : 0);
    return CRect(area.left, area.bottom - GetSystemMetrics(SM_CYHSCROLL), right, area.bottom);
  }

  // The lines are shifted left by the offset; it never shows more than the extent's end.
  void ClampHorizontalOffset() {
    // An extent of 300 in a width of 200 allows offsets from 0 to 100. Without a bar the limit is
    // 0, so the lines return to the left edge when the bar goes.
    const int widest = h_scroll_bar_ ? std::max(0, horizontal_extent_ - ItemArea().Width()) : 0;
    h_offset_ = std::clamp(h_offset_, 0, widest);
  }

  void SyncHorizontalBar() {
    if (!h_scroll_bar_) return;
    SCROLLINFO info;
    info.fMask = SIF_ALL;
    info.nMin = 0;
    // A scroll bar's last position is nMax - nPage + 1: for an extent of 300 and a width of 200
    // that is 299 - 200 + 1 = 100, the same limit as in ClampHorizontalOffset.
    info.nMax = std::max(horizontal_extent_ - 1, 0);
    info.nPage = static_cast<UINT>(std::max(ItemArea().Width(), 1));
    info.nPos = h_offset_;
    ::SetScrollInfo(h_scroll_bar_, SB_CTL, &info, TRUE);
  }

  void OnHorizontalScroll(UINT code, HWND bar) {
    int offset = h_offset_;
    const int line = DialogUnitsToPixelsX(4);
    switch (code) {
      case SB_LINELEFT:
        offset -= line;
        break;
      case SB_LINERIGHT:
        offset += line;
        break;
      case SB_PAGELEFT:
        offset -= ItemArea().Width();
        break;
      case SB_PAGERIGHT:
        offset += ItemArea().Width();
        break;
      case SB_LEFT:
        offset = 0;
        break;
      case SB_RIGHT:
        // Deliberately too far: the clamp below brings it back to the last offset that fills the
        // width.
        offset = horizontal_extent_;
        break;
      case SB_THUMBTRACK:
      case SB_THUMBPOSITION: {
        SCROLLINFO info;
        info.fMask = SIF_TRACKPOS;
        // Read from the bar because the position inside the message has just 16 bits.
        if (bar && ::GetScrollInfo(bar, SB_CTL, &info)) offset = info.nTrackPos;
        break;
      }
      default:
        return;
    }
    h_offset_ = offset;
    ClampHorizontalOffset();
    // Passes the clamped offset back to the bar, so the thumb cannot stand past what is shown.
    SyncHorizontalBar();
    ::InvalidateRect(window_, nullptr, TRUE);
  }

  void SyncScrollBar() {
    if (!scroll_bar_) return;
    SCROLLINFO info;
    // SIF_DISABLENOSCROLL greys the bar when all items fit instead of hiding it, since Relayout
    // alone decides whether a bar exists.
    info.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
    info.nMin = 0;
    // With 20 items and 6 visible rows the last position is 19 - 6 + 1 = 14, which shows items 14
    // to 19.
    info.nMax = std::max(Count() - 1, 0);
    info.nPage = static_cast<UINT>(Visible());
    info.nPos = model_.Top();
    ::SetScrollInfo(scroll_bar_, SB_CTL, &info, TRUE);
  }

  void OnScroll(UINT code, HWND bar) {
    int top = model_.Top();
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
    // The index goes to the model as computed, possibly below 0 or equal to Count(); the bar is
    // brought up to date through Scrolled.
    model_.SetTop(top);
  }

  void MouseDown(CPoint point, UINT keys) {
    if (combo_list_) {
      CRect client;
      ::GetClientRect(window_, &client);
      // A press beside the dropped list reports 0, no choice, to the combo box and starts no drag.
      if (!client.PtInRect(point)) {
        ::SendMessage(combo_, kListChosen, 0, 0);
        return;
      }
    } else if (::GetFocus() != window_) {
      ::SetFocus(window_);
    }
    const int index = HitItem(point);
    if (index < 0) return;
    // Set before the click is passed on, so that moves and the release know the press began on an
    // item. The dropped list does not take the capture itself.
    tracking_ = true;
    if (!combo_list_) ::SetCapture(window_);
    model_.Click(index, (keys & MK_SHIFT) != 0, (keys & MK_CONTROL) != 0);
  }

  void MouseMove(CPoint point) {
    if (combo_list_ && !tracking_) {
      // The dropped list follows the mouse.
      const int index = HitItem(point);
      // Following the pointer passes false, as the selection messages do; the calls made for a
      // drag or a release pass true.
      if (index >= 0 && index != model_.CurSel()) model_.Select(index, false);
      return;
    }
    if (!tracking_ || Multi()) return;
    const CRect area = ItemArea();
    int index = HitItem(point);
    // Dragging past an edge picks the item just outside the visible rows: above, the one before
    // the top, and below, the one after the last visible row. In an empty list the lower case
    // gives -1 and nothing is selected.
    if (point.y < area.top) index = std::max(model_.Top() - 1, 0);
    if (point.y >= area.bottom) index = std::min(model_.Top() + Visible(), Count() - 1);
    if (index >= 0 && index != model_.CurSel()) model_.Select(index, true);
  }

  void MouseUp(CPoint point) {
    // Kept in a local because the flag is cleared before the capture is released, which itself
    // sends WM_CAPTURECHANGED.
    const bool was_tracking = tracking_;
    tracking_ = false;
    if (!combo_list_ && ::GetCapture() == window_) ::ReleaseCapture();
    // A release that hits no item and whose press did not begin in the list is ignored, so the
    // dropped list stays open. After a press on an item, a release elsewhere reports 0.
    if (combo_list_ && (was_tracking || HitItem(point) >= 0)) {
      const int index = HitItem(point);
      if (index >= 0 && index != model_.CurSel()) model_.Select(index, true);
      ::SendMessage(combo_, kListChosen, index >= 0 ? 1 : 0, 0);
    }
  }

  void KeyDown(UINT key) {
    if (!combo_ && (Style() & LBS_WANTKEYBOARDINPUT)) {
      if (const HWND parent = ::GetParent(window_)) {
        const LRESULT answer = ::SendMessage(parent, WM_VKEYTOITEM, MAKEWPARAM(static_cast<int>(key), model_.Caret()),
                                             static_cast<LPARAM>(window_));
        // An answer of -2 says the parent has dealt with the key. With -1, or an index that is not
        // valid, the key is handled below as usual.
        if (answer == -2) return;
        if (answer >= 0 && Valid(static_cast<int>(answer))) {
          model_.MoveBy(static_cast<int>(answer), false, false);
          return;
        }
      }
    }
    if (key == VK_RETURN || key == VK_ESCAPE) {
      // Return accepts with 1 and Escape dismisses with 0; a list without a combo box ignores both
      // here.
      if (combo_) ::SendMessage(combo_, kListChosen, key == VK_RETURN ? 1 : 0, 0);
      return;
    }
    // The qualified name is needed because this member function hides the namespace function that
    // reads the key state.
    model_.KeyDown(key, controls::KeyDown(VK_SHIFT), controls::KeyDown(VK_CONTROL));
  }

  void Paint() {
    CPaintDC dc(window_);
    CRect client;
    ::GetClientRect(window_, &client);
    const bool enabled = IsEnabledWindow(window_);
    // A dropped list asks the combo box for its colours, another list asks its parent.
    CBrush* brush = AskControlColors(window_, combo_ ? combo_ : ::GetParent(window_), dc, WM_CTLCOLORLISTBOX,
                                     GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_WINDOW));
    if (brush)
      dc.FillRect(&client, brush);
    else
      dc.FillSolidRect(&client, GetSysColor(COLOR_WINDOW));
    // Whoever supplied the brush may have set a text colour on the device context too, so it is
    // read back from there. Disabled and selected items override it below.
    const COLORREF text_color = brush ? dc.GetTextColor() : GetSysColor(COLOR_WINDOWTEXT);
    if (Style() & WS_BORDER) {
      CRect border = client;
      DrawFieldBorder(dc, border);
    }
    const CRect area = ItemArea();
    // Both ways out below restore this state, which undoes the clipping, the font and the colours.
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(&area);
    dc.SelectObject(FontOf(window_));
    dc.SetBkMode(TRANSPARENT);
    const bool tabs = (Style() & LBS_USETABSTOPS) != 0;
    const bool focused = HasFocus(window_) || (combo_ && HasFocus(combo_));
    if (OwnerDrawn()) {
      for (int i = model_.Top(); i < Count(); ++i) {
        if (ItemRect(i).top >= area.bottom) break;
        DrawOwnerItem(dc, i, ODA_DRAWENTIRE);
      }
      // The full repaint has shown the present selection, so Redraw need only draw the items of
      // the next change.
      drawn_selection_ = model_.CurSel();
      dc.RestoreDC(saved);
      return;
    }
    for (int i = model_.Top(); i < Count(); ++i) {
      const CRect rect = ItemRect(i);
      if (rect.top >= area.bottom) break;
      const bool selected = model_.IsSelected(i);
      if (selected) dc.FillSolidRect(&rect, GetSysColor(COLOR_HIGHLIGHT));
      dc.SetTextColor(!enabled   ? GetSysColor(COLOR_GRAYTEXT)
                      : selected ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                 : text_color);
      const std::string& text = model_.Item(i).text;
      // Two pixels keep the text off the edge of the highlight; the scroll offset shifts the text
      // while the highlight keeps the full width.
      const int x = rect.left + 2 - h_offset_;
      if (tabs) {
        const int default_stop = DialogUnitsToPixelsX(32);
        // Works on a copy, so the stops added for painting do not pile up in tabs_. A single stop
        // needs no additions, since TabbedTextOut repeats it. With a last stop at 100 and a
        // default of 64, the added ones start at (100 / 64 + 1) * 64 = 128.
        std::vector<int> stops = tabs_;
        if (stops.empty()) stops.push_back(default_stop);
        // Past the last of several stops a tab goes on to the next default stop, as with no stops
        // at all, so that a text running over the last stop stays apart from the next.
        if (stops.size() > 1)
          for (int stop = (stops.back() / default_stop + 1) * default_stop;
               stop <= rect.Width() + h_offset_ + std::max(horizontal_extent_, 0); stop += default_stop)
            stops.push_back(stop);
        // The final x is the origin the stops count from, so the columns scroll along with the
        // text.
        dc.TabbedTextOut(x, rect.top, text.c_str(), static_cast<int>(text.size()), static_cast<int>(stops.size()),
                         stops.data(), x);
      } else {
        dc.TextOut(x, rect.top, text.c_str(), static_cast<int>(text.size()));
      }
      if (focused && i == model_.Caret() && !combo_list_) dc.DrawFocusRect(&rect);
    }
    // An empty list has no caret item, so the focus is shown where the first item would be.
    if (focused && Count() == 0 && !combo_list_) {
      const CRect rect = ItemRect(0);
      dc.DrawFocusRect(&rect);
    }
    dc.RestoreDC(saved);
  }

  const bool combo_list_;
  HWND window_ = 0;
  // Null for a list of its own; otherwise the combo box, which receives the reports in place of
  // the parent.
  HWND combo_ = 0;
  HWND scroll_bar_ = 0;
  HWND h_scroll_bar_ = 0;
  int horizontal_extent_ = 0;  // pixels the lines may take (LB_SETHORIZONTALEXTENT)
  int h_offset_ = 0;           // pixels the lines are scrolled to the left
  int drawn_selection_ = -1;   // of an owner-drawn list: the item last drawn selected
  // The model gets this object as its host, and the host base is already constructed when members
  // are initialised.
  ListBoxModel model_{this};
  std::vector<int> tabs_;
  // A starting value that keeps the row calculations usable for messages that come before
  // WM_CREATE has measured the font.
  int item_height_ = 13;
  bool height_set_ = false;
  bool measured_by_object_ = false;
  bool tracking_ = false;
};

}  // namespace

// Each call makes a new object, as the procedure holds the state of a single window; the argument
// tells a list of its own from a combo box's list.
std::unique_ptr<WindowProcedure> MakeListBoxProcedure() { return std::make_unique<ListBoxProcedure>(false); }
std::unique_ptr<WindowProcedure> MakeComboListProcedure() { return std::make_unique<ListBoxProcedure>(true); }

}  // namespace gui::controls
