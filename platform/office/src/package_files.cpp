/*
 * Reads whole files, looks up parts and XML properties of a package, and shapes names for result
 * files. The functions share no state. Paths come in and go out as system paths, and ReadFile and
 * UnusedPath turn them into host paths just before touching the disk. Entry and Root return
 * pointers into the caller's vector, which are valid only until that vector changes.
 */
#include "package_files.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "framework/host_path.h"

namespace office {

namespace fs = std::filesystem;

bool ReadFile(const std::string& system_path, std::size_t limit, std::string& bytes) {
  const std::string host = framework::HostPath(system_path);
  std::error_code error;
  // The error_code overloads report a failure here instead of throwing. On any refusal bytes keeps
  // its old content; an empty file succeeds with empty bytes.
  if (!fs::is_regular_file(host, error) || fs::file_size(host, error) > limit || error) return false;
  std::ifstream in(host, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  bytes = text.str();
  return true;
}

zip_archive::PackageEntry* Entry(std::vector<zip_archive::PackageEntry>& entries, std::string_view name) {
  for (zip_archive::PackageEntry& entry : entries)
    if (entry.name == name) return &entry;
  return nullptr;
}

XmlNode* Root(std::vector<XmlNode>& nodes) {
  for (XmlNode& node : nodes)
    if (node.kind == XmlNode::Kind::element) return &node;
  return nullptr;
}

std::string AllText(const XmlNode& node) {
  if (node.kind == XmlNode::Kind::text) return node.text;
  std::string text;
  for (const XmlNode& child : node.children) text += AllText(child);
  return text;
}

std::optional<std::string> Property(const std::vector<XmlNode>& properties, std::string_view name) {
  for (const XmlNode& node : properties)
    if (node.kind == XmlNode::Kind::element)
      for (const XmlNode& property : node.children)
        if (property.kind == XmlNode::Kind::element && property.Attribute("name") == name) return AllText(property);
  return std::nullopt;
}

void DropMainDocumentProperties(std::vector<XmlNode>& properties) {
  if (XmlNode* root = Root(properties))
    std::erase_if(root->children, [](const XmlNode& property) {
      const std::optional<std::string> which = property.Attribute("name");
      return property.kind == XmlNode::Kind::element && (which == kWorkFilesProperty || which == kNameProperty);
    });
}

std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  std::istringstream in{std::string(text)};
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The two bytes are the low and high quotation marks of Windows-1252, so the result must not be
// treated as UTF-8.
std::string Quoted(std::string_view system_text) { return "\x84" + std::string(system_text) + "\x93"; }

std::string BaseName(const std::string& system_path) {
  std::string name = system_path.substr(system_path.find_last_of("/\\") + 1);
  // Only the last extension goes: "a.tar.gz" gives "a.tar". A name that starts with its only dot,
  // such as ".profile", stays whole.
  if (const std::size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

std::string SafeFileName(std::string name) {
  for (char& c : name)
    if (static_cast<unsigned char>(c) < 0x20 || std::strchr("/\\:*?\"<>|", c)) c = '_';
  while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
  while (!name.empty() && (name.front() == ' ' || name.front() == '.')) name.erase(0, 1);
  if (name.size() > 120) name.resize(120);
  // A name of dots and blanks alone, such as "...", is trimmed to nothing and gets this fallback.
  return name.empty() ? "Dokument" : name;
}

std::string UnusedPath(const std::string& folder, const std::string& name, const std::string& extension) {
  std::string path = folder + "/" + name + extension;
  std::error_code error;
  // Numbering starts at 2 because the plain name counts as the first. The file is not created
  // here, so the name is not reserved.
  for (int n = 2; fs::exists(framework::HostPath(path), error) && n < 10000; ++n)
    path = folder + "/" + name + " (" + std::to_string(n) + ")" + extension;
  return path;
}

std::string WithoutTrailingSeparator(std::string folder) {
  while (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  return folder;
}

}  // namespace office
