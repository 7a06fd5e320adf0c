// The plan module velmo started on its own, as a counsellor starts it: its frame with the menu bar and
// the status line, the client choice (Ctrl+O), two foods inserted by key (F4) into the plan grid, Save
// (Ctrl+S), the About box from the Help menu, and Exit from the File menu, which saves the client's plan
// into the session table.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <QImage>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "client_steps.h"
#include "control_names.h"
#include "driver.h"
#include "pdf_text.h"
#include "plan_steps.h"
#include "test_paths.h"

namespace {

using namespace e2e;

class PlanModule : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string missing = MissingTools(); !missing.empty()) GTEST_SKIP() << "not installed: " << missing;
  }
};

constexpr int kMenuBar = 59408, kClientList = 4046, kPlanGrid = 1, kGridEditor = 237;
constexpr const char* kInsertByKey = "Lebensmittelschl\xC3\xBCssel";
constexpr const char* kFrame = "Quillar - Quillar - Plan";
constexpr const char* kAbout = "Quillar -  Planmodul";

// Runs the query over the session table, handing each row to `row`; false when the table could not be
// read. The plan module may be writing it meanwhile: the read waits for the writer's lock, and a read
// that failed is never taken for an empty table.
bool ReadSessions(const fs::path& root, const char* sql, const std::function<void(sqlite3_stmt*)>& row) {
  sqlite3* db = nullptr;
  bool done = false;
  if (sqlite3_open_v2((root / "data" / "DATEN" / "SITZUNG.DB").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
      SQLITE_OK) {
    sqlite3_busy_timeout(db, static_cast<int>(Patience(10000).count()));
    sqlite3_stmt* query = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &query, nullptr) == SQLITE_OK) {
      int step;
      while ((step = sqlite3_step(query)) == SQLITE_ROW) row(query);
      done = step == SQLITE_DONE;
    }
    sqlite3_finalize(query);
  }
  sqlite3_close(db);
  return done;
}

// One number per session row, in key order, from the query over the rows' plan data f25; nothing when the
// table could not be read.
std::vector<int> StoredPlanNumbers(const fs::path& root, const char* sql) {
  std::vector<int> numbers;
  if (!ReadSessions(root, sql, [&](sqlite3_stmt* query) { numbers.push_back(sqlite3_column_int(query, 0)); }))
    numbers.clear();
  return numbers;
}

// The bytes of plan data each session row holds.
std::vector<int> StoredPlanSizes(const fs::path& root) {
  return StoredPlanNumbers(root, "SELECT length(f25) FROM data");
}

// Whether each row's plan holds the text (a food's key).
std::vector<int> StoredPlansNaming(const fs::path& root, const std::string& name) {
  return StoredPlanNumbers(root, ("SELECT instr(f25, CAST('" + name + "' AS BLOB)) > 0 FROM data").c_str());
}

// A line put at the head of a section of the local settings, the section made when missing.
void AddLocalSetting(const fs::path& root, const std::string& section, const std::string& line) {
  const fs::path file = root / "config" / "Quillar1.INI";
  std::string text;
  {
    std::ifstream in(file, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  if (const std::size_t at = text.find(section); at != std::string::npos) {
    const std::size_t end = text.find('\n', at);
    text.insert(end == std::string::npos ? text.size() : end + 1, line + "\r\n");
  } else {
    text += "\r\n" + section + "\r\n" + line + "\r\n";
  }
  std::ofstream(file, std::ios::binary) << text;
}

// The counsellor's choice of the plan module's nutrients (list 4 of the local settings; list 0 is the
// nutrient display's), as the nutrient configuration stores it.
void ChooseNutrients(const fs::path& root, const std::string& codes, int list = 4) {
  AddLocalSetting(root, "[Nutrient Config]", "On_" + std::to_string(list) + "_1=" + codes);
}

// One food inserted by key: F4, its key typed level by level; its fifth ident character inserts it.
void InsertByKey(const XServer& x, Quillar& velmo, const std::string& key) {
  x.Key("F4");
  velmo.WaitForKeyboard(kInsertByKey);
  x.Type(key);
  velmo.WaitFor([](const Listing& now) { return now.TopLevel(kInsertByKey) == nullptr; }, "the food inserted");
}

// The plan data of the only session row, as stored; none when the table could not be read.
std::optional<std::string> StoredPlan(const fs::path& root) {
  std::string bytes;
  bool first = true;
  if (!ReadSessions(root, "SELECT f25 FROM data", [&](sqlite3_stmt* query) {
        const auto* blob = static_cast<const char*>(sqlite3_column_blob(query, 0));
        if (first && blob) bytes.assign(blob, static_cast<std::size_t>(sqlite3_column_bytes(query, 0)));
        first = false;
      }))
    return std::nullopt;
  return bytes;
}

// The stored plan's foods in their order, each with the amount it holds: a food's record follows its
// key text; its amount is the second double after its texts.
// None when the table could not be read.
using StoredFoods = std::vector<std::pair<std::string, bool>>;
std::optional<StoredFoods> StoredFoodsWith150g(const fs::path& root, const std::vector<std::string>& keys) {
  const std::optional<std::string> stored = StoredPlan(root);
  if (!stored) return std::nullopt;
  const std::string& plan = *stored;
  std::vector<std::pair<std::size_t, std::string>> found;
  for (const std::string& key : keys)
    for (std::size_t at = plan.find(key); at != std::string::npos; at = plan.find(key, at + 1))
      found.emplace_back(at, key);
  std::sort(found.begin(), found.end());
  const std::string grams_150("\x00\x00\x00\x00\x00\xC0\x62\x40", 8);
  std::vector<std::pair<std::string, bool>> foods;
  for (std::size_t i = 0; i < found.size(); ++i) {
    const std::size_t end = i + 1 < found.size() ? found[i + 1].first : plan.size();
    const std::string record = plan.substr(found[i].first, end - found[i].first);
    foods.emplace_back(found[i].second, record.find(grams_150) != std::string::npos);
  }
  return foods;
}

// The entry of the menu bar whose pop-up opens below it: the bar's entries start at its left edge. Waits
// until the pop-up is up, so that the keys after it go to it. Two clicks at one point within the
// double-click time are a double click, which opens no menu: each click lands beside the one before.
void OpenMenu(const XServer& x, Quillar& velmo, int offset) {
  static int clicks = 0;
  // The click lands where the listing has the bar once the X server shows the frame at its listed place:
  // the window manager may still be placing it.
  const Listing l = velmo.WaitFor(
      [&](const Listing& now) {
        const Window* frame = FrameWithClient(now);
        if (!frame || !frame->x_window) return false;
        return x.FrameGeometry(frame->x_window) == frame->rect;
      },
      "the plan's frame on the X server where it is listed");
  const Window* frame = FrameWithClient(l);
  ASSERT_NE(nullptr, frame);
  const Window* bar = l.Control(*frame, kMenuBar);
  ASSERT_NE(nullptr, bar);
  const int beside = 6 * (clicks++ % 2);
  velmo.OpenPopUp([&] { x.Click(bar->rect.left + offset + beside, bar->rect.CenterY()); }, "the menu bar's pop-up");
}

// The plan module's frame clicked, the client chosen (Ctrl+O, Return) and its plan's grid clicked: the
// listing then.
void OpenTheClientsPlan(const XServer& x, Quillar& velmo, Listing& l) {
  l = velmo.WaitForWindow(kFrame);
  const Window* frame = l.TopLevel(kFrame);
  ASSERT_NE(nullptr, frame);
  x.Click(frame->rect.CenterX(), frame->rect.CenterY());
  x.Key("ctrl+o");
  // The choice is listed before it has the keyboard: Return goes to it once it is the active window.
  const Listing choice = velmo.WaitForWindow("Auswahl eines Klienten");
  ASSERT_TRUE(ActivateWindow(x, choice.TopLevel("Auswahl eines Klienten")->x_window)) << choice.Text();
  x.Key("Return");
  l = velmo.WaitFor([](const Listing& now) { return FrameWithClient(now) != nullptr; }, "the client's plan");
  const Window* grid = l.Control(*FrameWithClient(l), kPlanGrid);
  ASSERT_NE(nullptr, grid);
  x.Click(grid->rect.CenterX(), grid->rect.CenterY());
}

// The client's plan opened and the two foods inserted by key.
void OpenThePlanWithTwoFoods(const XServer& x, Quillar& velmo, Listing& l) {
  ASSERT_NO_FATAL_FAILURE(OpenTheClientsPlan(x, velmo, l));
  InsertByKey(x, velmo, "bLsC100100");
  InsertByKey(x, velmo, "bLsC100200");
}

// A client made as a counsellor makes one, in the shell's client management; the menu stays open.
void MakeClient(Quillar& shell) { NewClientInTheManagementForm(shell); }

// The client made in the shell on an X server of its own.
void MakeClientApart(const fs::path& root) {
  XServer bare;
  Quillar shell(bare, root);
  MakeClient(shell);
}

TEST_F(PlanModule, StandAloneItOpensAClientsPlanSavesItAndExitSavesItToo) {
  XServer x;
  const fs::path root = TestRoot("data");
  {
    Quillar shell(x, root);
    MakeClient(shell);
  }
  ChooseNutrients(root, "GJZB,ZE,ZF,ZK,PBF,MNA");
  Quillar velmo(x, root, "velmo.txt", "velmo");
  Listing l = velmo.WaitForWindow(kFrame);
  const Window* frame = l.TopLevel(kFrame);
  ASSERT_NE(nullptr, frame);
  const Rect frame_rect = frame->rect;
  // Three quarters of the 1920x1080 screen, as a desktop's default window.
  EXPECT_GE(frame->rect.Width(), 1440);
  EXPECT_GE(frame->rect.Height(), 810);
  x.Screenshot(ShotName("frame"));

  x.Click(frame->rect.CenterX(), frame->rect.CenterY());
  x.Key("ctrl+o");
  l = velmo.WaitForWindow("Auswahl eines Klienten");
  const Window* list = l.Control("Auswahl eines Klienten", kClientList);
  ASSERT_NE(nullptr, list);
  x.Screenshot(ShotName("client-choice"));
  // The choice opens centred on the frame, not at the screen's corner.
  const Rect choice = l.TopLevel("Auswahl eines Klienten")->rect;
  EXPECT_NEAR(frame_rect.CenterX(), choice.CenterX(), 1) << l.Text();
  EXPECT_NEAR(frame_rect.CenterY(), choice.CenterY(), 1) << l.Text();
  x.Key("Return");
  l = velmo.WaitFor([](const Listing& now) { return FrameWithClient(now) != nullptr; }, "the client's plan");
  x.Screenshot(ShotName("client-plan"));

  // The plan grid fills the view; two foods go in by key, each after the current row.
  const Window* grid = l.Control(*FrameWithClient(l), kPlanGrid);
  ASSERT_NE(nullptr, grid);
  EXPECT_GT(grid->rect.Width(), 600) << "the grid fills the frame";
  x.Click(grid->rect.CenterX(), grid->rect.CenterY());
  InsertByKey(x, velmo, "bLsC100100");
  InsertByKey(x, velmo, "bLsC100200");
  x.Screenshot(ShotName("plan-grid"));

  x.Key("ctrl+s");
  velmo.Settled();
  // The Help menu is the fifth entry of the bar; its last entry is the About box.
  OpenMenu(x, velmo, 262);
  x.Key("o");
  l = velmo.WaitForKeyboard(kAbout);
  x.Screenshot(ShotName("about"));
  x.Key("Return");
  velmo.WaitFor([&](const Listing& now) { return now.TopLevel(kAbout) == nullptr; }, "the About box closed");

  // File, Exit: the client's plan goes to its session row.
  OpenMenu(x, velmo, 20);
  x.Key("b");
  EXPECT_EQ(0, velmo.WaitForExit());
  const std::vector<int> sizes = StoredPlanSizes(root);
  ASSERT_EQ(1u, sizes.size());
  EXPECT_GT(sizes[0], 0);
  EXPECT_EQ(std::vector<int>{1}, StoredPlansNaming(root, "C100100"));
  EXPECT_EQ(std::vector<int>{1}, StoredPlansNaming(root, "C100200"));
}

// Saved with Ctrl+S; waits until the stored plan holds the foods in the order with these amounts.
void SaveAndExpect(const XServer& x, const fs::path& root, const std::vector<std::pair<std::string, bool>>& foods,
                   const std::string& what) {
  x.Key("ctrl+s");
  const std::vector<std::string> keys = {"C100100", "C100200"};
  std::optional<StoredFoods> stored;
  Eventually([&] { return (stored = StoredFoodsWith150g(root, keys)) == foods; }, Patience(15000));
  ASSERT_TRUE(stored.has_value()) << what << ": the session table could not be read";
  EXPECT_EQ(foods, *stored) << what;
}

// Editing in the plan grid by the keys alone, under a window manager: an amount typed and taken with
// Enter, taken back with Ctrl+Z and done again with Ctrl+Y, both rows selected with Shift+Down, cut and
// pasted again; the Edit menu greys what its rules refuse. Each step is saved with Ctrl+S and read back
// from the client's stored plan.
// The amount, the seventh cell of the current row, typed; the edit goes on with it taken.
void TypeTheCurrentRowsAmount(const XServer& x, Quillar& velmo, const std::string& grams) {
  x.Key("Home");
  for (int i = 0; i < 6; ++i) x.Key("Right");
  x.Type(grams);
  x.Key("Return");
  velmo.WaitFor(
      [&](const Listing& now) {
        const Window* frame = FrameWithClient(now);
        const Window* editor = frame ? now.Control(*frame, kGridEditor) : nullptr;
        return editor && editor->text.find(grams) == 0;
      },
      "the amount taken and the edit continued");
}

TEST_F(PlanModule, AmountsAreEditedUndoneAndRowsCutAndPastedByTheKeys) {
  const fs::path root = TestRoot("data");
  MakeClientApart(root);  // the plan module runs under the window manager
  XServer x(Manager::kOpenbox);
  ChooseNutrients(root, "GJZB,ZE,ZF,ZK,PBF,MNA");
  Quillar velmo(x, root, "velmo.txt", "velmo");
  Listing l;
  ASSERT_NO_FATAL_FAILURE(OpenThePlanWithTwoFoods(x, velmo, l));

  // An insertion gives the grid back its cell from before the command, the first food's; the amount goes
  // to the second, the last row, where Enter edits on in the same cell.
  x.Key("Down");
  TypeTheCurrentRowsAmount(x, velmo, "150");
  x.Screenshot(ShotName("amount"));
  SaveAndExpect(x, root, {{"C100100", false}, {"C100200", true}}, "the amount typed");
  x.Key("ctrl+z");
  SaveAndExpect(x, root, {{"C100100", false}, {"C100200", false}}, "the amount undone");
  x.Key("ctrl+y");
  SaveAndExpect(x, root, {{"C100100", false}, {"C100200", true}}, "the amount done again");

  // Both rows selected from the first, cut and pasted back.
  x.Key("Up");
  x.Key("shift+Down");
  x.Screenshot(ShotName("selected-range"));
  x.Key("ctrl+x");
  SaveAndExpect(x, root, {}, "both rows cut");
  x.Key("ctrl+v");
  SaveAndExpect(x, root, {{"C100100", false}, {"C100200", true}}, "both rows pasted back in their order");

  // The Edit menu: Undo, Cut, Copy, Paste, Delete, Select all and insertion by key enabled; Redo and
  // what has no command yet greyed.
  OpenMenu(x, velmo, 62);
  x.Screenshot(ShotName("edit-menu"));
  x.Key("Escape");
  OpenMenu(x, velmo, 20);
  x.Key("b");
  EXPECT_EQ(0, velmo.WaitForExit());
  const std::vector<std::pair<std::string, bool>> saved = {{"C100100", false}, {"C100200", true}};
  EXPECT_EQ(saved, StoredFoodsWith150g(root, {"C100100", "C100200"})) << "Exit keeps the plan";
}

// The window manager's close of the plan window (its close button or its close key, both WM_DELETE_WINDOW)
// ends the program as Datei > Beenden does: the client's plan is saved first, with the row entered since
// the last save.
TEST_F(PlanModule, TheWindowManagersCloseSavesTheRowsEnteredSinceTheLastSave) {
  const fs::path root = TestRoot("data");
  MakeClientApart(root);
  XServer x(Manager::kOpenbox);
  Quillar velmo(x, root, "velmo.txt", "velmo");
  Listing l;
  ASSERT_NO_FATAL_FAILURE(OpenTheClientsPlan(x, velmo, l));
  InsertByKey(x, velmo, "bLsC100100");
  x.Key("ctrl+s");
  Eventually([&] { return StoredPlansNaming(root, "C100100") == std::vector<int>{1}; }, Patience(15000));
  ASSERT_EQ(std::vector<int>{1}, StoredPlansNaming(root, "C100100")) << "saved";
  InsertByKey(x, velmo, "bLsC100200");
  EXPECT_EQ(std::vector<int>{0}, StoredPlansNaming(root, "C100200")) << "not saved yet";

  l = velmo.Current();
  const Window* frame = FrameWithClient(l);
  ASSERT_NE(nullptr, frame);
  ASSERT_TRUE(ActivateWindow(x, frame->x_window));
  x.Screenshot(ShotName("before-close"));
  x.Key("alt+F4");
  EXPECT_EQ(0, velmo.WaitForExit(Patience(30000)));
  x.Screenshot(ShotName("after-close"));
  EXPECT_EQ(std::vector<int>{1}, StoredPlansNaming(root, "C100100"));
  EXPECT_EQ(std::vector<int>{1}, StoredPlansNaming(root, "C100200")) << "the row entered since the save";
}

// The window manager's minimise of the plan window (its button: SC_MINIMIZE) takes it away, and its
// activation (a task bar, its list of windows) brings it back whole on the screen with the plan, which
// the keys still save.
TEST_F(PlanModule, ThePlanWindowMinimisedByTheWindowManagerComesBackWithItsPlan) {
  const fs::path root = TestRoot("data");
  MakeClientApart(root);
  XServer x(Manager::kOpenbox);
  Quillar velmo(x, root, "velmo.txt", "velmo");
  Listing l;
  ASSERT_NO_FATAL_FAILURE(OpenTheClientsPlan(x, velmo, l));
  InsertByKey(x, velmo, "bLsC100100");
  const Window* frame = FrameWithClient(velmo.Current());
  ASSERT_NE(nullptr, frame);
  const unsigned long window = frame->x_window;
  const auto in_state = [&](bool hidden) {
    return Eventually(
        [&] {
          return (x.Property(window, "_NET_WM_STATE").find("_NET_WM_STATE_HIDDEN") != std::string::npos) == hidden;
        },
        Patience(10000));
  };
  x.Client({"xdotool", "windowminimize", std::to_string(window)});
  ASSERT_TRUE(in_state(true)) << x.Property(window, "_NET_WM_STATE");
  x.Screenshot(ShotName("minimised"));
  ASSERT_TRUE(ActivateWindow(x, window));
  ASSERT_TRUE(in_state(false)) << x.Property(window, "_NET_WM_STATE");
  velmo.WaitFor([](const Listing& now) { return FrameWithClient(now) != nullptr; }, "the plan");
  // The window manager maps the frame again and puts it in its place, the program answers the place: the
  // window comes back whole on the screen once both are done.
  EXPECT_TRUE(Eventually([&] { return x.Screen().Contains(x.FrameGeometry(window)); }, Patience(5000)))
      << "the plan window's frame at " << x.FrameGeometry(window).left << "," << x.FrameGeometry(window).top;
  velmo.Settled();
  x.Screenshot(ShotName("restored"));
  x.Key("ctrl+s");
  Eventually([&] { return StoredPlansNaming(root, "C100100") == std::vector<int>{1}; }, Patience(15000));
  EXPECT_EQ(std::vector<int>{1}, StoredPlansNaming(root, "C100100")) << "saved after the restore";
  OpenMenu(x, velmo, 20);
  x.Key("b");
  EXPECT_EQ(0, velmo.WaitForExit());
}

// Strg+P prints the plan through the print dialog, under the window manager: on a machine without a
// printer the PDF in the print folder, whose text holds the plan's foods with their amounts, the energy
// the grid shows and the client it belongs to.
TEST_F(PlanModule, StrgPPrintsThePlanThroughThePrintDialogToAPdf) {
  const fs::path root = TestRoot("data");
  MakeClientApart(root);
  XServer x(Manager::kOpenbox);
  Quillar velmo(x, root, "velmo.txt", "velmo");
  Listing l;
  ASSERT_NO_FATAL_FAILURE(OpenThePlanWithTwoFoods(x, velmo, l));
  // 120 g of the second food (the insertions gave the first one back its cell): the plan shows its energy,
  // which the print holds too.
  x.Key("Down");
  TypeTheCurrentRowsAmount(x, velmo, "120");
  x.Key("Escape");
  velmo.Settled();
  x.Screenshot(ShotName("plan"));

  const fs::path pdf = PrintThroughTheDialog(
      x, velmo, root, [&] { x.Key("ctrl+p"); }, ShotName("print-dialog"));
  ASSERT_FALSE(pdf.empty()) << "no PDF written";
  std::error_code error;
  fs::copy_file(pdf, fs::path(quillar_test::kArtifacts) / "e2e" / (ShotName("plan") + ".pdf"),
                fs::copy_options::overwrite_existing, error);
  const std::string text = quillar_test::PdfText(pdf.string());
  // The energy of 120 g quinoa as the plan's grid shows it, in its column's unit.
  for (const char* shown : {"Gerste", "Quinoa", "60", "120 g", "394", "[ kcal ]", "Klient: C 01"})
    EXPECT_NE(std::string::npos, text.find(shown)) << shown << "\n" << text;
  x.Screenshot(ShotName("after-print"));

  OpenMenu(x, velmo, 20);
  x.Key("b");
  EXPECT_EQ(0, velmo.WaitForExit());
}

TEST_F(PlanModule, ThePlanButtonStartsItForTheClientRaisesItAgainAndTheShellsEndEndsIt) {
  XServer x;
  const fs::path root = TestRoot("data");
  Quillar shell(x, root);
  MakeClient(shell);

  // Plan: the plan module comes up below the menu with the client's plan; the shell frame goes.
  shell.ClickControl("Men\xC3\xBC", IDC_MENU_PLAN);
  Listing plan = WaitForPlan(
      x, root, [](const Listing& l) { return FrameWithClient(l) != nullptr; }, "the plan");
  ASSERT_NE(nullptr, FrameWithClient(plan));
  x.Screenshot(ShotName("plan"));
  EXPECT_EQ(1, PlanModulesRunning(root));
  shell.WaitFor([](const Listing& l) { return l.TopLevel("Quillar") == nullptr; }, "the shell frame hidden");
  const Listing menu = shell.WaitFor([](const Listing& l) { return l.TopLevel("Men\xC3\xBC") != nullptr; }, "the menu");
  EXPECT_GE(FrameWithClient(plan)->rect.top, menu.TopLevel("Men\xC3\xBC")->rect.bottom - 12) << "below the menu";
  // The plan window's title bar, the window manager's frame, leaves the menu's buttons whole.
  int buttons_bottom = 0;
  for (const Window& w : menu.Windows())
    if (w.parent >= 0 && menu.Shown(w) && menu.TopOf(w).text == "Men\xC3\xBC")
      buttons_bottom = std::max(buttons_bottom, w.rect.bottom);
  EXPECT_GE(x.FrameGeometry(FrameWithClient(plan)->x_window).top, buttons_bottom) << "the title bar under the buttons";

  // A food goes in by key, so that the plan has something to save.
  const Window* grid = plan.Control(*FrameWithClient(plan), kPlanGrid);
  ASSERT_NE(nullptr, grid);
  x.Click(grid->rect.CenterX(), grid->rect.CenterY());
  x.Key("F4");
  WaitForPlan(
      x, root, [](const Listing& l) { return l.TopLevel(kInsertByKey) != nullptr; }, "the key dialog");
  x.Type("bLsC100100");
  WaitForPlan(
      x, root, [](const Listing& l) { return l.TopLevel(kInsertByKey) == nullptr; }, "the food inserted");
  x.Screenshot(ShotName("plan-with-food"));
  // The menu over the plan window ends at the screen's edge, its close button on the screen.
  const Listing over_plan = shell.Current();
  const Window* shown_menu = over_plan.TopLevel("Men\xC3\xBC");
  ASSERT_NE(nullptr, shown_menu);
  const Window* close = over_plan.Control(*shown_menu, IDC_MENU_CLOSE);
  ASSERT_NE(nullptr, close);
  EXPECT_TRUE(x.Screen().Contains(close->rect)) << close->rect.left << "," << close->rect.right;
  EXPECT_LE(x.Geometry(shown_menu->x_window).right, x.Screen().right);

  // A form from the menu takes the shell back and hides the plan; Plan raises the same process again.
  shell.ClickControl("Men\xC3\xBC", IDC_MENU_CLIENTS);
  shell.WaitForWindow("Klientenverwaltung");
  WaitForPlan(
      x, root, [](const Listing& l) { return FrameWithClient(l) == nullptr; }, "the plan hidden");
  x.Screenshot(ShotName("form-over-hidden-plan"));
  shell.ClickControl("Men\xC3\xBC", IDC_MENU_PLAN);
  plan = WaitForPlan(
      x, root, [](const Listing& l) { return FrameWithClient(l) != nullptr; }, "the plan again");
  x.Screenshot(ShotName("plan-again"));
  EXPECT_EQ(1, PlanModulesRunning(root)) << "no second plan module";
  // The frame shown for the form may have moved meanwhile: the plan still leaves the menu's buttons free.
  EXPECT_GE(FrameWithClient(plan)->rect.top, menu.TopLevel("Men\xC3\xBC")->rect.bottom - 12) << "below the menu";

  // Beenden ends both programs; the plan module saved the client's plan on its way.
  shell.ClickControl("Men\xC3\xBC", IDC_MENU_EXIT);
  EXPECT_EQ(0, shell.WaitForExit(Patience(30000)));
  Eventually([&] { return PlanModulesRunning(root) == 0; }, Patience(20000));
  EXPECT_EQ(0, PlanModulesRunning(root));
  EXPECT_EQ(std::vector<int>{1}, StoredPlansNaming(root, "C100100"));
}

// The plan module started by the menu's Plan for the client, its plan shown: the plan's X window. The
// listings say so before the X server may: a click waits until the plan window is on the screen and the
// shell's frame off it.
unsigned long StartThePlan(const XServer& x, const fs::path& root, Quillar& shell) {
  const Listing before = shell.Current();
  const unsigned long frame = before.TopLevel("Quillar") ? before.TopLevel("Quillar")->x_window : 0;
  shell.ClickControl("Men\xC3\xBC", IDC_MENU_PLAN);
  const Listing plan = WaitForPlan(
      x, root, [](const Listing& l) { return FrameWithClient(l) != nullptr; }, "the plan");
  shell.WaitFor([](const Listing& l) { return l.TopLevel("Quillar") == nullptr; }, "the shell frame hidden");
  WaitForThePlanOnTop(x, shell, root, frame, "the-plan-button");
  return FrameWithClient(plan) ? FrameWithClient(plan)->x_window : 0;
}

// Waits until the menu (a top-level X window of the shell) lies above the other window on the screen.
bool MenuAbove(const XServer& x, unsigned long menu, unsigned long window) {
  return Eventually([&] { return x.Above(menu, window); }, Patience(3000));
}

// The shell's frame shown again once the plan module has ended, the menu above it.
void ExpectTheFrameBackBelowTheMenu(const XServer& x, Quillar& shell, const std::string& shot) {
  const Listing back = shell.WaitFor(
      [](const Listing& l) { return l.TopLevel("Quillar") && l.TopLevel("Men\xC3\xBC"); }, "the frame back");
  shell.Settled();
  x.Screenshot(ShotName(shot));
  EXPECT_TRUE(MenuAbove(x, back.TopLevel("Men\xC3\xBC")->x_window, back.TopLevel("Quillar")->x_window)) << shot;
}

// The menu stays above the plan window started from it; when the plan module's Datei > Beenden has ended
// it, above the frame that comes back; and when the plan module ended unexpectedly, above the frame once
// the box that says so is closed.
TEST_F(PlanModule, TheMenuStaysAboveTheFrameAfterThePlanModulesEndAndItsBox) {
  XServer x;
  const fs::path root = TestRoot("data");
  Quillar shell(x, root);
  MakeClient(shell);
  const unsigned long plan = StartThePlan(x, root, shell);
  ASSERT_NE(0u, plan);
  const unsigned long menu = shell.Current().TopLevel("Men\xC3\xBC")->x_window;
  EXPECT_TRUE(MenuAbove(x, menu, plan)) << "over the plan";

  // Datei > Beenden of the plan module.
  WaitForPlan(
      x, root, [](const Listing& l) { return FrameWithClient(l) != nullptr; }, "the plan");
  {
    Quillar started(x, Quillar::StartedElsewhere{}, root / "windows.txt.velmo");
    OpenMenu(x, started, 20);
  }
  x.Key("b");
  Eventually([&] { return PlanModulesRunning(root) == 0; }, Patience(20000));
  ASSERT_EQ(0, PlanModulesRunning(root));
  ExpectTheFrameBackBelowTheMenu(x, shell, "plan-ended");

  // Started again and ended from outside: the menu says so in a box.
  ASSERT_NE(0u, StartThePlan(x, root, shell));
  const std::vector<pid_t> started = PlanModulesOf(root);
  ASSERT_EQ(1u, started.size());
  kill(started.front(), SIGKILL);
  shell.WaitForBox("Fehler");
  x.Screenshot(ShotName("plan-gone-box"));
  x.Key("Return");
  x.WaitUntilGone("Fehler");
  ExpectTheFrameBackBelowTheMenu(x, shell, "plan-gone-box-closed");
  shell.ClickControl("Men\xC3\xBC", IDC_MENU_EXIT);
  EXPECT_EQ(0, shell.WaitForExit(Patience(30000)));
}

}  // namespace

namespace {

// Waits until the stored plan holds the texts in this order, each after the one before.
bool StoredInOrder(const fs::path& root, const std::vector<std::string>& texts) {
  return Eventually(
      [&] {
        const std::string plan = StoredPlan(root).value_or("");
        std::size_t at = 0;
        for (const std::string& text : texts) {
          at = plan.find(text, at);
          if (at == std::string::npos) return false;
          at += text.size();
        }
        return true;
      },
      Patience(15000));
}

// A plan built by the keys and the headline menu under a window manager: a headline (F9), the week of
// five days from the menu, a food found by its name in the filter (F5), the plan for two persons
// (Ctrl+F2), the last headline moved below the food (Ctrl+Down), two header lines from the menu; Ctrl+S
// stores it all in this order.
TEST_F(PlanModule, AWeekTemplateAFilteredFoodPersonsAMoveAndHeaderLines) {
  const fs::path root = TestRoot("data");
  MakeClientApart(root);
  XServer x(Manager::kOpenbox);
  ChooseNutrients(root, "GJZB,ZE,ZF,ZK,PBF,MNA");
  Quillar velmo(x, root, "velmo.txt", "velmo");
  Listing l;
  ASSERT_NO_FATAL_FAILURE(OpenTheClientsPlan(x, velmo, l));
  x.Key("F9");
  // The headline menu, the third of the bar: Wochen, its first entry "Fünf Tage mit je fünf Mahlzeiten".
  OpenMenu(x, velmo, 153);
  x.Key("o");
  velmo.Settled();
  x.Screenshot(ShotName("week-template-menu"));
  x.Key("Return");
  velmo.Settled();
  x.Screenshot(ShotName("week-template"));

  x.Key("F5");
  const Listing editor = velmo.WaitFor(
      [](const Listing& now) { return CaptionStarting(now, "Lebensmittelfilter: Editor: ") != nullptr; }, "the filter");
  x.Type("Gerste");
  velmo.ClickControl(CaptionStarting(editor, "Lebensmittelfilter: Editor: ")->text, IDC_FILTER_SEARCH);
  Listing result = velmo.WaitForWindow("Lebensmittelfilter: Ergebnis");
  const Window* list = result.Control("Lebensmittelfilter: Ergebnis", IDC_RESULT_MULTI);
  ASSERT_NE(nullptr, list);
  x.Click(list->rect.left + 40, list->rect.top + 6);
  velmo.Settled();
  x.Screenshot(ShotName("filter-hit"));
  velmo.ClickControl("Lebensmittelfilter: Ergebnis", IDC_RESULT_TAKE);
  velmo.WaitFor([](const Listing& now) { return CaptionStarting(now, "Lebensmittelfilter") == nullptr; },
                "the filter closed");
  velmo.Settled();

  x.Key("ctrl+F2");
  velmo.WaitForKeyboard("Anzahl Personen");
  x.Key("BackSpace");
  x.Type("2");
  x.Screenshot(ShotName("persons-question"));
  x.Key("Return");
  velmo.WaitFor([](const Listing& now) { return now.TopLevel("Anzahl Personen") == nullptr; }, "the persons set");

  // The food is the last row: the headline above it moves below it.
  x.Key("Up");
  x.Key("ctrl+Down");
  // Two header lines: the headline menu's Kopfzeilen, its second entry.
  OpenMenu(x, velmo, 153);
  x.Key("k");
  x.Key("Down");
  x.Key("Return");
  // Scrolled down, the heading keeps the first headline and the week's in view.
  {
    const Listing now = velmo.Settled();
    const Window* grid = now.Control(*FrameWithClient(now), kPlanGrid);
    ASSERT_NE(nullptr, grid);
    x.Click(grid->rect.left + 200, grid->rect.CenterY());
  }
  x.Key("Next");
  x.Key("Next");
  velmo.Settled();
  x.Screenshot(ShotName("locked-headline-rows"));

  x.Key("ctrl+s");
  EXPECT_TRUE(
      StoredInOrder(root, {"berschrift", "Wochenplan", "Montag", "Freitag", "Kaffeetrinken", "C100100", "Abendessen"}))
      << "the rows in the stored plan";
  OpenMenu(x, velmo, 20);
  x.Key("b");
  EXPECT_EQ(0, velmo.WaitForExit());
}

// The bands of the screenshot's rows inside the rectangle that hold at least the given number of pixels
// of the colour: each band's first and last row.
std::vector<std::pair<int, int>> ColourBands(const QImage& shot, const Rect& area, QRgb colour, int length) {
  std::vector<std::pair<int, int>> bands;
  for (int y = area.top; y < area.bottom && y < shot.height(); ++y) {
    int count = 0;
    for (int x = area.left; x < area.right && x < shot.width(); ++x)
      count += (shot.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    if (count < length) continue;
    if (!bands.empty() && bands.back().second == y - 1)
      bands.back().second = y;
    else
      bands.emplace_back(y, y);
  }
  return bands;
}

// Dark pixels (text) in the rectangle.
int DarkPixels(const QImage& shot, const Rect& area) {
  int dark = 0;
  for (int y = area.top; y < area.bottom && y < shot.height(); ++y)
    for (int x = area.left; x < area.right && x < shot.width(); ++x) dark += qGray(shot.pixel(x, y)) < 80;
  return dark;
}

// The week of seven days from the headline menu and two foods by F4: the week's headline, each day's and
// the plan's nutrients carry their analysis lines, the recommendation over the rating over the sum, in the
// analysis colours; the week's sodium shows its recommendation and its sum. Ctrl+S stores both foods.
TEST_F(PlanModule, AWeekTemplateShowsItsAnalysisLines) {
  const fs::path root = TestRoot("data");
  MakeClientApart(root);
  XServer x(Manager::kOpenbox);
  ChooseNutrients(root, "GJZB,ZE,ZF,ZK,PBF,MNA");
  Quillar velmo(x, root, "velmo.txt", "velmo");
  Listing l;
  ASSERT_NO_FATAL_FAILURE(OpenTheClientsPlan(x, velmo, l));
  // The headline menu's weeks: the second entry, "Sieben Tage mit je fünf Mahlzeiten".
  OpenMenu(x, velmo, 153);
  x.Key("o");
  x.Key("Down");
  x.Key("Return");
  velmo.Settled();
  // The foods go in after the last meal, Sunday's dinner, which stays current; 150 g each, the last
  // row's first (Enter edits on in its cell), then the first's (Enter takes the edit to the last row).
  for (const char* food : {"bLsC100100", "bLsC100200"}) InsertByKey(x, velmo, food);
  x.Key("Down");
  x.Key("Down");
  TypeTheCurrentRowsAmount(x, velmo, "150");
  x.Key("Escape");
  x.Key("Up");
  TypeTheCurrentRowsAmount(x, velmo, "150");
  x.Key("Escape");
  velmo.Settled();
  x.Screenshot(ShotName("sunday-with-foods"));
  // The week's headline at the top, Monday's current.
  x.Key("ctrl+Home");
  x.Key("Down");
  const Listing now = velmo.Settled();
  const fs::path shot_path = x.Screenshot(ShotName("analysis-lines"));
  const QImage shot(QString::fromStdString(shot_path.string()));
  ASSERT_FALSE(shot.isNull());
  const Window* frame = FrameWithClient(now);
  ASSERT_NE(nullptr, frame);
  const Window* grid = now.Control(*frame, kPlanGrid);
  ASSERT_NE(nullptr, grid);

  // The recommendation lines (analysis colour 0) and the rating lines below them (colour 1), each across
  // the nutrient columns: the week's and its seven days' headlines on the screen.
  const QRgb recommendation = qRgb(255, 82, 128), rating = qRgb(255, 128, 255);
  const std::vector<std::pair<int, int>> recommendations = ColourBands(shot, grid->rect, recommendation, 200);
  const std::vector<std::pair<int, int>> ratings = ColourBands(shot, grid->rect, rating, 200);
  ASSERT_GE(recommendations.size(), 5u) << "the week's and the days' recommendation lines on the screen";
  ASSERT_GE(ratings.size(), recommendations.size());
  EXPECT_LT(recommendations[0].first - grid->rect.top, 60) << "the week's headline is the first row";
  for (std::size_t i = 0; i < recommendations.size(); ++i) {
    const auto below = std::find_if(ratings.begin(), ratings.end(), [&](const auto& band) {
      return band.first > recommendations[i].second && band.first - recommendations[i].second < 4;
    });
    EXPECT_NE(ratings.end(), below) << "the rating line right under recommendation " << i;
  }
  // The week's recommendation line ends with the sodium column, the last one: its text (the week's
  // sodium in the column's milligrams) stands at its right end; the sum line under the rating holds the
  // foods' sodium.
  const int line_height = recommendations[0].second - recommendations[0].first + 1;
  int right = grid->rect.left;
  for (int xx = grid->rect.left; xx < grid->rect.right; ++xx)
    if ((shot.pixel(xx, recommendations[0].first + line_height / 2) & 0xFFFFFF) == (recommendation & 0xFFFFFF))
      right = xx;
  const Rect sodium_recommendation{right - 60, recommendations[0].first + 1, right - 2, recommendations[0].second};
  EXPECT_GT(DarkPixels(shot, sodium_recommendation), 10) << "the week's sodium recommendation";
  // The sum line of the week holds the foods' sodium, Tuesday's (the next headline on the screen, without
  // foods) holds none: the text's pixels beside the grid's lines.
  const auto sum_cell = [&](const std::pair<int, int>& band) {
    const int top = band.second + line_height + 2;
    return Rect{right - 60, top, right - 2, top + line_height - 3};
  };
  EXPECT_GT(DarkPixels(shot, sum_cell(recommendations[0])), DarkPixels(shot, sum_cell(recommendations[1])) + 10)
      << "the week's sodium sum";

  x.Key("ctrl+s");
  Eventually([&] { return StoredPlansNaming(root, "C100200") == std::vector<int>{1}; }, Patience(10000));
  for (const char* food : {"C100100", "C100200"}) EXPECT_EQ(std::vector<int>{1}, StoredPlansNaming(root, food)) << food;
  OpenMenu(x, velmo, 20);
  x.Key("b");
  EXPECT_EQ(0, velmo.WaitForExit());
}

// "Druck &Layout..." of the File menu: a wider top margin and an own heading typed in, kept when the dialog
// opens again, and the heading in the plan's print (Strg+P to the PDF).
TEST_F(PlanModule, ThePrintLayoutKeepsItsMarginAndPrintsItsHeading) {
  const fs::path root = TestRoot("data");
  MakeClientApart(root);
  XServer x(Manager::kOpenbox);
  Quillar velmo(x, root, "velmo.txt", "velmo");
  Listing l;
  ASSERT_NO_FATAL_FAILURE(OpenTheClientsPlan(x, velmo, l));
  InsertByKey(x, velmo, "bLsC100100");
  x.Key("Escape");
  constexpr const char* kLayout = "Druck Layout";
  const auto open_layout = [&] {
    OpenMenu(x, velmo, 20);
    x.Key("l");
    return velmo.WaitForWindow(kLayout);
  };
  open_layout();
  x.Screenshot(ShotName("print-layout"));
  velmo.ClickControl(kLayout, 4219);
  x.Key("End");
  x.Key("BackSpace");
  x.Key("BackSpace");
  x.Type("35");
  velmo.ClickControl(kLayout, 1042);
  velmo.ClickControl(kLayout, 1043);
  x.Type("Wochenplan Muster");
  velmo.Settled();
  x.Screenshot(ShotName("print-layout-changed"));
  velmo.ClickControl(kLayout, 1);
  velmo.WaitFor([&](const Listing& now) { return now.TopLevel(kLayout) == nullptr; }, "the layout taken");

  const Listing again = open_layout();
  const Window* top = again.Control(kLayout, 4219);
  ASSERT_NE(nullptr, top);
  EXPECT_EQ("35", top->text);
  const Window* heading = again.Control(kLayout, 1043);
  ASSERT_NE(nullptr, heading);
  EXPECT_EQ("Wochenplan Muster", heading->text);
  velmo.ClickControl(kLayout, 2);
  velmo.WaitFor([&](const Listing& now) { return now.TopLevel(kLayout) == nullptr; }, "the layout closed");

  const fs::path pdf = PrintThroughTheDialog(
      x, velmo, root, [&] { x.Key("ctrl+p"); }, ShotName("layout-print-dialog"));
  ASSERT_FALSE(pdf.empty()) << "no PDF written";
  std::error_code error;
  fs::copy_file(pdf, fs::path(quillar_test::kArtifacts) / "e2e" / (ShotName("layout-plan") + ".pdf"),
                fs::copy_options::overwrite_existing, error);
  const std::string text = quillar_test::PdfText(pdf.string());
  for (const char* shown : {"Wochenplan Muster", "Gerste", "Klient: C 01"})
    EXPECT_NE(std::string::npos, text.find(shown)) << shown << "\n" << text;

  OpenMenu(x, velmo, 20);
  x.Key("b");
  EXPECT_EQ(0, velmo.WaitForExit());
}

// The colour settings from a headline's popup: the default colours, then green paged up for the week's
// level; the plan shows them at once, and Abbruch gives the old colours back.
TEST_F(PlanModule, TheHeadlinesPopupOpensTheColourSettings) {
  const fs::path root = TestRoot("data");
  MakeClientApart(root);
  XServer x(Manager::kOpenbox);
  Quillar velmo(x, root, "velmo.txt", "velmo");
  Listing l;
  ASSERT_NO_FATAL_FAILURE(OpenTheClientsPlan(x, velmo, l));
  OpenMenu(x, velmo, 153);
  x.Key("o");
  x.Key("Return");
  const Listing now = velmo.Settled();
  const Window* grid = now.Control(*FrameWithClient(now), kPlanGrid);
  ASSERT_NE(nullptr, grid);
  // The first row under the heading: the week's headline.
  velmo.OpenPopUp([&] { x.Click(grid->rect.left + 150, grid->rect.top + 50, 3); }, "the headline's pop-up");
  x.Screenshot(ShotName("headline-popup"));
  x.Key("f");
  constexpr const char* kColours = "Farben einstellen";
  velmo.WaitForWindow(kColours);
  x.Screenshot(ShotName("colour-settings"));
  velmo.ClickControl(kColours, 3);
  velmo.ClickControl(kColours, 3084);
  const Window* green = velmo.Current().Control(kColours, 1005);
  ASSERT_NE(nullptr, green);
  // Above the thumb, which stands at the bottom for 255: one page up.
  x.Click(green->rect.CenterX(), green->rect.top + 25);
  const Listing changed = velmo.Settled();
  x.Screenshot(ShotName("colour-changed"));
  const Window* value = changed.Control(kColours, 3073);
  ASSERT_NE(nullptr, value);
  EXPECT_EQ("188", value->text);
  velmo.ClickControl(kColours, 2);
  velmo.WaitFor([&](const Listing& then) { return then.TopLevel(kColours) == nullptr; }, "the colours closed");
  x.Screenshot(ShotName("colour-cancelled"));
  x.Key("ctrl+s");
  velmo.Settled();
  OpenMenu(x, velmo, 20);
  x.Key("b");
  EXPECT_EQ(0, velmo.WaitForExit());
}

// The plan's reference person by F2: a height typed into the client's data and taken with Enter shows
// again on the next F2; its catering group button gives the group's title, and Escape leaves.
TEST_F(PlanModule, F2OpensTheReferenceDataAndATypedHeightShowsAgain) {
  constexpr const char* kReference = "Empfehlungen - Klientendaten";
  constexpr int kHeight = 1014;
  const fs::path root = TestRoot("data");
  MakeClientApart(root);
  XServer x(Manager::kOpenbox);
  Quillar velmo(x, root, "velmo.txt", "velmo");
  Listing l;
  ASSERT_NO_FATAL_FAILURE(OpenTheClientsPlan(x, velmo, l));
  x.Key("F2");
  l = velmo.WaitForKeyboard(kReference);
  x.Screenshot(ShotName("reference-data"));
  x.Type("1,82");  // the height's text is selected when the dialog opens
  x.Key("Return");
  velmo.WaitFor([&](const Listing& now) { return now.TopLevel(kReference) == nullptr; }, "the reference data taken");
  x.Key("F2");
  l = velmo.WaitForKeyboard(kReference);
  const Window* height = l.Control(kReference, kHeight);
  ASSERT_NE(nullptr, height);
  EXPECT_EQ("1,82 m", height->text);
  x.Screenshot(ShotName("reference-data-again"));
  velmo.ClickControl(kReference, 1018);
  velmo.WaitForWindow("Empfehlungen - Gemeinschaftsverpflegung");
  velmo.Settled();
  x.StillScreenshot(ShotName("reference-data-group"));
  x.Key("Escape");
  velmo.WaitFor([&](const Listing& now) { return now.TopLevel("Empfehlungen - Gemeinschaftsverpflegung") == nullptr; },
                "the reference data closed");
  OpenMenu(x, velmo, 20);
  x.Key("b");
  EXPECT_EQ(0, velmo.WaitForExit());
}

// A paste by Ctrl+V of 5,000 characters without a digit into the selected height field: a box says the
// field keeps its value, and after Return the reference data keep the height typed before (F2 shows it).
TEST_F(PlanModule, APasteTheHeightCannotTakeIsRefusedAndTheHeightStays) {
  constexpr const char* kReference = "Empfehlungen - Klientendaten";
  constexpr int kHeight = 1014;
  const fs::path root = TestRoot("data");
  MakeClientApart(root);
  XServer x(Manager::kOpenbox);
  Quillar velmo(x, root, "velmo.txt", "velmo");
  Listing l;
  ASSERT_NO_FATAL_FAILURE(OpenTheClientsPlan(x, velmo, l));
  // The keys go to the dialog once it has the keyboard: listed, it may not be on the screen yet.
  x.Key("F2");
  l = velmo.WaitForKeyboard(kReference);
  x.Type("1,82");  // the height's text is selected when the dialog opens
  x.Key("Return");
  velmo.WaitFor([&](const Listing& now) { return now.TopLevel(kReference) == nullptr; }, "the reference data taken");
  x.Key("F2");
  l = velmo.WaitForKeyboard(kReference);
  x.PutOnClipboard(std::string(5000, 'x'));
  x.Key("ctrl+v");
  x.WaitForNamed("Hinweis");  // the box about the paste
  x.Screenshot(ShotName("paste-refused"));
  x.Key("Return");
  x.WaitUntilGone("Hinweis");
  l = velmo.WaitForWindow(kReference);
  const Window* kept = l.Control(kReference, kHeight);
  ASSERT_NE(nullptr, kept);
  EXPECT_EQ("1,82 m", kept->text) << "the paste left the height";
  x.Key("Return");
  velmo.WaitFor([&](const Listing& now) { return now.TopLevel(kReference) == nullptr; }, "the reference data taken");
  x.Key("F2");
  l = velmo.WaitForWindow(kReference);
  const Window* height = l.Control(kReference, kHeight);
  ASSERT_NE(nullptr, height);
  EXPECT_EQ("1,82 m", height->text) << "the session's height is the one typed before";
  x.Key("Escape");
  velmo.WaitFor([&](const Listing& now) { return now.TopLevel(kReference) == nullptr; }, "the reference data closed");
  OpenMenu(x, velmo, 20);
  x.Key("b");
  EXPECT_EQ(0, velmo.WaitForExit());
}

// The archive of the extension below the data root, its text part when it was zipped with pictures.
std::string DiaryArchive(const fs::path& root, const std::string& extension) {
  fs::path archive;
  const auto written = [&] {
    for (const auto& entry : fs::recursive_directory_iterator(root / "data"))
      if (entry.path().extension() == extension) {
        archive = entry.path();
        return true;
      }
    return false;
  };
  if (!Eventually(written, Patience(15000))) return {};
  std::ifstream in(archive, std::ios::binary);
  std::string bytes(std::istreambuf_iterator<char>(in), {});
  if (bytes.compare(0, 2, "PK") != 0) return bytes;
  const fs::path text = fs::path(quillar_test::kArtifacts) / "e2e" / ("diary" + extension + ".txt");
  const std::string unzip = "unzip -p '" + archive.string() + "' > '" + text.string() + "'";
  if (std::system(unzip.c_str()) != 0) return {};
  std::ifstream part(text, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(part), {});
}

// One diary export from the File menu: its entry's mnemonic, the save dialog's proposal, the pictures
// question and the closing note, each answered with Return.
void ExportDiary(const XServer& x, Quillar& velmo, const std::string& mnemonic, const std::string& shot) {
  OpenMenu(x, velmo, 20);
  x.Screenshot(ShotName(shot + "-menu"));
  x.Key(mnemonic);
  velmo.WaitForBox("Speichern unter");
  x.Screenshot(ShotName(shot + "-save-dialog"));
  x.Key("Return");
  velmo.WaitForBox("Frage");  // the pictures too?
  x.Key("Return");
  velmo.WaitForBox("Information");
  x.Screenshot(ShotName(shot + "-written"));
  x.Key("Return");
  x.WaitUntilGone("Information");
}

// With the LP operator allowed, the File menu offers "Export QL6" and "Export QL7": a client's plan of two
// foods goes out as both diaries, which the test reads back.
TEST_F(PlanModule, ExportQl6AndQl7WriteTheClientsPlanAsDiaries) {
  const fs::path root = TestRoot("data");
  MakeClientApart(root);
  AddLocalSetting(root, "[input options]", "allow LP operator=yes");
  XServer x(Manager::kOpenbox);
  Quillar velmo(x, root, "velmo.txt", "velmo");
  Listing l;
  ASSERT_NO_FATAL_FAILURE(OpenThePlanWithTwoFoods(x, velmo, l));
  x.Key("ctrl+s");
  Eventually([&] { return StoredPlansNaming(root, "C100200") == std::vector<int>{1}; }, Patience(15000));
  ASSERT_EQ(std::vector<int>{1}, StoredPlansNaming(root, "C100200"));

  // Both are archives of version 6; the QL7 diary's entry lines carry the alternative name and servings.
  ExportDiary(x, velmo, "6", "ql6");
  const std::string ql6 = DiaryArchive(root, ".QL6");
  ExportDiary(x, velmo, "7", "ql7");
  const std::string ql7 = DiaryArchive(root, ".QL7");
  for (const std::string* diary : {&ql6, &ql7}) {
    EXPECT_EQ(0u, diary->find("Version=6\r\n")) << diary->substr(0, 200);
    EXPECT_NE(std::string::npos, diary->find("DB Tagebuch")) << "the diary";
    EXPECT_NE(std::string::npos, diary->find("me LM_01 B_LS_C100100 ")) << "the first food";
    EXPECT_NE(std::string::npos, diary->find(" B_LS_C100200 ")) << "the second food";
  }
  EXPECT_EQ(std::string::npos, ql6.find("AltName="));
  EXPECT_NE(std::string::npos, ql7.find("AltName="));
  OpenMenu(x, velmo, 20);
  x.Key("b");
  EXPECT_EQ(0, velmo.WaitForExit());
}

}  // namespace

namespace {

const Window* TopLevelWith(const Listing& l, const std::string& part) {
  for (const Window& w : l.Windows())
    if (w.depth == 0 && w.visible && w.text.find(part) != std::string::npos) return &w;
  return nullptr;
}

// F6 shows the current food's nutrients; the tool bar's allergen button the plan's allergens, whose own
// print button prints the grid through the print dialog into a PDF that holds the plan's foods.
TEST_F(PlanModule, F6ShowsTheFoodsNutrientsAndTheAllergenButtonPrintsThePlansAllergens) {
  const fs::path root = TestRoot("data");
  MakeClientApart(root);
  ChooseNutrients(root, "GJZB,ZE,ZF,ZK", 0);
  XServer x(Manager::kOpenbox);
  Quillar velmo(x, root, "velmo.txt", "velmo");
  Listing l;
  ASSERT_NO_FATAL_FAILURE(OpenThePlanWithTwoFoods(x, velmo, l));

  x.Key("F6");
  const Listing display =
      velmo.WaitFor([](const Listing& now) { return TopLevelWith(now, " - Gerste") != nullptr; }, "the display");
  velmo.Settled();
  x.Screenshot(ShotName("nutrients"));
  EXPECT_TRUE(x.Screen().Contains(TopLevelWith(display, " - Gerste")->rect));
  x.Key("Escape");
  velmo.WaitFor([](const Listing& now) { return TopLevelWith(now, " - Gerste") == nullptr; }, "the display closed");

  // The allergens are read from the stored plan.
  x.Key("ctrl+s");
  Eventually([&] { return StoredPlansNaming(root, "C100200") == std::vector<int>{1}; }, Patience(15000));
  // Its tool bar button: seventeen buttons and seven gaps come before it. (Ctrl+Alt+F6 never reaches the
  // program under X: the keyboard map makes it the switch to the sixth console.)
  const Listing plan = velmo.Current();
  const Window* plan_bar = plan.Control(*FrameWithClient(plan), 59392);
  ASSERT_NE(nullptr, plan_bar) << plan.Text();
  x.Click(plan_bar->rect.left + 3 + 17 * 23 + 7 * 8 + 11, plan_bar->rect.top + 3 + 11);
  const Listing allergens = velmo.WaitFor(
      [](const Listing& now) { return TopLevelWith(now, "Allergeninformation") != nullptr; }, "the allergens");
  velmo.Settled();
  x.Screenshot(ShotName("allergens"));
  const Window& dialog = *TopLevelWith(allergens, "Allergeninformation");
  const Window* bar = allergens.Control(dialog, 59392);
  ASSERT_NE(nullptr, bar) << allergens.Text();
  // The bar's border, its first gap and the preview's button come before the print button.
  const fs::path pdf = PrintThroughTheDialog(
      x, velmo, root, [&] { x.Click(bar->rect.left + 3 + 8 + 23 + 11, bar->rect.top + 3 + 11); },
      ShotName("print-dialog"));
  ASSERT_FALSE(pdf.empty()) << "no PDF written";
  std::error_code error;
  fs::copy_file(pdf, fs::path(quillar_test::kArtifacts) / "e2e" / (ShotName("allergens") + ".pdf"),
                fs::copy_options::overwrite_existing, error);
  const std::string text = quillar_test::PdfText(pdf.string());
  for (const char* shown : {"Gerste", "Quinoa"})
    EXPECT_NE(std::string::npos, text.find(shown)) << shown << "\n" << text;
  x.Key("Escape");
  velmo.WaitFor([](const Listing& now) { return TopLevelWith(now, "Allergeninformation") == nullptr; },
                "the allergens closed");
  OpenMenu(x, velmo, 20);
  x.Key("b");
  EXPECT_EQ(0, velmo.WaitForExit());
}

// The preview's "Schließen" button, when a preview is shown.
const Window* PreviewClose(const Listing& l) {
  for (const Window& w : l.Windows())
    if (w.visible && w.id == 0xE300 &&
        w.text ==
            "Schlie\xC3\x9F"
            "en")
      return &w;
  return nullptr;
}

// The preview's "Drucken": the preview ends before the print dialog comes up over the plan window, whose
// grid shows its rows as on the screen (the page's widened name column and held painting are over), and
// the PDF holds the plan's foods with their long names.
TEST_F(PlanModule, ThePreviewsPrintButtonEndsThePreviewBeforeThePrintDialog) {
  const fs::path root = TestRoot("data");
  MakeClientApart(root);
  XServer x(Manager::kOpenbox);
  Quillar velmo(x, root, "velmo.txt", "velmo");
  Listing l;
  ASSERT_NO_FATAL_FAILURE(OpenTheClientsPlan(x, velmo, l));
  // Names wider than their column: the page widens it.
  InsertByKey(x, velmo, "bLsT104700");
  InsertByKey(x, velmo, "bLsV100300");
  x.Key("Escape");
  velmo.Settled();
  OpenMenu(x, velmo, 20);
  x.Key("v");
  const Listing preview = velmo.WaitFor([](const Listing& now) { return PreviewClose(now) != nullptr; }, "the preview");
  velmo.Settled();
  x.Screenshot(ShotName("preview"));
  // "Drucken" stands left of "Schließen".
  const Rect close = PreviewClose(preview)->rect;
  const fs::path pdf = PrintThroughTheDialog(
      x, velmo, root,
      [&] {
        x.Click(close.left - close.Width() / 2, close.CenterY());
        velmo.WaitForBox("Drucken");
        const Listing box = velmo.Settled();
        EXPECT_EQ(nullptr, PreviewClose(box)) << "the preview under the print dialog";
        EXPECT_NE(nullptr, FrameWithClient(box));
      },
      ShotName("print-dialog"));
  ASSERT_FALSE(pdf.empty()) << "no PDF written";
  const std::string text = quillar_test::PdfText(pdf.string());
  for (const char* shown : {"Schwarzspitzen-Stachelmakrele", "Hähnchenunterschenkel ohne Haut"})
    EXPECT_NE(std::string::npos, text.find(shown)) << shown << "\n" << text;
  OpenMenu(x, velmo, 20);
  x.Key("b");
  EXPECT_EQ(0, velmo.WaitForExit());
}

// The nutrients of the plan in the local settings, as the nutrient configuration stored them.
std::string PlanNutrientsSetting(const fs::path& root) {
  std::ifstream in(root / "config" / "Quillar1.INI", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t at = text.find("On_4_1=");
  return at == std::string::npos ? std::string() : text.substr(at, text.find('\r', at) - at);
}

// The view menu by its mnemonic shows the levels of the headlines, F11 fits the widths, Alt+F11 adds a
// nutrient to the plan's columns, the preview opens from the File menu and closes again, a week's headline
// toggles its per-cent line from the headline menu, and Alt+F4 ends the program.
TEST_F(PlanModule, TheViewItemsAltF11ThePreviewAndAltF4) {
  const fs::path root = TestRoot("data");
  MakeClientApart(root);
  XServer x(Manager::kOpenbox);
  ChooseNutrients(root, "GJZB,ZE");
  Quillar velmo(x, root, "velmo.txt", "velmo");
  Listing l;
  ASSERT_NO_FATAL_FAILURE(OpenThePlanWithTwoFoods(x, velmo, l));
  x.Key("Escape");
  x.Key("F9");
  velmo.Settled();
  x.Screenshot(ShotName("view-before"));
  // "&Ansicht", "&Ebenen verdecken": the headline shows its level.
  velmo.OpenPopUp([&] { x.Key("alt+a"); }, "the view menu");
  x.Screenshot(ShotName("view-menu"));
  x.Key("e");
  velmo.Settled();
  x.Key("F11");
  velmo.Settled();
  x.Screenshot(ShotName("view-levels-optimal"));

  constexpr const char* kChoice = "Inhaltsstoffanzeige im Plan einrichten";
  const std::string before = PlanNutrientsSetting(root);
  x.Key("alt+F11");
  const Listing choice = velmo.WaitForWindow(kChoice);
  const Window* available = choice.Control(kChoice, 1021);
  ASSERT_NE(nullptr, available) << choice.Text();
  x.Click(available->rect.left + 30, available->rect.top + 8);
  velmo.ClickControl(kChoice, 1023);
  velmo.Settled();
  x.Screenshot(ShotName("plan-nutrients-choice"));
  velmo.ClickControl(kChoice, 1);
  velmo.WaitFor([&](const Listing& now) { return now.TopLevel(kChoice) == nullptr; }, "the choice taken");
  velmo.Settled();
  x.Screenshot(ShotName("plan-nutrient-added"));
  const std::string after = PlanNutrientsSetting(root);
  EXPECT_GT(std::count(after.begin(), after.end(), ','), std::count(before.begin(), before.end(), ','))
      << before << " / " << after;

  OpenMenu(x, velmo, 20);
  x.Key("v");
  const Listing preview = velmo.WaitFor([](const Listing& now) { return PreviewClose(now) != nullptr; }, "the preview");
  velmo.Settled();
  x.Screenshot(ShotName("plan-preview"));
  x.Click(PreviewClose(preview)->rect);
  velmo.WaitFor([](const Listing& now) { return PreviewClose(now) == nullptr && FrameWithClient(now) != nullptr; },
                "the preview closed");
  // A week template, then its headline's recommendation display from the headline menu: "&Prozentwert".
  OpenMenu(x, velmo, 153);
  x.Key("o");
  x.Key("Return");
  velmo.Settled();
  // From the last meal up to its day, "Freitag" of one day: the meals have no days and no display.
  for (int i = 0; i < 5; ++i) x.Key("Up");
  OpenMenu(x, velmo, 153);
  x.Key("a");
  velmo.Settled();
  x.Screenshot(ShotName("recommendation-display-menu"));
  x.Key("p");
  velmo.Settled();
  x.Screenshot(ShotName("recommendation-percent-toggled"));
  x.Key("alt+F4");
  EXPECT_EQ(0, velmo.WaitForExit());
}

}  // namespace
