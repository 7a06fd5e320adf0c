#pragma once
// What the merges of a main document and of a workbook share: reading a file whole, the parts and custom
// properties of a package, and the name of the finished file in the export folder.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "xml_tree.h"
#include "zip_archive/archiver.h"

namespace office {

inline constexpr std::size_t kMaxPackageBytes = 64u << 20;  // a letter with pictures is a few megabytes
inline constexpr std::size_t kMaxWorkFileBytes = 16u << 20;
inline constexpr const char* kPropertiesPart = "docProps/custom.xml";
inline constexpr const char* kWorkFilesProperty = "Arbeitsdateien";
inline constexpr const char* kNameProperty = "Dokumentname";

// The file (a system path) whole, when it is a regular file of at most limit bytes.
bool ReadFile(const std::string& system_path, std::size_t limit, std::string& bytes);
zip_archive::PackageEntry* Entry(std::vector<zip_archive::PackageEntry>& entries, std::string_view name);
XmlNode* Root(std::vector<XmlNode>& nodes);
std::string AllText(const XmlNode& node);
// A custom property's text (UTF-8), when the properties part has it.
std::optional<std::string> Property(const std::vector<XmlNode>& properties, std::string_view name);
// Takes the properties that make a main document one out of the finished document's properties.
void DropMainDocumentProperties(std::vector<XmlNode>& properties);
std::vector<std::string> Words(std::string_view text);
// A system text in the German quotation marks of a message.
std::string Quoted(std::string_view system_text);

// The path's file name without folder and extension.
std::string BaseName(const std::string& system_path);
// A name the file system takes as one file name: no folders, devices or wildcards.
std::string SafeFileName(std::string name);
// A file name in the folder that no file has yet: the name, else the name with " (2)", " (3)" ...
std::string UnusedPath(const std::string& folder, const std::string& name, const std::string& extension);
std::string WithoutTrailingSeparator(std::string folder);

}  // namespace office
