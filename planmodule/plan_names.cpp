/*
 * Turns the command line into a VelmoCommandLine and finds the first unused plan number in a
 * folder. The command line is split into words, and each word is read by its position, so the
 * order of the words carries the meaning. For a new file name, the folder listing is reduced to
 * names without extension, and these mark numbers in a table of 1000 flags; the first unmarked
 * number becomes the name. When all numbers are marked, the empty string travels back to the
 * caller, and NoFreePlanNameText supplies the message for that case.
 */
#include "plan_names.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "win/file_find.h"

namespace {

constexpr const char* kPrefix = "#PLAN";
constexpr int kNames = 1000;

// The blank appended to the text flushes the last word. Empty words are not stored, so a caller
// may read the first character of any word.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string current;
  for (const char c : text + ' ') {
    if (c == ' ' || c == '\t' || c == ',') {
      if (!current.empty()) words.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  return words;
}

// Reading in 64 bits keeps values above 2147483647 intact before they are narrowed to DWORD.
HWND Handle(const std::string& word) { return static_cast<HWND>(static_cast<DWORD>(std::atoll(word.c_str()))); }

}  // namespace

VelmoCommandLine ParseVelmoCommandLine(const std::string& text) {
  VelmoCommandLine line;
  std::vector<std::string> words = Words(text);
  if (words.size() > 10) words.resize(10);
  // A missing word gives null, and the field concerned then keeps its default from the struct.
  auto word = [&](std::size_t n) -> const std::string* { return n < words.size() ? &words[n] : nullptr; };
  if (const std::string* first = word(0)) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>((*first)[0])));
    line.plain_title = c == '1' || c == 'T' || c == 'W' ? 1 : 0;
  }
  if (const std::string* second = word(1)) line.take_current = *second == "Nr";
  // Words 2 to 5 fill these in order: "T Nr 10 20 300 200" gives x 10, y 20, width 300 and height
  // 200.
  LONG* numbers[] = {&line.x, &line.y, &line.width, &line.height};
  for (std::size_t i = 0; i < 4; ++i)
    if (const std::string* n = word(2 + i)) *numbers[i] = std::atoi(n->c_str());
  if (const std::string* w = word(6)) line.shell_frame = Handle(*w);
  if (const std::string* w = word(7)) line.shell_view = Handle(*w);
  if (const std::string* w = word(8)) line.menu_dialog = Handle(*w);
  if (const std::string* w = word(9)) line.pipe = w->c_str();
  return line;
}

CString NextFreePlanName(const std::vector<std::string>& names_without_extension) {
  // Only the numbers matter: a name taken once is taken, whatever else the list holds.
  std::vector<bool> taken(kNames, false);
  const std::size_t prefix = std::char_traits<char>::length(kPrefix);
  for (const std::string& name : names_without_extension) {
    // Five prefix characters and exactly three digits keep the index below within 0 to 999.
    if (name.size() != prefix + 3) continue;
    std::string head = name.substr(0, prefix);
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::toupper(c); });
    if (head != kPrefix) continue;
    const std::string digits = name.substr(prefix);
    if (!std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); })) continue;
    taken[static_cast<std::size_t>(std::atoi(digits.c_str()))] = true;
  }
  for (int i = 0; i < kNames; ++i)
    if (!taken[static_cast<std::size_t>(i)]) {
      CString name;
      name.Format("%s%03d.vmo", kPrefix, i);
      return name;
    }
  return CString();
}

CString NextFreePlanFileName(const char* folder) {
  const std::string place = folder ? folder : "";
  std::vector<std::string> names;
  for (const win::FoundFile& file : win::FindFiles(place.empty() ? "." : place, std::string(kPrefix) + "*.vmo")) {
    if (file.directory) continue;
    names.push_back(file.name.substr(0, file.name.rfind('.')));
  }
  const CString name = NextFreePlanName(names);
  // An empty name must stay empty; with the folder in front it would no longer tell the caller
  // that no number is free.
  if (name.IsEmpty() || place.empty()) return name;
  return CString(place.c_str()) + "\\" + name;
}

CString NoFreePlanNameText(const char* folder) {
  CString text = "Keine weiteren Dateinamen verf\xFCgbar.\n\nEntfernen Sie ";
  if (folder && *folder)
    text += CString("aus dem Verzeichnis \"") + folder + "\"";
  else
    text += "aus dem aktuellen Verzeichnis";
  text += " Dateien mit Namen wie \n\n\"#PLAN???.vmo\"\n\n??? steht f\xFCr 000, 001, 002 ... 999.";
  text +=
      "\n\nWenn Sie von den o. g. Dateinamen welche entfernen, kann wieder ein eindeutiger Dateiname erzeugt werden";
  return text;
}
