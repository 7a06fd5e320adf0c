// The layout audit of the protocol forms: a new client's consumption form with a food in it, and her analysis
// with its result page, each with the dialogs its buttons open that change no data.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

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

void OpenTheProtocolFormsDialogs(const std::string& screen) {
  XServer x(Manager::kOpenbox, screen);
  Quillar quillar(x, TestRoot("data"));
  // The analysis wants the client's data and diet; two foods make the row's nutrients and the analysis's rows.
  NewClientWithHerDiet(x, quillar, "15031980", "7");
  const unsigned long menu = x.WaitForNamed("Men\xC3\xBC");
  EnterFoodsByKey(x, quillar, {{"C100001", 125}, {"C100002", 150}});
  OpenEachDialogOfTheForm(x, quillar, CaptionOnceUp(quillar, kConsumption, "the consumption form"),
                          {IDC_CON_NUTRIENTS_SINGLE, IDC_CON_NUTRIENTS_ALL, IDC_CON_KEY_SEARCH, IDC_CON_TERM_SEARCH},
                          menu, screen + "-consumption");

  quillar.ClickControl("Men\xC3\xBC", IDC_MENU_ANALYSIS);
  const std::string analysis = CaptionOnceUp(quillar, kAnalysis, "the analysis form");
  OpenEachDialogOfTheForm(x, quillar, analysis, {IDC_ANA_INFO_ROWS, IDC_ANA_INFO_TOTAL}, menu, screen + "-analysis");
  quillar.ClickControl(analysis, IDC_ANA_NEXT);
  OpenEachDialogOfTheForm(x, quillar, CaptionOnceUp(quillar, kResultPage, "the result page"),
                          {IDC_ANA_COLUMNS, IDC_ANA_DIGITS}, menu, screen + "-result");
}

TEST_F(ProtocolFormsAudit, TheProtocolFormsButtonsOpenTheirDialogsLaidOutOnTheScreen) {
  OpenTheProtocolFormsDialogs("1920x1080");
}

TEST_F(ProtocolFormsAudit, TheProtocolFormsButtonsDialogsLieOnALaptopsScreen) {
  OpenTheProtocolFormsDialogs("1366x768");
}

}  // namespace
