#pragma once
// A keyset cursor on one SQLite table file: its place is the current index's key plus the row id, so that
// it keeps its place across every write. It steps its open statement while nothing was written since the
// statement began and seeks anew from its key otherwise.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dbengine/cursor.h"
#include "sqlite_table.h"

namespace dbengine::detail {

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
  Result Insert(const Record& record) override;
  Result Modify(const Record& record) override;
  Result Delete() override;
  Result SwitchIndex(const std::string& name) override;
  Result SearchKey(const Record& key, std::uint16_t fields, Record* record) override;
  Result SetRange(const Record& low, const Record& high, std::uint16_t fields, std::uint16_t low_partial,
                  std::uint16_t high_partial) override;
  Result ResetRange() override;

  void ReleaseStatement();

  struct Term {
    std::uint16_t field;  // 0: the row id
    Record::Value value;
  };
  struct Condition {
    std::string sql;
    std::vector<Term> binds;
  };

 private:
  enum class Place { begin, on, between, end };

  Result Move(bool forward, Record* record);
  Result Seek(bool forward);
  sqlite3_stmt* Prepare(const Condition& condition, const std::string& tail, Result& result);
  void AppendRange(Condition& condition) const;
  void ReadRow(sqlite3_stmt* stmt, Record& record);
  void TakePosition(const Record& record);
  std::string Order(bool forward) const;
  Result CheckWrite() const;

  std::shared_ptr<TableFile> file_;
  std::size_t index_ = 0;
  Place place_ = Place::begin;
  std::vector<Record::Value> position_;  // key values at the place
  std::int64_t row_id_ = 0;
  bool has_range_ = false;
  std::vector<Term> low_, high_;
  sqlite3_stmt* active_ = nullptr;
  bool active_forward_ = true;
  std::uint64_t active_version_ = 0;
  std::vector<std::pair<std::string, Statement>> statements_;
  Record scratch_;
  std::string select_;
};

}  // namespace dbengine::detail
