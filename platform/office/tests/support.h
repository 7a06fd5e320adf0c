#pragma once
// What the office layer's tests share: small main documents made on the spot, and the text a finished
// document shows, read from its document part.

#include <filesystem>
#include <string>

namespace office_test {

namespace fs = std::filesystem;

fs::path Root();
void WriteFile(const fs::path& path, const std::string& bytes);
std::string ReadFile(const fs::path& path);

// A main document whose body is the given paragraphs and tables (WordprocessingML), with its custom
// properties "Arbeitsdateien" and "Dokumentname" when given.
void WriteMainDocument(const fs::path& path, const std::string& body, const std::string& work_files,
                       const std::string& naming = {});
// A paragraph of runs; "|" parts the text into runs.
std::string P(const std::string& runs);

// The document part's text: a line a paragraph, a table row as its cells parted by " | ", tabs and line
// breaks as "\t" and "\n" in their line.
std::string DocumentText(const fs::path& document);
// The widths of each table: its grid's columns on a line, then a line a row of its cells' widths, each with
// "*n" when it spans n columns.
std::string TableWidths(const fs::path& document);
// One custom property of a package; "<none>" without it.
std::string CustomProperty(const fs::path& document, const std::string& name);

}  // namespace office_test
