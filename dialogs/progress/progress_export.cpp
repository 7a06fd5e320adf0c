// The value table of the progress dialog as a file: VERLAUF.TXT for the spreadsheet's workbook, which
// reads its first five lines, or a tab-separated text file of the user's choice.

#include <algorithm>
#include <string>

#include "frame/module_tag.h"
#include "framework/exceptions.h"
#include "framework/file.h"
#include "progress/client_progress_dialog.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "zentor/zentor.h"

namespace {

constexpr LONG kWriteFailed = 2303;
constexpr int kMostSpreadsheetColumns = 20;

CString AliasFolder(const char* alias) {
  char folder[261] = {};
  return CString(KTGetAliasPath(alias, folder));
}

}  // namespace

// Builds the whole text in memory and writes it in one go. Row 0 sets the number of columns for
// all rows, and column 0 is left out. A failed write is logged and shown here, so callers need not
// report it again.
bool CDlgClientProgress::WriteValueTable(const char* path, bool header) {
  std::string out;
  const int rows = value_table_.Rows();
  int columns = rows > 0 ? ProgressTable::Cells(value_table_.Row(0)) : 0;
  if (header) {
    columns = std::min(columns, kMostSpreadsheetColumns);
    out += "Klienten Nr.:\t" + (has_key_ ? key_.GetDisplayText().str() : std::string("Verlauf")) + "\n";
    out += "Klient Name:\t" + curve_title_.str() + "\n";
    out += "Offset Wertetabelle:\t7\n";
    // Column 0 is not counted, as it is not written: a row 0 of 6 cells gives 5.
    out += "X:\t" + std::to_string(std::max(columns - 1, 0)) + "\n";
    out += "Y:\t" + std::to_string(rows) + "\n";
    out += "\n";
  }
  for (int r = 0; r < rows; ++r) {
    const ProgressRow* row = value_table_.Row(r);
    const int cells = ProgressTable::Cells(row);
    for (int j = 1; j < columns; ++j) {
      // A row shorter than the header gets empty fields for what it lacks.
      if (j < cells) {
        const CString& text = ProgressTable::Cell(row, j)->m_text;
        // A lone dash becomes a zero, so the field holds a number.
        out += text == "-" ? std::string("0") : text.str();
      }
      // The last field has no tab behind it, unless the row holds more cells than are written.
      if (j < columns - 1 || cells > columns) out += '\t';
    }
    out += '\n';
  }
  try {
    CFile file(path, CFile::modeCreate | CFile::modeWrite);
    file.Write(out.data(), static_cast<UINT>(out.size()));
    file.Close();
  } catch (const CFileException&) {
    E1(kSavenoModule, "CDlgClientProgress::WriteValueTable", kWriteFailed, path);
    win::ShowMessageBox(m_hWnd, KTGetLastErrText(), KTGetLastErrTitle(), MB_OK | MB_ICONSTOP);
    return false;
  }
  return true;
}

void CDlgClientProgress::ExportToSpreadsheet() {
  const CString folder = AliasFolder(":WORD:");
  const CString path = folder + (folder.Find('\\') < 0 ? "\\" : "") + "VERLAUF.TXT";
  // The spreadsheet is started only once its input file has been written.
  if (!WriteValueTable(path.c_str(), true)) return;
  ZentorStarteExcel("VERLAUF", "VERLAUF.TXT");
}

void CDlgClientProgress::SaveValueTableAs() {
  // The proposed file name is made from the key, so there must be one.
  if (!has_key_ || value_table_.Rows() == 0) return;
  const CString proposed = AliasFolder(":EXPORT:") + "\\" + key_.GetDisplayText() + ".txt";
  char file[261];
  std::fill(std::begin(file), std::end(file) - 1, ' ');
  file[260] = '\0';
  if (!KAGetSaveFileName(m_hWnd, 1, proposed.c_str(), file, sizeof file, "Text Dateien|*.txt|Alle Dateien|*.*|",
                         "txt"))
    return;
  // Without the header the limit of 20 columns does not apply.
  WriteValueTable(file, false);
}
