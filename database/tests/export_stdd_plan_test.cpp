// The standard protocol's form table for the office program: K1STDD.TXT byte for byte, and the edge
// cases and error codes of the export, each with what it leaves in the Word folder.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "brunok/headings.h"
#include "brunok/stdd_plan_export.h"
#include "framework/ansi_literal.h"
#include "nutrient_fixture.h"
#include "office_recorder.h"
#include "standard_support.h"
#include "test_paths.h"

namespace fs = std::filesystem;

namespace {

using quillar_test::ReadWholeFile;
using standard_test::Columns;

const Columns kFlour{"B", "LS", "B", "1", "01001"};
const Columns kMilk{"B", "LS", "B", "1", "02002"};
const Columns kHeading{"U", "A0", "0", "1", "00001"};
constexpr LONG kCup = 4, kCupServing = 20000000;

class StddPlanExport : public standard_test::StandardTest {
 protected:
  void SetUp() override {
    StandardTest::SetUp();
    // The foodstuff reader names the positions from its cache.
    ASSERT_EQ(1, CreateTableFromDefinition(102003, true));
    table_ = fs::path(quillar_test::AliasFolder(":WORD:")) / "K1STDD.TXT";
    fs::create_directories(table_.parent_path());
    fs::remove(table_);
    CBlsUetrRec heading(1);
    SetKeyColumns(heading, KeyParts{kHeading.type, kHeading.provider, kHeading.art, kHeading.gruppe, kHeading.ident});
    heading.HeadingText = "Frühstück"_ansi;
    ASSERT_EQ(1, heading.Insert());
    ASSERT_TRUE(portion_fixture::Unit(kCup, "Becher", "Becher"));
    ASSERT_TRUE(portion_fixture::Serving(kMilk.Key(), kCupServing, kCup, 150));
    ASSERT_TRUE(portion_fixture::Name(kMilk.Key(), 1, "Milch"));
    ASSERT_TRUE(portion_fixture::Name(kHeading.Key(), 1, "Anderer Name"));
  }
  void TearDown() override {
    fs::remove_all(table_);
    StandardTest::TearDown();
  }
  // The heading with an alternative name it must not use, flour without a unit, milk in cups by another name.
  void HeadingAndTwoFoods() const {
    AddPosition(1, kHeading, "", "", 0, 1);
    AddPosition(2, kFlour);
    AddPosition(3, kMilk, "", "", kCupServing, 1);
  }

  fs::path table_;
};

}  // namespace

TEST_F(StddPlanExport, EachCaseAnswersItsCodeAndLeavesItsFile) {
  const std::string golden = ReadWholeFile(fs::path(quillar_test::kFixtures) / "stdd" / "K1STDD.TXT");
  const std::string no_heading = "\r\nWeizenmehl\r\n\r\n\r\nPortion 100 g\r\n";
  struct Case {
    const char* what;
    std::function<void()> prepare;
    LONG result;
    const char* file;  // null: none is there
  };
  const Case cases[] = {
      {"a heading and two foods", [this] { HeadingAndTwoFoods(); }, 0, golden.c_str()},
      {"no column head without headings", [this] { AddPosition(1, kFlour); }, 0, no_heading.c_str()},
      {"no position: the file is there and empty", [] {}, 7603, ""},
      {"the table cannot be opened", [] { fs::remove(nutrient_fixture::PathOf(10100003)); }, 7599, nullptr},
      {"the protocol's range cannot be set: no file",
       [] {
         ASSERT_TRUE(nutrient_fixture::MakeOlder(10100003, nutrient_fixture::Fields({{1, 17}}), {}));
       },
       7601, nullptr},
      {"the file cannot be created",
       [this] {
         HeadingAndTwoFoods();
         fs::create_directories(table_);
       },
       7602, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(table_);
    ASSERT_EQ(1, CreateTableFromDefinition(10100003, true));
    c.prepare();
    EXPECT_EQ(c.result, KLExportStddPlan(0, &protocol_));
    if (c.file) {
      EXPECT_EQ(c.file, ReadWholeFile(table_));
    } else {
      EXPECT_TRUE(!fs::exists(table_) || fs::is_directory(table_));
    }
    if (c.result != 0) {
      EXPECT_NE(std::string::npos, std::string(KTGetLastErrText()).find(std::to_string(c.result)))
          << KTGetLastErrText();
    }
  }
  EXPECT_EQ(0, KLExportStddPlan(0, nullptr)) << "no protocol, nothing to do";
}

// A heading renamed with a line break or a TAB in its text stays one line of its record of four: the
// document's table keeps five lines a position.
TEST_F(StddPlanExport, AHeadingTypedWithALineBreakStaysOneLineOfItsRecord) {
  struct Case {
    const char* typed;
    const char* line;
  };
  for (const Case& c : {Case{"Fr\xFCh\r\nst\xFC"
                             "ck",
                             "Fr\xFCh  st\xFC"
                             "ck"},
                        Case{"Fr\xFCh\tst\xFC"
                             "ck",
                             "Fr\xFCh st\xFC"
                             "ck"}}) {
    SCOPED_TRACE(c.line);
    fs::remove_all(table_);
    ASSERT_EQ(1, CreateTableFromDefinition(10100003, true));
    const CFK heading = kHeading.Key();
    ASSERT_EQ(1, BrunokUeTrUpdate(&heading, c.typed));
    HeadingAndTwoFoods();
    ASSERT_EQ(0, KLExportStddPlan(0, &protocol_));
    const std::string golden = ReadWholeFile(fs::path(quillar_test::kFixtures) / "stdd" / "K1STDD.TXT");
    std::string expected = golden;
    expected.replace(golden.find("Fr\xFCh"),
                     std::strlen("Fr\xFChst\xFC"
                                 "ck"),
                     c.line);
    EXPECT_EQ(expected, ReadWholeFile(table_));
  }
}

// The older layout keys the positions by the protocol's name alone: a key of a type other than g or S
// has none and finds the positions without one.
TEST_F(StddPlanExport, TheOlderLayoutFindsAnOtherTypesPositionsByAnEmptyName) {
  ASSERT_TRUE(nutrient_fixture::MakeOlder(10100003, {3, 4, 7, 8, 9, 10, 11}, {1, 2}));
  CFK weekly, other;
  weekly.SetFromText("WOCHE", 'g');
  other.SetParts('C', "A0", "00000001", nullptr);
  AddPosition(weekly, 1, kFlour);
  AddPosition(other, 1, kMilk);
  EXPECT_EQ(0, KLExportStddPlan(0, &weekly));
  EXPECT_EQ("\r\nWeizenmehl\r\n\r\n\r\nPortion 100 g\r\n", ReadWholeFile(table_));
  EXPECT_EQ(0, KLExportStddPlan(0, &other));
  EXPECT_EQ("\r\nVollmilch\r\n\r\n\r\nPortion 200 g\r\n", ReadWholeFile(table_));
}
