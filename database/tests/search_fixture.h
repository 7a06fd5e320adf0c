#pragma once
// The tests of the foodstuff search and its spaces: the nutrient fixture in the newer layout on an open
// database, boxes recorded, the nutrient cache closed after each test.

#include <gtest/gtest.h>

#include "nutrient_fixture.h"
#include "nutrients/nutrient_cache.h"
#include "records/search_recs.h"
#include "records_support.h"
#include "win/interaction.h"

namespace search_test {

class SearchTest : public records_test::RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    win::SetInteractionSink(&boxes_);
    ASSERT_TRUE(nutrient_fixture::Build(2));
  }
  void TearDown() override {
    CloseNutrientCache(1);
    win::SetInteractionSink(nullptr);
    RecordTest::TearDown();
  }
  win::RecordingSink boxes_;
};

// A search table row of layout 2: the type's provider, the code split into kind, group and ident.
inline bool AddShortRow(char type, const char* code, const char* name, SHORT version = 3, bool blank_version = false) {
  CBlsKurzRec row(1);
  row.FKType = CString(type);
  row.FKProvider = type == 'B' ? "LS" : "A0";
  row.Art = CString(code[0]);
  row.Gruppe = CString(code[1]);
  row.Ident = code + 2;
  row.ST = name;
  row.Version = version;
  row.VersionBlank = blank_version;
  return row.Insert();
}

}  // namespace search_test
