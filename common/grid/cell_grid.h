#pragma once
// CCellGrid: the spreadsheet-like table control of every form list, dialog table and the plan grid. A
// window of our window layer with child windows for the cells, the headings, the corner, the scroll
// bars, a tab bar and a hint. The cells of the data rows live in data sources (slot 0 the grid's own
// memory source); the grid keeps the heading cells, the defaults and the geometry. A program customises
// it by deriving and overriding the notifications (the On... operations below).
//
// Coordinates count from 0; row -1 is the heading row next to the cells, -2 the one above; column -1 is
// the side heading. Operations answer 0 done, 1 refused by a range test, 2 refused by a notification (or
// an index outside a structural operation's range), 3 a kind of move that does not exist.

#include <memory>
#include <vector>

#include "common/grid/cell_grid_state.h"
#include "common/grid/cell_type_table.h"
#include "common/grid/grid_data_source.h"
#include "common/grid/grid_edit.h"
#include "common/grid/grid_list_box.h"
#include "common/grid/grid_print.h"
#include "common/grid/grid_windows.h"
#include "gui/wnd.h"
#include "gui_controls/control_messages.h"
#include "gui_display/menu.h"

class CDC;
class CFont;
class CBitmap;
class CPen;
class CFindReplaceDialog;
class CPrintDialog;

// The flag OnScrollRowUpdate always receives.
inline constexpr int kScrollRowUpdateFlag = static_cast<int>(0x80000000u);
inline constexpr int kGridDataSourceSlots = 5;

// Kinds of MoveCurrentRow / ScrollRows (and their column forms).
enum GridMoveKind : int {
  kMoveLineUp = 0,  // left for columns
  kMoveLineDown = 1,
  kMovePageUp = 2,
  kMovePageDown = 3,
  kMoveFirst = 4,
  kMoveLast = 5,
};

class CCellGrid : public CWnd, public CGridDataSourceOwner {
 public:
  CCellGrid();
  ~CCellGrid() override;

  // The window class "CUG30"; 1 also when the class is there already.
  static int RegisterGridClass();
  // Creates the grid window as a child of the parent, then OnGridSetup. The result of the creation.
  int CreateGrid(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  // Takes over the dialog's control with that id; 0, also when there is no such control.
  int AttachToDialogItem(CWnd* parent, UINT id);
  BOOL CreateEx(DWORD ex_style, LPCSTR class_name, LPCSTR title, DWORD style, const RECT& rect, CWnd* parent_or_owner,
                UINT id) override;

  // Layout.
  void LayoutChildren();
  void UpdateRowLimits();
  void UpdateColumnLimits();
  void RepaintAll();
  int InvalidateAll();
  int SetTopHeadingHeight(int height);
  int GetTopHeadingHeight() const { return state_.topHeadingHeight; }
  int SetSideHeadingWidth(int width);
  int GetSideHeadingWidth() const { return state_.sideHeadingWidth; }
  int SetVScrollWidth(int width);
  int GetVScrollWidth() const { return state_.vScrollWidth; }
  int SetHScrollHeight(int height);
  int GetHScrollHeight() const { return state_.hScrollHeight; }
  int SetDefaultFont(HFONT font);
  int SetTabBarWidth(int width);

  // Columns.
  int SetColumnCount(int count);
  int SetColumnCountEx(int count, int redraw, int keep_heading_rows);
  int GetColumnCount() const { return state_.columnCount; }
  int SetColumnWidth(int column, int width);
  int GetColumnWidth(int column, int* width) const;
  int SetDefaultColumnWidth(int width);
  int InsertColumn(int column);
  int AppendColumn();
  int DeleteColumn(int column);

  // Rows.
  int SetRowCount(int count);
  int SetRowCountEx(int count, int redraw);
  int GetRowCount() const { return state_.rowCount; }
  int SetRowHeight(int row, int height);
  int GetRowHeight(int row, int* height) const;
  int SetDefaultRowHeight(int height);
  int GetDefaultRowHeight() const { return state_.defaultRowHeight(); }
  int SetUniformRowHeights(int flag);
  int InsertRow(int row);
  int AppendRow();
  int DeleteRow(int row);
  int DeleteCell(int column, int row);

  // Heading rows.
  int SetHeadingRowCount(int count);
  int SetHeadingRowCountEx(int count, int redraw);
  int GetHeadingRowCount() const { return state_.headingRowCount; }
  int SetHeadingRowHeight(int row, int height);
  int GetHeadingRowHeight(int row, int* height) const;

  // Data sources: slot 0 is the grid's own memory source.
  int AddDataSource(CGridDataSource* source);
  CGridDataSource* GetDataSource(int slot) const;
  int SetCurrentDataSource(int slot);
  int RemoveDataSource(int slot);
  int UseDataSource(int slot);
  CGridDataSource* CurrentDataSource() const { return GetDataSource(current_source_); }

  // Options (0 done, 1 a value outside the accepted ones).
  int SetHighlightRow(int flag);
  int SetMultiSelect(int flag);
  int SetBorder3DWidth(int count);
  int SetPainting(int flag);
  int SetVScrollMode(int mode);
  int SetHScrollMode(int mode);
  int SetOptionFlag(int flag);
  int SetOnOffOption1(int flag);
  int SetVScrollHint(int flag);
  int SetHScrollHint(int flag);
  int SetDragScrollMode(int mode);
  int SetSpareValue(int value);
  int SetKeyRepeatDivisor(int value);
  int SetHookDelay(int value);
  int SetDoubleBuffer(int flag);
  int SetLockedColumns(int count);
  int SetOptionWord(int value);
  int SetColumnRouting(int flag);
  int SetDrawMode(int mode);
  // Does nothing; kept for callers of the original three-value member.
  int SpareOperation(int, int, int) { return 0; }

  // Cells. GetCell gives the cell as drawn (defaults laid under it, then OnCellRead); GetCellRaw only
  // the stored properties; SetCell sends OnCellWrite and stores.
  int GetCell(int column, int row, CGridCell* cell);
  int GetCellRaw(int column, int row, CGridCell* cell);
  // The data cell GetCellRaw copies, where its source keeps it; null for a heading cell, a cell not
  // stored or a source that keeps no cells. Good until the next write.
  const CGridCell* KeptCellRaw(int column, int row);
  int SetCell(int column, int row, CGridCell* cell);
  int SetCellRouted(int column, int row, CGridCell* cell);
  int GetSourceColumnOf(int column) const;
  int GetDefaultCell(CGridCell* cell) const;
  int GetColumnDefault(int column, CGridCell* cell) const;
  int GetHeadingDefault(CGridCell* cell) const;
  int SetDefaultCell(const CGridCell* cell);
  int SetColumnDefault(int column, const CGridCell* cell);
  int SetHeadingDefault(const CGridCell* cell);

  // Quick-set: one property of the stored cell changed; 0.
  int SetCellText(int column, int row, const char* text);
  int SetCellMask(int column, int row, const char* mask);
  int SetCellChoiceList(int column, int row, const char* list);
  int SetCellTextColor(int column, int row, COLORREF color);
  int SetCellHighlightTextColor(int column, int row, COLORREF color);
  int SetCellBackColor(int column, int row, COLORREF color);
  int SetCellHighlightBackColor(int column, int row, COLORREF color);
  int SetCellAlignment(int column, int row, int flags);
  int SetCellBorderStyle(int column, int row, int flags);
  int SetCellFont(int column, int row, const CFont* font, int flags);
  int SetCellBitmap(int column, int row, const CBitmap* bitmap);
  int SetCellTypeId(int column, int row, int id);
  int SetCellTypeStyle(int column, int row, int flags);
  int SetCellNumber(int column, int row, double value);

  // Current cell.
  int GetCurrentColumn() const { return state_.currentColumn; }
  int GetCurrentRow() const { return state_.currentRow; }
  int GetLeftColumn() const { return state_.leftColumn; }
  int GetTopRow() const { return state_.topRow; }
  int MoveToCell(int column, int row);
  int MoveToRow(int row);
  int MoveToColumn(int column);
  // With an out place a page kind only reports its target row.
  int MoveCurrentRow(int kind, int* target = nullptr);
  int MoveCurrentRowBy(int count) { return MoveToRow(state_.currentRow + count); }
  int MoveCurrentColumn(int kind);
  int MoveCurrentColumnBy(int count) { return MoveToColumn(state_.currentColumn + count); }
  int ClearCurrentCell();
  int CheckCurrentRow(int row);
  // The mouse handlers clear it around their moves, so that a click on a partly visible cell does not scroll.
  void SetScrollLookAhead(int flag) { scroll_look_ahead_ = flag; }
  int GetScrollLookAhead() const { return scroll_look_ahead_; }
  int IsBadCurrentColumn(int column) const;
  void SyncCurrentCell();

  // Moves by the user: the cell area's handlers call these with the input's MK_SHIFT / MK_CONTROL bits,
  // so that the selection follows the way the cell was reached. MoveByKey acts on one key of the cell
  // area (arrows, Tab, Enter, Page Up/Down, Home, End; step > 1 for accelerated repeats) and answers the
  // move's result, 3 for a key that moves nothing.
  int MoveByKey(UINT key, UINT modifiers, int step = 1);
  int MoveToCellBy(int source, UINT modifiers, int column, int row);

  // Scrolling.
  int SetTopRow(int row);
  int ScrollRows(int kind);
  int ScrollRowsBy(int count);
  int SetLeftColumn(int column);
  int ScrollColumns(int kind);
  int ScrollColumnsBy(int count);
  int CheckTopRow(int row);
  int IsBadLeftColumn(int column) const;
  void EnsureRowVisible();
  void EnsureColumnVisible();

  // Locating cells; rectangles are in the cell area's coordinates.
  int HitTest(int x, int y, int* column, int* row, RECT* rect);
  int HitTestCell(int x, int y, int* column, int* row) const;
  int GetCellFromPoint(int x, int y, int* column, int* row);
  int GetCellRect(int column, int row, RECT* rect);
  int GetCellRectEx(int* column, int* row, RECT* rect);
  int GetJoinOrigin(int* column, int* row, CGridCell* cell);
  int GetJoinStartCell(int* column, int* row);
  int GetJoinRange(int* column, int* row, int* last_column, int* last_row);
  int JoinCells(int first_column, int first_row, int last_column, int last_row);
  int UnjoinCells(int column, int row);

  // Selection (while multiple selection is on).
  int SelectCell(int column, int row);
  int SelectRange(int first_column, int first_row, int last_column, int last_row);
  int ClearSelection();
  int EnumFirstSelected(int* column, int* row);
  int EnumNextSelected(int* column, int* row);
  CGridSelection& Selection() { return *selection_; }
  // The grid's popup menu, empty until the program fills it; right clicks open it while the option is on.
  CMenu& PopupMenu() { return popup_menu_; }

  // Repainting through the cell area.
  int RedrawCell(int column, int row);
  int RedrawRow(int row);
  int RedrawColumn(int column);
  int RedrawRange(int first_column, int first_row, int last_column, int last_row);

  int SortByColumn(int column);

  // Editing
  // Open the in-cell editor over the current cell (StartEditAt moves there first); a key > 0 is typed
  // into the editor, so that typing in the cell area replaces the text. 0 editing, 1 not started.
  int StartEdit();
  int StartEditWithKey(UINT key);
  int StartEditAt(int column, int row, UINT key = 0);
  // Finishes nothing itself: moves the edit by the steps (wrapping at the row ends) and starts it again.
  int MoveEditToNext(int column_step, int row_step);
  int FocusEditor();
  CGridEditor& Editor() { return *editor_; }
  CGridListBox& DropList() { return *drop_list_; }
  // Makes the drop list's window in the cell area for the cell: measured from the items, offered to
  // OnCellTypeEvent (102 rectangle, 103 window), filled, shown and focused. nullptr when it cannot be made.
  CWnd* OpenDropListWindow(int column, int row, const std::vector<CString>& items, const RECT& rect, HFONT font);
  int GetOptionWord() const { return option_word_; }

  // Operations
  // Find and replace in the current column through the modeless dialog; 1 when one is open already.
  int FindDialog();
  int ReplaceDialog();
  // The open find or replace dialog, nullptr when none is open.
  CFindReplaceDialog* GetFindDialog() const { return find_dialog_.dialog; }
  // While the dialog is open the current cell keeps its focus frame, so the hits stay visible.
  bool IsFindDialogOpen() const { return find_dialog_open_ != 0; }
  // The number of the registered message "commdlg_FindReplace".
  static UINT FindReplaceMessageId();
  // A request of the dialog ("commdlg_FindReplace"); the grid window routes it here.
  LRESULT OnFindReplaceMessage(WPARAM wparam, LPARAM lparam);
  // Steps of a find, replace or replace-all request (FR_ flags) in the current column; 0.
  int RunFindRequest(const CString& find_what, const CString& replace_with, DWORD flags);
  int FindFirstMatch(int column, const CString& text, int* row);
  int FindNextMatch(int column, const CString& text, int* row);
  int SortByColumns(const int* columns, int count);
  // Cell texts of the selection: tab between the cells of a row, line feed between rows.
  int CopySelection();
  int CutSelection();
  int CopyOrCut(int cut);
  int BuildSelectionText(CString* text);
  int PutClipboardText(const CString& text);
  int GetClipboardText(CString* text);
  int Paste();
  int PasteText(const CString& text);
  CMenu* GetPopupMenu() { return &popup_menu_; }
  int ClearPopupMenu();
  int AddPopupMenuItem(UINT command_id, const char* text);
  int AppendPopupMenuItem(UINT flags, UINT command_id, const char* text);
  int DeletePopupMenuItem(UINT command_id);
  int AutoFitColumns(int first_column, int last_column, int rows);
  int FitColumnsToWidth(int first_column, int last_column);

  // Printing
  CGridPrint& Printer() { return *print_; }
  int SetPrintOption(int option, int value);
  // Stores the value in the print part; 0.
  int SetPrintFlag(int value);
  int SetPrintDialog(CPrintDialog* dialog);
  int SetPrintTitle(const char* text);
  // The page count of the range.
  int PreparePrint(CPrintDialog* dialog, int flags, int first_column, int first_row, int last_column, int last_row);
  // 0 printed, 1 failed.
  int PrintRange(int first_column, int first_row, int last_column, int last_row, int flags);
  int GetPrintInfo(int kind);

  // What the data sources ask of their grid.
  int GetOwnerRowCount() override { return state_.rowCount; }
  int CompareCellsForSort(const CGridCell* a, const CGridCell* b) override { return OnSortCompare(a, b); }

  // The state shared with the child windows, and the windows themselves.
  GridState& State() { return state_; }
  const GridState& State() const { return state_; }
  CGridArea& Area() { return area_; }
  CGridTopHeading& TopHeading() { return top_heading_; }
  CGridSideHeading& SideHeading() { return side_heading_; }
  CGridVScrollBar& VScrollBar() { return v_scroll_bar_; }
  CGridHScrollBar& HScrollBar() { return h_scroll_bar_; }
  CGridCorner& Corner() { return corner_; }
  CGridHint& Hint() { return hint_; }
  CGridTabBar& TabBar() { return tab_bar_; }

  // Cell types
  // Registers a program's type (the grid does not own it); answers the id the type reports.
  int AddCellType(CCellType* type);
  // 0 when a registered type reports the id (its entry is emptied), else 1.
  int RemoveCellType(int id);
  // The first registered type after the standard one with the id; the standard type otherwise. Never null.
  CCellType* GetCellType(int id);
  CCellType* CellTypeOf(const CGridCell& cell) { return GetCellType(cell.GetCellType()); }
  int CellTypeMessage(int id, UINT message, LPARAM parameter);
  int SetCellTypeEditable(int id, int flag);
  // OnSysColorChange of every registered type.
  void NotifyCellTypesOfColorChange();
  // After the current cell moved: OnCellLeave of the old cell's type, the record read anew, OnCellEnter.
  void CellTypesFollowCurrentCell(int old_column, int old_row);

  // Child windows
  // Draws the border lines of the flags inside the rectangle (the pen, else the black stock pen; the 3D
  // frames in white and shadow) and answers the content rectangle in content.
  int DrawBorder(CDC* dc, const RECT* rect, RECT* content, int flags, HPEN pen);
  // The insets of the flags without drawing.
  int InnerBorderRect(RECT* rect, int flags) const;
  // A tab of the tab bar; 0, or 1 when the bar holds its 32 tabs already.
  int AddTab(const char* text, int id);
  CPen& WhitePen() { return *white_pen_; }
  CPen& ShadowPen() { return *shadow_pen_; }
  // While set, left presses and mouse moves of every grid's cell area are ignored, and the next left
  // release only clears it (a click that opened a window leaves its release behind).
  static int ignore_next_release;
  // Sets the flag before a window opens, only while the left button is down: a window opened by a key or
  // by a button's release leaves no release behind, and the next click must count.
  static void IgnoreReleaseOfOpeningClick();

  // Notifications, each with the default the grid relies on.
  virtual int OnScrollRowUpdate(int flag);
  virtual int OnEditDoubleClick(UINT flags, int x, int y);
  virtual void OnGridSetup();
  virtual int OnQueryCellMove(int column, int row, int new_column, int new_row);
  virtual int OnQueryCursorMove(int leftColumn, int topRow, int new_left_column, int new_top_row);
  virtual void OnPastLastRow(int rowCount, int rows_missing, int rows_added);
  virtual void OnBeforeFirstRow(int rowCount, int row);
  virtual int OnQueryColumnResize(int column);
  virtual void OnColumnResizing(int column, int* width);
  virtual void OnColumnResized(int column, int* width);
  virtual int OnQueryRowResize(int row);
  virtual void OnRowResizing(int row, int* height);
  virtual void OnRowResized(int row, int* height);
  virtual int OnQueryTopHeadingResize();
  virtual int OnQuerySideHeadingResize();
  virtual int OnTopHeadingResized(int* height);
  virtual int OnSideHeadingResized(int* width);
  virtual void OnColumnChanged(int old_column, int new_column);
  virtual void OnRowChanged(int old_row, int new_row);
  virtual void OnCellChanged(int old_column, int new_column, int old_row, int new_row);
  virtual void OnLeftColumnChanged(int old_column, int new_column);
  virtual void OnTopRowChanged(int old_row, int new_row);
  virtual void OnCellClick(int column, int row, int down, RECT* rect, POINT* point, int type_result);
  virtual void OnCellRightClick(int column, int row, int down, RECT* rect, POINT* point, int type_result);
  virtual void OnCellDoubleClick(int column, int row, RECT* rect, POINT* point, int type_result);
  virtual void OnTopHeadingClick(int column, int down);
  virtual void OnTopHeadingRightClick(int column, int down);
  virtual void OnTopHeadingDoubleClick(int column);
  virtual void OnSideHeadingClick(int row, int down);
  virtual void OnSideHeadingRightClick(int row, int down);
  virtual void OnSideHeadingDoubleClick(int row);
  virtual void OnCornerClick(int down);
  virtual void OnCornerRightClick(int down);
  virtual void OnCornerDoubleClick();
  virtual void OnGridKeyDown(UINT* key, int type_result);
  // 0 keeps a key from the current cell's type, so that OnGridKeyDown sees it as it came (a list whose
  // Ctrl+Down moves rows takes it before a choice list would open on it).
  virtual int OnQueryCellTypeKey(UINT key);
  virtual void OnGridChar(UINT* character, int type_result);
  virtual void OnEditChange();
  virtual void OnCellRead(int column, int row, CGridCell* cell);
  virtual void OnCellWrite(int column, int row, CGridCell* cell);
  virtual void OnSpareNotification(int, int, int);
  virtual void OnCellTypeEvent(int type_id, int column, int row, int message, LPARAM parameter);
  virtual int OnEditEndKey(UINT key);
  virtual int OnBeginEdit(int column, int row, CWnd* editor);
  virtual int OnEditInput(int column, int row, CWnd* editor, UINT* character);
  virtual void OnEditCancel();
  virtual int OnEditFinish(int column, int row, CWnd* editor);
  virtual int OnEditMoveNext(int column, int row, int* new_column, int* new_row);
  virtual void OnPopupMenuCommand(int column, int row, int section, int command_id);
  virtual int OnPopupMenuQuery(int column, int row, int section);
  virtual int OnSpareQuery(int, int, int);
  virtual int OnVScrollHint(int row, int percent, CGridHint* hint);
  virtual int OnHScrollHint(int column, int percent, CGridHint* hint);
  virtual void OnDrawStart(CDC* dc, int section);
  virtual int OnSortCompare(const CGridCell* first, const CGridCell* second);
  virtual int OnPrepareEdit(int column, int row, RECT* rect, CGridCell* cell, DWORD* style, int spare);
  virtual void OnTabSelected(int id);

  // Messages of the grid window.
  int OnCreate() override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnPaint() override;
  void OnSetFocus(HWND old_focus) override;
  void OnHScroll(UINT code, UINT position, HWND scroll_bar) override;
  void OnVScroll(UINT code, UINT position, HWND scroll_bar) override;
  BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  void CreateChildren();
  // The height of every row in uniform mode (heading rows included), and of new rows.
  void SetCommonRowHeight(int height);
  void SetTopRowNotified(int row);
  // The offset of row k; rows at or beyond the row count count with the default height.
  int64_t RowOffset(int64_t k) const;
  int PageUpTarget(int from_row, int height) const;
  int PageDownTarget(int from_row) const;
  // The slot that holds a data column's cells, by the routing of the first heading row; the column
  // handed to the source comes back in sourceColumn. only_above_zero: the stricter rule of writes.
  CGridDataSource* RoutedSource(int column, int* sourceColumn, bool only_above_zero) const;
  void QueueSelectionRepaint();

  GridState state_;
  std::unique_ptr<CGridMemDataSource> own_source_;
  CGridDataSource* data_sources_[kGridDataSourceSlots] = {};
  int current_source_ = 0;
  std::unique_ptr<CPen> white_pen_;
  std::unique_ptr<CPen> shadow_pen_;
  std::unique_ptr<CGridSelection> selection_;
  int option_word_ = 0;
  CMenu popup_menu_;
  CGridCell scratch_cell_;
  int scroll_look_ahead_ = 1;
  int in_layout_ = 0;

  CGridArea area_;
  CGridTopHeading top_heading_;
  CGridSideHeading side_heading_;
  CGridVScrollBar v_scroll_bar_;
  CGridHScrollBar h_scroll_bar_;
  CGridCorner corner_;
  CGridHint hint_;
  CGridTabBar tab_bar_;

  // Cell types
  // The built-in types and the table of registered ones.
  CellTypeTable cell_types_{&state_, this};

  // Editing
  // Destroyed before the cell area, whose children their windows are.
  std::unique_ptr<CGridEditor> editor_ = std::make_unique<CGridEditor>();
  std::unique_ptr<CGridListBox> drop_list_ = std::make_unique<CGridListBox>();

  // Operations
  // The open dialog deletes itself when its window is gone; one still open goes with the grid.
  struct FindDialogHolder {
    CFindReplaceDialog* dialog = nullptr;
    FindDialogHolder() = default;
    FindDialogHolder(const FindDialogHolder&) = delete;
    FindDialogHolder& operator=(const FindDialogHolder&) = delete;
    ~FindDialogHolder();
  };
  FindDialogHolder find_dialog_;
  int first_search_ = 0;
  int find_dialog_open_ = 0;
  int OpenFindDialog(BOOL find_only);

  // Printing
  std::unique_ptr<CGridPrint> print_ = std::make_unique<CGridPrint>(this);
};
