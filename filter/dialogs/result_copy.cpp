// The result dialog's copy, digits and print buttons: the shown list passed on as tab-separated text to
// the clipboard after the shared copy dialog, the digits of its values, and the printout.

#include <algorithm>
#include <cstring>
#include <string>

#include "common/filter/column_window.h"
#include "common/filter/compare_value.h"
#include "common/filter/result_list_entry.h"
#include "dialogs/filter_dialog.h"
#include "dialogs/group_disabled.h"
#include "dialogs/result_dialog.h"
#include "dialogs/wait_cursor.h"
#include "files/filter_errors.h"
#include "gui_display/clipboard.h"
#include "kulbra_dialog_ids.h"
#include "morvax/morvax.h"
#include "print/filter_result_print.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "win/trace.h"
#include "window/window_model.h"
#include "zentor/zentor.h"

namespace {

// These ids are handed to the copy dialog with the columns and come back in the settings, where
// CopyText tells the columns apart by them.
constexpr LONG kKeyColumn = 110, kNameColumn = 120, kShownValues = 130, kCalculationValues = 140;

struct CopyColumn {
  const char* key;
  LONG caption;
  LONG order;
  LONG id;
  LONG on;
};
// The calculation values are the one column handed over with on set to 0.
constexpr CopyColumn kCopyColumns[] = {
    {"CP_KEY", 3001001, 1, kKeyColumn, 1},
    {"CP_NAME", 3002003, 2, kNameColumn, 1},
    {"CP_NUTRIENTS_TXT", 5048523, 3, kShownValues, 1},
    {"CP_NUTRIENTS_VALUE", 5048524, 4, kCalculationValues, 0},
};

// Writes a begin line on construction and an end line on destruction, so a handler that returns
// early is still closed in the trace. The name is kept as a pointer and must outlive the object;
// the handlers pass literals.
class Traced {
 public:
  explicit Traced(const char* name) : name_(name) { Line(":begin"); }
  ~Traced() { Line(":end"); }
  Traced(const Traced&) = delete;
  Traced& operator=(const Traced&) = delete;

 private:
  void Line(const char* end) const {
    // The text is put together only while tracing is on.
    if (win::TraceEnabled()) J(kKulbraModule, (std::string("CKDSavenoResult::") + name_ + end).c_str());
  }
  const char* name_;
};

using Row = std::vector<CString>;

// The text as CF_TEXT in a block the clipboard then owns; false when no block could be had.
bool PutOnClipboard(HWND owner, const CString& text) {
  // CF_TEXT is read up to its terminating zero, so the zero is counted and copied too.
  const std::size_t size = std::size_t(text.GetLength()) + 1;
  // SetClipboardData requires memory allocated as moveable.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, size);
  if (block == nullptr) return false;
  if (void* bytes = GlobalLock(block)) {
    std::memcpy(bytes, text.c_str(), size);
    GlobalUnlock(block);
  }
  if (OpenClipboard(owner)) {
    // Emptying makes the owner window the clipboard's owner and has to come before the new data is
    // set.
    EmptyClipboard();
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
  } else {
    // The clipboard did not take the block, so it still belongs to this function.
    GlobalFree(block);
  }
  return true;
}

}  // namespace

// In an ungrouped, unzoomed list this is the number of column conditions. Otherwise the value
// count of the first entry limits it: five conditions and a first entry with three values give 3.
// An empty list keeps the full count, and without a filter it is 0.
LONG CKDSavenoResult::ValueColumnCount() const {
  const LONG all = m_filter ? LONG(m_filter->ColumnConditions().GetCount()) : 0;
  if (!m_descriptor.by_bls && !m_descriptor.by_name && !m_descriptor.zoom) return all;
  if (m_current == nullptr || m_current->GetCount() == 0) return all;
  const auto* first = static_cast<const CKLFResultListEntry*>(m_current->GetAt(0));
  return first ? std::min(all, first->m_value_count) : all;
}

// Indexes 0 and 1 are the key and the name; value columns follow from 2, so index 4 is value
// column 2.
CString CKDSavenoResult::HeadingText(int index) const {
  if (index == 0) return T(5148202);
  if (index == 1) return T(5148203);
  return ShortCaption(index - 2);
}

// Builds a table of cells first, with up to two heading rows and then a row for each line, and
// joins it to text at the end. The turned layout can therefore use the same table and merely swap
// the loops. The order of the columns is that of the settings.
CString CKDSavenoResult::CopyText(const ResultCopySettings& settings, const std::vector<int>& lines) {
  const LONG values = ValueColumnCount();
  const CPointerArray* conditions = m_filter ? &m_filter->ColumnConditions() : nullptr;
  // Every value column, whatever the window shows.
  CKLFColumnWindow all;
  // The window is a local one, so the columns the user has scrolled to in the dialog stay as they
  // are.
  all.Init(int(values));
  all.Apply();
  all.m_descending = m_descriptor.descending;
  const bool horizontal = settings.nutrients_horizontal != 0;
  bool calculation = false;
  for (const auto& column : settings.columns) calculation = calculation || column.id == kCalculationValues;
  // Fills the caller's array, which must have room for three strings. A line without an entry
  // leaves them empty, and a failure puts "Fehler" into the first, where it ends up in the copied
  // text.
  const auto cell = [&](int line, int code, BOOL export_mode, CString* texts) {
    const CKLFResultListEntry* entry = EntryAt(line);
    if (entry == nullptr) return;
    if (entry->GetCellTexts(code, export_mode, all, conditions, texts) != 0) texts[0] = "Fehler";
  };

  std::vector<Row> table;
  if (settings.with_heading) {
    Row first;
    for (const auto& column : settings.columns) {
      if (column.id == kKeyColumn) first.push_back(T(5148202));
      if (column.id == kNameColumn) first.push_back(T(5148203));
      if (column.id == kShownValues)
        for (LONG v = 0; v < values; ++v) first.push_back(HeadingText(int(v) + 2));
      if (column.id == kCalculationValues)
        for (LONG v = 0; v < values; ++v) {
          // In the horizontal layout a calculation value takes two cells, so a blank cell goes
          // before its heading. Three such values make six cells, here as in the rows below.
          if (horizontal) first.push_back(" ");
          first.push_back(HeadingText(int(v) + 2));
        }
    }
    table.push_back(first);
    // Calculation values get a second heading row. The other columns fill it with blanks so that
    // both heading rows have the same number of cells.
    if (calculation) {
      Row second;
      for (const auto& column : settings.columns) {
        if (column.id == kKeyColumn || column.id == kNameColumn) second.push_back(" ");
        if (column.id == kShownValues)
          for (LONG v = 0; v < values; ++v) second.push_back(" ");
        if (column.id == kCalculationValues)
          for (LONG v = 0; v < values; ++v) {
            CString texts[3];
            cell(0, int(v) + 2, 1, texts);
            if (horizontal) second.push_back("[ <=> ]");
            second.push_back("[ " + texts[2] + " ]");
          }
      }
      table.push_back(second);
    }
  }
  // In the turned layout a calculation cell holds a tab of its own and so spans two text columns.
  // The other cells get a blank column in front: the name "Brot" becomes " \tBrot" and stands
  // under the second part of the calculation values.
  const CString turned_prefix = calculation && !horizontal ? CString(" \t") : CString();
  for (int line : lines) {
    Row row;
    for (const auto& column : settings.columns) {
      if (column.id == kKeyColumn || column.id == kNameColumn) {
        CString texts[3];
        cell(line, column.id == kKeyColumn ? 0 : 1, 0, texts);
        row.push_back(turned_prefix + texts[0]);
      }
      if (column.id == kShownValues)
        for (LONG v = 0; v < values; ++v) {
          CString texts[3];
          cell(line, int(v) + 2, 0, texts);
          row.push_back(turned_prefix + texts[0]);
        }
      if (column.id == kCalculationValues)
        for (LONG v = 0; v < values; ++v) {
          CString texts[3];
          cell(line, int(v) + 2, 1, texts);
          if (horizontal) {
            row.push_back(texts[0]);
            row.push_back(texts[1]);
          } else {
            // This stays one cell of the table, because turning works cell by cell and would
            // otherwise put the two parts on different lines.
            row.push_back(texts[0] + "\t" + texts[1]);
          }
        }
    }
    table.push_back(row);
  }

  CString text;
  if (horizontal) {
    for (const Row& row : table) {
      for (std::size_t i = 0; i < row.size(); ++i) text += (i ? "\t" : "") + row[i];
      text += "\r\n";
    }
  } else if (!table.empty()) {
    // Turned layout: each column of the table becomes a line of text. A heading row and two data
    // rows with key and name give two lines of three cells. A row shorter than the first one is
    // filled up with "-".
    for (std::size_t i = 0; i < table.front().size(); ++i) {
      for (std::size_t r = 0; r < table.size(); ++r)
        text += (r ? "\t" : "") + (i < table[r].size() ? table[r][i] : CString("-"));
      text += "\r\n";
    }
  }
  return text;
}

// Checks that there is something to copy, runs the shared copy dialog, keeps its settings in
// m_copy_settings and builds the text from them. With multiple selection lines must be selected;
// with single selection it is enough that the list is not empty.
void CKDSavenoResult::OnButtonCopy() {
  const Traced traced("OnButtonCopy");
  const GroupDisabled disabled(m_filter);
  std::vector<int> lines = SelectedLines();
  if (Multi() && lines.empty()) {
    KAMsgInfo("Hinweis", "Es ist nichts zum Kopieren ausgew\xE4hlt.");
    ::SetFocus(VisibleList().m_hWnd);
    return;
  }
  if (!Multi() && (m_current == nullptr || m_current->GetCount() == 0)) {
    KAMsgInfo("Hinweis", "Es gibt nichts zum Kopieren, das Ergebnis des Filters ist leer.");
    ::SetFocus(VisibleList().m_hWnd);
    return;
  }
  // The settings of the copy dialog are read between this call and SavenoConfigCopyEnd, so the
  // reading has to stay inside that pair.
  SavenoConfigCopyBegin(10038, 20010, 10039);
  SavenoConfigCopySetNutrientsHorizontalDefault(1);
  for (const CopyColumn& column : kCopyColumns)
    SavenoConfigCopyAddColumn(column.key, T(column.caption), column.order, column.id, 0, column.on);
  SavenoConfigCopyAddOptionName(T(5048530));
  SavenoConfigCopyAddOptionName(T(5048532));
  const LONG answer = SavenoConfigCopyDoModal(1, 1, m_hWnd, 5109112);
  // The settings are taken over whatever the answer was; the answer decides only whether text is
  // built.
  m_copy_settings.nutrients_horizontal = SavenoConfigCopyGetNutrientsHorizontal();
  m_copy_settings.columns.clear();
  for (LONG i = 0; i < SavenoConfigCopyGetNumberOfColumnsOn(); ++i)
    m_copy_settings.columns.push_back({SavenoConfigCopyGetColumnOnID(i), SavenoConfigCopyGetColumnOnUser(i)});
  // Option 0 works the other way round: when it is set, the heading is left out.
  m_copy_settings.with_heading = SavenoConfigCopyGetOption(0) ? 0 : 1;
  m_copy_settings.all_rows_in_single_selection = SavenoConfigCopyGetOption(1) ? 1 : 0;
  CString text;
  {
    const WaitCursor wait;
    if (!Multi() && m_copy_settings.all_rows_in_single_selection) {
      // The selected line is replaced by the numbers of all lines in the box; they match the
      // entries because FillList adds them in the same order.
      lines.clear();
      for (int i = 0; i < VisibleList().GetCount(); ++i) lines.push_back(i);
    }
    // Any answer but 6 leaves the text empty, and the clipboard then keeps what it held.
    if (answer == 6) text = CopyText(m_copy_settings, lines);
  }
  SavenoConfigCopyEnd();
  if (!text.IsEmpty()) {
    const WaitCursor wait;
    if (!PutOnClipboard(m_hWnd, text))
      win::ShowMessageBox(m_hWnd, "Ergebnis des Filters kopieren.", "Kein Speicher mehr vorhanden.", MB_OK);
  }
  ::SetFocus(VisibleList().m_hWnd);
}

void CKDSavenoResult::OnButtonDigits() {
  const Traced traced("OnButtonDigits");
  {
    const GroupDisabled disabled(m_filter);
    if (SavenoConfigDigits(m_hWnd, 16) == 1) {
      // The entries' display lines have to be renewed first, because FillList takes its text from
      // them.
      if (m_view) m_view->RefreshLines();
      FillList(0);
    }
  }
  ::SetFocus(VisibleList().m_hWnd);
}

void CKDSavenoResult::OnButtonPrint() {
  const Traced traced("OnButtonPrint");
  {
    const GroupDisabled disabled(m_filter);
    const WaitCursor wait;
    const CKLFColumnWindow* window = m_filter ? &m_filter->ColumnWindow() : nullptr;
    const int first = window ? window->m_first : 0, count = window ? window->m_column_count : 0;
    CString heading = CString(T(5148202)) + "\t" + T(5148203);
    // Takes at most three columns from the first shown one: with first 4 and six columns these are
    // columns 4 and 5.
    for (int k = 0; k < 3 && first + k < count; ++k) heading += "\t" + ShortCaption(first + k);
    std::vector<const char*> descriptions;
    if (m_description)
      for (const CString& line : *m_description) descriptions.push_back(line);
    // No count is passed to the print call, so a null pointer ends the array. The pointers lead
    // into strings owned elsewhere, which must not change before the call returns.
    descriptions.push_back(nullptr);
    // The entries' display lines hold the key, the name and the values shown beside the headings.
    std::vector<const char*> lines;
    // The lines come from the whole current list, not from the selection, and with their names
    // uncut.
    for (int i = 0; m_current && i < m_current->GetCount(); ++i)
      if (const CKLFResultListEntry* entry = EntryAt(i)) lines.push_back(entry->m_display_line);
    lines.push_back(nullptr);
    KPrintFilterResultListString(descriptions.data(), heading, lines.data(), m_hWnd);
  }
  ::SetFocus(VisibleList().m_hWnd);
}
