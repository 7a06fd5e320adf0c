// The standard protocol form as a counsellor first opens it, under a window manager: on a fresh data root
// the menu's button shows the standard records dialog, "Neu" makes a protocol and OK opens the form on it.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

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

const Window* Form(const Listing& listing) {
  for (const Window& w : listing.Windows())
    if (w.depth == 0 && w.visible && w.text.rfind("Standardprotokoll ", 0) == 0) return &w;
  return nullptr;
}

TEST_F(StandardProtocol, OnAFreshRootTheButtonCreatesAProtocolInTheRecordsDialogAndOpensTheFormOnIt) {
  XServer x(Manager::kOpenbox);
  const fs::path root = TestRoot("data");
  Quillar quillar(x, root);
  quillar.OpenMenu();
  const Rect tab = quillar.Current().Control("Menü", IDC_MENU_TAB_2_CAPTION)->rect;
  x.Click(tab.left + 3, tab.top + 3);
  quillar.WaitFor(
      [](const Listing& l) {
        const Window* button = l.Control("Menü", IDC_MENU_STANDARD_PROTOCOL);
        return button && l.Shown(*button) && button->enabled;
      },
      "the enabled standard protocol button");
  quillar.ClickControl("Menü", IDC_MENU_STANDARD_PROTOCOL);
  quillar.WaitForWindow("Standardprotokolle");
  x.Screenshot(ShotName("records-empty"));
  quillar.ClickControl("Standardprotokolle", IDC_STDD_NEW);
  quillar.WaitFor(
      [](const Listing& l) {
        const Window* ok = l.Control("Standardprotokolle", IDC_STDD_OK);
        return ok && l.Shown(*ok);
      },
      "the new protocol listed");
  x.Screenshot(ShotName("records-new"));
  quillar.ClickControl("Standardprotokolle", IDC_STDD_OK);
  const Listing open = quillar.WaitFor([](const Listing& l) { return Form(l) != nullptr; }, "the form");
  x.Screenshot(ShotName("form"));
  EXPECT_NE(std::string::npos, Form(open)->text.find("AAAAAAAA")) << Form(open)->text;
  EXPECT_TRUE(x.Above(Form(open)->x_window, open.TopLevel("Quillar")->x_window));
  const std::vector<std::string> protocols = Protocols(root);
  ASSERT_EQ(1u, protocols.size());
  EXPECT_NE(std::string::npos, protocols[0].find("AAAAAAAA")) << protocols[0];
}

}  // namespace
