#pragma once
// A read-only cursor over records held in memory (dBASE files, query answers), ordered by indexes
// sorted in memory; key searches and ranges are binary searches in that order.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dbengine/cursor.h"

namespace dbengine::detail {

class MemoryCursor final : public Cursor {
 public:
  struct Index {
    std::string name;
    std::vector<std::uint16_t> fields;
  };
  using Rows = std::vector<Record>;
  // The sorted row numbers of every index used so far, by its key fields.
  using Orders = std::vector<std::pair<std::vector<std::uint16_t>, std::vector<std::size_t>>>;
  MemoryCursor(std::shared_ptr<const Layout> layout, Rows rows, std::vector<Index> indexes, std::string name);
  // Over rows other cursors read as well: none of them changes a row. The cursors that share orders as
  // well sort each index once between them; orders belong to one set of rows and its layout.
  MemoryCursor(std::shared_ptr<const Layout> layout, std::shared_ptr<const Rows> rows, std::vector<Index> indexes,
               std::string name, std::shared_ptr<Orders> orders = nullptr);

  Result SetToBegin() override;
  Result SetToEnd() override;
  Result Next(Record* record) override;
  Result Prior(Record* record) override;
  Result Current(Record* record) override;
  Result RecordCount(std::uint32_t& count) override;
  Result IsEmpty(bool& empty) override {
    empty = order_.empty();
    return code::ok;
  }
  Result Insert(const Record&) override { return Fail(code::read_only, name_); }
  Result Modify(const Record&) override { return Fail(code::read_only, name_); }
  Result Delete() override { return Fail(code::read_only, name_); }
  Result SwitchIndex(const std::string& name) override;
  Result SearchKey(const Record& key, std::uint16_t fields, Record* record) override;
  Result SetRange(const Record& low, const Record& high, std::uint16_t fields, std::uint16_t low_partial,
                  std::uint16_t high_partial) override;
  Result ResetRange() override;

 private:
  void Order();
  int CompareKey(const Record& row, const Record& key, std::size_t fields, std::size_t partial_length) const;

  std::shared_ptr<const Rows> rows_;
  std::vector<Index> indexes_;
  std::string name_;
  std::vector<std::size_t> order_;  // row numbers in the current index's order, within the range
  std::vector<std::size_t> all_;    // the same without the range
  std::shared_ptr<Orders> built_;
  long place_ = -1;  // -1 before the first, order_.size() past the last
};

}  // namespace dbengine::detail
