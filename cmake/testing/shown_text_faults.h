#pragma once
// Whether a control's text is one a German user should read: not an English word of the short list below
// (the developers' texts the templates carry; "Plans", "Zoom" and "Export" are German too, so none of them is on it),
// nor a misspelt word or one of another desktop from the second list, no printf placeholder, no doubled ampersand; for
// a caption also no single ampersand that marks no letter, and for a text as drawn or a window's title no ampersand
// left before a letter. Used by the forms' and the plan module's tests over their windows and by the end-to-end
// scenarios over the program's window listing.

#include <array>
#include <cctype>
#include <sstream>
#include <string>

namespace quillar_test {

inline constexpr std::array<const char*, 30> kEnglishWords = {
    "insert", "complete", "single",  "undo",     "redo",     "buttom", "bottom", "top",   "up",     "down",
    "fast",   "delete",   "print",   "key",      "search",   "term",   "enable", "shift", "zero",   "new",
    "change", "client",   "clients", "category", "progress", "cancel", "help",   "out",   "static", "steps"};

// Words a German reader of this system should not meet: misspellings the catalogue had, and programs,
// platforms and key names of another desktop (the shift key is "Umschalt").
inline constexpr std::array<const char*, 12> kForeignWords = {
    "bezeichung", "portionsbzeichnungen", "schliessen", "windows", "windowsfarben", "windowszwischenablage",
    "excel",      "winword.exe",          "gross",      "mofifs",  "word",          "microsoft"};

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
    for (const char* foreign : kForeignWords)
      if (word == foreign) return "the word \"" + word + "\", misspelt or of another desktop";
  }
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == '%' && std::isalpha(static_cast<unsigned char>(text[i + 1]))) return "a placeholder";
    if (text[i] == '&' && text[i + 1] == '&') return "a doubled ampersand";
  }
  return {};
}

// A caption that the control draws as a label (a button's, a static text's): TextFault, and an ampersand
// before a blank or at the end, which the label drops, underlining the blank.
inline std::string CaptionFault(const std::string& caption) {
  if (std::string fault = TextFault(caption); !fault.empty()) return fault;
  for (std::size_t i = 0; i < caption.size(); ++i)
    if (caption[i] == '&') {
      if (i + 1 < caption.size() && caption[i + 1] == '&') {
        ++i;
        continue;
      }
      if (i + 1 == caption.size() || std::isspace(static_cast<unsigned char>(caption[i + 1])))
        return "an ampersand that marks no letter";
    }
  return {};
}

// A text as it shows, drawn or as a window's title: an ampersand before a letter is a mnemonic mark left
// in it, drawn as it stands.
inline std::string ShownAmpersandFault(const std::string& shown) {
  for (std::size_t i = 0; i + 1 < shown.size(); ++i) {
    const unsigned char next = static_cast<unsigned char>(shown[i + 1]);
    if (shown[i] == '&' && (std::isalpha(next) || next >= 0x80 || next == '&')) return "an unprocessed ampersand";
  }
  return {};
}

}  // namespace quillar_test
