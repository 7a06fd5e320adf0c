// DoDialog of an object with indicators: the indicator dialog's pages, rows, entries and health status,
// and what OK and Cancel leave in the stored data.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "basis_fixture.h"
#include "gui/resources.h"
#include "gui_controls/control_messages.h"
#include "gui_controls/dialog_driver.h"
#include "gui_display/application.h"
#include "modules/basis/dialogs/basis_dialogs.h"
#include "modules/basis/dialogs/ind_dlg.h"
#include "modules/basis/indicator_state.h"
#include "tamsil/tamsil.h"
#include "test_paths.h"
#include "window/window_model.h"
#include "window_colours.h"

namespace {

std::string Indicator(const std::string& code, const std::string& lines) {
  return "Indicator " + code + "\n" + lines + "End\n";
}

// Group 1: KOER (GEW typed and rated by ZE, BMI computed, BLUT a fixed 5 no profile rates, PULS typed),
// LEIS (ten typed indicators) and DREI (one).
std::string ThreeGroups() {
  // Four, ten and one indicators make the 15 records expected below. The ten fill every row of a
  // page, and the reference of 20 for ZE is what the typed weights are rated against.
  std::string text =
      "Group 1\nSex FEMALE\nMinAge 19\nMaxAge 64 J\nIS ZE REF = 20 LOW 10 UPPER 30 BAD 40\n"
      "IS @BMI REF = 12 LOW 8.5 UPPER 15 BAD 20\nIndicator_Group KOER\nGERMAN Koerper Koerperwerte\n";
  text += Indicator("GEW", "GERMAN Gewicht kg\nFuzzy ZE\nTime 7\n");
  text += Indicator("BMI", "GERMAN Body_mass_index kg/m2\nValue BMI\nFuzzy @BMI\n");
  text += Indicator("BLUT", "Value 5\nFuzzy XXXX\n");
  text += Indicator("PULS", "Fuzzy ZE\n");
  text += "End\nIndicator_Group LEIS\nGERMAN Leistung Leistungswerte\n";
  for (int i = 0; i < 10; ++i) text += Indicator("L" + std::to_string(i), "Fuzzy ZE\n");
  text += "End\nIndicator_Group DREI\nGERMAN Dritte Dritte_Gruppe\n" + Indicator("D1", "") + "End\nEnd\n";
  return text;
}

// Without an id it reads the window's own title.
std::string Text(HWND window, int id = 0) {
  char text[300] = {};
  ::SendMessage(id ? ::GetDlgItem(window, id) : window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  return text;
}

// Looks at the control's own style bit, so the answer does not depend on whether its parent is
// visible.
bool Visible(HWND dialog, int id) { return (::GetWindowStyle(::GetDlgItem(dialog, id)) & WS_VISIBLE) != 0; }
bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != 0; }
bool Checked(HWND dialog, int id) { return ::SendMessage(::GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

struct Record {
  BYTE flags = 0;
  double value = 0;
};

// Walks the stored data in whole records: the code at the start, the flags in byte 6, the value as
// a double from byte 8. An unknown code gives flags 0xFF and value -1, which no expectation here
// accepts.
Record Find(const CByteBuffer& data, const char* code) {
  for (DWORD at = 0; at + kIndicatorRecordSize <= data.GetSize(); at += kIndicatorRecordSize) {
    const BYTE* record = data.GetData() + at;
    if (std::strncmp(reinterpret_cast<const char*>(record), code, 5) != 0) continue;
    Record found;
    found.flags = record[6];
    // Copied bytewise, as the buffer promises no alignment for a double.
    std::memcpy(&found.value, record + 8, 8);
    return found;
  }
  return {0xFF, -1};
}

std::string Artifact(const char* name) { return std::string(quillar_test::kArtifacts) + "/" + name; }

class IndicatorDialog : public ::testing::Test {
 protected:
  void SetUp() override { gui::EnsureApplication(); }
  // Fails any test that met a dialog or box it had not announced. The streamed front() is
  // evaluated only on failure, when the list has an entry.
  void TearDown() override { EXPECT_TRUE(driver_.unexpected().empty()) << driver_.unexpected().front(); }

  // Opens the dialog for group 1 with a null profile, so RunBasisDialog builds one itself.
  LONG Run(LoadedBasis& basis, CByteBuffer& data) {
    CKDPersonInfo woman = Person(kSexFemale, 30, 165, 60000);
    return RunBasisDialog(basis.module, basis.Handle(1), &woman, &data, nullptr, 0);
  }

  gui::DialogDriver driver_;
  // Declared after driver_, which it refers to, and so destroyed before it.
  win::ScopedInteractionSink scoped_{driver_};
};

// A file that cannot be opened reads as an empty string, which gives an offset of 0.
std::string TraceText(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

TEST_F(IndicatorDialog, GroupButtonsNameTheGroupsAndPagesShowTheirRows) {
  LoadedBasis basis(ThreeGroups());
  std::vector<std::string> first, second;
  driver_.Expect(CIndDlg::kTemplate)
      .Then([&](HWND dialog) {
        // Control texts exist only while the dialog is open, so they are collected here and
        // compared after Run returns. A plus or minus after a button's name records whether it is
        // enabled.
        first = {Text(dialog),
                 Text(dialog, 3) + (Enabled(dialog, 3) ? "+" : "-"),
                 Text(dialog, 4) + (Enabled(dialog, 4) ? "+" : "-"),
                 Text(dialog, 5),
                 Visible(dialog, 6) ? "6 shown" : "6 hidden",
                 Visible(dialog, CIndDlg::RowBase(3)) ? "row 3 shown" : "row 3 hidden",
                 Visible(dialog, CIndDlg::RowBase(4)) ? "row 4 shown" : "row 4 hidden",
                 Text(dialog, 1001).substr(0, 7),
                 Text(dialog, 1003),
                 Text(dialog, IDOK),
                 Text(dialog, 9)};
      })
      .Click(4)
      .Then([&](HWND dialog) {
        second = {Text(dialog), Enabled(dialog, 3) ? "3 enabled" : "3 disabled",
                  Enabled(dialog, 4) ? "4 enabled" : "4 disabled"};
        // 1051 to 1055 are the five controls of the last row, RowBase(9) = 1006 + 45, which only
        // the group with ten indicators uses.
        for (int id = 1051; id <= 1055; ++id) second.push_back(Visible(dialog, id) ? "shown" : "hidden");
      })
      .Click(IDCANCEL);
  CByteBuffer data;
  EXPECT_EQ(Run(basis, data), IDCANCEL);
  // The title is the group's second text and the button its first. The current page's button is
  // the disabled one, and four indicators show rows 0 to 3.
  EXPECT_EQ(first, (std::vector<std::string>{"Koerperwerte", "Koerper-", "Leistung+", "Dritte", "6 hidden",
                                             "row 3 shown", "row 4 hidden", "Gewicht", "kg", T(5111000), T(2000101)}));
  EXPECT_EQ(second, (std::vector<std::string>{"Leistungswerte", "3 enabled", "4 disabled", "shown", "shown", "shown",
                                              "shown", "shown"}));

  LoadedBasis single("Group 1\nSex FEMALE\nMinAge 19\nMaxAge 64 J\nIndicator_Group KOER\nGERMAN Koerper Nur_eine\n" +
                     Indicator("GEW", "") + "End\nEnd\n");
  // Starts as true, so the test fails if the callback never runs.
  bool any_button = true;
  std::string title;
  driver_.Expect(CIndDlg::kTemplate)
      .Then([&](HWND dialog) {
        any_button = false;
        for (int id : CIndDlg::kGroupButtons) any_button = any_button || Visible(dialog, id);
        title = Text(dialog);
      })
      .Click(IDCANCEL);
  EXPECT_EQ(Run(single, data), IDCANCEL);
  EXPECT_FALSE(any_button) << "one group needs no page buttons";
  // The underscore in the source text comes out as a space.
  EXPECT_EQ(title, "Nur eine");
}

TEST_F(IndicatorDialog, TypedValuesAreStoredOnOkAndDroppedOnCancel) {
  LoadedBasis basis(ThreeGroups());
  CByteBuffer data;
  std::string bmi_text;
  // Each flag starts as the opposite of what is expected, so a callback that did not run cannot
  // pass.
  bool bmi_enabled = true, calculate_shown = false, weight_checked = false;
  driver_.Expect(CIndDlg::kTemplate)
      .Then([&](HWND dialog) {
        // Row 1's value edit, RowBase(1) + 1, which belongs to BMI.
        bmi_text = Text(dialog, 1012);
        bmi_enabled = Enabled(dialog, 1012);
        calculate_shown = Visible(dialog, CIndDlg::kCalculate);
      })
      .Type(1002, "1,5")
      .Click(1005)
      .Then([&](HWND dialog) { weight_checked = Checked(dialog, 1001); })
      .Type(1017, "")
      .Click(1020)
      .Screenshot(Artifact("basis_indicators.png"))
      .Click(IDOK);
  EXPECT_EQ(Run(basis, data), IDOK);
  // 60 / (1.65 * 1.65) is 22.0386, shown with two decimals and a comma.
  EXPECT_EQ(bmi_text, "22,04") << "60 kg at 165 cm";
  EXPECT_FALSE(bmi_enabled);
  EXPECT_TRUE(calculate_shown) << "BMI and BLUT are on with values";
  EXPECT_TRUE(weight_checked) << "typing a value switches the indicator on";
  // Indicators on pages that were never opened are stored as well: 4 + 10 + 1.
  ASSERT_EQ(data.GetSize(), 15 * kIndicatorRecordSize) << "one record per indicator";
  const Record weight = Find(data, "GEW");
  // Bit 0 is the on flag, and the two bits above it hold 4 for state 1 and, in the PULS check
  // below, 2 for state 0. On with state 1 is 1 + 4 = 5.
  EXPECT_EQ(weight.flags, 0x05) << "on, state 1";
  EXPECT_DOUBLE_EQ(weight.value, 1.5);
  EXPECT_EQ(Find(data, "PULS").flags & 0x06, 0x02) << "a value edit left empty: state 0";

  // A copy, since the second run works on the same buffer; Cancel has to leave every byte of it as
  // it was.
  const std::vector<BYTE> stored(data.GetData(), data.GetData() + data.GetSize());
  driver_.Expect(CIndDlg::kTemplate)
      .Then([](HWND dialog) { ::SendMessage(::GetDlgItem(dialog, 1002), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("")); })
      .Type(1002, "80")
      .Click(1005)
      .Click(IDCANCEL);
  EXPECT_EQ(Run(basis, data), IDCANCEL);
  EXPECT_EQ(std::vector<BYTE>(data.GetData(), data.GetData() + data.GetSize()), stored);
}

// Settings that name no colour band (a fresh installation's) give the beams the default bands: a weight
// far below its reference runs out through yellow into red, not green all the way.
TEST_F(IndicatorDialog, AFreshInstallationsBeamsTakeTheDefaultBands) {
  // The weight of 1.5 typed below lies far under both the reference of 20 and the LOW limit of 10
  // for ZE.
  LoadedBasis basis(ThreeGroups());
  int yellow = 0, red = 0;
  driver_.Expect(CIndDlg::kTemplate)
      .Type(1002, "1,5")
      .Click(1005)
      .Screenshot(Artifact("basis_indicators_default_bands.png"))
      .Then([&](HWND dialog) {
        // The first row's beam area (its fourth control), counted once the screenshot had it painted.
        const HWND beam = ::GetDlgItem(dialog, CIndDlg::RowBase(0) + 3);
        // Counted inside the callback because the beam's window is gone once the dialog closes.
        yellow = quillar_test::PixelsOfColour(beam, quillar_test::kBandYellow);
        red = quillar_test::PixelsOfColour(beam, quillar_test::kBandRed);
      })
      .Click(IDCANCEL);
  CByteBuffer data;
  Run(basis, data);
  EXPECT_GT(yellow, 0);
  EXPECT_GT(red, 0);
}

TEST_F(IndicatorDialog, CalculateIsHiddenWithAtMostOneActiveIndicator) {
  // An indicator with a defined value is on from the start, while a typed one has no value yet.
  // The first case therefore has one active indicator and the second has two, the least that shows
  // the button.
  struct Case {
    const char* what;
    std::string indicators;
    bool shown;
  } const cases[] = {
      {"the body mass index alone", Indicator("BMI", "Value BMI\n") + Indicator("GEW", ""), false},
      {"and a fixed value", Indicator("BMI", "Value BMI\n") + Indicator("BLUT", "Value 5\n"), true},
  };
  for (const Case& c : cases) {
    LoadedBasis basis("Group 1\nSex FEMALE\nMinAge 19\nMaxAge 64 J\nIndicator_Group KOER\n" + c.indicators +
                      "End\nEnd\n");
    // Preset to the wrong answer, so each case depends on its callback having run.
    bool shown = !c.shown;
    driver_.Expect(CIndDlg::kTemplate).Then([&](HWND dialog) { shown = Visible(dialog, CIndDlg::kCalculate); });
    CByteBuffer data;
    Run(basis, data);
    EXPECT_EQ(shown, c.shown) << c.what;
  }
}

TEST_F(IndicatorDialog, TheHealthStatusIsGradedAgainstSinglePrecisionThresholds) {
  struct Case {
    double total;
    // The limits themselves are the telling cases: 0.2, 0.4, 0.6 and 0.8 stay in the lower grade
    // because their floats lie slightly above them, while 0.9 and 0.96 reach the upper one.
    int grade;
  } const cases[] = {{0.0, 0}, {0.2, 0},  {0.21, 1}, {0.4, 1},  {0.5, 2},  {0.6, 2},
                     {0.8, 3}, {0.85, 4}, {0.9, 5},  {0.95, 5}, {0.96, 6}, {1.0, 6}};
  for (const Case& c : cases) EXPECT_EQ(CIndDlg::GradeOf(c.total), c.grade) << c.total;

  LoadedBasis basis(ThreeGroups());
  struct Shown {
    std::string total;
    LRESULT icon = 0;
  };
  std::vector<Shown> shown;
  // Used twice, before and after the weight is typed, so shown[0] and shown[1] are the two states
  // of the same dialog.
  const auto read = [&](HWND dialog) {
    shown.push_back(
        {Text(dialog, CIndDlg::kTotal), ::SendMessage(::GetDlgItem(dialog, CIndDlg::kGradeIcon), STM_GETICON, 0, 0)});
  };
  // The weight at its reference rates 1 like the other two active indicators.
  driver_.Expect(CIndDlg::kTemplate)
      .Then(read)
      .Type(1002, "20")
      .Click(1005)
      .Then(read)
      .Screenshot(Artifact("basis_indicators_graded.png"));
  CByteBuffer data;
  Run(basis, data);
  // Stops the test here if a callback was missed, as both entries are indexed below.
  ASSERT_EQ(shown.size(), 2u);
  ASSERT_EQ(shown[0].total.size(), 5u) << shown[0].total << ": three decimals after a comma";
  EXPECT_EQ(shown[0].total[1], ',');
  std::string first = shown[0].total;
  // The text has a decimal comma, which atof would stop at.
  first[1] = '.';
  // The expected icon is worked out from the total on show, so this holds for whatever rating the
  // untouched dialog starts with.
  EXPECT_EQ(reinterpret_cast<HICON>(shown[0].icon), gui::LoadIcon(101 + CIndDlg::GradeOf(std::atof(first.c_str()))));
  EXPECT_EQ(shown[1].total, "1,000");
  // A total of 1 is grade 6, and 101 + 6 = 107.
  EXPECT_EQ(reinterpret_cast<HICON>(shown[1].icon), gui::LoadIcon(107));
  // Without this the icon comparisons could pass with null on both sides.
  EXPECT_NE(gui::LoadIcon(107), nullptr);
}

TEST_F(IndicatorDialog, AGroupsOwnProfileIsTracedAsTheOldProblemAndAModifiersIsNot) {
  const char* path = std::getenv("QUILLAR_TRACE");
  // The trace can be searched only when it goes to a file.
  if (!path || std::strcmp(path, "-") == 0) GTEST_SKIP() << "runs as basis_dialog_trace_lines with the trace in a file";
  // Searching starts at the present end of the trace, so lines written earlier cannot satisfy the
  // check.
  const std::size_t start = TraceText(path).size();
  LoadedBasis basis(ThreeGroups() + "Modifier 2\nIndicator_Group MODI\n" + Indicator("M1", "") + "End\nEnd\n");
  driver_.Expect(CIndDlg::kTemplate).Click(IDOK);
  CByteBuffer data;
  EXPECT_EQ(Run(basis, data), IDOK);
  EXPECT_NE(TraceText(path).find("BASIS.GMO: GMO::DoDialog altes globales variablen Problem", start),
            std::string::npos);
  EXPECT_TRUE(driver_.boxes().empty()) << "a trace line, not a box";

  // The second half hands a finished group profile to a modifier. Nothing is built for the dialog
  // then, and the trace line must stay away.
  auto profile = basis.Group(1, Person(kSexFemale, 30));
  const std::size_t traced = TraceText(path).size();
  driver_.Expect(CIndDlg::kTemplate).Click(IDOK);
  CKDPersonInfo woman = Person(kSexFemale, 30);
  CByteBuffer modifier_data;
  EXPECT_EQ(RunBasisDialog(basis.module, basis.Handle(2), &woman, &modifier_data, profile.get(), 0), IDOK);
  EXPECT_EQ(TraceText(path).find("altes globales", traced), std::string::npos);
  // An assertion, because the loop below dereferences the definitions.
  ASSERT_TRUE(profile->m_symbolDefinitions) << "the dialog's symbols are the profile's stored variables";
  bool published = false;
  for (const CKDSymbolRecord& record : profile->m_symbolDefinitions->records)
    published = published || record.name == "M1.ON";
  EXPECT_TRUE(published);
  // Storing the variables leaves no live symbol table behind.
  EXPECT_EQ(profile->SymbolTable(), nullptr);
}

TEST_F(IndicatorDialog, AModifierWithoutAProfileOpensNothing) {
  LoadedBasis basis(ThreeGroups() + "Modifier 2\nIndicator_Group MODI\n" + Indicator("M1", "") + "End\nEnd\n");
  CKDPersonInfo woman = Person(kSexFemale, 30);
  CByteBuffer data;
  // The call returns before any indicator state is set up, so not even the records of a first load
  // reach data.
  EXPECT_EQ(RunBasisDialog(basis.module, basis.Handle(2), &woman, &data, nullptr, 0), 0);
  EXPECT_TRUE(driver_.dialogs().empty());
  EXPECT_EQ(data.GetSize(), 0u);
}

TEST_F(IndicatorDialog, ASetWithoutGroupsIsReportedAndShowsNoRows) {
  CIndikatorSet empty;
  // Built by hand, without RunBasisDialog, to get a set that exists but has no groups. That set is
  // declared first, so it outlives the state that refers to it.
  CIndikatorState state;
  CByteBuffer data;
  state.Init(&empty, nullptr, &data, nullptr);
  // The message has to be announced, or TearDown would count it as unexpected.
  driver_.AnswerBox("Fehler: CIndDlg::OnInitDialog", IDOK);
  bool row_shown = true;
  driver_.Expect(CIndDlg::kTemplate).Then([&](HWND dialog) { row_shown = Visible(dialog, 1001); }).Click(IDCANCEL);
  CIndDlg dialog(state, nullptr);
  // The dialog opens in spite of the message and ends by Cancel like any other.
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_FALSE(row_shown);
  ASSERT_EQ(driver_.boxes().size(), 1u);
  EXPECT_EQ(driver_.boxes()[0].text, "Fehler: CIndDlg::OnInitDialog");
}
