#pragma once
// The undo/redo history of a form: a list of steps, oldest first, and the index of the step the next undo
// reverses. Recording a step drops the redo tail first; while a step is undone or redone the stack records
// nothing and every window of the shell is disabled, so the form routines a step calls leave no trace.

#include <functional>
#include <memory>
#include <vector>

#include "undo/undo_forms.h"
#include "undo/undo_parts.h"

class CMyUndRedoSteps {
 public:
  CMyUndRedoSteps() = default;
  virtual ~CMyUndRedoSteps() = default;
  CMyUndRedoSteps(const CMyUndRedoSteps&) = delete;
  CMyUndRedoSteps& operator=(const CMyUndRedoSteps&) = delete;

  virtual void UpdateButtons() {}
  virtual void DoUndoExecute() {}
  virtual void DoRedoExecute() {}

  int Count() const { return static_cast<int>(steps_.size()); }
  const CUndoStep& Step(int index) const { return *steps_[index]; }
  bool IsRecording() const { return recording_ != 0; }

  // The push rule: drops the steps above the current one, appends the step as the new current one and
  // updates the buttons. Refused (-1) while a step executes.
  int Push(CUndoStep step);
  // Drops the whole history (a form that shows other data).
  void Clear();

  // The button rule of every form: both buttons off; with steps, Undo on while a step is current and
  // Redo while one follows it.
  void UpdateButtonsOf(UndoControls& form, int undo_id, int redo_id);

  int m_iActualUndoRedoStep = -1;
  int undo_available_ = 0;
  int redo_available_ = 0;

 protected:
  void DropAbove(int index);
  // Undoes the current step or redoes the next one with recording off and every window disabled; the
  // index moves only when run says the step was applied. False when there was no such step.
  bool ExecuteStep(bool undo, const std::function<bool(const CUndoStep&)>& run);
  static CUndoStep MoveStep(LONG distance, const CFK* owner, const CFK* item, LONG direction, LONG requested);

  // Recording off and every window disabled for the life of an execution.
  class Execution {
   public:
    explicit Execution(CMyUndRedoSteps& stack);
    ~Execution();
    Execution(const Execution&) = delete;
    Execution& operator=(const Execution&) = delete;

   private:
    CMyUndRedoSteps& stack_;
  };
  // Recording off only (the windows are switched by the caller's own Execution).
  class Muted {
   public:
    explicit Muted(CMyUndRedoSteps& stack) : stack_(stack) { stack_.recording_ = 0; }
    ~Muted() { stack_.recording_ = 1; }
    Muted(const Muted&) = delete;
    Muted& operator=(const Muted&) = delete;

   private:
    CMyUndRedoSteps& stack_;
  };

  int recording_ = 1;
  std::vector<std::unique_ptr<CUndoStep>> steps_;
};

// A number as the lists show it: at most the given decimals, trailing zeros dropped, the settings' decimal
// character.
CString UndoNumberText(double value, int decimals);

// The ingredient form's stack: item steps and text steps, which record the text field keystroke by
// keystroke so that undo and redo walk through the snapshots before they leave the step.
class CMyUndRedoStepsIng : public CMyUndRedoSteps {
 public:
  explicit CMyUndRedoStepsIng(CIngDlg* form) : form_(form) {}

  void UpdateButtons() override;
  void DoUndoExecute() override;
  void DoRedoExecute() override;

  int AddShiftStep(LONG distance, const CFK* owner, const CFK* item, LONG direction, LONG requested);
  int AddUndoStep(std::unique_ptr<CUndoMoveItem> move);
  int AddUndoStep(std::unique_ptr<CUndoInsertList> inserted);
  int AddUndoStep(std::unique_ptr<CUndoItemList> deleted);

  // What the text field reports: focus-in with its content, each change, focus-out with its content.
  void OnTextFocusIn(const CString& text);
  void OnTextChanged(const CString& text, int selection_start, int selection_end);
  void OnTextFocusOut(const CString& text);

  CString Describe() const;
  const CUndoStep& OpenStep() const { return open_; }
  int m_iActualUndoRedoStepLast = -1;
  int mode_ = 0;
  int calls_ = 0;

 private:
  friend class CIngDlg;
  int BeginStep();
  void BeginText(std::shared_ptr<CUndoTextList> list);
  void DuringText();
  void EndText();
  int EndStep(bool changed);
  void BeginTextStep(int control);
  void AppendSnapshot(const CString& text, int selection_start, int selection_end);
  void ShowSnapshot(const CUndoTextList& list);
  void Described(const char* action);
  bool HasControl(int id) const { return form_ && form_->HasControl(id); }
  void UndoItems(const CUndoStep& step);
  void RedoItems(const CUndoStep& step);
  void FocusAfter(int control, int focused_before);

  CIngDlg* form_;
  CUndoStep open_;
  int text_armed_ = 0;
  int text_open_ = 0;
  CString focus_text_;
  int list_created_ = 0;
};
