// The corner where the headings meet: the corner cell and the locked columns' heading cells, clicks,
// the popup menu, and the sizing of the top heading's height and the side heading's width.

#include <algorithm>

#include "common/grid/cell_grid.h"
#include "gui/dc.h"
#include "gui/gdi.h"
#include "gui_display/cursor.h"

namespace {

// Pixels from the client edge, limits included. A point 7 pixels from both edges lies in the
// corner zone but in neither edge zone.
constexpr int kEdgeReach = 5;
constexpr int kCornerReach = 8;

}  // namespace

BOOL CGridCorner::CreateChild(CWnd* parent) {
  return grid_detail::CreatePlainChild(*this, parent, kGridCornerId, WS_VISIBLE);
}

void CGridCorner::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  grid_->OnDrawStart(&dc, 4);
  CFont* previous = state_->font ? dc.SelectObject(CFont::FromHandle(state_->font)) : nullptr;
  // Locked headings are laid out from the right edge leftwards, and the corner cell gets what
  // remains. With a client width of 200 and two locked columns of 50, they take 150 to 200 and 100
  // to 150, and the corner cell 0 to 100.
  int right = client.right;
  for (int column = std::min(state_->lockedColumns, state_->columnCount) - 1; column >= 0; --column) {
    const int width = state_->ColumnWidth(column);
    DrawHeadingCell(&dc, column, -1, CRect(right - width, 0, right, client.bottom));
    right -= width;
  }
  if (right > 0) DrawHeadingCell(&dc, -1, -1, CRect(0, 0, right, client.bottom));
  if (previous) dc.SelectObject(previous);
  CGdiObject* pen = dc.SelectStockObject(BLACK_PEN);
  dc.MoveTo(0, client.bottom - 1);
  dc.LineTo(client.right - 1, client.bottom - 1);
  // LineTo leaves out its end point, so -1 is needed for the line to reach row 0.
  dc.LineTo(client.right - 1, -1);
  if (pen) dc.SelectObject(pen);
}

void CGridCorner::SetSizingCursor() const {
  LPCSTR shape = IDC_ARROW;
  if (sizing_height_ && sizing_width_)
    shape = IDC_SIZENWSE;
  else if (sizing_height_)
    shape = IDC_SIZENS;
  else if (sizing_width_)
    shape = IDC_SIZEWE;
  SetCursor(LoadCursor(nullptr, shape));
}

BOOL CGridCorner::OnSetCursor(HWND window, UINT hit_test, UINT message) {
  // TRUE ends the cursor handling here; the default handling would put the window's own cursor
  // back.
  if (over_edge_ || sizing_) {
    SetSizingCursor();
    return TRUE;
  }
  return CWnd::OnSetCursor(window, hit_test, message);
}

// While dragging, the pointer position becomes the new size. Otherwise the move only works out
// which edge a press would grab, and OnLButtonDown relies on that result.
void CGridCorner::OnMouseMove(UINT, CPoint point) {
  if (sizing_) {
    // Painting is off until both sizes are set, so a corner drag shows one combined change.
    grid_->SetPainting(0);
    if (sizing_height_) {
      int height = std::max<int>(point.y, 0);
      // The hook gets a pointer and may alter the size, hence the second clamp to 0 below.
      grid_->OnTopHeadingResized(&height);
      grid_->SetTopHeadingHeight(std::max(height, 0));
    }
    if (sizing_width_) {
      int width = std::max<int>(point.x, 0);
      grid_->OnSideHeadingResized(&width);
      grid_->SetSideHeadingWidth(std::max(width, 0));
    }
    grid_->SetPainting(1);
    for (CWnd* window :
         std::initializer_list<CWnd*>{this, &grid_->TopHeading(), &grid_->SideHeading(), &grid_->Area()}) {
      window->Invalidate(FALSE);
      window->UpdateWindow();
    }
    return;
  }
  CRect client;
  GetClientRect(&client);
  const bool near_bottom = client.bottom - point.y <= kEdgeReach;
  const bool near_right = client.right - point.x <= kEdgeReach;
  const bool near_corner = client.bottom - point.y <= kCornerReach && client.right - point.x <= kCornerReach;
  // Reached only outside a drag, so the edges chosen before the press stay fixed until the button
  // is released.
  sizing_height_ = sizing_width_ = false;
  if (state_->sizingMode > 0) {
    const bool height = grid_->OnQueryTopHeadingResize() != 0;
    const bool width = grid_->OnQuerySideHeadingResize() != 0;
    if (near_corner && height && width) {
      sizing_height_ = sizing_width_ = true;
    } else if (near_bottom && height) {
      sizing_height_ = true;
    } else if (near_right && width) {
      sizing_width_ = true;
    }
  }
  const bool over = sizing_height_ || sizing_width_;
  // The old over_edge_ counts too: on the first move away from an edge this puts the arrow back.
  if (over || over_edge_) SetSizingCursor();
  over_edge_ = over;
}

void CGridCorner::OnLButtonDown(UINT, CPoint) {
  if (over_edge_) {
    sizing_ = true;
    // With the capture, moves and the button release still arrive when the pointer leaves this
    // small window.
    SetCapture();
    return;
  }
  grid_->OnCornerClick(1);
}

void CGridCorner::OnLButtonUp(UINT, CPoint) {
  if (!sizing_) {
    grid_->OnCornerClick(0);
    return;
  }
  sizing_ = false;
  ReleaseCapture();
  grid_->RepaintAll();
}

void CGridCorner::OnLButtonDblClk(UINT, CPoint) {
  if (!over_edge_) grid_->OnCornerDoubleClick();
}

void CGridCorner::OnRButtonDown(UINT, CPoint point) {
  grid_->OnCornerRightClick(1);
  OpenPopupMenu(point, -1, -1, 4);
}

void CGridCorner::OnRButtonUp(UINT, CPoint) { grid_->OnCornerRightClick(0); }

BOOL CGridCorner::OnCommand(WPARAM wparam, LPARAM lparam) {
  PopupCommand(wparam, 4);
  return CWnd::OnCommand(wparam, lparam);
}
