#pragma once
// CDlgManageKU_SVL: the housekeeping of the portion data of the whole database. In designation mode it
// lists the kitchen units, in size mode the servings of all foods; either all, the unused or the used
// ones, and a selection of unused ones can be deleted. Deletions are stored at once.

#include <memory>
#include <vector>

#include "brunok/portions.h"
#include "gui_controls/dialog.h"

inline constexpr int kManagePortionsTemplate = 145;
inline constexpr int kManageList = 4486;
inline constexpr int kManageCountLabel = 4487;
inline constexpr int kManageCount = 4488;
inline constexpr int kManageAll = 3;
inline constexpr int kManageUnused = 4;
inline constexpr int kManageUsed = 6;
inline constexpr int kManageDelete = 5;

class CDlgManageKU_SVL : public CDialog {
 public:
  enum View { kAll = 0, kUnused = 1, kUsed = 2 };

  CDlgManageKU_SVL(CWnd* parent, LONG designations);

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  void OnDestroy() override;

  void ShowView(View view);
  void DeleteSelection();

 private:
  void ShowDesignations(View view);
  void ShowSizes(View view);
  void FreeLineEntries();
  std::vector<int> SelectedLines() const;

  LONG designations_;
  View view_ = kUnused;
  // The entries the size lines of the all and unused views carry.
  std::vector<std::unique_ptr<SizingListEntry>> line_entries_;
};

// The question before a deletion: the first 11 of the selected lines.
CString DeletionQuestion(bool designations, const std::vector<CString>& lines, const std::vector<LONG>& numbers);
