/*
 * Checks the path from an error code or an exception to the title and text of the last error
 * report. E0 to E3 record a report from a module, a function, a code and up to three texts;
 * KTGetLastErrText and KTGetLastErrTitle read it back. Exceptions take the same path after being
 * mapped to a code, either by a direct call or through the reporter that the export guard calls.
 * The last report is shared state that each new report replaces, so a test must read it before it
 * causes the next one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>

#include "framework/ansi_literal.h"
#include "framework/exceptions.h"
#include "tamsil/tamsil.h"
#include "text/error_report.h"
#include "text/report_exception.h"
#include "win/export_guard.h"
#include "win/interaction.h"

namespace {

// One row of the table below: the arguments for E3 and the complete message they must give.
struct ReportCase {
  LONG code;
  const char* text1;
  const char* text2;
  const char* text3;
  const char* message;
};

// Returns the message as a std::string, so that it no longer depends on the shared last report
// when the next row is recorded.
std::string MessageOf(LONG code, const char* text1, const char* text2, const char* text3) {
  E3("KALIAS", "CAlias::SetAlias", code, text1, text2, text3);
  return KTGetLastErrText();
}

}  // namespace

TEST(ErrorReport, ComposesTheMessageOfEachCodeRange) {
  // The code picks the sentence and the texts fill it. In the database and file ranges an empty
  // text drops its label as well: code 68 with an empty third text ends after the index name,
  // without ", Position". The fallback for unknown codes keeps its labels, so 2001 still shows
  // "Info2=, Info3=". Code 0 joins the three texts and says "Kein Fehler (0)" only when all are
  // empty. The rows -3, 99 and 150 probe numbers that have no command name of their own.
  const ReportCase cases[] = {
      {0, "", "", "", "Kein Fehler (0)"},
      {0, "a", "b", "c", "abc"},
      {52, "KUNDE.DB", "", "", "Datenbankfehler bei 'open' in Tabelle KUNDE.DB"},
      {52, "KUNDE.DB", "3", "x", "Datenbankfehler bei 'open' in Tabelle KUNDE.DB, Position 3x"},
      {68, "KUNDE.DB", "Name_Single_Index", "7",
       "Datenbankfehler bei 'switchIndex' in Tabelle KUNDE.DB, Index Name_Single_Index, Position 7"},
      {68, "KUNDE.DB", "Name_Single_Index", "",
       "Datenbankfehler bei 'switchIndex' in Tabelle KUNDE.DB, Index Name_Single_Index"},
      {55, "T.DB", "Meier", "2", "Datenbankfehler bei 'qLocate' in Tabelle T.DB, Suchbegriff Meier, Position 2"},
      {-3, "T.DB", "", "", "Datenbankfehler bei 'unbekannter Befehl' in Tabelle T.DB"},
      {99, "T.DB", "", "", "Datenbankfehler bei 'unbekannter Befehl' in Tabelle T.DB"},
      {103, "A.TXT", "", "", "Dateifehler bei 'open' in Datei A.TXT"},
      {107, "A.TXT", "12", "", "Dateifehler bei 'writeString' in Datei A.TXT, Position 12"},
      {150, "A.TXT", "", "", "Dateifehler bei 'unbekannter Befehl' in Datei A.TXT"},
      {108, "B.QLS", "", "",
       "Sicherung nicht vollständig geschrieben. Wahrscheinlich ist kein Speicherplatz auf dem Sicherungs- oder "
       "Exportmedium.' in Datei B.QLS"_ansi},
      {207, "", "", "", "Fehlermeldung der Borland Database Engine: "},
      {206, "T.DB", "K1", "", "Kann in Tabelle T.DB Schlüssel K1 nicht finden."_ansi},
      {208, "x", "", "", "Index schließenx"_ansi},
      {301, "A", "B", "C", "Fehler des 'fileSystem' bei 'copy from A to B'C"},
      {300, "", "", "", "Fehler des 'fileSystem' bei 'clearDirLock'"},
      {399, "p", "", "", "Fehler des 'fileSystem' bei ''p"},
      {500, "a", "b", "c", "Unbekannter Fehler (500): Info1=a, Info2=b, Info3=c."},
      {1100, "", "", "", "Eine MFC-Ausnahme 'Out-of-memory' wurde geworfen."},
      {1415, "", "", "", "Eine MFC-Ausnahme 'File: The end of file was reached.' wurde geworfen."},
      {1600, "abc", "42", "", "Eine MFC-Ausnahme 'Test: abc Code=42' wurde geworfen."},
      {1999, "", "", "", "Eine MFC-Ausnahme 'unbekannte Ausnahme' wurde geworfen."},
      {2002, "X.DLL", "", "",
       "Dynamisches Linken: Bei Datei 'X.DLL' meldet die WIN31-API-function 'LoadLibrary': File was not found."},
      {2026, "P.EXE", "", "",
       "Dynamisches Linken: Bei 'P.EXE' meldet die WIN31-API-function 'WinExec': File was not found."},
      {2001, "a", "", "", "Unbekannter Fehler (2001): Info1=a, Info2=, Info3=."},
      {2051, "Y.DLL", "", "", "Dynamisches Linken: Schwerer Fehler: Doppeltes HINSTANCE-handle in der Datei 'Y.DLL'."},
      {2104, "F", "1", "2", "Datei 'F': Falsche Infoblock-Version! Gefunden: 1, Gewünscht: 2."_ansi},
      {2101, "", "", "", "Unbekannter Fehler (2101): Info1=, Info2=, Info3=."},
      {2400, "WORD", "Quillar1.INI", "", "Alias WORD in Datei Quillar1.INI nicht gefunden!"},
      {3005, "datei", "", "", "Fehler von ZIP (3005)datei"},
      {3350, "", "", "", "Warnung von ZIP (3350)"},
      {3715, "", "", "", "CRC-Fehler"},
      {3002, "", "", "", ".ZIP Archiv ist fehlerhaft oder die Datei isr kein .ZIP Archive."},
      {4002, "x", "3", "F", "Syntaxfehler bei x in Zeile 3 von Datei F!"},
      {4009, "", "", "", "Unbekannter Fehler (4009): Info1=, Info2=, Info3=."},
      {9000001, "17", "", "", "Fehler-Nr.: L17, melden Sie dies der Hotline."},
      {84000020, "a", "", "", "Unbekannter Fehler (84000020): Info1=a, Info2=, Info3=."},
  };
  // The code is added to the failure output because many messages differ in only a few words.
  for (const ReportCase& c : cases)
    EXPECT_EQ(std::string(c.message), MessageOf(c.code, c.text1, c.text2, c.text3)) << "code " << c.code;
}

TEST(ErrorReport, TitleNamesModuleAndFunction) {
  // The title joins module and function with "::" and leaves the function name whole, even though
  // it contains "::" itself.
  E2("KALIAS", "CAlias::SetAlias", 2400, "WORD", "Quillar1.INI");
  EXPECT_STREQ("Fehler in KALIAS::CAlias::SetAlias", KTGetLastErrTitle());
}

TEST(ErrorReport, ShorterCallsPassEmptyTexts) {
  // E0, E1 and E2 give the same messages as E3 with empty strings for the texts they lack; compare
  // the rows for codes 0 and 52 above.
  E0("M", "f", 0);
  EXPECT_STREQ("Kein Fehler (0)", KTGetLastErrText());
  E1("M", "f", 52, "KUNDE.DB");
  EXPECT_STREQ("Datenbankfehler bei 'open' in Tabelle KUNDE.DB", KTGetLastErrText());
  E2("M", "g", 2401, "C:\\X", "");
  EXPECT_STREQ("Verzeichnis C:\\X existiert nicht!", KTGetLastErrText());
  EXPECT_STREQ("Fehler in M::g", KTGetLastErrTitle());
}

TEST(ErrorReport, InsertsTextsWithPercentSignsAsTheyAre) {
  // Code 0 only joins its texts, so a percent sign that was read as a format directive would show
  // up at once: "%n" would write to memory and "%s" would take an argument that is not there.
  E3("M", "f", 0, "%s%d", "%ld", "%n");
  EXPECT_STREQ("%s%d%ld%n", KTGetLastErrText());
}

TEST(ErrorReport, CutsAnOverlongMessageAt1023Bytes) {
  const std::string long_text(3000, 'x');
  E1("M", "f", 52, long_text.c_str());
  const std::string message = KTGetLastErrText();
  // The ASSERT stops the test here on a wrong length, before substr looks at the content.
  ASSERT_EQ(1023u, message.size());
  // The fixed part up to "Tabelle " is 38 characters, so the first 41 end with three of the x. The
  // cut falls at the end of the message, and 985 of the 3000 x remain.
  EXPECT_EQ(std::string("Datenbankfehler bei 'open' in Tabelle xxx"), message.substr(0, 41));
}

TEST(ErrorReport, NullTextsCountAsEmpty) {
  E3("M", "f", 0, nullptr, nullptr, nullptr);
  EXPECT_STREQ("Kein Fehler (0)", KTGetLastErrText());
}

TEST(ReportException, MapsFrameworkExceptionsToTheirCodes) {
  // Pointers to the base class let one table hold every exception type; the mapping has to work
  // from the run-time type, since it receives only a CException reference.
  struct Case {
    const CException* exception;
    LONG code;
  };
  const CMemoryException memory;
  const CNotSupportedException not_supported;
  const CArchiveException archive_none(CArchiveException::none);
  const CArchiveException archive_schema(CArchiveException::badSchema);
  // 9, like the -1 and 15 below, lies outside the known causes and must fall back to the base code
  // of its class.
  const CArchiveException archive_odd(9);
  const CFileException file_none(CFileException::none);
  const CFileException file_end(CFileException::endOfFile);
  const CFileException file_odd(-1);
  const CArchiveException archive_negative(-1);
  const CFileException file_beyond(15);
  // A class of another library derived from a file exception still reports as one.
  struct CCopyFileException : CFileException {
    CCopyFileException() : CFileException(CFileException::accessDenied) {}
  };
  const CCopyFileException derived;
  const CResourceException resource;
  const CTestException own("abc", 42);
  const CUserException user;
  // For archive and file exceptions the code is the base plus one plus the cause: badSchema is 7
  // and gives 1300 + 1 + 7 = 1308, endOfFile is 14 and gives 1415. The base itself, 1300 or 1400,
  // is left for causes outside the range, which is why cause none gives 1301 and not 1300.
  const Case cases[] = {{&memory, 1100},       {&not_supported, 1200},
                        {&archive_none, 1301}, {&archive_schema, 1308},
                        {&archive_odd, 1300},  {&archive_negative, 1300},
                        {&file_none, 1401},    {&file_end, 1415},
                        {&file_odd, 1400},     {&file_beyond, 1400},
                        {&derived, 1406},      {&resource, 1500},
                        {&own, 1600},          {&user, 1000}};
  for (const Case& c : cases) EXPECT_EQ(c.code, tamsil::ExceptionErrorCode(*c.exception));

  tamsil::ReportException("Pelgra.DLL", "ShowRelationNutDisplayCEx", own);
  EXPECT_STREQ("Eine MFC-Ausnahme 'Test: abc Code=42' wurde geworfen.", KTGetLastErrText());
  EXPECT_STREQ("Fehler in Pelgra.DLL::ShowRelationNutDisplayCEx", KTGetLastErrTitle());

  // The quotes are part of the name passed in and appear unchanged in the title.
  tamsil::ReportException("Tamsil.DLL", "\"KTGetAliasPath\"", file_end);
  EXPECT_STREQ("Eine MFC-Ausnahme 'File: The end of file was reached.' wurde geworfen.", KTGetLastErrText());
  EXPECT_STREQ("Fehler in Tamsil.DLL::\"KTGetAliasPath\"", KTGetLastErrTitle());
}

TEST(ErrorReport, ExportedReportExceptionRecordsTheExceptionUnderTheCallersNames) {
  const CArchiveException archive(CArchiveException::endOfFile);
  ReportException("Kulbra.DLL", "KDFoodStuffFilterSavePool", &archive);
  EXPECT_STREQ("Fehler in Kulbra.DLL::KDFoodStuffFilterSavePool", KTGetLastErrTitle());
  EXPECT_STREQ("Eine MFC-Ausnahme 'Serialization: Reached end of file while reading an object.' wurde geworfen.",
               KTGetLastErrText());
  // A null exception is accepted and still records a report, with "Unspecified" in place of a
  // description.
  ReportException("Kulbra.DLL", "X", nullptr);
  EXPECT_STREQ("Eine MFC-Ausnahme 'Unspecified' wurde geworfen.", KTGetLastErrText());
}

TEST(ErrorReport, AnExceptionCaughtByTheExportGuardBecomesTheErrorReportOfItsKind) {
  // The thrower is a function and not an exception object, so that each row throws its exact type
  // inside the guard.
  struct GuardCase {
    std::function<void()> thrower;
    const char* message;
  };
  const GuardCase cases[] = {
      {[] { throw CMemoryException(); }, "Eine MFC-Ausnahme 'Out-of-memory' wurde geworfen."},
      {[] { throw std::bad_alloc(); }, "Eine MFC-Ausnahme 'Out-of-memory' wurde geworfen."},
      {[] { throw CFileException(CFileException::endOfFile); },
       "Eine MFC-Ausnahme 'File: The end of file was reached.' wurde geworfen."},
      {[] { throw CTestException("Bit Eval Error: x", 7); },
       "Eine MFC-Ausnahme 'Test: Bit Eval Error: x Code=7' wurde geworfen."},
  };
  // The guard reports through this hook. It is set back to nullptr at the end so that later tests
  // don't inherit it.
  win::SetExportFailureReporter(tamsil::ReportExportException);
  for (const GuardCase& c : cases) {
    // The third argument is the result the guard gives on failure. The lambda's own 0 would show
    // that the exception had not come through.
    EXPECT_EQ(-1, win::GuardExport("Test.DLL", "Export", -1, [&]() -> int {
      c.thrower();
      return 0;
    }));
    EXPECT_STREQ(c.message, KTGetLastErrText());
  }
  win::SetExportFailureReporter(nullptr);
}

// A display that fails while it shows a box: the failure inside an export of the library.
class FailingSink : public win::InteractionSink {
 public:
  // Throwing from the sink puts the failure deep inside an export, without the library needing a
  // test hook of its own.
  int MessageBox(const win::MessageBoxRequest&) override { throw CMemoryException(); }
  int ModalDialog(const win::DialogRequest&) override { throw CMemoryException(); }
};

TEST(ErrorReport, AnExportThatFailsInsideGivesItsFailureResultAndReportsUnderItsName) {
  FailingSink sink;
  win::ScopedInteractionSink scope(sink);
  win::SetExportFailureReporter(tamsil::ReportExportException);
  // 30000000 belongs to no known project, so T tries to show a message box; the sink throws, and
  // the guard around T turns that into the empty text.
  EXPECT_STREQ("", T(30000000)) << "an unknown project shows a box, which fails";
  win::SetExportFailureReporter(nullptr);
  // The report outlives the hook, so it can be read after the reporter is removed.
  EXPECT_STREQ("Fehler in Tamsil.DLL::\"T\"", KTGetLastErrTitle());
  EXPECT_STREQ("Eine MFC-Ausnahme 'Out-of-memory' wurde geworfen.", KTGetLastErrText());
}
