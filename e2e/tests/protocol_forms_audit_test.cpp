// The layout audit of the protocol forms: a new client's consumption form with a food in it, and her analysis
// with its result page, each with the dialogs its buttons open that change no data.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "client_steps.h"
#include "control_names.h"
#include "driver.h"
#include "layout_audit.h"

namespace {

using namespace e2e;

class ProtocolFormsAudit : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string missing = MissingTools(); !missing.empty()) GTEST_SKIP() << "not installed: " << missing;
  }
};

constexpr const char kConsumption[] = "Verzehrsprotokoll: Klient: ";
constexpr const char kAnalysis[] =
    "Ergebnis f\xC3\xBC"
    "r Verzehr von Klient";
constexpr const char kResultPage[] =
    "Ergebnis f\xC3\xBC"
    "r Analyse: Klient: ";

// The portion dialog's first page and its button to the next.
constexpr const char kPortionDesignations[] = "Portionsbezeichnungen bearbeiten";
constexpr int kPortionNextPage = 4;

// The caption of the form once it is up, its windows enabled again after what opened it.
std::string CaptionOnceUp(Quillar& quillar, const std::string& start, const std::string& what) {
  return CaptionStarting(quillar.WaitFor(
                             [&](const Listing& l) {
                               const Window* form = CaptionStarting(l, start);
                               return form && form->enabled;
                             },
                             what),
                         start)
      ->text;
}

// A standard protocol of one food, made in its form and chosen in the client's data form: the insertion
// from it offers its foods.
void GiveHerAStandardProtocolOfOneFood(const XServer& x, Quillar& quillar) {
  NewStandardProtocolInItsForm(x, quillar);
  x.Key("F4");
  quillar.WaitForKeyboard("Lebensmittelschl\xC3\xBCssel");
  x.Type("bLsC100300");
  quillar.WaitFor([](const Listing& l) { return l.TopLevel("Lebensmittelschl\xC3\xBCssel") == nullptr; },
                  "the food in the standard protocol");
  quillar.ClickMenuTab(IDC_MENU_TAB_0_CAPTION);
  const std::string data = DataForm(OpenDataForm(quillar))->text;
  quillar.ClickControl(data, IDC_CD_PROTOCOL_CHOICE);
  quillar.WaitForKeyboard("Standardprotokolle");
  x.Key("Return");
  quillar.WaitFor(
      [](const Listing& l) {
        return l.TopLevel("Standardprotokolle") == nullptr && DataForm(l) && !FieldText(l, IDC_CD_PROTOCOL).empty();
      },
      "the client's standard protocol");
}

void OpenTheProtocolFormsDialogs(const std::string& screen) {
  XServer x(Manager::kOpenbox, screen);
  // The analysis form shows the operator's button, its options, only where the setting allows the operator.
  const fs::path root = TestRoot("data");
  fs::create_directories(root / "config");
  std::ofstream(root / "config" / "Quillar1.INI") << "[input options]\nallow LP operator=yes\n";
  Quillar quillar(x, root);
  // The analysis wants the client's data and diet; two foods make the row's nutrients and the analysis's rows.
  NewClientWithHerDiet(x, quillar, "15031980", "7");
  const unsigned long menu = x.WaitForNamed("Men\xC3\xBC");
  GiveHerAStandardProtocolOfOneFood(x, quillar);
  EnterFoodsByKey(x, quillar, {{"C100100", 125}, {"C100200", 150}});
  const std::string consumption = CaptionOnceUp(quillar, kConsumption, "the consumption form");
  // The take-over of the whole standard protocol writes it into the protocol at once: left out. The food
  // filter stands centred across its owner with its top at the menu's, room below for its result.
  OpenEachDialogOfTheForm(
      x, quillar, consumption,
      {IDC_CON_STDD_SINGLE, IDC_CON_NUTRIENTS_SINGLE, IDC_CON_NUTRIENTS_ALL, IDC_CON_KEY_SEARCH, IDC_CON_TERM_SEARCH},
      menu, screen + "-consumption", {IDC_CON_TERM_SEARCH});
  // A search button's right click shows the heading menu; its last entry opens the heading editor.
  const auto headings = [&] {
    const Rect search = quillar.Current().Control(consumption, IDC_CON_KEY_SEARCH)->rect;
    quillar.OpenPopUp([&] { x.Click(search.CenterX(), search.CenterY(), 3); }, "the heading menu");
    x.Key("Up");
    x.Key("Return");
  };
  // The last row's unit cell lists the food's portions and "Andere..." last: the portion dialog, whose
  // "Weiter" shows its page of sizes, both placed by the cell beside the grid. The second time the click
  // lands beside the first: a pointer sent where it stands waits in vain for its move.
  const auto portions = [&](int beside) {
    const Rect grams = GramsCell(quillar.Current(), 1);
    x.Click(grams.CenterX() - 109 + beside, grams.CenterY());
    quillar.WaitFor(
        [](const Listing& l) {
          const Window* list = l.Focus();
          return list && list->type == "LISTBOX" && l.Shown(*list);
        },
        "the list of portions with the keyboard");
    x.Key("End");
    x.Key("Return");
  };
  const auto sizes = [&] {
    portions(2);
    quillar.ClickControl(kPortionDesignations, kPortionNextPage);
  };
  OpenEachDialogOfTheFormBySteps(x, quillar, consumption,
                                 {{"headings", headings},
                                  {"portions", [&] { portions(0); }, Placement::kByTheForm},
                                  {"portion-sizes", sizes, Placement::kByTheForm}},
                                 menu, screen + "-consumption");

  quillar.ClickControl("Men\xC3\xBC", IDC_MENU_ANALYSIS);
  const std::string analysis = CaptionOnceUp(quillar, kAnalysis, "the analysis form");
  OpenEachDialogOfTheForm(x, quillar, analysis, {IDC_ANA_INFO_ROWS, IDC_ANA_INFO_TOTAL, IDC_ANA_OPERATOR_BUTTON}, menu,
                          screen + "-analysis");
  quillar.ClickControl(analysis, IDC_ANA_NEXT);
  const std::string result = CaptionOnceUp(quillar, kResultPage, "the result page");
  // Columns and digits are the result display's: centred on it, the window below the form's caption.
  OpenEachDialogOfTheForm(x, quillar, result, {IDC_ANA_COLUMNS, IDC_ANA_DIGITS}, menu, screen + "-result",
                          {IDC_ANA_COLUMNS, IDC_ANA_DIGITS});
  // The relation page after it keeps the caption; the whole's nutrients are its dialog.
  quillar.ClickControl(result, IDC_ANA_NEXT);
  quillar.WaitFor(
      [&](const Listing& l) {
        const Window* next = l.Control(result, IDC_ANA_NEXT);
        const Window* total = l.Control(result, IDC_ANA_INFO_TOTAL);
        return next && !l.Shown(*next) && total && l.Shown(*total) && l.TopLevel(result)->enabled;
      },
      "the relation page");
  OpenEachDialogOfTheForm(x, quillar, result, {IDC_ANA_INFO_TOTAL}, menu, screen + "-relation");
}

TEST_F(ProtocolFormsAudit, TheProtocolFormsButtonsOpenTheirDialogsLaidOutOnTheScreen) {
  OpenTheProtocolFormsDialogs("1920x1080");
}

TEST_F(ProtocolFormsAudit, TheProtocolFormsButtonsDialogsLieOnALaptopsScreen) {
  OpenTheProtocolFormsDialogs("1366x768");
}

}  // namespace
