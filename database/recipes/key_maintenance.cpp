/*
 * Finds, rewrites and removes the rows that hold a foodstuff key, in tables whose layout 2 has
 * type and provider columns beside the three code columns. A key is split once into these columns;
 * a move then finds a row under the old key, writes the new columns and searches again until none
 * is left. The exports build keys from texts and run the work on one shared worker kept from a
 * begin to an end call, or on a temporary one. Methods that find the cursors closed open and close
 * them themselves, and leave cursors open that were open before.
 */
#include "recipes/key_maintenance.h"

#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "brunok/key_maintenance.h"
#include "core/module_tag.h"
#include "frame/status_text.h"
#include "plans/plan_item_tests.h"
#include "plans/plan_key_changes.h"
#include "progress/progress.h"
#include "records/food_extension_recs.h"
#include "records/protocol_recs.h"
#include "records/recipe_recs.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"

namespace {

constexpr const char* kTraceTag = "Z_BDE_F";
constexpr LONG kFoodIndexText = 600000;
constexpr int kPlanTextRoom = 32;

// The zero character needs its own test, because strchr also finds the terminator of the string
// and would report a key without a type as having a tail.
bool HasTail(const CFK& key) {
  const char type = key.GetTypeChar();
  return type != '\0' && std::strchr("?BRUXb", type);
}

// The columns a key is searched and written by.
struct SearchValues {
  CString type, provider, art, gruppe, ident;

  // The tail is cut into one character, one character and the rest: "C132000" gives art "C",
  // gruppe "1" and ident "32000". For a type without a tail the three columns stay empty.
  explicit SearchValues(const CFK& key) {
    type = CString(key.GetTypeChar());
    provider = key.GetProvider();
    if (HasTail(key)) {
      const CString tail = key.GetKeyTail();
      art = tail.Left(1);
      gruppe = tail.Mid(1, 1);
      ident = tail.Mid(2);
    }
  }
  // Outside layout 2 the rows hold neither type nor provider, so two keys that differ only there
  // count as the same.
  bool SameIn(LONG layout, const SearchValues& other) const {
    const bool tail = art == other.art && gruppe == other.gruppe && ident == other.ident;
    return layout == 2 ? tail && type == other.type && provider == other.provider : tail;
  }
};

// The order of the values has to match the cursor's current index. OpenCursors therefore puts
// ingredients, consumption and positions on the food index before they are searched here.
BOOL FindFood(CBDETCursor& cursor, LONG layout, const SearchValues& v) {
  if (layout == 2)
    return cursor.FindKey5(v.type.c_str(), v.provider.c_str(), v.art.c_str(), v.gruppe.c_str(), v.ident.c_str());
  return cursor.FindKey3(v.art.c_str(), v.gruppe.c_str(), v.ident.c_str());
}

// The key a row's columns name, as the consumption rows rebuild it.
CFK RebuiltKey(LONG layout, const CString& type, const CString& provider, const CString& joined) {
  // Comparing this result with the key that was meant shows whether a table's columns can hold
  // that key without loss.
  CFK key;
  if (layout == 2)
    key.SetPartsChecked(type.c_str(), provider.c_str(), joined.c_str(), "    ");
  else
    key.SetFromText(joined.c_str(), 'b');
  return key;
}

template <typename Rec>
void Assign(Rec& rec, LONG layout, const SearchValues& v) {
  if (layout == 2) rec.FKType = v.type, rec.FKProvider = v.provider;
  rec.Art = v.art, rec.Gruppe = v.gruppe, rec.Ident = v.ident;
}

// Ingredient rows carry two keys: the Z columns name the ingredient, the plain ones the recipe.
// Only the ingredient's columns may change here.
void AssignIngredient(CRezZutRec& rec, LONG layout, const SearchValues& v) {
  if (layout == 2) rec.ZFKType = v.type, rec.ZFKProvider = v.provider;
  rec.ZArt = v.art, rec.ZGruppe = v.gruppe, rec.ZIdent = v.ident;
}

// Rewrites every row holding the old key until none is left; a layout that cannot tell the two keys
// apart has nothing to rewrite (and would find the same row for ever).
template <typename Rec, typename Write, typename Check>
LONG MoveRows(Rec& rows, const SearchValues& from, const SearchValues& to, LONG failure, Write write, Check check) {
  const LONG layout = rows.GetLayoutMode();
  if (from.SameIn(layout, to)) return 0;
  // Each Modify takes the row out of the searched key, so a fresh search finds the next one.
  // Stepping on with Next instead would depend on where the changed row now stands in the index.
  while (FindFood(rows, layout, from)) {
    write(rows, layout, to);
    if (!rows.Modify() || !check(rows, layout)) return failure;
  }
  return 0;
}

}  // namespace

CFK KeyFromTexts(const char* type, const char* provider, const char* ident) {
  CFK key;
  // Only a type and a provider that are both given and do not start with a blank make a full key.
  // Otherwise a key of type 'b' is built from the ident alone.
  if (type && provider && *type && *provider && *type != ' ' && *provider != ' ') {
    key.SetParts(*type, provider, ident, "    ");
    return key;
  }
  std::memset(key.m_text, ' ', 15);
  key.m_text[15] = '\0';
  key.m_text[0] = 'b';
  key.m_type = 'b';
  // The ident is right-aligned in 15 characters and cut to its first 7: "123" lands on positions
  // 12 to 14, a full seven characters on 8 to 14. A null ident has length 0 and leaves the
  // positions blank.
  const std::size_t length = ident ? std::min<std::size_t>(std::strlen(ident), 7) : 0;
  std::memcpy(key.m_text + 15 - length, ident, length);
  return key;
}

CFK DeleteKeyFromTexts(const char* type, const char* provider, const char* ident) {
  CFK key;
  if (!(type && provider && *type && *provider && *type != ' ' && *provider != ' ')) {
    key.SetFromText(ident, 'b');
    return key;
  }
  std::memset(key.m_text, ' ', 15);
  key.m_text[15] = '\0';
  const char t = *type;
  key.m_text[0] = t;
  key.m_type = static_cast<unsigned char>(t);
  // The type decides how much room the ident has and where it ends. Types C to H are sessions
  // here, S is a plan, and the tail types use the last seven positions.
  const bool tail = std::strchr("?ABRUX", t) != nullptr, session = t >= 'C' && t <= 'H', plan = t == 'S';
  const bool known = tail || session || plan;
  // Without an ident the provider text, cut to 7 characters, goes directly behind the type.
  if (!ident || !*ident) {
    const std::size_t length = std::min<std::size_t>(std::strlen(provider), 7);
    std::memcpy(key.m_text + 1, provider, length);
    return key;
  }
  // Only a provider of exactly two characters is written; otherwise positions 1 and 2 stay blank
  // for the known types.
  if (known && std::strlen(provider) == 2) std::memcpy(key.m_text + 1, provider, 2);
  // An ident longer than its room is cut to its first characters, never written before position 1.
  const std::size_t room = tail ? 7 : session || plan ? 8 : 14;
  // A session's ident ends at position 10 and leaves 11 to 14 blank. "123" then takes 10 + 1 - 3 =
  // 8 to 10, and eight characters take 3 to 10, just behind the provider.
  const int last = session ? 10 : 14;
  const std::size_t length = std::min(std::strlen(ident), room);
  std::memcpy(key.m_text + last + 1 - length, ident, length);
  return key;
}

// Progress is shown only for more than ten keys: a count of 10 gives flag 0 and share -1, a count
// of 11 gives flag 1 and share 50.
CFKMaintenance::CFKMaintenance(LONG count)
    : progress_flag_(count > 10 ? 1 : 0), plan_test_share_(count > 10 ? 50 : -1), count_(count) {}

// Defined here because the header only declares the record classes, and unique_ptr needs their
// full types to delete them.
CFKMaintenance::~CFKMaintenance() = default;

// Each failure closes what was opened before it. CursorsOpen looks at the ingredient cursor alone,
// so a half-open set must not remain. The change records are not switched to the food index.
LONG CFKMaintenance::OpenCursors() {
  const CString index = T(kFoodIndexText);
  ingredients_ = std::make_unique<CRezZutRec>(1);
  if (!ingredients_->IsOpen()) return CloseCursors(), kIngredientNoMemory;
  if (!ingredients_->SwitchIndex(index.c_str(), nullptr)) return CloseCursors(), kIngredientNoIndex;
  consumption_ = std::make_unique<CVerzehrRec>(1);
  if (!consumption_->IsOpen()) return CloseCursors(), kConsumptionNoMemory;
  if (!consumption_->SwitchIndex(index.c_str(), nullptr)) return CloseCursors(), kConsumptionNoIndex;
  positions_ = std::make_unique<CStddPosRec>(1);
  if (!positions_->IsOpen()) return CloseCursors(), kPositionNoMemory;
  if (!positions_->SwitchIndex(index.c_str(), nullptr)) return CloseCursors(), kPositionNoIndex;
  changes_ = std::make_unique<CBlsAendRec>(1);
  if (!changes_->IsOpen()) return CloseCursors(), kChangeNoMemory;
  return 0;
}

void CFKMaintenance::CloseCursors() {
  changes_.reset();
  positions_.reset();
  consumption_.reset();
  ingredients_.reset();
}

LONG CFKMaintenance::ChangeKey(const CFK& old_key, const CFK& new_key, const KeyChangeProgress& progress) {
  if (std::strncmp(old_key.RawText(), new_key.RawText(), CFK::kTextSize) == 0) return kKeysEqual;
  // Cursors opened by an earlier begin call stay open for the next key; only those opened here are
  // closed at the end.
  const bool own_cursors = !CursorsOpen();
  if (own_cursors)
    if (const LONG failed = OpenCursors()) return failed;
  const SearchValues from(old_key), to(new_key);
  LONG result = 0;
  // A consumption layout that cannot hold the new key refuses it before any table is touched.
  const LONG consumption_layout = consumption_->GetLayoutMode();
  const auto consumption_holds_new = [&](CVerzehrRec& rows, LONG layout) {
    return RebuiltKey(layout, rows.FKType, rows.FKProvider, rows.Art + rows.Gruppe + rows.Ident) == new_key;
  };
  // The refusal needs all three: the new key does not survive the consumption columns, the layout
  // can tell the keys apart, and a consumption row holds the old key. Without such a row the
  // change goes on.
  if (RebuiltKey(consumption_layout, to.type, to.provider, to.art + to.gruppe + to.ident) != new_key &&
      !from.SameIn(consumption_layout, to) && FindFood(*consumption_, consumption_layout, from))
    result = kConsumptionModify;
  // Each table is reached only while the result is still 0, so the first failure stops the rest
  // and its code names the table.
  if (!result) {
    result =
        MoveRows(*ingredients_, from, to, kIngredientModify, AssignIngredient, [](CRezZutRec&, LONG) { return true; });
  }
  if (!result)
    result = MoveRows(*consumption_, from, to, kConsumptionModify, Assign<CVerzehrRec>, consumption_holds_new);
  if (!result)
    result =
        MoveRows(*positions_, from, to, kPositionModify, Assign<CStddPosRec>, [](CStddPosRec&, LONG) { return true; });
  if (!result) {
    // Change records under the new key give way to the old key's; two of them are an error before any goes.
    CBlsAendRec& changes = *changes_;
    const LONG layout = changes.GetLayoutMode();
    int under_new = 0;
    // When the layout cannot tell the keys apart, the rows under the new key are the old key's
    // own, and deleting them would lose the record that is to be kept.
    if (!from.SameIn(layout, to) && FindFood(changes, layout, to)) {
      do {
        // Next can run past the new key's rows, so each row's columns are compared again. Counting
        // stops at two, which is enough to refuse.
        if (!SearchValues(
                 RebuiltKey(layout, changes.FKType, changes.FKProvider, changes.Art + changes.Gruppe + changes.Ident))
                 .SameIn(layout, to))
          break;
        ++under_new;
      } while (under_new < 2 && changes.Next());
    }
    if (under_new >= 2) {
      // This is decided before the deletion below, so both records are still there when the error
      // is answered.
      result = kChangeTwice;
    } else if (under_new == 1 && (!FindFood(changes, layout, to) || !changes.Delete())) {
      result = kChangeDelete;
    }
    if (!result)
      result = MoveRows(changes, from, to, kChangeModify, Assign<CBlsAendRec>, [](CBlsAendRec&, LONG) { return true; });
  }
  // The stored plans follow last and only after all tables succeeded. Their change has no
  // influence on the answer.
  if (own_cursors) CloseCursors();
  if (!result)
    ChangeKeyInAllPlans(progress.window, old_key, new_key, progress.caller_progress, progress.total, progress.done);
  return result;
}

LONG CFKMaintenance::TestKeyInUse(const CFK& key, LONG index, CString& use, CFK* user) {
  // The percentage is the index's share of the count: with 20 keys, index 5 shows 25.
  if (progress_flag_ && count_ > 0)
    KDProgressBarSet(static_cast<LONG>(std::floor(100.0 / count_ * index)), key.GetKeyText().c_str());
  CFK plan;
  char text[kPlanTextRoom + 1];
  std::memset(text, ' ', kPlanTextRoom);
  text[kPlanTextRoom] = '\0';
  // The plans are tested first, since they need none of the cursors; a hit there ends the test
  // before any table is opened.
  if (TestAllPlanItems({HWND(plan_test_owner_), plan_test_share_, &key, 3, &plan, text})) {
    use = CString(T(plan.GetTypeChar() == 'F' ? 8000106 : 8000105)) + text + "\"\n";
    return -1;
  }
  const SearchValues v(key);
  const bool own_cursors = !CursorsOpen();
  if (own_cursors && OpenCursors()) return 0;
  LONG result = 0;
  CRezZutRec& recipes = *ingredients_;
  // A recipe that uses the key ends the search. Otherwise consumption and standard positions are
  // both looked at, and if both hold the key, the text and user key of the position remain.
  if (FindFood(recipes, recipes.GetLayoutMode(), v)) {
    const CString joined = recipes.Art + recipes.Gruppe + recipes.Ident;
    use = CString(T(8000110)) + recipes.FKType + " " + recipes.FKProvider + " " + joined;
    if (user) *user = RebuiltKey(recipes.GetLayoutMode(), recipes.FKType, recipes.FKProvider, joined);
    result = -1;
  } else {
    CVerzehrRec& consumption = *consumption_;
    const LONG layout = consumption.GetLayoutMode();
    if (layout == 2) {
      consumption.First();
      consumption.SwitchIndex(T(kFoodIndexText), nullptr);
    }
    if (FindFood(consumption, layout, v)) {
      use = CString(T(consumption.OwnerType == "F" ? 8000104 : 8000102)) + consumption.GetOwnerText() + "\"\n";
      if (user)
        user->SetPartsChecked(consumption.OwnerType.c_str(), consumption.OwnerProvider.c_str(),
                              consumption.OwnerNumber.c_str(), consumption.OwnerSession.c_str());
      result = -1;
    }
    CStddPosRec& positions = *positions_;
    if (FindFood(positions, positions.GetLayoutMode(), v)) {
      use = CString(T(8000103)) + positions.GetOwnerText() + "\"\n";
      if (user)
        user->SetPartsChecked(positions.PlanType.c_str(), positions.PlanProvider.c_str(), positions.PlanIdent.c_str(),
                              nullptr);
      result = -1;
    }
  }
  if (own_cursors) CloseCursors();
  return result;
}

LONG CFKMaintenance::DeleteKey(const CFK& key) {
  CBlsAendRec changes(1);
  if (!changes.IsOpen()) return kChangeNoMemory;
  const SearchValues v(key);
  // Each deletion removes the row just found, so the search runs until no change record of the key
  // is left.
  while (FindFood(changes, changes.GetLayoutMode(), v))
    if (!changes.Delete()) return kChangeTwice;
  return 0;
}

LONG CFKMaintenance::CleanUpOwnFoods() {
  struct Food {
    CString type, provider, code;
  };
  // The foods are copied first and their cursor is closed at the end of the block, so the
  // deletions further down cannot disturb the walk through the table.
  std::vector<Food> foods;
  {
    CBlsExtSRec masters(0);
    if (!masters.IsOpen()) return 0;
    if (!masters.IsEmpty() && masters.First()) {
      do {
        foods.push_back({masters.FKType, masters.FKProvider, masters.Code});
      } while (masters.Next());
    }
  }
  CBlsExtSRec masters(1);
  CBlsExtIRec values(1);
  if (!masters.IsOpen() || !values.IsOpen()) return 0;
  const bool newer = values.GetLayoutMode() == 2;
  // The same code serves as lower and upper end, which limits the range to the values of one food.
  const auto range = [&](const Food& food) {
    return newer ? values.SetRange3(food.type.c_str(), food.provider.c_str(), food.code.c_str(), food.code.c_str())
                 : values.SetRange1(food.code.c_str(), food.code.c_str());
  };
  const bool own_cursors = !CursorsOpen();
  LONG result = 0, removed = 0;
  for (const Food& food : foods) {
    if (!range(food)) {
      result = kCleanUpRange;
      break;
    }
    // A food counts as empty with no entered value, or with a single one whose code is GKB. GKB
    // together with a second value makes two, and the food stays. Rows whose InUse is not 1 do not
    // count.
    int entered = 0;
    bool only_gkb = true;
    if (!values.IsEmpty() && values.First()) {
      do {
        // In a do loop, continue jumps to the condition below, so the cursor still moves on to the
        // next row.
        if (values.InUse != 1) continue;
        ++entered;
        only_gkb = only_gkb && CString(values.NutrientCode).TrimRight() == "GKB";
      } while (entered < 2 && values.Next());
    }
    if (!values.ResetRange()) {
      result = kCleanUpRange;
      break;
    }
    if (!(entered == 0 || (entered == 1 && only_gkb))) continue;
    // The usage cursors are opened at the first candidate and kept for the others; otherwise
    // TestKeyInUse would open and close them for every food.
    if (!CursorsOpen())
      if ((result = OpenCursors()) != 0) break;
    CFK key;
    if (masters.GetLayoutMode() == 2)
      key.SetPartsChecked(food.type.c_str(), food.provider.c_str(), food.code.c_str(), "    ");
    else
      key.SetFromText(food.code.c_str(), 'b');
    CString use;
    if (TestKeyInUse(key, 0, use, nullptr) != 0) continue;
    // The range was lifted after the count, so it must be set again before the values are deleted;
    // without it, the loop below would empty the whole table.
    if (!range(food)) {
      result = kCleanUpRange;
      break;
    }
    // The first row is deleted until the range is empty, so no position has to be kept across a
    // deletion.
    while (!values.IsEmpty() && values.First() && values.Delete()) {
    }
    values.ResetRange();
    // The order is values, change records and then the food itself. A failure before the last step
    // leaves the food in the table, where a later run finds it again.
    if ((result = DeleteKey(key)) != 0) break;
    const BOOL found = masters.GetLayoutMode() == 2
                           ? masters.FindKey3(food.type.c_str(), food.provider.c_str(), food.code.c_str())
                           : masters.FindKey1(food.code.c_str());
    if (found && !masters.Delete()) {
      result = kCleanUpDelete;
      break;
    }
    ++removed;
    ShowStatusText((std::to_string(removed) + T(8000120)).c_str());
  }
  if (own_cursors) CloseCursors();
  return result;
}

// ---- exports ----

namespace {

constexpr std::size_t kFormTextBuffer = 1024;

// All exports of this file share this one worker, so a begin call of any of them replaces the
// worker another has left.
std::unique_ptr<CFKMaintenance>& Worker() {
  static std::unique_ptr<CFKMaintenance> worker;
  return worker;
}

// Begin, continue, end or single: the worker a mode works with, made and dropped as the mode says.
template <typename Work>
LONG InMode(LONG mode, LONG count, bool opens_cursors, bool works_at_begin_and_end, Work work) {
  auto& worker = Worker();
  // Only the low 16 bits choose the mode; the higher ones are ignored.
  switch (mode & 0xFFFF) {
    case 1: {
      worker = std::make_unique<CFKMaintenance>(count);
      // If opening fails, the worker stays with its cursors closed, and later calls then open
      // cursors for themselves.
      if (opens_cursors)
        if (const LONG failed = worker->OpenCursors()) return failed;
      return works_at_begin_and_end ? work(*worker) : 0;
    }
    case 2:
      // Without an earlier begin there is no worker: nothing is done and the answer is 0.
      return worker ? work(*worker) : 0;
    case 3: {
      if (!worker) return 0;
      // The result is taken before the worker goes, and the worker is dropped even when the work
      // failed.
      const LONG result = works_at_begin_and_end ? work(*worker) : 0;
      worker.reset();
      return result;
    }
    case 4: {
      // The temporary worker leaves the shared one untouched, so a single call may fall between
      // another caller's begin and end.
      CFKMaintenance single(count);
      return work(single);
    }
    default:
      return 0;
  }
}

// The end mark comes from the destructor, so it is written on every way out of the export, early
// returns included.
struct Traced {
  std::string name;
  explicit Traced(const char* export_name) : name(export_name) { J(kTraceTag, (name + ":begin").c_str()); }
  ~Traced() { J(kTraceTag, (name + ":end").c_str()); }
};

const char* Safe(const char* text) { return text ? text : ""; }

}  // namespace

BRUNOK_API LONG BrunokKey_Change(HWND window, LONG mode, const char* old_type, const char* old_provider,
                                 const char* old_ident, const char* new_type, const char* new_provider,
                                 const char* new_ident, LONG caller_progress, LONG* total, LONG* done) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] {
    const Traced trace(__func__);
    const CFK old_key = KeyFromTexts(old_type, old_provider, old_ident);
    const CFK new_key = KeyFromTexts(new_type, new_provider, new_ident);
    // Begin only opens the cursors and end only drops the worker; keys are changed in the continue
    // and single modes.
    return InMode(mode, 0, true, false, [&](CFKMaintenance& worker) {
      return worker.ChangeKey(old_key, new_key, {window, caller_progress, total, done});
    });
  });
}

BRUNOK_API LONG BrunokKey_In_Use(LONG mode, const char* type, const char* provider, const char* ident, CString* text,
                                 CFK* key, LONG count_or_index) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] {
    const Traced trace(__func__);
    const CFK tested = KeyFromTexts(type, provider, ident);
    const bool single = (mode & 0xFFFF) == 4;
    // The last argument has two meanings: the number of keys at begin and single, the index of the
    // current key at continue. A single test always runs with index 0.
    return InMode(mode, (mode & 0xFFFF) == 2 ? 0 : count_or_index, true, false, [&](CFKMaintenance& worker) {
      CString use;
      const LONG result = worker.TestKeyInUse(tested, single ? 0 : count_or_index, use, key);
      const char letter = tested.GetTypeChar();
      // Only types R and X get a text. For a used key the caller's own text is read as well: it is
      // placed between the quoted key and the description of the use.
      if (text && !use.IsEmpty() && (letter == 'R' || letter == 'X')) {
        if (result == -1)
          *text = CString("\"") + Safe(type) + " " + Safe(provider) + " " + Safe(ident) + " " + *text + use;
        else if (result > 0)
          *text = CString(std::to_string(result).c_str()) + " " + use;
      }
      return result;
    });
  });
}

BRUNOK_API LONG BrunokKey_Delete(LONG mode, const char* type, const char* provider, const char* ident) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] {
    const Traced trace(__func__);
    const CFK key = DeleteKeyFromTexts(type, provider, ident);
    // Begin and end delete their key too, unlike the change and the in-use test. No cursors are
    // opened for the worker, because DeleteKey opens its own record.
    return InMode(mode, 0, false, true, [&](CFKMaintenance&) { return CFKMaintenance::DeleteKey(key); });
  });
}

BRUNOK_API LONG BrunokBLSEXT_Reinigen(LONG mode) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] {
    const Traced trace(__func__);
    // Begin and end do no cleaning; a continue or single call goes through all own foods.
    return InMode(mode, 0, false, false, [&](CFKMaintenance& worker) { return worker.CleanUpOwnFoods(); });
  });
}

BRUNOK_API LONG BrunokKey_In_UsePI(LONG, LONG mode, const char* type, const char* provider, const char* ident,
                                   char* text, CFK* key) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] {
    CString use;
    // The text starts out empty here, so what the caller's buffer held before does not enter the
    // message.
    const LONG result = BrunokKey_In_Use(mode, type, provider, ident, &use, key, 0);
    if (text) {
      // The forms' buffer holds 1024 bytes with its terminator.
      const std::size_t length = std::min<std::size_t>(use.GetLength(), kFormTextBuffer - 1);
      std::memcpy(text, use.c_str(), length);
      text[length] = '\0';
    }
    return result;
  });
}
