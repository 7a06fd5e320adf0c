// The result table's cells by column kind, its rows grouped by nutrient group, and the copy text.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gui_display/application.h"
#include "gui_display/clipboard.h"
#include "library/application.h"
#include "memory_canvas.h"
#include "morvax/morvax.h"
#include "result/column_kinds.h"
#include "result/dao_column.h"
#include "result_fixture.h"
#include "test_paths.h"
#include "window/window_model.h"

using namespace result_test;

namespace {

// Binary mode keeps the single CR line ends and every other byte as stored. A file that cannot be
// opened gives an empty string, so the comparison fails instead of throwing.
std::string Golden(const char* name) {
  std::ifstream in(std::string(quillar_test::kFixtures) + "/result/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// One nutrient of the cells profile: its definition line and the unit of its one presentation.
CKDFuzzy& Nutrient(CKDEsser& esser, const char* line, const char* unit) {
  // The reference points at the definition held by the profile, so it is good only as long as that
  // profile keeps it.
  CKDFuzzy& definition = AddDefinition(esser, line);
  definition.m_presentations = {Presentation(nullptr, unit, "X", 1)};
  return definition;
}

class ResultCells : public ResultTest {
 protected:
  void SetUp() override {
    ResultTest::SetUp();
    // The profile is replaced by one where each line stands for one case of cell text. The four
    // numbers are REF, LOW, UPPER and BAD, so for MK 10 x 9 = 90 lies below 100, while for MCA it
    // equals 90.
    esser_ = std::make_unique<CKDEsser>();
    Nutrient(*esser_, "IS MNA . 1 LIMIT 50 40 0 0", "mg");      // LIMIT with REF 50 mg
    Nutrient(*esser_, "IS MK . 1 NORM 10 5 20 100", "mg");      // REF x 9 below BAD
    Nutrient(*esser_, "IS MCA . 1 NORM 10 5 20 90", "mg");      // REF x 9 not below BAD
    Nutrient(*esser_, "IS ZF . 1 NORM 0 0 70 90", "g");         // REF and LOW 0
    Nutrient(*esser_, "IS GBK . 1 NORM 12 10 14 16", "BE");     // bread units
    Nutrient(*esser_, "IS PBF . 1 NORM 30 25 35 40", "%");      // a percent unit
    Nutrient(*esser_, "IS VD . 1 NORM 15 10 50 100", "\xB5g");  // micrograms
  }
  // Feeds the data lines first, then adds one column per id in the given order, and finishes the
  // model before its cells are read. A line holds the code, the reference, and an amount with its
  // rating for each of the two analyses.
  CKDDisplayAnalysisOptimization& Finished(const std::vector<DWORD>& ids) {
    CKDDisplayAnalysisOptimization& model = Model(kOptimisationMode);
    model.m_number.m_decimal = ',';
    // The negative second amount stands for a missing value: kinds 18 and 98 must come out empty
    // for MNA.
    model << "IS MNA 50 30 0.9 -5 0.8";
    model << "IS MK 10 12 0.5 15 1";
    model << "IS MCA 10 8 0.6 11 0.7";
    model << "IS ZF 0 60 0.7 80 0.2";
    model << "IS GBK 12 0.0012 0.8 13 0.9";
    model << "IS PBF 30 31.234 1 29 1";
    model << "IS ZW 0 1800 0.8 2100 1";
    model << "IS VD 15 0 0 0 0";
    for (DWORD id : ids) model.AddColumn(id, 40, 10, 0, 0x824, 0x824, 2, 2);
    model.FinishAddingData();
    return model;
  }
  // The table row of a nutrient (group rows between).
  int TableRow(const char* code) const {
    // Compares the text of column 0, so the first column added must be kind 1, which shows the
    // code here. Rows without a cell there are passed over, and -1 means that no row matched.
    for (int r = 0; r < model_->RowCount(); ++r) {
      const CTextCell* cell = model_->Cell(r, 0);
      if (cell && cell->text == code) return r;
    }
    return -1;
  }
};

TEST_F(ResultCells, WriteEveryKindOfCell) {
  const std::vector<DWORD> kinds = {1, 16, 17, 18, 19, 20, 32, 48, 33, 49, 65, 66, 69, 70, 96, 97, 98, 99, 100};
  std::vector<DWORD> ids = kinds;
  CKDDisplayAnalysisOptimization& model = Finished(ids);
  const auto cell = [&](const char* code, DWORD kind) -> std::string {
    const int row = TableRow(code);
    // Finished adds the columns in the order of kinds, so a kind's position in that list is also
    // its column index.
    const auto column = std::find(kinds.begin(), kinds.end(), kind) - kinds.begin();
    const CTextCell* c = model.Cell(row, static_cast<int>(column));
    return c ? c->text.c_str() : "<none>";
  };
  // The texts follow from the numbers above. MK reaches 12 / 10 = 120 %; ZF has no reference, so
  // 60 is rated against UPPER 70, giving 86 %. 0.0012 keeps three significant digits as 0,00120,
  // percent units lose their decimals, and zero is a bare 0. Kind 20 shows only a lower bound for
  // MK, whose BAD is far off, but a range for MCA.
  struct Case {
    const char* code;
    DWORD kind;
    std::string text;
  } cases[] = {
      {"MNA", 16, "< 50,0 mg"},  {"MNA", 20, "< 50 mg"}, {"MNA", 32, "< 50,0"},  {"MNA", 48, "mg"},
      {"MNA", 18, ""},           {"MNA", 98, ""},        {"MK", 20, "> 5,0 mg"}, {"MK", 69, "120 %"},
      {"MCA", 20, "5,0-20 mg"},  {"ZF", 20, "< 70 g"},   {"ZF", 69, "86 %"},     {"ZF", 16, "0 g"},
      {"GBK", 17, "0,00120 BE"}, {"PBF", 17, "31 %"},    {"MNA", 65, "0,90"},    {"MNA", 1, "MNA"},
      {"VD", 16, "15,0 \xB5g"},  {"VD", 17, "0 \xB5g"},  {"VD", 33, "0"},        {"VD", 49, "\xB5g"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, cell(c.code, c.kind)) << c.code << " kind " << c.kind;
  // Only the beginning is checked; a find result of 0 means that the text starts with it.
  EXPECT_EQ(0u, cell("MNA", 19).find("LIMIT: ")) << cell("MNA", 19);
  // Column 1 is kind 16, the second entry of kinds.
  EXPECT_EQ(std::string("Referenz/Tag"), model.HeadingCell(1)->text.c_str());
}

// Two nutrients of one group with two presentations each must give one group row and 2 x 2
// nutrient rows. The order among the nutrients has to come from KNutSort, not from the order in
// which definitions or data arrive.
TEST_F(ResultCells, GroupTheRowsByNutrientGroupInSortOrder) {
  esser_ = std::make_unique<CKDEsser>();
  for (const char* code : {"VC", "VB1"}) {
    CKDFuzzy& d = AddDefinition(*esser_, (std::string("IS ") + code + " . 1 NORM 10 5 20 30").c_str());
    d.m_presentations = {Presentation("erste", "mg", "X", 1), Presentation("zweite", "mg", "X", 2)};
  }
  // With different groups there would be a second group row, and the count of 5 and the fixed row
  // numbers below would not hold.
  ASSERT_EQ(KNutGroup("VC"), KNutGroup("VB1"));
  // Taken from the sort table instead of being written down, so the test holds whichever of the
  // two comes first.
  const bool vc_first = KNutSort("VC") < KNutSort("VB1");
  CKDDisplayAnalysisOptimization& model = Model();
  model << "IS VC 10 12 0.5 0 0";
  model << "IS VB1 10 11 0.5 0 0";
  model.AddColumn(1, 40, 10, 0, 0x824, 0x824, 2, 2);
  model.AddColumn(2, 40, 10, 0, 0x824, 0x824, 2, 2);
  model.FinishAddingData();
  ASSERT_EQ(5, model.RowCount());
  EXPECT_TRUE(model.Row(0)->group);
  const char* a = vc_first ? "VC" : "VB1";
  const char* b = vc_first ? "VB1" : "VC";
  const std::vector<std::pair<const char*, const char*>> expected = {
      {a, "erste"}, {a, "zweite"}, {b, "erste"}, {b, "zweite"}};
  // Row 0 is the group row, so table row r belongs to expected entry r - 1.
  for (int r = 1; r < 5; ++r) {
    EXPECT_FALSE(model.Row(r)->group);
    EXPECT_EQ(CString(expected[static_cast<std::size_t>(r - 1)].first), model.Cell(r, 0)->text);
    EXPECT_EQ(CString(expected[static_cast<std::size_t>(r - 1)].second), model.Cell(r, 1)->text);
  }
}

TEST_F(ResultCells, FillRecommendationTemplatesByHand) {
  // The type picks how many values are filled in: '1' one, '2' two, '0' none, leaving its text as
  // it stands. 'E' gives an empty cell, and an unknown type is put before the text, as in "Xrest".
  // With '1', underscores become spaces, %s and %n stay, and every point turns into the decimal
  // comma, even in "ca.". 1.25 prints as 1,2 because the exact tie rounds to the even digit.
  struct Case {
    char type;
    const char* format;
    double value, second;
    std::string text;
  } cases[] = {
      {'1', "mindestens %.1f_mg", 12.34, 0, "mindestens 12,3 mg"},
      {'1', "ca. %.1f", 1.25, 0, "ca, 1,2"},
      {'1', "etwa %f", 2, 0, "etwa 2,000000"},
      {'2', "%.0f bis %.2f", 3, 4.5, "3 bis 4,50"},
      {'0', "frei %s %n %d", 0, 0, "frei %s %n %d"},
      {'1', "%s und %n bleiben %.1f", 1, 0, "%s und %n bleiben 1,0"},
      {'E', "nichts", 5, 0, ""},
      {'X', "rest", 0, 0, "Xrest"},
  };
  for (const Case& c : cases) {
    // The previous case's model goes before its profile is replaced, and Model() then builds a new
    // one for the new profile.
    model_.reset();
    esser_ = std::make_unique<CKDEsser>();
    Nutrient(*esser_, "IS MK . 1 NORM 10 5 20 100", "mg");
    CKDDisplayAnalysisOptimization& model = Model();
    model.m_number.m_decimal = ',';
    // Set before the data line and before FinishAddingData, which the cell texts are read after.
    model.SetRecommendation("MK", {c.type, c.format, c.value, c.second, 0});
    model << "IS MK 10 12 0.5 15 1";
    model.AddColumn(22, 40, 10, 0, 0x824, 0x824, 2, 2);
    model.FinishAddingData();
    // Row 0 is the group row, and the only column, kind 22, holds the filled template.
    EXPECT_EQ(c.text, model.Cell(1, 0)->text.c_str()) << c.format;
  }
}

TEST_F(ResultCells, CopyTheirTextForBothOrientations) {
  KTSetIniInteger(10061, 1);
  // Empties the profile made by SetUp, so that only the three nutrients below are defined.
  esser_->m_definitions.clear();
  Nutrient(*esser_, "IS GJ . 1 NORM 10000 8000 12000 14000", "kJ");
  Nutrient(*esser_, "IS MNA . 1 LIMIT 50 40 0 0", "mg");
  Nutrient(*esser_, "IS MK . 1 NORM 10 5 20 100", "mg");
  CKDDisplayAnalysisOptimization& model = Model(kOptimisationMode);
  model.m_number.m_decimal = ',';
  model << "PW 2.345 1.5";
  model << "IS GJ 10000 9000 0.8 9500 0.9";
  model << "IS MNA 50 30 0.9 60 0.1";
  model << "IS MK 10 12 0.5 -1 1";
  model << "IS XGP 2388 2000 0.7 2100 0.8";
  model.AddColumn(2, 40, 10, 0, 0x824, 0x824, 2, 2);
  model.FinishAddingData();
  int shown = 0;
  // Group rows do not count. Four nutrient lines went in, and only GJ, MNA and MK may show up as
  // rows.
  for (int r = 0; r < model.RowCount(); ++r) shown += model.Row(r)->group ? 0 : 1;
  EXPECT_EQ(3, shown) << "XGP is never a table row";

  CKDDisplayAnalysisOptimization::CopyChoice choice;
  // The copy has its own list of columns: the table itself has only column 2, yet ten kinds are
  // copied.
  choice.columns = {1, 2, 16, 17, 18, 20, 65, 66, 99, 100};
  for (bool& option : choice.options) option = true;
  choice.options[3] = false;  // the session's date is today's
  const CString vertical = model.BuildCopyText(choice);
  EXPECT_EQ(Golden("copy_vertical.txt"), vertical.c_str());
  choice.nutrients_horizontal = true;
  // The horizontal text comes from the same finished model, so the first copy must not have
  // changed it. Of the options touched here, 1 to 3 are now off.
  choice.options[1] = choice.options[2] = choice.options[3] = false;
  const CString horizontal = model.BuildCopyText(choice);
  EXPECT_EQ(Golden("copy_horizontal.txt"), horizontal.c_str());
  EXPECT_EQ(std::string::npos, std::string(vertical.c_str()).find('\n')) << "single CR line ends";
  EXPECT_NE(std::string::npos, std::string(vertical.c_str()).find("XGP")) << "XGP is copied";
}

}  // namespace

namespace {

TEST_F(ResultTest, PaintsTheDemonstrationResultWithPreset2003) {
  gui::EnsureApplication();
  DAOColumnEntries entries;
  bool large = false;
  ASSERT_TRUE(PresetEntries("2003", kAnalysisMode, entries, large));
  // The preset goes through the stored column list: it is written here and read back by
  // ReadColumnList below, so the painted columns are those a saved setting would give.
  StoreColumnEntries(entries, kAnalysisMode);
  CKDDisplayAnalysisOptimization& model = Model();
  model.m_number.m_decimal = ',';
  model.m_outfit.LoadFromProfile("fuzzy beam display options");
  CFont normal, bold, small;
  normal.CreatePointFont(90, "Arial");
  bold.CreateFont(-12, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  small.CreatePointFont(70, "Arial");
  // The model receives pointers, so the fonts must live until painting is done.
  model.SetFonts(&normal, &bold, &small);
  for (const char* line :
       {"PW 2.1 1.8", "IS GJ 10000 9200 0.85 9900 0.95", "IS ZF 65 70 0.7 62 0.9", "IS VC 100 80 0.55 110 1",
        "IS MNA 2000 1800 0.9 2500 0.3", "IS FUPS 50 45 0.8 52 1", "IS ZE 60 70 0.5 65 0.7", "IS F2S 10 12 0.4 9 0.6"})
    model << line;
  // Columns are added after the data lines but before FinishAddingData, as in the other tests.
  for (const DAOColumn& c : ReadColumnList(kAnalysisMode))
    model.AddColumn(c.kind, c.screen_width, c.printer_width, c.flags, c.heading_format, c.body_format, c.heading_margin,
                    c.body_margin);
  model.FinishAddingData();
  morvax_test::MemoryCanvas canvas(760, 560);
  model.m_screenLayout.Set(4, 4, 756, 556, GetRowHeight(0), GetRowHeight(0), 30, 1);
  ASSERT_EQ(0, model.Paint(&canvas.dc));
  // The picture is saved before the remaining checks, so it is there to look at when one of them
  // fails.
  ASSERT_TRUE(canvas.Save("result_table.png"));
  EXPECT_EQ(6, model.m_screenLayout.ColumnCount());
  EXPECT_TRUE(model.Row(0)->group);
  // The layout starts at x = 4, so this pixel lies on its left edge.
  EXPECT_EQ(RGB(0, 0, 0), canvas.dc.GetPixel(4, 20)) << "the left border";
}

}  // namespace

namespace {

TEST_F(ResultCells, CopyToTheClipboardTheColumnsTheCopyDialogSwitchesOn) {
  gui::EnsureApplication();
  TheMorvaxApp().InitInstance();
  CKDDisplayAnalysisOptimization& model = Model();
  model.m_number.m_decimal = ',';
  model << "IS MK 10 12 0.5 15 1";
  model << "IS MNA 50 30 0.9 60 0.1";
  const HWND window = window::CreateWindowModel({"Frame", "Ergebnis", 0, 0, 0, {0, 0, 10, 10}, 0}, nullptr);
  // The script for the copy dialog must be queued first, since CopyToClipboard opens the dialog
  // and is through with it when it returns.
  sink_.Expect(118).Click(4052);
  // No column was added to the model: the copied columns come from the dialog's choice. Tabs
  // separate the cells, and a CR ends each row.
  model.CopyToClipboard(window);
  CString read;
  ASSERT_TRUE(gui::GetClipboardText(read));
  // The columns on by default: name, recommendation, analysed amount and its rating; no option.
  EXPECT_EQ(CString("Kalium\t10,0 mg\t12,0 mg\t0,50\rNatrium\t< 50,0 mg\t30,0 mg\t0,90\r"), read);

  sink_.Expect(118).Click(IDCANCEL);
  // A known text replaces the result of the first copy; otherwise an untouched clipboard could not
  // be told from one filled again with the same rows.
  KdSetTextToClp(window, "vorher");
  model.CopyToClipboard(window);
  ASSERT_TRUE(gui::GetClipboardText(read));
  EXPECT_EQ(CString("vorher"), read) << "a cancelled copy copies nothing";
  ::DestroyWindow(window);
}

}  // namespace
