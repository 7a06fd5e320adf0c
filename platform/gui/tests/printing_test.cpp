// Printer DCs writing PDF files, checked with the poppler tools.

#include "gui/printing.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include "win/folders.h"
#include "win/interaction.h"

namespace {

// Waits up to 20 seconds for the tool and answers its standard output. A tool that cannot start or
// does not finish in time gives a null string, which PageCount turns into -1.
QString Run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(20000)) return QString();
  return QString::fromUtf8(process.readAllStandardOutput());
}

int PageCount(const QString& pdf) {
  // mid(6) skips the six characters of "Pages:". -1 stands for no such line and can never equal an
  // expected count.
  for (const QString& line : Run("pdfinfo", {pdf}).split('\n'))
    if (line.startsWith("Pages:")) return line.mid(6).trimmed().toInt();
  return -1;
}

QString PageText(const QString& pdf, int page) {
  // The same number for first and last page limits the output to one page, counted from 1. The
  // closing "-" sends the text to standard output, where Run collects it.
  return Run("pdftotext", {"-f", QString::number(page), "-l", QString::number(page), pdf, "-"});
}

TEST(Printing, APrinterDCWritesEachPageIntoThePdfFile) {
  HDC printer = CreateDC(nullptr, kPdfPrinterName, nullptr, nullptr);
  ASSERT_NE(nullptr, printer);
  CDC dc;
  ASSERT_TRUE(dc.Attach(printer));
  EXPECT_TRUE(dc.IsPrinting());
  EXPECT_EQ(600, dc.GetDeviceCaps(LOGPIXELSX));
  EXPECT_EQ(600, dc.GetDeviceCaps(LOGPIXELSY));
  // 210 / 25.4 * 600 = 4960.6 and 297 / 25.4 * 600 = 7015.7; the tolerance of 5 leaves room for
  // rounding.
  EXPECT_NEAR(4961, dc.GetDeviceCaps(PHYSICALWIDTH), 5);  // A4 at 600 dpi
  EXPECT_NEAR(7016, dc.GetDeviceCaps(PHYSICALHEIGHT), 5);
  // The printable width equals the sheet width, so drawing coordinates start at the paper's edge.
  EXPECT_EQ(dc.GetDeviceCaps(PHYSICALWIDTH), dc.GetDeviceCaps(HORZRES));
  EXPECT_EQ(210, dc.GetDeviceCaps(HORZSIZE));

  ASSERT_TRUE(win::EnsureFolder(win::DataRoot()));
  const std::string path = win::DataRoot() + "/Wochenplan.pdf";
  DOCINFO nowhere;
  nowhere.lpszDocName = "Wochenplan";
  nowhere.lpszOutput = "/nonexistent-folder/x.pdf";
  // A failed start must leave the DC usable, because the real document is started on the same one
  // next.
  EXPECT_EQ(SP_ERROR, dc.StartDoc(&nowhere));
  DOCINFO document;
  document.lpszDocName = "Wochenplan";
  document.lpszOutput = path.c_str();
  ASSERT_GT(dc.StartDoc(&document), 0);
  CFont font;
  // The size is in tenths of a point, so 120 is 12 points, or 12 / 72 * 600 = 100 pixels on this
  // DC. Without the DC the font would not be scaled to the printer's resolution.
  font.CreatePointFont(120, "Arial", &dc);
  for (const char* word : {"Montag", "Dienstag"}) {
    ASSERT_GT(dc.StartPage(), 0);
    dc.Rectangle(500, 500, 2500, 900);
    CFont* old = dc.SelectObject(&font);
    dc.TextOut(600, 600, word);
    // The font is declared after the DC and so destroyed before it; selecting the old one back
    // keeps the DC from holding a dead font.
    dc.SelectObject(old);
    ASSERT_GT(dc.EndPage(), 0);
  }
  ASSERT_GT(dc.EndDoc(), 0);

  // A document given up leaves no file behind.
  const std::string given_up = win::DataRoot() + "/Abgebrochen.pdf";
  document.lpszOutput = given_up.c_str();
  ASSERT_GT(dc.StartDoc(&document), 0);
  dc.StartPage();
  dc.TextOut(600, 600, "halb");
  EXPECT_GT(dc.AbortDoc(), 0);
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(given_up)));
  dc.DeleteDC();

  const QString pdf = QString::fromStdString(path);
  ASSERT_TRUE(QFileInfo::exists(pdf));
  EXPECT_EQ(2, PageCount(pdf));
  EXPECT_TRUE(PageText(pdf, 1).contains("Montag"));
  // Checking for the absent word as well shows that the two pages are kept apart, not just that
  // both words are somewhere in the file.
  EXPECT_FALSE(PageText(pdf, 1).contains("Dienstag"));
  EXPECT_TRUE(PageText(pdf, 2).contains("Dienstag"));
}

TEST(Printing, WithoutADisplayThePrintDialogAnswersOkWithAPdfInThePrintFolder) {
  // Headless mode lets DoModal answer without a user, so the test cannot hang on a dialog.
  win::SetHeadless(true);
  CPrintDialog dialog(FALSE, PD_ALLPAGES | PD_RETURNDC | PD_NOSELECTION);
  ASSERT_EQ(IDOK, dialog.DoModal());
  EXPECT_TRUE(dialog.PrintAll());
  CDC* dc = CDC::FromHandle(dialog.GetPrinterDC());
  ASSERT_NE(nullptr, dc);
  ASSERT_TRUE(dc->IsPrinting());
  // A document name never leads out of the print folder.
  ASSERT_GT(dc->StartDoc("../Rezept: Apfel/Birne"), 0);
  ASSERT_GT(dc->StartPage(), 0);
  dc->TextOut(300, 300, "Rezept");
  dc->EndPage();
  ASSERT_GT(dc->EndDoc(), 0);

  const QString folder = QString::fromStdString(win::DataRoot() + "/PRINT");
  const QStringList files = QDir(folder).entryList(QDir::Files);
  // The leading dots are dropped, and each slash and the colon become an underscore. The list must
  // match exactly, so the folder has to be empty of other files when the test starts.
  ASSERT_EQ(QStringList{"_Rezept_ Apfel_Birne.pdf"}, files);
  EXPECT_EQ(1, PageCount(folder + "/" + files[0]));
  EXPECT_TRUE(PageText(folder + "/" + files[0], 1).contains("Rezept"));

  // A second print of the same document keeps the first.
  ASSERT_GT(dc->StartDoc("../Rezept: Apfel/Birne"), 0);
  dc->StartPage();
  dc->EndPage();
  dc->EndDoc();
  EXPECT_EQ(2, QDir(folder).entryList(QDir::Files).size());
}

// Print Setup's printer and orientation start every later print dialog and default printer; the file and
// the copies stay with one print.
TEST(Printing, TheProcessPrinterStartsEveryPrintDialog) {
  win::SetHeadless(true);
  PrinterChoice landscape;
  landscape.landscape = true;
  landscape.output_file = "elsewhere.pdf";
  landscape.copies = 3;
  // This choice is shared by the whole process and holds until it is set again.
  gui::SetProcessPrinter(landscape);
  CPrintDialog dialog(FALSE, PD_ALLPAGES | PD_RETURNDC | PD_NOSELECTION);
  ASSERT_EQ(IDOK, dialog.DoModal());
  EXPECT_TRUE(dialog.Choice().landscape);
  EXPECT_TRUE(dialog.Choice().output_file.IsEmpty());
  EXPECT_EQ(1, dialog.GetCopies());
  CDC* dc = CDC::FromHandle(dialog.GetPrinterDC());
  ASSERT_NE(nullptr, dc);
  // The orientation has to reach the DC too, not only the dialog's choice: a landscape page is
  // wider than it is high.
  EXPECT_GT(dc->GetDeviceCaps(HORZRES), dc->GetDeviceCaps(VERTRES));
  CPrintDialog defaults(FALSE, PD_RETURNDC);
  defaults.GetDefaults();
  EXPECT_TRUE(defaults.Choice().landscape);

  // A default choice brings portrait back, and it also keeps the landscape setting from reaching
  // tests that run later in the process.
  gui::SetProcessPrinter(PrinterChoice{});
  CPrintDialog portrait(FALSE, PD_RETURNDC);
  portrait.GetDefaults();
  EXPECT_FALSE(portrait.Choice().landscape);
  EXPECT_STREQ(kPdfPrinterName, portrait.Choice().printer.c_str());
}

}  // namespace
