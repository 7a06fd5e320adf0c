#pragma once
// The edit, date and combo controls of the data forms. Each hands its keys to the form through a key
// callback first (a non-zero answer skips the control's own processing) and filters a few keys before
// the window sees them: Escape never reaches the field, Enter in the fields of a form's key groups is
// reported with a code of its own.

#include "framework/cstring.h"
#include "gui/gdi.h"
#include "gui_controls/combo_box.h"
#include "gui_controls/date_time.h"
#include "gui_controls/edit.h"

// key: the key code (the character for characters, or a negative code for the Enter reports of the key
// groups, see EnterReport); flags 0x20 mark the filtered calls; kind 0 key down, 1 character or key up.
using FormKeyCallback = int (*)(UINT* key, UINT repeat, UINT flags, int kind);

inline constexpr UINT kFilteredKeyFlags = 0x20;

// What a field reports to the form for Enter before it processes the key itself: nothing, the
// character, or the code of its key group (−1, −2 or −3), by which the form tells the groups apart.
// An edit reports on the character; a combo box once per message (down, character, up); a date
// picker reports the character or the first group's code only.
enum class EnterReport { kNone, kCharacter, kFirstGroup, kSecondGroup, kThirdGroup };

class CFormEdit : public CEdit {
 public:
  explicit CFormEdit(FormKeyCallback callback, EnterReport enter = EnterReport::kNone);
  ~CFormEdit() override;

  // Selects the whole text, or removes the selection, by turns.
  void ToggleSelectAll();

  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  EnterReport enter_;
  int select_all_ = 0;
  FormKeyCallback callback_;
};

class CFormDateTime : public CDateTimeCtrl {
 public:
  explicit CFormDateTime(FormKeyCallback callback, EnterReport enter = EnterReport::kNone);
  ~CFormDateTime() override;

  // The window colour when use_window_color, else the colour; answers the previous colour.
  COLORREF SetBackColor(BOOL use_window_color, COLORREF color);
  COLORREF BackColor() const { return back_color_; }
  HBRUSH BackBrush() const { return static_cast<HBRUSH>(back_brush_.GetSafeHandle()); }

  BOOL OnEraseBkgnd(CDC* dc) override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  EnterReport enter_;
  FormKeyCallback callback_;
  COLORREF back_color_;
  CBrush back_brush_;
};

class CFormCombo : public CComboBox {
 public:
  explicit CFormCombo(FormKeyCallback callback, EnterReport enter = EnterReport::kNone);
  ~CFormCombo() override;

  // Set by the form while the combo box is its current control: the edit part shows the active colours.
  int m_bActive = 0;

  // The item last drawn highlighted, -1 for none.
  int LastDrawnItem() const { return static_cast<int>(static_cast<LONG>(last_drawn_.itemID)); }

  void DrawItem(LPDRAWITEMSTRUCT draw) override;
  HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT ctl_color) override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  // The filter and the forwarding of a key message for the combo box or its edit part; true when
  // consumed.
  bool FilterKey(UINT message, WPARAM wparam, LPARAM lparam);

 private:
  class EditPart;
  void AttachEditPart();

  EnterReport enter_;
  FormKeyCallback callback_;
  COLORREF active_back_ = 0xECCCB2;
  COLORREF normal_back_ = 0xC0C0C0;
  COLORREF active_text_ = 0x402000;
  COLORREF normal_text_ = 0x000000;
  CBrush active_brush_;
  CBrush normal_brush_;
  CBrush selection_brush_;
  DRAWITEMSTRUCT last_drawn_;
  EditPart* edit_part_ = nullptr;
};

// Replaces each occurrence of c in the edit's text by r in place, the selection kept.
void ReplaceCharInEdit(CEdit* edit, char c, char r);
// Replaces the first occurrence of old_char by new_char, or removes it when new_char is 0; the selection
// stays and the caret is scrolled into view.
void EditReplaceChar(CEdit* edit, char old_char, char new_char);
int IsAltDown();
int IsCtrlDown();
