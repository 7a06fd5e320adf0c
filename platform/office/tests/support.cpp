/*
 * Builds the main documents the tests merge and reads finished ones back as plain text.
 * WriteMainDocument packs a body, usually made with P, into a minimal package; Part unpacks and
 * parses one part of a package for DocumentText, TableWidths and CustomProperty. The readers
 * answer with marker texts such as "<unreadable>" instead of failing, so a broken document shows
 * up in the test's comparison.
 */
#include "support.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "xml_tree.h"
#include "zip_archive/archiver.h"

namespace office_test {

// QUILLAR_ROOT must be set in the environment. The fixtures empty the folder "office" below it
// before each test.
fs::path Root() { return fs::path(std::getenv("QUILLAR_ROOT")) / "office"; }

void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  // Binary, so that line ends and single-byte characters reach the disk exactly as the test wrote
  // them; record positions in work files depend on it.
  std::ofstream(path, std::ios::binary) << bytes;
}

// A file that cannot be opened reads as an empty string.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The body, work_files and naming go into the XML as they are, so they must already be escaped.
// "Anderes" is present in each document to show that a merge leaves unrelated properties alone.
void WriteMainDocument(const fs::path& path, const std::string& body, const std::string& work_files,
                       const std::string& naming) {
  std::string properties =
      "<?xml version=\"1.0\"?><Properties "
      "xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/custom-properties\" "
      "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">"
      "<property fmtid=\"{D5CDD505-2E9C-101B-9397-08002B2CF9AE}\" pid=\"2\" name=\"Anderes\"><vt:lpwstr>bleibt"
      "</vt:lpwstr></property>";
  // Without this property the package is no main document, which is why an empty string leaves it
  // out instead of writing an empty value.
  if (!work_files.empty())
    properties += "<property pid=\"3\" name=\"Arbeitsdateien\"><vt:lpwstr>" + work_files + "</vt:lpwstr></property>";
  if (!naming.empty())
    properties += "<property pid=\"4\" name=\"Dokumentname\"><vt:lpwstr>" + naming + "</vt:lpwstr></property>";
  properties += "</Properties>";
  fs::create_directories(path.parent_path());
  const std::vector<zip_archive::PackageEntry> entries = {
      {"[Content_Types].xml", "<Types/>"},
      {"docProps/custom.xml", properties},
      {"word/document.xml",
       "<?xml version=\"1.0\"?>\n<w:document "
       "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>" +
           body + "<w:sectPr/></w:body></w:document>"}};
  // A test cannot say anything useful without its input, so the run ends here.
  if (!zip_archive::WritePackage(path.string(), entries)) std::abort();
}

// Each bar starts a new run: "Vor|name" gives two runs, "Vor" and "name", and an empty string
// still gives one run with empty text. The text is escaped here, so callers write & and < plainly,
// but a bar cannot be part of it.
std::string P(const std::string& runs) {
  std::string xml = "<w:p>";
  std::size_t start = 0;
  for (;;) {
    const std::size_t bar = runs.find('|', start);
    // Without a further bar the count is npos, and substr takes the rest.
    xml += "<w:r><w:t xml:space=\"preserve\">" +
           office::EscapeXml(runs.substr(start, bar == std::string::npos ? bar : bar - start)) + "</w:t></w:r>";
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return xml + "</w:p>";
}

namespace {

// Descends through runs and other wrapping elements to the text. Properties are skipped because
// w:pPr can hold tab stops, which are also named w:tab and would be read as tabs. Any w:br, a page
// break included, counts as a line end.
std::string ParagraphText(const office::XmlNode& node) {
  std::string text;
  for (const office::XmlNode& child : node.children) {
    if (child.Is("w:t"))
      for (const office::XmlNode& t : child.children) text += t.text;
    else if (child.Is("w:tab"))
      text += "\t";
    else if (child.Is("w:br"))
      text += "\n";
    else if (child.kind == office::XmlNode::Kind::element && !child.Is("w:pPr") && !child.Is("w:rPr"))
      text += ParagraphText(child);
  }
  return text;
}

// Writes one line for each paragraph and one for each table row, with " | " between cells. Cells
// hold paragraphs themselves, so the function calls itself for them; elements such as w:sectPr are
// passed over.
void BodyText(const office::XmlNode& body, std::string& out) {
  for (const office::XmlNode& child : body.children) {
    if (child.Is("w:p")) {
      out += ParagraphText(child) + "\n";
    } else if (child.Is("w:tbl")) {
      for (const office::XmlNode& row : child.children) {
        if (!row.Is("w:tr")) continue;
        std::string line;
        for (const office::XmlNode& cell : row.children)
          if (cell.Is("w:tc")) {
            std::string cell_text;
            BodyText(cell, cell_text);
            // Only the last paragraph's line end goes: a cell with "a" and "b" in two paragraphs
            // keeps the break between them.
            if (!cell_text.empty() && cell_text.back() == '\n') cell_text.pop_back();
            line += (line.empty() ? "" : " | ") + cell_text;
          }
        out += line + "\n";
      }
    }
  }
}

// False when the package cannot be read, the part is absent or its XML does not parse; nodes is
// changed only on success.
bool Part(const fs::path& document, const std::string& name, std::vector<office::XmlNode>& nodes) {
  std::vector<zip_archive::PackageEntry> entries;
  if (!zip_archive::ReadPackage(document.string(), 64 << 20, entries)) return false;
  for (const auto& entry : entries)
    if (entry.name == name)
      if (auto parsed = office::ParseXml(entry.bytes)) {
        nodes = std::move(*parsed);
        return true;
      }
  return false;
}

}  // namespace

std::string DocumentText(const fs::path& document) {
  std::vector<office::XmlNode> nodes;
  if (!Part(document, "word/document.xml", nodes)) return "<unreadable>";
  std::string text;
  // The top level also holds the XML declaration, so the root element is picked by its name.
  for (const office::XmlNode& node : nodes)
    if (const office::XmlNode* body = node.Is("w:document") ? node.Child("w:body") : nullptr) BodyText(*body, text);
  return text;
}

// For each table, gives a line with the grid's column widths, then one for each row with its
// cells' widths. A cell that spans columns has their number after a star, so 3000*5 is a cell of
// width 3000 over five columns. A missing width shows as "?".
std::string TableWidths(const fs::path& document) {
  std::vector<office::XmlNode> nodes;
  if (!Part(document, "word/document.xml", nodes)) return "<unreadable>";
  const auto width = [](const office::XmlNode* node) {
    return node && node->Attribute("w:w") ? *node->Attribute("w:w") : std::string("?");
  };
  std::string text;
  for (const office::XmlNode& node : nodes)
    if (const office::XmlNode* body = node.Is("w:document") ? node.Child("w:body") : nullptr)
      for (const office::XmlNode& table : body->children) {
        if (!table.Is("w:tbl")) continue;
        std::string line;
        // A table without a grid still gets its line, an empty one, so the rows keep their place
        // in the output.
        if (const office::XmlNode* grid = table.Child("w:tblGrid"))
          for (const office::XmlNode& column : grid->children) line += (line.empty() ? "" : " ") + width(&column);
        text += line + "\n";
        for (const office::XmlNode& row : table.children) {
          if (!row.Is("w:tr")) continue;
          line.clear();
          for (const office::XmlNode& cell : row.children) {
            if (!cell.Is("w:tc")) continue;
            const office::XmlNode* properties = cell.Child("w:tcPr");
            const office::XmlNode* span = properties ? properties->Child("w:gridSpan") : nullptr;
            line += (line.empty() ? "" : " ") + width(properties ? properties->Child("w:tcW") : nullptr) +
                    (span ? "*" + span->Attribute("w:val").value_or("?") : "");
          }
          text += line + "\n";
        }
      }
  return text;
}

std::string CustomProperty(const fs::path& document, const std::string& name) {
  std::vector<office::XmlNode> nodes;
  if (!Part(document, "docProps/custom.xml", nodes)) return "<none>";
  for (const office::XmlNode& node : nodes)
    for (const office::XmlNode& property : node.children)
      if (property.Attribute("name") == name) {
        std::string text;
        // The text lies one level deeper, inside a typed value element such as vt:lpwstr.
        for (const office::XmlNode& value : property.children)
          for (const office::XmlNode& t : value.children) text += t.text;
        return text;
      }
  return "<none>";
}

}  // namespace office_test
