// The data files the workbooks read: the progress table of the progress dialog, the plot export's
// hand-over file and the planner's plots it names.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>

#include "office_layer/workbook.h"
#include "win/codepage.h"

namespace office {
namespace {

// Upper bounds for a table, whatever sizes a file states or contains.
constexpr std::size_t kMostRows = 100000;
constexpr std::size_t kMostColumns = 256;

// Blank lines are kept because the readers find head lines by their index. A line end at the end
// of the file does not add an empty line.
std::vector<std::string> Lines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    std::string line(bytes.substr(start, end - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

// Returns at least one field, even for an empty line. Reading stops at kMostColumns, and the rest
// of the line is dropped.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos || fields.size() == kMostColumns) return fields;
    start = tab + 1;
  }
}

// The value after "name:\t" of a head line; false when the line is not one.
bool HeadValue(const std::vector<std::string>& lines, std::size_t index, std::string& value) {
  if (index >= lines.size()) return false;
  // The label before the colon is not compared; a head line is known by its position alone. On
  // failure value keeps what it had.
  const std::size_t tab = lines[index].find(":\t");
  if (tab == std::string::npos) return false;
  value = lines[index].substr(tab + 2);
  return true;
}

// The whole text must be a number with a decimal point, whatever the locale: blanks around it, a
// leading plus or a comma make it fail. from_chars also accepts "inf" and "nan", which the last
// test excludes.
bool Number(std::string_view text, double& value) {
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

// A German number ("1,75", "-3", "1.234,5": points only between groups of three digits) as a number,
// anything else as its text.
DataCell GermanCell(const std::string& system_text) {
  // Starts as a plain text cell, and each early return below hands it back like that. Only the
  // last step can make it a number.
  DataCell cell{win::AnsiToUtf8(system_text), false, 0};
  std::string_view text = system_text;
  std::string digits;
  if (!text.empty() && text.front() == '-') {
    digits += '-';
    text.remove_prefix(1);
  }
  const std::size_t comma = text.find(',');
  const std::string_view whole = text.substr(0, comma),
                         fraction = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
  const auto all_digits = [](std::string_view part) {
    return !part.empty() && part.find_first_not_of("0123456789") == std::string_view::npos;
  };
  for (std::size_t start = 0, group = 0;; ++group) {
    const std::size_t point = whole.find('.', start);
    const std::string_view part = whole.substr(start, point == std::string_view::npos ? point : point - start);
    const bool grouped = whole.find('.') != std::string_view::npos;
    // With points, the first group may have one to three digits and the others exactly three.
    // "1.234,5" gives the digits "1234.5", while "1.23" stays a text, and "1234" without points is
    // accepted.
    if (!all_digits(part) || (grouped && (group == 0 ? part.size() > 3 : part.size() != 3))) return cell;
    digits += part;
    if (point == std::string_view::npos) break;
    start = point + 1;
  }
  if (comma != std::string_view::npos) {
    // A comma needs digits behind it, so "1," stays a text.
    if (!all_digits(fraction)) return cell;
    digits += "." + std::string(fraction);
  }
  cell.number = Number(digits, cell.value);
  return cell;
}

// The number as a German reader reads it: "25,5".
DataCell NumberCell(double value) {
  char text[32];
  // The text shows six significant digits, so 0.1234567 reads "0,123457", while the cell's value
  // keeps full precision.
  std::snprintf(text, sizeof text, "%g", value);
  std::string german = text;
  std::replace(german.begin(), german.end(), '.', ',');
  return {german, true, value};
}

DataCell TextCell(std::string utf8) { return {std::move(utf8), false, 0}; }

// The numbers of a plot file's lines after its first, each line as many as wanted; false for another line.
bool PlotLines(const std::string& bytes, std::size_t wanted, std::vector<std::string>& head,
               std::vector<std::vector<double>>& lines) {
  const std::vector<std::string> all = Lines(bytes);
  if (all.empty()) return false;
  head = Fields(all[0]);
  for (std::size_t i = 1; i < all.size() && lines.size() < kMostRows; ++i) {
    if (all[i].empty()) continue;
    const std::vector<std::string> fields = Fields(all[i]);
    std::vector<double> numbers(wanted);
    // One line with another count of numbers rejects the whole file. Plot2D and Plot3D index the
    // numbers without a check and rely on this.
    if (fields.size() != wanted) return false;
    for (std::size_t j = 0; j < wanted; ++j)
      if (!Number(fields[j], numbers[j])) return false;
    lines.push_back(std::move(numbers));
  }
  return true;
}

std::string Aliases(const std::vector<std::string>& head, std::size_t from) {
  std::string names;
  for (std::size_t i = from; i < head.size(); ++i) names += (names.empty() ? "" : ", ") + win::AnsiToUtf8(head[i]);
  return names;
}

// The first head field is not an alias and is left out: a head with A and B behind it gives the
// heading "Menge [g] A, B".
DataTable Plot2D(const std::vector<std::string>& head, const std::vector<std::vector<double>>& lines) {
  DataTable table{"Plot 2D", {}, {}};
  table.rows.push_back({TextCell("Menge [g] " + Aliases(head, 1)), TextCell("Bewertung")});
  for (const std::vector<double>& line : lines) table.rows.push_back({NumberCell(line[0]), NumberCell(line[1])});
  return table;
}

// The grid's marks: the first food's amounts down, the second's across.
DataTable Plot3D(const std::vector<std::string>& head, const std::vector<std::vector<double>>& lines) {
  DataTable table{"Plot 3D", {}, {}};
  // The amounts keep the order of their first appearance and are not sorted. The lines (100, 50,
  // 7), (100, 80, 6) and (200, 50, 5) give the rows 100 and 200 and the columns 50 and 80, with no
  // mark at 200 and 80.
  std::vector<double> down, across;
  std::map<std::pair<double, double>, double> marks;
  for (const std::vector<double>& line : lines) {
    if (std::find(down.begin(), down.end(), line[0]) == down.end()) down.push_back(line[0]);
    // One column is reserved for the row's own amount, so at most 255 amounts go across; marks for
    // others are stored but not shown.
    if (std::find(across.begin(), across.end(), line[1]) == across.end() && across.size() + 1 < kMostColumns)
      across.push_back(line[1]);
    // If a pair of amounts occurs twice, the later mark replaces the earlier one.
    marks[{line[0], line[1]}] = line[2];
  }
  const std::string first = head.size() > 1 ? win::AnsiToUtf8(head[1]) : std::string();
  const std::string second = head.size() > 2 ? win::AnsiToUtf8(head[2]) : std::string();
  std::vector<DataCell> heading{TextCell("Menge [g] " + first)};
  for (const double amount : across) heading.push_back(TextCell(second + " " + NumberCell(amount).text + " g"));
  table.rows.push_back(std::move(heading));
  for (const double amount : down) {
    std::vector<DataCell> row{NumberCell(amount)};
    for (const double other : across) {
      const auto mark = marks.find({amount, other});
      // A pair without a mark gets an empty cell, so that the following marks stay under their
      // headings.
      row.push_back(mark == marks.end() ? TextCell({}) : NumberCell(mark->second));
    }
    table.rows.push_back(std::move(row));
  }
  return table;
}

}  // namespace

// Five head lines give the client, the title, the line where the table starts, and its columns and
// rows. The table is built completely before data is touched, so a false result leaves data
// unchanged.
bool ReadProgressTable(std::string_view bytes, WorkbookData& data) {
  const std::vector<std::string> lines = Lines(bytes);
  std::string client, title, offset_text, columns_text, rows_text;
  if (!HeadValue(lines, 0, client) || !HeadValue(lines, 1, title) || !HeadValue(lines, 2, offset_text) ||
      !HeadValue(lines, 3, columns_text) || !HeadValue(lines, 4, rows_text))
    return false;
  double offset = 0, columns = 0, rows = 0;
  // The offset counts lines from 1. The head takes the first five, so 6 is the earliest start and
  // means index 5.
  if (!Number(offset_text, offset) || !Number(columns_text, columns) || !Number(rows_text, rows) || offset < 6)
    return false;
  DataTable table{"VERLAUF", {win::AnsiToUtf8(title), "Klienten Nr.: " + win::AnsiToUtf8(client)}, {}};
  const std::size_t first = static_cast<std::size_t>(offset) - 1;
  // A negative count becomes 0 and a large one is cut to the limit.
  const std::size_t width = std::min(static_cast<std::size_t>(std::max(columns, 0.0)), kMostColumns);
  const std::size_t height = std::min(static_cast<std::size_t>(std::max(rows, 0.0)), kMostRows);
  // The file may end before the stated number of rows; the table then has only the rows that are
  // there.
  for (std::size_t r = 0; r < height && first + r < lines.size(); ++r) {
    std::vector<std::string> fields = Fields(lines[first + r]);
    // Short rows are filled with empty fields and long ones cut, so the loop below can index up to
    // width.
    fields.resize(width);
    std::vector<DataCell> row;
    // The heading row and the first column (the dates) are texts.
    for (std::size_t c = 0; c < width; ++c)
      row.push_back(r == 0 || c == 0 ? TextCell(win::AnsiToUtf8(fields[c])) : GermanCell(fields[c]));
    table.rows.push_back(std::move(row));
  }
  data.tables.push_back(std::move(table));
  data.fields.emplace_back("Klient", win::AnsiToUtf8(client));
  return true;
}

// The first line names the run, the third and fourth describe the two plots, and the fifth holds
// the period. Fewer than five lines are refused before data is changed.
bool ReadPlotHandOver(std::string_view bytes, WorkbookData& data, const ReadPlotFile& read) {
  const std::vector<std::string> lines = Lines(bytes);
  if (lines.size() < 5) return false;
  const std::string run = win::AnsiToUtf8(lines[0]);
  std::string period;
  // The result is not checked: without a value the period stays empty, and the title is still
  // made.
  HeadValue(lines, 4, period);
  const std::vector<std::string> title{"Plot der Analyse " + run,
                                       "Zeitraum: " + win::AnsiToUtf8(period) + (period == "1" ? " Tag" : " Tage")};
  data.fields.emplace_back("Lauf", run);
  for (const std::size_t index : {std::size_t{2}, std::size_t{3}}) {
    const std::vector<std::string> fields = Fields(lines[index]);
    // A plot is read only when its second field is "1"; the third is the name handed to read, in
    // the file's own bytes.
    if (fields.size() < 3 || fields[1] != "1") continue;
    std::string plot;
    std::vector<std::string> head;
    std::vector<std::vector<double>> points;
    const bool two = index == 2;
    // A plot that cannot be read or parsed is left out without failing the call, so true does not
    // mean that a table was added. The third line's plot has two numbers per line, the fourth
    // line's three.
    if (!read(fields[2], plot) || !PlotLines(plot, two ? 2 : 3, head, points)) continue;
    DataTable table = two ? Plot2D(head, points) : Plot3D(head, points);
    table.title = title;
    data.tables.push_back(std::move(table));
  }
  return true;
}

}  // namespace office
