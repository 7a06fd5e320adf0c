// A text to the clipboard as plain text, for the lists the libraries let the user copy.

#include <cstring>

#include "gui_display/clipboard.h"
#include "library/application.h"
#include "morvax/morvax.h"
#include "win/interaction.h"

LONG KdSetTextToClp(HWND window, const char* text) {
  return win::GuardExport(kMorvaxModule, __func__, LONG{0}, [&]() -> LONG {
    const char* copied = text ? text : "";
    const std::size_t length = std::strlen(copied);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, length + 1);
    if (!block) {
      win::ShowMessageBox(window, "Text auf Zwischenablage kopieren.", "Kein Speicher mehr vorhanden.",
                          MB_OK | MB_ICONINFORMATION);
      return 0;
    }
    std::memcpy(GlobalLock(block), copied, length + 1);
    GlobalUnlock(block);
    if (!OpenClipboard(window)) {
      win::ShowMessageBox(window, "Text auf Zwischenablage kopieren.",
                          "Zwischenablage von einem anderen Prozess gesperrt", MB_OK | MB_ICONINFORMATION);
      GlobalFree(block);
      // Nothing was copied: the caller must not take it for done.
      return 0;
    }
    EmptyClipboard();
    const bool set = SetClipboardData(CF_TEXT, reinterpret_cast<HANDLE>(block)) != nullptr;
    if (!set) GlobalFree(block);
    CloseClipboard();
    return set ? 1 : 0;
  });
}
