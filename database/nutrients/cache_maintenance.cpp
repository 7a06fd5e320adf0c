// Keeping LMCACHE: marking entries dirty through everything that contains a changed food, giving an entry
// a new key or name, deleting entries, and the full rebuild. The marks of one change and the rebuild are
// each one unit of work on LMCACHE.

#include <set>
#include <string>

#include "core/bde_database.h"
#include "dbengine/unit_of_work.h"
#include "framework/host_path.h"
#include "nutrients/food_keys.h"
#include "nutrients/nutrient_cache.h"
#include "records/client_recs.h"
#include "records/food_extension_recs.h"
#include "records/protocol_recs.h"
#include "records/recipe_recs.h"
#include "tamsil/tamsil.h"

namespace {

constexpr LONG kLmCacheTable = 102003;

bool IsSessionKey(char type) { return (type >= 'C' && type <= 'H') || type == 'd'; }

std::string TextOf(const CFK& key) { return std::string(key.m_text, CFK::kTextSize - 1); }

// The writes of one operation on LMCACHE as one unit of work. When no unit can begin (another one of the
// process is open), the writes commit one by one as they go.
class CacheUnit {
 public:
  explicit CacheUnit(bool writes) {
    if (!writes) return;
    char path[261] = {};
    KTGetTrueTableName(kLmCacheTable, path);
    dbengine::UnitOfWork::Begin({framework::HostPath(path)}, unit_);
  }
  bool Active() const { return unit_ != nullptr; }
  // Commits when the work succeeded, else rolls it all back; the work's result, 0 when the commit failed.
  LONG Finish(LONG result) {
    if (!unit_) return result;
    std::unique_ptr<dbengine::UnitOfWork> unit = std::move(unit_);
    if (!result) {
      unit->Rollback();
      return 0;
    }
    return CBDEDatabase::Instance().Check(unit->Commit()) ? result : 0;
  }

 private:
  std::unique_ptr<dbengine::UnitOfWork> unit_;
};

// Marks the entries of everything that contains a key: the consumption of every client that lists it and
// every recipe that has it as an ingredient, then, from each such recipe, what contains that recipe. Each
// recipe is visited once, whether or not it has an entry or one already dirty.
class DirtyMarking {
 public:
  DirtyMarking(CLmCacheRec& marks, CVerzehrRec& rows, CRezZutRec& ingredients)
      : marks_(marks), rows_(rows), ingredients_(ingredients) {}

  // A clean entry becomes dirty; 1 also when there is none or it is dirty already.
  BOOL Mark(const CFK& key) {
    if (!marks_.Find(key) || marks_.Dirty) return 1;
    marks_.Dirty = 1;
    return marks_.Modify();
  }

  BOOL Propagate(const CFK& key) {
    const KeyParts parts = PartsOf(key);
    std::vector<CFK> owners;
    if (!RangeOverParts(rows_, rows_.GetLayoutMode(), parts)) return 0;
    for (BOOL row = rows_.First(); row; row = rows_.Next()) {
      CFK owner;
      if (rows_.GetLayoutMode() == 2)
        owner.SetPartsChecked(rows_.OwnerType, rows_.OwnerProvider, rows_.OwnerNumber,
                              rows_.OwnerSession.IsEmpty() ? "    " : rows_.OwnerSession.c_str());
      else
        owner.SetFromText(rows_.OwnerNumber, 'd');
      owners.push_back(owner);
    }
    for (const CFK& owner : owners)
      if (!Mark(owner)) return 0;

    std::vector<CFK> recipes;
    const LONG layout = ingredients_.GetLayoutMode();
    if (!RangeOverParts(ingredients_, layout, parts)) return 0;
    for (BOOL row = ingredients_.First(); row; row = ingredients_.Next()) {
      const CFK recipe = KeyOfColumns(layout, ingredients_.FKType, ingredients_.FKProvider, ingredients_.Art,
                                      ingredients_.Gruppe, ingredients_.Ident);
      if (visited_.insert(TextOf(recipe)).second) recipes.push_back(recipe);
    }
    for (const CFK& recipe : recipes)
      if (!Mark(recipe) || !Propagate(recipe)) return 0;
    return 1;
  }

 private:
  CLmCacheRec& marks_;
  CVerzehrRec& rows_;
  CRezZutRec& ingredients_;
  std::set<std::string> visited_;
};

}  // namespace

LONG CFSFDNutrientCache::DirtyFK(const CFK& key) {
  if (!value_count_) return 0;
  CacheUnit unit(cache_mode_ != 0);
  LONG result = 0;
  {
    CLmCacheRec marks(cache_mode_ != 0);
    if (!marks.IsOpen()) return unit.Finish(0);
    if (IsSessionKey(key.GetTypeChar())) {
      // A protocol is contained in nothing: its own entry alone; 0 when it was dirty already.
      if (!marks.Find(key))
        result = 1;
      else if (!marks.Dirty) {
        marks.Dirty = 1;
        result = marks.Modify();
      }
    } else {
      CVerzehrRec rows;
      CRezZutRec ingredients;
      if (rows.SwitchIndex("AGI_Index", nullptr) && ingredients.SwitchIndex("AGI_Index", nullptr)) {
        DirtyMarking marking(marks, rows, ingredients);
        result = marking.Propagate(key) && marking.Mark(key);
      }
    }
  }
  return unit.Finish(result);
}

LONG CFSFDNutrientCache::ChangeFK(const CFK& old_key, const CFK& new_key) {
  if (!value_count_) return 0;
  if (!entry_cursor_->Find(old_key)) return 1;
  entry_cursor_->Schluessel = new_key;
  return entry_cursor_->Modify();
}

LONG CFSFDNutrientCache::ChangeNameFK(const CFK& key, const char* name) {
  if (!name) return 1;
  if (!value_count_) return 0;
  if (!entry_cursor_->Find(key)) return 1;
  entry_cursor_->Name = CString(name).Left(kCacheNameLength);
  return entry_cursor_->Modify();
}

LONG CFSFDNutrientCache::DeleteFK(const CFK& key) {
  if (!value_count_) return 0;
  unstored_.erase(TextOf(key));
  if (!entry_cursor_->Find(key)) return 1;
  return entry_cursor_->Delete();
}

LONG CFSFDNutrientCache::EmptyCacheTable() {
  if (!value_count_) return 1;
  unstored_.clear();
  entry_cursor_->DeleteAll();
  return entry_cursor_->IsEmpty() ? 0 : 1;
}

void CFSFDNutrientCache::ReopenCacheCursors() {
  const BOOL writable = cache_mode_ != 0;
  entry_cursor_ = std::make_unique<CLmCacheRec>(writable);
  lookup_cursor_ = std::make_unique<CLmCacheRec>(0);
  result_cursor_ = std::make_unique<CLmCacheRec>(writable);
  if (!entry_cursor_->IsOpen() || !lookup_cursor_->IsOpen() || !result_cursor_->IsOpen()) value_count_ = 0;
}

LONG CFSFDNutrientCache::RebuildAll() {
  if (!value_count_) return 0;
  CacheUnit unit(cache_mode_ != 0);
  // Inside the unit the cursors must be its own, so that each build finds the entries built before it.
  if (unit.Active()) ReopenCacheCursors();
  if (!value_count_) return unit.Finish(0);
  unstored_.clear();
  entry_cursor_->DeleteAll();

  {
    CBlsExtSRec names;
    CBlsExtIRec values;
    for (BOOL row = names.First(); row; row = names.Next())
      if (!BuildExtensionEntry(names, values)) break;
  }
  {
    // The walk has a cursor of its own: the evaluation moves the recipe cursor through nested recipes.
    CRezRezRec walk;
    CRezRezRec recipes;
    CRezZutRec ingredients;
    CBlsExtSRec names;
    CBlsExtIRec values;
    for (BOOL row = walk.First(); row; row = walk.Next()) {
      if (walk.Art == "$") continue;  // the table's head record is no recipe
      const KeyParts parts{walk.FKType, walk.FKProvider, walk.Art, walk.Gruppe, walk.Ident};
      const CFK key =
          KeyOfColumns(walk.GetLayoutMode(), walk.FKType, walk.FKProvider, walk.Art, walk.Gruppe, walk.Ident);
      if (StateOn(*entry_cursor_, key) == EntryState::clean) continue;
      entry_cursor_->ClearValues();
      if (FindByParts(recipes, recipes.GetLayoutMode(), parts))
        NutrientsFromOneRecipe(recipes, ingredients, names, values, nullptr);
    }
  }
  {
    CKundeRec clients;
    CVerzehrRec rows;
    CBlsExtSRec names;
    CBlsExtIRec values;
    CRezRezRec recipes;
    CRezZutRec ingredients;
    std::unique_ptr<CSitzungRec> sessions;
    if (clients.GetLayoutMode() == 2) sessions = std::make_unique<CSitzungRec>();
    for (BOOL client = clients.First(); client; client = clients.Next()) {
      if (!sessions) {
        ConsumptionTotals(clients, rows, recipes, ingredients, names, values, nullptr);
        continue;
      }
      const char* number = clients.Kunden_Nr.c_str();
      if (!sessions->SetRange3(clients.FKType.c_str(), clients.FKProvider.c_str(), number, number)) continue;
      for (BOOL session = sessions->First(); session; session = sessions->Next())
        ConsumptionTotals(clients, rows, recipes, ingredients, names, values, sessions->Sitzungs_Nr.c_str());
    }
  }
  const LONG filled = entry_cursor_->IsEmpty() ? 0 : 1;
  const bool reopen = unit.Active();
  const LONG result = unit.Finish(1) ? filled : 0;
  // The unit's cursors end with it.
  if (reopen) ReopenCacheCursors();
  return result;
}
