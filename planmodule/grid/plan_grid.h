#pragma once
// MyCug: the plan grid, the editing surface of the plan module. Every row stands for one visible node of
// the plan's item chain (a foodstuff row or a headline); seven fixed columns (key, name, popularity,
// count, unit, portion, amount) are followed by one column per shown nutrient. The document owns the grid
// and hands it each plan it loads or creates; the grid builds the rows, writes their values and keeps the
// headline sums and beams in step with the plan.

#include <functional>
#include <memory>
#include <vector>

#include "common/grid/cell_grid.h"
#include "common/plan/velmo_main.h"
#include "framework/gdi_types.h"
#include "grid/beam_cells.h"
#include "grid/clip_records.h"
#include "grid/copy_text.h"
#include "grid/nut_column_list.h"

class CDocument;
class CFont;
class CKDEsser;
class CPlanProgress;

// The highlight of the current row in before mode (red 64, green 64, blue 128).
inline constexpr COLORREF kInsertBeforeHighlight = 8405056;
// The background of a row the last search found.
inline constexpr COLORREF kHitColour = RGB(166, 251, 240);
inline constexpr int kFixedColumns = 7;
// [output options] "calories": the cells show energy in calories.
inline constexpr LONG kCaloriesSetting = 10000;
inline constexpr int kMaxNutrientCodes = 207;

// The extra data of column 0 of a foodstuff row: the node and a zero word.
struct CFoodRowData {
  CPlanNode* node;
  LONG reserved;
};

class MyCug : public CCellGrid {
 public:
  MyCug();
  ~MyCug() override;

  // ---- set-up, columns, headings, widths and fonts ----
  void OnGridSetup() override;
  // The timer that repaints the row whose beam cell was set last.
  void OnTimer(UINT_PTR id) override;
  static constexpr UINT_PTR kBeamTimer = static_cast<UINT_PTR>(-5);
  static constexpr UINT kBeamTimerMs = 200;
  // Shows a plan; returns its current item (null without a plan).
  CPlanNode* AttachPlan(CVelmoMain* plan);
  // 1 when it set up a progress bar of its own.
  int ClearRows();
  void BuildColumns();
  void SetColumnHeadings(int row = -1);
  void SetNormalColumnWidths();
  void FitColumnsOptimal();
  void ApplyLayout();
  void ApplyPlanFont();
  void SetColumnAlignments();
  // Refills the codes from nutrient flag 16; returns the former count.
  int RefreshNutrientCodes();
  void AssignNutrientColumns();
  void EnsureColumnList();
  void PreparePlanExtra();
  void ApplyColumnWidths();
  void ApplyStoredWidths();
  void FlagShownNutrients();
  void SetPersonsHeading();
  int GetPersonsColumnWidth() const;
  // The normal width of a column at the current row height.
  int NormalWidth(int column) const;

  // ---- rows and insertion ----
  int InsertNodeRow(CPlanNode*& node, int row, int before);
  int InsertHeadlineCopy(const CPlanHeadlineItem& source, LONG mode, CDocument* document, int before);
  int InsertNewFoodRow(const CFK& key, LONG mode, CDocument* document, int before);
  int InsertFoodCopy(const CPlanFoodItem& source, LONG mode, CDocument* document, int before);
  void InsertChain(CPlanNode* chain, int by_key);
  int RefuseFoldedTarget(const CPlanNode* node);
  int DeleteGridRow(int row);
  // Removes the rows of the selected range and their nodes; returns the row before it (-1 at the top).
  int DeleteSelectedRange();
  void ReleaseRowRecipe(int row);
  void EnterInsertBefore(int row, int reset);
  void LeaveInsertBefore(int row);
  int UpdateInsertModeOnMove(int old_row, int new_row);
  void PaintInsertMode();
  void SetHighlightAllRows(COLORREF colour);
  void SetRowHighlight(COLORREF colour, int row);
  void OnPastLastRow(int row_count, int rows_missing, int rows_added) override;
  void OnBeforeFirstRow(int row_count, int row) override;
  int OnQueryCellMove(int column, int row, int new_column, int new_row) override;
  void OnCellChanged(int old_column, int new_column, int old_row, int new_row) override;
  // The frame's accelerators (Ctrl+S, Ctrl+O ...) come first: the grid holds the focus of the view.
  void OnGridKeyDown(UINT* key, int type_result) override;
  // The popup menu is switched on at set-up; until rows bring their own entries a right click opens none.
  int OnPopupMenuQuery(int, int, int) override { return 0; }
  // The undo issue's steps around a chain insertion; empty until it lands.
  void BeginAddStep() {}
  void AddMoreThanOneUndoAddSteps(CPlanNode*) {}
  void EndAddStep() {}

  // ---- cells and beams ----
  CPlanNode* NodeOfRow(int row);
  bool IsHeadlineRow(int row) { return GetHeadlineOfRow(row) != nullptr; }
  CPlanHeadlineItem* GetHeadlineOfRow(int row);
  CPlanFoodItem* GetFoodOfRow(int row);
  CPlanHeadlineItem* GetEnclosingHeadline();
  int HasDays(int row);
  void SyncHeadlineName(CPlanHeadlineItem& headline, CString& buffer, int row);
  void SetBeamCell(CPlanHeadlineItem& headline, int row);
  void SetNutrientBeamCell(int column, int row, const char* text, const char* code, double value);
  void SetPortionCell(double value, int row);
  int SetAmountCell(double value, int row);
  void UpdateRowHeight(int row, CPlanHeadlineItem* headline);
  void HideLevelCells();
  void ShowLevelCells();
  void HideDaysCells();
  void ShowDaysCells();
  void SetLevelCellTypeAt(int column);
  void SetValueAlignment(CGridCell& cell);
  int PaintRowMark(int row, int marking_mode);
  void PaintAllRowMarks(int marking_mode);
  // "n / rows" for the row (n = row + 1), or for the current row with -2; the text in the status line.
  CString GetRowPositionText(int row);
  void ShowRowPosition(int row);
  // Every cell of a headline row in its level's colours (black on white for other rows).
  void PaintHeadlineRow(int row);
  // The headline colours of the levels 1 to 9 from the settings (background 21002, text 21003).
  void LoadHeadlineColors();
  COLORREF GetHeadlineBackColor(int level) const;
  COLORREF GetHeadlineTextColor(int level) const;

  // ---- nutrient columns and row values ----
  void ChangeNutrientSelection(int warn, int record);
  // The first shown share code whose reference is missing; empty when none.
  CString CheckShareReferences(int warn);
  void SetDecimals(int decimals);
  int SameUnitsOn(int refresh);
  int SameUnitsOff(int refresh);
  int GetNutrientDecimals(const char* code) const;
  CString FormatNutrientValue(const char* code, double value, double amount, double energy,
                              double fatty_acid_sum) const;
  void WriteRowValues(const CDoubleArray& values, double amount, int row, int blank, LONG portions,
                      double portion_weight, int divide, double divisor, CWnd* editor);
  void SetPortionDesignation(int row);

  // ---- recalculation and the fuzzy diet ----
  void RecalcAll(int from_amounts);
  void RecalcAndRefresh();
  void RecalcHeadlineChildren(CPlanHeadlineItem& headline, LONG mode, int flag);
  void RefreshHeadlineRow(int row);
  void RefreshItemValues(int row);
  void RefreshRowsFromCurrent(int n);
  void RefreshRowRange(int from, int to);
  void RefreshAllRows();
  void BuildFuzzyDiet(int keep);
  int FindDietNutrient(const char* code) const;
  // The repair of a client's diet selection (the diet library's); answers non-zero when it made it valid.
  using DietRepair = std::function<LONG(HWND, CVelmoMain&)>;
  void SetDietRepair(DietRepair repair) { diet_repair_ = std::move(repair); }

  // ---- copying rows: the text table and the clipboard records ----
  void CopyRowsToClipboard(int first, int last);
  // The rows' text, cut before 32000 characters (the box says so).
  CString BuildCopyText(int first, int last);
  // Row -1 the headings, -2 the units.
  void AppendCopyRow(int row, CopyTable& table);
  void AppendCopyCell(int column, int count, const CString& text, CopyTable& table);
  void ExportFormatCell(int column, CString& text);
  // The foodstuff rows of the selected range: their number; the flag tells whether every row is selected.
  int CollectSelectedKeys(std::vector<CFK>* keys, std::vector<double>* amounts, int* all_selected);
  // The clipboard's foods (own foods excepted) as records; their number.
  LONG WriteClipboardRecords(CPipeTransfer& buffer);
  // The records replace the clipboard; the next paste inserts by key.
  void ReadClipboardRecords(const CPipeTransfer& buffer);
  CCopyOptions m_CopyOptions;

  // ---- members ----
  int m_bEditing = 0;
  int m_bEditCommitted = 0;
  int m_bNoEditContinue = 0;
  int m_bTextChanged = 0;
  int m_bHideLevel = 1;
  int m_bHideDaysColumn = 0;
  int m_bTrackCurrentItem = 1;
  int m_bPerAmount = 0;
  int m_bSameUnits = 0;
  int m_bEnergySourceValuation = 0;
  int m_bValueEdited = 0;
  int m_bOptimalWidths = 0;
  int m_bInsertingChain = 0;
  int m_bInsertAfterRow = 0;
  int m_bInsertBeforeRow = 0;
  int m_bResetInsertBeforeRow = 1;
  int m_bForceCellMove = 0;
  int m_bRowInsertPending = 0;
  int m_bEnteredInsertMode = 0;
  int m_bDeleteRecipeAfterIngredients = 1;
  COLORREF m_crDefaultHighlight = 0;
  int m_bLoadingPlan = 0;
  char m_cUnitPrefix = '#';
  int m_nPressedSideRow = -2;
  int m_nSelAnchorRow = -1;
  int m_nSelEndRow = -1;
  int m_nBeamTimerRow = -1;
  static constexpr int kHeadlineLevels = 9;
  COLORREF m_headlineBack[kHeadlineLevels] = {};
  COLORREF m_headlineText[kHeadlineLevels] = {};
  int m_nHeadlineBack = 0;  // entries the settings gave
  int m_nHeadlineText = 0;
  char m_pNutCodes[kMaxNutrientCodes * CNutColumnList::kCodeBytes] = {};
  int m_nNutCodes = 0;
  int m_nKeyColWidth = 0;
  int m_nKeyColWidthOrig = 0;
  int m_nDecimals = 0;
  std::unique_ptr<CKDEsser> m_pEsser;
  std::unique_ptr<CNutColumnList> m_pNutColumns;
  int m_nLastNutCol = kFixedColumns - 1;
  int m_bPasteByKey = 0;
  CPlanNode* m_pClipChain = nullptr;
  CPlanProgress* m_pProgress = nullptr;
  int m_nColMoveDir = 0;
  int m_nSkipCellMoves = -1;
  int m_bShowZeroValues = 0;
  int m_bShowZeroText = 0;
  int m_bClickMovedCell = 0;
  std::unique_ptr<CFont> m_font;
  LOGFONT m_lfDefault{};
  LOGFONT m_lfCurrent{};
  int m_nRowHeight = 0;
  int m_nDefaultRowHeight = 0;
  int m_bChanged = 0;
  CDocument* m_pDoc = nullptr;
  // Sets the document's modified flag.
  std::function<void()> m_onModified;
  CVelmoMain* m_pPlan = nullptr;
  int m_nCurCol = 0;
  int m_nCurRow = 0;
  // The view's marking mode of search hits: -2 off, 0 hidden, 1 shown.
  int m_nMarkingMode = -2;
  // The client whose plan is shown: the key recipe uses are released for.
  CFK m_clientKey{nullptr, 'b'};

  // For the tests: whether the last long operation showed its bar.
  bool LastProgressShown() const { return last_progress_shown_; }

 private:
  // Sets up a progress of the grid's own unless one runs; true when it is the grid's own.
  bool BeginProgress(LONG steps, const char* title, const char* unit, std::unique_ptr<CPlanProgress>& own);
  void EndProgress(std::unique_ptr<CPlanProgress>& own);
  void StepProgress();
  void FillFoodRow(CPlanFoodItem& food, int row);
  void FillHeadlineRow(CPlanHeadlineItem& headline, int row);
  void SetHeadlineBeamBlock(CPlanHeadlineItem& headline, int row);
  // The portion (5) or amount (6) cell: a beam block in a headline row with days, else the text.
  void SetFixedValueCell(int column, int row, const CString& text);
  // The cell of the column in every headline row.
  void SetHeadlineCells(int column, int type, const std::function<CString(const CPlanHeadlineItem&)>& text);
  void WriteFoodValues(CPlanFoodItem& food, int row, int from_amounts);
  void WriteHeadlineValues(CPlanHeadlineItem& headline, int row);
  void MarkModified();
  CString FormatPortionText(double value) const;
  CString FormatAmountText(double value) const;
  char DecimalCharacter() const;
  // The unit a nutrient's cells show: the code table's, in calories instead of joules when the settings
  // ask for calories. The copy's numbers and unit line take it too, so they agree with the cells.
  static CString ShownUnit(const char* code, double* factor = nullptr);
  int ColumnOfCodeIndex(int index) const;

  CString CellText(int column, int row);
  // Line `line` of the bar record of a headline's cell: an element's text, the closing text last; "?"
  // without a record.
  CString BarLineText(int column, int row, int line);

  DietRepair diet_repair_;
  bool last_progress_shown_ = false;
};

// The portion amount when it is not 0, else the base amount.
double GetItemAmount(const CPlanFoodItem& food);
// The portion amount when above 0, else the base amount; at least 0.1.
double GetItemPortion(const CPlanFoodItem& food);
// The key as column 0 shows it.
CString FormatPlanKey(const CFK& key);
