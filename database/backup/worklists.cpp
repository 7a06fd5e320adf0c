// The worklist builders: from a recipe, a standard protocol, a client, a recipe group or a chosen key,
// every key the exchange file needs, each once, dependencies nearer the head than their users.
#include "backup/record_lines.h"
#include "backup/serialize.h"
#include "core/module_tag.h"
#include "protocols/planned_foods.h"
#include "records/client_key.h"
#include "records/client_recs.h"
#include "records/protocol_recs.h"
#include "records/recipe_recs.h"
#include "tamsil/tamsil.h"

namespace {

// The walks share one set of tables and descend from one to another: the dispatcher picks a walk
// by the key's type letter, client walks go into protocols and recipes, protocol walks into
// recipes, and the recipe walk calls itself. A table has a single range and position, so a walk
// either copies its rows into a vector first or restores its place after a nested call. The walks
// don't test for duplicates themselves; they hand each key to AddToWorklist. A result of 0 means
// the list can't be relied on, since keys added before the failure stay in it.
const auto NameOf = record_lines::TableNameOf;

// Compared with depth_, which is 1 in the outermost recipe walk. At depth 50 an ingredient recipe
// is still entered; at 51 it no longer is.
constexpr USHORT kDeepestRecipe = 50;

// The letter alone doesn't make a recipe: callers also ask for '0' as the art character. A key
// with type 'B' and art 'B' is added without a walk.
bool IsCodeType(char type) {
  return type == 'b' || type == 'B' || type == 'R' || type == 'X' || type == '?' || type == 'U';
}

// The recipe walk has many early returns; the destructor lowers the counter on each of them, so a
// failed walk can't leave depth_ raised for the next one.
struct DepthGuard {
  USHORT& depth;
  explicit DepthGuard(USHORT& d) : depth(d) { ++depth; }
  ~DepthGuard() { --depth; }
};

}  // namespace

// An unknown type letter gives 0 and adds nothing. The owner window is needed just for clients,
// whose planned foods are collected with it.
BOOL CKLSerialize::SerOutToWorklistUniversal(HWND owner, const CFK& key) {
  switch (key.GetTypeChar()) {
    case 'C':
    case 'D':
    case 'E':
    case 'F':
    case 'G':
    case 'H':
    case 'd':
      return SerOutToWorklistCust(owner, key);
    case 'R':
      return SerOutToWorklistRecipe(key);
    case 'b':
      // Type 'b' covers both cases: with art '0' it is walked as a recipe, otherwise the key has
      // nothing below it to follow.
      if (key.GetArtChar() == '0') return SerOutToWorklistRecipe(key);
      AddToWorklist(key);
      return 1;
    case 'S':
    case 'g':
      return SerOutToWorklistStdd(key);
    case 'A':
    case 'B':
    case 'U':
    case 'X':
      AddToWorklist(key);
      return 1;
    default:
      return 0;
  }
}

// Adds the recipe before its ingredients, then goes through the item rows and calls itself for
// those that are recipes. A nested failure ends the whole walk with 0.
BOOL CKLSerialize::SerOutToWorklistRecipe(const CFK& key) {
  DepthGuard depth(depth_);
  AddToWorklist(key);
  if (!SerDbOpen(0x3F84)) return 0;
  CRezZutRec& items = *m_rez_zut;
  const char* function = "CKLSerialize::SerOutToWorklistRecipe";
  if (!items.SwitchIndex("AGI_AGI_Index", nullptr)) {
    E2(kBrunokModule, function, 204, NameOf(100004), "AGI_AGI_Index");
    return 0;
  }
  const bool newer = items.GetLayoutMode() == 2;
  // The ident starts at the third character of the key tail: "0100017" gives "00017".
  const CString type(key.GetTypeChar()), provider = key.GetProvider(), art = key.GetArt(), gruppe = key.GetGruppe(),
                                         ident = key.GetKeyTail().Mid(2);
  // The ident is passed as both lower and upper bound, so the range holds the items of this one
  // recipe. A lambda, because the range must be set again after each nested walk.
  auto restrict = [&] {
    const BOOL ok = newer ? items.SetRange5(type.c_str(), provider.c_str(), art.c_str(), gruppe.c_str(), ident.c_str(),
                                            ident.c_str())
                          : items.SetRange3(art.c_str(), gruppe.c_str(), ident.c_str(), ident.c_str());
    if (!ok) E1(kBrunokModule, function, 207, NameOf(100004));
    return ok;
  };
  if (!restrict()) return 0;
  // A recipe without ingredients is a success; its own key is already in the list.
  if (items.IsEmpty()) return 1;
  for (BOOL more = items.First(); more; more = items.Next()) {
    const CFK item =
        RowKey(items.GetLayoutMode(), items.ZFKType, items.ZFKProvider, items.ZArt, items.ZGruppe, items.ZIdent);
    if (!IsCodeType(item.GetTypeChar()) || item.GetArtChar() != '0') {
      AddToWorklist(item);
      continue;
    }
    // This ends the recursion for a recipe that contains itself, directly or through others. The
    // ingredient is reported and passed over here, and the walk goes on without failing.
    if (depth_ > kDeepestRecipe) {
      E1(kBrunokModule, function, 4001, key.GetKeyTail());
      continue;
    }
    // The nested walk moves this table's range; remember where we stand.
    const CString zt = items.ZFKType, zp = items.ZFKProvider, za = items.ZArt, zg = items.ZGruppe, zi = items.ZIdent;
    if (!SerOutToWorklistRecipe(item)) return 0;
    // The nested call worked on the same m_rez_zut. Without setting index and range again, Next
    // would go on among the nested recipe's items.
    if (!items.SwitchIndex("AGI_AGI_Index", nullptr) || !restrict()) return 0;
    const BOOL found =
        newer ? items.FindKey10(type.c_str(), provider.c_str(), art.c_str(), gruppe.c_str(), ident.c_str(), zt.c_str(),
                                zp.c_str(), za.c_str(), zg.c_str(), zi.c_str())
              : items.FindKey6(art.c_str(), gruppe.c_str(), ident.c_str(), za.c_str(), zg.c_str(), zi.c_str());
    if (!found) {
      E2(kBrunokModule, function, 206, NameOf(100004), item.GetKeyTail());
      return 0;
    }
  }
  // Next ends the loop at the last row and on a read error alike; this tells the two apart.
  return items.ReadFailed() ? 0 : 1;
}

// Every position is visited; a failed recipe walk fails the protocol once all positions were seen.
BOOL CKLSerialize::SerOutToWorklistStdd(const CFK& key) {
  AddToWorklist(key);
  if (!SerDbOpen(0x3F82)) return 0;
  CStddPosRec& positions = *m_stdd_pos;
  const bool newer = positions.GetLayoutMode() == 2;
  const CString name = key.GetLastPart() ? CString(key.GetLastPart()) : CString();
  const CString type(key.GetTypeChar()), provider = key.GetProvider();
  const BOOL ranged = newer ? positions.SetRange3(type.c_str(), provider.c_str(), name.c_str(), name.c_str())
                            : positions.SetRange1(name.c_str(), name.c_str());
  if (!ranged) {
    E1(kBrunokModule, "CKLSerialize::SerOutToWorklistStdd", 207, NameOf(10100003));
    return 0;
  }
  if (positions.IsEmpty()) return 1;
  // Collecting first means a read error is noticed before a single position has been added.
  std::vector<CFK> keys;
  for (BOOL more = positions.First(); more; more = positions.Next())
    keys.push_back(RowKey(positions.GetLayoutMode(), positions.FKType, positions.FKProvider, positions.Art,
                          positions.Gruppe, positions.Ident));
  if (positions.ReadFailed()) return 0;
  BOOL ok = 1;
  for (const CFK& item : keys) {
    // In the newer layout type 'R' decides alone; in the older one a code letter and art '0' must
    // meet. Type 'b' with art '0' is thus a recipe just in the older layout.
    const bool recipe = newer ? item.GetTypeChar() == 'R' : IsCodeType(item.GetTypeChar()) && item.GetArtChar() == '0';
    // The call stands left of the && so that it runs even when ok is already 0; swapped, later
    // recipes would be skipped.
    if (recipe)
      ok = SerOutToWorklistRecipe(item) && ok;
    else
      AddToWorklist(item);
  }
  return ok;
}

// A key with a version yields the foods of that one session, a key without one those of all the
// client's sessions. If the session table can't be opened or ranged, the result is empty, not an
// error.
std::vector<CFK> CKLSerialize::PlannedFoods(HWND owner, const CFK& key) {
  std::vector<CFK> planned;
  if (!IsBlankText(key.GetVersion())) {
    CollectPlanFoodKeys(owner, key, planned);
    return planned;
  }
  // A session table of its own, so the range set here leaves m_sitzung alone.
  CSitzungRec sessions(0);
  if (sessions.IsOpen() && ClientParts::Of(key).RangeOn(sessions) && !sessions.IsEmpty())
    for (BOOL more = sessions.First(); more; more = sessions.Next()) CollectPlanFoodKeys(owner, sessions, planned);
  return planned;
}

// Every planned food is visited; a failed recipe walk fails the client.
BOOL CKLSerialize::WithPlannedFoods(const std::vector<CFK>& planned, BOOL running) {
  // An earlier failure is passed through, and no planned food is added.
  if (!running) return 0;
  BOOL ok = 1;
  for (const CFK& food : planned) {
    if (food.GetArtChar() == '0')
      ok = SerOutToWorklistRecipe(food) && ok;
    else
      AddToWorklist(food);
  }
  return ok;
}

// Planned foods are read before the shared tables are opened and added last. In between, the older
// layout takes one protocol and one range of rows for the client, the newer one goes session by
// session.
BOOL CKLSerialize::SerOutToWorklistCust(HWND owner, const CFK& key) {
  const std::vector<CFK> planned = PlannedFoods(owner, key);
  AddToWorklist(key);
  if (!SerDbOpen(0x3F81)) return 0;
  CKundeRec& clients = *m_kunde;
  CVerzehrRec& rows = *m_verzehr;
  const char* function = "CKLSerialize::SerOutToWorklistCust";
  const bool newer = clients.GetLayoutMode() == 2;
  const CString ident = key.GetVersionedIdent(), type(key.GetTypeChar()), provider = key.GetProvider();
  const BOOL found = !clients.IsEmpty() && (newer ? clients.FindKey3(type.c_str(), provider.c_str(), ident.c_str())
                                                  : clients.FindKey1(ident.c_str()));
  if (!found) {
    E2(kBrunokModule, function, 206, NameOf(10100000), ident);
    return 0;
  }
  // Expects the range on rows to be set. There are two ways to fail: false for a read error,
  // running set to 0 for a failed recipe, which also leaves out the remaining rows.
  auto walk_rows = [&](BOOL& running) -> bool {
    std::vector<CFK> keys;
    if (!rows.IsEmpty())
      for (BOOL more = rows.First(); more; more = rows.Next())
        keys.push_back(RowKey(rows.GetLayoutMode(), rows.FKType, rows.FKProvider, rows.Art, rows.Gruppe, rows.Ident));
    if (rows.ReadFailed()) return false;
    for (const CFK& item : keys) {
      const bool recipe =
          newer ? item.GetTypeChar() == 'R' : IsCodeType(item.GetTypeChar()) && item.GetArtChar() == '0';
      if (!recipe) {
        AddToWorklist(item);
      } else if (!SerOutToWorklistRecipe(item)) {
        running = 0;
        break;
      }
    }
    return true;
  };
  BOOL running = 1;
  if (!newer) {
    if (!IsBlankText(clients.PlanOrdner)) {
      CFK protocol;
      // The last 14 characters name the protocol: from 17 characters the first three are dropped.
      protocol.SetParts('g', nullptr, clients.PlanOrdner.Right(14), nullptr);
      running = SerOutToWorklistStdd(protocol);
    }
    if (!rows.SetRange1(ident.c_str(), ident.c_str())) {
      E1(kBrunokModule, function, 207, NameOf(10100001));
      return 0;
    }
    if (!running) return 0;
    if (!walk_rows(running)) return 0;
    rows.ResetRange();
    return WithPlannedFoods(planned, running);
  }
  CSitzungRec& sessions = *m_sitzung;
  const CString version = key.GetVersion();
  // With a version the range narrows to that session; if it is empty or starts with a space, all
  // sessions of the client are taken.
  const bool one_session = !version.IsEmpty() && version[0] != ' ';
  const BOOL ranged =
      one_session ? sessions.SetRange4(type.c_str(), provider.c_str(), ident.c_str(), version.c_str(), version.c_str())
                  : sessions.SetRange3(type.c_str(), provider.c_str(), ident.c_str(), ident.c_str());
  if (!ranged) {
    E1(kBrunokModule, function, 207, NameOf(10100001));
    return 0;
  }
  std::vector<std::pair<CString, CFK>> visits;  // session number, its protocol key
  if (!sessions.IsEmpty())
    for (BOOL more = sessions.First(); more; more = sessions.Next()) {
      // Without a protocol name the key stays as constructed, and its type character 0 tells the
      // loop below that there is no protocol to walk.
      CFK protocol;
      if (!IsBlankText(sessions.StddName))
        protocol.SetPartsChecked(sessions.StddFKType, sessions.StddFKProvider, sessions.StddName, nullptr);
      visits.emplace_back(sessions.Sitzungs_Nr, protocol);
    }
  // Asked before the range is reset, but acted on after the visits, so sessions read before the
  // error still contribute their keys.
  const bool session_error = sessions.ReadFailed();
  sessions.ResetRange();
  for (const auto& [number, protocol] : visits) {
    if (protocol.GetTypeChar() != 0) running = SerOutToWorklistStdd(protocol);
    if (running && rows.SetRange4(type.c_str(), provider.c_str(), ident.c_str(), number.c_str(), number.c_str())) {
      if (!walk_rows(running)) return 0;
      rows.ResetRange();
    }
  }
  if (session_error) return 0;
  return WithPlannedFoods(planned, running);
}

// Walks the recipes of one group. The older layout has no provider in its range, so there the
// provider argument has no effect.
BOOL CKLSerialize::SerOutToWorklistOneRG(const CString& provider, char group) {
  if (!SerDbOpen(kPartRecipe)) return 0;
  CRezRezRec& recipes = *m_rez_rez;
  const CString letter(group);
  const char* function = "CKLSerialize::SerOutToWorklistOneRG";
  const BOOL ranged = recipes.GetLayoutMode() == 2
                          ? recipes.SetRange4("R", provider.c_str(), "0", letter.c_str(), letter.c_str())
                          : recipes.SetRange2("0", letter.c_str(), letter.c_str());
  if (!ranged) {
    E1(kBrunokModule, function, 207, NameOf(100003));
    return 0;
  }
  std::vector<CFK> keys;
  if (!recipes.IsEmpty())
    for (BOOL more = recipes.First(); more; more = recipes.Next())
      keys.push_back(RowKey(recipes.GetLayoutMode(), recipes.FKType, recipes.FKProvider, recipes.Art, recipes.Gruppe,
                            recipes.Ident));
  if (!recipes.ResetRange()) {
    E1(kBrunokModule, function, 207, NameOf(100003));
    return 0;
  }
  // Unlike the protocol walk, this stops at the first recipe that fails.
  for (const CFK& key : keys)
    if (!SerOutToWorklistRecipe(key)) return 0;
  return 1;
}

BOOL CKLSerialize::SerOutToWorklistAllRecipe() {
  if (!SerDbOpen(kPartRecipe)) return 0;
  CRezRezRec& recipes = *m_rez_rez;
  writing_.Allot(0.3, collecting_);
  // The total is an upper bound, as recipes with art "$" are left out below: with 20 of those
  // among 500 records, 480 steps are counted.
  collecting_.SetCount(0, recipes.GetRecordCount());
  std::vector<CFK> keys;
  if (!recipes.IsEmpty())
    for (BOOL more = recipes.First(); more; more = recipes.Next())
      if (recipes.Art != "$")
        keys.push_back(RowKey(recipes.GetLayoutMode(), recipes.FKType, recipes.FKProvider, recipes.Art, recipes.Gruppe,
                              recipes.Ident));
  if (recipes.ReadFailed()) return 0;
  for (const CFK& key : keys) {
    // A 0 from Message ends the collecting before this recipe is added.
    if (!Message(CString("Vorbereiten: ") + key.GetKeyText(), collecting_.GetPosition())) return 0;
    if (!SerOutToWorklistRecipe(key)) return 0;
    collecting_.CountDone(0);
  }
  return 1;
}
