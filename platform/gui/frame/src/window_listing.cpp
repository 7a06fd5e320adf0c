// The listing and the composed picture of a program's windows.

#include "gui_frame/window_listing.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "dialog_listing.h"
#include "gui/dc.h"
#include "gui/gdi.h"
#include "gui/surface.h"
#include "gui/wnd.h"
#include "gui_controls/control_messages.h"
#include "gui_display/display_host.h"
#include "gui_display/input_marks.h"
#include "win/codepage.h"
#include "window/message_loop.h"
#include "window/window_model.h"

namespace gui {
namespace {

namespace fs = std::filesystem;

std::vector<HWND> TopLevelWindows() {
  std::vector<HWND> windows;
  EnumWindows(
      [](HWND window, LPARAM list) {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&windows));
  return windows;
}

// Line ends and tabs written as escapes, so that a text stays in its field of its line.
std::string Escaped(const char* text) {
  std::string shown;
  for (const char* c = text; *c; ++c) {
    if (*c == '\n')
      shown += "\\n";
    else if (*c == '\r')
      shown += "\\r";
    else if (*c == '\t')
      shown += "\\t";
    else
      shown += *c;
  }
  return shown;
}

std::string TextOf(HWND window) {
  char text[512] = {};
  ::SendMessage(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  return Escaped(text);
}

// The window class, or for a window made without one the class of its object.
std::string ClassOf(HWND window) {
  std::string name = GetWindowClassName(window);
  if (name.empty())
    if (const CWnd* object = CWnd::FromHandle(window)) name = object->GetRuntimeClass()->m_lpszClassName;
  return name;
}

bool IsClass(HWND window, const char* name) {
  const std::string cls = GetWindowClassName(window);
  if (cls.size() != std::strlen(name)) return false;
  for (std::size_t i = 0; i < cls.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(cls[i])) != name[i]) return false;
  return true;
}

// A control's caption that its rectangle cannot show whole in its font: wider than the rectangle leaves
// beside a check box's square or a button's border, or, wrapped as the control wraps it, needing more lines
// than its height holds. Static texts and the standard buttons; an owner-drawn button, which draws its
// own caption, tells itself where it can.
bool CaptionCut(HWND window) {
  if (!GetParent(window) || !::IsWindowVisible(window)) return false;
  char text[512] = {};
  ::SendMessage(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  if (!*text) return false;
  const DWORD style = GetWindowStyle(window);
  int margin = 0;
  bool wrap = false;
  if (IsClass(window, "static")) {
    const DWORD type = style & 0x1Fu;
    if (type > SS_RIGHT && type != SS_SIMPLE && type != SS_LEFTNOWORDWRAP) return false;
    wrap = type <= SS_RIGHT;
  } else if (IsClass(window, "button")) {
    const DWORD type = style & BS_TYPEMASK;
    if (type == BS_OWNERDRAW) return ::SendMessage(window, kQueryCaptionFit, 0, 0) == kCaptionCut;
    if (type == BS_USERBUTTON) return false;
    const bool box = type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON ||
                     type == BS_AUTORADIOBUTTON || type == BS_3STATE || type == BS_AUTO3STATE;
    margin = type == BS_GROUPBOX ? 16 : box && !(style & BS_PUSHLIKE) ? 16 : 4;
    wrap = type != BS_GROUPBOX && (style & BS_MULTILINE) != 0;
  } else {
    return false;
  }
  RECT place{};
  ::GetWindowRect(window, &place);
  const int width = place.right - place.left - margin, height = place.bottom - place.top;
  if (width <= 0 || height <= 0) return true;
  // A memory DC, not the control's own: with the control's DC the listing, written between messages, kept
  // a frame the window manager asked to close from ending.
  CDC dc;
  if (!dc.CreateCompatibleDC(nullptr)) return false;
  const HFONT font = reinterpret_cast<HFONT>(::SendMessage(window, WM_GETFONT, 0, 0));
  CFont* old = font ? dc.SelectObject(CFont::FromHandle(font)) : nullptr;
  RECT line{0, 0, width, 0};
  dc.DrawText("X", 1, &line, DT_CALCRECT | DT_SINGLELINE);
  RECT need{0, 0, width, 0};
  dc.DrawText(text, static_cast<int>(std::strlen(text)), &need, DT_CALCRECT | (wrap ? DT_WORDBREAK : DT_SINGLELINE));
  if (old) dc.SelectObject(old);
  const int line_height = std::max<int>(1, line.bottom - line.top);
  const int lines = (need.bottom - need.top + line_height - 1) / line_height;
  return need.right - need.left > width || (wrap && lines > std::max(1, height / line_height));
}

// With places, a line goes on with the window's screen rectangle, then "focus", "cut" and "foreground"
// where they hold, "drawn=" and the last text the window drew with an ampersand left in it and, for a
// top-level window on screen, its X window as "x=0x...".
void ListTree(HWND window, int depth, bool places, std::string& out) {
  std::string line = std::string(static_cast<size_t>(depth) * 2, ' ') + ClassOf(window) + "\t" +
                     std::to_string(::GetDlgCtrlID(window)) + "\t\"" + TextOf(window) + "\"\t" +
                     (::IsWindowVisible(window) ? "visible" : "hidden") + "\t" +
                     (::IsWindowEnabled(window) ? "enabled" : "disabled");
  if (places) {
    RECT rect{};
    ::GetWindowRect(window, &rect);
    line = win::AnsiToUtf8(line) + "\t" + std::to_string(rect.left) + "," + std::to_string(rect.top) + "," +
           std::to_string(rect.right) + "," + std::to_string(rect.bottom);
    if (::GetFocus() == window) line += "\tfocus";
    if (depth > 0 && CaptionCut(window)) line += "\tcut";
    if (::GetForegroundWindow() == window) line += "\tforeground";
    if (const std::string drawn = gui::DrawnAmpersand(window); !drawn.empty())
      line += "\tdrawn=" + Escaped(drawn.c_str());
    if (depth == 0)
      if (QWidget* widget = gui::WidgetOf(window)) {
        char native[32] = {};
        std::snprintf(native, sizeof native, "\tx=0x%llx", static_cast<unsigned long long>(widget->winId()));
        line += native;
      }
  }
  out += line + "\n";
  for (const HWND child : window::ChildrenOf(window)) ListTree(child, depth + 1, places, out);
}

}  // namespace

bool WriteWhole(const std::string& path, const std::string& bytes) {
  const std::string part = path + ".part";
  {
    std::ofstream out(part, std::ios::binary);
    out << bytes;
    if (!out) return false;
  }
  std::error_code error;
  fs::rename(part, path, error);
  return !error;
}

namespace {

// The listing with places, rewritten whenever it changes, for a driver of the program that looks for
// what to click.
struct Places {
  std::string path;
  std::string written;
};

Places& ThePlaces() {
  static Places places;
  return places;
}

void WritePlacesWhenChanged() {
  Places& places = ThePlaces();
  std::string now = "mark\t" + std::to_string(gui::TakeInputMarks()) + "\n" + ListWindows(true);
  if (now == places.written) return;
  if (WriteWhole(places.path, now)) places.written = std::move(now);
}

// A box, a common dialog or a pop-up menu runs a loop of its own, in which the program's idle passes do not
// come: the listing follows it whenever that loop is about to wait, once the pictures asked for are drawn,
// so that a driver's input mark is taken there as in an idle pass; the idle pass after the last has gone
// writes it once more. Other loops of Qt's (a wait for another program's answer) are left alone: the
// listing's messages would reach into what they wait for.
void FollowDialogLoops() {
  static bool following = false;
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  if (following || !dispatcher) return;
  QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [] {
    if (QThread::currentThread()->loopLevel() == 0) return;
    if (!QApplication::activeModalWidget() && !QApplication::activePopupWidget()) return;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    WritePlacesWhenChanged();
  });
  following = true;
}

}  // namespace

std::string ListWindows(bool places) {
  std::string out;
  if (const QWidget* popup = QApplication::activePopupWidget()) gui::detail::ListPopup(*popup, places, out);
  for (const QWidget* dialog : gui::ShownSystemDialogs()) gui::detail::ListDialog(*dialog, places, out);
  for (const HWND window : TopLevelWindows()) ListTree(window, 0, places, out);
  return out;
}

bool SaveComposedFrame(HWND frame, const std::string& path) {
  QImage picture = gui::ComposeWindow(frame);
  if (picture.isNull()) return false;
  RECT frame_rect{};
  ::GetWindowRect(frame, &frame_rect);
  {
    QPainter painter(&picture);
    const std::vector<HWND> windows = TopLevelWindows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
      if (*it == frame || !::IsWindowVisible(*it)) continue;
      RECT rect{};
      ::GetWindowRect(*it, &rect);
      painter.drawImage(rect.left - frame_rect.left, rect.top - frame_rect.top, gui::ComposeWindow(*it));
    }
  }
  const std::string part = path + ".part.png";
  if (!picture.save(QString::fromStdString(part), "PNG")) return false;
  std::error_code error;
  fs::rename(part, path, error);
  return !error;
}

void KeepWindowListing(const std::string& path) {
  ThePlaces().path = path;
  gui::WatchDrawnAmpersands();
  window::AddIdleHandler([] {
    FollowDialogLoops();
    WritePlacesWhenChanged();
  });
}

}  // namespace gui
