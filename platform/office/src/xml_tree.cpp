/*
 * Reads XML text into a tree of nodes and writes such a tree back as text. Parser walks the text
 * once with a single position, and any error ends the whole parse with an empty result, so a
 * caller never sees half a tree. Texts are decoded on reading and escaped again on writing, while
 * attributes, comments, processing instructions and CDATA sections are kept exactly as written. A
 * part that is read, changed in one place and written therefore keeps the rest of its content.
 * Attributes are decoded only when one is asked for.
 */
#include "xml_tree.h"

#include <cstdint>

namespace office {
namespace {

// ElementAt calls itself for each nested element, so this bounds the use of the stack. The root
// has depth 0, and an element at depth 201 fails the parse.
constexpr int kMaxDepth = 200;

// Bytes from 0x80 on count as name characters, which lets UTF-8 names through without decoding
// them. The colon belongs to the name, so a prefix stays part of it. The check is looser than XML,
// as a name may also begin with a digit.
bool IsNameChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ':' ||
         c == '_' || c == '-' || c == '.';
}

// Expects a code up to 0x10FFFF that is no surrogate, which Unescape checks first. For 0xE4 the
// second branch gives 0xC0 | 3 = 0xC3 and 0x80 | 0x24 = 0xA4.
void AppendUtf8(std::uint32_t code, std::string& out) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Decodes the five predefined entities and character references; false for anything else.
bool Unescape(std::string_view in, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '&') {
      out += in[i];
      continue;
    }
    const std::size_t end = in.find(';', i);
    // Limits a reference to 11 characters between the ampersand and the semicolon; the longest
    // needed without leading zeros, #x10FFFF, has 8. A stray ampersand is thus refused even if a
    // semicolon follows much later.
    if (end == std::string_view::npos || end - i > 12) return false;
    const std::string_view entity = in.substr(i + 1, end - i - 1);
    if (entity == "lt") {
      out += '<';
    } else if (entity == "gt") {
      out += '>';
    } else if (entity == "amp") {
      out += '&';
    } else if (entity == "quot") {
      out += '"';
    } else if (entity == "apos") {
      out += '\'';
    } else if (entity.size() > 1 && entity[0] == '#') {
      const bool hex = entity[1] == 'x';
      std::uint32_t code = 0;
      const std::string_view digits = entity.substr(hex ? 2 : 1);
      if (digits.empty()) return false;
      for (char c : digits) {
        int digit;
        if (c >= '0' && c <= '9')
          digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
          digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
          digit = c - 'A' + 10;
        else
          return false;
        code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
        // Checked after every digit, so the value multiplied next is at most 0x10FFFF. Times 16
        // plus 15 that still fits in 32 bits, and the sum cannot wrap round.
        if (code > 0x10FFFF) return false;
      }
      // XML allows no character 0, and surrogates are not characters on their own.
      if (code == 0 || (code >= 0xD800 && code <= 0xDFFF)) return false;
      AppendUtf8(code, out);
    } else {
      return false;
    }
    // Stops on the semicolon, which the loop's own step then passes.
    i = end;
  }
  return true;
}

class Parser {
 public:
  explicit Parser(std::string_view xml) : xml_(xml) {}

  // Returns the nodes at the top level in order: the declaration, blanks, comments and exactly one
  // root element. Blanks are kept as raw nodes so that WriteXml gives them back.
  std::optional<std::vector<XmlNode>> Document() {
    std::vector<XmlNode> nodes;
    bool root = false;
    while (at_ < xml_.size()) {
      if (xml_[at_] != '<') {
        // Only blanks may stand outside the root element.
        const std::size_t next = xml_.find('<', at_);
        const std::string_view gap = xml_.substr(at_, next == std::string_view::npos ? next : next - at_);
        if (gap.find_first_not_of(" \t\r\n") != std::string_view::npos) return std::nullopt;
        nodes.push_back(Raw(std::string(gap)));
        at_ = next == std::string_view::npos ? xml_.size() : next;
        continue;
      }
      if (Starts("<?") || Starts("<!--")) {
        if (!Special(nodes)) return std::nullopt;
        continue;
      }
      // Refuses a second root, and also a DOCTYPE. No document can therefore define entities of
      // its own, and Unescape manages with the predefined ones.
      if (Starts("<!") || root) return std::nullopt;
      XmlNode element;
      if (!ElementAt(element, 0)) return std::nullopt;
      nodes.push_back(std::move(element));
      root = true;
    }
    if (!root) return std::nullopt;
    return nodes;
  }

 private:
  static XmlNode Raw(std::string text) {
    XmlNode node;
    node.kind = XmlNode::Kind::raw;
    node.text = std::move(text);
    return node;
  }

  bool Starts(std::string_view what) const { return xml_.substr(at_, what.size()) == what; }

  // A processing instruction, a comment or a CDATA section, kept as written.
  bool Special(std::vector<XmlNode>& into) {
    // The caller has already matched one of the three openings, so whatever is neither a comment
    // nor CDATA is a processing instruction. The node's text includes both delimiters.
    std::string_view close = "?>";
    if (Starts("<!--"))
      close = "-->";
    else if (Starts("<![CDATA["))
      close = "]]>";
    const std::size_t end = xml_.find(close, at_);
    if (end == std::string_view::npos) return false;
    into.push_back(Raw(std::string(xml_.substr(at_, end + close.size() - at_))));
    at_ = end + close.size();
    return true;
  }

  // Starts with at_ on the opening '<' and on success leaves it just behind the element. After a
  // failure at_ may stand anywhere, which does no harm because every caller gives up at once.
  bool ElementAt(XmlNode& element, int depth) {
    if (depth > kMaxDepth) return false;
    ++at_;  // '<'
    const std::size_t name_start = at_;
    while (at_ < xml_.size() && IsNameChar(xml_[at_])) ++at_;
    if (at_ == name_start) return false;
    element.kind = XmlNode::Kind::element;
    element.name = std::string(xml_.substr(name_start, at_ - name_start));
    // Attributes run to the tag's end; quoted values may hold '>' and '/'.
    const std::size_t attributes_start = at_;
    // Holds the quote that opened the current value, or 0 between values. Only the same character
    // closes it, so an apostrophe within double quotes is plain text. A slash ends the tag only
    // with '>' right behind it.
    char quote = 0;
    for (; at_ < xml_.size(); ++at_) {
      const char c = xml_[at_];
      if (quote) {
        if (c == quote) quote = 0;
        if (c == '<') return false;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '>' || (c == '/' && at_ + 1 < xml_.size() && xml_[at_ + 1] == '>')) {
        break;
      }
    }
    if (at_ >= xml_.size()) return false;
    element.attributes = std::string(xml_.substr(attributes_start, at_ - attributes_start));
    std::string check;
    // Only tests that the references can be decoded; the result is dropped. The attributes stay in
    // their written form, leading blank included, so WriteXml can put them out unchanged.
    if (!Unescape(element.attributes, check)) return false;
    if (xml_[at_] == '/') {
      element.empty_tag = true;
      at_ += 2;
      return true;
    }
    ++at_;
    while (at_ < xml_.size()) {
      if (xml_[at_] != '<') {
        const std::size_t next = xml_.find('<', at_);
        // Text with no further '<' means that the end tag is missing.
        if (next == std::string_view::npos) return false;
        XmlNode text;
        text.kind = XmlNode::Kind::text;
        if (!Unescape(xml_.substr(at_, next - at_), text.text)) return false;
        element.children.push_back(std::move(text));
        at_ = next;
      } else if (Starts("</")) {
        at_ += 2;
        // Compares only as many characters as the name has. For an element a, "</ab>" passes here
        // but fails below, where only blanks and then '>' may follow.
        if (xml_.substr(at_, element.name.size()) != element.name) return false;
        at_ += element.name.size();
        while (at_ < xml_.size() && (xml_[at_] == ' ' || xml_[at_] == '\t' || xml_[at_] == '\r' || xml_[at_] == '\n'))
          ++at_;
        if (at_ >= xml_.size() || xml_[at_] != '>') return false;
        ++at_;
        return true;
      } else if (Starts("<?") || Starts("<!--") || Starts("<![CDATA[")) {
        if (!Special(element.children)) return false;
      } else if (Starts("<!")) {
        return false;
      } else {
        XmlNode child;
        if (!ElementAt(child, depth + 1)) return false;
        element.children.push_back(std::move(child));
      }
    }
    // The text ended before the element was closed.
    return false;
  }

  // Only a view, so the text must outlive the parser. The nodes hold copies, which is why a caller
  // may overwrite the parsed string while it still uses the tree.
  std::string_view xml_;
  std::size_t at_ = 0;
};

}  // namespace

// The attributes are written directly behind the name, so they must begin with a blank and be
// escaped already, as in " ref=\"A1:C9\"".
XmlNode XmlNode::Element(std::string name, std::string attributes) {
  XmlNode node;
  node.name = std::move(name);
  node.attributes = std::move(attributes);
  return node;
}

// Takes the text unescaped, since WriteXml escapes it; text escaped beforehand would come out
// escaped twice.
XmlNode XmlNode::Text(std::string text) {
  XmlNode node;
  node.kind = Kind::text;
  node.text = std::move(text);
  return node;
}

// Goes through the stored attribute text from the start on each call. The name is compared with
// its prefix, so "r:id" is not found as "id". An attribute with an empty value gives an empty
// string, an absent one gives no value.
std::optional<std::string> XmlNode::Attribute(std::string_view attribute_name) const {
  std::size_t at = 0;
  while (at < attributes.size()) {
    while (at < attributes.size() && !IsNameChar(attributes[at])) ++at;
    const std::size_t start = at;
    while (at < attributes.size() && IsNameChar(attributes[at])) ++at;
    const std::string_view name = std::string_view(attributes).substr(start, at - start);
    while (at < attributes.size() && (attributes[at] == ' ' || attributes[at] == '=')) ++at;
    if (at >= attributes.size() || (attributes[at] != '"' && attributes[at] != '\'')) return std::nullopt;
    const char quote = attributes[at];
    const std::size_t end = attributes.find(quote, at + 1);
    if (end == std::string::npos) return std::nullopt;
    if (name == attribute_name) {
      std::string value;
      if (!Unescape(std::string_view(attributes).substr(at + 1, end - at - 1), value)) return std::nullopt;
      return value;
    }
    // Continues behind the closing quote, so that text within a value is never taken for a name.
    at = end + 1;
  }
  return std::nullopt;
}

// Looks at direct children only and returns the first match, or null if there is none.
const XmlNode* XmlNode::Child(std::string_view element_name) const {
  for (const XmlNode& child : children)
    if (child.Is(element_name)) return &child;
  return nullptr;
}

XmlNode* XmlNode::Child(std::string_view element_name) {
  for (XmlNode& child : children)
    if (child.Is(element_name)) return &child;
  return nullptr;
}

std::optional<std::vector<XmlNode>> ParseXml(std::string_view xml) {
  // A byte order mark before the declaration is allowed and dropped.
  if (xml.substr(0, 3) == "\xEF\xBB\xBF") xml.remove_prefix(3);
  return Parser(xml).Document();
}

// Double quotes are escaped too, so the result fits in text and in attributes set in double
// quotes. Apostrophes stay as they are, which rules out values set in single quotes.
std::string EscapeXml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

void WriteXml(const XmlNode& node, std::string& out) {
  switch (node.kind) {
    case XmlNode::Kind::text:
      out += EscapeXml(node.text);
      return;
    case XmlNode::Kind::raw:
      out += node.text;
      return;
    case XmlNode::Kind::element:
      break;
  }
  out += '<';
  out += node.name;
  out += node.attributes;
  // The short form is used only while the element has no children, so one read as empty and filled
  // later is written in full. One read as a start and an end tag keeps both.
  if (node.children.empty() && node.empty_tag) {
    out += "/>";
    return;
  }
  out += '>';
  for (const XmlNode& child : node.children) WriteXml(child, out);
  out += "</";
  out += node.name;
  out += '>';
}

// An unchanged tree gives back the same content but not always the same bytes: the byte order mark
// is gone, and a reference such as &#228; in a text becomes the character itself.
std::string WriteXml(const std::vector<XmlNode>& nodes) {
  std::string out;
  for (const XmlNode& node : nodes) WriteXml(node, out);
  return out;
}

}  // namespace office
