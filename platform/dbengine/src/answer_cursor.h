#pragma once
// The answer of a query, read-only: its rows kept in one block of cells and one of texts, so that an
// answer of many rows allocates nothing per row. A move copies the row into the caller's buffer. An index
// or a range (a field named as a tag, as the memory cursor offers) makes it a memory cursor of its rows,
// which then answers every call.

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dbengine/cursor.h"
#include "memory_cursor.h"

namespace dbengine::detail {

class AnswerCursor final : public Cursor {
 public:
  AnswerCursor(std::shared_ptr<const Layout> layout, std::string name);

  // Appends the statement's current row, its columns read as the layout's fields.
  void AddRow(sqlite3_stmt* stmt);

  Result SetToBegin() override;
  Result SetToEnd() override;
  Result Next(Record* record) override;
  Result Prior(Record* record) override;
  Result Current(Record* record) override;
  Result RecordCount(std::uint32_t& count) override;
  Result IsEmpty(bool& empty) override;
  Result Insert(const Record&) override { return Fail(code::read_only, name_); }
  Result Modify(const Record&) override { return Fail(code::read_only, name_); }
  Result Delete() override { return Fail(code::read_only, name_); }
  Result SwitchIndex(const std::string& name) override;
  Result SearchKey(const Record& key, std::uint16_t fields, Record* record) override;
  Result SetRange(const Record& low, const Record& high, std::uint16_t fields, std::uint16_t low_partial,
                  std::uint16_t high_partial) override;
  Result ResetRange() override;

 private:
  struct Cell {
    std::uint32_t offset = 0;  // of the text in texts_
    std::uint32_t size = 0;
    bool blank = true;
    std::int64_t number = 0;
    double real = 0;
  };

  std::size_t RowCount() const { return columns_ ? cells_.size() / columns_ : 0; }
  void Fill(std::size_t row, Record& record) const;
  MemoryCursor& Ordered();

  std::string name_;
  std::size_t columns_ = 0;
  std::vector<Cell> cells_;
  std::string texts_;
  std::string scratch_;
  long place_ = -1;  // -1 before the first, RowCount() past the last
  std::unique_ptr<MemoryCursor> ordered_;
};

}  // namespace dbengine::detail
