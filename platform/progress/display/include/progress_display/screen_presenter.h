#pragma once
// The progress bar on the screen: a presenter of the Qt display that shows each bar's window with its
// title heading it, the description of the work, the bar, a count line and an "Abbrechen" button over
// its owner (which the caller's loop keeps disabled), a bar opened over another a little lower and on top
// of it, and that keeps the messages flowing while the caller's loop runs. The programs install it when
// there is a display and the system is not headless. It sits on the progress layer and the standard
// controls.

#include <map>
#include <memory>
#include <string>

#include "progress/progress.h"

#define PROGRESS_DISPLAY_API __attribute__((visibility("default")))

namespace progress {

class BarWindow;

class PROGRESS_DISPLAY_API ScreenPresenter : public Presenter {
 public:
  // Installs itself while it lives.
  ScreenPresenter();
  ~ScreenPresenter() override;
  ScreenPresenter(const ScreenPresenter&) = delete;
  ScreenPresenter& operator=(const ScreenPresenter&) = delete;

  void Open(HWND bar, HWND owner, const std::string& title, const std::string& text) override;
  bool Move(HWND bar, int percent, const char* text) override;
  void SetText(HWND bar, const std::string& text) override;
  void Close(HWND bar) override;

  // The child controls of a shown bar: its count line (the text of each move), the description of the
  // work (the opening text, or a later one), its title and its cancel button (IDCANCEL).
  static constexpr int kTextId = 100;
  static constexpr int kDescriptionId = 101;
  static constexpr int kTitleId = 102;

 private:
  Presenter* previous_;
  std::map<HWND, std::unique_ptr<BarWindow>> windows_;
};

}  // namespace progress
