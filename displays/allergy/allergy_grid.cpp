/*
 * Keeps one state per row of the allergen table and paints it as coloured cells; the state array
 * leads and the cells follow. SetLayout fixes the geometry by which TableRowOf and CellOf
 * translate between cells and table rows, so it has to run before drawing or clicks can work. Sets
 * and diet groups become states, which ShowStates paints through DrawState, DrawRow and
 * SetAllergenCell, and StatesToSet goes the other way. Clicks toggle a cell or show its hint,
 * depending on whether the grid is editable. A comparison with a client recolours cells on a timer
 * and leaves the states alone.
 */
#include "allergy/allergy_grid.h"

#include <cstring>
#include <string>

#include "frame/module_tag.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

namespace {

constexpr LONG kSuitableText = 5125192;
constexpr LONG kHintStartText = 8025990;
constexpr LONG kHintFreeText = 8025991;
constexpr LONG kHintSetText = 8025992;
constexpr LONG kLanguageText = 5000000;
constexpr int kAlignment = 33;
// Table rows of the two umbrellas, in the order in which Umbrella() returns them: cereals at row
// 0, nuts at row 7.
constexpr int kUmbrellaRows[2] = {0, 7};

const AllergenRow& RowAt(int table_row) { return AllergenRows()[static_cast<std::size_t>(table_row)]; }

const CAllergenEntry& Umbrella(int index) { return index == 0 ? CerealUmbrella() : NutUmbrella(); }

bool IsMemberOf(const CAllergenEntry& umbrella, int table_row) {
  for (INT_PTR i = 0; i < umbrella.m_members.GetCount(); ++i)
    if (static_cast<int>(umbrella.m_members.GetAt(i)) == table_row) return true;
  return false;
}

bool SameWords(const CAlFlags& a, const CAlFlags& b) {
  return std::memcmp(a.m_contains, b.m_contains, sizeof a.m_contains) == 0 &&
         std::memcmp(a.m_traces, b.m_traces, sizeof a.m_traces) == 0;
}

}  // namespace

CKDAllergyGrid::CKDAllergyGrid(int* help_code_target, int mode, int* choice)
    : help_code_target_(help_code_target), mode_(mode), choice_(choice) {
  font_template_.lfHeight = -13;
  font_template_.lfWidth = 6;
  std::strcpy(font_template_.lfFaceName, "Arial");
}

CKDAllergyGrid::~CKDAllergyGrid() {
  if (m_hWnd) KillTimer(kBlinkTimer);
}

void CKDAllergyGrid::OnGridSetup() {
  normal_font_.CreateFontIndirect(&font_template_);
  SetDefaultFont(static_cast<HFONT>(normal_font_.m_hObject));
  for (int t = 0; t < kAllergenRowCount; ++t) {
    const LONG picture = RowAt(t).picture;
    // A negative number means the row has no picture. Its pointer stays empty, as it does when
    // loading fails, and RowPicture then returns null.
    if (picture < 0) continue;
    auto bitmap = std::make_unique<CBitmap>();
    if (bitmap->LoadBitmap(static_cast<UINT>(picture)))
      pictures_of_rows_[static_cast<std::size_t>(t)] = std::move(bitmap);
  }
}

void CKDAllergyGrid::SetLayout(int base_rows, int pairs, int cell_count, BOOL pictures) {
  pairs_ = pairs > 1 ? pairs : 1;
  // Two pairs halve the rows, rounded up: 54 rows give 55 / 2 = 27. A single pair keeps base_rows
  // as it is, for example 14.
  rows_ = pairs > 1 ? (base_rows + 1) / pairs : base_rows;
  cell_count_ = cell_count;
  pictures_ = pictures;
  SetDefaultRowHeight(22);
  SetRowCount(rows_);
  const int columns = (pictures ? 2 : 1) * pairs_;
  SetColumnCount(columns);
  SetSideHeadingWidth(25);
  SetVScrollWidth(25);
  if (pictures)
    for (int c = 0; c < columns; ++c) SetColumnWidth(c, c % 2 == 0 ? 25 : 200);
  for (int r = 0; r < rows_; ++r) SetCellText(-1, r, std::to_string(r + 1).c_str());
}

// Text cells sit in columns 1 and 3 with pictures, in 0 and 1 without, and the second text column
// continues the table at row 27. With pictures, column 3 and row 2 give table row 29, while column
// 2 holds pictures and gives -1. Heading cells, with column or row -1, give -1 too.
int CKDAllergyGrid::TableRowOf(int column, int row) const {
  if (row < 0 || row >= rows_) return -1;
  const int first = pictures_ ? 1 : 0, second = pictures_ ? 3 : 1;
  int table_row = -1;
  if (column == first) table_row = row;
  if (column == second) table_row = kAllergenPairRows + row;
  return table_row >= 0 && table_row < cell_count_ && table_row < kAllergenRowCount ? table_row : -1;
}

// The inverse of TableRowOf: with pictures, table row 30 is column 3, row 3. In a single-pair
// layout of 14 rows that column does not exist, and table row 20 lies past the last row, so both
// return false. The outputs are written even then and count only after a true result.
bool CKDAllergyGrid::CellOf(int table_row, int* column, int* row) const {
  const bool second = table_row >= kAllergenPairRows;
  *column = (pictures_ ? 1 : 0) + (second ? (pictures_ ? 2 : 1) : 0);
  *row = second ? table_row - kAllergenPairRows : table_row;
  return *row < rows_ && *column < GetColumnCount();
}

CString CKDAllergyGrid::ShownText(int table_row, LONG state) const {
  const AllergenRow& r = RowAt(table_row);
  return state == kAllergenFree ? r.text_when_free : r.text_when_set;
}

// In mode 1 a table row shows its name instead of the passed text, grey unless the cell has the
// contains colour, and a row with help code -1 is drawn as a separator whatever its state. In mode
// 6 the choice picks one of the two texts for every table row; a null choice pointer counts as not
// 1.
void CKDAllergyGrid::SetAllergenCell(int column, int row, const CString& text, COLORREF back, COLORREF text_colour) {
  const int table_row = TableRowOf(column, row);
  CString shown = text;
  if (mode_ == 1) {
    if (back != kContainsColour) text_colour = kDimTextColour;
    if (table_row >= 0) {
      shown = RowAt(table_row).name;
      if (RowAt(table_row).help_code == -1) {
        back = kSeparatorColour;
        text_colour = 0;
      }
    }
  } else if (mode_ == 6 && table_row >= 0) {
    shown = choice_ && *choice_ == 1 ? RowAt(table_row).text_when_set : RowAt(table_row).text_when_free;
  }
  SetCellBackColor(column, row, back);
  SetCellTextColor(column, row, text_colour);
  SetCellAlignment(column, row, kAlignment);
  SetCellText(column, row, shown.c_str());
  RedrawCell(column, row);
}

void CKDAllergyGrid::DrawRow(int table_row, COLORREF back, COLORREF text_colour) {
  int column = 0, row = 0;
  if (!CellOf(table_row, &column, &row)) return;
  const LONG state = states_[static_cast<std::size_t>(table_row)];
  SetAllergenCell(column, row, ShownText(table_row, state), back, text_colour);
  if (pictures_) {
    SetCellBackColor(column - 1, row, kFreeColour);
    SetCellBitmap(column - 1, row, RowPicture(table_row));
    RedrawCell(column - 1, row);
  }
}

// Contained and traces win over the not-known mark, so only rows the set leaves free turn grey.
void CKDAllergyGrid::DrawState(int table_row) {
  const LONG state = states_[static_cast<std::size_t>(table_row)];
  DrawRow(table_row,
          state == kAllergenContained ? kContainsColour
          : state == kAllergenTraces  ? kTracesColour
          : not_known_                ? kNotKnownColour
                                      : kFreeColour,
          0);
}

void CKDAllergyGrid::ShowStates() {
  for (int t = 0; t < kAllergenRowCount; ++t) DrawState(t);
}

void CKDAllergyGrid::ShowSet(const CAlFlags& flags) {
  flags.GetStates(states_.data(), kAllergenRowCount);
  // Has to be set before ShowStates, because DrawState reads it to choose between grey and white.
  not_known_ = flags.AllergensNotKnown() != 0;
  ShowStates();
}

void CKDAllergyGrid::StatesToSet(CAlFlags& flags) const { flags.SetStates(states_.data(), kAllergenRowCount); }

// Replaces the shown states by the members of one group; an index outside the group table leaves
// the grid as it was. Rows with allergen 0 are not looked up and stay free.
void CKDAllergyGrid::ShowGroup(int group) {
  if (group < 0 || group >= kDietFormGroupCount) return;
  const CAllergenEntry& entry = DietFormGroups()[static_cast<std::size_t>(group)];
  for (int t = 0; t < kAllergenRowCount; ++t) {
    const DWORD allergen = RowAt(t).allergen;
    states_[static_cast<std::size_t>(t)] =
        allergen && entry.FindMember(allergen) >= 0 ? kAllergenContained : kAllergenFree;
  }
  not_known_ = false;
  ShowStates();
}

void CKDAllergyGrid::AddGroupsToSet(const int* groups, int count, CAlFlags& flags) const {
  for (int g = 0; g < count; ++g) {
    if (groups[g] < 0 || groups[g] >= kDietFormGroupCount) continue;
    const CAllergenEntry& entry = DietFormGroups()[static_cast<std::size_t>(groups[g])];
    for (int t = 0; t < kAllergenRowCount; ++t) {
      const DWORD allergen = RowAt(t).allergen;
      if (!allergen || entry.FindMember(allergen) < 0) continue;
      // Each match goes through a set of its own with a single contained row, so the mapping from
      // table row to bits is left to SetStates, and OrWith merges it with the matches found
      // before.
      CAlFlags one;
      LONG states[kAllergenRowCount] = {};
      states[t] = kAllergenContained;
      one.SetStates(states, kAllergenRowCount);
      flags.OrWith(one);
    }
  }
  flags.SetSelectorBits();
}

void CKDAllergyGrid::SetGroups(const int* groups, int count) {
  CAlFlags flags;
  AddGroupsToSet(groups, count, flags);
  flags.GetStates(states_.data(), kAllergenRowCount);
  not_known_ = false;
  ShowStates();
}

void CKDAllergyGrid::RemoveGroups(const int* groups, int count) {
  CAlFlags removed;
  AddGroupsToSet(groups, count, removed);
  CAlFlags current;
  StatesToSet(current);
  // (a | b) ^ b clears in a the bits of b: 0110 with 0011 removed becomes 0111, then 0100. A plain
  // exclusive or would give 0101 and switch on an allergen that was not set before.
  for (int k = 0; k < 4; ++k) {
    // Only the contains words name the groups: a traces bit outlives its contains bit and reads free.
    current.m_contains[k] = (current.m_contains[k] | removed.m_contains[k]) ^ removed.m_contains[k];
    current.m_traces[k] = (current.m_traces[k] | removed.m_traces[k]) ^ removed.m_traces[k];
  }
  current.SetSelectorBits();
  current.GetStates(states_.data(), kAllergenRowCount);
  not_known_ = false;
  ShowStates();
}

void CKDAllergyGrid::ToggleCell(int column, int row) {
  const int table_row = TableRowOf(column, row);
  if (!editable_ || table_row < 0 || RowAt(table_row).allergen == 0) return;
  // What the user sets is known from now on.
  if (not_known_) {
    not_known_ = false;
    // All rows are redrawn, since the grey has to go from the untouched rows as well.
    ShowStates();
  }
  LONG& state = states_[static_cast<std::size_t>(table_row)];
  // A state at the maximum wraps to free, a lower one goes up by one. MaximumState is 1 in modes 1
  // and 6, which keeps the value 2 out of the cycle there. The reference points into the array, so
  // DrawState already sees the new value.
  state = state >= MaximumState() ? kAllergenFree : state + 1;
  DrawState(table_row);
  for (int u = 0; u < 2; ++u) {
    const CAllergenEntry& umbrella = Umbrella(u);
    // The toggled row is recognised as an umbrella by its name, and its new state is then copied
    // to its members. Members set to free this way get grey text, except in modes 3 and 6.
    if (RowAt(table_row).name != umbrella.m_text) continue;
    for (INT_PTR i = 0; i < umbrella.m_members.GetCount(); ++i) {
      const int member = static_cast<int>(umbrella.m_members.GetAt(i));
      states_[static_cast<std::size_t>(member)] = state;
      const bool black = mode_ == 3 || mode_ == 6 || state != kAllergenFree;
      DrawRow(member,
              state == kAllergenContained ? kContainsColour
              : state == kAllergenTraces  ? kTracesColour
                                          : kFreeColour,
              black ? 0 : kDimTextColour);
    }
  }
  // This pass has to follow the copy to the members. A toggled umbrella is worked out again from
  // them here, and their old states could undo its own toggle.
  for (int u = 0; u < 2; ++u) {
    const CAllergenEntry& umbrella = Umbrella(u);
    const int umbrella_row = kUmbrellaRows[u];
    // Only a toggle inside the family moves its umbrella: a set whose umbrella bit stands alone (stored so)
    // keeps it while other allergens change.
    if (table_row != umbrella_row && !IsMemberOf(umbrella, table_row)) continue;
    bool contained = false, traces = false;
    for (INT_PTR i = 0; i < umbrella.m_members.GetCount(); ++i) {
      const LONG member = states_[static_cast<std::size_t>(umbrella.m_members.GetAt(i))];
      contained = contained || member == kAllergenContained;
      traces = traces || member == kAllergenTraces;
    }
    // One contained member is enough to mark the umbrella contained; traces count only when no
    // member is contained. Free, traces and contained give contained, while free and traces give
    // traces.
    states_[static_cast<std::size_t>(umbrella_row)] = contained ? kAllergenContained
                                                      : traces  ? kAllergenTraces
                                                                : kAllergenFree;
    DrawState(umbrella_row);
  }
}

CString CKDAllergyGrid::HintText(int column, int row) {
  const int table_row = TableRowOf(column, row);
  if (table_row < 0) return CString();
  const AllergenRow& r = RowAt(table_row);
  // Only a row with the same text for both states gets a hint; where the texts differ, the cell
  // already tells them apart.
  if (r.text_when_set != r.text_when_free) return CString();
  CGridCell cell;
  GetCellRaw(column, row, &cell);
  CString text = cell.GetText();
  if (text.IsEmpty()) return CString();
  // The colour of the cell decides the wording, not the state array, so a cell recoloured by a
  // comparison is described as it looks at that moment.
  const bool free = cell.GetBackColor() == kFreeColour;
  CString connector;
  const CString language = T(kLanguageText);
  // The text table is German; a table without a language entry is read as such.
  if (language.IsEmpty() || language.CompareNoCase("GERMAN") == 0) {
    // The connector runs straight into the text that follows: a name with a hyphen gets "-A",
    // another just "a".
    connector = text.Find('-') >= 0 ? "-A" : "a";
  } else {
    CString first = text.Left(1);
    first.MakeLower();
    text = first + text.Mid(1);
    connector = " ";
  }
  return CString(T(kHintStartText)) + text + connector + T(free ? kHintFreeText : kHintSetText);
}

// Hiding comes first, so a call with the hint switched off, or for a cell without hint text, just
// removes the old one. In both cases hint_column_ and hint_row_ keep the cell whose hint was last
// shown, which OnCellClick compares against.
void CKDAllergyGrid::ShowHint(int column, int row) {
  CGridHint& hint = Hint();
  hint.Hide();
  if (!hint_on_) return;
  const CString text = HintText(column, row);
  if (text.IsEmpty()) return;
  CGridCell cell;
  GetCellRaw(column, row, &cell);
  hint_colour_ = cell.GetBackColor() == kFreeColour ? kFreeHintColour : kSetHintColour;
  hint.SetBackColor(hint_colour_);
  hint.SetText(text.c_str(), FALSE);
  RECT rect{};
  GetCellRect(column, row, &rect);
  const int x = rect.left + GetSideHeadingWidth() + 10;
  const int y = rect.top + GetTopHeadingHeight() + (column == 1 ? 14 : 6);
  hint.Place(x, y, 0);
  hint.Show();
  hint_column_ = column;
  hint_row_ = row;
}

// The help code target follows the cell about to become current and gets -1 for a cell that shows
// no table row.
int CKDAllergyGrid::OnQueryCellMove(int, int, int new_column, int new_row) {
  const int table_row = TableRowOf(new_column, new_row);
  if (help_code_target_) *help_code_target_ = table_row >= 0 ? RowAt(table_row).help_code : -1;
  return 1;
}

void CKDAllergyGrid::OnCellClick(int column, int row, int down, RECT*, POINT*, int) {
  if (down) return;
  if (editable_) {
    ToggleCell(column, row);
    return;
  }
  // With the hint on, moving to another cell has already shown its hint in OnCellChanged. The
  // release that ends the same click must not count again: it would find the clicked cell to be
  // the hint's cell and switch the hint off at once.
  if (suppress_) {
    suppress_ = 0;
    return;
  }
  if (column == hint_column_ && row == hint_row_)
    hint_on_ = !hint_on_;
  else
    hint_on_ = 1;
  ShowHint(column, row);
}

void CKDAllergyGrid::OnCellRightClick(int column, int row, int down, RECT*, POINT*, int) {
  if (down || editable_) return;
  if (suppress_) {
    suppress_ = 0;
    return;
  }
  // Unlike a left click, this switches the hint on or off whichever cell it was last shown for.
  hint_on_ = !hint_on_;
  ShowHint(column, row);
}

void CKDAllergyGrid::OnCellDoubleClick(int, int, RECT*, POINT*, int) {}

void CKDAllergyGrid::OnCellChanged(int, int new_column, int, int new_row) {
  if (!hint_on_) return;
  suppress_ = 1;
  ShowHint(new_column, new_row);
}

void CKDAllergyGrid::OnGridKeyDown(UINT* key, int) {
  if (*key == VK_SPACE) ToggleCell(GetCurrentColumn(), GetCurrentRow());
  // The close is posted, not sent, so this key handler returns before the owner handles it.
  if (*key == VK_ESCAPE && owner_ && owner_->m_hWnd) owner_->PostMessage(WM_CLOSE, 0, 0);
}

int CKDAllergyGrid::OnScrollRowUpdate(int) { return GetTopRow(); }

// Puts the old left column back, which keeps the grid from scrolling sideways. The flag stops the
// recursion when SetLeftColumn reports its own change here.
void CKDAllergyGrid::OnLeftColumnChanged(int old_column, int) {
  if (restoring_left_column_) return;
  restoring_left_column_ = true;
  SetLeftColumn(old_column);
  restoring_left_column_ = false;
}

int CKDAllergyGrid::CompareWithClient(const CAlFlags& client) {
  CAlFlags shown;
  StatesToSet(shown);
  CAlFlags shared;
  // Only bits set on both sides remain: 0110 shown and 0011 for the client leave 0010.
  for (int k = 0; k < 4; ++k) {
    shared.m_contains[k] = shown.m_contains[k] & client.m_contains[k];
    shared.m_traces[k] = shown.m_traces[k] & client.m_traces[k];
  }
  shared.SetSelectorBits();
  comparison_ = shared;
  if (!SameWords(shared, CAlFlags())) {
    blink_counter_ = 0;
    SetTimer(kBlinkTimer, kFastBlinkMs);
    blinking_ = 1;
    LONG client_states[kAllergenRowCount] = {};
    client.GetStates(client_states, kAllergenRowCount);
    // Allergens that only the client has are painted once. BlinkStep skips rows that are free in
    // the grid, so these keep their colour while the shared ones blink.
    for (int t = 0; t < kAllergenRowCount; ++t) {
      int column = 0, row = 0;
      if (states_[static_cast<std::size_t>(t)] != kAllergenFree || client_states[t] == kAllergenFree ||
          !CellOf(t, &column, &row))
        continue;
      SetAllergenCell(column, row, RowAt(t).name, kClientOnlyColour, 0);
    }
    // Paints the first phase at once instead of waiting for the first tick.
    BlinkStep(0);
  } else if (owner_ && owner_->m_hWnd) {
    win::ShowMessageBox(owner_->m_hWnd, T(kSuitableText), "Orbistan", MB_OK);
  } else {
    win::ShowMessageBox(0, (CString(T(kSuitableText)) + " - ??").c_str(), kPelgraModule, MB_OK);
  }
  return blinking_;
}

void CKDAllergyGrid::BlinkStep(int phase) {
  for (int t = 0; t < kAllergenRowCount; ++t) {
    const DWORD allergen = RowAt(t).allergen;
    int column = 0, row = 0;
    if (!allergen || states_[static_cast<std::size_t>(t)] == kAllergenFree || !comparison_.Contains(allergen) ||
        !CellOf(t, &column, &row))
      continue;
    SetAllergenCell(column, row, RowAt(t).text_when_set, phase % 2 ? kConflictColour : kFreeColour, 0);
  }
}

void CKDAllergyGrid::OnTimer(UINT_PTR id) {
  if (id != kBlinkTimer) {
    CCellGrid::OnTimer(id);
    return;
  }
  // The counter starts at 0, so the eleventh tick finds it at 10 and changes the pace: eleven
  // ticks of 200 ms, then 700 ms each. Setting a timer with the same id replaces the running one.
  if (blink_counter_ == 10) SetTimer(kBlinkTimer, kSlowBlinkMs);
  ++blink_counter_;
  BlinkStep(blink_counter_ % 2);
}

void CKDAllergyGrid::StopBlinking() {
  if (m_hWnd) KillTimer(kBlinkTimer);
  blink_counter_ = 0;
  blinking_ = 0;
}

int CKDAllergyGrid::StopButton() {
  // The counter is above 9 after ten ticks or after an earlier press, and then the blinking ends.
  // The final odd phase leaves the shared rows in the conflict colour; it still works after
  // StopBlinking because that keeps comparison_.
  if (blink_counter_ > 9) {
    StopBlinking();
    BlinkStep(1);
    return 1;
  }
  // Adding 12 lifts the counter past both limits, from 3 to 15 for example, so the next press ends
  // the blinking. An even step keeps the alternation of the two colours in turn.
  blink_counter_ += 12;
  SetTimer(kBlinkTimer, kSlowBlinkMs);
  return 0;
}
