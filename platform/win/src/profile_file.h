#pragma once
// The text of one profile file as lines, parsed by the rules of the Windows profile functions. Lines keep
// their own bytes and line ends, so that comments, blank lines, order and CR LF survive every edit; the
// file's encoding (UTF-8 when it is valid UTF-8 beyond ASCII, else Windows-1252) is kept as found.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win {

class ProfileFile {
 public:
  ProfileFile() = default;
  explicit ProfileFile(std::string_view bytes);

  // Texts in and out are Windows-1252.
  std::optional<std::string> Value(std::string_view section, std::string_view key) const;
  std::vector<std::string> SectionNames() const;
  std::vector<std::string> KeyNames(std::string_view section) const;
  // "key=value" of each key line of the section (value trimmed, quotes kept).
  std::vector<std::string> SectionLines(std::string_view section) const;
  bool HasSection(std::string_view section) const;

  // Each answers whether the text changed.
  bool SetValue(std::string_view section, std::string_view key, std::string_view value);
  bool DeleteKey(std::string_view section, std::string_view key);
  bool DeleteSection(std::string_view section);

  std::string Bytes() const;
  bool IsUtf8() const { return utf8_; }

 private:
  struct Line {
    std::string text;  // as stored in the file, without its line end
    std::string end;   // "\r\n", "\n" or "" for a last line without one
  };
  enum class Kind { other, section, key };
  struct Parsed {
    Kind kind = Kind::other;
    std::string name;   // section or key name, trimmed, Windows-1252
    std::string value;  // key value, trimmed, Windows-1252
  };

  Parsed Parse(std::size_t index) const;
  std::string ToAnsi(std::string_view stored) const;
  std::string FromAnsi(std::string_view ansi) const;
  // Index of the section's header line, or lines_.size().
  std::size_t FindSection(std::string_view section) const;
  // One past the section's last line (the next header or the end).
  std::size_t SectionEnd(std::size_t header) const;
  std::size_t FindKey(std::size_t header, std::string_view key) const;
  void Insert(std::size_t at, std::string text);
  std::string NewLineEnd() const;

  std::vector<Line> lines_;
  bool utf8_ = false;
  bool crlf_ = true;
};

}  // namespace win
