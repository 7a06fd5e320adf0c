#pragma once
// CButton: push buttons, check boxes, radio buttons and group boxes over the "BUTTON" class procedure.

#include "gui/wnd.h"
#include "gui_controls/api.h"
#include "gui_controls/control_messages.h"

class GUI_CONTROLS_API CButton : public CWnd {
  DECLARE_DYNAMIC(CButton)

 public:
  CButton();
  ~CButton() override;

  // The style holds one BS_ type; WS_CHILD is added.
  virtual BOOL Create(LPCTSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);

  // BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
  int GetCheck() const;
  void SetCheck(int check);
  // The check state with BST_PUSHED and BST_FOCUS.
  UINT GetState() const;
  // Shows the button pressed (TRUE) or released, as while the mouse holds it.
  void SetState(BOOL highlight);
  UINT GetButtonStyle() const;
  void SetButtonStyle(UINT style, BOOL redraw = TRUE);
  // As a click by the user: BN_CLICKED to the parent and the automatic check change.
  void Click();

  // Owner-drawn buttons (BS_OWNERDRAW): called when the parent leaves WM_DRAWITEM unanswered.
  virtual void DrawItem(LPDRAWITEMSTRUCT draw);
};
