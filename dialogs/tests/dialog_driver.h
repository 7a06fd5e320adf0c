#pragma once
// Runs the real modal loop of a scripted dialog in the tests: when a dialog of the template waits for
// its user, the script gets its window, acts on it (sends keys and clicks, looks at the controls, takes
// screenshots) and posts its last action; the modal loop then carries that out and ends with the result
// the dialog itself gives. Boxes and unscripted dialogs go to the recording sink.

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "gui/surface.h"
#include "gui_controls/dialog.h"
#include "test_paths.h"
#include "win/interaction.h"
#include "window/message_loop.h"
#include "window/window_model.h"

class DialogDriver : public win::RecordingSink {
 public:
  using Script = std::function<void(HWND dialog)>;

  void Drive(int template_id, Script script) { scripts_.push_back({template_id, std::move(script)}); }

  int ModalDialog(const win::DialogRequest& request) override {
    for (auto it = scripts_.begin(); it != scripts_.end(); ++it) {
      if (it->template_id != request.template_id) continue;
      const Script script = std::move(it->script);
      scripts_.erase(it);
      const HWND dialog = ::FindWindow(gui::kDialogClass, request.title.c_str());
      ran_.push_back(request.template_id);
      script(dialog);
      return window::DoModal(dialog);
    }
    return RecordingSink::ModalDialog(request);
  }

  const std::vector<int>& ran() const { return ran_; }

 private:
  struct Scripted {
    int template_id;
    Script script;
  };
  std::vector<Scripted> scripts_;
  std::vector<int> ran_;
};

inline HWND Item(HWND dialog, int id) { return ::GetDlgItem(dialog, id); }

inline CString ItemText(HWND dialog, int id) {
  char buffer[512] = {};
  ::SendMessage(Item(dialog, id), WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
  return CString(buffer);
}

inline void Type(HWND window, const char* text) {
  for (const char* p = text; *p; ++p) ::SendMessage(window, WM_CHAR, static_cast<unsigned char>(*p), 1);
}

inline void Click(HWND dialog, int id) { ::SendMessage(Item(dialog, id), BM_CLICK, 0, 0); }

// The click that ends the run, carried out by the modal loop.
inline void PostClick(HWND dialog, int id) {
  ::PostMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), static_cast<LPARAM>(Item(dialog, id)));
}

inline bool Checked(HWND dialog, int id) { return ::SendMessage(Item(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

// Shown by the dialog's own rules, whether or not the dialog itself is on screen yet.
inline bool Shown(HWND dialog, int id) { return (::GetWindowStyle(Item(dialog, id)) & WS_VISIBLE) != 0; }

inline void Screenshot(HWND window, const std::string& name) {
  ::ShowWindow(window, SW_SHOW);
  while (window::ProcessPendingWork() > 0) {
  }
  std::filesystem::create_directories(quillar_test::kArtifacts);
  gui::SaveWindowImage(window, (std::string(quillar_test::kArtifacts) + "/" + name + ".png").c_str());
}
