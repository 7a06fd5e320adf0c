#pragma once
// CKDSavenoInput: the filter dialogs' one-line input (dialog 106) - a filter name under a set of allowed
// characters, a minimum and a maximum length. The caller's buffer holds at least the maximum length
// and its terminating NUL; nothing is written beyond it.

#include <memory>

#include "common/numbers/number_format.h"
#include "framework/cstring.h"
#include "gui_controls/dialog.h"
#include "gui_controls/edit.h"
#include "gui_controls/number_edit.h"

class CKDSavenoInput : public CDialog {
 public:
  // After IDOK the buffer holds the entered text, after IDCANCEL the initial text.
  CKDSavenoInput(const char* caption, const char* prompt, char* result, int max_length, const char* initial,
                 const char* allowed, int min_length, BOOL to_capitals, CWnd* parent);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  void DoDataExchange(CDataExchange* dx) override;

  // The characters a filter name may hold.
  static constexpr const char* kFilterNameCharacters =
      "1234567890abcdefghijklmnopqrstuvwxyz\xE4\xF6\xFC\xDF"
      "ABCDEFGHIJKLMNOPQRSTUVWXYZ\xC4\xD6\xDC <>!$%&/()=?,.;:-#'+*";

 private:
  void PlaceBesideParent();
  void WriteResult(const CString& text);
  CString LengthMessage() const;

  CEdit m_edit;
  CNumberFormat format_;
  std::unique_ptr<CNumberEdit> checker_;
  CString caption_;
  CString prompt_;
  CString initial_;
  char* result_;
  int min_length_;
  int max_length_;
};
