#include "progress_display/screen_presenter.h"

#include <QCoreApplication>
#include <algorithm>

#include "gui/surface.h"
#include "gui/system_metrics.h"
#include "gui_controls/button.h"
#include "gui_controls/static.h"
#include "gui_display/application.h"
#include "gui_display/display_host.h"
#include "win/interaction.h"
#include "window/message_loop.h"

namespace progress {
namespace {

constexpr int kWidth = 380, kHeight = 150, kMargin = 12, kStackOffset = 24;
constexpr int kLineHeight = 18, kBarTop = 62, kBarHeight = 18, kButtonWidth = 90, kButtonHeight = 24;

// What the display has to do while the caller's loop keeps the thread: the window system's events
// (input reaches the bar's button), the posted messages and the paints, then the screen. Timers and the
// idle work wait for the loop, so that no other work runs inside the caller's.
void KeepMessagesFlowing() {
  if (gui::Application::Exists() && gui::Application::Instance().HasWidgets()) QCoreApplication::processEvents();
  window::DispatchPostedMessages();
  window::DispatchPaints();
  gui::SyncDisplay();
}

// The place of a bar: centred over its owner, or over the bar it stacks on, a little lower.
RECT PlaceOf(HWND owner, HWND below) {
  RECT rect{};
  int left = 200, top = 200;
  if (below && GetWindowRect(below, &rect)) {
    left = rect.left + kStackOffset;
    top = rect.top + kStackOffset;
  } else if (owner && GetWindowRect(owner, &rect)) {
    left = (rect.left + rect.right - kWidth) / 2;
    top = (rect.top + rect.bottom - kHeight) / 2;
  } else {
    left = (GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2;
    top = (GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2;
  }
  return RECT{std::max(left, 0), std::max(top, 0), std::max(left, 0) + kWidth, std::max(top, 0) + kHeight};
}

}  // namespace

// The bar's window as the display shows it; the layer's own handler stays the default procedure, so the
// cancel button's command and the close box reach it.
class BarWindow : public CWnd {
 public:
  BarWindow(HWND bar, const std::string& title, const std::string& text) {
    SubclassWindow(bar);
    const int inner = kWidth - 2 * kMargin;
    // The title heads the window (a bar takes no caption: it leaves the keyboard where it was); what the
    // work does comes above the bar, its count below it.
    title_.Create(title.c_str(), SS_LEFTNOWORDWRAP | SS_NOPREFIX | WS_VISIBLE,
                  RECT{kMargin, 8, kMargin + inner, 8 + kLineHeight}, this, ScreenPresenter::kTitleId);
    description_.Create(text.c_str(), SS_LEFT | SS_NOPREFIX | WS_VISIBLE,
                        RECT{kMargin, 8 + kLineHeight + 2, kMargin + inner, kBarTop - 4}, this,
                        ScreenPresenter::kDescriptionId);
    line_.Create("", SS_LEFTNOWORDWRAP | SS_NOPREFIX | WS_VISIBLE,
                 RECT{kMargin, kBarTop + kBarHeight + 4, kMargin + inner, kBarTop + kBarHeight + 4 + kLineHeight}, this,
                 ScreenPresenter::kTextId);
    const int button_left = (kWidth - kButtonWidth) / 2;
    const int button_top = kBarTop + kBarHeight + 8 + kLineHeight;
    cancel_.Create("Abbrechen", BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE,
                   RECT{button_left, button_top, button_left + kButtonWidth, button_top + kButtonHeight}, this,
                   IDCANCEL);
  }
  ~BarWindow() override { Detach(); }

  void SetPercent(int percent) {
    if (percent == percent_) return;
    percent_ = percent;
    const RECT bar = BarRect();
    ::InvalidateRect(m_hWnd, &bar, FALSE);
  }
  void SetLine(const char* text) { ::SetWindowText(line_.m_hWnd, text ? text : ""); }
  void SetDescription(const std::string& text) { ::SetWindowText(description_.m_hWnd, text.c_str()); }

  void OnPaint() override {
    CPaintDC dc(this);
    RECT all{};
    GetClientRect(&all);
    dc.FillSolidRect(&all, GetSysColor(COLOR_BTNFACE));
    dc.DrawEdge(&all, EDGE_RAISED, BF_RECT);
    RECT frame = BarRect();
    dc.DrawEdge(&frame, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    dc.FillSolidRect(&frame, GetSysColor(COLOR_WINDOW));
    const int filled = static_cast<int>((frame.right - frame.left) * static_cast<long>(percent_) / 100);
    dc.FillSolidRect(frame.left, frame.top, filled, frame.bottom - frame.top, GetSysColor(COLOR_HIGHLIGHT));
  }
  BOOL OnEraseBkgnd(CDC* /*dc*/) override { return TRUE; }  // the paint fills every pixel

 private:
  static RECT BarRect() { return RECT{kMargin, kBarTop, kWidth - kMargin, kBarTop + kBarHeight}; }

  CStatic title_;
  CStatic description_;
  CStatic line_;
  CButton cancel_;
  int percent_ = 0;
};

ScreenPresenter::ScreenPresenter() : previous_(SetPresenter(this)) {}

ScreenPresenter::~ScreenPresenter() {
  windows_.clear();
  SetPresenter(previous_);
}

void ScreenPresenter::Open(HWND bar, HWND owner, const std::string& title, const std::string& text) {
  HWND below = 0;
  for (const auto& [window, shown] : windows_)
    if (IsWindow(window)) below = std::max(below, window);  // handles grow: the newest bar is the top one
  const RECT place = PlaceOf(owner, below);
  auto shown = std::make_unique<BarWindow>(bar, title, text);
  ::SetWindowText(bar, title.c_str());
  MoveWindow(bar, place.left, place.top, place.right - place.left, place.bottom - place.top, TRUE);
  ShowWindow(bar, SW_SHOW);
  BringWindowToTop(bar);
  windows_[bar] = std::move(shown);
  KeepMessagesFlowing();
}

bool ScreenPresenter::Move(HWND bar, int percent, const char* text) {
  if (const auto found = windows_.find(bar); found != windows_.end()) {
    found->second->SetPercent(percent);
    found->second->SetLine(text);
  }
  KeepMessagesFlowing();
  return false;  // a stop arrives through the bar's button
}

void ScreenPresenter::SetText(HWND bar, const std::string& text) {
  if (const auto found = windows_.find(bar); found != windows_.end()) found->second->SetDescription(text);
  KeepMessagesFlowing();
}

void ScreenPresenter::Close(HWND bar) {
  windows_.erase(bar);
  ShowWindow(bar, SW_HIDE);
  KeepMessagesFlowing();
}

}  // namespace progress
