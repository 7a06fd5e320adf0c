// The merge of a workbook: its data file read into tables, each table written into the data sheet of its
// name, each chart drawn from the sheet its first curve names, the finished package written into the export
// folder.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>

#include "framework/host_path.h"
#include "office_layer/workbook.h"
#include "package_files.h"
#include "win/codepage.h"
#include "win/folders.h"
#include "workbook_styles.h"
#include "xml_tree.h"
#include "zip_archive/archiver.h"

namespace office {
namespace {

// The workbook part gives each sheet a name and a relation id, and the relations part turns that
// id into the path of the sheet's part. FillSheets needs both to get from a table's sheet name to
// the cells it replaces.
constexpr const char* kWorkbookPart = "xl/workbook.xml";
constexpr const char* kWorkbookRelations = "xl/_rels/workbook.xml.rels";
// The curves' colours, one after the other.
constexpr const char* kColours[] = {"004586", "FF420E", "FFD320", "579D1C", "7E0021", "83CAFF",
                                    "314004", "AECF00", "4B1F6F", "FF950E", "C5000B", "0084D1"};

// The casts matter because std::tolower is undefined for negative values, which a plain char can
// hold for bytes from 0x80 on.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// A failure carries the path of the source workbook, whereas a merged result carries the path of
// the finished file.
MergeResult Failed(const WorkbookRequest& request, std::string problem) {
  return {MergeResult::Outcome::failed, request.workbook, std::move(problem)};
}

// "Plot/PREPPLOTDATA.TXT": a file of the work folder or of a folder below it.
bool InsideTheFolder(const std::string& file) {
  // A colon would allow a drive such as "C:x", which leaves the folder without any separator.
  if (file.empty() || file.find(':') != std::string::npos) return false;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = std::min(file.find_first_of("/\\", start), file.size());
    const std::string part = file.substr(start, end - start);
    // An empty part stands for a leading, trailing or doubled separator, so "/a", "a/" and "a//b"
    // are refused along with "../a". A name that merely contains dots, such as "a..b", passes.
    if (part.empty() || part == "." || part == "..") return false;
    if (end == file.size()) return true;
    start = end + 1;
  }
}

// "A", "B", ... "Z", "AA" ...
std::string ColumnName(std::size_t column) {
  // The letters form a base 26 count without a zero, which is why 1 is taken off before each
  // division. Column 0 gives "A". Column 26 starts with n = 27: 26 % 26 gives "A", then n becomes
  // 26 / 26 = 1, which puts another "A" in front and makes "AA".
  std::string name;
  for (std::size_t n = column + 1; n > 0; n = (n - 1) / 26)
    name.insert(name.begin(), static_cast<char>('A' + (n - 1) % 26));
  return name;
}

// The column counts from 0 and the row from 1, so Cell(1, 5) is "B5".
std::string Cell(std::size_t column, std::size_t row) { return ColumnName(column) + std::to_string(row); }

// An apostrophe inside the sheet name is doubled, as formulas demand: O'K becomes 'O''K'!.
// SheetOfFormula undoes exactly this. The result is not yet escaped for XML, which is left to the
// caller.
std::string SheetReference(const std::string& sheet, const std::string& cells) {
  std::string quoted;
  for (const char c : sheet) quoted += c == '\'' ? std::string("''") : std::string(1, c);
  return "'" + quoted + "'!" + cells;
}

std::string Number(double value) {
  // With 15 significant digits 0.1 is written as "0.1" and not with the binary remainder that 17
  // digits would show. The longest result, with sign, point and exponent, stays well under 32
  // characters.
  char text[32];
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

// Where a table stands on its sheet: the title lines from row 1, one row free, the heading row, the rows.
struct Placement {
  // The first of the table's rows is its heading. Three title lines and five rows give heading_row
  // 5, first_row 6 and last_row 5 + 5 - 1 = 9. A table with a heading alone counts as two rows, so
  // last_row equals first_row and a chart's range never runs backwards.
  std::size_t heading_row, first_row, last_row;
  explicit Placement(const DataTable& table)
      : heading_row(table.title.size() + 2),
        first_row(heading_row + 1),
        last_row(heading_row + std::max<std::size_t>(table.rows.size(), 2) - 1) {}
};

// Writes one cell. The text goes into the cell itself as an inline string, so the workbook's
// shared string table needs no change.
std::string CellXml(const DataCell& cell, std::size_t column, std::size_t row, int style) {
  const std::string reference = " r=\"" + Cell(column, row) + "\"";
  // A number takes the number format whatever style the caller passes; the style counts for texts
  // only.
  if (cell.number)
    return "<c" + reference + " s=\"" + std::to_string(kNumberStyle) + "\"><v>" + Number(cell.value) + "</v></c>";
  // An empty text yields no element at all, which leaves the cell blank. The cells after it keep
  // their place because each one carries its own reference.
  if (cell.text.empty()) return {};
  return "<c" + reference + (style != kPlainStyle ? " s=\"" + std::to_string(style) + "\"" : std::string()) +
         " t=\"inlineStr\"><is><t xml:space=\"preserve\">" + EscapeXml(cell.text) + "</t></is></c>";
}

// Uses the same Placement as SeriesXml. The two must agree, or the charts' formulas would point
// beside the cells written here.
std::string SheetDataXml(const DataTable& table) {
  const Placement place(table);
  std::string xml = "<sheetData>";
  for (std::size_t i = 0; i < table.title.size(); ++i)
    xml += "<row r=\"" + std::to_string(i + 1) + "\">" +
           CellXml({table.title[i], false, 0}, 0, i + 1, i == 0 ? kBoldStyle : kPlainStyle) + "</row>";
  // Row 0 is the heading and lands on heading_row. The free row above it gets no row element, so
  // with three title lines the row numbers run 1, 2, 3, 5, 6 and so on.
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    const std::size_t row = place.heading_row + r;
    xml += "<row r=\"" + std::to_string(row) + "\">";
    for (std::size_t c = 0; c < table.rows[r].size(); ++c)
      xml += CellXml(table.rows[r][c], c, row, r > 0 ? kPlainStyle : c > 0 ? kBoldRightStyle : kBoldStyle);
    xml += "</row>";
  }
  return xml + "</sheetData>";
}

// The sheet a formula such as 'VERLAUF'!$B$5:$B$9 reads.
std::string SheetOfFormula(const std::string& formula) {
  // The last exclamation mark is the separator, since a quoted sheet name may contain one itself.
  const std::size_t bang = formula.rfind('!');
  if (bang == std::string::npos) return {};
  std::string sheet = formula.substr(0, bang);
  if (sheet.size() >= 2 && sheet.front() == '\'' && sheet.back() == '\'') {
    sheet = sheet.substr(1, sheet.size() - 2);
    // Each doubled apostrophe loses one character, and the step forward passes over the one that
    // stays. Without that step four apostrophes would shrink to one instead of two.
    for (std::size_t at = 0; (at = sheet.find("''", at)) != std::string::npos; ++at) sheet.erase(at, 1);
  }
  return sheet;
}

// Elements by their name without prefix: a workbook another program saved may name the namespaces its way.
bool LocalNameIs(const XmlNode& node, std::string_view local_name) {
  // Only the part after the colon is compared, so "c:ser" and "ser" both match "ser". A name
  // without a colon is taken from position 0.
  const std::size_t colon = node.name.find(':');
  return node.kind == XmlNode::Kind::element &&
         std::string_view(node.name).substr(colon == std::string::npos ? 0 : colon + 1) == local_name;
}

// Searches depth first in document order and returns the first match below the node; the node
// itself is not tested. The pointer leads into the tree and is valid only until the child list
// that holds the element changes.
XmlNode* Descendant(XmlNode& node, std::string_view local_name) {
  for (XmlNode& child : node.children) {
    if (LocalNameIs(child, local_name)) return &child;
    if (XmlNode* found = Descendant(child, local_name)) return found;
  }
  return nullptr;
}

// The cached texts or numbers of a range, as a chart keeps them beside its formula.
std::string Cache(const DataTable& table, std::size_t column, bool numbers, const std::string& c) {
  // c is the chart's namespace prefix with its colon, such as "c:", or empty where the chart uses
  // none. It goes in front of each element name here and in SeriesXml.
  std::string xml =
      numbers ? "<" + c + "numCache><" + c + "formatCode>General</" + c + "formatCode>" : "<" + c + "strCache>";
  // The heading is not a point, so five rows make four points, and a table with a heading alone
  // makes none.
  const std::size_t points = table.rows.size() > 1 ? table.rows.size() - 1 : 0;
  xml += "<" + c + "ptCount val=\"" + std::to_string(points) + "\"/>";
  for (std::size_t p = 0; p < points; ++p) {
    const std::vector<DataCell>& row = table.rows[p + 1];
    // A short row, or a text in a column of numbers, leaves a gap: the point is omitted, but
    // ptCount and the idx of the later points still count it. The curve's points thus stay beside
    // their names.
    if (column >= row.size() || (numbers && !row[column].number)) continue;
    xml += "<" + c + "pt idx=\"" + std::to_string(p) + "\"><" + c + "v>" +
           (numbers ? Number(row[column].value) : EscapeXml(row[column].text)) + "</" + c + "v></" + c + "pt>";
  }
  return xml + "</" + c + (numbers ? "numCache>" : "strCache>");
}

// The curves of a chart of the table: the first column names the points, each further column is a curve.
std::string SeriesXml(const DataTable& table, const std::string& sheet, const std::string& c, bool markers) {
  // The table must have at least a heading row, which TableOf ensures. A heading with just one
  // column yields an empty string, and the chart then ends up without curves.
  const Placement place(table);
  const std::vector<DataCell>& heading = table.rows.front();
  // The first data row alone decides whether the points' names in column A are referenced as
  // numbers or as texts.
  const bool numbered = table.rows.size() > 1 && !table.rows[1].empty() && table.rows[1][0].number;
  const std::string rows = std::to_string(place.first_row) + ":$";
  std::string xml;
  for (std::size_t column = 1; column < heading.size(); ++column) {
    const std::string index = std::to_string(column - 1);
    // The colours start again when they run out: with twelve of them, column 13 gives 12 % 12 = 0
    // and takes the first colour again.
    const std::string colour = kColours[(column - 1) % std::size(kColours)];
    // The dollar signs make the references absolute. For column 1 and a heading in row 5 this is
    // $B$5, the cell the curve takes its name from.
    const std::string name = "$" + ColumnName(column) + "$" + std::to_string(place.heading_row);
    const std::string values = "$" + ColumnName(column) + "$" + std::to_string(place.first_row) + ":$" +
                               ColumnName(column) + "$" + std::to_string(place.last_row);
    const std::string points = "$A$" + std::to_string(place.first_row) + ":$A$" + std::to_string(place.last_row);
    const std::string points_kind = numbered ? "numRef>" : "strRef>";
    // The chart schema fixes the order of the children of a series: idx, order, tx, spPr, marker,
    // cat, val, smooth. A new element has to go in at its place in that order, not simply at the
    // end.
    xml += "<" + c + "ser><" + c + "idx val=\"" + index + "\"/><" + c + "order val=\"" + index + "\"/><" + c + "tx><" +
           c + "strRef><" + c + "f>" + EscapeXml(SheetReference(sheet, name)) + "</" + c + "f><" + c + "strCache><" +
           c + "ptCount val=\"1\"/><" + c + "pt idx=\"0\"><" + c + "v>" + EscapeXml(heading[column].text) + "</" + c +
           "v></" + c + "pt></" + c + "strCache></" + c + "strRef></" + c + "tx><" + c +
           "spPr><a:ln w=\"28575\" cap=\"rnd\"><a:solidFill><a:srgbClr val=\"" + colour +
           "\"/></a:solidFill><a:round/></a:ln></" + c + "spPr>";
    // Marker and smooth are written for line and scatter charts alone, because the series of a bar
    // or area chart have neither element in the schema.
    if (markers)
      xml += "<" + c + "marker><" + c + "symbol val=\"circle\"/><" + c + "size val=\"6\"/><" + c +
             "spPr><a:solidFill><a:srgbClr val=\"" + colour + "\"/></a:solidFill></" + c + "spPr></" + c + "marker>";
    xml += "<" + c + "cat><" + c + points_kind + "<" + c + "f>" + EscapeXml(SheetReference(sheet, points)) + "</" + c +
           "f>" + Cache(table, 0, numbered, c) + "</" + c + points_kind + "</" + c + "cat><" + c + "val><" + c +
           "numRef><" + c + "f>" + EscapeXml(SheetReference(sheet, values)) + "</" + c + "f>" +
           Cache(table, column, true, c) + "</" + c + "numRef></" + c + "val>" +
           (markers ? "<" + c + "smooth val=\"0\"/>" : std::string()) + "</" + c + "ser>";
  }
  return xml;
}

// The name must match in case too, and with two tables for one sheet the first that has rows wins.
// Tables without rows count as absent, which lets SeriesXml read the heading without a check of
// its own.
const DataTable* TableOf(const WorkbookData& data, const std::string& sheet) {
  for (const DataTable& table : data.tables)
    if (table.sheet == sheet && !table.rows.empty()) return &table;
  return nullptr;
}

// Each chart of the chart part whose first curve reads a sheet with a table gets one curve a column of it.
bool DrawChart(std::vector<XmlNode>& part, const WorkbookData& data) {
  XmlNode* root = Root(part);
  if (!root) return false;
  XmlNode* plot_area = Descendant(*root, "plotArea");
  // Not a failure: a part without a plot area has nothing to draw and stays as it is.
  if (!plot_area) return true;
  for (XmlNode& chart : plot_area->children) {
    const auto first = std::find_if(chart.children.begin(), chart.children.end(),
                                    [](const XmlNode& child) { return LocalNameIs(child, "ser"); });
    // A child without curves, such as an axis or the layout, is passed over, and so is a chart
    // that has lost all its curves. There is then no formula left to tell which sheet it reads.
    if (first == chart.children.end()) continue;
    XmlNode* values = Descendant(*first, "val");
    const XmlNode* formula = values ? Descendant(*values, "f") : nullptr;
    const std::string sheet = formula ? SheetOfFormula(AllText(*formula)) : std::string();
    const DataTable* table = TableOf(data, sheet);
    if (!table) continue;
    // For "c:ser" this gives "c:". Without a colon find returns npos, which plus 1 wraps to 0, and
    // the prefix is empty.
    const std::string c = first->name.substr(0, first->name.find(':') + 1);
    const bool markers = LocalNameIs(chart, "lineChart") || LocalNameIs(chart, "scatterChart");
    // The parser accepts exactly one root element, so the curves are wrapped in a helper element
    // s. Only its children move into the chart.
    std::optional<std::vector<XmlNode>> series = ParseXml("<s>" + SeriesXml(*table, sheet, c, markers) + "</s>");
    if (!series || !Root(*series)) return false;
    // The position is taken before the erase, which invalidates the iterator. It stays right
    // afterwards because every curve removed stood at or behind it. With two leading elements, two
    // curves and an axis id, at is 2, and the new curves again stand before the axis id.
    const std::ptrdiff_t at = first - chart.children.begin();
    std::erase_if(chart.children, [](const XmlNode& child) { return LocalNameIs(child, "ser"); });
    std::vector<XmlNode>& made = Root(*series)->children;
    chart.children.insert(chart.children.begin() + at, made.begin(), made.end());
  }
  return true;
}

// The relations of a part: their ids and targets, the targets made paths of the package.
std::vector<std::pair<std::string, std::string>> Relations(std::vector<zip_archive::PackageEntry>& entries,
                                                           const std::string& relations_part,
                                                           const std::string& folder) {
  // A relations part that is absent or cannot be parsed gives an empty list. FillSheets reports
  // that as a failure only if a table needs one of the relations.
  std::vector<std::pair<std::string, std::string>> found;
  zip_archive::PackageEntry* entry = Entry(entries, relations_part);
  std::optional<std::vector<XmlNode>> xml = entry ? ParseXml(entry->bytes) : std::nullopt;
  const XmlNode* root = xml ? Root(*xml) : nullptr;
  for (const XmlNode& relation : root ? root->children : std::vector<XmlNode>{}) {
    const std::optional<std::string> id = relation.Attribute("Id"), target = relation.Attribute("Target");
    if (!id || !target) continue;
    // A target with a leading slash counts from the package's root and loses the slash, as entry
    // names have none. Any other is relative to the folder: "worksheets/sheet1.xml" becomes
    // "xl/worksheets/sheet1.xml".
    found.emplace_back(*id, target->front() == '/' ? target->substr(1) : folder + *target);
  }
  return found;
}

// Fills the data sheet of each table; false when a sheet part cannot be read.
bool FillSheets(std::vector<zip_archive::PackageEntry>& entries, const WorkbookData& data) {
  // The entries are changed one after the other, so a failure midway leaves some sheets filled
  // already. That stays in memory, as MergeWorkbook gives up before it writes anything.
  zip_archive::PackageEntry* workbook = Entry(entries, kWorkbookPart);
  std::optional<std::vector<XmlNode>> xml = workbook ? ParseXml(workbook->bytes) : std::nullopt;
  if (!xml || !Root(*xml)) return false;
  const auto relations = Relations(entries, kWorkbookRelations, "xl/");
  const XmlNode* sheets = Descendant(*Root(*xml), "sheets");
  for (const XmlNode& sheet : sheets ? sheets->children : std::vector<XmlNode>{}) {
    const std::optional<std::string> name = sheet.Attribute("name"), id = sheet.Attribute("r:id");
    const DataTable* table = name ? TableOf(data, *name) : nullptr;
    // A sheet without a table keeps its content, and a table whose name matches no sheet is
    // ignored.
    if (!table || !id) continue;
    const auto relation =
        std::find_if(relations.begin(), relations.end(), [&](const auto& r) { return r.first == *id; });
    zip_archive::PackageEntry* part = relation == relations.end() ? nullptr : Entry(entries, relation->second);
    std::optional<std::vector<XmlNode>> worksheet = part ? ParseXml(part->bytes) : std::nullopt;
    XmlNode* root = worksheet ? Root(*worksheet) : nullptr;
    XmlNode* cells = root ? root->Child("sheetData") : nullptr;
    std::optional<std::vector<XmlNode>> filled = ParseXml(SheetDataXml(*table));
    // Replaces the whole sheetData element, so no old row remains below a shorter table. Columns,
    // widths and the sheet's other elements are untouched.
    if (!cells || !filled || !Root(*filled)) return false;
    *cells = *Root(*filled);
    // The dimension is optional in a sheet. Where it exists it must follow the new extent: three
    // columns and a last row of 9 give A1:C9. The width starts at 1 so that width - 1 cannot wrap
    // round.
    if (XmlNode* dimension = root->Child("dimension")) {
      std::size_t width = 1;
      for (const auto& row : table->rows) width = std::max(width, row.size());
      *dimension = XmlNode::Element("dimension", " ref=\"A1:" + Cell(width - 1, Placement(*table).last_row) + "\"");
      dimension->empty_tag = true;
    }
    part->bytes = WriteXml(*worksheet);
  }
  return true;
}

}  // namespace

MergeResult MergeWorkbook(const WorkbookRequest& request) {
  // Stands for a workbook this merge has no concern with, which is not an error. It is returned
  // for a file that cannot be read or is no zip package, and for one without the property that
  // names its data.
  const MergeResult plain{MergeResult::Outcome::not_a_main_document, request.workbook, {}};
  std::string head;
  if (!ReadFile(request.workbook, kMaxPackageBytes, head) || head.compare(0, 4, "PK\3\4") != 0) return plain;
  const std::string name = Quoted(request.workbook.substr(request.workbook.find_last_of("/\\") + 1));
  // The messages are single-byte ANSI text. The literals are split after the hex escapes because a
  // following letter such as d or e would be read as a further hex digit.
  const std::string broken = "Die Arbeitsmappe " + name +
                             " ist besch\xE4"
                             "digt: sie l\xE4\xDF"
                             "t sich nicht lesen.";
  std::vector<zip_archive::PackageEntry> entries;
  if (!zip_archive::ReadPackage(request.workbook, kMaxPackageBytes, entries)) return Failed(request, broken);
  zip_archive::PackageEntry* properties_entry = Entry(entries, kPropertiesPart);
  std::optional<std::vector<XmlNode>> properties = properties_entry ? ParseXml(properties_entry->bytes) : std::nullopt;
  const std::optional<std::string> declaration = properties ? Property(*properties, kWorkFilesProperty) : std::nullopt;
  // Up to here only an unreadable package is an error. From here on the workbook has declared
  // itself a main document, so each further problem is reported as failed.
  if (!declaration) return plain;

  const std::vector<std::string> words = Words(*declaration);
  const std::string kind = words.empty() ? std::string() : words.front();
  // The declaration must be exactly two words, the kind and then the file. A file name with a
  // blank in it would make three words and be refused.
  if (words.size() != 2 || (kind != "verlauf" && kind != "plotdaten"))
    return Failed(request, "Die Arbeitsmappe " + name + " nennt keine Datei, aus der sie liest, die sie kennt: " +
                               Quoted(win::Utf8ToAnsi(*declaration)) + ".");
  // Converted before the check, so that InsideTheFolder judges the same string that is opened
  // below.
  const std::string file = win::Utf8ToAnsi(words[1]);
  if (!InsideTheFolder(file))
    return Failed(request, "Die Arbeitsmappe " + name + " nennt die Datei " + Quoted(file) +
                               " au\xDF"
                               "erhalb ihres Ordners.");
  WorkbookData data;
  std::string bytes;
  // If the file cannot be read, data stays empty. No sheet or chart then finds a table, and the
  // workbook is still finished with the content it came with.
  if (ReadFile(WithoutTrailingSeparator(request.work_folder) + "/" + file, kMaxWorkFileBytes, bytes)) {
    if (kind == "verlauf")
      ReadProgressTable(bytes, data);
    else
      ReadPlotHandOver(bytes, data, [](const std::string& plot, std::string& text) {
        return ReadFile(plot, kMaxWorkFileBytes, text);
      });
  }

  if (!FillSheets(entries, data)) return Failed(request, broken);
  // Takes "xl/charts/chart1.xml" but not "xl/charts/_rels/chart1.xml.rels". Style and colour parts
  // in the same folder pass the filter as well; having no plot area, they come through DrawChart
  // unchanged.
  for (zip_archive::PackageEntry& entry : entries) {
    if (entry.name.rfind("xl/charts/", 0) != 0 || entry.name.find("/_rels/") != std::string::npos ||
        entry.name.size() < 4 || entry.name.compare(entry.name.size() - 4, 4, ".xml") != 0)
      continue;
    std::optional<std::vector<XmlNode>> chart = ParseXml(entry.bytes);
    if (!chart || !DrawChart(*chart, data)) return Failed(request, broken);
    entry.bytes = WriteXml(*chart);
  }

  // The property lists field names, and their values are appended in that order, each after a
  // blank; empty values are left out. A base VERLAUF with the values 12 and B gives "VERLAUF 12
  // B".
  std::string person;
  if (const std::optional<std::string> naming = Property(*properties, kNameProperty))
    for (const std::string& field : Words(*naming))
      for (const auto& [field_name, value] : data.fields)
        if (field_name == field && !value.empty()) person += " " + win::Utf8ToAnsi(value);
  DropMainDocumentProperties(*properties);
  // The pointer still holds: the steps above change the bytes of entries but neither add nor
  // remove any, which could move them. It is not null, as the declaration was read from this very
  // entry.
  properties_entry->bytes = WriteXml(*properties);

  const std::string folder = WithoutTrailingSeparator(request.export_folder);
  if (!win::EnsureFolder(framework::HostPath(folder)))
    return Failed(request, "Der Ordner " + Quoted(folder) +
                               " f\xFCr die fertige Arbeitsmappe l\xE4\xDF"
                               "t sich nicht anlegen.");
  // "VERLAUFX.XLSM" is the workbook VERLAUF as a word processor from version 12 on names it.
  std::string base = BaseName(request.workbook);
  // The extension is what follows the base name within the file name, dot included. It has to be
  // cut before the base loses its X, or it would begin one character too early.
  const std::string extension = request.workbook.substr(request.workbook.find_last_of("/\\") + 1 + base.size());
  // The X goes only together with .xlsm, and only if something is left: "X.xlsm" keeps its name.
  if (base.size() > 1 && (base.back() == 'X' || base.back() == 'x') && EqualsNoCase(extension, ".xlsm"))
    base.pop_back();
  const std::string finished = UnusedPath(folder, SafeFileName(base + person), ".xlsx");
  // The first write to disk of the finished package; all changes before this were made to the
  // entries in memory.
  if (!zip_archive::WritePackage(finished, entries))
    return Failed(request, "Die Arbeitsmappe " + Quoted(finished.substr(folder.size() + 1)) +
                               " l\xE4\xDF"
                               "t sich im Ordner " +
                               Quoted(folder) + " nicht schreiben.");
  return {MergeResult::Outcome::merged, finished, {}};
}

}  // namespace office
