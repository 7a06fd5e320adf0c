// The user's own foods as a counsellor makes them in "BLS Erweiterung": a food made by Ctrl+Ins, named in
// place, given a nutrient by Ins and its amount changed by F3, its allergens cleared in the dialog F9 opens,
// then copied into a new category; and an own food of a client's protocol backed up and restored into
// another data root, where it is shown with its nutrients and the client is analysed.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "client_steps.h"
#include "control_names.h"
#include "driver.h"
#include "pdf_text.h"
#include "test_paths.h"

namespace {

using namespace e2e;

class FoodExtension : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string missing = MissingTools(); !missing.empty()) GTEST_SKIP() << "not installed: " << missing;
  }
};

// Every row of the table file as its columns joined by '|'.
std::vector<std::string> Rows(const fs::path& table) {
  std::vector<std::string> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(table.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* query = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT * FROM data", -1, &query, nullptr) == SQLITE_OK)
      while (sqlite3_step(query) == SQLITE_ROW) {
        std::string row;
        for (int c = 0; c < sqlite3_column_count(query); ++c) {
          const unsigned char* text = sqlite3_column_text(query, c);
          row += std::string(text ? reinterpret_cast<const char*>(text) : "") + "|";
        }
        rows.push_back(row);
      }
    sqlite3_finalize(query);
  }
  sqlite3_close(db);
  return rows;
}

// The rows of every file of the name under the root.
std::vector<std::string> Rows(const fs::path& root, const std::string& file) {
  std::vector<std::string> rows;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.path().filename() == file) {
      const std::vector<std::string> more = Rows(entry.path());
      rows.insert(rows.end(), more.begin(), more.end());
    }
  return rows;
}

int RowsWith(const fs::path& root, const std::string& file, const std::string& part) {
  const std::vector<std::string> rows = Rows(root, file);
  return static_cast<int>(std::count_if(rows.begin(), rows.end(),
                                        [&](const std::string& row) { return row.find(part) != std::string::npos; }));
}

bool WaitForRows(const fs::path& root, const std::string& file, const std::string& part, int count) {
  return Eventually([&] { return RowsWith(root, file, part) == count; }, Patience(15000));
}

// The allergy dialog's button that clears every allergen.
constexpr int kAllOffButton = 1305;
// A stored allergen group without any allergen.
constexpr const char* kNoAllergen = "100008000001000080000000";

bool Focused(const Listing& listing, const std::string& caption, int id) {
  const Window* control = listing.Control(caption, id);
  return control && control->focus;
}

const Window* Form(const Listing& listing) { return CaptionStarting(listing, "BLS Erweiterung"); }

bool Enabled(const Listing& listing, int id) {
  const Window* form = Form(listing);
  const Window* control = form ? listing.Control(*form, id) : nullptr;
  return control && control->enabled;
}

std::string Text(const Listing& listing, int id) {
  const Window* form = Form(listing);
  const Window* control = form ? listing.Control(*form, id) : nullptr;
  return control ? control->text : "(none)";
}

TEST_F(FoodExtension, AFoodMadeByKeysIsNamedInPlaceAndCopiedIntoANewCategory) {
  XServer x(Manager::kOpenbox);
  const fs::path root = TestRoot("data");
  Quillar quillar(x, root);
  quillar.OpenMenu();
  quillar.ClickMenuTab(IDC_MENU_TAB_2_CAPTION);
  quillar.ClickControl("Men\xC3\xBC", IDC_MENU_BLS_EXTENSION);
  const Listing open = quillar.WaitFor([](const Listing& l) { return Form(l) != nullptr; }, "BLS Erweiterung");
  x.Screenshot(ShotName("empty"));
  // Without a category only the new commands are alive.
  EXPECT_TRUE(Enabled(open, IDC_EXT_NEW_FOOD));
  EXPECT_TRUE(Enabled(open, IDC_EXT_NEW_CATEGORY));
  EXPECT_FALSE(Enabled(open, IDC_EXT_CHANGE_KEY));
  EXPECT_FALSE(Enabled(open, IDC_EXT_COPY));
  x.Click(open.Control(*Form(open), IDC_EXT_CATEGORY_LIST)->rect);

  // Ctrl+Ins, no copy: an empty food in a new category, the food commands come alive.
  x.Key("ctrl+Insert");
  AnswerNo(x, quillar);
  const Listing made = quillar.WaitFor(
      [](const Listing& l) { return Text(l, IDC_EXT_CATEGORY_COUNT) == "1 / 1" && Enabled(l, IDC_EXT_COPY); },
      "one food");
  EXPECT_TRUE(Enabled(made, IDC_EXT_CHANGE_KEY));
  EXPECT_TRUE(Enabled(made, IDC_EXT_DELETE_FOOD));
  ASSERT_TRUE(WaitForRows(root, "BLSEXTS.DB", "<Neues Lebensmittel>", 1));

  // The focus went to the available nutrients: back to the food list, typed in place.
  x.Key("shift+Tab");
  x.Key("shift+Tab");
  x.Type("Quark");
  x.Key("Return");
  ASSERT_TRUE(WaitForRows(root, "BLSEXTS.DB", "Quark", 1)) << "the name stored";
  // Enter went on to the portion's editor; Esc leaves it as it was.
  x.Key("Escape");

  // The category may be renamed now that it holds a food.
  const Listing named = quillar.WaitFor([](const Listing& l) { return Form(l) != nullptr; }, "the form");
  EXPECT_TRUE(Enabled(named, IDC_EXT_CHANGE_CATEGORY));
  x.Screenshot(ShotName("named"));

  // A fresh data root offers every nutrient: Ins on fat (the fifth of the available list) takes it with
  // its amount.
  x.Key("Tab");
  x.Key("Tab");
  for (int i = 0; i < 4; ++i) x.Key("Down");
  x.Screenshot(ShotName("available"));
  x.Key("Insert");
  TypeAmount(x, quillar, "12,5");
  ASSERT_TRUE(WaitForRows(root, "BLSEXTI.DB", "|ZF|12,5 g|", 1)) << "the inserted amount stored";
  quillar.WaitFor([](const Listing& l) { return Enabled(l, IDC_EXT_CHANGE_AMOUNT); }, "the amount buttons");
  // F3 in the contained list changes it.
  x.Key("shift+Tab");
  x.Key("F3");
  TypeAmount(x, quillar, "20");
  ASSERT_TRUE(WaitForRows(root, "BLSEXTI.DB", "|ZF|20 g|", 1)) << "the changed amount stored";
  EXPECT_EQ(RowsWith(root, "BLSEXTI.DB", "|12,5 "), 0);
  x.Screenshot(ShotName("amount"));
  // Back to the food list for its commands.
  x.Key("shift+Tab");

  // F9 in the food list: the allergen dialog of the food, which starts with every allergen.
  const std::string both_empty = std::string("|") + kNoAllergen + "|" + kNoAllergen + "|";
  EXPECT_EQ(RowsWith(root, "BLSEXTS.DB", both_empty), 0);
  x.Key("F9");
  const std::string dialog = "Allergien und Aversionen: bearbeiten X 01 2000000 - Quark";
  quillar.WaitForWindow(dialog);
  x.Screenshot(ShotName("allergy_flags"));
  // "Alle aus", then "Ok" by its text: the grid inside the dialog has a pane of id 1 too.
  quillar.ClickControl(dialog, kAllOffButton);
  quillar.WaitFor([&](const Listing& l) { return Focused(l, dialog, kAllOffButton); }, "Alle aus pressed");
  x.Screenshot(ShotName("allergy_all_off"));
  quillar.ClickControl(dialog, IDOK, "Ok");
  quillar.WaitFor([](const Listing& l) { return CaptionStarting(l, "Allergien und Aversionen") == nullptr; },
                  "the allergen dialog closed");
  // Both groups stored empty.
  EXPECT_TRUE(WaitForRows(root, "BLSEXTS.DB", both_empty, 1)) << "the cleared allergens stored";

  // Copied, a new category, pasted there: two foods with one name.
  x.Key("ctrl+c");
  quillar.WaitFor([](const Listing& l) { return Enabled(l, IDC_EXT_PASTE); }, "the paste button alive");
  x.Key("F8");
  quillar.WaitFor([](const Listing& l) { return Text(l, IDC_EXT_CATEGORY_COUNT) == "0"; }, "the new empty category");
  x.Key("ctrl+v");
  // Two foods: the copy stands in the new category with the name and the amount of its source.
  EXPECT_TRUE(WaitForRows(root, "BLSEXTS.DB", "Quark", 2)) << "the copy in the new category";
  EXPECT_TRUE(WaitForRows(root, "BLSEXTI.DB", "|ZF|20 g|", 1)) << "the source's amount";
  EXPECT_TRUE(WaitForRows(root, "BLSEXTI.DB", "|ZF|20.0 g|", 1)) << "the copy's amount";
  EXPECT_TRUE(WaitForRows(root, "BLSEXTS.DB", both_empty, 2)) << "the copy's allergens";
  const Listing pasted =
      quillar.WaitFor([](const Listing& l) { return Text(l, IDC_EXT_CATEGORY_COUNT) == "1 / 1"; }, "the pasted food");
  x.Screenshot(ShotName("pasted"));
  EXPECT_EQ(Text(pasted, IDC_EXT_TOTAL_COUNT), "2");
}

// The own food's nutrients typed as the amount box takes them: energy in kilojoules, protein in grams (the
// unit a bare number has) and vitamin C in milligrams, each found in the available list by its place there (the
// nutrient table's order, the ones taken out of it gone).
struct TypedOwnNutrient {
  int downs;  // from the available list's current row
  const char* amount;
  const char* stored;
};
constexpr TypedOwnNutrient kHausquarkNutrients[] = {{0, "1500 kJ", "|GJZB|1500 kJ|"},  // energy, the list's first
                                                    {12, "12", "|ZE|12 g|"},           // protein, after the energies
                                                    {26, "20 mg", "|VC|20 mg|"}};      // vitamin C, after vitamin B12

// The nutrient display's print button ("Druck").
constexpr int kNutrientPrintButton = 1098;
constexpr const char kProtocolCaption[] = "Verzehrsprotokoll: Klient: ";
constexpr const char kRestoreDialogCaption[] =
    "Datenimport, R\xC3\xBC"
    "cksicherung";

void ChooseTabOfTheMenu(const XServer&, Quillar& quillar, int tab) { quillar.ClickMenuTab(tab); }

std::string StatusLineText(const Listing& listing) {
  for (const Window& w : listing.Windows())
    if (w.type == "CStatusBar") return w.text;
  return "";
}

// F6 on the current row of the consumption form: the nutrient display of the own food, captioned with its
// key and name, printed through the print dialog; the text of its PDF (kept among the artifacts).
std::string PrintedNutrientsOfTheRow(const XServer& x, Quillar& quillar, const fs::path& root,
                                     const std::string& step) {
  constexpr const char kCaption[] = "X 01 2000000 - Hausquark Muster";
  x.Key("F6");
  quillar.WaitFor([&](const Listing& l) { return l.TopLevel(kCaption) != nullptr || l.TopLevel("Hinweis") != nullptr; },
                  "the nutrient display");
  EXPECT_EQ(nullptr, quillar.Current().TopLevel("Hinweis")) << "no notice instead of the nutrients";
  x.StillScreenshot(ShotName(step));
  const fs::path pdf = PrintThroughTheDialog(
      x, quillar, root, [&] { quillar.ClickControl(kCaption, kNutrientPrintButton); }, ShotName(step + "_print"));
  std::string text = "<no PDF>";
  if (!pdf.empty()) {
    std::error_code error;
    fs::copy_file(pdf, fs::path(quillar_test::kArtifacts) / "e2e" / (ShotName(step) + ".pdf"),
                  fs::copy_options::overwrite_existing, error);
    text = quillar_test::PdfText(pdf.string());
  }
  quillar.ClickControl(kCaption, IDCANCEL);
  quillar.WaitFor([&](const Listing& l) { return l.TopLevel(kCaption) == nullptr; }, "the display closed");
  return text;
}

// The menu's "Analyse" of the current client, its question about a protocol of one food answered "Nein",
// then its result page printed through the print dialog: the text of its PDF (kept among the artifacts).
std::string PrintedAnalysis(const XServer& x, Quillar& quillar, const fs::path& root, const std::string& step) {
  quillar.ClickControl("Men\xC3\xBC", IDC_MENU_ANALYSIS);
  AnswerNo(x, quillar);  // one food alone cannot cover the needs: the analysis goes on
  const Listing analysed = quillar.WaitFor(
      [](const Listing& l) {
        const Window* f = CaptionStarting(l, "Ergebnis f\xC3\xBCr Verzehr von Klient");
        const Window* mark = f ? l.Control(*f, IDC_ANA_ANALYSIS_MARK) : nullptr;
        return (mark && !mark->text.empty() && mark->text != "0,0") || l.TopLevel("Fehler") != nullptr;
      },
      "the analysis form with its mark");
  EXPECT_EQ(nullptr, analysed.TopLevel("Fehler")) << analysed.Text();
  const Window* result = CaptionStarting(analysed, "Ergebnis f\xC3\xBCr Verzehr von Klient");
  if (!result) return "<no result>";
  x.StillScreenshot(ShotName(step));
  x.Click(analysed.Control(*result, IDC_ANA_LIST)->rect);
  x.Key("ctrl+Next");
  quillar.WaitFor(
      [](const Listing& l) { return CaptionStarting(l, "Ergebnis f\xC3\xBCr Analyse: Klient: ") != nullptr; },
      "the result page");
  x.StillScreenshot(ShotName(step + "_page"));
  const fs::path pdf = PrintThroughTheDialog(
      x, quillar, root, [&] { x.Key("ctrl+d"); }, ShotName(step + "_print"));
  if (pdf.empty()) return "<no PDF>";
  std::error_code error;
  fs::copy_file(pdf, fs::path(quillar_test::kArtifacts) / "e2e" / (ShotName(step) + ".pdf"),
                fs::copy_options::overwrite_existing, error);
  return quillar_test::PdfText(pdf.string());
}

TEST_F(FoodExtension, AnOwnFoodOfAProtocolComesBackFromABackupWithItsNutrientsAndTheClientIsAnalysed) {
  XServer x(Manager::kOpenbox);
  const fs::path first = TestRoot("first"), second = TestRoot("second");
  std::string printed_before, analysed_before;
  {
    Quillar quillar(x, first);
    // The client with her data and diet group.
    NewClientWithHerDiet(x, quillar, "15031980", "7");

    // "BLS Erweiterung": F8 a new category, Ctrl+Ins and "Nein" a new food in it, named in place.
    ChooseTabOfTheMenu(x, quillar, IDC_MENU_TAB_2_CAPTION);
    quillar.ClickControl("Men\xC3\xBC", IDC_MENU_BLS_EXTENSION);
    const Listing open = quillar.WaitFor([](const Listing& l) { return Form(l) != nullptr; }, "BLS Erweiterung");
    x.Click(open.Control(*Form(open), IDC_EXT_CATEGORY_LIST)->rect);
    x.Key("F8");
    quillar.WaitFor([](const Listing& l) { return Text(l, IDC_EXT_CATEGORY_COUNT) == "0"; }, "the new category");
    x.Key("ctrl+Insert");
    AnswerNo(x, quillar);
    quillar.WaitFor([](const Listing& l) { return Text(l, IDC_EXT_CATEGORY_COUNT) == "1 / 1"; }, "the new food");
    x.Key("shift+Tab");
    x.Key("shift+Tab");
    x.Type("Hausquark Muster");
    x.Key("Return");
    ASSERT_TRUE(Eventually([&] { return RowsWith(first, "BLSEXTS.DB", "|Hausquark Muster|") == 1; }))
        << "the name stored";
    x.Key("Escape");
    // Its energy, protein and vitamin C by Ins in the available list, each with its amount.
    x.Key("Tab");
    x.Key("Tab");
    for (const TypedOwnNutrient& n : kHausquarkNutrients) {
      for (int i = 0; i < n.downs; ++i) x.Key("Down");
      x.Key("Insert");
      TypeAmount(x, quillar, n.amount);
      ASSERT_TRUE(Eventually([&] { return RowsWith(first, "BLSEXTI.DB", n.stored) == 1; })) << n.stored;
      quillar.Settled();
    }
    x.StillScreenshot(ShotName("made"));

    // The client's protocol: the own food by its key (F4), 250 g of it (its count follows the food's portion).
    ChooseTabOfTheMenu(x, quillar, IDC_MENU_TAB_0_CAPTION);
    quillar.ClickControl("Men\xC3\xBC", IDC_MENU_CONSUMPTION);
    quillar.WaitFor([](const Listing& l) { return CaptionStarting(l, kProtocolCaption) != nullptr; },
                    "the consumption form");
    x.Key("F4");
    quillar.WaitForWindow("Lebensmittelschl\xC3\xBCssel");
    x.Type("x012000000");
    quillar.WaitFor(
        [](const Listing& l) {
          const Window* form = CaptionStarting(l, kProtocolCaption);
          const Window* box = form ? l.Control(*form, IDC_CON_POSITION) : nullptr;
          return l.TopLevel("Lebensmittelschl\xC3\xBCssel") == nullptr && box && box->text == "1 / 1";
        },
        "the own food in the protocol");
    x.Type("2");
    x.Key("Tab");
    x.Type("250");
    x.Key("shift+Tab");
    x.Key("Escape");
    ASSERT_TRUE(Eventually([&] { return RowsWith(first, "VERZEHR.DB", "|X|01|2|0|00000|") == 1; }))
        << "the protocol's row";
    x.StillScreenshot(ShotName("protocol"));
    printed_before = PrintedNutrientsOfTheRow(x, quillar, first, "nutrients_before");
    analysed_before = PrintedAnalysis(x, quillar, first, "analysed_before");

    // "Sichern" with the pictures, into the file the save dialog proposes.
    ChooseTabOfTheMenu(x, quillar, IDC_MENU_TAB_3_CAPTION);
    quillar.ClickControl("Men\xC3\xBC", IDC_MENU_BACKUP);
    x.WaitForNamed("Speichern unter");
    x.Key("Return");
    x.WaitForNamed("Frage");  // the pictures too?
    x.Key("Return");
    x.WaitForNamed("Information");
    x.StillScreenshot(ShotName("saved"));
    x.Key("Return");
    x.WaitUntilGone("Information");
    quillar.ClickControl("Men\xC3\xBC", IDC_MENU_EXIT);
    EXPECT_EQ(0, quillar.WaitForExit());
  }
  std::vector<fs::path> backups;
  for (const auto& entry : fs::directory_iterator(first / "data" / "SICHERUNG")) backups.push_back(entry.path());
  ASSERT_EQ(1u, backups.size());

  // A new data root, the program's first start on it: "Datenimport, Rücksicherung" from the first root's
  // backup folder.
  Quillar quillar(x, second);
  quillar.OpenMenu();
  ChooseTabOfTheMenu(x, quillar, IDC_MENU_TAB_3_CAPTION);
  quillar.ClickControl("Men\xC3\xBC", IDC_MENU_RESTORE);
  quillar.WaitForWindow(kRestoreDialogCaption);
  quillar.ClickControl(kRestoreDialogCaption, 3);  // Ordner wechseln
  x.WaitForNamed("Ordner wechseln");
  x.Type(backups.front().parent_path().string());
  x.Key("Return");
  x.WaitUntilGone("Ordner wechseln");
  quillar.ClickControl(kRestoreDialogCaption, IDOK);
  quillar.WaitFor(
      [](const Listing& l) {
        return StatusLineText(l) ==
               "R\xC3\xBC"
               "cksicherung erfolgreich beendet";
      },
      "the end of the restore");
  EXPECT_EQ(RowsWith(second, "BLSEXTS.DB", "|Hausquark Muster|"), 1);
  for (const TypedOwnNutrient& n : kHausquarkNutrients)
    EXPECT_EQ(RowsWith(second, "BLSEXTI.DB", n.stored), 1) << n.stored;

  // The food extension form shows the restored food in its category with its three nutrients.
  ChooseTabOfTheMenu(x, quillar, IDC_MENU_TAB_2_CAPTION);
  quillar.ClickControl("Men\xC3\xBC", IDC_MENU_BLS_EXTENSION);
  quillar.WaitFor([](const Listing& l) { return Form(l) != nullptr && Text(l, IDC_EXT_TOTAL_COUNT) == "1"; },
                  "the restored food");
  x.StillScreenshot(ShotName("restored_food"));

  // The client's protocol holds it by its name: F6 shows its nutrients.
  ChooseTabOfTheMenu(x, quillar, IDC_MENU_TAB_0_CAPTION);
  quillar.ClickControl("Men\xC3\xBC", IDC_MENU_CLIENTS);
  quillar.WaitForWindow("Klientenverwaltung");
  quillar.ClickControl("Men\xC3\xBC", IDC_MENU_CONSUMPTION);
  quillar.WaitFor(
      [](const Listing& l) {
        const Window* form = CaptionStarting(l, kProtocolCaption);
        const Window* box = form ? l.Control(*form, IDC_CON_POSITION) : nullptr;
        return box && box->text == "1 / 1";
      },
      "the restored protocol");
  const std::string printed_after = PrintedNutrientsOfTheRow(x, quillar, second, "nutrients_after");
  // The display's nutrients: the protein and the energy given.
  const auto line = [&](const std::string& start) {
    const std::size_t at = printed_after.find("\n" + start);
    return at == std::string::npos ? std::string()
                                   : printed_after.substr(at + 1, printed_after.find('\n', at + 1) - at - 1);
  };
  EXPECT_NE(std::string::npos, printed_after.find("X 01 2000000 - Hausquark Muster")) << printed_after;
  EXPECT_TRUE(std::regex_match(line("Eiwei\xC3\x9F"), std::regex("Eiwei\xC3\x9F +12 +g"))) << printed_after;
  EXPECT_TRUE(std::regex_match(line("Energie"), std::regex("Energie +358 +kcal"))) << printed_after;
  EXPECT_EQ(printed_before, printed_after) << "the restored food shows what it showed before";

  // "Analyse": the planner runs over the restored protocol, and its result is the one before the backup.
  const std::string analysed_after = PrintedAnalysis(x, quillar, second, "analysed_after");
  // Per day of the week's 250 g: 536 kJ of energy (the 1500 kJ per 100 g given), 30 g of protein and 50 mg of
  // vitamin C a week; the energy's own row, not its group's heading "Energie + Hauptnährstoffe".
  const auto analysed_line = [&](const std::string& start) {
    const std::size_t at = analysed_after.find("\n" + start);
    return at == std::string::npos ? std::string()
                                   : analysed_after.substr(at + 1, analysed_after.find('\n', at + 1) - at - 1);
  };
  EXPECT_NE(std::string::npos, analysed_after.find("Erika Muster")) << analysed_after;
  EXPECT_TRUE(std::regex_search(analysed_line("Energie  "), std::regex(" 536kJ "))) << analysed_after;
  EXPECT_TRUE(std::regex_search(analysed_line("Eiwei\xC3\x9F"), std::regex(" 4,29g "))) << analysed_after;
  EXPECT_TRUE(std::regex_search(analysed_line("Vitamin C"), std::regex(" 7,14mg "))) << analysed_after;
  EXPECT_EQ(analysed_before, analysed_after);
}

}  // namespace
