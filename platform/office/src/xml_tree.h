#pragma once
// A small XML tree for the parts of a word-processing package: elements keep their attributes as written,
// text is decoded and escaped again on output, everything else (the declaration, comments, processing
// instructions, CDATA) passes through unchanged. No document type, no entities beyond the five predefined
// and character references: an outside document cannot make the reader fetch or expand anything.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace office {

struct XmlNode {
  enum class Kind { element, text, raw };
  Kind kind = Kind::element;
  std::string name;        // element: its qualified name
  std::string attributes;  // element: the attribute text as written, with its leading blank
  std::string text;        // text: decoded; raw: as written
  bool empty_tag = false;  // element written as <name/>
  std::vector<XmlNode> children;

  static XmlNode Element(std::string name, std::string attributes = {});
  static XmlNode Text(std::string text);

  bool Is(std::string_view element_name) const { return kind == Kind::element && name == element_name; }
  // The value of an attribute (decoded), when the element has it.
  std::optional<std::string> Attribute(std::string_view attribute_name) const;
  // The first child element of that name, or nullptr.
  const XmlNode* Child(std::string_view element_name) const;
  XmlNode* Child(std::string_view element_name);
};

// The document's top-level nodes (declaration, root element, comments); nullopt when it is not well-formed,
// nests deeper than a document part ever does, or uses what this reader refuses (a document type).
std::optional<std::vector<XmlNode>> ParseXml(std::string_view xml);
std::string WriteXml(const std::vector<XmlNode>& nodes);
void WriteXml(const XmlNode& node, std::string& out);

// Text escaped for an element's content or an attribute value.
std::string EscapeXml(std::string_view text);

}  // namespace office
