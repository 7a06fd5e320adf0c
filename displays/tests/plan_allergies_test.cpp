// The allergy flags of a client's plan as a display item reads them (the plan's lines with their flags for
// the caller, the plan's union in the item, and nothing else loaded), and the plan allergy dialog that shows
// them through KDAllergiePlanDisplayClient: the allergen columns with the umbrellas replaced by their
// members, the marks, the first heading showing the client's flags, the notice for an empty plan; and the
// allergy exports resolved by their plain names.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "allergy/allergy_plan_dlg.h"
#include "brunok/plans.h"
#include "brunok/sessions.h"
#include "frame/display_item.h"
#include "gui/printing.h"
#include "gui/resources.h"
#include "gui/surface.h"
#include "gui_controls/dialog_driver.h"
#include "gui_display/application.h"
#include "nutrient_fixture.h"
#include "office_text.h"
#include "pdf_text.h"
#include "pelgra/pelgra.h"
#include "plans_support.h"
#include "print/printable.h"
#include "test_paths.h"
#include "win/codepage.h"
#include "win/interaction.h"
#include "window/message_loop.h"
#include "zentor/zentor.h"

namespace {

using namespace plans_test;

// Sets one bit in one of the contains words and leaves the traces words alone. UpdateTexts has to
// follow the bit, because the tests store m_contains_text in the food table rather than the words
// themselves; without it the text would not show the new bit.
CAlFlags Marked(int word, DWORD bit) {
  CAlFlags flags;
  flags.m_contains[word] |= bit;
  flags.UpdateTexts();
  return flags;
}

class PlanAllergies : public PlanTest {};

TEST_F(PlanAllergies, ThePlansLinesGoToTheCallerAndTheirUnionToTheItemWithItsSelectorBits) {
  // The two bits lie in different words, so the union checked below shows whether each food's
  // flags reached their own word and whether one food's line overwrote the other's.
  const CAlFlags flour = Marked(1, 0x10), sugar = Marked(2, 0x20);
  nutrient_fixture::WriteFoodTable(
      nutrient_fixture::Foods(), {},
      {{"B101001", flour.m_contains_text.c_str()}, {"S101001", sugar.m_contains_text.c_str()}});
  Store(session_, {Headline("Montag", 7), Item(portion_fixture::Flour(), 100), Item(portion_fixture::Sugar(), 50)});
  CFK plan;
  // LoadPlanAllergies is handed this key and not the session, so the key has to address the plan
  // that Store has just written.
  plan.SetParts('E', "A0", "00000001", "0001");

  CKDNutItem item;
  CPointerArray lines;
  item.LoadPlanAllergies(&lines, plan);
  // The heading counts as a line too: one headline and two foods make three. The check is an
  // ASSERT because the casts and accesses below need these elements.
  ASSERT_EQ(lines.GetCount(), 3);
  EXPECT_EQ(static_cast<PlanLine*>(lines.GetAt(0))->m_headline, 1);
  EXPECT_EQ(static_cast<PlanLine*>(lines.GetAt(1))->m_key, portion_fixture::Flour());
  // The loaded lines belong to the caller. The array hands out untyped pointers, so the cast back
  // to PlanLine is needed for delete to run the right destructor.
  for (int i = 0; i < lines.GetCount(); ++i) delete static_cast<PlanLine*>(lines.GetAt(i));

  // Word k of the item also carries bit k as its selector. Expected in the contains words are 0x1,
  // 0x10 | 0x2 = 0x12, 0x20 | 0x4 = 0x24 and 0x8; the traces words hold the bare selectors 1, 2, 4
  // and 8, because neither food has traces.
  for (int k = 0; k < 4; ++k) {
    const DWORD selector = 1u << k;
    EXPECT_EQ(item.m_flags.m_contains[k], flour.m_contains[k] | sugar.m_contains[k] | selector) << k;
    EXPECT_EQ(item.m_flags.m_traces[k], selector) << k;
  }
  // Loading the allergies must not pull in the rest of the item: the option, the rows, the amount,
  // the ingredients and the source stay as an unloaded item has them.
  EXPECT_EQ(item.m_option, 0);
  EXPECT_EQ(item.RowCount(), 0);
  EXPECT_EQ(item.m_amount, nullptr);
  EXPECT_EQ(item.m_ingredients[0], nullptr);
  EXPECT_EQ(item.m_source, nullptr);
}

// Turns a row of the allergen table into its grid column. Columns 0 and 1 hold the key and the
// name, so the first entry of ColumnRows stands in column 2. A row without a column gives -1,
// which the tests use to check that an umbrella was left out.
int ColumnOf(int table_row) {
  const std::vector<int>& rows = CKDAllergyPlanGrid::ColumnRows();
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i] == table_row) return static_cast<int>(i) + 2;
  return -1;
}

// Base of the dialog tests. It has the plan key ready and routes the dialogs and message boxes to
// a driver, which a test must load with its expectations before it opens anything.
class AllergyPlan : public PlanTest {
 protected:
  void SetUp() override {
    PlanTest::SetUp();
    gui::EnsureApplication();
    plan_.SetParts('E', "A0", "00000001", "0001");
  }
  // The cast gives null when the handle is not this dialog's. Cell uses the result unchecked, so
  // it may be called only with the handle the driver passes to a step.
  CKDAllergyPlanDlg* Dialog(HWND dialog) { return dynamic_cast<CKDAllergyPlanDlg*>(CWnd::FromHandle(dialog)); }
  // Rows from 0 up are plan lines; -1 and -2 are the two heading rows, the group captions in -1
  // and the members' names in -2. The text comes back in the program's single-byte code page, not
  // in UTF-8.
  std::string Cell(HWND dialog, int column, int row) {
    CGridCell cell;
    Dialog(dialog)->grid().GetCellRaw(column, row, &cell);
    return cell.GetText().str();
  }

  CFK plan_;
  gui::DialogDriver driver_;
  // Declared after driver_ because it refers to it: members are destroyed in reverse order, so the
  // sink is removed while the driver still exists.
  win::ScopedInteractionSink scoped_{driver_};
};

TEST(AllergyLibrary, ResolvesTheAllergyExportsByTheirPlainNames) {
  // RTLD_NOW binds every function the library needs at load time, so an unresolved symbol already
  // shows here as a null handle, with its name in dlerror, and not at some later call.
  void* library = dlopen((std::string(quillar_test::kBinDir) + "/libpelgra.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  // dlsym compares the exact symbol string. A function that lost its C linkage would be exported
  // under a mangled C++ name and fail here, even though the library still loads.
  for (const char* name :
       {"SavenoAlFlagsSetPartner", "SavenoAlFlagsCEx", "SavenoAlFlagsEx", "SavenoAlFlagsBLSExt", "SavenoShowAlFlags",
        "SavenoAlGetClientAllergie", "SavenoAlPlan", "KDAllergiePlanDisplayClient"})
    EXPECT_NE(dlsym(library, name), nullptr) << name;
  dlclose(library);
}

TEST(AllergyPlanColumns, TheUmbrellasGiveWayToTheirMembers) {
  // Two leading columns and 26 allergen columns.
  EXPECT_EQ(CKDAllergyPlanGrid::ColumnCountFor(), 28);
  EXPECT_EQ(ColumnOf(0), -1) << "Glutenh. Getreide has no column of its own";
  // The literal is cut after \xFC because a hex escape takes in all hex digits that follow, and
  // the c of "chte" is one.
  EXPECT_EQ(ColumnOf(7), -1) << "nor Schalenfr\xFC"
                                "chte";
  EXPECT_EQ(ColumnOf(27), 2) << "Weizen opens the cereals";
  // The sum is 21: the six cereals fill columns 2 to 7, six single allergens 8 to 13, and the
  // eight members of the second umbrella 14 to 21, with table row 41 as the last of them.
  EXPECT_EQ(ColumnOf(41), 2 + 6 + 1 + 1 + 1 + 1 + 1 + 1 + 8 - 1);
}

TEST_F(AllergyPlan, ThePlansLinesShowTheirAllergensAndTheFirstHeadingTheClients) {
  // Bit 0x800 of word 1 belongs to table row 27, the first member of the cereals. The sugar gets
  // the umbrella's own bit instead, so the two foods show a member and an umbrella apart from each
  // other.
  const CAlFlags flour = Marked(1, 0x800);  // Weizen
  const CAlFlags sugar = Marked(0, 0x10);   // the bit of "Glutenh. Getreide" alone
  nutrient_fixture::WriteFoodTable(
      nutrient_fixture::Foods(), {},
      {{"B101001", flour.m_contains_text.c_str()}, {"S101001", sugar.m_contains_text.c_str()}});
  Store(session_, {Headline("Montag", 7), Item(portion_fixture::Flour(), 100), Item(portion_fixture::Sugar(), 50)});
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, "", "Plan", WS_POPUP, CRect(0, 0, 1280, 900), nullptr, 0));
  // The whole script is queued before the dialog opens, because the display call below returns
  // only after the dialog has closed. The final click on IDCANCEL is what lets it return.
  driver_.Expect(kAllergyPlanTemplate)
      .Then([&](HWND dialog) {
        CKDAllergyPlanGrid& grid = Dialog(dialog)->grid();
        EXPECT_EQ(grid.GetColumnCount(), 28);
        // Row 0 is the heading, row 1 the flour and row 2 the sugar.
        EXPECT_EQ(grid.GetRowCount(), 3);
        EXPECT_FALSE(grid.editable());
        const int weizen = ColumnOf(27);
        EXPECT_EQ(Cell(dialog, weizen, 1), "x") << "the flour contains Weizen";
        // Table rows 27 to 32 are the six cereals. The umbrella's bit must not spread to them: it
        // says that some cereal is contained, not which one.
        for (int t = 27; t <= 32; ++t) EXPECT_EQ(Cell(dialog, ColumnOf(t), 2), "") << "no cereal for row 0's bit";
        // The heading line is no food and has no flags of its own, so a mark in row 0 must have
        // been put there for the client.
        EXPECT_EQ(Cell(dialog, weizen, 0), "x") << "the first heading shows the client's flags";
        CGridCell heading;
        // Column 5 lies among the allergen columns, so this checks that the heading's colour
        // reaches the mark cells and not just the name.
        grid.GetCellRaw(5, 0, &heading);
        EXPECT_EQ(heading.GetBackColor(), kPlanFirstHeadingColour);
        EXPECT_EQ(Cell(dialog, 0, -1), "Schl\xFCssel");
        // The group caption is read at the first member's column, while the member's own name
        // stands in the other heading row.
        EXPECT_EQ(Cell(dialog, weizen, -1), "Glutenh. Getreide");
        EXPECT_EQ(Cell(dialog, weizen, -2), "Weizen");
        EXPECT_EQ(Cell(dialog, 1, 0), "Montag");
        EXPECT_NE(GetWindowTitle(dialog).find("Allergeninformation"), std::string::npos);
      })
      .Screenshot(std::string(quillar_test::kArtifacts) + "/pelgra/allergy_plan.png")
      .Click(IDCANCEL);
  KDAllergiePlanDisplayClient(parent.m_hWnd, &plan_, 0, 0, "Anna Muster");
  // The checks live inside the script's steps. If the dialog never opened they would not run and
  // nothing would fail; an empty list of unused expectations shows that the script was consumed.
  EXPECT_TRUE(driver_.Unused().empty());
  parent.DestroyWindow();
}

// A plan of the demonstration food table: milk and egg each marked in its column, spinach in none, and the
// vanaspati, whose source does not say of which oils it is made, with "?" in every column.
TEST_F(AllergyPlan, TheDemonstrationTablesMilkAndEggAreMarkedAndAnUnknownFoodSaysSo) {
  // Puts the demonstration table in place of the test's food table. overwrite_existing is needed
  // because copy_file otherwise fails when the target is already there.
  std::filesystem::copy_file(std::filesystem::path(quillar_test::kBinDir) / "BLSSTAMM" / "BLSDAT.DBF",
                             records_test::HostPathOf(103003), std::filesystem::copy_options::overwrite_existing);
  // The order fixes the row numbers used below: heading 0, milk 1, egg 2, spinach 3, vanaspati 4.
  Store(session_,
        {Headline("Montag", 7), Item(nutrient_fixture::FoodKey(2, "M100100"), 200),
         Item(nutrient_fixture::FoodKey(2, "E100100"), 50), Item(nutrient_fixture::FoodKey(2, "G100300"), 100),
         Item(nutrient_fixture::FoodKey(2, "Q200200"), 10)});
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, "", "Plan", WS_POPUP, CRect(0, 0, 1280, 900), nullptr, 0));
  // Looks the allergen up by its name, so the test does not depend on its position in the table.
  // An unknown name gives -1.
  const auto row_named = [](const char* name) {
    for (int t = 0; t < kAllergenRowCount; ++t)
      if (AllergenRows()[static_cast<std::size_t>(t)].name == name) return t;
    return -1;
  };
  const int milk = ColumnOf(row_named("Milch")), egg = ColumnOf(row_named("Eier"));
  // Stops before the grid is read with a missing column: -1 fails here, and so would 0 or 1, which
  // are not allergen columns.
  ASSERT_GT(milk, 1);
  ASSERT_GT(egg, 1);
  driver_.Expect(kAllergyPlanTemplate)
      .Then([&](HWND dialog) {
        ASSERT_EQ(Dialog(dialog)->grid().GetRowCount(), 5);
        EXPECT_EQ(Cell(dialog, milk, 1), "x") << "milk";
        EXPECT_EQ(Cell(dialog, egg, 1), "");
        EXPECT_EQ(Cell(dialog, egg, 2), "x") << "egg";
        EXPECT_EQ(Cell(dialog, milk, 2), "");
        // Starts at 2 to skip the key and the name. Every allergen column is checked, so one stray
        // mark for the spinach or one missing "?" for the vanaspati fails, and the message names
        // the column.
        for (int column = 2; column < CKDAllergyPlanGrid::ColumnCountFor(); ++column) {
          EXPECT_EQ(Cell(dialog, column, 3), "") << "spinach, column " << column;
          EXPECT_EQ(Cell(dialog, column, 4), "?") << "vanaspati, column " << column;
        }
        // The legend for the "?" is part of the heading over the name column.
        EXPECT_NE(Cell(dialog, 1, -2).find("? - nicht bekannt"), std::string::npos) << Cell(dialog, 1, -2);
      })
      .Screenshot(std::string(quillar_test::kArtifacts) + "/pelgra/allergy_plan_demonstration.png")
      .Click(IDCANCEL);
  KDAllergiePlanDisplayClient(parent.m_hWnd, &plan_, 0, 0, "Anna Muster");
  EXPECT_TRUE(driver_.Unused().empty());
  parent.DestroyWindow();
}

// Calls the export directly on a plan for which no lines were stored. No dialog is expected in the
// driver, only the answer to the box, and the result 0 must come without the plan dialog being
// shown.
TEST_F(AllergyPlan, AnEmptyPlanGivesTheNoticeAndZero) {
  CPointerArray lines;
  CAlFlags client;
  driver_.AnswerBox("Keine relevanten Allergene.", IDOK);
  EXPECT_EQ(SavenoAlPlan(0, "", &lines, &plan_, &client, 0, 0, 0, 0), 0);
  // An ASSERT, because the next line takes the first box and must not do so from an empty list.
  ASSERT_EQ(driver_.boxes().size(), 1u);
  EXPECT_EQ(driver_.boxes()[0].caption.str(), "Hinweis");
}

// The shell's main window as the preview flow sees it: hidden and shown, and told when a preview ended.
class MainWindow : public CWnd {
 public:
  // The wparam of each ended message in order of arrival, so a test can tell both whether and with
  // which code the window was told.
  std::vector<WPARAM> ended;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    // Only notes the message; it still goes on to the base class, so the window behaves as an
    // ordinary one.
    if (message == kPreviewEndedMessage) ended.push_back(wparam);
    return CWnd::WindowProc(message, wparam, lparam);
  }
};

// A print frame whose loading fails on purpose. The DYNCREATE macros give it the runtime class
// through which SetPrintFrameClass can have it created in place of the real frame.
class FailingFrame : public CFrameWnd {
  DECLARE_DYNCREATE(FailingFrame)

 public:
  BOOL LoadFrame(UINT, DWORD, CWnd*) override { return FALSE; }
};
IMPLEMENT_DYNCREATE(FailingFrame, CFrameWnd)

void Pump() {
  // Stops as soon as a round finds nothing to do. The limit of 50 rounds keeps work that posts new
  // work from hanging the test.
  for (int i = 0; i < 50 && window::ProcessPendingWork() > 0; ++i) {
  }
}

// Collects what lies in the print folder. Before the first print the folder may not exist, which
// counts as no PDFs. The iteration order is unspecified, so callers take element 0 only after
// checking that there is exactly one.
std::vector<std::string> Pdfs() {
  std::vector<std::string> found;
  const std::filesystem::path folder(gui::PrintFolder().str());
  if (std::filesystem::exists(folder))
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.path().extension() == ".pdf") found.push_back(entry.path().string());
  return found;
}

// Runs a shell command and returns its standard output. A command that cannot be started or prints
// nothing there gives an empty string, which the callers' searches then report.
std::string Output(const std::string& command) {
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    pclose(pipe);
  }
  return output;
}

// Adds to the dialog tests a stored plan in which the flour alone has flags, and a main window for
// the print flow to hide, show and notify.
class PlanPrinting : public AllergyPlan {
 protected:
  void SetUp() override {
    AllergyPlan::SetUp();
    const CAlFlags flour = Marked(1, 0x800);
    nutrient_fixture::WriteFoodTable(nutrient_fixture::Foods(), {}, {{"B101001", flour.m_contains_text.c_str()}});
    Store(session_, {Headline("Montag", 7), Item(portion_fixture::Flour(), 100), Item(portion_fixture::Sugar(), 50)});
    // The window has to start visible, since the tests observe it being hidden and shown again.
    ASSERT_TRUE(main_.CreateEx(0, "", "Hauptfenster", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1280, 900), nullptr, 0));
    // Portrait is the starting point, so that landscape inside the dialog is seen as a change and
    // its end as a return.
    SetDefaultPrinterLandscape(FALSE);
  }
  void TearDown() override {
    // The frame class is set outside the fixture and would otherwise stay the failing one for
    // later tests.
    SetPrintFrameClass(nullptr);
    main_.DestroyWindow();
    // The printing showed the dialog; its widget stays on screen until the host hears it is gone, and a
    // later test's first box would be kept clear of its frame.
    Pump();
    AllergyPlan::TearDown();
  }
  // The main window is passed twice, as the dialog's parent and as the window the preview deals
  // with; the tests without printing pass 0 for the latter. The call returns when the dialog has
  // closed.
  void Open() { KDAllergiePlanDisplayClient(main_.m_hWnd, &plan_, main_.m_hWnd, 0, "Anna Muster"); }
  // Runs the pending work first so that a preview just asked for exists. Gives null while no print
  // view is there, so callers assert on the result.
  static CPreviewView* PreviewOf(HWND dialog) {
    Pump();
    const CViewPrint* view = dynamic_cast<CKDAllergyPlanDlg*>(CWnd::FromHandle(dialog))->print_flow().view();
    return view ? view->preview() : nullptr;
  }

  MainWindow main_;
};

TEST_F(PlanPrinting, ThePlanPrintsToAPdfInLandscape) {
  driver_.Expect(kAllergyPlanTemplate)
      .Then([](HWND) { EXPECT_TRUE(DefaultPrinterLandscape()) << "landscape while the dialog lives"; })
      .Then([](HWND dialog) {
        auto* plan = dynamic_cast<CKDAllergyPlanDlg*>(CWnd::FromHandle(dialog));
        EXPECT_EQ(plan->tool_bar().GetCount(), 4);
        EXPECT_EQ(plan->tool_bar().TipText(1), "Drucker Vorschau");
        EXPECT_EQ(plan->tool_bar().TipText(2), "Drucken");
      })
      .Command(kPrintCommand)
      .Then([this](HWND dialog) {
        EXPECT_TRUE(::IsWindowVisible(main_.m_hWnd));
        EXPECT_TRUE(::IsWindowVisible(dialog));
      })
      .Click(IDCANCEL);
  Open();
  EXPECT_FALSE(DefaultPrinterLandscape()) << "the orientation from before";
  const std::vector<std::string> pdfs = Pdfs();
  ASSERT_EQ(pdfs.size(), 1u);
  // The path is quoted for the shell because the file name contains spaces.
  const std::string info = Output("pdfinfo '" + pdfs[0] + "'");
  const auto size = info.find("Page size:");
  ASSERT_NE(size, std::string::npos) << info;
  // Both start at 0, so a line that sscanf cannot read leaves 0 > 0 and fails the check. A blank
  // in the format matches a run of blanks of any length.
  double width = 0, height = 0;
  std::sscanf(info.c_str() + size, "Page size: %lf x %lf", &width, &height);
  EXPECT_GT(width, height) << info;
  const std::string text = Output("pdftotext '" + pdfs[0] + "' -");
  // pdftotext writes UTF-8, hence two bytes for the umlaut here where the grid's cell text has
  // one.
  EXPECT_NE(text.find("Schl\xC3\xBCssel"), std::string::npos) << text;
  EXPECT_NE(text.find("Weizenmehl"), std::string::npos) << text;
}

TEST_F(PlanPrinting, DruckenInThePreviewPrintsAndAClosedPreviewTellsTheMainWindow) {
  // Starts from landscape, the opposite of SetUp, so the check after closing shows that the
  // earlier value is restored and not simply portrait set.
  SetDefaultPrinterLandscape(TRUE);
  driver_.Expect(kAllergyPlanTemplate)
      .Command(kPreviewCommand)
      .Then([this](HWND dialog) {
        CPreviewView* preview = PreviewOf(dialog);
        ASSERT_NE(preview, nullptr);
        EXPECT_FALSE(::IsWindowVisible(dialog)) << "the dialog hides while its preview runs";
        EXPECT_FALSE(::IsWindowVisible(main_.m_hWnd));
        EXPECT_NE(GetWindowTitle(preview->m_hWnd).find("Allergeninformation"), std::string::npos);
        const HICON icon = preview->GetIcon(TRUE);
        EXPECT_EQ(gui::LoadIcon(kPreviewFrameIcon), icon) << "the program's icon on the task bar";
        EXPECT_EQ(QSize(32, 32), gui::IconImage(icon).size());
        ::InvalidateRect(preview->m_hWnd, nullptr, TRUE);
        // Lets the repaint requested just before take place, so that the saved picture shows the
        // preview's contents.
        Pump();
        gui::SaveWindowImage(preview->m_hWnd,
                             (std::string(quillar_test::kArtifacts) + "/pelgra/allergy_plan_preview.png").c_str());
        // Printing from the preview also ends it: both windows are visible again, yet the main
        // window gets no ended message. Only the plain closing below sends one.
        preview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_PRINT, 0);
        Pump();
        EXPECT_EQ(Pdfs().size(), 1u) << "Drucken printed";
        EXPECT_TRUE(main_.ended.empty());
        EXPECT_TRUE(::IsWindowVisible(dialog));
        EXPECT_TRUE(::IsWindowVisible(main_.m_hWnd));
      })
      .Command(kPreviewCommand)
      .Then([this](HWND dialog) {
        // The first preview is gone by now, so the pointer is fetched anew for the second one.
        CPreviewView* preview = PreviewOf(dialog);
        ASSERT_NE(preview, nullptr);
        preview->Close();
        Pump();
        EXPECT_EQ(main_.ended, std::vector<WPARAM>{KM_PREVIEW_ENDED});
        EXPECT_TRUE(::IsWindowVisible(dialog));
        EXPECT_TRUE(::IsWindowVisible(main_.m_hWnd));
        // Still the one PDF from the first preview.
        EXPECT_EQ(Pdfs().size(), 1u) << "closing printed nothing";
      })
      .Click(IDCANCEL);
  Open();
  EXPECT_TRUE(DefaultPrinterLandscape()) << "the orientation from before";
}

TEST_F(PlanPrinting, AFrameThatFailsLeavesTheDialogAndTheMainWindowShown) {
  // Set before the dialog opens, so both the preview and the print command run into the failing
  // frame.
  SetPrintFrameClass(RUNTIME_CLASS(FailingFrame));
  driver_.AnswerBox("Printer Frame Error", IDOK);
  driver_.Expect(kAllergyPlanTemplate)
      .Then([](HWND dialog) { ::ShowWindow(dialog, SW_SHOW); })
      .Command(kPreviewCommand)
      .Then([this](HWND dialog) {
        EXPECT_TRUE(::IsWindowVisible(dialog));
        EXPECT_TRUE(::IsWindowVisible(main_.m_hWnd));
      })
      .Command(kPrintCommand)
      .Click(IDCANCEL);
  Open();
  int boxes = 0;
  // The comparison adds 1 for a matching box and 0 for another. Two are expected, one from each
  // command.
  for (const win::MessageBoxRequest& box : driver_.boxes()) boxes += box.text.str() == "Printer Frame Error";
  EXPECT_EQ(boxes, 2);
  EXPECT_TRUE(Pdfs().empty());
}
// The printed allergen plan as the client reads it: headed with her name, the key, the period and the date,
// each group caption ("Glutenh. Getreide", "Schalenfrüchte") whole over the columns of its members and as
// high as a food's name; the PDF named after the plan and the client.
TEST_F(PlanPrinting, ThePrintNamesTheClientAndSpansEachGroupCaptionOverItsMembers) {
  struct Caption {
    std::string text, first, last;  // UTF-8: the caption and the headings of its first and last member
  };
  std::vector<Caption> captions;
  driver_.Expect(kAllergyPlanTemplate)
      .Then([&](HWND dialog) {
        CKDAllergyPlanGrid& grid = Dialog(dialog)->grid();
        for (int column = 2; column < grid.GetColumnCount(); ++column) {
          // GetJoinRange overwrites the four values with the joined range around the cell. The
          // test on first keeps a group just once: column 2 begins the cereals and is taken, while
          // column 3 gets first = 2 and is skipped. Columns outside a join are passed over by the
          // result code.
          int first = column, row = -1, last = column, last_row = -1;
          if (grid.GetJoinRange(&first, &row, &last, &last_row) != 0 || first != column) continue;
          // The cells' code page text is converted because it is compared with words of the PDF,
          // which are UTF-8.
          captions.push_back({win::AnsiToUtf8(Cell(dialog, first, -1)), win::AnsiToUtf8(Cell(dialog, first, -2)),
                              win::AnsiToUtf8(Cell(dialog, last, -2))});
        }
      })
      .Command(kPrintCommand)
      .Click(IDCANCEL);
  Open();
  ASSERT_EQ(captions.size(), 2u);
  const std::vector<std::string> pdfs = Pdfs();
  ASSERT_EQ(pdfs.size(), 1u);
  EXPECT_EQ(std::filesystem::path(pdfs[0]).filename().string(), "Allergenplan Anna Muster.pdf");
  EXPECT_FALSE(quillar_test::KeepPage(pdfs[0], "prints/allergen_plan").empty());
  const std::string text = quillar_test::PdfText(pdfs[0]);
  LONG date = BrunokGetDateFromSitzung(&session_);
  // A session without a date gives 0 or less; the day expected on the print is then today's.
  if (date <= 0) date = static_cast<LONG>(std::time(nullptr));
  char day[32] = {};
  ZentorSetGerCTimeString(date, day);
  for (const std::string& shown :
       {std::string("Allergenplan f\xC3\xBCr Anna Muster"), std::string("Klient: C A0 00000001 0001"),
        std::string("Zeitraum: 14 Tage, 2 Personen"), std::string(day)})
    EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;

  const std::vector<quillar_test::PdfWord> words = quillar_test::PdfWords(pdfs[0]);
  // Returns the first word with exactly this text, or a default PdfWord when there is none. There
  // is no flag for that case, so the checks on height and position have to notice it.
  const auto word = [&](const std::string& wanted) {
    for (const quillar_test::PdfWord& w : words)
      if (w.text == wanted) return w;
    return quillar_test::PdfWord{};
  };
  const quillar_test::PdfWord food = word("Weizenmehl");
  ASSERT_GT(food.Height(), 3) << text;
  for (const Caption& caption : captions) {
    SCOPED_TRACE(caption.text);
    const quillar_test::PdfWord first = word(caption.first), last = word(caption.last);
    ASSERT_GT(last.left, first.right) << caption.first << " before " << caption.last;
    // The members' columns reach half a column beyond their upright headings' middles.
    const double half = (last.left + last.right - first.left - first.right) / 2 / 8;
    // The PDF is searched word by word, so the caption is cut at its blanks. "Glutenh. Getreide"
    // gives characters 0 to 7, then 9 to 16; the next start, 18, lies past the length of 17 and
    // ends the loop. A caption without blanks is one part, as min replaces npos by the length.
    std::size_t from = 0;
    for (std::size_t end; from < caption.text.size(); from = end + 1) {
      end = std::min(caption.text.find(' ', from), caption.text.size());
      const quillar_test::PdfWord part = word(caption.text.substr(from, end - from));
      EXPECT_GE(part.Height(), 0.8 * food.Height()) << part.text;
      // The slack is an eighth of the distance between the outer members' middles. With columns of
      // equal width c, six members lie 5c apart and give 0.625c; eight lie 7c apart and give
      // 0.875c.
      EXPECT_GE(part.left, (first.left + first.right) / 2 - half) << part.text << " starts left of " << caption.first;
      EXPECT_LE(part.right, (last.left + last.right) / 2 + half) << part.text << " ends right of " << caption.last;
    }
  }
}
}  // namespace
