// The "tooltips_class32" class: the tools, the relayed mouse messages with the show and hide timers, and
// the tip itself, a bordered pop-up in the system's info colours.

#include <algorithm>
#include <string>
#include <vector>

#include "control_support.h"
#include "gui/surface.h"
#include "gui/system_metrics.h"
#include "gui_controls/tool_tip.h"
#include "gui_display/input.h"
#include "procedures.h"

namespace gui::controls {
namespace {

constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kHideTimer = 2;
constexpr int kMargin = 3;
constexpr int kBelowMouse = 20;

// With TTF_IDISHWND the id is a window handle and the whole of that window is the tool; otherwise
// the tool is rect, in the client coordinates of the owner.
struct Tool {
  UINT flags = 0;
  HWND owner = 0;
  UINT_PTR id = 0;
  RECT rect{};
  std::string text;

  bool Covers(HWND window, POINT point) const {
    if (flags & TTF_IDISHWND) return static_cast<HWND>(id) == window;
    return owner == window && CRect(rect).PtInRect(point);
  }
  // Window tools match by id alone, rectangles by owner and id, so two owners may use the same id.
  // A tool of one kind never matches a description of the other.
  bool Is(const TOOLINFO& info) const {
    return (info.uFlags & TTF_IDISHWND) ? (flags & TTF_IDISHWND) && id == info.uId
                                        : !(flags & TTF_IDISHWND) && owner == info.hwnd && id == info.uId;
  }
};

bool IsButtonDown(UINT message) {
  return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN ||
         message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK;
}

// A relayed mouse move picks the tool in current_ and starts the show timer. That timer's tick
// places and shows the tip and starts the hide timer. A button press, the hide timer or a move to
// another tool takes the tip away through Hide.
class ToolTipProcedure : public WindowProcedure {
 public:
  LRESULT Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override {
    switch (message) {
      case TTM_ADDTOOL:
        return AddTool(reinterpret_cast<const TOOLINFO*>(lparam));
      case TTM_DELTOOL:
        if (const auto* info = reinterpret_cast<const TOOLINFO*>(lparam)) {
          if (current_ >= 0 && tools_[static_cast<std::size_t>(current_)].Is(*info)) Hide(window);
          std::erase_if(tools_, [&](const Tool& tool) { return tool.Is(*info); });
          // Erasing shifts the tools behind the erased one, so the old index cannot be kept. The
          // next mouse move looks the tool up again.
          current_ = -1;
        }
        return 0;
      case TTM_ACTIVATE:
        active_ = wparam != 0;
        if (!active_) Hide(window);
        return 0;
      case TTM_SETDELAYTIME:
        SetDelay(wparam, static_cast<int>(static_cast<SHORT>(LOWORD(static_cast<DWORD>(lparam)))));
        return 0;
      case TTM_UPDATETIPTEXT:
        if (Tool* tool = Find(reinterpret_cast<const TOOLINFO*>(lparam))) {
          tool->text = reinterpret_cast<const TOOLINFO*>(lparam)->lpszText
                           ? reinterpret_cast<const TOOLINFO*>(lparam)->lpszText
                           : "";
          // The new text may need another size, so a visible tip is measured and placed again; a
          // hidden one waits for its show timer.
          if (::IsWindowVisible(window) && Shown() == tool) Place(window);
        }
        return 0;
      case TTM_GETTEXT:
        if (auto* info = reinterpret_cast<TOOLINFO*>(lparam); info && info->lpszText) {
          const Tool* tool = Find(info);
          const std::string text = tool ? tool->text : std::string();
          // A size of zero counts as 80. One byte is kept for the terminator, so a text of 100
          // characters gives 79 and the null.
          const std::size_t size = wparam ? static_cast<std::size_t>(wparam) : 80;
          const std::size_t n = std::min(text.size(), size - 1);
          text.copy(info->lpszText, n);
          info->lpszText[n] = '\0';
        }
        return 0;
      case TTM_GETTOOLCOUNT:
        return static_cast<LRESULT>(tools_.size());
      case TTM_GETSHOWNTOOL:
        return ::IsWindowVisible(window) && Shown()
                   ? static_cast<LRESULT>(Shown()->flags & TTF_IDISHWND ? static_cast<HWND>(Shown()->id)
                                                                        : Shown()->owner)
                   : 0;
      case TTM_RELAYEVENT:
        Relay(window, reinterpret_cast<const MSG*>(lparam));
        return 0;
      case WM_TIMER:
        // A timer ticks until it is killed, and one tick is enough here. The tool is checked again
        // because it may have been deleted during the delay; one with an empty text gets no tip.
        if (wparam == kShowTimer) {
          ::KillTimer(window, kShowTimer);
          if (active_ && Shown() && !Shown()->text.empty()) {
            Place(window);
            ::ShowWindow(window, SW_SHOWNA);
            ::SetTimer(window, kHideTimer, static_cast<UINT>(autopop_ms_));
          }
        } else if (wparam == kHideTimer) {
          Hide(window);
          popped_ = true;  // stays away until the mouse leaves the tool
        }
        return 0;
      case WM_NCHITTEST:
        return HTTRANSPARENT;
      case WM_PAINT:
        Paint(window);
        return 0;
      default:
        return Default(window, message, wparam, lparam);
    }
  }

 private:
  LRESULT AddTool(const TOOLINFO* info) {
    if (!info) return FALSE;
    Tool tool;
    tool.flags = info->uFlags;
    tool.owner = info->hwnd;
    tool.id = info->uId;
    tool.rect = info->rect;
    tool.text = info->lpszText ? info->lpszText : "";
    // Appending keeps current_ right but may move the tools in memory, so a pointer from Find or
    // Shown must not be held across it.
    tools_.push_back(std::move(tool));
    return TRUE;
  }

  Tool* Find(const TOOLINFO* info) {
    if (!info) return nullptr;
    const auto it = std::find_if(tools_.begin(), tools_.end(), [&](const Tool& tool) { return tool.Is(*info); });
    return it == tools_.end() ? nullptr : &*it;
  }

  const Tool* Shown() const { return current_ >= 0 ? &tools_[static_cast<std::size_t>(current_)] : nullptr; }

  void SetDelay(WPARAM which, int ms) {
    if (ms < 0) ms = 500;  // the system's default
    switch (which) {
      case TTDT_AUTOMATIC:
        initial_ms_ = ms;
        // An automatic delay of 500 gives 5000 ms of showing and 100 ms before the next tool's
        // tip, the same as the fields' starting values.
        autopop_ms_ = ms * 10;
        reshow_ms_ = ms / 5;
        break;
      case TTDT_INITIAL:
        initial_ms_ = ms;
        break;
      case TTDT_AUTOPOP:
        autopop_ms_ = ms;
        break;
      case TTDT_RESHOW:
        reshow_ms_ = ms;
        break;
      default:
        break;
    }
  }

  void Relay(HWND window, const MSG* message) {
    if (!message) return;
    if (IsButtonDown(message->message)) {
      Hide(window);
      popped_ = true;
      return;
    }
    if (message->message != WM_MOUSEMOVE) return;
    POINT point{static_cast<SHORT>(LOWORD(static_cast<DWORD>(message->lParam))),
                static_cast<SHORT>(HIWORD(static_cast<DWORD>(message->lParam)))};
    int found = -1;
    // The search runs on to the end, so where tools overlap the last one added wins.
    for (std::size_t i = 0; i < tools_.size(); ++i)
      if (tools_[i].Covers(message->hwnd, point)) found = static_cast<int>(i);
    // Updated before the early return below, so that a tip still waiting appears where the mouse
    // is by then.
    mouse_ = point;
    ::ClientToScreen(message->hwnd, &mouse_);
    // Moves within one tool do not restart the delay. Nor do they bring back a tip that a click or
    // the hide timer took away, because Hide leaves current_ as it is.
    if (found == current_) return;
    // Read before Hide, which would make it false. Going from a visible tip straight to another
    // tool waits reshow_ms_ in place of initial_ms_.
    const bool was_shown = ::IsWindowVisible(window) != 0;
    Hide(window);
    current_ = found;
    popped_ = false;
    if (found >= 0 && active_) ::SetTimer(window, kShowTimer, static_cast<UINT>(was_shown ? reshow_ms_ : initial_ms_));
  }

  void Hide(HWND window) {
    ::KillTimer(window, kShowTimer);
    ::KillTimer(window, kHideTimer);
    if (::IsWindowVisible(window)) ::ShowWindow(window, SW_HIDE);
  }

  // Below the mouse, sized to the text, kept on the screen.
  void Place(HWND window) {
    CDC measure;
    measure.CreateCompatibleDC(nullptr);
    CFont* old = measure.SelectObject(FontOf(window));
    CRect text(0, 0, 0, 0);
    // DT_CALCRECT only grows the empty rectangle to the text's size and draws nothing. The other
    // flags, the font and the margin must agree with Paint, or the text would not fit the window.
    measure.DrawText(CString(Shown() ? Shown()->text.c_str() : ""), &text, DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS);
    measure.SelectObject(old);
    const int width = text.Width() + 2 * kMargin, height = text.Height() + 2 * kMargin;
    int x = mouse_.x, y = mouse_.y + kBelowMouse;
    // On a screen of 1024 by 768, a tip of 200 by 20 for the mouse at (900, 740) moves left to x =
    // 824. Below the mouse it would end at 780, so it goes above, to y = 720. A tip wider than the
    // screen starts at 0.
    x = std::max(0, std::min(x, GetSystemMetrics(SM_CXSCREEN) - width));
    if (y + height > GetSystemMetrics(SM_CYSCREEN)) y = mouse_.y - height;
    ::SetWindowPos(window, HWND_TOP, x, y, width, height, SWP_NOACTIVATE);
    ::InvalidateRect(window, nullptr, TRUE);
  }

  void Paint(HWND window) {
    CPaintDC dc(window);
    CRect rect;
    ::GetClientRect(window, &rect);
    dc.FillSolidRect(&rect, GetSysColor(COLOR_INFOBK));
    CBrush frame;
    frame.CreateSolidBrush(GetSysColor(COLOR_INFOTEXT));
    dc.FrameRect(&rect, &frame);
    rect.DeflateRect(kMargin, kMargin);
    CFont* old = dc.SelectObject(FontOf(window));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(COLOR_INFOTEXT));
    dc.DrawText(CString(Shown() ? Shown()->text.c_str() : ""), &rect, DT_LEFT | DT_NOPREFIX | DT_EXPANDTABS);
    dc.SelectObject(old);
  }

  std::vector<Tool> tools_;
  // Index of the tool under the mouse, or -1. It stays set while that tool's tip is hidden.
  int current_ = -1;
  bool active_ = true;
  bool popped_ = false;
  POINT mouse_{0, 0};
  int initial_ms_ = 500;
  int autopop_ms_ = 5000;
  int reshow_ms_ = 100;
};

}  // namespace

std::unique_ptr<WindowProcedure> MakeToolTipProcedure() { return std::make_unique<ToolTipProcedure>(); }

}  // namespace gui::controls
