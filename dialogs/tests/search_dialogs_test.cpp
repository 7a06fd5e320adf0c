/*
 * Runs the search dialog and the result list through their exports on a small client database.
 * Search stores the criteria in the settings and fills keys_ and rows_; Results shows these hits
 * and puts the picked key into chosen_, so a list with hits needs a Search before it. Each dialog
 * is worked by a script queued with Drive before the call that opens it. The tests cover the
 * stored settings, keyboard and mouse in the list, the message when nothing is found, copying and
 * printing.
 */
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "clients_support.h"
#include "common/arrays/growable_arrays.h"
#include "common/grid/grid_cell.h"
#include "dialog_items.h"
#include "gui/printing.h"
#include "gui_display/application.h"
#include "saveno/saveno.h"
#include "search/client_search_dialog.h"
#include "search/search_records.h"
#include "search/search_result_dialog.h"
#include "tamsil/tamsil.h"

using clients_test::Key;

// POSIX leaves this declaration to the program. It is handed to the child process so that it runs
// in the same environment.
extern char** environ;

namespace {

// The text of a PDF through pdftotext (empty when it is missing).
std::string PdfText(const std::string& pdf) {
  const std::string out = pdf + ".txt";
  std::vector<std::string> arguments = {"pdftotext", pdf, out};
  std::vector<char*> argv;
  // argv points into the strings of arguments, which must therefore stay unchanged until the
  // process has been started. The list has to end with a null pointer.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return {};
  int status = 0;
  // The text file is complete only after the child has ended. If the tool wrote no file, the
  // stream does not open and the result is an empty string.
  waitpid(pid, &status, 0);
  std::ifstream in(out, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Setting(LONG id) {
  char text[256] = {};
  KTGetIniString(id, text, sizeof text);
  return text;
}

// Two clients and a catering group with two plans.
class SearchDialogs : public clients_test::ClientTest {
 protected:
  void SetUp() override {
    gui::EnsureApplication();
    ClientTest::SetUp();
    // Two surnames begin with Meier, this one and Meierhof, so a search for "Meier" has two hits;
    // the tests below count on that number.
    AddClient(Key('C', "01", "1"), "Meier", "Anna", "Frau");
    AddClient(Key('C', "01", "2"), "Schulz", "Bernd", "Herr");
    AddClient(Key('C', "02", "3"), "Meierhof", "Carla", "Frau");
    AddSession(Key('C', "01", "1"), "0001", "Erstgespräch");
    AddClient(Key('F', "07", "42"), "Kantine Nord");
    AddSession(Key('F', "07", "42"), "0001", "", "Wochenplan Herbst");
    AddSession(Key('F', "07", "42"), "0002", "", "Wochenplan Winter");
  }
  void TearDown() override {
    // Releases the hits of the last search before the base class is torn down. It also runs after
    // tests that never searched, with both arrays empty.
    SavenoSearchRemoveErgList(&keys_, &rows_);
    ClientTest::TearDown();
  }

  // Mode 1 searches clients and mode 0 plans. A result list is opened in the mode of the search
  // that filled the arrays.
  LONG Search(LONG mode) { return SavenoSearch(0, mode, &keys_, &rows_); }
  LONG Results(LONG mode) { return SavenoSearchResultList(0, mode, &keys_, &rows_, &chosen_); }

  // The search dialog with only the surname box ticked and the surname typed.
  void SearchSurname(const char* surname) {
    // The script runs only when Search opens the dialog, after this method has returned. The
    // pointer is therefore captured by value, and its text must live until then, as a string
    // literal does.
    Drive(driver_, kClientSearchTemplate, [surname](HWND dialog) {
      // The dialog opens with the stored ticks, and Click toggles. Boxes already ticked are
      // cleared first, so that the click on 4365 afterwards surely ticks it.
      for (const int id : {4365, 4366, 4367, 4368, 4369, 4370, 4371, 4372, 4388})
        if (Checked(dialog, id)) Click(dialog, id);
      Click(dialog, 4365);
      Type(Item(dialog, 4310), surname);
      PostClick(dialog, IDOK);
    });
  }

  static CGridCell Cell(CResultGrid* grid, int column, int row) {
    CGridCell cell;
    grid->GetCell(column, row, &cell);
    return cell;
  }

  gui::DialogDriver driver_;
  win::ScopedInteractionSink scoped_{driver_};
  CPointerArray keys_, rows_;
  CFK chosen_;
};

TEST_F(SearchDialogs, ASurnameWithOnlyItsBoxTickedIsStoredAndFindsItsClients) {
  SearchSurname("  Meier ");
  ASSERT_EQ(Search(1), IDOK);
  // One bit is set, 0x20, because one box is ticked.
  EXPECT_EQ(Setting(10090), "32");
  // The spaces typed around the name are not stored.
  EXPECT_EQ(Setting(10093), "Meier");
  EXPECT_EQ(keys_.GetSize(), 2);

  // The hits list the key and the surname; Enter on the second row chooses that client.
  Drive(driver_, kSearchResultTemplate, [&](HWND dialog) {
    // The script gets only a window handle; the cast holds because this template is opened as a
    // CDlgSearchResult.
    auto* result = static_cast<CDlgSearchResult*>(CWnd::FromHandle(dialog));
    CResultGrid* grid = result->Grid();
    EXPECT_EQ(ItemText(dialog, IDOK), CString("Klient &zeigen"));
    ASSERT_EQ(grid->GetColumnCount(), 2);
    EXPECT_EQ(Cell(grid, 0, -1).GetText(), CString("Schl\xFCssel"));
    EXPECT_EQ(Cell(grid, 1, -1).GetText(), CString("Name"));
    EXPECT_EQ(grid->GetRowCount(), 2);  // the sizing row is gone
    Screenshot(dialog, "search_result_clients");
    RECT cell{};
    grid->GetCellRect(0, 1, &cell);
    const LPARAM at = MAKELPARAM(cell.left + 4, cell.top + 4);
    ::SendMessage(grid->Area().m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessage(grid->Area().m_hWnd, WM_LBUTTONUP, 0, at);
    // The click has made the second hit current, since rows count from 0. The Enter that follows
    // is posted, not sent, so the message loop handles it after the script's own steps.
    EXPECT_EQ(grid->GetCurrentRow(), 1);
    ::PostMessage(grid->Area().m_hWnd, WM_KEYDOWN, VK_RETURN, 1);
  });
  ASSERT_EQ(Results(1), kHitChosen);
  // Row 1 holds the hit the search gave second.
  EXPECT_TRUE(chosen_ == *static_cast<const CFK*>(keys_.GetAt(1))) << chosen_.GetDisplayTextWithIdent().c_str();
  EXPECT_EQ(chosen_.GetTypeChar(), 'C');
}

TEST_F(SearchDialogs, F3SearchesAgainAndEscCancels) {
  SearchSurname("Meier");
  ASSERT_EQ(Search(1), IDOK);
  // The key goes to the control that has the focus when the list opens, as it would from a
  // keyboard.
  Drive(driver_, kSearchResultTemplate,
        [](HWND dialog) { ::PostMessage(::GetFocus(), WM_KEYDOWN, VK_F3, 1), (void)dialog; });
  EXPECT_EQ(Results(1), kSearchAgain);
  // The hits of the one search serve a second opening, so closing the list does not empty the
  // arrays.
  Drive(driver_, kSearchResultTemplate, [](HWND) { ::PostMessage(::GetFocus(), WM_KEYDOWN, VK_ESCAPE, 1); });
  EXPECT_EQ(Results(1), kSearchCancelled);
}

TEST_F(SearchDialogs, XTicksAndClearsExactlyTheBaseBoxes) {
  KTSetIniString(10090, std::to_string(0x8000 | 0x2).c_str());  // extended bits stay as they are
  Drive(driver_, kClientSearchTemplate, [](HWND dialog) {
    Click(dialog, 4389);
    for (const int id : {4365, 4366, 4367, 4368, 4369, 4370, 4371, 4372, 4388}) EXPECT_TRUE(Checked(dialog, id)) << id;
    EXPECT_EQ(ItemText(dialog, 4389), CString("--"));
    // The flags follow the boxes while the dialog is still open. X adds the bits of 0x7FE0 and
    // keeps the two set beforehand, which gives 0xFFE2.
    EXPECT_EQ(SearchFlags(kClientSearch), DWORD{0x7FE0 | 0x8000 | 0x2});
    Screenshot(dialog, "client_search_normal");
    Click(dialog, 4389);
    EXPECT_FALSE(Checked(dialog, 4365));
    // This box belongs to the extended view and still shows one of the bits stored before, so
    // clearing did not reach it.
    EXPECT_TRUE(Checked(dialog, 4379));
    EXPECT_EQ(SearchFlags(kClientSearch), DWORD{0x8000 | 0x2});
    EXPECT_EQ(ItemText(dialog, 4389), CString("X"));
    PostClick(dialog, IDCANCEL);
  });
  EXPECT_EQ(Search(1), IDCANCEL);
}

TEST_F(SearchDialogs, KeyRangesAreStoredInCapitalsAndTheExtendedViewShowsThem) {
  Drive(driver_, kClientSearchTemplate, [](HWND dialog) {
    EXPECT_FALSE(Shown(dialog, 4352));
    RECT normal{}, extended{};
    ::GetWindowRect(dialog, &normal);
    Click(dialog, 3);
    ::GetWindowRect(dialog, &extended);
    // The normal width is half the extended one plus 94 pixels, in whole numbers: 800 extended
    // would go with 494 normal.
    EXPECT_EQ(normal.right - normal.left, (extended.right - extended.left) / 2 + 94);
    EXPECT_TRUE(Shown(dialog, 4352));
    EXPECT_EQ(ItemText(dialog, 3), CString("<< &Weniger"));
    Type(Item(dialog, 4352), "a1");
    // Comes back as "XY9": the spaces are cut off and the letters raised.
    Type(Item(dialog, 4356), " xy9 ");
    Screenshot(dialog, "client_search_extended");
    PostClick(dialog, IDOK);
  });
  ASSERT_EQ(Search(1), IDOK);
  EXPECT_EQ(Setting(10113), "A1");
  EXPECT_EQ(Setting(10115), "XY9");
  LONG extended = 0;
  // OK stores the view as well, 1 for the extended one.
  KTGetIniInteger(10091, &extended);
  EXPECT_EQ(extended, 1);
}

TEST_F(SearchDialogs, TheShortGuideFollowsTheViewAndTheMode) {
  // One answer serves all three boxes, as the word opens the guide of both views.
  driver_.AnswerBox("Kurzanleitung", IDOK);
  Drive(driver_, kClientSearchTemplate, [](HWND dialog) {
    Click(dialog, 4);
    Click(dialog, 3);
    Click(dialog, 4);
    PostClick(dialog, IDCANCEL);
  });
  EXPECT_EQ(Search(1), IDCANCEL);
  Drive(driver_, kClientSearchTemplate, [](HWND dialog) {
    Click(dialog, 4);
    PostClick(dialog, IDCANCEL);
  });
  EXPECT_EQ(Search(0), IDCANCEL);  // the plan search opens in the view it was left in: normal
  // In order: the client search in the normal view, the same in the extended view, and the plan
  // search.
  ASSERT_EQ(driver_.boxes().size(), 3u);
  const CString normal = driver_.boxes()[0].text;
  const CString extended = driver_.boxes()[1].text;
  EXPECT_EQ(normal.Left(32), CString("Kurzanleitung zur Suchfunktion:\n"));
  EXPECT_EQ(normal.Right(35), CString("vergr\xF6\xDF"
                                      "ert bzw. verkleinert werden."));
  EXPECT_EQ(extended.Left(45), CString("Kurzanleitung zur erweiterten Suchfunktion:\n\n"));
  EXPECT_NE(extended.Find("'Klientennummer'"), -1);
  EXPECT_EQ(driver_.boxes()[2].text, normal);
  EXPECT_EQ(driver_.boxes()[0].caption, CString("Hinweis"));
}

TEST_F(SearchDialogs, PlanModeNamesTheWeekFieldByTheLastWeekAndListsThePlans) {
  Drive(driver_, kClientSearchTemplate, [](HWND dialog) {
    EXPECT_EQ(ItemText(dialog, 4366), CString("Kalenderwoche f\xFCr:"));
    // Field 4325 is the last week. Once it holds a value the other field begins a range and its
    // label changes from "für" to "von"; emptying it turns the label back.
    Type(Item(dialog, 4325), "12");
    EXPECT_EQ(ItemText(dialog, 4366), CString("Kalenderwoche von:"));
    ::SendMessage(Item(dialog, 4325), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
    EXPECT_EQ(ItemText(dialog, 4366), CString("Kalenderwoche f\xFCr:"));
    EXPECT_FALSE(Shown(dialog, 4368));
    // The box and field that serve the surname in client mode take the plan's name here.
    Click(dialog, 4365);
    Type(Item(dialog, 4310), "Wochenplan");
    Screenshot(dialog, "plan_search_normal");
    Click(dialog, 3);
    Screenshot(dialog, "plan_search_extended");
    Click(dialog, 3);
    PostClick(dialog, IDOK);
  });
  ASSERT_EQ(Search(0), IDOK);
  // Both plans belong to one catering group, so the plan search counts plans and not their owners.
  ASSERT_EQ(keys_.GetSize(), 2);
  Drive(driver_, kSearchResultTemplate, [&](HWND dialog) {
    CResultGrid* grid = static_cast<CDlgSearchResult*>(CWnd::FromHandle(dialog))->Grid();
    EXPECT_EQ(Cell(grid, 1, -1).GetText(), CString("Planname"));
    EXPECT_EQ(Cell(grid, 0, 0).GetText().Left(5), CString("F 07 "));
    Screenshot(dialog, "search_result_plans");
    PostClick(dialog, IDCANCEL);
  });
  EXPECT_EQ(Results(0), kSearchCancelled);
}

TEST_F(SearchDialogs, NothingFoundWithoutCriteriaSaysSoAndItsOkSearchesAgain) {
  driver_.AnswerBox("Kein Suchbegriff", IDOK);
  // No search ran before, so the arrays are empty and a message box appears in place of the list.
  // Its OK gives kSearchAgain, its Cancel kSearchCancelled, as the next test shows.
  EXPECT_EQ(Results(1), kSearchAgain);
  ASSERT_EQ(driver_.boxes().size(), 1u);
  EXPECT_EQ(driver_.boxes()[0].text,
            CString("Klient suchen\n\nKein Suchbegriff eingegeben.\n\n(\"OK\" startet die Suche erneut.)"));
  EXPECT_EQ(driver_.boxes()[0].caption, CString("Hinweis"));
  EXPECT_TRUE(driver_.unexpected().empty());
}

TEST_F(SearchDialogs, NothingFoundListsTheCriteriaThatFoundNothing) {
  SearchSurname("Niemand");
  ASSERT_EQ(Search(1), IDOK);
  EXPECT_EQ(keys_.GetSize(), 0);
  driver_.AnswerBox("Keine Treffer", IDCANCEL);
  EXPECT_EQ(Results(1), kSearchCancelled);
  ASSERT_EQ(driver_.boxes().size(), 1u);
  // Results is not handed the surname; the message takes it from the criteria the search stored.
  EXPECT_EQ(driver_.boxes()[0].text, CString("Klient suchen\n\nKeine Treffer\n\nf\xFCr Nachname = Niemand\n\ngefunden."
                                             "\n\n(\"OK\" startet die Suche erneut.)"));
}

TEST_F(SearchDialogs, CancelKeepsTheSettingsFileAndTheNextOpeningShowsTheStoredCriteria) {
  SearchSurname("Schulz");
  ASSERT_EQ(Search(1), IDOK);
  const std::string file = KTGetLocalProfileFile();
  // The whole file is compared, so a cancelled dialog that saved a tick, the view or the text
  // would be noticed.
  const std::string before = ReadFile(file);
  Drive(driver_, kClientSearchTemplate, [](HWND dialog) {
    Click(dialog, 4366);
    Click(dialog, 3);
    ::SendMessage(Item(dialog, 4310), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Anders"));
    PostClick(dialog, IDCANCEL);
  });
  EXPECT_EQ(Search(1), IDCANCEL);
  EXPECT_EQ(ReadFile(file), before);
  Drive(driver_, kClientSearchTemplate, [](HWND dialog) {
    EXPECT_EQ(ItemText(dialog, 4310), CString("Schulz"));
    EXPECT_TRUE(Checked(dialog, 4365));
    EXPECT_FALSE(Checked(dialog, 4366));
    EXPECT_FALSE(Shown(dialog, 4352));
    PostClick(dialog, IDCANCEL);
  });
  EXPECT_EQ(Search(1), IDCANCEL);
}

TEST_F(SearchDialogs, ADoubleClickOnAHitEndsWithOkHalfASecondLaterAndOneOnTheHeadingDoesNot) {
  SearchSurname("Meier");
  ASSERT_EQ(Search(1), IDOK);
  window::ManualClock clock;
  // The previous clock is put back at the end, because this one is a local object and must not
  // stay installed after the test.
  window::Clock* previous = window::SetClock(&clock);
  std::uint64_t clicked_at = 0;
  Drive(driver_, kSearchResultTemplate, [&](HWND dialog) {
    CResultGrid* grid = static_cast<CDlgSearchResult*>(CWnd::FromHandle(dialog))->Grid();
    RECT rect{};
    grid->TopHeading().GetColumnHeadingRect(1, &rect, FALSE);
    ::SendMessage(grid->TopHeading().m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(rect.left + 4, rect.top + 4));
    // Twice the half second passes and the pending work is run, so an OK started by the heading
    // would have arrived by now.
    clock.Advance(1000);
    while (window::ProcessPendingWork() > 0) {
    }
    EXPECT_EQ(chosen_.GetTypeChar(), '\0');  // no OK came
    grid->GetCellRect(0, 0, &rect);
    // Windows reports a double click as press, release and then WM_LBUTTONDBLCLK, so the same
    // three messages are sent for row 0.
    const LPARAM at = MAKELPARAM(rect.left + 4, rect.top + 4);
    ::SendMessage(grid->Area().m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessage(grid->Area().m_hWnd, WM_LBUTTONUP, 0, at);
    ::SendMessage(grid->Area().m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    clicked_at = clock.NowMs();
  });
  EXPECT_EQ(Results(1), kHitChosen);
  EXPECT_GE(clock.NowMs() - clicked_at, 500u);
  EXPECT_TRUE(chosen_ == *static_cast<const CFK*>(keys_.GetAt(0)));
  window::SetClock(previous);
}

TEST_F(SearchDialogs, CopyingWithoutCtrlStartsWithTheHeadingLineAndWritesEmptyCellsAsZero) {
  SearchSurname("Meier");
  ASSERT_EQ(Search(1), IDOK);
  Drive(driver_, kSearchResultTemplate, [&](HWND dialog) {
    auto* result = static_cast<CDlgSearchResult*>(CWnd::FromHandle(dialog));
    // In this dialog 4365 is the copy control, not the surname box of the search dialog.
    Click(dialog, 4365);
    CString copied;
    ASSERT_EQ(result->Grid()->GetClipboardText(&copied), 0);
    EXPECT_EQ(copied.Left(15), CString("Schl\xFCssel\tName\n"));
    EXPECT_EQ(copied, result->TableText(false));
    result->Grid()->SetCellText(1, 1, "");
    const CString table = result->TableText(false);
    // The emptied cell is the last column of the last row, so the 0 written for it ends the text.
    EXPECT_EQ(table.Right(3), CString("\t0\n"));
    const CString by_columns = result->TableText(true);
    EXPECT_EQ(by_columns.Left(10), CString("Schl\xFCssel\t"));
    PostClick(dialog, IDCANCEL);
  });
  EXPECT_EQ(Results(1), kSearchCancelled);
}

TEST_F(SearchDialogs, FortyHitsPrintWithTheSearchTitle) {
  for (int i = 1; i <= 40; ++i) AddClient(Key('C', "05", std::to_string(i).c_str()), "Meierling", "Dora");
  SearchSurname("Meier");
  ASSERT_EQ(Search(1), IDOK);
  // Forty clients named Meierling join Meier and Meierhof.
  ASSERT_EQ(keys_.GetSize(), 42);
  Drive(driver_, kSearchResultTemplate, [&](HWND dialog) {
    // Printing leaves the list open, so the script still has to close it.
    Click(dialog, 4364);
    PostClick(dialog, IDCANCEL);
  });
  EXPECT_EQ(Results(1), kSearchCancelled);
  std::string pdf;
  // The print arrives as a PDF under a name the test does not know, so the folder is searched for
  // it.
  for (const auto& entry : std::filesystem::directory_iterator(gui::PrintFolder().str()))
    if (entry.path().extension() == ".pdf") pdf = entry.path().string();
  ASSERT_FALSE(pdf.empty());
  // Copied before the text is checked, so the page can be looked at even where the test is
  // skipped.
  std::filesystem::copy_file(pdf, std::string(quillar_test::kArtifacts) + "/search_result_print.pdf",
                             std::filesystem::copy_options::overwrite_existing);
  const std::string text = PdfText(pdf);
  if (text.empty()) GTEST_SKIP() << "pdftotext is missing";
  // The extracted text is UTF-8, with ü as the two bytes C3 BC, unlike the single byte FC in the
  // dialog texts.
  EXPECT_NE(text.find("Ergebnis f\xC3\xBCr Suche nach Klienten"), std::string::npos) << text.substr(0, 300);
  EXPECT_NE(text.find("Meierling"), std::string::npos);
}

}  // namespace
