// The client progress dialog through SavenoVerlauf: a client of three sessions with measured values and
// stored analysis values, a second of one session; the table, its titles, the spreadsheet hand-off, the
// saved text and the menu's batch.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "brunok/analysis_values.h"
#include "chart_points.h"
#include "clients_support.h"
#include "common/grid/grid_cell.h"
#include "dialog_items.h"
#include "fuzzy/tests/demonstration_modules.h"
#include "gui/system_metrics.h"
#include "gui_dialogs/file_dialog_answers.h"
#include "gui_display/application.h"
#include "office_text.h"
#include "progress/client_progress_dialog.h"
#include "progress/measured_choice_dialog.h"
#include "saveno/saveno.h"
#include "tamsil/tamsil.h"
#include "templates/demonstration_food_table.h"
#include "zentor/zentor.h"

namespace fs = std::filesystem;
using clients_test::Key;

namespace {

// Definition id of the table that takes the stored nutrient results. SetUp creates it with the
// other tables before KLOpenKUNDENUT opens it to write its rows.
constexpr LONG kKundeNutTable = 102006;

// Resolves an alias such as ":WORD:" and passes the path through HostPath, so that the result can
// be used with std::filesystem and the file streams.
std::string AliasFolder(const char* alias) {
  char buffer[261] = {};
  return framework::HostPath(KTGetAliasPath(alias, buffer));
}

// Binary mode keeps carriage returns and every other byte as written, which the golden-file
// comparison and the search for '\r' rely on. A file that cannot be opened gives an empty string.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Splits at '\n' alone, so a carriage return would stay at the end of its line. A final newline
// adds no empty line: "a\nb\n" gives two lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Counts tabs plus one, so a tab at the end counts as one more, empty field: "a\tb\t" has three
// fields. An empty line has one.
int Fields(const std::string& line) { return 1 + static_cast<int>(std::count(line.begin(), line.end(), '\t')); }

// The driver answers the save dialog too.
class Driver : public gui::DialogDriver, public gui::FileDialogAnswers {
 public:
  // The proposal is recorded before the answer is looked at, so a cancelled dialog leaves it
  // behind too. With an empty answer the path stays untouched and the dialog counts as cancelled,
  // which is the default for a test that sets none.
  int FileDialog(const gui::FileDialogRequest& request, CString& path) override {
    proposed = request.initial_folder + "|" + request.file_name;
    if (answer.IsEmpty()) return IDCANCEL;
    path = answer;
    return IDOK;
  }
  CString answer;
  // Folder and file name of the latest request, joined by '|'.
  CString proposed;
};

// A menu window that answers the batch request as told and records it.
class FakeMenu : public CWnd {
 public:
  explicit FakeMenu(LRESULT answer) : answer_(answer) {
    CreateEx(0, "Menu", "Menu", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
    // Registers this window as the menu window and keeps the returned handle, which the destructor
    // puts back. Nested or consecutive menus must therefore end in reverse order of their
    // creation.
    previous_ = KASetMenuWnd(m_hWnd);
  }
  ~FakeMenu() override {
    // The earlier menu window is put back before this one is destroyed, so the registered handle
    // does not name a dead window in between.
    KASetMenuWnd(previous_);
    DestroyWindow();
  }
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    // The batch request arrives as WM_USER with its code in wparam. The session list is counted
    // here, while the request is being handled, because it is gone once the dialog has closed. An
    // answer of 0 lets the dialog open at once with the stored results; 1 makes it wait hidden for
    // kProgressBatchDone.
    if (message == WM_USER) {
      requests.push_back(static_cast<int>(wparam));
      clients = SavenoGetVerlaufClients() ? SavenoGetVerlaufClients()->GetSize() : -1;
      return answer_;
    }
    return CWnd::WindowProc(message, wparam, lparam);
  }
  std::vector<int> requests;
  // -2 means that no request came, -1 that one came while there was no session list; anything from
  // 0 up is the number of sessions.
  int clients = -2;

 private:
  LRESULT answer_;
  HWND previous_ = 0;
};

// Fixture with the data the tests share: Anna has three monthly sessions with a measured value and
// a stored ZE result each, Bernd has one session with neither. By default the table shows session,
// date, height, weight, the measured value and ZE, which makes columns 0 to 5. The tests change
// this through Select and the kProgressList flags before they open the dialog.
class ClientProgress : public clients_test::ClientTest {
 protected:
  void SetUp() override {
    gui::EnsureApplication();
    ClientTest::SetUp();
    // The tables must exist before the first row is inserted; a failure here ends SetUp, since the
    // tests have nothing to work on.
    for (const LONG id : std::vector<LONG>{10100015, 10100016, 10100017, 10100018, 10100019, kKundeNutTable})
      ASSERT_EQ(1, CreateTableFromDefinition(id, true));
    // The category, the unit and their pairing come before the measured values, which are stored
    // under G001 with unit 1. Together they make the heading "Bauchumfang [cm]".
    clients_test::AddIndicatorCategory("G001", "Bu", "Bauchumfang");
    clients_test::AddIndicatorUnit(1, "cm");
    clients_test::AllowIndicatorUnit("G001", 1);
    AddClient(anna_, "Meier", "Anna", "Frau");
    AddClient(bernd_, "Schulz", "Bernd", "Herr");
    // The dates are seconds since 1970 at midnight UTC: 1262304000 plus 31 days of 86400 seconds
    // gives 1264982400, and 28 more days give 1267401600. The ages are in months, so 480 is 40
    // years.
    AddSessionOn(anna_, "0001", 1262304000, 480, 1.75, 70.0, 20.0);  // 1.1.2010
    AddSessionOn(anna_, "0002", 1264982400, 481, 1.75, 68.5, 19.5);  // 1.2.2010
    AddSessionOn(anna_, "0003", 1267401600, 482, 1.75, 67.0, 19.0);  // 1.3.2010
    AddSessionOn(bernd_, "0001", 1262304000, 600, 1.80, 90.0, 25.0);
    AddMeasuredValue(anna_, "0001", "G001", 90);
    // 88.25 has more decimals than the grid shows, so the tests can tell the displayed "88,3" from
    // the stored value.
    WriteMeasured(anna_, "0002", 88.25);
    WriteMeasured(anna_, "0003", 86);
    CKundeNutRec* table = KLOpenKUNDENUT();
    // Counts the sessions so that each gets its own ZE result: 50000, 55000 and 60000.
    int n = 0;
    for (const char* session : {"0001", "0002", "0003"})
      KLWriteToTableKundeNut(table, Key('C', "01", "00000001", session), KNutMakeId("ZE"), 60, 50000 + 5000 * n++, 0, 0,
                             0, 0, 0);
    KLCloseKUNDENUT(table);
    // The flags are cleared for all nutrients first and then set for ZE; the other way round the
    // ZE column would be lost again.
    KNutSetFlagGlobal(kProgressList, 0);
    KNutSetFlagAt("ZE", kProgressList, 1);
    Select({0, 1, 1, 0, 0, 0, 0, 0});
    InstallSpreadsheet();
  }
  void TearDown() override {
    // The flags are not part of the test's folders, so they are cleared here to keep a test's
    // choice of nutrients from adding columns in the next one.
    KNutSetFlagGlobal(kProgressList, 0);
    fs::remove_all(fs::path(AliasFolder(":WINWORD:")) / "EXCEL.EXE");
    ClientTest::TearDown();
  }

  // Writes a session row directly, with the date and values given. The ASSERT inside ends this
  // helper and not the calling SetUp, which goes on with the failure recorded.
  static void AddSessionOn(const CFK& client, const char* session, LONG date, SHORT months, double height,
                           double weight, double fat) {
    CSitzungRec row(1);
    row.InitNew(ClientParts::Of(client).SessionKey(session));
    row.Datum = date;
    row.Wert7 = months;
    row.Groesse = height;
    row.Gewicht = weight;
    row.Wert10 = fat;
    row.Diet = "Gruppe 3";
    // The session carries a sex of its own, taken over from the client's record.
    row.Wert24 = clients_test::SexOf(client);
    ASSERT_EQ(1, row.Insert());
  }
  static void WriteMeasured(const CFK& client, const char* session, double value) {
    CZIndiDatRec row(1);
    // Uses unit 1, the one SetUp allows for G001.
    row.SetKey(ClientParts::Of(client).SessionKey(session), "G001", 1, value, 0);
    ASSERT_EQ(1, row.Insert());
  }
  // Age, height, weight, BMI, body fat, number of days, Kestil evaluation, nutrient evaluation.
  static void Select(std::vector<LONG> s) { KTSetProgressSelection(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]); }
  // A stand-in spreadsheet program that records its arguments.
  fs::path InstallSpreadsheet() {
    const fs::path script = fs::path(AliasFolder(":WINWORD:")) / "EXCEL.EXE";
    fs::create_directories(script.parent_path());
    record_ = fs::path(AliasFolder(":TEMPDATEN:")) / "spreadsheet.txt";
    // A record left from an earlier run would let WaitForSpreadsheet return before the program has
    // started.
    fs::remove(record_);
    // The script writes its arguments, one per line, to a ".part" file and then renames it. The
    // record therefore appears under its final name with its whole content, and a test that sees
    // it can read it at once. The unnamed stream closes the script at the end of this statement,
    // before it can be run.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" << record_.string() << ".part\"\nmv \""
                          << record_.string() << ".part\" \"" << record_.string() << "\"\n";
    // Without the execute permission the shell script could not be started as a program.
    fs::permissions(script, fs::perms::owner_all);
    return script;
  }

  // The stand-in started by the spreadsheet button has written its record and ended. A test that leaves it
  // running hands its end to the next test of the process: it fails there, once the next test's set-up has
  // emptied the folders, and its box turns up in that test.
  void WaitForSpreadsheet() {
    // Looks every 10 milliseconds, up to 500 times, so it gives up after about five seconds and
    // leaves the failure to the check below.
    for (int i = 0; i < 500 && !fs::exists(record_); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(fs::exists(record_)) << "the spreadsheet program was started";
  }

  // Opens the dialog for the client over the owner and runs the script on it; the end code.
  LONG Open(const CFK& client, std::function<void(CDlgClientProgress&)> script, const CFK* previous = nullptr,
            HWND owner = 0) {
    // The script runs on the open dialog, and IDCANCEL is posted rather than sent, so the dialog
    // closes from its own message loop after the script has returned. Since SavenoVerlauf returns
    // when the dialog has ended, whatever a script stores can be read after Open.
    Drive(driver_, kClientProgressTemplate, [script](HWND dialog) {
      script(*static_cast<CDlgClientProgress*>(CWnd::FromHandle(dialog)));
      PostClick(dialog, IDCANCEL);
    });
    CFK key = client;
    // The previous client is the one the stored results belong to. Without one given, the client
    // itself is passed, which means its results are current and no batch is asked for.
    CFK previous_key = previous ? *previous : client;
    CPointerArray keys, rows;
    const LONG result = SavenoVerlauf(owner, &key, &previous_key, &keys, &rows);
    EXPECT_EQ(0, keys.GetSize()) << "the session keys are freed";
    return result;
  }

  // Column comes before row, as in the grid's own call; row -1 is the heading line, which Headings
  // reads.
  static std::string Cell(CDlgClientProgress& dialog, int column, int row) {
    CGridCell cell;
    dialog.Grid()->GetCellRaw(column, row, &cell);
    return cell.GetText().str();
  }
  static std::vector<std::string> Headings(CDlgClientProgress& dialog) {
    std::vector<std::string> headings;
    for (int c = 0; c < dialog.Grid()->GetColumnCount(); ++c) headings.push_back(Cell(dialog, c, -1));
    return headings;
  }

  // The flag that gives a nutrient its column in the progress table. It is set for a single
  // nutrient or cleared for all of them.
  static constexpr DWORD kProgressList = 4096;
  const CFK anna_ = Key('C', "01", "00000001");
  const CFK bernd_ = Key('C', "01", "00000002");
  Driver driver_;
  // Declared after driver_, which it refers to: members are built in this order and destroyed in
  // reverse, so the sink ends before its driver does.
  win::ScopedInteractionSink scoped_{driver_};
  fs::path record_;
};

}  // namespace

TEST_F(ClientProgress, TheTableShowsTheSessionsWithTheirValuesAndTheStoredResultsWithoutABatch) {
  // The menu answers 0 although the stored results belong to another client, so the dialog must
  // ask once and then show what is stored instead of waiting.
  FakeMenu menu(0);
  const CFK other = bernd_;
  CWnd form;
  ASSERT_TRUE(
      form.CreateEx(0, "Form", "Klientenverwaltung", WS_POPUP | WS_VISIBLE, RECT{40, 60, 1000, 700}, nullptr, 0));
  Open(
      anna_,
      [&](CDlgClientProgress& dialog) {
        HWND window = dialog.m_hWnd;
        EXPECT_FALSE(dialog.Waiting());
        EXPECT_TRUE(::IsWindowVisible(window));
        CString text;
        dialog.GetWindowText(text);
        // The title names the client and then the first and last session. The umlaut is the single
        // byte FC, as the dialog's texts are not UTF-8; the PDF test further down compares UTF-8.
        const std::string expected = std::string("Verlauf f\xFCr Klientin Frau Anna Meier - Nr.: ") +
                                     Key('C', "01", "00000001", "0001").GetDisplayTextWithIdent().str() + " - " +
                                     Key('C', "01", "00000001", "0003").GetDisplayTextWithIdent().str();
        EXPECT_EQ(expected, text.str());
        // Session, date, height and weight come first, then the measured value. The sixth heading
        // is read from the dialog's own value table, so this checks that grid and table agree on
        // it; the size check keeps a table that is too short from being read past its end.
        EXPECT_EQ(std::vector<std::string>({T(5039250), T(5039266), T(5039262), T(5039263), "Bauchumfang [cm]",
                                            dialog.ValueTable().Row(0)->m_cells.GetSize() > 5
                                                ? ProgressTable::Cell(dialog.ValueTable().Row(0), 5)->m_text.str()
                                                : std::string()}),
                  Headings(dialog));
        ASSERT_EQ(3, dialog.Grid()->GetRowCount());
        EXPECT_EQ("01.01.2010", Cell(dialog, 1, 0));
        EXPECT_EQ("01.03.2010", Cell(dialog, 1, 2));
        EXPECT_EQ("88,3", Cell(dialog, 4, 1)) << "measured values with one decimal";
        // A "-" in the grid marks a value that is missing, so none may stand in the ZE column.
        for (int row = 0; row < 3; ++row) EXPECT_NE("-", Cell(dialog, 5, row)) << "stored result of session " << row;
        EXPECT_EQ(1, dialog.Grid()->date_column_);
        EXPECT_EQ("Verlaufskurven als Diagramm...", ItemText(window, kSpreadsheetButton).str());
        EXPECT_EQ(std::string("Verlaufskurven f\xFCr Klientin Frau Anna Meier"), dialog.CurveTitle().str());
        EXPECT_TRUE(::IsWindowEnabled(Item(window, kSpreadsheetButton)));
        EXPECT_EQ(kDiagramPossible, dialog.HelpStatus());
        EXPECT_FALSE(Shown(window, kClipboardButton));
        CRect rect;
        ::GetWindowRect(window, &rect);
        EXPECT_LE(rect.Width(), GetSystemMetrics(SM_CXFULLSCREEN) - 96);
        // Centred on the form that opened it, at the table's width.
        EXPECT_NEAR(520, rect.CenterPoint().x, 1) << rect.left << "," << rect.right;
        EXPECT_NEAR(380, rect.CenterPoint().y, 1) << rect.top << "," << rect.bottom;
        Screenshot(window, "client_progress_three_sessions");
      },
      &other, form.m_hWnd);
  form.DestroyWindow();
  EXPECT_EQ(std::vector<int>({static_cast<int>(kRunProgressBatch)}), menu.requests)
      << "results of another client ask for the batch";
  EXPECT_EQ(3, menu.clients) << "the menu reaches the sessions while the dialog is open";
  // The list and the window handle are published just for the dialog's lifetime, so both must be
  // empty again after it.
  EXPECT_EQ(nullptr, SavenoGetVerlaufClients());
  EXPECT_EQ(HWND{0}, SavenoGetVerlaufCWnd());
}

TEST_F(ClientProgress, TheCurveButtonAndTheHelpStatusFollowTheColumnsAndSessions) {
  struct Case {
    const char* name;
    CFK client;
    std::vector<LONG> selection;
    bool nutrients;
    int columns;
    const char* word;
    bool enabled;
    int status;
  };
  // The column count includes session and date. Bernd has no measured value, so height alone makes
  // 3 columns, and one value column gives the singular word. Anna's age and measured value make 4
  // columns and the plural. The button needs value columns and more than one session; the status
  // tells which of the two is lacking.
  const Case cases[] = {
      {"one value column", bernd_, {0, 1, 0, 0, 0, 0, 0, 0}, false, 3, "Verlaufskurve", false, kOneSession},
      {"only the date", bernd_, {0, 0, 0, 0, 0, 0, 0, 0}, false, 2, "Verlaufskurven", false, kNoValueColumn},
      {"three sessions", anna_, {1, 0, 0, 0, 0, 0, 0, 0}, false, 4, "Verlaufskurven", true, kDiagramPossible},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Select(c.selection);
    // Takes away the ZE column that SetUp switched on. The flag is not set again between cases.
    if (!c.nutrients) KNutSetFlagGlobal(kProgressList, 0);
    Open(c.client, [&](CDlgClientProgress& dialog) {
      EXPECT_EQ(c.columns, dialog.Grid()->GetColumnCount());
      EXPECT_EQ(std::string(c.word) + " als Diagramm...", ItemText(dialog.m_hWnd, kSpreadsheetButton).str());
      EXPECT_EQ(c.enabled, ::IsWindowEnabled(Item(dialog.m_hWnd, kSpreadsheetButton)) != FALSE);
      EXPECT_EQ(c.status, dialog.HelpStatus());
    });
  }
  // With the program gone before the dialog opens, the button is hidden instead of disabled, and
  // the help points to saving the table as a file.
  fs::remove_all(fs::path(AliasFolder(":WINWORD:")) / "EXCEL.EXE");
  Open(anna_, [&](CDlgClientProgress& dialog) {
    EXPECT_FALSE(Shown(dialog.m_hWnd, kSpreadsheetButton)) << "no spreadsheet program";
    EXPECT_EQ(kSpreadsheetMissing, dialog.HelpStatus());
    dialog.ShowHelp();
  });
  ASSERT_FALSE(driver_.boxes().empty());
  EXPECT_NE(std::string::npos, driver_.boxes().back().text.str().find("Speichern unter..."));
}

TEST_F(ClientProgress, TheBatchIsAskedForOnlyWhereItCanRunAndNoWindowStaysDisabled) {
  {
    // Each menu lives in its own block, so it is unregistered and its count of requests ends
    // before the next case starts.
    FakeMenu menu(1);
    const CFK other = bernd_;
    Drive(driver_, kClientProgressTemplate, [&](HWND dialog) {
      auto& progress = *static_cast<CDlgClientProgress*>(CWnd::FromHandle(dialog));
      // With the answer 1 the dialog stays hidden with an empty grid, because the results would be
      // those of the other client. The message sent below plays the menu's part when its batch has
      // ended, and it makes the dialog fill its table and appear.
      EXPECT_TRUE(progress.Waiting()) << "the menu runs its batch";
      EXPECT_FALSE(::IsWindowVisible(dialog));
      EXPECT_EQ(0, progress.Grid()->GetRowCount());
      ::SendMessage(dialog, WM_USER, kProgressBatchDone, 0);
      EXPECT_FALSE(progress.Waiting());
      EXPECT_TRUE(::IsWindowVisible(dialog));
      EXPECT_EQ(3, progress.Grid()->GetRowCount());
      PostClick(dialog, IDCANCEL);
    });
    CFK key = anna_;
    CFK previous = other;
    CPointerArray keys, rows;
    SavenoVerlauf(0, &key, &previous, &keys, &rows);
    EXPECT_EQ(1u, menu.requests.size());
  }
  {
    // A client without sessions: nothing to analyse, so no request that would never be answered.
    FakeMenu menu(1);
    const CFK lonely = Key('C', "01", "00000009");
    AddClient(lonely, "Ohne", "Termin", "Frau");
    const CFK other = anna_;
    Open(
        lonely, [](CDlgClientProgress& dialog) { EXPECT_FALSE(dialog.Waiting()); }, &other);
    EXPECT_TRUE(menu.requests.empty());
  }
  {
    // The same client as the stored results: no request at all.
    FakeMenu menu(1);
    Open(anna_, [](CDlgClientProgress& dialog) { EXPECT_FALSE(dialog.Waiting()); });
    EXPECT_TRUE(menu.requests.empty());
  }
}

TEST_F(ClientProgress, ADoubleClickOnACellShowsNoBox) {
  Open(anna_, [](CDlgClientProgress& dialog) {
    // The timer message is sent by hand right after the double click, so a box put off to that
    // timer would come up within this test and be counted.
    dialog.Grid()->OnCellDoubleClick(1, 0, nullptr, nullptr, 0);
    ::SendMessage(dialog.m_hWnd, WM_TIMER, kResultGridTimer, 0);
  });
  EXPECT_TRUE(driver_.boxes().empty());
}

// Sized taller and shorter, the dialog keeps its row of buttons at the bottom below the grid.
TEST_F(ClientProgress, TheButtonsFollowTheBottomEdgeBelowTheGrid) {
  Open(anna_, [](CDlgClientProgress& dialog) {
    CRect window;
    dialog.GetWindowRect(&window);
    // Both sizes start from the height measured before the loop, so the second pass is 40 pixels
    // below the original and not 160 above it.
    for (const int extra : {200, -40}) {
      SCOPED_TRACE(extra);
      dialog.MoveWindow(window.left, window.top, window.Width(), window.Height() + extra, TRUE);
      CRect client, grid;
      dialog.GetClientRect(&client);
      dialog.Grid()->GetWindowRect(&grid);
      dialog.ScreenToClient(&grid);
      for (const int id : {kNutrientChoiceButton, kSaveAsButton, static_cast<int>(IDCANCEL)}) {
        CRect button;
        ::GetWindowRect(::GetDlgItem(dialog.m_hWnd, id), &button);
        dialog.ScreenToClient(&button);
        EXPECT_GE(button.top, grid.bottom) << id;
        EXPECT_LE(button.bottom, client.bottom) << id;
        // Together with the check above, the button's lower edge must lie within the last 16
        // pixels of the client area.
        EXPECT_GE(button.bottom, client.bottom - 16) << id;
      }
    }
  });
}

TEST_F(ClientProgress, TheSpreadsheetGetsVerlaufTxtAsTheGoldenFileSays) {
  Open(anna_, [](CDlgClientProgress& dialog) { Click(dialog.m_hWnd, kSpreadsheetButton); });
  const fs::path file = fs::path(AliasFolder(":WORD:")) / "VERLAUF.TXT";
  const std::string golden = ReadText(fs::path(quillar_test::kFixtures) / "VERLAUF.TXT");
  // The files are compared byte for byte, including line ends. The dialog has written its file by
  // the time the click returns, so this needs no waiting; the program's record does.
  EXPECT_EQ(golden, ReadText(file));
  WaitForSpreadsheet();
  EXPECT_NE(std::string::npos, ReadText(record_).find("VERLAUF")) << "the workbook of the word folder";
}

TEST_F(ClientProgress, WideTablesKeepTwentyColumnsForTheSpreadsheetAndAllInTheSavedText) {
  // 7 personal cells, the measured value and 17 nutrients without stored values: 25 header cells.
  Select({1, 1, 1, 1, 1, 0, 0, 0});
  // These sixteen codes and the ZE of SetUp make the 17 nutrients. Just ZE has stored results, so
  // the others have missing values to write.
  for (const char* code :
       {"ZF", "ZK", "ZA", "ZO", "KA", "GJ", "MNA", "MK", "MCA", "MMG", "MFE", "VA", "VC", "VE", "VB1", "VB2"})
    KNutSetFlagAt(code, kProgressList, 1);
  const fs::path saved = fs::path(AliasFolder(":EXPORT:")) / "anna.txt";
  driver_.answer = (fs::path(AliasFolder(":EXPORT:")).string() + "/anna.txt").c_str();
  int header_cells = 0;
  Open(anna_, [&](CDlgClientProgress& dialog) {
    header_cells = static_cast<int>(dialog.ValueTable().Row(0)->m_cells.GetSize());
    Click(dialog.m_hWnd, kSpreadsheetButton);
    Click(dialog.m_hWnd, kSaveAsButton);
  });
  WaitForSpreadsheet();
  ASSERT_EQ(25, header_cells);
  const std::vector<std::string> sheet = Lines(ReadText(fs::path(AliasFolder(":WORD:")) / "VERLAUF.TXT"));
  // Six lines of preamble are followed by the heading line and one line for each of three
  // sessions. "Y:" counts those last four, and "X:" the 19 cells written per line; with the
  // closing tab a line then has 20 fields.
  ASSERT_EQ(10u, sheet.size());
  EXPECT_EQ("X:\t19", sheet[3]);
  EXPECT_EQ("Y:\t4", sheet[4]);
  // Rows longer than the twenty columns end with a tab after their last written cell.
  for (std::size_t i = 6; i < sheet.size(); ++i) {
    EXPECT_EQ(20, Fields(sheet[i])) << sheet[i];
    EXPECT_EQ('\t', sheet[i].back());
  }
  const std::string text = ReadText(saved);
  EXPECT_EQ(std::string::npos, text.find('\r'));
  const std::vector<std::string> lines = Lines(text);
  ASSERT_EQ(4u, lines.size());
  // One field fewer than the 25 header cells, but no cut at twenty columns.
  for (const std::string& line : lines) EXPECT_EQ(24, Fields(line)) << line;
  EXPECT_EQ(std::string::npos, lines[1].find("\t-")) << "a missing value is written as 0";
  EXPECT_NE(std::string::npos, lines[1].find("\t0\t"));
  EXPECT_NE(std::string::npos, driver_.proposed.str().find(".txt"));
}

TEST_F(ClientProgress, WithoutAKeyTheFileSaysVerlaufAndNothingIsSaved) {
  // A usable answer is set, so that a missing file cannot be put down to a cancelled save dialog.
  driver_.answer = (AliasFolder(":EXPORT:") + "/none.txt").c_str();
  Drive(driver_, kClientProgressTemplate, [](HWND dialog) {
    auto& progress = *static_cast<CDlgClientProgress*>(CWnd::FromHandle(dialog));
    // Both methods are called directly, which makes the test independent of whether the buttons
    // can be clicked without a client.
    progress.ExportToSpreadsheet();
    progress.SaveValueTableAs();
    PostClick(dialog, IDCANCEL);
  });
  CPointerArray keys, rows;
  // Called without Open, which always passes a key.
  SavenoVerlauf(0, nullptr, nullptr, &keys, &rows);
  WaitForSpreadsheet();
  const std::vector<std::string> sheet = Lines(ReadText(fs::path(AliasFolder(":WORD:")) / "VERLAUF.TXT"));
  ASSERT_FALSE(sheet.empty());
  // Where the client's number would stand, the file has the plain word.
  EXPECT_EQ("Klienten Nr.:\tVerlauf", sheet[0]);
  EXPECT_FALSE(fs::exists(AliasFolder(":EXPORT:") + "/none.txt"));
}

TEST_F(ClientProgress, AFileThatCannotBeWrittenIsReportedAndShortRowsGetEmptyFields) {
  const fs::path blocked = fs::path(AliasFolder(":WORD:")) / "VERLAUF.TXT";
  fs::remove_all(blocked);
  fs::create_directories(blocked);  // a folder where the file should go
  const std::string short_rows = AliasFolder(":TEMPDATEN:") + "/short.txt";
  Open(anna_, [&](CDlgClientProgress& dialog) {
    EXPECT_FALSE(dialog.WriteValueTable((AliasFolder(":WORD:") + "/VERLAUF.TXT").c_str(), true));
    // The last session row loses its last cell.
    ProgressRow* last = dialog.ValueTable().Row(dialog.ValueTable().Rows() - 1);
    // The row holds pointers, so the cell is deleted first and its entry removed right after; an
    // entry left behind would point to freed memory when the table is written.
    delete ProgressTable::Cell(last, ProgressTable::Cells(last) - 1);
    last->m_cells.RemoveAt(ProgressTable::Cells(last) - 1);
    EXPECT_TRUE(dialog.WriteValueTable(short_rows.c_str(), false));
    EXPECT_TRUE(::IsWindow(dialog.m_hWnd)) << "the dialog goes on";
  });
  // The folder is removed again so that it does not block the file for whatever is written there
  // next.
  fs::remove_all(blocked);
  ASSERT_EQ(1u, driver_.boxes().size());
  EXPECT_STREQ(KTGetLastErrText(), driver_.boxes()[0].text.c_str());
  EXPECT_NE(std::string::npos, driver_.boxes()[0].text.str().find("VERLAUF.TXT"));
  const std::vector<std::string> lines = Lines(ReadText(short_rows));
  ASSERT_EQ(4u, lines.size());
  // The short row is filled up to the width of the heading line, so the columns stay aligned for a
  // reader of the file.
  EXPECT_EQ(Fields(lines[0]), Fields(lines[3]));
  EXPECT_EQ('\t', lines[3].back()) << "the missing cell is an empty field";
}

TEST_F(ClientProgress, TheMeasuredValueChoiceAddsItsColumnsAndCancelChangesNothing) {
  Select({0, 0, 0, 0, 0, 0, 0, 0});
  // The answers are used in this order: the first opening of the choice ticks a value and
  // confirms, the second ticks another and cancels. They must be queued before Open, since the
  // clicks inside it open the choice.
  driver_.Expect(kMeasuredChoiceTemplate).Click(4377).Click(IDOK);
  driver_.Expect(kMeasuredChoiceTemplate).Click(4426).Click(IDCANCEL);
  std::vector<std::vector<std::string>> headings;
  Open(anna_, [&](CDlgClientProgress& dialog) {
    headings.push_back(Headings(dialog));
    Click(dialog.m_hWnd, kMeasuredChoiceButton);
    headings.push_back(Headings(dialog));
    Click(dialog.m_hWnd, kMeasuredChoiceButton);
    headings.push_back(Headings(dialog));
  });
  ASSERT_EQ(3u, headings.size());
  EXPECT_EQ(headings[0].size() + 1, headings[1].size());
  // With nothing else selected, the weight column comes directly after session and date and before
  // the measured value.
  EXPECT_EQ(T(5039263), headings[1][2]);
  EXPECT_EQ(headings[1], headings[2]);
  LONG s[8] = {};
  // Read after Open has returned, so it shows that the confirmed choice outlives the dialog. Entry
  // 2 is the weight, in the order Select uses.
  KTGetProgressSelection(&s[0], &s[1], &s[2], &s[3], &s[4], &s[5], &s[6], &s[7]);
  EXPECT_EQ(1, s[2]) << "kept when the dialog closes";
}

namespace {

// Copies the codes out while the dialog is open, as the list belongs to it. A dialog without a
// list gives an empty vector.
std::vector<std::string> CandidateCodes(const CDlgClientProgress& dialog) {
  std::vector<std::string> codes;
  if (const CPointerArray* candidates = dialog.Candidates())
    for (int i = 0; i < candidates->GetSize(); ++i)
      codes.push_back(static_cast<const ProgressCell*>(candidates->GetAt(i))->m_text.str());
  return codes;
}

bool Has(const std::vector<std::string>& codes, const char* code) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// Ids for the nutrient choice: its dialog template, the list box of nutrients that can be taken,
// and the button that moves the marked ones over.
constexpr int kNutrientConfig = 104;
constexpr int kAvailableNutrients = 1021;
constexpr int kMoveIn = 1023;

}  // namespace

TEST_F(ClientProgress, TheNutrientsOfferedAreThoseOfEverySessionsProfileWithTheirShares) {
  // The candidates come from the rating profiles of the sessions, so the modules are installed
  // before the dialog opens.
  morvax_test::InstallModulesRatingEnergy();
  std::vector<std::string> codes;
  Open(anna_, [&](CDlgClientProgress& dialog) {
    dialog.BuildNutrientCandidates();
    codes = CandidateCodes(dialog);
  });
  ASSERT_TRUE(Has(codes, "ZF")) << "the default profile rates fat";
  // The shares of energy are offered along with the nutrients, and GGJJ has to be there exactly
  // when GJ is.
  EXPECT_TRUE(Has(codes, "GBF"));
  EXPECT_TRUE(Has(codes, "PBF"));
  EXPECT_EQ(Has(codes, "GJ"), Has(codes, "GGJJ"));
  // Compares each neighbouring pair by id, not by code, as the alphabetical order of the codes is
  // a different one.
  for (std::size_t i = 1; i < codes.size(); ++i)
    EXPECT_LE(KNutMakeId(codes[i - 1].c_str()), KNutMakeId(codes[i].c_str())) << "sorted by nutrient id";

  // A client without sessions has no list, and the nutrient choice says how to repair the sessions.
  const CFK lonely = Key('C', "01", "00000009");
  AddClient(lonely, "Ohne", "Termin", "Frau");
  Open(lonely, [&](CDlgClientProgress& dialog) {
    Click(dialog.m_hWnd, kNutrientChoiceButton);
    EXPECT_EQ(nullptr, dialog.Candidates());
  });
  ASSERT_FALSE(driver_.boxes().empty());
  EXPECT_EQ(0u, driver_.boxes().back().text.str().find("Keine Inhaltsstoffliste vorhanden."));
}

TEST_F(ClientProgress, AnEnergyShareWithoutTheTotalEnergyIsReportedAndTheTableStillRefreshed) {
  morvax_test::InstallModulesRatingEnergy();
  std::vector<std::string> before, after, cancelled;
  driver_.Expect(kNutrientConfig)
      .Then([](HWND config) {
        const HWND list = ::GetDlgItem(config, kAvailableNutrients);
        const int count = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
          char text[256] = {};
          ::SendMessage(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
          // The list shows names and not codes, so the entry is found by the name of PBF. Marking
          // it changes nothing yet; the button clicked next moves it over.
          if (std::string(text) == KNutName("PBF")) ::SendMessage(list, LB_SETSEL, TRUE, i);
        }
      })
      .Click(kMoveIn)
      .Click(IDOK);
  driver_.Expect(kNutrientConfig).Click(IDCANCEL);
  Open(anna_, [&](CDlgClientProgress& dialog) {
    before = Headings(dialog);
    Click(dialog.m_hWnd, kNutrientChoiceButton);
    after = Headings(dialog);
    Click(dialog.m_hWnd, kNutrientChoiceButton);
    cancelled = Headings(dialog);
  });
  std::string texts;
  for (const auto& box : driver_.boxes()) texts += box.text.str() + "\n";
  // One box for two openings: the confirmed choice reports the share that lacks the total energy,
  // the cancelled one reports nothing. All texts are joined above to show what came up if the
  // count is wrong.
  ASSERT_EQ(1u, driver_.boxes().size()) << texts;
  EXPECT_NE(std::string::npos, driver_.boxes()[0].text.str().find(std::string("\"") + KNutName("PBF") + "\""));
  EXPECT_NE(std::string::npos, driver_.boxes()[0].text.str().find(KNutName("GJZB")));
  // The report does not undo the choice: the column is added and the flag stays set.
  EXPECT_EQ(before.size() + 1, after.size()) << "refreshed with the share's column";
  EXPECT_EQ(after, cancelled) << "Cancel changes nothing";
  EXPECT_EQ(1, KNutGetFlagAt("PBF", kProgressList));
}

TEST_F(ClientProgress, TheNutrientChoicesExtraButtonOpensTheMeasuredValues) {
  morvax_test::InstallModulesRatingEnergy();
  // Control 3 is the extra button of the nutrient choice. It leads to the measured values, for
  // which the second answer is waiting.
  driver_.Expect(kNutrientConfig).Click(3);
  driver_.Expect(kMeasuredChoiceTemplate).Click(4426).Click(IDOK);
  std::vector<std::string> headings;
  Drive(driver_, kClientProgressTemplate, [&](HWND dialog) {
    Click(dialog, kNutrientChoiceButton);
    PostClick(dialog, IDCANCEL);
  });
  CFK key = anna_;
  CPointerArray keys, rows;
  SavenoVerlauf(0, &key, &key, &keys, &rows);
  // An answer left over would mean that one of the two dialogs did not open.
  EXPECT_TRUE(driver_.Unused().empty()) << "the measured values were chosen";
  LONG s[8] = {};
  KTGetProgressSelection(&s[0], &s[1], &s[2], &s[3], &s[4], &s[5], &s[6], &s[7]);
  EXPECT_EQ(1, s[0]) << "the age chosen there";
}

// "Verlaufskurven als Diagramm..." as the counsellor sees it: the spreadsheet program gets the workbook the Word
// folder ships, filled with the table the dialog wrote, in the export folder named after the client; the
// office suite shows the table with German numbers and the curves drawn through its values.
TEST_F(ClientProgress, TheCurvesButtonOpensTheWorkbookWithTheTableAndItsCurves) {
  const std::string missing = quillar_test::MissingOfficeTools();
  if (!missing.empty()) GTEST_SKIP() << "not installed: " << missing;
  // Puts the workbook into the Word folder before the button is clicked, so the program is given a
  // filled copy of it from the export folder.
  ASSERT_EQ(1, InstallWordLetters()) << "the Word folder of a new data root";
  Open(anna_, [](CDlgClientProgress& dialog) { Click(dialog.m_hWnd, kSpreadsheetButton); });
  WaitForSpreadsheet();
  std::string workbook = ReadText(record_);
  // The script ends each argument with a newline, which is taken off to leave the bare path.
  if (!workbook.empty() && workbook.back() == '\n') workbook.pop_back();
  EXPECT_EQ(fs::path(AliasFolder(":EXPORT:")) / "VERLAUF C 01 00000001.xlsx", framework::HostPath(workbook));
  const std::string pdf =
      quillar_test::ConvertToPdf(framework::HostPath(workbook), AliasFolder(":TEMPDATEN:") + "/office");
  ASSERT_FALSE(pdf.empty()) << "the office suite did not convert " << workbook;
  EXPECT_FALSE(quillar_test::KeepPage(pdf, "workbooks/verlauf_table", 1).empty());
  EXPECT_FALSE(quillar_test::KeepPage(pdf, "workbooks/verlauf_curves", 2).empty());
  const std::string table = quillar_test::PdfText(pdf, 1);
  for (const char* shown : {"Verlaufskurven f\xC3\xBCr Klientin Frau Anna Meier", "Klienten Nr.: C 01 00000001",
                            "Gewicht [kg]", "Bauchumfang [cm]", "01.02.2010", "68,5", "88,3", "1,75"})
    EXPECT_NE(std::string::npos, table.find(shown)) << shown << "\n" << table;
  const std::string curves = quillar_test::PdfText(pdf, 2);
  for (const char* shown : {"Verlaufskurven", "Datum", "Gewicht [kg]", "Bauchumfang [cm]", "01.03.2010"})
    EXPECT_NE(std::string::npos, curves.find(shown)) << shown << "\n" << curves;
  // German numbers have a decimal comma, so a number found with a point would have escaped the
  // formatting.
  EXPECT_EQ(std::vector<std::string>{}, quillar_test::PointNumbers(quillar_test::PdfWords(pdf))) << "German numbers";
  // The second and third value columns' curves (their colours) pass through their values; a value the table
  // does not hold is missed.
  const std::string folder = AliasFolder(":TEMPDATEN:");
  // Height is the first value column, so this colour belongs to the weight and the next one to the
  // measured value. An empty result means that the curve passes through all the points given.
  EXPECT_EQ("", quillar_test::CurveMisses(pdf, 2, 0xFF420E,
                                          {{"01.01.2010", 70}, {"01.02.2010", 68.5}, {"01.03.2010", 67}}, folder));
  EXPECT_EQ("", quillar_test::CurveMisses(pdf, 2, 0xFFD320,
                                          {{"01.01.2010", 90}, {"01.02.2010", 88.25}, {"01.03.2010", 86}}, folder));
  // The counter-check: the weight curve is nowhere near 40 on that date, so a comparison that
  // accepted everything would fail here.
  EXPECT_NE("", quillar_test::CurveMisses(pdf, 2, 0xFF420E, {{"01.02.2010", 40}}, folder));
  EXPECT_NE(std::string::npos, quillar_test::PdfText(pdf, 3).find("Verlaufskurven")) << "the curves in depth";
}
