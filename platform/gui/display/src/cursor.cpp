/*
 * Provides the Windows cursor calls on top of Qt cursors. Registration fills tables by id, by name
 * and by module; loading searches them and returns a pointer to the stored object as the handle.
 * SetCursor and ShowCursor change the shared state and then apply it to the widget under the
 * mouse. Since handles are plain pointers, the tables are arranged so that registering again or
 * unloading a module leaves loaded handles valid.
 */
#include "gui_display/cursor.h"

#include <strings.h>

#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gui_display/application.h"
#include "input_router.h"

// Drawn from shape when standard is set or image is null, otherwise from image with its hot spot.
// The defaults therefore give an arrow.
struct CursorHandle {
  UINT standard = 0;  // the IDC_ id of a standard shape, 0 for an image
  Qt::CursorShape shape = Qt::ArrowCursor;
  QImage image;
  int hot_x = 0;
  int hot_y = 0;
};

namespace {

struct StandardShape {
  UINT id;
  Qt::CursorShape shape;
};

constexpr std::array kStandard = {
    StandardShape{32512, Qt::ArrowCursor},     StandardShape{32513, Qt::IBeamCursor},
    StandardShape{32514, Qt::WaitCursor},      StandardShape{32515, Qt::CrossCursor},
    StandardShape{32516, Qt::UpArrowCursor},   StandardShape{32642, Qt::SizeFDiagCursor},
    StandardShape{32643, Qt::SizeBDiagCursor}, StandardShape{32644, Qt::SizeHorCursor},
    StandardShape{32645, Qt::SizeVerCursor},   StandardShape{32646, Qt::SizeAllCursor},
    StandardShape{32648, Qt::ForbiddenCursor}, StandardShape{32649, Qt::PointingHandCursor},
    StandardShape{32650, Qt::BusyCursor},
};

// Makes names that differ only in case one key, so "Hand" and "HAND" find the same cursor.
struct NoCase {
  bool operator()(const std::string& a, const std::string& b) const { return strcasecmp(a.c_str(), b.c_str()) < 0; }
};

// Set when the state is destroyed at exit, before the libraries' destructors forget their cursors.
bool state_gone = false;

// Each cursor is a separate heap object, so its address, which is the handle, stays the same while
// the maps grow. current is a borrowed pointer into them and owns nothing.
struct CursorState {
  std::map<UINT, std::unique_ptr<CursorHandle>> standard;
  // Registered cursors keep their objects when registered again, so handles already loaded stay valid.
  std::map<UINT, std::unique_ptr<CursorHandle>> by_id;
  std::map<std::string, std::unique_ptr<CursorHandle>, NoCase> by_name;
  std::map<CursorHandle*, std::unique_ptr<CursorHandle>> copies;
  std::map<HMODULE, std::map<UINT, std::unique_ptr<CursorHandle>>> by_module;
  // Cursors of unloaded modules: a window may still hold the handle.
  std::vector<std::unique_ptr<CursorHandle>> retired;
  HCURSOR current = nullptr;
  int show_count = 0;
};

CursorState& State() {
  static CursorState state = [] {
    CursorState made;
    for (const StandardShape& standard : kStandard) {
      auto cursor = std::make_unique<CursorHandle>();
      cursor->standard = standard.id;
      cursor->shape = standard.shape;
      made.standard[standard.id] = std::move(cursor);
    }
    made.current = made.standard[32512].get();
    return made;
  }();
  // Made after the state, so gone before it: from then on nothing is forgotten in it.
  static struct Sentinel {
    ~Sentinel() { state_gone = true; }
  } sentinel;
  return state;
}

HCURSOR Standard(UINT id) {
  const auto it = State().standard.find(id);
  return it == State().standard.end() ? nullptr : it->second.get();
}

// The widget under the mouse takes the cursor at once.
void Apply() {
  if (!gui::Application::Exists()) return;
  QWidget* widget = gui::detail::MouseWidget();
  if (!widget) return;
  const CursorState& state = State();
  const HCURSOR cursor = state.current;
  // The null test has to come first, as the later branches read through cursor. A null cursor and
  // a negative show count both hide the pointer.
  if (!cursor || state.show_count < 0) {
    widget->setCursor(Qt::BlankCursor);
  } else if (cursor->standard || cursor->image.isNull()) {
    widget->setCursor(cursor->shape);
  } else {
    widget->setCursor(QCursor(QPixmap::fromImage(cursor->image), cursor->hot_x, cursor->hot_y));
  }
}

// Overwrites the object in place, which also clears an image and hot spot from an earlier
// registration. A string name or an unknown id leaves a plain arrow with standard 0.
void Fill(CursorHandle& cursor, LPCSTR standard) {
  const HCURSOR shape =
      IS_INTRESOURCE(standard) ? Standard(static_cast<UINT>(reinterpret_cast<UINT_PTR>(standard))) : nullptr;
  cursor = CursorHandle{};
  cursor.standard = shape ? shape->standard : 0;
  cursor.shape = shape ? shape->shape : Qt::ArrowCursor;
}

void Fill(CursorHandle& cursor, const QImage& image, int hot_x, int hot_y) {
  cursor = CursorHandle{};
  cursor.image = image;
  cursor.hot_x = hot_x;
  cursor.hot_y = hot_y;
}

template <typename Map, typename Key>
CursorHandle& Slot(Map& map, const Key& key) {
  auto& slot = map[key];
  if (!slot) slot = std::make_unique<CursorHandle>();
  return *slot;
}

}  // namespace

HCURSOR LoadCursor(const void* /*instance*/, LPCSTR name) {
  if (!name) return nullptr;
  CursorState& state = State();
  // A small integer passed as the name is an id, not a string, so it must be sorted out before the
  // lookup by name reads it.
  if (IS_INTRESOURCE(name)) return LoadCursor(nullptr, static_cast<UINT>(reinterpret_cast<UINT_PTR>(name)));
  const auto it = state.by_name.find(name);
  return it == state.by_name.end() ? nullptr : it->second.get();
}

// Modules are searched first in resource order, then the cursors registered by id, then the
// standard shapes. A cursor registered as 32512 therefore hides the standard arrow.
HCURSOR LoadCursor(const void* /*instance*/, UINT id) {
  CursorState& state = State();
  for (HMODULE module : framework::ResourceSearchOrder()) {
    const auto own = state.by_module.find(module);
    if (own == state.by_module.end()) continue;
    if (const auto found = own->second.find(id); found != own->second.end()) return found->second.get();
  }
  const auto it = state.by_id.find(id);
  if (it != state.by_id.end()) return it->second.get();
  return Standard(id);
}

HCURSOR SetCursor(HCURSOR cursor) {
  const HCURSOR previous = State().current;
  State().current = cursor;
  Apply();
  return previous;
}

HCURSOR GetCursor() { return State().current; }

// The count starts at 0 and the cursor shows while it is not negative: two hides give -2 and need
// two shows.
int ShowCursor(BOOL show) {
  const int count = State().show_count += show ? 1 : -1;
  Apply();
  return count;
}

// The copy has its own object, so registering the original again does not change it.
HCURSOR CopyCursor(HCURSOR cursor) {
  if (!cursor) return nullptr;
  auto copy = std::make_unique<CursorHandle>(*cursor);
  const HCURSOR handle = copy.get();
  State().copies[handle] = std::move(copy);
  return handle;
}

// Only handles made by CopyCursor can be destroyed; others return FALSE and stay. If the copy is
// current, the arrow replaces it before the erase, so current does not dangle.
BOOL DestroyCursor(HCURSOR cursor) {
  CursorState& state = State();
  if (state.current == cursor && state.copies.count(cursor)) state.current = Standard(32512);
  return state.copies.erase(cursor) ? TRUE : FALSE;
}

namespace gui {

// Registering an id again refills the same object, so handles already loaded take on the new
// shape.
void RegisterCursorResource(UINT id, LPCSTR standard) { Fill(Slot(State().by_id, id), standard); }

void RegisterCursorResource(UINT id, const QImage& image, int hot_x, int hot_y) {
  Fill(Slot(State().by_id, id), image, hot_x, hot_y);
}

void RegisterCursorResource(const char* name, LPCSTR standard) {
  Fill(Slot(State().by_name, std::string(name ? name : "")), standard);
}

void RegisterCursorResource(const char* name, const QImage& image, int hot_x, int hot_y) {
  Fill(Slot(State().by_name, std::string(name ? name : "")), image, hot_x, hot_y);
}

UINT StandardIdOf(HCURSOR cursor) { return cursor ? cursor->standard : 0; }

POINT HotSpotOf(HCURSOR cursor) { return cursor ? POINT{cursor->hot_x, cursor->hot_y} : POINT{0, 0}; }

QImage ImageOf(HCURSOR cursor) { return cursor ? cursor->image : QImage(); }

BOOL RegisterModuleCursor(HMODULE module, UINT resource_id, const unsigned char* file, std::size_t size) {
  // A cursor file is an icon file of type 2 whose entries hold the hot spot in place of planes and bit
  // count; as type 1 the image reader takes it, and the first entry is the largest our writer makes.
  constexpr std::size_t kHeader = 6, kEntry = 16;
  // The header and first entry must be present before their bytes are read, and the upper bound
  // keeps the size within the int that fromData takes.
  if (!file || size < kHeader + kEntry || size > 0x7FFFFFFF || file[2] != 2 || file[3] != 0) return FALSE;
  std::vector<unsigned char> icon(file, file + size);
  icon[2] = 1;
  // Low byte first: the bytes 5 and 1 give 5 + 256 = 261. Both values are read from file, as the
  // copy is overwritten below.
  const int hot_x = file[kHeader + 4] | file[kHeader + 5] << 8;
  const int hot_y = file[kHeader + 6] | file[kHeader + 7] << 8;
  // Writes 1 plane and 32 bits over the hot spot, which the icon reader would otherwise take for
  // those fields.
  icon[kHeader + 4] = 1;
  icon[kHeader + 5] = 0;
  icon[kHeader + 6] = 32;
  icon[kHeader + 7] = 0;
  const QImage image = QImage::fromData(icon.data(), static_cast<int>(icon.size()), "ICO");
  if (image.isNull()) return FALSE;
  Fill(Slot(State().by_module[module], resource_id), image.convertToFormat(QImage::Format_ARGB32), hot_x, hot_y);
  return TRUE;
}

void ForgetModuleCursors(HMODULE module) {
  // Must come before State(), which would return an object already destroyed.
  if (state_gone) return;
  CursorState& state = State();
  const auto it = state.by_module.find(module);
  if (it == state.by_module.end()) return;
  // Moving the unique_ptr leaves the cursor at its address, so a held handle still works though
  // LoadCursor no longer finds it under this module.
  for (auto& [id, cursor] : it->second) state.retired.push_back(std::move(cursor));
  state.by_module.erase(it);
}

}  // namespace gui
