// The defaults of the grid's notifications: what a program that overrides none of them gets.

#include "common/grid/cell_grid.h"
#include "common/grid/grid_data_source.h"

// Supplies neutral answers for the grid's notifications, so that a program overrides just the ones
// it needs. The void ones do nothing, and those with a result return a fixed number, apart from
// two: the scroll query returns the row now at the top whatever its argument is, and the sort
// comparison is passed on to the data source class. Parameters without a name cannot be touched,
// so nothing is written through the pointers handed in.
int CCellGrid::OnScrollRowUpdate(int) { return state_.topRow; }
int CCellGrid::OnEditDoubleClick(UINT, int, int) { return 0; }
void CCellGrid::OnGridSetup() {}
int CCellGrid::OnQueryCellMove(int, int, int, int) { return 1; }
int CCellGrid::OnQueryCursorMove(int, int, int, int) { return 1; }
void CCellGrid::OnPastLastRow(int, int, int) {}
void CCellGrid::OnBeforeFirstRow(int, int) {}
int CCellGrid::OnQueryColumnResize(int) { return 1; }
// Leaves the int behind the pointer as the caller set it; an override can write another value
// through it.
void CCellGrid::OnColumnResizing(int, int*) {}
void CCellGrid::OnColumnResized(int, int*) {}
int CCellGrid::OnQueryRowResize(int) { return 1; }
void CCellGrid::OnRowResizing(int, int*) {}
void CCellGrid::OnRowResized(int, int*) {}
int CCellGrid::OnQueryTopHeadingResize() { return 1; }
int CCellGrid::OnQuerySideHeadingResize() { return 1; }
int CCellGrid::OnTopHeadingResized(int*) { return 1; }
int CCellGrid::OnSideHeadingResized(int*) { return 1; }
void CCellGrid::OnColumnChanged(int, int) {}
void CCellGrid::OnRowChanged(int, int) {}
void CCellGrid::OnCellChanged(int, int, int, int) {}
void CCellGrid::OnLeftColumnChanged(int, int) {}
void CCellGrid::OnTopRowChanged(int, int) {}
void CCellGrid::OnCellClick(int, int, int, RECT*, POINT*, int) {}
void CCellGrid::OnCellRightClick(int, int, int, RECT*, POINT*, int) {}
void CCellGrid::OnCellDoubleClick(int, int, RECT*, POINT*, int) {}
void CCellGrid::OnTopHeadingClick(int, int) {}
void CCellGrid::OnTopHeadingRightClick(int, int) {}
void CCellGrid::OnTopHeadingDoubleClick(int) {}
void CCellGrid::OnSideHeadingClick(int, int) {}
void CCellGrid::OnSideHeadingRightClick(int, int) {}
void CCellGrid::OnSideHeadingDoubleClick(int) {}
void CCellGrid::OnCornerClick(int) {}
void CCellGrid::OnCornerRightClick(int) {}
void CCellGrid::OnCornerDoubleClick() {}
// The UINT comes by pointer, so an override can replace it; here it stays as passed.
void CCellGrid::OnGridKeyDown(UINT*, int) {}
int CCellGrid::OnQueryCellTypeKey(UINT) { return 1; }
void CCellGrid::OnGridChar(UINT*, int) {}
void CCellGrid::OnEditChange() {}
void CCellGrid::OnCellRead(int, int, CGridCell*) {}
void CCellGrid::OnCellWrite(int, int, CGridCell*) {}
void CCellGrid::OnSpareNotification(int, int, int) {}
void CCellGrid::OnCellTypeEvent(int, int, int, int, LPARAM) {}
int CCellGrid::OnEditEndKey(UINT) { return 1; }
int CCellGrid::OnBeginEdit(int, int, CWnd*) { return 1; }
int CCellGrid::OnEditInput(int, int, CWnd*, UINT*) { return 1; }
void CCellGrid::OnEditCancel() {}
int CCellGrid::OnEditFinish(int, int, CWnd*) { return 1; }
// Answers 1 without writing either int, so the two values the caller put there stand.
int CCellGrid::OnEditMoveNext(int, int, int*, int*) { return 1; }
void CCellGrid::OnPopupMenuCommand(int, int, int, int) {}
int CCellGrid::OnPopupMenuQuery(int, int, int) { return 1; }
int CCellGrid::OnSpareQuery(int, int, int) { return 1; }
int CCellGrid::OnVScrollHint(int, int, CGridHint*) { return 1; }
int CCellGrid::OnHScrollHint(int, int, CGridHint*) { return 1; }
void CCellGrid::OnDrawStart(CDC*, int) {}
// Keeps no order of its own: a change to CompareCellTexts changes this default too.
int CCellGrid::OnSortCompare(const CGridCell* first, const CGridCell* second) {
  return CGridMemDataSource::CompareCellTexts(first, second);
}
// Answers 0, unlike OnBeginEdit and OnEditFinish, which answer 1, and leaves the rectangle, the
// cell and the DWORD as passed.
int CCellGrid::OnPrepareEdit(int, int, RECT*, CGridCell*, DWORD*, int) { return 0; }
void CCellGrid::OnTabSelected(int) {}
