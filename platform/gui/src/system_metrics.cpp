/*
 * Answers colour, metric and timing queries from tables held in the process. The metric map and
 * the work area are the only values that change after start-up: gui::SetScreenMetrics rewrites
 * both and hands the matching maximised rectangle to the window model, so later queries agree with
 * each other. Colours stay fixed, and a brush for one is made on the first request and then kept.
 */
#include "gui/system_metrics.h"

#include <map>

#include "gdi_handle.h"
#include "gui/window_placement.h"
#include "window/window_model.h"

namespace {

// The classic scheme.
constexpr COLORREF kSysColors[] = {
    RGB(192, 192, 192),  // COLOR_SCROLLBAR
    RGB(0, 128, 128),    // COLOR_BACKGROUND
    RGB(0, 0, 128),      // COLOR_ACTIVECAPTION
    RGB(128, 128, 128),  // COLOR_INACTIVECAPTION
    RGB(192, 192, 192),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(0, 0, 0),        // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
    RGB(192, 192, 192),  // COLOR_ACTIVEBORDER
    RGB(192, 192, 192),  // COLOR_INACTIVEBORDER
    RGB(128, 128, 128),  // COLOR_APPWORKSPACE
    RGB(0, 0, 128),      // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(192, 192, 192),  // COLOR_BTNFACE
    RGB(128, 128, 128),  // COLOR_BTNSHADOW
    RGB(128, 128, 128),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(192, 192, 192),  // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    RGB(0, 0, 0),        // COLOR_3DDKSHADOW
    RGB(192, 192, 192),  // COLOR_3DLIGHT
    RGB(0, 0, 0),        // COLOR_INFOTEXT
    RGB(255, 255, 225),  // COLOR_INFOBK
    RGB(192, 192, 192),  // 25, unused
    RGB(0, 0, 255),      // COLOR_HOTLIGHT
    RGB(16, 132, 208),   // COLOR_GRADIENTACTIVECAPTION
    RGB(181, 181, 181),  // COLOR_GRADIENTINACTIVECAPTION
};
// The position in the table is the colour index, so an entry may only be appended, not inserted.
// This count bounds both the colour lookup and the brush cache.
constexpr int kSysColorCount = static_cast<int>(sizeof(kSysColors) / sizeof(kSysColors[0]));

// Built on first use, so it is ready even for a call made while other statics are being
// initialised. The reference is writable because SetScreenMetrics updates entries in place.
std::map<int, int>& Metrics() {
  static std::map<int, int> metrics = {
      {SM_CXSCREEN, 1024},       {SM_CYSCREEN, 768},     {SM_CXVSCROLL, 16},     {SM_CYHSCROLL, 16},
      {SM_CYCAPTION, 18},        {SM_CXBORDER, 1},       {SM_CYBORDER, 1},       {SM_CXDLGFRAME, 3},
      {SM_CYDLGFRAME, 3},        {SM_CYVTHUMB, 16},      {SM_CXHTHUMB, 16},      {SM_CXICON, 32},
      {SM_CYICON, 32},           {SM_CXCURSOR, 32},      {SM_CYCURSOR, 32},      {SM_CYMENU, 18},
      {SM_CXFULLSCREEN, 1024},   {SM_CYFULLSCREEN, 722}, {SM_CYVSCROLL, 16},     {SM_CXHSCROLL, 16},
      {SM_CXMIN, 112},           {SM_CYMIN, 27},         {SM_CXSIZE, 18},        {SM_CYSIZE, 18},
      {SM_CXFRAME, 4},           {SM_CYFRAME, 4},        {SM_CXMINTRACK, 112},   {SM_CYMINTRACK, 27},
      {SM_CXDOUBLECLK, 4},       {SM_CYDOUBLECLK, 4},    {SM_CXICONSPACING, 75}, {SM_CYICONSPACING, 75},
      {SM_MENUDROPALIGNMENT, 0}, {SM_CMOUSEBUTTONS, 3},  {SM_CXEDGE, 2},         {SM_CYEDGE, 2},
      {SM_CXSMICON, 16},         {SM_CYSMICON, 16},      {SM_CYSMCAPTION, 15},   {SM_CXMENUCHECK, 13},
      {SM_CYMENUCHECK, 13},      {SM_CXDRAG, 4},         {SM_CYDRAG, 4},         {SM_CXMAXIMIZED, 1032},
      {SM_CYMAXIMIZED, 748},     {SM_CXMENUSIZE, 18},    {SM_CYMENUSIZE, 18},    {SM_CXVIRTUALSCREEN, 1024},
      {SM_CYVIRTUALSCREEN, 768}, {SM_CMONITORS, 1},
  };
  return metrics;
}

// The classic screen less its task bar.
RECT& TheWorkArea() {
  // The starting metrics are derived from this height: 740 less the caption of 18 gives
  // SM_CYFULLSCREEN 722, and 740 plus two frames of 4 gives SM_CYMAXIMIZED 748.
  static RECT work{0, 0, 1024, 740};
  return work;
}

}  // namespace

// An index outside the table yields 0, which is also the value of black.
COLORREF GetSysColor(int index) { return index >= 0 && index < kSysColorCount ? kSysColors[index] : 0; }

// Each index has one brush, shared by all callers, so a caller must not treat the handle as its
// own. An index outside the table gives null.
HBRUSH GetSysColorBrush(int index) {
  static HGDIOBJ brushes[kSysColorCount] = {};
  if (index < 0 || index >= kSysColorCount) return nullptr;
  if (!brushes[index]) {
    brushes[index] = gui::NewHandle(OBJ_BRUSH);
    brushes[index]->brush.lbColor = kSysColors[index];
    brushes[index]->stock = true;
  }
  return brushes[index];
}

int GetSystemMetrics(int index) {
  // Looks up with find, since operator[] would add an entry for an unknown index. Such an index
  // answers 0, just as a metric whose value is 0 does.
  const auto it = Metrics().find(index);
  return it == Metrics().end() ? 0 : it->second;
}

// The low word holds the horizontal unit, 6, and the high word the vertical unit, 13.
LONG GetDialogBaseUnits() { return static_cast<LONG>((13u << 16) | 6u); }

UINT GetDoubleClickTime() { return 500; }

namespace gui {
RECT WorkArea() { return TheWorkArea(); }

CBrush* SysColorBrush(int index) { return CBrush::FromHandle(GetSysColorBrush(index)); }

void SetScreenMetrics(const RECT& screen, const RECT& work_area) {
  const int width = screen.right - screen.left;
  const int height = screen.bottom - screen.top;
  const int work_width = work_area.right - work_area.left;
  const int work_height = work_area.bottom - work_area.top;
  // An empty or inverted rectangle is refused before anything is written, so the old metrics and
  // work area stay in force together.
  if (width <= 0 || height <= 0 || work_width <= 0 || work_height <= 0) return;
  TheWorkArea() = work_area;
  auto& metrics = Metrics();
  const int frame_x = metrics[SM_CXFRAME];
  const int frame_y = metrics[SM_CYFRAME];
  metrics[SM_CXSCREEN] = metrics[SM_CXVIRTUALSCREEN] = width;
  metrics[SM_CYSCREEN] = metrics[SM_CYVIRTUALSCREEN] = height;
  metrics[SM_CXFULLSCREEN] = work_width;
  // For a work area of 1920 by 1040 at the origin this gives 1040 - 18 = 1022. The maximised size
  // becomes 1928 by 1048, and the maximised rectangle runs from -4, -4 to 1924, 1044.
  metrics[SM_CYFULLSCREEN] = work_height - metrics[SM_CYCAPTION];
  metrics[SM_CXMAXIMIZED] = work_width + 2 * frame_x;
  metrics[SM_CYMAXIMIZED] = work_height + 2 * frame_y;
  // A maximised window's frame lies beyond the work area's edges.
  window::SetMaximizedRect(
      RECT{work_area.left - frame_x, work_area.top - frame_y, work_area.right + frame_x, work_area.bottom + frame_y});
}
}  // namespace gui
