// The plan grid's construction, set-up, columns, headings, widths and fonts, the attaching of a plan and
// the progress of its long operations.

#include "grid/plan_grid.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "common/fuzzy/esser.h"
#include "common/numbers/quantity.h"
#include "common/plan/plan_progress.h"
#include "gui/dc.h"
#include "gui/gdi.h"
#include "gui_frame/frame.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

namespace {

constexpr DWORD kShownInPlanModule = 16;
// NormalWidth works out columns 0, 3 and 6 itself, so their entries here are not read.
constexpr int kNormalWidths[kFixedColumns] = {0, 180, 20, 0, 120, 50, 50};
constexpr int kNutrientWidth = 60;
constexpr int kOldKeyColumnWidth = 80;

// A code's first four characters as one number, NUL-padded like the nutrient table's ids ("ZF" is not
// "ZF  ", or the plan's stored columns would name no nutrient).
DWORD CodeId(const char* code) {
  DWORD id = 0;
  // At most four bytes are copied, the size of the number, and the zeroed rest pads shorter codes.
  std::memcpy(&id, code, strnlen(code, 4));
  return id;
}

}  // namespace

// The order matters: the codes are read into the buffer, Build filters and compacts it, and the
// column pairs are then made from the compacted positions.
MyCug::MyCug() : m_pNutColumns(std::make_unique<CNutColumnList>()) {
  m_bPerAmount = KTGetIniIntegerSimple(10083) ? 0 : 1;
  m_bSameUnits = KTGetIniIntegerSimple(10084) ? 1 : 0;
  m_bEnergySourceValuation = KTGetIniIntegerSimple(10086) ? 1 : 0;
  m_nDecimals = KTGetIniIntegerSimple(10085);
  m_bShowZeroValues = m_bShowZeroText = KTGetIniIntegerSimple(10082) ? 1 : 0;
  RefreshNutrientCodes();
  m_pNutColumns->Build(m_pNutCodes, m_nNutCodes);
  AssignNutrientColumns();
  std::strcpy(m_lfDefault.lfFaceName, "Arial");
  m_lfDefault.lfHeight = -13;
  m_lfCurrent = m_lfDefault;
  SetHighlightRow(1);
  CGridCell cell;
  GetDefaultCell(&cell);
  // A negative alignment is raised to 0 first, since OR-ing a flag into -1 would leave all bits
  // set.
  cell.SetAlignment(std::max(cell.GetAlignment(), 0) | kGridAlignVCenter);
  SetDefaultCell(&cell);
  PlanBeamLabels();
  DefaultBeamConfig();
  InstallAnalysisPainter();
  CAnalysisPainter::ResetFuzzyParameters();
}

// The painter outlives the grid, so a profile still registered there must be withdrawn before
// m_pEsser is destroyed. Another grid's profile is left alone. The clipboard chain belongs to the
// grid and goes with it.
MyCug::~MyCug() {
  if (CAnalysisPainter::Instance().Profile() == m_pEsser.get()) CAnalysisPainter::Instance().RegisterProfile(nullptr);
  if (m_pClipChain) m_pClipChain->DeleteList();
}

// Passes the family settings to the nutrient table, then reads the flagged codes afresh. It
// returns the former number of codes; column pairs made earlier may no longer fit the buffer.
int MyCug::RefreshNutrientCodes() {
  const int former = m_nNutCodes;
  KTAdjustOKOOtherZFor(4, KTGetMSE(), KTGetACOF(), KTGetHCO3(), KTGetCO2Aequivalent(), KTGetOekozahlen(), KTGetSI30());
  // The table may flag more nutrients than the grid shows; the buffer keeps the first 207.
  std::string slots(4096 * CNutColumnList::kCodeBytes, '\0');
  // The list is read into a larger temporary buffer, because the call takes no size and
  // m_pNutCodes could overflow. A negative result counts as no codes.
  const int count = std::clamp<int>(KNutGetFlagOnList(kShownInPlanModule, slots.data()), 0, kMaxNutrientCodes);
  std::memset(m_pNutCodes, 0, sizeof m_pNutCodes);
  std::memcpy(m_pNutCodes, slots.data(), static_cast<std::size_t>(count) * CNutColumnList::kCodeBytes);
  m_nNutCodes = count;
  return former;
}

// The column advances just for codes the list holds, while the index stays the buffer position.
// With nutrients starting at column 7 and the second of three codes not held, column 7 pairs with
// index 0 and column 8 with index 2.
void MyCug::AssignNutrientColumns() {
  m_pNutColumns->ClearColumns();
  int column = kFixedColumns;
  for (int i = 0; i < m_nNutCodes; ++i)
    if (m_pNutColumns->AssignColumn(m_pNutCodes + i * CNutColumnList::kCodeBytes, column, i)) ++column;
  m_nLastNutCol = column - 1;
}

// ---- set-up ----

void MyCug::OnGridSetup() {
  SetDoubleBuffer(0);
  SetVScrollMode(1);
  SetHScrollMode(1);
  m_lfCurrent = m_lfDefault;
  m_font = std::make_unique<CFont>();
  m_font->CreateFontIndirect(&m_lfCurrent);
  SetDefaultFont(static_cast<HFONT>(m_font->GetSafeHandle()));
  SetRowCount(0);
  SetColumnCount(kFixedColumns);
  // The untouched width is kept because ApplyColumnWidths recognises a stored width equal to it
  // and replaces it with the wider one.
  GetColumnWidth(0, &m_nKeyColWidthOrig);
  m_nKeyColWidth = m_nKeyColWidthOrig + 10;
  for (int i = 0; i < kFixedColumns; ++i) {
    SetCellAlignment(i, -1, 1);
    SetCellText(i, -1, T(3001001 + i));
  }
  BuildColumns();
  // Taken after the font is set and before the widths, which NormalWidth scales by the ratio of
  // these two heights.
  m_nDefaultRowHeight = m_nRowHeight = GetDefaultRowHeight();
  SetNormalColumnWidths();
  CGridCell cell;
  GetDefaultCell(&cell);
  m_crDefaultHighlight = cell.GetHighlightBackColor();
  SetSideHeadingWidth(14);
  SetOptionFlag(1);
}

void MyCug::BuildColumns() {
  // Going back to the fixed columns first drops the former nutrient columns. The two passes
  // together count each code once, and SetColumnHeadings walks the same passes, so headings and
  // columns agree.
  SetColumnCount(kFixedColumns);
  // The held codes first, then the others, each pass in buffer order.
  int columns = kFixedColumns;
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < m_nNutCodes; ++i)
      if (m_pNutColumns->Holds(m_pNutCodes + i * CNutColumnList::kCodeBytes) == (pass == 0)) ++columns;
  SetColumnCount(columns);
  SetColumnHeadings(-1);
  SetColumnAlignments();
}

void MyCug::SetColumnHeadings(int row) {
  const int layout = m_bSameUnits ? kGridStyleWordWrap : 0;
  const auto heading = [&](int column, CString text, const char* unit) {
    // With same units on, the unit moves from the cells to a second heading line, which needs the
    // word wrap style.
    if (m_bSameUnits) text += CString("\n[ ") + unit + " ]";
    SetCellAlignment(column, row, kGridAlignCenter);
    SetCellTypeStyle(column, row, layout);
    SetCellText(column, row, text.c_str());
  };
  heading(5, T(3001006), "g");
  heading(6, T(3001007), "g");
  int column = kFixedColumns;
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < m_nNutCodes; ++i) {
      const char* code = m_pNutCodes + i * CNutColumnList::kCodeBytes;
      if (m_pNutColumns->Holds(code) != (pass == 0) || column >= GetColumnCount()) continue;
      char unit[32] = {};
      KNutGetFixedQuantityFromNut(code, unit);
      // The cells show energy in calories when the settings ask for them; the heading says so too.
      if (KTGetIniIntegerSimple(kCaloriesSetting)) ConvertJouleUnitToCal(unit, sizeof unit);
      heading(column++, KNutShortName(code), unit);
    }
  }
}

// Touches columns 5 and up, where the quantities stand. Bar cells carry their own copy of the
// same-units flag, so it is updated along with the alignment.
void MyCug::SetColumnAlignments() {
  const int alignment = m_bSameUnits ? kGridAlignRight : 1;
  for (int row = 0; row < GetRowCount(); ++row) {
    for (int column = 5; column < GetColumnCount(); ++column) {
      CGridCell cell;
      GetCellRaw(column, row, &cell);
      cell.SetAlignment(alignment | kGridAlignVCenter);
      if (column >= kFixedColumns)
        if (auto* block = static_cast<CBeamCellData*>(cell.GetExtraData())) block->sameUnits = m_bSameUnits;
      SetCell(column, row, &cell);
    }
  }
}

// From two persons on, the heading of column 3 gets a second line with their number; without a
// plan one person is assumed.
void MyCug::SetPersonsHeading() {
  const LONG persons = m_pPlan ? m_pPlan->m_header.m_nValue1 : 1;
  if (persons < 2) {
    // With same units on, the heading stays at the two-line height its units need.
    if (!m_bSameUnits) SetTopHeadingHeight(m_nRowHeight + m_nHeadingExtra);
    SetCellTypeStyle(3, -1, 0);
    SetCellText(3, -1, T(3001004));
    return;
  }
  SetTopHeadingHeight(2 * m_nRowHeight + m_nHeadingExtra);
  CString text;
  text.Format(" %s\n (%ld Pers.)", T(3001004), persons);
  SetCellTypeStyle(3, -1, kGridStyleWordWrap);
  SetCellText(3, -1, text.c_str());
  // Optimal widths were fitted to the contents and must not be overwritten here.
  if (!m_bOptimalWidths) SetColumnWidth(3, NormalWidth(3));
}

int MyCug::GetPersonsColumnWidth() const { return m_pPlan && m_pPlan->m_header.m_nValue1 >= 100 ? 80 : 70; }

int MyCug::NormalWidth(int column) const {
  int width = kNutrientWidth;
  if (column == 0)
    width = m_nKeyColWidth;
  else if (column == 3)
    width = GetPersonsColumnWidth();
  else if (column == 6)
    width = CString(T(5000000)) == "GERMAN" ? 50 : 56;
  else if (column < kFixedColumns)
    width = kNormalWidths[column];
  // Widths grow with the row height: 60 at a height of 24 against a default of 16 gives 90. Before
  // the default height is known the width stays unscaled, which also avoids a division by zero.
  return m_nDefaultRowHeight > 0 ? width * m_nRowHeight / m_nDefaultRowHeight : width;
}

void MyCug::SetNormalColumnWidths() {
  m_bOptimalWidths = 0;
  SetDefaultRowHeight(m_nRowHeight);
  SetTopHeadingHeight((m_bSameUnits ? 2 * m_nRowHeight : m_nRowHeight) + m_nHeadingExtra);
  SetPersonsHeading();
  for (int column = 0; column < GetColumnCount(); ++column) SetColumnWidth(column, NormalWidth(column));
  if (m_pPlan && m_pPlan->m_header.m_pColumns) ApplyStoredWidths();
}

// Despite its name this copies from the grid into the plan's list: the current column widths
// become the stored ones. ApplyColumnWidths goes the other way.
void MyCug::ApplyStoredWidths() {
  CArrayColNut* list = m_pPlan ? m_pPlan->m_header.m_pColumns.get() : nullptr;
  if (!list) return;
  for (int column = 0; column < GetColumnCount() && column < list->GetSize(); ++column) {
    int width = 0;
    GetColumnWidth(column, &width);
    list->GetAt(column)->m_nWidth = width;
  }
}

// A plan with a version and a column list brings its own widths, which take precedence over
// optimal and normal ones. Heights are set after the widths, and SetPersonsHeading comes after the
// heading height because it may raise it again.
void MyCug::ApplyLayout() {
  if (m_pPlan && !m_pPlan->m_header.m_strVersion.IsEmpty() && m_pPlan->m_header.m_pColumns)
    ApplyColumnWidths();
  else if (m_bOptimalWidths)
    FitColumnsOptimal();
  else
    SetNormalColumnWidths();
  SetDefaultRowHeight(m_nRowHeight);
  SetTopHeadingHeight((m_bSameUnits ? 2 * m_nRowHeight : m_nRowHeight) + m_nHeadingExtra);
  SetPersonsHeading();
  for (int row = 0; row < GetRowCount(); ++row) UpdateRowHeight(row, GetHeadlineOfRow(row));
}

// Measures the columns with a temporary last row that holds the heading texts, so that no column
// becomes narrower than its heading. Same units are switched off for the measuring and back on at
// the end.
void MyCug::FitColumnsOptimal() {
  const bool same_units = m_bSameUnits != 0;
  if (same_units) SameUnitsOff(0);
  m_bOptimalWidths = 1;
  // The row count before appending is the index of the new row.
  const int sample = GetRowCount();
  AppendRow();
  if (!m_bHideLevel) SetCellText(0, sample, T(3001008));
  SetCellText(1, sample, T(3001002));
  SetCellText(2, sample, T(3001003));
  if (!m_bHideDaysColumn) SetCellText(3, sample, T(3001009));
  for (int column = 4; column < kFixedColumns; ++column) SetCellText(column, sample, T(3001001 + column));
  for (int column = kFixedColumns; column < GetColumnCount(); ++column) {
    CGridCell heading;
    GetCellRaw(column, -1, &heading);
    SetCellText(column, sample, heading.GetText().c_str());
  }
  AutoFitColumns(0, GetColumnCount() - 1, GetRowCount());
  for (int column = 0; column < GetColumnCount(); ++column) {
    int width = 0;
    GetColumnWidth(column, &width);
    SetColumnWidth(column, width + 4);
  }
  // The sample row has no plan node and must go before anything else reads the rows.
  DeleteRow(sample);
  if (m_pPlan && m_pPlan->m_header.m_pColumns) ApplyStoredWidths();
  if (same_units) SameUnitsOn(0);
}

// The plan's font counts just when the plan has a version and the font a face name; otherwise both
// font and row height fall back to the defaults.
void MyCug::ApplyPlanFont() {
  const CLOGFONT* stored =
      m_pPlan && !m_pPlan->m_header.m_strVersion.IsEmpty() ? m_pPlan->m_header.m_pFont.get() : nullptr;
  if (stored && stored->font_.lfFaceName[0]) {
    m_lfCurrent = stored->font_;
    m_nRowHeight = stored->m_nRowHeight > 0 ? static_cast<int>(stored->m_nRowHeight) : m_nDefaultRowHeight;
  } else {
    m_lfCurrent = m_lfDefault;
    m_nRowHeight = m_nDefaultRowHeight;
  }
  auto font = std::make_unique<CFont>();
  font->CreateFontIndirect(&m_lfCurrent);
  SetDefaultFont(static_cast<HFONT>(font->GetSafeHandle()));
  // The old font is released here, after the grid has taken the new handle; the other order would
  // leave the grid drawing with a deleted font.
  m_font = std::move(font);
  SetDefaultRowHeight(m_nRowHeight);
  ApplyLayout();
}

// ---- the plan's column width list ----

void MyCug::EnsureColumnList() {
  if (!m_pPlan) return;
  auto& list = m_pPlan->m_header.m_pColumns;
  // A list that already has entries is kept, as it may hold the user's widths.
  if (list && list->GetSize() > 0) return;
  if (!list) list = std::make_unique<CArrayColNut>();
  for (int column = 0; column < GetColumnCount(); ++column) {
    const DWORD id =
        column < kFixedColumns ? 0 : CodeId(m_pNutCodes + (column - kFixedColumns) * CNutColumnList::kCodeBytes);
    // The width of 0 is a placeholder that ApplyStoredWidths fills from the grid after the loop.
    list->Append(CColNut(0, id));
  }
  ApplyStoredWidths();
}

// Rebuilds the plan's list to match the grid's present columns. The old entries are copied first
// because the list is emptied before it is refilled.
void MyCug::PreparePlanExtra() {
  if (!m_pPlan) return;
  auto& list = m_pPlan->m_header.m_pColumns;
  CArrayColNut old;
  if (list) old.Copy(*list);
  if (!list) list = std::make_unique<CArrayColNut>();
  list->RemoveAll();
  // Stored widths follow their nutrient, whatever the order; the list always matches the grid.
  std::map<DWORD, LONG> stored;
  // Running backwards lets the entry nearest the front win when an id occurs twice.
  for (INT_PTR i = old.GetSize() - 1; i >= kFixedColumns; --i) stored[old.GetAt(i)->m_nNutId] = old.GetAt(i)->m_nWidth;
  // A fixed column the old list lacks takes its normal width; the others keep theirs.
  for (int column = 0; column < kFixedColumns; ++column)
    list->Append(column < old.GetSize() ? *old.GetAt(column) : CColNut(NormalWidth(column), 0));
  const int nutrients = GetColumnCount() - kFixedColumns;
  for (int i = 0; i < nutrients; ++i) {
    const CString code = m_pNutColumns->CodeOfColumn(kFixedColumns + i, m_pNutCodes);
    const DWORD id = CodeId(code.c_str());
    const auto found = stored.find(id);
    list->Append(CColNut(found != stored.end() ? found->second : kNutrientWidth, id));
  }
}

void MyCug::ApplyColumnWidths() {
  CArrayColNut* list = m_pPlan ? m_pPlan->m_header.m_pColumns.get() : nullptr;
  if (!list) return;
  // A list of another length belongs to another set of columns, and its widths would land on the
  // wrong nutrients.
  if (list->GetSize() != GetColumnCount()) PreparePlanExtra();
  for (int column = 0; column < GetColumnCount() && column < list->GetSize(); ++column) {
    LONG width = list->GetAt(column)->m_nWidth;
    // A key column stored at the grid's original width or at 80 is shown at the present key column
    // width; any other stored width is kept.
    if (column == 0 && (width == m_nKeyColWidthOrig || width == kOldKeyColumnWidth)) width = m_nKeyColWidth;
    SetColumnWidth(column, static_cast<int>(width));
  }
}

// Makes the plan's stored nutrients the shown ones: the flag is cleared everywhere, then set for
// each id of the list. Fixed columns have no nutrient id and are skipped. The last refresh brings
// the code buffer in line, after which the caller must build the columns anew.
void MyCug::FlagShownNutrients() {
  CArrayColNut* list = m_pPlan ? m_pPlan->m_header.m_pColumns.get() : nullptr;
  if (!list) return;
  KNutSetFlagGlobal(kShownInPlanModule, 0);
  RefreshNutrientCodes();
  for (INT_PTR i = kFixedColumns; i < list->GetSize(); ++i)
    KNutSetFlagAtLong(list->GetAt(i)->m_nNutId, kShownInPlanModule, 1);
  RefreshNutrientCodes();
}

// ---- progress ----

bool MyCug::BeginProgress(LONG steps, const char* title, const char* unit, std::unique_ptr<CPlanProgress>& own) {
  // An operation inside a longer one borrows the running progress. Then own stays empty and the
  // result is false, so the inner operation cannot finish the outer one's display.
  if (CPlanProgress* running = CPlanProgress::Shared(); running && running->m_bActive) {
    m_pProgress = running;
    last_progress_shown_ = true;
    return false;
  }
  own = std::make_unique<CPlanProgress>(GetSafeHwnd());
  own->Start(steps, title, unit);
  m_pProgress = own.get();
  last_progress_shown_ = own->m_bActive;
  return own->m_bActive;
}

void MyCug::StepProgress() {
  if (m_pProgress) m_pProgress->Step();
}

// Finishes just a progress started here; a borrowed one is merely let go.
void MyCug::EndProgress(std::unique_ptr<CPlanProgress>& own) {
  if (own) own->Finish();
  own.reset();
  m_pProgress = nullptr;
}

// ---- attaching a plan ----

int MyCug::ClearRows() {
  if (GetRowCount() == 0) return 0;
  std::unique_ptr<CPlanProgress> own;
  const bool mine = BeginProgress(GetRowCount(), T(3001023), T(3001024), own);
  // Clearing for a new attach keeps every recipe use: the nodes stay in their plan.
  SetRowCountEx(0, 0);
  // The rows' cells go too: they name nodes of the plan that leaves, and a row appended later would
  // show them again, with a node that may be gone.
  if (CGridDataSource* source = CurrentDataSource()) source->DeleteAll();
  // CollectSelectedKeys reads -1 as no selection; old row numbers would point into the next plan.
  m_nSelAnchorRow = m_nSelEndRow = -1;
  EndProgress(own);
  return mine ? 1 : 0;
}

CPlanNode* MyCug::AttachPlan(CVelmoMain* plan) {
  // The history belongs to the plan that leaves the grid.
  EndEdit();
  // The pending step and the undo list refer to the former plan, so both are replaced even when no
  // new plan follows.
  m_pPendingEditStep.reset();
  m_pUndoSteps = std::make_unique<CUndoRedoMenuStepList>();
  if (!plan) {
    m_pPlan = nullptr;
    ClearRows();
    return nullptr;
  }
  // Stays set until the rows, widths and cell position are done; code called meanwhile can tell
  // loading from editing.
  m_bLoadingPlan = 1;
  m_pPlan = plan;
  ClearRows();
  LoadHeadlineColors();
  plan->Move(-0x7FFFFFFF, FALSE);
  std::unique_ptr<CPlanProgress> own;
  const LONG nodes = plan->GetCurrent() ? plan->GetCurrent()->CountSiblings() : 0;
  BeginProgress(nodes, T(3001025), T(3001024), own);
  SetPainting(0);
  // The font comes before the columns because it sets the row height that scales their widths.
  ApplyPlanFont();
  // The plan's own nutrients are flagged first, as that rewrites the code buffer. Build then
  // filters it, the pairs are made from the result, and the columns are laid out last.
  if (!plan->m_header.m_strVersion.IsEmpty() && plan->m_header.m_pColumns) {
    FlagShownNutrients();
    m_pNutColumns->Build(m_pNutCodes, m_nNutCodes);
    AssignNutrientColumns();
    BuildColumns();
  } else {
    EnsureColumnList();
  }
  // The plan's current position drives the walk, one row appended per node, and is set back to the
  // start afterwards. The loop ends when the plan cannot move on or has no current node.
  for (CPlanNode* node = plan->GetCurrent(); node;) {
    CPlanNode* shown = node;
    InsertNodeRow(shown, GetRowCount() - 1, 0);
    StepProgress();
    if (!plan->MoveCurrent(FALSE, 1, FALSE)) break;
    node = plan->GetCurrent();
  }
  plan->Move(-0x7FFFFFFF, FALSE);
  EndProgress(own);
  if (!plan->m_header.m_strVersion.IsEmpty() && plan->m_header.m_pColumns) {
    ChangeNutrientSelection(0, 0);
    ApplyColumnWidths();
  } else {
    ApplyLayout();
  }
  SetPainting(1);
  // The flag is raised for this one move and lowered right after, so later moves follow the
  // ordinary rules.
  m_bForceCellMove = 1;
  MoveToCell(3, 0);
  m_bForceCellMove = 0;
  InvalidateAll();
  m_bEditCommitted = 0;
  m_bLoadingPlan = 0;
  return plan->GetCurrent();
}

// The flag is set before the callback, which is optional, so a listener already finds the grid
// changed.
void MyCug::MarkModified() {
  m_bChanged = 1;
  if (m_onModified) m_onModified();
}
