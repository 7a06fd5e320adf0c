#include "gui_display/display_host.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVariant>
#include <QWindow>
#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "display_host_internal.h"
#include "frame_extents.h"
#include "gui/qt_interaction.h"
#include "gui/resources.h"
#include "gui/surface.h"
#include "gui/wnd.h"
#include "gui_display/application.h"
#include "host_widget.h"
#include "win/codepage.h"
#include "win/trace.h"
#include "window/message_loop.h"
#include "window/messages.h"
#include "window/window_model.h"
#include "window_group.h"

namespace {

constexpr DWORD kCaptionStyle = 0x00C00000u;  // WS_CAPTION
constexpr DWORD kModalFrameStyle = 0x80u;     // DS_MODALFRAME
constexpr DWORD kMinimizeBox = 0x00020000u;   // WS_MINIMIZEBOX
constexpr DWORD kMaximizeBox = 0x00010000u;   // WS_MAXIMIZEBOX
using gui::detail::IsBarePopup;
using gui::detail::LocalOwner;
using gui::detail::WantedState;

struct HostState {
  std::map<HWND, QPointer<gui::detail::HostWidget>> widgets;
  HWND foreground = 0;
  std::uint64_t brought_to_top = 0;  // the model's count the screen follows
  // Bare pop-ups left below a modal dialog while they were disabled; raised once they are enabled again.
  std::set<HWND> held_below;
  bool syncing = false;
  int source = 0;
};

HostState& State() {
  static HostState state;
  return state;
}

bool IsTopLevel(HWND window) { return IsWindow(window) && GetParent(window) == 0; }

std::set<std::string>& PopupClasses() {
  static std::set<std::string> classes;
  return classes;
}

std::string Lowered(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A bare pop-up that stays above its captioned siblings: not one disabled while a modal dialog runs,
// which it would cover (the menu over a tall dialog's title bar) without being of use.
bool StaysOnTop(HWND window) {
  if (!IsBarePopup(window)) return false;
  if (IsWindowEnabled(window)) return true;
  State().held_below.insert(window);
  return false;
}

// A pop-up without a caption shows without frame and does not take the activation. Drop lists and tips
// bypass the window manager (override-redirect), which would otherwise frame, place and focus them.
// A captioned window with an owner is a dialog to the window system: only those (and tool windows) are
// transient for their owner from their first map on, so that every window manager keeps them above it.
void ApplyFrame(gui::detail::HostWidget& widget, HWND window) {
  if (IsBarePopup(window)) {
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint;
    if (PopupClasses().count(Lowered(GetWindowClassName(window)))) flags |= Qt::BypassWindowManagerHint;
    widget.setWindowFlags(flags);
    widget.setAttribute(Qt::WA_ShowWithoutActivating);
  } else if (LocalOwner(window)) {
    // A dialog box has the buttons its style asks for, as a rule the close button alone: minimised by
    // itself it would leave its disabled owner on screen, and the room is its title's.
    const DWORD style = GetWindowStyle(window);
    Qt::WindowFlags flags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (!(style & kModalFrameStyle) || (style & kMinimizeBox)) flags |= Qt::WindowMinimizeButtonHint;
    if (!(style & kModalFrameStyle) || (style & kMaximizeBox)) flags |= Qt::WindowMaximizeButtonHint;
    widget.setWindowFlags(flags);
  }
}

// The window's limits of the user's sizing.
void ApplyLimits(gui::detail::HostWidget& widget, HWND window) {
  MINMAXINFO limits{};
  ::SendMessage(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  if (limits.ptMinTrackSize.x > 0 || limits.ptMinTrackSize.y > 0)
    widget.setMinimumSize(std::max<LONG>(0, limits.ptMinTrackSize.x), std::max<LONG>(0, limits.ptMinTrackSize.y));
  if (limits.ptMaxTrackSize.x > 0 && limits.ptMaxTrackSize.y > 0)
    widget.setMaximumSize(limits.ptMaxTrackSize.x, limits.ptMaxTrackSize.y);
}

gui::detail::HostWidget* MakeWidget(HWND window) {
  // The host owns its widgets; they are parentless top-level widgets, removed with deleteLater.
  auto* widget = new gui::detail::HostWidget(window);
  // Boxes and dialogs of the layers below find the widget of their owner by it.
  widget->setProperty(gui::kWindowProperty, QVariant::fromValue<qulonglong>(window));
  ApplyFrame(*widget, window);
  ApplyLimits(*widget, window);
  State().widgets[window] = widget;
  return widget;
}

void Drop(HWND window) {
  auto& widgets = State().widgets;
  const auto it = widgets.find(window);
  if (it == widgets.end()) return;
  if (it->second) {
    it->second->hide();
    // The widget may be inside one of its own event handlers.
    it->second->deleteLater();
  }
  widgets.erase(it);
}

// The window's client area on screen: the widget's place.
QRect ModelRect(HWND window) { return gui::detail::ClientOnScreen(window); }

// The window manager's frame around a decorated window: learned from the windows it framed in their
// normal state (a maximised one may lose its border), and taken for the others before they are mapped.
struct FrameKnowledge {
  QMargins normal;
  QMargins maximised;           // a manager may leave a maximised window its title bar alone
  bool window_manager = false;  // some window of ours was framed
};

FrameKnowledge& Frames() {
  static FrameKnowledge frames;
  return frames;
}

// The frame the window manager announced around the widget; none while a change of state the host asked
// for is on its way, as the frame there is still the old state's.
QMargins MarginsOf(const gui::detail::HostWidget& widget) {
  if (widget.StateChangeOnItsWay()) return {};
  return gui::detail::FrameExtentsOf(widget);
}

void LearnFrameMargins(const gui::detail::HostWidget& widget, HWND window) {
  if (IsBarePopup(window) || !widget.isVisible()) return;
  const QMargins margins = MarginsOf(widget);
  if (margins.isNull()) return;
  Frames().window_manager = true;
  const Qt::WindowStates state = widget.windowState();
  if (!(state & (Qt::WindowMaximized | Qt::WindowMinimized)))
    Frames().normal = margins;
  else if (!(state & Qt::WindowMinimized))
    Frames().maximised = margins;
}

// A window whose place counts its frame has its client area inside the frame the manager gives a window
// in the state it is to have: a frame restored from maximised gets its borders back before it is placed.
// The off-screen platforms' frames are none a person sees: there the place stays the window's own.
void UseFrameMargins(HWND window, Qt::WindowStates wanted) {
  if (!gui::HasDisplay() || !window::CountsFrameInRect(window) || wanted == Qt::WindowMinimized) return;
  const QMargins& m = wanted == Qt::WindowMaximized ? Frames().maximised : Frames().normal;
  if (!m.isNull()) window::SetFrameMargins(window, RECT{m.left(), m.top(), m.right(), m.bottom()});
}

QMargins FrameMarginsOf(const gui::detail::HostWidget& widget, HWND window) {
  if (IsBarePopup(window)) return {};
  const bool normal = widget.isVisible() && !(widget.windowState() & (Qt::WindowMaximized | Qt::WindowMinimized));
  if (normal && !MarginsOf(widget).isNull()) return MarginsOf(widget);
  return Frames().normal;
}

// The place the window gets on screen: inside the work area with the window manager's frame, its caption
// reachable; a window larger than the work area is made smaller.
QRect KeptInWorkArea(const gui::detail::HostWidget& widget, HWND window, const QRect& rect) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen || !gui::HasDisplay()) return rect;
  const QRect work = screen->availableGeometry();
  const QMargins m = FrameMarginsOf(widget, window);
  const int width = std::max(1, std::min(rect.width(), work.width() - m.left() - m.right()));
  const int height = std::max(1, std::min(rect.height(), work.height() - m.top() - m.bottom()));
  const int x = std::clamp(rect.x(), work.left() + m.left(),
                           std::max(work.left() + m.left(), work.right() + 1 - m.right() - width));
  const int y = std::clamp(rect.y(), work.top() + m.top(),
                           std::max(work.top() + m.top(), work.bottom() + 1 - m.bottom() - height));
  return QRect(x, y, width, height);
}

// An owned window is kept there by its size where it can be: its owner is not to follow a move, and a
// place that only the screen knows would put its controls elsewhere than the model's clicks find them.
// On each axis its start stays when it lies inside the work area, and its length is cut to fit; otherwise
// it goes where any window would.
QRect KeptInWorkAreaBySize(const gui::detail::HostWidget& widget, HWND window, const QRect& rect) {
  const QRect moved = KeptInWorkArea(widget, window, rect);
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen || moved == rect) return moved;
  const QRect work = screen->availableGeometry();
  const QMargins m = FrameMarginsOf(widget, window);
  const auto axis = [](int start, int length, int low, int high, int moved_start, int moved_length) {
    if (start < low || start >= high) return std::pair{moved_start, moved_length};
    return std::pair{start, std::max(1, std::min(length, high - start))};
  };
  const auto [x, width] =
      axis(rect.x(), rect.width(), work.left() + m.left(), work.right() + 1 - m.right(), moved.x(), moved.width());
  const auto [y, height] =
      axis(rect.y(), rect.height(), work.top() + m.top(), work.bottom() + 1 - m.bottom(), moved.y(), moved.height());
  return QRect(x, y, width, height);
}

constexpr Qt::WindowStates kShowStates = Qt::WindowMinimized | Qt::WindowMaximized;

// A minimised window may be maximised underneath.
bool InState(const QWidget& widget, Qt::WindowStates wanted) {
  const Qt::WindowStates state = widget.windowState() & kShowStates;
  return wanted == Qt::WindowMinimized ? (state & Qt::WindowMinimized) != 0 : state == wanted;
}

// A window manager frames the windows it manages; without one a maximised window takes the model's
// maximised rectangle from the host. One that announces no frame's extents is known by its framing: the
// host's rectangle would end its maximise, and the host would ask for it again, on and on.
bool ManagedByWindowManager() { return Frames().window_manager || gui::detail::FramedByWindowManager(); }

void Update(gui::detail::HostWidget& widget, HWND window) {
  const QString title = QString::fromStdString(win::AnsiToUtf8(GetWindowTitle(window)));
  if (widget.windowTitle() != title) widget.setWindowTitle(title);
  const Qt::WindowStates wanted = WantedState(window);
  widget.SetStateSeen(wanted);
  LearnFrameMargins(widget, window);
  UseFrameMargins(window, wanted);
  const QRect rect = ModelRect(window);
  const bool shown = widget.isVisible();
  // After a restore the place the window manager kept gives way to the model's below. A minimise or restore
  // the window manager reported while the state asked was on its way is looked at first; the model's own new
  // state is asked for at once.
  if (shown && !InState(widget, wanted) && (wanted != widget.AskedState() || !widget.MinimiseReportAwaited()))
    widget.ShowInState(wanted);
  if (wanted == Qt::WindowNoState) {
    // A place the program gave is kept inside the work area; a place the window manager or the user gave
    // stays. A window of its own learns where it went, unless it asks for the same place again after it
    // heard of the kept one (telling it again would only start its layout over). An owned window is kept
    // by its size where it can be and told of the size only: a move would take its owner along (a form
    // moves the frame and the menu with it), and its place stays the model's, where the clicks find its
    // controls.
    // The window manager's frame becomes known once it framed the window: the program's place is kept
    // once more with it.
    const bool frame_learned =
        shown && !IsBarePopup(window) && !MarginsOf(widget).isNull() && MarginsOf(widget) != widget.MarginsUsed();
    if (frame_learned && rect == widget.LastModelRect()) widget.SetLastModelRect(QRect());
    if (rect != widget.LastModelRect()) {
      widget.SetMarginsUsed(FrameMarginsOf(widget, window));
      // Kept by their size: the windows with a caption (frames, forms, dialogs), so that a window placed
      // under another one (the plan window under the menu) is not pushed up over it; the pop-ups (the
      // menu, drop lists) are moved as any window, and, owned, not told.
      const bool owned = LocalOwner(window) != 0;
      const bool by_size = !IsBarePopup(window);
      const QRect place = by_size ? KeptInWorkAreaBySize(widget, window, rect) : KeptInWorkArea(widget, window, rect);
      const bool asked_again = rect == widget.LastRequest() && !frame_learned;
      widget.SetLastRequest(rect);
      widget.SetLastModelRect(rect);
      widget.ApplyGeometry(place);
      if (place != rect && !asked_again && !owned) {
        widget.SetLastModelRect(place);
        gui::detail::MoveToClientRect(window, place);
      } else if (owned && by_size && place.size() != rect.size() && !asked_again) {
        // An owned window hears of its smaller size at its own place, never of a move: it lays itself out
        // in what the screen shows of it.
        widget.SetLastModelRect(QRect(rect.topLeft(), place.size()));
        gui::detail::MoveToClientRect(window, QRect(rect.topLeft(), place.size()));
      }
    }
  } else {
    widget.SetLastRequest(QRect());
  }
  // Between the map request and the map, a window manager's framing may still be on its way: the host's
  // rectangle would end the maximise it is about to carry out.
  if (wanted == Qt::WindowMaximized && !ManagedByWindowManager() &&
      (!shown || gui::detail::MappedOnScreen(widget))) {
    // Traced for a driver of the program: under a window manager this would end its maximise.
    if (shown && widget.geometry() != rect && win::TraceEnabled())
      win::Trace("display", ("maximised by the host: x=0x" + QByteArray::number(widget.winId(), 16)).toStdString().c_str());
    widget.ApplyGeometry(rect);
  } else if (wanted == Qt::WindowMaximized && shown && (widget.windowState() & Qt::WindowMaximized) &&
             widget.PlacedSinceMapped() && gui::detail::AtTheMaximisedPlace(widget, widget.geometry())) {
    // A maximised window's place is the window manager's: a move of it in the model is taken back.
    const QRect real = widget.geometry();
    if (real != rect) gui::detail::MoveToClientRect(window, real);
  }
  const bool enabled = IsWindowEnabled(window);
  widget.SetTakesInput(enabled);
  const auto icon = reinterpret_cast<HICON>(::SendMessage(window, WM_GETICON, ICON_BIG, 0));
  if (icon != widget.property("quillar_icon").value<void*>()) {
    widget.setProperty("quillar_icon", QVariant::fromValue<void*>(icon));
    widget.setWindowIcon(icon ? QIcon(QPixmap::fromImage(gui::IconImage(icon))) : QIcon());
  }
  widget.ShowChanges();
  if (!shown) {
    // The owner is the transient parent before the window is mapped: the window system reads it then
    // and keeps the window above its owner.
    const auto it = State().widgets.find(GetOwner(window));
    if (it != State().widgets.end() && it->second) {
      widget.winId();
      it->second->winId();
      if (widget.windowHandle() && it->second->windowHandle())
        widget.windowHandle()->setTransientParent(it->second->windowHandle());
    }
    widget.winId();
    gui::detail::JoinTheProgramsGroup(widget);
    if (LocalOwner(window)) gui::detail::LeaveOffTheTaskBar(widget);
    // Mapped in its state: a window hidden while minimised would come back as an icon.
    widget.ShowInState(wanted, true);
  }
  // The user's drag of the window by its system menu's "Verschieben" is the window system's.
  if (gui::TakeSystemMoveRequest(window) && widget.windowHandle()) widget.windowHandle()->startSystemMove();
}

// A dialog is never under a pop-up without caption (the menu): each raise of those is followed by one of
// the windows in a modal run, outermost first, and of the window system's boxes and dialogs over them.
void KeepDialogsOnTop() {
  for (const HWND dialog : window::ModalDialogs()) {
    const auto it = State().widgets.find(dialog);
    if (it != State().widgets.end() && it->second && it->second->isVisible()) it->second->raise();
  }
  const std::vector<QWidget*> shown = gui::ShownSystemDialogs();
  for (auto it = shown.rbegin(); it != shown.rend(); ++it) (*it)->raise();
}

void RaiseBarePopupsOf(HWND owner) {
  for (const auto& [window, widget] : State().widgets)
    if (widget && widget->isVisible() && GetOwner(window) == owner && StaysOnTop(window)) widget->raise();
  KeepDialogsOnTop();
}

bool OwnedBy(HWND window, HWND owner) {
  for (HWND above = GetOwner(window); above; above = GetOwner(above))
    if (above == owner) return true;
  return false;
}

// Owned windows stay above their owner, as the original system keeps them: after the owner is raised
// (without a window manager nothing else would), its owned windows follow in the model's order, and the
// pop-ups among them without a caption (the menu, a drop list) last: they stay above the captioned windows
// beside them, which they would otherwise lose to each activation of a form.
void RaiseOwnedWindows(HWND owner) {
  std::vector<HWND> order;  // topmost first
  EnumWindows(
      [](HWND window, LPARAM list) {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&order));
  for (const bool bare : {false, true})
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
      if (!OwnedBy(*it, owner) || StaysOnTop(*it) != bare) continue;
      const auto widget = State().widgets.find(*it);
      if (widget != State().widgets.end() && widget->second && widget->second->isVisible()) widget->second->raise();
    }
  KeepDialogsOnTop();
}

// The window comes to the top of the screen with the windows it owns, an owned one below its owner's pop-ups
// (a form below the menu), and, when it is to be active, takes the activation.
void BringForward(HWND window, bool activate) {
  const auto it = State().widgets.find(window);
  // The off-screen platforms have no stacking to change.
  if (it == State().widgets.end() || !it->second || !it->second->isVisible() || !gui::HasDisplay()) return;
  // A minimised program stays so: the activation of its window, or of one its minimised owner took along,
  // would have the window manager restore it (the frame the model activates as it minimises it).
  for (HWND w = window; w; w = LocalOwner(w))
    if (IsIconic(w)) return;
  it->second->raise();
  RaiseOwnedWindows(window);
  // An owned window brought forward passes its owner's other windows, but not the pop-ups above them.
  if (const HWND owner = LocalOwner(window)) RaiseBarePopupsOf(owner);
  // Asked to activate the window it already holds active, a window manager only raises it, above the
  // pop-ups just raised, and no activation follows that would raise them again.
  if (activate && !it->second->testAttribute(Qt::WA_ShowWithoutActivating) && !it->second->isActiveWindow())
    it->second->activateWindow();
  // On its way at once: the other program may raise its windows over this one next.
  gui::detail::FlushRequests();
  // A pop-up without caption brought to the top (the menu over the plan window) is raised once more a little
  // later: a window manager may carry out the other program's raise of its own window after this one.
  if (IsBarePopup(window)) {
    constexpr int kRaiseAgainMs = 300;
    QTimer::singleShot(kRaiseAgainMs, it->second.data(), [widget = it->second] {
      if (!widget || !widget->isVisible() || !StaysOnTop(widget->window())) return;
      widget->raise();
      KeepDialogsOnTop();
      gui::detail::FlushRequests();
    });
  }
}

bool IsSystemDialog(const QWidget& widget) {
  const Qt::WindowType type = widget.windowType();
  return widget.isWindow() && (type == Qt::Dialog || type == Qt::Window || type == Qt::Sheet) &&
         !gui::WindowOfWidget(&widget);
}

bool IsSystemPopupMenu(const QWidget& widget) {
  return widget.isWindow() && widget.windowType() == Qt::Popup && qobject_cast<const QMenu*>(&widget);
}

// A box, a common dialog or a pop-up menu runs a loop of Qt's own, in which the passes of the program's loop
// do not come: what the model changed just before it (a frame shown again, a plan window hidden) is put on
// the screen as it comes up, and while it is shown a timer of that loop paints the windows and the host
// follows the model (a status line shows the prompt of the menu item highlighted), as the system's own
// loops paint the other windows meanwhile.
class SystemLoopWatch : public QObject {
 public:
  explicit SystemLoopWatch(QObject* parent) : QObject(parent) {
    constexpr int kFollowMs = 100;
    timer_.setInterval(kFollowMs);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (!gui::InSystemLoop()) timer_.stop();
      window::DispatchPaints();
      gui::detail::SyncHost();
    });
  }

  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() != QEvent::Show) return false;
    const auto* widget = qobject_cast<const QWidget*>(object);
    if (!widget || !(IsSystemDialog(*widget) || IsSystemPopupMenu(*widget))) return false;
    // A box or dialog over a window of the program is no entry of a task bar of its own either; shown
    // before it is mapped.
    if (IsSystemDialog(*widget) && widget->parentWidget()) gui::detail::LeaveOffTheTaskBar(*widget);
    gui::detail::SyncHost();
    timer_.start();
    return false;
  }

 private:
  QTimer timer_;
};

}  // namespace

namespace gui {
namespace detail {

// The off-screen platforms have no window manager to maximise: there the widget takes the model's place.
Qt::WindowStates WantedState(HWND window) {
  if (IsIconic(window)) return Qt::WindowMinimized;
  return IsZoomed(window) && gui::HasDisplay() ? Qt::WindowMaximized : Qt::WindowNoState;
}

HWND LocalOwner(HWND window) {
  const HWND owner = GetOwner(window);
  return owner && window::SlotOfHandle(owner) == window::ProcessSlot() ? owner : 0;
}

// A border alone is no caption: a bordered drop list is still a bare pop-up.
bool IsBarePopup(HWND window) {
  const DWORD style = GetWindowStyle(window);
  return (style & WS_POPUP) && (style & kCaptionStyle) != kCaptionStyle;
}

QRect ClientOnScreen(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  const RECT m = window::FrameMargins(window);
  rect = RECT{rect.left + m.left, rect.top + m.top, rect.right - m.right, rect.bottom - m.bottom};
  return QRect(rect.left, rect.top, std::max<LONG>(1, rect.right - rect.left),
               std::max<LONG>(1, rect.bottom - rect.top));
}

RECT WithFrame(HWND window, const QRect& client) {
  const RECT m = window::FrameMargins(window);
  return RECT{client.x() - m.left, client.y() - m.top, client.x() + client.width() + m.right,
              client.y() + client.height() + m.bottom};
}

void MoveToClientRect(HWND window, const QRect& client) {
  const RECT rect = WithFrame(window, client);
  MoveWindow(window, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
}

void StartHost() {
  HostState& state = State();
  if (state.source) return;
  if (auto* qt = qobject_cast<QApplication*>(QCoreApplication::instance())) {
    // The application owns it.
    qt->installEventFilter(new SystemLoopWatch(qt));
  }
  state.source = window::AddWorkSource(-1, [] {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    SyncHost();
    return 0;
  });
}

void SyncHost() {
  HostState& state = State();
  if (!Application::Exists() || !Application::Instance().HasWidgets() || state.syncing) return;
  state.syncing = true;
  std::vector<HWND> gone;
  for (const auto& [window, widget] : state.widgets)
    if (!widget || !IsTopLevel(window)) gone.push_back(window);
  for (const HWND window : gone) Drop(window);
  for (const HWND window : window::WindowsOfProcess()) {
    if (!IsTopLevel(window)) continue;
    const auto it = state.widgets.find(window);
    if (!IsWindowVisible(window)) {
      if (it != state.widgets.end() && it->second && it->second->isVisible()) it->second->hide();
      // A hidden window has no frame on screen: its place is its own (the hidden shell frame follows the
      // plan window and the plan window the frame, which frame margins would grow each round).
      window::SetFrameMargins(window, RECT{});
      continue;
    }
    if (it == state.widgets.end()) UseFrameMargins(window, WantedState(window));
    HostWidget* widget = it != state.widgets.end() ? it->second.data() : MakeWidget(window);
    Update(*widget, window);
  }
  for (auto held = state.held_below.begin(); held != state.held_below.end();) {
    const auto it = state.widgets.find(*held);
    if (it == state.widgets.end() || !it->second) {
      held = state.held_below.erase(held);
    } else if (IsWindowEnabled(*held)) {
      if (it->second->isVisible() && HasDisplay()) {
        it->second->raise();
        KeepDialogsOnTop();
      }
      held = state.held_below.erase(held);
    } else {
      ++held;
    }
  }
  // The window activated comes to the top of the screen. So does a window of its own or a pop-up without
  // caption brought to the top, also when it was the model's top already: a window the window system put
  // over it (the other program's) gives way again. An owned captioned window (a form, a dialog) is kept above
  // its owner by the window manager and comes forward with its activation; raised by itself it would disturb
  // the manager's own moves of it (the take-back of its maximise).
  const HWND foreground = GetForegroundWindow();
  const std::uint64_t brought = window::BroughtToTopCount();
  if (foreground != state.foreground || brought != state.brought_to_top) {
    const bool activated = foreground != state.foreground;
    state.foreground = foreground;
    state.brought_to_top = brought;
    const HWND top = TopLevelOf(GetTopWindow());
    if (activated) BringForward(foreground, true);
    if ((top != foreground || !activated) && (!LocalOwner(top) || IsBarePopup(top)))
      BringForward(top, top == foreground);
  }
  state.syncing = false;
}

void RaisePopupsAbove(HWND window) {
  if (!HasDisplay()) return;
  if (const HWND owner = LocalOwner(window)) RaiseBarePopupsOf(owner);
  RaiseBarePopupsOf(window);
}

HWND TopLevelOf(HWND window) {
  while (window && GetParent(window)) window = GetParent(window);
  return window;
}

void PaintChangesNow() {
  for (const auto& [window, widget] : State().widgets)
    if (widget) widget->PaintChangesNow();
}

bool AtTheMaximisedPlace(const QWidget& widget, const QRect& client) {
  const QScreen* screen = widget.screen();
  if (!screen || !HasDisplay()) return true;
  const QRect work = screen->availableGeometry();
  const QMargins m = gui::detail::FrameExtentsOf(widget);
  return client.left() - m.left() <= work.left() && client.top() - m.top() <= work.top() &&
         client.left() + client.width() + m.right() >= work.left() + work.width() &&
         client.top() + client.height() + m.bottom() >= work.top() + work.height();
}

}  // namespace detail

void SyncDisplay() { detail::SyncHost(); }

bool InSystemLoop() {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
  const QWidget* popup = QApplication::activePopupWidget();
  return (popup && IsSystemPopupMenu(*popup)) || !ShownSystemDialogs().empty();
}

std::vector<QWidget*> ShownSystemDialogs() {
  std::vector<QWidget*> dialogs;
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return dialogs;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->isVisible() && IsSystemDialog(*widget)) dialogs.push_back(widget);
  // Each shown later stands above the ones before it; the modal one in front leads.
  std::reverse(dialogs.begin(), dialogs.end());
  if (QWidget* modal = QApplication::activeModalWidget()) {
    const auto it = std::find(dialogs.begin(), dialogs.end(), modal);
    if (it != dialogs.end()) std::rotate(dialogs.begin(), it, it + 1);
  }
  return dialogs;
}

void RegisterPopupClass(const char* class_name) {
  if (class_name) PopupClasses().insert(Lowered(class_name));
}

QWidget* WidgetOf(HWND window) {
  const auto& widgets = State().widgets;
  const auto it = widgets.find(detail::TopLevelOf(window));
  if (it == widgets.end() || !it->second || !it->second->isVisible()) return nullptr;
  return it->second.data();
}

HWND WindowOfWidget(const QWidget* widget) {
  for (const auto& [window, host] : State().widgets)
    if (host && host.data() == widget) return window;
  return 0;
}

bool SendQtEvent(HWND window, QEvent& event) {
  QWidget* widget = WidgetOf(window);
  if (!widget) return false;
  QCoreApplication::sendEvent(widget, &event);
  return true;
}

void CountFrameInRect(HWND window) {
  window::CountFrameInRect(window);
  UseFrameMargins(window, WantedState(window));
}

}  // namespace gui
