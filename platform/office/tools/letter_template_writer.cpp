// Writes a main document (an Office Open XML word-processing package) from its readable source at build
// time, so that the letters the system ships live as text. Usage: letter_template_writer SOURCE OUTPUT.
//
// The source is UTF-8. Its head holds "key: value" lines ('#' begins a comment), up to the line "text:":
//   vorlage: TITLE                 the document's title
//   arbeitsdateien: DECLARATION    the work files the merge reads (see office/office.h)
//   dokumentname: FIELD...         the fields that name the finished document after its person
//   nährstoffe: FILE               the nutrient list ("code;name" lines) beside the source
// Every line after "text:" is a paragraph, but for comment lines ('#' first):
//   (empty)         an empty line
//   = TEXT          a heading
//   > TEXT          right-aligned (the date line)
//   ~ TEXT          small print (the sender line above the address)
//   - TEXT          a list item
//   | A | B |       a table row; "|!" begins a heading row; rows one after the other form a table; a
//                   cell that begins with "> " is right-aligned
//   |= 3 | 1 |      the widths of the table's columns, in parts of the text's width (before its rows)
//   ---             a page break
//   einfügen: FILE  the lines of FILE beside the source (a part several letters share), in this place
//   je Nährstoff: NAME = TEXT   for each nutrient of the list, the passage marker "@ <NAME>" and the
//                   line TEXT, with {Kürzel} and {Name} replaced by the nutrient's code and name
//   TEXT            a plain paragraph
// In TEXT, "**" switches bold on and off, "{ }" is a blank that stays at the start or end of a line and "{/}"
// a line break;
// fields («Name») and passage markers ("@ <NAME>") are plain text the merge finds.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "source_text.h"
#include "zip_archive/archiver.h"

const char* const office_tools::kTool = "letter_template_writer";

namespace {

namespace fs = std::filesystem;
using office_tools::Fail;
using office_tools::Trim;

constexpr int kTextWidth = 9354;  // twips between the margins of an A4 page

struct Source {
  std::string title, work_files, naming, nutrients;
  fs::path folder;
  std::vector<std::string> lines;
};

struct Nutrient {
  std::string code, name;
};

std::vector<std::string> ReadLines(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail("cannot read " + path.string());
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

Source ReadSource(const fs::path& path) {
  Source source;
  const std::vector<std::string> lines = ReadLines(path);
  std::size_t i = 0;
  for (; i < lines.size(); ++i) {
    const std::string line = Trim(lines[i]);
    if (line.empty() || line[0] == '#') continue;
    if (line == "text:") break;
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) Fail(path.string() + ": a head line without \"key:\": " + line);
    const std::string key = line.substr(0, colon), value = Trim(line.substr(colon + 1));
    if (key == "vorlage")
      source.title = value;
    else if (key == "arbeitsdateien")
      source.work_files = value;
    else if (key == "dokumentname")
      source.naming = value;
    else if (key == "n\xC3\xA4hrstoffe")
      source.nutrients = (path.parent_path() / value).string();
    else
      Fail(path.string() + ": unknown key " + key);
  }
  if (i == lines.size()) Fail(path.string() + ": no line \"text:\"");
  source.folder = path.parent_path();
  for (std::size_t k = i + 1; k < lines.size(); ++k) {
    constexpr std::string_view kInsert = "einf\xC3\xBCgen:";
    if (lines[k].rfind('#', 0) == 0) continue;
    if (lines[k].rfind(kInsert, 0) != 0) {
      source.lines.push_back(lines[k]);
      continue;
    }
    for (const std::string& part : ReadLines(source.folder / Trim(lines[k].substr(kInsert.size()))))
      if (part.rfind('#', 0) != 0) source.lines.push_back(part);
  }
  return source;
}

std::vector<Nutrient> ReadNutrients(const std::string& path) {
  std::vector<Nutrient> nutrients;
  if (path.empty()) return nutrients;
  for (const std::string& raw : ReadLines(path)) {
    const std::string line = Trim(raw);
    if (line.empty() || line[0] == '#') continue;
    const std::size_t semicolon = line.find(';');
    if (semicolon == std::string::npos) Fail(path + ": a line without \";\": " + line);
    nutrients.push_back({line.substr(0, semicolon), line.substr(semicolon + 1)});
  }
  return nutrients;
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

std::string Escape(const std::string& text) {
  return Replace(Replace(Replace(Replace(text, "&", "&amp;"), "<", "&lt;"), ">", "&gt;"), "\"", "&quot;");
}

// The runs of a line of text: "**" switches bold; "{ }" is a blank, "{/}" a line break.
std::string Runs(const std::string& text, bool bold = false) {
  std::string runs;
  std::size_t start = 0;
  for (;;) {
    const std::size_t mark = text.find("**", start);
    const std::string piece = Replace(text.substr(start, mark == std::string::npos ? mark : mark - start), "{ }", " ");
    if (!piece.empty())
      runs += std::string("<w:r>") + (bold ? "<w:rPr><w:b/></w:rPr>" : "") + "<w:t xml:space=\"preserve\">" +
              Replace(Escape(piece), "{/}", "</w:t><w:br/><w:t xml:space=\"preserve\">") + "</w:t></w:r>";
    if (mark == std::string::npos) return runs;
    bold = !bold;
    start = mark + 2;
  }
}

std::string Paragraph(const std::string& properties, const std::string& runs) {
  return "<w:p>" + (properties.empty() ? std::string() : "<w:pPr>" + properties + "</w:pPr>") + runs + "</w:p>";
}

std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  std::string row = Trim(line);
  if (row.rfind("|!", 0) == 0) row.erase(1, 1);
  if (!row.empty() && row.back() == '|') row.pop_back();
  std::size_t start = 1;
  while (start <= row.size()) {
    const std::size_t end = std::min(row.find('|', start), row.size());
    cells.push_back(Trim(row.substr(start, end - start)));
    start = end + 1;
  }
  return cells;
}

// The widths the table's "|=" row gives, in parts of the text's width; else the first column takes twice the
// width of each other one, of two the second (a label and its value).
std::string Table(std::vector<std::string> rows) {
  std::vector<int> parts;
  if (rows.front().rfind("|=", 0) == 0) {
    for (const std::string& cell : Cells("|" + rows.front().substr(2))) parts.push_back(std::atoi(cell.c_str()));
    rows.erase(rows.begin());
    if (rows.empty()) Fail("a table of widths alone");
  }
  const std::size_t columns = Cells(rows.front()).size();
  std::vector<int> widths(columns, kTextWidth / static_cast<int>(columns + 1));
  widths[0] = kTextWidth - widths[0] * static_cast<int>(columns - 1);
  if (columns == 2) std::swap(widths[0], widths[1]);
  if (!parts.empty()) {
    int sum = 0;
    for (int part : parts) sum += part > 0 ? part : 0;
    if (parts.size() != columns || sum <= 0) Fail("the widths do not fit the table: " + rows.front());
    int given = 0;
    for (std::size_t c = 0; c < columns; ++c)
      given += widths[c] = c + 1 == columns ? kTextWidth - given : kTextWidth * parts[c] / sum;
  }
  std::string xml =
      "<w:tbl><w:tblPr><w:tblW w:w=\"" + std::to_string(kTextWidth) +
      "\" w:type=\"dxa\"/><w:tblBorders><w:top w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"808080\"/>"
      "<w:bottom w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"808080\"/>"
      "<w:insideH w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"808080\"/></w:tblBorders>"
      "<w:tblCellMar><w:top w:w=\"40\" w:type=\"dxa\"/><w:left w:w=\"80\" w:type=\"dxa\"/>"
      "<w:bottom w:w=\"40\" w:type=\"dxa\"/><w:right w:w=\"80\" w:type=\"dxa\"/></w:tblCellMar>"
      "<w:tblLook w:val=\"0000\"/></w:tblPr><w:tblGrid>";
  for (int width : widths) xml += "<w:gridCol w:w=\"" + std::to_string(width) + "\"/>";
  xml += "</w:tblGrid>";
  for (const std::string& row : rows) {
    const bool heading = Trim(row).rfind("|!", 0) == 0;
    std::vector<std::string> cells = Cells(row);
    cells.resize(columns);
    xml += "<w:tr>" + std::string(heading ? "<w:trPr><w:tblHeader/></w:trPr>" : "");
    for (std::size_t c = 0; c < columns; ++c) {
      xml += "<w:tc><w:tcPr><w:tcW w:w=\"" + std::to_string(widths[c]) + "\" w:type=\"dxa\"/>" +
             (heading ? "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"E6E6E6\"/>" : "") + "</w:tcPr>" +
             (cells[c].rfind("> ", 0) == 0 ? Paragraph("<w:jc w:val=\"right\"/>", Runs(cells[c].substr(2), heading))
                                           : Paragraph("", Runs(cells[c], heading))) +
             "</w:tc>";
    }
    xml += "</w:tr>";
  }
  return xml + "</w:tbl>";
}

std::string Body(const Source& source) {
  std::vector<std::string> lines;
  const std::vector<Nutrient> nutrients = ReadNutrients(source.nutrients);
  constexpr std::string_view kEach = "je N\xC3\xA4hrstoff:";
  for (const std::string& line : source.lines) {
    if (line.rfind(kEach, 0) != 0) {
      lines.push_back(line);
      continue;
    }
    if (nutrients.empty()) Fail("\"je N\xC3\xA4hrstoff:\" without \"n\xC3\xA4hrstoffe:\" in the head");
    const std::string rule = line.substr(kEach.size());
    const std::size_t equals = rule.find('=');
    if (equals == std::string::npos) Fail("\"je N\xC3\xA4hrstoff:\" without \"=\": " + line);
    for (const Nutrient& n : nutrients) {
      const auto fill = [&](std::string text) {
        return Replace(Replace(Trim(text), "{K\xC3\xBCrzel}", n.code), "{Name}", n.name);
      };
      lines.push_back("@ <" + fill(rule.substr(0, equals)) + ">");
      lines.push_back(fill(rule.substr(equals + 1)));
    }
  }
  std::string body;
  std::vector<std::string> table;
  for (const std::string& line : lines) {
    const std::string text = Trim(line);
    if (text.rfind('|', 0) == 0) {
      table.push_back(text);
      continue;
    }
    if (!table.empty()) {
      body += Table(table);
      table.clear();
    }
    const std::string rest = text.size() > 2 ? text.substr(2) : std::string();
    if (text == "---")
      body += "<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>";
    else if (text.rfind("= ", 0) == 0)
      body += Paragraph("<w:pStyle w:val=\"Ueberschrift\"/>", Runs(rest));
    else if (text.rfind("> ", 0) == 0)
      body += Paragraph("<w:jc w:val=\"right\"/>", Runs(rest));
    else if (text.rfind("~ ", 0) == 0)
      body += Paragraph("<w:pStyle w:val=\"Klein\"/>", Runs(rest));
    else if (text.rfind("- ", 0) == 0)
      body +=
          Paragraph("<w:tabs><w:tab w:val=\"left\" w:pos=\"284\"/></w:tabs><w:ind w:left=\"284\" w:hanging=\"284\"/>",
                    Runs("\xE2\x80\xA2") + "<w:r><w:tab/></w:r>" + Runs(rest));
    else
      body += Paragraph("", Runs(text));
  }
  if (!table.empty()) body += Table(table);
  return body;
}

const char* const kDeclaration = office_tools::kXmlDeclaration;

std::vector<zip_archive::PackageEntry> Package(const Source& source) {
  const std::string document =
      std::string(kDeclaration) +
      "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><w:body>" +
      Body(source) +
      "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1134\" w:right=\"1134\" w:bottom=\"1134\" "
      "w:left=\"1418\" w:header=\"709\" w:footer=\"709\" w:gutter=\"0\"/></w:sectPr></w:body></w:document>";
  const std::string styles =
      std::string(kDeclaration) +
      "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:docDefaults><w:rPrDefault>"
      "<w:rPr><w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\" w:eastAsia=\"Arial\" w:cs=\"Arial\"/><w:sz w:val=\"21\"/>"
      "<w:szCs w:val=\"21\"/><w:lang w:val=\"de-DE\" w:eastAsia=\"de-DE\" w:bidi=\"ar-SA\"/></w:rPr></w:rPrDefault>"
      "<w:pPrDefault><w:pPr><w:spacing w:after=\"0\" w:line=\"264\" w:lineRule=\"auto\"/></w:pPr></w:pPrDefault>"
      "</w:docDefaults><w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Standard\"><w:name w:val=\"Normal\"/>"
      "</w:style><w:style w:type=\"paragraph\" w:styleId=\"Ueberschrift\"><w:name w:val=\"\xC3\x9C"
      "berschrift\"/>"
      "<w:basedOn w:val=\"Standard\"/><w:next w:val=\"Standard\"/><w:pPr><w:keepNext/><w:spacing w:before=\"240\" "
      "w:after=\"120\"/></w:pPr><w:rPr><w:b/><w:sz w:val=\"26\"/><w:szCs w:val=\"26\"/></w:rPr></w:style>"
      "<w:style w:type=\"paragraph\" w:styleId=\"Klein\"><w:name w:val=\"Klein\"/><w:basedOn w:val=\"Standard\"/>"
      "<w:rPr><w:sz w:val=\"15\"/><w:szCs w:val=\"15\"/></w:rPr></w:style></w:styles>";
  const std::string settings = std::string(kDeclaration) +
                               "<w:settings xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                               "<w:defaultTabStop w:val=\"708\"/></w:settings>";
  const std::string content_types =
      std::string(kDeclaration) +
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Override PartName=\"/word/document.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
      "<Override PartName=\"/word/styles.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
      "<Override PartName=\"/word/settings.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml\"/>"
      "<Override PartName=\"/docProps/core.xml\" "
      "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
      "<Override PartName=\"/docProps/custom.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.custom-properties+xml\"/></Types>";
  const std::string package_relations =
      std::string(kDeclaration) +
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
      "officeDocument\" Target=\"word/document.xml\"/>"
      "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/"
      "core-properties\" Target=\"docProps/core.xml\"/>"
      "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
      "custom-properties\" Target=\"docProps/custom.xml\"/></Relationships>";
  const std::string document_relations =
      std::string(kDeclaration) +
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
      "Target=\"styles.xml\"/><Relationship Id=\"rId2\" "
      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings\" Target=\"settings.xml\"/>"
      "</Relationships>";
  const std::string core = office_tools::CorePropertiesPart(Escape(source.title));
  const std::string custom = office_tools::CustomPropertiesPart(Escape(source.work_files), Escape(source.naming));
  return {{"[Content_Types].xml", content_types},
          {"_rels/.rels", package_relations},
          {"docProps/core.xml", core},
          {"docProps/custom.xml", custom},
          {"word/_rels/document.xml.rels", document_relations},
          {"word/document.xml", document},
          {"word/styles.xml", styles},
          {"word/settings.xml", settings}};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) Fail("usage: letter_template_writer SOURCE OUTPUT");
  const Source source = ReadSource(argv[1]);
  fs::create_directories(fs::path(argv[2]).parent_path());
  if (!zip_archive::WritePackage(argv[2], Package(source))) Fail(std::string("cannot write ") + argv[2]);
  return 0;
}
