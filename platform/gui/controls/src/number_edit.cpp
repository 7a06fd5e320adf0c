/*
 * Runs a rule over the text of an edit or combo box whenever its update or change notification
 * arrives, and writes the result back with the caret the rule returns. Writing sets off
 * notifications of its own, so writing_ shuts those out, while m_reentered makes the change that
 * follows a filtered update pass once. The Compare variants also tell whether the text differs
 * from the caller's last copy.
 */
#include "gui_controls/number_edit.h"

#include <utility>

#include "gui_controls/combo_box.h"
#include "gui_controls/edit.h"

CNumberEdit::CNumberEdit(CEdit* edit, CComboBox* combo, Rule rule)
    : m_edit(edit), m_combo(combo), rule_(std::move(rule)) {}

void CNumberEdit::OnChange(BOOL sign_allowed) {
  // Tested before m_reentered, so a notification from the write itself cannot use up the mark
  // meant for the user's own change.
  if (writing_) return;
  if (m_reentered) {
    m_reentered = FALSE;
    return;
  }
  Filter(sign_allowed, nullptr, false);
}

BOOL CNumberEdit::OnChangeCompare(CString& last_text, BOOL& busy, BOOL sign_allowed) {
  busy = FALSE;
  if (!writing_) {
    if (m_reentered)
      m_reentered = FALSE;
    else
      Filter(sign_allowed, &busy, false);
  }
  return Compare(last_text);
}

void CNumberEdit::OnUpdate() {
  if (writing_) return;
  // Drops a mark left by an earlier update whose change never came.
  m_reentered = FALSE;
  Filter(FALSE, nullptr, true);
}

BOOL CNumberEdit::OnUpdateCompare(CString& last_text, BOOL& busy) {
  busy = FALSE;
  if (!writing_) {
    m_reentered = FALSE;
    Filter(FALSE, &busy, true);
  }
  return Compare(last_text);
}

void CNumberEdit::Filter(BOOL sign_allowed, BOOL* busy, bool mark_reentry) {
  if (!rule_) return;
  const bool edit = m_edit && ::IsWindow(m_edit->m_hWnd);
  if (!edit && !(m_combo && ::IsWindow(m_combo->m_hWnd))) return;
  int caret = 0;
  if (edit) {
    int end = 0;
    m_edit->GetSel(caret, end);
  } else {
    caret = LOWORD(m_combo->GetEditSel());
  }
  CString text = ControlText();
  caret = rule_(text, caret, sign_allowed);
  // A negative caret from the rule means the text stands, so nothing is written or marked.
  if (caret < 0) return;
  // The notifications the write itself causes are not filtered again; the change notification of the
  // user's own key, which follows an update notification, is passed over once.
  if (mark_reentry) m_reentered = TRUE;
  writing_ = true;
  if (busy) *busy = TRUE;
  if (edit) {
    m_edit->SetWindowText(text.c_str());
    m_edit->SetSel(caret, caret);
  } else {
    m_combo->SetWindowText(text.c_str());
    m_combo->SetEditSel(caret, caret);
  }
  if (busy) *busy = FALSE;
  writing_ = false;
}

CString CNumberEdit::ControlText() const {
  CString text;
  if (m_edit && ::IsWindow(m_edit->m_hWnd))
    m_edit->GetWindowText(text);
  else if (m_combo && ::IsWindow(m_combo->m_hWnd))
    m_combo->GetWindowText(text);
  return text;
}

BOOL CNumberEdit::Compare(CString& last_text) const {
  const CString now = ControlText();
  const BOOL unchanged = now == last_text ? TRUE : FALSE;
  // The copy is renewed on each call, so the next comparison is against this text.
  last_text = now;
  return unchanged;
}
