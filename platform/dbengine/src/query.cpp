#include "dbengine/query.h"

#include <sqlite3.h>

#include <cctype>
#include <map>

#include "framework/host_path.h"
#include "memory_cursor.h"
#include "query_runner.h"
#include "sqlite_table.h"
#include "win/codepage.h"

namespace dbengine {

namespace {

using detail::FromSqlite;

std::string Upper(std::string_view ansi) {
  std::string out;
  for (char c : ansi) out += framework::AnsiFoldUpper(c);
  return out;
}

// LIKE with "%" and "_" over the Windows-1252 letters, without regard to case.
bool Like(std::string_view pattern, std::string_view text, char escape) {
  std::size_t p = 0, t = 0, star_p = std::string::npos, star_t = 0;
  while (t < text.size()) {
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
  return p == pattern.size();
}

void LikeFunction(sqlite3_context* context, int argc, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
    sqlite3_result_null(context);
    return;
  }
  auto text_of = [](sqlite3_value* value) {
    return Upper(win::Utf8ToAnsi(reinterpret_cast<const char*>(sqlite3_value_text(value))));
  };
  char escape = 0;
  if (argc == 3) {
    const std::string e = win::Utf8ToAnsi(reinterpret_cast<const char*>(sqlite3_value_text(argv[2])));
    if (e.size() != 1) {
      sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
      return;
    }
    escape = e[0];
  }
  sqlite3_result_int(context, Like(text_of(argv[0]), text_of(argv[1]), escape));
}

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Whether the text just before `at` ends with the keyword FROM or JOIN (or a comma after a table).
bool NamesTable(const std::string& sql, std::size_t at, bool after_table) {
  std::size_t end = at;
  while (end > 0 && std::isspace(static_cast<unsigned char>(sql[end - 1]))) --end;
  if (after_table && end > 0 && sql[end - 1] == ',') return true;
  std::size_t start = end;
  while (start > 0 && IsWordChar(sql[start - 1])) --start;
  const std::string word = Upper(sql.substr(start, end - start));
  return word == "FROM" || word == "JOIN";
}

std::string QuoteName(const std::string& utf8) {
  std::string out = "\"";
  for (char c : utf8) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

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

Result RunQuery(const std::string& sql, const std::vector<std::string>& values, const PathResolver& resolve,
                std::unique_ptr<Cursor>& answer) {
  answer.reset();
  if (!EngineStarted()) return Fail(code::not_initialised, "Abfrage");
  std::vector<std::shared_ptr<detail::TableFile>> files;  // the files stay open (and flocked) until the end
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr);
  const detail::Connection db(raw);
  if (rc != SQLITE_OK) return FromSqlite(rc, raw, "Abfrage");
  detail::SetBusyWait(raw);
  detail::RegisterAnsiCollation(raw);
  sqlite3_create_function(raw, "like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, LikeFunction, nullptr, nullptr);
  sqlite3_create_function(raw, "like", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, LikeFunction, nullptr, nullptr);
  RegisterTolerantMatch(raw);

  // Each quoted table path becomes a view over its attached file, its columns named as its fields.
  std::string rewritten;
  std::map<std::string, Source> sources;
  std::vector<Source> order;
  bool after_table = false;
  for (std::size_t i = 0; i < sql.size();) {
    if (sql[i] != '\'') {
      if (!std::isspace(static_cast<unsigned char>(sql[i])) && sql[i] != ',') after_table = false;
      rewritten += sql[i++];
      continue;
    }
    std::size_t end = i + 1;
    std::string literal;
    while (end < sql.size() && !(sql[end] == '\'' && (end + 1 >= sql.size() || sql[end + 1] != '\''))) {
      if (sql[end] == '\'') ++end;
      literal += sql[end++];
    }
    if (end >= sql.size()) return Fail(code::invalid_query, "Abfrage: offene Zeichenkette");
    if (!NamesTable(sql, i, after_table)) {
      rewritten += sql.substr(i, end + 1 - i);
      i = end + 1;
      continue;
    }
    const std::string key = Upper(literal);
    auto found = sources.find(key);
    if (found == sources.end()) {
      if (sources.size() >= 10) return Fail(code::too_many_files, literal);
      const std::string path = detail::CanonicalPath(resolve ? resolve(literal) : framework::HostPath(literal));
      std::shared_ptr<detail::TableFile> file;
      if (Result r = detail::TableFile::Open(path, false, file)) return r;
      files.push_back(file);
      Source source{"t" + std::to_string(sources.size()), file->layout()};
      const std::string uri = "file:" + path + "?mode=ro";
      const detail::Statement attach(raw, "ATTACH ?1 AS ?2");
      if (!attach.get()) return FromSqlite(attach.prepare_result(), raw, path);
      sqlite3_bind_text(attach.get(), 1, uri.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(attach.get(), 2, source.schema.c_str(), -1, SQLITE_TRANSIENT);
      if ((rc = sqlite3_step(attach.get())) != SQLITE_DONE) return FromSqlite(rc, raw, path);
      std::string view = "CREATE TEMP VIEW " + source.schema + "v AS SELECT ";
      for (const FieldDesc& field : source.layout->fields)
        view += (field.number > 1 ? ", " : "") + detail::Column(field.number) + " AS " +
                QuoteName(win::AnsiToUtf8(field.name));
      view += " FROM " + source.schema + ".data";
      if (Result r = detail::Run(raw, view, path)) return r;
      found = sources.emplace(key, source).first;
      order.push_back(source);
    }
    rewritten += found->second.schema + "v";
    i = end + 1;
    after_table = true;
  }

  const std::string utf8 = win::AnsiToUtf8(rewritten);
  sqlite3_stmt* raw_stmt = nullptr;
  const char* tail = nullptr;
  rc = sqlite3_prepare_v2(raw, utf8.c_str(), static_cast<int>(utf8.size()), &raw_stmt, &tail);
  std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> stmt(raw_stmt, sqlite3_finalize);
  if (rc != SQLITE_OK || !raw_stmt) return Fail(code::invalid_query, sqlite3_errmsg(raw), rc);
  while (tail && *tail && std::isspace(static_cast<unsigned char>(*tail))) ++tail;
  if ((tail && *tail && *tail != ';') || !sqlite3_stmt_readonly(raw_stmt))
    return Fail(code::invalid_query, "Abfrage: nur eine lesende Anweisung");
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::string value = win::AnsiToUtf8(values[i]);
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
    bool known = false;
    for (const Source& source : order)
      for (const FieldDesc& table_field : source.layout->fields)
        if (!known && framework::EqualsNoCaseAnsi(table_field.name, field.name)) {
          field.type = table_field.type;
          field.width = table_field.width;
          known = true;
        }
    if (!known) {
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
  std::vector<Record> rows;
  while ((rc = sqlite3_step(raw_stmt)) == SQLITE_ROW) {
    Record row(layout);
    row.row_id = static_cast<std::int64_t>(rows.size() + 1);
    for (int c = 0; c < columns; ++c) {
      FieldDesc& field = layout->fields[c];
      const int type = sqlite3_column_type(raw_stmt, c);
      // An expression column takes its type from its first value.
      if (rows.empty() && !sqlite3_column_decltype(raw_stmt, c) && field.type == FieldType::alpha) {
        if (type == SQLITE_INTEGER)
          field.type = FieldType::int32, field.width = 0;
        else if (type == SQLITE_FLOAT)
          field.type = FieldType::float64, field.width = 0;
      }
      detail::ReadValue(raw_stmt, c, field, row.value(static_cast<std::uint16_t>(c + 1)));
    }
    rows.push_back(std::move(row));
  }
  if (rc != SQLITE_DONE) return FromSqlite(rc, raw, "Abfrage");
  answer = std::make_unique<detail::MemoryCursor>(std::move(layout), std::move(rows),
                                                  std::vector<detail::MemoryCursor::Index>{}, "Abfrage");
  return code::ok;
}

}  // namespace detail

}  // namespace dbengine
