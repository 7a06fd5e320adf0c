// The listing and the composed picture of a program's windows.

#include "gui_frame/window_listing.h"

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "gui/surface.h"
#include "gui/wnd.h"
#include "gui_display/display_host.h"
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

std::string TextOf(HWND window) {
  char text[512] = {};
  ::SendMessage(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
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

// The window class, or for a window made without one the class of its object.
std::string ClassOf(HWND window) {
  std::string name = GetWindowClassName(window);
  if (name.empty())
    if (const CWnd* object = CWnd::FromHandle(window)) name = object->GetRuntimeClass()->m_lpszClassName;
  return name;
}

// With places, a line goes on with the window's screen rectangle, then "focus" and "foreground" where
// they hold and, for a top-level window on screen, its X window as "x=0x...".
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
    if (::GetForegroundWindow() == window) line += "\tforeground";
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
  std::string now = ListWindows(true);
  if (now == places.written) return;
  if (WriteWhole(places.path, now)) places.written = std::move(now);
}

}  // namespace

std::string ListWindows(bool places) {
  std::string out;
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
  window::AddIdleHandler(WritePlacesWhenChanged);
}

}  // namespace gui
