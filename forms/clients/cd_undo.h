#pragma once
// What the client data form's field handlers report for its history, by control id: focus, change and
// focus loss of the edits and date pickers, the choices bracketed around their writes, the begin after
// loading, undo and redo, and the end of the history. The recording itself is the form's undo side
// (undo/client_data_steps.h); this unit decides which operation a report is and keeps each pending text
// to the control it belongs to.

#include <functional>

#include "forms_dialog_ids.h"
#include "framework/cstring.h"
#include "framework/types.h"

class CCDDlg;

class CDUndoRecorder {
 public:
  // The edit of the form that holds the focus, 0 when the focus is elsewhere.
  using FocusQuery = std::function<int()>;

  static constexpr int kSalutation = IDC_CD_SALUTATION;
  static constexpr int kClientText = IDC_CD_CLIENT_TEXT, kSessionText = IDC_CD_SESSION_TEXT;
  static constexpr int kBirthDate = IDC_CD_BIRTHDAY, kSessionDate = IDC_CD_SESSION_DATE;
  static constexpr int kFemale = IDC_CD_FEMALE, kMale = IDC_CD_MALE;

  CDUndoRecorder(CCDDlg& form, FocusQuery focus);

  // The edits: the free texts 1150 and 1098 keep a snapshot per change, the others old and new text.
  void EditFocus(int id);
  void EditChanged(int id);
  void EditLeft(int id);
  // The date pickers 1385 (a Julian day) and 1386 (seconds since 1970). A step the calendar began goes on
  // while the picker keeps the focus.
  void DateFocus(int id, LONG value);
  void DateChanged(int id, LONG new_value, LONG old_value);
  void DateLeft(LONG value);

  // A choice: begins the step with the old value, runs the write with the programmatic-change flag set
  // (so the rewrites inside record nothing) and closes it with the value the write reports.
  void RecordSex(LONG old_value, const CString& old_text, const std::function<void(LONG*, CString*)>& write);
  // A radio group of 3 (optimisation strength), 6 (curve form) or 8 (operator) ids in the order the steps
  // keep; the values are indexes into the ids.
  void RecordChoice(const int* ids, int count, LONG old_index, const std::function<LONG()>& write);

  // After the form was loaded (user messages 0 and 669): begins the text of the edit that holds the
  // focus, 1079 normally; never a part for an edit without the focus.
  void BeginAfterLoad();

  void Undo();
  void Redo();
  // Another client or session was loaded: the history goes, and with it Undo and Redo.
  void Reset();
  // The form closes: a text still pending is closed with the marker, then the history goes.
  void Closing();

  static bool IsTypedText(int id) { return id == kClientText || id == kSessionText; }

 private:
  // Runs the write with the programmatic-change flag set, restoring it afterwards.
  void Quietly(const std::function<void()>& write);

  CCDDlg& form_;
  FocusQuery focus_;
};
