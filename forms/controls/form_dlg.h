#pragma once
// CFormDlg: the base of the menu dialog and the data forms. Its controls (form buttons, radio buttons,
// edits, pickers, combo boxes) hand keys, focus and the right mouse button to these operations first;
// a non-zero answer keeps the control from its default processing.

#include "framework/gdi_types.h"
#include "gui_controls/dialog.h"

// Whom a modeless form stands for in the services' window registry.
enum class FormRole { kForm, kMenu };

class CFormDlg : public CDialog {
 public:
  CFormDlg(UINT template_id, CWnd* parent);
  // Takes back what CreateModeless registered, and only that.
  ~CFormDlg() override;

  // The one way a form or the menu makes its modeless window from its template: once the window stands it
  // becomes the owner of the boxes and the registered form (or menu) window. FALSE, with nothing
  // registered, when the window cannot be made.
  BOOL CreateModeless(CWnd* parent, FormRole role = FormRole::kForm);

  virtual void OnCtrlSetFocus(int id);
  virtual int OnCtrlKeyDown(int id, UINT* key, UINT* repeat, UINT* flags);
  virtual int OnCtrlChar(int id, UINT* key, UINT* repeat, UINT* flags);
  virtual int OnCtrlKeyUp(int id, UINT* key, UINT* repeat, UINT* flags);
  virtual int OnCtrlRButtonUp(int id, UINT* flags, CPoint* point);
  // The form reads its data again.
  virtual int Refresh() = 0;

  // What the registry of open forms asks of the open form when the shell frame moves or sizes: each data
  // form moves and lays itself out by its own routine; the base leaves the form where it is.
  virtual void MoveWithShellFrame(int x, int y, int flag);
  virtual LONG LayOut(int left, int top, int width, int height);

  // The form brought to the front by its menu button gives the focus back to its control: by default the
  // one it keeps as current, when it keeps one.
  virtual void TakeFocusBack();

  // The shell frame: it shows the hints of the form's controls in its status line.
  CWnd* m_pFrame = nullptr;
  // The control that gets the focus back when the form is brought to the front.
  int current_control_ = 0;

 private:
  UINT template_id_;
  bool registered_ = false;
  FormRole role_ = FormRole::kForm;
};
