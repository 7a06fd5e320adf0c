// The consumption form as a counsellor opens it: a new client made in the management form, then the menu's
// consumption button, which shows the client's protocol above the frame.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "client_steps.h"
#include "control_names.h"
#include "driver.h"

namespace {

using namespace e2e;

class Consumption : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string missing = MissingTools(); !missing.empty()) GTEST_SKIP() << "not installed: " << missing;
  }
};

constexpr int kConsumptionButton = IDC_MENU_CONSUMPTION, kList = IDC_CON_LIST, kPositionBox = IDC_CON_POSITION;
constexpr int kShift = IDC_CON_SHIFT, kTop = IDC_CON_TOP, kBottom = IDC_CON_BOTTOM, kUndo = IDC_CON_UNDO,
              kRedo = IDC_CON_REDO;
// The food-name change dialog: the equivalent portion size of the user's own, its field.
constexpr int kEquivalentSelf = 1057, kEquivalentField = 1060;

struct Position {
  std::string code;
  double count = 0, grams = 0;
};

// The rows of the consumption table under the data root, in their order.
std::vector<Position> ConsumptionRows(const fs::path& root) {
  std::vector<Position> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2((root / "data" / "DATEN" / "VERZEHR.DB").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
      SQLITE_OK) {
    sqlite3_stmt* query = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT f7 || f8 || f9, f10, f11 FROM data ORDER BY f15", -1, &query, nullptr) ==
        SQLITE_OK) {
      while (sqlite3_step(query) == SQLITE_ROW)
        rows.push_back({reinterpret_cast<const char*>(sqlite3_column_text(query, 0)), sqlite3_column_double(query, 1),
                        sqlite3_column_double(query, 2)});
    }
    sqlite3_finalize(query);
  }
  sqlite3_close(db);
  return rows;
}

const Window* ConsumptionForm(const Listing& listing) {
  for (const Window& w : listing.Windows())
    if (w.depth == 0 && w.visible && w.text.rfind("Verzehrsprotokoll: Klient: ", 0) == 0) return &w;
  return nullptr;
}

// From the menu: a new client in the client management form, then the consumption button opens its
// protocol. The listing once the form is up.
Listing OpenNewClientsProtocol(Quillar& quillar) {
  NewClientInTheManagementForm(quillar);
  quillar.ClickControl("Menü", kConsumptionButton);
  return quillar.WaitFor([](const Listing& l) { return ConsumptionForm(l) != nullptr; }, "the consumption form");
}

TEST_F(Consumption, TheMenuButtonOpensTheNewClientsProtocolAboveTheFrame) {
  XServer x;
  Quillar quillar(x, TestRoot("data"));
  const Listing open = OpenNewClientsProtocol(quillar);
  x.Screenshot(ShotName("protocol"));
  const Window& form = *ConsumptionForm(open);
  EXPECT_NE(std::string::npos, form.text.find(" Tage, 1 Person")) << form.text;
  const Window* list = open.Control(form, kList);
  ASSERT_NE(nullptr, list);
  EXPECT_TRUE(list->visible);
  EXPECT_EQ("0 / 0", open.Control(form, kPositionBox)->text);
  EXPECT_TRUE(x.Above(form.x_window, open.TopLevel("Quillar")->x_window));
  // The management form made way for it.
  EXPECT_EQ(nullptr, open.TopLevel("Klientenverwaltung"));
}

TEST_F(Consumption, AFoodInsertedByKeyTakesItsAmountTypedIntoTheList) {
  XServer x;
  const fs::path root = TestRoot("data");
  Quillar quillar(x, root);
  OpenNewClientsProtocol(quillar);
  // F4 opens the key browser; the typed key walks down to the food, whose last digit inserts it.
  x.Key("F4");
  quillar.WaitForKeyboard("Lebensmittelschlüssel");
  x.Type("bLsC100100");
  quillar.WaitFor(
      [](const Listing& l) {
        const Window* form = ConsumptionForm(l);
        const Window* box = form ? l.Control(*form, kPositionBox) : nullptr;
        return box && box->text == "1 / 1";
      },
      "the inserted food");
  x.Screenshot(ShotName("inserted"));
  // The food's last digit hands it over and closes the browser.
  quillar.WaitFor([](const Listing& l) { return l.TopLevel("Lebensmittelschlüssel") == nullptr && ConsumptionForm(l); },
                  "the browser closed");
  ASSERT_EQ(1u, ConsumptionRows(root).size());
  EXPECT_EQ("C100100", ConsumptionRows(root)[0].code);
  // A digit typed on the row edits its portions; Tab stores them and edits the grams.
  x.Type("2");
  x.Key("Tab");
  x.Type("150");
  x.Key("Return");
  std::vector<Position> rows;
  Eventually(
      [&] {
        rows = ConsumptionRows(root);
        return !rows.empty() && rows[0].grams == 150;
      },
      Patience(10000));
  x.Screenshot(ShotName("edited"));
  ASSERT_EQ(1u, rows.size());
  EXPECT_DOUBLE_EQ(150.0, rows[0].grams);
  EXPECT_GT(rows[0].count, 0);
  EXPECT_NE(2.0, rows[0].count) << "the portions follow the grams";
}

// Inserts the food through the key browser (F4) and waits for its row.
void InsertByKey(Quillar& quillar, const XServer& x, const fs::path& root, const std::string& code) {
  const std::size_t before = ConsumptionRows(root).size();
  x.Key("F4");
  quillar.WaitForKeyboard("Lebensmittelschlüssel");
  x.Type("bLs" + code);
  quillar.WaitFor([](const Listing& l) { return l.TopLevel("Lebensmittelschlüssel") == nullptr && ConsumptionForm(l); },
                  "the browser closed");
  Eventually([&] { return ConsumptionRows(root).size() != before; }, Patience(10000));
}

std::vector<std::string> Codes(const fs::path& root) {
  std::vector<std::string> codes;
  for (const Position& row : ConsumptionRows(root)) codes.push_back(row.code);
  return codes;
}

// Waits until the table holds the codes in this order.
bool WaitForOrder(const fs::path& root, const std::vector<std::string>& codes) {
  return Eventually([&] { return Codes(root) == codes; }, Patience(10000));
}

TEST_F(Consumption, TheCurrentRowMovesWithTheMoveButtonsAndComesBackWithUndo) {
  XServer x;
  const fs::path root = TestRoot("data");
  Quillar quillar(x, root);
  OpenNewClientsProtocol(quillar);
  InsertByKey(quillar, x, root, "C100100");
  InsertByKey(quillar, x, root, "C100200");
  ASSERT_EQ((std::vector<std::string>{"C100100", "C100200"}), Codes(root));
  const Listing listing = quillar.Current();
  const std::string caption = ConsumptionForm(listing)->text;
  // The move buttons follow the shift mode.
  EXPECT_FALSE(listing.Control(caption, kTop)->enabled);
  quillar.ClickControl(caption, kShift);
  const Listing shifted = quillar.WaitFor(
      [&](const Listing& l) {
        const Window* top = l.Control(caption, kTop);
        return top && top->enabled;
      },
      "the move buttons enabled");
  // The current row goes to the other end.
  const bool last_current = shifted.Control(caption, kPositionBox)->text == "2 / 2";
  quillar.ClickControl(caption, last_current ? kTop : kBottom);
  EXPECT_TRUE(WaitForOrder(root, {"C100200", "C100100"})) << "the move reached the table";
  x.Screenshot(ShotName("moved"));
  quillar.ClickControl(caption, kUndo);
  EXPECT_TRUE(WaitForOrder(root, {"C100100", "C100200"})) << "undo put the row back";
  x.Screenshot(ShotName("move_undone"));
}

// A menu button clicked near its top: under a window manager a form's caption, which the manager raises
// with the form, may cover the lower edge of the menu's buttons.
void ClickMenuButton(const XServer& x, Quillar& quillar, int id) {
  const Listing menu = quillar.WaitFor(
      [&](const Listing& l) {
        const Window* button = l.Control("Men\xC3\xBC", id);
        return button && l.Shown(*button) && button->enabled;
      },
      "the menu's button " + std::to_string(id));
  const Rect button = menu.Control("Men\xC3\xBC", id)->rect;
  x.Click(button.CenterX(), button.top + 6);
}

// Escape twice leaves the protocol on screen with the menu's button focused; that button gives the keys
// back to the protocol's list.
void EscapeTwiceAndBackByTheMenuButton(const XServer& x, Quillar& quillar) {
  x.Key("Escape");
  x.Key("Escape");
  quillar.WaitFor(
      [](const Listing& l) {
        const Window* focus = l.Focus();
        return focus && focus->id == kConsumptionButton && ConsumptionForm(l) != nullptr;
      },
      "the menu's button focused, the protocol still shown");
  x.Screenshot(ShotName("escaped"));
  ClickMenuButton(x, quillar, kConsumptionButton);
  quillar.WaitFor(
      [](const Listing& l) {
        const Window* focus = l.Focus();
        const Window* form = ConsumptionForm(l);
        return focus && form && &l.TopOf(*focus) == form;
      },
      "the protocol's list focused");
}

// Strg+Entf deletes the current row after its question; Escape twice leaves the protocol on screen with
// the menu's button focused, and that button gives the keys back to the list: a digit typed edits the row.
TEST_F(Consumption, CtrlDeleteRemovesTheRowAndAfterEscapeTheMenuButtonGivesTheListTheKeys) {
  XServer x;
  const fs::path root = TestRoot("data");
  Quillar quillar(x, root);
  OpenNewClientsProtocol(quillar);
  InsertByKey(quillar, x, root, "C100100");
  InsertByKey(quillar, x, root, "C100200");
  ASSERT_EQ((std::vector<std::string>{"C100100", "C100200"}), Codes(root));
  x.Key("ctrl+Delete");
  quillar.WaitForBox("Frage");
  x.Screenshot(ShotName("delete_question"));
  x.Key("Return");
  x.WaitUntilGone("Frage");
  EXPECT_TRUE(WaitForOrder(root, {"C100100"})) << "the current row deleted";
  EscapeTwiceAndBackByTheMenuButton(x, quillar);
  x.Type("3");
  x.Key("Return");
  std::vector<Position> rows;
  Eventually(
      [&] {
        rows = ConsumptionRows(root);
        return rows.size() == 1 && rows[0].count == 3;
      },
      Patience(10000));
  x.Screenshot(ShotName("typed_after_menu"));
  ASSERT_EQ(1u, rows.size());
  EXPECT_DOUBLE_EQ(3.0, rows[0].count);
}

// The food's change record as BLS_AEND holds it, its columns joined by "|" (empty without one).
std::string ChangeRecord(const fs::path& root) {
  std::string text;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2((root / "data" / "DATEN" / "BLS_AEND.DB").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
      SQLITE_OK) {
    sqlite3_stmt* query = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT * FROM data", -1, &query, nullptr) == SQLITE_OK) {
      while (sqlite3_step(query) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(query); ++c) {
          const unsigned char* value = sqlite3_column_text(query, c);
          text += std::string(value ? reinterpret_cast<const char*>(value) : "") + "|";
        }
    }
    sqlite3_finalize(query);
  }
  sqlite3_close(db);
  return text;
}

bool WaitForChange(const fs::path& root, const std::function<bool(const std::string&)>& holds) {
  return Eventually([&] { return holds(ChangeRecord(root)); }, Patience(10000));
}

TEST_F(Consumption, ADoubleClickOnTheFoodChangesItsEquivalentPortionWithUndoAndRedo) {
  XServer x;
  const fs::path root = TestRoot("data");
  Quillar quillar(x, root);
  OpenNewClientsProtocol(quillar);
  InsertByKey(quillar, x, root, "C100100");
  const Listing listing = quillar.Current();
  const Window& form = *ConsumptionForm(listing);
  const std::string caption = form.text;
  const Window* list = listing.Control(form, kList);
  ASSERT_NE(nullptr, list);
  // The first row's key cell, below the heading row.
  x.DoubleClick(list->rect.left + 12, list->rect.top + 30);
  const Listing dialog = quillar.WaitFor(
      [](const Listing& l) {
        for (const Window& w : l.Windows())
          if (w.depth == 0 && w.visible && w.text.rfind("Lebensmittel  ", 0) == 0) return true;
        return false;
      },
      "the change dialog");
  std::string dialog_caption;
  for (const Window& w : dialog.Windows())
    if (w.depth == 0 && w.visible && w.text.rfind("Lebensmittel  ", 0) == 0) dialog_caption = w.text;
  quillar.ClickControl(dialog_caption, kEquivalentSelf);
  const Window* field = quillar.Current().Control(dialog_caption, kEquivalentField);
  ASSERT_NE(nullptr, field);
  x.DoubleClick(field->rect.CenterX(), field->rect.CenterY());
  x.Key("ctrl+a");
  x.Type("45,5");
  x.Screenshot(ShotName("change_dialog"));
  quillar.ClickControl(dialog_caption, IDOK);
  quillar.WaitFor([&](const Listing& l) { return l.TopLevel(dialog_caption) == nullptr && ConsumptionForm(l); },
                  "the dialog closed");
  EXPECT_TRUE(WaitForChange(root, [](const std::string& r) { return r.find("|45.5|") != std::string::npos; }))
      << ChangeRecord(root);
  x.Screenshot(ShotName("changed"));
  quillar.ClickControl(caption, kUndo);
  EXPECT_TRUE(
      WaitForChange(root, [](const std::string& r) { return !r.empty() && r.find("|45.5|") == std::string::npos; }))
      << "undo put the old size back: " << ChangeRecord(root);
  quillar.ClickControl(caption, kRedo);
  EXPECT_TRUE(WaitForChange(root, [](const std::string& r) { return r.find("|45.5|") != std::string::npos; }))
      << "redo: " << ChangeRecord(root);
}

// F5 opens the foodstuff filter over the whole database: the typed text is searched and the hits taken
// from the result window go into the protocol (the first hit, selected as the window opens).
TEST_F(Consumption, TheFiltersHitsAreTakenIntoTheProtocol) {
  XServer x;
  const fs::path root = TestRoot("data");
  Quillar quillar(x, root);
  OpenNewClientsProtocol(quillar);
  x.Key("F5");
  const std::string editor = "Lebensmittelfilter: Editor: ", result = "Lebensmittelfilter: Ergebnis";
  const auto top_starting = [](const Listing& l, const std::string& caption) -> const Window* {
    for (const Window& w : l.Windows())
      if (w.depth == 0 && w.visible && w.text.rfind(caption, 0) == 0) return &w;
    return nullptr;
  };
  const Listing open =
      quillar.WaitFor([&](const Listing& l) { return top_starting(l, editor) != nullptr; }, "the filter dialog");
  const std::string caption = top_starting(open, editor)->text;
  // The pattern field has the focus.
  x.Type("Amarant");
  x.Screenshot(ShotName("filter"));
  quillar.ClickControl(caption, IDC_FILTER_SEARCH);
  quillar.WaitForWindow(result);
  // The first hit is selected; the person takes it.
  x.Screenshot(ShotName("filter_result"));
  quillar.ClickControl(result, IDC_RESULT_TAKE);
  std::vector<std::string> codes;
  Eventually(
      [&] {
        codes = Codes(root);
        return !codes.empty();
      },
      Patience(10000));
  x.Screenshot(ShotName("filter_taken"));
  ASSERT_FALSE(codes.empty()) << "the hits went in";
  EXPECT_NE(std::find(codes.begin(), codes.end(), "C100400"), codes.end()) << "Amarant, schwarz";
}

// The position box's text of the consumption form, empty without the form.
static std::string PositionText(const Listing& l) {
  const Window* form = ConsumptionForm(l);
  const Window* box = form ? l.Control(*form, kPositionBox) : nullptr;
  return box ? box->text : std::string();
}

// Over "D&ieser Verzehr" the filter marks the protocol's rows it finds; Ctrl+N and Ctrl+P step round the
// marked rows while the marks are shown, Ctrl+F11 hides and shows them.
TEST_F(Consumption, TheFilterMarksTheProtocolsHitsAndTheKeysStepRoundThem) {
  XServer x;
  const fs::path root = TestRoot("data");
  Quillar quillar(x, root);
  OpenNewClientsProtocol(quillar);
  for (const std::string code : {"C100100", "C100400", "C100200", "C100500"}) InsertByKey(quillar, x, root, code);
  const std::vector<std::string> codes = Codes(root);
  ASSERT_EQ(4u, codes.size());
  // The two kinds of amaranth are the hits; their places in the protocol as the position box shows them.
  std::vector<std::string> marked;
  for (std::size_t i = 0; i < codes.size(); ++i)
    if (codes[i] == "C100400" || codes[i] == "C100500") marked.push_back(std::to_string(i + 1) + " / 4");
  ASSERT_EQ(2u, marked.size());

  x.Key("F5");
  const std::string editor = "Lebensmittelfilter: Editor: ", result = "Lebensmittelfilter: Ergebnis";
  const Listing open =
      quillar.WaitFor([&](const Listing& l) { return CaptionStarting(l, editor) != nullptr; }, "the filter dialog");
  const std::string caption = CaptionStarting(open, editor)->text;
  x.Type("Amarant");
  quillar.ClickControl(caption, IDC_FILTER_SCOPE, "D&ieser Verzehr");
  x.Screenshot(ShotName("marks_filter"));
  quillar.ClickControl(caption, IDC_FILTER_SEARCH);
  quillar.WaitForKeyboard(result);
  // The hit list has the focus: both hits selected, then marked.
  x.Key("Home");
  x.Key("shift+End");
  x.Screenshot(ShotName("marks_result"));
  quillar.ClickControl(result, IDC_RESULT_TAKE, "&Markieren");
  const auto at = [&](const std::string& position, const std::string& what) {
    quillar.WaitFor(
        [&](const Listing& l) { return CaptionStarting(l, editor) == nullptr && PositionText(l) == position; }, what);
  };
  at(marked[0], "the first marked row");
  EXPECT_EQ(4u, ConsumptionRows(root).size()) << "marked, nothing inserted";
  x.Screenshot(ShotName("marks_shown"));
  x.Key("ctrl+n");
  at(marked[1], "Ctrl+N: the next marked row");
  x.Key("ctrl+n");
  at(marked[0], "Ctrl+N round the end");
  x.Key("ctrl+p");
  at(marked[1], "Ctrl+P round the start");
  x.Key("ctrl+F11");
  quillar.Settled();
  x.Screenshot(ShotName("marks_hidden"));
  x.Key("ctrl+n");
  EXPECT_EQ(marked[1], PositionText(quillar.Settled())) << "no steps while the marks are hidden";
  x.Key("ctrl+F11");
  x.Key("ctrl+n");
  at(marked[0], "Ctrl+N with the marks shown again");
}

// A right click on the key-search button opens the heading menu; its last entry opens the heading editor,
// where a new heading is made and inserted into the protocol below the current row.
TEST_F(Consumption, TheHeadingMenuOfTheSearchButtonInsertsANewHeading) {
  XServer x;
  const fs::path root = TestRoot("data");
  Quillar quillar(x, root);
  const Listing open = OpenNewClientsProtocol(quillar);
  InsertByKey(quillar, x, root, "C100100");
  ASSERT_EQ(1u, ConsumptionRows(root).size());
  const Window* search = open.Control(*ConsumptionForm(open), IDC_CON_KEY_SEARCH);
  ASSERT_NE(nullptr, search);
  quillar.OpenPopUp([&] { x.Click(search->rect.CenterX(), search->rect.CenterY(), 3); }, "the heading menu");
  x.Screenshot(ShotName("heading_menu"));
  // From no entry Up reaches the last one; the greyed title and the entry without headings are skipped.
  x.Key("Up");
  x.Key("Return");
  const std::string editor = kHeadingEditor;
  {
    // It opens centred on the part of the form on the screen, not at the screen's corner.
    const Listing shown = quillar.WaitForWindow(editor);
    const Rect form = ConsumptionForm(shown)->rect, place = shown.TopLevel(editor)->rect;
    const Rect visible{std::max(form.left, 0), std::max(form.top, 0), std::min(form.right, 1920),
                       std::min(form.bottom, 1080)};
    EXPECT_NEAR(visible.CenterX(), place.CenterX(), 1) << shown.Text();
    EXPECT_NEAR(visible.CenterY(), place.CenterY(), 1) << shown.Text();
  }
  MakeHeadingInTheEditor(x, quillar, "Mittagessen");
  quillar.WaitFor([&](const Listing& l) { return l.TopLevel(editor) == nullptr && PositionText(l) == "2 / 2"; },
                  "the heading's row");
  x.Screenshot(ShotName("heading_inserted"));
  std::vector<Position> rows;
  Eventually([&] { return (rows = ConsumptionRows(root)).size() >= 2; }, Patience(10000));
  ASSERT_EQ(2u, rows.size());
  EXPECT_EQ("C100100", rows[0].code);
}

// Answers the diet library's question boxes with their right button, "Nein", until the program settles
// with none up (waiting for the first unless it may not come); the number answered.
static int AnswerNo(const XServer& x, Quillar& quillar, const std::string& shot, bool first_must_come = true) {
  if (first_must_come) quillar.WaitForBox("Frage");
  int answered = 0;
  while (answered < 10 && quillar.Settled().TopLevel("Frage")) {
    const unsigned long box = quillar.WaitForBox("Frage");
    if (answered == 0 && !shot.empty()) x.Screenshot(ShotName(shot));
    const Rect place = x.Geometry(box);
    x.Click(place.right - 50, place.bottom - 24);
    ++answered;
  }
  return answered;
}

// With the helper functions on, the six test buttons of the branded line show beside the list; the
// first prepares the client and the protocol is shown anew, an optimising one also starts the menu's
// optimisation.
TEST_F(Consumption, TheTestButtonsShowWithTheHelpersAndAnOptimisingOneStartsTheOptimisation) {
  XServer x;
  const fs::path root = TestRoot("data");
  fs::create_directories(root / "config");
  std::ofstream(root / "config" / "Quillar1.INI") << "[input options]\nwith helper functions=yes\n";
  Quillar quillar(x, root);
  const Listing open = OpenNewClientsProtocol(quillar);
  const Window& form = *ConsumptionForm(open);
  const std::string caption = form.text;
  const struct {
    int id;
    const char* text;
  } buttons[] = {{IDC_CON_TEST_ALL_MIN, "NP off"}, {IDC_CON_TEST_ALL_MAX, "off opt"},
                 {IDC_CON_TEST_SEL_MIN, "NP on"},  {IDC_CON_TEST_SEL_MAX, "on opt"},
                 {IDC_CON_TEST_RECALC, "NP ON"},   {IDC_CON_TEST_ONLY_OPT, "ON opt"}};
  for (const auto& b : buttons) {
    const Window* button = open.Control(form, b.id);
    ASSERT_NE(nullptr, button) << b.id;
    EXPECT_TRUE(open.Shown(*button)) << b.id;
    EXPECT_EQ(b.text, button->text) << b.id;
  }
  x.Screenshot(ShotName("test_buttons"));
  quillar.ClickControl(caption, IDC_CON_TEST_ALL_MIN);
  // The demonstration file's first group takes the new client: no question whether to correct her diet.
  EXPECT_EQ(AnswerNo(x, quillar, "test_button_question", false), 0);
  // The form stays, enabled again, with the list focused.
  quillar.WaitFor(
      [&](const Listing& l) {
        const Window* f = l.TopLevel(caption);
        const Window* focus = l.Focus();
        const bool in_list =
            focus && (focus->id == kList || (focus->parent >= 0 && l.Windows()[focus->parent].id == kList));
        return f && f->enabled && in_list;
      },
      "the form after the preparation");
  quillar.ClickControl(caption, IDC_CON_TEST_ALL_MAX);
  EXPECT_EQ(AnswerNo(x, quillar, "", false), 0) << "her diet gives a profile";
  // The menu's optimisation starts and stops at once: the new client has no name yet.
  const Rect stop = x.Geometry(x.WaitForNamed("Fehler", Patience(30000)));
  x.Screenshot(ShotName("test_button_optimisation"));
  x.Click(stop.right - 50, stop.bottom - 24);
  x.WaitUntilGone("Fehler");
  // The run has closed the forms before it started; the menu is usable again.
  quillar.WaitFor([](const Listing& l) { return l.TopLevel("Menü") && l.TopLevel("Menü")->enabled; },
                  "the menu enabled again");
}

// The grams a row keeps once the database holds count portions for it (0 when they never come).
double GramsOnceCounted(const fs::path& root, double count) {
  double grams = 0;
  Eventually(
      [&] {
        const std::vector<Position> rows = ConsumptionRows(root);
        if (rows.size() != 1 || rows[0].count != count) return false;
        grams = rows[0].grams;
        return true;
      },
      Patience(10000));
  return grams;
}

// The edit of a cell of the consumption form's list has the keyboard (with the text when one is given).
Listing WaitForTheCellsEdit(Quillar& quillar, const std::string& what, const std::string& text = "\x01") {
  return quillar.WaitFor(
      [&](const Listing& l) {
        const Window* form = ConsumptionForm(l);
        const Window* list = form ? l.Control(*form, kList) : nullptr;
        const Window* edit = l.Focus();
        return list && edit && edit->type == "EDIT" && list->rect.Contains(edit->rect) &&
               (text == "\x01" || edit->text == text);
      },
      what);
}

// Bad amounts typed by hand: one far above what a person eats of a food in the protocol's days is asked
// about in a German box, a negative one refused with one, and the row keeps what it had. No shown text of the form,
// the menu or the key browser is English or a placeholder.
TEST_F(Consumption, BadAmountsGetAGermanBoxAndTheRowKeepsItsAmount) {
  XServer x;
  const fs::path root = TestRoot("data");
  Quillar quillar(x, root);
  const Listing open = OpenNewClientsProtocol(quillar);
  EXPECT_EQ(std::vector<std::string>{}, UntranslatedTexts(open, *ConsumptionForm(open)));
  EXPECT_EQ(std::vector<std::string>{}, UntranslatedTexts(open, *open.TopLevel("Men\xC3\xBC")));
  x.Key("F4");
  const Listing browser = quillar.WaitForKeyboard("Lebensmittelschl\xC3\xBCssel");
  EXPECT_EQ(std::vector<std::string>{}, UntranslatedTexts(browser, *browser.TopLevel("Lebensmittelschl\xC3\xBCssel")));
  x.Screenshot(ShotName("key_browser"));
  x.Type("bLsC10010");
  quillar.Settled();
  x.Screenshot(ShotName("key_browser_foods"));
  x.Type("0");
  quillar.WaitFor(
      [](const Listing& l) { return l.TopLevel("Lebensmittelschl\xC3\xBCssel") == nullptr && ConsumptionForm(l); },
      "the browser closed");
  x.Type("2");
  x.Key("Tab");
  const double grams = GramsOnceCounted(root, 2);
  ASSERT_GT(grams, 0) << "two portions stored";
  // Tab opens the grams cell's editor after the store.
  WaitForTheCellsEdit(quillar, "the grams cell's edit");

  x.Type("9000");  // a week of one person: above 7000 g
  x.Key("Return");
  EXPECT_EQ(1, AnswerNo(x, quillar, "large_amount"));
  EXPECT_DOUBLE_EQ(grams, GramsOnceCounted(root, 2)) << "the large amount is not taken";

  // A negative amount is refused with the box that names the smallest amount; the editor stays open after
  // the question.
  WaitForTheCellsEdit(quillar, "the grams cell's edit after the question");
  // The sign alone first: typed in one burst with the digit, xdotool's key map change loses both.
  x.Type("-");
  WaitForTheCellsEdit(quillar, "the sign in the edit", "-");
  x.Type("5");
  WaitForTheCellsEdit(quillar, "the negative amount in the edit", "-5");
  x.Key("Return");
  const Rect refusal = x.Geometry(x.WaitForNamed("Hinweis"));
  x.Screenshot(ShotName("negative_amount"));
  x.Click(refusal.right - 50, refusal.bottom - 24);
  x.WaitUntilGone("Hinweis");
  EXPECT_DOUBLE_EQ(grams, GramsOnceCounted(root, 2)) << "the negative amount is not stored";

  const Listing after = quillar.Current();
  x.Screenshot(ShotName("kept"));
  EXPECT_EQ(std::vector<std::string>{}, UntranslatedTexts(after, *ConsumptionForm(after)));
}

// The portion dialog of "Andere...": its pages' captions, the designation list, the size field and the
// page buttons.
constexpr const char kDesignations[] = "Portionsbezeichnungen bearbeiten";
constexpr const char kSizes[] =
    "Portionsgr\xC3\xB6\xC3\x9F"
    "en bearbeiten";
constexpr int kSizeField = 4480, kNext = 4, kFinish = IDOK, kSingularField = 4469, kPluralField = 4471,
              kNewDesignation = 4477, kAddDesignation = 4473;

// The row of the code in the table, with count 0 and no code when it is not there.
Position RowOf(const fs::path& root, const std::string& code) {
  for (const Position& row : ConsumptionRows(root))
    if (row.code == code) return row;
  return {};
}

// A counsellor's first day by hand, under a window manager: a client with her data, a protocol of six foods
// found by name with their grams typed into the grams cell, one unit chosen through "Andere...", a row
// deleted with Strg+Entf, Escape twice and the menu's button back to the protocol, undo and redo, then the
// analysis with its result page. Every form on the way shows German texts only.
TEST_F(Consumption, ACounsellorsFirstDayByHandFromHerDataToTheResultPage) {
  XServer x(Manager::kOpenbox);
  const fs::path root = TestRoot("data");
  Quillar quillar(x, root);
  NewClientInTheManagementForm(quillar);
  // The data form taller than the screen leaves beside the frame stays where the program put it, cut at the
  // screen's edge: its fields are where the clicks by the window listing find them.
  const Listing data_form = OpenDataForm(quillar);
  const Window& form = *DataForm(data_form);
  Rect real;
  Eventually([&] { return (real = x.FrameGeometry(form.x_window)).top == form.rect.top; }, Patience(2000));
  EXPECT_EQ(form.rect.top, real.top);
  EXPECT_LE(std::abs(form.rect.left - real.left), 1);
  EXPECT_LE(real.bottom, x.Screen().bottom);
  EnterErikasData(x, quillar, "15031980", "1");
  x.Key("F2");
  quillar.WaitForWindow("Kostform zusammenstellen");
  quillar.ClickControl("Kostform zusammenstellen", IDOK);
  const Listing data =
      quillar.WaitFor([](const Listing& l) { return l.TopLevel("Kostform zusammenstellen") == nullptr && DataForm(l); },
                      "the chosen group in the client data form");
  EXPECT_NE(std::string::npos, FieldText(data, IDC_CD_BMI).find("22")) << FieldText(data, IDC_CD_BMI);
  EXPECT_EQ(std::vector<std::string>{}, UntranslatedTexts(data, *DataForm(data)));
  x.Screenshot(ShotName("client"));

  // Six foods by name through the filter (F5), each with its grams typed into the grams cell: Tab opens
  // the portions' edit of the new row, a second Tab the grams'.
  ClickMenuButton(x, quillar, kConsumptionButton);
  const Listing open = quillar.WaitFor([](const Listing& l) { return ConsumptionForm(l) != nullptr; }, "the form");
  const std::string caption = ConsumptionForm(open)->text;
  const struct {
    const char* name;
    const char* code;
    double grams;
  } foods[] = {{"Quinoa", "C100200", 60},  {"Bulgur", "C300400", 80},  {"Birne", "F100200", 150},
               {"Ananas", "F200300", 120}, {"Avocado", "F200400", 70}, {"Feige", "F200900", 40}};
  const std::string editor = "Lebensmittelfilter: Editor: ", result = "Lebensmittelfilter: Ergebnis";
  std::vector<std::string> codes;
  for (const auto& food : foods) {
    SCOPED_TRACE(food.name);
    x.Key("F5");
    const Listing filter =
        quillar.WaitFor([&](const Listing& l) { return CaptionStarting(l, editor) != nullptr; }, "the filter");
    x.Type(food.name);
    quillar.ClickControl(CaptionStarting(filter, editor)->text, IDC_FILTER_SEARCH);
    quillar.WaitForWindow(result);
    quillar.ClickControl(result, IDC_RESULT_TAKE);
    codes.push_back(food.code);
    const std::string position = std::to_string(codes.size()) + " / " + std::to_string(codes.size());
    quillar.WaitFor(
        [&](const Listing& l) { return CaptionStarting(l, editor) == nullptr && PositionText(l) == position; },
        "the food taken into the protocol");
    EXPECT_TRUE(WaitForOrder(root, codes)) << "taken in its place";
    // A click on the new row's grams cell, the grams typed.
    x.Click(GramsCell(quillar.Current(), static_cast<int>(codes.size()) - 1));
    x.Type(std::to_string(static_cast<int>(food.grams)));
    x.Key("Return");
    Eventually([&] { return RowOf(root, food.code).grams == food.grams; }, Patience(10000));
  }
  x.Screenshot(ShotName("protocol"));
  const std::vector<Position> rows = ConsumptionRows(root);
  ASSERT_EQ(std::size(foods), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(foods[i].code, rows[i].code);
    EXPECT_DOUBLE_EQ(foods[i].grams, rows[i].grams) << foods[i].name << " in the grams cell";
  }
  const Listing filled = quillar.Current();
  EXPECT_EQ(std::vector<std::string>{}, UntranslatedTexts(filled, *ConsumptionForm(filled)));

  // The last row's unit through "Andere...": its unit cell's list by the cell's button, its last entry,
  // the portion dialog's two pages with a size of 20 g: 40 g are two portions of it.
  const Rect last = GramsCell(filled, 5);
  x.Click(last.CenterX() - 109, last.CenterY());
  quillar.WaitFor(
      [](const Listing& l) {
        const Window* list = l.Focus();
        return list && list->type == "LISTBOX" && l.Shown(*list);
      },
      "the unit cell's list with the keyboard");
  quillar.Settled();
  x.Screenshot(ShotName("unit_list"));
  x.Key("End");
  x.Key("Return");
  // The demonstration table has no kitchen units yet: a new one, "Stück", is added on the first page.
  const Listing designations = quillar.WaitForWindow(kDesignations);
  x.Screenshot(ShotName("designations"));
  EXPECT_EQ(std::vector<std::string>{}, UntranslatedTexts(designations, *designations.TopLevel(kDesignations)));
  EXPECT_EQ("Portion", designations.Control(kDesignations, kSingularField)->text);
  quillar.ClickControl(kDesignations, kNewDesignation);
  for (const auto& [field, text] : {std::pair{kSingularField,
                                              "St\xC3\xBC"
                                              "ck"},
                                    {kPluralField,
                                     "St\xC3\xBC"
                                     "cke"}}) {
    // The plural field takes the singular when it gets the focus; Ctrl+A then selects it whole. The
    // window manager holds a click for its own focus and lets keys pass meanwhile: keys sent before the
    // click was taken went to the singular (and the plural grew to "StückStücke"), so the keys wait for
    // the field's focus. xdotool types "ü" on a key it maps for the moment and maps back at once; on a
    // loaded machine the program can read the key after that and get none, so a field that did not get
    // the whole text is typed again.
    for (int attempt = 0; attempt < 3; ++attempt) {
      x.Click(designations.Control(kDesignations, field)->rect);
      quillar.WaitFor(
          [&](const Listing& l) {
            const Window* edit = l.Control(kDesignations, field);
            return edit && edit->focus;
          },
          "the clicked field's focus");
      x.Key("ctrl+a");
      x.Type(text);
      const bool typed = Eventually(
          [&] {
            const Window* edit = quillar.Current().Control(kDesignations, field);
            return edit && edit->text == text;
          },
          Patience(2000));
      if (typed) break;
    }
  }
  quillar.ClickControl(kDesignations, kAddDesignation);
  // Its question whether to take the new designation: Ja.
  quillar.WaitForBox("Portionsbezeichnung bearbeiten");
  x.Screenshot(ShotName("designation_question"));
  x.Key("Return");
  x.WaitUntilGone("Portionsbezeichnung bearbeiten");
  const Listing added = quillar.Settled();
  x.Screenshot(ShotName("designation_added"));
  EXPECT_EQ(
      "St\xC3\xBC"
      "cke",
      added.Control(kDesignations, kPluralField)->text);
  quillar.ClickControl(kDesignations, kNext);
  const Listing sizes = quillar.WaitForWindow(kSizes);
  x.Click(sizes.Control(kSizes, kSizeField)->rect);
  x.Key("ctrl+a");
  x.Type("20");
  x.Screenshot(ShotName("sizes"));
  quillar.ClickControl(kSizes, kFinish);
  quillar.WaitFor([&](const Listing& l) { return l.TopLevel(kSizes) == nullptr && ConsumptionForm(l); },
                  "the portion dialog closed");
  Eventually([&] { return RowOf(root, "F200900").count == 2; }, Patience(10000));
  x.Screenshot(ShotName("unit_chosen"));
  EXPECT_DOUBLE_EQ(2.0, RowOf(root, "F200900").count) << "two portions of 20 g";
  EXPECT_DOUBLE_EQ(40.0, RowOf(root, "F200900").grams) << "the grams kept";

  // F6 on the fig, the current row: a fresh installation's nutrient display shows its nutrients. The
  // closed portion dialog has given the list its focus back, and the unit cell shows the chosen unit.
  const auto display = [](const Listing& l) -> const Window* {
    for (const Window& w : l.Windows())
      if (w.parent < 0 && w.visible && w.text.find("F200900 - Feige") != std::string::npos) return &w;
    return nullptr;
  };
  quillar.WaitFor(
      [](const Listing& l) {
        const Window* form = ConsumptionForm(l);
        const Window* list = form ? l.Control(*form, kList) : nullptr;
        const Window* focus = l.Focus();
        return list && focus && list->rect.Contains(focus->rect);
      },
      "the list's focus");
  x.Key("F6");
  const Listing nutrients = quillar.WaitFor(
      [&](const Listing& l) { return display(l) != nullptr || l.TopLevel("Hinweis") != nullptr; }, "the display");
  quillar.Settled();
  x.Screenshot(ShotName("nutrients"));
  ASSERT_EQ(nullptr, nutrients.TopLevel("Hinweis")) << "no notice instead of the nutrients";
  EXPECT_EQ(std::vector<std::string>{}, UntranslatedTexts(nutrients, *display(nutrients)));
  x.Key("Escape");
  quillar.WaitFor([&](const Listing& l) { return display(l) == nullptr && ConsumptionForm(l); }, "the display closed");

  // Strg+Entf deletes the current row after its question: the pear, the third row, clicked first.
  x.Click(GramsCell(quillar.Current(), 2));
  quillar.Settled();
  x.Key("ctrl+Delete");
  quillar.WaitForBox("Frage");
  x.Key("Return");
  x.WaitUntilGone("Frage");
  const std::vector<std::string> without_pear = {"C100200", "C300400", "F200300", "F200400", "F200900"};
  EXPECT_TRUE(WaitForOrder(root, without_pear)) << "the pear deleted";

  // Escape twice: the protocol stays, the menu's button has the focus; the button brings the list back.
  EscapeTwiceAndBackByTheMenuButton(x, quillar);

  // Undo brings the pear back in its place, redo deletes it again.
  quillar.ClickControl(caption, kUndo);
  EXPECT_TRUE(WaitForOrder(root, codes)) << "undone";
  quillar.ClickControl(caption, kRedo);
  EXPECT_TRUE(WaitForOrder(root, without_pear)) << "redone";
  x.Screenshot(ShotName("redone"));

  // The analysis: the result form with its mark, then its result page.
  ClickMenuButton(x, quillar, IDC_MENU_ANALYSIS);
  const Listing analysed = quillar.WaitFor(
      [](const Listing& l) {
        const Window* f = CaptionStarting(l, "Ergebnis f\xC3\xBCr Verzehr von Klient");
        const Window* mark = f ? l.Control(*f, IDC_ANA_ANALYSIS_MARK) : nullptr;
        return mark && !mark->text.empty() && mark->text != "0,0";
      },
      "the analysis form with its mark");
  x.Screenshot(ShotName("analysis"));
  const Window& analysis = *CaptionStarting(analysed, "Ergebnis f\xC3\xBCr Verzehr von Klient");
  EXPECT_EQ(std::vector<std::string>{}, UntranslatedTexts(analysed, analysis));
  x.Click(analysed.Control(analysis, IDC_ANA_LIST)->rect);
  x.Key("ctrl+Next");
  quillar.WaitFor(
      [](const Listing& l) { return CaptionStarting(l, "Ergebnis f\xC3\xBCr Analyse: Klient: ") != nullptr; },
      "the result page");
  quillar.Settled();
  x.Screenshot(ShotName("result_page"));
}

}  // namespace
