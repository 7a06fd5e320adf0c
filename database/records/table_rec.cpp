/*
 * Moves field values between the open table and the members of a derived record. The derived
 * constructor fills m_groups; reading, writing and freeing then walk the same groups in the same
 * order and pass over those that do not fit the table's field count. Hooks of the derived class
 * run before and after the read loop and before the write loop.
 */
#include "records/table_rec.h"

CTableRec::CTableRec(LONG table_id, BOOL writable, const char* driver)
    : CBDETCursor(table_id, writable ? 0 : 1, driver, 1) {}

CTableRec::CTableRec(std::unique_ptr<dbengine::Cursor> answer) : CBDETCursor(std::move(answer)) {}

// A set exact_fields wins and min_fields is then ignored. With both at 0 the group applies to
// every table.
bool CTableRec::Applies(const FieldGroup& group) const {
  if (group.exact_fields) return FieldCount() == group.exact_fields;
  return FieldCount() >= group.min_fields;
}

BOOL CTableRec::ReadField(const FieldBinding& b) {
  // A field beyond the table's width is an error here, not a skip, so optional columns belong in a
  // group with its own min_fields.
  if (!IsOpen() || b.field < 1 || b.field > FieldCount()) return 0;
  BOOL blank = 0;
  BOOL ok = 0;
  // The member pointer is untyped, so each cast relies on the kind matching the member's real
  // type; the binding helpers guarantee that pairing.
  switch (b.kind) {
    case FieldKind::text:
      ok = GetFieldString(b.field, *static_cast<CString*>(b.member));
      break;
    case FieldKind::int16:
      ok = GetFieldOrEmpty(b.field, static_cast<SHORT*>(b.member), &blank);
      break;
    case FieldKind::int32:
      ok = GetFieldLongOrEmpty(b.field, static_cast<LONG*>(b.member), &blank);
      break;
    case FieldKind::number:
      ok = GetFieldDoubleOrEmpty(b.field, static_cast<double*>(b.member), &blank);
      break;
    case FieldKind::memo:
      ok = GetFieldBlobText(b.field, *static_cast<CString*>(b.member));
      break;
    case FieldKind::chunks:
      ok = GetFieldHBLOB(b.field, *static_cast<CChunkBuffer*>(b.member));
      break;
  }
  // The flag changes only after a successful read, so a failure leaves the previous row's flag
  // standing.
  if (ok && b.blank) *b.blank = blank ? 1 : 0;
  return ok;
}

BOOL CTableRec::WriteField(const FieldBinding& b) {
  if (!IsOpen() || b.field < 1 || b.field > FieldCount()) return 0;
  const bool blank = b.blank && *b.blank;
  // Skipping counts as success, so the fields after this one are still written.
  if (blank && b.when_blank == BlankWrite::skip) return 1;
  const bool write_blank = blank && b.when_blank == BlankWrite::blank;
  switch (b.kind) {
    case FieldKind::text:
      return PutFieldString(b.field, *static_cast<CString*>(b.member), 0);
    case FieldKind::int16:
    case FieldKind::int32:
    case FieldKind::number:
      // A flagged number bound with BlankWrite::value is still written from its member; only
      // BlankWrite::blank passes null.
      return PutField(b.field, write_blank ? nullptr : b.member);
    case FieldKind::memo:
      return PutFieldBlobText(b.field, *static_cast<CString*>(b.member), 0);
    case FieldKind::chunks:
      return PutFieldHBLOB(b.field, *static_cast<CChunkBuffer*>(b.member));
  }
  return 0;
}

BOOL CTableRec::GetFields() {
  // Has to precede the loop, so that columns the table does have overwrite the presets.
  BeforeRead();
  BOOL ok = IsOpen();
  for (const FieldGroup& group : m_groups) {
    // The break below leaves only the inner loop; this test ends the outer one, and members bound
    // later keep their old values.
    if (!ok) break;
    if (!Applies(group)) continue;
    for (const FieldBinding& binding : group.fields)
      if (!(ok = ReadField(binding))) break;
  }
  AfterRead();
  return ok;
}

BOOL CTableRec::PrePutFields() {
  if (!IsOpen()) return 0;
  // Derived members are copied into the bound ones here, before the loop picks them up.
  BeforeWrite();
  for (const FieldGroup& group : m_groups) {
    if (!Applies(group)) continue;
    for (const FieldBinding& binding : group.fields)
      if (!WriteField(binding)) return 0;
  }
  return 1;
}

BOOL CTableRec::PostPutFields() {
  BOOL ok = 1;
  for (const FieldGroup& group : m_groups) {
    if (!Applies(group)) continue;
    // A failed release does not end the loop, so the remaining blobs are still freed and the
    // failure is reported at the end.
    for (const FieldBinding& b : group.fields)
      if ((b.kind == FieldKind::memo || b.kind == FieldKind::chunks) && !FreeBlob(b.field)) ok = 0;
  }
  return ok;
}

CFKTableRec::CFKTableRec(LONG table_id, BOOL writable, const char* driver) : CTableRec(table_id, writable, driver) {}

FieldGroup CFKTableRec::KeyGroup() {
  // The layout must be set before this call: m_layout starts at 0, which would yield the
  // three-column key.
  if (m_layout == 2)
    return {0, 0, {Text(1, FKType), Text(2, FKProvider), Text(3, Art), Text(4, Gruppe), Text(5, Ident)}};
  return {0, 0, {Text(1, Art), Text(2, Gruppe), Text(3, Ident)}};
}
