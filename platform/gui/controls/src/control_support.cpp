/*
 * Gives the control procedures their common fonts, text and frame drawing, and messages to the
 * parent. Fonts come from one cache that lives until exit: TemplateFont fills it, DefaultFont
 * takes its entry for the default face, and FontOf falls back on that for a window without a font
 * of its own. DrawControlText puts the device context back as it was, whereas AskControlColors
 * leaves its colours set for the caller's painting.
 */
#include "control_support.h"

#include <map>
#include <memory>
#include <utility>

#include "gui/surface.h"
#include "gui/system_metrics.h"
#include "gui_display/input.h"
#include "window/window_model.h"

namespace gui::controls {

LRESULT NotifyParent(HWND window, UINT code) {
  const HWND parent = ::GetParent(window);
  if (!parent) return 0;
  return ::SendMessage(parent, WM_COMMAND, MakeCommandWparam(static_cast<UINT>(::GetDlgCtrlID(window)), code),
                       static_cast<LPARAM>(window));
}

namespace {

using FontCache = std::map<std::pair<std::string, int>, std::unique_ptr<CFont>>;

std::unique_ptr<CFont> MakeFont(const CString& face, int points) {
  auto font = std::make_unique<CFont>();
  // CreatePointFont counts in tenths of a point, so 8 points are passed as 80.
  font->CreatePointFont(points * 10, face);
  return font;
}

// The first font is made before the cache, so that the drawing layer's handle registry, made with it,
// outlives the cache at exit.
FontCache& Fonts() {
  static FontCache& fonts = []() -> FontCache& {
    // Statics are destroyed in the reverse order of their construction, so what this call sets up
    // must come before the cache.
    std::unique_ptr<CFont> first = MakeFont("MS Sans Serif", 8);
    static FontCache cache;
    cache[{"MS Sans Serif", 8}] = std::move(first);
    return cache;
  }();
  return fonts;
}

}  // namespace

HFONT TemplateFont(const CString& face, int points) {
  // A new key gets an empty pointer here, which the next line fills. The cache keeps the font, so
  // callers must not delete the handle.
  std::unique_ptr<CFont>& font = Fonts()[{face.str(), points}];
  if (!font) font = MakeFont(face, points);
  return font->m_hObject;
}

CFont* DefaultFont() { return CFont::FromHandle(TemplateFont("MS Sans Serif", 8)); }

CFont* FontOf(HWND window) {
  const HFONT font = reinterpret_cast<HFONT>(::SendMessage(window, WM_GETFONT, 0, 0));
  CFont* object = font ? CFont::FromHandle(font) : nullptr;
  return object ? object : DefaultFont();
}

int LineHeight(HWND window) {
  CClientDC dc(window);
  CFont* old = dc.SelectObject(FontOf(window));
  TEXTMETRIC metrics;
  dc.GetTextMetrics(&metrics);
  dc.SelectObject(old);
  // A metric of 0 gives 13, so callers get a positive height.
  return metrics.tmHeight > 0 ? metrics.tmHeight : 13;
}

bool KeyDown(int virtual_key) { return ::GetKeyState(virtual_key) < 0; }
bool HasFocus(HWND window) { return window && ::GetFocus() == window; }
bool IsEnabledWindow(HWND window) { return ::IsWindowEnabled(window) != FALSE; }
CString WindowText(HWND window) { return CString(std::string_view(GetWindowTitle(window))); }

void DrawControlText(CDC& dc, const CString& text, CRect rect, UINT format, bool enabled) {
  const int mode = dc.SetBkMode(TRANSPARENT);
  if (enabled) {
    dc.DrawText(text, &rect, format);
  } else {
    const COLORREF old = dc.SetTextColor(GetSysColor(COLOR_3DHILIGHT));
    // The highlight copy lies one pixel right and down and is drawn first, so the grey text covers
    // it.
    CRect shadow = rect;
    shadow.OffsetRect(1, 1);
    dc.DrawText(text, &shadow, format);
    dc.SetTextColor(GetSysColor(COLOR_GRAYTEXT));
    dc.DrawText(text, &rect, format);
    dc.SetTextColor(old);
  }
  dc.SetBkMode(mode);
}

void DrawFieldBorder(CDC& dc, CRect& rect) { dc.DrawEdge(&rect, EDGE_SUNKEN, BF_RECT | BF_ADJUST); }

void DrawDropButton(CDC& dc, const CRect& button, bool down, bool enabled) {
  dc.FillSolidRect(&button, GetSysColor(COLOR_BTNFACE));
  CRect frame = button;
  DrawButtonFrame(dc, frame, down, false);
  const CPoint c = button.CenterPoint();
  const COLORREF color = enabled ? GetSysColor(COLOR_BTNTEXT) : GetSysColor(COLOR_GRAYTEXT);
  const int shift = down ? 1 : 0;
  // Four rows of 7, 5, 3 and 1 pixels make the arrow: around x 20 they span 17 to 23, 18 to 22, 19
  // to 21 and 20.
  for (int row = 0; row < 4; ++row)
    dc.FillSolidRect(c.x - 3 + row + shift, c.y - 2 + row + shift, 7 - 2 * row, 1, color);
}

void DrawButtonFrame(CDC& dc, CRect& rect, bool down, bool is_default) {
  if (is_default) {
    dc.FrameRect(&rect, CBrush::FromHandle(GetStockObject(BLACK_BRUSH)));
    rect.DeflateRect(1, 1);
  }
  if (down) {
    dc.FrameRect(&rect, SysColorBrush(COLOR_3DSHADOW));
    rect.DeflateRect(1, 1);
  } else {
    dc.DrawEdge(&rect, EDGE_RAISED, BF_RECT | BF_ADJUST);
  }
}

CBrush* AskControlColors(HWND control, HWND ask, CDC& dc, UINT message, COLORREF text, COLORREF back) {
  // Set before the question, so the colours the asked window chooses replace these defaults.
  dc.SetTextColor(text);
  dc.SetBkColor(back);
  if (!ask) return nullptr;
  const LRESULT brush = ::SendMessage(ask, message, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), control);
  return brush ? CBrush::FromHandle(reinterpret_cast<HBRUSH>(brush)) : nullptr;
}

}  // namespace gui::controls
