#pragma once
// What the build tools that write the shipped documents from their readable sources share: ending the
// build with a message, the text of a source's line without its blanks around it, and the property parts
// of a package: its title and the custom properties that make it a document the office layer merges.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace office_tools {

// The tool's name, for its messages.
extern const char* const kTool;

[[noreturn]] inline void Fail(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", kTool, message.c_str());
  std::exit(1);
}

inline std::string Trim(const std::string& text) {
  const std::size_t start = text.find_first_not_of(" \t\r");
  if (start == std::string::npos) return {};
  return text.substr(start, text.find_last_not_of(" \t\r") - start + 1);
}

inline constexpr const char* kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

// The texts XML-escaped.
inline std::string CorePropertiesPart(const std::string& title) {
  return std::string(kXmlDeclaration) +
         "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
         "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>" +
         title + "</dc:title><dc:creator>Quillar</dc:creator><dc:language>de-DE</dc:language></cp:coreProperties>";
}

inline std::string CustomPropertiesPart(const std::string& work_files, const std::string& naming) {
  std::string custom = std::string(kXmlDeclaration) +
                       "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/custom-properties\" "
                       "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">";
  int pid = 2;
  for (const auto& [name, value] : {std::pair{"Arbeitsdateien", work_files}, {"Dokumentname", naming}})
    if (!value.empty())
      custom += "<property fmtid=\"{D5CDD505-2E9C-101B-9397-08002B2CF9AE}\" pid=\"" + std::to_string(pid++) +
                "\" name=\"" + name + "\"><vt:lpwstr>" + value + "</vt:lpwstr></property>";
  return custom + "</Properties>";
}

}  // namespace office_tools
