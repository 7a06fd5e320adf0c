// Creation, layout, structure (columns, rows, heading rows), data-source slots and options of the grid.

#include "common/grid/cell_grid.h"

#include <algorithm>

#include "common/grid/grid_data_source.h"
#include "common/grid/grid_selection.h"
#include "gui/dc.h"
#include "gui/gdi.h"
#include "gui/surface.h"
#include "gui/system_metrics.h"
#include "gui_display/input.h"

namespace {

constexpr char kGridClassName[] = "CUG30";
constexpr UINT kWmSysColorChange = 0x0015;

// The class procedure of "CUG30": everything to the built-in default.
class GridClassProcedure : public WindowProcedure {
 public:
  LRESULT Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override {
    return gui::DefaultWindowProc(window, message, wparam, lparam);
  }
};

}  // namespace

GridState::GridState() { headingRowHeights.Resize(1); }
GridState::~GridState() = default;

// Heading rows are numbered downwards from -1, so row -1 is entry 0 of the heading heights and row
// -3 is entry 2. A row outside both ranges gets the default height instead of an error.
int GridState::RowHeight(int row) const {
  if (row >= 0 && row < rowCount) return rowHeights.Size(row);
  if (row < 0 && -row <= headingRowCount) return headingRowHeights.Size(-row - 1);
  return defaultRowHeight();
}

CCellGrid::CCellGrid() {
  state_.vScrollWidth = GetSystemMetrics(SM_CXVSCROLL);
  state_.hScrollHeight = GetSystemMetrics(SM_CYHSCROLL);

  // The grid's own memory source takes slot 0, which is why AddDataSource starts handing out slots
  // at 1 and GetDataSource has something to fall back on for an empty slot.
  own_source_ = std::make_unique<CGridMemDataSource>();
  data_sources_[0] = own_source_.get();
  own_source_->SetOwner(this);

  // The model for columns: SetColumnCountEx copies this cell into the default of each new column,
  // so a later change here does not reach columns that exist already.
  state_.defaultCell = std::make_unique<CGridCell>();
  CGridCell& cell = *state_.defaultCell;
  cell.SetDataType(kGridTypeText);
  cell.SetAlignment(1);
  cell.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
  cell.SetBackColor(GetSysColor(COLOR_WINDOW));
  cell.SetHighlightTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
  cell.SetHighlightBackColor(GetSysColor(COLOR_HIGHLIGHT));
  cell.SetBorderStyle(kGridBorderRight | kGridBorderBottom);
  cell.SetReadOnly(0);
  state_.headingDefault = std::make_unique<CGridCell>();
  CGridCell& heading = *state_.headingDefault;
  heading.SetBorderStyle(kGridBorderRaised);
  heading.SetTextColor(RGB(0, 0, 0));
  heading.SetBackColor(GetSysColor(COLOR_BTNFACE));
  heading.SetAlignment(kGridAlignCenter | kGridAlignVCenter);
  // The corner cell is also the model for new heading cells, which SetColumnCountEx makes as
  // copies of it.
  state_.cornerCell = std::make_unique<CGridCell>();
  state_.currentCellRecord = std::make_unique<CGridCell>();

  white_pen_ = std::make_unique<CPen>();
  white_pen_->CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
  shadow_pen_ = std::make_unique<CPen>();
  shadow_pen_->CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  // The view holds addresses of the state's fields, not their values. The selection thus follows
  // each change of the current cell or column count without being told, but state_ must stay where
  // it is for as long as the selection lives.
  CGridSelectionView view;
  view.currentColumn = &state_.currentColumn;
  view.currentRow = &state_.currentRow;
  view.columnCount = &state_.columnCount;
  view.highlightRow = &state_.highlightRow;
  view.leftColumn = &state_.leftColumn;
  selection_ = std::make_unique<CGridSelection>(view);
  popup_menu_.CreatePopupMenu();

  // The children are linked to the state before any of their windows exists, so that
  // CreateChildren works on children that already know their grid.
  for (GridChildLink* child : std::initializer_list<GridChildLink*>{
           &area_, &top_heading_, &side_heading_, &v_scroll_bar_, &h_scroll_bar_, &corner_, &hint_, &tab_bar_})
    child->SetGrid(&state_, this);
}

CCellGrid::~CCellGrid() {
  // The windows go while every member still lives: their last messages reach a whole grid.
  DestroyWindow();
}

int CCellGrid::RegisterGridClass() {
  if (!gui::IsWindowClassRegistered(kGridClassName))
    gui::RegisterWindowClass(kGridClassName, [] { return std::make_unique<GridClassProcedure>(); });
  return 1;
}

int CCellGrid::CreateGrid(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  // Creating the window runs OnCreate, which makes the children, so OnGridSetup finds a complete
  // grid and can set columns, rows and cells.
  const BOOL created = Create(nullptr, "", style, rect, parent, id);
  if (created) OnGridSetup();
  return created;
}

// The dialog's control exists already, so no creation message arrives here. The steps of OnCreate,
// taking the parent's font and making the children, are therefore done by hand before OnGridSetup.
int CCellGrid::AttachToDialogItem(CWnd* parent, UINT id) {
  if (!SubclassDlgItem(id, parent)) return 0;
  ModifyStyle(0, WS_CLIPCHILDREN | WS_BORDER | WS_TABSTOP);
  state_.font = parent->GetFontHandle();
  CreateChildren();
  OnGridSetup();
  return 0;
}

BOOL CCellGrid::CreateEx(DWORD ex_style, LPCSTR class_name, LPCSTR title, DWORD style, const RECT& rect,
                         CWnd* parent_or_owner, UINT id) {
  // Clipping the children is forced on whatever style the caller gives, so the grid's own
  // background is not painted over them.
  return CWnd::CreateEx(ex_style, class_name, title, style | WS_CLIPCHILDREN, rect, parent_or_owner, id);
}

int CCellGrid::OnCreate() {
  // The font has to be in the state before the children are made, because CreateChildren already
  // ends in a layout and a repaint.
  if (CWnd* parent = GetParent()) state_.font = parent->GetFontHandle();
  CreateChildren();
  return 0;
}

void CCellGrid::CreateChildren() {
  area_.CreateChild(this);
  top_heading_.CreateChild(this);
  side_heading_.CreateChild(this);
  corner_.CreateChild(this);
  v_scroll_bar_.CreateChild(this);
  h_scroll_bar_.CreateChild(this);
  hint_.CreateChild(this);
  tab_bar_.CreateChild(this);
  LayoutChildren();
}

// Works in two passes, because the scroll bars depend on the cell area and the cell area on the
// scroll bars. The first pass assumes both bars are there and lets the limits decide which are
// needed; the second gives the room of an absent bar back to the cells. With a client width of
// 800, a bar of 17 and a side heading of 40, the limits are worked out for 743 pixels, and the
// cells get 760 if no vertical bar is shown.
void CCellGrid::LayoutChildren() {
  // While this is set, a change of a scroll bar in the two limit updates does not start another
  // layout from within this one.
  in_layout_ = 1;
  CRect client;
  if (m_hWnd) GetClientRect(&client);
  const int width = client.Width();
  const int height = client.Height();
  state_.cellAreaWidth = width - state_.vScrollWidth - state_.sideHeadingWidth;
  state_.cellAreaHeight = height - state_.topHeadingHeight - state_.hScrollHeight;
  UpdateColumnLimits();
  UpdateRowLimits();

  const int v_bar = state_.vScrollShown ? state_.vScrollWidth : 0;
  // The bottom strip stays as long as the tab bar has a width, even when the columns need no
  // scrolling.
  const int h_bar = (state_.hScrollShown || state_.tabBarWidth > 0) ? state_.hScrollHeight : 0;
  state_.cellAreaWidth = width - v_bar - state_.sideHeadingWidth;
  state_.cellAreaHeight = height - state_.topHeadingHeight - h_bar;

  auto place = [](CWnd& child, int x, int y, int w, int h) {
    // A window smaller than its headings and bars gives negative sizes, which are cut to 0.
    // Children without a window yet are passed over.
    if (child.m_hWnd) child.MoveWindow(x, y, std::max(w, 0), std::max(h, 0));
  };
  place(area_, state_.sideHeadingWidth, state_.topHeadingHeight, state_.cellAreaWidth, state_.cellAreaHeight);
  place(top_heading_, state_.sideHeadingWidth, 0, width - v_bar - state_.sideHeadingWidth, state_.topHeadingHeight);
  place(side_heading_, 0, state_.topHeadingHeight, state_.sideHeadingWidth, height - h_bar - state_.topHeadingHeight);
  place(v_scroll_bar_, width - v_bar, 0, v_bar, height - h_bar);
  // The tab bar and the horizontal scroll bar share the bottom strip: the scroll bar begins where
  // the tab bar ends.
  place(h_scroll_bar_, state_.tabBarWidth, height - h_bar, width - v_bar - state_.tabBarWidth, h_bar);
  place(tab_bar_, 0, height - h_bar, state_.tabBarWidth, h_bar);
  place(corner_, 0, 0, state_.sideHeadingWidth, state_.topHeadingHeight);

  // Previous and current position are made equal, so no scroll distance is left over from before
  // the layout.
  state_.previousLeftColumn = state_.leftColumn;
  state_.previousTopRow = state_.topRow;
  in_layout_ = 0;
  RepaintAll();
}

void CCellGrid::UpdateRowLimits() {
  const GridAxis& rows = state_.rowHeights;
  const int count = state_.rowCount;
  // The smallest top row that still shows the last row: the walk up from the end stops at the first row
  // that no longer fits.
  int limit = 0;
  if (count > 0) {
    // With 100 rows of 18 pixels and an area of 540, 1800 - 540 = 1260 and LowerBound gives 70:
    // rows 70 to 99 just fill the area. When all rows fit, the difference is 0 or less and the
    // limit stays 0.
    const int k = rows.LowerBound(rows.Offset(count) - state_.cellAreaHeight);
    if (k > 0) limit = std::min(k - 1, count - 1) + 1;
    // A last row taller than the area would put the limit past the end; it must still be able to
    // become the top row.
    if (limit >= count) limit = count - 1;
    limit = std::max(limit, 0);
  }
  state_.maxTopRow = limit;
  // A smaller limit, after rows were removed or the window grew, pulls the top row back with it.
  if (state_.topRow > limit) SetTopRowNotified(limit);
  const int shown = limit > 0 ? 1 : 0;
  if (shown != state_.vScrollShown) {
    state_.vScrollShown = shown;
    // Showing or hiding the bar changes the room for the cells, so the children are laid out
    // again. Inside a layout this is left out, as LayoutChildren reads the new flag itself right
    // after.
    if (!in_layout_) LayoutChildren();
  }
}

// The same calculation as UpdateRowLimits, for widths. The left column is corrected directly,
// without the notification the top row gets.
void CCellGrid::UpdateColumnLimits() {
  const GridAxis& columns = state_.columnWidths;
  const int count = state_.columnCount;
  int limit = 0;
  if (count > 0) {
    const int k = columns.LowerBound(columns.Offset(count) - state_.cellAreaWidth);
    if (k > 0) limit = std::min(k - 1, count - 1) + 1;
    if (limit >= count) limit = count - 1;
    limit = std::max(limit, 0);
  }
  state_.maxLeftColumn = limit;
  if (state_.leftColumn > limit) state_.leftColumn = limit;
  const int shown = limit > 0 ? 1 : 0;
  if (shown != state_.hScrollShown) {
    state_.hScrollShown = shown;
    if (!in_layout_) LayoutChildren();
  }
}

// Updates the children without marking them as changed in full; InvalidateAll does that first. The
// hint and the tab bar take part in neither. The window checks let both run before the grid is
// created.
void CCellGrid::RepaintAll() {
  if (area_.m_hWnd) area_.Update();
  if (top_heading_.m_hWnd) top_heading_.Update();
  if (side_heading_.m_hWnd) side_heading_.Update();
  if (corner_.m_hWnd) corner_.Update();
  if (v_scroll_bar_.m_hWnd) v_scroll_bar_.Update();
  if (h_scroll_bar_.m_hWnd) h_scroll_bar_.Update();
}

int CCellGrid::InvalidateAll() {
  for (CWnd* child :
       std::initializer_list<CWnd*>{&area_, &top_heading_, &side_heading_, &v_scroll_bar_, &h_scroll_bar_, &corner_})
    if (child->m_hWnd) child->Invalidate(TRUE);
  RepaintAll();
  return 0;
}

int CCellGrid::SetTopHeadingHeight(int height) {
  if (height < 0) return 1;
  // With separate heights, the first heading row takes the whole new heading height; the other
  // heading rows keep theirs.
  if (!state_.headingRowHeights.IsUniform() && state_.headingRowCount > 0) state_.headingRowHeights.SetSize(0, height);
  state_.topHeadingHeight = height;
  LayoutChildren();
  return 0;
}

int CCellGrid::SetSideHeadingWidth(int width) {
  if (width < 0) return 1;
  state_.sideHeadingWidth = width;
  LayoutChildren();
  return 0;
}

int CCellGrid::SetVScrollWidth(int width) {
  if (width < 0) return 1;
  state_.vScrollWidth = width;
  LayoutChildren();
  return 0;
}

int CCellGrid::SetHScrollHeight(int height) {
  if (height < 0) return 1;
  state_.hScrollHeight = height;
  LayoutChildren();
  return 0;
}

int CCellGrid::SetDefaultFont(HFONT font) {
  state_.font = font;
  // The hint is handed the font itself, in addition to the one kept in the state.
  hint_.SetFont(font);
  RepaintAll();
  return 0;
}

int CCellGrid::SetTabBarWidth(int width) {
  // The width is merely stored; it shows with the next LayoutChildren.
  state_.tabBarWidth = width;
  return 0;
}

// ---- columns ----

int CCellGrid::SetColumnCount(int count) { return SetColumnCountEx(count, 1, 0); }

// Brings everything kept per column to the new count: widths, column defaults and heading cells. A
// keep_heading_rows above 0 limits which heading rows keep their cells, and 0 sets no such limit.
// Data cells are not touched, as they belong to the data source.
int CCellGrid::SetColumnCountEx(int count, int redraw, int keep_heading_rows) {
  if (count < 0) return 1;
  const int old_count = state_.columnCount;
  if (redraw) area_.ChangeList().AddRange(old_count, 0, count - 1, state_.rowCount - 1);

  state_.columnWidths.Resize(count);
  state_.columnDefaults.resize(count);
  for (int c = old_count; c < count; ++c) state_.columnDefaults[c] = std::make_unique<CGridCell>(*state_.defaultCell);

  // Heading cells: the old array may hold another number of heading rows (SetHeadingRowCountEx).
  std::vector<std::unique_ptr<CGridCell>> old = std::move(state_.headingCells);
  // The number of old heading rows comes from the array's size, since SetHeadingRowCountEx has
  // already changed headingRowCount when it calls here. With 10 old columns, 20 cells mean 2 rows.
  const int old_rows = old_count > 0 ? static_cast<int>(old.size()) / old_count : 0;
  const int rows = state_.headingRowCount;
  std::vector<std::unique_ptr<CGridCell>> cells(static_cast<std::size_t>(count) * rows);
  for (int h = 0; h < rows; ++h) {
    for (int c = 0; c < count; ++c) {
      // The array lies row by row, so its cells change places with the column count. Going from 3
      // to 4 columns, heading row 1, column 2 moves from index 1 * 3 + 2 = 5 to 1 * 4 + 2 = 6.
      // Cells with no old counterpart are made new.
      const bool take_over = c < old_count && h < old_rows && !(keep_heading_rows > 0 && h >= keep_heading_rows);
      auto& target = cells[static_cast<std::size_t>(h) * count + c];
      if (take_over)
        target = std::move(old[static_cast<std::size_t>(h) * old_count + c]);
      else
        target = std::make_unique<CGridCell>(*state_.cornerCell);
    }
  }
  state_.headingCells = std::move(cells);
  // The count is set before the current column is corrected, so SyncCurrentCell already sees the
  // new shape.
  state_.columnCount = count;

  if (count > 0) {
    if (state_.currentColumn >= count) {
      state_.currentColumn = count - 1;
      SyncCurrentCell();
    } else if (state_.currentColumn < 0) {
      state_.currentColumn = 0;
      SyncCurrentCell();
    }
  } else {
    // Without columns the positions return to 0, not to -1, so they are valid again as soon as a
    // column is added.
    state_.currentColumn = state_.previousColumn = 0;
    state_.leftColumn = state_.previousLeftColumn = 0;
  }
  UpdateColumnLimits();
  if (redraw) RepaintAll();
  return 0;
}

int CCellGrid::SetColumnWidth(int column, int width) {
  if (column < 0 || column >= state_.columnCount || width < 0) return 1;
  state_.columnWidths.SetSize(column, width);
  UpdateColumnLimits();
  InvalidateAll();
  return 0;
}

int CCellGrid::GetColumnWidth(int column, int* width) const {
  // A null width is allowed and leaves just the check that the column exists.
  if (column < 0 || column >= state_.columnCount) return 1;
  if (width) *width = state_.columnWidths.Size(column);
  return 0;
}

int CCellGrid::SetDefaultColumnWidth(int width) {
  if (width <= 0) return 1;
  state_.columnWidths.SetDefaultSize(width);
  InvalidateAll();
  return 0;
}

// The data source goes first, and the grid changes its own shape only when the source answers 0.
// Without a source the answer is -1, for a column out of range 2. A column equal to the count is
// allowed and inserts at the end.
int CCellGrid::InsertColumn(int column) {
  if (column < 0 || column > state_.columnCount) return 2;
  CGridDataSource* source = CurrentDataSource();
  const int result = source ? source->InsertColumn(column) : -1;
  if (result == 0) {
    SetColumnCount(state_.columnCount + 1);
    const int last = state_.columnCount - 1;
    // The new column's width, default and heading cells were made at the end: move them in place.
    const int width = state_.columnWidths.Size(last);
    state_.columnWidths.Erase(last);
    state_.columnWidths.Insert(column, width);
    auto& defaults = state_.columnDefaults;
    // Rotating moves the last entry to its place and shifts those behind it by one: A B C N with
    // column 1 becomes A N B C. The heading cells go the same way, one heading row at a time.
    std::rotate(defaults.begin() + column, defaults.begin() + last, defaults.end());
    for (int h = 0; h < state_.headingRowCount; ++h) {
      auto row = state_.headingCells.begin() + static_cast<std::ptrdiff_t>(h) * state_.columnCount;
      std::rotate(row + column, row + last, row + last + 1);
    }
    // Columns behind the new one moved on, so the current column follows its cell. Inserting at
    // the current column itself leaves the number alone, and the new column becomes the current
    // one.
    if (column < state_.currentColumn) MoveCurrentColumn(kMoveLineDown);
  }
  InvalidateAll();
  return result;
}

int CCellGrid::AppendColumn() {
  CGridDataSource* source = CurrentDataSource();
  const int result = source ? source->AppendColumn() : -1;
  // The new entries are made at the end, where they belong, so nothing has to be moved as in
  // InsertColumn.
  if (result == 0) SetColumnCount(state_.columnCount + 1);
  RepaintAll();
  return result;
}

int CCellGrid::DeleteColumn(int column) {
  if (column < 0 || column >= state_.columnCount) return 2;
  CGridDataSource* source = CurrentDataSource();
  const int result = source ? source->DeleteColumn(column) : -1;
  if (result == 0) {
    // The deleted column's width, default and heading cells are first moved to the end, where
    // SetColumnCount then cuts them off: deleting column 1 of A B C D gives A C D B, then A C D.
    // The rotation has to come first, because its index arithmetic uses the old column count.
    const int last = state_.columnCount - 1;
    const int width = state_.columnWidths.Size(column);
    state_.columnWidths.Erase(column);
    state_.columnWidths.Insert(last, width);
    auto& defaults = state_.columnDefaults;
    std::rotate(defaults.begin() + column, defaults.begin() + column + 1, defaults.end());
    for (int h = 0; h < state_.headingRowCount; ++h) {
      auto row = state_.headingCells.begin() + static_cast<std::ptrdiff_t>(h) * state_.columnCount;
      std::rotate(row + column, row + column + 1, row + last + 1);
    }
    SetColumnCount(last);
    if (column < state_.currentColumn) MoveCurrentColumn(kMoveLineUp);
  }
  InvalidateAll();
  return result;
}

// ---- rows ----

void CCellGrid::SetCommonRowHeight(int height) {
  state_.rowHeights.SetDefaultSize(height);
  state_.headingRowHeights.SetDefaultSize(height);
}

int CCellGrid::SetRowCount(int count) { return SetRowCountEx(count, 1); }

int CCellGrid::SetRowCountEx(int count, int redraw) {
  if (count < 0) return 1;
  state_.rowCount = count;
  // From the threshold on, one height serves all rows instead of one per row. The switch comes
  // before the resize, so no table of single heights is made for so many rows. Falling below the
  // threshold later does not switch back; SetUniformRowHeights does that on request.
  if (!state_.uniformRowHeights && count >= kUniformRowThreshold) {
    state_.uniformRowHeights = 1;
    state_.rowHeights.SwitchToUniform();
    state_.headingRowHeights.SwitchToUniform();
  }
  state_.rowHeights.Resize(count);
  if (count > 0) {
    if (state_.topRow >= count) SetTopRowNotified(count - 1);
    if (state_.currentRow >= count) {
      state_.currentRow = count - 1;
      SyncCurrentCell();
    } else if (state_.currentRow < 0) {
      state_.currentRow = 0;
      SyncCurrentCell();
    }
  } else {
    // With no rows left the top row is set directly, not through SetTopRowNotified, so the scroll
    // update has to be called here.
    state_.currentRow = state_.previousRow = 0;
    state_.topRow = state_.previousTopRow = 0;
    OnScrollRowUpdate(kScrollRowUpdateFlag);
  }
  UpdateRowLimits();
  if (redraw) InvalidateAll();
  return 0;
}

int CCellGrid::SetRowHeight(int row, int height) {
  if (row < 0 || row >= state_.rowCount || height < 0) return 1;
  // With uniform heights there is no height for a single row: the value applies to all rows, the
  // heading rows included.
  if (state_.uniformRowHeights)
    SetCommonRowHeight(height);
  else
    state_.rowHeights.SetSize(row, height);
  UpdateRowLimits();
  InvalidateAll();
  return 0;
}

int CCellGrid::GetRowHeight(int row, int* height) const {
  // A row out of range is not an error here, unlike in GetColumnWidth: it gets the default height.
  if (height) *height = (row >= 0 && row < state_.rowCount) ? state_.rowHeights.Size(row) : state_.defaultRowHeight();
  return 0;
}

int CCellGrid::SetDefaultRowHeight(int height) {
  if (height < 0) return 1;
  SetCommonRowHeight(height);
  // In uniform mode every row changed: the scroll limit with them.
  if (state_.uniformRowHeights) UpdateRowLimits();
  InvalidateAll();
  return 0;
}

// Only the value 1 turns uniform heights on; any other value asks for a height per row.
int CCellGrid::SetUniformRowHeights(int flag) {
  if (flag == 1) {
    state_.uniformRowHeights = 1;
    state_.rowHeights.SwitchToUniform();
    state_.headingRowHeights.SwitchToUniform();
  } else {
    // Refused for this many rows, since SetRowCountEx below would switch straight back to uniform
    // heights.
    if (state_.rowCount >= kUniformRowThreshold) return 1;
    if (state_.uniformRowHeights) {
      state_.uniformRowHeights = 0;
      state_.rowHeights.SwitchToPerItem();
      state_.headingRowHeights.SwitchToPerItem();
    }
    // Setting the unchanged count again brings the row heights to the right length after the
    // switch. The flag must be cleared before this.
    SetRowCountEx(state_.rowCount, 0);
  }
  UpdateRowLimits();
  InvalidateAll();
  return 0;
}

int CCellGrid::InsertRow(int row) {
  if (row < 0 || row > state_.rowCount) return 2;
  CGridDataSource* source = CurrentDataSource();
  const int result = source ? source->InsertRow(row) : -1;
  if (result == 0) {
    SetRowCount(state_.rowCount + 1);
    // SetRowCount added the new height at the end, so it is moved to the inserted row. Uniform
    // heights have nothing to move.
    if (!state_.uniformRowHeights) {
      const int last = state_.rowCount - 1;
      const int height = state_.rowHeights.Size(last);
      state_.rowHeights.Erase(last);
      state_.rowHeights.Insert(row, height);
      // The total height is the same, but other rows now stand at the end, and their heights
      // decide the scroll limit.
      UpdateRowLimits();
    }
    if (row < state_.currentRow) MoveCurrentRow(kMoveLineDown);
  }
  InvalidateAll();
  return result;
}

int CCellGrid::AppendRow() {
  CGridDataSource* source = CurrentDataSource();
  const int result = source ? source->AppendRow() : -1;
  if (result == 0) SetRowCount(state_.rowCount + 1);
  InvalidateAll();
  return result;
}

int CCellGrid::DeleteRow(int row) {
  if (row < 0 || row >= state_.rowCount) return 2;
  CGridDataSource* source = CurrentDataSource();
  const int result = source ? source->DeleteRow(row) : -1;
  if (result == 0) {
    // The height goes while the row still has its old number; shortening the axis alone would drop
    // the last row's height instead.
    state_.rowHeights.Erase(row);
    SetRowCountEx(state_.rowCount - 1, 0);
    if (row < state_.currentRow) MoveCurrentRow(kMoveLineUp);
  }
  // Makes the previous top row the current one, so that a top row corrected by the deletion does
  // not look like a scroll.
  state_.previousTopRow = state_.topRow;
  InvalidateAll();
  return result;
}

int CCellGrid::DeleteCell(int column, int row) {
  GetCell(column, row, &scratch_cell_);
  CGridDataSource* source = CurrentDataSource();
  return source ? source->DeleteCell(column, row) : -1;
}

// ---- heading rows ----

int CCellGrid::SetHeadingRowCount(int count) { return SetHeadingRowCountEx(count, 1); }

int CCellGrid::SetHeadingRowCountEx(int count, int redraw) {
  if (count < 0) return 1;
  if (!state_.uniformRowHeights && count >= kUniformRowThreshold) {
    state_.uniformRowHeights = 1;
    state_.rowHeights.SwitchToUniform();
    state_.headingRowHeights.SwitchToUniform();
  }
  // The heights and the heading row count are changed before the columns are set again with their
  // unchanged count, which rebuilds the heading cells. The old count goes along as
  // keep_heading_rows: from 1 to 2 heading rows with 5 columns, the 5 old cells are kept and the
  // second row gets new ones. From 0 heading rows there are no old cells to keep.
  state_.headingRowHeights.Resize(count);
  const int old_count = state_.headingRowCount;
  state_.headingRowCount = count;
  SetColumnCountEx(state_.columnCount, redraw, old_count);
  return 0;
}

int CCellGrid::SetHeadingRowHeight(int row, int height) {
  if (row >= 0 || -row > state_.headingRowCount || height < 0) return 1;
  if (state_.uniformRowHeights) {
    SetCommonRowHeight(height);
    UpdateRowLimits();  // every data row changed with it
  } else {
    // Heading row -1 is entry 0, row -2 entry 1. A single heading row cannot be higher than the
    // whole top heading, so greater heights are cut to it.
    state_.headingRowHeights.SetSize(-row - 1, std::min(height, state_.topHeadingHeight));
  }
  InvalidateAll();
  return 0;
}

int CCellGrid::GetHeadingRowHeight(int row, int* height) const {
  if (row >= 0 || -row > state_.headingRowCount) return 1;
  if (height) *height = state_.headingRowHeights.Size(-row - 1);
  return 0;
}

// ---- data sources ----

int CCellGrid::AddDataSource(CGridDataSource* source) {
  for (int slot = 0; slot < kGridDataSourceSlots; ++slot) {
    if (!data_sources_[slot]) {
      data_sources_[slot] = source;
      if (source) source->SetOwner(this);
      return slot;
    }
  }
  return -1;
}

CGridDataSource* CCellGrid::GetDataSource(int slot) const {
  if (slot < 0 || slot >= kGridDataSourceSlots) return nullptr;
  // An empty slot answers with the source in slot 0; only a number out of range gives null without
  // a look at the slots.
  return data_sources_[slot] ? data_sources_[slot] : data_sources_[0];
}

int CCellGrid::SetCurrentDataSource(int slot) {
  if (slot < 0 || slot >= kGridDataSourceSlots || !data_sources_[slot]) return 1;
  // Changes just which source is asked. The column and row counts and the headings stay as they
  // are until UseDataSource is called.
  current_source_ = slot;
  return 0;
}

int CCellGrid::RemoveDataSource(int slot) {
  if (slot < 0 || slot >= kGridDataSourceSlots) return 1;
  // Frees the slot for the next AddDataSource; the source object itself is not deleted.
  data_sources_[slot] = nullptr;
  return 0;
}

// Takes the column count, row count and heading names from the source in the slot, without making
// it the current one. An empty slot answers 1 and a source without columns 2, both before the grid
// is changed.
int CCellGrid::UseDataSource(int slot) {
  if (slot < 0 || slot >= kGridDataSourceSlots) return 0;
  CGridDataSource* source = data_sources_[slot];
  if (!source) return 1;
  const int columns = source->GetColumnCount();
  if (columns <= 0) return 2;
  // Both counts are set without redrawing; the single InvalidateAll at the end covers them and the
  // names.
  SetColumnCountEx(columns, 0, 0);
  const int rows = source->GetRowCount();
  // A negative row count leaves the grid's present count as it is, while 0 empties the grid.
  if (rows >= 0) SetRowCountEx(rows, 0);
  if (state_.headingRowCount > 0) {
    for (int c = 0; c < columns; ++c) {
      CString name;
      // Names go into heading row -1. A column whose name the source does not deliver keeps the
      // heading text it had.
      if (source->GetColumnName(c, name) == 0) state_.HeadingCell(c, -1)->SetText(name);
    }
  }
  InvalidateAll();
  return 0;
}

int CCellGrid::SortByColumn(int column) {
  CGridDataSource* source = CurrentDataSource();
  return source ? source->SortByColumn(column) : -1;
}

// ---- options ----

int CCellGrid::SetHighlightRow(int flag) {
  state_.highlightRow = flag ? 1 : 0;
  // A running multiple selection changes at once between whole rows and cells; otherwise
  // SetMultiSelect picks the mode when it is turned on.
  if (state_.multiSelect) selection_->SetMode(state_.highlightRow ? kGridSelectRows : kGridSelectCells);
  return 0;
}

int CCellGrid::SetMultiSelect(int flag) {
  if (flag) {
    state_.multiSelect = 1;
    selection_->SetMode(state_.highlightRow ? kGridSelectRows : kGridSelectCells);
    // The first block starts at the current cell, after the mode is set, so there is an anchor
    // from which a selection can grow.
    selection_->StartBlock(state_.currentColumn, state_.currentRow);
  } else {
    state_.multiSelect = 0;
    // The selection is cleared before its mode is switched off.
    ClearSelection();
    selection_->SetMode(kGridSelectOff);
  }
  return 0;
}

int CCellGrid::SetBorder3DWidth(int count) {
  if (count < 0 || count > 8) return 1;
  state_.border3DWidth = count;
  return 0;
}

int CCellGrid::SetPainting(int flag) {
  if (flag == 1) {
    state_.painting = 1;
    // Turning painting on redraws the whole grid, to show what changed while it was off.
    InvalidateAll();
  } else {
    state_.painting = 0;
  }
  return 0;
}

int CCellGrid::SetVScrollMode(int mode) {
  if (mode < 0 || mode > 2) return 1;
  state_.vScrollMode = mode;
  if (v_scroll_bar_.m_hWnd) v_scroll_bar_.Update();
  return 0;
}

int CCellGrid::SetHScrollMode(int mode) {
  if (mode < 0 || mode > 1) return 1;
  state_.hScrollMode = mode;
  if (h_scroll_bar_.m_hWnd) h_scroll_bar_.Update();
  return 0;
}

int CCellGrid::SetOptionFlag(int flag) {
  // In spite of its general name, this flag enables the popup menu.
  state_.popupMenuEnabled = flag ? 1 : 0;
  return 0;
}

int CCellGrid::SetOnOffOption1(int flag) {
  state_.on_off_option1 = flag ? 1 : 0;
  return 0;
}

int CCellGrid::SetVScrollHint(int flag) {
  state_.vScrollHint = flag ? 1 : 0;
  return 0;
}

int CCellGrid::SetHScrollHint(int flag) {
  state_.hScrollHint = flag ? 1 : 0;
  return 0;
}

int CCellGrid::SetDragScrollMode(int mode) {
  if (mode < 0 || mode > 3) return 1;
  state_.dragScrollMode = mode;
  return 0;
}

int CCellGrid::SetSpareValue(int value) {
  if (value < 0) return 1;
  state_.spare_value = value;
  return 0;
}

int CCellGrid::SetKeyRepeatDivisor(int value) {
  if (value < 0) return 1;
  state_.keyRepeatDivisor = value;
  return 0;
}

int CCellGrid::SetHookDelay(int value) {
  if (value < 0) return 1;
  state_.hook_delay = value;
  return 0;
}

int CCellGrid::SetDoubleBuffer(int flag) {
  // Unlike the flags above, a value other than 0 or 1 is refused, not turned into 1. The cell area
  // does the actual switching, and its answer is passed on.
  if (flag < 0 || flag > 1) return 1;
  state_.doubleBuffer = flag;
  return area_.SetDoubleBuffer(flag);
}

int CCellGrid::SetLockedColumns(int count) {
  // Locking all columns is allowed, and 0 locks none.
  if (count < 0 || count > state_.columnCount) return 1;
  state_.lockedColumns = count;
  InvalidateAll();
  return 0;
}

int CCellGrid::SetOptionWord(int value) {
  option_word_ = value;
  return 0;
}

int CCellGrid::SetColumnRouting(int flag) {
  state_.columnRouting = flag;
  return 0;
}

int CCellGrid::SetDrawMode(int mode) {
  if (mode < 0 || mode > 3) return 1;
  state_.drawMode = mode;
  return 0;
}

// ---- messages ----

void CCellGrid::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  LayoutChildren();
}

void CCellGrid::OnPaint() {
  // Only the square between the scroll bars shows through the children: what they cover is left out,
  // as a window that clips its children paints.
  CPaintDC dc(this);
  for (CWnd* child : std::initializer_list<CWnd*>{&area_, &top_heading_, &side_heading_, &v_scroll_bar_, &h_scroll_bar_,
                                                  &tab_bar_, &corner_}) {
    if (!child->m_hWnd || !child->IsWindowVisible()) continue;
    CRect covered;
    child->GetWindowRect(&covered);
    // GetWindowRect gives screen coordinates, but the clip region works in the grid's own.
    ScreenToClient(&covered);
    dc.ExcludeClipRect(&covered);
  }
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
}

void CCellGrid::OnSetFocus(HWND old_focus) {
  CWnd::OnSetFocus(old_focus);
  // The grid window does not keep the focus for itself: it goes on to the cell area as soon as
  // that has a window.
  if (area_.m_hWnd) area_.SetFocus();
  SyncCurrentCell();
}

// Scroll messages that reach the grid are passed to the bars' own handlers, so they and the mouse
// wheel take the same path.
void CCellGrid::OnHScroll(UINT code, UINT position, HWND) { h_scroll_bar_.HandleScroll(code, position); }

void CCellGrid::OnVScroll(UINT code, UINT position, HWND) { v_scroll_bar_.HandleScroll(code, position); }

BOOL CCellGrid::OnMouseWheel(UINT flags, short delta, CPoint point) {
  if (delta == 0) return CWnd::OnMouseWheel(flags, delta, point);
  // Each wheel message scrolls one line, however large its delta; just the sign counts, with a
  // negative delta scrolling down.
  v_scroll_bar_.HandleScroll(delta < 0 ? SB_LINEDOWN : SB_LINEUP, 0);
  return 1;
}

LRESULT CCellGrid::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_MOUSEACTIVATE:
      // Activates the window and still lets the click through, so the first click into an inactive
      // window already reaches a cell.
      return MA_ACTIVATE;
    case kWmSysColorChange: {
      // The default handling runs first and its result is kept; the cell types are told of the new
      // colors afterwards.
      const LRESULT result = CWnd::WindowProc(message, wparam, lparam);
      NotifyCellTypesOfColorChange();
      return result;
    }
    default:
      // The id of the find and replace message comes from a function call, so it cannot be a case
      // label and is compared here.
      if (message == FindReplaceMessageId()) return OnFindReplaceMessage(wparam, lparam);
      return CWnd::WindowProc(message, wparam, lparam);
  }
}
