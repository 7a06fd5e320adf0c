#pragma once
// What the library's exports and helpers ask of the menu dialog, which the menu's own code implements;
// the library creates it through the factory that code installs (no menu exists before).

#include "controls/form_dlg.h"

class MenuDialog : public CFormDlg {
 public:
  using CFormDlg::CFormDlg;

  // The relayout to the new width (the height follows from the sections) and to a new place;
  // 0x80000000 keeps a value.
  virtual void SizeTo(LONG width) = 0;
  virtual LONG MoveTo(LONG x, LONG y) = 0;
  // Puts the plan window back under the menu.
  virtual void RestorePlanPos() = 0;
  // The menu window with every button; the buttons without the window and its three window buttons; the
  // window with its minimise, maximise and close buttons.
  virtual void EnableAll(BOOL on) = 0;
  virtual void EnableButtons(BOOL on) = 0;
  virtual void EnableWindowButtons() = 0;
  // The buttons a planner run leaves alone stay; the others go off while it works.
  virtual void EnableForPlannerRun(BOOL on) { EnableButtons(on); }
  // The menu's button of the open form in the active section gets the focus (the forms' Escape).
  virtual void FocusSectionButton() {}
  // 2 while the menu is in its plan state.
  virtual int PlanState() const = 0;
  // The height of the section tabs above the menu's buttons.
  virtual int SectionTabHeight() const = 0;
  // The shell frame the menu was made in.
  virtual HWND ParentFrame() const = 0;
  // The clipboard pipe to the plan module: the forms' clipboard to the plan (flag 1 on its first
  // report), the plan's clipboard back, the pipe closed.
  virtual void WriteClipboardToPlan(int flag) = 0;
  virtual void ReadClipboardFromPlan() = 0;
  virtual void ClosePipe() = 0;
};

// Makes the menu dialog's object and window in the shell's parent frame, frame and view; nullptr when it
// cannot be made.
using MenuDialogFactory = MenuDialog* (*)(HWND parent_frame, HWND frame, HWND view);
void SetMenuDialogFactory(MenuDialogFactory factory);
MenuDialogFactory TheMenuDialogFactory();

// The menu dialog's pipe routines, when a menu exists; nothing otherwise.
void MenuWriteClipboardToPlan();
void MenuReadClipboardFromPlan();
void MenuClosePipe();
