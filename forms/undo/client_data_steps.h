#pragma once
// The client data form's history: every change of one control is one step, bracketed by the control's
// focus (or click). Undo and redo put the old or new state back through the form's own setters, which
// write the client record as the user's edit did.

#include <array>
#include <memory>
#include <vector>

#include "undo/undo_forms.h"
#include "undo/undo_parts.h"

struct CUndoDateValue {
  int control = -1;
  int kind = 0;  // 0 a Julian day number (birth date), 1 seconds since 1970 (session date)
  LONG old_value = 0, new_value = 0;
};

// The gender buttons with the salutation text.
struct CUndoTextRecord2b {
  int control_a = -1, control_b = -1, text_control = -1;
  LONG old_kind = 0, new_kind = 0;
  CString old_text, new_text;
};

// A group of N radio buttons; the index names the checked one.
template <int N>
struct CUndoRadioValue {
  std::array<int, N> ids{};
  LONG old_index = 0, new_index = 0;
};
using CUndoRadio3Value = CUndoRadioValue<3>;
using CUndoRadio8Value = CUndoRadioValue<8>;
using CUndoRadio6Value = CUndoRadioValue<6>;

struct CUndoStepCD {
  std::unique_ptr<CUndoTextRecord2> text;     // the single-line edits
  std::unique_ptr<CUndoTextList> list;        // the multi-line fields
  std::unique_ptr<CUndoDateValue> date;       // the date pickers
  std::unique_ptr<CUndoTextRecord2b> gender;  // gender with salutation
  std::unique_ptr<CUndoRadio3Value> radio3;   // activity
  std::unique_ptr<CUndoRadio8Value> radio8;   // operator
  std::unique_ptr<CUndoRadio6Value> radio6;   // curve form

  void FreeParts() { *this = CUndoStepCD{}; }
  bool IsEmpty() const { return !text && !list && !date && !gender && !radio3 && !radio8 && !radio6; }
  // The control the part names (the first of a group); -1 without a part.
  int Control() const;
  // Which slot is filled, 0 to 6; -1 without a part.
  int Slot() const;
};

class CMyUndRedoStepsCD {
 public:
  enum Kind { kText, kList, kDate, kGender, kRadio3, kRadio8, kRadio6 };

  explicit CMyUndRedoStepsCD(CCDDlg* form) : form_(form) {}
  CMyUndRedoStepsCD(const CMyUndRedoStepsCD&) = delete;
  CMyUndRedoStepsCD& operator=(const CMyUndRedoStepsCD&) = delete;

  void BeginEdit(std::unique_ptr<CUndoTextRecord2> part);
  void BeginEdit(std::unique_ptr<CUndoTextList> part);
  void BeginEdit(std::unique_ptr<CUndoDateValue> part);
  void BeginEdit(std::unique_ptr<CUndoTextRecord2b> part);
  void BeginEdit(std::unique_ptr<CUndoRadio3Value> part);
  void BeginEdit(std::unique_ptr<CUndoRadio8Value> part);
  void BeginEdit(std::unique_ptr<CUndoRadio6Value> part);
  // Records the open part of the kind when it changed; the new step's index, or -1.
  int EndEdit(Kind kind);
  int CloseStep(bool changed);
  int FreeOpenParts();
  void UpdateButtons();
  void DoUndoExecute();
  void DoRedoExecute();
  CString Describe() const;

  CUndoStepCD& OpenParts() { return open_; }
  int Count() const { return static_cast<int>(steps_.size()); }
  const CUndoStepCD& Step(int index) const { return *steps_[index]; }
  // The text the last undo or redo put into its control.
  const CString& RememberedText() const { return remembered_text_; }
  int RememberedControl() const { return remembered_control_; }

  int m_iActualUndoRedoStep = -2;
  int m_iActualUndoRedoStepLast = -1;
  int mode_ = 0;

  // ---- Typing on after an undo or redo (the client data form's typed texts) ----
  // When the last undo or redo showed a snapshot of the control's typed-text step, that step becomes the
  // control's pending part again, cut after the snapshot shown, and the steps above it go: the typing
  // goes on from what the field shows. False when the last execution showed no such step.
  bool ResumeTypedText(int control);
  // ---- end ----

 private:
  bool MayRecord() const { return form_ && !form_->initialising_ && !form_->filling_; }
  void Execute(const CUndoStepCD& step, bool undo);
  void AppendOpen();
  // The open part's new value into the step's part of the same slot and control; false when they differ.
  bool MergeIntoLastStep();

  CCDDlg* form_;
  std::vector<std::unique_ptr<CUndoStepCD>> steps_;
  CUndoStepCD open_;
  CString remembered_text_;
  int remembered_control_ = -1;
  // ---- Undo and redo inside a typed text ----
  // While a typed-text step shows one of its middle snapshots it is the current step, and undo and redo
  // walk its snapshots before they move on to other steps.
  bool InsideTypedText(int index) const;
  bool WalkTypedText(bool undo);
  void ShowTypedTextButtons(int index);
  int executed_ = -1;  // the step the last undo or redo showed
  // ---- end ----
};

// The standard protocol key as the key field shows it: one part is the protocol's name, three are type,
// provider and ident; anything else is no key.
CFK StandardProtocolKeyFromText(const char* text);
