#pragma once
// CKDSavenoAdmin: the filter administration dialog (105), a modeless companion of the filter dialog that
// lists the pool's filters and loads, renames, deletes and exports them. It deletes itself when its window
// goes and clears the filter dialog's pointer to it then.

#include <vector>

#include "framework/cstring.h"
#include "framework/types.h"
#include "gui_controls/dialog.h"
#include "gui_controls/list_box.h"

class CKLFFilterPool;

// What the administration dialog needs of the filter dialog it serves.
class FilterDialogGroup {
 public:
  virtual ~FilterDialogGroup() = default;
  // Disables (0) or enables (1) the filter dialog together with its open companions.
  virtual void EnableDialogs(BOOL enable) = 0;
  virtual void RefreshAll() = 0;
  virtual void RefreshLinkList() = 0;
  virtual void RefreshCandidateList() = 0;
  virtual HWND EditorWindow() const = 0;
};

class CKDSavenoAdmin : public CDialog {
 public:
  // Creates the window at once, modeless, over the parent; the slot is the filter dialog's pointer to it.
  CKDSavenoAdmin(CKLFFilterPool* pool, FilterDialogGroup* filter_dialog, CKDSavenoAdmin** owner_slot, CWnd* parent);

  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  void OnDestroy() override;
  void PostNcDestroy() override;

  // Refills the list from the pool (after the filter dialog saved or made a filter).
  void FillList();
  void OnButtonExport();

 private:
  std::vector<int> SelectedLines() const;
  // The one selected line when exactly one is selected and it is not the current filter; -1 otherwise.
  int SingleOtherLine() const;
  void UpdateButtons();
  void ShowCount();
  void Load();
  void Rename();
  void Delete();

  CKLFFilterPool* m_pool;
  FilterDialogGroup* m_filter_dialog;
  CKDSavenoAdmin** m_owner_slot;
  CListBox m_list;
};
