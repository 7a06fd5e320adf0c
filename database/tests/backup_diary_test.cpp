// The diary archives: a client's stored plans written as QL6 and QL7 diaries in a chosen-keys archive (days
// dated from a fixed Wednesday, meals with their medium and large copies, recipe separators as pseudo own
// foods), and the tables the diary reads its numbers from.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "backup/diary_export.h"
#include "brunok/backup.h"
#include "framework/ansi_literal.h"
#include "plans_support.h"
#include "test_paths.h"

// Declared by hand, so the parameter list has to match the definition's or the test does not link.
BOOL KLSerOutDoIt(HWND parent, const char* file_name, BOOL pictures, BOOL messages, LONG mode,
                  const std::vector<CFK>& keys, LONG diary_kind);

namespace {

constexpr LONG kChosenKeys = 100;

namespace fs = std::filesystem;
using namespace plans_test;
using namespace std::chrono;

// Reads in binary so that the line ends are compared as written. A file that does not open gives
// an empty string.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// 16 December 2026. The dates expected below are counted from this day, so another day here
// changes them and the golden files too.
sys_days Wednesday() { return sys_days{year{2026} / December / 16}; }

class Diaries : public PlanTest {
 protected:
  void SetUp() override {
    PlanTest::SetUp();
    SetDiaryClock(Wednesday);
    folder_ = fs::path(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") / "diaries";
    fs::create_directories(folder_);
  }
  void TearDown() override {
    // The clock is global to the process; taking it back keeps the fixed date out of tests that
    // run later.
    SetDiaryClock(nullptr);
    PlanTest::TearDown();
  }

  // Two Mondays, a Tuesday and a Sunday; a food before the first meal, a recipe separator, a meal named in
  // lower case and a row taken from a food with its portions.
  void StoreWeek() {
    // Changed through the pointer before Store gets the list, so the row is stored with the number
    // 200 and its own text beside the amount of 20.
    auto* counted = Item(portion_fixture::Sugar(), 20);
    counted->m_nNumber = 200;
    counted->Text(2) = "Zucker fein";
    // The order carries the meaning: a row belongs to the headlines before it. That puts the flour
    // under "Mo" but in no meal, and the sugar under the separator "Kuchen" within the breakfast.
    // The four day headlines become Tag_01 to Tag_04.
    Store(session_, {Headline("Woche 1", 7, 3), Headline("Mo", 1, 4), Item(portion_fixture::Flour(), 50),
                     Headline("Frühstück"_ansi, 0, 5), Item(portion_fixture::Curd(), 125), Headline("Kuchen", 0, 7),
                     counted, Headline("Di", 1, 4), Headline("snack 1", 0, 5), Item(portion_fixture::Flour(), 20),
                     Headline("So", 1, 4), Headline("Mittagessen", 0, 5), Item(portion_fixture::Curd(), 100),
                     Headline("Montag", 1, 4), Headline("Abendessen", 0, 5), Item(portion_fixture::Water(), 200)});
  }

  std::string Archive(LONG kind) {
    const fs::path file = folder_ / (kind == 1 ? "plan.QL6" : "plan.QL7");
    CFK client;
    client.SetParts('C', "A0", "00000001", "0001");
    // This entry answers 1 for success, unlike KLSerOutCFK, which answers 0 once the archive is
    // written.
    EXPECT_EQ(1, KLSerOutDoIt(0, file.c_str(), 0, 0, kChosenKeys, {client}, kind));
    return Read(file);
  }

  fs::path folder_;
};

TEST_F(Diaries, AClientsPlanBecomesItsDiaryInBothForms) {
  StoreWeek();
  const struct {
    LONG kind;
    const char* golden;
  } cases[] = {{1, "client.QL6"}, {2, "client.QL7"}};
  for (const auto& c : cases) {
    const std::string made = Archive(c.kind);
    EXPECT_EQ(Read(fs::path(quillar_test::kFixtures) / "diary" / c.golden), made) << c.golden;
  }
}

TEST_F(Diaries, DaysAreTheNextDatesOfTheirWeekdaysAndMealsTakeTheirDaysType) {
  StoreWeek();
  const std::string diary = Archive(1);
  // Both Mondays get 21.12., and the Sunday gets 27.12., the one after that Monday, not the nearer
  // 20.12. The class comes from day type and meal: "snack 1" on a Tuesday is type 0, meal 5, class
  // 50; "Mittagessen" on the Sunday is type 2, meal 1, class 13. The breakfast literal is split
  // after \xFC because the following c would otherwise be read as another hex digit.
  for (const char* line : {"DY Tag_01 Date=21.12.2026\r\n", "DY Tag_02 Date=22.12.2026\r\n",
                           "DY Tag_03 Date=27.12.2026\r\n", "DY Tag_04 Date=21.12.2026\r\n",
                           "MA MahlZeit_01 Time=7:0:0 Name=Fr\xFChst\xFC"
                           "ck_(s) bEaten=1 bAlt=1 bFixed=0 iPersondId=666 lClassId=0 lClusterId=2\r\n",
                           "MA MahlZeit_01 Time=17:0:0 Name=snack_1_(s) bEaten=1 bAlt=1 bFixed=0 iPersondId=666 "
                           "lClassId=50 lClusterId=5\r\n",
                           "MA MahlZeit_01 Time=12:30:0 Name=Mittagessen_(s) bEaten=1 bAlt=1 bFixed=0 iPersondId=666 "
                           "lClassId=13 lClusterId=8\r\n"})
    EXPECT_NE(std::string::npos, diary.find(line)) << line;
  // The food before the first meal stands in cluster 1 and has no copies.
  EXPECT_NE(std::string::npos, diary.find("me LM_01 B_LS_B101001 dMenge=50.0"));
}

TEST_F(Diaries, ASessionWithoutAPlanWritesNoDiary) {
  // No StoreWeek before it: Archive still expects success, so a client without a plan is no error.
  const std::string diary = Archive(1);
  EXPECT_EQ(std::string::npos, diary.find("DB Tagebuch"));
  EXPECT_EQ(std::string::npos, diary.find("KD "));
}

TEST(DiaryTables, NamesWeekdaysAndClasses) {
  const struct {
    const char* meal;
    int index;
  } meals[] = {{"Frühstück"_ansi, 0}, {"MITTAGESSEN", 1}, {"Abendessen", 2},
               {"zwischendurch", 3},  {"Nachmittags", 4}, {"snack 1", 5},
               {"Snack 2", 6},        {"Vesper", 0},      {"", 0}};
  // Case does not matter, and a name not known, such as "Vesper" or the empty one, counts as meal
  // 0.
  for (const auto& m : meals) EXPECT_EQ(m.index, MealIndexOfName(m.meal)) << m.meal;
  const struct {
    const char* day;
    int weekday;
    int day_type;
  } weekdays[] = {{"So", 1, 2}, {"Mo", 2, 0}, {"di", 3, 0},    {"Mittwoch", 4, 0}, {"Do", 5, 0},
                  {"Fr", 6, 1}, {"Sa", 7, 0}, {"Woche", 2, 0}, {"", 2, 0}};
  // Weekdays run from 1 for Sunday to 7 for Saturday. A full name like "Mittwoch" is recognised
  // too, and a text that names no day falls back to Monday. Only Friday (type 1) and Sunday (type
  // 2) differ from type 0; Saturday does not.
  for (const auto& d : weekdays) {
    EXPECT_EQ(d.weekday, WeekdayOfAbbreviation(d.day)) << d.day;
    EXPECT_EQ(d.day_type, DayTypeOfNumber(d.weekday)) << d.day;
  }
  // The arguments are day type and meal index. Day type 5 and meal 7 are answered with 0.
  EXPECT_EQ(50, LookupMealClass(0, 5));
  EXPECT_EQ(13, LookupMealClass(2, 1));
  EXPECT_EQ(64, LookupMealClass(4, 6));
  EXPECT_EQ(0, LookupMealClass(5, 0));
  EXPECT_EQ(0, LookupMealClass(0, 7));
  // The starting day itself counts: Wednesday asked from a Wednesday is the same date, while
  // Sunday is four days on and Monday five.
  EXPECT_EQ(Wednesday(), NextDateOfWeekday(Wednesday(), 4));
  EXPECT_EQ(Wednesday() + days{4}, NextDateOfWeekday(Wednesday(), 1));
  EXPECT_EQ(Wednesday() + days{5}, NextDateOfWeekday(Wednesday(), 2));
}

}  // namespace
