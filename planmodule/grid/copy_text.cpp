// The plan grid's rows as a tab-separated text table for the desktop clipboard, in the columns the copy
// dialog stores, across or down.

#include "grid/copy_text.h"

#include <cctype>
#include <cstring>
#include <functional>

#include "common/numbers/quantity.h"
#include "grid/plan_grid.h"
#include "gui_display/clipboard.h"
#include "morvax/morvax.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

namespace {

// Serves both as the grid's first nutrient column and as the option id that stands for all
// nutrient columns.
constexpr int kNutrientColumns = 7;
constexpr LONG kTooLongText = 3001035;  // the box about the clipboard's limit

// A heading with a unit holds a line feed between name and unit, which would split the table line
// when pasted.
CString WithoutFirstLineFeed(const CString& text) {
  std::string bytes = text.str();
  if (const std::size_t at = bytes.find('\n'); at != std::string::npos) bytes[at] = ' ';
  return CString(bytes.c_str());
}

}  // namespace

// Option 2 is stored the other way round, so a set option clears m_bCopyLevels. The unit row has
// no option of its own and follows the numbers option, because plain numbers lose their units.
void CCopyOptions::Load() {
  m_Columns.clear();
  m_bNumbers = SavenoConfigCopyGetOption(0) ? 1 : 0;
  m_bUnitRow = m_bNumbers;
  m_bWithHeading = SavenoConfigCopyGetOption(1) ? 1 : 0;
  m_bCopyLevels = SavenoConfigCopyGetOption(2) ? 0 : 1;
  m_bNutrientsHorizontal = SavenoConfigCopyGetNutrientsHorizontal() ? 1 : 0;
  for (LONG i = 0; i < SavenoConfigCopyGetNumberOfColumnsOn(); ++i)
    m_Columns.push_back({SavenoConfigCopyGetColumnOnID(i), SavenoConfigCopyGetColumnOnUser(i), 0});
}

CString MyCug::CellText(int column, int row) {
  CGridCell cell;
  if (GetCell(column, row, &cell) != 0) return CString();
  return cell.GetText();
}

// Opens the next line as soon as the last cell is in, so the table ends with an empty line that
// BuildCopyText removes.
void MyCug::AppendCopyCell(int column, int count, const CString& text, CopyTable& table) {
  if (table.empty()) table.emplace_back();
  table.back().push_back(text);
  if (column == count - 1) table.emplace_back();
}

// Turns a shown quantity into a plain number, in place. Texts that do not begin with a digit, such
// as the "?" of BarLineText, stay as they are, and so do columns without a unit and a column 3
// text containing "Tag".
void MyCug::ExportFormatCell(int column, CString& text) {
  if (!m_CopyOptions.m_bNumbers || text.IsEmpty() || !std::isdigit(static_cast<unsigned char>(text[0]))) return;
  CString unit;
  if (column >= kNutrientColumns)
    unit = ShownUnit(m_pNutColumns->CodeOfColumn(column, m_pNutCodes).c_str());
  else if (column == 5 || column == 6 || (column == 3 && text.Find("Tag") < 0))
    unit = "g";
  else
    return;
  CQuantity quantity(DecimalCharacter(), 6, 1);
  // A cell without its unit (the heading names it) holds the number in the column's unit already.
  quantity.ParseNumber(text.c_str());
  const double value = quantity.m_unit[0] ? quantity.ParseWithUnit(text.c_str(), unit.c_str()) : quantity.m_entered;
  char out[64] = {};
  KTExportFormat(out, value);
  text = out;
}

// Row -1 is the heading, -2 the unit row, and from 0 on the rows of the grid. A headline with
// m_wDays set becomes several table lines, the other rows one each.
void MyCug::AppendCopyRow(int row, CopyTable& table) {
  const int columns = GetColumnCount();
  const CPlanHeadlineItem* headline = row >= 0 ? GetHeadlineOfRow(row) : nullptr;
  // One line: the cells of the configured columns in their order, id 7 standing for every nutrient
  // column; the line ends after its last cell.
  const auto line_of = [&](const std::function<CString(int)>& text_of) {
    // The cells are gathered first because AppendCopyCell must know the total to end the line.
    // With entries 1, 5, 7 and nine grid columns, the line gets columns 1, 5, 7 and 8, so count is
    // 4.
    std::vector<CString> cells;
    for (const CCopyColumn& entry : m_CopyOptions.m_Columns)
      for (int k = 0; k < columns; ++k)
        if (entry.id == kNutrientColumns ? k >= kNutrientColumns : k == entry.id) cells.push_back(text_of(k));
    const int count = static_cast<int>(cells.size());
    for (int i = 0; i < count; ++i) AppendCopyCell(i, count, cells[static_cast<std::size_t>(i)], table);
    if (count == 0) table.emplace_back();
  };
  if (headline && headline->m_wDays != 0) {
    CGridCell bar_cell;
    GetCellRaw(4, row, &bar_cell);
    const auto* record = static_cast<const CBeamCellData*>(bar_cell.GetExtraData());
    // The loop below runs up to and including this number, the extra pass being the closing line:
    // 3 bars give 4 table lines, and a cell without an active record gives one.
    const int bar_lines = record && record->active ? static_cast<int>(record->config.layouts[0].count) : 0;
    for (int line = 0; line <= bar_lines; ++line)
      line_of([&](int k) {
        CString text;
        // Columns 0 to 3 have no text per bar, so they are filled on the first line at most and
        // stay empty below it.
        if (k > 3)
          text = BarLineText(k, row, line);
        else if (line == 0 && m_CopyOptions.m_bCopyLevels)
          text = CellText(k, row);
        ExportFormatCell(k, text);
        return text;
      });
    return;
  }
  if (row == -2) {
    line_of([&](int k) {
      if (k >= kNutrientColumns) return ShownUnit(m_pNutColumns->CodeOfColumn(k, m_pNutCodes).c_str());
      return CString(k == 5 || k == 6 ? "g" : "");
    });
    return;
  }
  line_of([&](int k) {
    if (k == 0 && headline && !m_CopyOptions.m_bCopyLevels) return CString();
    CString text = CellText(k, row);
    ExportFormatCell(k, text);
    return text;
  });
}

CString MyCug::BarLineText(int column, int row, int line) {
  CGridCell cell;
  GetCellRaw(column, row, &cell);
  const auto* record = static_cast<const CBeamCellData*>(cell.GetExtraData());
  if (!record || !record->active) return "?";
  const CBeamLine& layout = record->config.layouts[0];
  if (line >= layout.count) return record->config.name;  // the closing line
  const LONG element = layout.order[line];
  if (element < 0 || element >= CBeamLine::kElements) return "???";
  // A line copies what it shows: the label column its labels, a nutrient its values.
  CAnalysisPainter::Instance().RegisterProfile(m_pEsser.get());
  // The painter is a single shared instance, so this grid's profile must be registered before the
  // text is asked for.
  return CAnalysisPainter::Instance().LineText(*record, element, ReferencesOf(*record));
}

CString MyCug::BuildCopyText(int first, int last) {
  // Starts with one empty line because AppendCopyCell writes into the table's last line.
  CopyTable table(1);
  if (m_CopyOptions.m_bWithHeading) AppendCopyRow(-1, table);
  if (m_CopyOptions.m_bUnitRow) AppendCopyRow(-2, table);
  for (int row = first; row <= last; ++row) AppendCopyRow(row, table);
  // The table's last line is the empty one a finished line leaves.
  if (!table.empty() && table.back().empty()) table.pop_back();
  std::string text;
  bool full = false;
  const auto add = [&](const CString& cell, const char* separator) {
    const std::string shown = WithoutFirstLineFeed(cell).str();
    // The 3 bytes leave room for a tab and the line end. With 31990 bytes gathered, a cell of 7
    // still fits and one of 8 does not; the first that does not fit stops both loops.
    if (static_cast<long>(text.size() + shown.size()) + 3 > kMaxCopyText) {
      full = true;
      return false;
    }
    text += shown;
    text += separator;
    return true;
  };
  const auto end_line = [&] {
    if (!text.empty() && text.back() == '\t') text.pop_back();
    text += "\r\n";
  };
  // Horizontally each table line becomes a text line; otherwise the table is turned, so 4 lines of
  // 6 cells give 6 text lines of 4. The rows share one set of columns, so the front line's size
  // serves for all.
  if (m_CopyOptions.m_bNutrientsHorizontal) {
    for (std::size_t line = 0; line < table.size() && !full; ++line) {
      for (std::size_t i = 0; i < table[line].size() && !full; ++i) add(table[line][i], "\t");
      if (!full) end_line();
    }
  } else if (!table.empty()) {
    for (std::size_t i = 0; i < table.front().size() && !full; ++i) {
      for (std::size_t line = 0; line < table.size() && !full; ++line)
        if (i < table[line].size()) add(table[line][i], "\t");
      if (!full) end_line();
    }
  }
  if (full) {
    table.clear();
    win::ShowMessageBox(GetSafeHwnd(), T(kTooLongText), "", MB_OK);
  }
  return CString(text.c_str());
}

void MyCug::CopyRowsToClipboard(int first, int last) {
  const CString text = BuildCopyText(first, last);
  // The clipboard requires a movable block, and CF_TEXT ends at a zero byte, hence the extra byte.
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, static_cast<std::size_t>(text.GetLength()) + 1);
  if (!block) {
    win::ShowMessageBox(GetSafeHwnd(), "Kopieren zur Zwischenablage.", "Kein Speicher mehr vorhanden.", MB_OK);
    return;
  }
  std::memcpy(GlobalLock(block), text.c_str(), static_cast<std::size_t>(text.GetLength()) + 1);
  GlobalUnlock(block);
  if (!OpenClipboard(GetSafeHwnd())) {
    GlobalFree(block);
    return;
  }
  EmptyClipboard();
  // On success the system owns the block and it must not be freed here; on failure it is still
  // ours, as it is when the clipboard cannot be opened.
  if (!SetClipboardData(CF_TEXT, block)) GlobalFree(block);
  CloseClipboard();
}
