#pragma once
// CBDETCursor: the base of every table record class. One open engine cursor on a table or a query
// answer, with four record buffers of its layout (record, key, range low, range high): navigation, counts,
// writes, key search, ranges, index switching, selected fields, typed field access and BLOBs. Every engine
// result passes the database's check; only the ends of the table and a missing key are quiet.

#include <memory>
#include <string>
#include <vector>

#include "common/arrays/byte_buffer.h"
#include "common/arrays/chunk_buffer.h"
#include "dbengine/cursor.h"
#include "framework/cstring.h"
#include "framework/types.h"

class CBDETCursor {
 public:
  CBDETCursor() = default;
  // Opens the table of a table id (resolved by the texts library).
  CBDETCursor(LONG table_id, BOOL read_only, const char* driver, BOOL shared);
  // Wraps a query answer: read-only, no multi-user lock.
  explicit CBDETCursor(std::unique_ptr<dbengine::Cursor> answer);
  virtual ~CBDETCursor();
  CBDETCursor(const CBDETCursor&) = delete;
  CBDETCursor& operator=(const CBDETCursor&) = delete;

  BOOL Open(const char* path, BOOL read_only, const char* driver, BOOL shared);
  BOOL Close();
  BOOL IsOpen() const { return open_; }
  BOOL IsWritable() const { return writable_; }
  BOOL ReadFailed() const { return read_failed_; }
  SHORT FieldCount() const { return field_count_; }
  SHORT KeyFieldCount() const { return static_cast<SHORT>(key_fields_.size()); }

  // Record class hooks: members from and into the record buffer.
  virtual BOOL GetFields() = 0;
  virtual BOOL PrePutFields();
  virtual BOOL PostPutFields();

  BOOL First();
  BOOL Last();
  BOOL Next();
  BOOL Prior();
  LONG GetRecordCount();
  // The record count of the table or range; above 0 the first record is also read into the record
  // buffer, without GetFields. 0 when that read meets the begin or end of the table.
  LONG ReadFirstCounted();
  BOOL IsEmpty();
  BOOL IsAtEnd();
  BOOL IsAtBegin();

  BOOL Insert();
  // Inserts held back to be written together by InsertHeld, in their order; a refused one is reported as
  // Insert reports it, its index in `refused`, and none of them stays. DropHeld forgets them. A cursor
  // that gains nothing by it writes each at once.
  BOOL HoldInsert();
  BOOL InsertHeld(std::size_t& refused);
  void DropHeld() { held_.clear(); }
  BOOL Modify();
  BOOL Delete();
  BOOL DeleteAll();

  BOOL FindKey1(const void* v1);
  BOOL FindKey2(const void* v1, const void* v2);
  BOOL FindKey3(const void* v1, const void* v2, const void* v3);
  BOOL FindKey4(const void* v1, const void* v2, const void* v3, const void* v4);
  BOOL FindKey5(const void* v1, const void* v2, const void* v3, const void* v4, const void* v5);
  BOOL FindKey6(const void* v1, const void* v2, const void* v3, const void* v4, const void* v5, const void* v6);
  BOOL FindKey7(const void* v1, const void* v2, const void* v3, const void* v4, const void* v5, const void* v6,
                const void* v7);
  BOOL FindKey8(const void* v1, const void* v2, const void* v3, const void* v4, const void* v5, const void* v6,
                const void* v7, const void* v8);
  BOOL FindKey9(const void* v1, const void* v2, const void* v3, const void* v4, const void* v5, const void* v6,
                const void* v7, const void* v8, const void* v9);
  BOOL FindKey10(const void* v1, const void* v2, const void* v3, const void* v4, const void* v5, const void* v6,
                 const void* v7, const void* v8, const void* v9, const void* v10);
  BOOL SearchKey(SHORT n);
  // The key searches under the names the protocol and indicator code calls them by.
  BOOL FindKey5Fwd(const void* v1, const void* v2, const void* v3, const void* v4, const void* v5) {
    return FindKey5(v1, v2, v3, v4, v5);
  }
  BOOL FindKey6Fwd(const void* v1, const void* v2, const void* v3, const void* v4, const void* v5, const void* v6) {
    return FindKey6(v1, v2, v3, v4, v5, v6);
  }
  BOOL FindKey8Fwd(const void* v1, const void* v2, const void* v3, const void* v4, const void* v5, const void* v6,
                   const void* v7, const void* v8) {
    return FindKey8(v1, v2, v3, v4, v5, v6, v7, v8);
  }
  // The first record whose first nine key fields of the active index equal the texts, read.
  BOOL FindByKeyFields(const char* t1, const char* t2, const char* t3, const char* t4, const char* t5, const char* t6,
                       const char* t7, const char* t8, const char* t9) {
    return FindKey9(t1, t2, t3, t4, t5, t6, t7, t8, t9);
  }

  BOOL SetRange1(const void* low, const void* high);
  BOOL SetRange2(const void* v1, const void* low, const void* high);
  BOOL SetRange3(const void* v1, const void* v2, const void* low, const void* high);
  BOOL SetRange4(const void* v1, const void* v2, const void* v3, const void* low, const void* high);
  BOOL SetRange5(const void* v1, const void* v2, const void* v3, const void* v4, const void* low, const void* high);
  BOOL SetRange6(const void* v1, const void* v2, const void* v3, const void* v4, const void* v5, const void* low,
                 const void* high);
  BOOL SetRangeN(SHORT n);
  // Three equal key fields and the fourth from low to high (the same text twice selects one value).
  BOOL SetRangeOnKeys5(const void* a, const void* b, const void* c, const void* low, const void* high) {
    return SetRange4(a, b, c, low, high);
  }
  BOOL SetRangePrefix2(const void* v1, const char* low, const char* high);
  BOOL SetRangePrefix3(const void* v1, const void* v2, const char* low, const char* high);
  BOOL SetRangePrefix5(const void* v1, const void* v2, const void* v3, const void* v4, const char* low,
                       const char* high);
  BOOL SetRangePrefixN(SHORT n);
  BOOL ResetRange();
  // The last record of the table or range into the members; 0 when it holds none.
  BOOL GoLast();
  // A food's rows: type, provider, Art and Gruppe fixed, the ident from low to high (inclusive).
  BOOL SetKeyRange(const char* type, const char* provider, const char* art, const char* gruppe, const char* low,
                   const char* high);
  BOOL SwitchIndex(const char* index_name, const char* tag_name);
  BOOL SwitchIndexById(LONG index_id, LONG tag_id);

  // Selects fields by name, in the given order; a name the table lacks is reported (203) and keeps its
  // place, reading as blank, so that every later field keeps its index. 0 when one was missing.
  BOOL SelectDataFields(SHORT count, const char* const* names);
  BOOL ReadSelectedFields();
  void* GetSelectedBuffer(SHORT index);
  double GetDataFieldValue(SHORT index);
  void ClearSelection();

  BOOL GetField(SHORT n, void* destination, BOOL* blank);
  BOOL GetFieldString(SHORT n, CString& text);
  BOOL GetFieldOrEmpty(SHORT n, SHORT* destination, BOOL* blank);
  BOOL GetFieldLongOrEmpty(SHORT n, LONG* destination, BOOL* blank);
  BOOL GetFieldDoubleOrEmpty(SHORT n, double* destination, BOOL* blank);

  BOOL PutField(SHORT i, const void* source, SHORT buffer = 0);
  BOOL PutFieldString(SHORT i, CString text, BOOL blank, SHORT buffer = 0);
  BOOL PutFieldDouble(SHORT i, double value, BOOL blank, SHORT buffer = 0);
  BOOL PutFieldLong(SHORT i, LONG value, BOOL blank, SHORT buffer = 0);

  BOOL GetFieldBlobText(SHORT n, CString& text);
  BOOL GetFieldBlobBytes(SHORT n, CByteBuffer& buffer);
  BOOL GetFieldHBLOB(SHORT n, CChunkBuffer& list);
  BOOL PutFieldBlobText(SHORT n, CString text, BOOL blank);
  BOOL PutFieldBlobBytes(SHORT n, const CByteBuffer& buffer);
  BOOL PutFieldHBLOB(SHORT n, const CChunkBuffer& list);
  BOOL FreeBlob(SHORT n);

  void EnterMultiUserLock();
  void LeaveMultiUserLock();

 protected:
  dbengine::Record& RecordBuffer() { return buffers_[0]; }

 private:
  BOOL Check(dbengine::Result result);
  BOOL Wrap(std::unique_ptr<dbengine::Cursor> cursor, BOOL writable);
  BOOL FindKey(std::initializer_list<const void*> values);
  BOOL SetRange(std::initializer_list<const void*> fixed, const void* low, const void* high);
  BOOL PrefixRange(std::initializer_list<const void*> fixed, const char* low, const char* high);
  BOOL Move(bool forward);
  // Gives the record buffer to GetFields; a refusal sets read failed.
  BOOL Take();
  // After a move ran past one end, reads the record at that end as a move from beyond it would. Answers 0
  // only when GetFields refused the record; an empty table or range reads nothing.
  BOOL ReadBack(bool last);
  // The field number behind index i of buffer b; 0 when i is out of range.
  std::uint16_t FieldOf(SHORT i, SHORT buffer) const;
  void TakeKeyFields();

  std::unique_ptr<dbengine::Cursor> cursor_;
  BOOL open_ = 0;
  BOOL writable_ = 0;
  BOOL locked_ = 0;  // this cursor holds an entry of the multi-user lock
  std::vector<std::uint16_t> key_fields_;
  SHORT field_count_ = 0;
  dbengine::Record buffers_[4];
  std::vector<dbengine::Record> held_;
  std::vector<std::uint16_t> selected_;
  std::vector<std::vector<char>> selected_buffers_;
  BOOL read_failed_ = 0;
};
