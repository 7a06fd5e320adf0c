#pragma once
// The result window that is open (modal or modeless), for the dialogs whose preview stores new settings
// at once: the window shows them without being closed.

namespace morvax {

enum class ResultPreview { kColumns, kDigits };

// Reloads the open window's columns or digits and repaints it; nothing when no window is open.
void PreviewInShownResult(ResultPreview what);

// Destroys the modeless window of the display exports; the library's end calls it.
void CloseModelessResult();

}  // namespace morvax
