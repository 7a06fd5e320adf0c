// Writes a workbook (an Office Open XML spreadsheet package) from its readable source at build time, so that
// the workbooks the system ships live as text. Usage: workbook_template_writer SOURCE OUTPUT... (the same
// workbook under each name).
//
// The source is UTF-8, "key: value" lines ('#' begins a comment):
//   mappe: TITLE                         the workbook's title
//   arbeitsdateien: KIND FILE            the data file the merge reads (see office_layer/workbook.h)
//   dokumentname: FIELD...               the fields of the data that name the finished workbook
//   tabelle: SHEET                       a data sheet: the merge writes the table of that name into it
//   diagramm: SHEET | TABLE | KIND | TITLE | X AXIS | Y AXIS
//                                        a sheet with a chart of the data sheet TABLE, its curves lines with
//                                        points (KIND linie) or ribbons in depth (linie3d)
// Sheets follow in the order of their lines. The chart holds one curve of the data sheet's second column,
// which the merge replaces by a curve a column.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "source_text.h"
#include "workbook_styles.h"
#include "xml_tree.h"
#include "zip_archive/archiver.h"

// Turns one readable source into a complete spreadsheet package held in memory, then writes that
// same package under each output name. ReadSource checks the lines and fills a Source with raw,
// unescaped text. Package walks its sheets in order and builds the XML parts, together with the
// relations and content types that tie them to each other. Text is XML-escaped only as it is
// placed into a part. Faults found on the way end the program through Fail, so the later steps
// work on a source that has passed ReadSource's checks.
const char* const office_tools::kTool = "workbook_template_writer";

namespace {

namespace fs = std::filesystem;
using office_tools::Fail;
using office_tools::Trim;

// The fields stand in the order of the parts of a "diagramm" line, because ReadSource fills them
// by position; reordering them here would mix up the texts without a compile error. After
// ReadSource, kind is either "linie" or "linie3d".
struct Chart {
  std::string sheet, table, kind, title, x_axis, y_axis;
};

// drawing has content only when chart is true; a data sheet leaves it empty, and Package does not
// read it then.
struct Sheet {
  std::string name;
  bool chart = false;
  Chart drawing;
};

// The position in sheets is meaningful: Package derives part names, sheet ids and relation ids
// from it. The strings are kept as written in the source and still need escaping.
struct Source {
  std::string title, work_files, naming;
  std::vector<Sheet> sheets;
};

// Splits at every bar and trims each piece. Empty pieces are kept, so "A | B | linie | T | |"
// gives six parts, the last two empty, which is how a chart goes without axis titles. A bar cannot
// be part of a text, as there is no way to escape it.
std::vector<std::string> Parts(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t bar = text.find('|', start);
    parts.push_back(Trim(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start)));
    if (bar == std::string::npos) return parts;
    start = bar + 1;
  }
}

// Trimming the whole line first also drops a carriage return, so sources with either line ending
// read alike. A '#' begins a comment only as the first character after blanks; later in a line it
// belongs to the value. When "mappe", "arbeitsdateien" or "dokumentname" is repeated, the last one
// holds, while each "tabelle" or "diagramm" adds a sheet.
Source ReadSource(const fs::path& path) {
  std::ifstream in(path);
  if (!in) Fail("cannot read " + path.string());
  Source source;
  for (std::string line; std::getline(in, line);) {
    line = Trim(line);
    if (line.empty() || line[0] == '#') continue;
    // Only the first colon divides, so a value may hold more of them: "mappe: Plan: Woche" gives
    // the title "Plan: Woche".
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) Fail(path.string() + ": a line without \":\": " + line);
    const std::string key = Trim(line.substr(0, colon)), value = Trim(line.substr(colon + 1));
    if (key == "mappe") {
      source.title = value;
    } else if (key == "arbeitsdateien") {
      source.work_files = value;
    } else if (key == "dokumentname") {
      source.naming = value;
    } else if (key == "tabelle") {
      source.sheets.push_back({value, false, {}});
    } else if (key == "diagramm") {
      const std::vector<std::string> parts = Parts(value);
      // The count is tested first, which keeps parts[2] from being read when there are fewer
      // parts.
      if (parts.size() != 6 || (parts[2] != "linie" && parts[2] != "linie3d"))
        Fail(path.string() + ": a chart is SHEET | TABLE | linie or linie3d | TITLE | X AXIS | Y AXIS: " + value);
      // The first part serves twice, as the name of the sheet and as the chart's own sheet field.
      source.sheets.push_back({parts[0], true, {parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]}});
    } else {
      // Stopping here keeps a misspelt key from silently leaving a sheet or property out of the
      // workbook.
      Fail(path.string() + ": unknown key " + key);
    }
  }
  // A missing line and one with an empty value are treated the same. An empty "dokumentname" is
  // allowed: CustomPropertiesPart then writes no property for it.
  if (source.work_files.empty()) Fail(path.string() + ": no \"arbeitsdateien:\"");
  return source;
}

std::string Escape(const std::string& text) { return office::EscapeXml(text); }

// Builds a formula reference to cells of a sheet. The name is always put in single quotes, so
// blanks in it do no harm, and a quote inside it is doubled: Mo's with $B$4 becomes 'Mo''s'!$B$4.
// XML escaping comes last, over the finished formula, so callers pass the raw name and must not
// escape the result again.
std::string Reference(const std::string& sheet, const std::string& cells) {
  std::string quoted;
  for (const char c : sheet) quoted += c == '\'' ? std::string("''") : std::string(1, c);
  return Escape("'" + quoted + "'!" + cells);
}

const char* const kDeclaration = office_tools::kXmlDeclaration;
const char* kSheetMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char* kRelations = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Escapes the text itself, so the chart title and axis titles are passed in raw.
std::string RichText(const std::string& text) {
  return "<c:tx><c:rich><a:bodyPr/><a:p><a:r><a:t>" + Escape(text) + "</a:t></a:r></a:p></c:rich></c:tx>";
}

// id must be one of the axId values listed in the chart type element, and cross the id of the axis
// this one meets. An empty title leaves out the whole title element instead of writing a blank
// one. The child elements follow the order the chart schema prescribes, so new ones cannot be put
// in just anywhere.
std::string Axis(const char* element, int id, int cross, const char* position, const std::string& title, bool grid) {
  return std::string("<c:") + element + "><c:axId val=\"" + std::to_string(id) +
         "\"/><c:scaling><c:orientation val=\"minMax\"/></c:scaling><c:delete val=\"0\"/><c:axPos val=\"" + position +
         "\"/>" + (grid ? "<c:majorGridlines/>" : "") +
         (title.empty() ? std::string() : "<c:title>" + RichText(title) + "<c:overlay val=\"0\"/></c:title>") +
         "<c:numFmt formatCode=\"[$-407]General\" sourceLinked=\"0\"/><c:crossAx val=\"" + std::to_string(cross) +
         "\"/></c:" + element + ">";
}

// A chart of the data sheet: one curve of its second column, from the row after the two title lines, the
// free row and the heading row; the merge draws a curve a column.
std::string ChartPart(const Chart& chart) {
  // The ribbon form differs in several places that must stay in step: the chart type element, its
  // third axis id, the view3D element and the serAx axis.
  const bool depth = chart.kind == "linie3d";
  // Rows 1 and 2 hold the titles, row 3 is free and row 4 holds the headings, so the curve's name
  // is B4 and the data starts in row 5. The ranges cover that single row.
  const std::string series = "<c:ser><c:idx val=\"0\"/><c:order val=\"0\"/><c:tx><c:strRef><c:f>" +
                             Reference(chart.table, "$B$4") + "</c:f></c:strRef></c:tx><c:cat><c:strRef><c:f>" +
                             Reference(chart.table, "$A$5:$A$5") + "</c:f></c:strRef></c:cat><c:val><c:numRef><c:f>" +
                             Reference(chart.table, "$B$5:$B$5") + "</c:f></c:numRef></c:val>" +
                             (depth ? "" : "<c:smooth val=\"0\"/>") + "</c:ser>";
  // The ids 1, 2 and 3 are those given to the catAx, valAx and serAx axes below; the flat chart
  // has no third axis and lists only two.
  const std::string type =
      depth ? "<c:line3DChart><c:grouping val=\"standard\"/><c:varyColors val=\"0\"/>" + series +
                  "<c:gapDepth val=\"150\"/><c:axId val=\"1\"/><c:axId val=\"2\"/><c:axId val=\"3\"/></c:line3DChart>"
            : "<c:lineChart><c:grouping val=\"standard\"/><c:varyColors val=\"0\"/>" + series +
                  "<c:marker val=\"1\"/><c:axId val=\"1\"/><c:axId val=\"2\"/></c:lineChart>";
  return std::string(kDeclaration) +
         "<c:chartSpace xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" "
         "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" xmlns:r=\"" +
         kRelations + "\"><c:roundedCorners val=\"0\"/><c:chart><c:title>" + RichText(chart.title) +
         "<c:overlay val=\"0\"/></c:title><c:autoTitleDeleted val=\"0\"/>" +
         (depth ? "<c:view3D><c:rotX val=\"15\"/><c:rotY val=\"20\"/><c:rAngAx val=\"0\"/></c:view3D>" : "") +
         "<c:plotArea><c:layout/>" + type + Axis("catAx", 1, 2, "b", chart.x_axis, false) +
         Axis("valAx", 2, 1, "l", chart.y_axis, true) + (depth ? Axis("serAx", 3, 2, "b", "", false) : "") +
         "</c:plotArea><c:legend><c:legendPos val=\"r\"/><c:overlay val=\"0\"/></c:legend>"
         "<c:plotVisOnly val=\"1\"/><c:dispBlanksAs val=\"gap\"/></c:chart></c:chartSpace>";
}

// The anchor counts columns and rows from zero and ends at the start of column 14 and row 34, so
// the chart covers columns A to N and rows 1 to 34. The zero extents in xfrm do not matter, since
// the anchor sets the size. rId1 is looked up in the drawing's own relations part, which Package
// writes beside it.
std::string DrawingPart(const std::string& name) {
  return std::string(kDeclaration) +
         "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
         "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
         "xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" xmlns:r=\"" +
         kRelations +
         "\"><xdr:twoCellAnchor><xdr:from><xdr:col>0</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>0</xdr:row>"
         "<xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to><xdr:col>14</xdr:col><xdr:colOff>0</xdr:colOff>"
         "<xdr:row>34</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:to><xdr:graphicFrame macro=\"\"><xdr:nvGraphicFramePr>"
         "<xdr:cNvPr id=\"2\" name=\"" +
         Escape(name) +
         "\"/><xdr:cNvGraphicFramePr/></xdr:nvGraphicFramePr><xdr:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"0\" "
         "cy=\"0\"/></xdr:xfrm><a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/"
         "chart\"><c:chart r:id=\"rId1\"/></a:graphicData></a:graphic></xdr:graphicFrame><xdr:clientData/>"
         "</xdr:twoCellAnchor></xdr:wsDr>";
}

// A sheet printed across the width of a landscape page; a chart's sheet holds its drawing.
std::string SheetPart(bool chart) {
  // The fit values take effect only with fitToPage set. A height of 0 lets a data sheet run over
  // as many pages as its rows need, while a chart is held to 1 page. The sheetData is empty here,
  // and rId1 is the drawing relation Package adds for chart sheets.
  return std::string(kDeclaration) + "<worksheet xmlns=\"" + kSheetMain + "\" xmlns:r=\"" + kRelations +
         "\"><sheetPr><pageSetUpPr fitToPage=\"1\"/></sheetPr>" +
         (chart ? ""
                : "<cols><col min=\"1\" max=\"1\" width=\"22\" customWidth=\"1\"/><col min=\"2\" max=\"64\" "
                  "width=\"20\" customWidth=\"1\"/></cols>") +
         "<sheetData/><pageMargins left=\"0.5\" right=\"0.5\" top=\"0.6\" bottom=\"0.6\" header=\"0.3\" "
         "footer=\"0.3\"/><pageSetup paperSize=\"9\" orientation=\"landscape\" fitToWidth=\"1\" fitToHeight=\"" +
         (chart ? "1" : "0") + "\"/>" + (chart ? "<drawing r:id=\"rId1\"/>" : "") + "</worksheet>";
}

// type and target are inserted unescaped, so they must hold no XML special characters. The id has
// to be unique only within one relations part.
std::string Relation(int id, const std::string& type, const std::string& target) {
  return "<Relationship Id=\"rId" + std::to_string(id) + "\" Type=\"" + type + "\" Target=\"" + target + "\"/>";
}

std::string Relations(const std::string& relations) {
  return std::string(kDeclaration) +
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" + relations +
         "</Relationships>";
}

// Builds all parts in one pass over the sheets, collecting the sheet list, workbook relations and
// content types alongside, so that each sheet is entered in all of them under the same number.
std::vector<zip_archive::PackageEntry> Package(const Source& source) {
  // Ends in a slash so that a relation's type name can be appended directly.
  const std::string office = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  std::string types =
      std::string(kDeclaration) +
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Override PartName=\"/xl/workbook.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
      "<Override PartName=\"/xl/styles.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
      "<Override PartName=\"/docProps/core.xml\" "
      "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
      "<Override PartName=\"/docProps/custom.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.custom-properties+xml\"/>";
  std::vector<zip_archive::PackageEntry> parts;
  std::string sheets, workbook_relations;
  // Charts are numbered apart from sheets: if the second and fourth sheets are charts, sheet4 uses
  // drawing2 and chart2.
  int charts = 0;
  for (std::size_t i = 0; i < source.sheets.size(); ++i) {
    const Sheet& sheet = source.sheets[i];
    // Counts from 1 and is used for the file name, the sheetId and the relation id; the r:id in
    // the workbook must match the relation added below.
    const std::string number = std::to_string(i + 1);
    const std::string part = "worksheets/sheet" + number + ".xml";
    sheets += "<sheet name=\"" + Escape(sheet.name) + "\" sheetId=\"" + number + "\" r:id=\"rId" + number + "\"/>";
    workbook_relations += Relation(static_cast<int>(i) + 1, office + "worksheet", part);
    types += "<Override PartName=\"/xl/" + part +
             "\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    parts.push_back({"xl/" + part, SheetPart(sheet.chart)});
    if (!sheet.chart) continue;
    const std::string chart = std::to_string(++charts);
    // A chart is reached in steps, sheet to drawing to chart, each through a relations part named
    // after its owner. Targets are relative to the owner's folder, hence the "../".
    parts.push_back({"xl/worksheets/_rels/sheet" + number + ".xml.rels",
                     Relations(Relation(1, office + "drawing", "../drawings/drawing" + chart + ".xml"))});
    parts.push_back({"xl/drawings/drawing" + chart + ".xml", DrawingPart(sheet.name)});
    parts.push_back({"xl/drawings/_rels/drawing" + chart + ".xml.rels",
                     Relations(Relation(1, office + "chart", "../charts/chart" + chart + ".xml"))});
    parts.push_back({"xl/charts/chart" + chart + ".xml", ChartPart(sheet.drawing)});
    types += "<Override PartName=\"/xl/drawings/drawing" + chart +
             ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.drawing+xml\"/>"
             "<Override PartName=\"/xl/charts/chart" +
             chart + ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.drawingml.chart+xml\"/>";
  }
  // Takes the first id after the sheets, for example rId4 with three sheets, so it cannot collide
  // with theirs.
  workbook_relations += Relation(static_cast<int>(source.sheets.size()) + 1, office + "styles", "styles.xml");
  // Escaped here because the property functions insert their texts as given.
  const std::string custom = office_tools::CustomPropertiesPart(Escape(source.work_files), Escape(source.naming));
  std::vector<zip_archive::PackageEntry> package = {
      {"[Content_Types].xml", types + "</Types>"},
      {"_rels/.rels", Relations(Relation(1, office + "officeDocument", "xl/workbook.xml") +
                                Relation(2,
                                         "http://schemas.openxmlformats.org/package/2006/relationships/metadata/"
                                         "core-properties",
                                         "docProps/core.xml") +
                                Relation(3, office + "custom-properties", "docProps/custom.xml"))},
      {"docProps/core.xml", office_tools::CorePropertiesPart(Escape(source.title))},
      {"docProps/custom.xml", custom},
      {"xl/workbook.xml", std::string(kDeclaration) + "<workbook xmlns=\"" + kSheetMain + "\" xmlns:r=\"" + kRelations +
                              "\"><sheets>" + sheets + "</sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels", Relations(workbook_relations)},
      {"xl/styles.xml", std::string(kDeclaration) + office::kWorkbookStyles}};
  package.insert(package.end(), parts.begin(), parts.end());
  return package;
}

}  // namespace

// The package is complete before the first output is opened, so a faulty source leaves existing
// outputs untouched. If writing one output fails, the run ends there and the outputs written
// before it remain.
int main(int argc, char** argv) {
  if (argc < 3) Fail("usage: workbook_template_writer SOURCE OUTPUT...");
  const std::vector<zip_archive::PackageEntry> package = Package(ReadSource(argv[1]));
  for (int i = 2; i < argc; ++i) {
    fs::create_directories(fs::path(argv[i]).parent_path());
    if (!zip_archive::WritePackage(argv[i], package)) Fail(std::string("cannot write ") + argv[i]);
  }
  return 0;
}
