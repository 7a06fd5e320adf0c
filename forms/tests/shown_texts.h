#pragma once
// What a person (or a screen reader) reads on a form: the window texts of its shown controls that hold an
// English word of a short list, a printf placeholder or a doubled ampersand. The list names the words the
// templates carry for their developers; a German text holds none of them.

#include <array>
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "window/window_model.h"

namespace shown_texts {

inline constexpr std::array<const char*, 33> kEnglishWords = {
    "insert",  "complete", "single",   "undo",   "redo",     "buttom", "bottom", "top",  "up",  "down",   "fast",
    "delete",  "print",    "key",      "search", "term",     "enable", "shift",  "zero", "new", "change", "client",
    "clients", "plans",    "category", "export", "progress", "cancel", "help",   "zoom", "out", "static", "steps"};

inline std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The reason a text is not one a German user should read, empty when it is fine.
inline std::string Fault(const std::string& text) {
  std::string word;
  std::istringstream words(Lower(text));
  while (words >> word) {
    while (!word.empty() && !std::isalpha(static_cast<unsigned char>(word.back()))) word.pop_back();
    while (!word.empty() && !std::isalpha(static_cast<unsigned char>(word.front()))) word.erase(0, 1);
    for (const char* english : kEnglishWords)
      if (word == english) return "the English word \"" + word + "\"";
  }
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == '%' && std::isalpha(static_cast<unsigned char>(text[i + 1]))) return "a placeholder";
    if (text[i] == '&' && text[i + 1] == '&') return "a doubled ampersand";
  }
  return {};
}

// "id: text (reason)" for each shown control below the window whose text is at fault.
inline std::vector<std::string> UntranslatedTexts(HWND window) {
  std::vector<std::string> found;
  for (HWND child : window::ChildrenOf(window)) {
    if (!::IsWindowVisible(child)) continue;
    char text[512] = {};
    ::SendMessage(child, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    if (const std::string fault = Fault(text); !fault.empty())
      found.push_back(std::to_string(::GetDlgCtrlID(child)) + ": " + text + " (" + fault + ")");
    for (const std::string& below : UntranslatedTexts(child)) found.push_back(below);
  }
  return found;
}

}  // namespace shown_texts
