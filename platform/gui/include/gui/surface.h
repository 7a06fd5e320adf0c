#pragma once
// Window surfaces: every window paints into an image of its own, of its client size, so that XOR
// drawing, ScrollDC and GetPixel work off screen. The paint, client and window DCs draw there; the Qt
// host shows ComposeWindow's image of a top-level window.

#include <map>
#include <string>
#include <vector>

#include "framework/gdi_types.h"
#include "gui/api.h"
#include "gui/dc.h"

class CWnd;
// Named here only: the header's many includers that never touch a picture parse no Qt.
class QImage;
class QPainter;
class QRegion;
class QSize;

struct PAINTSTRUCT {
  HDC hdc = nullptr;
  BOOL fErase = FALSE;
  RECT rcPaint;
  BOOL fRestore = FALSE;
  BOOL fIncUpdate = FALSE;
  BYTE rgbReserved[32] = {};
};

// BeginPaint in its constructor and EndPaint in its destructor: the DC is clipped to the update area,
// and WM_ERASEBKGND goes to the window first when the invalidation asked for erasing.
class GUI_API CPaintDC : public CDC {
  DECLARE_DYNAMIC(CPaintDC)

 public:
  explicit CPaintDC(CWnd* window);
  explicit CPaintDC(HWND window);
  ~CPaintDC() override;

  PAINTSTRUCT m_ps;
  HWND m_hWnd = 0;
};

// A DC on the whole client area.
class GUI_API CClientDC : public CDC {
  DECLARE_DYNAMIC(CClientDC)

 public:
  explicit CClientDC(CWnd* window);
  explicit CClientDC(HWND window);
  HWND m_hWnd = 0;
};

// The client area is the whole window in this model, so the window DC draws where the client DC does.
class GUI_API CWindowDC : public CDC {
  DECLARE_DYNAMIC(CWindowDC)

 public:
  explicit CWindowDC(CWnd* window);
  explicit CWindowDC(HWND window);
  HWND m_hWnd = 0;
};

// Take the update area (validating the window), send WM_ERASEBKGND when asked for, answer the DC; the
// DC lives until EndPaint.
GUI_API HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
GUI_API BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
// A client DC made on the heap, given back with ReleaseDC.
GUI_API HDC GetDC(HWND window);
GUI_API HDC GetWindowDC(HWND window);
GUI_API int ReleaseDC(HWND window, HDC dc);
// The window as it shows, its visible children drawn in, copied to the DC's origin: what a screen copy
// of the window gives, which its own DC (its surface alone) does not. FALSE for a printer DC or a window
// that does not exist.
GUI_API BOOL PrintWindow(HWND window, HDC dc, UINT flags);

namespace gui {

// The window's surface, of its current client size (kept content when it grows or shrinks, new area
// white); nullptr for a window that does not exist.
GUI_API const QImage* SurfaceOf(HWND window);
// The window's surface with its visible children drawn in at their places, later children on top.
GUI_API QImage ComposeWindow(HWND window);
// ComposeWindow written as a PNG; false when it cannot be written.
GUI_API bool SaveWindowImage(HWND window, const char* path);
// The image a DC draws into (a surface or a selected bitmap), nullptr for a printer DC.
GUI_API const QImage* ImageOf(CDC* dc);

// For a test's listing of the windows: from now on each window keeps the last text it drew on its
// surface with an ampersand before a letter still in it (a mnemonic mark drawn as it stands, or a doubled
// one), which DrawnAmpersand answers; empty when it drew none.
GUI_API void WatchDrawnAmpersands();
GUI_API std::string DrawnAmpersand(HWND window);

// The picture of a top-level window followed from frame to frame: an update tells where surfaces were
// drawn on since the last one, or all of it when a window moved, came, went or resized; Draw composes
// the surfaces over an area straight into the host's painter, so no picture is copied in between.
class GUI_API WindowPicture {
 public:
  // Answers the area that changed since the last update, empty when nothing did.
  QRegion Update(HWND window);
  // ComposeWindow's pixels over area, drawn through the painter; answers the picture's size, empty
  // when the window is gone.
  static QSize Draw(HWND window, QPainter& painter, const QRegion& area);

 private:
  std::vector<long long> layout_;   // windows, their places and sizes
  std::map<HWND, long long> keys_;  // surface keys at the last update
};

}  // namespace gui
