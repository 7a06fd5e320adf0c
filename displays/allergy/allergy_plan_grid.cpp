/*
 * Lays out the plan's allergen grid and fills it from the plan lines. OnGridSetup makes the fonts,
 * Setup sizes the grid and writes the fixed headings, and Fill then writes the allergen headings
 * and passes each line's states to MarkRow. ColumnRows ties these steps together: its entry i
 * belongs to grid column i + 2, since columns 0 and 1 hold key and name. Headings and marks both
 * go through it, so a change to its order moves them together.
 */
#include "allergy/allergy_plan_grid.h"

#include "brunok/plans.h"
#include "tamsil/tamsil.h"

namespace {

constexpr LONG kKeyHeadingText = 3001001;
constexpr LONG kNameHeadingText = 3001002;
constexpr LONG kContainsText = 5125112;
constexpr LONG kTracesText = 5125114;
constexpr LONG kNotKnownText = 5125115;
constexpr int kRotatedHeadingHeight = 120;
constexpr int kGroupHeadingHeight = 20;
constexpr int kTextAlignment = 32;
constexpr int kMarkAlignment = 36;
constexpr int kUpwardsAlignment = 16;

const AllergenRow& RowAt(int table_row) { return AllergenRows()[static_cast<std::size_t>(table_row)]; }

// An umbrella and its members share one picture, so this is true for the member rows as well as
// for the umbrella itself.
bool IsUmbrellaPicture(LONG picture) { return picture == kCerealGroup || picture == kNutGroup; }

// Counts from the grid column, not the allergen index, so a heading and the cells below it get the
// same shade; column 2, the first allergen, takes the even colour.
COLORREF ColumnColour(int column) { return column % 2 == 0 ? kPlanEvenColumnColour : kPlanOddColumnColour; }

}  // namespace

CKDAllergyPlanGrid::CKDAllergyPlanGrid() : CKDAllergyGrid(nullptr, -1, nullptr) {}

const std::vector<int>& CKDAllergyPlanGrid::ColumnRows() {
  // Built on the first call and kept, so the returned reference stays valid for later callers.
  static const std::vector<int> rows = [] {
    std::vector<int> built;
    for (int t = 0; t < kMainAllergenRows; ++t) {
      const LONG picture = RowAt(t).picture;
      if (!IsUmbrellaPicture(picture)) {
        built.push_back(t);
        continue;
      }
      // Members are looked for in the whole table, not just its main rows, and go in side by side
      // where the umbrella would stand. Fill relies on this when it joins their headings into one
      // cell.
      for (int member = 0; member < kAllergenRowCount; ++member)
        if (member != t && RowAt(member).picture == picture) built.push_back(member);
    }
    return built;
  }();
  return rows;
}

void CKDAllergyPlanGrid::OnGridSetup() {
  normal_font_.CreateFontIndirect(&font_template_);
  SetDefaultFont(static_cast<HFONT>(normal_font_.m_hObject));
  LOGFONT bold = font_template_;
  bold.lfWeight = 700;
  bold_font_.CreateFontIndirect(&bold);
  LOGFONT rotated = font_template_;
  // Font angles are in tenths of a degree: 900 turns the text by 90 degrees, so it reads upwards
  // in a narrow column.
  rotated.lfEscapement = 900;
  rotated.lfOrientation = 900;
  rotated_font_.CreateFontIndirect(&rotated);
  // The upright variant of the group headings is the normal font; the work font holds it for the print.
  work_font_.CreateFontIndirect(&font_template_);
}

void CKDAllergyPlanGrid::Setup(int rows, int columns, int) {
  // Kept for GetTotalWidth; until Setup has run the count is 0.
  columns_ = columns;
  SetRowCount(rows);
  SetColumnCount(columns);
  // The sum of the two heading rows below, 120 + 20 = 140; a change to one height has to reach
  // both places. Heading rows have negative numbers: -2 takes the rotated allergen names, -1 the
  // group headings.
  SetTopHeadingHeight(kRotatedHeadingHeight + kGroupHeadingHeight);
  SetHeadingRowCount(2);
  SetHeadingRowHeight(-2, kRotatedHeadingHeight);
  SetHeadingRowHeight(-1, kGroupHeadingHeight);
  SetColumnWidth(0, kPlanKeyColumnWidth);
  SetColumnWidth(1, kPlanNameColumnWidth);
  for (int c = 2; c < columns; ++c) SetColumnWidth(c, kPlanAllergenColumnWidth);
  SetSideHeadingWidth(25);
  SetVScrollWidth(25);
  HeadingCell(0, -1, T(kKeyHeadingText), kFreeColour, &bold_font_, kTextAlignment);
  HeadingCell(1, -1, T(kNameHeadingText), kFreeColour, &bold_font_, kTextAlignment);
  HeadingCell(0, -2, "", kFreeColour, nullptr, kTextAlignment);
  // The legend of the marks; its three letters must match those MarkRow writes.
  HeadingCell(1, -2, CString("x - ") + T(kContainsText) + "   o - " + T(kTracesText) + "   ? - " + T(kNotKnownText),
              kFreeColour, nullptr, kTextAlignment);
}

int CKDAllergyPlanGrid::GetTotalWidth() const {
  // Never reckons with fewer than kMainAllergenRows allergen columns, so a small or not yet set up
  // grid still gives a usable width.
  const int allergen_columns = columns_ - 2 > kMainAllergenRows ? columns_ - 2 : kMainAllergenRows;
  return GetSideHeadingWidth() + GetVScrollWidth() + kPlanAllergenColumnWidth * allergen_columns + kPlanKeyColumnWidth +
         kPlanNameColumnWidth;
}

void CKDAllergyPlanGrid::HeadingCell(int column, int row, const CString& text, COLORREF back, const CFont* font,
                                     int alignment) {
  SetCellText(column, row, text.c_str());
  SetCellBackColor(column, row, back);
  SetCellTextColor(column, row, 0);
  SetCellAlignment(column, row, alignment);
  // A null font leaves the cell's font as it is.
  if (font) SetCellFont(column, row, font, 0);
}

void CKDAllergyPlanGrid::Fill(const CPointerArray& lines, const CAlFlags& client) {
  for (int c = 0; c < GetColumnCount(); ++c) SetCellBackColor(c, -1, kFreeColour);
  const std::vector<int>& rows = ColumnRows();
  for (std::size_t i = 0; i < rows.size() && static_cast<int>(i) + 2 < GetColumnCount(); ++i) {
    const int column = static_cast<int>(i) + 2;
    const int table_row = rows[i];
    HeadingCell(column, -2, RowAt(table_row).text_when_set, ColumnColour(column), &rotated_font_, kUpwardsAlignment);
    // Member columns get no cell of their own here, because the joined umbrella heading below
    // fills their row -1.
    if (!IsUmbrellaPicture(RowAt(table_row).picture))
      HeadingCell(column, -1, "", ColumnColour(column), nullptr, kMarkAlignment);
  }
  // Each umbrella's members under one heading with the umbrella's text.
  for (const int umbrella : {0, 7}) {
    // Grid columns, not table rows; first stays -1 when the umbrella has no member column.
    int first = -1, last = -1;
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (RowAt(rows[i]).picture == RowAt(umbrella).picture) {
        if (first < 0) first = static_cast<int>(i) + 2;
        last = static_cast<int>(i) + 2;
      }
    // A group that does not fit whole into the grid's columns gets no heading, so the join never
    // reaches past the last column.
    if (first < 0 || last >= GetColumnCount()) continue;
    const CString& text = RowAt(umbrella).text_when_set;
    // The umbrella's name steps in when its text is empty.
    HeadingCell(first, -1, text.IsEmpty() ? RowAt(umbrella).name : text, ColumnColour(first), &work_font_,
                kMarkAlignment);
    JoinCells(first, -1, last, -1);
  }

  LONG client_states[kAllergenRowCount] = {};
  client.GetStates(client_states, kAllergenRowCount);
  for (int r = 0; r < lines.GetCount() && r < GetRowCount(); ++r) {
    const auto* line = static_cast<const PlanLine*>(lines.GetAt(r));
    // A null entry leaves its row unwritten but still uses up the row number, so later lines keep
    // their places.
    if (!line) continue;
    LONG states[kAllergenRowCount] = {};
    line->m_flags.GetStates(states, kAllergenRowCount);
    const bool not_known = line->m_flags.AllergensNotKnown() != 0;
    // A heading in row 0 shows the client's states instead of its own and never a "?"; its key and
    // text are still the line's. If the first line is no heading, the client's states appear
    // nowhere in the grid.
    if (line->m_headline && r == 0)
      MarkRow(r, client_states, kPlanFirstHeadingColour, false, false);
    else if (line->m_headline)
      MarkRow(r, states, kPlanHeadingColour, false, not_known);
    else
      MarkRow(r, states, kFreeColour, true, not_known);
    SetCellText(0, r, line->m_key.GetDisplayText().c_str());
    SetCellAlignment(0, r, kTextAlignment);
    SetCellText(1, r, line->m_text.c_str());
    SetCellAlignment(1, r, kTextAlignment);
  }
  RedrawRange(0, 0, GetColumnCount() - 1, GetRowCount() - 1);
}

void CKDAllergyPlanGrid::MarkRow(int row, const LONG* states, COLORREF whole_row, bool alternate, bool not_known) {
  SetCellBackColor(0, row, whole_row);
  SetCellBackColor(1, row, whole_row);
  const std::vector<int>& rows = ColumnRows();
  for (std::size_t i = 0; i < rows.size() && static_cast<int>(i) + 2 < GetColumnCount(); ++i) {
    const int column = static_cast<int>(i) + 2;
    // The states are indexed by table row, so the column has to go through ColumnRows first.
    const LONG state = states[rows[i]];
    SetCellBackColor(column, row, alternate ? ColumnColour(column) : whole_row);
    // Contained wins over traces, and "?" appears only where neither is set. Each cell is written
    // whatever its state, so a second Fill replaces the old marks.
    SetCellText(column, row, state == kAllergenContained ? "x" : state == kAllergenTraces ? "o" : not_known ? "?" : "");
    SetCellAlignment(column, row, kMarkAlignment);
  }
}
