#include "document_merge.h"

#include <algorithm>
#include <optional>

namespace office {
namespace {

constexpr std::string_view kOpen = "\xC2\xAB", kClose = "\xC2\xBB";  // « and »
constexpr char kBoundary = '\x01';                                   // an item that is no text
// Passages that name themselves, or each other, end here: a document cannot make the merge run away.
constexpr int kMaxPassageDepth = 8;
constexpr std::size_t kMaxInsertions = 20000;

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

std::string_view Trim(std::string_view text) {
  const std::size_t start = text.find_first_not_of(" \t\r\n");
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(" \t\r\n") - start + 1);
}

bool Blank(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

// Line breaks as "\n", and no character that XML cannot hold.
std::string CleanText(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n') {
      out += c;
    }
  }
  return out;
}

// A paragraph's content as a row of items: text (tabs and plain breaks as characters) with the properties
// of its run, other run content with them, and what stands beside the runs.
struct Item {
  enum class Kind { text, run_content, other };
  Kind kind = Kind::text;
  std::optional<XmlNode> run_properties;
  std::string text;
  XmlNode node;
};

struct Flat {
  std::optional<XmlNode> properties;
  std::vector<Item> items;
};

std::string TextOf(const XmlNode& node) {
  std::string text;
  for (const XmlNode& child : node.children)
    if (child.kind == XmlNode::Kind::text) text += child.text;
  return text;
}

bool PlainBreak(const XmlNode& node) { return (node.Is("w:br") && Blank(node.attributes)) || node.Is("w:cr"); }

Flat Flatten(const XmlNode& paragraph) {
  Flat flat;
  for (const XmlNode& child : paragraph.children) {
    if (child.Is("w:pPr")) {
      flat.properties = child;
    } else if (child.Is("w:r")) {
      std::optional<XmlNode> properties;
      if (const XmlNode* p = child.Child("w:rPr")) properties = *p;
      bool open_text = false;  // the last item holds this run's text so far
      for (const XmlNode& content : child.children) {
        if (content.kind != XmlNode::Kind::element || content.Is("w:rPr")) continue;
        if (content.Is("w:t") || content.Is("w:tab") || PlainBreak(content)) {
          const std::string piece = content.Is("w:t") ? TextOf(content) : content.Is("w:tab") ? "\t" : "\n";
          if (open_text)
            flat.items.back().text += piece;
          else
            flat.items.push_back({Item::Kind::text, properties, piece, {}});
          open_text = true;
        } else {
          flat.items.push_back({Item::Kind::run_content, properties, {}, content});
          open_text = false;
        }
      }
    } else if (child.kind == XmlNode::Kind::element) {
      flat.items.push_back({Item::Kind::other, std::nullopt, {}, child});
    }
  }
  return flat;
}

std::string ParagraphText(const Flat& flat) {
  std::string text;
  for (const Item& item : flat.items)
    if (item.kind == Item::Kind::text) text += item.text;
  return text;
}

XmlNode Run(const std::optional<XmlNode>& properties) {
  XmlNode run = XmlNode::Element("w:r");
  if (properties) run.children.push_back(*properties);
  return run;
}

std::string PropertiesText(const std::optional<XmlNode>& properties) {
  std::string text;
  if (properties) WriteXml(*properties, text);
  return text;
}

// Text of the same form side by side is one run, as a word processor would keep it.
std::vector<Item> Joined(const std::vector<Item>& items) {
  std::vector<Item> joined;
  for (const Item& item : items) {
    if (item.kind == Item::Kind::text && item.text.empty()) continue;
    if (item.kind == Item::Kind::text && !joined.empty() && joined.back().kind == Item::Kind::text &&
        PropertiesText(joined.back().run_properties) == PropertiesText(item.run_properties))
      joined.back().text += item.text;
    else
      joined.push_back(item);
  }
  return joined;
}

XmlNode Build(const std::optional<XmlNode>& properties, const std::vector<Item>& items) {
  XmlNode paragraph = XmlNode::Element("w:p");
  if (properties) paragraph.children.push_back(*properties);
  for (const Item& item : Joined(items)) {
    if (item.kind == Item::Kind::other) {
      paragraph.children.push_back(item.node);
      continue;
    }
    XmlNode run = Run(item.run_properties);
    if (item.kind == Item::Kind::run_content) {
      run.children.push_back(item.node);
    } else {
      if (item.text.empty()) continue;
      std::string piece;
      const auto flush = [&] {
        if (piece.empty()) return;
        XmlNode t = XmlNode::Element("w:t", " xml:space=\"preserve\"");
        t.children.push_back(XmlNode::Text(piece));
        run.children.push_back(std::move(t));
        piece.clear();
      };
      for (char c : item.text) {
        if (c == '\t' || c == '\n') {
          flush();
          XmlNode mark = XmlNode::Element(c == '\t' ? "w:tab" : "w:br");
          mark.empty_tag = true;
          run.children.push_back(std::move(mark));
        } else {
          piece += c;
        }
      }
      flush();
    }
    paragraph.children.push_back(std::move(run));
  }
  return paragraph;
}

bool HasContent(const std::vector<Item>& items) {
  for (const Item& item : items)
    if ((item.kind == Item::Kind::text && !Blank(item.text)) ||
        (item.kind == Item::Kind::run_content && !item.node.Is("w:lastRenderedPageBreak")))
      return true;
  return false;
}

struct Field {
  std::size_t start, end;  // in the flat text, end past the closing mark
  std::string name;
};

// The paragraph's text with one boundary character for each item that is not text, and the item each
// byte came from.
std::string FlatText(const Flat& flat, std::vector<std::size_t>& owners) {
  std::string text;
  owners.clear();
  for (std::size_t k = 0; k < flat.items.size(); ++k) {
    const Item& item = flat.items[k];
    const std::string_view piece = item.kind == Item::Kind::text ? std::string_view(item.text) : "\x01";
    text += piece;
    owners.insert(owners.end(), piece.size(), k);
  }
  return text;
}

std::vector<Field> FindFields(const std::string& text) {
  std::vector<Field> fields;
  for (std::size_t at = 0; (at = text.find(kOpen, at)) != std::string::npos;) {
    const std::size_t inner = at + kOpen.size();
    const std::size_t close = text.find(kClose, inner);
    if (close == std::string::npos) break;
    const std::string_view between = std::string_view(text).substr(inner, close - inner);
    const std::string_view name = Trim(between);
    if (between.find(kOpen) != std::string_view::npos || between.find(kBoundary) != std::string_view::npos ||
        name.empty()) {
      at = inner;
      continue;
    }
    fields.push_back({at, close + kClose.size(), std::string(name)});
    at = close + kClose.size();
  }
  return fields;
}

void CollectFieldNames(const XmlNode& node, std::vector<std::string>& names) {
  if (node.Is("w:p")) {
    std::vector<std::size_t> owners;
    for (Field& field : FindFields(FlatText(Flatten(node), owners))) names.push_back(std::move(field.name));
    return;
  }
  for (const XmlNode& child : node.children) CollectFieldNames(child, names);
}

// "@ <NAME>" as a paragraph of its own starts the passage NAME.
std::optional<std::string> PassageName(const XmlNode& paragraph) {
  const std::string text = ParagraphText(Flatten(paragraph));
  const std::string_view marker = Trim(text);
  if (marker.size() < 4 || marker.substr(0, 3) != "@ <" || marker.back() != '>') return std::nullopt;
  const std::string_view name = marker.substr(3, marker.size() - 4);
  if (name.empty() || name.find_first_of("<>") != std::string_view::npos) return std::nullopt;
  return std::string(name);
}

// A paragraph with nothing to read or see: no text, no picture (a page break may stand in it).
bool EmptyParagraph(const XmlNode& node) {
  if (!node.Is("w:p")) return false;
  const Flat flat = Flatten(node);
  for (const Item& item : flat.items)
    if ((item.kind == Item::Kind::text && !Blank(item.text)) ||
        (item.kind == Item::Kind::run_content && !item.node.Is("w:br") && !item.node.Is("w:lastRenderedPageBreak")))
      return false;
  return true;
}

}  // namespace

// The paragraph being built: its items, and whether its text came from the host paragraph.
struct DocumentMerge::Current {
  std::vector<Item> items;
  bool host_text = false;
  bool had_field = false;
  std::optional<std::optional<XmlNode>> passage_properties;
};

bool DocumentMerge::Resolve(const std::string& name, const Context& context, std::vector<Piece>& pieces) const {
  pieces.clear();
  const std::string* block = context.record ? context.record->Field(name) : nullptr;
  const std::vector<std::string>* chain = nullptr;
  for (const bool exact : {true, false}) {
    if (block) break;
    block = data_.Block(name, exact);
    chain = block ? nullptr : data_.Chain(name, exact);
    if (chain) break;
  }
  if (block) {
    // A block value (or a record's field) is text with passage markers in it.
    std::string_view rest = *block;
    for (std::size_t at; (at = rest.find("@ <")) != std::string_view::npos;) {
      const std::size_t close = rest.find('>', at + 3);
      const std::string_view passage = close == std::string_view::npos ? "" : rest.substr(at + 3, close - at - 3);
      if (passage.empty() || passage.find('<') != std::string_view::npos) {
        pieces.push_back({std::string(rest.substr(0, at + 3))});
        rest.remove_prefix(at + 3);
        continue;
      }
      if (at) pieces.push_back({std::string(rest.substr(0, at))});
      pieces.push_back({std::string(passage), true});
      rest.remove_prefix(close + 1);
    }
    if (!rest.empty() || pieces.empty()) pieces.push_back({std::string(rest)});
    return true;
  }
  if (chain) {
    pieces.push_back({chain->empty() ? std::string() : (*chain)[std::min(context.use, chain->size() - 1)]});
    return true;
  }
  if (SameName(name, "Datum")) {
    pieces.push_back({date_});
    return true;
  }
  return false;
}

std::string DocumentMerge::PeekText(std::string_view name) const {
  if (const std::string* block = data_.Block(name)) return block->find("@ <") == std::string::npos ? *block : "";
  if (const std::vector<std::string>* chain = data_.Chain(name)) return chain->empty() ? "" : chain->front();
  return "";
}

void DocumentMerge::MergeParagraph(const XmlNode& paragraph, const Context& context, std::vector<XmlNode>& out) {
  const Flat flat = Flatten(paragraph);
  std::vector<std::size_t> owners;
  const std::string text = FlatText(flat, owners);
  const std::vector<Field> fields = FindFields(text);
  if (fields.empty()) {
    out.push_back(paragraph);
    return;
  }
  Current current;
  const auto close = [&] {
    const bool own = current.host_text || !current.passage_properties;
    if (!(current.had_field && !HasContent(current.items)))
      out.push_back(Build(own ? flat.properties : *current.passage_properties, current.items));
    current = Current{};
    current.had_field = true;  // what follows a passage is the host's rest, dropped when empty
  };
  const auto insert = [&](const std::vector<XmlNode>& elements) {
    for (std::size_t i = 0; i < elements.size(); ++i) {
      const XmlNode& element = elements[i];
      if (!element.Is("w:p")) {
        close();
        out.push_back(element);
        continue;
      }
      Flat inserted = Flatten(element);
      if (i > 0) close();
      // A passage's inner paragraphs are its own, blank ones too; only its last runs on into the host's rest.
      if (i > 0 && i + 1 < elements.size()) current.had_field = false;
      // A paragraph begun by a passage's closing mark takes the form of what is first put into it.
      if (!current.passage_properties || current.items.empty()) current.passage_properties = inserted.properties;
      for (Item& item : inserted.items) current.items.push_back(std::move(item));
    }
  };

  std::size_t next_field = 0;
  for (std::size_t at = 0; at < text.size();) {
    if (next_field < fields.size() && fields[next_field].start == at) {
      const Field& field = fields[next_field++];
      const Item& owner = flat.items[owners[at]];
      current.had_field = true;
      std::vector<Piece> pieces;
      if (!Resolve(field.name, context, pieces)) pieces = {{std::string(kOpen) + field.name + std::string(kClose)}};
      for (const Piece& piece : pieces) {
        if (!piece.passage) {
          current.items.push_back({Item::Kind::text, owner.run_properties, CleanText(piece.text), {}});
          current.host_text = current.host_text || !Blank(piece.text);
          continue;
        }
        const std::string key = Upper(piece.text);
        const auto found = passages_.find(key);
        if (found == passages_.end() || context.depth >= kMaxPassageDepth || ++insertions_ > kMaxInsertions) {
          const std::string visible = std::string(kOpen) + piece.text + std::string(kClose);
          current.items.push_back({Item::Kind::text, owner.run_properties, visible, {}});
          current.host_text = true;
          continue;
        }
        insert(MergeElements(found->second, {context.record, uses_[key]++, context.depth + 1}));
      }
      at = field.end;
      continue;
    }
    const std::size_t k = owners[at];
    const Item& item = flat.items[k];
    if (item.kind != Item::Kind::text) {
      current.items.push_back(item);
      ++at;
      continue;
    }
    std::size_t end = at;
    const std::size_t limit = next_field < fields.size() ? fields[next_field].start : text.size();
    while (end < limit && owners[end] == k) ++end;
    const std::string piece = text.substr(at, end - at);
    current.items.push_back({Item::Kind::text, item.run_properties, piece, {}});
    current.host_text = current.host_text || !Blank(piece);
    at = end;
  }
  close();
}

const RecordList* DocumentMerge::ListOf(const XmlNode& row) const {
  std::vector<std::string> names;
  CollectFieldNames(row, names);
  for (const RecordList& list : data_.lists)
    for (const std::string& name : names)
      if (std::any_of(list.names.begin(), list.names.end(), [&](const std::string& n) { return SameName(n, name); }))
        return &list;
  return nullptr;
}

XmlNode DocumentMerge::MergeRow(const XmlNode& row, const Context& context) {
  XmlNode merged = row;
  for (XmlNode& cell : merged.children) {
    if (!cell.Is("w:tc")) continue;
    cell.children = MergeElements(cell.children, context);
    // A cell holds at least one paragraph.
    if (!cell.Child("w:p")) cell.children.push_back(XmlNode::Element("w:p"));
  }
  return merged;
}

XmlNode DocumentMerge::MergeTable(const XmlNode& table, const Context& context) {
  XmlNode merged = table;
  merged.children.clear();
  const std::vector<XmlNode>& rows = table.children;
  for (std::size_t i = 0; i < rows.size();) {
    const RecordList* list = rows[i].Is("w:tr") && !context.record ? ListOf(rows[i]) : nullptr;
    if (!list) {
      merged.children.push_back(rows[i].Is("w:tr") ? MergeRow(rows[i], context) : rows[i]);
      ++i;
      continue;
    }
    // The rows of one list side by side; each record takes the first of them whose list fields it has.
    std::vector<std::pair<const XmlNode*, std::vector<std::string>>> group;
    for (; i < rows.size() && rows[i].Is("w:tr") && ListOf(rows[i]) == list; ++i) {
      std::vector<std::string> names, own;
      CollectFieldNames(rows[i], names);
      for (const std::string& name : names)
        if (std::any_of(list->names.begin(), list->names.end(),
                        [&](const std::string& n) { return SameName(n, name); }))
          own.push_back(name);
      group.emplace_back(&rows[i], std::move(own));
    }
    for (const Record& record : list->records)
      for (const auto& [row, names] : group)
        if (std::all_of(names.begin(), names.end(), [&](const std::string& n) { return record.Field(n) != nullptr; })) {
          merged.children.push_back(MergeRow(*row, {&record, context.use, context.depth}));
          break;
        }
  }
  return merged;
}

std::vector<XmlNode> DocumentMerge::MergeElements(const std::vector<XmlNode>& elements, const Context& context) {
  std::vector<XmlNode> out;
  for (const XmlNode& element : elements) {
    if (element.Is("w:p"))
      MergeParagraph(element, context, out);
    else if (element.Is("w:tbl"))
      out.push_back(MergeTable(element, context));
    else
      out.push_back(element);
  }
  return out;
}

bool DocumentMerge::MergeDocumentPart(std::vector<XmlNode>& nodes) {
  XmlNode* document = nullptr;
  for (XmlNode& node : nodes)
    if (node.Is("w:document")) document = &node;
  XmlNode* body = document ? document->Child("w:body") : nullptr;
  if (!body) return false;

  std::vector<XmlNode> content, section;
  std::vector<XmlNode>* passage = nullptr;
  for (XmlNode& child : body->children) {
    if (child.Is("w:sectPr")) {
      section.push_back(std::move(child));
      continue;
    }
    if (child.Is("w:p"))
      if (const std::optional<std::string> name = PassageName(child)) {
        passage = &passages_[Upper(*name)];
        continue;
      }
    if (passage) {
      if (child.kind == XmlNode::Kind::element) passage->push_back(std::move(child));
    } else {
      content.push_back(std::move(child));
    }
  }
  // The page break and blank lines that part the letter from its passages go with them.
  if (passage)
    while (!content.empty() && (EmptyParagraph(content.back()) || content.back().kind != XmlNode::Kind::element))
      content.pop_back();
  body->children = MergeElements(content, Context{});
  for (XmlNode& node : section) body->children.push_back(std::move(node));
  return true;
}

}  // namespace office
