#pragma once
// The further nutrients' choice (template 191): the nutrients the profile may take on the right, grouped
// under heading lines, the chosen ones on the left, moved between the two with "<--", "-->" or a double
// click. After IDOK the caller reads which nutrients were added and which removed.

#include <vector>

#include "framework/types.h"
#include "gui_controls/dialog.h"
#include "gui_controls/list_box.h"
#include "modules/pool/further_nutrients.h"
#include "pool_dialog_ids.h"

class CFurtherNutrientsDlg : public CDialog {
 public:
  static constexpr int kTemplate = IDD_FURTHER_NUTRIENTS;
  // The controls, as the template names them.
  static constexpr int kAvailable = IDC_FURTHER_NUTRIENTS_AVAILABLE;
  static constexpr int kChosen = IDC_FURTHER_NUTRIENTS_CHOSEN;
  static constexpr int kShow = IDC_FURTHER_NUTRIENTS_SHOW;
  static constexpr int kTake = IDC_FURTHER_NUTRIENTS_TAKE;
  static constexpr int kGive = IDC_FURTHER_NUTRIENTS_GIVE;

  CFurtherNutrientsDlg(CWnd* parent, const CFurtherNutrientSets& sets);

  // Packed ids, after IDOK.
  const std::vector<DWORD>& Added() const { return added_; }
  const std::vector<DWORD>& Removed() const { return removed_; }

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  void OnOK() override;
  void OnDestroy() override;

 private:
  struct Item {
    int index;  // the place in the order of building
    DWORD id;   // 0 for a heading
  };
  void FillLists();
  // Moves the selected items of one list into the other, in the order of building.
  void Move(CListBox& from, CListBox& to);

  const CFurtherNutrientSets& sets_;
  std::vector<Item> items_;
  std::vector<DWORD> initially_chosen_;
  std::vector<DWORD> added_, removed_;
  CListBox available_, chosen_;
  bool pushed_ = false;
};

// The codes the choice offers, in the order of their sort numbers: the code table's nutrients the extra
// nutrients' settings allow, without the energy, share and fat-ratio codes a profile computes itself.
std::vector<CString> FurtherNutrientCandidates();
