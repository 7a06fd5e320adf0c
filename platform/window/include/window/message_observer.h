#pragma once
// A watcher of the window model's messages: it sees every message sent or posted to a window through
// SendMessage and PostMessage, before it is delivered or queued (tests record who sends and who posts).

#include <functional>

#include "window/window_model.h"

namespace window {

struct MessageEvent {
  HWND window;
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
  bool posted;
};
// An empty observer removes it.
WINDOW_API void SetMessageObserver(std::function<void(const MessageEvent&)> observer);

}  // namespace window
