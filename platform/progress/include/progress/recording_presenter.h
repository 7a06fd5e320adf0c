#pragma once
// A presenter for tests: records every call and can ask to stop at a given position.

#include <string>
#include <vector>

#include "progress/progress.h"

namespace progress {

class RecordingPresenter : public Presenter {
 public:
  RecordingPresenter() : previous_(SetPresenter(this)) {}
  ~RecordingPresenter() override { SetPresenter(previous_); }
  RecordingPresenter(const RecordingPresenter&) = delete;
  RecordingPresenter& operator=(const RecordingPresenter&) = delete;

  void Open(HWND bar, HWND /*owner*/, const std::string& title, const std::string& text) override {
    bars.push_back(bar);
    events.push_back("open " + title + "|" + text);
  }
  bool Move(HWND /*bar*/, int percent, const char* text) override {
    positions.push_back(percent);
    texts.push_back(text ? text : "");
    return stop_at >= 0 && percent >= stop_at;
  }
  void SetText(HWND /*bar*/, const std::string& text) override { events.push_back("text " + text); }
  void Close(HWND /*bar*/) override { events.push_back("close"); }

  std::vector<std::string> events;
  std::vector<int> positions;
  std::vector<std::string> texts;
  std::vector<HWND> bars;  // the window of each bar opened
  int stop_at = -1;

 private:
  Presenter* previous_;
};

}  // namespace progress
