#pragma once
// A keyset cursor on one server table: its place is the current index's key plus the row id. It reads
// the rows ahead of its place in blocks, each one query that starts after the key of the last row read,
// and reads anew from its key once this process wrote to the table or the event loop went idle.

#include <memory>
#include <string>
#include <vector>

#include "dbengine/cursor.h"
#include "key_range.h"
#include "pg_table.h"

namespace dbengine::detail {

// A cursor on the server table of that name (the table shared with the other cursors of the process).
Result OpenServerTable(const std::string& name, bool read_only, bool exclusive, std::unique_ptr<Cursor>& cursor);

class PgCursor final : public Cursor {
 public:
  PgCursor(std::shared_ptr<PgTable> table, bool writable);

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
  Result SwitchIndex(const std::string& name) override;
  Result SearchKey(const Record& key, std::uint16_t fields, Record* record) override;
  Result SetRange(const Record& low, const Record& high, std::uint16_t fields, std::uint16_t low_partial,
                  std::uint16_t high_partial) override;
  Result ResetRange() override;

  using Term = KeyTerm;
  // A condition with "?" marks and the values they stand for.
  struct Condition {
    std::string sql;
    std::vector<PgParam> params;
    void And(const std::string& more, std::vector<PgParam> values = {});
  };

 private:
  enum class Place { begin, on, between, end };

  Result Move(bool forward, Record* record);
  bool WholeRangeAtHand();
  Result SearchAtHand(const std::vector<Term>& terms, Record* record);
  void ForgetWholeRange();
  Result Fetch(bool forward);
  Result Query(const Condition& condition, const std::string& tail, PgResult& result);
  // Every statement of the cursor on its table: a twin of it gets its indexes first.
  Result Ask(const std::string& sql, const std::vector<PgParam>& params, PgResult& result);
  Condition Terms(const std::vector<Term>& terms, bool upward, bool inclusive) const;
  Condition AtOrBelow(const std::vector<Term>& terms, bool first_known) const;
  PgParam Param(const Term& term) const;
  void BuildRange();
  // The row's id and fields; an error when a value's width is not its type's (nothing of the row taken).
  Result ReadRow(const PgResult& result, int row, Record& record) const;
  // The place at a row read elsewhere than from a block, which is kept as the current row.
  void TakePosition(Record record);
  // The place at a row of a block just read into the record, which the block keeps as the current row.
  void TakeBlockPosition(const Record& record, int row);
  void TakeKey(const Record& record);
  void TakeIndex(const std::vector<std::uint16_t>& fields);
  void Forget();
  Result CheckWrite() const;
  Result Write(const std::string& sql, std::vector<PgParam> params, PgResult& result);
  Result WriteCurrent(const std::string& sql, std::vector<PgParam> params, PgResult& result, bool place_kept);
  void KeepBlock();

  std::shared_ptr<PgTable> table_;
  Place place_ = Place::begin;
  std::vector<Record::Value> position_;  // key values at the place
  std::int64_t row_id_ = 0;
  bool has_range_ = false;
  std::size_t fixed_ = 0;  // leading key fields the range holds to one value
  std::vector<Term> low_, high_;
  Condition range_;
  // The rows read ahead in the direction of the block, valid while the table's version stays: the server's
  // answer, each row decoded into the caller's record as the walk reaches it.
  std::shared_ptr<const PgResult> block_;
  std::size_t block_next_ = 0;
  std::size_t block_end_ = 0;  // rows of the block
  bool block_forward_ = true;
  bool block_last_ = false;  // the block reached the end of the table or range
  std::uint64_t block_version_ = 0;
  bool kept_block_ = false;       // a write of the current row kept the block, valid again once counted
  bool block_rewritten_ = false;  // a row of the block was written since: it no longer holds the range's last
  std::size_t block_size_ = 0;
  std::size_t block_bytes_ = 0;  // of the last block's values
  // The row at the place as last read, valid at current_version_: a row of current_rows_, or current_.
  Record current_;
  std::shared_ptr<const PgResult> current_rows_;
  int current_row_ = 0;
  std::uint64_t current_version_ = ~std::uint64_t{0};
  Record scratch_;  // a row a move reads for no record
  // The range read whole for a cursor that searches again and again, valid at whole_version_.
  std::vector<Record> whole_;
  std::uint64_t whole_version_ = ~std::uint64_t{0};
  std::uint64_t searches_version_ = ~std::uint64_t{0};
  int searches_ = 0;              // key searches at searches_version_
  bool whole_too_large_ = false;  // the range is no small one
  // The range's first block as a walk from its beginning read it (or the question whether it is empty),
  // valid at begin_version_: a walk begun again takes it without asking the server again.
  std::shared_ptr<const PgResult> begin_block_;
  std::uint64_t begin_version_ = ~std::uint64_t{0};
  std::size_t begin_size_ = 0;
  // The range's last row, as a forward walk read it at its end, valid at tail_version_: the step back
  // from the end that follows a walk (the table's record then holds the last row) takes it.
  std::shared_ptr<const PgResult> tail_block_;
  int tail_row_ = 0;
  std::uint64_t tail_version_ = ~std::uint64_t{0};
  bool short_rows_ = true;  // no memo or BLOB field: a question whether the range is empty reads its first block
  std::string select_, order_forward_, order_backward_;
  std::string insert_sql_, modify_sql_, delete_sql_, by_row_sql_;
};

}  // namespace dbengine::detail
