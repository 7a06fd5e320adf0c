#pragma once
// CDialog: modal and modeless dialogs made from registered templates (gui_controls/dialog_template.h). A modal run
// is the window model's DoModal; in the headless mode, or without a display, the interaction sink answers
// after OnInitDialog (a scripted answer for the template id, else IDCANCEL). The dialog manager's keyboard
// navigation (Tab, groups and arrows, Enter, Escape, Alt mnemonics) is gui::IsDialogMessage, which the
// standard controls ask before they handle a key themselves.

#include <map>
#include <memory>

#include "framework/cstring.h"
#include "gui/wnd.h"
#include "gui_controls/api.h"
#include "gui_controls/control_messages.h"
#include "gui_controls/ddx.h"
#include "gui_controls/dialog_template.h"
#include "gui_display/input.h"
#include "win/interaction.h"

class GUI_CONTROLS_API CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)

 public:
  CDialog();
  explicit CDialog(UINT template_id, CWnd* parent = nullptr);
  explicit CDialog(LPCTSTR template_name, CWnd* parent = nullptr);
  ~CDialog() override;

  // IDOK, IDCANCEL or what EndDialog was given; -1 when the template is missing or the window cannot be
  // made.
  virtual INT_PTR DoModal();
  // Modeless: the dialog stays until DestroyWindow. Visible when the template says WS_VISIBLE.
  virtual BOOL Create(UINT template_id, CWnd* parent = nullptr);
  virtual BOOL Create(LPCTSTR template_name, CWnd* parent = nullptr);
  // From a template held by the caller.
  BOOL CreateIndirect(const gui::DialogTemplate& dialog_template, CWnd* parent = nullptr);

  // WM_INITDIALOG: exchanges the members into the controls; TRUE gives the focus to the first tab stop.
  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  // Ends a modal run with the result (a modeless dialog is hidden).
  void EndDialog(int result);

  BOOL UpdateData(BOOL save_and_validate = TRUE);
  virtual void DoDataExchange(CDataExchange* dx);

  // Items. GetDlgItem answers the control's object; for a control made from the template without one,
  // a stand-in of its wrapper class (CButton, CEdit, CListBox, CComboBox, CStatic, else CWnd) that the
  // dialog keeps while its window lives. A stand-in only carries the handle (its members send the
  // control its messages); it does not receive them, so DDX_Control or SubclassDlgItem still bind a
  // real object later. nullptr when there is no such control.
  CWnd* GetDlgItem(int id) const;
  CWnd* ItemObject(HWND control) const;
  int GetDlgItemText(int id, LPTSTR text, int max_count) const;
  int GetDlgItemText(int id, CString& text) const;
  void SetDlgItemText(int id, LPCTSTR text);
  UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL is_signed = TRUE) const;
  void SetDlgItemInt(int id, UINT value, BOOL is_signed = TRUE);
  void CheckDlgButton(int id, UINT check);
  UINT IsDlgButtonChecked(int id) const;
  void CheckRadioButton(int first_id, int last_id, int check_id);
  // 0 when none between first and last is checked.
  int GetCheckedRadioButton(int first_id, int last_id);
  LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wparam = 0, LPARAM lparam = 0);

  // Focus.
  void GotoDlgCtrl(CWnd* control);
  void GotoDlgCtrl(HWND control);
  void NextDlgCtrl() const;
  void PrevDlgCtrl() const;
  CWnd* GetNextDlgTabItem(CWnd* control, BOOL previous = FALSE) const;
  CWnd* GetNextDlgGroupItem(CWnd* control, BOOL previous = FALSE) const;

  // Dialog units to pixels (x*6/4, y*13/8).
  void MapDialogRect(LPRECT rect) const;
  void SetDefID(UINT id);
  // DC_HASDEFID in the high word and the id in the low word, or 0.
  DWORD GetDefID() const;

  UINT m_nIDHelp = 0;
  int m_nIDTemplate = 0;
  CString m_strTemplateName;
  CWnd* m_pParentWnd = nullptr;

  // Sees the key and mouse messages of the dialog's windows before they are delivered (the display's
  // input filter asks every dialog above the target); the default runs the keyboard navigation.
  virtual BOOL PreTranslateMessage(MSG* message);
  BOOL IsDialogMessage(MSG* message);

  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;

 protected:
  void OnClose() override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;

 private:
  BOOL CreateFromTemplate(const gui::DialogTemplate& dialog_template, CWnd* parent, bool modal);
  const gui::DialogTemplate* FindTemplate() const;
  // A control of the dialog (not the dialog itself) has the focus.
  bool HoldsControlFocus() const;
  // The control that had the focus when the dialog was left, else the first that takes it.
  void FocusKeptControl();
  UINT default_id_ = IDOK;
  bool modal_ = false;
  bool ended_ = false;
  bool shown_ = false;  // shown once: from then on the dialog's places are its own
  int end_result_ = IDCANCEL;
  HWND kept_focus_ = 0;  // the focused control while another window is active
  mutable std::map<HWND, std::unique_ptr<CWnd>> stand_ins_;
};

namespace gui {

// The window class of template dialogs ("#32770", as the system names it).
inline constexpr const char* kDialogClass = "#32770";
// The dialog the window belongs to (itself or its nearest dialog ancestor), 0 when none.
GUI_CONTROLS_API HWND DialogOf(HWND window);
// The dialog manager's part of a key message (WM_KEYDOWN, WM_CHAR, WM_SYSKEYDOWN, WM_SYSCHAR) for a window
// of a dialog: TRUE when the message was used for navigation and must not reach the window. Asks the
// window's WM_GETDLGCODE first.
GUI_CONTROLS_API BOOL IsDialogMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// Whether modal dialogs run for a person: false in the headless mode, without a display, and while
// another interaction sink than the Qt one answers (tests, unattended runs).
GUI_CONTROLS_API bool DialogsRunInteractively();
// The dialog's navigation over window handles (controls made from a template have no CWnd object until
// DDX_Control or SubclassDlgItem binds one, so CWnd::GetDlgItem answers nullptr for them).
GUI_CONTROLS_API HWND NextDlgTabItem(HWND dialog, HWND control, bool previous);
GUI_CONTROLS_API HWND NextDlgGroupItem(HWND dialog, HWND control, bool previous);
// The background and text colours of the dialogs made from templates (the application object sets them);
// by default the system's button face and text.
GUI_CONTROLS_API void SetDialogColors(COLORREF back, COLORREF text);
GUI_CONTROLS_API COLORREF DialogBackColor();
GUI_CONTROLS_API COLORREF DialogTextColor();
// Focus to the control; an edit field gets its whole text selected.
GUI_CONTROLS_API void GotoDlgCtrl(HWND dialog, HWND control);

}  // namespace gui
