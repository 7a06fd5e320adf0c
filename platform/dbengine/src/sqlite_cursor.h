#pragma once
// A keyset cursor on one SQLite table file: its place is the current index's key plus the row id, so that
// it keeps its place across every write. It steps its open statement while nothing was written since the
// statement began and seeks anew from its key otherwise.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dbengine/cursor.h"
#include "key_range.h"
#include "sqlite_table.h"

namespace dbengine::detail {

// Tells the tests' hook that a cursor of either back end wrote a row.
void RowWritten();

class SqliteCursor final : public Cursor {
 public:
  SqliteCursor(std::shared_ptr<TableFile> file, bool writable);
  ~SqliteCursor() override;

  Result SetToBegin() override;
  Result SetToEnd() override;
  Result Next(Record* record) override { return Move(true, record); }
  Result Prior(Record* record) override { return Move(false, record); }
  Result Current(Record* record) override;
  Result RecordCount(std::uint32_t& count) override;
  Result IsEmpty(bool& empty) override;
  Result Insert(const Record& record) override;
  Result Modify(const Record& record) override;
  Result Delete() override;
  Result InsertAll(const std::vector<Record>& records, std::size_t& refused) override;
  bool InsertsTogether() const override { return true; }
  Result SwitchIndex(const std::string& name) override;
  Result SearchKey(const Record& key, std::uint16_t fields, Record* record) override;
  Result SetRange(const Record& low, const Record& high, std::uint16_t fields, std::uint16_t low_partial,
                  std::uint16_t high_partial) override;
  Result ResetRange() override;

  void ReleaseStatement();

  using Term = KeyTerm;

 private:
  enum class Place { begin, on, between, end };
  // A statement of the cursor's own beside the cache (a count, a test for any record), kept with its text.
  struct OwnStatement {
    std::string sql;
    Statement statement;
  };

  // The statement text of a seek from the place, and which values it binds after the range's: key field
  // i of the place, or the row id for key_fields_.size().
  struct SeekText {
    bool forward = true;
    bool keyed = false;
    std::vector<bool> blanks;
    std::string sql;
    std::vector<std::size_t> binds;
  };

  Result Move(bool forward, Record* record);
  const SeekText& SeekTextFor(bool forward);
  Result Seek(bool forward);
  // The statement of the text from the cache with the range's values bound first, then the others.
  sqlite3_stmt* Prepare(const std::string& sql, const std::vector<Term>& binds, Result& result);
  sqlite3_stmt* PrepareOwn(OwnStatement& own, const std::string& sql, Result& result);
  void Bind(sqlite3_stmt* stmt, int& index, const std::vector<Term>& terms) const;
  Result RangeQuery(OwnStatement& own, const std::string& sql, bool& row, std::int64_t& value);
  void BuildRange();
  std::string Where(const std::string& more) const;
  void ReadRow(sqlite3_stmt* stmt, Record& record);
  void TakePosition(const Record& record);
  void TakePendingPosition();
  void RecoverPosition(bool forward);
  void TakeIndex(const std::vector<std::uint16_t>& fields);
  Result CheckWrite() const;
  Result Write(const std::string& sql, const Record* record, bool by_row, int per_row);
  // The records in one statement, which SQLite leaves whole or undone.
  Result WriteRows(const Record* records, std::size_t count);
  // Under a savepoint: statements of up to `chunk` rows, a refused one again row by row; the first failure
  // takes everything back.
  Result InsertEach(const std::vector<Record>& records, std::size_t chunk, std::size_t& refused);

  std::shared_ptr<TableFile> file_;
  Place place_ = Place::begin;
  std::vector<Record::Value> position_;  // key values at the place
  std::int64_t row_id_ = 0;
  // The key values at the place are those of the row the active statement stands on, not copied yet.
  bool position_pending_ = false;
  bool has_range_ = false;
  std::vector<Term> low_, high_;
  std::string range_sql_;                // the range as a condition, empty without one
  std::vector<Term> range_binds_;        // its values in the order of its marks
  std::vector<std::string> search_sql_;  // the key search on n fields, by n, made at first use
  std::vector<SeekText> seek_texts_;     // made at first use, for the current index and range
  sqlite3_stmt* active_ = nullptr;       // the statement being stepped; the cache never gives it up
  bool active_forward_ = true;
  std::uint64_t active_version_ = 0;
  StatementCache statements_;
  OwnStatement count_, probe_;
  Record scratch_;
  std::vector<std::string> converted_;  // texts of a write converted for it, room for every field
  std::string select_, order_forward_, order_backward_;
  std::string insert_sql_, modify_sql_, delete_sql_, by_row_sql_;
  std::string row_marks_;  // one row's "(?,...)" of an insert
};

}  // namespace dbengine::detail
