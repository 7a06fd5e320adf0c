#pragma once
// What the insert-by-key tests share: a database on the demonstration food table with its search tables,
// the provider B LS and an entry "siehe" in group C1, the modal-dialog driver as interaction sink, a
// recording callback, and readers and typists of the key browser grid.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "brunok/engine.h"
#include "brunok/search_tables.h"
#include "brunok/startup.h"
#include "common/arrays/growable_arrays.h"
#include "common/grid/grid_cell.h"
#include "framework/host_path.h"
#include "gui/wnd.h"
#include "gui_controls/dialog_driver.h"
#include "gui_display/application.h"
#include "nutrient_fixture.h"
#include "records/recipe_recs.h"
#include "records/search_recs.h"
#include "saveno/saveno.h"
#include "selection/insert_by_key_dialog.h"
#include "selection/key_browser_grid.h"
#include "tables/table_definitions.h"
#include "tamsil/tamsil.h"
#include "templates/delivered_kinds.h"
#include "templates/demonstration_food_table.h"
#include "templates/template_folders.h"
#include "test_paths.h"
#include "win/interaction.h"
#include "window/message_loop.h"

namespace key_test {

// The calls of the insertion callback: "null" for a call without a list, else the keys' texts joined by ",".
struct CallbackLog {
  std::vector<std::string> calls;
  static void Record(CPointerArray* keys, LPARAM user) {
    auto* log = reinterpret_cast<CallbackLog*>(user);
    if (!keys) {
      log->calls.push_back("null");
      return;
    }
    std::string line;
    for (int i = 0; i < keys->GetCount(); ++i) {
      if (i) line += ",";
      line += static_cast<const CFK*>(keys->GetAt(i))->RawText();
    }
    log->calls.push_back(line);
  }
};

inline KeyBrowserGrid* Grid(HWND dialog) {
  auto* object = dynamic_cast<InsertByKeyDialog*>(CWnd::FromHandle(dialog));
  return object ? object->Grid() : nullptr;
}

inline HWND Area(HWND dialog) { return Grid(dialog)->Area().m_hWnd; }

inline void Drain() {
  while (window::ProcessPendingWork() > 0) {
  }
}

// Characters as typed into the grid, the posted commands carried out after each.
inline void TypeKeys(HWND dialog, const std::string& text) {
  for (const char c : text) {
    ::SendMessage(Area(dialog), WM_CHAR, static_cast<unsigned char>(c), 1);
    Drain();
  }
}

inline void PressKey(HWND dialog, UINT key) {
  ::SendMessage(Area(dialog), WM_KEYDOWN, key, 1);
  ::SendMessage(Area(dialog), WM_KEYUP, key, 0xC0000001);
  Drain();
}

inline std::string Text(HWND dialog, int id) {
  char buffer[256] = {};
  ::SendMessage(::GetDlgItem(dialog, id), WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
  return buffer;
}

inline bool Shown(HWND dialog, int id) { return (::GetWindowStyle(::GetDlgItem(dialog, id)) & WS_VISIBLE) != 0; }

// The rows of the grid, each its cells joined by "|" (the column of width 0 left out).
inline std::vector<std::string> Rows(HWND dialog) {
  KeyBrowserGrid* grid = Grid(dialog);
  std::vector<std::string> rows;
  for (int row = 0; row < grid->GetRowCount(); ++row) {
    std::string line;
    for (int column = 0; column < grid->GetColumnCount() - 1; ++column)
      line += (column ? "|" : "") + grid->CellText(column, row).str();
    rows.push_back(line);
  }
  return rows;
}

// The lines of a list box.
inline std::vector<std::string> ListLines(HWND dialog, int id) {
  const HWND list = ::GetDlgItem(dialog, id);
  std::vector<std::string> lines;
  const int count = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    std::string line(static_cast<std::size_t>(::SendMessage(list, LB_GETTEXTLEN, i, 0)), '\0');
    ::SendMessage(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line.data()));
    lines.push_back(line);
  }
  return lines;
}

inline std::string Headings(HWND dialog) {
  KeyBrowserGrid* grid = Grid(dialog);
  std::string line;
  for (int column = 0; column < grid->GetColumnCount() - 1; ++column)
    line += (column ? "|" : "") + grid->CellText(column, -1).str();
  return line;
}

inline int RowWith(HWND dialog, const std::string& part) {
  const std::vector<std::string> rows = Rows(dialog);
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i].find(part) != std::string::npos) return static_cast<int>(i);
  return -1;
}

inline std::string Artifact(const char* name) { return std::string(quillar_test::kArtifacts) + "/saveno/" + name; }

inline void Shot(HWND dialog, const char* name) {
  win::DialogRequest request;
  request.window = dialog;
  gui::DialogScript().Screenshot(Artifact(name)).Run(request);
}

class KeyBrowserTest : public ::testing::Test {
 public:
  explicit KeyBrowserTest(bool older_layouts = false) : older_layouts_(older_layouts) {}

 protected:
  void SetUp() override {
    gui::EnsureApplication();
    KTSetEndOnBDEError(0);
    ASSERT_EQ(1, KLBDEInit(1, 1));
    ASSERT_EQ(1, CreateEveryTable());
    ASSERT_EQ(1, CreateTemplateFolders());
    ASSERT_EQ(1, InstallDemonstrationFoodTable());
    ASSERT_EQ(0, Brunok_SerClearDatabase(1, nullptr));
    if (older_layouts_) {
      using nutrient_fixture::Fields;
      using nutrient_fixture::MakeOlder;
      ASSERT_TRUE(MakeOlder(103000, Fields({{3, 7}}), {1}));
      ASSERT_TRUE(MakeOlder(103001, Fields({{3, 8}}), {1, 2}));
      ASSERT_TRUE(MakeOlder(103002, Fields({{3, 7}}), {1, 2, 3}));
      int count = 0;
      const DeliveredKind* rows = DeliveredKinds(count);
      for (int i = 0; i < count; ++i) {
        if (*rows[i].gruppe) {
          CGruppenRec group(1);
          group.Art = rows[i].art, group.Gruppe = rows[i].gruppe, group.Name = rows[i].german;
          ASSERT_TRUE(group.Insert());
        } else {
          CArtenRec kind(1);
          kind.Art = rows[i].art, kind.Name = rows[i].german;
          ASSERT_TRUE(kind.Insert());
        }
      }
    }
    ASSERT_EQ(0, Brunok_Init_BLSKURZ(0));
    // The nutrient display's list, which a new data root leaves empty.
    KNutSetFlagGlobal(3, 0);
    for (const char* code : {"GJZB", "ZE", "ZF", "ZK", "MCA"}) KNutSetFlagAt(code, 3, 1);
    if (older_layouts_) {
      RemoveProviderTable();
      return;
    }
    CProviderRec provider(1);
    provider.FKType = "B";
    provider.FKProvider = "LS";
    provider.ProviderName = "Lebensmittel";
    provider.Insert();
    // A cross reference among the foods of group C1, which the food level hides.
    CBlsKurzRec search(1);
    search.FKType = "B";
    search.FKProvider = "LS";
    search.Art = "C";
    search.Gruppe = "1";
    search.Ident = "99999";
    search.ST = " Siehe\t";
    ASSERT_TRUE(search.Insert());
  }
  void TearDown() override {
    KLBDEExit();
    EXPECT_TRUE(driver_.Unused().empty()) << "a scripted dialog never opened";
  }
  static void RemoveProviderTable() {
    char name[260] = {};
    KTGetTrueTableName(100006, name);
    std::filesystem::remove(framework::HostPath(name));
  }

  // The tables of a database from before the key types and providers, as with no provider table.
  bool older_layouts_ = false;
  gui::DialogDriver driver_;
  win::ScopedInteractionSink scoped_{driver_};
  CallbackLog log_;
};

// Without the provider table the dialog starts at the Arts of type b.
class OlderKeyBrowserTest : public KeyBrowserTest {
 public:
  OlderKeyBrowserTest() : KeyBrowserTest(true) {}
};

}  // namespace key_test
