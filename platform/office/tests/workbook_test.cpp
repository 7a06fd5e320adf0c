// The workbooks the system ships, each merged with the data file its caller writes: the readers of the
// progress table and of the plot hand-over, the data sheets filled and the charts drawn from them, and the
// workbooks that name a data file the merge does not take.

#include "office_layer/workbook.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support.h"
#include "test_paths.h"
#include "zip_archive/archiver.h"

namespace {

using namespace office_test;
using Outcome = office::MergeResult::Outcome;

const fs::path kProgressTable = QUILLAR_PROGRESS_TABLE;  // the progress dialog's golden VERLAUF.TXT

// A package that can't be read or lacks the entry gives a marker text instead of failing the test,
// so a search for expected content misses and the marker shows up in the message the check prints.
std::string Entry(const fs::path& package, const std::string& name) {
  std::vector<zip_archive::PackageEntry> entries;
  if (!zip_archive::ReadPackage(package.string(), 1u << 24, entries)) return "<no package>";
  for (const zip_archive::PackageEntry& entry : entries)
    if (entry.name == name) return entry.bytes;
  return "<no " + name + ">";
}

// Counts without overlap, as each search goes on behind the last hit: "aa" is found once in "aaa".
// The part must not be empty, since the position would then never move on and the loop would not
// end.
std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size()) ++count;
  return count;
}

// The shipped workbook with its custom properties replaced.
void WriteWorkbookNaming(const fs::path& path, const std::string& work_files) {
  std::vector<zip_archive::PackageEntry> entries;
  // An ASSERT_ macro leaves only the function it stands in, and only a void one. After a failure
  // here the calling test goes on, without a new workbook at the path.
  ASSERT_TRUE(
      zip_archive::ReadPackage((fs::path(quillar_test::kBinDir) / "WORD" / "VERLAUF.XLS").string(), 1u << 24, entries));
  // Only an entry already in the package is replaced, none is added. The declaration goes into the
  // XML unescaped, so it must not hold "&" or "<".
  for (zip_archive::PackageEntry& entry : entries)
    if (entry.name == "docProps/custom.xml")
      entry.bytes = "<Properties><property name=\"Arbeitsdateien\"><vt:lpwstr>" + work_files +
                    "</vt:lpwstr></property></Properties>";
  fs::create_directories(path.parent_path());
  ASSERT_TRUE(zip_archive::WritePackage(path.string(), entries));
}

class Workbooks : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test starts from an empty tree. A document left by an earlier test could otherwise
    // change the "(2)" numbering, and a leftover VERLAUF.TXT would fill sheets that are expected
    // to be empty.
    fs::remove_all(Root());
    fs::create_directories(work_);
  }
  office::MergeResult Merge(const fs::path& workbook) {
    return office::MergeWorkbook({workbook.string(), work_.string(), exported_.string()});
  }
  const fs::path work_ = Root() / "WORD", exported_ = Root() / "EXPORT";
};

// The first character tells a number from a text with the same digits. std::to_string writes six
// decimals and the closing zeros are cut, but the point stays and stops the cut: 1.75 gives
// "#1.75", and 70 gives "#70." rather than "#7".
std::string Describe(const office::DataCell& cell) {
  return cell.number ? "#" + std::to_string(cell.value).substr(0, std::to_string(cell.value).find_last_not_of('0') + 1)
                     : "'" + cell.text;
}

}  // namespace

TEST_F(Workbooks, TheProgressTableIsReadAsTheDialogWritesIt) {
  office::WorkbookData data;
  ASSERT_TRUE(office::ReadProgressTable(ReadFile(kProgressTable), data));
  ASSERT_EQ(1u, data.tables.size());
  const office::DataTable& table = data.tables[0];
  EXPECT_EQ("VERLAUF", table.sheet);
  EXPECT_EQ(
      (std::vector<std::string>{"Verlaufskurven f\xC3\xBCr Klientin Frau Anna Meier", "Klienten Nr.: C 01 00000001"}),
      table.title);
  ASSERT_EQ(4u, table.rows.size()) << "the heading row and three sessions";
  std::vector<std::string> heading, second;
  for (const office::DataCell& cell : table.rows[0]) heading.push_back(Describe(cell));
  // Row 0 holds the column heads, so row 2 is the second session.
  for (const office::DataCell& cell : table.rows[2]) second.push_back(Describe(cell));
  EXPECT_EQ((std::vector<std::string>{"'Datum",
                                      "'Gr\xC3\xB6\xC3\x9F"
                                      "e [m]",
                                      "'Gewicht [kg]", "'Bauchumfang [cm]", "'Prot. [g]"}),
            heading);
  EXPECT_EQ((std::vector<std::string>{"'01.02.2010", "#1.75", "#68.5", "#88.3", "#55."}), second);
  // The client's number is handed on as a field as well; the finished workbook's name in the merge
  // test below ends in the same value.
  EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{{"Klient", "C 01 00000001"}}), data.fields);
  EXPECT_FALSE(office::ReadProgressTable("Klienten Nr.:\tC 01\n", data)) << "no head, no table";
}

TEST_F(Workbooks, CellsAreNumbersAsAGermanWritesThemAndTextsOtherwise) {
  struct Case {
    const char* written;
    const char* read;
  };
  // The comma begins the decimals and the point groups thousands, so "1.234,5" is 1234.5. A date
  // stays text although it is all digits and points, and so do "inf" and "1e5", which the C
  // library's strtod would take as numbers.
  const Case cases[] = {{"1,75", "#1.75"},   {"-3", "#-3."},  {"1.234,5", "#1234.5"},
                        {"0", "#0."},        {"70", "#70."},  {"12.03.2010", "'12.03.2010"},
                        {"1,2,3", "'1,2,3"}, {"inf", "'inf"}, {"1e5", "'1e5"},
                        {"", "'"},           {"3 g", "'3 g"}};
  for (const Case& c : cases) {
    office::WorkbookData data;
    // The smallest table around one cell: head lines, an empty line, then the column heads on the
    // seventh line and a single session. The value under test is therefore at rows[1][1].
    const std::string file =
        std::string("Klienten Nr.:\tC\nKlient Name:\tT\nOffset Wertetabelle:\t7\nX:\t2\nY:\t2\n\n") +
        "Datum\tWert\n01.01.2010\t" + c.written + "\n";
    ASSERT_TRUE(office::ReadProgressTable(file, data)) << c.written;
    ASSERT_EQ(2u, data.tables[0].rows.size());
    EXPECT_EQ(c.read, Describe(data.tables[0].rows[1][1])) << c.written;
  }
}

// The plot files as the planner writes them (its header names their lines): the curve of the varied food's
// amounts, and the grid of two foods with the second's amounts across.
TEST_F(Workbooks, ThePlotsBecomeACurveAndAGrid) {
  const std::map<std::string, std::string> plots = {
      {"/opt/ESSER2D.DAT", "2D\tM100100\r\n50\t0.3319\r\n250\t0.5674\r\n"},
      {"/opt/ESSER3D.DAT",
       "3D\tC300200\tF700400\r\n40\t500\t0.4\r\n40\t1000\t0.6\r\n80\t500\t0.45\r\n80\t1000\t0.7\r\n"}};
  // The reader callback below captures this pointer by reference, so pointing it at another map
  // later changes the files the same callback finds.
  const std::map<std::string, std::string>* shown = &plots;
  const auto read = [&shown](const std::string& path, std::string& bytes) {
    const auto found = shown->find(path);
    if (found == shown->end()) return false;
    bytes = found->second;
    return true;
  };
  // The run comes first, then the workbook's path, then a line for each plot with 1 or 0 for
  // whether it is asked for and the path of its data, and last the period in days.
  const std::string hand_over =
      "C A0 00000001 0001\r\nC:\\W\\Plot\\C-A0-00000001-0001-PL0000.xls\r\n"
      "2D:\t1\t/opt/ESSER2D.DAT\r\n3D:\t1\t/opt/ESSER3D.DAT\r\nZeitraum:\t7\r\n";
  office::WorkbookData data;
  ASSERT_TRUE(office::ReadPlotHandOver(hand_over, data, read));
  ASSERT_EQ(2u, data.tables.size());
  const office::DataTable &curve = data.tables[0], &grid = data.tables[1];
  EXPECT_EQ("Plot 2D", curve.sheet);
  EXPECT_EQ((std::vector<std::string>{"Plot der Analyse C A0 00000001 0001", "Zeitraum: 7 Tage"}), curve.title);
  ASSERT_EQ(3u, curve.rows.size());
  EXPECT_EQ("Menge [g] M100100", curve.rows[0][0].text);
  EXPECT_EQ("#0.5674", Describe(curve.rows[2][1]));
  EXPECT_EQ("Plot 3D", grid.sheet);
  std::vector<std::string> heading, second;
  for (const office::DataCell& cell : grid.rows[0]) heading.push_back(Describe(cell));
  // The four lines of the 3D plot fold into two rows under the heads: the first food's amount
  // leads the row, the second's picks the column. Row 2 gathers the lines of 80 g, 0.45 at 500 g
  // and 0.7 at 1000 g.
  for (const office::DataCell& cell : grid.rows[2]) second.push_back(Describe(cell));
  EXPECT_EQ((std::vector<std::string>{"'Menge [g] C300200", "'F700400 500 g", "'F700400 1000 g"}), heading);
  EXPECT_EQ((std::vector<std::string>{"#80.", "#0.45", "#0.7"}), second);
  EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{{"Lauf", "C A0 00000001 0001"}}), data.fields);

  // A plot that is not there, or not asked for, gives no table; a plot line that is none spoils its plot.
  office::WorkbookData only;
  // The 2D plot is switched off by its 0, and the 3D plot is asked for but the callback does not
  // find its path. Reading still succeeds.
  ASSERT_TRUE(
      office::ReadPlotHandOver("Lauf\r\nmappe\r\n2D:\t0\r\n3D:\t1\t/opt/fehlt\r\nZeitraum:\t7\r\n", only, read));
  EXPECT_TRUE(only.tables.empty());
  // "viel" is no number, which costs the curve its whole table. The map has no 3D file either, so
  // no grid comes from the same hand-over.
  const std::map<std::string, std::string> broken = {{"/opt/ESSER2D.DAT", "2D\tM1\r\n50\tviel\r\n"}};
  shown = &broken;
  office::WorkbookData spoilt;
  ASSERT_TRUE(office::ReadPlotHandOver(hand_over, spoilt, read));
  EXPECT_TRUE(spoilt.tables.empty());
  EXPECT_FALSE(office::ReadPlotHandOver("C A0\r\n", spoilt, read)) << "no lines of a hand-over";
}

// Both names of the shipped workbook merge with the dialog's table: its sheet holds the table under the
// title lines, each chart a curve a value column of it; the finished workbook is no workbook to merge.
TEST_F(Workbooks, TheShippedWorkbookIsFilledAndItsChartsDrawnFromTheTable) {
  // The data file goes into the work folder, while the workbooks are merged from the folder they
  // ship in.
  fs::copy_file(kProgressTable, work_ / "VERLAUF.TXT");
  const fs::path shipped = fs::path(quillar_test::kBinDir) / "WORD";
  const office::MergeResult first = Merge(shipped / "VERLAUF.XLS");
  ASSERT_EQ(Outcome::merged, first.outcome) << first.problem;
  EXPECT_EQ(exported_ / "VERLAUF C 01 00000001.xlsx", fs::path(first.document));
  const office::MergeResult second = Merge(shipped / "VERLAUFX.XLSM");
  ASSERT_EQ(Outcome::merged, second.outcome) << second.problem;
  // The second workbook is called VERLAUFX, yet its document takes the same name as the first. As
  // that one already lies in the export folder, the new one gets "(2)".
  EXPECT_EQ("VERLAUF C 01 00000001 (2).xlsx", fs::path(second.document).filename().string());

  // The column heads stand in row 4 and the three sessions in rows 5 to 7, so C6 is the second
  // session's weight, 68.5.
  const std::string sheet = Entry(first.document, "xl/worksheets/sheet1.xml");
  for (const char* cell :
       {">Verlaufskurven f\xC3\xBCr Klientin Frau Anna Meier<", "<c r=\"A4\" s=\"2\" t=\"inlineStr\">",
        "<c r=\"C6\" s=\"1\"><v>68.5</v></c>", "<c r=\"A7\"", ">01.03.2010<"})
    EXPECT_NE(std::string::npos, sheet.find(cell)) << cell << "\n" << sheet;
  for (const char* chart : {"xl/charts/chart1.xml", "xl/charts/chart2.xml"}) {
    const std::string xml = Entry(first.document, chart);
    // Five columns less the date give four curves. Their ranges run over rows 5 to 7, leaving out
    // the heads, and column A supplies the dates.
    EXPECT_EQ(4u, Count(xml, "<c:ser>")) << chart << ": a curve a value column";
    EXPECT_NE(std::string::npos, xml.find("<c:f>'VERLAUF'!$C$5:$C$7</c:f>")) << xml;
    EXPECT_NE(std::string::npos, xml.find("<c:f>'VERLAUF'!$A$5:$A$7</c:f>")) << xml;
    EXPECT_NE(std::string::npos, xml.find("<c:v>Bauchumfang [cm]</c:v>")) << xml;
  }
  // The finished workbook no longer carries the property that names its data file, and merging it
  // again is answered as not a main document, not as a failure.
  EXPECT_EQ(std::string::npos, Entry(first.document, "docProps/custom.xml").find("Arbeitsdateien"));
  EXPECT_EQ(Outcome::not_a_main_document, Merge(first.document).outcome);
}

TEST_F(Workbooks, AWorkbookNamingNoFileItKnowsOrOneOutsideItsFolderIsRefused) {
  struct Case {
    const char* work_files;
    const char* problem;  // empty: merged
  };
  // A subfolder is allowed; a way up, an absolute path and a drive letter are refused. The problem
  // text has its "ß" as the single byte DF, unlike the UTF-8 elsewhere, and the literal is split
  // there because the "e" after it would be read as another hex digit.
  const Case cases[] = {
      {"verlauf VERLAUF.TXT", ""},
      {"verlauf Unter/VERLAUF.TXT", ""},
      {"verlauf ../VERLAUF.TXT",
       "au\xDF"
       "erhalb ihres Ordners"},
      {"verlauf /etc/passwd",
       "au\xDF"
       "erhalb ihres Ordners"},
      {"verlauf C:\\VERLAUF.TXT",
       "au\xDF"
       "erhalb ihres Ordners"},
      {"seriendaten D.DOC", "keine Datei, aus der sie liest"},
      {"verlauf", "keine Datei, aus der sie liest"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.work_files);
    WriteWorkbookNaming(Root() / "MAPPE.XLS", c.work_files);
    const office::MergeResult result = Merge(Root() / "MAPPE.XLS");
    if (*c.problem == '\0') {
      // No data file exists in the work folder during this test, so merging here shows only that
      // the declaration was accepted.
      EXPECT_EQ(Outcome::merged, result.outcome) << result.problem;
    } else {
      EXPECT_EQ(Outcome::failed, result.outcome);
      EXPECT_NE(std::string::npos, result.problem.find(c.problem)) << result.problem;
    }
  }
  // Without its data file the workbook opens with its sheet empty.
  WriteWorkbookNaming(Root() / "MAPPE.XLS", "verlauf VERLAUF.TXT");
  const office::MergeResult empty = Merge(Root() / "MAPPE.XLS");
  ASSERT_EQ(Outcome::merged, empty.outcome);
  EXPECT_NE(std::string::npos, Entry(empty.document, "xl/worksheets/sheet1.xml").find("<sheetData/>"));
  WriteFile(Root() / "KAPUTT.XLS", "PK\3\4 kaputt");
  // The file starts with a zip signature but holds no package, which is a failure; a workbook that
  // does not exist counts as no main document.
  EXPECT_EQ(Outcome::failed, Merge(Root() / "KAPUTT.XLS").outcome);
  EXPECT_EQ(Outcome::not_a_main_document, Merge(Root() / "FEHLT.XLS").outcome);
}
