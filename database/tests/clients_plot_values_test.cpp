/*
 * Tests the plot settings kept per client and the text file that carries them from one run of the
 * library to the next. One half of the tests goes through the exported Brunok functions, which
 * work on a current client, and ends and restarts the library to force a write and a read. The
 * other half uses PlotMarks objects directly to parse, load, merge and save. The fixture turns the
 * variation mode on before it resolves the file's path, and it collects message boxes so that an
 * unplanned one fails the test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "brunok/engine.h"
#include "brunok/plot_values.h"
#include "clients/plot_values.h"
#include "frame/library_frame.h"
#include "framework/host_path.h"
#include "tamsil/tamsil.h"
#include "test_paths.h"
#include "win/interaction.h"
#include "zentor/zentor.h"

namespace {

namespace fs = std::filesystem;

CFK Client(const char* number, const char* session = "0001") {
  CFK key;
  key.SetParts('C', "A0", number, session);
  return key;
}

// A null fourth part makes a key of three parts, whose key text reads like "B LS 0000002".
CFK Food(const char* code) {
  CFK key;
  key.SetParts('B', "LS", code, nullptr);
  return key;
}

// Binary mode keeps the \r\n line ends, so comparisons are byte for byte. A file that cannot be
// opened gives an empty string, not an error.
std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The temporary stream closes at the end of the statement, so the bytes are in the file before the
// caller goes on. Existing content is replaced.
void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string Golden() { return Contents(std::string(quillar_test::kFixtures) + "/plot_data/PLOTDATA.DAT"); }

class PlotValuesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMode(1);
    char path[300] = {};
    Zentor_Make_True_Filename(":SICHERUNG:PLOTDATA.DAT", path);
    ASSERT_NE('\0', path[0]);
    file_ = framework::HostPath(path);
    // Opening a file for writing does not create its folders, so they have to exist before a test
    // calls Write.
    fs::create_directories(fs::path(file_).parent_path());
    previous_ = win::SetInteractionSink(&boxes_);
  }
  void TearDown() override {
    // The old sink goes back before boxes_ is destroyed with the fixture, or the library would
    // keep a pointer to a dead object.
    win::SetInteractionSink(previous_);
    // front() is evaluated only when the expectation fails, that is, when the list has at least
    // one element.
    EXPECT_TRUE(boxes_.unexpected().empty()) << boxes_.unexpected().front();
  }
  // Writes the setting first and reads the ini files afterwards, so that the running library works
  // with the new value.
  static void SetMode(LONG on) {
    KTWriteAllowFSVariationMode(on);
    KTReadIniFiles();
  }
  // The library's end and a new start, as a later run of the program sees it.
  static void Restart() {
    BrunokShutdown();
    StartLibrary();
  }

  std::string file_;
  win::RecordingSink boxes_;
  win::InteractionSink* previous_ = nullptr;
};

TEST_F(PlotValuesTest, TheLibrarysEndWritesTheFileItsStartReadsBack) {
  const CFK client = Client("1234"), food = Food("1234567");
  AOVDZPEClientMenu* record = BrunokGetSetAOVDZPEClientMenu(&client);
  ASSERT_NE(nullptr, record);
  // A second call with the same key returns the same record, so the function creates a record only
  // for a key it does not know yet.
  EXPECT_EQ(record, BrunokGetSetAOVDZPEClientMenu(&client));
  record->End = 500;
  record->Steps = 20;
  record->StartGiven = record->EndGiven = 1;
  AOVDZPEFoodstuff entry;
  entry.Key = food;
  entry.Row = 7;
  entry.Start = 10;
  entry.End = 250.5;
  entry.Steps = 5;
  entry.StartGiven = entry.EndGiven = 1;
  // The last two arguments are the 2D and the 3D mark. This entry gets only the 2D one, the old
  // key below only the 3D one.
  ASSERT_NE(nullptr, BrunokSetAOVDZPEClientMenu(&entry, nullptr, 1, 0));
  const CFK old_key("1234567", 'b');
  ASSERT_NE(nullptr, BrunokSetAOVDZPEClientMenu(nullptr, &old_key, 0, 1));
  Restart();
  EXPECT_EQ(Golden(), Contents(file_));

  // The file restores the records but not which client was current; the next call with the
  // client's key sets that again.
  EXPECT_EQ(nullptr, BrunokGetActAOVDZPEClientMenu());
  record = BrunokGetSetAOVDZPEClientMenu(&client);
  ASSERT_NE(nullptr, record);
  EXPECT_EQ(500, record->End);
  EXPECT_EQ(20, record->Steps);
  // Steps was set to 20 without its flag. Value and flag are stored apart, so 20 comes back with a
  // flag of 0.
  EXPECT_EQ(0, record->StepsGiven);
  ASSERT_EQ(2, record->Foodstuffs.GetSize());
  const AOVDZPEFoodstuff* read = BrunokGetAOVDZPEClientMenu(&food);
  ASSERT_NE(nullptr, read);
  // Row was 7 before the restart. It is not carried by the file and reads as -1.
  EXPECT_EQ(-1, read->Row);
  EXPECT_EQ(250.5, read->End);
  EXPECT_EQ(1, read->Mark2D);
  ASSERT_NE(nullptr, BrunokGetAOVDZPEClientMenu(&old_key)) << "a key of type b comes back as one";
  // Reading the file and writing it again must give the same bytes, otherwise it would drift with
  // each run.
  Restart();
  EXPECT_EQ(Golden(), Contents(file_));
}

TEST_F(PlotValuesTest, MalformedRecordsAreDroppedWithoutABox) {
  const std::string text =
      "CFKFS\tB~LS~0000001\t1\t0\t0\t0\t0\t0\t0\t0\r\n"    // before any client
      "CFKCM\tC~A0~1111~0001\t1\t2\t3\t1\t1\t1\r\n"        // kept
      "CFKFS\tB~LS~0000002\t1\t0\t0\t0\t0\t0\t0\t0\r\n"    // kept
      "CFKFS\tB~LS\t1\t0\t0\t0\t0\t0\t0\t0\r\n"            // two parts
      "CFKCM\tA0~2222\t1\t2\t3\t1\t1\t1\r\n"               // two parts
      "CFKFS\tB~LS~0000003\t1\t0\t0\t0\t0\t0\t0\t0\r\n"    // of the dropped client
      "CFKCM\tC~A0~1234567890~0001\t1\t2\t3\t1\t1\t1\r\n"  // a part of ten characters
      "CFKFS\tB~LS~0000004\t1\t0\t0\t0\t0\t0\t0\t0\r\n"    // of the dropped client
      "CFKCM\tC~A0~3333~0001\tx\t2\t3\t1\t1\t1\r\n";       // an unreadable number reads 0
  PlotMarks marks;
  marks.Parse(text);
  // The clients left are 1111 and 3333. A dropped client line also ends the client before it: food
  // 0000003 is discarded with 2222 and does not fall to 1111, which keeps just 0000002.
  ASSERT_EQ(2, marks.Count());
  const AOVDZPEClientMenu* kept = marks.Find(Client("1111"));
  ASSERT_NE(nullptr, kept);
  ASSERT_EQ(1, kept->Foodstuffs.GetSize());
  EXPECT_EQ("B LS 0000002", static_cast<const AOVDZPEFoodstuff*>(kept->Foodstuffs.GetAt(0))->Key.GetKeyText().str());
  const AOVDZPEClientMenu* last = marks.Find(Client("3333"));
  ASSERT_NE(nullptr, last);
  EXPECT_EQ(0, last->Start);
  EXPECT_EQ(2, last->End);
  EXPECT_TRUE(boxes_.boxes().empty());
}

TEST_F(PlotValuesTest, WithoutTheVariationModeNothingIsReadOrWrittenAndNoMarkCounts) {
  Write(file_, Golden());
  // The mode must be off before the restart, because the restart's first half is the shutdown that
  // would otherwise overwrite the golden file.
  SetMode(0);
  Restart();
  const CFK client = Client("1234"), food = Food("1234567");
  AOVDZPEClientMenu* record = BrunokGetSetAOVDZPEClientMenu(&client);
  ASSERT_NE(nullptr, record);
  EXPECT_EQ(0, record->Foodstuffs.GetSize()) << "the file was not read";
  // Both marks are set on the entry, yet the counts below stay 0 while the mode is off.
  ASSERT_NE(nullptr, BrunokSetAOVDZPEClientMenu(nullptr, &food, 1, 1));
  EXPECT_EQ(0, BrunokGetNum3DMarks());
  EXPECT_EQ(0, BrunokGet2DChecked(nullptr));
  PlotValues values;
  EXPECT_EQ(nullptr, BrunokGetActualPlotValues(&values));
  // With the file gone, a shutdown that still wrote would show by creating it anew.
  fs::remove(file_);
  Restart();
  EXPECT_FALSE(fs::exists(file_));
}

TEST_F(PlotValuesTest, MarksAndPlotValuesOfTheCurrentClient) {
  const CFK client = Client("1234");
  PlotValues values;
  EXPECT_EQ(nullptr, BrunokGetActualPlotValues(&values)) << "no current client";
  AOVDZPEClientMenu* record = BrunokGetSetAOVDZPEClientMenu(&client);
  record->End = 300;
  ASSERT_EQ(&values, BrunokGetActualPlotValues(&values));
  EXPECT_EQ(300, values.End);
  EXPECT_EQ(-1, values.Count2D) << "without entries the caller's count stays";
  EXPECT_EQ(nullptr, values.LM1);

  const CFK a = Food("0000001"), b = Food("0000002"), c = Food("0000003");
  BrunokSetAOVDZPEClientMenu(nullptr, &a, 0, 0);
  BrunokSetAOVDZPEClientMenu(nullptr, &a, 0, 1);  // the same key again: one entry, new marks
  BrunokSetAOVDZPEClientMenu(nullptr, &b, 1, 0);
  BrunokSetAOVDZPEClientMenu(nullptr, &c, 0, 1);
  EXPECT_EQ(3, record->Foodstuffs.GetSize());
  EXPECT_EQ(2, BrunokGetNum3DMarks());
  CPointerArray keys;
  EXPECT_EQ(2, BrunokGet3DChecked(&keys));
  ASSERT_EQ(2, keys.GetSize());
  EXPECT_EQ(c.GetKeyText(), static_cast<const CFK*>(keys.GetAt(1))->GetKeyText());
  // The list holds keys of its own that the caller has to free.
  keys.FreeAll();
  EXPECT_EQ(1, BrunokGet2DChecked(nullptr));

  // LM1 and LM2 are the first two entries with a 3D mark. Here they are a and c, since b has only
  // the 2D mark.
  ASSERT_EQ(&values, BrunokGetActualPlotValues(&values));
  EXPECT_EQ(1, values.Count2D);
  ASSERT_NE(nullptr, values.LM1);
  ASSERT_NE(nullptr, values.LM2);
  EXPECT_EQ(a.GetKeyText(), values.LM1->Key.GetKeyText());
  EXPECT_EQ(c.GetKeyText(), values.LM2->Key.GetKeyText());
  values.LM1->End = 90;
  values.LM2->Key = Food("0000009");  // no such entry: reported, the rest stored
  values.Start = 5;
  // The answer is registered before the call; a box without one would count as unexpected in
  // TearDown.
  boxes_.AnswerBox("LM2 nicht vorhanden", IDOK);
  EXPECT_EQ(1, BrunokSetActualPlotValues(&values));
  EXPECT_EQ(1u, boxes_.boxes().size());
  EXPECT_EQ(5, record->Start);
  EXPECT_EQ(90, BrunokGetAOVDZPEClientMenu(&a)->End);
  // The caller owns both entries; the record's own entries are separate objects.
  delete values.LM1;
  delete values.LM2;
}

TEST_F(PlotValuesTest, TwoProcessesThatChangeDifferentClientsBothKeepTheirChange) {
  Write(file_, Golden());
  PlotMarks first, second;  // each process's own state
  first.Load(file_);
  second.Load(file_);
  // second still holds 1234 with its old Steps when it saves. Its save must therefore write its
  // own change, client 5678, over the file's present content and not over what it loaded.
  first.GetOrCreate(Client("1234"))->Steps = 40;
  second.GetOrCreate(Client("5678"))->End = 100;
  ASSERT_TRUE(first.Save(file_));
  ASSERT_TRUE(second.Save(file_));
  PlotMarks after;
  after.Load(file_);
  ASSERT_EQ(2, after.Count());
  EXPECT_EQ(40, after.Find(Client("1234"))->Steps) << "the second save kept the first one's change";
  EXPECT_EQ(2, after.Find(Client("1234"))->Foodstuffs.GetSize());
  EXPECT_EQ(100, after.Find(Client("5678"))->End);
}

TEST_F(PlotValuesTest, ASaveThatFailsHalfWayLeavesTheOldFileWhole) {
  Write(file_, Golden());
  PlotMarks marks;
  marks.Load(file_);
  AOVDZPEClientMenu* record = marks.GetOrCreate(Client("1234"));
  for (int i = 0; i < 200; ++i) {
    char code[8];
    // Seven digits and the terminating zero fill the eight bytes exactly.
    std::snprintf(code, sizeof code, "%07d", i);
    auto* entry = new AOVDZPEFoodstuff;
    entry->Key = Food(code);
    // The list takes over the entry, so nothing is deleted here.
    record->Foodstuffs.Add(entry);
  }
  // The temporary file is a device that takes no byte.
  const fs::path temporary = fs::path(file_).parent_path() / "~PLOTDATA.TMP";
  // Linux answers writes to /dev/full with "no space left". Save follows the link under its
  // temporary name, so its write fails before the real file is replaced.
  fs::create_symlink("/dev/full", temporary);
  EXPECT_FALSE(marks.Save(file_));
  EXPECT_EQ(Golden(), Contents(file_));
  // symlink_status looks at the link itself. A plain exists(temporary) would follow it to the
  // device.
  EXPECT_FALSE(fs::exists(fs::symlink_status(temporary)));
}

}  // namespace
