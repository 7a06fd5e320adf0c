// A foodstuff key put into the key columns of a table record, and records found by a key: type and
// provider only in the layout that has them; kind, group and ident only for the keys of coded foods.

#include <cstring>

#include "common/key/foodstuff_key.h"
#include "core/key_search.h"
#include "records/client_key.h"
#include "records/indicator_recs.h"
#include "records/protocol_recs.h"
#include "records/recipe_recs.h"

namespace {

template <typename Rec>
void SetColumns(Rec& rec, CString& type, CString& provider, CString& art, CString& gruppe, CString& ident,
                const FoodKeyColumns& columns) {
  if (rec.GetLayoutMode() == 2) {
    type = columns.type;
    provider = columns.provider;
  }
  art = columns.art;
  gruppe = columns.gruppe;
  ident = columns.ident;
}

}  // namespace

void CRezRezRec::SetKey(const CFK& key) {
  SetColumns(*this, FKType, FKProvider, Art, Gruppe, Ident, FoodKeyColumns::Of(key));
}

void CRezZutRec::SetFoodKey(const CFK& key) {
  SetColumns(*this, ZFKType, ZFKProvider, ZArt, ZGruppe, ZIdent, FoodKeyColumns::Of(key));
}

void CStddPosRec::SetFoodKey(const CFK& key) {
  SetColumns(*this, FKType, FKProvider, Art, Gruppe, Ident, FoodKeyColumns::Of(key));
}

// A consumption row keeps every key's kind, group and ident, so that writing a protocol back loses none.
// The columns as FoodKeyColumns::Stored gives them, put in place without a copy between: a restore sets
// one for every consumption line.
void CVerzehrRec::SetFoodKey(const CFK& key) {
  const char* text = key.RawText();
  const auto put = [text](CString& field, int at, int length) {
    field.SetString(text + at, static_cast<int>(strnlen(text + at, static_cast<std::size_t>(length))));
  };
  if (GetLayoutMode() == 2) {
    const char type = key.GetTypeChar();
    FKType.SetString(&type, type ? 1 : 0);
    put(FKProvider, 1, 2);
  }
  put(Art, 8, 1);
  put(Gruppe, 9, 1);
  put(Ident, 10, 5);
}

BOOL CGrafikRec::FindByKey(const CFK& key) {
  const FoodKeyColumns c = FoodKeyColumns::Of(key);
  if (GetLayoutMode() == 1) return FindKey3(c.art.c_str(), c.gruppe.c_str(), c.ident.c_str());
  if (GetLayoutMode() == 2)
    return FindKey5(c.type.c_str(), c.provider.c_str(), c.art.c_str(), c.gruppe.c_str(), c.ident.c_str());
  return 0;
}

void CBlsUetrRec::SetKey(const CFK& key) {
  const FoodKeyColumns c = FoodKeyColumns::Of(key);
  FKType = c.type;
  FKProvider = c.provider;
  Art = c.art;
  Gruppe = c.gruppe;
  Ident = c.ident;
}

BOOL CBlsUetrRec::FindByKey(const CFK& key) {
  const FoodKeyColumns c = FoodKeyColumns::Of(key);
  return FindKey5(c.type.c_str(), c.provider.c_str(), c.art.c_str(), c.gruppe.c_str(), c.ident.c_str());
}

CFK CBlsUetrRec::GetKey() const {
  CFK key;
  key.SetPartsChecked(FKType.c_str(), FKProvider.c_str(), (Art + Gruppe + Ident).c_str(), nullptr);
  return key;
}

void CZIndiSelRec::SetKey(const CFK& key, const char* category, LONG unit) {
  const ClientParts owner = ClientParts::Of(key);
  FKType = owner.type;
  FKProvider = owner.provider;
  ClientNumber = owner.number;
  Category = category ? category : "";
  Unit = unit;
}

void CZIndiDatRec::SetKey(const CFK& key, const char* category, LONG unit, double value, BOOL blank) {
  const ClientParts owner = ClientParts::Of(key);
  FKType = owner.type;
  FKProvider = owner.provider;
  ClientNumber = owner.number;
  SessionPart = owner.session;
  Category = category ? category : "";
  Unit = unit;
  Value = value;
  m_blank_value = blank;
}

BOOL CZIndiDatRec::FindByKey(const CFK& key, const char* category, LONG unit) {
  const ClientParts o = ClientParts::Of(key);
  if (!category) return o.FindSessionIn(*this);
  return FindKey6(o.type.c_str(), o.provider.c_str(), o.number.c_str(), o.session.c_str(), category, &unit);
}
