/*
 * Turns line-based dialog descriptions into templates and keeps them, per module, for lookup by id
 * or name. Registration parses the text into a new object, one line at a time, and stores it only
 * if the whole text is valid and its id matches the one given. Lookups without a module walk the
 * resource search order, and the first module with a match wins. The registry is shared by the
 * whole process and takes no lock. Positions remain in dialog units until the conversion functions
 * at the end are called.
 */
#include "gui_controls/dialog_template.h"

#include <strings.h>

#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>

#include "gui_controls/control_messages.h"
#include "win/codepage.h"

namespace gui {
namespace {

// The registry keeps the sole reference to a template, so a raw pointer from a lookup lasts until
// that entry is replaced, its name is taken over by another id, or its module is forgotten.
struct Entry {
  std::string name;
  std::shared_ptr<const DialogTemplate> parsed;
};

// Set when the registry is destroyed at exit, before the libraries' destructors forget their templates.
bool registry_gone = false;

struct Registry {
  ~Registry() { registry_gone = true; }
  // Each module keeps its own templates: two deliverables may use one id for different dialogs.
  std::map<HMODULE, std::map<int, Entry>> by_module;
  // Set by a failed registration and not cleared by a later successful one.
  std::string last_error;
};

// Made on first use, so that registrations from the ELF constructors of the deliverables find it whatever
// the order of loading.
Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

const std::map<int, Entry>* EntriesOf(HMODULE module) {
  const auto& modules = TheRegistry().by_module;
  const auto it = modules.find(module);
  // Looking up with find avoids creating an empty table for a module that registered nothing.
  return it == modules.end() ? nullptr : &it->second;
}

// Either the registered name or the one on the DIALOG line may match, ignoring case. Entries are
// visited in ascending id, so the lowest id wins.
const DialogTemplate* FindByName(const std::map<int, Entry>& entries, const char* name) {
  for (const auto& [id, entry] : entries)
    if (strcasecmp(entry.name.c_str(), name) == 0 || strcasecmp(entry.parsed->name.c_str(), name) == 0)
      return entry.parsed.get();
  return nullptr;
}

// The template files are UTF-8; the system's texts Windows-1252.
CString ToAnsi(std::string_view utf8) { return CString(std::string_view(win::Utf8ToAnsi(utf8))); }

// A cursor over one line. The reading methods skip leading blanks and move on past what they read,
// even when they then report failure. The line is viewed, not copied, so its text must outlive the
// reader.
class LineReader {
 public:
  explicit LineReader(std::string_view line) : line_(line) {}

  bool AtEnd() {
    SkipBlanks();
    return pos_ >= line_.size();
  }
  // A word ends at a blank; a quoted text is read with its escapes.
  bool Word(std::string& word) {
    SkipBlanks();
    word.clear();
    while (pos_ < line_.size() && !std::isspace(static_cast<unsigned char>(line_[pos_]))) word += line_[pos_++];
    return !word.empty();
  }
  bool AtQuote() {
    SkipBlanks();
    return pos_ < line_.size() && line_[pos_] == '"';
  }
  bool Quoted(std::string& text) {
    SkipBlanks();
    text.clear();
    if (pos_ >= line_.size() || line_[pos_] != '"') return false;
    ++pos_;
    while (pos_ < line_.size()) {
      const char c = line_[pos_++];
      if (c == '"') return true;
      // Backslash with t or n gives a tab or a line break; before other characters it just drops
      // out, so \" puts a quote into the text. A backslash that ends the line stays as it is, and
      // the text then fails for want of a closing quote.
      if (c == '\\' && pos_ < line_.size()) {
        const char e = line_[pos_++];
        text += e == 't' ? '\t' : e == 'n' ? '\n' : e;
      } else {
        text += c;
      }
    }
    return false;  // no closing quote
  }
  bool Number(int& value) {
    std::string word;
    if (!Word(word)) return false;
    char* end = nullptr;
    // Base 0 accepts decimal, 0x10 as 16 and 010 as 8.
    const long parsed = std::strtol(word.c_str(), &end, 0);
    // Rejects words that are only partly a number, such as 12px.
    if (*end != '\0') return false;
    value = static_cast<int>(parsed);
    return true;
  }
  std::string Rest() {
    SkipBlanks();
    return std::string(line_.substr(pos_));
  }

 private:
  void SkipBlanks() {
    while (pos_ < line_.size() && std::isspace(static_cast<unsigned char>(line_[pos_]))) ++pos_;
  }
  std::string_view line_;
  std::size_t pos_ = 0;
};

// Flags joined by '|' (blanks allowed around them); "~FLAG" removes a flag from the defaults.
bool ParseFlags(std::string_view text, DWORD& style, DWORD& ex_style, std::string& error) {
  std::size_t pos = 0;
  // The comparison includes the end so that empty text gets one pass, which leaves through the
  // break below.
  while (pos <= text.size()) {
    std::size_t bar = text.find('|', pos);
    if (bar == std::string_view::npos) bar = text.size();
    std::string flag(text.substr(pos, bar - pos));
    while (!flag.empty() && std::isspace(static_cast<unsigned char>(flag.back()))) flag.pop_back();
    while (!flag.empty() && std::isspace(static_cast<unsigned char>(flag.front()))) flag.erase(0, 1);
    pos = bar + 1;
    if (flag.empty()) {
      // An empty piece at the very end is allowed, so "A|" passes, while "A||B" is an error.
      if (bar == text.size()) break;
      error = "empty style flag";
      return false;
    }
    const bool remove = flag[0] == '~';
    if (remove) flag.erase(0, 1);
    DWORD value = 0;
    // Tested after '~' has been taken off, so that removing an extended flag also reaches the
    // extended style.
    const bool extended = flag.rfind("WS_EX_", 0) == 0;
    if (!StyleFlagValue(flag, value)) {
      error = "unknown style flag " + flag;
      return false;
    }
    DWORD& target = extended ? ex_style : style;
    // Flags apply from left to right on top of what the caller has set, so a later one can undo an
    // earlier one.
    if (remove)
      target &= ~value;
    else
      target |= value;
  }
  return true;
}

bool IsIdentifier(const std::string& word) {
  if (word.empty() || std::isdigit(static_cast<unsigned char>(word[0]))) return false;
  for (const char c : word)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

// The standard classes keep one spelling, so that the controls recognise each other by name.
std::string CanonicalClassName(const std::string& name) {
  // "edit" and "Edit" both become "EDIT"; the keyboard code, for one, compares class names
  // exactly. Other class names keep their spelling.
  for (const char* standard : {"BUTTON", "EDIT", "COMBOBOX", "LISTBOX", "STATIC", "SCROLLBAR"})
    if (strcasecmp(name.c_str(), standard) == 0) return standard;
  return name;
}

bool ParseRect(LineReader& reader, DialogUnitRect& rect) {
  // The && chain fixes the reading order and stops at the first bad number, with the fields before
  // it already filled.
  return reader.Number(rect.x) && reader.Number(rect.y) && reader.Number(rect.width) && reader.Number(rect.height);
}

// Reads one line into the template. A first word that is not a known keyword is taken as the class
// of a control, so a misspelled keyword is reported as a faulty control line.
bool ParseLine(std::string_view line, DialogTemplate& result, bool& seen_dialog, std::string& error) {
  LineReader reader(line);
  std::string keyword;
  // Comment marks count only at the start of a line; further on they are ordinary text.
  if (!reader.Word(keyword) || keyword[0] == '#' || keyword.rfind("//", 0) == 0) return true;
  if (keyword == "DIALOG") {
    if (seen_dialog) {
      error = "a second DIALOG line";
      return false;
    }
    seen_dialog = true;
    if (!reader.Number(result.id) || !reader.Word(result.name) || !reader.AtEnd()) {
      error = "DIALOG needs an id and a name";
      return false;
    }
    return true;
  }
  if (!seen_dialog) {
    error = "the template must begin with its DIALOG line";
    return false;
  }
  if (keyword == "CAPTION") {
    std::string text;
    if (!reader.Quoted(text) || !reader.AtEnd()) {
      error = "CAPTION needs a quoted text";
      return false;
    }
    result.caption = ToAnsi(text);
    return true;
  }
  if (keyword == "POSITION") {
    if (!ParseRect(reader, result.rect) || !reader.AtEnd()) {
      error = "POSITION needs x, y, width and height";
      return false;
    }
    return true;
  }
  // The whole rest of the line is taken, so blanks around '|' are fine here. On a control line the
  // flags are a single word and must not contain blanks.
  if (keyword == "STYLE") return ParseFlags(reader.Rest(), result.style, result.ex_style, error);
  if (keyword == "FONT") {
    std::string face;
    if (!reader.Number(result.font_points) || !reader.Quoted(face) || !reader.AtEnd()) {
      error = "FONT needs the points and a quoted face";
      return false;
    }
    result.font_face = ToAnsi(face);
    return true;
  }
  if (keyword == "CODE") {
    DialogCodeControl code;
    if (!reader.Number(code.id) || !reader.Word(code.name) || !IsIdentifier(code.name) || !reader.AtEnd()) {
      error = "CODE needs an id and a name of letters, digits and '_'";
      return false;
    }
    result.code_controls.push_back(std::move(code));
    return true;
  }
  DialogControlTemplate control;
  control.class_name = CanonicalClassName(keyword);
  // Set before the flags are read, so that "~WS_VISIBLE" can take a default away.
  control.style = WS_CHILD | WS_VISIBLE;
  std::string text, flags;
  if (!reader.Number(control.id)) {
    error = "a control line needs class, id, quoted text, flags, x, y, width and height";
    return false;
  }
  // The name is optional, and the opening quote tells the two forms apart: in EDIT 101 Amount "" 0
  // 10 20 60 12 the name is Amount, while EDIT 101 "" 0 10 20 60 12 has none.
  if (!reader.AtQuote()) {
    if (!reader.Word(control.name) || !IsIdentifier(control.name)) {
      error = "a control's name is one word of letters, digits and '_'";
      return false;
    }
  }
  if (!reader.Quoted(text) || !reader.Word(flags)) {
    error = "a control line needs class, id, quoted text, flags, x, y, width and height";
    return false;
  }
  // Stores -1 in its 16-bit form, 65535.
  if (control.id == -1) control.id = 0xFFFF;
  // The flags column cannot be left out; "0" fills it and keeps the default style.
  if (flags != "0" && !ParseFlags(flags, control.style, control.ex_style, error)) return false;
  if (!ParseRect(reader, control.rect) || !reader.AtEnd()) {
    error = "a control line needs x, y, width and height after its flags";
    return false;
  }
  control.text = ToAnsi(text);
  result.controls.push_back(std::move(control));
  return true;
}

}  // namespace

// The result is reset first, and after a failure it holds whatever was read before the faulty
// line. The error pointer may be null.
BOOL ParseDialogTemplate(std::string_view text, DialogTemplate& result, std::string* error) {
  result = DialogTemplate();
  bool seen_dialog = false;
  int number = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    // Files with CRLF line ends parse the same as those with LF.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    pos = end + 1;
    // Blank and comment lines count too, so the number in a message matches the text.
    ++number;
    std::string message;
    if (!ParseLine(line, result, seen_dialog, message)) {
      if (error) *error = "line " + std::to_string(number) + ": " + message;
      return FALSE;
    }
  }
  if (!seen_dialog) {
    if (error) *error = "no DIALOG line";
    return FALSE;
  }
  return TRUE;
}

BOOL RegisterModuleDialogTemplate(HMODULE module, int id, const char* name, const char* text) {
  Registry& registry = TheRegistry();
  // Parsing into a separate object means that a faulty text leaves an earlier template with this
  // id in place.
  auto parsed = std::make_shared<DialogTemplate>();
  std::string error;
  if (!ParseDialogTemplate(text ? text : "", *parsed, &error)) {
    registry.last_error = "dialog template " + std::to_string(id) + ": " + error;
    return FALSE;
  }
  if (parsed->id != id) {
    registry.last_error =
        "dialog template " + std::to_string(id) + ": its DIALOG line names " + std::to_string(parsed->id);
    return FALSE;
  }
  // Without a name argument the one from the DIALOG line serves as the key.
  const std::string key = name ? name : parsed->name;
  auto& entries = registry.by_module[module];
  for (auto it = entries.begin(); it != entries.end();) {
    // Within a module a name belongs to one id: if "Main" was registered under 10 and now comes
    // with 12, entry 10 is dropped. The same id is spared here because the assignment below
    // replaces it.
    if (it->first != id && !key.empty() && strcasecmp(it->second.name.c_str(), key.c_str()) == 0)
      it = entries.erase(it);
    else
      ++it;
  }
  entries[id] = Entry{key, std::move(parsed)};
  return TRUE;
}

void ForgetModuleDialogTemplates(HMODULE module) {
  // At exit the registry may be destroyed before a module's clean-up calls this, and its map must
  // not be touched after that.
  if (!registry_gone) TheRegistry().by_module.erase(module);
}

const DialogTemplate* FindModuleDialogTemplate(HMODULE module, int id) {
  const auto* entries = EntriesOf(module);
  if (!entries) return nullptr;
  const auto it = entries->find(id);
  return it == entries->end() ? nullptr : it->second.parsed.get();
}

const DialogTemplate* FindDialogTemplate(int id) {
  for (HMODULE module : framework::ResourceSearchOrder())
    if (const DialogTemplate* found = FindModuleDialogTemplate(module, id)) return found;
  return nullptr;
}

const DialogTemplate* FindDialogTemplate(const char* name) {
  if (!name) return nullptr;
  // The module order counts before the id: a match in an earlier module hides one in a later
  // module, whatever their ids.
  for (HMODULE module : framework::ResourceSearchOrder())
    if (const auto* entries = EntriesOf(module))
      if (const DialogTemplate* found = FindByName(*entries, name)) return found;
  return nullptr;
}

std::string LastDialogTemplateError() { return TheRegistry().last_error; }

CRect DialogUnitsToPixels(const RECT& units) {
  // Each edge is converted by itself, so controls that share an edge in dialog units share it in
  // pixels too.
  return CRect(DialogUnitsToPixelsX(units.left), DialogUnitsToPixelsY(units.top), DialogUnitsToPixelsX(units.right),
               DialogUnitsToPixelsY(units.bottom));
}

CRect DialogUnitsToPixels(const DialogUnitRect& units) {
  // Width and height become right and bottom edges first: x 10, y 20, width 60, height 12 gives
  // the edges 10, 20, 70, 32.
  return DialogUnitsToPixels(RECT{units.x, units.y, units.x + units.width, units.y + units.height});
}

}  // namespace gui
