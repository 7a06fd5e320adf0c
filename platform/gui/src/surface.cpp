// Window surfaces and the DCs that draw on them.

#include "gui/surface.h"

#include <map>

#include "dc_state.h"
#include "framework/host_path.h"
#include "gui/wnd.h"
#include "window/window_model.h"

namespace gui {
namespace {

std::map<HWND, QImage>& Surfaces() {
  static std::map<HWND, QImage> surfaces;
  return surfaces;
}

QSize ClientSize(HWND window) {
  RECT client{};
  ::GetClientRect(window, &client);
  return QSize(std::max<LONG>(1, client.right - client.left), std::max<LONG>(1, client.bottom - client.top));
}

class SurfaceTarget : public DcTarget {
 public:
  explicit SurfaceTarget(HWND window) : window_(window) {}
  QImage* Image() override { return SurfaceOf(window_); }

 private:
  HWND window_;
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

}  // namespace

std::unique_ptr<DcTarget> MakeSurfaceTarget(HWND window) { return std::make_unique<SurfaceTarget>(window); }

QImage* SurfaceOf(HWND window) {
  auto& surfaces = Surfaces();
  if (!::IsWindow(window)) {
    surfaces.erase(window);
    return nullptr;
  }
  const QSize size = ClientSize(window);
  auto it = surfaces.find(window);
  if (it == surfaces.end()) {
    // Surfaces of windows gone since are dropped whenever a new one is made.
    for (auto dead = surfaces.begin(); dead != surfaces.end();)
      dead = ::IsWindow(dead->first) ? std::next(dead) : surfaces.erase(dead);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    it = surfaces.emplace(window, std::move(image)).first;
  } else if (it->second.size() != size) {
    QImage grown(size, QImage::Format_RGB32);
    grown.fill(Qt::white);
    QPainter p(&grown);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, it->second);
    p.end();
    it->second = std::move(grown);
  }
  return &it->second;
}

QImage ComposeWindow(HWND window) {
  QImage* surface = SurfaceOf(window);
  if (!surface) return QImage();
  QImage composed = surface->copy();
  QPainter p(&composed);
  for (HWND child : window::ChildrenOf(window)) {
    if (!(::GetWindowStyle(child) & WS_VISIBLE)) continue;
    // The child's place through screen coordinates, whatever the rectangle's reference.
    POINT place{0, 0};
    ::ClientToScreen(child, &place);
    ::ScreenToClient(window, &place);
    RECT client{};
    ::GetClientRect(child, &client);
    const QImage picture = ComposeWindow(child);
    if (!picture.isNull() && client.right > 0 && client.bottom > 0)
      p.drawImage(QPoint(place.x, place.y), picture, QRect(0, 0, client.right, client.bottom));
  }
  return composed;
}

bool SaveWindowImage(HWND window, const char* path) {
  if (!path) return false;
  const QImage image = ComposeWindow(window);
  return !image.isNull() && image.save(QString::fromStdString(framework::HostPath(path)), "PNG");
}

QImage* ImageOf(CDC* dc) { return dc && dc->GetSafeHdc() ? dc->State().target->Image() : nullptr; }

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
