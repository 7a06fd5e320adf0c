// Empty recipe groups and empty recipe or own-food categories deleted with their kind and group rows;
// client and plan categories deleted with every client, session, consumption record and measured value
// under them. Each export hands back what it deleted, kept until its clear-up or its next call.

#include <initializer_list>
#include <memory>
#include <type_traits>
#include <vector>

#include "brunok/recipe_editing.h"
#include "clients/client_rows.h"
#include "core/module_tag.h"
#include "core/rename_progress.h"
#include "core/write_unit.h"
#include "plans/plan_item_cache.h"
#include "progress/progress.h"
#include "recipes/category_rows.h"
#include "recipes/delete_protocol.h"
#include "recipes/ingredient_rows.h"
#include "records/food_extension_recs.h"
#include "records/recipe_recs.h"
#include "records/search_recs.h"
#include "win/export_guard.h"

namespace {

// Copies of deleted keys with the caller's view of them.
struct DeletedKeys {
  // The keys are held by pointer so that their addresses stay put when the vector grows; list
  // stores exactly those addresses.
  std::vector<std::unique_ptr<CFK>> keys;
  CPointerArray list;
  void Add(const CFK& key) {
    keys.push_back(std::make_unique<CFK>(key));
    list.Add(keys.back().get());
  }
};

// Groups and categories have separate holders, so the clear-up or next call of one export leaves
// the other's list valid.
std::unique_ptr<DeletedKeys>& DeletedGroups() {
  static std::unique_ptr<DeletedKeys> groups;
  return groups;
}
std::unique_ptr<DeletedKeys>& DeletedProviders() {
  static std::unique_ptr<DeletedKeys> providers;
  return providers;
}

// A null list gives no keys and null entries are skipped. The keys are copied by value, so the
// deletions no longer depend on the caller's list.
std::vector<CFK> KeysOf(const CPointerArray* list) {
  std::vector<CFK> keys;
  if (!list) return keys;
  for (int i = 0; i < list->GetCount(); ++i)
    if (const auto* key = static_cast<const CFK*>(list->GetAt(i))) keys.push_back(*key);
  return keys;
}

// One export's deletions as one unit of work, committed when it ends: a row that cannot be deleted keeps
// every row, and the list of what was deleted is empty then.
class WholeDeletion {
 public:
  // The deleted keys must outlive this object, because the destructor empties them when the unit
  // did not open or its commit failed.
  WholeDeletion(std::initializer_list<LONG> tables, DeletedKeys& deleted) : unit_(tables), deleted_(deleted) {}
  ~WholeDeletion() {
    if (unit_.IsOpen() && unit_.Commit()) return;
    deleted_.keys.clear();
    deleted_.list.RemoveAll();
  }
  WholeDeletion(const WholeDeletion&) = delete;
  WholeDeletion& operator=(const WholeDeletion&) = delete;
  BOOL IsOpen() const { return unit_.IsOpen(); }

 private:
  CWriteUnit unit_;
  DeletedKeys& deleted_;
};

BOOL RangeOnCategory(CBDETCursor& rows, const KeyParts& p) {
  return rows.SetRange2(p.type.c_str(), p.provider.c_str(), p.provider.c_str());
}
BOOL RangeOnKind(CBDETCursor& rows, const KeyParts& p, const CString& art) {
  return rows.SetRange3(p.type.c_str(), p.provider.c_str(), art.c_str(), art.c_str());
}

// First is taken anew each time because a deleted row has left the range. A failed delete ends the
// loop, which would otherwise meet the same row forever.
void DeleteAllInRange(CBDETCursor& rows) {
  while (!rows.IsEmpty() && rows.First() && rows.Delete()) {
  }
  rows.ResetRange();
}

void DeleteGroups(const std::vector<CFK>& keys, DeletedKeys& deleted) {
  // Declared before the cursors and so destroyed after them: C++ destroys locals in reverse order,
  // so the commit runs once the record objects are gone. Moving this line below them would reverse
  // that.
  const WholeDeletion whole({kRecipeGroupTable, kSearchGroupTable, kSearchKindTable}, deleted);
  if (!whole.IsOpen()) return;
  CRezGrpRec groups(1);
  CGruppenRec search_groups(1);
  CArtenRec kinds(1);
  CRezRezRec recipes(0);
  if (!groups.IsOpen() || !search_groups.IsOpen() || !kinds.IsOpen() || !recipes.IsOpen()) return;
  for (const CFK& key : keys) {
    const KeyParts p = RecipeParts(key);
    if (!recipes.SetRange4(p.type.c_str(), p.provider.c_str(), p.art.c_str(), p.gruppe.c_str(), p.gruppe.c_str()))
      continue;
    const bool holds_recipes = !recipes.IsEmpty();
    recipes.ResetRange();
    if (holds_recipes) continue;
    // Only the recipe-group row decides whether the key is reported; the search rows are looked up
    // on their own and may be missing.
    if (FindGroupRow(groups, p) && groups.Delete()) deleted.Add(key);
    // The kind goes with its last group. If kind K has the empty groups 1 and 2 and both keys are
    // given, deleting 1 leaves one row and K stays; deleting 2 leaves none and K's row is deleted
    // too.
    if (FindGroupRow(search_groups, p) && search_groups.Delete() && RangeOnKind(search_groups, p, p.art)) {
      const bool kind_empty = search_groups.IsEmpty();
      search_groups.ResetRange();
      if (kind_empty && FindKindRow(kinds, p, p.art)) kinds.Delete();
    }
  }
}

// An empty recipe or own-food category with its kind and group rows: those of the key's kind, or all of
// them when the key names no kind.
template <typename Contents>
void DeleteFoodProviders(const std::vector<CFK>& keys, bool recipe_groups, DeletedKeys& deleted) {
  const WholeDeletion whole({kCategoryTable, kSearchKindTable, kSearchGroupTable, kRecipeGroupTable}, deleted);
  if (!whole.IsOpen()) return;
  CProviderRec providers(1);
  CArtenRec kinds(1);
  CGruppenRec search_groups(1);
  CRezGrpRec groups(1);
  Contents contents(0);
  if (!providers.IsOpen() || !kinds.IsOpen() || !search_groups.IsOpen() || !groups.IsOpen() || !contents.IsOpen())
    return;
  for (const CFK& key : keys) {
    const KeyParts p = RecipeParts(key);
    // Contents is the table of recipes or own foods; one record anywhere in the category keeps it,
    // even when the key names only one kind.
    if (!RangeOnCategory(contents, p)) continue;
    const bool holds_foods = !contents.IsEmpty();
    contents.ResetRange();
    if (holds_foods) continue;
    // Position 8 of the key text holds the kind. A terminator there is read as a blank, so a short
    // key and a blank kind both mean every kind, while a K restricts the clearing to kind K.
    const CString art = CString(key.m_text[8] ? key.m_text[8] : ' ');
    const bool one_kind = art != " ";
    const auto clear = [&](CBDETCursor& rows) {
      if (one_kind ? RangeOnKind(rows, p, art) : RangeOnCategory(rows, p)) DeleteAllInRange(rows);
    };
    clear(kinds);
    if (recipe_groups) clear(groups);
    clear(search_groups);
    if (!FindCategoryRow(providers, p) || !providers.Delete()) continue;
    CFK made;
    // A type or provider that is empty or blank cannot form a full key, so the entry becomes a
    // blank key of type b.
    if (p.type.IsEmpty() || p.type[0] == ' ' || p.provider.IsEmpty() || p.provider[0] == ' ')
      made.SetFromText("       ", 'b');
    else
      made.SetParts(p.type[0], p.provider.c_str(), "       ", "    ");
    deleted.Add(made);
  }
}

CFK OwnerKey(const CString& type, const CString& provider, const CString& number, const CString& session) {
  CFK key;
  // Without a usable type or provider the key is made from the number alone, and the session is
  // dropped. Otherwise an empty session becomes four blanks, the width of that part.
  if (type.IsEmpty() || type[0] == ' ' || provider.IsEmpty() || provider[0] == ' ')
    key.SetFromText(number.c_str(), 'b');
  else
    key.SetParts(type[0], provider.c_str(), number.c_str(), session.IsEmpty() ? "    " : session.c_str());
  return key;
}

struct Steps {
  LONG show = 0, total = 0, position = 0;
  void Step(const CFK& key) { ShowRenameProgress(show, ++position, total, "", &key, nullptr); }
};

LONG CountCategory(CBDETCursor&& rows, const KeyParts& p) {
  return rows.IsOpen() && RangeOnCategory(rows, p) ? rows.GetRecordCount() : 0;
}

// Every record of the category, a progress step each; the sessions deleted are noted.
template <typename Rec>
void DeleteCategoryRows(const KeyParts& p, Steps* steps, std::vector<CFK>* sessions) {
  Rec rows(1);
  if (!rows.IsOpen() || !RangeOnCategory(rows, p)) return;
  while (!rows.IsEmpty() && rows.First()) {
    if constexpr (!std::is_same_v<Rec, CZIndiSelRec> && !std::is_same_v<Rec, CZIndiDatRec>) {
      const CFK owner = OwnerKey(p.type, p.provider, NumberOf(rows), SessionOf(rows));
      if (steps) steps->Step(owner);
      if (sessions) sessions->push_back(owner);
    }
    // Going on after a failure would fetch the same first row without end.
    if (!rows.Delete()) break;
  }
}

// Each key is deleted under its own type, so that a list of client and plan categories deletes each
// one's rows.
void DeleteClientProviders(HWND window, const std::vector<CFK>& keys, DeletedKeys& deleted) {
  const WholeDeletion whole({kVerzehrTable, kSitzungTable, kKundeTable, kZIndiSelTable, kZIndiDatTable, kCategoryTable},
                            deleted);
  if (!whole.IsOpen()) return;
  std::vector<KeyParts> parts;
  for (const CFK& key : keys) parts.push_back(RecipeParts(key));
  Steps steps;
  for (const KeyParts& p : parts)
    steps.total += CountCategory(CVerzehrRec(0), p) + CountCategory(CSitzungRec(0), p) + CountCategory(CKundeRec(0), p);
  // One step more for each category, taken below even if its row is missing, so that the position
  // can reach the total. With 3 consumption records, 2 sessions, 4 clients and 1 category the
  // total is 10 and no bar opens; 11 opens one.
  steps.total += static_cast<LONG>(keys.size());
  LastProgressPercent() = -1;
  const bool bar = steps.total > 10;
  if (bar) {
    KDProgressBarInit(window, 0, "Kategorie l\xF6schen", keys.front().GetTypeChar() == 'F' ? "Pl\xE4ne:" : "Klienten:");
    steps.show = 1;
  }
  std::vector<CFK> sessions;
  for (const KeyParts& p : parts) DeleteCategoryRows<CVerzehrRec>(p, &steps, nullptr);
  for (const KeyParts& p : parts) DeleteCategoryRows<CSitzungRec>(p, &steps, &sessions);
  for (const KeyParts& p : parts) DeleteCategoryRows<CKundeRec>(p, &steps, nullptr);
  // Measured values go with their clients, so that a later client of the same number starts without them.
  for (const KeyParts& p : parts) {
    DeleteCategoryRows<CZIndiSelRec>(p, nullptr, nullptr);
    DeleteCategoryRows<CZIndiDatRec>(p, nullptr, nullptr);
  }
  // Handed over while the unit is still open: it commits when whole is destroyed at the end of
  // this function.
  for (const CFK& session : sessions) plan_cache::RemoveSessionOnCommit(session);
  CProviderRec providers(1);
  for (const KeyParts& p : parts) {
    if (FindCategoryRow(providers, p) && providers.Delete()) {
      CFK made;
      made.SetParts(p.type.IsEmpty() ? 'b' : p.type[0], p.provider.c_str(), "        ", "    ");
      deleted.Add(made);
    }
    steps.Step(OwnerKey(p.type, p.provider, "        ", ""));
  }
  if (bar) KDProgressBarDestroy();
}

}  // namespace

// ---- exports ----

BRUNOK_API CPointerArray* KLDeleteGroups(const CPointerArray* keys) {
  return win::GuardExport(kBrunokModule, __func__, static_cast<CPointerArray*>(nullptr), [&]() -> CPointerArray* {
    auto& deleted = DeletedGroups();
    // Replacing the holder frees the list of the previous call, so a pointer from that call is
    // dead from here on.
    deleted = std::make_unique<DeletedKeys>();
    const std::vector<CFK> groups = KeysOf(keys);
    if (!groups.empty()) DeleteGroups(groups, *deleted);
    return &deleted->list;
  });
}

BRUNOK_API void KLDeleteGroupsClearUp() {
  win::GuardExport(kBrunokModule, __func__, 0, [&] {
    DeletedGroups().reset();
    return 0;
  });
}

BRUNOK_API CPointerArray* KLDeleteProvider(HWND window, const CPointerArray* keys) {
  return win::GuardExport(kBrunokModule, __func__, static_cast<CPointerArray*>(nullptr), [&]() -> CPointerArray* {
    auto& deleted = DeletedProviders();
    deleted = std::make_unique<DeletedKeys>();
    const std::vector<CFK> providers = KeysOf(keys);
    if (providers.empty()) return &deleted->list;
    // The first key picks the path for the whole list, so recipe and own-food keys must not be
    // mixed in one call. Any other type deletes nothing and yields an empty list, not a null
    // pointer.
    switch (providers.front().GetTypeChar()) {
      case 'R':
        DeleteFoodProviders<CRezRezRec>(providers, true, *deleted);
        break;
      case 'X':
        DeleteFoodProviders<CBlsExtSRec>(providers, false, *deleted);
        break;
      case 'C':
      case 'F':
        DeleteClientProviders(window, providers, *deleted);
        break;
      default:
        break;
    }
    return &deleted->list;
  });
}

BRUNOK_API void KLDeleteProviderClearUp() {
  win::GuardExport(kBrunokModule, __func__, 0, [&] {
    DeletedProviders().reset();
    // This also ends a prepared recipe or own-food deletion: asking afterwards returns -1 until
    // the next prepare.
    FreeDeleteProtocol();
    return 0;
  });
}
