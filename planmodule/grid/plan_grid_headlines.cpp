// The headline services of the plan grid: the colour tables of the levels and their storage, the
// colour settings, the locked headline rows that keep the headlines of the scrolled-away part in view,
// the plan's information text, the grid's timers and the focus handed back to the menu dialog.

#include <algorithm>

#include "grid/plan_grid.h"
#include "gui_frame/frame.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

namespace {

constexpr UINT kRecalcHeadlines = 3038;
constexpr WPARAM kFocusPlanButton = 66;

int LoadColorList(LONG list, COLORREF (&table)[MyCug::kHeadlineLevels]) {
  CPointerArray* entries = nullptr;
  if (KTGetIniRGBList(list, &entries) != 0 || !entries) return 0;
  const int count = std::min(static_cast<int>(entries->GetCount()), MyCug::kHeadlineLevels);
  for (int i = 0; i < count; ++i) table[i] = static_cast<COLORREF>(reinterpret_cast<UINT_PTR>(entries->GetAt(i)));
  return count;
}

void SaveColorList(LONG list, const COLORREF (&table)[MyCug::kHeadlineLevels], int count) {
  CPointerArray entries;
  for (int i = 0; i < count; ++i) entries.Add(reinterpret_cast<void*>(static_cast<UINT_PTR>(table[i])));
  KTSetIniRGBList(list, &entries);
}

}  // namespace

// ---- colours ----

void MyCug::LoadHeadlineColors() {
  m_nHeadlineLists[0] = LoadColorList(21000, m_headlineList0);
  m_nHeadlineLists[1] = LoadColorList(21001, m_headlineList1);
  m_nHeadlineBack = LoadColorList(21002, m_headlineBack);
  m_nHeadlineText = LoadColorList(21003, m_headlineText);
}

void MyCug::SaveHeadlineColors() {
  SaveColorList(21000, m_headlineList0, m_nHeadlineLists[0]);
  SaveColorList(21001, m_headlineList1, m_nHeadlineLists[1]);
  SaveColorList(21002, m_headlineBack, m_nHeadlineBack);
  SaveColorList(21003, m_headlineText, m_nHeadlineText);
}

void MyCug::EditColors(CView* view) {
  CView* plan_view = GetPlanView(view);
  if (!plan_view || !plan_view->GetSafeHwnd()) return;
  // The headlines are drawn in their own colours while the settings are open: the current row is no
  // highlighted row then, only its current cell.
  SetHighlightRow(0);
  RedrawRow(GetCurrentRow());
  plan_view->SendMessage(WM_COMMAND, kRecalcHeadlines, 0);
  if (m_colourSettings) m_colourSettings();
  SetHighlightRow(1);
  // The row selection starts anew at the current cell, which selects its row.
  SelectRange(GetCurrentColumn(), GetCurrentRow(), GetCurrentColumn(), GetCurrentRow());
  RedrawRow(GetCurrentRow());
  plan_view->SendMessage(WM_COMMAND, kRecalcHeadlines, 0);
}

// ---- the plan's information ----

CString MyCug::GetPlanInfoText(const CString& file_name) const {
  if (!m_pPlan) return CString();
  const CString& version = m_pPlan->m_header.m_strVersion;
  CString text;
  if (version.IsEmpty())
    text = "alte Plan Version bis Pemdra Version 2.76";
  else
    text = "Plan Version " + (version.GetLength() > 9 ? version.Mid(9) : CString());
  const bool client = !m_clientKey.IsIdentEmpty();
  text += client ? " aus der Datenbank" : " aus einer .VMO-Datei";
  text += "\n";
  if (client)
    text += "Klientennummer: " + m_clientKey.GetDisplayText();
  else
    text += "Dateiname:\n" + file_name;
  return text;
}

// ---- the menu dialog ----

void MyCug::FocusMenuPlanButton() {
  // The menu dialog's plan button takes the focus; the menu dialog is the other program's window, whose
  // input the window layer routes on its own.
  if (!m_hMenuDialog) return;
  ::SendMessage(m_hMenuDialog, WM_USER, kFocusPlanButton, 0);
}

// ---- locked headline rows ----

void MyCug::SetLockedRowCount(int count) {
  count = std::max(count, 0);
  m_nLockedRows = count;
  GridState& state = State();
  state.stickyRowCount = count;
  state.stickyRows.clear();
  if (count > 0) {
    state.stickyRows.resize(static_cast<std::size_t>(count) + 1);
    ResetLockedSlots();
  }
  UpdateHeadingHeight();
  InvalidateAll();
}

void MyCug::ResetLockedSlots() {
  std::vector<int>& slots = State().stickyRows;
  if (slots.empty()) return;
  slots[0] = -1;
  for (std::size_t i = 1; i < slots.size(); ++i) slots[i] = static_cast<int>(i) - 1;
}

int MyCug::LockedSlotRow(int slot) const {
  const std::vector<int>& slots = State().stickyRows;
  if (slot < 1 || slot > m_nLockedRows) return -1;
  return static_cast<std::size_t>(slot) < slots.size() ? slots[static_cast<std::size_t>(slot)] : slot - 1;
}

int MyCug::GetLockedRowsHeight() const {
  if (m_nLockedRows <= 0 || GetRowCount() == 0) return 0;
  int height = 0;
  for (int slot = 1; slot <= m_nLockedRows; ++slot) {
    const int row = std::clamp(LockedSlotRow(slot), 0, GetRowCount() - 1);
    height += State().RowHeight(row);
  }
  return height;
}

void MyCug::UpdateHeadingHeight() {
  m_nHeadingExtra = GetLockedRowsHeight();
  const LONG persons = m_pPlan ? m_pPlan->m_header.m_nValue1 : 1;
  const int caption = (m_bSameUnits || persons >= 2 ? 2 : 1) * m_nRowHeight;
  SetTopHeadingHeight(caption + m_nHeadingExtra);
}

void MyCug::RefreshLockedRows(int redraw_only) {
  if (m_nLockedRows <= 0 || !IsHeadlineRow(0)) return;
  if (!redraw_only) UpdateHeadingHeight();
  if (TopHeading().GetSafeHwnd()) TopHeading().Invalidate();
}

int MyCug::UpdateLockedSlot(int slot, int top) {
  std::vector<int>& slots = State().stickyRows;
  if (slot < 1 || static_cast<std::size_t>(slot) >= slots.size() || GetRowCount() == 0) return 0;
  const int shown = std::clamp(slots[static_cast<std::size_t>(slot)], 0, GetRowCount() - 1);
  const CPlanHeadlineItem* shown_headline = GetHeadlineOfRow(shown);
  if (!shown_headline) return 0;
  const int level = shown_headline->m_nLevel;
  const auto level_at = [&](int row) {
    const CPlanHeadlineItem* headline = GetHeadlineOfRow(row);
    return headline && headline->m_nLevel == level;
  };
  int found = -1;
  if (top < shown) {
    // Scrolled back above the shown headline: the first of its level from the top row down.
    for (int row = std::max(top, 0); row < shown && found == -1; ++row)
      if (level_at(row)) found = row;
  } else {
    // Scrolled past it: the nearest of its level above the top row.
    for (int row = std::min(top, GetRowCount()) - 1; row >= 0 && found == -1; --row)
      if (level_at(row)) found = row;
  }
  if (found == -1 || found == shown) return 0;
  slots[static_cast<std::size_t>(slot)] = found;
  return 1;
}

int MyCug::OnScrollRowUpdate(int flag) {
  const int top = GetTopRow();
  if (m_nLockedRows <= 0 || GetRowCount() == 0) return CCellGrid::OnScrollRowUpdate(flag);
  if (m_bLoadingPlan) {
    ResetLockedSlots();
  } else {
    for (int slot = 1; slot <= m_nLockedRows; ++slot) UpdateLockedSlot(slot, top);
    UpdateHeadingHeight();
    InvalidateAll();
  }
  return top;
}

// ---- timers ----

void MyCug::OnTimer(UINT_PTR id) {
  if (id != kBeamTimer && id != kCornerTimer && id != kPersonsHeadingTimer &&
      !(static_cast<int>(id) >= 0 && static_cast<int>(id) < GetRowCount())) {
    CCellGrid::OnTimer(id);
    return;
  }
  KillTimer(id);
  if (id == kBeamTimer) {
    if (m_nBeamTimerRow >= 0 && m_nBeamTimerRow < GetRowCount()) RedrawRow(m_nBeamTimerRow);
    if (m_nBeamTimerRow != -1) {
      // Only row 0 also changes the height of the locked rows above it.
      RefreshLockedRows(m_nBeamTimerRow);
      m_nBeamTimerRow = -1;
    }
  } else if (id == kCornerTimer) {
    SetCellBorderStyle(-1, -1, kGridBorderRaised);
    Corner().Invalidate();
  } else if (id == kPersonsHeadingTimer) {
    SetCellBorderStyle(3, -1, kGridBorderRaised);
    TopHeading().Invalidate();
  } else {
    SetCellBorderStyle(-1, static_cast<int>(id), kGridBorderRaised);
    SideHeading().Invalidate();
  }
  CCellGrid::OnTimer(id);
}
