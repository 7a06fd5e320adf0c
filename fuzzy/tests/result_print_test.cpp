// The header and footer markup: lines into runs, fonts, measuring and drawing; and the result's print job
// into PDF files read back with pdfinfo and pdftotext.

#include "print/result_print.h"

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/arrays/growable_arrays.h"
#include "gui/printing.h"
#include "gui_display/application.h"
#include "memory_canvas.h"
#include "morvax/morvax.h"
#include "print/markup.h"
#include "result_fixture.h"
#include "result_window/result_window.h"
#include "test_paths.h"
#include "win/folders.h"
#include "win/profile.h"

using namespace result_test;

namespace {

// A run copied into plain values, so that a whole line can be turned into one string and compared
// in a single check. Style flags are kept as the numbers the markup parser stored.
struct RunText {
  std::string text;
  int bold, italic, size, alignment;
  COLORREF color;
  std::string face;
};

// Copies each run's text and face into strings of its own, so the result no longer depends on the
// line it came from.
std::vector<RunText> Runs(const CMarkupLine& line) {
  std::vector<RunText> runs;
  for (const auto& run : line.runs())
    runs.push_back({run->text.c_str(), run->style.bold, run->style.italic, run->style.size, run->style.alignment,
                    run->style.color, run->style.face.c_str()});
  return runs;
}

// Writes the runs one after the other without a separator, so a line without runs gives an empty
// string. A run without a face still ends in a space before the bracket, as in "[x|b1 i0 s0 a0
// c000000 ]".
std::string Describe(const std::vector<RunText>& runs) {
  std::string text;
  for (const RunText& r : runs) {
    char one[200];
    // The colour is printed as the COLORREF number, whose lowest byte is red. Markup writes red
    // first, so COLOR=FF0000 shows up here as c0000ff.
    std::snprintf(one, sizeof one, "[%s|b%d i%d s%d a%d c%06lx %s]", r.text.c_str(), r.bold, r.italic, r.size,
                  r.alignment, static_cast<unsigned long>(r.color), r.face.c_str());
    text += one;
  }
  return text;
}

// A tag left open carries on into the next line: "<b>x" makes the "y" of the following line bold
// as well. An unknown tag puts a bold "<Syntax error>" run of size 12 in its place and the old
// style goes on after it, while a tag without its closing bracket is dropped. Sizes and colours
// that can't be read, such as "SIZE=" or "#FF0000", end up as 0.
TEST(PrintMarkup, LinesBecomeRunsOfOneStyleEach) {
  // Each block of lines is parsed with one style, as a print job does.
  struct Case {
    std::vector<const char*> lines;
    std::vector<std::string> runs;  // per line
  } cases[] = {
      {{"Page <B>bold</B> text"},
       {"[Page |b0 i0 s0 a0 c000000 ][bold|b1 i0 s0 a0 c000000 ][ text|b0 i0 s0 a0 c000000 ]"}},
      {{"<b>x", "<BR>y</b>z", "<BIG>w"},
       {"[x|b1 i0 s0 a0 c000000 ]", "[y|b1 i0 s0 a0 c000000 ][z|b0 i0 s0 a0 c000000 ]", "[w|b1 i0 s0 a0 c000000 ]"}},
      {{"left<ALIGN=RIGHT>right", "next"},
       {"[left|b0 i0 s0 a0 c000000 ][right|b0 i0 s0 a1 c000000 ]", "[next|b0 i0 s0 a1 c000000 ]"}},
      {{"<FONT SIZE=14>a", "b</FONT SIZE>c"},
       {"[a|b0 i0 s14 a0 c000000 ]", "[b|b0 i0 s14 a0 c000000 ][c|b0 i0 s0 a0 c000000 ]"}},
      {{"<COLOR=FF0000>red<COLOR=#FF0000>black<color=0x00ff00>green"},
       {"[red|b0 i0 s0 a0 c0000ff ][black|b0 i0 s0 a0 c000000 ][green|b0 i0 s0 a0 c00ff00 ]"}},
      {{"a<UNDERLINE>b"}, {"[a|b0 i0 s0 a0 c000000 ][<Syntax error>|b1 i0 s12 a0 c000000 ][b|b0 i0 s0 a0 c000000 ]"}},
      {{"abc<B"}, {"[abc|b0 i0 s0 a0 c000000 ]"}},
      {{"<I>it</I><FONT FACE=Courier New>mono</FONT FACE><ALIGN=CENTER>m<>"},
       {"[it|b0 i1 s0 a0 c000000 ][mono|b0 i0 s0 a0 c000000 COURIER NEW][m|b0 i0 s0 a2 c000000 ]"}},
      {{"", "<B>", "x"}, {"", "", "[x|b1 i0 s0 a0 c000000 ]"}},
      {{"<FONT SIZE=>a<ALIGN=CENTERED>b"}, {"[a|b0 i0 s0 a0 c000000 ][b|b0 i0 s0 a2 c000000 ]"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.front());
    // Style and block are made anew for each case. Declared outside the loop, a tag left open in
    // one case would change the runs of the next.
    CMarkupStyle style;
    CMarkupBlock block;
    for (const char* line : c.lines) block.AddLine(line, style);
    // This has to stop the test on a mismatch, because the loop below indexes the block's lines by
    // the number of expected ones.
    ASSERT_EQ(c.runs.size(), block.lines().size());
    for (std::size_t i = 0; i < c.runs.size(); ++i) EXPECT_EQ(c.runs[i], Describe(Runs(*block.lines()[i]))) << i;
  }
}

// Draws on a canvas in memory and looks for dark pixels where each line should and should not be.
// The expected places come from the measured heights and widths, so the test doesn't depend on the
// exact metrics of the font.
TEST(PrintMarkup, BlocksMeasureTheirLinesAndDrawThemAlignedAndClipped) {
  gui::EnsureApplication();
  morvax_test::MemoryCanvas canvas(300, 200);
  LOGFONT base{};
  base.lfHeight = 20;
  std::strcpy(base.lfFaceName, "Arial");
  CMarkupStyle style;
  CMarkupBlock block;
  // All lines share one style, so each alignment holds until the next tag: the empty line is still
  // right-aligned and the last line is left-aligned.
  for (const char* line :
       {"<ALIGN=RIGHT>WWW", "", "<ALIGN=CENTER>WWW", "<ALIGN=LEFT>WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", "<FONT SIZE=20>x"})
    block.AddLine(line, style);
  block.CreateFonts(base, 2.0);
  const SIZE size = block.Measure(&canvas.dc);
  ASSERT_EQ(5u, block.heights().size());
  EXPECT_EQ(0, block.heights()[1]) << "an empty line takes no room";
  EXPECT_GT(block.heights()[4], block.heights()[0]) << "20 points at 2 pixels a point are 40 pixels high";
  // The block's height is the sum of its lines. The empty second line is left out of the sum
  // because it was just shown to be 0.
  EXPECT_EQ(block.heights()[0] + block.heights()[2] + block.heights()[3] + block.heights()[4], size.cy);
  // The block is as wide as its widest line, here the long one, even though that is wider than the
  // area it is drawn into later.
  EXPECT_EQ(block.lines()[3]->width(), size.cx);
  // The area is 200 pixels wide from x = 50, so its centre is at 150 and there is room on each
  // side to notice text that runs over.
  const RECT area{50, 20, 250, 180};
  block.Draw(&canvas.dc, area);
  canvas.Save("morvax_print_markup.png");
  // True if one pixel in the rectangle has a red value below 128. Right and bottom are exclusive,
  // so neighbouring areas can share an edge.
  const auto dark = [&](int left, int top, int right, int bottom) {
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x)
        if (GetRValue(canvas.Pixel(x, y)) < 128) return true;
    return false;
  };
  // The empty second line has no height, so the centred line starts directly below the first.
  const int line0 = area.top, line2 = line0 + block.heights()[0], line3 = line2 + block.heights()[2];
  EXPECT_TRUE(dark(200, line0, 250, line2)) << "right-aligned at the right edge";
  EXPECT_FALSE(dark(50, line0, 150, line2));
  const int width2 = block.lines()[2]->width();
  EXPECT_TRUE(dark(150 - width2 / 2, line2, 150 + width2 / 2, line3)) << "centred";
  // The two pixels of slack keep the left edge of the centred text out of the area that must be
  // white.
  EXPECT_FALSE(dark(50, line2, 150 - width2 / 2 - 2, line3));
  EXPECT_FALSE(dark(250, 0, 300, 200)) << "the long line is clipped at the area";
  EXPECT_FALSE(dark(0, 0, 50, 200));
  EXPECT_TRUE(dark(240, line3, 250, line3 + block.heights()[3]));
}

// The step to a second page comes between 31 and 32 rows. The offset is added to both numbers, so
// page 1 of 3 with offset 10 reads 11/13, and an offset of -1 turns the numbering off.
TEST(ResultPrintPages, ProposalsAndPageNumbers) {
  EXPECT_EQ(1, ProposedPrintPages(31));
  EXPECT_EQ(2, ProposedPrintPages(32));
  EXPECT_EQ(10, ProposedPrintPages(300)) << "pages above 9 can be chosen";
  EXPECT_EQ(CString("3/7"), PageNumberText(3, 7, 0));
  EXPECT_EQ(CString("11/13"), PageNumberText(1, 3, 10));
  EXPECT_EQ(CString(), PageNumberText(1, 3, -1));
}

// The text of a PDF file, and its page count.
std::string PdfText(const std::string& path) {
  // The text file of an earlier run is removed first. Otherwise a failed conversion would leave
  // old text to be read as if it came from this PDF.
  const std::string out = path + ".txt";
  std::remove(out.c_str());
  // A failure is recorded with EXPECT, since ASSERT can't be used in a function that returns a
  // value. The quotes let the paths contain spaces.
  EXPECT_EQ(0, std::system(("pdftotext -layout '" + path + "' '" + out + "'").c_str()));
  std::ifstream in(out);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Answers -1 if the command can't be started or prints no "Pages:" line, so an unreadable PDF
// never matches an expected count.
int PdfPages(const std::string& path) {
  FILE* pipe = ::popen(("pdfinfo '" + path + "'").c_str(), "r");
  if (!pipe) return -1;
  char line[256];
  int pages = -1;
  while (std::fgets(line, sizeof line, pipe))
    if (std::sscanf(line, "Pages: %d", &pages) == 1) break;
  ::pclose(pipe);
  return pages;
}

// The print settings are read with the settings file; a test writes the file and reads it again.
void SetPrintSetting(const char* key, LONG value) {
  ::WritePrivateProfileString("print result", key, std::to_string(value).c_str(), KTGetLocalProfileFile());
  // The setting stays in the file and in memory after the test, which is why callers set it back
  // to 0 when they are done.
  KTReadIniFiles();
}

// The entries are pointers into kept, so kept is filled before the first pointer is taken and
// lives until the list is set. An empty vector stores an empty list, which is how a test clears
// its lines.
void StoreLines(LONG list, const std::vector<CString>& lines) {
  std::vector<CString> kept = lines;
  CPointerArray entries;
  for (CString& line : kept) entries.Add(&line);
  KTSetIniList(list, &entries);
}

class ResultPrintTest : public ResultTest {
 protected:
  // The folder may be there from an earlier run; creating it again is no error. Rows builds what
  // is printed, Print makes the PDF and Path finds it again.
  void SetUp() override {
    ResultTest::SetUp();
    gui::EnsureApplication();
    folder_ = std::string(quillar_test::kArtifacts) + "/morvax_print";
    std::filesystem::create_directories(folder_);
  }
  // A result of the rows, "Zeile 0" ... in one column.
  CKDDisplayAnalysisOptimization& Rows(int rows) {
    CKDDisplayAnalysisOptimization& model = Model();
    model.AddColumn(0, 200, 60, 0, kCellLeft, kCellLeft, 2, 2);
    for (int row = 0; row < rows; ++row) {
      CTextCell cell;
      cell.text.Format("Zeile %d", row);
      model.SetCell(row, 0, cell);
    }
    // The foot texts are printed too, so a test can look for "Klient A0" in the PDF.
    model.m_foot[0] = "Klient A0";
    model.m_foot[1] = "Analyse";
    return model;
  }
  // Prints into a PDF of its own: the job's answer.
  int Print(CKDDisplayAnalysisOptimization& model, const char* name, PrintPages pages = {}) {
    PrinterChoice choice;
    choice.output_file = (folder_ + "/" + name).c_str();
    // An old file of this name is removed first, so a file found after the job was written by this
    // job. It need not exist.
    std::filesystem::remove(choice.output_file.c_str());
    CDC dc;
    dc.Attach(gui::CreatePrinterDC(choice));
    // The answer is kept in a local so that the printer's DC is deleted before the caller opens
    // the PDF.
    const int result = PrintResultJob(model, dc, "Pemdra, Klient: A0", pages);
    dc.DeleteDC();
    return result;
  }
  std::string Path(const char* name) const { return folder_ + "/" + name; }

  std::string folder_;
};

// 80 rows fill three pages. The absent texts are chosen so that they aren't part of a number that
// is present: "11/13" contains "1/13" but not "1/3". With offset -1 no number may appear at all.
TEST_F(ResultPrintTest, PagesAreNumberedWithTheOffset) {
  CKDDisplayAnalysisOptimization& model = Rows(80);
  struct Case {
    LONG offset;
    std::vector<std::string> present, absent;
  } cases[] = {
      {0, {"1/3", "2/3", "3/3"}, {"4/3"}},
      {10, {"11/13", "12/13", "13/13"}, {"1/3"}},
      {-1, {}, {"/3", "/13"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    SetPrintSetting("page number offset", c.offset);
    ASSERT_EQ(0, Print(model, "offset.pdf"));
    EXPECT_EQ(3, PdfPages(Path("offset.pdf")));
    const std::string text = PdfText(Path("offset.pdf"));
    for (const std::string& t : c.present) EXPECT_NE(std::string::npos, text.find(t)) << t;
    for (const std::string& t : c.absent) EXPECT_EQ(std::string::npos, text.find(t)) << t;
    EXPECT_NE(std::string::npos, text.find("Klient A0"));
    EXPECT_NE(std::string::npos, text.find("Zeile 79")) << "the last page ends with the last row";
  }
  // Back to plain numbering, since the setting would reach the tests after this one.
  SetPrintSetting("page number offset", 0);
}

TEST_F(ResultPrintTest, ARangePrintsItsPagesAloneAndKeepsTheWindowsRows) {
  CKDDisplayAnalysisOptimization& model = Rows(80);
  // A first row other than 0 shows whether the job puts back what it changes for its own pages.
  model.m_firstRow = 5;
  ASSERT_EQ(0, Print(model, "range.pdf", {2, 2}));
  EXPECT_EQ(5, model.m_firstRow);
  // After the job the model must point to its screen layout again, or the window would go on
  // drawing with the printer's measures.
  EXPECT_EQ(&model.m_screenLayout, model.m_layout);
  EXPECT_EQ(1, PdfPages(Path("range.pdf")));
  const std::string text = PdfText(Path("range.pdf"));
  EXPECT_EQ(std::string::npos, text.find("Zeile 0\n")) << text;
  EXPECT_EQ(std::string::npos, text.find("Zeile 79"));
  // The page keeps its number within the whole result, 2/3, although it is the one page in the
  // file.
  EXPECT_NE(std::string::npos, text.find("2/3"));
  // A range beyond the pages prints the last page.
  ASSERT_EQ(0, Print(model, "beyond.pdf", {9, 12}));
  EXPECT_EQ(1, PdfPages(Path("beyond.pdf")));
  EXPECT_NE(std::string::npos, PdfText(Path("beyond.pdf")).find("3/3"));
}

// A group heading that would stand last on a page goes on to the next page with its first row; the page it
// leaves ends one row early, without the row after it.
TEST_F(ResultPrintTest, AGroupHeadingIsNeverTheLastRowOfAPage) {
  // Prints once to learn which row ends the first page, makes that row a group heading and prints
  // again. The row is searched for and not written down, as it depends on the fonts and the page
  // size.
  CKDDisplayAnalysisOptimization& model = Rows(80);
  const auto pages = [&](const char* name) {
    std::vector<std::string> parts;
    std::string text = PdfText(Path(name));
    // pdftotext ends each page with a form feed. For "A\fB\f" the loop takes A and B, then finds
    // an empty rest, which is skipped, so the last form feed adds no page.
    for (std::size_t at = 0; at <= text.size();) {
      const std::size_t end = std::min(text.find('\f', at), text.size());
      if (end > at) parts.push_back(text.substr(at, end - at));
      at = end + 1;
    }
    return parts;
  };
  // The last row that the first page holds.
  ASSERT_EQ(0, Print(model, "rows.pdf"));
  int last = -1;
  // The line break behind the number matters: without it "Zeile 1" would also be found in "Zeile
  // 10".
  for (int row = 0; row < 80; ++row)
    if (pages("rows.pdf").front().find("Zeile " + std::to_string(row) + "\n") != std::string::npos) last = row;
  // Also rules out row 0, because the row before the heading is looked up below.
  ASSERT_GT(last, 0);
  model.SetGroupRow(last);
  ASSERT_EQ(0, Print(model, "heading.pdf"));
  const std::vector<std::string> printed = pages("heading.pdf");
  ASSERT_GE(printed.size(), 2u);
  const std::string heading = "Zeile " + std::to_string(last) + "\n";
  EXPECT_EQ(std::string::npos, printed[0].find(heading)) << printed[0];
  EXPECT_NE(std::string::npos, printed[0].find("Zeile " + std::to_string(last - 1) + "\n")) << printed[0];
  const std::size_t on_next = printed[1].find(heading);
  ASSERT_NE(std::string::npos, on_next) << printed[1];
  // The heading has to stand above its first row on the new page, so their positions in the text
  // are compared.
  EXPECT_LT(on_next, printed[1].find("Zeile " + std::to_string(last + 1) + "\n")) << printed[1];
  EXPECT_NE(std::string::npos, printed.back().find("Zeile 79")) << "the last page ends with the last row";
}

TEST_F(ResultPrintTest, HeaderAndFooterPrintInTheirAreasFramedByTheInnerMargin) {
  CKDDisplayAnalysisOptimization& model = Rows(10);
  StoreLines(20002, {"Page <B>bold</B>"});
  StoreLines(20003, {"<ALIGN=RIGHT>Fusszeile"});
  ASSERT_EQ(0, Print(model, "plain.pdf"));
  // Copied, because the next job writes its own rectangle into the model.
  const RECT plain = model.m_drawingRect;
  const std::string text = PdfText(Path("plain.pdf"));
  EXPECT_NE(std::string::npos, text.find("Page bold"));
  EXPECT_NE(std::string::npos, text.find("Fusszeile"));
  SetPrintSetting("inner margin", 2);
  ASSERT_EQ(0, Print(model, "framed.pdf"));
  SetPrintSetting("inner margin", 0);
  // At about 23.6 printer pixels a millimetre the header grows by 2 x 2 mm.
  EXPECT_NEAR(plain.top + 94, model.m_drawingRect.top, 3);
  EXPECT_NE(std::string::npos, PdfText(Path("framed.pdf")).find("Page bold"));
  // With -singlefile the tool adds ".png" itself and no page number, so it is given the name
  // without its ending.
  ASSERT_EQ(0, std::system(
                   ("pdftoppm -r 50 -png -singlefile '" + Path("framed.pdf") + "' '" + Path("framed") + "'").c_str()));
  const QImage page(QString::fromStdString(Path("framed.png")));
  ASSERT_FALSE(page.isNull());
  // The frame's top line runs across the page's width at the header's top.
  int dark_rows = 0;
  for (int y = 0; y < page.height() / 8; ++y) {
    int dark = 0;
    for (int x = 0; x < page.width(); ++x) dark += qGray(page.pixel(x, y)) < 160 ? 1 : 0;
    // A row of pixels counts as a frame line if more than three quarters of it is dark, which a
    // short line of text can't reach. The page margins keep a line from filling the whole width.
    if (dark > page.width() * 3 / 4) ++dark_rows;
  }
  EXPECT_GE(dark_rows, 1) << "a frame line across the header";
  // Both lists are emptied so that later jobs print without these lines.
  StoreLines(20002, {});
  StoreLines(20003, {});
}

// Goes through a refused document, a table error and then a job that works, to show that the
// failures leave nothing behind that stops the next job.
TEST_F(ResultPrintTest, AFailedJobReportsItsCodeAndLeavesNoFile) {
  CKDDisplayAnalysisOptimization& model = Rows(40);
  // The print folder cannot be made: the document is refused.
  const std::string print_folder = win::DataRoot() + "/PRINT";
  // A plain file takes the folder's name, so the folder can't be created. It is removed again
  // below, which lets the last job make the folder.
  std::filesystem::remove_all(print_folder);
  { std::ofstream(print_folder) << "kein Ordner"; }
  EXPECT_EQ(kPrintJobFailed, KDDAOPrint0(&model, 0, nullptr, nullptr));
  EXPECT_TRUE(std::filesystem::is_regular_file(print_folder)) << "nothing written in its place";
  std::filesystem::remove(print_folder);
  // A row higher than the page: the table's error, and no file.
  CPointerArray heights;
  // The list holds numbers in place of pointers: the value of the pointer is the height itself.
  // The third height is 400 here and 8 again further down.
  for (INT_PTR h : {44, 44, 400}) heights.Add(reinterpret_cast<void*>(h));
  KTSetIniLongList(22000, &heights);
  EXPECT_EQ(3, Print(model, "too_high.pdf"));
  EXPECT_FALSE(std::filesystem::exists(Path("too_high.pdf")));
  // Add appends, so without this the list would hold six heights and still begin with the wrong
  // ones.
  heights.RemoveAll();
  for (INT_PTR h : {44, 44, 8}) heights.Add(reinterpret_cast<void*>(h));
  KTSetIniLongList(22000, &heights);
  // Through the print dialog (headless: the PDF printer) into the print folder.
  int busy = -1;
  EXPECT_EQ(0, KDDAOPrint0(&model, 0, nullptr, &busy));
  EXPECT_EQ(0, busy);
  int pdfs = 0;
  for (const auto& file : std::filesystem::directory_iterator(print_folder)) pdfs += file.path().extension() == ".pdf";
  // The folder was removed at the start and made anew, so exactly the PDF of this job is in it.
  EXPECT_EQ(1, pdfs);
  EXPECT_EQ(12, KDDAOPrint0(nullptr, 0, nullptr, nullptr));
}

}  // namespace
