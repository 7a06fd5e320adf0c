#include "host_widget.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include "input_router.h"
#include "window/message_loop.h"
#include "window/messages.h"

namespace gui::detail {

HostWidget::HostWidget(HWND window) : window_(window) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_DeleteOnClose, false);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
}

HostWidget::~HostWidget() { ForgetWidget(this); }

void HostWidget::ShowChanges() {
  const QRegion changed = picture_.Update(window_);
  if (!changed.isEmpty()) update(changed);
}

void HostWidget::ApplyGeometry(const QRect& rect) {
  if (geometry() == rect) return;
  applying_ = true;
  setGeometry(rect);
  applying_ = false;
}

bool HostWidget::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      // Without a window manager a minimised window stays on screen, and nothing else could bring it
      // back: a click on it restores it, as its button on a task bar would.
      if (IsIconic(window_) && GetParent(window_) == 0 && IsWindowEnabled(window_)) {
        ::SendMessage(window_, WM_SYSCOMMAND, SC_RESTORE, 0);
        event->accept();
        return true;
      }
      [[fallthrough]];
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
      if (!isEnabled()) return false;
      RouteMouse(window_, this, *static_cast<QMouseEvent*>(event));
      event->accept();
      return true;
    case QEvent::Wheel:
      if (!isEnabled()) return false;
      RouteWheel(window_, this, *static_cast<QWheelEvent*>(event));
      event->accept();
      return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      // Before QWidget's own handling, which would take Tab for Qt's focus chain.
      if (!isEnabled()) return false;
      RouteKey(window_, *static_cast<QKeyEvent*>(event));
      event->accept();
      return true;
    case QEvent::ShortcutOverride:
      // Every key belongs to the windows; Qt's shortcuts see none.
      event->accept();
      return true;
    case QEvent::WindowActivate:
      if (IsWindowEnabled(window_) && GetForegroundWindow() != window_) SetForegroundWindow(window_);
      return QWidget::event(event);
    default:
      return QWidget::event(event);
  }
}

void HostWidget::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QSize size = WindowPicture::Draw(window_, painter, event->region());
  // Only what the picture does not cover is filled: the rest is the picture.
  const QRegion beyond = event->region().subtracted(QRegion(QRect(QPoint(0, 0), size)));
  for (const QRect& r : beyond) painter.fillRect(r, Qt::white);
}

void HostWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ReportGeometry();
}

void HostWidget::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  ReportGeometry();
}

void HostWidget::closeEvent(QCloseEvent* event) {
  // The window decides, as with the close button of its caption: the system command SC_CLOSE, whose
  // default is WM_CLOSE; a window that routes its close elsewhere (the plan frame's Exit) sees it first.
  event->ignore();
  if (IsWindowEnabled(window_)) ::SendMessage(window_, WM_SYSCOMMAND, SC_CLOSE, 0);
}

// The window system moved or sized the widget: the window follows (WM_MOVE, WM_SIZE).
void HostWidget::ReportGeometry() {
  if (applying_ || !isVisible() || !IsWindow(window_)) return;
  RECT rect;
  GetWindowRect(window_, &rect);
  const QRect now = geometry();
  if (now == QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top)) return;
  MoveWindow(window_, now.x(), now.y(), now.width(), now.height(), TRUE);
}

}  // namespace gui::detail
