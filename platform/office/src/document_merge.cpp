/*
 * Fills a word-processing document part with the data of its work files and rebuilds the body in
 * place. The body is first split into the letter and the named passages behind it; only then are
 * the letter's elements merged, since a field in the letter can call for a passage that stands
 * further down. Paragraphs, tables, rows and cells call one another recursively, with a context
 * that carries the current record, the current column, the use of the passage and the nesting
 * depth. A paragraph is flattened to one text to find its «fields», and rebuilt from items that
 * keep the form of their runs. The passages, the count of uses of each and the count of insertions
 * are shared by the whole merge.
 */
#include "document_merge.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace office {
namespace {

// Each mark is two bytes in UTF-8, so the code steps over it by its size() and not by one.
constexpr std::string_view kOpen = "\xC2\xAB", kClose = "\xC2\xBB";  // « and »
// FlatText writes the same byte as a literal, and the two must stay equal: a field name with this
// byte in it is refused, so a picture between two marks prevents a field.
constexpr char kBoundary = '\x01';                                   // an item that is no text
// Passages that name themselves, or each other, end here: a document cannot make the merge run away.
constexpr int kMaxPassageDepth = 8;
// The depth limit alone would not do: a passage that names itself ten times could still ask for 10
// to the power of 8 insertions within eight levels. This count runs over the whole merge.
constexpr std::size_t kMaxInsertions = 20000;

// Changes ASCII letters only, so the bytes of multi-byte UTF-8 characters pass unharmed. Passages
// are stored and looked up under this form of their name.
std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

// The result is a view into the argument, so the text behind it must outlive it.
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
    // A lone "\r" and the pair "\r\n" each give one "\n". The test below casts to unsigned because
    // bytes of UTF-8 letters can be negative as plain char and would be dropped as control
    // characters.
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
  // Only text is searched for fields. Run content goes back into a run of its own with the same
  // properties, while the other kind stands directly in the paragraph and is copied whole, so a
  // field inside such an element stays as it is.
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

// A break with attributes, such as a page break, is not plain: as a character it would lose its
// kind. A w:cr comes back from Build as a w:br.
bool PlainBreak(const XmlNode& node) { return (node.Is("w:br") && Blank(node.attributes)) || node.Is("w:cr"); }

// Build is the way back from this form. Fields can be split over several runs by the word
// processor, and laying the runs out as a row of items lets FlatText read across them.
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
          // Splits the run: text, picture, text in one run become three items, each with a copy of
          // the run's properties, and later three runs.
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

// Two sets of properties count as the same form when they are written as the same XML; a run
// without properties gives the empty text and so matches another one without.
std::string PropertiesText(const std::optional<XmlNode>& properties) {
  std::string text;
  if (properties) WriteXml(*properties, text);
  return text;
}

// Text of the same form side by side is one run, as a word processor would keep it.
std::vector<Item> Joined(const std::vector<Item>& items) {
  std::vector<Item> joined;
  for (const Item& item : items) {
    // A field with an empty value leaves an empty item; dropping it lets the equal runs on both
    // sides of it join.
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
      // Ends the text gathered so far as one w:t, for a tab or break is an element of its own:
      // "a\tb" becomes w:t, w:tab, w:t. The space attribute keeps blanks at the ends of a piece,
      // which would otherwise be lost when the document is read.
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

// Decides whether a paragraph whose fields came out empty is kept. Pictures and page breaks count
// as content; elements beside the runs, such as bookmarks, do not, and neither does the mark of
// where a page last happened to break.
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
    // One entry for each byte of the text, so owners[at] holds for every offset in it: the items
    // "ab" and a picture give owners 0, 0, 1.
    owners.insert(owners.end(), piece.size(), k);
  }
  return text;
}

// Gives the fields in text order and without overlap, which the walk in MergeParagraph relies on.
std::vector<Field> FindFields(const std::string& text) {
  std::vector<Field> fields;
  for (std::size_t at = 0; (at = text.find(kOpen, at)) != std::string::npos;) {
    const std::size_t inner = at + kOpen.size();
    const std::size_t close = text.find(kClose, inner);
    // Without a closing mark from here on, no later opening mark can have one either.
    if (close == std::string::npos) break;
    const std::string_view between = std::string_view(text).substr(inner, close - inner);
    const std::string_view name = Trim(between);
    if (between.find(kOpen) != std::string_view::npos || between.find(kBoundary) != std::string_view::npos ||
        name.empty()) {
      // Goes on just behind the opening mark instead of the closing one: in "«A «B»" the first
      // mark is passed over as plain text and the field B is still found.
      at = inner;
      continue;
    }
    fields.push_back({at, close + kClose.size(), std::string(name)});
    at = close + kClose.size();
  }
  return fields;
}

// Goes down through cells and nested tables to the paragraphs. Names that stand only in a passage
// called for by a value are not seen here.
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
  // The text is joined over the runs first, so a marker that the word processor split into several
  // runs is still recognised.
  const std::string text = ParagraphText(Flatten(paragraph));
  const std::string_view marker = Trim(text);
  // Three characters lead and one ends the marker: "@ <S9>" has six, which leaves two for the
  // name. The bare "@ <>" passes this test and is refused below for its empty name.
  if (marker.size() < 4 || marker.substr(0, 3) != "@ <" || marker.back() != '>') return std::nullopt;
  const std::string_view name = marker.substr(3, marker.size() - 4);
  if (name.empty() || name.find_first_of("<>") != std::string_view::npos) return std::nullopt;
  return std::string(name);
}

// A paragraph with nothing to read or see: no text, no picture (a page break may stand in it).
bool EmptyParagraph(const XmlNode& node) {
  if (!node.Is("w:p")) return false;
  const Flat flat = Flatten(node);
  // Unlike HasContent, this lets a page break count as nothing, because it is used to strip the
  // break between the letter and its passages.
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
  // Only a paragraph that held a field may vanish when it ends up empty; a blank line the passage
  // itself contains stays.
  bool had_field = false;
  // The outer optional tells whether a passage's paragraph has been put in at all, the inner one
  // whether that paragraph had properties.
  std::optional<std::optional<XmlNode>> passage_properties;
};

// The nearest source wins: the column's record, the row's record, then the merge data and value
// files, and last the date. The value is cut into plain text and names of passages, which the
// caller inserts. False means that nothing knows the name, and the field then stays visible.
bool DocumentMerge::Resolve(const std::string& name, const Context& context, std::vector<Piece>& pieces) const {
  pieces.clear();
  static const std::string kNone;
  const std::string* block = context.column ? context.column->Field(name) : nullptr;
  if (!block && context.record) {
    // In a repeated column the row holds one field of this name for each column, so the copy's
    // index picks the occurrence; elsewhere the first one is taken.
    block = context.record->Field(name, context.column ? context.column_index : 0);
    // A field the row holds for fewer columns than there are is empty in the others.
    if (!block && context.column && context.record->Field(name)) block = &kNone;
  }
  const std::vector<std::string>* chain = nullptr;
  // Names in exact case are tried in both blocks and chains before case is disregarded, since some
  // keys differ only in case. A chain of the exact name therefore goes before a block that matches
  // loosely.
  for (const bool exact : {true, false}) {
    if (block) break;
    block = data_.Block(name, exact);
    chain = block ? nullptr : data_.Chain(name, exact);
    if (chain) break;
  }
  if (block) {
    // A block value (or a record's field) is text with passage markers in it.
    std::string_view rest = *block;
    // "M @ <S9>@ <SEA>x" gives the text "M ", the passages S9 and SEA, and the text "x".
    for (std::size_t at; (at = rest.find("@ <")) != std::string_view::npos;) {
      const std::size_t close = rest.find('>', at + 3);
      const std::string_view passage = close == std::string_view::npos ? "" : rest.substr(at + 3, close - at - 3);
      // A marker without end, without name or with another "<" inside is kept as text, and the
      // search goes on right behind it: in "@ <a @ <S9>" the passage S9 is still found.
      if (passage.empty() || passage.find('<') != std::string_view::npos) {
        pieces.push_back({std::string(rest.substr(0, at + 3))});
        rest.remove_prefix(at + 3);
        continue;
      }
      if (at) pieces.push_back({std::string(rest.substr(0, at))});
      pieces.push_back({std::string(passage), true});
      rest.remove_prefix(close + 1);
    }
    // An empty value still gives one empty piece, so the field is replaced by nothing rather than
    // by no answer.
    if (!rest.empty() || pieces.empty()) pieces.push_back({std::string(rest)});
    return true;
  }
  if (chain) {
    // The use counts from 0 how often the passage was inserted, so its first use shows the first
    // value and its second the next. Past the end the last value repeats: with three values, use 5
    // takes index 2.
    pieces.push_back({chain->empty() ? std::string() : (*chain)[std::min(context.use, chain->size() - 1)]});
    return true;
  }
  // Comes last, so a block or chain of this name in the work files goes before the request's date.
  if (SameName(name, "Datum")) {
    pieces.push_back({date_});
    return true;
  }
  return false;
}

// Reads a value outside the merge of a paragraph, without record or column. A block that calls for
// passages gives the empty text, for it is not plain text to be shown; a chain gives its first
// value.
std::string DocumentMerge::PeekText(std::string_view name) const {
  if (const std::string* block = data_.Block(name)) return block->find("@ <") == std::string::npos ? *block : "";
  if (const std::vector<std::string>* chain = data_.Chain(name)) return chain->empty() ? "" : chain->front();
  return "";
}

// One paragraph can give none, one or several elements, hence the output list. Values put in are
// not searched for fields again, so a value that contains « and » appears as it is.
void DocumentMerge::MergeParagraph(const XmlNode& paragraph, const Context& context, std::vector<XmlNode>& out) {
  const Flat flat = Flatten(paragraph);
  std::vector<std::size_t> owners;
  const std::string text = FlatText(flat, owners);
  const std::vector<Field> fields = FindFields(text);
  // Without fields the paragraph is passed on whole, with its attributes; one that goes through
  // Build is a new w:p with only its properties and content.
  if (fields.empty()) {
    out.push_back(paragraph);
    return;
  }
  Current current;
  const auto close = [&] {
    // The host's form holds as soon as some visible text of the host, or a value put into it,
    // stands in the paragraph; otherwise the passage's own form holds.
    const bool own = current.host_text || !current.passage_properties;
    if (!(current.had_field && !HasContent(current.items)))
      out.push_back(Build(own ? flat.properties : *current.passage_properties, current.items));
    current = Current{};
    current.had_field = true;  // what follows a passage is the host's rest, dropped when empty
  };
  // Lets a passage flow into the host paragraph. With "A «X» B" and a passage of the paragraphs
  // P1, P2 and P3, the result is "A P1", "P2" and "P3 B"; the first and last take the host's form,
  // the middle one its own.
  const auto insert = [&](const std::vector<XmlNode>& elements) {
    for (std::size_t i = 0; i < elements.size(); ++i) {
      const XmlNode& element = elements[i];
      // A table cannot stand inside a paragraph, so the paragraph so far is ended before it and a
      // new one begins behind it.
      if (!element.Is("w:p")) {
        close();
        out.push_back(element);
        continue;
      }
      Flat inserted = Flatten(element);
      // After a table the current paragraph is still empty, and had_field makes this call drop it
      // instead of writing a blank line.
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
      // The value takes the form of the run that holds the opening mark, even when the field
      // stretches over several runs.
      const Item& owner = flat.items[owners[at]];
      current.had_field = true;
      std::vector<Piece> pieces;
      // An unknown field is written back with its marks, so the reader of the letter sees what is
      // missing.
      if (!Resolve(field.name, context, pieces)) pieces = {{std::string(kOpen) + field.name + std::string(kClose)}};
      for (const Piece& piece : pieces) {
        if (!piece.passage) {
          current.items.push_back({Item::Kind::text, owner.run_properties, CleanText(piece.text), {}});
          current.host_text = current.host_text || !Blank(piece.text);
          continue;
        }
        const std::string key = Upper(piece.text);
        const auto found = passages_.find(key);
        // The order of the tests matters: an insertion is counted only when the passage exists and
        // the depth allows it. A refused passage shows its name between the marks.
        if (found == passages_.end() || context.depth >= kMaxPassageDepth || ++insertions_ > kMaxInsertions) {
          const std::string visible = std::string(kOpen) + piece.text + std::string(kClose);
          current.items.push_back({Item::Kind::text, owner.run_properties, visible, {}});
          current.host_text = true;
          continue;
        }
        // Takes the next use number of this passage, which picks the value from chains inside it.
        // Record and column go along, so a passage called for within a table row can still read
        // that row's fields.
        insert(MergeElements(found->second,
                             {context.record, uses_[key]++, context.depth + 1, context.column, context.column_index}));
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
    // The piece ends at the next field or where another item begins, whichever comes first. So the
    // walk meets each field exactly at its start, and each piece keeps the form of its own run.
    const std::size_t limit = next_field < fields.size() ? fields[next_field].start : text.size();
    while (end < limit && owners[end] == k) ++end;
    const std::string piece = text.substr(at, end - at);
    current.items.push_back({Item::Kind::text, item.run_properties, piece, {}});
    current.host_text = current.host_text || !Blank(piece);
    at = end;
  }
  close();
}

// One shared name is enough to tie a cell to a list of columns, and the first such list wins. Null
// means that the cell does not repeat.
const RecordList* DocumentMerge::ColumnsOf(const XmlNode& cell) const {
  std::vector<std::string> names;
  CollectFieldNames(cell, names);
  for (const RecordList& list : data_.lists)
    if (list.columns)
      for (const std::string& name : names)
        if (std::any_of(list.names.begin(), list.names.end(), [&](const std::string& n) { return SameName(n, name); }))
          return &list;
  return nullptr;
}

// Cells that repeat for each column are left out: their names belong to the columns, and counting
// them could tie the row to the wrong list or ask its records for fields they lack.
std::vector<std::string> DocumentMerge::RowFieldNames(const XmlNode& row) const {
  std::vector<std::string> names;
  for (const XmlNode& cell : row.children)
    if (!cell.Is("w:tc") || !ColumnsOf(cell)) CollectFieldNames(cell, names);
  return names;
}

const RecordList* DocumentMerge::ListOf(const XmlNode& row) const {
  const std::vector<std::string> names = RowFieldNames(row);
  for (const RecordList& list : data_.lists)
    if (!list.columns)
      for (const std::string& name : names)
        if (std::any_of(list.names.begin(), list.names.end(), [&](const std::string& n) { return SameName(n, name); }))
          return &list;
  return nullptr;
}

namespace {

int Twips(const XmlNode* node) {
  const std::optional<std::string> value = node ? node->Attribute("w:w") : std::nullopt;
  return value ? std::atoi(value->c_str()) : 0;
}

// At least 1, also for a missing or unreadable value, so that the count of grid columns moves on
// with each cell.
std::size_t Span(const XmlNode& cell) {
  const XmlNode* properties = cell.Child("w:tcPr");
  const XmlNode* span = properties ? properties->Child("w:gridSpan") : nullptr;
  const std::optional<std::string> value = span ? span->Attribute("w:val") : std::nullopt;
  const int n = value ? std::atoi(value->c_str()) : 1;
  return n > 0 ? static_cast<std::size_t>(n) : 1;
}

XmlNode EmptyElement(const char* name, const std::string& attributes) {
  XmlNode node = XmlNode::Element(name, attributes);
  node.empty_tag = true;
  return node;
}

// The cell's width and the grid columns it spans, in the order its properties keep them.
void SetCellGrid(XmlNode& cell, int width, std::size_t span) {
  // Word-processing files want the cell's properties first in the cell, and within them the width
  // before the span, with only w:cnfStyle ahead of both.
  XmlNode* properties = cell.Child("w:tcPr");
  if (!properties) {
    cell.children.insert(cell.children.begin(), XmlNode::Element("w:tcPr"));
    properties = &cell.children.front();
  }
  // The template's own width and span go first, or the cell would hold each of them twice.
  std::erase_if(properties->children, [](const XmlNode& n) { return n.Is("w:tcW") || n.Is("w:gridSpan"); });
  std::size_t at = properties->children.size() > 0 && properties->children.front().Is("w:cnfStyle") ? 1 : 0;
  properties->children.insert(properties->children.begin() + static_cast<std::ptrdiff_t>(at),
                              EmptyElement("w:tcW", " w:w=\"" + std::to_string(width) + "\" w:type=\"dxa\""));
  if (span > 1)
    properties->children.insert(properties->children.begin() + static_cast<std::ptrdiff_t>(at + 1),
                                EmptyElement("w:gridSpan", " w:val=\"" + std::to_string(span) + "\""));
  // The properties may have been read as an empty tag, and now they have children to write.
  properties->empty_tag = false;
}

}  // namespace

// Finds, by grid column of the template, which columns repeat for a list, and shares the template
// column's width among the copies. The whole table is looked at first, because the grid and the
// rows without column fields must fit the same layout.
DocumentMerge::Repeats DocumentMerge::RepeatsOf(const XmlNode& table) const {
  Repeats repeats;
  std::vector<int> grid;
  if (const XmlNode* columns = table.Child("w:tblGrid"))
    for (const XmlNode& column : columns->children)
      if (column.Is("w:gridCol")) grid.push_back(Twips(&column));
  for (const XmlNode& row : table.children) {
    if (!row.Is("w:tr")) continue;
    std::size_t g = 0;
    for (const XmlNode& cell : row.children) {
      if (!cell.Is("w:tc")) continue;
      // Where several rows have a repeating cell in the same grid column, the first one settles
      // the list.
      if (const RecordList* list = ColumnsOf(cell); list && !repeats.at.count(g)) repeats.at[g].list = list;
      g += Span(cell);
    }
  }
  for (auto& [g, repeat] : repeats.at) {
    const int total = g < grid.size() ? grid[g] : 0;
    std::vector<long> weights;
    for (const Record& record : repeat.list->records) {
      const std::string* width = record.Field("Breite");
      const long weight = width ? std::atol(width->c_str()) : 0;
      // A missing width counts as 1, so the sum below is above zero whenever there are records.
      weights.push_back(weight > 0 ? weight : 1);
    }
    long sum = 0;
    for (long weight : weights) sum += weight;
    int given = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
      // Shares by weight, rounded down: 3000 with the weights 10, 5 and 5 gives 1500, 750 and 750.
      // The last copy takes what is left, so 1000 in three equal parts gives 333, 333 and 334 and
      // the table keeps its width.
      const int width = i + 1 == weights.size() ? total - given : static_cast<int>(total * weights[i] / sum);
      repeat.widths.push_back(width);
      given += width;
    }
    // A list without records makes its column vanish, and the first column takes over the width,
    // unless it is the vanished one itself.
    if (weights.empty() && g > 0) repeats.first_extra += total;
  }
  return repeats;
}

XmlNode DocumentMerge::MergeRow(const XmlNode& row, const Context& context, const Repeats& repeats) {
  XmlNode merged = row;
  merged.children.clear();
  const auto merge = [&](XmlNode& cell, const Context& where) {
    cell.children = MergeElements(cell.children, where);
    // A cell holds at least one paragraph.
    if (!cell.Child("w:p")) cell.children.push_back(XmlNode::Element("w:p"));
  };
  // Counts in the template's grid, not in the finished one, because the repeats are keyed by the
  // template's columns.
  std::size_t g = 0;
  bool first = true;
  for (const XmlNode& child : row.children) {
    if (!child.Is("w:tc")) {
      merged.children.push_back(child);
      continue;
    }
    const auto repeat = repeats.at.find(g);
    g += Span(child);
    XmlNode cell = child;
    if (repeat == repeats.at.end()) {
      if (first && repeats.first_extra > 0) {
        const XmlNode* properties = cell.Child("w:tcPr");
        SetCellGrid(cell, Twips(properties ? properties->Child("w:tcW") : nullptr) + repeats.first_extra, Span(cell));
      }
      merge(cell, context);
      merged.children.push_back(std::move(cell));
    } else if (const std::vector<int>& widths = repeat->second.widths; !ColumnsOf(child)) {
      // A cell such as a common heading over the repeated columns spans their copies; with no
      // copies to span it goes as well.
      if (widths.empty()) continue;
      int width = 0;
      for (int w : widths) width += w;
      SetCellGrid(cell, width, widths.size());
      merge(cell, context);
      merged.children.push_back(std::move(cell));
    } else {
      const std::vector<Record>& columns = repeat->second.list->records;
      for (std::size_t i = 0; i < columns.size(); ++i) {
        XmlNode copy = child;
        // There is one width for each record, in the same order, so the index serves both.
        SetCellGrid(copy, widths[i], 1);
        merge(copy, {context.record, context.use, context.depth, &columns[i], i});
        merged.children.push_back(std::move(copy));
      }
    }
    first = false;
  }
  return merged;
}

XmlNode DocumentMerge::MergeTable(const XmlNode& table, const Context& context) {
  XmlNode merged = table;
  merged.children.clear();
  const Repeats repeats = RepeatsOf(table);
  const std::vector<XmlNode>& rows = table.children;
  for (std::size_t i = 0; i < rows.size();) {
    if (rows[i].Is("w:tblGrid") && !repeats.at.empty()) {
      XmlNode grid = rows[i];
      grid.children.clear();
      std::size_t g = 0;
      for (const XmlNode& column : rows[i].children) {
        if (!column.Is("w:gridCol")) {
          grid.children.push_back(column);
          continue;
        }
        const auto repeat = repeats.at.find(g);
        // Only the first grid column gets the extra width, in step with the first cell in
        // MergeRow.
        const int extra = g++ == 0 ? repeats.first_extra : 0;
        if (repeat == repeats.at.end()) {
          grid.children.push_back(EmptyElement("w:gridCol", " w:w=\"" + std::to_string(Twips(&column) + extra) + "\""));
          continue;
        }
        for (int width : repeat->second.widths)
          grid.children.push_back(EmptyElement("w:gridCol", " w:w=\"" + std::to_string(width) + "\""));
      }
      merged.children.push_back(std::move(grid));
      ++i;
      continue;
    }
    // A table nested in a row that is already being filled is not repeated again: its fields read
    // the outer record.
    const RecordList* list = rows[i].Is("w:tr") && !context.record ? ListOf(rows[i]) : nullptr;
    if (!list) {
      merged.children.push_back(rows[i].Is("w:tr") ? MergeRow(rows[i], context, repeats) : rows[i]);
      ++i;
      continue;
    }
    // The rows of one list side by side; each record takes the first of them whose list fields it has.
    std::vector<std::pair<const XmlNode*, std::vector<std::string>>> group;
    // Rows that stand together and belong to the same list form the group; any other node between
    // them ends it.
    for (; i < rows.size() && rows[i].Is("w:tr") && ListOf(rows[i]) == list; ++i) {
      std::vector<std::string> own;
      // Only names of this list decide which records fit a row; a field such as the date may stand
      // in it without shutting records out.
      for (const std::string& name : RowFieldNames(rows[i]))
        if (std::any_of(list->names.begin(), list->names.end(),
                        [&](const std::string& n) { return SameName(n, name); }))
          own.push_back(name);
      group.emplace_back(&rows[i], std::move(own));
    }
    // The records set the order, and the template's rows are only patterns. A row that asks for
    // more fields must stand before a more general one: a record with both a heading and a name
    // would otherwise take the row that asks for the name alone. A record that fits no row is left
    // out, and an empty list removes its rows.
    for (const Record& record : list->records)
      for (const auto& [row, names] : group)
        if (std::all_of(names.begin(), names.end(), [&](const std::string& n) { return record.Field(n) != nullptr; })) {
          merged.children.push_back(MergeRow(*row, {&record, context.use, context.depth}, repeats));
          break;
        }
  }
  return merged;
}

// Elements of other kinds than paragraphs and tables pass through as they are, without a search
// for fields inside them.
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

// The entry to the merge. Without a body it returns false and leaves the nodes as they were.
bool DocumentMerge::MergeDocumentPart(std::vector<XmlNode>& nodes) {
  XmlNode* document = nullptr;
  for (XmlNode& node : nodes)
    if (node.Is("w:document")) document = &node;
  XmlNode* body = document ? document->Child("w:body") : nullptr;
  if (!body) return false;

  std::vector<XmlNode> content, section;
  std::vector<XmlNode>* passage = nullptr;
  for (XmlNode& child : body->children) {
    // The section's settings are held back and put at the end again; they stand last in the body,
    // and would otherwise be taken into the last passage.
    if (child.Is("w:sectPr")) {
      section.push_back(std::move(child));
      continue;
    }
    if (child.Is("w:p"))
      if (const std::optional<std::string> name = PassageName(child)) {
        // Names that differ only in ASCII case mean the same passage, and a second marker of that
        // name adds to it. The marker paragraph itself is not kept.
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
  // The passages must be complete by now, since fields of the letter look them up during this
  // call. A passage that no field calls for does not appear in the finished document.
  body->children = MergeElements(content, Context{});
  for (XmlNode& node : section) body->children.push_back(std::move(node));
  return true;
}

}  // namespace office
