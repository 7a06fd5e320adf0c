/*
 * Works out where a window should go: CentreOn centres a size over the visible part of an owner,
 * and KeepInWorkArea then moves the result so that its decorations fit too. CWnd::CenterWindow
 * chains the two for top-level windows, while a child is only centred in its parent's client area.
 */
#include "gui/window_placement.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>

#include "gui/wnd.h"

namespace gui {
namespace {

LONG Width(const RECT& rect) { return rect.right - rect.left; }
LONG Height(const RECT& rect) { return rect.bottom - rect.top; }

}  // namespace

// Takes the widest margin found on each side over the visible, framed top-level widgets, so the
// result may combine several windows. Without a QApplication there are no widgets to ask, and the
// default margins are returned.
FrameMargins DecorationMargins() {
  FrameMargins widest;
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return widest;
  for (const QWidget* widget : QApplication::topLevelWidgets()) {
    if (!widget->isVisible() || (widget->windowFlags() & Qt::FramelessWindowHint)) continue;
    const QRect frame = widget->frameGeometry();
    const QRect own = widget->geometry();
    widest.left = std::max(widest.left, own.left() - frame.left());
    widest.top = std::max(widest.top, own.top() - frame.top());
    widest.right = std::max(widest.right, frame.right() - own.right());
    widest.bottom = std::max(widest.bottom, frame.bottom() - own.bottom());
  }
  return widest;
}

// The rectangle excludes the decorations, so they are taken off the room first. With a work area
// 1024 wide and side margins of 4, a window 200 wide at left 900 moves to 1024 - 4 - 200 = 820.
RECT KeepInWorkArea(const RECT& rect, const FrameMargins& frame, const RECT& work_area, SIZE minimum) {
  const LONG room_x = Width(work_area) - frame.left - frame.right;
  const LONG room_y = Height(work_area) - frame.top - frame.bottom;
  if (room_x <= 0 || room_y <= 0) return rect;
  LONG width = Width(rect), height = Height(rect);
  // Only a size beyond the room is changed, and it does not go below the minimum even if it then
  // overhangs.
  if (width > room_x) width = std::max(room_x, minimum.cx);
  if (height > room_y) height = std::max(room_y, minimum.cy);
  LONG left = rect.left, top = rect.top;
  // The right and bottom edges first: where both cannot fit, the caption and the left edge stay reachable.
  left = std::min(left, work_area.right - frame.right - width);
  left = std::max(left, work_area.left + frame.left);
  top = std::min(top, work_area.bottom - frame.bottom - height);
  top = std::max(top, work_area.top + frame.top);
  return RECT{left, top, left + width, top + height};
}

RECT CentreOn(SIZE size, const RECT& owner, const RECT& work_area) {
  RECT around{std::max(owner.left, work_area.left), std::max(owner.top, work_area.top),
              std::min(owner.right, work_area.right), std::min(owner.bottom, work_area.bottom)};
  // An owner that is empty or wholly outside the work area leaves no overlap, so the work area
  // itself is used.
  if (Width(around) <= 0 || Height(around) <= 0) around = work_area;
  const LONG left = around.left + (Width(around) - size.cx) / 2;
  const LONG top = around.top + (Height(around) - size.cy) / 2;
  return RECT{left, top, left + size.cx, top + size.cy};
}

}  // namespace gui

void CWnd::CenterWindow(CWnd* alternate_owner) {
  RECT own{};
  if (!m_hWnd || !::GetWindowRect(m_hWnd, &own)) return;
  const SIZE size{own.right - own.left, own.bottom - own.top};
  if (GetStyle() & WS_CHILD) {
    RECT client{};
    ::GetClientRect(::GetParent(m_hWnd), &client);
    // Child positions are relative to the parent's client area, so that rectangle serves as both
    // owner and limit.
    const RECT place = gui::CentreOn(size, client, client);
    ::MoveWindow(m_hWnd, place.left, place.top, size.cx, size.cy, TRUE);
    return;
  }
  // Not on a hidden or minimised owner: on the work area then.
  const HWND centre = alternate_owner ? alternate_owner->m_hWnd : ::GetOwner(m_hWnd);
  RECT around{};
  if (!centre || !::IsWindowVisible(centre) || ::IsIconic(centre) || !::GetWindowRect(centre, &around)) around = {};
  const RECT work = gui::WorkArea();
  // Passing the current size as the minimum means the window is moved but not shrunk.
  const RECT place = gui::KeepInWorkArea(gui::CentreOn(size, around, work), gui::DecorationMargins(), work, size);
  ::MoveWindow(m_hWnd, place.left, place.top, size.cx, size.cy, TRUE);
}
