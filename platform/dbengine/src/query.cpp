/*
 * Runs a query text whose tables are named as quoted paths, by rewriting it for SQLite. StepQuery
 * is the core: it replaces each path with a view name, opens the tables, prepares one reading
 * statement, binds the values, settles the answer's layout and steps row by row into a callback.
 * RunQuery gathers those rows into a cursor, while ForEachQueryRow passes them on one at a time.
 * The views come from FieldView, and a table of the server is first copied into memory. LIKE is
 * replaced by a matcher that folds Windows-1252 letters and keeps its pattern between rows.
 */
#include "dbengine/query.h"

#include <sqlite3.h>

#include <array>
#include <cctype>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "answer_cursor.h"
#include "ascii_search.h"
#include "framework/host_path.h"
#include "pg_table.h"
#include "query_runner.h"
#include "sqlite_table.h"
#include "win/codepage.h"

namespace dbengine {

namespace {

using detail::AsciiUpper;
using detail::FindUpper;
using detail::IsAsciiText;

using detail::FromSqlite;

std::string Upper(std::string_view ansi) {
  std::string out;
  for (char c : ansi) out += framework::AnsiFoldUpper(c);
  return out;
}

// LIKE with "%" and "_" over the Windows-1252 letters, without regard to case.
bool Like(std::string_view pattern, std::string_view text, char escape) {
  // The last "%" is remembered in star_p (the pattern behind it) and star_t (where its run of text
  // ends). On a mismatch that run takes one more character and matching resumes behind the "%".
  // For "A%C" on "ABC", "%" sets star_p 2 and star_t 1; C fails against B, star_t becomes 2, and C
  // then matches.
  std::size_t p = 0, t = 0, star_p = std::string::npos, star_t = 0;
  while (t < text.size()) {
    // An escaped character stands for itself, so this test comes before those for "%" and "_". An
    // escape at the very end of the pattern has nothing to protect and falls through to them.
    if (p < pattern.size() && pattern[p] == escape && escape && p + 1 < pattern.size()) {
      if (pattern[p + 1] == text[t]) {
        p += 2, ++t;
        continue;
      }
    } else if (p < pattern.size() && pattern[p] == '%') {
      star_p = ++p, star_t = t;
      continue;
    } else if (p < pattern.size() && (pattern[p] == '_' || pattern[p] == text[t])) {
      ++p, ++t;
      continue;
    }
    if (star_p == std::string::npos) return false;
    p = star_p, t = ++star_t;
  }
  while (p < pattern.size() && pattern[p] == '%') ++p;
  // The text is used up, so whatever was left of the pattern may only have been "%", each standing
  // for nothing.
  return p == pattern.size();
}

// Windows-1252 letters folded to capitals, by table: the LIKE folds every row's text.
const std::array<char, 256>& FoldTable() {
  static const std::array<char, 256> table = [] {
    std::array<char, 256> folded{};
    for (int b = 0; b < 256; ++b) folded[static_cast<std::size_t>(b)] = framework::AnsiFoldUpper(static_cast<char>(b));
    return folded;
  }();
  return table;
}

// The text in Windows-1252 with its letters folded, into a buffer the caller keeps.
void FoldedAnsi(sqlite3_value* value, std::string& out) {
  // The text is fetched before its length: sqlite3_value_text may convert the value, and
  // sqlite3_value_bytes then gives the size of the converted form.
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
  const std::size_t size = static_cast<std::size_t>(sqlite3_value_bytes(value));
  const std::array<char, 256>& fold = FoldTable();
  // Sized for a text of ASCII alone, which is finished after the loop. Otherwise out is cut back
  // to the i bytes done and grows by the converted rest.
  out.resize(size);
  std::size_t i = 0;
  for (; i < size && static_cast<unsigned char>(text[i]) < 0x80; ++i)
    out[i] = fold[static_cast<unsigned char>(text[i])];
  if (i == size) return;
  // Beyond ASCII the bytes are UTF-8: the rest is converted first.
  std::string rest;
  win::Utf8ToAnsiExact(std::string_view(text + i, size - i), rest);
  out.resize(i);
  for (const char c : rest) out += fold[static_cast<unsigned char>(c)];
}

// A pattern read once per statement. Without "_" it is literal pieces between "%", matched by finding
// each piece in turn; a pattern of ASCII alone is matched on the row's UTF-8 bytes as they are, since no
// other character folds to or from ASCII.
struct LikePattern {
  // The whole pattern with wildcards and escapes still in it, the form Like reads when there is a
  // "_".
  std::string folded;
  char escape = 0;
  bool pieces_only = true;
  bool ascii = true;
  // Whether the pattern begins or ends with an unescaped "%". Where it does not, the first or last
  // piece is tied to that end of the text.
  bool open_start = false;
  bool open_end = false;
  // Holds no empty piece; Find relies on that when it reads piece[0].
  std::vector<std::string> pieces;

  // Splits the folded pattern at each unescaped "%". "A%B%" gives the pieces A and B, with
  // open_start false and open_end true. "%A\%" with the escape "\" gives the single piece "A%" and
  // open_end false, since the escaped sign resets after_percent.
  LikePattern(sqlite3_value* value, char escape_character) : escape(escape_character) {
    FoldedAnsi(value, folded);
    std::string piece;
    bool after_percent = false;
    for (std::size_t i = 0; i < folded.size(); ++i) {
      const char c = folded[i];
      if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
      if (c == escape && escape && i + 1 < folded.size()) {
        piece += folded[++i];
        if (static_cast<unsigned char>(folded[i]) >= 0x80) ascii = false;
      } else if (c == '%') {
        if (i == 0) open_start = true;
        if (!piece.empty()) pieces.push_back(std::move(piece));
        piece.clear();
        after_percent = true;
        continue;
      } else if (c == '_') {
        pieces_only = false;
      } else {
        piece += c;
      }
      after_percent = false;
    }
    if (!piece.empty()) pieces.push_back(std::move(piece));
    open_end = after_percent;
    if (folded.empty()) open_start = open_end = false;
  }

  // A pattern with "_" or a letter beyond ASCII needs the row's text in Windows-1252: "_" must
  // stand for one character, and a letter such as "ä" takes two bytes in UTF-8. Other patterns
  // skip the conversion and fold each byte while comparing.
  bool Matches(sqlite3_value* value) const {
    if (!pieces_only || !ascii) {
      // Kept per thread so that its memory serves the following rows; FoldedAnsi overwrites the
      // content each time.
      thread_local std::string text;
      FoldedAnsi(value, text);
      return pieces_only ? MatchPieces(text, [](char c) { return c; }) : Like(folded, text, escape);
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    const std::array<char, 256>& fold = FoldTable();
    return MatchPieces(std::string_view(text, static_cast<std::size_t>(sqlite3_value_bytes(value))),
                       [&fold](char c) { return fold[static_cast<unsigned char>(c)]; });
  }

 private:
  // The caller makes sure that the piece fits behind `at`. Only the text goes through fold, since
  // the piece was folded when the pattern was read.
  template <typename Fold>
  static bool Equal(std::string_view text, std::size_t at, const std::string& piece, Fold fold) {
    for (std::size_t i = 0; i < piece.size(); ++i)
      if (fold(text[at + i]) != piece[i]) return false;
    return true;
  }

  template <typename Fold>
  static std::size_t Find(std::string_view text, std::size_t from, std::size_t end, const std::string& piece,
                          Fold fold) {
    for (std::size_t at = from; at + piece.size() <= end; ++at)
      if (fold(text[at]) == piece[0] && Equal(text, at, piece, fold)) return at;
    return std::string_view::npos;
  }

  // Ties the first and last pieces to the ends of the text where no "%" stands, then looks for the
  // others in order in what lies between. The leftmost place for each is enough, as it leaves the
  // most text for the pieces that follow.
  template <typename Fold>
  bool MatchPieces(std::string_view text, Fold fold) const {
    // Without pieces the pattern is either nothing but "%", which matches every text, or empty,
    // which matches only an empty one.
    if (pieces.empty()) return open_start || open_end || text.empty();
    std::size_t first = 0;
    std::size_t last = pieces.size();
    std::size_t from = 0;
    std::size_t end = text.size();
    if (!open_start) {
      const std::string& piece = pieces.front();
      if (piece.size() > text.size() || !Equal(text, 0, piece, fold)) return false;
      from = piece.size();
      ++first;
    }
    if (!open_end) {
      // The first piece was also the last: a pattern without "%" has to cover the whole text.
      if (first > last - 1 || (first == last && !open_start)) return from == text.size();
      const std::string& piece = pieces.back();
      // Measured against what the first piece left over, so the two cannot share letters: "AB%BC"
      // on "ABC" has from 2 and end 3, and two letters do not fit into one.
      if (piece.size() > end - from || !Equal(text, end - piece.size(), piece, fold)) return false;
      end -= piece.size();
      --last;
    }
    for (std::size_t i = first; i < last; ++i) {
      // ASCII pieces are found by their first letter in either case, the usual search of a name.
      const std::size_t at = ascii ? FindUpper(text, from, end, pieces[i]) : Find(text, from, end, pieces[i], fold);
      if (at == std::string_view::npos) return false;
      from = at + pieces[i].size();
    }
    return true;
  }
};

void DeletePattern(void* pattern) { delete static_cast<LikePattern*>(pattern); }

// A query runs the function once per row: the pattern, bound once, is read once per statement.
void LikeFunction(sqlite3_context* context, int argc, sqlite3_value** argv) {
  // SQLite passes the pattern first and the text second, the reverse of how LIKE is written. NULL
  // on either side gives NULL, not false.
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
    sqlite3_result_null(context);
    return;
  }
  char escape = 0;
  if (argc == 3) {
    // Read for every row: a single ASCII character, the usual escape, needs no conversion.
    const auto* given = reinterpret_cast<const char*>(sqlite3_value_text(argv[2]));
    if (given && static_cast<unsigned char>(given[0]) < 0x80 && given[0] && !given[1]) {
      escape = given[0];
    } else {
      // A letter such as "ä" is two bytes in UTF-8 but one in Windows-1252, so the length is
      // checked after the conversion.
      const std::string e = win::Utf8ToAnsi(given ? given : "");
      if (e.size() != 1) {
        sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
        return;
      }
      escape = e[0];
    }
  }
  // The kept pattern holds only for the escape it was read with; if a row brings another one, the
  // pattern is read anew.
  auto* pattern = static_cast<LikePattern*>(sqlite3_get_auxdata(context, 0));
  if (pattern && pattern->escape == escape) {
    sqlite3_result_int(context, pattern->Matches(argv[1]));
    return;
  }
  auto compiled = std::make_unique<LikePattern>(argv[0], escape);
  // Matched before the pattern is handed over: sqlite3_set_auxdata may call DeletePattern at once,
  // and the object would be gone.
  const bool matches = compiled->Matches(argv[1]);
  // SQLite keeps the pattern for the next rows when it is a constant of the statement.
  sqlite3_set_auxdata(context, 0, compiled.release(), DeletePattern);
  sqlite3_result_int(context, matches);
}

// The cast is needed because std::isalnum is undefined for negative values, which a char above
// 0x7F can be.
bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Whether the text just before `at` ends with the keyword FROM or JOIN (or a comma after a table).
bool NamesTable(const std::string& sql, std::size_t at, bool after_table) {
  // Steps back over white space, then over one word, and compares that whole word, so a name such
  // as DATEFROM does not count. A comma counts only while after_table holds: FROM 'a', 'b' names
  // two tables, but the list in IN ('a', 'b') stays values.
  std::size_t end = at;
  while (end > 0 && std::isspace(static_cast<unsigned char>(sql[end - 1]))) --end;
  if (after_table && end > 0 && sql[end - 1] == ',') return true;
  std::size_t start = end;
  while (start > 0 && IsWordChar(sql[start - 1])) --start;
  const std::string word = Upper(sql.substr(start, end - start));
  return word == "FROM" || word == "JOIN";
}

// Quoting keeps field names with blanks or keywords whole. A quote inside is doubled, so a"b
// becomes "a""b".
std::string QuoteName(const std::string& utf8) {
  std::string out = "\"";
  for (char c : utf8) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

// The query's table number n: schema is "t<n>", the name it is attached under on a connection of
// the query's own, and its view is "t<n>v".
struct Source {
  std::string schema;
  std::shared_ptr<const Layout> layout;
};

}  // namespace

Result ExecuteQuery(const std::string& sql, const PathResolver& resolve, std::unique_ptr<Cursor>& answer) {
  return detail::RunQuery(sql, {}, resolve, answer);
}

Result ExecuteQuery(const std::string& sql, const std::vector<std::string>& values, const PathResolver& resolve,
                    std::unique_ptr<Cursor>& answer) {
  return detail::RunQuery(sql, values, resolve, answer);
}

namespace detail {

// Takes the place of SQLite's own like on this connection. Both forms are needed, because LIKE
// with ESCAPE calls the function with three arguments.
void RegisterQueryFunctions(sqlite3* db) {
  sqlite3_create_function(db, "like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, LikeFunction, nullptr, nullptr);
  sqlite3_create_function(db, "like", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, LikeFunction, nullptr, nullptr);
  RegisterTolerantMatch(db);
}

// The comma hangs on the field number, so the fields must be numbered from 1 in their order.
// `name` and `table` go in unquoted and must be plain identifiers. The view is temporary because
// only such a view may read from another attached database.
std::string FieldView(const std::string& name, const Layout& layout, const std::string& table) {
  std::string view = "CREATE TEMP VIEW " + name + " AS SELECT ";
  for (const FieldDesc& field : layout.fields)
    view +=
        (field.number > 1 ? ", " : "") + detail::Column(field.number) + " AS " + QuoteName(win::AnsiToUtf8(field.name));
  return view + " FROM " + table;
}

namespace {

// The word must end after six letters, so SELECTED is refused. A query that starts with WITH also
// answers false and gets a connection of its own in StepQuery.
bool BeginsWithSelect(const std::string& sql) {
  std::size_t at = 0;
  while (at < sql.size() && std::isspace(static_cast<unsigned char>(sql[at]))) ++at;
  return Upper(std::string_view(sql).substr(at, 6)) == "SELECT" && (at + 6 == sql.size() || !IsWordChar(sql[at + 6]));
}

// Whether the statement took the whole text: a second statement behind it is refused.
bool WholeText(sqlite3_stmt* stmt, const std::string& utf8) {
  // SQLite keeps only the text of the first statement, which is compared by length with the input
  // less its trailing blanks and semicolons. "SELECT 1; " shrinks to 8 characters against 9 taken
  // and passes; "SELECT 1; SELECT 2" has 18 against 9 and fails.
  const char* taken = sqlite3_sql(stmt);
  std::size_t size = utf8.size();
  while (size > 0 && (std::isspace(static_cast<unsigned char>(utf8[size - 1])) || utf8[size - 1] == ';')) --size;
  return taken && std::strlen(taken) >= size;
}

}  // namespace

namespace {

// A table of the server, copied into a table of the query's own connection (with its view, as a file's):
// the query reads it as it reads the files, as the table stood when the query began.
Result CopyServerTable(sqlite3* db, const Source& source, Cursor& table) {
  const std::string& context = source.schema;
  // Each copy gets an in-memory database of its own, so that its table is called t<n>.data just
  // like that of an attached file.
  if (Result r = detail::Run(db, "ATTACH ':memory:' AS " + source.schema, context)) return r;
  std::string columns, marks;
  for (const FieldDesc& field : source.layout->fields) {
    // One column and one "?" per field. The values are bound by field number below, so the numbers
    // must run from 1 in the layout's order.
    columns += (columns.empty() ? "" : ", ") + detail::Column(field.number) + " " + detail::SqlType(field.type);
    marks += marks.empty() ? "?" : ", ?";
  }
  if (Result r = detail::Run(db, "CREATE TABLE " + source.schema + ".data(" + columns + ")", context)) return r;
  const detail::Statement insert(db, "INSERT INTO " + source.schema + ".data VALUES(" + marks + ")");
  if (!insert.get()) return detail::FromSqlite(insert.prepare_result(), db, context);
  Record record = table.NewRecord();
  if (Result r = table.SetToBegin()) return r;
  Result moved = code::ok;
  while ((moved = table.Next(&record)) == code::ok) {
    for (const FieldDesc& field : source.layout->fields)
      detail::BindValue(insert.get(), field.number, field, record.value(field.number));
    const int rc = sqlite3_step(insert.get());
    // The reset readies the statement for the next row's values; rc already holds the outcome of
    // the step.
    sqlite3_reset(insert.get());
    if (rc != SQLITE_DONE) return detail::FromSqlite(rc, db, context);
  }
  // end_of_table is the normal end. Any other code fails the query rather than letting it read
  // part of a table.
  if (moved != code::end_of_table) return moved;
  return detail::Run(db, FieldView(source.schema + "v", *source.layout, source.schema + ".data"), context);
}

// Runs the query, handing each row as SQLite gives it to `row` with the answer's layout; the answer's
// expression columns take their type from the first row's values. `row` stops the run by answering false.
Result StepQuery(const std::string& sql, const std::vector<std::string>& values, const PathResolver& resolve,
                 const std::function<bool(sqlite3_stmt*, const std::shared_ptr<const Layout>&)>& row) {
  if (!EngineStarted()) return Fail(code::not_initialised, "Abfrage");

  // Each quoted table path becomes the view t<n>v over its file, its columns named as its fields.
  std::string rewritten;
  // Maps the folded path to its index in literals, so a table named twice, in whatever case, is
  // opened once and shares one view.
  std::map<std::string, std::size_t> source_of;
  std::vector<std::string> literals;
  bool after_table = false;
  for (std::size_t i = 0; i < sql.size();) {
    if (sql[i] != '\'') {
      // White space and commas keep the mark that a table has just been named; any other character
      // ends the list of tables.
      if (!std::isspace(static_cast<unsigned char>(sql[i])) && sql[i] != ',') after_table = false;
      rewritten += sql[i++];
      continue;
    }
    std::size_t end = i + 1;
    std::string literal;
    // Stops at a quote that is not followed by another one. A doubled quote counts as one
    // character: 'O''Neil' gives O'Neil.
    while (end < sql.size() && !(sql[end] == '\'' && (end + 1 >= sql.size() || sql[end + 1] != '\''))) {
      if (sql[end] == '\'') ++end;
      literal += sql[end++];
    }
    if (end >= sql.size()) return Fail(code::invalid_query, "Abfrage: offene Zeichenkette");
    if (!NamesTable(sql, i, after_table)) {
      // An ordinary text value is copied as written, with its quotes and doubled quotes, for
      // SQLite to read.
      rewritten += sql.substr(i, end + 1 - i);
      i = end + 1;
      continue;
    }
    auto found = source_of.find(Upper(literal));
    if (found == source_of.end()) {
      // Ten different tables are the limit; naming one of them again does not count.
      if (literals.size() >= 10) return Fail(code::too_many_files, literal);
      found = source_of.emplace(Upper(literal), literals.size()).first;
      literals.push_back(literal);
    }
    rewritten += "t" + std::to_string(found->second) + "v";
    i = end + 1;
    after_table = true;
  }

  // The files stay open (and flocked) until the end; a table of the server has none, only its cursor.
  std::vector<std::shared_ptr<detail::TableFile>> files;
  std::vector<std::unique_ptr<Cursor>> server_tables;
  // files, server_tables and order run parallel to literals. For each n either files[n] or
  // server_tables[n] is set, and a null file is what marks a table of the server below.
  std::vector<Source> order;
  for (std::size_t n = 0; n < literals.size(); ++n) {
    const std::string path = detail::CanonicalPath(resolve ? resolve(literals[n]) : framework::HostPath(literals[n]));
    std::shared_ptr<const Layout> layout;
    std::shared_ptr<detail::TableFile> file;
    std::unique_ptr<Cursor> server_table;
    if (Result r = detail::OpenQuerySource(path, layout, file, server_table)) return r;
    files.push_back(std::move(file));
    server_tables.push_back(std::move(server_table));
    order.push_back({"t" + std::to_string(n), layout});
  }

  const std::string utf8 = win::AnsiToUtf8(rewritten);
  sqlite3* raw = nullptr;
  // The order of declaration matters: locals are destroyed in reverse, so the statement in `owned`
  // is finalized before the connection is released, and the files are let go last.
  detail::Connection db;
  std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owned(nullptr, sqlite3_finalize);
  sqlite3_stmt* raw_stmt = nullptr;
  int rc = SQLITE_OK;
  if (files.size() == 1 && files[0] && BeginsWithSelect(rewritten)) {
    // A reading query on one file runs on the file's own connection, prepared once for every later run.
    raw = files[0]->db();
    Result result;
    // The statement belongs to the file, so `owned` stays empty and it is only reset, not
    // finalized. The file's own table lies in the connection's main database.
    raw_stmt = files[0]->QueryStatement(FieldView("t0v", *order[0].layout, "main.data"), utf8, result);
    if (!raw_stmt) return result;
  } else {
    // SQLITE_OPEN_URI lets the ATTACH below understand "file:...?mode=ro", which opens the files
    // for reading only.
    rc = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    // Taken over before rc is checked, since SQLite usually returns a handle that must be closed
    // even when opening failed.
    db.reset(raw);
    if (rc != SQLITE_OK) return FromSqlite(rc, raw, "Abfrage");
    detail::SetBusyWait(raw);
    detail::RegisterAnsiCollation(raw);
    RegisterQueryFunctions(raw);
    for (std::size_t n = 0; n < files.size(); ++n) {
      if (!files[n]) {
        if (Result r = CopyServerTable(raw, order[n], *server_tables[n])) return r;
        continue;
      }
      const std::string& path = files[n]->path();
      const std::string uri = "file:" + path + "?mode=ro";
      const detail::Statement attach(raw, "ATTACH ?1 AS ?2");
      if (!attach.get()) return FromSqlite(attach.prepare_result(), raw, path);
      sqlite3_bind_text(attach.get(), 1, uri.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(attach.get(), 2, order[n].schema.c_str(), -1, SQLITE_TRANSIENT);
      if ((rc = sqlite3_step(attach.get())) != SQLITE_DONE) return FromSqlite(rc, raw, path);
      if (Result r =
              detail::Run(raw, FieldView(order[n].schema + "v", *order[n].layout, order[n].schema + ".data"), path))
        return r;
    }
    rc = sqlite3_prepare_v2(raw, utf8.c_str(), static_cast<int>(utf8.size()), &raw_stmt, nullptr);
    owned.reset(raw_stmt);
    // SQLite reports success with no statement for a text that is empty or only a comment, hence
    // the second test.
    if (rc != SQLITE_OK || !raw_stmt) return Fail(code::invalid_query, sqlite3_errmsg(raw), rc);
  }
  // A statement of the file's connection is reset on every way out: no read lock outlives the query.
  const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> reset(owned ? nullptr : raw_stmt, sqlite3_reset);
  if (!WholeText(raw_stmt, utf8) || !sqlite3_stmt_readonly(raw_stmt))
    return Fail(code::invalid_query, "Abfrage: nur eine lesende Anweisung");
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::string value = win::AnsiToUtf8(values[i]);
    // The first value goes to ?1. SQLite must copy the bytes, because `value` ends with each pass
    // of the loop.
    sqlite3_bind_text(raw_stmt, static_cast<int>(i + 1), value.c_str(), static_cast<int>(value.size()),
                      SQLITE_TRANSIENT);
  }

  // Answer fields take the type of the table field they name, else the type of their values.
  auto layout = std::make_shared<Layout>();
  const int columns = sqlite3_column_count(raw_stmt);
  for (int c = 0; c < columns; ++c) {
    FieldDesc field;
    field.number = static_cast<std::uint16_t>(c + 1);
    field.name = win::Utf8ToAnsi(sqlite3_column_name(raw_stmt, c));
    field.type = FieldType::alpha;
    field.width = 255;
    // The name alone decides, and the first table in order that has such a field wins. A column
    // renamed with AS usually finds no field and goes by its declared type.
    bool known = false;
    for (const Source& source : order)
      for (const FieldDesc& table_field : source.layout->fields)
        if (!known && framework::EqualsNoCaseAnsi(table_field.name, field.name)) {
          field.type = table_field.type;
          field.width = table_field.width;
          known = true;
        }
    if (!known) {
      // An expression has no declared type and stays alpha with width 255 until the first row is
      // seen.
      const char* declared = sqlite3_column_decltype(raw_stmt, c);
      const std::string type = declared ? Upper(declared) : "";
      if (type.find("INT") != std::string::npos)
        field.type = FieldType::int32, field.width = 0;
      else if (type.find("REAL") != std::string::npos)
        field.type = FieldType::float64, field.width = 0;
      else if (type.find("BLOB") != std::string::npos)
        field.type = FieldType::blob, field.width = 0;
    }
    layout->fields.push_back(field);
  }
  bool first = true;
  // The same object as `layout`, so the types settled on the first row are in place before `row`
  // sees it.
  std::shared_ptr<const Layout> shared_layout = layout;
  while ((rc = sqlite3_step(raw_stmt)) == SQLITE_ROW) {
    if (first) {
      // An expression column takes its type from its first value.
      for (int c = 0; c < columns; ++c) {
        FieldDesc& field = layout->fields[c];
        // Only expression columns still held as alpha are settled here, once: COUNT(*) becomes
        // int32, while NULL in the first row leaves alpha. Later rows do not change the type.
        if (sqlite3_column_decltype(raw_stmt, c) || field.type != FieldType::alpha) continue;
        const int type = sqlite3_column_type(raw_stmt, c);
        if (type == SQLITE_INTEGER)
          field.type = FieldType::int32, field.width = 0;
        else if (type == SQLITE_FLOAT)
          field.type = FieldType::float64, field.width = 0;
      }
      first = false;
    }
    // Stopping early counts as success.
    if (!row(raw_stmt, shared_layout)) return code::ok;
  }
  if (rc != SQLITE_DONE) return FromSqlite(rc, raw, "Abfrage");
  // With no rows the callback is still called once, without a statement, so that an empty answer
  // has its columns.
  if (first) row(nullptr, shared_layout);
  return code::ok;
}

}  // namespace

Result OpenQuerySource(const std::string& canonical_path, std::shared_ptr<const Layout>& layout,
                       std::shared_ptr<TableFile>& file, std::unique_ptr<Cursor>& server_table) {
  // Sets either `file` or `server_table` and leaves the other as it was; StepQuery tells the two
  // kinds apart by that.
  if (ServerTableName(canonical_path).empty()) {
    if (Result r = TableFile::Open(canonical_path, false, file)) return r;
    layout = file->layout();
    return code::ok;
  }
  if (Result r = OpenTable(canonical_path, "", {true, false}, server_table)) return r;
  layout = std::make_shared<const Layout>(server_table->NewRecord().layout());
  return code::ok;
}

Result RunQuery(const std::string& sql, const std::vector<std::string>& values, const PathResolver& resolve,
                std::unique_ptr<Cursor>& answer) {
  // Cleared first, so a failed query leaves no earlier answer behind. On success `rows` is set,
  // because StepQuery calls back at least once.
  answer.reset();
  std::unique_ptr<detail::AnswerCursor> rows;
  const Result result =
      StepQuery(sql, values, resolve, [&rows](sqlite3_stmt* stmt, const std::shared_ptr<const Layout>& layout) {
        if (!rows) rows = std::make_unique<detail::AnswerCursor>(layout, "Abfrage");
        if (stmt) rows->AddRow(stmt);
        return true;
      });
  if (result) return result;
  answer = std::move(rows);
  return code::ok;
}

}  // namespace detail

Result ForEachQueryRow(const std::string& sql, const std::vector<std::string>& values, const PathResolver& resolve,
                       const std::function<bool(const Record&)>& row) {
  // One record is refilled for every row, so a callback that wants to keep values must copy them.
  Record record;
  return detail::StepQuery(sql, values, resolve,
                           [&](sqlite3_stmt* stmt, const std::shared_ptr<const Layout>& layout) {
                             if (!stmt) return true;
                             // Made only when the first row arrives, since the types of expression
                             // columns are not settled before.
                             if (record.FieldCount() == 0) record = Record(layout);
                             record.row_id = 0;
                             // Fields count from 1, SQLite's columns and the layout's vector from
                             // 0.
                             for (std::uint16_t field = 1; field <= record.FieldCount(); ++field)
                               detail::ReadValue(stmt, field - 1, layout->fields[field - 1], record.value(field));
                             return row(record);
                           });
}

}  // namespace dbengine
