#pragma once
// CKDAllergyPlanGrid: the grid of the plan allergy dialog. One row per line of a client's plan, one narrow
// column per main allergen (the cereal and nut umbrellas replaced by their members, grouped under the
// umbrella's name), "x" where a line contains an allergen, "o" where traces are possible and "?" where a
// line's allergens are not known; the first
// line, a heading, shows the client's own allergens. It only shows.

#include <vector>

#include "allergy/allergy_grid.h"
#include "common/arrays/growable_arrays.h"

inline constexpr int kPlanKeyColumnWidth = 100;
inline constexpr int kPlanNameColumnWidth = 310;
inline constexpr int kPlanAllergenColumnWidth = 20;
inline constexpr COLORREF kPlanEvenColumnColour = 0xDCDCDC;
inline constexpr COLORREF kPlanOddColumnColour = 0xF5F5F5;
inline constexpr COLORREF kPlanFirstHeadingColour = 0xC2ECCA;
inline constexpr COLORREF kPlanHeadingColour = 0xECD0C2;

class CKDAllergyPlanGrid : public CKDAllergyGrid {
 public:
  CKDAllergyPlanGrid();

  // The table rows of the allergen columns, from column 2 on, in order.
  static const std::vector<int>& ColumnRows();
  // 2 + the allergen columns.
  static int ColumnCountFor() { return 2 + static_cast<int>(ColumnRows().size()); }

  void OnGridSetup() override;
  void Setup(int rows, int columns, int cell_count);
  int GetTotalWidth() const;
  // The lines are PlanLine* of the database library.
  void Fill(const CPointerArray& lines, const CAlFlags& client);

 private:
  void HeadingCell(int column, int row, const CString& text, COLORREF back, const CFont* font, int alignment);
  // "x" contained, "o" traces possible, "?" for the rest of a line whose allergens are not known.
  void MarkRow(int row, const LONG* states, COLORREF whole_row, bool alternate, bool not_known);

  CFont bold_font_;
  CFont rotated_font_;
  int columns_ = 0;
};
