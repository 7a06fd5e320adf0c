#pragma once
// The client data form's keyboard: one handler for every key its fields, radios, lists and the shell pass
// on, with the shortcuts, Enter as Tab, the arrows inside the radio groups, Delete on the standard protocol
// and the fixed Tab orders of both modes. The form answers the questions and runs the actions through
// CDKeyHost, so the orders are plain tables that a test can walk without the form.

#include "brunok/clients.h"
#include "clients/cd_radios.h"
#include "controls/form_fields.h"
#include "forms_dialog_ids.h"
#include "framework/types.h"
#include "gui_controls/control_layer.h"

struct MSG;

// What the keyboard needs of the form.
class CDKeyHost {
 public:
  virtual ~CDKeyHost() = default;

  // The control the orders are chosen by: the form's current control, not the window with the focus.
  virtual int CurrentControl() const = 0;
  // Makes the control the current one and gives it the focus.
  virtual void FocusControl(int id) = 0;
  // The form's controls: enabled and shown state, radio checks, dropped combo boxes, texts.
  virtual gui::ControlLayer& Controls() const = 0;

  virtual bool GroupMode() const = 0;
  virtual bool MayEdit() const = 0;
  virtual bool MeasuredValuesMode() const = 0;
  // List 6002 (the selection of measured values) is open.
  virtual bool SelectionListOpen() const = 0;
  // The calendar weeks are a range ("von KW") rather than one week.
  virtual bool WeekRange() const = 0;
  virtual int ListRows(int list) const = 0;
  // Makes list 6001 or 6002 the current control, renews both lists' selection colours and focuses it.
  virtual void FocusList(int list) = 0;

  // The click handler of a sex or optimisation radio: writes the value and records the undo step.
  virtual void ClickRadio(int id) = 0;
  virtual void ChangeOperator(int id, int number) = 0;
  virtual void ChangeCurveForm(int id, int number) = 0;
  // Closes the height (1090) or weight (1091) input as its focus loss would and shows the new BMI.
  virtual void CommitMeasure(int id) = 0;
  // Runs a button's click: 1097, 1100, 1270, 1271, 1300 or 1383.
  virtual void ClickButton(int id) = 0;
  virtual void RunUndo() = 0;
  virtual void RunRedo() = 0;
  // Negates the diet display sign and shows the diet-form text with it.
  virtual void ToggleDietSign() = 0;
  // Focuses the menu's button of the open form; false without a menu dialog.
  virtual bool FocusMenuSection() = 0;
  virtual void ShowHelp() = 0;
  virtual void Beep(UINT type) = 0;

  // The working copy and its key, for Delete on the standard protocol.
  virtual ClientDataRecord& Record() = 0;
  virtual CFK EditedKey() const = 0;
  virtual void ShowError(const char* text) = 0;
};

struct CDModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  // Shift, Ctrl and Alt as the key state has them now.
  static CDModifiers Now();
};

class CDKeyboard {
 public:
  explicit CDKeyboard(CDKeyHost& host);
  ~CDKeyboard();
  CDKeyboard(const CDKeyboard&) = delete;
  CDKeyboard& operator=(const CDKeyboard&) = delete;

  // The keyboard of the open client data form, null without one.
  static CDKeyboard* Active();

  // 1 when the key was consumed, 0 when the control's own processing follows; may set *key to 0
  // (swallowed). kind 0 key down, 1 character or key up.
  int HandleKey(UINT* key, int* handled, int kind);
  int HandleKey(UINT* key, int* handled, int kind, CDModifiers modifiers);
  // Tab and Enter reach no field of a dialog: the dialog's navigation takes them first. The form's
  // PreTranslateMessage hands them here before its default; true when the form took the key.
  bool PreTranslate(const MSG& message);
  // A radio's key down.
  int OnCtrlKeyDown(int id, UINT* key, UINT* repeat, UINT* flags);

  // The focus orders; backwards for Shift+Tab.
  int TabClientMode(UINT* key, int* handled, int kind, bool backwards);
  int TabGroupMode(UINT* key, int* handled, int kind, bool backwards);
  int TabEvaluationGroup(UINT* key, int* handled, int kind, bool backwards);
  int TabWithoutPermission(UINT* key, int* handled, int kind, bool backwards);

  void FocusSelectedOperator(bool parameter_field);
  void FocusSelectedCurve(bool parameter_field);
  void FocusSelectedOptimisation();
  void FocusSelectedSex();
  // The number of the checked radio of the group, -1 without one.
  int GetOperatorNumber() const;
  int GetCurveNumber() const;
  static int OperatorNumber(int radio);
  static int CurveNumber(int radio);
  void SelectOperatorRadio(int radio);
  void SelectCurveRadio(int radio);

  // Blanks the session's standard protocol; the field is emptied only when the write succeeded.
  void ClearStandardProtocol();

 private:
  int Order(bool group_mode, UINT* key, int kind, bool backwards);
  // The client data buttons' table gives the button the key presses; false when none does now.
  bool PressButtonOfKey(UINT key, bool ctrl);
  void Arrow(int direction, bool vertical);

  CDKeyHost& host_;
  UINT char_taken_ = 0;  // the key whose down the form took, until its character
};

// The route of the field callback: whether the key goes to the form's handler. An explicit list of keys
// and modifiers, so that the shortcuts work whatever the keyboard layout's scan codes are.
bool CDRoutesKey(UINT key, int kind, CDModifiers modifiers);
// The key callback of the form's edits, combo boxes and date pickers (FormKeyCallback).
int CDEditKeyCallback(UINT* key, UINT repeat, UINT flags, int kind);
// What a field of the form reports for Enter: height and weight report its character, the others nothing.
EnterReport EnterReportOf(int id);
