// The "COMBOBOX" class: an edit field (simple and drop-down kinds, control id 1001) or a selection field
// (drop-down list), and a list (control id 1000): a child list box for the simple kind, a popup
// "ComboLBox" below the field for the drop-down kinds. The items live in the list; the combo box model
// walks it, and the window lays out and paints the parts and hands the messages between them.

#include <algorithm>
#include <string>

#include "combo_box_model.h"
#include "control_support.h"
#include "gui/surface.h"
#include "gui/system_metrics.h"
#include "gui_controls/dialog.h"
#include "procedures.h"

namespace gui::controls {
namespace {

constexpr int kEditId = 1001;
constexpr int kListId = 1000;

// Messages about items go straight to the list window, while keys, clicks and drop requests go to
// model_, which works back on the windows through the private ComboBoxHost overrides. The object
// holds the handles and focus state of one combo box, so each COMBOBOX window needs its own.
class ComboBoxProcedure : public WindowProcedure, private ComboBoxHost {
 public:
  LRESULT Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override {
    // The host overrides get no window argument and rely on window_, so it is set before model_ is
    // called. The style is handed over at each message too, which lets the model follow style
    // changes and the creation of the edit field.
    window_ = window;
    model_.SetStyle(Style(), edit_ != 0);
    switch (message) {
      case WM_CREATE:
        Create();
        return 0;
      case WM_DESTROY:
        // The popup list is owned by the top-level window and is no child of this one, so it does
        // not go down with it. The simple kind's list is a child and does. IsWindow covers an
        // owner that has already taken the popup along.
        if (list_ && ::IsWindow(list_) && Kind() != CBS_SIMPLE) ::DestroyWindow(list_);
        list_ = edit_ = 0;
        return Default(window, message, wparam, lparam);
      case WM_SIZE:
        // The resize that Create makes itself is skipped, as Create lays the parts out at its end.
        if (!resizing_) Layout();
        return 0;
      case WM_GETDLGCODE:
        // While the list is open the combo box claims the other keys too, so that Enter and Escape
        // reach it instead of the dialog's buttons.
        return DLGC_WANTARROWS | DLGC_WANTCHARS | (model_.Dropped() ? DLGC_WANTALLKEYS : 0u);
      case WM_SETFONT: {
        const LRESULT result = Default(window, message, wparam, lparam);
        if (edit_) ::SendMessage(edit_, WM_SETFONT, wparam, lparam);
        if (list_) ::SendMessage(list_, WM_SETFONT, wparam, lparam);
        Layout();
        return result;
      }
      case WM_ENABLE:
        if (edit_) ::EnableWindow(edit_, static_cast<BOOL>(wparam));
        // The popup list is left out: it is a separate window that shows while dropped. The simple
        // kind's list is a permanent part of the control.
        if (list_ && Kind() == CBS_SIMPLE) ::EnableWindow(list_, static_cast<BOOL>(wparam));
        ::InvalidateRect(window, nullptr, TRUE);
        return 0;
      case WM_SETTEXT:
        if (edit_) return ::SendMessage(edit_, WM_SETTEXT, wparam, lparam);
        {
          // Without an edit field the text can be no other than an item's: the item that matches
          // as a whole is selected, and CB_ERR is returned if there is none.
          const LRESULT found = ::SendMessage(list_, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), lparam);
          if (found == LB_ERR) return CB_ERR;
          SetCurSel(static_cast<int>(found));
          return TRUE;
        }
      case WM_GETTEXT:
      case WM_GETTEXTLENGTH:
        if (edit_) return ::SendMessage(edit_, message, wparam, lparam);
        return SelectedText(message, wparam, lparam);
      case CB_ADDSTRING:
        // The item messages have list box twins with the same parameters. Results pass through
        // unchanged, which works because CB_ERR and LB_ERR are both -1.
        return ::SendMessage(list_, LB_ADDSTRING, wparam, lparam);
      case CB_INSERTSTRING:
        return ::SendMessage(list_, LB_INSERTSTRING, wparam, lparam);
      case CB_DELETESTRING: {
        // The deleted item may have been the selected one that the field shows, hence the repaint.
        const LRESULT result = ::SendMessage(list_, LB_DELETESTRING, wparam, lparam);
        ::InvalidateRect(window, nullptr, TRUE);
        return result;
      }
      case CB_RESETCONTENT:
        ::SendMessage(list_, LB_RESETCONTENT, 0, 0);
        if (edit_) ::SendMessage(edit_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
        model_.ContentReset();
        ::InvalidateRect(window, nullptr, TRUE);
        return CB_OKAY;
      case CB_GETCOUNT:
        return ::SendMessage(list_, LB_GETCOUNT, 0, 0);
      case CB_GETCURSEL:
        return ::SendMessage(list_, LB_GETCURSEL, 0, 0);
      case CB_SETCURSEL:
        // The cast through LONG keeps the low 32 bits with their sign, so a wParam of 0xFFFFFFFF
        // arrives as -1 and clears the selection.
        return SetCurSel(static_cast<int>(static_cast<LONG>(wparam)));
      case CB_GETLBTEXT:
        return ::SendMessage(list_, LB_GETTEXT, wparam, lparam);
      case CB_GETLBTEXTLEN:
        return ::SendMessage(list_, LB_GETTEXTLEN, wparam, lparam);
      case CB_FINDSTRING:
        return ::SendMessage(list_, LB_FINDSTRING, wparam, lparam);
      case CB_FINDSTRINGEXACT:
        return ::SendMessage(list_, LB_FINDSTRINGEXACT, wparam, lparam);
      case CB_SELECTSTRING: {
        const LRESULT found = ::SendMessage(list_, LB_FINDSTRING, wparam, lparam);
        // Leaves before SetCurSel, so a failed search changes neither the selection nor the edit
        // text.
        if (found == LB_ERR) return CB_ERR;
        return SetCurSel(static_cast<int>(found));
      }
      case CB_SETITEMDATA:
        return ::SendMessage(list_, LB_SETITEMDATA, wparam, lparam);
      case CB_GETITEMDATA:
        return ::SendMessage(list_, LB_GETITEMDATA, wparam, lparam);
      case CB_SETITEMHEIGHT:
        ::SendMessage(list_, LB_SETITEMHEIGHT, 0, lparam);
        return CB_OKAY;
      case CB_GETITEMHEIGHT:
        return ::SendMessage(list_, LB_GETITEMHEIGHT, 0, 0);
      case CB_GETTOPINDEX:
        return ::SendMessage(list_, LB_GETTOPINDEX, 0, 0);
      case CB_SETTOPINDEX:
        return ::SendMessage(list_, LB_SETTOPINDEX, wparam, 0);
      case CB_SHOWDROPDOWN:
        if (wparam)
          model_.Drop();
        else
          model_.CloseUp(false);
        return TRUE;
      case CB_GETDROPPEDSTATE:
        return model_.Dropped();
      case CB_GETDROPPEDCONTROLRECT: {
        if (RECT* rect = reinterpret_cast<RECT*>(lparam)) {
          CRect own;
          ::GetWindowRect(window, &own);
          // The dropped height counts from the top of the field and includes it: a field 24 high
          // with a dropped height of 120 gives a rectangle 120 high, not 144.
          own.bottom = own.top + std::max<LONG>(dropped_height_, own.Height());
          *rect = own;
        }
        return CB_OKAY;
      }
      case CB_SETDROPPEDWIDTH:
        // Refused, because the list is placed at the width of the field, which is also what
        // CB_GETDROPPEDWIDTH returns.
        return CB_ERR;
      case CB_GETDROPPEDWIDTH: {
        CRect own;
        ::GetWindowRect(window, &own);
        return own.Width();
      }
      case CB_LIMITTEXT:
        if (edit_) ::SendMessage(edit_, EM_LIMITTEXT, wparam, 0);
        return TRUE;
      case CB_GETEDITSEL:
        if (!edit_) return CB_ERR;
        return ::SendMessage(edit_, EM_GETSEL, wparam, lparam);
      case CB_SETEDITSEL: {
        if (!edit_) return CB_ERR;
        // The casts to SHORT keep the sign: an lParam of 0xFFFF0000 gives start 0 and end -1,
        // which selects the whole text.
        const int start = static_cast<SHORT>(LOWORD(static_cast<UINT_PTR>(lparam)));
        const int end = static_cast<SHORT>(HIWORD(static_cast<UINT_PTR>(lparam)));
        ::SendMessage(edit_, EM_SETSEL, static_cast<WPARAM>(start), end);
        return TRUE;
      }
      case WM_CUT:
      case WM_COPY:
      case WM_PASTE:
      case WM_CLEAR:
        if (edit_) ::SendMessage(edit_, message, wparam, lparam);
        return 0;
      case WM_COMMAND:
        FromEdit(HIWORD(wparam));
        return 0;
      case WM_CTLCOLOREDIT:
      case WM_CTLCOLORLISTBOX:
        // What the combo box's object leaves of its parts' colours goes to its parent.
        return ::SendMessage(::GetParent(window), message, wparam, lparam);
      case kListSelChange:
        model_.ListSelChanged();
        return 0;
      case kListChosen:
        // A value of 2 is a double click, which is reported to the parent without going through
        // the model; 1 and the other values reach it as true and false.
        if (wparam == 2)
          NotifyParent(window, CBN_DBLCLK);
        else
          model_.ListChosen(wparam == 1);
        return 0;
      case WM_SETFOCUS:
        // The edit field takes the focus over. That brings a WM_KILLFOCUS here and an EN_SETFOCUS
        // from the edit, and focus_inside_ keeps the parent from hearing of either.
        if (edit_) {
          ::SetFocus(edit_);
          ::SendMessage(edit_, EM_SETSEL, 0, -1);
        } else {
          ::InvalidateRect(window, nullptr, TRUE);
        }
        FocusEntered();
        return 0;
      case WM_KILLFOCUS: {
        const HWND next = static_cast<HWND>(wparam);
        // A move of the focus between the combo box's own parts is not a loss of focus for the
        // parent.
        if (next != edit_ && next != list_) FocusLeft();
        ::InvalidateRect(window, nullptr, TRUE);
        return 0;
      }
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK: {
        const CPoint point(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
        if (Kind() == CBS_SIMPLE) return 0;
        // With an edit field the arrow alone opens the list; in a drop-down list a click anywhere
        // on the field does.
        if (Kind() == CBS_DROPDOWN && !ButtonRect().PtInRect(point)) return 0;
        if (!HasFocus(window) && !(edit_ && HasFocus(edit_))) ::SetFocus(window);
        model_.Toggle();
        return 0;
      }
      case WM_KEYDOWN:
        if (gui::IsDialogMessage(window, message, wparam, lparam)) return 0;
        model_.KeyDown(static_cast<UINT>(wparam));
        return 0;
      case WM_SYSKEYDOWN:
        // Alt with the up or down arrow opens and closes the list; the simple kind's list is
        // always there.
        if ((wparam == VK_DOWN || wparam == VK_UP) && Kind() != CBS_SIMPLE) {
          model_.Toggle();
          return 0;
        }
        if (gui::IsDialogMessage(window, message, wparam, lparam)) return 0;
        return Default(window, message, wparam, lparam);
      case WM_CHAR:
        if (gui::IsDialogMessage(window, message, wparam, lparam)) return 0;
        // The cast keeps characters above 127 positive: 0xE9 arrives as 233, not as a negative
        // value.
        model_.Type(static_cast<unsigned char>(wparam));
        return 0;
      case WM_SYSCHAR:
        if (gui::IsDialogMessage(window, message, wparam, lparam)) return 0;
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
  DWORD Kind() const {
    const DWORD kind = Style() & 0x3u;
    // A style with neither kind bit set counts as simple, so the comparisons elsewhere need not
    // handle 0.
    return kind == 0 ? CBS_SIMPLE : kind;
  }
  // A line of 16 pixels gives a field of 24, from which Layout leaves the edit field 18 in the
  // drop-down kind.
  int FieldHeight() const { return LineHeight(window_) + 8; }

  void Create() {
    CRect rect;
    ::GetClientRect(window_, &rect);
    // The height the window is created with is that of field and open list together. It must be
    // read before the window shrinks to the field below.
    dropped_height_ = rect.Height();
    const DWORD style = Style();
    if (Kind() != CBS_DROPDOWNLIST) {
      WindowDescription edit;
      edit.class_name = "EDIT";
      edit.parent = window_;
      edit.id = kEditId;
      // The border is given to the simple kind alone, as Paint draws one round the whole field for
      // the drop-down kind.
      edit.style = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | (Kind() == CBS_SIMPLE ? WS_BORDER : 0u) |
                   ((style & CBS_UPPERCASE) ? ES_UPPERCASE : 0u) | ((style & CBS_LOWERCASE) ? ES_LOWERCASE : 0u);
      edit.rect = rect;
      edit_ = CreateWindowOfClass(edit);
    }
    WindowDescription list;
    list.id = kListId;
    const DWORD sort = (style & CBS_SORT) ? LBS_SORT : 0u;
    if (Kind() == CBS_SIMPLE) {
      list.class_name = "LISTBOX";
      list.parent = window_;
      list.style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | sort;
    } else {
      list.class_name = kComboListClass;
      // Climbs to the outermost window, so that the popup is owned by a top-level window and not
      // by a child.
      HWND top = window_;
      while (::GetParent(top)) top = ::GetParent(top);
      list.owner = top;
      list.style = WS_POPUP | WS_BORDER | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | sort;
    }
    list.style |= style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE);  // the same bits as the list's
    list.rect = rect;
    list_ = CreateWindowOfClass(list);
    ::SendMessage(list_, kAttachCombo, window_, 0);
    if (Kind() != CBS_SIMPLE) {
      CRect own;
      ::GetWindowRect(window_, &own);
      POINT origin{own.left, own.top};
      // GetWindowRect gives screen coordinates, while MoveWindow wants a child's position relative
      // to its parent's client area.
      if (const HWND parent = ::GetParent(window_)) ::ScreenToClient(parent, &origin);
      // MoveWindow sends WM_SIZE back into this object before it returns; the flag keeps that from
      // laying out too early.
      resizing_ = true;
      ::MoveWindow(window_, origin.x, origin.y, own.Width(), FieldHeight(), FALSE);
      resizing_ = false;
    }
    Layout();
  }

  // Mouse test, layout and painting share this rectangle, so the three agree. In a client area of
  // 100 by 24 with scroll bars 17 wide it runs from 81 to 98 across and from 2 to 22 down.
  CRect ButtonRect() const {
    CRect rect;
    ::GetClientRect(window_, &rect);
    rect.DeflateRect(2, 2);
    rect.left = rect.right - GetSystemMetrics(SM_CXVSCROLL);
    return rect;
  }

  void Layout() {
    CRect rect;
    ::GetClientRect(window_, &rect);
    if (Kind() == CBS_SIMPLE) {
      const int field = FieldHeight();
      if (edit_) ::MoveWindow(edit_, 0, 0, rect.Width(), field, TRUE);
      if (list_) ::MoveWindow(list_, 0, field, rect.Width(), std::max<LONG>(rect.Height() - field, 0), TRUE);
    } else if (edit_) {
      // The edit field starts at 3 and ends a pixel before the button: with the button at 81 it is
      // 77 wide and covers 3 to 80. A very narrow window gives a width of 0, not a negative one.
      const CRect button = ButtonRect();
      ::MoveWindow(edit_, 3, 3, std::max<LONG>(button.left - 4, 0), std::max<LONG>(rect.Height() - 6, 0), TRUE);
    }
    ::InvalidateRect(window_, nullptr, TRUE);
  }

  LRESULT SelectedText(UINT message, WPARAM wparam, LPARAM lparam) {
    const int sel = CurSel();
    if (sel < 0) {
      // With nothing selected the caller still gets a terminated, empty string.
      if (message == WM_GETTEXT && wparam && lparam) *reinterpret_cast<char*>(lparam) = '\0';
      return 0;
    }
    const LRESULT length = ::SendMessage(list_, LB_GETTEXTLEN, static_cast<WPARAM>(sel), 0);
    if (message == WM_GETTEXTLENGTH) return length;
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    ::SendMessage(list_, LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(text.data()));
    char* buffer = reinterpret_cast<char*>(lparam);
    // Also keeps wparam - 1 below from wrapping round to a huge count when the buffer size is 0.
    if (!buffer || wparam == 0) return 0;
    // wparam counts the terminator: a text of 10 in a buffer of 5 copies 4 characters, adds the
    // terminator and returns 4.
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(length), wparam - 1);
    std::copy_n(text.data(), n, buffer);
    buffer[n] = '\0';
    return static_cast<LRESULT>(n);
  }

  std::string ItemText(int index) const {
    const LRESULT length = ::SendMessage(list_, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length < 0) return std::string();
    // LB_GETTEXT writes a terminator as well, so there is room for one more character, which the
    // resize below takes off again.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    ::SendMessage(list_, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return text;
  }

  void ShowSelectionInEdit() {
    const int sel = CurSel();
    // Without a selection the edit field keeps what the user typed; a caller that wants it empty
    // must clear it, as SetCurSel does.
    if (edit_ && sel >= 0) {
      const std::string text = ItemText(sel);
      ::SendMessage(edit_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
      ::SendMessage(edit_, EM_SETSEL, 0, -1);
    }
    ::InvalidateRect(window_, nullptr, TRUE);
  }

  int SetCurSel(int index) {
    const LRESULT result = ::SendMessage(list_, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    // Clearing the selection answers LB_ERR as well, so this empties the edit field for an index
    // of -1.
    if (result == LB_ERR && edit_) ::SendMessage(edit_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
    ShowSelectionInEdit();
    model_.SelectedByProgram();
    return result == LB_ERR ? CB_ERR : static_cast<int>(result);
  }

  // The window's part of the drop list's walk.
  int Count() override { return static_cast<int>(::SendMessage(list_, LB_GETCOUNT, 0, 0)); }
  int CurSel() override { return static_cast<int>(::SendMessage(list_, LB_GETCURSEL, 0, 0)); }
  // Moves the list's selection and no more: the edit field follows when the model calls
  // ShowSelection.
  void SelectItem(int index) override { ::SendMessage(list_, LB_SETCURSEL, static_cast<WPARAM>(index), 0); }
  int FindPrefix(int start_after, const std::string& prefix) override {
    return static_cast<int>(::SendMessage(list_, LB_FINDSTRING, static_cast<WPARAM>(start_after),
                                          reinterpret_cast<LPARAM>(prefix.c_str())));
  }
  std::string EditText() override { return GetWindowTitle(edit_); }
  void ShowSelection() override { ShowSelectionInEdit(); }
  void Notify(UINT code) override { NotifyParent(window_, code); }
  bool Enabled() override { return ::IsWindowEnabled(window_) != 0; }

  void PlaceList() override {
    CRect own;
    ::GetWindowRect(window_, &own);
    const int item = static_cast<int>(::SendMessage(list_, LB_GETITEMHEIGHT, 0, 0));
    // The space under the field, but enough for one row even if the window was created no higher
    // than its field.
    const int room = std::max(dropped_height_ - own.Height(), item + 4);
    // With a dropped height of 120, a field of 24 and items of 16 the room is 96, so (96 - 4) / 16
    // gives 5 rows; three items reduce it to 3 and the list to 52 pixels. An empty list keeps one
    // row, and an item height of 0 does not divide.
    const int rows = std::clamp((room - 4) / std::max(item, 1), 1, std::max(Count(), 1));
    ::MoveWindow(list_, own.left, own.bottom, own.Width(), rows * item + 4, FALSE);
    const int sel = CurSel();
    // Scrolls the selected item into the last visible row: item 7 with 5 rows puts item 3 on top.
    // Items of the first page leave the list at its start.
    if (sel >= 0) ::SendMessage(list_, LB_SETTOPINDEX, static_cast<WPARAM>(std::max(sel - rows + 1, 0)), 0);
  }

  void ShowList(bool shown) override {
    // The list appears without being activated, so the focus stays in the field. Its capture
    // brings it the mouse clicks outside its own area too.
    if (shown) {
      ::ShowWindow(list_, SW_SHOWNA);
      ::SetCapture(list_);
    } else {
      // The capture may have gone to another window by now, and that one must keep it.
      if (::GetCapture() == list_) ::ReleaseCapture();
      ::ShowWindow(list_, SW_HIDE);
    }
    ::InvalidateRect(window_, nullptr, TRUE);
  }

  // Hands a Tab key to the dialog on the combo box's behalf, so that the focus moves on from
  // there.
  void TabOn() override { gui::IsDialogMessage(window_, WM_KEYDOWN, VK_TAB, 0); }

  void FocusEntered() {
    // Focus can arrive by way of the window and its edit field in turn; the parent gets one
    // CBN_SETFOCUS for both.
    if (focus_inside_) return;
    focus_inside_ = true;
    NotifyParent(window_, CBN_SETFOCUS);
  }

  void FocusLeft() {
    if (!focus_inside_) return;
    // Cleared before closing, so that a focus message that arrives meanwhile returns at once. The
    // list is closed before the parent hears of the lost focus.
    focus_inside_ = false;
    model_.CloseUp(false);
    NotifyParent(window_, CBN_KILLFOCUS);
  }

  void FromEdit(UINT code) {
    switch (code) {
      case EN_CHANGE:
        NotifyParent(window_, CBN_EDITCHANGE);
        break;
      case EN_UPDATE:
        NotifyParent(window_, CBN_EDITUPDATE);
        break;
      case EN_SETFOCUS:
        FocusEntered();
        break;
      case EN_KILLFOCUS: {
        // EN_KILLFOCUS does not say where the focus went, so the current holder is asked for.
        const HWND focus = ::GetFocus();
        if (focus != window_ && focus != edit_ && focus != list_) FocusLeft();
        break;
      }
      default:
        break;
    }
  }

  void DrawArrowButton(CDC& dc, const CRect& button, bool enabled) {
    DrawDropButton(dc, button, model_.Dropped(), enabled);
  }

  void Paint() {
    CPaintDC dc(window_);
    CRect client;
    ::GetClientRect(window_, &client);
    const bool enabled = IsEnabledWindow(window_);
    // The edit field and the list are child windows here and paint themselves; the background is
    // left.
    if (Kind() == CBS_SIMPLE) {
      dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
      return;
    }
    dc.FillSolidRect(&client, enabled ? GetSysColor(COLOR_WINDOW) : GetSysColor(COLOR_BTNFACE));
    CRect inner = client;
    DrawFieldBorder(dc, inner);
    const CRect button = ButtonRect();
    DrawArrowButton(dc, button, enabled);
    // The edit field covers the rest and shows the text, so what follows serves the drop-down list
    // alone.
    if (edit_) return;
    CRect field(inner.left + 1, inner.top + 1, button.left - 1, inner.bottom - 1);
    // An open list marks the selection itself, so the field is highlighted just while it is
    // closed.
    const bool focused = HasFocus(window_) && !model_.Dropped();
    if (focused) dc.FillSolidRect(&field, GetSysColor(COLOR_HIGHLIGHT));
    const int sel = CurSel();
    if (sel >= 0) {
      CFont* old = dc.SelectObject(FontOf(window_));
      dc.SetTextColor(!enabled  ? GetSysColor(COLOR_GRAYTEXT)
                      : focused ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                : GetSysColor(COLOR_WINDOWTEXT));
      dc.SetBkMode(TRANSPARENT);
      CRect text = field;
      text.left += 2;
      const std::string item = ItemText(sel);
      // DT_NOPREFIX shows an ampersand in an item as it is, instead of underlining the next
      // letter.
      dc.DrawText(item.c_str(), static_cast<int>(item.size()), &text,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
      dc.SelectObject(old);
    }
    if (focused) dc.DrawFocusRect(&field);
  }

  HWND window_ = 0;
  HWND edit_ = 0;
  HWND list_ = 0;
  // Height of field and open list together, taken once at creation; later size changes do not
  // alter it.
  int dropped_height_ = 0;
  bool resizing_ = false;
  // True while the window or one of its parts has the focus, so that entering and leaving are each
  // reported once.
  bool focus_inside_ = false;
  // Keeps a reference to this object as its host, so the object must stay in place. As the last
  // member it is built after the fields its callbacks use.
  ComboBoxModel model_{*this};
};

}  // namespace

std::unique_ptr<WindowProcedure> MakeComboBoxProcedure() { return std::make_unique<ComboBoxProcedure>(); }

}  // namespace gui::controls
