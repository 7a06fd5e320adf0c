// A session's consumption protocol read with the names and portions of its foodstuffs, every lookup
// cursor open for the whole protocol, and written back whole in one unit of work.

#include "protocols/consumption_protocol.h"

#include <memory>

#include "brunok/consumption.h"
#include "clients/client_name.h"
#include "core/module_tag.h"
#include "framework/ansi_literal.h"
#include "nutrients/food_keys.h"
#include "protocols/consumption_table.h"
#include "recipes/portion_lookup.h"
#include "records/client_recs.h"
#include "records/food_extension_recs.h"
#include "records/food_table_views.h"
#include "records/recipe_recs.h"
#include "records/search_recs.h"
#include "records/unit_recs.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"

namespace {

constexpr LONG kFoodTableIndex = 103004;
constexpr LONG kCodeTagText = 600002;
constexpr double kDefaultPortion = 10.0;

// The key columns of a row, as the tables keyed by foodstuff are searched in either layout.
template <typename Rec>
BOOL FindFood(Rec& table, const CVerzehrRec& row) {
  // Layout 2 has type and provider as key columns in front of the code columns; the other layout
  // identifies a food by Art, Gruppe and Ident alone.
  if (table.GetLayoutMode() == 2)
    return table.FindKey5(row.FKType.c_str(), row.FKProvider.c_str(), row.Art.c_str(), row.Gruppe.c_str(),
                          row.Ident.c_str());
  return table.FindKey3(row.Art.c_str(), row.Gruppe.c_str(), row.Ident.c_str());
}

// The lookup cursors of one read, opened once for the whole protocol.
struct Lookups {
  CBlsKurzRec short_names;
  CRezRezRec recipes;
  CBlsExtSRec own_foods;
  // Ready does not insist on headings, servings or units, so each use of these tests IsOpen first.
  CBlsUetrRec headings;
  CBlsAendRec changes;
  CBlsDatRec master;
  CBlsSrvlRec servings;
  CBlsKuRec units;

  // Must succeed before the first lookup: besides checking the required tables it switches master
  // to the index the joined code is searched in and selects GP as its one data field, which
  // ReadPosition reads as field 0.
  bool Ready() {
    if (!short_names.IsOpen() || !recipes.IsOpen() || !own_foods.IsOpen() || !changes.IsOpen() || !master.IsOpen())
      return false;
    const char* gp[] = {"GP"};
    return master.SwitchIndexById(kFoodTableIndex, kCodeTagText) && master.SelectDataFields(1, gp);
  }
};

// Builds the position in layers, a later one overriding an earlier: defaults, the table of the
// food type, the user's change record, the serving, then the numbered name. The order matters,
// since the last name steps test the NameChanged flag set by the change record. The caller owns
// the result.
ConsumptionPosition* ReadPosition(Lookups& l, const CVerzehrRec& row, BOOL new_features) {
  auto p = std::make_unique<ConsumptionPosition>();
  p->Key = FoodKeyOf(row);
  p->Portion = p->StandardPortion = p->ServingWeight = kDefaultPortion;
  switch (p->Key.GetTypeChar()) {
    case 'A':
    case 'B':
      if (FindFood(l.short_names, row)) p->Name = l.short_names.ST;
      // Type A stops at the short name and keeps the default portion; type B goes on to the master
      // record, searched by one joined code, for the full name and the GP value.
      if (p->Key.GetTypeChar() == 'B' && l.master.FindKey1((row.Art + row.Gruppe + row.Ident).c_str())) {
        p->MasterName = l.master.Name;
        p->Portion = p->StandardPortion = l.master.GetDataFieldValue(0);
      }
      break;
    case 'R':
      if (FindFood(l.recipes, row)) {
        p->Name = p->MasterName = l.recipes.RecipeName;
        p->Portion = p->StandardPortion = l.recipes.PortionAmount;
      }
      break;
    case 'U':
      if (l.headings.IsOpen() && l.headings.FindKey5(row.FKType.c_str(), row.FKProvider.c_str(), row.Art.c_str(),
                                                     row.Gruppe.c_str(), row.Ident.c_str()))
        p->Name = p->MasterName = l.headings.HeadingText;
      break;
    case 'X': {
      const CString code = row.Art + row.Gruppe + row.Ident;
      // Own foods are keyed by one joined code, so FindFood with its separate columns does not fit
      // here.
      const BOOL found = l.own_foods.GetLayoutMode() == 2
                             ? l.own_foods.FindKey3(row.FKType.c_str(), row.FKProvider.c_str(), code.c_str())
                             : l.own_foods.FindKey1(code.c_str());
      if (found) {
        p->Name = p->MasterName = l.own_foods.FoodName;
        p->Portion = p->StandardPortion = l.own_foods.PortionAmount;
      }
      break;
    }
    default:
      p->Name = p->MasterName = "n.n";
  }
  // MasterName keeps the table's name beside the user's one. A changed portion raises just the
  // flag here; Portion keeps the value found above.
  if (FindFood(l.changes, row)) {
    if (l.changes.NameChanged) {
      p->Name = p->AlternateName = l.changes.UserName;
      p->NameChanged = 1;
    }
    if (l.changes.PortionChanged) p->PortionChanged = 1;
    p->EquivalentPortion = l.changes.ThirdValue;
    p->EquivalentMark = l.changes.ThirdFlag;
  }
  p->ServingNumber = row.SvlNumber;
  // One column stores two kinds of number. Above kServingListBase it is a unit number and moves to
  // UnitNumber, with -1 left as the serving; FillRow makes the reverse choice on writing. For -1
  // or exactly kServingListBase no serving is looked up.
  if (row.SvlNumber > kServingListBase) {
    p->UnitNumber = row.SvlNumber;
    p->ServingNumber = -1;
  } else if (row.SvlNumber != -1 && row.SvlNumber != kServingListBase && l.servings.IsOpen()) {
    LONG serving = row.SvlNumber;
    // A serving counts if its weight is positive. With a portion of 100 and a serving of 30 grams,
    // Portion and ServingWeight become 30 while StandardPortion stays 100.
    if (l.servings.FindKey6(row.FKType.c_str(), row.FKProvider.c_str(), row.Art.c_str(), row.Gruppe.c_str(),
                            row.Ident.c_str(), &serving) &&
        l.servings.Grams > 0) {
      p->Portion = p->ServingWeight = l.servings.Grams;
      p->UnitNumber = l.servings.UnitId;
      LONG unit = l.servings.UnitId;
      if (l.units.IsOpen() && l.units.FindKey1(&unit)) {
        p->UnitSingular = l.units.Singular;
        p->UnitPlural = l.units.Plural;
      }
      p->PortionChanged = 1;
    }
  }
  if (new_features && row.NameNumber > 0) {
    CString alternate;
    if (AlternateName(p->Key, row.NameNumber, alternate) && !p->NameChanged) p->Name = p->AlternateName = alternate;
  }
  // Number 0 selects the full name: a type B food gives up its short name for the master name,
  // unless the user renamed it.
  if (new_features && row.NameNumber == 0 && !p->NameChanged) p->Name = p->MasterName;
  TakeRowValues(*p, row);
  return p.release();
}

void ReadSessionValues(const ClientParts& owner, ConsumptionProtocol& protocol) {
  // Cleared first, so that a client or session that is not found leaves no title from an earlier
  // read. Without a session the other fields keep what they held.
  protocol.Title.Empty();
  if (owner.type == "C") {
    CKundeRec client(0);
    if (client.IsOpen() && owner.FindIn(client)) BuildClientName(protocol.Title, client);
  }
  CSitzungRec session(0);
  if (!session.IsOpen() || !owner.FindSessionIn(session)) return;
  if (owner.type == "F") protocol.Title = session.Planname;
  protocol.Days = session.Zeitraum;
  protocol.Persons = session.Personen;
  protocol.SessionValue13 = session.Wert13;
  protocol.MinRemoved = session.MinMarke;
  protocol.MaxRemoved = session.MaxMarke;
  protocol.OrderNotFixed = session.Wert42;
  protocol.StandardProtocolKey.SetPartsChecked(session.StddFKType.c_str(), session.StddFKProvider.c_str(),
                                               session.StddName.c_str(), nullptr);
}

}  // namespace

CString& BuildSessionTitle(CString& out, const CSitzungRec& session) {
  const CString& first = session.KW_Von;
  const CString& last = session.KW_Bis;
  if (!session.Planname.IsEmpty()) {
    out += session.Planname;
    if (!first.IsEmpty()) out += ' ';
  }
  // A missing last week counts as a single week in any mode: 12 with no last week gives "für KW
  // 12", while mode 0 with 12 and 14 gives "von KW 12 bis KW 14".
  if (!first.IsEmpty() && (session.WochenModus == 1 || last.IsEmpty())) {
    out += CString("für KW "_ansi) + first;
  } else if (session.WochenModus == 0 && !first.IsEmpty() && !last.IsEmpty()) {
    out += CString("von KW ") + first + " bis KW " + last;
  }
  return out;
}

// Answers 1 or 0, not the number of rows. Positions are appended, so a protocol passed in twice
// holds both reads; the session values are read even when there are no rows.
LONG ReadConsumptionProtocol(const CFK& key, ConsumptionProtocol& protocol) {
  protocol.SessionKey = key;
  const ClientParts owner = ClientParts::Of(key);
  LONG read = 0;
  {
    CVerzehrRec rows(0);
    Lookups lookups;
    // The order index is chosen before the range is set, so First and Next walk the session in the
    // order of field 15.
    if (rows.IsOpen() && lookups.Ready() && UseOrderIndex(rows) && RangeOnSession(rows, owner) && rows.First()) {
      const BOOL new_features = KTGetNewFeatures();
      do {
        // Ownership passes to the pointer list; BrunokDeleteVerzehr deletes the entries.
        protocol.Positions.Add(ReadPosition(lookups, rows, new_features));
        ++read;
      } while (rows.Next());
    }
  }
  ReadSessionValues(owner, protocol);
  return read > 0;
}

LONG WriteConsumptionProtocol(const CFK& key, const CPointerArray& list) {
  // The rows point into the caller's entries without copying their values, so the list must stay
  // alive until the rewrite is done.
  std::vector<RowToWrite> rows;
  std::vector<SHORT> orders;
  for (int i = 0; i < list.GetCount(); ++i) {
    const auto* element = static_cast<const OrderedVerzehrDatenSatz*>(list.GetAt(i));
    // A null entry ends the call before RewriteProtocol has deleted anything.
    if (!element) return 0;
    rows.push_back({element->Row.Key, &element->Row});
    orders.push_back(static_cast<SHORT>(element->Order));
  }
  // An empty list still empties the protocol, but reports that nothing was written.
  const BOOL written = RewriteProtocol(ClientParts::Of(key), rows, orders);
  return written && !rows.empty();
}

// The result must go back through BrunokDeleteVerzehr, which deletes the positions along with the
// protocol.
BRUNOK_API ConsumptionProtocol* BrunokGetVerzehrPtr() {
  return win::GuardExport(kBrunokModule, __func__, static_cast<ConsumptionProtocol*>(nullptr),
                          [] { return new ConsumptionProtocol; });
}

BRUNOK_API void BrunokDeleteVerzehr(ConsumptionProtocol* protocol) {
  win::GuardExport(kBrunokModule, __func__, [&] {
    if (!protocol) return;
    for (int i = 0; i < protocol->Positions.GetCount(); ++i)
      delete static_cast<ConsumptionPosition*>(protocol->Positions.GetAt(i));
    delete protocol;
  });
}

BRUNOK_API LONG BrunokGetVerzehr(const CFK* session, ConsumptionProtocol* protocol) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    return session && protocol ? ReadConsumptionProtocol(*session, *protocol) : 0;
  });
}

BRUNOK_API LONG BrunokWriteVerzehr(const CFK* session, const CPointerArray* rows) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0},
                          [&]() -> LONG { return session && rows ? WriteConsumptionProtocol(*session, *rows) : 0; });
}

BRUNOK_API void BrunokGetPortionBez(LONG unit, CString* singular, CString* plural) {
  win::GuardExport(kBrunokModule, __func__, [&] {
    CString one, more;
    KitchenUnitNames(unit, &one, &more);
    if (singular) *singular = one;
    if (plural) *plural = more;
  });
}

BRUNOK_API double BrunokGetPortionAndBez(const CFK* key, LONG serving, LONG, CString* singular, CString* plural) {
  return win::GuardExport(kBrunokModule, __func__, 13.7, [&] {
    CString one, more;
    double grams = 0;
    // A serving of -1 or from kServingListBase upwards is not looked up; like a null key or a
    // weight that is not positive it yields 13.7, and the names stay empty.
    if (key && serving != -1 && serving < kServingListBase) {
      const KeyParts p = PartsOf(*key);
      grams = GetServingGramsAndUnitNames(p.type.c_str(), p.provider.c_str(), p.art.c_str(), p.gruppe.c_str(),
                                          p.ident.c_str(), serving, &one, &more);
    }
    if (singular) *singular = one;
    if (plural) *plural = more;
    return grams > 0 ? grams : 13.7;
  });
}
