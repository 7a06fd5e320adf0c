// The plain text of the clipboard for the rest of the system: its length and a copy into the caller's
// buffer, cut to the buffer's size. The clipboard is closed again on every way out.

#include <algorithm>
#include <cstring>
#include <string>

#include "gui_display/clipboard.h"
#include "library/module_tag.h"
#include "win/export_guard.h"
#include "win/interaction.h"
#include "zentor/zentor.h"

namespace {

class OpenedClipboard {
 public:
  explicit OpenedClipboard(HWND window) : open_(OpenClipboard(window) != FALSE) {}
  ~OpenedClipboard() {
    if (open_) CloseClipboard();
  }
  OpenedClipboard(const OpenedClipboard&) = delete;
  OpenedClipboard& operator=(const OpenedClipboard&) = delete;
  bool IsOpen() const { return open_; }

 private:
  bool open_;
};

bool HasText() { return IsClipboardFormatAvailable(CF_TEXT) || IsClipboardFormatAvailable(CF_OEMTEXT); }

// The box of a failed step: its caption names the function and the step, its text is empty.
void StepFailed(HWND window, const char* caption) { win::ShowMessageBox(window, "", caption, MB_OK); }

// The clipboard's text up to its zero (or the block's end); false after the step's box.
bool ReadText(HWND window, const char* no_data, const char* no_lock, std::string& text) {
  const auto block = static_cast<HGLOBAL>(GetClipboardData(CF_TEXT));
  if (!block) {
    StepFailed(window, no_data);
    return false;
  }
  const auto* data = static_cast<const char*>(GlobalLock(block));
  if (!data) {
    StepFailed(window, no_lock);
    return false;
  }
  text.assign(data, strnlen(data, GlobalSize(block)));
  GlobalUnlock(block);
  return true;
}

}  // namespace

LONG KAGetTextFromClp(HWND window, char* buffer, LONG size) {
  return win::GuardExport(kZentorModule, __func__, LONG{0}, [&]() -> LONG {
    if (window == 0) return 0;
    std::string text;
    {
      OpenedClipboard clipboard(window);
      if (!clipboard.IsOpen() || !HasText()) return 0;
      if (!ReadText(window, "KAGetTextFromClp 1", "KAGetTextFromClp 3", text)) return 0;
    }
    if (size > 0 && buffer) {
      const std::size_t n = std::min(text.size(), static_cast<std::size_t>(size) - 1);
      std::memcpy(buffer, text.data(), n);
      buffer[n] = '\0';
    }
    return 1;
  });
}

LONG KAGetTextSizeClp(HWND window) {
  return win::GuardExport(kZentorModule, __func__, LONG{0}, [&]() -> LONG {
    if (window == 0) return 0;
    std::string text;
    {
      OpenedClipboard clipboard(window);
      if (!clipboard.IsOpen() || !HasText()) return 0;
      if (!ReadText(window, "KAGetTextSizeClp 1", "KAGetTextSizeClp 2", text)) return 0;
    }
    return static_cast<LONG>(text.size());
  });
}
