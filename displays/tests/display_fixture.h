#pragma once
// What the display library's tests share: the modal-dialog driver as interaction sink, the item lists
// emptied after each test, a small database on the demonstration food table with a recipe, own foods,
// a serving and two clients, display items made in memory, and readers of the display's controls.
//
//   foods     B LS C100100 Gerste and C100200 Quinoa of the demonstration table (60 g portions); Gerste
//             has serving 1, a "Scheibe" of 40 g
//   recipe    R A0 0100001 Gerstensuppe, 500 g of which 100 g Gerste, portion 250 g
//   own foods X A0 2000001 Eiweisspulver (portion 30 g, ZE "12,5 g"); X A0 2000002 made from Quinoa, its
//             source, whose name and portion it takes; X A0 2000003 Leer (portion 0.05 g, every value 0)
//   clients   C A0 00000001 0001: 7 days, 3 persons, eats 200 g Gerste and 50 g of the recipe;
//             C A0 00000002 0001: 1 day, 1 person, eats 100 g Quinoa

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "brunok/engine.h"
#include "brunok/own_foods.h"
#include "brunok/startup.h"
#include "frame/display_item.h"
#include "frame/item_lists.h"
#include "frame/library.h"
#include "gui_controls/dialog_driver.h"
#include "gui_display/application.h"
#include "nutrient_fixture.h"
#include "nutrients/nut_dlg.h"
#include "portion_fixture.h"
#include "records/search_recs.h"
#include "tamsil/tamsil.h"
#include "test_paths.h"
#include "win/interaction.h"
#include "window/message_loop.h"
#include "window/window_model.h"

namespace display_test {

inline CFK Food(const char* code) { return nutrient_fixture::FoodKey(2, code); }
inline CFK Recipe(const char* code) { return nutrient_fixture::Recipe(2, code); }
inline CFK Own(const char* code) { return nutrient_fixture::Own(2, code); }
inline CFK Client(const char* number) { return nutrient_fixture::Client(2, number); }

inline CKDNutDlg* Display(HWND dialog) { return dynamic_cast<CKDNutDlg*>(CWnd::FromHandle(dialog)); }
inline HWND Control(HWND dialog, int id) { return ::GetDlgItem(dialog, id); }

inline std::string Text(HWND dialog, int id) {
  char buffer[1024] = {};
  ::SendMessage(Control(dialog, id), WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
  return buffer;
}

inline std::string Caption(HWND dialog) { return GetWindowTitle(dialog); }

inline std::vector<std::string> Lines(HWND dialog, int id) {
  const HWND list = Control(dialog, id);
  std::vector<std::string> lines;
  const int count = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    std::string line(static_cast<std::size_t>(::SendMessage(list, LB_GETTEXTLEN, i, 0)), '\0');
    ::SendMessage(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line.data()));
    lines.push_back(line);
  }
  return lines;
}

// The cells of a tab-separated line.
inline std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  std::size_t from = 0;
  for (std::size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
    cells.push_back(line.substr(from, tab - from));
  cells.push_back(line.substr(from));
  return cells;
}

inline bool Checked(HWND dialog, int id) {
  return ::SendMessage(Control(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}
// A control's place in the dialog's client area.
inline RECT Placed(HWND dialog, int id) {
  RECT rect{};
  ::GetWindowRect(Control(dialog, id), &rect);
  POINT top_left{rect.left, rect.top};
  ::ScreenToClient(dialog, &top_left);
  return {top_left.x, top_left.y, top_left.x + rect.right - rect.left, top_left.y + rect.bottom - rect.top};
}

inline bool Shown(HWND dialog, int id) { return (::GetWindowStyle(Control(dialog, id)) & WS_VISIBLE) != 0; }
inline bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(Control(dialog, id)) != 0; }

// The screenshot's path; its folder is made here, so that a test run alone finds it too.
inline std::string Artifact(const char* name) {
  const std::filesystem::path folder = std::filesystem::path(quillar_test::kArtifacts) / "pelgra";
  std::filesystem::create_directories(folder);
  return (folder / name).string();
}

// The trace file of the run so far.
inline std::string ReadTrace(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline int BoxesWith(const win::RecordingSink& sink, const char* text) {
  int n = 0;
  for (const win::MessageBoxRequest& box : sink.boxes())
    if (box.text.str().find(text) != std::string::npos) ++n;
  return n;
}

// An item made in memory: a food-table key, 150 g, one row per value, of the given codes or else of the
// food table's stored codes (from slot 30 of the code table on).
inline CKDNutItem* MemoryItem(const char* code, const std::vector<double>& values, double consumed = 0,
                              const std::vector<const char*>& codes = {}) {
  const char* table = nullptr;
  KNutList(&table);
  auto* item = NewItem();
  item->m_amount = new CKDNutAmount;
  item->m_amount->m_key = Food(code);
  item->m_amount->m_amount = 150;
  item->m_amount->m_consumed = consumed;
  item->m_amount->m_name = CString("Lebensmittel ") + code;
  for (std::size_t n = 0; n < values.size(); ++n) {
    auto* row = new CKDNutRow;
    row->m_nutrient_id = static_cast<LONG>(KNutMakeId(n < codes.size() ? codes[n] : table + 5 * (30 + n)));
    row->m_per_100g = values[n];
    row->m_per_amount = values[n] * 1.5;
    row->m_per_consumed = values[n] * consumed * 0.01;
    item->m_rows.Add(row);
  }
  return item;
}

// The codes of the display's nutrient list (list 1) and of the own foods' rows (list 2), which a new data
// root leaves empty.
inline const std::vector<const char*>& DisplayCodes() {
  static const std::vector<const char*> codes = {"GJZB", "GJ",  "ZW", "ZE",  "ZF",  "ZK",  "ZB",  "ZM",  "VC",
                                                 "VE",   "MNA", "MK", "MCA", "MFE", "KMD", "PBF", "FXS", "FAS"};
  return codes;
}
inline void SetDisplayList() {
  KNutSetFlagGlobal(3, 0);
  for (const char* code : DisplayCodes()) KNutSetFlagAt(code, 3, 1);
}

// Every test begins with empty lists, the foodstuff list current and the default size mode.
class DisplayTest : public ::testing::Test {
 protected:
  // The lists start empty also after a test of another fixture that opened a display through an export.
  void SetUp() override {
    gui::EnsureApplication();
    ResetLists();
  }
  void TearDown() override {
    ResetLists();
    // A dialog the test showed (a display, the copy dialog) keeps its widget on screen until the host
    // hears it is gone, and the next test's display would be placed clear of its frame.
    for (int i = 0; i < 50 && window::ProcessPendingWork() > 0; ++i) {
    }
    EXPECT_TRUE(driver_.Unused().empty()) << "a scripted display never opened";
  }
  static void ResetLists() {
    FreeItems(FoodstuffItems());
    FreeItems(ClientItems());
    SelectFoodstuffList();
    ResetSizeMode();
  }
  gui::DialogDriver driver_;
  win::ScopedInteractionSink scoped_{driver_};
};

// The database of the header comment, open for the test.
class DatabaseDisplayTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    KTSetEndOnBDEError(0);
    ASSERT_EQ(1, KLBDEInit(1, 1));
    ASSERT_EQ(1, BrunokInstallTemplates());
    ASSERT_EQ(1, BrunokCreateMissingTables());
    SetDisplayList();
    nutrient_fixture::Writer w(2);
    w.Recipe("0100001", "Gerstensuppe", 250, 500);
    w.Ingredient("0100001", 1, 'B', "C100100", 100);
    w.OwnFood("2000001", "Eiweisspulver", 30, {{"ZE", "12,5 g"}});
    w.OwnFood("2000003", "Leer", 0.05, {{"ZE", "0 g"}});
    w.Client("00000001", "Anna", "Muster", 7, 3);
    w.Eats("00000001", 1, 'B', "C100100", 200);
    w.Eats("00000001", 2, 'R', "0100001", 50);
    w.Client("00000002", "Bert", "Beispiel", 1, 1);
    w.Eats("00000002", 1, 'B', "C100200", 100);
    ASSERT_TRUE(w.ok());
    ASSERT_TRUE(portion_fixture::Unit(1, "Scheibe", "Scheiben"));
    ASSERT_TRUE(portion_fixture::Serving(Food("C100100"), 1, 1, 40));
    // The own food made from a food of the table, whose name the search table gives.
    CBlsKurzRec search(1);
    search.FKType = "B";
    search.FKProvider = "LS";
    search.Art = "C";
    search.Gruppe = "1";
    search.Ident = "00200";
    search.ST = "Quinoa";
    ASSERT_TRUE(search.Insert());
    const CFK own = Own("2000002"), source = Food("C100200");
    double portion = 0;
    char name[82] = {};
    ASSERT_NE(0, KLAddFoodstuff("", &own, &portion, name, &source));
  }
  void TearDown() override {
    DisplayTest::TearDown();
    KLBDEExit();
  }
};

}  // namespace display_test
