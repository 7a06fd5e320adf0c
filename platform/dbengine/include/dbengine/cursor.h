#pragma once
// A positioned, bidirectional cursor on a table, a dBASE file or a query result. It stands before the
// first record, on a record, between two (after a delete) or past the last, in the order of its current
// index, and keeps its place by key across every write to the table.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dbengine/api.h"
#include "dbengine/record.h"
#include "dbengine/result.h"
#include "dbengine/table_def.h"

namespace dbengine {

class DBENGINE_API Cursor {
 public:
  virtual ~Cursor();

  const std::vector<FieldDesc>& Fields() const { return layout_->fields; }
  std::uint16_t FieldCount() const { return static_cast<std::uint16_t>(layout_->fields.size()); }
  // Field numbers of the current index's key, in key order (empty without a key).
  const std::vector<std::uint16_t>& KeyFields() const { return key_fields_; }
  std::uint16_t KeySize() const;  // bytes of the current key in the logical format
  bool writable() const { return writable_; }

  // A buffer of this cursor's layout, every field blank.
  Record NewRecord() const { return Record(layout_); }

  virtual Result SetToBegin() = 0;
  virtual Result SetToEnd() = 0;
  virtual Result Next(Record* record) = 0;   // null: move only
  virtual Result Prior(Record* record) = 0;  // null: move only
  // The record the cursor stands on; begin_of_table / end_of_table at the ends, no_current_record between.
  virtual Result Current(Record* record) = 0;
  virtual Result RecordCount(std::uint32_t& count) = 0;  // of the table or of the current range
  // Whether the table or the current range holds no record, without counting them; the place stays.
  virtual Result IsEmpty(bool& empty) = 0;

  virtual Result Insert(const Record& record) = 0;  // the cursor stands on the new record
  virtual Result Modify(const Record& record) = 0;  // the cursor stands on the record at its new key
  virtual Result Delete() = 0;                      // the cursor stands where the record was
  // The records inserted in their order, the cursor on the last. The first refused gives its result as
  // Insert would and its index in `refused` (records.size() when none was); on SQLite tables none of the
  // records stays then, elsewhere those before it do.
  virtual Result InsertAll(const std::vector<Record>& records, std::size_t& refused);
  // Whether InsertAll writes faster than one Insert after another.
  virtual bool InsertsTogether() const { return false; }

  // Empty name: the primary index. Names compare without regard to case. The cursor stands at the begin.
  virtual Result SwitchIndex(const std::string& name) = 0;
  // The first record whose first `fields` key fields equal those of the key buffer (a record layout).
  virtual Result SearchKey(const Record& key, std::uint16_t fields, Record* record) = 0;
  // The records whose first `fields` key fields lie between low and high, both included. A partial length
  // (0: none) adds key field fields+1, a text, compared on only that many leading bytes at that end.
  virtual Result SetRange(const Record& low, const Record& high, std::uint16_t fields, std::uint16_t low_partial,
                          std::uint16_t high_partial) = 0;
  virtual Result ResetRange() = 0;

 protected:
  std::shared_ptr<const Layout> layout_;
  std::vector<std::uint16_t> key_fields_;
  bool writable_ = false;
};

struct OpenMode {
  bool read_only = false;
  bool exclusive = false;
};

// The engine's lifetime in this process: tables open only between the two.
DBENGINE_API Result InitEngine();
DBENGINE_API Result ExitEngine();
DBENGINE_API bool EngineStarted();

// A table file by host path (UTF-8, as framework::HostPath gives it). Driver "PARADOX" (our SQLite tables)
// or "DBASE" (read-only dBASE files); an empty driver is "PARADOX".
DBENGINE_API Result OpenTable(const std::string& path, const std::string& driver, OpenMode mode,
                              std::unique_ptr<Cursor>& cursor);
// Creates (or, with replace, replaces) an empty table file.
DBENGINE_API Result CreateTable(const std::string& path, const TableDef& def, bool replace);
// A new table of a batch: its file, its definition, and what writes its first rows through a cursor on
// it before it takes its name (none: the table stays empty).
struct NewTable {
  std::string path;
  TableDef def;
  std::function<Result(Cursor&)> fill;
};
// Creates tables that are not there yet, together: each is built and filled under a temporary name, then
// all go to the disk with one wait and take their names, so that a crash leaves each whole or absent and
// the batch costs one wait on the disk instead of one a table. A table that exists, or whose build or
// fill fails, is not made; the others still are. The result is the first failure.
DBENGINE_API Result CreateTables(const std::vector<NewTable>& tables);
// Removes a table file; a sharing violation while any process has it open.
DBENGINE_API Result DeleteTable(const std::string& path);
// The table's change mark for this process: how many times another process was seen to have written the
// file since this process first looked at it. This process's own writes do not count, and the count is
// kept by path, so writes made while the file was closed here count as well.
DBENGINE_API Result ForeignWriteCount(const std::string& path, std::uint64_t& count);
// Every write to the table this process knows of: those above and its own (rows written, the table made
// anew or removed). Rows copied from the table stay true while the count stays.
DBENGINE_API Result WriteCount(const std::string& path, std::uint64_t& count);
// Whether a file name is one of the journals SQLite keeps beside a table file. A journal belongs to its
// table as it stood at the moment of the write: copied or packed apart from it, it would later roll back
// the wrong data.
DBENGINE_API bool IsJournalFile(const std::string& name);

// Read locks: the reads of one table file's connection share one read transaction, so that a run of
// lookups costs no file locking each. The transaction and every statement open in it end, releasing the
// read lock, at these points only: here, which the event loop calls when it goes idle (so no read lock
// outlives an idle pass); before a write of the process needs the file, through the cursor's own
// connection or a unit of work's; when a unit of work begins and commits; and before the next read once
// the transaction has lasted 100 ms. A cursor seeks anew from its key at its next move.
DBENGINE_API void ReleaseReadLocks();

}  // namespace dbengine
