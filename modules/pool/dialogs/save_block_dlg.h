#pragma once
// The name of the block the profile is saved as (template 141): at most 30 characters, ASCII letters,
// digits, blanks and "_"; OK with an empty name keeps the dialog open.

#include "framework/cstring.h"
#include "gui_controls/dialog.h"
#include "pool_dialog_ids.h"

class CSaveBlockDlg : public CDialog {
 public:
  static constexpr int kTemplate = IDD_SAVE_BLOCK;
  // The controls, as the template names them.
  static constexpr int kNameEdit = IDC_BLOCK_NAME;
  static constexpr int kMaxName = 30;

  explicit CSaveBlockDlg(CWnd* parent) : CDialog(kTemplate, parent) {}

  CString m_name;

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnDestroy() override;

 private:
  bool pushed_ = false;
};
