// The view menu's display switches and the headline menu's commands on the current headline (display
// flags, days, level, folding), with their update rules, check marks and captions. Whatever changes the
// plan (the flags, days and levels) needs a plan that may be edited; the switches only change how it is
// shown.

#include <algorithm>
#include <iterator>

#include "grid/analysis_cells.h"
#include "tamsil/tamsil.h"
#include "velmo_app.h"
#include "velmo_doc.h"

namespace {

constexpr LONG kTextBase = 3000000;

constexpr UINT kHideDays = 3016;
constexpr UINT kHideLevel = 1117;
constexpr UINT kNormalWidths = 3006;
constexpr UINT kOptimalWidths = 3007;
constexpr UINT kZeroValues = 3037;
constexpr UINT kPer100g = 3009;
constexpr UINT kPerAmount = 3005;
constexpr UINT kSameUnits = 3113;
constexpr UINT kEnergyCarriers = 3114;
constexpr UINT kRecalcEverything = 3003;
constexpr UINT kInsertBefore = 3039;
constexpr UINT kUnfold = 3056;
constexpr UINT kFold = 3057;
constexpr UINT kDaysDialog = 3053;
constexpr UINT kDailyAverage = 3112;
constexpr UINT kDailyAverageView = 3124;

// These commands need neither a headline nor the right to edit, except that unfold and fold have a
// stricter rule of their own in IsViewCommandEnabled. kDaysDialog is in none of the tables, so
// IsViewCommand answers FALSE for it; it gets only its check mark and caption from the functions
// below.
constexpr UINT kSwitches[] = {kHideDays,       kHideLevel,        kNormalWidths,  kOptimalWidths, kZeroValues,
                              kPer100g,        kPerAmount,        kSameUnits,     kEnergyCarriers, kRecalcEverything,
                              kInsertBefore,   kUnfold,           kFold};
// The display flags of the current headline's analysis lines (the popup's items).
constexpr UINT kDisplayFlags[] = {3026, 3027, 3028, 3029, 3030, 3031, 3032, 3066, kDailyAverage, kDailyAverageView};

// Pairs a menu command with the days or level it sets. The same tables serve the check mark and
// the execution, so a new entry takes effect in both.
struct ValueCommand {
  UINT command;
  int value;
};
constexpr ValueCommand kDaysCommands[] = {{3054, 0}, {3050, 1}, {3051, 2}, {3052, 7}};
constexpr ValueCommand kLevelCommands[] = {{3043, 3}, {3044, 4}, {3045, 5}, {3046, 6}, {3047, 7}, {3048, 8}};

// The array is taken by reference so that its length is deduced; a table can grow without a count
// to adjust.
template <std::size_t N>
bool Holds(const UINT (&ids)[N], UINT id) {
  return std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
}

// Returns a pointer into the constant table, or null for a foreign id, which lets callers test and
// use the entry in one condition.
template <std::size_t N>
const ValueCommand* Find(const ValueCommand (&commands)[N], UINT id) {
  for (const ValueCommand& command : commands)
    if (command.command == id) return &command;
  return nullptr;
}

// These are the values of kDaysCommands and must be kept in step with them: any other number, such
// as 5, is shown at the days dialog's item instead.
bool IsStandardDays(int days) { return days == 0 || days == 1 || days == 2 || days == 7; }

}  // namespace

BOOL CVelmoApp::IsViewCommand(UINT id) {
  return Holds(kSwitches, id) || Holds(kDisplayFlags, id) || Find(kDaysCommands, id) || Find(kLevelCommands, id);
}

// The order of the tests carries the rules. OnViewCommand asks here again before it acts, so a
// command whose rule fails does nothing even if it arrives.
BOOL CVelmoApp::IsViewCommandEnabled(UINT id) const {
  CVelmoDoc* document = Document();
  if (!document) return FALSE;
  MyCug& grid = document->m_plan.Grid();
  const int row = grid.GetCurrentRow();
  const bool edit = m_bCanEdit != 0;
  const CPlanHeadlineItem* headline = grid.GetHeadlineOfRow(row);
  // Unfold and fold must be decided before the test for the switches, which contains both and
  // would enable them on any row.
  if (id == kUnfold) return headline && headline->IsFolded();
  if (id == kFold) return headline && !headline->IsFolded();
  if (Holds(kSwitches, id)) return TRUE;
  if (!edit || !headline) return FALSE;
  // Days and levels are allowed before the zero-day test, since a headline with 0 days could
  // otherwise not be given days again. The display flags after it do need days.
  if (Find(kDaysCommands, id) || Find(kLevelCommands, id)) return TRUE;
  if (headline->m_wDays == 0) return FALSE;
  if (id == kDailyAverage || id == kDailyAverageView) {
    const CVelmoMain* plan = document->m_plan.Plan();
    // An average needs something to divide by: a headline of one day still qualifies when the
    // plan's m_nValue1 is 2 or more, and one of seven days qualifies with any plan.
    return (plan && plan->m_header.m_nValue1 >= 2) || headline->m_wDays >= 2;
  }
  return TRUE;
}

// Gives 1 or 0 for an item with a mark and -1 for a command without one, such as
// kRecalcEverything, or when there is no document.
int CVelmoApp::ViewCommandCheck(UINT id) const {
  CVelmoDoc* document = Document();
  if (!document) return -1;
  MyCug& grid = document->m_plan.Grid();
  const int row = grid.GetCurrentRow();
  const CPlanHeadlineItem* headline = grid.GetHeadlineOfRow(row);
  const CVelmoMain* plan = document->m_plan.Plan();
  // The widths' items tell the grid's own choice; a stored plan with a column layout of its own (the one
  // the grid then applies) has neither.
  const bool own_widths =
      !plan || (!plan->m_header.m_strVersion.IsEmpty() && plan->m_header.m_pColumns && plan->m_header.m_pColumns->GetSize() > 0);
  switch (id) {
    case kHideDays:
      return grid.m_bHideDaysColumn ? 1 : 0;
    case kHideLevel:
      return grid.m_bHideLevel ? 1 : 0;
    case kNormalWidths:
      return !own_widths && !grid.m_bOptimalWidths ? 1 : 0;
    case kOptimalWidths:
      return !own_widths && grid.m_bOptimalWidths ? 1 : 0;
    case kZeroValues:
      return grid.m_bShowZeroValues ? 1 : 0;
    case kPer100g:
      return grid.m_bPerAmount ? 0 : 1;
    case kPerAmount:
      return grid.m_bPerAmount ? 1 : 0;
    case kSameUnits:
      return grid.m_bSameUnits ? 1 : 0;
    case kEnergyCarriers:
      return grid.m_bEnergySourceValuation ? 1 : 0;
    case kInsertBefore:
      return grid.m_bInsertBeforeRow ? 1 : 0;
    case kUnfold:
      // Off a headline the mark stands at unfold, although both items are disabled there.
      return headline && headline->IsFolded() ? 0 : 1;
    case kFold:
      return headline && headline->IsFolded() ? 1 : 0;
    case kDaysDialog:
      // A headline of 5 days marks the dialog's item; one of 7 days leaves the mark to its own
      // command.
      return headline && !IsStandardDays(headline->m_wDays) ? 1 : 0;
    default:
      break;
  }
  // kDailyAverageView is a second id for the same flag and is translated before the grid is asked,
  // here and in OnViewCommand.
  if (Holds(kDisplayFlags, id))
    return headline && grid.GetBeamMenuCheck(static_cast<int>(id == kDailyAverageView ? kDailyAverage : id), row) > 0
               ? 1
               : 0;
  if (const ValueCommand* days = Find(kDaysCommands, id)) return headline && headline->m_wDays == days->value ? 1 : 0;
  // The level comes from LevelAtOrAbove, so unlike the days its mark does not depend on the
  // current row being a headline.
  if (const ValueCommand* level = Find(kLevelCommands, id)) return grid.LevelAtOrAbove(row) == level->value ? 1 : 0;
  return -1;
}

// Only the days dialog's item has a changing caption; for other ids the text is empty. With 5 days
// the plain caption is preceded by "5, ", with a standard number it stays plain.
CString CVelmoApp::ViewCommandCaption(UINT id) const {
  if (id != kDaysDialog) return CString();
  CVelmoDoc* document = Document();
  const CString plain = T(kTextBase + 323);
  if (!document) return plain;
  MyCug& grid = document->m_plan.Grid();
  const CPlanHeadlineItem* headline = grid.GetHeadlineOfRow(grid.GetCurrentRow());
  if (!headline || IsStandardDays(headline->m_wDays)) return plain;
  CString caption;
  caption.Format("%d, %s", static_cast<int>(headline->m_wDays), plain.c_str());
  return caption;
}

void CVelmoApp::OnViewCommand(UINT id) {
  CVelmoDoc* document = Document();
  if (!document || !IsViewCommandEnabled(id)) return;
  MyCug& grid = document->m_plan.Grid();
  // The open cell edit is ended before the current row is read and before any command changes the
  // grid.
  grid.EndEdit();
  const int row = grid.GetCurrentRow();
  switch (id) {
    case kHideDays:
      grid.SetHideDaysColumn(!grid.m_bHideDaysColumn);
      return;
    case kHideLevel:
      grid.SetHideLevel(!grid.m_bHideLevel);
      return;
    case kNormalWidths:
      grid.SetNormalColumnWidths();
      grid.InvalidateAll();
      return;
    case kOptimalWidths:
      grid.FitColumnsOptimal();
      grid.InvalidateAll();
      return;
    case kZeroValues:
      grid.SetShowZeroValues(!grid.m_bShowZeroValues);
      return;
    case kPer100g:
    case kPerAmount:
      // Both ids set a fixed state rather than toggle, so choosing the item that is already marked
      // keeps the display as it is.
      grid.SetPerAmount(id == kPerAmount);
      return;
    case kSameUnits:
      if (grid.m_bSameUnits)
        grid.SameUnitsOff(1);
      else
        grid.SameUnitsOn(1);
      CAnalysisPainter::Instance().m_unitSwitch = grid.m_bPerAmount != 0;
      return;
    case kEnergyCarriers:
      grid.SetEnergySourceValuation(!grid.m_bEnergySourceValuation);
      return;
    case kRecalcEverything:
      grid.UnfoldAllAndRecalc();
      return;
    case kInsertBefore:
      grid.ToggleInsertBefore();
      return;
    case kUnfold:
    case kFold:
      // One toggle serves both ids because the enabling rule has let through only the one that
      // fits the headline's state: fold never arrives here for a folded one.
      grid.ToggleFoldWithUndo(row);
      return;
    default:
      break;
  }
  if (Holds(kDisplayFlags, id)) {
    grid.OnPopupMenuCommand(-2, row, 1, static_cast<int>(id == kDailyAverageView ? kDailyAverage : id));
  } else if (const ValueCommand* days = Find(kDaysCommands, id)) {
    grid.SetDaysOfRow(row, days->value);
  } else if (const ValueCommand* level = Find(kLevelCommands, id)) {
    grid.SetLevelOfRow(row, level->value);
  }
}
