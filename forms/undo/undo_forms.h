#pragma once
// What the undo stacks need of their forms: one interface per form with exactly the routines a step
// calls to undo or repeat an action, so that a step goes through the same form routines and database
// operations as the user's action did. The forms implement them; the stacks never see a window.

#include <memory>
#include <vector>

#include "brunok/clients.h"
#include "brunok/consumption.h"
#include "brunok/protocols.h"
#include "common/key/foodstuff_key.h"
#include "forms_dialog_ids.h"
#include "framework/cstring.h"
#include "gui_controls/control_layer.h"
#include "undo/undo_parts.h"

class CMyUndRedoStepsCon;
class CMyUndRedoStepsSP;
class CMyUndRedoStepsIng;
class CMyUndRedoStepsCD;

// The list window of a form as the stacks use it.
class UndoListView {
 public:
  virtual ~UndoListView() = default;
  // The row whose key columns hold the key, -1 when none does.
  virtual int FindRowByKey(const CFK& key) = 0;
  virtual void SelectRow(int row) = 0;
  // Puts the cell cursor on the cell.
  virtual void GotoCell(int column, int row) = 0;
  virtual void SetRedraw(bool on) = 0;
  virtual void RedrawAll() = 0;
  virtual void RedrawCell(int column, int row) = 0;
  virtual void SetCellText(int column, int row, const char* text) = 0;
  virtual void SetCellAlignment(int column, int row, int alignment) = 0;
  virtual void SetRowKey(int row, const CFK& key) = 0;
  virtual void Focus() = 0;
};

// The form's current positions as the insertion and deletion take them (the copies the form collected).
struct CollectedRows {
  UndoEntries entries;
  int selected_row = -1;
  CFK selected_key = BlankKey();
};

// Enables or disables a control of the form by its id.
class UndoControls {
 public:
  virtual ~UndoControls() = default;
  virtual void EnableControl(int id, bool on) = 0;
};

// The consumption protocol form.
class CConDlg : public UndoControls {
 public:
  static constexpr int kUndoButton = IDC_CON_UNDO, kRedoButton = IDC_CON_REDO;

  CConDlg();
  virtual ~CConDlg();
  CConDlg(const CConDlg&) = delete;
  CConDlg& operator=(const CConDlg&) = delete;

  // Null when the form has no list.
  virtual UndoListView* List() = 0;
  // The record a list row holds; null outside the rows.
  virtual ConsumptionPosition* RowRecord(int row) = 0;
  virtual void StoreRow(int row) = 0;
  virtual CFK ClientKey() const = 0;
  // The list's first value column, and whether (and how many) portion columns are shown.
  virtual int BaseColumn() const = 0;
  virtual int ExtraColumnFlag() const = 0;
  virtual int ExtraColumnCount() const = 0;

  virtual void LoadProtocol(int first, int second, int third) = 0;
  virtual CollectedRows CollectRows(bool sorted) = 0;
  // The insertion with its two key arguments (the standard protocol whose order places the entries, and the
  // position after which they go).
  virtual LONG InsertPositions(const CFK* standard_protocol, const CFK* position, CollectedRows& current,
                               const UndoEntries& entries, CFK* already_present, CFK* last_inserted, LONG flag) = 0;
  virtual LONG DeletePositions(const CFK& selected, CollectedRows& current, const UndoEntries& entries, LONG code) = 0;
  virtual void MoveListRow(int from, int to) = 0;
  // Writes the flagged values of the row to the form's session.
  virtual LONG WritePosition(const VerzehrDatenSatz& row) = 0;
  virtual void ReselectRows(const CFK* position, const CFK* present, const CFK* last) = 0;
  virtual void FocusList() = 0;
  // After the grams of a row changed: the values of its minimum and maximum formulas into the position and
  // the write (a value without a formula stays).
  virtual void FollowPositionFormulas(int, VerzehrDatenSatz&) {}
  // Every position's record with its order number, as the form holds them; empty when it cannot tell.
  virtual std::vector<OrderedVerzehrDatenSatz> CollectItems() { return {}; }

  void UpdateUndoRedoButtons();
  CMyUndRedoStepsCon& UndoSteps() { return *undo_steps_; }
  // The Undo and Redo commands (buttons, Ctrl+Z, Ctrl+Y): only when the form is not busy and the
  // stack offers them.
  void RunUndo();
  void RunRedo();

  int busy_ = 0;

 private:
  std::unique_ptr<CMyUndRedoStepsCon> undo_steps_;
};

// The standard protocol form's controls its editing state switches, by the ids of the form's template.
struct StandardProtocolControls {
  int undo;
  int redo;
  int paste;                 // on only while something waits to be pasted
  std::vector<int> editing;  // the buttons that need a protocol that may be edited
};

// The standard protocol form.
class CSPDlg : public UndoControls {
 public:
  explicit CSPDlg(StandardProtocolControls ids);
  virtual ~CSPDlg();
  CSPDlg(const CSPDlg&) = delete;
  CSPDlg& operator=(const CSPDlg&) = delete;

  virtual UndoListView* List() = 0;
  virtual StddPosEntry* RowRecord(int row) = 0;
  virtual void ShowRowValues(int row) = 0;

  virtual void LoadProtocol() = 0;
  virtual CollectedRows CollectRows(bool sorted) = 0;
  virtual LONG InsertPositions(const CFK* position, CollectedRows& current, const UndoEntries& entries,
                               CFK* already_present, CFK* last_inserted) = 0;
  virtual LONG DeletePositions(const CFK& selected, CollectedRows& current, const UndoEntries& entries, LONG code) = 0;
  virtual void MoveListRow(int from, int to) = 0;
  virtual void ReselectRows(const CFK* position, const CFK* present, const CFK* last) = 0;
  virtual void FocusList() = 0;

  // The editing state: whether the protocol's provider may be edited, and the buttons that follow it.
  int CheckEditable();
  int EnableEditing(int on);
  void UpdateUndoRedoButtons();
  LONG HasHeadings() const;

  // A new current protocol: its history belongs to the protocol before and is dropped.
  void SetProtocol(const CFK& key);
  const CFK& ProtocolKey() const { return protocol_key_; }
  CMyUndRedoStepsSP& UndoSteps() { return *undo_steps_; }
  void RunUndo();
  void RunRedo();

  const StandardProtocolControls& Ids() const { return ids_; }

  int busy_ = 0;
  int editable_ = 0;
  int paste_pending_ = 0;

 private:
  StandardProtocolControls ids_;
  CFK protocol_key_ = BlankKey();
  std::unique_ptr<CMyUndRedoStepsSP> undo_steps_;
};

// The ingredient form's controls the stack uses, by the ids of the form's template.
struct IngredientFormControls {
  int undo;
  int redo;
  int text_field;
  int ingredient_list;
};

// The recipe ingredient form.
class CIngDlg : public UndoControls {
 public:
  explicit CIngDlg(const IngredientFormControls& ids);
  virtual ~CIngDlg();
  CIngDlg(const CIngDlg&) = delete;
  CIngDlg& operator=(const CIngDlg&) = delete;

  virtual UndoListView* List() = 0;
  virtual CFK RecipeKey() const = 0;
  virtual bool HasControl(int id) const = 0;
  virtual CString ControlText(int id) const = 0;
  virtual void SetControlText(int id, const char* text) = 0;
  // Selects the range and scrolls the caret into view.
  virtual void SetSelection(int id, int start, int end) = 0;
  virtual void FocusControl(int id) = 0;
  virtual int FocusedField() const = 0;
  virtual void RefreshFocusHighlight() = 0;
  // The recipe's text as the form keeps it.
  virtual void SetRecipeText(const char* text) = 0;
  virtual void ShowUndoInfo(const CString& text) = 0;

  virtual void MoveIngredient(const CFK& item, LONG direction, LONG distance) = 0;
  virtual LONG DeleteIngredients(const UndoEntries& items) = 0;
  virtual LONG InsertIngredients(const CFK& recipe, const CFK* position, const UndoEntries& entries, CFK* key1,
                                 CFK* key2, int flag) = 0;
  virtual void SetIngredientAmount(const CUndoKeyItem& item) = 0;
  virtual void ShowRowAmount(int row, const CUndoKeyItem& item) = 0;
  virtual void RereadIngredients() = 0;
  virtual void RecalculateAndShow(int flag) = 0;
  virtual void SelectRowsByKeys(const CFK* position, const CFK* first, const CFK* second) = 0;

  void UpdateUndoRedoButtons();
  // The stack is made with the form, and again at the text field's first focus or change when missing.
  CMyUndRedoStepsIng& UndoSteps();
  void RunUndo();
  void RunRedo();
  bool HasUndoSteps() const { return undo_steps_ != nullptr; }
  // Shows the stack's description in the form's info field.
  void UpdateUndoInfo(const char* action);

  const IngredientFormControls& Ids() const { return ids_; }

  int busy_ = 0;
  int filling_ = 0;

 private:
  IngredientFormControls ids_;
  std::unique_ptr<CMyUndRedoStepsIng> undo_steps_;
};

// The client data form.
class CCDDlg : public UndoControls {
 public:
  static constexpr int kUndoButton = IDC_CD_UNDO, kRedoButton = IDC_CD_REDO, kInfoField = IDC_CD_UNDO_INFO;
  static constexpr int kStandardProtocolField = IDC_CD_PROTOCOL;
  static constexpr int kBirthDate = IDC_CD_BIRTHDAY, kSessionDate = IDC_CD_SESSION_DATE;

  CCDDlg();
  virtual ~CCDDlg();
  CCDDlg(const CCDDlg&) = delete;
  CCDDlg& operator=(const CCDDlg&) = delete;

  // The form's controls by id: texts and selections the steps read and put back.
  virtual gui::ControlLayer& Controls() const = 0;
  virtual void FocusControl(int id) = 0;
  virtual ClientDataRecord& Record() = 0;
  virtual CFK ClientKey() const = 0;
  virtual bool HasWindow() const = 0;
  virtual void ShowUndoInfo(const CString& text) = 0;
  // The setters of the user's edits: each puts the value into its control and writes the client record.
  virtual void SetDateValue(int id, int kind, LONG value) = 0;
  virtual void SetGender(int kind, const char* salutation) = 0;
  virtual void SetChoice(const int* ids, int count, int index) = 0;
  void EnableControl(int id, bool on) override { Controls().Enable(id, on); }

  // What the field handlers report. A text part belongs to the control that began it: a change or close
  // reported by another control never writes into it.
  void BeginTextUndo(int id);
  void UpdateTextUndo(int id);
  void CloseTextUndo(int id);
  // Before the form is destroyed with a field still focused.
  void CloseTextUndoWithMarker();
  void BeginTypedTextUndo(int id);
  void UpdateTypedTextUndo(int id);
  void CloseTypedTextUndo(int id);
  void BeginDateUndo(int id, LONG old_value, int kind);
  void UpdateDateUndo(int id, LONG new_value, int kind, LONG old_value);
  void CloseDateUndo(LONG new_value);
  void BeginChoiceTextUndo(int first, int second, int text_control, LONG old_value, const char* old_text);
  void CloseChoiceTextUndo(LONG new_value, const char* new_text);
  void BeginRadio3Undo(const int* ids, LONG old_value);
  void BeginRadio6Undo(const int* ids, LONG old_value);
  void BeginRadio8Undo(const int* ids, LONG old_value);
  void CloseRadio3Undo(LONG new_value);
  void CloseRadio6Undo(LONG new_value);
  void CloseRadio8Undo(LONG new_value);
  void RunUndo();
  void RunRedo();
  // On loading another client or session (the buttons go off) and on closing the form.
  void DeleteUndoStack(bool disable_buttons);

  CMyUndRedoStepsCD* FindUndoSteps() { return undo_steps_.get(); }
  void UpdateUndoInfo();

  // The flags that stop recording: the form is loading, a handler rewrites controls (also while a step
  // executes), a guard rewrites a text, the text counts as unchanged, a picker's calendar is dropped down.
  int initialising_ = 0;
  int filling_ = 0;
  int guard_rewrite_ = 0;
  int unchanged_ = 0;
  int birth_calendar_open_ = 0;
  int session_calendar_open_ = 0;
  int numeric_field_ = 0;
  int executing_ = 0;

 private:
  bool Quiet() const { return initialising_ || filling_; }
  bool CalendarOpen() const { return birth_calendar_open_ || session_calendar_open_; }
  CMyUndRedoStepsCD& UndoSteps();
  void CloseText(int id, const CString& text);

  std::unique_ptr<CMyUndRedoStepsCD> undo_steps_;
};
