#pragma once
// The framework of the table record classes: a record class names its fields once, as groups of
// bindings from field numbers to members, and this base reads, writes and frees them in field order.
// A group can hang on the table's field count (trailing optional columns); the class presets the
// defaults of such a group before each read. CFKTableRec adds the key columns of tables keyed by a
// foodstuff key.

#include <memory>
#include <vector>

#include "common/arrays/chunk_buffer.h"
#include "core/table_cursor.h"
#include "framework/cstring.h"
#include "framework/types.h"

enum class FieldKind { text, int16, int32, number, memo, chunks };

// How a number whose blank flag is set is written.
enum class BlankWrite { value, blank, skip };

struct FieldBinding {
  SHORT field = 0;
  FieldKind kind = FieldKind::text;
  void* member = nullptr;
  BOOL* blank = nullptr;  // the blank flag kept beside the member, or null
  BlankWrite when_blank = BlankWrite::value;
};

struct FieldGroup {
  SHORT min_fields = 0;    // the group exists only in tables of at least this many fields
  SHORT exact_fields = 0;  // ... or, when set, of exactly this many
  std::vector<FieldBinding> fields;
};

// Binding helpers, so that a class's field list reads as a table.
inline FieldBinding Text(SHORT n, CString& m) { return {n, FieldKind::text, &m}; }
inline FieldBinding Short(SHORT n, SHORT& m, BOOL* blank = nullptr, BlankWrite w = BlankWrite::value) {
  return {n, FieldKind::int16, &m, blank, w};
}
inline FieldBinding Long(SHORT n, LONG& m, BOOL* blank = nullptr, BlankWrite w = BlankWrite::value) {
  return {n, FieldKind::int32, &m, blank, w};
}
inline FieldBinding Number(SHORT n, double& m, BOOL* blank = nullptr, BlankWrite w = BlankWrite::value) {
  return {n, FieldKind::number, &m, blank, w};
}
inline FieldBinding Memo(SHORT n, CString& m) { return {n, FieldKind::memo, &m}; }
inline FieldBinding Chunks(SHORT n, CChunkBuffer& m) { return {n, FieldKind::chunks, &m}; }

class CTableRec : public CBDETCursor {
 public:
  CTableRec(LONG table_id, BOOL writable, const char* driver = "PARADOX");
  // A query's answer, read-only: its fields are numbered in the order of the query's field list.
  explicit CTableRec(std::unique_ptr<dbengine::Cursor> answer);

  BOOL GetFields() override;
  BOOL PrePutFields() override;
  BOOL PostPutFields() override;

  LONG GetLayoutMode() const { return m_layout; }
  // The bindings of the layout in use, in the order they are read and written.
  const std::vector<FieldGroup>& FieldGroups() const { return m_groups; }

 protected:
  // Layout 2 when the open table has more fields than the threshold.
  void SetLayoutAbove(SHORT threshold) { m_layout = FieldCount() > threshold ? 2 : 1; }
  // The field number of a data field: its layout-1 number, shifted in layout 2.
  SHORT InLayout(SHORT layout1, SHORT layout2) const { return m_layout == 2 ? layout2 : layout1; }
  bool Applies(const FieldGroup& group) const;

  // Hooks around the generic read and write: defaults of optional groups, 16/32-bit copies, clamps.
  virtual void BeforeRead() {}
  virtual void AfterRead() {}
  virtual void BeforeWrite() {}

  BOOL ReadField(const FieldBinding& binding);
  BOOL WriteField(const FieldBinding& binding);

  std::vector<FieldGroup> m_groups;
  LONG m_layout = 0;
};

// Views that only read: the base refuses every write.
class CReadOnlyTableRec : public CTableRec {
 public:
  using CTableRec::CTableRec;
  BOOL PrePutFields() override { return CBDETCursor::PrePutFields(); }
  BOOL PostPutFields() override { return CBDETCursor::PostPutFields(); }
};

// Tables keyed by a foodstuff key: layout 1 keeps Art, Gruppe, Ident in fields 1 to 3, layout 2 adds
// FKType and FKProvider in front (fields 1 to 5); every data field moves by two.
class CFKTableRec : public CTableRec {
 public:
  CFKTableRec(LONG table_id, BOOL writable, const char* driver = "PARADOX");
  // Abstract: every keyed table names its own read.
  BOOL GetFields() override = 0;

  CString FKType;
  CString FKProvider;
  CString Art;
  CString Gruppe;
  CString Ident;

 protected:
  // The key group of the layout and the number of a data field given by its layout-1 number.
  FieldGroup KeyGroup();
  SHORT Data(SHORT layout1) const { return m_layout == 2 ? layout1 + 2 : layout1; }
};
