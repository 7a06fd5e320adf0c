#pragma once
// The diet composition (dialog 110): one recommendation group of the drop-down list and the modifiers moved
// between the available and the chosen list, each with its module's parameters. The same object works
// without a window for the exports that check, repair, list and save a stored selection.

#include <memory>
#include <vector>

#include "common/arrays/byte_buffer.h"
#include "common/fuzzy/person_info.h"
#include "gui_controls/dialog.h"

class CKDEsser;
class CKDGMFunc;
class CPointerArray;
struct CKDGMEntry;
struct GMOInfoRecord;

class CKDDlg : public CDialog {
 public:
  CKDDlg(CKDGMFunc& modules, const CKDPersonInfo& person, BOOL read_only, CWnd* parent);
  ~CKDDlg() override;

  // The stored selection's text into the selection buffer (null or empty leaves it empty).
  void SetSelectionText(const char* text);
  // The selection buffer's text form (null when it is empty), the caller's.
  CHeapText GetSelectionText();
  const CByteBuffer& GetSelection() const { return selection_; }

  // At the start of every use: the groups offered to the person and one data buffer each; every modifier
  // with a data buffer and both modifier lists empty. Without any group or modifier: error 2100 and a user
  // exception.
  void PrepareGroups();
  void PrepareModifiers();

  // The selection buffer into the data buffers and the sorted chosen list; the drop-down position of the
  // stored group, or -1. group_index gets the stored group's index, modifiers the loaded indices in the
  // stored order. The buffer is emptied.
  int LoadNoControls(int* group_index, std::vector<int>* modifiers);
  // The record of the group at the position and the chosen modifiers into the selection buffer; FALSE
  // (and the buffer unchanged) when it would exceed 24000 bytes.
  BOOL SaveNoControls(int position);
  // The same record as text into *text (the caller frees it), the buffer untouched.
  BOOL PreSave(CHeapText* text) const;
  // The profile of the group (index clamped, -1 the first) with the data of the position and the chosen
  // modifiers: all of them, or the first limit (-1 none). Failing modifier positions go to failing
  // (a position failing both ways twice). Null when the group or any modifier failed.
  std::unique_ptr<CKDEsser> GetEsserNoControls(int group_index, int position, int limit, BOOL all,
                                               std::vector<int>* failing);

  // The window-less check and repair of the stored selection; the selection buffer then holds the
  // repaired record, or nothing. Always 1.
  LONG MakeValidDiet();

  // Descriptor lists for hosts with their own controls: new info records (kind 0, the index in the
  // module set as module data), the caller's until it hands them back.
  void GetBaseGroups(CPointerArray& groups);
  void GetBaseModifiers(int position, CPointerArray& available, CPointerArray& chosen);
  BOOL SaveInitialisedGroups(int position);
  // The stored text loaded and saved anew with the group of the position and the given modifiers (ids no
  // module has are skipped); the new text replaces *text (freed with free()).
  BOOL SaveWithDietsNoControls(int position, int count, const LONG* ids, char** text);
  // The profile of the position with all chosen modifiers, saved; null (after a question) when the
  // profile fails or the save does. failing gets the failing position or -1.
  CKDEsser* GetEsserAndSave(int position, int* failing);

  int GroupPosition(LONG group_id) const;
  const std::vector<int>& ChosenModifiers() const { return shown_; }
  const std::vector<int>& AvailableModifiers() const { return available_; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  // Inserts into the sorted chosen list; a duplicate or a full list only beeps (with a window).
  bool InsertChosen(int index);
  // The chosen modifiers that accept the key of the group at the position (in order, each with the key
  // as the ones above left it) and the modifiers then offered.
  void BringListsUpToDate(int position);
  std::unique_ptr<CKDEsser> BuildEsser(int group_index, int position, int limit, BOOL all, std::vector<int>* failing,
                                       bool stop_at_first);
  CByteBuffer& GroupData(int position);
  const CKDGMEntry* GroupAt(int position) const;
  int GroupIndexAt(int position) const;
  GMOInfoRecord* Descriptor(const CKDGMEntry& entry, int index, bool modifier) const;
  // Asks a question as the headless mode allows: IDNO without message boxes (the text goes to the trace).
  int Ask(const char* text, const char* caption, UINT style);

  // The window's side (dialog 110).
  int CurrentPosition() const;
  void Load();
  void UpdateModifierLists();
  void ShowGroup();
  void SyncList(int id, std::vector<int>& shown, const std::vector<int>& wanted, bool chosen);
  CString ChosenItemText(int index) const;
  CString AvailableItemText(int index) const;
  std::vector<int> SelectedItems(int id) const;
  void UpdateButtons();
  void AddSelectedModifiers();
  void RemoveSelectedModifiers();
  void OnAvailableSelection();
  void OnChosenSelection();
  void OnGroupParameters();
  void OpenModifierDialog();
  void CopyAvailableList();
  void TakeHelpContext(int list, const std::vector<int>& shown);
  std::unique_ptr<CKDEsser> GetEsser(BOOL all);

  CKDGMFunc& modules_;
  CKDPersonInfo person_;
  BOOL read_only_;
  CByteBuffer selection_;
  std::vector<int> offered_;
  std::vector<std::unique_ptr<CByteBuffer>> group_data_;
  std::vector<std::unique_ptr<CByteBuffer>> modifier_data_;
  std::vector<int> sorted_;
  std::vector<int> shown_;
  std::vector<int> available_;
  LONG help_context_ = -1;
  bool dialog_running_ = false;
  CByteBuffer no_group_data_;
};
