/*
 * Plays prepared input into modal dialogs that would otherwise wait for a person. The builder
 * methods act on nothing at once: they append steps to a script, and the driver queues scripts
 * under a template id. When a modal dialog with that id is requested, the driver takes the oldest
 * script and runs its steps on the dialog's window, serving pending work after each. A step may
 * itself open another modal dialog, so runs can nest and share one depth counter. A request
 * without a waiting script or a window goes to the recording base class.
 */
#include "gui_controls/dialog_driver.h"

#include <filesystem>

#include "gui/surface.h"
#include "gui/wnd.h"
#include "gui_controls/control_messages.h"
#include "window/message_loop.h"
#include "window/window_model.h"

namespace gui {
namespace {

void DrainQueue() {
  while (window::ProcessPendingWork() > 0) {
  }
}

// As a nested modal loop does: once the dialog has ended, what is still queued is served by the run
// around it, after this one has returned.
template <typename Ended>
void DrainUntilEnded(Ended ended) {
  // The end is tested before work is taken, so nothing more is served here once a piece of work
  // has closed the dialog.
  while (!ended() && window::ProcessPendingWork() > 0) {
  }
}

HWND Control(HWND dialog, int id) { return ::GetDlgItem(dialog, id); }

POINT Middle(HWND control) {
  RECT client{};
  ::GetClientRect(control, &client);
  return {(client.left + client.right) / 2, (client.top + client.bottom) / 2};
}

LPARAM PointParam(POINT point) { return MAKELPARAM(point.x, point.y); }

// A double click is down, up, double-click, up: the double-click message stands in the place of
// the second button-down.
void Press(HWND control, POINT point, bool twice) {
  ::SendMessage(control, WM_LBUTTONDOWN, MK_LBUTTON, PointParam(point));
  ::SendMessage(control, WM_LBUTTONUP, 0, PointParam(point));
  if (!twice) return;
  ::SendMessage(control, WM_LBUTTONDBLCLK, MK_LBUTTON, PointParam(point));
  ::SendMessage(control, WM_LBUTTONUP, 0, PointParam(point));
}

// The rectangle is in the list's client coordinates, as the mouse messages need: an item at (0,
// 16, 100, 32) is pressed at (50, 24).
POINT ItemMiddle(HWND list, int index) {
  RECT item{};
  ::SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  return {(item.left + item.right) / 2, (item.top + item.bottom) / 2};
}

bool IsClass(HWND window, const char* name) { return ::GetWindowClassName(window) == name; }

}  // namespace

DialogScript& DialogScript::Type(int control_id, std::string text) {
  // The text is captured by value because the step runs long after this call has returned.
  steps_.push_back([control_id, text](HWND dialog) {
    const HWND control = Control(dialog, control_id);
    ::SetFocus(control);
    // Without the cast a character above 0x7F would be sign-extended: 0xE9 has to arrive as 233,
    // not as a huge WPARAM.
    for (const char c : text) ::SendMessage(control, WM_CHAR, static_cast<unsigned char>(c), 1);
  });
  return *this;
}

DialogScript& DialogScript::Key(int control_id, UINT virtual_key) {
  steps_.push_back([control_id, virtual_key](HWND dialog) {
    const HWND control = Control(dialog, control_id);
    ::SetFocus(control);
    ::SendMessage(control, WM_KEYDOWN, virtual_key, 1);
    // The key-down may already have destroyed the control, for example when Enter closes the
    // dialog. The last argument is a repeat count of 1 with the two top bits that mark a released
    // key.
    if (::IsWindow(control)) ::SendMessage(control, WM_KEYUP, virtual_key, 0xC0000001);
  });
  return *this;
}

DialogScript& DialogScript::Click(int control_id) {
  steps_.push_back([control_id](HWND dialog) {
    const HWND control = Control(dialog, control_id);
    Press(control, Middle(control), false);
  });
  return *this;
}

DialogScript& DialogScript::DoubleClick(int control_id, int index) {
  steps_.push_back([control_id, index](HWND dialog) {
    const HWND control = Control(dialog, control_id);
    // A negative index means no particular item, and the middle of the control is pressed instead.
    Press(control, index >= 0 ? ItemMiddle(control, index) : Middle(control), true);
  });
  return *this;
}

DialogScript& DialogScript::Select(int control_id, int index) {
  steps_.push_back([control_id, index](HWND dialog) {
    const HWND control = Control(dialog, control_id);
    if (IsClass(control, "COMBOBOX")) {
      // The drop-down list selects and then tells the dialog, as a person's choice there does.
      ::SendMessage(control, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
      ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(control_id, CBN_SELCHANGE), static_cast<LPARAM>(control));
    } else {
      Press(control, ItemMiddle(control, index), false);
    }
  });
  return *this;
}

DialogScript& DialogScript::Command(int id) {
  steps_.push_back([id](HWND dialog) { ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, 0), 0); });
  return *this;
}

DialogScript& DialogScript::Then(Step step) {
  steps_.push_back(std::move(step));
  return *this;
}

DialogScript& DialogScript::Screenshot(std::string path) {
  steps_.push_back([path](HWND dialog) {
    // An unattended modal run never shows its dialog: it is shown for the picture and hidden again.
    const bool hidden = !::IsWindowVisible(dialog);
    if (hidden) ::ShowWindow(dialog, SW_SHOWNA);
    ::InvalidateRect(dialog, nullptr, TRUE);
    // Serves the repaint asked for above before the picture is taken.
    DrainQueue();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    SaveWindowImage(dialog, path.c_str());
    if (hidden) ::ShowWindow(dialog, SW_HIDE);
  });
  return *this;
}

DialogScript& DialogScript::AnswerIfOpen(int answer) {
  answer_ = answer;
  return *this;
}

// The answer is returned whether the steps ran to the end or the dialog closed early. If the
// request has no has_ended callback, the dialog counts as open throughout and all steps run.
int DialogScript::Run(const win::DialogRequest& request) const {
  static int depth = 0;
  struct Nested {
    // Counting in a constructor and destructor keeps the depth right even when a step throws.
    Nested() { ++depth; }
    ~Nested() { --depth; }
  } nested;
  const auto ended = [&] { return request.has_ended && request.has_ended(); };
  for (const Step& step : steps_) {
    // An earlier step may have closed the dialog, and the remaining ones would then have no window
    // to act on.
    if (ended()) break;
    step(request.window);
    DrainUntilEnded(ended);
  }
  // The outermost run has no run around it to serve the rest.
  if (depth == 1) DrainQueue();
  return answer_;
}

gui::DialogScript& DialogDriver::Expect(int template_id) { return scripts_[template_id].emplace_back(); }

int DialogDriver::ModalDialog(const win::DialogRequest& request) {
  auto it = scripts_.find(request.template_id);
  if (it == scripts_.end() || it->second.empty() || !request.window) return RecordingSink::ModalDialog(request);
  // The script leaves the queue before it runs, so a dialog of the same template opened by one of
  // its steps gets the next script.
  const gui::DialogScript script = std::move(it->second.front());
  it->second.pop_front();
  return script.Run(request);
}

// An id appears once per script left over: two waiting scripts for id 5 give 5, 5.
std::vector<int> DialogDriver::Unused() const {
  std::vector<int> unused;
  for (const auto& [id, queued] : scripts_)
    for (std::size_t i = 0; i < queued.size(); ++i) unused.push_back(id);
  return unused;
}

}  // namespace gui
