#pragma once
// CKDSavenoCodeFilter: the BLS code filter dialog (103), the kinds a filter lets through in one list and
// those it leaves out in the other. A mask that lets no kind or every kind through is refused.

#include "framework/types.h"
#include "gui_controls/dialog.h"
#include "gui_controls/list_box.h"

class CKDSavenoCodeFilter : public CDialog {
 public:
  // The 36 flags of a kind mask, not owned; changed on OK only.
  CKDSavenoCodeFilter(LONG* kind_flags, CWnd* parent);

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  void DoDataExchange(CDataExchange* dx) override;

 private:
  // Moves the selected kinds (or all) of one list to the other.
  void Move(CListBox& from, CListBox& to, bool all);

  LONG* m_flags;
  CListBox m_on;
  CListBox m_off;
};
