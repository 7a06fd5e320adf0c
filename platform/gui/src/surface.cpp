// Window surfaces and the DCs that draw on them.

#include "gui/surface.h"

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <map>
#include <string>
#include <vector>

#include "dc_state.h"
#include "framework/host_path.h"
#include "gui/wnd.h"
#include "window/window_model.h"

namespace gui {
namespace {

struct Surface {
  QImage image;
  QRect damage;                 // drawn on since the last frame took it
  std::string drawn_ampersand;  // the last text drawn with an ampersand left in it, while watched
};

bool g_watch_ampersands = false;

// An ampersand before a letter, single or doubled: a mnemonic mark the text was drawn with as it stands.
bool MarksALetter(const QString& text) {
  for (qsizetype i = 0; i + 1 < text.size(); ++i)
    if (text[i] == u'&' && (text[i + 1].isLetter() || text[i + 1] == u'&')) return true;
  return false;
}

std::map<HWND, Surface>& Surfaces() {
  static std::map<HWND, Surface> surfaces;
  return surfaces;
}

QSize ClientSize(HWND window) {
  RECT client{};
  ::GetClientRect(window, &client);
  return QSize(std::max<LONG>(1, client.right - client.left), std::max<LONG>(1, client.bottom - client.top));
}

// The window's surface record of its current client size; nullptr for a window that does not exist.
Surface* SurfaceRecord(HWND window) {
  auto& surfaces = Surfaces();
  if (!::IsWindow(window)) {
    if (const auto it = surfaces.find(window); it != surfaces.end()) {
      EndPaintingOn(&it->second.image);
      surfaces.erase(it);
    }
    return nullptr;
  }
  const QSize size = ClientSize(window);
  auto it = surfaces.find(window);
  if (it == surfaces.end()) {
    // Surfaces of windows gone since are dropped whenever a new one is made.
    for (auto dead = surfaces.begin(); dead != surfaces.end();) {
      if (::IsWindow(dead->first)) {
        ++dead;
        continue;
      }
      EndPaintingOn(&dead->second.image);
      dead = surfaces.erase(dead);
    }
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    it = surfaces.emplace(window, Surface{std::move(image), QRect(), std::string()}).first;
  } else if (it->second.image.size() != size) {
    EndPaintingOn(&it->second.image);
    QImage grown(size, QImage::Format_RGB32);
    grown.fill(Qt::white);
    QPainter p(&grown);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, it->second.image);
    p.end();
    it->second.image = std::move(grown);
    it->second.damage = QRect();
  }
  return &it->second;
}

class SurfaceTarget : public DcTarget {
 public:
  explicit SurfaceTarget(HWND window) : window_(window) {}
  QImage* Image() override {
    Surface* surface = Record();
    return surface ? &surface->image : nullptr;
  }
  void Touch(const QRect& device_area) override {
    if (Surface* surface = Record())
      surface->damage = Union(surface->damage, Intersection(device_area, surface->image.rect()));
  }
  void NoteText(const QString& text) override {
    if (!g_watch_ampersands || !MarksALetter(text)) return;
    if (Surface* surface = Record()) surface->drawn_ampersand = text.toStdString();
  }

 private:
  // A surface changes its size or goes only with its window's geometry, so the record found stays
  // good while no window was made, destroyed, moved or sized: a drawing call then looks up nothing.
  Surface* Record() {
    const std::uint64_t version = window::GeometryVersion();
    if (!known_ || version != version_) {
      surface_ = SurfaceRecord(window_);
      version_ = version;
      known_ = true;
    }
    return surface_;
  }

  HWND window_;
  Surface* surface_ = nullptr;
  std::uint64_t version_ = 0;
  bool known_ = false;
};

// A DC on a window's surface, optionally limited to a paint area.
class SurfaceDC : public CDC {
 public:
  SurfaceDC(HWND window, const RECT* paint_area) {
    if (!::IsWindow(window)) return;
    Bind(std::make_unique<SurfaceTarget>(window));
    if (paint_area) State().system_clip = QRegion(State().ToDevice(*paint_area));
  }
};

// The window's update area taken for painting, the background erased on request.
void BeginPainting(HWND window, CDC& dc, PAINTSTRUCT& paint) {
  paint.hdc = dc.GetSafeHdc();
  if (!dc.GetSafeHdc()) return;
  RECT update{};
  BOOL erase = FALSE;
  window::TakeUpdateRect(window, &update, &erase);
  paint.rcPaint = update;
  dc.State().system_clip = QRegion(dc.State().ToDevice(update));
  // fErase tells the painter that the background still needs erasing.
  paint.fErase = FALSE;
  if (erase) paint.fErase = ::SendMessage(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(&dc), 0) ? FALSE : TRUE;
}

// A window of the picture: its surface, where it lands and the part of it that shows, in the
// coordinates of the top-level window.
struct Placed {
  HWND window;
  Surface* surface;
  QPoint place;
  QRect visible;
};

// The window and its visible children, each before its own children, later siblings after earlier
// ones: the order they are drawn in. A child shows only inside its parent.
void Collect(HWND window, QPoint place, const QRect& parent_visible, std::vector<Placed>& tree, int depth = 0) {
  Surface* surface = SurfaceRecord(window);
  if (!surface) return;
  const QRect visible = QRect(place, surface->image.size()) & parent_visible;
  tree.push_back(Placed{window, surface, place, visible});
  if (depth > 64) return;
  for (HWND child : window::ChildrenOf(window)) {
    if (!(::GetWindowStyle(child) & WS_VISIBLE)) continue;
    RECT client{};
    ::GetClientRect(child, &client);
    if (client.right <= 0 || client.bottom <= 0) continue;
    // The child's place through screen coordinates, whatever the rectangle's reference.
    POINT origin{0, 0};
    ::ClientToScreen(child, &origin);
    ::ScreenToClient(tree.front().window, &origin);
    Collect(child, QPoint(origin.x, origin.y), visible, tree, depth + 1);
  }
}

std::vector<Placed> TreeOf(HWND window) {
  std::vector<Placed> tree;
  Collect(window, QPoint(0, 0), QRect(QPoint(0, 0), QSize(1 << 20, 1 << 20)), tree);
  return tree;
}

void DrawTree(QPainter& p, const std::vector<Placed>& tree, const QRegion& area) {
  // Surfaces are opaque, so what a later window covers is copied from it alone.
  std::vector<QRegion> parts(tree.size());
  QRegion covered;
  for (size_t i = tree.size(); i-- > 0;) {
    parts[i] = (area & tree[i].visible) - covered;
    covered |= tree[i].visible;
  }
  p.save();
  for (size_t i = 0; i < tree.size(); ++i) {
    if (parts[i].isEmpty()) continue;
    p.setClipRegion(parts[i]);
    p.drawImage(tree[i].place, tree[i].surface->image);
  }
  p.restore();
}

}  // namespace

std::unique_ptr<DcTarget> MakeSurfaceTarget(HWND window) { return std::make_unique<SurfaceTarget>(window); }

void WatchDrawnAmpersands() { g_watch_ampersands = true; }

std::string DrawnAmpersand(HWND window) {
  const auto it = Surfaces().find(window);
  return it != Surfaces().end() && ::IsWindow(window) ? it->second.drawn_ampersand : std::string();
}

const QImage* SurfaceOf(HWND window) {
  Surface* surface = SurfaceRecord(window);
  if (!surface) return nullptr;
  EndPaintingOn(&surface->image);
  return &surface->image;
}

QImage ComposeWindow(HWND window) {
  EndPainting();
  const std::vector<Placed> tree = TreeOf(window);
  if (tree.empty()) return QImage();
  QImage composed(tree.front().surface->image.size(), QImage::Format_RGB32);
  QPainter painter(&composed);
  DrawTree(painter, tree, QRegion(composed.rect()));
  painter.end();
  return composed;
}

QRegion WindowPicture::Update(HWND window) {
  EndPainting();
  const std::vector<Placed> tree = TreeOf(window);
  if (tree.empty()) {
    layout_.clear();
    keys_.clear();
    return QRegion();
  }
  std::vector<qint64> layout;
  for (const Placed& placed : tree)
    layout.insert(layout.end(), {static_cast<qint64>(placed.window), placed.place.x(), placed.place.y(),
                                 placed.surface->image.width(), placed.surface->image.height()});
  // The layout holds every surface's size, the picture's among them.
  const bool whole = layout != layout_;
  if (whole) {
    layout_ = std::move(layout);
    keys_.clear();
  }
  QRegion changed;
  for (const Placed& placed : tree) {
    Surface& surface = *placed.surface;
    QRect damage = surface.damage;
    surface.damage = QRect();
    const qint64 key = surface.image.cacheKey();
    const auto known = keys_.find(placed.window);
    // Pixels changed past the drawing calls (none should) count as the whole surface.
    if (known == keys_.end() || known->second != key) {
      if (damage.isEmpty()) damage = surface.image.rect();
      keys_[placed.window] = key;
    }
    if (!whole && !damage.isEmpty()) changed |= damage.translated(placed.place) & placed.visible;
  }
  if (whole) changed = QRegion(QRect(QPoint(0, 0), tree.front().surface->image.size()));
  return changed;
}

QSize WindowPicture::Draw(HWND window, QPainter& painter, const QRegion& area) {
  EndPainting();
  const std::vector<Placed> tree = TreeOf(window);
  if (tree.empty()) return QSize();
  DrawTree(painter, tree, area);
  return tree.front().surface->image.size();
}

bool SaveWindowImage(HWND window, const char* path) {
  if (!path) return false;
  const QImage image = ComposeWindow(window);
  return !image.isNull() && image.save(QString::fromStdString(framework::HostPath(path)), "PNG");
}

const QImage* ImageOf(CDC* dc) {
  if (!dc || !dc->GetSafeHdc()) return nullptr;
  QImage* image = dc->State().target->Image();
  EndPaintingOn(image);
  return image;
}

}  // namespace gui

IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

CPaintDC::CPaintDC(CWnd* window) : CPaintDC(window ? window->GetSafeHwnd() : 0) {}

CPaintDC::CPaintDC(HWND window) : m_hWnd(window) {
  if (!::IsWindow(window)) return;
  Bind(gui::MakeSurfaceTarget(window));
  gui::BeginPainting(window, *this, m_ps);
}

CPaintDC::~CPaintDC() = default;

CClientDC::CClientDC(CWnd* window) : CClientDC(window ? window->GetSafeHwnd() : 0) {}

CClientDC::CClientDC(HWND window) : m_hWnd(window) {
  if (::IsWindow(window)) Bind(gui::MakeSurfaceTarget(window));
}

CWindowDC::CWindowDC(CWnd* window) : CWindowDC(window ? window->GetSafeHwnd() : 0) {}

CWindowDC::CWindowDC(HWND window) : m_hWnd(window) {
  if (::IsWindow(window)) Bind(gui::MakeSurfaceTarget(window));
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
  if (!paint || !::IsWindow(window)) return nullptr;
  *paint = PAINTSTRUCT{};
  HDC dc = gui::AdoptHeapDC(std::make_unique<gui::SurfaceDC>(window, nullptr));
  gui::BeginPainting(window, *dc, *paint);
  return dc;
}

BOOL EndPaint(HWND /*window*/, const PAINTSTRUCT* paint) {
  if (paint) gui::ReleaseHeapDC(paint->hdc);
  return TRUE;
}

HDC GetDC(HWND window) {
  if (!::IsWindow(window)) return nullptr;
  return gui::AdoptHeapDC(std::make_unique<gui::SurfaceDC>(window, nullptr));
}

HDC GetWindowDC(HWND window) { return GetDC(window); }

int ReleaseDC(HWND /*window*/, HDC dc) { return gui::ReleaseHeapDC(dc) ? 1 : 0; }

CDC* CWnd::GetDC() { return ::GetDC(m_hWnd); }

int CWnd::ReleaseDC(CDC* dc) { return ::ReleaseDC(m_hWnd, dc); }

BOOL PrintWindow(HWND window, HDC dc, UINT) {
  if (!dc || !dc->GetSafeHdc()) return FALSE;
  QImage* image = dc->State().target->Image();
  if (!image) return FALSE;
  const QImage composed = gui::ComposeWindow(window);
  if (composed.isNull()) return FALSE;
  gui::EndPaintingOn(image);
  QPainter painter(image);
  painter.drawImage(0, 0, composed);
  return TRUE;
}
