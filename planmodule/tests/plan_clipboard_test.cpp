// Plan rows leaving the grid: the text table for the desktop clipboard, the clipboard records for the
// shell's forms, and the frame's codes that move them through the pipe, with the key handed over in
// parts and the other codes of the frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "brunok/clients.h"
#include "brunok/sessions.h"
#include "fuzzyset/fuzzyset.h"
#include "grid/plan_grid.h"
#include "gui_display/clipboard.h"
#include "ipc/named_pipe.h"
#include "test_paths.h"
#include "velmo_fixture.h"

namespace velmo_test {
namespace {

std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(quillar_test::kFixtures) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Compares with the expected file; the text made is left in the artifacts for a look.
void ExpectFixture(const std::string& name, const std::string& made) {
  const std::string artifacts = std::string(quillar_test::kArtifacts) + "/velmo";
  std::filesystem::create_directories(artifacts);
  std::ofstream(artifacts + "/" + name, std::ios::binary) << made;
  EXPECT_EQ(Fixture(name), made) << name;
}

class PlanCopyTest : public VelmoTest {
 protected:
  void SetUp() override {
    VelmoTest::SetUp();
    // The counsellor's choice of the plan's nutrients.
    KNutSetFlagGlobal(16, 0);
    for (const char* code : {"GJZB", "ZE"}) KNutSetFlagAtLong(KNutMakeId(code), 16, 1);
    Start();
    // The tests set the options they need on the grid's own defaults, not on the stored choice (which a
    // new installation gives with a heading line).
    Grid().m_CopyOptions = CCopyOptions{};
  }
  MyCug& Grid() { return Doc().m_plan.Grid(); }
  void Show(std::unique_ptr<CVelmoMain> plan) {
    Doc().m_plan.Attach(std::move(plan));
    Drain();
  }
  // A headline without days, two foods (the first named with a line feed) and a headline of one day.
  void ShowFixturePlan() {
    auto plan = std::make_unique<CVelmoMain>();
    plan->AppendChain(new CPlanHeadlineItem(1,
                                            "Fr\xFChst\xFC"
                                            "ck",
                                            0, 0));
    auto* first = new CPlanFoodItem(Food(1));
    first->Text(2) = "Gerste\nmit Milch";
    first->m_dAmount = 150;
    plan->AppendChain(first);
    auto* second = new CPlanFoodItem(Food(2));
    second->m_dAmount = 80;
    plan->AppendChain(second);
    Show(std::move(plan));
  }
  void Columns(std::initializer_list<LONG> ids) {
    Grid().m_CopyOptions.m_Columns.clear();
    for (const LONG id : ids) Grid().m_CopyOptions.m_Columns.push_back({id, 0, 0});
  }
};

TEST_F(PlanCopyTest, RowsCopyAcrossOrDownInTheChosenColumns) {
  ShowFixturePlan();
  MyCug& grid = Grid();
  Columns({1, 6});
  grid.m_CopyOptions.m_bNutrientsHorizontal = 1;
  ExpectFixture("copy_across.txt", grid.BuildCopyText(1, 2).str());
  grid.m_CopyOptions.m_bNutrientsHorizontal = 0;
  ExpectFixture("copy_down.txt", grid.BuildCopyText(1, 2).str());
  // With numbers to compute with: a heading line, a unit line, amounts as export numbers; the headline's
  // level cell goes when levels are not copied.
  Columns({0, 1, 6});
  grid.m_CopyOptions.m_bNutrientsHorizontal = 1;
  grid.m_CopyOptions.m_bWithHeading = 1;
  grid.m_CopyOptions.m_bNumbers = grid.m_CopyOptions.m_bUnitRow = 1;
  grid.m_CopyOptions.m_bCopyLevels = 0;
  ExpectFixture("copy_numbers.txt", grid.BuildCopyText(0, 2).str());
}

// With numbers to compute with, the energy's number and the unit line say what its cell shows: kJ, or kcal
// when the settings ask for calories.
TEST_F(PlanCopyTest, NumbersAndTheUnitLineKeepTheEnergysUnitOfTheCells) {
  MyCug& grid = Grid();
  int energy = -1;
  for (int column = kFixedColumns; column < grid.GetColumnCount(); ++column)
    if (grid.m_pNutColumns->CodeOfColumn(column, grid.m_pNutCodes) == "GJZB") energy = column;
  ASSERT_GE(energy, 0);
  const auto number = [](std::string text) {
    std::replace(text.begin(), text.end(), ',', '.');
    return std::stod(text);
  };
  struct Case {
    LONG calories;
    const char* unit;
    double shown = 0;
  } cases[] = {{0, "kJ"}, {1, "kcal"}};
  for (Case& c : cases) {
    KTSetIniInteger(10000, c.calories);
    ShowFixturePlan();
    grid.SetColumnHeadings();
    Columns({7});
    grid.m_CopyOptions.m_bNutrientsHorizontal = 1;
    grid.m_CopyOptions.m_bNumbers = grid.m_CopyOptions.m_bUnitRow = 1;
    CGridCell cell;
    grid.GetCell(energy, 1, &cell);
    c.shown = number(cell.GetText().str());
    grid.GetCell(energy, -1, &cell);
    if (grid.m_bSameUnits) {
      EXPECT_NE(cell.GetText().Find((std::string("[ ") + c.unit + " ]").c_str()), -1) << cell.GetText().str();
    }
    // Lines: the units, the headline, the first food.
    std::vector<std::vector<std::string>> lines;
    std::istringstream text(grid.BuildCopyText(0, 1).str());
    for (std::string line; std::getline(text, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::vector<std::string> cells;
      std::istringstream split(line);
      for (std::string field; std::getline(split, field, '\t');) cells.push_back(field);
      lines.push_back(cells);
    }
    const std::size_t at = static_cast<std::size_t>(energy - kFixedColumns);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0].at(at), c.unit);
    EXPECT_NEAR(number(lines[2].at(at)), c.shown, 0.01 * c.shown) << c.unit;
  }
  EXPECT_NEAR(cases[0].shown / cases[1].shown, 4.1868, 0.01) << "the cells in kJ, then in kcal";
  KTSetIniInteger(10000, 0);
}

TEST_F(PlanCopyTest, TheDesktopClipboardTakesAtMost32000Characters) {
  auto plan = std::make_unique<CVelmoMain>();
  const std::string name(250, 'x');
  for (int i = 0; i < 40; ++i) {
    auto* food = new CPlanFoodItem(Food(1 + i % 3));
    food->Text(2) = name.c_str();
    plan->AppendChain(food);
  }
  Show(std::move(plan));
  Columns({1, 1, 1, 1});  // each row four times as wide
  win::RecordingSink sink;
  sink.AnswerBox(
      "Maximale Gr\xF6\xDF"
      "e der Zwischenablage",
      IDOK);
  win::ScopedInteractionSink scope(sink);
  const CString text = Grid().BuildCopyText(0, Grid().GetRowCount() - 1);
  EXPECT_LE(text.GetLength(), kMaxCopyText);
  EXPECT_GT(text.GetLength(), kMaxCopyText - 260);
  EXPECT_EQ(1u, sink.boxes().size());
  Columns({1});
  Grid().CopyRowsToClipboard(0, 1);
  CString pasted;
  ASSERT_TRUE(gui::GetClipboardText(pasted));
  EXPECT_EQ(name + "\r\n" + name + "\r\n", pasted.str());
}

// The copy dialog's stored choice reaches the grid at the start; its "Kopieren" (3071) copies the current
// row with the choice at once.
TEST_F(VelmoTest, TheStoredCopyChoiceReachesTheGridAndTheDialogsCopyCopiesTheRow) {
  std::vector<CString> names{"CP_NAME", "CP_QUANTITY"};
  CPointerArray list;
  for (CString& name : names) list.Add(&name);
  KTSetIniList(20006, &list);
  Start();
  MyCug& grid = Doc().m_plan.Grid();
  std::vector<LONG> ids;
  for (const CCopyColumn& column : grid.m_CopyOptions.m_Columns) ids.push_back(column.id);
  EXPECT_EQ((std::vector<LONG>{1, 6}), ids);
  auto plan = std::make_unique<CVelmoMain>();
  auto* food = new CPlanFoodItem(Food(1));
  food->m_dAmount = 150;
  plan->AppendChain(food);
  Doc().m_plan.Attach(std::move(plan));
  Drain();
  gui::SetClipboardText("alt");
  driver_.Expect(118).Click(4052);
  Command(3071);
  CString pasted;
  ASSERT_TRUE(gui::GetClipboardText(pasted));
  EXPECT_EQ("Bezeichnung\tGerste\r\nMenge [ g ]\t150\r\n", pasted.str()) << "the two chosen columns, down";
}

// 3129 removes the food rows without number or amount; a plan that may not be edited keeps them.
TEST_F(VelmoTest, UnusedFoodRowsGoByTheirCommandUnlessThePlanIsProtected) {
  Start();
  for (const int can_edit : {0, 1}) {
    SCOPED_TRACE(can_edit);
    auto plan = std::make_unique<CVelmoMain>();
    plan->AppendChain(new CPlanHeadlineItem(1, "Tag 1", 0, 1));
    for (const double grams : {150.0, 0.0, 80.0, 0.0}) {
      auto* food = new CPlanFoodItem(Food(1));
      food->m_dAmount = food->m_dPortion = grams;
      food->m_nNumber = grams > 0 ? 100 : 0;
      plan->AppendChain(food);
    }
    Doc().m_plan.Attach(std::move(plan));
    Drain();
    Doc().SetModifiedFlag(FALSE);
    app_->m_bCanEdit = can_edit;
    Command(3129);
    EXPECT_EQ(can_edit ? 3 : 5, Doc().m_plan.Grid().GetRowCount());
    EXPECT_EQ(can_edit != 0, Doc().IsModified() != 0);
  }
}

TEST_F(PlanCopyTest, RecordsCarryTheClipboardsFoodsButNoOwnFoods) {
  MyCug& grid = Grid();
  CFK own;
  own.SetParts('U', "01", "X0001", nullptr);
  auto* first = new CPlanFoodItem(Food(1));
  first->Text(2) = "Gerste, gekocht";
  auto* second = new CPlanFoodItem(own);
  auto* third = new CPlanFoodItem(Food(3));
  first->InsertListAfter(second);
  second->InsertListAfter(third);
  grid.m_pClipChain = first;
  CPipeTransfer transfer;
  ASSERT_EQ(2, grid.WriteClipboardRecords(transfer));
  ASSERT_EQ(2, transfer.m_nCount);
  std::uint8_t count[kClipCountBytes];
  WriteClipCount(transfer.m_nCount, count);
  ExpectFixture("clip_records.bin", std::string(reinterpret_cast<const char*>(count), sizeof count) +
                                        std::string(transfer.m_buffer.begin(), transfer.m_buffer.end()));

  // Read back, with a record of an own food among them: it adds no node.
  CPipeTransfer incoming;
  ASSERT_TRUE(incoming.Allocate(3));
  std::memcpy(incoming.Record(0), transfer.Record(0), kClipRecordBytes);
  WriteClipRecord(own.GetDisplayText(), "Eigenes", incoming.Record(1));
  std::memcpy(incoming.Record(2), transfer.Record(1), kClipRecordBytes);
  grid.m_bPasteByKey = 0;
  grid.ReadClipboardRecords(incoming);
  ASSERT_NE(nullptr, grid.m_pClipChain);
  EXPECT_EQ(2, grid.m_pClipChain->CountSiblings());
  const auto* read = dynamic_cast<CPlanFoodItem*>(grid.m_pClipChain);
  ASSERT_NE(nullptr, read);
  EXPECT_EQ(Food(1), read->m_key);
  EXPECT_STREQ("Gerste, gekocht", read->Text(1).c_str());
  EXPECT_EQ(123.0, read->m_dBasePortion);
  EXPECT_EQ(1, grid.m_bPasteByKey);
  CPipeTransfer none;
  grid.ReadClipboardRecords(none);
  EXPECT_EQ(2, grid.m_pClipChain->CountSiblings()) << "a count of 0 changes nothing";
}

TEST_F(PlanCopyTest, SelectedKeysAreTheFoodRowsOfTheRange) {
  ShowFixturePlan();
  MyCug& grid = Grid();
  std::vector<CFK> keys;
  std::vector<double> amounts;
  int all = 0;
  EXPECT_EQ(0, grid.CollectSelectedKeys(&keys, &amounts, &all));
  EXPECT_EQ(1, all) << "without a range";
  grid.m_nSelAnchorRow = 2;
  grid.m_nSelEndRow = 0;
  EXPECT_EQ(2, grid.CollectSelectedKeys(&keys, &amounts, &all));
  EXPECT_EQ(1, all);
  EXPECT_EQ((std::vector<double>{150, 80}), amounts);
  grid.m_nSelAnchorRow = 1;
  EXPECT_EQ(1, grid.CollectSelectedKeys(nullptr, nullptr, &all)) << "rows 0 and 1: the headline and one food";
  EXPECT_EQ(0, all);
}

// ---- the frame's codes, hosted under stand-in windows of the shell ----

class StandIn : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == WM_USER) got.push_back(wparam);
    return CWnd::WindowProc(message, wparam, lparam);
  }
  std::vector<WPARAM> got;
};

class FrameCodesTest : public VelmoTest {
 protected:
  void SetUp() override {
    VelmoTest::SetUp();
    for (StandIn* window : {&shell_, &view_, &menu_})
      ASSERT_TRUE(window->CreateEx(0, nullptr, "Stand-in", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600), nullptr, 0));
    Start("False Nr 10 20 700 500 " + std::to_string(shell_.m_hWnd) + " " + std::to_string(view_.m_hWnd) + " " +
          std::to_string(menu_.m_hWnd) + " \\\\.\\pipe\\QUILCLIPPIPE");
  }
  void TearDown() override {
    VelmoTest::TearDown();
    for (StandIn* window : {&shell_, &view_, &menu_}) window->DestroyWindow();
  }
  LRESULT Code(WPARAM code, LPARAM argument = 0) { return Frame().SendMessage(WM_USER, code, argument); }
  // The menu's end of the pipe, with the frame's end open.
  void OpenPipe() {
    ASSERT_TRUE(server_.Create("\\\\.\\pipe\\QUILCLIPPIPE", PIPE_ACCESS_DUPLEX, 0, 2, 288, 288, 5000));
    Code(55);
    Code(55);  // a second open keeps the first
  }
  void SendRecord(const char* key_text, const char* name) {
    std::uint8_t record[kClipRecordBytes];
    WriteClipRecord(key_text, name, record);
    DWORD done = 0;
    ASSERT_TRUE(server_.Write(record, sizeof record, &done));
    Code(51);
  }
  int ClipNodes() {
    CPlanNode* chain = Doc().m_plan.Grid().m_pClipChain;
    return chain ? chain->CountSiblings() : 0;
  }
  StandIn shell_, view_, menu_;
  CNamedPipe server_;
};

TEST_F(FrameCodesTest, RecordsComeInAsAnnouncedAndCountsOutsideTheLimitAreRefused) {
  OpenPipe();
  EXPECT_EQ(1u, server_.GetCurrentInstances());
  Code(50, 3);
  SendRecord("B LS C100100", "Gerste");
  SendRecord("B LS C100200", "Quinoa");
  EXPECT_EQ(0, ClipNodes()) << "taken only when all have come";
  SendRecord("B LS C100300", "Hafer");
  EXPECT_EQ(3, ClipNodes());
  EXPECT_EQ(nullptr, Frame().Transfer());
  // Counts the shell cannot have meant make no room; their records are read and dropped.
  for (const LPARAM count : {LPARAM{-1}, LPARAM{1} << 30}) {
    SCOPED_TRACE(count);
    Code(50, count);
    EXPECT_EQ(nullptr, Frame().Transfer());
    SendRecord("B LS C100400", "Roggen");
    EXPECT_EQ(3, ClipNodes());
  }
  // And the pipe is still in step: the next transfer arrives whole.
  Code(50, 1);
  SendRecord("B LS C100500", "Dinkel");
  EXPECT_EQ(1, ClipNodes());
}

TEST_F(FrameCodesTest, ThePlansRecordsGoOutCountFirst) {
  win::RecordingSink sink;
  sink.AnswerBox("KM_PREPARE_WRITE_PIPE", IDOK);
  win::ScopedInteractionSink scope(sink);
  Code(52);
  ASSERT_EQ(1u, sink.boxes().size()) << "52 before the pipe is open";
  OpenPipe();
  Code(52);
  std::uint8_t count[4] = {9, 9, 9, 9};
  DWORD done = 0;
  ASSERT_TRUE(server_.Read(count, 4, &done));
  EXPECT_EQ(0, ReadClipCount(count)) << "an empty plan clipboard";
  Code(54);
  DWORD waiting = 7;
  server_.Peek(nullptr, 0, nullptr, &waiting, nullptr);
  EXPECT_EQ(0u, waiting) << "54 writes nothing then";

  auto* food = new CPlanFoodItem(Food(1));
  food->InsertListAfter(new CPlanFoodItem(Food(2)));
  Doc().m_plan.Grid().m_pClipChain = food;
  Code(52);
  ASSERT_TRUE(server_.Read(count, 4, &done));
  ASSERT_EQ(2, ReadClipCount(count));
  for (int i = 0; i < 2; ++i) {
    Code(54);
    std::uint8_t record[kClipRecordBytes];
    ASSERT_TRUE(server_.Read(record, sizeof record, &done));
    CString key_text, name;
    ReadClipRecord(record, key_text, name);
    EXPECT_EQ(Food(1 + i).GetDisplayText().str(), key_text.str());
  }
  EXPECT_EQ(nullptr, Frame().Transfer());
}

TEST_F(FrameCodesTest, AKeyInPartsOpensItsPlanOrSetsTheFuzzyValues) {
  Store(clients_[1], *SomePlan(1, 2));
  Frame().ShowWindow(SW_HIDE);
  BrunokFFSendCFKAndCmd(Frame().m_hWnd, KMSG_TRANSFER_CFK_KEY_OPENP, &clients_[1]);
  Drain();
  EXPECT_EQ(clients_[1], app_->m_currentKey);
  EXPECT_EQ(3, Doc().m_plan.RowCount());
  EXPECT_TRUE(Frame().IsWindowVisible());
  FUZZYSET_SetGlobals(3, 1, 1, 1, 1, 1);
  BrunokFFSendCFKAndCmd(Frame().m_hWnd, KMSG_TRANSFER_CFK_KEY_FUZZY, &clients_[0]);
  EXPECT_EQ(clients_[1], app_->m_currentKey) << "206 switches nothing";
  float lp = 10, sw3 = 8, start = 0, end = 0;
  short curve = 0;
  const LONG kind = BrunokGetKestilOperator(&clients_[0], &lp, &sw3, &curve, &start, &end);
  short got_kind = -1;
  float got_sw3 = 0;
  FUZZYSET_GetGlobals(&got_kind, &got_sw3, nullptr, nullptr, nullptr);
  EXPECT_EQ(kind, got_kind);
  EXPECT_EQ(sw3, got_sw3);
}

TEST_F(FrameCodesTest, CodesAnswerAsTheTableSaysAndForeignTextsAreNotRead) {
  for (const WPARAM code : {0, 5, 9, 15}) EXPECT_EQ(0, Code(code)) << code;
  const LRESULT height = Code(3);
  EXPECT_GT(height, 0);
  EXPECT_EQ(height, Code(2, 0));
  EXPECT_EQ(height, Code(2, 0x12345678)) << "a number from the shell is never written through";
  EXPECT_EQ(0, Code(301));
  Doc().SetModifiedFlag(TRUE);
  EXPECT_EQ(1, Code(301));
  Doc().SetModifiedFlag(FALSE);
  Code(10011, 4);
  EXPECT_EQ(4, KTGetIniIntegerSimple(10011));
  app_->SetStatusText("Gespeichert");
  EXPECT_STREQ("Gespeichert", Frame().StatusBar().GetPaneText(1).c_str());
  Code(667, 0x1000);  // an address of the other program
  EXPECT_STREQ("Gespeichert", Frame().StatusBar().GetPaneText(1).c_str());
  shell_.got.clear();
  Code(1);
  Drain();
  EXPECT_EQ(std::vector<WPARAM>{20}, shell_.got);
  Code(300);
  EXPECT_FALSE(Frame().IsWindowVisible());
  EXPECT_FALSE(Frame().IsWindowEnabled());
}

}  // namespace
}  // namespace velmo_test
