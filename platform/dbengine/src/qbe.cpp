// The query by example: its text becomes one SELECT DISTINCT over the named table, every value bound.

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string_view>

#include "ascii_search.h"
#include "framework/host_path.h"
#include "query_runner.h"
#include "sqlite_table.h"
#include "win/codepage.h"

namespace dbengine {

namespace {

using detail::AsciiUpper;
using detail::FindUpper;
using detail::IsAsciiText;

// Upper case, umlauts as two letters and "ß" as "SS", so that "Müsli", "MUESLI" and "muesli" meet; by
// table, since the search folds every row's text. An ASCII character folds to one ASCII character.
using FoldTable = std::array<std::array<char, 2>, 256>;

const FoldTable& Folds() {
  static const FoldTable table = [] {
    FoldTable folded{};
    for (int b = 0; b < 256; ++b) {
      const char upper = framework::AnsiFoldUpper(static_cast<char>(b));
      switch (static_cast<unsigned char>(upper)) {
        case 0xC4:
          folded[b] = {'A', 'E'};
          break;
        case 0xD6:
          folded[b] = {'O', 'E'};
          break;
        case 0xDC:
          folded[b] = {'U', 'E'};
          break;
        case 0xDF:
          folded[b] = {'S', 'S'};
          break;
        default:
          folded[b] = {upper, 0};
      }
    }
    return folded;
  }();
  return table;
}

void FoldInto(std::string_view ansi, std::string& out) {
  const FoldTable& table = Folds();
  out.resize(ansi.size() * 2);
  char* next = out.data();
  for (const char c : ansi) {
    const std::array<char, 2>& f = table[static_cast<unsigned char>(c)];
    *next++ = f[0];
    if (f[1]) *next++ = f[1];
  }
  out.resize(static_cast<std::size_t>(next - out.data()));
}

// ASCII letters and digits (the C locale's) and every byte from 0xC0 on, by table: the tolerant match
// asks for every character of every row.
bool IsLetter(char c) {
  static const std::array<bool, 256> letters = [] {
    std::array<bool, 256> table{};
    for (int b = 0; b < 256; ++b)
      table[static_cast<std::size_t>(b)] =
          (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b >= 0xC0;
    return table;
  }();
  return letters[static_cast<unsigned char>(c)];
}

// Whether the word, folded as it is read, and the folded value differ by at most one letter inserted,
// removed or replaced.
template <typename Fold>
bool OneEditAway(std::string_view word, std::string_view value, Fold fold) {
  const std::size_t w = word.size(), v = value.size();
  if (w > v + 1 || v > w + 1) return false;
  std::size_t i = 0;
  while (i < w && i < v && fold(word[i]) == value[i]) ++i;
  // Past the first difference: one letter replaced, or the one the longer of the two has more.
  const std::size_t wi = i + (w >= v && i < w ? 1 : 0);
  const std::size_t vi = i + (v >= w && i < v ? 1 : 0);
  for (std::size_t k = 0; wi + k < w; ++k)
    if (fold(word[wi + k]) != value[vi + k]) return false;
  return true;
}

// Short values would meet nearly every short word one edit away: they are only looked for as a whole.
bool TriesOneEdit(std::string_view folded_value) {
  return folded_value.size() >= 4 && std::all_of(folded_value.begin(), folded_value.end(), IsLetter);
}

// Some word of the text, folded as it is read, one letter away from the folded value. A fold keeps
// letters letters and others others, so the words are found in the text as it stands.
template <typename Fold>
bool AnyWordOneEditAway(std::string_view text, std::string_view folded_value, Fold fold) {
  for (std::size_t at = 0; at < text.size();) {
    while (at < text.size() && !IsLetter(text[at])) ++at;
    std::size_t end = at;
    while (end < text.size() && IsLetter(text[end])) ++end;
    const std::size_t length = end - at;
    if (length > 0 && OneEditAway(text.substr(at, length), folded_value, fold)) return true;
    at = end;
  }
  return false;
}

// UTF-8 folded in one pass where it holds ASCII and U+00A0 to U+00FF only, which are their own bytes in
// Windows-1252 (German names); false for any other character, which takes the exact conversion.
bool FoldLatinUtf8(std::string_view utf8, std::string& out) {
  const FoldTable& table = Folds();
  out.resize(utf8.size() * 2);
  char* next = out.data();
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    auto c = static_cast<unsigned char>(utf8[i]);
    if (c >= 0x80) {
      if ((c != 0xC2 && c != 0xC3) || i + 1 >= utf8.size()) return false;
      const auto tail = static_cast<unsigned char>(utf8[++i]);
      if ((tail & 0xC0) != 0x80) return false;
      c = static_cast<unsigned char>(((c & 0x1F) << 6) | (tail & 0x3F));
      if (c < 0xA0) return false;  // the C1 controls are other characters in Windows-1252
    }
    const std::array<char, 2>& f = table[c];
    *next++ = f[0];
    if (f[1]) *next++ = f[1];
  }
  out.resize(static_cast<std::size_t>(next - out.data()));
  return true;
}

// The value's fold is kept for the statement; the row's text is folded through one buffer, without a
// conversion when it is ASCII or Latin.
void FoldValue(sqlite3_value* value, std::string& out) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
  const std::string_view utf8(text, static_cast<std::size_t>(sqlite3_value_bytes(value)));
  if (IsAsciiText(utf8)) {
    FoldInto(utf8, out);
    return;
  }
  if (FoldLatinUtf8(utf8, out)) return;
  thread_local std::string ansi;
  win::Utf8ToAnsiExact(utf8, ansi);
  FoldInto(ansi, out);
}

// The searched value as the statement keeps it: folded, and whether a word one letter off counts.
struct SearchedValue {
  std::string folded;
  bool one_edit = false;
  bool ascii = false;  // the fold is ASCII: a row's own ASCII letters may already hold it
};

// The row's text against the kept value: an ASCII row is searched as it stands, its letters folded as
// they are read (the fold of ASCII is one character for one); any other row through a folded copy.
bool RowMatches(sqlite3_value* row, const SearchedValue& value) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(row));
  const std::string_view utf8(text, static_cast<std::size_t>(sqlite3_value_bytes(row)));
  if (IsAsciiText(utf8)) {
    if (FindUpper(utf8, 0, utf8.size(), value.folded) != std::string_view::npos) return true;
    return value.one_edit && AnyWordOneEditAway(utf8, value.folded, AsciiUpper);
  }
  // A hit among the row's ASCII letters is a hit of its fold: the fold keeps them, one for one, and puts
  // nothing between them. Most rows of a short word are hits, and they need no fold.
  if (value.ascii && FindUpper(utf8, 0, utf8.size(), value.folded) != std::string_view::npos) return true;
  thread_local std::string folded;
  FoldValue(row, folded);
  return folded.find(value.folded) != std::string::npos ||
         (value.one_edit && AnyWordOneEditAway(folded, value.folded, [](char c) { return c; }));
}

void DeleteSearchedValue(void* value) { delete static_cast<SearchedValue*>(value); }

void TolerantMatchFunction(sqlite3_context* context, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
    sqlite3_result_int(context, 0);
    return;
  }
  if (const auto* kept = static_cast<const SearchedValue*>(sqlite3_get_auxdata(context, 1))) {
    sqlite3_result_int(context, RowMatches(argv[0], *kept));
    return;
  }
  auto value = std::make_unique<SearchedValue>();
  FoldValue(argv[1], value->folded);
  value->one_edit = TriesOneEdit(value->folded);
  value->ascii = IsAsciiText(value->folded);
  const bool matches = RowMatches(argv[0], *value);
  sqlite3_set_auxdata(context, 1, value.release(), DeleteSearchedValue);
  sqlite3_result_int(context, matches);
}

// A date field compares as its German text, as the user reads and types it ("01.01.1950").
void DateTextFunction(sqlite3_context* context, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
    sqlite3_result_null(context);
    return;
  }
  // The civil date of a Julian day number.
  const std::int64_t a = sqlite3_value_int64(argv[0]) + 32044;
  const std::int64_t b = (4 * a + 3) / 146097, c = a - 146097 * b / 4;
  const std::int64_t d = (4 * c + 3) / 1461, e = c - 1461 * d / 4, m = (5 * e + 2) / 153;
  const std::int64_t day = e - (153 * m + 2) / 5 + 1, month = m + 3 - 12 * (m / 10), year = 100 * b + d - 4800 + m / 10;
  char text[32];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d", static_cast<int>(day), static_cast<int>(month),
                static_cast<int>(year));
  sqlite3_result_text(context, text, -1, SQLITE_TRANSIENT);
}

bool StartsWithWord(std::string_view text, std::string_view word) {
  if (text.size() < word.size() || !framework::EqualsNoCaseAnsi(text.substr(0, word.size()), word)) return false;
  return text.size() == word.size() || !IsLetter(text[word.size()]);
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Brackets, unlike double quotes, never turn an unknown field name into a text.
std::string QuoteName(const std::string& name) { return "[" + name + "]"; }

// One cell's conditions as SQL on `column`, each value appended to `values` and bound in its place.
class CellParser {
 public:
  CellParser(std::string_view cell, std::string column, std::vector<std::string>& values)
      : rest_(cell), column_(std::move(column)), values_(values) {}

  Result Parse(std::string& sql) {
    std::vector<std::string> conditions;
    while (!Skip().empty()) {
      std::vector<std::string> alternatives;
      for (;;) {
        std::string alternative;
        if (Result r = Alternative(alternative)) return r;
        alternatives.push_back(alternative);
        Skip();
        if (!StartsWithWord(rest_, "or")) break;
        rest_.remove_prefix(2);
      }
      std::string condition;
      for (const std::string& alternative : alternatives) condition += (condition.empty() ? "(" : " OR ") + alternative;
      conditions.push_back(condition + ")");
      if (Skip().empty()) break;
      if (rest_.front() != ',') return Fail(code::invalid_query, std::string("Abfrage: ") + std::string(rest_));
      rest_.remove_prefix(1);
    }
    for (const std::string& condition : conditions) sql += (sql.empty() ? "" : " AND ") + condition;
    return code::ok;
  }

 private:
  std::string_view Skip() {
    while (!rest_.empty() && rest_.front() == ' ') rest_.remove_prefix(1);
    return rest_;
  }

  std::string Bind(std::string value) {
    values_.push_back(std::move(value));
    return "?" + std::to_string(values_.size());
  }

  Result Alternative(std::string& sql) {
    Skip();
    std::string value;
    if (rest_.substr(0, 2) == "..") {
      rest_.remove_prefix(2);
      if (Result r = Value(value, true)) return r;
      if (rest_.substr(0, 2) != "..") return Fail(code::invalid_query, "Abfrage: \"..\" erwartet");
      rest_.remove_prefix(2);
      sql = "qbe_match(" + column_ + ", " + Bind(value) + ")";
      return code::ok;
    }
    if (StartsWithWord(rest_, "like")) {
      rest_.remove_prefix(4);
      Skip();
      if (Result r = Value(value, false)) return r;
      sql = "qbe_match(" + column_ + ", " + Bind(value) + ")";
      return code::ok;
    }
    if (Result r = Value(value, false)) return r;
    sql = column_ + " = " + Bind(value);
    return code::ok;
  }

  // A quoted value, or a bare one up to the closing dots (inside dots) or to a separator.
  Result Value(std::string& value, bool in_dots) {
    if (!rest_.empty() && rest_.front() == '"') {
      std::size_t at = 1;
      for (; at < rest_.size() && rest_[at] != '"'; ++at) {
        if (rest_[at] == '\\' && at + 1 < rest_.size()) ++at;
        value += rest_[at];
      }
      if (at >= rest_.size()) return Fail(code::invalid_query, "Abfrage: offene Zeichenkette");
      rest_.remove_prefix(at + 1);
      return code::ok;
    }
    std::size_t end = 0;
    if (in_dots) {
      end = rest_.find("..");
      if (end == std::string_view::npos) return Fail(code::invalid_query, "Abfrage: \"..\" erwartet");
      // "a..." closes on the last two of the dots.
      while (end + 2 < rest_.size() && rest_[end + 2] == '.') ++end;
    } else {
      while (end < rest_.size() && rest_[end] != ',' &&
             !(rest_[end] == ' ' && StartsWithWord(Trim(rest_.substr(end)), "or")))
        ++end;
    }
    value = std::string(Trim(rest_.substr(0, end)));
    rest_.remove_prefix(end);
    if (value.empty()) return Fail(code::invalid_query, "Abfrage: Wert erwartet");
    return code::ok;
  }

  std::string_view rest_;
  std::string column_;
  std::vector<std::string>& values_;
};

// A bar inside a quoted value is part of the value.
std::vector<std::string_view> SplitCells(std::string_view text) {
  std::vector<std::string_view> cells;
  std::size_t start = 0;
  bool quoted = false;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (quoted && text[at] == '\\') {
      ++at;
    } else if (text[at] == '"') {
      quoted = !quoted;
    } else if (!quoted && text[at] == '|') {
      cells.push_back(text.substr(start, at - start));
      start = at + 1;
    }
  }
  if (!Trim(text.substr(start)).empty()) cells.push_back(text.substr(start));
  return cells;
}

}  // namespace

namespace detail {

void RegisterTolerantMatch(sqlite3* db) {
  sqlite3_create_function(db, "qbe_match", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, TolerantMatchFunction,
                          nullptr, nullptr);
  sqlite3_create_function(db, "qbe_date", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, DateTextFunction, nullptr,
                          nullptr);
}

}  // namespace detail

Result ExecuteQueryByExample(const std::string& text, const PathResolver& resolve, std::unique_ptr<Cursor>& answer) {
  answer.reset();
  const std::size_t first_bar = text.find('|');
  std::size_t row_end = text.find("\n\r|");
  if (row_end == std::string::npos) row_end = text.find("\r\n|");
  if (first_bar == std::string::npos || row_end == std::string::npos || row_end < first_bar)
    return Fail(code::invalid_query, "Abfrage: Feldliste erwartet");
  const std::string path(Trim(std::string_view(text).substr(0, first_bar)));
  std::vector<std::string_view> names =
      SplitCells(std::string_view(text).substr(first_bar + 1, row_end - first_bar - 1));
  const std::vector<std::string_view> cells = SplitCells(std::string_view(text).substr(row_end + 3));
  if (path.empty() || names.empty() || cells.size() != names.size())
    return Fail(code::invalid_query, "Abfrage: eine Zelle je Feld erwartet");

  // The table's layout names the fields and tells the dates.
  std::string host = resolve ? resolve(path) : framework::HostPath(path);
  std::error_code error;
  if (auto canonical = std::filesystem::weakly_canonical(host, error); !error) host = canonical.string();
  std::shared_ptr<const Layout> layout;
  std::shared_ptr<detail::TableFile> file;
  std::unique_ptr<Cursor> server_table;
  if (Result r = detail::OpenQuerySource(host, layout, file, server_table)) return r;

  std::vector<std::string> values;
  std::string columns, order, where;
  int checked = 0;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string name(Trim(names[i]));
    if (name.empty() || name.find(']') != std::string::npos) return Fail(code::invalid_field, name);
    const auto& fields = layout->fields;
    const auto field = std::find_if(fields.begin(), fields.end(),
                                    [&](const FieldDesc& f) { return framework::EqualsNoCaseAnsi(f.name, name); });
    if (field == fields.end()) return Fail(code::invalid_field, name);
    const std::string column = QuoteName(name);
    const std::string compared = field->type == FieldType::date ? "qbe_date(" + column + ")" : column;
    std::string_view cell = Trim(cells[i]);
    if (StartsWithWord(cell, "Check")) {
      cell.remove_prefix(5);
      columns += (columns.empty() ? "" : ", ") + column;
      order += (order.empty() ? "" : ", ") + std::to_string(++checked);
    }
    std::string condition;
    if (Result r = CellParser(cell, compared, values).Parse(condition)) return r;
    if (!condition.empty()) where += (where.empty() ? "" : " AND ") + condition;
  }
  if (columns.empty()) return Fail(code::invalid_query, "Abfrage: kein Feld mit \"Check\"");
  std::string quoted_path;
  for (char c : path) quoted_path += c == '\'' ? std::string("''") : std::string(1, c);
  const std::string sql = "SELECT DISTINCT " + columns + " FROM '" + quoted_path + "'" +
                          (where.empty() ? "" : " WHERE " + where) + " ORDER BY " + order;
  return detail::RunQuery(sql, values, resolve, answer);
}

}  // namespace dbengine
