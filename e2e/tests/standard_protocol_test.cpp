// The standard protocol form as a counsellor first opens it, under a window manager: on a fresh data root
// the menu's button shows the standard records dialog, "Neu" makes a protocol and OK opens the form on it.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <string>
#include <vector>

#include "client_steps.h"
#include "control_names.h"
#include "driver.h"

namespace {

using namespace e2e;

class StandardProtocol : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string missing = MissingTools(); !missing.empty()) GTEST_SKIP() << "not installed: " << missing;
  }
};

// The standard protocols in the table under the data root: type, category and name.
std::vector<std::string> Protocols(const fs::path& root) {
  std::vector<std::string> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2((root / "data" / "DATEN" / "STDDPLAN.DB").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
      SQLITE_OK) {
    sqlite3_stmt* query = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT f1 || ' ' || f2 || ' ' || f3 FROM data", -1, &query, nullptr) == SQLITE_OK)
      while (sqlite3_step(query) == SQLITE_ROW)
        rows.push_back(reinterpret_cast<const char*>(sqlite3_column_text(query, 0)));
    sqlite3_finalize(query);
  }
  sqlite3_close(db);
  return rows;
}

// The positions of the standard protocols in their order: food code (with its type unless a food of the
// food table), minimum and maximum formula.
std::vector<std::string> Positions(const fs::path& root) {
  std::vector<std::string> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2((root / "data" / "DATEN" / "STDD_POS.DB").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
      SQLITE_OK) {
    sqlite3_stmt* query = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT CASE WHEN f5 || '' = 'B' THEN '' ELSE f5 || ' ' END || f7 || f8 || f9 || '|' || "
                           "ifnull(f10, '') || '|' || ifnull(f11, '') FROM data "
                           "ORDER BY f4",
                           -1, &query, nullptr) == SQLITE_OK)
      while (sqlite3_step(query) == SQLITE_ROW)
        rows.push_back(reinterpret_cast<const char*>(sqlite3_column_text(query, 0)));
    sqlite3_finalize(query);
  }
  sqlite3_close(db);
  return rows;
}

// Waits until the positions are these.
bool WaitForPositions(const fs::path& root, const std::vector<std::string>& rows) {
  return Eventually([&] { return Positions(root) == rows; }, Patience(10000));
}

TEST_F(StandardProtocol, OnAFreshRootTheButtonCreatesAProtocolInTheRecordsDialogAndOpensTheFormOnIt) {
  XServer x(Manager::kOpenbox);
  const fs::path root = TestRoot("data");
  Quillar quillar(x, root);
  const Listing open = OpenStandardProtocolOnANewProtocol(x, quillar);
  x.Screenshot(ShotName("form"));
  EXPECT_NE(std::string::npos, StandardProtocolForm(open)->text.find("NEU1")) << StandardProtocolForm(open)->text;
  EXPECT_TRUE(x.Above(StandardProtocolForm(open)->x_window, open.TopLevel("Quillar")->x_window));
  const std::vector<std::string> protocols = Protocols(root);
  ASSERT_EQ(1u, protocols.size());
  EXPECT_NE(std::string::npos, protocols[0].find("NEU1")) << protocols[0];
}

// A protocol's name is a key of digits and capitals: typed with umlauts it reads as a German reader
// writes them, and a character the key cannot hold gets a box that says which ones it can.
TEST_F(StandardProtocol, ANameTypedWithUmlautsIsSpelledOutAndABlankGetsABoxThatNamesTheCharacters) {
  XServer x(Manager::kOpenbox);
  const fs::path root = TestRoot("data");
  Quillar quillar(x, root);
  quillar.OpenMenu();
  OpenStandardProtocolRecords(x, quillar);
  quillar.ClickControl("Standardprotokolle", IDC_STDD_NEW);
  quillar.WaitFor(
      [](const Listing& l) {
        const Window* rename = l.Control("Standardprotokolle", IDC_STDD_CHANGE_NAME);
        return rename && l.Shown(*rename) && rename->enabled;
      },
      "the new protocol listed");
  quillar.ClickControl("Standardprotokolle", IDC_STDD_CHANGE_NAME);
  quillar.WaitForWindow("Eingabe");
  x.Key("ctrl+a");
  x.Type("Fr\xC3\xBChst");
  quillar.Settled();
  x.Type(" ");
  x.WaitForNamed("Hinweis");
  x.StillScreenshot(ShotName("allowed-characters"));
  x.Key("Return");
  x.WaitUntilGone("Hinweis");
  x.Type("\xC3\xBC");
  quillar.Settled();
  x.Screenshot(ShotName("typed"));
  x.Key("Return");
  quillar.WaitFor([](const Listing& l) { return l.TopLevel("Eingabe") == nullptr; }, "the name taken");
  EXPECT_TRUE(Eventually([&] { return Protocols(root) == std::vector<std::string>{"S 00 FRUEHSTU"}; }))
      << ::testing::PrintToString(Protocols(root));
}

TEST_F(StandardProtocol, KeysInsertMoveAndGiveAFormulaAndUndoAndRedoFollowTheTable) {
  XServer x(Manager::kOpenbox);
  const fs::path root = TestRoot("data");
  Quillar quillar(x, root);
  const Listing open = OpenStandardProtocolOnANewProtocol(x, quillar);
  const std::string form = StandardProtocolForm(open)->text;
  InsertIntoTheStandardProtocolByKey(quillar, x, "C100100");
  ASSERT_TRUE(WaitForPositions(root, {"C100100||"})) << ::testing::PrintToString(Positions(root));
  InsertIntoTheStandardProtocolByKey(quillar, x, "C100200");
  ASSERT_TRUE(WaitForPositions(root, {"C100100||", "C100200||"})) << ::testing::PrintToString(Positions(root));
  // After the records dialog the form's rows take the clicks: the first row clicked becomes current.
  const Rect list = quillar.Current().Control(form, IDC_SP_LIST)->rect;
  x.Click(list.left + 200, list.top + 28);
  quillar.WaitFor(
      [&](const Listing& l) {
        const Window* status = l.Control(form, IDC_SP_STATUS);
        return status && status->text == "1 / 2";
      },
      "the first row current");
  x.Click(list.left + 200, list.top + 46);
  quillar.WaitFor(
      [&](const Listing& l) {
        const Window* status = l.Control(form, IDC_SP_STATUS);
        return status && status->text == "2 / 2";
      },
      "the clicked row current");
  // The new food is current: Ctrl+Up takes it to the top.
  x.Key("ctrl+Up");
  EXPECT_TRUE(WaitForPositions(root, {"C100200||", "C100100||"})) << ::testing::PrintToString(Positions(root));
  x.Screenshot(ShotName("moved"));
  // F7: the minimum "min(Ist, 150 g)" for the current food.
  x.Key("F7");
  const Listing editor = quillar.WaitFor(
      [](const Listing& l) {
        for (const Window& w : l.Windows())
          if (w.depth == 0 && w.visible && w.text.rfind("Regeln f\xC3\xBCr Lebensmittel", 0) == 0) return true;
        return false;
      },
      "the formula editor");
  std::string caption;
  for (const Window& w : editor.Windows())
    if (w.depth == 0 && w.visible && w.text.rfind("Regeln f\xC3\xBCr Lebensmittel", 0) == 0) caption = w.text;
  EXPECT_NE(std::string::npos, caption.find("C100200")) << caption;
  quillar.ClickControl(caption, 4237);
  x.Type("150");
  x.Screenshot(ShotName("formula_editor"));
  quillar.ClickControl(caption, IDOK);
  EXPECT_TRUE(WaitForPositions(root, {"C100200|MIN(IST,150)|", "C100100||"}))
      << ::testing::PrintToString(Positions(root));
  x.Key("ctrl+z");
  EXPECT_TRUE(WaitForPositions(root, {"C100200||", "C100100||"})) << ::testing::PrintToString(Positions(root));
  x.Key("ctrl+z");
  EXPECT_TRUE(WaitForPositions(root, {"C100100||", "C100200||"})) << ::testing::PrintToString(Positions(root));
  x.Key("ctrl+y");
  x.Key("ctrl+y");
  EXPECT_TRUE(WaitForPositions(root, {"C100200|MIN(IST,150)|", "C100100||"}))
      << ::testing::PrintToString(Positions(root));
  x.Screenshot(ShotName("redone"));
  // The formula columns' check box shows the minimum and maximum beside the foods, inside the form.
  quillar.ClickControl(form, IDC_SP_FORMULAS);
  const Listing shown = quillar.Settled();
  x.Screenshot(ShotName("formula_columns"));
  const Window* grid = shown.Control(form, IDC_SP_LIST);
  ASSERT_NE(nullptr, grid);
  EXPECT_TRUE(shown.TopLevel(form)->rect.Contains(grid->rect));
  EXPECT_TRUE(WaitForPositions(root, {"C100200|MIN(IST,150)|", "C100100||"}));
}

// F5 takes a food from the filter's hits, and over this protocol marks them; a right click on the insert
// button opens the heading menu, whose last entry makes a heading in the heading editor and inserts it below
// the current row.
TEST_F(StandardProtocol, TheFilterAndTheHeadingMenuInsertAFoodAndAHeading) {
  XServer x(Manager::kOpenbox);
  const fs::path root = TestRoot("data");
  Quillar quillar(x, root);
  const Listing open = OpenStandardProtocolOnANewProtocol(x, quillar);
  const std::string form = StandardProtocolForm(open)->text;
  x.Key("F5");
  const std::string filter = "Lebensmittelfilter: Editor: ", result = "Lebensmittelfilter: Ergebnis";
  const Listing shown =
      quillar.WaitFor([&](const Listing& l) { return CaptionStarting(l, filter) != nullptr; }, "the filter dialog");
  x.Type("Amarant");
  quillar.ClickControl(CaptionStarting(shown, filter)->text, IDC_FILTER_SEARCH);
  quillar.WaitForWindow(result);
  x.Screenshot(ShotName("filter_result"));
  quillar.ClickControl(result, IDC_RESULT_TAKE);
  std::vector<std::string> rows;
  Eventually([&] { return !(rows = Positions(root)).empty(); }, Patience(10000));
  ASSERT_EQ(1u, rows.size());
  EXPECT_EQ("C100400||", rows[0]) << "Amarant, schwarz";
  quillar.WaitFor([&](const Listing& l) { return CaptionStarting(l, filter) == nullptr && StandardProtocolForm(l); },
                  "the filter closed");

  // Over this protocol the filter marks its hits in yellow and inserts nothing.
  InsertIntoTheStandardProtocolByKey(quillar, x, "C100100");
  InsertIntoTheStandardProtocolByKey(quillar, x, "C100500");
  const std::vector<std::string> three = {"C100400||", "C100100||", "C100500||"};
  ASSERT_TRUE(WaitForPositions(root, three)) << ::testing::PrintToString(Positions(root));
  x.Key("F5");
  const Listing again =
      quillar.WaitFor([&](const Listing& l) { return CaptionStarting(l, filter) != nullptr; }, "the filter again");
  const std::string caption = CaptionStarting(again, filter)->text;
  x.Type("Amarant");
  quillar.ClickControl(caption, IDC_FILTER_SCOPE);
  quillar.ClickControl(caption, IDC_FILTER_SEARCH);
  quillar.WaitForKeyboard(result);
  x.Key("Home");
  x.Key("shift+End");
  quillar.ClickControl(result, IDC_RESULT_TAKE);
  quillar.WaitFor(
      [&](const Listing& l) {
        const Window* status = StandardProtocolForm(l) ? l.Control(form, IDC_SP_STATUS) : nullptr;
        return CaptionStarting(l, filter) == nullptr && status && status->text == "1 / 3";
      },
      "the first marked row current");
  quillar.Settled();
  x.Screenshot(ShotName("marked"));
  EXPECT_EQ(three, Positions(root)) << "marked, nothing inserted";
  x.Key("ctrl+n");
  quillar.WaitFor(
      [&](const Listing& l) {
        const Window* status = l.Control(form, IDC_SP_STATUS);
        return status && status->text == "3 / 3";
      },
      "Ctrl+N: the next marked row");

  const Window* insert = quillar.Current().Control(form, IDC_SP_INSERT_BY_KEY);
  ASSERT_NE(nullptr, insert);
  quillar.OpenPopUp([&] { x.Click(insert->rect.CenterX(), insert->rect.CenterY(), 3); }, "the heading menu");
  x.Screenshot(ShotName("heading_menu"));
  x.Key("Up");
  x.Key("Return");
  MakeHeadingInTheEditor(x, quillar, "Mittagessen");
  quillar.WaitFor([&](const Listing& l) { return l.TopLevel(kHeadingEditor) == nullptr && StandardProtocolForm(l); },
                  "the editor closed");
  Eventually([&] { return (rows = Positions(root)).size() >= 4; }, Patience(10000));
  x.Screenshot(ShotName("heading_inserted"));
  ASSERT_EQ(4u, rows.size()) << ::testing::PrintToString(rows);
  EXPECT_EQ(three, std::vector<std::string>(rows.begin(), rows.begin() + 3));
  EXPECT_EQ(0u, rows[3].find("U ")) << "below the current row: " << rows[3];
}

}  // namespace
