#pragma once
// What a person (or a screen reader) reads on a form: the window texts of its shown controls, checked by
// quillar_test::TextFault.

#include <string>
#include <vector>

#include "shown_text_faults.h"
#include "window/window_model.h"

namespace shown_texts {

// "id: text (reason)" for each shown control below the window whose text is at fault.
inline std::vector<std::string> UntranslatedTexts(HWND window) {
  std::vector<std::string> found;
  for (HWND child : window::ChildrenOf(window)) {
    if (!::IsWindowVisible(child)) continue;
    char text[512] = {};
    ::SendMessage(child, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    if (const std::string fault = quillar_test::TextFault(text); !fault.empty())
      found.push_back(std::to_string(::GetDlgCtrlID(child)) + ": " + text + " (" + fault + ")");
    for (const std::string& below : UntranslatedTexts(child)) found.push_back(below);
  }
  return found;
}

}  // namespace shown_texts
