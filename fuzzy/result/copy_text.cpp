// The copy command of the result: the columns and options offered in the copy dialog, and the text put
// on the clipboard, cells separated by a tab and lines ended by a single carriage return.

#include <string>
#include <vector>

#include "brunok/plans.h"
#include "framework/ansi_literal.h"
#include "morvax/morvax.h"
#include "result/column_kinds.h"
#include "result/result_model.h"
#include "tamsil/tamsil.h"
#include "window/window_model.h"

namespace {

// The limit is 7 below the largest 32-bit signed int, so a text filled to the last character still
// has room for the four characters of "...\r" (2147483644) and a terminating zero.
constexpr std::size_t kMaxCopyText = 2147483640;

// One column of the copy dialog. The id serves twice: as the column kind that comes back when the
// column is on, and added to 8300000 as the number of the text it is offered under.
struct OfferedColumn {
  const char* key;
  LONG order;
  LONG id;
  LONG on;
};

constexpr OfferedColumn kAnalysisColumns[] = {
    {"NUTCODE", 1, 1, 0}, {"NUTNAME", 2, 2, 1}, {"NUTSHNA", 3, 3, 0},   {"HESKRECO", 4, 4, 1}, {"T_REF", 5, 16, 0},
    {"T_REF2", 6, 96, 0}, {"QTY_A", 7, 17, 1},  {"QTY_A2", 8, 97, 0},   {"PERC_A2", 9, 99, 0}, {"PARAM", 10, 19, 0},
    {"I_REF", 11, 20, 0}, {"M_REF", 12, 21, 0}, {"FUZZY_A", 13, 65, 1}, {"D_REF", 12, 22, 0},
};
// The order numbers go on from the 14 analysis columns, so both lists together run from 1 to 17
// without a gap. These are offered for the optimisation display only.
constexpr OfferedColumn kOptimisationColumns[] = {
    {"QTY_O", 14, 18, 1}, {"QTY_O2", 15, 98, 0}, {"PERC_O2", 16, 100, 0}, {"FUZZY_O", 17, 66, 1}};

// The position of a name is the index of its option: CopyToClipboard reads the choices back by it
// and BuildCopyText tests them by it, as index 4 for the rating line and 5 for the headings. A new
// name must go with a change in both.
const char* const kOptionNames[] = {"Kundennummer",
                                    "Name",
                                    "Termin - Datum",
                                    "Termin - Beschreibung",
                                    "Hesk-Bewertung kopieren",
                                    "Spalten (Zeilen) Überschriften"_ansi};

// The text grows line by line up to its limit; beyond it "...\r" ends the text.
class CopyText {
 public:
  // Takes a piece whole or not at all. After the first refusal nothing more is added, even a piece
  // short enough to fit, so the text can't go on behind its "...\r".
  bool Append(const std::string& piece) {
    if (full_) return false;
    if (text_.size() + piece.size() > kMaxCopyText) {
      text_ += "...\r";
      full_ = true;
      return false;
    }
    text_ += piece;
    return true;
  }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
  bool full_ = false;
};

// Index of the first chosen column whose kind is wanted, or -1 when there is none; callers must
// test for -1 before they use it as a cell index.
int FirstColumnOf(const std::vector<LONG>& columns, bool (*wanted)(int kind)) {
  for (std::size_t i = 0; i < columns.size(); ++i)
    if (wanted(result::KindOf(static_cast<DWORD>(columns[i])))) return static_cast<int>(i);
  return -1;
}

bool IsLabelKind(int kind) { return kind >= 1 && kind <= 3; }
// Columns that can hold the value of a labelled line. The quantity texts 17 and 18 are not among
// them: with columns 2, 17 and 65 chosen, the client's name lands under 65.
bool IsValueKind(int kind) { return (kind >= 65 && kind <= 70) || (kind >= 97 && kind <= 100); }
bool IsAnalysisPercent(int kind) { return kind == 99; }
bool IsOptimisationPercent(int kind) { return kind == 100; }

// An item of the copy text: a label and its values placed into the chosen columns.
struct CopyItem {
  // One cell for each chosen column, empty where the item has nothing; the sideways output below
  // indexes each item by column and needs this equal length.
  std::vector<CString> cells;
};

// Formats a rating mark with two decimals and neither unit nor magnitude prefix.
CString FormatMark(double mark, char decimal) {
  CQuantity format(decimal, 2, 0);
  format.m_allowed = kPrefixNone;
  format.m_value = mark;
  format.SetUnit("");
  char text[11] = {};
  format.Format(text, sizeof text);
  return text;
}

}  // namespace

// Gathers the text as items first (client, name, rating, headings, then the result rows) and
// writes them afterwards, because the same items go out either as one line each or turned round,
// one line for each column.
CString CKDDisplayAnalysisOptimization::BuildCopyText(const CopyChoice& choice) {
  const std::vector<LONG>& columns = choice.columns;
  const std::size_t width = columns.size();
  std::vector<CopyItem> items;
  // With no label or value column chosen the text is dropped, but the item still makes a line of
  // empty cells.
  const auto labelled = [&](const CString& label, const CString& value) {
    CopyItem item{std::vector<CString>(width)};
    const int label_at = FirstColumnOf(columns, IsLabelKind);
    const int value_at = FirstColumnOf(columns, IsValueKind);
    if (label_at >= 0) item.cells[static_cast<std::size_t>(label_at)] = label;
    if (value_at >= 0) item.cells[static_cast<std::size_t>(value_at)] = value;
    return item;
  };
  if (choice.options[0]) {
    const CString shown = choice.nutrients_horizontal ? m_client.GetDisplayTextWithIdent() : m_client.GetDisplayText();
    items.push_back(labelled("Klient Nr.:", "'" + shown + "'"));
  }
  if (choice.options[1] || choice.options[2] || choice.options[3]) {
    // The calls share this buffer, so each result is taken into a CString of its own before the
    // next call.
    char buffer[256] = {};
    std::vector<CString> parts;
    if (choice.options[1]) parts.emplace_back(KLGetKundeName(&m_client, buffer));
    if (choice.options[2]) parts.emplace_back(KLGetKundeDesc(&m_client, buffer));
    if (choice.options[3]) parts.emplace_back(KLGetKundeDate(&m_client, buffer));
    CString name;
    for (const CString& part : parts) {
      // Empty parts are passed over before the separator is set: "A", "" and "C" give "A - C",
      // with no doubled or leading dash.
      if (part.IsEmpty()) continue;
      if (!name.IsEmpty()) name += " - ";
      name += part;
    }
    items.push_back(labelled("Name:", name));
  }
  if (choice.options[4]) {
    const CString label = KTGetKestilMark() ? "Kestil-Note:" : "Hesk-Bewertung:";
    const char decimal = m_number.m_decimal;
    if (m_mode == kOptimisationMode) {
      CopyItem item = labelled(label, CString());
      const int value_at = FirstColumnOf(columns, IsValueKind);
      if (value_at >= 0) item.cells[static_cast<std::size_t>(value_at)] = CString();
      // The optimisation has two marks, so they go under the percent columns 99 and 100 instead of
      // the value column. A mark whose column is not chosen is left out.
      const int first = FirstColumnOf(columns, IsAnalysisPercent);
      const int second = FirstColumnOf(columns, IsOptimisationPercent);
      if (first >= 0) item.cells[static_cast<std::size_t>(first)] = FormatMark(m_marks[0], decimal);
      if (second >= 0) item.cells[static_cast<std::size_t>(second)] = FormatMark(m_marks[1], decimal);
      items.push_back(item);
    } else {
      items.push_back(labelled(label, FormatMark(m_marks[0], decimal)));
    }
  }
  if (choice.options[5]) {
    CopyItem heading{std::vector<CString>(width)};
    for (std::size_t i = 0; i < width; ++i) heading.cells[i] = result::CopyNameOf(static_cast<DWORD>(columns[i]));
    items.push_back(heading);
  }
  // Takes the rows in their present order. Group headings exist only as table cells, so the copy
  // has none.
  for (auto& row : m_resultRows) {
    // The copy needs no laid-out table: each row's values are formatted here.
    FormatCells(*row);
    CopyItem line{std::vector<CString>(width)};
    for (std::size_t i = 0; i < width; ++i) line.cells[i] = CellText(*row, static_cast<DWORD>(columns[i]), true);
    items.push_back(line);
  }

  CopyText text;
  // The line is built complete before it is appended, so the limit cuts between lines and never
  // inside one.
  const auto append_line = [&](const std::vector<CString>& cells) {
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (i > 0) line += '\t';
      line += cells[i].c_str();
    }
    return text.Append(line + '\r');
  };
  if (!choice.nutrients_horizontal) {
    for (const CopyItem& item : items)
      if (!append_line(item.cells)) break;
  } else {
    // Turned round: line n holds cell n of each item, so the labels and nutrient names run across
    // the first line when their column comes first.
    for (std::size_t column = 0; column < width; ++column) {
      std::vector<CString> cells;
      for (const CopyItem& item : items) cells.push_back(item.cells[column]);
      if (!append_line(cells)) break;
    }
  }
  return CString(text.text().c_str());
}

// Runs the copy dialog between its Begin and End calls. The chosen columns and options are read
// before End, and the windows switched off at the start are switched on again whether or not
// anything was copied.
void CKDDisplayAnalysisOptimization::CopyToClipboard(HWND window) {
  KTEnableQuillarWindows(0);
  const bool optimisation = m_mode == kOptimisationMode;
  if (optimisation)
    SavenoConfigCopyBegin(10026, 20009, 10041);
  else
    SavenoConfigCopyBegin(10025, 20008, 10040);
  const auto offer = [](const OfferedColumn& column) {
    SavenoConfigCopyAddColumn(column.key, T(8300000 + column.id), column.order, column.id, 0, column.on);
  };
  for (const OfferedColumn& column : kAnalysisColumns) offer(column);
  if (optimisation)
    for (const OfferedColumn& column : kOptimisationColumns) offer(column);
  for (const char* option : kOptionNames) SavenoConfigCopyAddOptionName(option);
  // Without a column that is on there would be nothing to place a value in, so that case ends like
  // a cancelled dialog.
  if (SavenoConfigCopyDoModal(0, 1, window, 0) == 6 && SavenoConfigCopyGetNumberOfColumnsOn() > 0) {
    CopyChoice choice;
    for (LONG i = 0; i < SavenoConfigCopyGetNumberOfColumnsOn(); ++i)
      choice.columns.push_back(SavenoConfigCopyGetColumnOnID(i));
    for (int i = 0; i < 6; ++i) choice.options[i] = SavenoConfigCopyGetOption(i) != 0;
    choice.nutrients_horizontal = SavenoConfigCopyGetNutrientsHorizontal() != 0;
    const CString text = BuildCopyText(choice);
    KdSetTextToClp(window, text.c_str());
  }
  SavenoConfigCopyEnd();
  KTEnableQuillarWindows(1);
  if (window) ::SetForegroundWindow(window);
}
