#pragma once
// CManagementList: the base of the lists of the recipe management and food extension forms. What a click,
// key, edit or sort does follows the list's id in its form; the base keeps that id, the sort state and the
// open in-place editor. Columns and heading keep their widths, no row goes to the item clipboard by
// itself, and the list names no owner key.

#include "lists/form_list.h"

class CManagementList : public CFormList {
 public:
  CManagementList(int list_id, int column_count);
  ~CManagementList() override;

  int OnQueryColumnResize(int) override { return 0; }
  int OnQueryTopHeadingResize() override { return 0; }
  void OnEditCancel() override {}
  int GetRowItem(CClipItem&, int) override { return 0; }
  int GetOwnerKey() override { return 0; }

  int list_id_;
  int sorting_ = 0;
  int sort_column_ = 0;
  // Column 0 starts ascending, the others descending; a heading click inverts before sorting.
  int sort_ascending_[3] = {1, 0, 0};
  CWnd* active_edit_ = nullptr;
};
