#pragma once
// A client's course over his sessions (SavenoVerlauf): one row per session with its date, the chosen
// personal values, the measured values of the client data form and the stored analysis values of the
// chosen nutrients. The table goes to the spreadsheet's workbook as VERLAUF.TXT or into a text file.

#include <memory>
#include <vector>

#include "brunok/analysis_values.h"
#include "common/arrays/growable_arrays.h"
#include "common/key/foodstuff_key.h"
#include "gui_controls/dialog.h"
#include "search/result_grid.h"

inline constexpr int kClientProgressTemplate = 133;
inline constexpr int kNutrientChoiceButton = 4;
inline constexpr int kMeasuredChoiceButton = 5;
inline constexpr int kSpreadsheetButton = 4431;
inline constexpr int kSaveAsButton = 4428;
inline constexpr int kClipboardButton = 4289;
inline constexpr int kProgressHelpButton = 4430;
// The menu's batch analysis of the open dialog's sessions, and its end posted back.
inline constexpr WPARAM kRunProgressBatch = 131;
inline constexpr WPARAM kProgressBatchDone = 132;

// A cell is the database's value cell (its column marker and position in the reserved words); a row
// adds its kind and the place of its session's key, so that the database reads the rows in place.
using ProgressCell = AnaOptValueCell;
struct ProgressRow : AnaOptValueRow {
  LONG kind = 0;  // 1 header, 0 session
  LONG key_index = -1;
};
inline LONG& ColumnMarker(ProgressCell& cell) { return cell.m_reserved4; }
inline LONG& CellPosition(ProgressCell& cell) { return cell.m_reserved5; }

// The rows of a table (ProgressRow*) with their cells, owned.
class ProgressTable {
 public:
  ProgressTable() = default;
  ~ProgressTable() { Clear(); }
  ProgressTable(const ProgressTable&) = delete;
  ProgressTable& operator=(const ProgressTable&) = delete;

  void Clear();
  ProgressRow* AddRow(LONG kind, LONG key_index);
  static ProgressCell* AddCell(ProgressRow* row, const char* code, const CString& text);
  int Rows() const { return rows_.GetSize(); }
  ProgressRow* Row(int i) const { return static_cast<ProgressRow*>(static_cast<AnaOptValueRow*>(rows_.GetAt(i))); }
  static int Cells(const ProgressRow* row) { return row->m_cells.GetSize(); }
  static ProgressCell* Cell(const ProgressRow* row, int i) { return static_cast<ProgressCell*>(row->m_cells.GetAt(i)); }
  CPointerArray* Array() { return &rows_; }

 private:
  CPointerArray rows_;  // of AnaOptValueRow*, each a ProgressRow
};

// Help status: what the curve button can do.
enum ProgressHelp : int { kSpreadsheetMissing = 0, kNoValueColumn = 1, kOneSession = 2, kDiagramPossible = 3 };

class CDlgClientProgress : public CDialog, public ResultGridOwner {
 public:
  CDlgClientProgress(CWnd* parent, const CFK* key, const CFK* previous_key, CPointerArray* session_keys,
                     CPointerArray* session_texts);
  ~CDlgClientProgress() override;

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnTimer(UINT_PTR id) override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

  CDialog* OwnerDialog() override { return this; }
  int DoubleClickGuard() const override { return 0; }

  // 1 when the table was read and shown, 0 while the menu's batch runs for it.
  int Refresh();
  // The nutrient list 12 as the columns to read; with the check, 1 when an energy share is chosen
  // without the total energy (its long name into name).
  int ReadProgressNutrients(bool energy_check, CString* name);
  void BuildNutrientCandidates();
  void ChooseNutrients();
  void ChooseMeasuredValues();

  // The value table as a tab-separated file; the header lines for the spreadsheet's workbook. False
  // (reported as 2303) when the file cannot be written.
  bool WriteValueTable(const char* path, bool header);
  void ExportToSpreadsheet();
  void SaveValueTableAs();
  void ShowHelp();

  CResultGrid* Grid() const { return grid_.get(); }
  const ProgressTable& ValueTable() const { return value_table_; }
  const CString& CurveTitle() const { return curve_title_; }
  int HelpStatus() const { return help_status_; }
  bool Waiting() const { return hidden_ != 0; }
  CPointerArray* SessionKeys() const { return session_keys_; }
  const CPointerArray* Candidates() const { return candidates_.get(); }
  LONG* Selection() { return selection_; }

 private:
  void GetNamePhrase();
  void BuildSessionTable();
  void BuildValueTable();
  int ReadValues();
  void ReadStoredValues();
  void FillGrid();
  int SetHeadings();
  void UpdateTitles();
  void AdjustWindowWidth();
  void ShowTable();
  void ClearNutrients();
  void ClearCandidates();

  int initialising_ = 1;
  int buttons_from_bottom_ = 0;
  int hidden_ = 1;
  CFK key_;
  bool has_key_;
  bool recompute_ = false;
  CPointerArray* session_keys_;
  CPointerArray* session_texts_;
  // Age, height, weight, BMI, body fat, number of days, Kestil evaluation, nutrient evaluation, then the
  // number of progress nutrients.
  LONG selection_[9] = {};
  LONG diagram_[5] = {1, 1, 1, 1, 1};
  std::unique_ptr<CPointerArray> nutrients_;   // of ProgressCell*
  std::unique_ptr<CPointerArray> candidates_;  // of ProgressCell*
  std::vector<DWORD> nutrient_ids_;
  ProgressTable session_table_;
  ProgressTable value_table_;
  std::unique_ptr<CResultGrid> grid_;
  CString curve_title_;
  CString name_phrase_;
  int help_status_ = kSpreadsheetMissing;
  bool spreadsheet_missing_ = false;
  int date_column_ = kNoDateColumn;
};

// The open progress dialog, null when none is open.
CDlgClientProgress* OpenProgressDialog();
// Runs the dialog modally; its end code, -1 when it could not run. The previous-results key becomes the key.
LONG ShowClientProgress(HWND parent, CFK* key, CFK* previous_key, CPointerArray* session_keys,
                        CPointerArray* session_texts);
