/*
 * Splits a profile file into lines and answers or edits sections and keys on those lines, with no
 * separate tree of values. Parse classifies a line each time it is asked, so the stored lines are
 * the only state an edit has to keep right. Reads go from FindSection to FindKey and decode the
 * line found; edits change, insert or erase lines, and Bytes joins them again. The constructor
 * fixes the encoding and the style of new line ends, and both hold for later edits.
 */
#include "profile_file.h"

#include "framework/host_path.h"
#include "win/codepage.h"

namespace win {
namespace {

constexpr std::string_view kBlanks = " \t\r\n\v\f";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

bool HasHighBytes(std::string_view bytes) {
  for (char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  return false;
}

// One pair of enclosing quotes goes, as the Windows functions remove it.
std::string WithoutQuotes(std::string_view value) {
  const std::size_t n = value.size();
  // At least two characters are needed, or a lone quote would count as both ends. "'ab'" gives
  // "ab", while a value with two different quotes stays whole. The value arrives trimmed, so
  // blanks inside the quotes survive.
  if (n >= 2 && (value[0] == '"' || value[0] == '\'') && value[n - 1] == value[0]) value = value.substr(1, n - 2);
  return std::string(value);
}

bool IsBlank(std::string_view text) { return Trim(text).empty(); }

}  // namespace

ProfileFile::ProfileFile(std::string_view bytes) {
  // Pure ASCII reads the same in both encodings and leaves utf8_ false, so a later value beyond
  // ASCII is stored in such a file as Windows-1252.
  utf8_ = HasHighBytes(bytes) && IsValidUtf8(bytes);
  bool first_end = true;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t newline = bytes.find('\n', start);
    if (newline == std::string_view::npos) {
      // Only a last line without a line end gets here. Bytes that finish with a newline end the
      // loop instead, so no empty extra line appears.
      lines_.push_back({std::string(bytes.substr(start)), ""});
      break;
    }
    std::size_t text_end = newline;
    std::string end = "\n";
    // The bound keeps an empty line from looking at the byte before its own start. For "a\r\n" the
    // newline is at 2, the text ends at 1, and the next line starts at 3.
    if (text_end > start && bytes[text_end - 1] == '\r') {
      --text_end;
      end = "\r\n";
    }
    // The first line end found decides the style of inserted lines; a text without one keeps the
    // default, CR LF.
    if (first_end) crlf_ = end == "\r\n", first_end = false;
    lines_.push_back({std::string(bytes.substr(start, text_end - start)), std::move(end)});
    start = newline + 1;
  }
}

std::string ProfileFile::ToAnsi(std::string_view stored) const {
  return utf8_ ? Utf8ToAnsi(stored) : std::string(stored);
}

std::string ProfileFile::FromAnsi(std::string_view ansi) const { return utf8_ ? AnsiToUtf8(ansi) : std::string(ansi); }

ProfileFile::Parsed ProfileFile::Parse(std::size_t index) const {
  std::string_view text = lines_[index].text;
  // The mark is hidden only from parsing. It stays in the stored line, so Bytes writes it back,
  // and a header on the first line is still recognised.
  if (index == 0 && utf8_ && text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
    text.remove_prefix(kByteOrderMark.size());
  const std::string_view body = Trim(text);
  Parsed parsed;
  if (body.empty() || body[0] == ';') return parsed;
  if (body[0] == '[') {
    std::string_view name = body.substr(1);
    // The last bracket closes the name, so "[a]b]" names "a]b"; without a closing bracket the rest
    // of the line is the name.
    const std::size_t close = name.rfind(']');
    if (close != std::string_view::npos) name = name.substr(0, close);
    parsed.kind = Kind::section;
    parsed.name = ToAnsi(Trim(name));
    return parsed;
  }
  // The first "=" splits the line, so "k=a=b" has the value "a=b".
  const std::size_t equals = body.find('=');
  if (equals == std::string_view::npos) return parsed;
  parsed.kind = Kind::key;
  parsed.name = ToAnsi(Trim(body.substr(0, equals)));
  parsed.value = ToAnsi(Trim(body.substr(equals + 1)));
  return parsed;
}

// Names are compared trimmed, as they are read from the file, so that whatever is written reads back.
std::size_t ProfileFile::FindSection(std::string_view section) const {
  section = Trim(section);
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const Parsed parsed = Parse(i);
    // The first match wins: when a section name occurs twice, lookups do not reach the second one,
    // though SectionNames lists both.
    if (parsed.kind == Kind::section && framework::EqualsNoCaseAnsi(parsed.name, section)) return i;
  }
  return lines_.size();
}

std::size_t ProfileFile::SectionEnd(std::size_t header) const {
  std::size_t i = header + 1;
  while (i < lines_.size() && Parse(i).kind != Kind::section) ++i;
  return i;
}

std::size_t ProfileFile::FindKey(std::size_t header, std::string_view key) const {
  key = Trim(key);
  const std::size_t end = SectionEnd(header);
  for (std::size_t i = header + 1; i < end; ++i) {
    const Parsed parsed = Parse(i);
    if (parsed.kind == Kind::key && framework::EqualsNoCaseAnsi(parsed.name, key)) return i;
  }
  // "Not found" is the line count and not the section's end, so callers test both finders against
  // the same number.
  return lines_.size();
}

bool ProfileFile::HasSection(std::string_view section) const { return FindSection(section) < lines_.size(); }

std::optional<std::string> ProfileFile::Value(std::string_view section, std::string_view key) const {
  const std::size_t header = FindSection(section);
  if (header == lines_.size()) return std::nullopt;
  const std::size_t line = FindKey(header, key);
  if (line == lines_.size()) return std::nullopt;
  // Quotes go only here; SectionLines hands them out as stored.
  return WithoutQuotes(Parse(line).value);
}

std::vector<std::string> ProfileFile::SectionNames() const {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    Parsed parsed = Parse(i);
    if (parsed.kind == Kind::section) names.push_back(std::move(parsed.name));
  }
  return names;
}

std::vector<std::string> ProfileFile::KeyNames(std::string_view section) const {
  std::vector<std::string> names;
  const std::size_t header = FindSection(section);
  if (header == lines_.size()) return names;
  const std::size_t end = SectionEnd(header);
  for (std::size_t i = header + 1; i < end; ++i) {
    Parsed parsed = Parse(i);
    if (parsed.kind == Kind::key) names.push_back(std::move(parsed.name));
  }
  return names;
}

std::vector<std::string> ProfileFile::SectionLines(std::string_view section) const {
  std::vector<std::string> result;
  const std::size_t header = FindSection(section);
  if (header == lines_.size()) return result;
  const std::size_t end = SectionEnd(header);
  for (std::size_t i = header + 1; i < end; ++i) {
    const Parsed parsed = Parse(i);
    if (parsed.kind == Kind::key) result.push_back(parsed.name + "=" + parsed.value);
  }
  return result;
}

std::string ProfileFile::NewLineEnd() const { return crlf_ ? "\r\n" : "\n"; }

void ProfileFile::Insert(std::size_t at, std::string text) {
  // The line before must have an end, or the new text would run on in the same line.
  if (at > 0 && lines_[at - 1].end.empty()) lines_[at - 1].end = NewLineEnd();
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), Line{std::move(text), NewLineEnd()});
}

bool ProfileFile::SetValue(std::string_view section, std::string_view key, std::string_view value) {
  // A text the file's encoding would change (UTF-8 file, a value beyond ASCII) is converted on the way.
  const std::string stored_value = FromAnsi(value);
  section = Trim(section);
  key = Trim(key);
  std::size_t header = FindSection(section);
  if (header == lines_.size()) {
    // With "a=1" as the whole text, setting k to v in section S gives "a=1\r\n[S]\r\nk=v\r\n": the
    // first Insert also ends the old last line.
    Insert(lines_.size(), "[" + FromAnsi(section) + "]");
    Insert(lines_.size(), FromAnsi(key) + "=" + stored_value);
    return true;
  }
  const std::size_t line = FindKey(header, key);
  if (line < lines_.size()) {
    // The key keeps its spelling in the file.
    const std::string& text = lines_[line].text;
    // FindKey returned a key line, so "=" is present. Blanks around it are not kept: "Key = old"
    // set to "new" becomes "Key=new".
    const std::string stored_key(Trim(std::string_view(text).substr(0, text.find('='))));
    std::string replaced = stored_key + "=" + stored_value;
    // An identical line reports no change, which lets the caller skip replacing the file.
    if (replaced == text) return false;
    lines_[line].text = std::move(replaced);
    return true;
  }
  // A new key follows the section's last line that is not blank.
  std::size_t at = SectionEnd(header);
  while (at > header + 1 && IsBlank(lines_[at - 1].text)) --at;
  // With the header at 3, a key at 4, a blank at 5 and the next header at 6, the new line goes in
  // at 5 and the blank still separates the sections.
  Insert(at, FromAnsi(key) + "=" + stored_value);
  return true;
}

bool ProfileFile::DeleteKey(std::string_view section, std::string_view key) {
  const std::size_t header = FindSection(section);
  if (header == lines_.size()) return false;
  const std::size_t line = FindKey(header, key);
  if (line == lines_.size()) return false;
  // Just the first matching line goes; a duplicate further down is then the one FindKey returns.
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(line));
  return true;
}

bool ProfileFile::DeleteSection(std::string_view section) {
  const std::size_t header = FindSection(section);
  if (header == lines_.size()) return false;
  const std::size_t end = SectionEnd(header);
  // The range runs up to the next header, so comments and blank lines below this header go with
  // it.
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(header), lines_.begin() + static_cast<std::ptrdiff_t>(end));
  return true;
}

std::string ProfileFile::Bytes() const {
  std::string bytes;
  for (const Line& line : lines_) bytes += line.text + line.end;
  return bytes;
}

}  // namespace win
