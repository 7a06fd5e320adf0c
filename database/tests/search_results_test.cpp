// The keystroke search on the demonstration food table of a new data root against a plain SQLite query
// on the search table's own file: for every kind of search the same hits, in the same order.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "brunok/engine.h"
#include "brunok/food_search.h"
#include "brunok/nutrients.h"
#include "brunok/search_tables.h"
#include "common/filter/result_list_entry.h"
#include "kulbra/kulbra.h"
#include "nutrients/nutrient_cache.h"
#include "records_support.h"
#include "tables/table_definitions.h"
#include "tamsil/tamsil.h"
#include "templates/demonstration_food_table.h"
#include "templates/template_folders.h"
#include "win/codepage.h"

namespace {

constexpr LONG kTolerant = 1, kAnywhere = 2, kEnd = 3, kBeginning = 4;

struct Hit {
  std::string key, name;
  bool operator==(const Hit&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Hit& hit) { return out << hit.key << " " << hit.name; }

std::vector<Hit> Ours(const std::vector<std::string>& words, LONG type) {
  std::vector<CString> texts(words.begin(), words.end());
  CPointerArray word_list, results;
  for (CString& text : texts) word_list.Add(&text);
  KLFoodstuffFilter(static_cast<HWND>(-1), nullptr, nullptr, &word_list, nullptr, nullptr, nullptr, type, 0, 0,
                    &results);
  std::vector<Hit> hits;
  for (int i = 0; i < results.GetCount(); ++i) {
    auto* entry = static_cast<CKLFResultListEntry*>(results.GetAt(i));
    hits.push_back({entry->m_key.RawText(), entry->m_name.c_str()});
    Kulbra_Remove_RLE(entry);
  }
  KulbraParleRemoveAll(&results);
  return hits;
}

// The rows of the file in their stored order whose name meets the condition on f7 (the name; f6 the
// version, which the food table's foods pass as 3), each value bound in its place.
std::vector<Hit> Plain(const std::string& condition, const std::vector<std::string>& values) {
  sqlite3* db = nullptr;
  std::vector<Hit> hits;
  if (sqlite3_open_v2(records_test::HostPathOf(103002).c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << sqlite3_errmsg(db);
    sqlite3_close(db);
    return hits;
  }
  sqlite3_create_collation(db, "ansi", SQLITE_UTF8, nullptr, [](void*, int n1, const void* a, int n2, const void* b) {
    const int c = std::memcmp(a, b, static_cast<std::size_t>(std::min(n1, n2)));
    return c ? c : n1 - n2;
  });
  const std::string sql =
      "SELECT f1, f2, f3 || f4 || f5, f7 FROM data WHERE (" + condition + ") AND (f6 IS NULL OR f6 = 3) ORDER BY rowid";
  sqlite3_stmt* stmt = nullptr;
  EXPECT_EQ(SQLITE_OK, sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr)) << sqlite3_errmsg(db);
  for (std::size_t i = 0; i < values.size(); ++i)
    sqlite3_bind_text(stmt, static_cast<int>(i + 1), win::AnsiToUtf8(values[i]).c_str(), -1, SQLITE_TRANSIENT);
  auto text = [&](int column) { return std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column))); };
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    CFK key;
    key.SetPartsChecked(text(0).c_str(), text(1).c_str(), text(2).c_str(), "    ");
    hits.push_back({key.RawText(), win::Utf8ToAnsi(text(3))});
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return hits;
}

// The name folded as the tolerant search folds it: capitals, umlauts as two letters, "ß" as "SS".
// (The letters in UTF-8, as the file holds them.)
const char* const kFoldedName =
    "upper(replace(replace(replace(replace(replace(replace(replace(f7, '\xC3\xA4', 'AE'), '\xC3\xB6', 'OE'), "
    "'\xC3\xBC', 'UE'), '\xC3\x84', 'AE'), '\xC3\x96', 'OE'), '\xC3\x9C', 'UE'), '\xC3\x9F', 'SS'))";

class SearchResults : public ::testing::Test {
 protected:
  void SetUp() override {
    KTSetEndOnBDEError(0);
    ASSERT_EQ(1, KLBDEInit(1, 1));
    ASSERT_EQ(1, CreateEveryTable());
    ASSERT_EQ(1, CreateTemplateFolders());
    ASSERT_EQ(1, InstallDemonstrationFoodTable());
    ASSERT_EQ(0, Brunok_Init_BLSKURZ(0));
  }
  void TearDown() override {
    CloseNutrientCache(1);
    KLBDEExit();
  }
};

}  // namespace

// Every match the plain query spells out in LIKE, the rules of the egg among them, with and without a
// reader held: hit for hit, in the file's order.
TEST_F(SearchResults, EverySearchKindFindsWhatAPlainQueryFinds) {
  const struct Case {
    std::vector<std::string> words;
    LONG type;
    std::string condition;
    std::vector<std::string> values;
  } cases[] = {
      {{"a"}, kAnywhere, "f7 LIKE ?1", {"%a%"}},
      {{"K"}, kAnywhere, "f7 LIKE ?1", {"%K%"}},
      {{"milch"}, kAnywhere, "f7 LIKE ?1", {"%milch%"}},
      {{"KARTOFFEL"}, kAnywhere, "f7 LIKE ?1", {"%kartoffel%"}},
      {{"s\xFC\xDF"}, kAnywhere, "f7 LIKE ?1", {"%s\xFC\xDF%"}},
      {{"reis", "roh"}, kAnywhere, "f7 LIKE ?1 AND f7 LIKE ?2", {"%reis%", "%roh%"}},
      {{"Weiz"}, kBeginning, "f7 LIKE ?1", {"Weiz%"}},
      {{"b"}, kBeginning, "f7 LIKE ?1", {"b%"}},
      {{"saft"}, kEnd, "f7 LIKE ?1", {"%saft"}},
      {{"roh"}, kEnd, "f7 LIKE ?1", {"%roh"}},
      {{"Ei"},
       kAnywhere,
       "(f7 LIKE '%Eier%' OR f7 LIKE 'ei %' OR f7 LIKE '%ei') AND NOT f7 LIKE '%frei' AND NOT f7 LIKE '%brei' AND "
       "NOT f7 LIKE '%bei'",
       {}},
      {{"ei"}, kBeginning, "f7 LIKE 'ei%' AND NOT f7 LIKE 'eis%' AND NOT f7 LIKE 'ein%'", {}},
      {{"EI"},
       kEnd,
       "(f7 LIKE '%Eier' OR f7 LIKE '%ei') AND NOT f7 LIKE '%rei' AND NOT f7 LIKE '%bei' AND NOT f7 LIKE '%lei'",
       {}},
      {{"%"}, kAnywhere, "f7 LIKE ?1 ESCAPE '\\'", {"%\\%%"}},
  };
  for (bool reader : {false, true}) {
    if (reader) KLFoodstuffOpenReader();
    for (const Case& c : cases) {
      const std::vector<Hit> plain = Plain(c.condition, c.values);
      EXPECT_EQ(plain, Ours(c.words, c.type)) << c.words[0] << " type " << c.type << (reader ? " with reader" : "");
      if (c.words[0] == "a") {
        EXPECT_LT(10u, plain.size()) << "a search of one letter finds many";
      }
    }
    if (reader) KLFoodstuffCloseReader();
  }
}

// The tolerant search finds every name that holds the word after folding, in the file's order, and may
// find more (a word one letter off).
TEST_F(SearchResults, TheTolerantSearchFindsAtLeastWhatTheFoldedNameHolds) {
  for (const char* word : {"moehre", "M\xF6hre", "suess", "milch", "KA", "a"}) {
    CString folded = word;
    folded.MakeUpper();
    const std::vector<Hit> plain =
        Plain(std::string(kFoldedName) + " LIKE ?1",
              {"%" + std::string(word == std::string("M\xF6hre") ? "MOEHRE" : folded.c_str()) + "%"});
    const std::vector<Hit> ours = Ours({word}, kTolerant);
    EXPECT_FALSE(plain.empty()) << word;
    // In order: every plain hit turns up, one after the other, among ours.
    auto next = ours.begin();
    for (const Hit& hit : plain) {
      next = std::find(next, ours.end(), hit);
      EXPECT_NE(ours.end(), next) << word << ": " << hit;
      if (next == ours.end()) break;
      ++next;
    }
  }
}
