#pragma once
// The merge of a main document's body with the work data. Fields are the text «name» anywhere in a
// paragraph, also across runs, so that a document edited in any word processor keeps them. A field takes,
// in this order: the field of the record a repeating table row stands for, the merge data's block or the
// value files' chain of that name (a name spelt alike first, then one that differs in letter case only:
// the block "Name" and the value "NAME" are two), or the merge's date for «Datum». A block or a record's
// field that holds passage markers ("@ <NAME>") takes the passages of the document: everything from the first paragraph
// that reads "@ <NAME>" on is passages, each running to the next such paragraph, and is not part of the finished
// document. A passage that ends with an empty paragraph ends with a paragraph break; one of a single
// paragraph runs on in the paragraph it goes into. A chain gives its first value, and in the n-th use of
// a passage its n-th value (or its last), so that the entries of an enumeration take their values in
// turn. A field nobody answers stays visible. A table row whose fields belong to a list repeats for each
// record that has all of them; a paragraph that held only fields and comes out empty is left out. A table
// cell whose fields belong to a list of columns repeats for each of its records, left to right, sharing out
// its column's width by the records' «Breite» (evenly without), and a field in it takes the column record's
// field, or the row record's field of that name in the column's place; a cell of another row in that
// column spans the copies. Without a column, the column's width goes to the table's first.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "office_layer/work_files.h"
#include "xml_tree.h"

namespace office {

class DocumentMerge {
 public:
  DocumentMerge(const WorkData& data, std::string date) : data_(data), date_(std::move(date)) {}

  // Merges the nodes of a document part ("word/document.xml"); false when it has no body.
  bool MergeDocumentPart(std::vector<XmlNode>& nodes);
  // The text a field has before the merge takes anything, for naming the finished document.
  std::string PeekText(std::string_view name) const;

 private:
  struct Current;
  struct Piece {
    std::string text;
    bool passage = false;  // text is the passage's name
  };
  // Where a merge stands: the record of a repeating row, the use of the passage it is in, how deep, and
  // the column a repeating cell stands for.
  struct Context {
    const Record* record = nullptr;
    std::size_t use = 0;
    int depth = 0;
    const Record* column = nullptr;
    std::size_t column_index = 0;
  };
  // A grid column of a table whose cells repeat: its list of columns and the width of each copy.
  struct Repeat {
    const RecordList* list = nullptr;
    std::vector<int> widths;
  };
  struct Repeats {
    std::map<std::size_t, Repeat> at;  // by grid column
    int first_extra = 0;               // the width of repeating columns without a record
  };

  std::vector<XmlNode> MergeElements(const std::vector<XmlNode>& elements, const Context& context);
  void MergeParagraph(const XmlNode& paragraph, const Context& context, std::vector<XmlNode>& out);
  XmlNode MergeTable(const XmlNode& table, const Context& context);
  XmlNode MergeRow(const XmlNode& row, const Context& context, const Repeats& repeats);
  // What a field stands for; false when nobody answers it.
  bool Resolve(const std::string& name, const Context& context, std::vector<Piece>& pieces) const;
  const RecordList* ListOf(const XmlNode& row) const;
  // The list of columns a cell's fields belong to, or nullptr.
  const RecordList* ColumnsOf(const XmlNode& cell) const;
  // The fields of a row outside its repeating cells.
  std::vector<std::string> RowFieldNames(const XmlNode& row) const;
  Repeats RepeatsOf(const XmlNode& table) const;

  const WorkData& data_;
  std::string date_;
  std::map<std::string, std::vector<XmlNode>> passages_;  // by upper-case name
  std::map<std::string, std::size_t> uses_;               // passage uses so far, by upper-case name
  std::size_t insertions_ = 0;
};

}  // namespace office
