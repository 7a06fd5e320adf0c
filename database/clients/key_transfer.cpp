/*
 * Passes a key to a window as a series of WM_USER messages, with the part's number in wParam and
 * up to four packed characters in lParam. The session part, type, provider and first ident
 * characters go out first; the rest of the ident follows under the command number. SendMessage
 * waits for each message to be handled, which keeps this order.
 */
#include <cstring>
#include <string>

#include "brunok/clients.h"
#include "core/module_tag.h"
#include "win/export_guard.h"
#include "win/interaction.h"
#include "window/window_model.h"

namespace {

constexpr WPARAM kVersionPart = 2003;
constexpr WPARAM kTypePart = 2001;
constexpr WPARAM kProviderPart = 2002;
constexpr WPARAM kIdentFirstPart = 203;

// Four characters of the text from the position, zero-filled, the first in the lowest byte.
LPARAM FourCharacters(const CString& text, int first) {
  std::uint32_t value = 0;
  // "AB" becomes 0x4241. The cast to unsigned char keeps characters from 0x80 up from spilling
  // sign bits into the other bytes.
  for (int i = 0; i < 4 && first + i < text.GetLength(); ++i)
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(text[first + i])) << (8 * i);
  return static_cast<LPARAM>(static_cast<std::int32_t>(value));
}

bool HasSessionPart(char type) { return type >= 'C' && type <= 'H'; }

}  // namespace

BRUNOK_API void BrunokFFSendCFKAndCmd(HWND window, LONG command, const CFK* key) {
  win::GuardExport(kBrunokModule, __func__, [&] {
    if (!window || !key) return;
    const char type = key->GetTypeChar();
    const char* session = HasSessionPart(type) ? key->GetLastPart() : nullptr;
    const CString ident = key->GetVersionedIdent();
    ::SendMessage(window, WM_USER, kVersionPart, FourCharacters(session ? CString(session) : CString(), 0));
    ::SendMessage(window, WM_USER, kTypePart, FourCharacters(CString(type), 0));
    ::SendMessage(window, WM_USER, kProviderPart, FourCharacters(key->GetProvider(), 0));
    ::SendMessage(window, WM_USER, kIdentFirstPart, FourCharacters(ident, 0));
    // The last message carries ident characters five to eight; anything beyond the eighth is not
    // sent.
    if (command == KMSG_TRANSFER_CFK_KEY_OPENP || command == KMSG_TRANSFER_CFK_KEY_FUZZY) {
      ::SendMessage(window, WM_USER, static_cast<WPARAM>(command), FourCharacters(ident, 4));
      return;
    }
    const std::string text =
        "FFSendCFKAndCmd kann nicht abgeschlossen werden, falsche Message: " + std::to_string(command) +
        "\n\nG\xFCltige Werte KMSG_TRANSFER_CFK_KEY_OPENP = " + std::to_string(KMSG_TRANSFER_CFK_KEY_OPENP) +
        " oder KMSG_TRANSFER_CFK_KEY_FUZZY = " + std::to_string(KMSG_TRANSFER_CFK_KEY_FUZZY);
    win::ShowMessageBox(0, text.c_str(), "", MB_OK);
  });
}
