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
#include "common/numbers/quantity.h"
#include "common/numbers/test_string.h"
#include "common/plan/velmo_main.h"
#include "framework/gdi_types.h"
#include "grid/analysis_cells.h"
#include "grid/beam_cells.h"
#include "grid/clip_records.h"
#include "grid/copy_text.h"
#include "grid/nut_column_list.h"
#include "grid/undo_steps.h"
#include "gui_display/cursor.h"

class CDocument;
class CFrameWnd;
class CView;
class CFont;
class CKDEsser;
class CPlanProgress;

// The highlight of the current row in before mode (red 64, green 64, blue 128).
inline constexpr COLORREF kInsertBeforeHighlight = 8405056;
// The background of a row the last search found.
inline constexpr COLORREF kHitColour = RGB(166, 251, 240);
// The key of a food the database gives no base amount.
inline constexpr COLORREF kZeroBaseKeyColour = RGB(192, 0, 0);
inline constexpr int kFixedColumns = 7;
// [output options] "calories": the cells show energy in calories.
inline constexpr LONG kCaloriesSetting = 10000;
inline constexpr int kMaxNutrientCodes = 207;

// The recording of an open edit: the cell and the editor's text states, the first the cell's text.
struct CEditRecording {
  int row = -1;
  int column = -1;
  GridEditUndoHistory states;
};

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
  // The timers: -5 repaints the row whose beam cell was set last (and the locked rows), -3 and -4 raise
  // the corner and the persons heading again, a row number that row's side heading.
  void OnTimer(UINT_PTR id) override;
  static constexpr UINT_PTR kBeamTimer = static_cast<UINT_PTR>(-5);
  static constexpr UINT_PTR kCornerTimer = static_cast<UINT_PTR>(-3);
  static constexpr UINT_PTR kPersonsHeadingTimer = static_cast<UINT_PTR>(-4);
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
  // Copies of the chain's rows after the last row, as one undo step, whatever insert mode and selection
  // the grid has; the caller keeps the chain.
  void AppendChain(CPlanNode* chain);
  // Rows going in one by one as one step (the list callbacks and the templates): the first row of a run
  // replaces a selected range; the step opens with the first row, so a run that inserts nothing leaves
  // the history as it was. End refreshes the headlines once.
  struct InsertRun {
    CUndoRedoMenuStep* step = nullptr;
    int kind = 0;
    int reset = 1;
    int after = 0;
    int column = 0;
    int inserted = 0;
    bool at_top = false;
    bool open = false;
    // The foods of a run read their data with the cache's tables held open.
    std::shared_ptr<void> reader;
  };
  void BeginInsertRun(InsertRun& run);
  // A food of the key, read from the database; adjust changes it before its row is written. 1 when in.
  int InsertRunFood(InsertRun& run, const CFK& key, const std::function<void(CPlanFoodItem&)>& adjust = {});
  int InsertRunHeadline(InsertRun& run, const CString& text, int level, int days, WORD flags);
  void EndInsertRun(InsertRun& run);
  // The header lines (the locked headline rows): n, or none when n is the count already.
  void SetHeaderLineCount(int count);
  int RefuseFoldedTarget(const CPlanNode* node);
  int DeleteGridRow(int row);
  // Removes the rows of the selected range and their nodes, recorded into the step's m_Del when one is
  // given; returns the row before it (-1 at the top).
  int DeleteSelectedRange(CUndoRedoMenuStep* step);
  void ReleaseRowRecipe(int row);
  void EnterInsertBefore(int row, int reset);
  void LeaveInsertBefore(int row);
  int UpdateInsertModeOnMove(int old_row, int new_row);
  void PaintInsertMode();
  void SetHighlightAllRows(COLORREF colour);
  void SetRowHighlight(COLORREF colour, int row);
  void OnPastLastRow(int row_count, int rows_missing, int rows_added) override;
  void OnBeforeFirstRow(int row_count, int row) override;
  // Row tests by the key: a recipe (type R, or b with Art 0), an own food of the BLS extension (type X,
  // or b with Art 2, 3 or 4). The key goes to key when given.
  int IsRecipeRow(int row, CFK* key = nullptr);
  int IsBlsExtensionRow(int row, CFK* key = nullptr);
  // The recipe uses of the node leave the plan: its own, or those of every node a folded headline holds.
  void ReleaseNodeRecipes(CPlanNode& node);

  // ---- editing in place ----
  int IsCellEditable(int column, int row);
  int OnBeginEdit(int column, int row, CWnd* editor) override;
  int OnEditInput(int column, int row, CWnd* editor, UINT* character) override;
  int OnEditFinish(int column, int row, CWnd* editor) override;
  void OnEditCancel() override;
  // The text goes into the row's node; 1 when it was applied. Without an editor the text is read by a
  // plain checker.
  int ApplyEdit(int column, int row, const CString& text, CWnd* editor);
  // The checker of the column's typed characters; null for the columns that take every character.
  std::unique_ptr<CTestString> MakeInputChecker(int column, int row);
  void StartEdit();
  void StartEditWithChar(UINT character);
  // Closes the editor; a changed text is applied first, as when the editor loses the focus.
  void EndEdit();
  void OnGridChar(UINT* character, int type_result) override;
  void SetHeadlineText(CPlanHeadlineItem& headline, int row, const CString& text, CWnd* editor);
  void SetHeadlineDays(CPlanHeadlineItem& headline, int row, int days, CWnd* editor);
  // -1 for rows that are not headlines.
  int GetHeadlineDays(int row);
  void SetHeadlineLevel(CPlanHeadlineItem& headline, int row, int level, CWnd* editor);
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  // The window that hears the Delete key of the unit cell's editor (WM_USER 112); null when none.
  static HWND KeyCallbackWindow();

  // ---- notifications, folding, spin buttons and the popup menu ----
  int OnQueryCellMove(int column, int row, int new_column, int new_row) override;
  void OnColumnChanged(int old_column, int new_column) override;
  void OnRowChanged(int old_row, int new_row) override;
  // Continues an edit into the next cell.
  void OnCellChanged(int old_column, int new_column, int old_row, int new_row) override;
  // A value in the last nutrient column does not continue into the first columns of its row: the edit
  // stays in its cell.
  int OnEditMoveNext(int column, int row, int* new_column, int* new_row) override;
  void OnColumnResized(int column, int* width) override;
  int OnQueryRowResize(int) override { return 0; }
  void OnCellClick(int column, int row, int down, RECT* rect, POINT* point, int type_result) override;
  void OnCellDoubleClick(int column, int row, RECT* rect, POINT* point, int type_result) override;
  void OnTopHeadingClick(int column, int down) override;
  void OnSideHeadingClick(int row, int down) override;
  void OnSideHeadingDoubleClick(int row) override;
  void OnCornerClick(int down) override;
  // The frame's accelerators (Ctrl+S, Ctrl+O ...) come first: the grid holds the focus of the view.
  void OnGridKeyDown(UINT* key, int type_result) override;
  void OnCellTypeEvent(int type_id, int column, int row, int message, LPARAM parameter) override;
  int OnPopupMenuQuery(int column, int row, int section) override;
  void OnPopupMenuCommand(int column, int row, int section, int command_id) override;
  // 1 when the row's node is a headline, which the toggle folded or unfolded.
  int ToggleFold(int row);
  int ToggleFoldWithUndo(int row);
  void SetCurrentItem(int row, CPlanNode* node);
  // Fills the grid's popup menu for the row; 1 when the row has one.
  int PreparePopup(int row);
  void BuildBeamPopup(int days);
  void BuildRecipePopup(int row);
  void BuildBlsExtensionPopup(int row);
  // The check value (8 or 0) of a bar option item for the row; -1 without a bar block or for others.
  int GetBeamMenuCheck(int command, int row);

  // ---- the view menu's switches and the headline menu's commands ----
  // Each stores its setting and shows the plan again.
  void SetShowZeroValues(int on);
  void SetPerAmount(int on);
  void SetEnergySourceValuation(int on);
  void SetHideLevel(int on);
  void SetHideDaysColumn(int on);
  // Ctrl+B: new rows go before the current row, or after it again.
  void ToggleInsertBefore();
  // The headline row's days or level, as one undo step; 1 when it changed.
  int SetDaysOfRow(int row, int days);
  int SetLevelOfRow(int row, int level);
  // The level of the nearest headline at or above the row; -1 when there is none.
  int LevelAtOrAbove(int row);
  // Every folded headline unfolded, then every row read and every headline added up again.
  void UnfoldAllAndRecalc();

  // ---- selection, copy, cut, delete and paste ----
  int ToggleSelectAll();
  void ExtendSelection(int row);
  void PaintSelection();
  void ClearSelection();
  void PaintRowNormal(int row);
  void PaintRowSelected(int row);
  bool HasRange() const { return m_nSelAnchorRow >= 0 && m_nSelEndRow >= 0; }
  void MarkSelectedNodes();
  void CopySelection();
  void CutSelection();
  // The selected range deleted into the step (which the caller gives and finishes).
  void DeleteSelection(CUndoRedoMenuStep* step);
  // 1 when something was deleted.
  int DeleteCurrent(CUndoRedoMenuStep* step);
  int DeleteCurrentWithUndo();
  void Paste();
  bool HasClipboardRows() const { return m_pClipChain != nullptr; }

  // ---- row moves ----
  // A move step around MoveRow, recorded only when the row moved.
  int MoveRowWithUndo(int distance);
  // Moves the current row by the distance (negative: up), limited to the grid; 1 when it moved.
  int MoveRow(int distance);
  // To the nearest foodstuff row above or below the current one that the filter's last search marked;
  // 1 when there was one.
  int GoToPreviousHit();
  int GoToNextHit();

  // ---- persons, portions and amounts ----
  // The selected rows (anchor to end, either order); every row without a range.
  void GetSelectedRows(int* first, int* last);
  // Rescales the foodstuff rows first .. last (with the flag) and stores the new number in the plan.
  void RescaleForPersons(int first, int last, int old_number, int new_number, int rescale);
  void ChangePersons(int old_number, int new_number, int rescale);
  // A number of portions (flag 1) or an amount in grams (flag 0) for the selected foodstuff rows.
  void SetPortionsForRange(double value, int as_count);
  double GetRowAmount(int row);
  void SetRowAmount(int row, double amount);
  // Deletes every foodstuff row whose amount and portions are 0; the number deleted.
  int DeleteRowsWithoutAmount();
  // Whether the portions of the amount fit the stored unsigned 32-bit hundredths.
  static bool PortionsFit(double amount, const CPlanFoodItem& food);
  // 1 when rescaling the rows from the old to the new number keeps every row's portions within them.
  int RescaleFits(int first, int last, int old_number, int new_number);
  void TellPortionsTooLarge();

  // ---- recipe rows ----
  // The recipe's ingredients after the current row (the recipe row replaced when
  // m_bDeleteRecipeAfterIngredients is on), scaled to the amount; the current row afterwards.
  int InsertRecipeAsIngredients(const CFK& key, const char* headline_text, double amount, CView* view);
  // The current row; its food's key goes to key when it is a foodstuff row.
  int GetCurrentRowKey(CFK* key);
  // The text of the row's name column (empty for no row).
  CString GetRowName(int row);
  // The view given, else the view the grid lies in.
  CView* GetPlanView(CView* view);
  // The row's recipe or own food to its form: stored as the current one in the settings, the plan saved
  // to the client when modified, then the menu dialog asked (22 or 23). Nothing without the menu dialog
  // or when the save failed; 1 when handed over.
  int GoToRecipe(const CFK& key);
  int GoToBlsExtension(const CFK& key);

  // ---- undo and redo ----
  // The recording helpers. An action that changes the plan takes a step with BeginUndoStep (the
  // current row and insert mode as undo state), fills the slots it needs and ends with EndUndoStep (the
  // redo state); insertions of many rows use BeginAddStep, AddMoreThanOneUndoAddSteps per node and
  // EndAddStep inside SuspendInsertMode / ResumeInsertMode. Null when the grid keeps no history.
  CUndoRedoMenuStep* NewUndoStep();
  CUndoRedoMenuStep* BeginUndoStep();
  void EndUndoStep(CUndoRedoMenuStep* step);
  void RecordRowDeletion(CUndoRedoMenuStep* step, int row);
  CUndoRedoMenuStep* BeginAddStep(CUndoRedoMenuStep* step = nullptr);
  void AddMoreThanOneUndoAddSteps(CUndoRedoMenuStep* step, CPlanNode* node);
  void EndAddStep(CUndoRedoMenuStep* step);
  void SuspendInsertMode(int* kind, int* reset, int* after);
  void ResumeInsertMode(int kind, int reset, int after);
  void ResetInsertMode();
  CInsertModeState InsertModeState() const;
  void SetInsertModeState(const CInsertModeState& state);
  // Re-inserts copies of the chain after the start row; removes the chain's rows after it again.
  void UndoDel(int start_row, int before, CPlanNode* chain);
  void RedoDel(int start_row, CPlanNode* chain);
  // 1 when any slot did something.
  int UndoStep(CUndoRedoMenuStep* step);
  int RedoStep(CUndoRedoMenuStep* step);
  // The menu commands: each does nothing unless its test allows it.
  void Undo();
  void Redo();
  bool CanUndo() const;
  bool CanRedo() const;
  CUndoRedoMenuStepList* UndoSteps() const { return m_pUndoSteps.get(); }

  // ---- cells and beams ----
  CPlanNode* NodeOfRow(int row);
  bool IsHeadlineRow(int row) { return GetHeadlineOfRow(row) != nullptr; }
  CPlanHeadlineItem* GetHeadlineOfRow(int row);
  CPlanFoodItem* GetFoodOfRow(int row);
  CPlanHeadlineItem* GetEnclosingHeadline();
  int HasDays(int row);
  void SyncHeadlineName(CPlanHeadlineItem& headline, CString& buffer, int row);
  void SetBeamCell(CPlanHeadlineItem& headline, int row);
  void SetNutrientBeamCell(int column, int row, const char* text, const char* code, double value,
                           const CAnalysisReferences& references = {});
  // The same for a row whose headline (none for a food) is known.
  void WriteNutrientCell(int column, int row, const char* text, const char* code, double value,
                         const CAnalysisReferences& references, CPlanHeadlineItem* headline);
  // The analysis lines of headline cells, drawn through the standard cell type's hook; the colours are the
  // analysis tables (defaults where the settings hold none).
  void InstallAnalysisPainter();
  static bool IsAnalysisCell(const CGridCell& cell);
  void DrawAnalysisCell(CDC* dc, const RECT& rect, CGridCell& cell, CCellType* type, int selected, int current);
  CAnalysisColours AnalysisColours() const;
  void SetPortionCell(double value, int row);
  int SetAmountCell(double value, int row);
  void UpdateRowHeight(int row, CPlanHeadlineItem* headline);
  void HideLevelCells();
  void ShowLevelCells();
  void HideDaysCells();
  void ShowDaysCells();
  void SetLevelCellTypeAt(int column);
  void SetValueAlignment(CGridCell& cell);
  // Whether the cell holds the text already (with the value alignment when it takes one): a recalculation
  // writes every cell of the plan again, most of them as they were, and such a cell is left as it is.
  bool HoldsText(int column, int row, const char* text, bool value_alignment);
  int PaintRowMark(int row, int marking_mode);
  void PaintAllRowMarks(int marking_mode);
  // "n / rows" for the row (n = row + 1), or for the current row with -2; the text in the status line.
  CString GetRowPositionText(int row);
  void ShowRowPosition(int row);
  // Every cell of a headline row in its level's colours (black on white for other rows).
  void PaintHeadlineRow(int row);
  // The headline colours of the levels 1 to 9 from the settings (background 21002, text 21003; lists
  // 21000 and 21001 are kept with them) and back into them.
  void LoadHeadlineColors();
  void SaveHeadlineColors();
  // The colour settings over the plan, the headlines recalculated before and after.
  void EditColors(CView* view);
  // The text of the About box: the plan's version, where it comes from and its file or client.
  CString GetPlanInfoText(const CString& file_name) const;
  // Esc: the menu dialog's plan button takes the focus (WM_USER 66); nothing stand-alone.
  void FocusMenuPlanButton();
  // ---- locked headline rows (the header lines) ----
  // Slot i (1 to n) of the heading shows a grid row: the headline of its level above the top row.
  void SetLockedRowCount(int count);
  int GetLockedRowCount() const { return m_nLockedRows; }
  void ResetLockedSlots();
  // The row slot shows, -1 outside 1 .. n.
  int LockedSlotRow(int slot) const;
  int GetLockedRowsHeight() const;
  void UpdateHeadingHeight();
  void RefreshLockedRows(int redraw_only);
  int UpdateLockedSlot(int slot, int top);
  int OnScrollRowUpdate(int flag) override;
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
  int m_nLockedRows = 0;
  // The heights of the locked rows, shown in the heading below its caption.
  int m_nHeadingExtra = 0;
  // The colour settings dialog, the view's.
  std::function<void()> m_colourSettings;
  static constexpr int kHeadlineLevels = 9;
  COLORREF m_headlineList0[kHeadlineLevels] = {};
  COLORREF m_headlineList1[kHeadlineLevels] = {};
  int m_nHeadlineLists[2] = {};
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
  std::unique_ptr<CUndoRedoMenuStepList> m_pUndoSteps = std::make_unique<CUndoRedoMenuStepList>();
  // The step an open edit becomes when it applied its text.
  std::unique_ptr<CUndoRedoMenuStep> m_pPendingEditStep;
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
  // The menu dialog of the shell, 0 stand-alone; the recipe and own-food forms are asked for through it.
  HWND m_hMenuDialog = 0;
  // The document's: whether it is modified, its save to the client (TRUE when stored), and the flag
  // cleared after a hand-over.
  std::function<bool()> m_isModified;
  std::function<BOOL()> m_saveToClient;
  std::function<void()> m_onSaved;
  // The client whose plan is shown: the key recipe uses are released for.
  CFK m_clientKey{nullptr, 'b'};

  // For the tests: whether the last long operation showed its bar.
  bool LastProgressShown() const { return last_progress_shown_; }

 private:
  // ---- editing ----
  // The editor's keys: the frame's commands first, the unit cell's Delete, then the editor's own.
  static int EditorKeyHook(UINT key, UINT flags, int key_up);
  void FinishEditRecording(bool applied);
  // Destroys the editor window; the cell area keeps the keyboard.
  void CloseEditor();
  // A copy of the values of the node that an edit may change.
  static OwnedChain EditedValuesOf(CPlanNode& node);
  // The values of the row's node the edit changes, as a copy that RestoreEditedNode gives back.
  void RestoreEditedNode(int column, int row, CPlanNode& values, const CString& text);
  // After an amount change of the row: its values and the headline sums above it.
  void RecalcEditedRow(int row);
  void ApplyCount(CPlanFoodItem& food, double value);
  void ApplyPortion(CPlanFoodItem& food, double value);
  void ApplyAmount(CPlanFoodItem& food, double amount);
  // The grams an edit of the food's row would give it, taken as the consumption form takes an amount:
  // below 0 or above the largest refused with a box, above a plausible day's amount asked about. False
  // leaves the row as stored, and the edited cell shows its stored text again.
  bool TakesAmount(const CPlanFoodItem& food, double grams, int column, int row, CWnd* editor);
  CString DatabaseUnitText(const CPlanFoodItem& food) const;
  void OnSelectEditText();
  void OnStopEditContinue();
  void OnContinueEdit();
  void OnGridUserMessage(WPARAM code, LPARAM row);
  // ---- selection ----
  // Removes the rows first .. last and their nodes from the plan (the neighbour after them, or before
  // with backward, becomes the plan's current item); copies go into the step's m_Del when one is given.
  // Returns the unlinked chain, the caller's.
  CPlanNode* RemoveRows(int first, int last, CUndoRedoMenuStep* step, bool paint_normal, int backward);
  void ClearSelectionMarks();
  // After a removal: no range, the row (clamped) current in the column and the anchor.
  void FinishRemoval(int current_row, int column);
  // ---- notifications ----
  void SpinLevel(int row, int message);
  void SpinDays(int row, int message);
  void ApplyBeamOptions(int row, CPlanHeadlineItem& headline, LONG options);
  // Column 4 of a headline row that holds a bar block, copied into cell.
  bool BeamCellOfRow(int row, CGridCell& cell);
  CString NutrientCodeOfColumn(int column) const;
  // ---- undo ----
  int RunStep(CUndoRedoMenuStep* step, bool redo);
  void UndoEdit(CUndoRedoMenuStep& step, bool redo);
  void UndoColumns(CUndoRedoMenuStep& step, bool redo);
  void UndoLevel(CUndoRedoMenuStep& step, bool redo);
  void UndoHeadline(CUndoRedoMenuStep& step, bool redo);
  void UndoMove(CUndoRedoMenuStep& step, bool redo);
  int GoToHit(int direction);
  int HandOverRow(WPARAM code);
  CUndoRedoMenuStep* StartRunRow(InsertRun& run);
  // The editor opened again after a move, its whole text selected.
  void StartEditSelectingAll();
  void UndoPortions(CUndoRedoMenuStep& step, bool redo);
  void UndoPersons(CUndoRedoMenuStep& step, bool redo);
  // The row's food takes the amount and portions and shows its values; the sums are the caller's.
  void SetFoodAmounts(CPlanFoodItem& food, int row, double amount, LONG number);
  // The exact amounts of the foodstuff rows first .. last, in row order.
  std::vector<CRowAmounts> RowAmountsOf(int first, int last);
  void RestoreRowAmounts(int first, int last, const std::vector<CRowAmounts>& amounts);
  // After amounts changed: the sums of every headline, the rows shown again, the plan changed.
  void FinishAmountChange();
  void MoveToRowForced(int column, int row);
  // The food, or every food a folded headline holds, has a value for each shown nutrient.
  bool HoldsShownNutrients(const CPlanNode& node) const;

  std::unique_ptr<CEditRecording> edit_recording_;
  std::unique_ptr<CTestString> edit_checker_;
  // Rows going in one after another: the headlines above are refreshed once, afterwards.
  bool batch_insert_ = false;
  // A press of the mouse moved the current cell (the click that follows only moves).
  bool press_moved_cell_ = false;
  // The cursor when the popup menu was asked for.
  POINT popup_point_{};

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
  // What the values of a nutrient need of the code table and the settings: looked up once for all rows
  // of a recalculation instead of again for every value.
  struct NutrientFormat {
    CString code;
    int column = -1;  // the column that shows it, -1 for none
    bool energy = false;
    bool fatty_acid_sum = false;
    bool energy_share = false;
    bool fatty_share = false;
    double to_shown = 1;  // joules to calories when the settings ask for calories
    // Digits, prefixes and unit set; its value is the factor of the unit's prefix.
    CQuantity quantity{'.', 3, 1};
    int decimals = 0;  // with the same units
  };
  NutrientFormat NutrientFormatOf(const char* code) const;
  // One for each shown code, in the order of the codes.
  std::vector<NutrientFormat> NutrientFormats() const;
  CString FormatNutrientValue(const NutrientFormat& format, double value, double amount, double energy,
                              double fatty_acid_sum) const;
  // While a recalculation or a refresh of all rows runs, the formats its rows take.
  class KeptFormats {
   public:
    explicit KeptFormats(MyCug& grid);
    ~KeptFormats();
    KeptFormats(const KeptFormats&) = delete;
    KeptFormats& operator=(const KeptFormats&) = delete;

   private:
    MyCug& grid_;
    std::vector<NutrientFormat> formats_;
    const std::vector<NutrientFormat>* before_;
  };

  CString CellText(int column, int row);
  // Line `line` of the bar record of a headline's cell: an element's text, the closing text last; "?"
  // without a record.
  CString BarLineText(int column, int row, int line);

  // The highlight every row shows, kNoHighlight when rows differ.
  static constexpr COLORREF kNoHighlight = 0xFFFFFFFF;
  COLORREF all_rows_highlight_ = kNoHighlight;
  DietRepair diet_repair_;
  bool last_progress_shown_ = false;
  const std::vector<NutrientFormat>* kept_formats_ = nullptr;
};

// While it lives, the plan window's first five menus and the window itself are disabled and the wait
// cursor shows; afterwards each is as it was.
class FrameBusy {
 public:
  explicit FrameBusy(CWnd& grid);
  ~FrameBusy();
  FrameBusy(const FrameBusy&) = delete;
  FrameBusy& operator=(const FrameBusy&) = delete;

 private:
  CFrameWnd* frame_ = nullptr;
  HMENU menu_ = nullptr;
  UINT menu_states_[5] = {};
  BOOL frame_enabled_ = FALSE;
  gui::ScopedWaitCursor wait_;
};

// The portion amount when it is not 0, else the base amount.
double GetItemAmount(const CPlanFoodItem& food);
// The portion amount when above 0, else the base amount; at least 0.1.
double GetItemPortion(const CPlanFoodItem& food);
// The key as column 0 shows it.
CString FormatPlanKey(const CFK& key);
// The unit cell editor's key callback: Delete asks the registered window (WM_USER 112) to bring the unit
// text back when the cell is left empty. The other three values are not read; always 0.
LONG MyEditControlForHelping(UINT* key, UINT repeat, UINT flags, LONG kind);
