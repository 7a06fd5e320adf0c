// The first whole counselling job as a counsellor does it: a new client with her data, period and diet group,
// a consumption protocol of four foods with their amounts, then the menu's "Analyse", which runs the planner
// and opens the result form.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "client_steps.h"
#include "control_names.h"
#include "driver.h"
#include "pdf_text.h"
#include "test_paths.h"

namespace {

using namespace e2e;

class Analysis : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string missing = MissingTools(); !missing.empty()) GTEST_SKIP() << "not installed: " << missing;
  }
};

constexpr int kAnalysisButton = IDC_MENU_ANALYSIS, kList = IDC_ANA_LIST, kMark = IDC_ANA_ANALYSIS_MARK;
constexpr int kLongLetter = IDC_ANA_LETTER_LONG, kShortLetter = IDC_ANA_LETTER_SHORT, kDiet = IDC_CD_DIET;

// The office program the Word scripts start: it notes the name of each document it is given, and ends with
// the exit code in office_exit (0 without it), as an opener that finds no program for the document does.
fs::path InstallOfficeRecorder() {
  const fs::path record = TestRoot() / "office_starts.txt";
  const fs::path script = TestRoot() / "office_recorder.sh";
  std::ofstream(script) << "#!/bin/sh\nbasename \"$1\" >> \"" << record.string() << "\"\nexit $(cat \""
                        << (TestRoot() / "office_exit").string() << "\" 2>/dev/null || echo 0)\n";
  fs::permissions(script, fs::perms::owner_all);
  fs::remove(record);
  setenv("QUILLAR_OFFICE", script.c_str(), 1);
  return record;
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Waits until the office program has been given the documents.
std::string WaitForStarts(const fs::path& record, const std::string& expected) {
  std::string text;
  Eventually([&] { return (text = ReadText(record)) == expected; }, Patience(20000));
  return text;
}

// Ctrl+D on the window with the focus (or the given print), the print dialog taken as it comes up, and the
// text of its PDF (kept among the artifacts).
std::string PrintedText(const XServer& x, Quillar& quillar, const std::string& step, const std::string& root = "data",
                        const std::function<void()>& print = {}) {
  const fs::path pdf = PrintThroughTheDialog(
      x, quillar, TestRoot(root), print ? print : [&] { x.Key("ctrl+d"); }, ShotName(step));
  if (pdf.empty()) return "<no PDF>";
  std::error_code error;
  fs::copy_file(pdf, fs::path(quillar_test::kArtifacts) / "e2e" / (ShotName(step) + ".pdf"),
                fs::copy_options::overwrite_existing, error);
  return pdf.filename().string() + "\n" + quillar_test::PdfText(pdf.string());
}

const Window* TopStartingWith(const Listing& listing, const std::string& start) {
  for (const Window& w : listing.Windows())
    if (w.depth == 0 && w.visible && w.text.rfind(start, 0) == 0) return &w;
  return nullptr;
}

// Ctrl+Page Down's result display, once its table ("Ergebnis") has the keyboard: a key sent before would go
// to the page before.
void WaitForTheResultDisplay(Quillar& quillar) {
  quillar.WaitFor(
      [](const Listing& l) { return TopStartingWith(l, "Ergebnis f\xC3\xBCr Analyse: Klient: ") != nullptr; },
      "page 1 of the result");
  quillar.WaitForKeyboard("Ergebnis");
}

// A click on the result display's "Analyse drucken": its Ctrl+D reached no window now and then under load.
std::function<void()> ClickPrintDisplay(const XServer& x, Quillar& quillar) {
  return [&x, &quillar] {
    const Listing now = quillar.Current();
    const Window* form = TopStartingWith(now, "Ergebnis f\xC3\xBCr Analyse: Klient: ");
    const Window* button = form ? now.Control(*form, IDC_ANA_PRINT_DISPLAY) : nullptr;
    if (button) x.Click(button->rect);
  };
}

TEST_F(Analysis, TheMenusAnalyseRunsThePlannerAndShowsTheResultPages) {
  const fs::path starts = InstallOfficeRecorder();
  // Definitions that rate energy: the result page, its print and the letter show an energy value.
  InstallDefinitionsRatingEnergy(TestRoot("data"));
  XServer x;
  Quillar quillar(x, TestRoot("data"));
  NewClientInTheManagementForm(quillar);

  // Name, sex, birthday, height and weight in the client data form.
  EnterErikasData(x, quillar, "15031980", "7");
  quillar.WaitFor(
      [](const Listing& l) {
        const Window* f = TopStartingWith(l, "Klient C");
        return f && l.Control(*f, IDC_CD_BMI) && l.Control(*f, IDC_CD_BMI)->text.find("22") != std::string::npos;
      },
      "the body-mass index");

  // The composition (F2) offers the demonstration group for a woman of her age; OK takes it.
  x.Key("F2");
  const Listing composition = quillar.WaitForWindow("Kostform zusammenstellen");
  const Window* groups = composition.Control("Kostform zusammenstellen", 1080);
  ASSERT_NE(nullptr, groups);
  EXPECT_NE(std::string::npos, groups->text.find("Demo")) << groups->text;
  EXPECT_EQ(std::vector<std::string>{},
            UntranslatedTexts(composition, *composition.TopLevel("Kostform zusammenstellen")));
  EXPECT_EQ(std::vector<std::string>{}, UntranslatedTexts(composition, *TopStartingWith(composition, "Klient C")));
  quillar.ClickControl("Kostform zusammenstellen", IDOK);
  quillar.WaitFor(
      [](const Listing& l) {
        return l.TopLevel("Kostform zusammenstellen") == nullptr && DataForm(l) && !FieldText(l, kDiet).empty();
      },
      "the chosen group in the client data form");
  x.Screenshot(ShotName("client"));

  // Four foods by their keys, each with its portions and grams, in the consumption form.
  EnterFoodsByKey(x, quillar, {{"C100100", 125}, {"C100200", 150}, {"C100300", 175}, {"C100400", 200}});
  x.Screenshot(ShotName("protocol"));

  // "Protokoll drucken" (Ctrl+D): the print dialog comes up with the PDF printer chosen, as the machine has
  // no printer, and its file in the print folder; the PDF holds the client and the protocol's foods.
  const std::string protocol = PrintedText(x, quillar, "protocol_print");
  EXPECT_NE(std::string::npos, protocol.find("Erika Muster")) << protocol;
  EXPECT_NE(std::string::npos, protocol.find("Amarant, schwarz")) << protocol;

  // "Analyse": the planner runs, the watch sees it end, the form lists the food with the mark.
  quillar.ClickControl("Menü", kAnalysisButton);
  const Listing result = quillar.WaitFor(
      [](const Listing& l) {
        const Window* f = TopStartingWith(l, "Ergebnis f\xC3\xBCr Verzehr von Klient");
        return f && l.Control(*f, kMark) && !l.Control(*f, kMark)->text.empty() && l.Control(*f, kMark)->text != "0,0";
      },
      "the analysis form with its mark");
  x.Screenshot(ShotName("page0"));
  const Window& analysis = *TopStartingWith(result, "Ergebnis f\xC3\xBCr Verzehr von Klient");
  const Window* list = result.Control(analysis, kList);
  ASSERT_NE(nullptr, list);
  EXPECT_TRUE(list->visible);
  EXPECT_TRUE(x.Above(analysis.x_window, result.TopLevel("Quillar")->x_window));
  // The diets' description ends with its last word; the buttons are named in German.
  const Window* diets = result.Control(analysis, IDC_ANA_TEXT);
  ASSERT_NE(nullptr, diets);
  EXPECT_EQ("Demo Frauen 19 bis 50 Jahre", diets->text);
  EXPECT_EQ(std::vector<std::string>{}, UntranslatedTexts(result, analysis));

  // The evaluation letters: Ctrl+W and the long letter's button the long one, the short button its own.
  for (const int id : {kLongLetter, kShortLetter}) {
    const Window* button = result.Control(analysis, id);
    ASSERT_NE(nullptr, button) << id;
    EXPECT_TRUE(button->visible && button->enabled) << id;
  }
  // The office program gets the finished letter of the export folder, named after the letter and the client.
  x.Click(list->rect);
  x.Key("ctrl+w");
  const std::string first = "K1ANSCH4 Erika Muster.docx\n";
  EXPECT_EQ(first, WaitForStarts(starts, first));
  quillar.ClickControl(analysis.text, kLongLetter);
  quillar.ClickControl(analysis.text, kShortLetter);
  const std::string all = first + "K1ANSCH4 Erika Muster (2).docx\nK1ANSCH8 Erika Muster.docx\n";
  EXPECT_EQ(all, WaitForStarts(starts, all));
  x.Screenshot(ShotName("letters"));
  const fs::path exported = TestRoot("data") / "data" / "EXPORT";
  const std::string letter = DocumentText(exported / "K1ANSCH4 Erika Muster.docx");
  EXPECT_NE(std::string::npos, letter.find("\nErika Muster\n")) << letter;
  EXPECT_NE(std::string::npos, letter.find("Sehr geehrte Frau Muster,")) << letter;
  EXPECT_EQ(std::string::npos, letter.find("\xC2\xAB")) << "no field left unfilled:\n" << letter;
  // The values table: the energy and a mineral with their intakes in their units.
  for (const auto& [nutrient, unit] : {std::pair{"Energie (CAL)", " kcal"}, {"Calcium", " mg"}}) {
    const std::string line = std::string("\n") + nutrient + "\n";
    const std::size_t at = letter.find(line);
    ASSERT_NE(std::string::npos, at) << nutrient << "\n" << letter;
    const std::size_t intake = at + line.size();
    const std::string amount = letter.substr(intake, letter.find('\n', intake) - intake);
    EXPECT_TRUE(amount.size() > 5 && amount.substr(amount.size() - std::string(unit).size()) == unit) << amount;
  }
  EXPECT_NE(std::string::npos, DocumentText(exported / "K1ANSCH8 Erika Muster.docx").find("Kurzauswertung"));

  // An opener that finds no program: the letter is written all the same, and a box says where it is.
  std::ofstream(TestRoot() / "office_exit") << "3\n";
  quillar.ClickControl(analysis.text, kShortLetter);
  const unsigned long box = quillar.WaitForBox(
      "Dokument \xC3\xB6"
      "ffnen");
  x.Screenshot(ShotName("no_program"));
  EXPECT_TRUE(fs::exists(exported / "K1ANSCH8 Erika Muster (2).docx"));
  x.Click(x.Geometry(box));
  x.Key("Return");
  x.WaitUntilGone(
      "Dokument \xC3\xB6"
      "ffnen");
  fs::remove(TestRoot() / "office_exit");
  const std::string after_box = all + "K1ANSCH8 Erika Muster (2).docx\n";
  EXPECT_EQ(after_box, WaitForStarts(starts, after_box));

  // "Protokoll drucken" of the result: the print dialog, its PDF in the print folder.
  x.Click(list->rect);
  const std::string printed = PrintedText(x, quillar, "result_print");
  EXPECT_NE(std::string::npos, printed.find("Erika Muster")) << printed;
  EXPECT_NE(std::string::npos, printed.find("Amarant")) << printed;

  // Ctrl+Page Down shows the result display.
  x.Click(list->rect);
  x.Key("ctrl+Next");
  WaitForTheResultDisplay(quillar);
  x.Screenshot(ShotName("page1"));
  // "Analyse drucken" of the result display: the client and the rated nutrients with their amounts as the
  // page shows them, the energy of the four foods among them.
  const std::string display = PrintedText(x, quillar, "display_print", "data", ClickPrintDisplay(x, quillar));
  for (const char* shown : {"Erika Muster", "Energie (CAL)", "2000kcal", "315kcal", "Calcium", "106mg"})
    EXPECT_NE(std::string::npos, display.find(shown)) << shown << "\n" << display;
  // The four grains hold no vitamin C: its nought keeps its row's unit, micrograms, and is no "0g".
  const std::size_t vitamin_c = display.find("Vitamin C (Ascorbins\xC3\xA4ure)");
  ASSERT_NE(std::string::npos, vitamin_c) << display;
  const std::string line = display.substr(vitamin_c, display.find('\n', vitamin_c) - vitamin_c);
  EXPECT_NE(std::string::npos, line.find(" 0\xC2\xB5g")) << line;

  // "Drucken über Word" of the client data form hands the client's data to its document.
  quillar.ClickControl("Menü", IDC_MENU_CLIENT_DATA);
  const Listing again = quillar.WaitFor([](const Listing& l) { return TopStartingWith(l, "Klient C") != nullptr; },
                                        "the client data form again");
  quillar.ClickControl(TopStartingWith(again, "Klient C")->text, IDC_CD_WORD);
  const std::string with_sheet = after_box + "K1KLIDAT Erika Muster.docx\n";
  EXPECT_EQ(with_sheet, WaitForStarts(starts, with_sheet));
  const std::string sheet = DocumentText(exported / "K1KLIDAT Erika Muster.docx");
  EXPECT_NE(std::string::npos, sheet.find("Klientendaten Erika Muster")) << sheet;
  EXPECT_NE(std::string::npos, sheet.find("\n15.03.1980\n")) << sheet;
  bool merged = false, client_data = false;
  for (const auto& entry : fs::recursive_directory_iterator(TestRoot("data"))) {
    merged = merged || entry.path().filename() == "K1DATEN2.DOC";
    client_data = client_data || entry.path().filename() == "KLKLIDAT.TXT";
  }
  EXPECT_TRUE(merged) << "the letter's merge data";
  EXPECT_TRUE(client_data) << "the client's data for the office program";
}

// The shown evaluation mark ("0,92") as a number.
double MarkOf(const Listing& listing, const Window& form) {
  std::string text = listing.Control(form, kMark)->text;
  for (char& c : text)
    if (c == ',') c = '.';
  return std::atof(text.c_str());
}

// A woman's balanced day of the demonstration foods (her water from a kilo of watermelon, as the table holds
// no drinking water), then the same protocol over ten days, a tenth of it a day: both result pages of each,
// the first with a high mark and short beams by the middle, the second with a low mark and beams from near
// the edge. The demonstration file rates her energy and main nutrients: the balanced day's result display
// has their bars.
TEST_F(Analysis, ABalancedDayRatesHighAndATenthOfItLow) {
  XServer x;
  Quillar quillar(x, TestRoot("balanced"));
  NewClientWithHerDiet(x, quillar, "15031990", "1");
  EnterFoodsByKey(x, quillar,
                  {{"C300200", 120},
                   {"C200100", 60},
                   {"H100200", 70},
                   {"H100100", 50},
                   {"M100100", 450},
                   {"E100100", 50},
                   {"G100300", 120},
                   {"G200400", 100},
                   {"F200100", 120},
                   {"N100400", 25},
                   {"N100300", 25},
                   {"Q101100", 20},
                   {"F700400", 1000}});
  x.Screenshot(ShotName("balanced-protocol"));

  // "Analyse", the result form with its mark, and Ctrl+Page Down the result display.
  std::string display;
  const auto analyse = [&](const std::string& shots, bool print) {
    quillar.ClickControl("Menü", kAnalysisButton);
    const Listing result = quillar.WaitFor(
        [](const Listing& l) {
          const Window* f = TopStartingWith(l, "Ergebnis f\xC3\xBCr Verzehr von Klient");
          return f && l.Control(*f, kMark) && !l.Control(*f, kMark)->text.empty();
        },
        "the analysis form with its mark");
    x.Screenshot(ShotName(shots + "-page0"));
    const Window& analysis = *TopStartingWith(result, "Ergebnis f\xC3\xBCr Verzehr von Klient");
    const double mark = MarkOf(result, analysis);
    x.Click(result.Control(analysis, kList)->rect);
    x.Key("ctrl+Next");
    WaitForTheResultDisplay(quillar);
    x.Screenshot(ShotName(shots + "-page1"));
    if (print) display = PrintedText(x, quillar, shots + "-display_print", "balanced", ClickPrintDisplay(x, quillar));
    return mark;
  };
  const double balanced = analyse("balanced", true);
  // Each of the four rows with its reference, her intake and the rating its bar is drawn to.
  for (const char* nutrient : {"Energie", "Eiwei\xC3\x9F", "Fett", "Kohlenhydrate"}) {
    const std::string amount = " +[0-9]+(,[0-9]+)?(k|M)?(J|g)";
    const std::regex row(std::string("\n") + nutrient + amount + amount + " +[01],[0-9]+\n");
    EXPECT_TRUE(std::regex_search(display, row)) << nutrient << "\n" << display;
  }

  // The same protocol over ten days.
  quillar.ClickControl("Menü", IDC_MENU_CLIENT_DATA);
  TypePeriod(x, quillar,
             quillar.WaitFor([](const Listing& l) { return TopStartingWith(l, "Klient C") != nullptr; },
                             "the client data form again"),
             "10");
  const double tenth = analyse("tenth", false);
  EXPECT_GE(balanced, 0.7) << "plausibly high";
  EXPECT_LE(tenth, 0.1) << "plausibly low";
}

}  // namespace
