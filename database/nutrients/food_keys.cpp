/*
 * Translates between foodstuff keys and the columns that table rows keep of them, for both table
 * layouts. KeyOfColumns goes from row to key and PartsOf from key to parts, which the find and
 * range functions then pass to a table in its column order. Layout 2 puts type and provider in
 * front; any other layout uses kind, group and ident alone, so the layout passed in must be that
 * of the table being read.
 */
#include "nutrients/food_keys.h"

#include <cstring>

#include "core/table_cursor.h"
#include "records/food_extension_recs.h"

namespace {
// Leaves out b, which PartsOf adds itself: such a key has a kind, group and ident but gets no type
// or provider.
bool IsCodeType(char type) { return type == '?' || type == 'B' || type == 'R' || type == 'U' || type == 'X'; }
}  // namespace

CFK KeyOfColumns(LONG layout, const CString& type, const CString& provider, const CString& art, const CString& gruppe,
                 const CString& ident) {
  CFK key;
  const CString code = art + gruppe + ident;
  if (layout == 2)
    key.SetPartsChecked(type, provider, code, "    ");
  else
    key.SetFromText(code, 'b');
  return key;
}

KeyParts PartsOf(const CFK& key) {
  KeyParts parts;
  const char type = key.GetTypeChar();
  if (type != 'b') {
    parts.type = CString(type);
    parts.provider = key.GetProvider();
  }
  if (IsCodeType(type) || type == 'b') {
    parts.art = key.GetArt();
    parts.gruppe = key.GetGruppe();
    // Takes at most five characters and stops early at a terminator; leading blanks then go, so "
    // 12" becomes "12".
    parts.ident = CString(key.m_text + 10, static_cast<int>(strnlen(key.m_text + 10, 5)));
    parts.ident.TrimLeft();
  }
  return parts;
}

FoodKind KindOf(LONG layout, const CString& type, const CString& art) {
  if (layout == 2) {
    if (type == "R") return FoodKind::recipe;
    if (type == "X") return FoodKind::extension;
    return FoodKind::food;
  }
  // An empty kind falls through to food, as does any kind other than 0, 2, 3 and 4.
  const char kind = art.IsEmpty() ? '\0' : art[0];
  if (kind == '0') return FoodKind::recipe;
  if (kind == '2' || kind == '3' || kind == '4') return FoodKind::extension;
  return FoodKind::food;
}

BOOL FindByParts(CBDETCursor& table, LONG layout, const KeyParts& p) {
  if (layout == 2)
    return table.FindKey5(p.type.c_str(), p.provider.c_str(), p.art.c_str(), p.gruppe.c_str(), p.ident.c_str());
  return table.FindKey3(p.art.c_str(), p.gruppe.c_str(), p.ident.c_str());
}

// The ident is passed twice, as lower and upper bound, so the range holds exactly one food's rows.
BOOL RangeOverParts(CBDETCursor& table, LONG layout, const KeyParts& p) {
  if (layout == 2)
    return table.SetRange5(p.type.c_str(), p.provider.c_str(), p.art.c_str(), p.gruppe.c_str(), p.ident.c_str(),
                           p.ident.c_str());
  return table.SetRange3(p.art.c_str(), p.gruppe.c_str(), p.ident.c_str(), p.ident.c_str());
}

BOOL RangeOverGroup(CBDETCursor& table, LONG layout, const KeyParts& p) {
  if (layout == 2)
    return table.SetRange4(p.type.c_str(), p.provider.c_str(), p.art.c_str(), p.gruppe.c_str(), p.gruppe.c_str());
  return table.SetRange2(p.art.c_str(), p.gruppe.c_str(), p.gruppe.c_str());
}

// Takes the layout from the table itself, so it cannot disagree with the rows searched.
BOOL FindExtension(CBlsExtSRec& names, const KeyParts& p) {
  const CString code = p.Code();
  if (names.GetLayoutMode() == 2) return names.FindKey3(p.type.c_str(), p.provider.c_str(), code.c_str());
  return names.FindKey1(code.c_str());
}
