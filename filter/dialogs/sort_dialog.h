#pragma once
// CKDSavenoSort: the sort specification dialog (108) over a filter's sort and summary word. Boxes that
// are disabled keep their bits in the word.

#include "framework/types.h"
#include "gui_controls/dialog.h"

class CKDSavenoSort : public CDialog {
 public:
  // The word is stored on OK only.
  CKDSavenoSort(DWORD* sort_word, CWnd* parent);

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;

  DWORD EditedWord() const { return m_word; }

 private:
  void ReadControls();
  void UpdateEnabling();

  DWORD* m_sort_word;
  DWORD m_word;
  int m_key = 0;
  BOOL m_descending = 0;
  BOOL m_summary = 0;
  BOOL m_by_bls = 0;
  BOOL m_by_name = 0;
};
