// The foodstuff filter as the consumption form's F5 opens it: a name searched over the demonstration food
// table, the hits grouped by name, a group zoomed into and one of its members taken into the protocol.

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

constexpr int kMenuConsumption = IDC_MENU_CONSUMPTION;
// The filter dialog's search button; the result dialog's list, group-by-name box and take button.
constexpr int kSearch = IDC_FILTER_SEARCH, kMultiList = IDC_RESULT_MULTI, kByName = IDC_RESULT_BY_NAME,
              kTake = IDC_RESULT_TAKE, kZoomOut = IDC_RESULT_ZOOM_OUT;

const char kEditor[] = "Lebensmittelfilter: Editor: ";
const char kResult[] = "Lebensmittelfilter: Ergebnis";

class FoodFilter : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string missing = MissingTools(); !missing.empty()) GTEST_SKIP() << "not installed: " << missing;
  }
};

// The food codes of the consumption table, in protocol order.
std::vector<std::string> ProtocolCodes(const fs::path& root) {
  std::vector<std::string> codes;
  sqlite3* db = nullptr;
  const std::string table = (root / "data" / "DATEN" / "VERZEHR.DB").string();
  if (sqlite3_open_v2(table.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* rows = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT f7 || f8 || f9 FROM data ORDER BY f15", -1, &rows, nullptr) == SQLITE_OK)
      while (sqlite3_step(rows) == SQLITE_ROW)
        codes.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(rows, 0)));
    sqlite3_finalize(rows);
  }
  sqlite3_close(db);
  return codes;
}

const Window* TopStarting(const Listing& listing, const std::string& start) {
  for (const Window& w : listing.Windows())
    if (w.depth == 0 && w.visible && w.text.rfind(start, 0) == 0) return &w;
  return nullptr;
}

TEST_F(FoodFilter, AMemberOfAGroupByNameIsTakenIntoTheProtocol) {
  XServer x;
  const fs::path root = TestRoot("data");
  Quillar quillar(x, root);
  NewClientInTheManagementForm(quillar);
  quillar.ClickControl("Menü", kMenuConsumption);
  quillar.WaitFor([](const Listing& l) { return TopStarting(l, "Verzehrsprotokoll: Klient: ") != nullptr; },
                  "the consumption form");
  x.Key("F5");
  const Listing editor =
      quillar.WaitFor([](const Listing& l) { return TopStarting(l, kEditor) != nullptr; }, "the filter dialog");
  // The pattern field has the focus: all mangos of the table.
  x.Type("Mango");
  quillar.ClickControl(TopStarting(editor, kEditor)->text, kSearch);
  Listing result = quillar.WaitForWindow(kResult);
  x.Screenshot(ShotName("plain"));
  // The protocol takes several foods at once: the list of several selected lines is shown.
  const Window* list = result.Control(kResult, kMultiList);
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->visible);

  // Grouped by name, the mangos stand on one line, the first, and taking it zooms into it.
  quillar.ClickControl(kResult, kByName);
  quillar.Settled();
  x.Screenshot(ShotName("grouped"));
  quillar.ClickControl(kResult, kTake);
  const Listing zoomed = quillar.WaitFor(
      [](const Listing& l) {
        // The caption names the group zoomed into.
        const Window* dialog = TopStarting(l, std::string(kResult) + " - Zoom auf: ");
        const Window* out = dialog ? l.Control(*dialog, kZoomOut) : nullptr;
        return out != nullptr && out->enabled;
      },
      "the zoomed group");
  // Its second member by BLS code: "Mango, reif, Gulabkhas". The button back out of the group reads German.
  const std::string zoomed_caption = TopStarting(zoomed, kResult)->text;
  EXPECT_EQ(std::vector<std::string>{}, UntranslatedTexts(zoomed, *TopStarting(zoomed, kResult)));
  list = zoomed.Control(zoomed_caption, kMultiList);
  ASSERT_NE(list, nullptr);
  x.Click(list->rect.left + 40, list->rect.top + 6);
  x.Key("Down");
  quillar.Settled();
  x.Screenshot(ShotName("zoomed"));
  quillar.ClickControl(zoomed_caption, kTake);
  std::vector<std::string> codes;
  Eventually(
      [&] {
        codes = ProtocolCodes(root);
        return !codes.empty();
      },
      Patience(10000));
  x.Screenshot(ShotName("taken"));
  EXPECT_EQ(codes, std::vector<std::string>{"F201400"});
}

}  // namespace
