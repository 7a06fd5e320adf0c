/*
 * Turns the raw bytes of several Windows-1252 work files into one WorkData: named text blocks,
 * chains of values and lists of records. Each reader appends to the WorkData it is given and
 * clears nothing, so several readers can fill the same one, and lookups return the first match.
 * Field texts mostly pass through FieldText, which undoes the bracketed letter codes before
 * converting to UTF-8; ReadKeyLines converts without undoing them. TranscribeWordText writes those
 * codes and UntranscribeWordText reads them back. ReadMergeDataFile and ReadValueFiles can refuse
 * their input, while the other readers keep what fits the expected layout.
 */
#include "office_layer/work_files.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>

#include "win/codepage.h"

namespace office {
namespace {

// One Windows-1252 byte and the plain ASCII code that stands for it.
struct Transcription {
  unsigned char byte;
  const char* code;
};

// In the order they are replaced; no code holds a byte of the table, so the order does not matter.
constexpr Transcription kLetters[] = {
    {0xDF, "[[<ss>]]"},  {0xE4, "[[<ae>]]"},  {0xC4, "[[<AAE>]]"}, {0xF6, "[[<oe>]]"},  {0xD6, "[[<OOE>]]"},
    {0xFC, "[[<ue>]]"},  {0xDC, "[[<UUE>]]"}, {0xE1, "[[<a>>]]"},  {0xE0, "[[<a<>]]"},  {0xE2, "[[<ax>]]"},
    {0xC1, "[[<AA>>]]"}, {0xC0, "[[<AA<>]]"}, {0xC2, "[[<AAX>]]"}, {0xE9, "[[<e>>]]"},  {0xE8, "[[<e<>]]"},
    {0xEA, "[[<ex>]]"},  {0xC9, "[[<EE>>]]"}, {0xC8, "[[<EE<>]]"}, {0xCA, "[[<EEX>]]"}, {0xED, "[[<i>>]]"},
    {0xEC, "[[<i<>]]"},  {0xEE, "[[<ix>]]"},  {0xCD, "[[<II>>]]"}, {0xCC, "[[<II<>]]"}, {0xCE, "[[<IIX>]]"},
    {0xF3, "[[<o>>]]"},  {0xF2, "[[<o<>]]"},  {0xF4, "[[<ox>]]"},  {0xD3, "[[<OO>>]]"}, {0xD2, "[[<OO<>]]"},
    {0xD4, "[[<OOX>]]"}, {0xFA, "[[<u>>]]"},  {0xF9, "[[<u<>]]"},  {0xFB, "[[<ux>]]"},  {0xDA, "[[<UU>>]]"},
    {0xD9, "[[<UU<>]]"}, {0xDB, "[[<UUX>]]"}, {0xB5, "[[<my>>]]"}, {0xFD, "[[<y>>]]"},  {0xDD, "[[<YY>>]]"},
};
// Kept out of the table because the semicolon is replaced even when the letters are not. The merge
// data file separates its fields with "; ", so a semicolon inside a value would otherwise split
// it.
constexpr Transcription kSemicolon = {';', "[[<kk>>]]"};

// The search goes on behind the inserted text, so a replacement is not searched again. The
// searched text must not be empty, or the loop would not end.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
}

// Windows-1252 with the codes undone, as UTF-8.
std::string FieldText(std::string_view bytes) { return win::AnsiToUtf8(UntranscribeWordText(bytes)); }

// Keeps empty parts and returns at least one part even for empty text: "a; ; b" split at "; "
// gives "a", "" and "b". The parts are views, so the text must outlive them, and the separator
// must not be empty.
std::vector<std::string_view> Split(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + separator.size();
  }
}

bool AllDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Checks nothing itself: callers first make sure with AllDigits that there are only digits, and
// they pass six of them, so the sum cannot overflow.
std::size_t Number(std::string_view digits) {
  std::size_t n = 0;
  for (char c : digits) n = n * 10 + static_cast<std::size_t>(c - '0');
  return n;
}

}  // namespace

// Folds only the ASCII letters a to z, whatever the locale. Bytes of umlauts must be equal as they
// stand, so "ä" and "Ä" are different names.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const char x = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 32) : a[i];
    const char y = b[i] >= 'a' && b[i] <= 'z' ? static_cast<char>(b[i] - 32) : b[i];
    if (x != y) return false;
  }
  return true;
}

const std::string* Record::Field(std::string_view name) const { return Field(name, 0); }

// A record may hold a name more than once, as the plan rows do with one "Nährwert" for each
// nutrient column. The occurrence counts from 0 and goes down only on a matching name, because the
// comparison before it short-circuits: 2 gives the third match. Null means there are too few
// matches.
const std::string* Record::Field(std::string_view name, std::size_t occurrence) const {
  for (const auto& [field, value] : fields)
    if (SameName(field, name) && occurrence-- == 0) return &value;
  return nullptr;
}

// The first block of the name wins, so a block read earlier hides a later one. The pointer is
// valid until blocks changes.
const std::string* WorkData::Block(std::string_view name, bool exact_case) const {
  for (const auto& [block, value] : blocks)
    if (exact_case ? block == name : SameName(block, name)) return &value;
  return nullptr;
}

const std::vector<std::string>* WorkData::Chain(std::string_view name, bool exact_case) const {
  for (const auto& [variable, chain] : values)
    if (exact_case ? variable == name : SameName(variable, name)) return &chain;
  return nullptr;
}

// The first line holds the names and the rest the values, matched by position. "Name; Ort"
// followed by a line with only "A" gives Name "A" and Ort "". Values beyond the last name are
// ignored. A file without a line end is refused, while an empty line of names is accepted and adds
// nothing.
bool ReadMergeDataFile(std::string_view bytes, WorkData& data) {
  const std::size_t end = bytes.find("\r\n");
  if (end == std::string_view::npos) return false;
  const std::string_view names_line = bytes.substr(0, end);
  if (names_line.empty()) return true;
  const std::vector<std::string_view> names = Split(names_line, "; ");
  // The values run to the end of the file: a value may hold a line break of its own.
  const std::vector<std::string_view> values = Split(bytes.substr(end + 2), "; ");
  for (std::size_t i = 0; i < names.size(); ++i)
    data.blocks.emplace_back(FieldText(names[i]), i < values.size() ? FieldText(values[i]) : std::string());
  return true;
}

// Each index line is a name padded to 10 bytes and a six-digit link, the 1-based position of the
// first record in the data file. A record is the six-digit link of the next one and then its text,
// up to the line end. With the index link 000001 and the data "000010A", line end, "000000B", the
// first record takes 9 bytes, so link 10 finds the second and the chain is A, B.
bool ReadValueFiles(std::string_view data_file, std::string_view index_file, WorkData& data) {
  constexpr std::size_t kNameWidth = 10, kLinkWidth = 6;
  // The index groups records by name, but pairing nutrients needs the order in which they were
  // written. Sorting by offset restores it across all names.
  std::map<std::size_t, std::pair<std::string, std::string>> in_file_order;  // offset: name, value
  for (std::string_view line : Split(index_file, "\r\n")) {
    if (line.empty()) continue;
    // One malformed index line refuses the whole read; the chains of the lines before it are
    // already in data by then.
    if (line.size() != kNameWidth + kLinkWidth || !AllDigits(line.substr(kNameWidth))) return false;
    std::string_view name = line.substr(0, kNameWidth);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    std::vector<std::string> chain;
    std::size_t link = Number(line.substr(kNameWidth));
    std::size_t last = 0;
    // Links must grow. This ends the chain at link 0, stops a link that points back from looping
    // forever, and keeps link - 1 from wrapping below zero.
    while (link > last && link - 1 < data_file.size()) {
      const std::size_t at = link - 1;
      const std::size_t end = data_file.find("\r\n", at);
      const std::string_view record =
          data_file.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
      // A record without a full link ends its chain; the values gathered so far are kept.
      if (record.size() < kLinkWidth || !AllDigits(record.substr(0, kLinkWidth))) break;
      chain.push_back(FieldText(record.substr(kLinkWidth)));
      in_file_order[at] = {std::string(name), chain.back()};
      last = link;
      link = Number(record.substr(0, kLinkWidth));
    }
    // A name whose chain is empty is stored too, so Chain returns an empty vector for it and null
    // only for an unknown name.
    data.values.emplace_back(FieldText(name), std::move(chain));
  }
  // Each evaluated nutrient wrote its intake (STI + code) and then its recommendation (STS + code).
  RecordList nutrients;
  nutrients.names = {"K\xC3\xBCrzel", "N\xC3\xA4hrstoff", "Zufuhr", "Empfehlung"};
  for (auto at = in_file_order.begin(); at != in_file_order.end(); ++at) {
    const std::string& name = at->second.first;
    // At least four bytes are needed, so that a code follows the prefix. An STS without its STI
    // directly before it yields no record.
    if (name.size() < 4 || !SameName(name.substr(0, 3), "STI")) continue;
    const std::string code = FieldText(name.substr(3));
    const auto next = std::next(at);
    // The partner must be the very next record in the file and carry the same code: STIX1 followed
    // by STSX1 makes a pair. If anything else comes between them, the recommendation stays empty.
    const bool paired = next != in_file_order.end() && SameName(next->second.first, "STS" + name.substr(3));
    std::string recommendation = paired ? next->second.second : std::string();
    // An upper limit's relation follows its recommendation.
    const auto relation = paired ? std::next(next) : in_file_order.end();
    // With the relation "<" directly after the pair, a recommendation of "50" becomes "höchstens
    // 50". An empty recommendation gets no prefix.
    if (!recommendation.empty() && relation != in_file_order.end() &&
        SameName(relation->second.first, "STR" + name.substr(3)) && relation->second.second == "<")
      recommendation =
          "h\xC3\xB6"
          "chstens " +
          recommendation;
    nutrients.records.push_back({{{nutrients.names[0], code},
                                  {nutrients.names[1], "@ <N" + code + ">"},
                                  {nutrients.names[2], at->second.second},
                                  {nutrients.names[3], recommendation}}});
  }
  data.lists.push_back(std::move(nutrients));
  return true;
}

// The table comes in groups of five lines: an empty line and four cells. Each group becomes a
// heading, a row of column heads or a food row, and the fields a record has tell which.
void ReadFormTable(std::string_view bytes, WorkData& data) {
  constexpr std::string_view kHeadingMark = "{[{[UeTr]}]}";
  // The literals are broken after the escape because the next letter, "b" or "c", is a hexadecimal
  // digit and would be read as part of it.
  const std::string kHeading =
                        "\xC3\x9C"
                        "berschrift",
                    kUnit =
                        "K\xC3\xBC"
                        "cheneinheit";
  const std::vector<std::string_view> lines = Split(bytes, "\r\n");
  RecordList list;
  list.names = {kHeading, "Spalte1", "Spalte2", "Spalte3", "Spalte4", "Lebensmittel", "Anzahl", "Summe", kUnit};
  bool after_heading = false;
  // An incomplete group at the end is ignored. A group that does not start with an empty line ends
  // the table, since the cells after it could no longer be assigned.
  for (std::size_t i = 0; i + 4 < lines.size(); i += 5) {
    if (!lines[i].empty()) break;
    const std::string_view* f = &lines[i + 1];
    Record record;
    if (f[3] == kHeadingMark) {
      record.fields = {{kHeading, FieldText(f[0])}};
      after_heading = true;
    } else if (after_heading && f[0] == "Lebensmittel" && f[1] == "Anzahl") {
      // Column heads are recognized only directly below a heading; the same words anywhere else
      // are read as a food row.
      for (int c = 0; c < 4; ++c) record.fields.emplace_back("Spalte" + std::to_string(c + 1), FieldText(f[c]));
      after_heading = false;
    } else {
      record.fields = {{"Lebensmittel", FieldText(f[0])},
                       {"Anzahl", FieldText(f[1])},
                       {"Summe", FieldText(f[2])},
                       {kUnit, FieldText(f[3])}};
      after_heading = false;
    }
    list.records.push_back(std::move(record));
  }
  data.lists.push_back(std::move(list));
}

namespace {

// The carriage return goes first, so that a last line holding only that also counts as empty. One
// empty line at the end is dropped, and blank lines inside stay, because callers go by line
// positions.
std::vector<std::string_view> Lines(std::string_view bytes) {
  std::vector<std::string_view> lines = Split(bytes, "\n");
  for (std::string_view& line : lines)
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// The "([code])" lines and the line after each, by code.
std::vector<std::pair<std::string, std::string>> CodedLines(std::string_view bytes) {
  std::vector<std::pair<std::string, std::string>> coded;
  const std::vector<std::string_view> lines = Lines(bytes);
  for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
    std::string_view code = lines[i];
    // The first line that is not a code ends the reading, because from there on codes and texts
    // could no longer be told apart by position.
    if (code.size() < 4 || code.substr(0, 2) != "([" || code.substr(code.size() - 2) != "])") break;
    code = code.substr(2, code.size() - 4);
    coded.emplace_back(std::string(code), FieldText(lines[i + 1]));
  }
  return coded;
}

// A recipe scaled to a plan writes its figures as notes to go with words: the portions "200 g ~ 300 g",
// the amount "750 g benötigte", the persons "2 ~ 3" (the plan's, then the recipe's own the amount makes).
// The letter shows them as a reader says them: "200 g bis 300 g", "750 g", "2 (laut Rezept 3)".
void ReadPlanFigures(std::vector<std::string>& figures) {
  const std::string needed = " ben\xC3\xB6tigte";
  std::string& amount = figures[1];
  // This ending is what marks figures that come from a plan. Without it all three stay as they
  // are, even when one contains " ~ ". The caller must pass exactly three figures, as they are
  // indexed without a check.
  if (amount.size() <= needed.size() || amount.compare(amount.size() - needed.size(), needed.size(), needed) != 0)
    return;
  amount.erase(amount.size() - needed.size());
  const std::string about = " ~ ";
  if (const std::size_t at = figures[0].find(about); at != std::string::npos)
    figures[0].replace(at, about.size(), " bis ");
  if (const std::size_t at = figures[2].find(about); at != std::string::npos)
    figures[2] = figures[2].substr(0, at) + " (laut Rezept " + figures[2].substr(at + about.size()) + ")";
}

}  // namespace

// Appends the ingredients list first and the nutrients list second, then the blocks with the
// figures and texts.
void ReadRecipeFiles(const RecipeFiles& files, WorkData& data) {
  RecordList ingredients;
  ingredients.names = {"Anzahl", "Einheit", "Zutat", "Menge"};
  const std::vector<std::string_view> rows = Lines(files.ingredients);
  // The first row is passed over and does not become an ingredient.
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const std::vector<std::string_view> cells = Split(rows[i], "\t");
    Record record;
    // Each record gets all four fields: a missing cell becomes an empty text and further cells are
    // ignored.
    for (std::size_t c = 0; c < ingredients.names.size(); ++c) {
      std::string text = c < cells.size() ? FieldText(cells[c]) : std::string();
      if (text == " ") text.clear();
      record.fields.emplace_back(ingredients.names[c], std::move(text));
    }
    ingredients.records.push_back(std::move(record));
  }
  data.lists.push_back(std::move(ingredients));

  RecordList nutrients;
  nutrients.names = {"Stoff", "Gehalt"};
  const auto values = CodedLines(files.values);
  const auto names = CodedLines(files.names);
  // The values file sets the order and the choice of nutrients. A code without a name is shown as
  // the code itself, and if the names file repeats a code, its last text is used.
  for (const auto& [code, value] : values) {
    std::string name = code;
    for (const auto& [named, text] : names)
      if (named == code) name = text;
    // "@" marks the line break of a long name: a hyphen before it joins the word again.
    for (std::size_t at = name.find('@'); at != std::string::npos; at = name.find('@', at)) {
      // In "ab-@cd" the mark is at 3; erasing two characters from 2 leaves "abcd", and stepping
      // back to 2 lets the search go on at "c". Without a hyphen, "ab@cd" becomes "ab cd".
      if (at > 0 && name[at - 1] == '-')
        name.erase(at - 1, 2), --at;
      else
        name[at] = ' ';
    }
    nutrients.records.push_back(Record{{{"Stoff", name}, {"Gehalt", value}}});
  }
  data.lists.push_back(std::move(nutrients));

  // Counts, the figures (three, or from a plan up to three), the name, the description.
  const std::vector<std::string_view> figures = Split(files.figures, "\r\n");
  if (figures.size() >= 4) {
    // Name and description are found from the end because the number of figures before them
    // varies. The first two entries are the counts and are skipped.
    const std::size_t name = figures.size() - 2;
    std::vector<std::string> shown;
    for (std::size_t i = 2; i < name; ++i) shown.push_back(FieldText(figures[i]));
    const char* labels[] = {"Portion", "Gesamtmenge", "Personen"};
    // A single figure is the number of persons. Two empty texts before it move it to the third
    // label, and ReadPlanFigures then returns at once because the amount is empty.
    if (shown.size() == 1) shown.insert(shown.begin(), 2, std::string());
    if (shown.size() == 3) ReadPlanFigures(shown);
    for (std::size_t i = 0; i < 3 && i < shown.size(); ++i) data.blocks.emplace_back(labels[i], shown[i]);
    data.blocks.emplace_back("Rezeptname", FieldText(figures[name]));
    data.blocks.emplace_back("Beschreibung", FieldText(figures[name + 1]));
  }
  std::string text = FieldText(files.text);
  data.blocks.emplace_back("Zubereitung", std::move(text));
}

namespace {

// A cell of the plan's table as the letter shows it: a blank is an empty cell.
std::string PlanCell(std::string_view cell) {
  std::string text = FieldText(cell);
  return text == " " ? std::string() : text;
}

// "([g]" gives "g".
std::string PlanUnit(std::string_view cell) {
  // Takes the text between the first opening and the last closing bracket; a cell without such a
  // pair has no unit.
  const std::size_t open = cell.find('['), close = cell.rfind(']');
  if (open == std::string_view::npos || close == std::string_view::npos || close <= open) return {};
  return FieldText(cell.substr(open + 1, close - open - 1));
}

// An empty value stays empty, so a unit never stands alone.
std::string WithUnit(const std::string& value, const std::string& unit) {
  return value.empty() || unit.empty() ? value : value + " " + unit;
}

// Empty parts are left out together with their separator: "200", "" and "g" joined with a blank
// give "200 g".
std::string Joined(const std::vector<std::string>& parts, std::string_view separator) {
  std::string text;
  for (const std::string& part : parts)
    if (!part.empty()) text += (text.empty() ? "" : std::string(separator)) + part;
  return text;
}

// Counts code points by leaving out UTF-8 continuation bytes: "Größe" has 7 bytes but counts as 5.
std::size_t Characters(std::string_view utf8) {
  return static_cast<std::size_t>(
      std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The heads of the plan export's columns before its nutrient columns, in their fixed order; which of them a
// table has, the export's options chose.
const std::vector<std::string>& PlanColumns() {
  static const std::vector<std::string> heads = {"Klientennummer",
                                                 "Name",
                                                 "[(X)]",
                                                 "Schl\xC3\xBCssel",
                                                 "Ebene",
                                                 "Ebene / Schl\xC3\xBCssel",
                                                 "Bezeichnung",
                                                 "Datum",
                                                 "LM-Bezeichnung",
                                                 "Datum / LM-Bezeichnung",
                                                 "Beliebtheit",
                                                 "Anzahl",
                                                 "Einheit",
                                                 "Portionsgr\xC3\xB6\xC3\x9F"
                                                 "e",
                                                 "Menge"};
  return heads;
}

using Cells = std::vector<std::string_view>;

}  // namespace

// Appends two lists, the rows first and then the nutrient columns. They belong together by
// position: the nth "Nährwert" field of a row is its value in the nth record of the columns list.
void ReadPlanTable(std::string_view table, std::string_view plan_export, WorkData& data) {
  // The export file: the title, the persons, "[##]", two counts and the orientation, the widest cells.
  const std::vector<std::string_view> head = Lines(plan_export);
  // The widest cells stand four lines below the mark, after the two counts and the orientation.
  // Without the mark the index is the number of lines, the test fails, and the widths come from
  // heads and units alone.
  const std::size_t at = static_cast<std::size_t>(std::find(head.begin(), head.end(), "[##]") - head.begin());
  const Cells widest = at + 4 < head.size() ? Split(head[at + 4], "\t") : Cells();

  std::vector<Cells> rows;
  for (std::string_view line : Lines(table)) rows.push_back(Split(line, "\t"));
  std::vector<std::string> heads;
  if (!rows.empty())
    for (std::string_view cell : rows[0]) heads.push_back(FieldText(cell));
  // Gives the leftmost column whose head is one of the names, or heads.size() when the table has
  // none of them.
  const auto column = [&](std::initializer_list<std::string_view> names) {
    for (std::size_t c = 0; c < heads.size(); ++c)
      if (std::find(names.begin(), names.end(), heads[c]) != names.end()) return c;
    return heads.size();
  };
  const std::size_t marker = column({"[(X)]"}), count = column({"Anzahl"}), unit = column({"Einheit"}),
                    amount = column({"Menge"}),
                    denotation = column({"Bezeichnung", "Datum", "LM-Bezeichnung", "Datum / LM-Bezeichnung"});
  // The nutrient columns follow the columns the options chose.
  std::size_t nutrients = 0;
  // Stops at the first head that is not one of the fixed ones; from there to the end each column
  // is taken as a nutrient.
  while (nutrients < heads.size() &&
         std::find(PlanColumns().begin(), PlanColumns().end(), heads[nutrients]) != PlanColumns().end())
    ++nutrients;
  // A line of units ("[(Y)]") when every value is written in its column's unit.
  std::vector<std::string> units(heads.size());
  const bool with_units = rows.size() > 1 && marker < rows[1].size() && rows[1][marker] == "[(Y)]";
  if (with_units)
    for (std::size_t c = 0; c < heads.size() && c < rows[1].size(); ++c) units[c] = PlanUnit(rows[1][c]);

  RecordList columns;
  // The value of a row in a column is the row's field «Nährwert» of the column's place.
  columns.names = {"N\xC3\xA4hrstoff", "N\xC3\xA4hrstoffeinheit", "Breite", "N\xC3\xA4hrwert"};
  columns.columns = true;
  for (std::size_t c = nutrients; c < heads.size(); ++c) {
    // With the head "Fett", the unit "g" and the widest cell "123,45", the width is 6. It is
    // counted in characters, so umlauts do not widen a column, and it is at least 1.
    const std::size_t width = std::max({Characters(heads[c]), Characters(units[c]),
                                        c < widest.size() ? Characters(FieldText(widest[c])) : std::size_t{0}});
    columns.records.push_back(Record{{{columns.names[0], heads[c]},
                                      {columns.names[1], units[c]},
                                      {columns.names[2], std::to_string(std::max<std::size_t>(width, 1))}}});
  }

  RecordList list;
  list.names = {"Bezeichnung",
                "Anzahl",
                "Einheit",
                "Menge",
                "N\xC3\xA4hrwerte",
                "\xC3\x9C"
                "berschrift",
                "Ebene",
                "Lebensmittel"};
  std::string client;
  // The line of units is not a row of the plan, so reading starts behind it. Without the marker
  // column no row can be classified, and the list stays empty.
  for (std::size_t i = with_units ? 2 : 1; i < rows.size() && marker < heads.size(); ++i) {
    const Cells& cells = rows[i];
    const auto cell = [&](std::size_t c) { return c < cells.size() ? PlanCell(cells[c]) : std::string(); };
    // Taken before rows are skipped, so a row that is not shown can still supply the client's
    // name.
    if (client.empty() && heads[0] == "Name") client = cell(0);
    const std::string mark = cell(marker);
    // A level's mark has something between "[(" and ")]": "[(1)]" has 5 characters and is level
    // "1". A food row has the mark "Q", and rows with other marks are left out.
    const bool level = mark.size() > 4 && mark.compare(0, 2, "[(") == 0 && mark.compare(mark.size() - 2, 2, ")]") == 0;
    if (!level && mark != "Q") continue;
    std::string number = cell(count), per = cell(unit);
    // "{[]}" marks a level's count of one day, which the level's name tells.
    if (number.rfind("{[]}", 0) == 0) number.clear(), per.clear();
    Record record;
    record.fields = {{"Bezeichnung", cell(denotation)},
                     {"Anzahl", number},
                     {"Einheit", per},
                     {"Menge", WithUnit(cell(amount), units.size() > amount ? units[amount] : std::string())}};
    std::vector<std::string> values;
    for (std::size_t c = nutrients; c < heads.size(); ++c) {
      const std::string value = cell(c);
      if (!value.empty()) values.push_back(heads[c] + " " + WithUnit(value, units[c]));
      // Added even when the value is empty. Leaving it out would shift the later occurrences, and
      // they would no longer match their columns.
      record.fields.emplace_back("N\xC3\xA4hrwert", value);
    }
    record.fields.emplace_back("N\xC3\xA4hrwerte", Joined(values, ", "));
    // Only levels get a heading and only foods get "Lebensmittel", so the presence of the field
    // tells the two kinds of row apart.
    if (level) {
      record.fields.emplace_back(
          "\xC3\x9C"
          "berschrift",
          cell(denotation));
      record.fields.emplace_back("Ebene", mark.substr(2, mark.size() - 4));
    } else {
      record.fields.emplace_back("Lebensmittel", cell(denotation));
    }
    list.records.push_back(std::move(record));
  }
  data.lists.push_back(std::move(list));
  data.lists.push_back(std::move(columns));
  // The export's first line takes precedence; the name found in the table is used only when that
  // line is missing or empty.
  data.blocks.emplace_back("Klient", !head.empty() && !head[0].empty() ? FieldText(head[0]) : client);
  if (head.size() > 1) data.blocks.emplace_back("Planbeschreibung", FieldText(head[1]));
}

// The number is the count of records so far plus one, so blank lines are skipped without leaving a
// gap.
void ReadRecipeList(std::string_view bytes, WorkData& data) {
  RecordList list;
  list.names = {"Nummer", "Rezept"};
  for (std::string_view line : Lines(bytes))
    if (!line.empty())
      list.records.push_back(
          Record{{{"Nummer", std::to_string(list.records.size() + 1)}, {"Rezept", FieldText(line)}}});
  data.lists.push_back(std::move(list));
}

// The second line tells the layout and the third is the title; entries follow from the fourth. A
// line without an amount is a group heading and gets the additional field "Gruppe".
void ReadShopList(std::string_view bytes, WorkData& data) {
  RecordList list;
  list.names = {"Lebensmittel", "Einkaufsmenge", "Gruppe"};
  const std::vector<std::string_view> lines = Lines(bytes);
  // With keys the list has six columns: the sub-keys, the key, the name, the amount before rounding and the
  // amount, each amount as its number and its unit.
  const bool keyed = lines.size() > 1 && lines[1] == "6";
  if (lines.size() > 2) data.blocks.emplace_back("Einkaufsliste", FieldText(lines[2]));
  for (std::size_t i = 3; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    const std::vector<std::string_view> cells = Split(lines[i], "\t");
    if (cells[0] == "Lebensmittel" || cells[0] == "SBLS(n)") continue;  // the column heads
    // With keys, cells 0 to 2 are the sub-keys, the key and the name, 3 and 4 the amount before
    // rounding, and 5 and 6 the amount with its unit. Only the last pair is shown.
    const std::size_t name = keyed ? 2 : 0, amount = keyed ? 5 : 1;
    std::vector<std::string> parts;
    for (std::size_t c = amount; c < cells.size(); ++c) {
      std::string part = FieldText(cells[c]);
      // For a part of blanks only, the search finds nothing and this erases everything; the next
      // line then works on an empty text, where npos + 1 is 0.
      part.erase(0, part.find_first_not_of(' '));
      part.erase(part.find_last_not_of(' ') + 1);
      parts.push_back(std::move(part));
    }
    Record record{{{"Lebensmittel", name < cells.size() ? FieldText(cells[name]) : std::string()},
                   {"Einkaufsmenge", Joined(parts, " ")}}};
    if (record.fields[1].second.empty()) {
      // The name may be indented: the group loses its leading blanks, while "Lebensmittel" keeps
      // them.
      std::string group = record.fields[0].second;
      group.erase(0, group.find_first_not_of(' '));
      record.fields.emplace_back("Gruppe", std::move(group));
    }
    list.records.push_back(std::move(record));
  }
  data.lists.push_back(std::move(list));
}

// Reads lines of the form key=value. The keys in kLongTexts have a value of several lines that
// ends at a line "@": "tx=one", "two", "@" gives "one" and "two" joined by a line break. Lines
// without a key or an equals sign are skipped, including that closing "@".
void ReadKeyLines(std::string_view bytes, WorkData& data) {
  constexpr std::string_view kLongTexts[] = {"di", "tx", "tt"};
  const std::vector<std::string_view> lines = Split(bytes, "\r\n");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::size_t equals = lines[i].find('=');
    if (equals == std::string_view::npos || equals == 0) continue;
    const std::string_view key = lines[i].substr(0, equals);
    std::string value(lines[i].substr(equals + 1));
    // The writer gave a line "@" of the text a blank, so as not to end it there.
    const auto line_of_text = [](std::string_view line) { return std::string(line == "@ " ? "@" : line); };
    if (std::find(std::begin(kLongTexts), std::end(kLongTexts), key) != std::end(kLongTexts)) {
      value = line_of_text(value);
      // Advancing i here keeps the lines of a long text from being read as keys, even when they
      // contain an equals sign. Without a closing "@" the text runs to the end of the file.
      for (; i + 1 < lines.size() && lines[i + 1] != "@"; ++i) value += "\r\n" + line_of_text(lines[i + 1]);
    }
    data.blocks.emplace_back(win::AnsiToUtf8(key), win::AnsiToUtf8(value));
  }
}

// Expects Windows-1252, not UTF-8, because the table replaces single bytes. Without letters only
// semicolons change: "a;b" becomes "a[[<kk>>]]b".
void TranscribeWordText(std::string& text, bool letters) {
  if (letters)
    for (const Transcription& letter : kLetters) {
      const char from[2] = {static_cast<char>(letter.byte), '\0'};
      ReplaceAll(text, from, letter.code);
    }
  ReplaceAll(text, ";", kSemicolon.code);
}

// Goes through the text once and does not look again at what it has written, so a restored byte
// cannot become part of another code. "Stra[[<ss>]]e" shrinks from 13 bytes to 6. An unknown code
// is copied as it stands.
std::string UntranscribeWordText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const Transcription* match = nullptr;
    // Nothing but a code's opening starts the search of the table, so ordinary text is copied byte
    // by byte without it.
    if (text.compare(i, 3, "[[<") == 0) {
      // Every code ends in "]]", which no code holds before its end: at most one matches.
      for (const Transcription& letter : kLetters)
        if (text.compare(i, std::strlen(letter.code), letter.code) == 0) match = &letter;
      if (text.compare(i, std::strlen(kSemicolon.code), kSemicolon.code) == 0) match = &kSemicolon;
    }
    if (match) {
      out += static_cast<char>(match->byte);
      i += std::strlen(match->code);
    } else {
      out += text[i++];
    }
  }
  return out;
}

}  // namespace office
