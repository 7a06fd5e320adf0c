// The category lists of the forms: each call lists the level below the parts of the key given
// (source, provider, kind, group, food; clients of a provider).

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "brunok/search_tables.h"
#include "core/export_frame.h"
#include "core/module_tag.h"
#include "nutrients/food_keys.h"
#include "nutrients/foodstuff_search.h"
#include "nutrients/group_foods_copy.h"
#include "records/client_recs.h"
#include "records/food_extension_recs.h"
#include "records/recipe_recs.h"
#include "records/search_recs.h"
#include "win/export_guard.h"
#include "win/interaction.h"

namespace {

// A blank and a missing character mean the same here, so a short key and one padded with blanks
// open the same level.
bool IsOpenPosition(char c) { return c == '\0' || c == ' '; }
// In the provider's two positions an underscore counts as open as well.
bool IsOpenProvider(char c) { return IsOpenPosition(c) || c == '_'; }
bool IsLetterOrDigit(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// The marks of the foods of a food level: their recipe ingredient rows and whether a picture is stored.
// A level can hold thousands of foods, so each mark table is read once for the whole group.
class FoodMarks {
 public:
  // Works in three steps of rising cost: compare the first ten characters, then the parsed group,
  // and only then read the tables. A list that stays within one group therefore loads once, while
  // going back to an earlier group loads it again.
  void Mark(CategoryListEntry& entry) {
    // The group lies in the key's first ten characters: a key of the group just loaded skips its parts.
    const std::string_view head(entry.key.m_text, kGroupHead);
    if (!loaded_ || head != head_) {
      const KeyParts parts = PartsOf(entry.key);
      // The separator keeps neighbouring parts apart: without it "1" with "23" and "12" with "3"
      // would give the same group.
      const std::string group = std::string(parts.type.c_str()) + '\x1F' + parts.provider.c_str() + '\x1F' +
                                parts.art.c_str() + '\x1F' + parts.gruppe.c_str();
      // Different first ten characters can still parse to the group already loaded. Then just the
      // remembered head changes and the marks stay.
      if (!loaded_ || group != group_) Load(parts, group);
      head_.assign(head);
    }
    entry.ingredient_rows = 0;
    entry.picture = 0;
    // With no marks in the whole group the zeros just set are the answer, and the key need not be
    // parsed for its ident.
    if (ingredient_rows_.empty() && pictured_.empty()) return;
    const KeyParts parts = PartsOf(entry.key);
    const auto rows = ingredient_rows_.find(parts.ident.c_str());
    entry.ingredient_rows = rows == ingredient_rows_.end() ? 0 : rows->second;
    entry.picture = pictured_.count(parts.ident.c_str()) ? 1 : 0;
  }

 private:
  // Replaces the marks of the previous group. A table that does not open or cannot be ranged
  // leaves its container empty, so its mark is 0 for the group's foods.
  void Load(const KeyParts& parts, const std::string& group) {
    if (!ingredients_) ingredients_.emplace();
    if (!pictures_) pictures_.emplace();
    ingredient_rows_.clear();
    pictured_.clear();
    CRezZutRec& ingredients = *ingredients_;
    if (ingredients.IsOpen() && RangeOverGroup(ingredients, ingredients.GetLayoutMode(), parts))
      for (BOOL more = ingredients.First(); more; more = ingredients.Next())
        ++ingredient_rows_[ingredients.Ident.c_str()];
    CGrafikRec& pictures = *pictures_;
    if (pictures.IsOpen() && RangeOverGroup(pictures, pictures.GetLayoutMode(), parts))
      for (BOOL more = pictures.First(); more; more = pictures.Next()) pictured_.insert(pictures.Ident.c_str());
    // Set even when a table gave nothing, so that a failed read is not tried again for each food
    // of the group.
    group_ = group;
    loaded_ = true;
  }

  // Both cursors are opened at the first load and kept for later groups. A list that marks no
  // foods never opens them.
  std::optional<CRezZutRec> ingredients_;
  std::optional<CGrafikRec> pictures_;
  // Positions 0 to 9 run from the type to the group; the ident begins at position 10.
  static constexpr std::size_t kGroupHead = 10;
  bool loaded_ = false;
  std::string group_;
  std::string head_;
  // Keyed by ident alone, which is enough because the map holds one group at a time. An ident
  // without rows has no element and counts as 0.
  std::unordered_map<std::string, LONG> ingredient_rows_;
  std::unordered_set<std::string> pictured_;
};

// Builds one list for one call. The key decides the level, the level's method appends entries to
// the request's list and counts them in added_, and that count is the result. The key and the
// request are held by reference and must outlive the builder.
class ListBuilder {
 public:
  // Copies at most eleven characters into the zeroed at_, so positions beyond a short key's end
  // read as open. ident_ stays empty unless the text is longer than ten characters.
  ListBuilder(const CFK& key, CategoryListRequest& request) : key_(key), request_(request) {
    const char* text = key.RawText();
    const std::size_t length = std::strlen(text);
    for (std::size_t i = 0; i < sizeof(at_) && i < length; ++i) at_[i] = text[i];
    if (length > 10) ident_ = text + 10;
    type_ = CString(key.GetTypeChar());
    provider_ = key.GetProvider();
  }

  // The first open part decides the level. Sources and providers are tried only when the caller's
  // mode is 2, and they come first because the type letter alone would lead on to a deeper level.
  LONG Build() {
    if (request_.mode == 2 && IsSourceOpen()) return SourceLevel();
    // With position 1 open all providers of the type are listed. With a letter or digit there and
    // position 2 open, as in '4' and a blank, the two characters serve as a prefix.
    if (request_.mode == 2 && IsOpenProvider(at_[2]) && (IsOpenProvider(at_[1]) || IsLetterOrDigit(at_[1]))) {
      const LONG added = ProviderLevel(!IsOpenProvider(at_[1]));
      // When no provider was added the key goes on to the switch, and its type may still yield a
      // list.
      if (added > 0) return added;
    }
    switch (key_.GetTypeChar()) {
      case 'C':
        // Clients are listed for a provider, so a key that already names an ident is refused.
        // Plans below follow the same rule.
        if (!key_.GetVersionedIdent().IsEmpty())
          return Refuse(CString("Klientenlisten erstellen, Fehler ") + key_.RawText());
        return ClientLevel();
      case 'F':
        if (!key_.GetVersionedIdent().IsEmpty())
          return Refuse(CString("Planliste erstellen, Fehler ") + key_.RawText());
        return PlanLevel();
      case 'D':
        return Refuse("NEW_ConsumptionCode");
      case 'E':
        return Refuse("NEW_QPlanCode");
      case 'S':
        return Refuse("NEW_StandardRecordCode");
      case 'b':
      case 'B':
      case 'R':
      case 'X':
      case '?':
      case 'U':
        // Position 8 holds the kind, 9 the group and 10 the first character of the ident. A key
        // with 'C' at 8 and a blank at 9 thus lists the groups of kind C. The order of the tests
        // matters: a later position counts only once the earlier ones are filled.
        if (IsOpenPosition(at_[8])) return KindLevel();
        if (IsOpenPosition(at_[9])) return GroupLevel();
        if (IsOpenPosition(at_[10])) return FoodLevel();
        return IdentPrefixLevel();
      default:
        return KindLevel();
    }
  }

 private:
  // A key of type b keeps its letter at position 0: with nothing after it the source is open too.
  bool IsSourceOpen() const {
    if (IsOpenPosition(at_[0])) return true;
    if (key_.GetTypeChar() != 'b') return false;
    for (const char* c = key_.RawText() + 1; *c; ++c)
      if (*c != ' ') return false;
    return true;
  }

  // The result 0 is the same as for an empty level; just the message box tells the two apart.
  LONG Refuse(const CString& text) {
    win::ShowMessageBox(0, text.c_str(), kBrunokModule, MB_OK);
    return 0;
  }

  // The list holds the pointer, and the entry lives until KLRemoveLMList deletes it. The reference
  // returned is to the entry itself, so it stays good when the list grows, and SourceLevel uses it
  // to replace the key.
  CategoryListEntry& Append(const CString& type, const CString& provider, const CString& ident, const CString& name) {
    auto* entry = new CategoryListEntry;
    entry->key.SetPartsChecked(type.c_str(), provider.c_str(), ident.c_str(), "    ");
    entry->name = name;
    request_.list.Add(entry);
    ++added_;
    return *entry;
  }

  // The first source is added without a test, the other two when the search table has rows of
  // their type, so the result is 1 to 3.
  LONG SourceLevel() {
    // The source entries are blank keys whose first character names the source.
    Append("b", "", "", "Lebensmittel (u. a. BLS)").key.SetFromText("", 'B');
    CBlsKurzRec search;
    if (search.IsOpen() && search.SetRange1("X", "X") && search.GetRecordCount() > 0)
      Append("b", "", "", "BLS Erweiterung").key.SetFromText("", 'X');
    if (search.IsOpen() && search.SetRange1("R", "R") && search.GetRecordCount() > 0)
      Append("b", "", "", "Rezepte").key.SetFromText("", 'R');
    return added_;
  }

  // Tells whether a provider has anything to open below it. Kinds are needed for every type;
  // recipes also need ingredient rows and type X needs value rows. For the caller's own tables no
  // test is made and each provider is listed.
  bool HasKinds(const CString& provider) {
    if (request_.own_tables) return true;
    CArtenRec kinds;
    if (!kinds.IsOpen() || !kinds.SetRange2(type_.c_str(), provider.c_str(), provider.c_str()) ||
        kinds.GetRecordCount() <= 0)
      return false;
    if (type_ == "R") {
      CRezZutRec ingredients;
      return ingredients.IsOpen() && ingredients.SetRange2(type_.c_str(), provider.c_str(), provider.c_str()) &&
             ingredients.GetRecordCount() > 0;
    }
    if (type_ == "X") {
      CBlsExtIRec rows;
      return rows.IsOpen() && rows.SetRange2(type_.c_str(), provider.c_str(), provider.c_str()) &&
             rows.GetRecordCount() > 0;
    }
    return true;
  }

  LONG ProviderLevel(bool by_prefix) {
    CProviderRec providers;
    if (!providers.IsOpen()) return 0;
    const CString prefix = CString(at_[1]) + CString(at_[2]);
    // The ranged column is the provider in the prefix case; otherwise the range covers the whole
    // type.
    const BOOL ranged = by_prefix ? providers.SetRangePrefix2(type_.c_str(), prefix.c_str(), prefix.c_str())
                                  : providers.SetRange1(type_.c_str(), type_.c_str());
    if (!ranged) return 0;
    for (BOOL more = providers.First(); more; more = providers.Next())
      if (HasKinds(providers.FKProvider)) Append(type_, providers.FKProvider, "       ", providers.ProviderName);
    return added_;
  }

  LONG ClientLevel() {
    CKundeRec clients;
    if (!clients.IsOpen() || !clients.SetRange2(type_.c_str(), provider_.c_str(), provider_.c_str())) return 0;
    for (BOOL more = clients.First(); more; more = clients.Next())
      Append(clients.FKType, clients.FKProvider, clients.Kunden_Nr, clients.Vorname + " " + clients.Name);
    return added_;
  }

  // Walks the provider's clients and, for each, the sessions. A client without sessions adds
  // nothing.
  LONG PlanLevel() {
    CKundeRec clients;
    CSitzungRec sessions;
    if (!clients.IsOpen() || !sessions.IsOpen() ||
        !clients.SetRange2(type_.c_str(), provider_.c_str(), provider_.c_str()))
      return 0;
    for (BOOL more = clients.First(); more; more = clients.Next()) {
      if (!sessions.SetRange3(type_.c_str(), provider_.c_str(), clients.Kunden_Nr.c_str(), clients.Kunden_Nr.c_str()))
        continue;
      for (BOOL plan = sessions.First(); plan; plan = sessions.Next()) {
        // Append would write a blank session part; a plan's key needs its session number, so the
        // entry is built here.
        auto* entry = new CategoryListEntry;
        entry->key.SetPartsChecked(sessions.FKType.c_str(), sessions.FKProvider.c_str(), sessions.Kunden_Nr.c_str(),
                                   sessions.Sitzungs_Nr.c_str());
        entry->name = sessions.Planname;
        request_.list.Add(entry);
        ++added_;
      }
    }
    return added_;
  }

  // The group or search table ranged on a kind, and on a group when one is given.
  static BOOL RangeOnKind(CTableRec& table, const CString& type, const CString& provider, const CString& art) {
    // Layout 2 keys its rows by type and provider too. In the other layouts the kind alone makes
    // the range, and type and provider go unused.
    return table.GetLayoutMode() == 2 ? table.SetRange3(type.c_str(), provider.c_str(), art.c_str(), art.c_str())
                                      : table.SetRange1(art.c_str(), art.c_str());
  }
  static BOOL RangeOnGroup(CTableRec& table, const CString& type, const CString& provider, const CString& art,
                           const CString& gruppe) {
    return table.GetLayoutMode() == 2
               ? table.SetRange4(type.c_str(), provider.c_str(), art.c_str(), gruppe.c_str(), gruppe.c_str())
               : table.SetRange2(art.c_str(), gruppe.c_str(), gruppe.c_str());
  }

  // Lists the kinds that lead somewhere: except for type X, a kind needs both a group row and a
  // search row.
  LONG KindLevel() {
    if (request_.own_tables) return OwnKindLevel();
    CArtenRec kinds;
    if (!kinds.IsOpen()) return 0;
    CBlsKurzRec search;
    // The request's mode goes in as the caller's wish and comes out as the layout of the table
    // read.
    if (search.IsOpen()) request_.mode = search.GetLayoutMode();
    const BOOL ranged = kinds.GetLayoutMode() == 2
                            ? kinds.SetRange2(type_.c_str(), provider_.c_str(), provider_.c_str())
                            : kinds.First();
    // Puts the cursor on the first row, which the next line reads and the loop below starts from.
    if (!ranged || !kinds.First()) return 0;
    // Taken from the first row and applied to the whole walk.
    const bool own_foods = kinds.FKType.Left(1) == "X";
    CGruppenRec groups;
    for (BOOL more = 1; more; more = kinds.Next()) {
      if (!own_foods) {
        if (!groups.IsOpen() || !search.IsOpen()) continue;
        if (!RangeOnKind(groups, kinds.FKType, kinds.FKProvider, kinds.Art) || groups.GetRecordCount() <= 0) continue;
        if (!RangeOnKind(search, kinds.FKType, kinds.FKProvider, kinds.Art) || search.GetRecordCount() <= 0) continue;
      }
      // The kind and six blanks fill the seven places from position 8, leaving the group and ident
      // open for the next call.
      Append(kinds.FKType, kinds.FKProvider, kinds.Art + "      ", kinds.Name);
    }
    return added_;
  }

  // Has no kind table to read, so it derives the entries from the foods themselves, each named
  // after the first food of its run.
  LONG OwnKindLevel() {
    if (type_ != "X") return 0;
    CBlsExtSRec foods;
    if (!foods.IsOpen() || !foods.SetRange2(type_.c_str(), provider_.c_str(), provider_.c_str())) return 0;
    CFK last;
    bool any = false;
    for (BOOL more = foods.First(); more; more = foods.Next()) {
      CFK key;
      const CString ident = foods.Kind + foods.Group + "     ";
      key.SetPartsChecked(foods.FKType.c_str(), foods.FKProvider.c_str(), ident.c_str(), "    ");
      // Compares with the last entry only, so it relies on equal kinds and groups being
      // neighbours. Rows A1, A1, A2 give two entries; A1, A2, A1 would give three.
      if (any && std::strcmp(key.RawText(), last.RawText()) == 0) continue;
      Append(foods.FKType, foods.FKProvider, foods.Kind + foods.Group + "     ", foods.FoodName);
      last = key;
      any = true;
    }
    return added_;
  }

  // A group from the search table is listed only when at least one of its foods passes the version
  // test, so that opening it does not show an empty list. Groups of the caller's own tables are
  // listed untested.
  LONG GroupLevel() {
    const CString art(at_[8]);
    if (request_.own_tables) {
      CRezGrpRec groups;
      if (!groups.IsOpen() || groups.GetLayoutMode() != 2 ||
          !groups.SetRange3(type_.c_str(), provider_.c_str(), art.c_str(), art.c_str()))
        return 0;
      for (BOOL more = groups.First(); more; more = groups.Next())
        Append(groups.FKType, groups.FKProvider, groups.Art + groups.Gruppe + "     ", groups.GroupName);
      return added_;
    }
    CGruppenRec groups;
    CBlsKurzRec search;
    if (search.IsOpen()) request_.mode = search.GetLayoutMode();
    if (!groups.IsOpen() || !search.IsOpen() || !RangeOnKind(groups, type_, provider_, art)) return 0;
    for (BOOL more = groups.First(); more; more = groups.Next()) {
      if (!RangeOnGroup(search, type_, provider_, art, groups.Gruppe) || search.GetRecordCount() <= 0) continue;
      if (AnyPassesVersionTest(&search, 0)) Append(type_, provider_, art + groups.Gruppe + "     ", groups.Name);
    }
    return added_;
  }

  // A group's foods go into the list at once: grown entry by entry, the list would copy itself every
  // sixteen foods.
  void AppendFoods(const std::vector<GroupFoodsCopy::Food>& foods, const CString& prefix) {
    // The entries are owned here until the list has room for them, so a failure while marking
    // frees them.
    std::vector<std::unique_ptr<CategoryListEntry>> entries;
    entries.reserve(foods.size());
    for (const GroupFoodsCopy::Food& food : foods) {
      // The copy may have been read for a shorter prefix and then holds more foods than are asked
      // for.
      if (!IdentBeginsWith(food.ident, prefix)) continue;
      auto entry = std::make_unique<CategoryListEntry>();
      entry->key = food.key;
      entry->name = food.name;
      marks_.Mark(*entry);
      entries.push_back(std::move(entry));
    }
    if (entries.empty()) return;
    const int at = request_.list.GetCount();
    // Room is made first, then ownership passes slot by slot. With 3 entries present and 40 new
    // ones the size becomes 43 and slots 3 to 42 are filled.
    request_.list.SetSize(at + static_cast<int>(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i)
      request_.list.GetData()[at + static_cast<int>(i)] = entries[i].release();
    added_ += static_cast<LONG>(entries.size());
  }

  // The search table's range on the group as the copy names it.
  std::string GroupOf(const CString& art, const CString& gruppe) const {
    return std::string(type_.c_str()) + '\x1F' + provider_.c_str() + '\x1F' + art.c_str() + '\x1F' + gruppe.c_str();
  }

  // The foods of the group from the copy when it holds them for the prefix; else false.
  bool AppendCopiedFoods(const std::string& group, const CString& prefix) {
    // The copy is a single instance that outlasts this builder, which is how one call's foods can
    // serve the next.
    GroupFoodsCopy& copy = GroupFoodsCopy::Instance();
    const std::vector<GroupFoodsCopy::Food>* foods = copy.Holding(group, prefix);
    if (!foods) return false;
    AppendFoods(*foods, prefix);
    return true;
  }

  // The foods of the search table's range, read into the copy for the next, longer prefix.
  void ReadFoods(CBlsKurzRec& search, const std::string& group, const CString& prefix) {
    // Begin, Add and Finish belong together in this order, and Finish decides whether the copy may
    // be used again.
    GroupFoodsCopy& copy = GroupFoodsCopy::Instance();
    copy.Begin(group, prefix, search.GetLayoutMode());
    LONG walked = 0;
    for (BOOL more = search.First(); more; more = search.Next()) {
      // Counted before the version test, because it is compared with the range's record count. Of
      // 50 rows with 3 failing the test, 47 foods are copied and walked is still 50.
      ++walked;
      if (!PassesVersionTest(search, 0)) continue;
      copy.Add({KeyOfColumns(search.GetLayoutMode(), search.FKType, search.FKProvider, search.Art, search.Gruppe,
                             search.Ident),
                search.Ident, search.ST});
    }
    // The list receives the foods read so far even when the copy is then given up.
    AppendFoods(copy.Foods(), prefix);
    // A walk cut short by a failed read leaves no copy behind.
    copy.Finish(!search.ReadFailed() && walked == search.GetRecordCount());
  }

  LONG FoodLevel() {
    const CString art(at_[8]), gruppe(at_[9]);
    {
      // Opened just to learn the layout, in a block of its own so that it is gone before the foods
      // are read.
      CRezZutRec ingredients;
      if (ingredients.IsOpen()) request_.mode = ingredients.GetLayoutMode();
    }
    if (request_.own_tables) {
      CRezRezRec recipes(1);
      if (!recipes.IsOpen()) return 0;
      if (recipes.GetLayoutMode() != 2)
        return Refuse("Fehler, diese Funktion soll nur mit der neuen Datenbank benutzt werden.");
      if (!recipes.SetRange4(type_.c_str(), provider_.c_str(), art.c_str(), gruppe.c_str(), gruppe.c_str())) return 0;
      for (BOOL more = recipes.First(); more; more = recipes.Next()) {
        auto* entry = new CategoryListEntry;
        entry->key = KeyOfColumns(2, recipes.FKType, recipes.FKProvider, recipes.Art, recipes.Gruppe, recipes.Ident);
        entry->name = recipes.RecipeName;
        marks_.Mark(*entry);
        request_.list.Add(entry);
        ++added_;
      }
      return added_;
    }
    const std::string group = GroupOf(art, gruppe);
    // The empty prefix asks for the whole group. When the copy has it, the search table is not
    // opened.
    if (AppendCopiedFoods(group, "")) return added_;
    CBlsKurzRec search;
    if (!search.IsOpen() || !RangeOnGroup(search, type_, provider_, art, gruppe)) return 0;
    ReadFoods(search, group, "");
    return added_;
  }

  // Lists the foods of a group whose ident begins with the characters typed so far.
  LONG IdentPrefixLevel() {
    CString prefix = ident_;
    // Trailing blanks are padding, not part of the prefix: "12   " searches for "12".
    while (!prefix.IsEmpty() && std::strchr(" \t\r\n", prefix[prefix.GetLength() - 1]))
      prefix = prefix.Left(prefix.GetLength() - 1);
    const CString art(at_[8]), gruppe(at_[9]);
    const std::string group = GroupOf(art, gruppe);
    if (AppendCopiedFoods(group, prefix)) {
      // No table was opened on this path, so the layout comes from the one noted when the copy was
      // begun.
      request_.mode = GroupFoodsCopy::Instance().layout();
      return added_;
    }
    CBlsKurzRec search;
    if (!search.IsOpen()) return 0;
    request_.mode = search.GetLayoutMode();
    // Layout 2 needs type and provider ahead of kind, group and ident prefix; the other layouts
    // have just the last three.
    const BOOL ranged = search.GetLayoutMode() == 2
                            ? search.SetRangePrefix5(type_.c_str(), provider_.c_str(), art.c_str(), gruppe.c_str(),
                                                     prefix.c_str(), prefix.c_str())
                            : search.SetRangePrefix3(art.c_str(), gruppe.c_str(), prefix.c_str(), prefix.c_str());
    if (ranged) ReadFoods(search, group, prefix);
    return added_;
  }

  const CFK& key_;
  CategoryListRequest& request_;
  // The ten characters of the group head and the first one of the ident, enough to choose the
  // level.
  char at_[11] = {};
  CString ident_, type_, provider_;
  LONG added_ = 0;
  // Lives for one call, so picture and ingredient marks are read afresh each time even when the
  // foods come from the copy.
  FoodMarks marks_;
};

}  // namespace

// Returns the number of entries added, 0 for a missing argument and -1 after a failure. Entries
// are added to what the list already holds, and those added before a failure stay in it, so the
// list needs KLRemoveLMList in that case too.
BRUNOK_API LONG KLGetLMListFK(const CFK* key, CategoryListRequest* request) {
  if (!key || !request) return 0;
  return win::GuardExport(kBrunokModule, __func__, LONG{-1}, [&] {
    return WithFailureBox("KLGetLMListFK", "Fehler bei Brunok::KLFoodstuffGetLMListFK", nullptr, LONG{-1},
                          [&]() -> LONG { return ListBuilder(*key, *request).Build(); });
  });
}

// Deletes the entries in the module that allocated them. The list is emptied afterwards, so a
// second call finds nothing to delete.
BRUNOK_API void KLRemoveLMList(CategoryListRequest* request) {
  win::GuardExport(kBrunokModule, __func__, [&] {
    if (!request) return;
    for (int i = 0; i < request->list.GetCount(); ++i) delete static_cast<CategoryListEntry*>(request->list.GetAt(i));
    request->list.RemoveAll();
  });
}
