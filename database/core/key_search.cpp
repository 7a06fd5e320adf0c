/*
 * Splits a food key into the column values of a table and places a cursor on the record that
 * matches an owner and a food.
 */
#include "core/key_search.h"

#include <cstring>

#include "tamsil/tamsil.h"

FoodKeyColumns FoodKeyColumns::Of(const CFK& key) {
  FoodKeyColumns columns;
  const char type = key.GetTypeChar();
  if (type) columns.type = CString(type);
  columns.provider = key.GetProvider();
  // The test of type must come first: strchr also finds the terminating zero, so a key without a
  // type would pass. Position 8 gives art, 9 gruppe and 10 to 14 ident, which ends earlier at a
  // zero.
  if (type && std::strchr("?BRUXb", type)) {
    columns.art = CString(key.m_text + 8, 1);
    columns.gruppe = CString(key.m_text + 9, 1);
    columns.ident = CString(key.m_text + 10, static_cast<int>(strnlen(key.m_text + 10, 5)));
  }
  return columns;
}

// Fills art, gruppe and ident whatever the type, where Of leaves them empty for a type outside its
// list.
FoodKeyColumns FoodKeyColumns::Stored(const CFK& key) {
  FoodKeyColumns columns = Of(key);
  const char* text = key.RawText();
  const auto part = [text](int at, int length) {
    return CString(text + at, static_cast<int>(strnlen(text + at, static_cast<std::size_t>(length))));
  };
  columns.art = part(8, 1);
  columns.gruppe = part(9, 1);
  columns.ident = part(10, 5);
  return columns;
}

BOOL SeekRecordByFK(CBDETCursor& cursor, LONG layout, const CFK& owner, const CFK& food) {
  const FoodKeyColumns f = FoodKeyColumns::Stored(food);
  const CString number = owner.GetVersionedIdent();
  if (layout == 1) return cursor.FindKey4(number.c_str(), f.art.c_str(), f.gruppe.c_str(), f.ident.c_str());
  // Layouts other than 1 and 2 are answered with 0, without a search.
  if (layout != 2) return 0;
  const CString owner_type(owner.GetTypeChar());
  const CString owner_provider = owner.GetProvider();
  return cursor.FindByKeyFields(owner_type.c_str(), owner_provider.c_str(), number.c_str(),
                                KTGetSaveSessionFromClient(&owner), f.type.c_str(), f.provider.c_str(), f.art.c_str(),
                                f.gruppe.c_str(), f.ident.c_str());
}
