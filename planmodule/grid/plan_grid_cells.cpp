// The cells of headline rows and the value cells: level and day texts in their cell types, the beam
// blocks with their configurations, the row heights they need, and the hit colours of foodstuff rows.

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <functional>

#include "common/numbers/quantity.h"
#include "grid/plan_grid.h"
#include "gui/dc.h"
#include "tamsil/tamsil.h"

namespace {

// Writes the texts, cell types, colours and beam data of the plan grid's cells and hands the beam
// cells to the analysis painter. In a headline row with days, the value cells carry a
// CBeamCellData block whose configuration is built from the headline's flags; without days they
// hold plain texts. The value writers compare with the kept cell first and return when nothing
// would change, except in beam cells, whose block is set up again on each write. Texts and types
// are changed on a copy read with GetCellRaw and reach the grid through SetCell.
constexpr int kSpinCell = kCellTypeButton;
constexpr int kArrowCell = kCellTypeArrow;
// Amounts at or below this show as empty (ten times the smallest normal double).
constexpr double kSmallestShownAmount = 10 * DBL_MIN;
// A nutrient value stands right, in the middle of its row, when every value shows in its own unit.
constexpr int kValueAlignment = kGridAlignRight | kGridAlignVCenter;

// The cell's beam block, made when missing; null when it cannot be allocated.
CBeamCellData* BeamBlockOf(CGridCell& cell) {
  // The size is checked as well as the pointer, so that extra data of another length is never read
  // as a beam block.
  if (cell.GetExtraData() && cell.GetExtraDataSize() == static_cast<int>(sizeof(CBeamCellData)))
    return static_cast<CBeamCellData*>(cell.GetExtraData());
  auto* block = static_cast<CBeamCellData*>(cell.AllocExtraData(sizeof(CBeamCellData)));
  // A new block is initialised at once, before a caller can read it; the callers fill in their own
  // configuration afterwards.
  if (block) block->Init(nullptr, nullptr, nullptr, 0, 0);
  return block;
}

// At least 1, so that the beam configurations never get a count of zero: 0 persons or no plan give
// 1, 4 persons give 4.
LONG Persons(const CVelmoMain* plan) { return plan ? std::max<LONG>(plan->m_header.m_nValue1, 1) : 1; }

}  // namespace

// With the same units shown, the prefix is ruled out, so that 1500 g stays in grams, and the text
// then goes through the fixed-comma helper with m_nDecimals. Otherwise CQuantity may choose a
// prefix.
CString MyCug::FormatPortionText(double value) const {
  char text[64] = {};
  CQuantity quantity(DecimalCharacter(), m_bSameUnits ? 9 : 3, 1);
  if (m_bSameUnits) quantity.m_allowed = kPrefixNone;
  quantity.m_value = value;
  quantity.SetUnit("g");
  quantity.Format(text, sizeof text);
  if (m_bSameUnits) KNutCorrectFixedUnitFixedCommaText(text, m_nDecimals);
  return text;
}

CString MyCug::FormatAmountText(double value) const {
  // Written as "not greater" instead of "less or equal", so that a NaN gives the empty text too,
  // as negative amounts do.
  if (!m_bShowZeroValues && !(value > kSmallestShownAmount)) return CString();
  char text[64] = {};
  // The copy fits, because FormatPortionText takes its text from a buffer of the same 64
  // characters. The helper for zero texts needs a buffer it can write to.
  std::strcpy(text, FormatPortionText(value).c_str());
  if (!m_bShowZeroText) KNutMakeZeroTextBlank(text, 1);
  return text;
}

// With mixed units the cell keeps the alignment it came with, which is why HoldsText looks at the
// alignment in the same-units display alone.
void MyCug::SetValueAlignment(CGridCell& cell) {
  if (m_bSameUnits) cell.SetAlignment(kValueAlignment);
}

bool MyCug::HoldsText(int column, int row, const char* text, bool value_alignment) {
  // Looked at where the cell is kept rather than copied out with all its properties.
  const CGridCell* kept = KeptCellRaw(column, row);
  // False for a cell that is not kept, so the caller goes on and writes it. The alignment counts
  // because a cell with the right text may still lack it after a switch to the same units.
  return kept && kept->GetText() == text &&
         (!value_alignment || !m_bSameUnits || kept->GetAlignment() == kValueAlignment);
}

// ---- headline rows ----

void MyCug::FillHeadlineRow(CPlanHeadlineItem& headline, int row) {
  // Column -1 is the row heading with the first character of the level text; columns 0, 1 and 3
  // take level, title and days, and the beam or the plain values follow from column 4 on.
  CGridCell level;
  GetCellRaw(0, row, &level);
  if (auto* block = static_cast<CBeamCellData*>(level.AllocExtraData(sizeof(CBeamCellData))))
    block->Init(&headline, nullptr, nullptr, m_bSameUnits, m_nDecimals);
  const CString level_text = FormatLevelText(headline);
  if (m_bHideLevel) {
    level.SetCellType(kArrowCell);
    level.SetText("");
  } else {
    level.SetCellType(kSpinCell);
    level.SetText(level_text.c_str());
  }
  SetCell(0, row, &level);
  SetCellText(-1, row, level_text.Left(1).c_str());
  SetCellText(1, row, headline.m_strTitle.c_str());
  CGridCell days;
  GetCellRaw(3, row, &days);
  const CString days_text = FormatDaysText(headline);
  days.SetCellType(m_bHideDaysColumn ? kCellTypeStandard : kSpinCell);
  days.SetText(m_bHideDaysColumn ? "" : days_text.c_str());
  SetCell(3, row, &days);
  // SetBeamCell keeps the block it finds in column 4 and uses the default configuration only when
  // there is none, so the headline's own block is stored first. SetBeamCell also sees to height,
  // values and colours; without days these three steps are done here.
  if (headline.m_wDays != 0) {
    SetHeadlineBeamBlock(headline, row);
    SetBeamCell(headline, row);
  } else {
    UpdateRowHeight(row, &headline);
    WriteHeadlineValues(headline, row);
    PaintHeadlineRow(row);
  }
}

void MyCug::SetHeadlineBeamBlock(CPlanHeadlineItem& headline, int row) {
  // This layout belongs to the shared label set and is rebuilt for every headline, so Build and
  // the Init that uses its result have to stay together.
  CBeamLine& layout = PlanBeamLabels().m_layouts[0];
  layout.Build(headline.m_wFlags);
  CBeamConfig config;
  config.Init(Persons(m_pPlan), T(3001022), 1, -1, "", 0, &layout);
  CGridCell cell;
  GetCellRaw(4, row, &cell);
  if (auto* block = static_cast<CBeamCellData*>(cell.AllocExtraData(sizeof(CBeamCellData))))
    block->Init(nullptr, nullptr, &config, m_bSameUnits, m_nDecimals);
  SetCell(4, row, &cell);
}

void MyCug::SetBeamCell(CPlanHeadlineItem& headline, int row) {
  // Switches the beam of column 4 on or off by the headline's days and brings the rest of the row
  // in line. When the days go to 0 the block stays in the cell, but turns inactive and the text
  // becomes empty.
  CGridCell cell;
  GetCellRaw(4, row, &cell);
  CBeamCellData* block = static_cast<CBeamCellData*>(cell.GetExtraData());
  if (!block) {
    block = static_cast<CBeamCellData*>(cell.AllocExtraData(sizeof(CBeamCellData)));
    if (block) block->Init(nullptr, nullptr, &DefaultBeamConfig(), m_bSameUnits, m_nDecimals);
  }
  if (block) {
    block->active = headline.m_wDays != 0 ? 1 : 0;
    cell.SetText(block->active ? block->config.name : "");
  }
  SetCell(4, row, &cell);
  PaintHeadlineRow(row);
  // Sized to the current number of nutrient codes before WriteHeadlineValues runs.
  if (headline.m_sums.GetCount() != m_nNutCodes) headline.m_sums.SetSize(m_nNutCodes);
  UpdateRowHeight(row, &headline);
  WriteHeadlineValues(headline, row);
  // The row is remembered for the timer. A second call before it fires replaces the row and
  // restarts the same timer, so only the last row is served.
  m_nBeamTimerRow = row;
  if (GetSafeHwnd()) SetTimer(kBeamTimer, kBeamTimerMs);
}

int MyCug::HasDays(int row) {
  const CPlanHeadlineItem* headline = GetHeadlineOfRow(row);
  return headline && headline->m_wDays != 0 ? 1 : 0;
}

// Gives the row room for its beam, or the plain height when the headline is null, has no days or
// has no active block.
void MyCug::UpdateRowHeight(int row, CPlanHeadlineItem* headline) {
  if (row < 0 || row >= GetRowCount()) return;
  CGridCell cell;
  GetCellRaw(4, row, &cell);
  // The extra data is read as a beam block only for a headline with days; otherwise block stays
  // null, and each use below tests for that.
  auto* block = headline && headline->m_wDays != 0 ? static_cast<CBeamCellData*>(cell.GetExtraData()) : nullptr;
  if (block && block->active) {
    // The option bits return to the headline, cut to the 16 that m_wFlags can hold; the Build
    // calls for the other columns start from these flags.
    headline->m_wFlags = static_cast<WORD>(block->config.layouts[0].options & 0xFFFF);
    block->config.total = 1;
    // The total starts at 1 and grows by the count of each layout: two layouts with 2 and 3
    // entries give 6, and the row becomes six times m_nRowHeight high.
    for (int l = 0; l < block->config.layoutCount; ++l) block->config.total += block->config.layouts[l].count;
    SetRowHeight(row, m_nRowHeight * block->config.total);
  } else {
    SetRowHeight(row, m_nRowHeight);
  }
  if (headline && headline->m_wDays != 0) {
    CClientDC dc(this);
    // The grid's font has to be selected before GetWidestText measures. It still belongs to the
    // grid, so the previous font goes back in before the device context ends.
    CFont* old = m_font ? dc.SelectObject(m_font.get()) : nullptr;
    // The recommendation texts are computed without drawing, so that the widest one sizes the column.
    if (block && block->active) DrawAnalysisCell(nullptr, RECT{}, cell, nullptr, 0, 0);
    cell.SetText(block ? block->GetWidestText(&dc).c_str() : "");
    if (old) dc.SelectObject(old);
    SetCell(4, row, &cell);
  }
}

CPlanHeadlineItem* MyCug::GetEnclosingHeadline() {
  // The current row itself counts. Null results when no headline stands at or above it, and also
  // when there is no current row.
  for (int row = GetCurrentRow(); row >= 0; --row)
    if (CPlanHeadlineItem* headline = GetHeadlineOfRow(row)) return headline;
  return nullptr;
}

void MyCug::SyncHeadlineName(CPlanHeadlineItem& headline, CString& buffer, int row) {
  // Renames a headline only while its title is still one of the level names, so a title the user
  // typed survives a change of level. The buffer receives the new name or stays empty; with row -1
  // it receives the name and no cell is touched.
  buffer.Empty();
  const CString name = GetHeadlineLevelName(headline.m_nLevel);
  if (row == -1) {
    buffer = name;
    return;
  }
  if (name.IsEmpty()) return;
  CGridCell cell;
  GetCellRaw(1, row, &cell);
  const CString& text = cell.GetText();
  // The cell's text is compared, not m_strTitle. The literal is split after its first character
  // because the hex escape would otherwise swallow the following "be" as digits.
  const bool level_name = text ==
                              "\xDC"
                              "berschrift" ||
                          text == T(3200032) || text == T(3200033) || text == T(3200034) || text == T(3200035) ||
                          text == T(3200037);
  if (!level_name) return;
  SetCellText(1, row, name.c_str());
  headline.m_strTitle = name;
  buffer = name;
}

// ---- value cells ----

void MyCug::SetFixedValueCell(int column, int row, const CString& text) {
  CPlanHeadlineItem* headline = GetHeadlineOfRow(row);
  const bool beam = headline && headline->m_wDays != 0;
  // A beam cell is never skipped: its block also depends on flags, days and persons, which can
  // change while the text stays the same.
  if (!beam && HoldsText(column, row, text.c_str(), true)) return;
  CGridCell cell;
  GetCellRaw(column, row, &cell);
  if (beam) {
    // Column 5 takes the label set's second layout, column 6 its third.
    CBeamLine& layout = PlanBeamLabels().m_layouts[column - 4];
    layout.Build(headline->m_wFlags);
    CBeamConfig config;
    config.Init(Persons(m_pPlan), text.c_str(), headline->m_wDays, -1, "", 0, &layout);
    if (CBeamCellData* block = BeamBlockOf(cell)) block->Init(nullptr, nullptr, &config, m_bSameUnits, m_nDecimals);
  }
  cell.SetText(text.c_str());
  SetValueAlignment(cell);
  SetCell(column, row, &cell);
}

void MyCug::SetPortionCell(double value, int row) {
  // Exactly zero shows as a single blank, not as a formatted 0 g.
  SetFixedValueCell(5, row, value == 0 ? CString(" ") : FormatPortionText(value));
}

int MyCug::SetAmountCell(double value, int row) {
  SetFixedValueCell(6, row, FormatAmountText(value));
  const CPlanHeadlineItem* headline = GetHeadlineOfRow(row);
  // The level of a headline without days; -1 stands for a foodstuff row as well as for a headline
  // with days.
  return headline && headline->m_wDays == 0 ? headline->m_nLevel : -1;
}

void MyCug::SetNutrientBeamCell(int column, int row, const char* text, const char* code, double value,
                                const CAnalysisReferences& references) {
  // WriteNutrientCell leaves the headline to its caller, so that one writing many cells of a row
  // can look it up once.
  WriteNutrientCell(column, row, text, code, value, references, GetHeadlineOfRow(row));
}

void MyCug::WriteNutrientCell(int column, int row, const char* text, const char* code, double value,
                              const CAnalysisReferences& references, CPlanHeadlineItem* headline) {
  const bool beam = headline && headline->m_wDays != 0;
  if (!beam && HoldsText(column, row, text, true)) return;
  CGridCell cell;
  // Without a cell that was read, a matching text proves nothing, so the comparison further down
  // also asks for stored.
  const bool stored = GetCellRaw(column, row, &cell) == 0;
  if (beam) {
    CBeamLine& layout = PlanBeamLabels().m_layouts[3];
    layout.Build(headline->m_wFlags);
    CBeamConfig config;
    config.Init(Persons(m_pPlan), text, headline->m_wDays, FindDietNutrient(code), code, value, &layout);
    if (CBeamCellData* block = BeamBlockOf(cell)) {
      // The decimals depend on the nutrient here, whereas portion and amount cells pass
      // m_nDecimals unchanged.
      block->Init(nullptr, nullptr, &config, m_bSameUnits, KNutGetFixKomma(m_nDecimals, KNutMakeId(code)));
      // DrawAnalysisCell gets its references from the block alone, so the energy and fat sums are
      // stored with it, after Init has set up the rest.
      block->energySum = references.energy;
      block->energyIndex = references.energyIndex;
      block->fatSum = references.fat;
      block->fatIndex = references.fatIndex;
    }
  } else if (stored && cell.GetText() == text) {
    // A recalculation rewrites every value of the plan, most of them as they were: such a cell stays.
    const int alignment = cell.GetAlignment();
    // The alignment is applied to the copy and then compared: if that changed nothing, the cell in
    // the grid is already right and SetCell can be spared.
    SetValueAlignment(cell);
    if (cell.GetAlignment() == alignment) return;
  }
  cell.SetText(text);
  SetValueAlignment(cell);
  SetCell(column, row, &cell);
}

// ---- level and day cell types ----

void MyCug::SetHeadlineCells(int column, int type, const std::function<CString(const CPlanHeadlineItem&)>& text) {
  for (int row = 0; row < GetRowCount(); ++row) {
    const CPlanHeadlineItem* headline = GetHeadlineOfRow(row);
    if (!headline) continue;
    SetCellTypeId(column, row, type);
    SetCellText(column, row, text(*headline).c_str());
    RedrawCell(column, row);
  }
}

void MyCug::HideLevelCells() {
  // Emptying the cells loses nothing, since ShowLevelCells builds the texts again from the
  // headlines.
  SetHeadlineCells(0, kArrowCell, [](const CPlanHeadlineItem&) { return CString(); });
}

void MyCug::ShowLevelCells() { SetHeadlineCells(0, kSpinCell, FormatLevelText); }

void MyCug::HideDaysCells() { SetHeadlineCells(3, kCellTypeStandard, FormatDaysText); }

void MyCug::ShowDaysCells() { SetHeadlineCells(3, kSpinCell, FormatDaysText); }

void MyCug::SetLevelCellTypeAt(int column) {
  // Only the current cell's column is compared with the argument; the type and the redraw concern
  // column 0.
  if (GetCurrentColumn() != column || !IsHeadlineRow(GetCurrentRow())) return;
  if (m_bHideLevel) SetCellTypeId(0, GetCurrentRow(), kArrowCell);
  RedrawCell(0, GetCurrentRow());
}

// ---- level colours ----

COLORREF MyCug::GetHeadlineBackColor(int level) const {
  // Levels count from 1 and the table from 0, so level 3 reads entry 2. Level 0 and levels beyond
  // the table's count give white.
  return level >= 1 && level <= m_nHeadlineBack ? m_headlineBack[level - 1] : RGB(255, 255, 255);
}

COLORREF MyCug::GetHeadlineTextColor(int level) const {
  return level >= 1 && level <= m_nHeadlineText ? m_headlineText[level - 1] : RGB(0, 0, 0);
}

void MyCug::PaintHeadlineRow(int row) {
  if (row < 0 || row >= GetRowCount()) return;
  const CPlanHeadlineItem* headline = GetHeadlineOfRow(row);
  // A row that holds no headline gets black on white.
  const COLORREF back = headline ? GetHeadlineBackColor(headline->m_nLevel) : RGB(255, 255, 255);
  const COLORREF text = headline ? GetHeadlineTextColor(headline->m_nLevel) : RGB(0, 0, 0);
  for (int column = 0; column < GetColumnCount(); ++column) {
    // A recalculation paints every headline again, nearly always in the colours it has.
    if (const CGridCell* kept = KeptCellRaw(column, row);
        kept && kept->GetBackColor() == back && kept->GetTextColor() == text)
      continue;
    SetCellBackColor(column, row, back);
    SetCellTextColor(column, row, text);
  }
}

// ---- hit colours ----

int MyCug::PaintRowMark(int row, int marking_mode) {
  // Mode -2 leaves the colours alone. Mode 0 paints the row white even when the food is marked,
  // yet the result still reports the mark.
  if (marking_mode == -2) return 0;
  CPlanFoodItem* food = GetFoodOfRow(row);
  if (!food) return 0;
  const bool hit = food->m_nFilterMark != 0;
  const COLORREF back = marking_mode != 0 && hit ? kHitColour : RGB(255, 255, 255);
  for (int column = 0; column < GetColumnCount(); ++column) {
    // In column 0 a foodstuff without a base portion gets the background only; its text colour
    // stays as it is.
    if (column == 0 && food->m_dBasePortion == 0) {
      SetCellBackColor(column, row, back);
      continue;
    }
    SetCellBackColor(column, row, back);
    SetCellTextColor(column, row, RGB(0, 0, 0));
  }
  return hit ? 1 : 0;
}

void MyCug::PaintAllRowMarks(int marking_mode) {
  if (marking_mode == -2) return;
  bool any = false;
  // The call stands to the left of ||, so it runs for every row; the other way round, painting
  // would stop after the first hit.
  for (int row = 0; row < GetRowCount(); ++row) any = PaintRowMark(row, marking_mode) || any;
  if (any) InvalidateAll();
}

// ---- analysis cells ----

CAnalysisColours MyCug::AnalysisColours() const {
  CAnalysisColours colours = DefaultAnalysisColours();
  // The grid's entries replace the defaults from the front. A list of 3 leaves the defaults from
  // entry 3 on, and a list longer than kEntries is cut.
  for (int i = 0; i < m_nHeadlineLists[0] && i < CAnalysisColours::kEntries; ++i) colours.back[i] = m_headlineList0[i];
  for (int i = 0; i < m_nHeadlineLists[1] && i < CAnalysisColours::kEntries; ++i) colours.text[i] = m_headlineList1[i];
  colours.valueText = GetHeadlineTextColor(1);
  return colours;
}

bool MyCug::IsAnalysisCell(const CGridCell& cell) {
  // The size is tested before the cast. An inactive block, as after the days went to 0, does not
  // make an analysis cell.
  if (!cell.GetExtraData() || cell.GetExtraDataSize() != static_cast<int>(sizeof(CBeamCellData))) return false;
  return static_cast<const CBeamCellData*>(cell.GetExtraData())->active != 0;
}

// dc and type may be null, as in the measuring call from UpdateRowHeight.
void MyCug::DrawAnalysisCell(CDC* dc, const RECT& rect, CGridCell& cell, CCellType* type, int selected, int current) {
  if (!IsAnalysisCell(cell)) return;
  auto* block = static_cast<CBeamCellData*>(cell.GetExtraData());
  // The painter evaluates against this grid's profile, whichever grid registered last.
  CAnalysisPainter::Instance().RegisterProfile(m_pEsser.get());
  CAnalysisPainter::Instance().DrawCell(dc, rect, cell, *block, selected, current, type, AnalysisColours(),
                                        ReferencesOf(*block));
}

void MyCug::InstallAnalysisPainter() {
  CCellType* standard = GetCellType(kCellTypeStandard);
  if (!standard) return;
  // The hook captures the bare this pointer, so it must not be called once the grid is gone.
  // IsAnalysisCell goes along as the test for the cells it concerns.
  standard->SetDrawHook([this](CDC* dc, const RECT& rect, CGridCell& cell, int selected, int current,
                               CCellType& type) { DrawAnalysisCell(dc, rect, cell, &type, selected, current); },
                        IsAnalysisCell);
}
