#pragma once
// Whether a control's text is one a German user should read: not an English word of the short list below
// (the developers' texts the templates carry; "Plans" is German too, so "plans" is not on it), no printf
// placeholder, no doubled ampersand. Used by the forms' and the plan module's tests over their windows and
// by the end-to-end scenarios over the program's window listing.

#include <array>
#include <cctype>
#include <sstream>
#include <string>

namespace quillar_test {

inline constexpr std::array<const char*, 32> kEnglishWords = {
    "insert",  "complete", "single", "undo",     "redo",   "buttom", "bottom", "top",  "up",     "down",   "fast",
    "delete",  "print",    "key",    "search",   "term",   "enable", "shift",  "zero", "new",    "change", "client",
    "clients", "category", "export", "progress", "cancel", "help",   "zoom",   "out",  "static", "steps"};

// The reason the text is at fault, empty when it is fine.
inline std::string TextFault(const std::string& text) {
  std::string lower = text;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::istringstream words(lower);
  for (std::string word; words >> word;) {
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

}  // namespace quillar_test
