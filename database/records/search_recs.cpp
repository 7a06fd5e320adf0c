/*
 * Binds the columns of the search tables to record members and reads query answers by position.
 * The table records pick their bindings by the width of the open table, whereas the answer record
 * relies on the query listing its columns in a fixed order. The five key texts of an answer row
 * are finally joined into one food key.
 */
#include "records/search_recs.h"

#include <algorithm>
#include <cstring>

CArtenRec::CArtenRec(BOOL writable) : CTableRec(103000, writable) {
  SetLayoutAbove(6);
  if (m_layout == 2)
    m_groups = {{0,
                 0,
                 {Text(1, FKType), Text(2, FKProvider), Text(3, Art), Text(4, Name), Text(5, NameGerman),
                  Text(6, NameOther), Text(7, NameSwedish)}}};
  else
    m_groups = {{0, 0, {Text(1, Art), Text(2, Name), Text(3, NameGerman), Text(4, NameOther), Text(5, NameSwedish)}}};
}

CGruppenRec::CGruppenRec(BOOL writable) : CTableRec(103001, writable) {
  SetLayoutAbove(7);
  FieldGroup group;
  if (m_layout == 2) group.fields = {Text(1, FKType), Text(2, FKProvider)};
  // The six texts take fields 1 to 6, or 3 to 8 behind the type and provider columns.
  const SHORT first = InLayout(1, 3);
  CString* texts[] = {&Art, &Gruppe, &Name, &NameGerman, &NameOther, &NameSwedish};
  for (SHORT i = 0; i < 6; ++i) group.fields.push_back(Text(first + i, *texts[i]));
  m_groups = {group};
}

CBlsKurzRec::CBlsKurzRec(BOOL writable) : CFKTableRec(103002, writable) {
  // Must come before KeyGroup and Data, which both read m_layout. Version is then field 4 or 6 and
  // ST field 5 or 7, and a layout 1 table that ends earlier is read without them.
  SetLayoutAbove(6);
  m_groups = {KeyGroup(),
              {Data(4), 0, {Short(Data(4), Version, &VersionBlank, BlankWrite::blank)}},
              {Data(5), 0, {Text(Data(5), ST)}}};
}

BOOL CQueryAnswerRec::GetFields() {
  CString* texts[] = {&FKType, &FKProvider, &Art, &Gruppe, &Ident};
  BOOL ok = 1;
  // The read stands before the && so that the remaining fields are still fetched after one fails;
  // the result is 0 all the same.
  for (SHORT n = 1; n <= 5; ++n) ok = GetFieldString(n, *texts[n - 1]) && ok;
  ok = GetFieldOrEmpty(6, &Version, &VersionBlank) && ok;
  if (FieldCount() >= 7) ok = GetFieldString(7, ST) && ok;
  return ok;
}

CFK CQueryAnswerRec::Key() const { return SearchAnswerKey(FKType, FKProvider, Art, Gruppe, Ident); }

CFK SearchAnswerKey(const CString& type, const CString& provider, const CString& kind, const CString& group,
                    const CString& ident) {
  // Runs once per answer row: the ident is joined on the stack, not in three temporaries. A zero byte
  // inside a part ends the joined text; the key takes at most its first 15 characters.
  char joined[3 * 256 + 1];
  std::size_t length = 0;
  for (const CString* part : {&kind, &group, &ident}) {
    // Three parts of at most 256 characters and the final zero byte just fill the 769 bytes of the
    // buffer.
    const std::size_t size = std::min(std::strlen(part->c_str()), std::size_t{256});
    std::memcpy(joined + length, part->c_str(), size);
    length += size;
    // A part that was cut short ends the join, or later parts would move up into its place. With a
    // zero byte after 2 of 5 characters, 2 are copied and the loop stops.
    if (size < static_cast<std::size_t>(part->GetLength())) break;
  }
  joined[length] = '\0';
  CFK key;
  key.SetPartsChecked(type.c_str(), provider.c_str(), joined, "    ");
  return key;
}
