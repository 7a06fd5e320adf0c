#pragma once
// The cell types of one grid: one object of every built-in type, and the table of registered types with
// the standard type in entry 0. Entries emptied by RemoveCellType are reused by the next registration.

#include <vector>

#include "common/grid/cell_type.h"

class CellTypeTable {
 public:
  // Registers the built-in types in their fixed order.
  CellTypeTable(GridState* state, CCellGrid* grid);
  CellTypeTable(const CellTypeTable&) = delete;
  CellTypeTable& operator=(const CellTypeTable&) = delete;

  int Add(CCellType* type);
  int Remove(int id);
  CCellType* Find(int id);
  std::vector<CCellType*>& Entries() { return entries_; }

  CCellType standard;
  CCheckBoxCellType check_box;
  CDropListCellType drop_list;
  CArrowCellType arrow;
  CScaledTextCellType scaled_text;
  CProgressCellType progress;
  CButtonCellType button;

 private:
  GridState* state_;
  CCellGrid* grid_;
  std::vector<CCellType*> entries_;
};
