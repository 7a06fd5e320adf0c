#pragma once
// The child windows of a grid: the cell area, the top and side headings, the corner, the tab bar, the
// hint and the two scroll bars. Each holds a pointer to the grid's state record and to the grid, set by
// the grid before it creates them, and brings itself up to date when the grid asks (RepaintAll).

#include <memory>
#include <vector>

#include "common/grid/grid_cell.h"
#include "common/grid/grid_change_list.h"
#include "framework/cstring.h"
#include "gui/surface.h"
#include "gui/wnd.h"
#include "gui_display/scroll_bar.h"

class CBitmap;
class CCellGrid;
class CCellType;
class CDC;
class CFont;
struct GridState;

// Control ids of the children inside the grid window.
enum GridChildId : UINT {
  kGridAreaId = 1,
  kGridTopHeadingId = 2,
  kGridSideHeadingId = 3,
  kGridCornerId = 4,
  kGridVScrollId = 5,
  kGridHScrollId = 6,
  kGridHintId = 7,
  kGridTabBarId = 8,
};

// The link of a child window to its grid.
class GridChildLink {
 public:
  void SetGrid(GridState* state, CCellGrid* grid) {
    state_ = state;
    grid_ = grid;
  }

 protected:
  GridState* state_ = nullptr;
  CCellGrid* grid_ = nullptr;
};

namespace grid_detail {
BOOL CreatePlainChild(CWnd& window, CWnd* parent, UINT id, DWORD style);
// The modifier bits (MK_SHIFT, MK_CONTROL) held right now.
UINT HeldModifiers();
// Moves what the window shows by (dx, dy), in the bitmap too when given, and invalidates the strips that
// came into view; false, with nothing moved, when the distance is the window's size or more or a paint
// is still due (its pixels would move without it).
bool MoveDrawn(CWnd& window, int64_t dx, int64_t dy, CBitmap* bitmap = nullptr);
}  // namespace grid_detail

// The pause between two steps of the drag auto-scroll, in which the loop serves the other windows.
inline constexpr int kGridAutoScrollStepMs = 30;
// Command ids of popup menu items begin here.
inline constexpr UINT kGridFirstMenuCommand = 1000;

// The window of the data cells. It keeps the ranges waiting to be drawn; the grid's repaint requests
// queue their cells here and invalidate their rectangles, and the paint pass draws what is queued.
class CGridArea : public CWnd, public GridChildLink {
 public:
  CGridArea();
  ~CGridArea() override;
  BOOL CreateChild(CWnd* parent);
  CGridChangeList& ChangeList() { return change_list_; }
  CGridCell& DrawingCell() { return drawing_cell_; }
  bool HasFocus() const { return has_focus_; }

  int RedrawRange(int first_column, int first_row, int last_column, int last_row);
  int RedrawCell(int column, int row) { return RedrawRange(column, row, column, row); }
  int RedrawRow(int row);
  int RedrawColumn(int column);
  // After the current cell, the top row or the left column changed.
  void Update();
  // Mode 1 paints through a bitmap of the client size, made again with every size change; 1 when the
  // bitmap cannot be made (the mode falls back to 0).
  int SetDoubleBuffer(int mode);
  int DoubleBufferMode() const { return double_buffer_mode_; }
  CBitmap* OffscreenBitmap() const { return offscreen_.get(); }
  // The focus frame of the current cell found by the last drawing pass (left -1 when none).
  const CRect& FocusRect() const { return focus_rect_; }
  // The cell type that took the mouse with a left press, nullptr when none.
  CCellType* MouseOwner() const { return mouse_owner_; }
  int KeyRepeatCount() const { return repeat_count_; }
  // Draws the queued ranges into the DC (the area's client coordinates); forced draws with painting off.
  void DrawQueue(CDC* dc, bool forced);

  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnSetFocus(HWND old_focus) override;
  void OnKillFocus(HWND new_focus) override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  void OnKeyUp(UINT key, UINT repeat, UINT flags) override;
  void OnChar(UINT character, UINT repeat, UINT flags) override;
  UINT OnGetDlgCode() override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;
  void OnRButtonDown(UINT flags, CPoint point) override;
  void OnRButtonUp(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  bool MakeOffscreenBitmap();
  void PaintInto(CDC* dc, const CRect& clip);
  void DrawCell(CDC* dc, int column, int row, const CRect& rect);
  void QueueRows(int first_row, int last_row);
  // Moves the drawn cells by the distance the view scrolled and queues what came into view; false
  // when the area must be drawn anew.
  bool ScrollCells();
  // The pixel rectangle of a cell range in the area (parts outside the view clipped by the caller).
  CRect RangeRect(int first_column, int first_row, int last_column, int last_row) const;
  CCellType* CurrentType();
  bool IsCurrent(int column, int row) const;
  void DragTo(CPoint point, UINT flags);
  void AutoScroll(CPoint point, UINT flags);
  void AutoScrollStep(CPoint point, UINT flags);
  void TrackPopupMenu(CPoint point, int column, int row);

  CGridCell drawing_cell_;
  CCellType* mouse_owner_ = nullptr;
  bool has_focus_ = false;
  int menu_column_ = -1;
  int menu_row_ = -1;
  CRect client_rect_;
  CGridChangeList change_list_;
  std::unique_ptr<CBitmap> offscreen_;
  int double_buffer_mode_ = 0;
  CRect focus_rect_{-1, 0, 0, 0};
  int repeat_count_ = 0;
  // The drag auto-scroll loop: a move or release that arrives while it pumps ends it.
  bool auto_scrolling_ = false;
  bool move_arrived_ = false;
  bool release_arrived_ = false;
  CPoint arrived_point_;
  UINT arrived_flags_ = 0;
  int last_top_row_ = 0;
  int last_left_column_ = 0;
  int last_column_ = 0;
  int last_row_ = 0;
};

// What the top heading, the side heading and the corner share: drawing heading cells through their
// types, the sizing cursor, the popup menu.
class GridHeadingBase : public CWnd, public GridChildLink {
 protected:
  void DrawHeadingCell(CDC* dc, int column, int row, const CRect& rect);
  void OpenPopupMenu(CPoint point, int column, int row, int section);
  BOOL PopupCommand(WPARAM wparam, int section);
  CGridCell drawing_cell_;
  int menu_column_ = -1;
  int menu_row_ = -1;
};

// The column headings (the heading rows over the cells); the right edge of a column sizes it.
class CGridTopHeading : public GridHeadingBase {
 public:
  BOOL CreateChild(CWnd* parent);
  void Update();
  // The heading rectangle of a column, counted from the left column over the full height; 1 for a
  // column outside the grid.
  int GetColumnHeadingRect(int column, RECT* rect, BOOL screen);
  // The column under an x of the heading, -1 beyond the last.
  int ColumnAt(int x) const;
  // The column whose right edge lies within 3 pixels of x (the last of the narrow ones after it), -1.
  int SizingCandidate(int x) const;
  bool IsSizing() const { return sizing_; }
  bool IsOverEdge() const { return over_edge_; }

  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;
  void OnRButtonDown(UINT flags, CPoint point) override;
  void OnRButtonUp(UINT flags, CPoint point) override;
  BOOL OnSetCursor(HWND window, UINT hit_test, UINT message) override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;

 private:
  // Moves the drawn headings by the distance the view scrolled and queues the columns that came into
  // view; false when the heading must be drawn anew.
  bool ScrollColumns(int old_left);
  void DrawRow(CDC* dc, int row, int top, int height, int bottom);
  int HeadingRowTop(int row, int bottom) const;
  bool sizing_ = false;
  bool over_edge_ = false;
  int sizing_column_ = -1;
  int sizing_width_ = 0;
  int sizing_start_x_ = 0;
  int pressed_column_ = -1;
  int last_left_column_ = -1;
};

// The row headings (column -1) and the locked columns beside them; the bottom edge of a row sizes it.
class CGridSideHeading : public GridHeadingBase {
 public:
  BOOL CreateChild(CWnd* parent);
  void Update();
  int RowAt(int y) const;
  int SizingCandidate(int y) const;
  bool IsSizing() const { return sizing_; }

  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;
  void OnRButtonDown(UINT flags, CPoint point) override;
  void OnRButtonUp(UINT flags, CPoint point) override;
  BOOL OnSetCursor(HWND window, UINT hit_test, UINT message) override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;

 private:
  // Moves the drawn rows by the distance the view scrolled and queues what came into view and the
  // rows the current row left and entered; false when the heading must be drawn anew.
  bool ScrollRows(int old_top, int old_current);
  int SizedHeight(int y) const;
  bool sizing_ = false;
  bool over_edge_ = false;
  int sizing_row_ = -1;
  int sizing_height_ = 0;
  int sizing_start_y_ = 0;
  int last_top_row_ = -1;
  int last_current_row_ = -1;
};

// The button where the headings meet; its bottom and right edges size the two headings.
class CGridCorner : public GridHeadingBase {
 public:
  BOOL CreateChild(CWnd* parent);
  void Update() {}

  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;
  void OnRButtonDown(UINT flags, CPoint point) override;
  void OnRButtonUp(UINT flags, CPoint point) override;
  BOOL OnSetCursor(HWND window, UINT hit_test, UINT message) override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;

 private:
  void SetSizingCursor() const;
  bool sizing_ = false;
  bool over_edge_ = false;
  bool sizing_height_ = false;
  bool sizing_width_ = false;
};

// The tabs left of the horizontal scroll bar.
class CGridTabBar : public CWnd, public GridChildLink {
 public:
  static constexpr int kMaxTabs = 32;
  CGridTabBar();
  ~CGridTabBar() override;
  BOOL CreateChild(CWnd* parent);
  int TabCount() const { return static_cast<int>(tabs_.size()); }
  // 0; 1 when the bar holds its 32 tabs already (the tab is not added).
  int AddTab(const char* text, int id);
  int TabWidth(int index) const { return tabs_[static_cast<std::size_t>(index)].width; }
  int CurrentTab() const { return current_tab_; }
  int ScrollOffset() const { return scroll_offset_; }
  int MaxScrollOffset() const { return max_scroll_offset_; }
  int ScrollBarWidth() const;
  // The tab under an x of the bar, -1 for none.
  int TabAt(int x) const;

  int OnCreate() override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnSize(UINT type, int cx, int cy) override;
  void OnHScroll(UINT code, UINT position, HWND scroll_bar) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  BOOL OnSetCursor(HWND window, UINT hit_test, UINT message) override;

 private:
  struct Tab {
    CString name;
    int id = 0;
    int width = 0;
  };
  void UpdateScrollRange();
  int TabLeft(int index) const;
  std::vector<Tab> tabs_;
  CScrollBar scroll_bar_;
  std::unique_ptr<CFont> font_;
  int scroll_offset_ = 0;
  int max_scroll_offset_ = 0;
  int current_tab_ = 0;
  bool over_edge_ = false;
  bool sizing_ = false;
};

// The small yellow window with a text of one or two lines (line feed) beside a dragged thumb.
class CGridHint : public CWnd, public GridChildLink {
 public:
  BOOL CreateChild(CWnd* parent);
  int SetText(const char* text, BOOL repaint = TRUE);
  const CString& GetText() const { return text_; }
  int SetTextColor(COLORREF color);
  int SetBackColor(COLORREF color);
  int SetFont(HFONT font);
  HFONT GetFont() const { return font_; }
  // Placement bits: 4 centred on x, 2 ending at x (else starting there); 0x20 the first line centred on
  // y, 0x10 ending at y (else starting there).
  void SetPlacement(int placement) { placement_ = placement; }
  int GetPlacement() const { return placement_; }
  int LineHeight() const { return line_height_; }
  // Sizes the hint to its text (at least the minimum width), places it by the placement word inside its
  // parent and paints it at once.
  int Place(int x, int y, int minimum_width);
  // Shows the hint when it is hidden; 0.
  int Show();
  int Hide();

  int OnCreate() override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }

 private:
  CString text_;
  COLORREF text_color_ = RGB(0, 0, 0);
  COLORREF back_color_ = RGB(255, 255, 0);
  int placement_ = 0;
  int second_word_ = 1;
  HFONT font_ = nullptr;
  int line_height_ = 0;
};

class CGridVScrollBar : public CScrollBar, public GridChildLink {
 public:
  BOOL CreateChild(CWnd* parent);
  // Range and thumb after the grid's limits, mode or top row changed.
  void Update();
  // WM_VSCROLL of the bar, passed on by the grid.
  void HandleScroll(UINT code, UINT position);
  double Scale() const { return scale_; }
  // The percentage a thumb position stands for (0 while nothing can scroll).
  int PercentOf(int position) const;

 private:
  int last_limit_ = -2;
  int last_mode_ = -2;
  int last_top_row_ = -1;
  double scale_ = 1.0;
  double inverse_scale_ = 1.0;
};

class CGridHScrollBar : public CScrollBar, public GridChildLink {
 public:
  BOOL CreateChild(CWnd* parent);
  void Update();
  void HandleScroll(UINT code, UINT position);
  int PercentOf(int position) const;

 private:
  int last_limit_ = -1;
  int last_left_column_ = -1;
};
