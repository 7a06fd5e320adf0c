// The lists of the selection dialogs: standard protocols, the positions of one with their portion data, and
// all sessions with marks for their consumption and plan. Every table is read only; a failed look-up
// leaves its default and never ends a list.

#include "brunok/selection_lists.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>

#include "clients/client_name.h"
#include "clients/session_operations.h"
#include "core/module_tag.h"
#include "framework/cstring.h"
#include "nutrients/food_keys.h"
#include "protocols/consumption_protocol.h"
#include "protocols/entry_list.h"
#include "protocols/standard_table.h"
#include "records/client_recs.h"
#include "records/food_extension_recs.h"
#include "records/food_table_views.h"
#include "records/recipe_recs.h"
#include "records/search_recs.h"
#include "records/unit_recs.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"

// The receivers read the portion record by these offsets.
static_assert(offsetof(StddPosPortion, Grams) == 56);
static_assert(offsetof(StddPosPortion, ServingNumber) == 116);
static_assert(offsetof(StddPosPortion, TextA) == 128);
// The four texts must fill 74 bytes without a gap, from offset 128 up to 202. Changing the length
// of one of them breaks the build here instead of shifting what the receivers read.
static_assert(offsetof(StddPosPortion, UnitPlural) + sizeof(StddPosPortion::UnitPlural) -
                  offsetof(StddPosPortion, TextA) ==
              74);

namespace {

constexpr LONG kFoodTableIndex = 103004;
constexpr LONG kCodeTagText = 600002;
constexpr int kNameLength = 8;
// Plan data of this size or less holds no plan items.
constexpr DWORD kEmptyPlanBytes = 136;

template <size_t size>
void CopyCut(char (&target)[size], const CString& text) {
  const size_t length = std::min(static_cast<size_t>(text.GetLength()), size - 1);
  std::memcpy(target, text.c_str(), length);
  target[length] = '\0';
}

// The entry stays in a unique_ptr until a list takes it, so an exception on the way frees it.
std::unique_ptr<StddListEntry> KeyEntry(const CFK& key, const CString& text) {
  auto entry = std::make_unique<StddListEntry>();
  entry->Key = key;
  CopyCut(entry->Text, text);
  return entry;
}

// The entries carry the key alone, with an empty text. An empty table gives 0 and no list, while a
// table whose rows are all filtered out still gives 1.
LONG StddList(CPointerArray*& out) {
  CStddPlanRec plans(0);
  if (!plans.IsOpen() || plans.IsEmpty() || !plans.First()) return 0;
  EntryList<StddListEntry> list;
  do {
    const CFK key = ProtocolKeyOf(plans);
    const char type = key.GetTypeChar();
    if ((type == 'S' || type == 'g') && key.IsIdentAlnum(kNameLength)) list.Add(KeyEntry(key, CString()));
  } while (plans.Next());
  out = list.HandOut();
  return 1;
}

// The look-up tables of one position list, opened once for the whole list.
struct PortionLookups {
  CBlsKurzRec short_names;
  CBlsAendRec changes;
  CBlsKuRec units;
  CBlsSrvlRec servings;
  CBlsAnmlRec names;
  CBlsDatRec master;
  CRezRezRec recipes;
  CBlsExtSRec own_foods;
  // Read once per list, so that every position of it takes its name from the same source.
  BOOL new_features = KTGetNewFeatures();

  PortionLookups() {
    // Only this one column is selected, which is why OwnPortion reads the value at index 0.
    const char* gp[] = {"GP"};
    if (master.IsOpen() && master.SwitchIndexById(kFoodTableIndex, kCodeTagText)) master.SelectDataFields(1, gp);
  }

  // Later sources override earlier ones: "n.n." stands until a short name is found, and that gives
  // way to the alternate name with the position's number or, without the new features, to the
  // user's name if it is marked as changed.
  CString Name(const KeyParts& food, LONG name_number) {
    CString name = "n.n.";
    if (short_names.IsOpen() && FindByParts(short_names, short_names.GetLayoutMode(), food)) name = short_names.ST;
    if (new_features) {
      if (names.IsOpen() && names.FindKey6(food.type.c_str(), food.provider.c_str(), food.art.c_str(),
                                           food.gruppe.c_str(), food.ident.c_str(), &name_number))
        name = names.AlternateName;
    } else if (changes.IsOpen() && FindByParts(changes, changes.GetLayoutMode(), food) && changes.NameChanged) {
      name = changes.UserName;
    }
    return name;
  }

  // The grams of the food's own portion when the position names no serving of it; 0 when not found.
  double OwnPortion(const CFK& key, const KeyParts& food) {
    switch (key.GetTypeChar()) {
      case 'B':
        return master.IsOpen() && master.FindKey1(key.GetKeyTail().c_str()) ? master.GetDataFieldValue(0) : 0;
      case 'R':
        return recipes.IsOpen() && FindByParts(recipes, recipes.GetLayoutMode(), food) ? recipes.PortionAmount : 0;
      case 'X':
        return own_foods.IsOpen() && FindExtension(own_foods, food) ? own_foods.PortionAmount : 0;
      default:
        return 0;
    }
  }

  // Takes the grams from the serving the position names and falls back on the food's own portion
  // when there is none. ServingNumber keeps the stored number in both cases, while KitchenUnit and
  // the unit texts are set only for a serving that was found.
  std::unique_ptr<StddPosPortion> Portion(const CFK& key, const CStddPosRec& row) {
    auto portion = std::make_unique<StddPosPortion>();
    StddPosPortion& p = *portion;
    p.Key = key;
    p.ServingNumber = row.SvlNumber;
    p.NameNumber = row.NameNumber;
    const KeyParts food = FoodColumnsOf(row);
    // The search takes the number by address, so it gets a local copy instead of the field of the
    // const row.
    LONG serving = row.SvlNumber;
    if (servings.IsOpen() && servings.FindKey6(food.type.c_str(), food.provider.c_str(), food.art.c_str(),
                                               food.gruppe.c_str(), food.ident.c_str(), &serving)) {
      p.KitchenUnit = servings.UnitId;
      p.Grams = servings.Grams;
      LONG unit = servings.UnitId;
      if (units.IsOpen() && units.FindKey1(&unit)) {
        CopyCut(p.UnitSingular, units.Singular);
        CopyCut(p.UnitPlural, units.Plural);
      }
    } else {
      p.Grams = OwnPortion(key, food);
    }
    // The names cross over: FormulaB holds the minimum and goes to TextA, FormulaA holds the
    // maximum and goes to TextB.
    CopyCut(p.TextA, row.FormulaB);
    CopyCut(p.TextB, row.FormulaA);
    return portion;
  }
};

// Without a key no range is set, and the positions of all protocols are listed. The look-up tables
// are opened only once a first row is there, so an empty protocol costs nothing more.
LONG PositionList(const CFK* key, CPointerArray*& out) {
  CStddPosRec rows(0);
  if (!rows.IsOpen()) return 0;
  if (key && !RangeOnProtocol(rows, ProtocolParts::Of(*key))) return 0;
  if (rows.IsEmpty() || !rows.First()) return 0;
  PortionLookups lookups;
  EntryList<StddListEntry> list;
  do {
    const CFK food = FoodKeyOf(rows);
    // In a do-while loop, continue jumps to the condition, so the next row is still read and the
    // loop cannot hang on a food without a valid code.
    if (!food.IsValidCode()) continue;
    auto entry = KeyEntry(food, lookups.Name(FoodColumnsOf(rows), rows.NameNumber));
    entry->Number = rows.Position;
    // From here on the entry holds the portion as a raw pointer, and it must be released along
    // with the entry.
    entry->Portion = lookups.Portion(food, rows).release();
    list.Add(std::move(entry));
  } while (rows.Next());
  out = list.HandOut();
  return 1;
}

// Accepts 1 to 8 digits or capital letters: "AB12" passes, while "Ab12" and an empty text do not.
bool IsUpperAlnum(const CString& text) {
  if (text.IsEmpty() || text.GetLength() > kNameLength) return false;
  for (int i = 0; i < text.GetLength(); ++i) {
    const char c = text[i];
    if (!(c >= '0' && c <= '9') && !(c >= 'A' && c <= 'Z')) return false;
  }
  return true;
}

// For the types C and F the version part of the key decides, for d the ident; sessions of other
// types are not listed.
bool IsListedSession(const CFK& key) {
  switch (key.GetTypeChar()) {
    case 'C':
    case 'F':
      return IsUpperAlnum(key.GetVersion());
    case 'd':
      return key.IsIdentAlnum(kNameLength);
    default:
      return false;
  }
}

// A count stored in the session stands as it is; only one not above 0 is counted afresh.
CString Marks(const CSitzungRec& session, CVerzehrRec& entries) {
  LONG consumption = session.AnzahlVerzehr;
  LONG plan = session.AnzahlPlan;
  if (consumption <= 0) {
    // A negative count is set to 0 first, because the mark below tests only for nonzero and would
    // show -1 as "x" if the recount wrote nothing.
    consumption = 0;
    RefillSessionCounters(&consumption, nullptr, entries.IsOpen() ? &entries : nullptr, session);
  }
  if (plan <= 0) {
    plan = 0;
    RefillSessionCounters(nullptr, &plan, nullptr, session);
  }
  // Three entries and no plan give a tab followed by "x _".
  return CString("\t") + (consumption ? "x" : "_") + " " + (plan ? "x" : "_");
}

// Only type C takes its name from the client table; the others build a title from the session
// itself. A client that is not found leaves the name empty, and ClientList then omits the name
// column with its tab.
CString SessionName(const CSitzungRec& session, CKundeRec& clients) {
  CString name;
  if (session.FKType == "C") {
    if (clients.IsOpen() &&
        clients.FindKey3(session.FKType.c_str(), session.FKProvider.c_str(), session.Kunden_Nr.c_str()))
      BuildClientName(name, clients);
  } else {
    BuildSessionTitle(name, session);
  }
  return name;
}

LONG ClientList(bool plan_only, CPointerArray*& out) {
  CKundeRec clients(0);
  CSitzungRec sessions(0);
  CVerzehrRec entries(0);
  if (!sessions.IsOpen() || sessions.IsEmpty() || !sessions.First()) return 0;
  EntryList<StddListEntry> list;
  do {
    // Tested before the key is built and the name looked up, so skipped sessions cost little. A
    // plan of 136 bytes is left out, one of 137 is listed.
    if (plan_only && sessions.Plan.GetSize() <= kEmptyPlanBytes) continue;
    CFK key;
    // An empty type column becomes a blank, which IsListedSession rejects, so the first character
    // of an empty text is never read.
    key.SetParts(sessions.FKType.IsEmpty() ? ' ' : sessions.FKType[0], sessions.FKProvider.c_str(),
                 sessions.Kunden_Nr.c_str(), sessions.Sitzungs_Nr.c_str());
    if (!IsListedSession(key)) continue;
    const CString name = SessionName(sessions, clients);
    CString text = key.GetDisplayTextWithIdent() + Marks(sessions, entries);
    if (!name.IsEmpty()) text += CString("\t") + name;
    list.Add(KeyEntry(key, text));
  } while (sessions.Next());
  out = list.HandOut();
  return 1;
}

// The entry points clear the out pointer first, so that a failure hands out no list.
template <typename Work>
LONG BuildList(const char* name, CPointerArray** out, Work work) {
  // Work runs inside the guard with a reference to the caller's pointer and sets it only as its
  // last step, so a result of 0 leaves it null.
  return win::GuardExport(kBrunokModule, name, LONG{0}, [&] {
    if (!out) return LONG{0};
    *out = nullptr;
    return work(*out);
  });
}

}  // namespace

BRUNOK_API LONG KLGetStddList(CPointerArray** list) { return BuildList(__func__, list, StddList); }

BRUNOK_API LONG KLGetLMStddList(const CFK* key, CPointerArray** list) {
  return BuildList(__func__, list, [&](CPointerArray*& out) { return PositionList(key, out); });
}

BRUNOK_API LONG KLGetClientList(CPointerArray** list) {
  return BuildList(__func__, list, [](CPointerArray*& out) { return ClientList(false, out); });
}

BRUNOK_API LONG KLGetClientList_PlanOnly(CPointerArray** list) {
  return BuildList(__func__, list, [](CPointerArray*& out) { return ClientList(true, out); });
}

// One function serves the lists of all four getters, since each is built of StddListEntry; a list
// with another entry type must not be passed here. The result is 0 on success too and says nothing
// about the outcome.
BRUNOK_API LONG KLDelStddList(CPointerArray* list) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] {
    DeleteEntryList<StddListEntry>(list);
    return LONG{0};
  });
}
