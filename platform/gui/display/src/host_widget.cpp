#include "host_widget.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>

#include "display_host_internal.h"
#include "frame_extents.h"
#include "input_router.h"
#include "win/trace.h"
#include "window/message_loop.h"
#include "window/messages.h"
#include "window/window_model.h"

namespace gui::detail {

HostWidget::HostWidget(HWND window) : window_(window) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_DeleteOnClose, false);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  take_back_look_.setSingleShot(true);
  QObject::connect(&take_back_look_, &QTimer::timeout, this, [this] { LookAtTakeBack(); });
}

HostWidget::~HostWidget() { ForgetWidget(this); }

void HostWidget::ShowChanges() {
  const QRegion changed = picture_.Update(window_);
  if (changed.isEmpty()) return;
  unpainted_ += changed;
  update(changed);
}

void HostWidget::PaintChangesNow() {
  if (!unpainted_.isEmpty() && isVisible()) repaint(unpainted_);
}

void HostWidget::ApplyGeometry(const QRect& rect) {
  if (rect != applied_) reasserted_ = 0;
  applied_ = rect;
  if (geometry() == rect) return;
  applying_ = true;
  setGeometry(rect);
  applying_ = false;
  // A request to the window manager may be lost under load with no configure to tell of it: the place the
  // X server has is looked at too.
  if (LocalOwner(window_) && IsBarePopup(window_)) AskPopupPlaceAgainSoon();
}

namespace {
// How long the window manager takes at most to carry out a change of state the host asked for.
constexpr qint64 kStateChangeMs = 400;
// How long a pop-up's late configures take to come in, and how often its place is asked again at most.
constexpr int kReassertMs = 150;
constexpr int kMostReasserts = 3;
// A maximise taken back: the window manager's places come one after the other, more of them and later on a
// busy machine. Once none has come for a while the host looks where the widget stands, and asks for its
// place again until the widget is there.
constexpr int kTakeBackLookMs = 150;
// A manager that keeps a place of its own that long against the host's asks refuses the host's place; and
// no take-back goes on longer than the most, against a manager that moves the window on and on.
constexpr qint64 kRefusedMs = 2000;
constexpr qint64 kMostTakeBackMs = 10000;
}  // namespace

void HostWidget::ShowInState(Qt::WindowStates state, bool map) {
  // Traced for a driver of the program: a fight with a window manager shows as one ask after another.
  if ((state & Qt::WindowMaximized) && !(state & Qt::WindowMinimized) && win::TraceEnabled())
    win::Trace("display", ("maximise asked: x=0x" + QByteArray::number(winId(), 16)).toStdString().c_str());
  state_asked_for_ = state;
  state_asked_.start();
  state_change_shown_ = !map;
  frames_announced_ = FrameAnnouncementsOf(*this);
  if (map) {
    setWindowState((windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized)) | state);
    // The moves and sizes Qt reports as it maps the widget are its own.
    placed_since_mapped_ = false;
    mapping_ = true;
    show();
    mapping_ = false;
    return;
  }
  // The window manager maximised an owned window the model has normal (openbox maximises a window as wide
  // as the screen when it maps it), and the host heard of the new state before the configures of the
  // maximise came: those late places are part of the take-back too, the window hears of none of them.
  if (!(state & (Qt::WindowMinimized | Qt::WindowMaximized)) && (windowState() & Qt::WindowMaximized) &&
      LocalOwner(window_)) {
    StartTakingBack();
    // The take-back leaves the window where it was: the trace is where a driver of the program sees it.
    if (win::TraceEnabled())
      win::Trace(
          "display",
          ("a window manager's maximise taken back: x=0x" + QByteArray::number(winId(), 16)).toStdString().c_str());
  }
  // Minimised, a maximised window stays maximised underneath, so that it comes back so.
  if (state & Qt::WindowMinimized)
    setWindowState((windowState() & Qt::WindowMaximized) | Qt::WindowMinimized);
  else if (state & Qt::WindowMaximized)
    showMaximized();
  else
    showNormal();
  // A maximise taken back: the widget goes back to the host's place, wherever the manager restores it.
  if (!(state & (Qt::WindowMinimized | Qt::WindowMaximized)) && taking_back_) {
    applying_ = true;
    setGeometry(applied_);
    applying_ = false;
  }
}

// The window manager maximised an owned window that the model has normal: the host takes that back, and
// the window hears of none of the places on the way (a form would take the frame and the menu along),
// until the widget stands where the host had it again.
bool HostWidget::TakingBack() {
  if (MaximisedOnScreen(*this)) StartTakingBack();
  return taking_back_;
}

void HostWidget::StartTakingBack() {
  taking_back_ = true;
  reasserted_ = 0;
  take_back_started_.start();
  place_kept_since_.start();
  place_seen_ = QRect();
  place_confirmed_ = false;
  take_back_look_.start(kTakeBackLookMs);
}

void HostWidget::AskForPlace() {
  if (PlaceOnScreen(*this, applied_)) return;
  applying_ = true;
  setGeometry(applied_);
  applying_ = false;
}

// The take-back ends where it is done, however long the manager took: the widget at the host's place on
// the server and in Qt, found so twice with none of the manager's places between (a late configure of an
// earlier place would otherwise reach the window).
void HostWidget::LookAtTakeBack() {
  if (!taking_back_) return;
  // Nothing to take back where the model has the window maximised or minimised itself, or hidden.
  if (!isVisible() || IsIconic(window_) || IsZoomed(window_) || take_back_started_.elapsed() > kMostTakeBackMs) {
    taking_back_ = false;
    return;
  }
  // The restore is still to come: the host's next pass asks for it.
  if (MaximisedOnScreen(*this)) {
    place_confirmed_ = false;
    take_back_look_.start(kTakeBackLookMs);
    return;
  }
  const QRect shown = PlaceShown(*this);
  if (shown == applied_ && geometry() == applied_) {
    if (place_confirmed_) {
      taking_back_ = false;
      return;
    }
    place_confirmed_ = true;
    take_back_look_.start(kTakeBackLookMs);
    return;
  }
  place_confirmed_ = false;
  if (shown != place_seen_) {
    place_seen_ = shown;
    place_kept_since_.start();
  }
  if (place_kept_since_.elapsed() > kRefusedMs) {
    // The manager keeps a place of its own: the window learns where it stands.
    taking_back_ = false;
    if (win::TraceEnabled())
      win::Trace("display",
                 ("a window manager's place kept: x=0x" + QByteArray::number(winId(), 16)).toStdString().c_str());
    ReportGeometry();
    return;
  }
  AskForPlace();
  take_back_look_.start(kTakeBackLookMs);
}

// Once the window manager's configures of a pop-up have come, the place the X server has is looked at, and
// the host's place is asked again while it differs, a few times at most.
void HostWidget::AskPopupPlaceAgainSoon() {
  if (reassert_pending_) return;
  reassert_pending_ = true;
  QTimer::singleShot(kReassertMs, this, [this] {
    reassert_pending_ = false;
    if (!isVisible() || IsIconic(window_) || reasserted_ >= kMostReasserts || PlaceShown(*this) == applied_) return;
    ++reasserted_;
    PlaceOnScreen(*this, applied_);
    AskPopupPlaceAgainSoon();
  });
}

bool HostWidget::StateChangeOnItsWay() const {
  // A window manager that gives both states one frame announces none: the wait ends after a while.
  constexpr qint64 kFrameAnnouncedMs = 1000;
  return state_change_shown_ && state_asked_.isValid() && state_asked_.elapsed() < kFrameAnnouncedMs &&
         FrameAnnouncementsOf(*this) == frames_announced_;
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
      // A window manager raises the window clicked into: its pop-ups and its owner's go above it again.
      RaisePopupsAbove(window_);
      [[fallthrough]];
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
      if (!takes_input_) return false;
      RouteMouse(window_, this, *static_cast<QMouseEvent*>(event));
      event->accept();
      return true;
    case QEvent::Wheel:
      if (!takes_input_) return false;
      RouteWheel(window_, this, *static_cast<QWheelEvent*>(event));
      event->accept();
      return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      // Before QWidget's own handling, which would take Tab for Qt's focus chain. A disabled window's
      // keys may still be the focus window's (RouteKey).
      RouteKey(window_, *static_cast<QKeyEvent*>(event));
      event->accept();
      return true;
    case QEvent::Leave:
      MouseLeftWidget();
      return QWidget::event(event);
    case QEvent::ShortcutOverride:
      // Every key belongs to the windows; Qt's shortcuts see none.
      event->accept();
      return true;
    case QEvent::WindowStateChange:
      ReportState();
      return QWidget::event(event);
    case QEvent::WindowActivate:
      if (IsWindowEnabled(window_) && GetForegroundWindow() != window_) SetForegroundWindow(window_);
      // The window manager raised the window it activated (a frame shown again after the plan module, a
      // form): its pop-ups and its owner's go above it again.
      RaisePopupsAbove(window_);
      return QWidget::event(event);
    default:
      return QWidget::event(event);
  }
}

void HostWidget::paintEvent(QPaintEvent* event) {
  unpainted_ -= event->region();
  QPainter painter(this);
  const QSize size = WindowPicture::Draw(window_, painter, event->region());
  // Only what the picture does not cover is filled: the rest is the picture.
  const QRegion beyond = event->region().subtracted(QRegion(QRect(QPoint(0, 0), size)));
  for (const QRect& r : beyond) painter.fillRect(r, Qt::white);
}

void HostWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (!applying_ && !mapping_ && isVisible()) placed_since_mapped_ = true;
  ReportGeometry();
}

void HostWidget::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  if (!applying_ && !mapping_ && isVisible()) placed_since_mapped_ = true;
  ReportGeometry();
}

void HostWidget::closeEvent(QCloseEvent* event) {
  // The window decides, as with the close button of its caption: the system command SC_CLOSE, whose
  // default is WM_CLOSE; a window that routes its close elsewhere (the plan frame's Exit) sees it first.
  event->ignore();
  if (IsWindowEnabled(window_)) ::SendMessage(window_, WM_SYSCOMMAND, SC_CLOSE, 0);
}

// The window system moved or sized the widget: the window follows (WM_MOVE, WM_SIZE). A maximised
// window's place is the window manager's, and the next maximise takes it.
void HostWidget::ReportGeometry() {
  if (applying_ || !isVisible() || !IsWindow(window_) || IsIconic(window_)) return;
  const QRect now = geometry();
  const bool maximised = IsZoomed(window_) != 0;
  // Not there yet: Qt's own place of a window mapped again, or the window manager's on its way to maximised.
  if (maximised &&
      (!(windowState() & Qt::WindowMaximized) || !placed_since_mapped_ || !AtTheMaximisedPlace(*this, now)))
    return;
  if (maximised && GetParent(window_) == 0) window::SetMaximizedRect(WithFrame(window_, now));
  // The window manager confirming the place the host kept for an owned window tells it nothing (see
  // the host's placing); a window of its own always learns its real place.
  const bool owned = LocalOwner(window_) != 0;
  if (now == applied_ && owned && !maximised) {
    // A take-back ends once a look finds the manager done.
    if (taking_back_) {
      place_confirmed_ = false;
      take_back_look_.start(kTakeBackLookMs);
    }
    return;
  }
  // An owned pop-up without a caption (the menu) has no title bar to be moved by: its place is the host's.
  // The window manager's configures of the places the host gave it one after the other come late, and
  // would put the window back at one of them after its layout for the last: the window hears of none, and
  // once they have come the host's place is asked again where the window stands elsewhere.
  if (owned && IsBarePopup(window_)) {
    AskPopupPlaceAgainSoon();
    return;
  }
  if (owned && !maximised && TakingBack()) {
    // The manager restores the window to a place of its own, which need not be the host's: the host's
    // request may have reached it while it still had the window maximised, or not have gone out at all
    // where Qt had the host's place already. Once the manager has the window normal, the host's place is
    // asked again at once, a few times; the look once the manager's places have stopped coming asks on.
    place_confirmed_ = false;
    if (!MaximisedOnScreen(*this) && reasserted_ < kMostReasserts) {
      ++reasserted_;
      AskForPlace();
    }
    take_back_look_.start(kTakeBackLookMs);
    return;
  }
  applied_ = now;
  last_model_rect_ = now;
  last_request_ = QRect();  // the program's next request is a new one
  if (now == ClientOnScreen(window_)) return;
  MoveToClientRect(window_, now);
}

// The window manager minimised, restored or maximised the window (its buttons, its list of windows, a
// pager): the window hears it as the system command. An owned window goes with its owner instead: the
// program is minimised and restored as one, by its window of its own (the frame), so that no window of it is
// minimised by itself.
void HostWidget::ReportState() {
  if (!IsWindow(window_) || GetParent(window_) != 0 || !IsWindowVisible(window_)) return;
  // While a change the host asked for is on its way, the window manager's reports may still name the state
  // before it or one on the way: the state it shows once the change is done is looked at then, as the user's
  // when it is another (a form minimised right after it opened, the plan window restored right after the
  // menu minimised it).
  if (state_asked_.isValid() && state_asked_.elapsed() < kStateChangeMs) {
    if (!report_awaited_) {
      report_awaited_ = true;
      QTimer::singleShot(static_cast<int>(kStateChangeMs - state_asked_.elapsed()) + 1, this, [this] {
        report_awaited_ = false;
        ReportState();
      });
    }
    return;
  }
  const Qt::WindowStates state = windowState();
  if (HWND owner = LocalOwner(window_)) {
    while (LocalOwner(owner)) owner = LocalOwner(owner);
    if ((state & Qt::WindowMinimized) && !IsIconic(owner)) ::SendMessage(owner, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    return;
  }
  // The program changed the window's state since the host's last pass, which asks for the new state next:
  // a report of the state before would take the program's change back.
  if (WantedState(window_) != state_seen_) return;
  UINT command = 0;
  if ((state & Qt::WindowMinimized) && !IsIconic(window_))
    command = SC_MINIMIZE;
  else if (!(state & Qt::WindowMinimized) && IsIconic(window_))
    command = SC_RESTORE;
  else if (!(state & Qt::WindowMinimized) && (state & Qt::WindowMaximized) && !IsZoomed(window_))
    command = SC_MAXIMIZE;
  else if (!(state & (Qt::WindowMinimized | Qt::WindowMaximized)) && IsZoomed(window_))
    command = SC_RESTORE;
  if (!command) return;
  ::SendMessage(window_, WM_SYSCOMMAND, command, 0);
  state_seen_ = WantedState(window_);
}

}  // namespace gui::detail
