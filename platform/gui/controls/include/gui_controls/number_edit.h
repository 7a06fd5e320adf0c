#pragma once
// CNumberEdit: the filter of a number field, an edit control or the edit part of a combo box. Called from
// the field's change (or update) notification, it hands the text and caret to its rule, and when the rule
// changed the text writes it back with the caret where the rule put it. The rule is the caller's (the shared
// class library's number formats: common/numbers/number_format.h); this class knows only the control.

#include <functional>

#include "framework/cstring.h"
#include "framework/types.h"
#include "gui_controls/api.h"

class CComboBox;
class CEdit;

class GUI_CONTROLS_API CNumberEdit {
 public:
  // Changes the text in place and answers the new caret, or -1 when the text stays as it is; with
  // sign_allowed a leading "-" is kept.
  using Rule = std::function<int(CString& text, int caret, BOOL sign_allowed)>;

  // One of the two controls is filtered (the edit when both are given); either may be null.
  CNumberEdit(CEdit* edit, CComboBox* combo, Rule rule);

  // The change notification: the rule with sign handling; the notification that the filter's own write
  // causes is passed over.
  void OnChange(BOOL sign_allowed);
  // OnChange, then the control's text compared with last_text and stored there: 1 when it is unchanged.
  // busy is 1 while the filter writes the control's text.
  BOOL OnChangeCompare(CString& last_text, BOOL& busy, BOOL sign_allowed);
  // The update notification of an edit control: the rule without sign handling.
  void OnUpdate();
  BOOL OnUpdateCompare(CString& last_text, BOOL& busy);

  CEdit* m_edit;
  CComboBox* m_combo;
  // Set before the filter writes the control's text; the change notification that follows clears it.
  BOOL m_reentered = FALSE;

 private:
  void Filter(BOOL sign_allowed, BOOL* busy, bool mark_reentry);
  CString ControlText() const;
  BOOL Compare(CString& last_text) const;

  Rule rule_;
  bool writing_ = false;  // while the filter writes the text
};
