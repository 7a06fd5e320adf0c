/*
 * Shows a client's sessions as a table in a modal dialog and keeps the display choices in the
 * library's settings. OnInitDialog has the session keys and texts searched, turns the texts into
 * session_table_, and lets Refresh derive value_table_ from it: the chosen columns, then measured
 * values, then stored analysis values. FillGrid copies that table into the grid, and the titles,
 * buttons and window width follow from the grid's columns. When the analysis must be computed
 * first, the dialog stays hidden until the menu posts kProgressBatchDone, and WindowProc finishes
 * the work. The rows refer to session_keys_ by index, so that list has to stay unchanged while the
 * dialog is open.
 */
#include "progress/client_progress_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "brunok/client_search.h"
#include "brunok/measured_values.h"
#include "common/grid/grid_cell.h"
#include "frame/library.h"
#include "framework/host_path.h"
#include "gui/system_metrics.h"
#include "gui/window_placement.h"
#include "search/search_records.h"
#include "search/search_result_dialog.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "win/process.h"
#include "zentor/zentor.h"

namespace {

constexpr COLORREF kClientListBackground = 0x00FFC0C0;
constexpr DWORD kProgressColumns = 0x1F8000;
constexpr DWORD kProgressNutrientFlag = 4096;
// These positions count from 1: field 11 is fields[10] after the split. The range up to 16 gives
// six cells, which take the codes B to G behind the key in A.
constexpr int kSessionDateField = 11;
constexpr int kLastSessionField = 16;
// Both the width calculation and the layout in OnSize walk this list. The clipboard button is
// hidden but still counts towards the minimum width.
constexpr int kButtons[] = {kNutrientChoiceButton,
                            kMeasuredChoiceButton,
                            kSpreadsheetButton,
                            kSaveAsButton,
                            kClipboardButton,
                            kProgressHelpButton,
                            IDCANCEL};

// The open dialog in the library's statics for as long as it runs, however its run ends.
class OpenDialogScope {
 public:
  explicit OpenDialogScope(CDlgClientProgress* dialog) { Statics().ProgressDialogInstance = dialog; }
  ~OpenDialogScope() { Statics().ProgressDialogInstance = nullptr; }
  OpenDialogScope(const OpenDialogScope&) = delete;
  OpenDialogScope& operator=(const OpenDialogScope&) = delete;
};

// Packs the code's characters into the bytes of m_code without a terminator. "GJZB" fills four
// bytes, "A" only the first with the others left 0; a null code leaves the whole at 0, and
// characters after the fourth are dropped.
void SetCode(ProgressCell& cell, const char* code) {
  cell.m_code = 0;
  if (code) std::memcpy(&cell.m_code, code, std::min<std::size_t>(std::strlen(code), 4));
}

CString AliasFolder(const char* alias) {
  char folder[261] = {};
  // The path is wrapped in a CString here because the buffer it was written to ends with this
  // function.
  return CString(KTGetAliasPath(alias, folder));
}

// The folder and a file in it; a backslash between them only when the folder has none at all.
CString InFolder(const CString& folder, const char* name) {
  return folder + (folder.Find('\\') < 0 ? "\\" : "") + name;
}

bool SpreadsheetInstalled() {
  const std::string program = framework::HostPath(InFolder(AliasFolder(":WINWORD:"), "EXCEL.EXE").str());
  // The stand-in scripts of a Linux installation carry no ending.
  return win::IsRegularFile(program) || win::IsRegularFile(program.substr(0, program.size() - 4));
}

// Up to 11 significant digits without trailing zeros, then the decimal character of the settings
// in place of the point. With a comma set, 72.5 leaves the replacement as "72,5"; 80 has no point
// and passes it unchanged.
CString MeasuredValueText(double value) {
  char text[64] = {};
  std::snprintf(text, sizeof text, "%.11g", value);
  if (char* point = std::strchr(text, '.')) *point = static_cast<char>(KTGetIniDecimalChar() & 0xFF);
  KNutCorrectFixedUnitFixedCommaText(text, 1);
  return CString(text);
}

// The session key of a key cell: its last word the session, the words before type, provider and ident.
bool SessionKeyOf(const CString& text, CFK* key) {
  // The key is read back from displayed text, so this depends on GetDisplayTextWithIdent giving at
  // least four words separated by blanks. With fewer, the result is false and the key is left
  // untouched.
  const std::vector<CString> words = SplitFields(text, ' ');
  if (words.size() < 4) return false;
  key->SetParts(words[0][0], words[1].c_str(), words[2].c_str(), words[3].c_str());
  return true;
}

}  // namespace

// The pointer array frees nothing itself, so the cells go first, then their row, then the
// pointers. Row() restores the ProgressRow type, so each row is deleted as the type AddRow
// allocated.
void ProgressTable::Clear() {
  for (int r = 0; r < rows_.GetSize(); ++r) {
    ProgressRow* row = Row(r);
    for (int c = 0; c < Cells(row); ++c) delete Cell(row, c);
    delete row;
  }
  rows_.RemoveAll();
}

ProgressRow* ProgressTable::AddRow(LONG kind, LONG key_index) {
  auto* row = new ProgressRow;
  row->kind = kind;
  row->key_index = key_index;
  // Stored as the base pointer because the database reads this array as AnaOptValueRow*. Row()
  // goes back through the same two casts; change one side and the other must follow.
  rows_.Add(static_cast<AnaOptValueRow*>(row));
  return row;
}

// The row owns the new cell. The returned pointer is for filling in unit, value and marker, and is
// valid only until the table is cleared.
ProgressCell* ProgressTable::AddCell(ProgressRow* row, const char* code, const CString& text) {
  auto* cell = new ProgressCell;
  SetCode(*cell, code);
  cell->m_text = text;
  row->m_cells.Add(cell);
  return cell;
}

CDlgClientProgress* OpenProgressDialog() { return static_cast<CDlgClientProgress*>(Statics().ProgressDialogInstance); }

LONG ShowClientProgress(HWND parent, CFK* key, CFK* previous_key, CPointerArray* session_keys,
                        CPointerArray* session_texts) {
  // Checked before the dialog exists, because its constructor and destructor use both lists
  // without a test.
  if (!session_keys || !session_texts) return -1;
  CDlgClientProgress dialog(CWnd::FromHandle(parent), key, previous_key, session_keys, session_texts);
  // Declared after the dialog and so destroyed before it: OpenProgressDialog already gives null
  // when the dialog's destructor runs.
  const OpenDialogScope open(&dialog);
  return static_cast<LONG>(dialog.DoModal());
}

// The key is copied, while the two lists stay the caller's objects and must outlive the dialog.
// Without a key, key_ is only a placeholder and has_key_ keeps it from being used for the search
// or the title.
CDlgClientProgress::CDlgClientProgress(CWnd* parent, const CFK* key, const CFK* previous_key,
                                       CPointerArray* session_keys, CPointerArray* session_texts)
    : CDialog(static_cast<UINT>(kClientProgressTemplate), parent),
      key_(key ? *key : CFK(nullptr, 'b')),
      has_key_(key != nullptr),
      session_keys_(session_keys),
      session_texts_(session_texts) {
  // Results stored for another client need the menu's batch; none stored at all need nothing.
  recompute_ = key && previous_key && key->GetKeyText() != previous_key->GetKeyText();
}

CDlgClientProgress::~CDlgClientProgress() {
  // The first eight entries are stored however the dialog was closed. The ninth, the nutrient
  // count, is left out because ReadProgressNutrients derives it anew from the nutrient list.
  const LONG* s = selection_;
  KTSetProgressSelection(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]);
  KTSetProgressDgrmSettings(diagram_[0], diagram_[1], diagram_[2], diagram_[3], diagram_[4]);
  BrunokClientSearchRemoveErgList(session_keys_, session_texts_);
  grid_.reset();
  ClearCandidates();
  ClearNutrients();
  KTSetFlagHwnd(0);
}

// The cells are deleted by hand since the array holds bare pointers. The ids are cleared along
// with them, so that entry i of both lists stays the same nutrient.
void CDlgClientProgress::ClearNutrients() {
  if (nutrients_)
    for (int i = 0; i < nutrients_->GetSize(); ++i) delete static_cast<ProgressCell*>(nutrients_->GetAt(i));
  nutrients_.reset();
  nutrient_ids_.clear();
}

void CDlgClientProgress::ClearCandidates() {
  if (candidates_)
    for (int i = 0; i < candidates_->GetSize(); ++i) delete static_cast<ProgressCell*>(candidates_->GetAt(i));
  candidates_.reset();
}

BOOL CDlgClientProgress::OnInitDialog() {
  CDialog::OnInitDialog();
  // The row of buttons keeps the template's distance from the bottom edge when the dialog is sized.
  CRect client, close;
  GetClientRect(&client);
  ::GetWindowRect(::GetDlgItem(m_hWnd, IDCANCEL), &close);
  ScreenToClient(&close);
  // The distance is taken once, before any sizing. With a client height of 400 and the button's
  // top at 360 it is 40, and OnSize at height 500 then puts the buttons at 460.
  buttons_from_bottom_ = client.bottom - close.top;
  KTSetFlagHwnd(m_hWnd);
  // Has to come before Refresh, which decides from nutrient_ids_ whether analysis values are
  // needed. It sets selection_[8]; the settings read next fill only entries 0 to 7 and leave that
  // count alone.
  ReadProgressNutrients(false, nullptr);
  LONG* s = selection_;
  KTGetProgressSelection(&s[0], &s[1], &s[2], &s[3], &s[4], &s[5], &s[6], &s[7]);
  KTGetProgressDgrmSettings(&diagram_[0], &diagram_[1], &diagram_[2], &diagram_[3], &diagram_[4]);

  SetDlgItemText(kNutrientChoiceButton, "Inhaltsstoffe ausw\xE4hlen...");
  SetDlgItemText(kMeasuredChoiceButton, "Messwerte ausw\xE4hlen...");
  SetDlgItemText(kSpreadsheetButton, "Verlaufskurven als Diagramm...");
  SetDlgItemText(kSaveAsButton, "Speichern unter...");
  SetDlgItemText(kClipboardButton, "Kopie auf Zwischenablage...");
  SetDlgItemText(kProgressHelpButton, "Hilfe...");
  // The literal is split because a hex escape takes every hex digit that follows: in one piece,
  // the "e" after \xDF would become part of the escape. ShowHelp splits its texts for the same
  // reason.
  SetDlgItemText(IDCANCEL,
                 "Schlie\xDF"
                 "en");
  ::ShowWindow(::GetDlgItem(m_hWnd, kClipboardButton), SW_HIDE);
  if (!SpreadsheetInstalled()) {
    ::ShowWindow(::GetDlgItem(m_hWnd, kSpreadsheetButton), SW_HIDE);
    // Remembered apart from the help status, because UpdateTitles recomputes that status after
    // each fill and would otherwise overwrite this reason.
    spreadsheet_missing_ = true;
    help_status_ = kSpreadsheetMissing;
  }

  // Equal lower and upper bounds for provider and ident narrow the search to this one client.
  // Without a key nothing is searched, and the lists are used as the caller filled them.
  if (has_key_) {
    ClientSearchCriteria criteria;
    using C = ClientSearchCriteria;
    criteria.Options = kProgressColumns;
    criteria.WithLimits = 1;
    criteria[C::kKeyType] = CString(key_.GetTypeChar());
    criteria[C::kProviderFrom] = criteria[C::kProviderTo] = key_.GetProvider();
    criteria[C::kIdentFrom] = criteria[C::kIdentTo] = key_.GetVersionedIdent();
    BrunokClientSearch(&criteria, nullptr, 1, session_keys_, session_texts_);
  }
  GetNamePhrase();
  // The title says "Nr.: " itself: the key follows it without a second colon.
  CString key_phrase;
  const int sessions = session_keys_->GetSize();
  if (sessions >= 2)
    key_phrase += static_cast<const CFK*>(session_keys_->GetAt(0))->GetDisplayTextWithIdent() + " - " +
                  static_cast<const CFK*>(session_keys_->GetAt(sessions - 1))->GetDisplayTextWithIdent();
  else
    key_phrase += has_key_ ? key_.GetDisplayText() : CString();
  SetWindowText(CString("Verlauf f\xFCr Klient") + name_phrase_ + " - Nr.: " + key_phrase);
  curve_title_ = CString("Verlaufskurven f\xFCr Klient") + name_phrase_;

  grid_ = std::make_unique<CResultGrid>(nullptr, this, kClientListBackground);
  grid_->CreateGrid(WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 200), this, kResultGridControlId);
  grid_->date_column_ = kNoDateColumn;
  // GetNamePhrase and this call are the readers of session_texts_, so both must be done before the
  // texts are given up on the next line. The keys are kept, as reading stored values needs them on
  // each refresh.
  BuildSessionTable();
  BrunokClientSearchRemoveErgList(nullptr, session_texts_);

  if (Refresh() == 1)
    ShowTable();
  else
    hidden_ = 1;
  // Until here OnSize returns early, so size messages during the setup lay nothing out;
  // AdjustWindowWidth lifts that for its own call.
  initialising_ = 0;
  KTSetDlgHwndForPlan(m_hWnd);
  return TRUE;
}

void CDlgClientProgress::ShowTable() {
  hidden_ = 0;
  ShowWindow(SW_SHOW);
  if (grid_) grid_->Area().SetFocus();
}

// Takes the name from the first session's line, as all lines belong to one client. The blank set
// at the start remains when there is no line to read.
void CDlgClientProgress::GetNamePhrase() {
  name_phrase_ = " ";
  if (session_texts_->GetSize() == 0) return;
  const auto* line = static_cast<const CString*>(session_texts_->GetAt(0));
  if (!line) return;
  const std::vector<CString> fields = SplitFields(*line, '\t');
  if (fields.empty()) return;
  name_phrase_ = fields[0];
  // The phrase is appended directly to "Klient" in the titles, so it carries its own joint. A
  // first field X that contains the first text becomes " Xn"; one that contains the second becomes
  // "in X", which completes the word to "Klientin".
  if (CString(T(5000000)).CompareNoCase("GERMAN") == 0) {
    if (name_phrase_.Find(T(18000000)) >= 0)
      name_phrase_ = CString(" ") + name_phrase_ + "n";
    else if (name_phrase_.Find(T(18000001)) >= 0)
      name_phrase_ = CString("in ") + name_phrase_;
  }
  if (fields.size() > 1) name_phrase_ += CString(" ") + fields[1];
  if (fields.size() > 2) name_phrase_ += CString(" ") + fields[2];
}

// Row 0 is the header with key index -1; session j becomes row j + 1 and keeps j as its index into
// session_keys_. A line with fewer fields gives a shorter row: with 13 fields only the cells A to
// D exist.
void CDlgClientProgress::BuildSessionTable() {
  session_table_.Clear();
  ProgressRow* header = session_table_.AddRow(1, -1);
  const char* codes[] = {"A", "B", "C", "D", "E", "F", "G"};
  const LONG texts[] = {5039250, 5039266, 5039261, 5039262, 5039263, 5039264};
  for (int i = 0; i < 6; ++i) ProgressTable::AddCell(header, codes[i], T(texts[i]));
  ProgressTable::AddCell(header, codes[6], CString("K.") + T(5039265));
  for (int j = 0; j < session_texts_->GetSize(); ++j) {
    ProgressRow* row = session_table_.AddRow(0, j);
    const auto* key = j < session_keys_->GetSize() ? static_cast<const CFK*>(session_keys_->GetAt(j)) : nullptr;
    ProgressTable::AddCell(row, "A", key ? key->GetDisplayTextWithIdent() : CString());
    const auto* line = static_cast<const CString*>(session_texts_->GetAt(j));
    const std::vector<CString> fields = line ? SplitFields(*line, '\t') : std::vector<CString>{};
    int shown = 0;
    for (int t = kSessionDateField; t <= kLastSessionField && t <= static_cast<int>(fields.size()); ++t) {
      CString text = fields[static_cast<std::size_t>(t - 1)];
      ++shown;
      ProgressCell* cell = ProgressTable::AddCell(row, codes[shown], "");
      if (t == kSessionDateField) {
        // The field holds a time as a decimal number. Only a date that converts to text marks its
        // cell and sets date_column_, which becomes 1 because the date is the first cell after the
        // key.
        text = ZentorGetGerDateFromCTime(static_cast<LONG>(std::strtol(text.c_str(), nullptr, 10)));
        if (!text.IsEmpty()) {
          ColumnMarker(*cell) = shown;
          date_column_ = shown;
        }
      }
      cell->m_text = text;
    }
  }
}

// Returns 0 with the grid unfilled when the menu's batch has been started; the value table is
// already built by then and waits for its analysis values.
int CDlgClientProgress::Refresh() {
  BuildValueTable();
  int result = 0;
  if (ReadValues() == 1) {
    FillGrid();
    result = 1;
  }
  UpdateTitles();
  AdjustWindowWidth();
  return result;
}

// Works on copies of the session cells, so a changed selection can be applied again without a new
// search. With no session the table stays empty, without even a header, and FillGrid then shows no
// columns.
void CDlgClientProgress::BuildValueTable() {
  value_table_.Clear();
  if (session_table_.Rows() <= 1) return;
  for (int r = 0; r < session_table_.Rows(); ++r) {
    const ProgressRow* from = session_table_.Row(r);
    ProgressRow* to = value_table_.AddRow(from->kind, from->key_index);
    for (int c = 0; c < ProgressTable::Cells(from) && c <= 7; ++c) {
      // Key and date are always taken. From column 2 on, the switch lies two places lower: column
      // 2 follows selection_[0], column 6 selection_[4].
      if (c >= 2 && !selection_[c - 2]) continue;
      to->m_cells.Add(new ProgressCell(*ProgressTable::Cell(from, c)));
    }
  }
  for (int r = 1; r < value_table_.Rows(); ++r) {
    ProgressRow* row = value_table_.Row(r);
    CFK key;
    if (ProgressTable::Cells(row) == 0 || !SessionKeyOf(ProgressTable::Cell(row, 0)->m_text, &key)) continue;
    const char type = key.GetTypeChar();
    const CString ident = key.GetVersionedIdent();
    // Measured values are looked up only for key types C and F whose ident does not end in a
    // blank. The emptiness test must come first, since the last character is read at length - 1.
    if ((type != 'C' && type != 'F') || ident.IsEmpty() || ident[ident.GetLength() - 1] == ' ') continue;
    CAOZIUV values;
    BrunokGetIndiKatAndUnitsForClientSelect(&key, &values, 1);
    for (int i = 0; i < values.GetSize(); ++i) {
      const auto* value = static_cast<const AOZUIV*>(values.GetAt(i));
      // A reading not taken counts as missing, as the analysis columns show it.
      ProgressCell* cell = ProgressTable::AddCell(row, value->Category.c_str(),
                                                  value->Blank ? CString("-") : MeasuredValueText(value->Value));
      cell->m_unit = value->UnitName;
      // A missing reading has the value 0 just like a measured zero; only the "-" in the text
      // tells them apart.
      cell->m_value = value->Blank ? 0 : value->Value;
      ColumnMarker(*cell) = date_column_;
      // The headings come from the first session alone, and cells are matched to them by position.
      // The other sessions therefore have to deliver the same values in the same order.
      if (r == 1) {
        ProgressCell* heading = ProgressTable::AddCell(value_table_.Row(0), value->Category.c_str(),
                                                       value->Name + " [" + value->UnitName + "]");
        heading->m_unit = value->UnitName;
        ColumnMarker(*heading) = date_column_;
      }
    }
  }
}

// Returns 1 when the values are in the table, 0 when the batch was started and its end will be
// posted. Analysis values are wanted if a nutrient is chosen or selection_[6] is set.
int CDlgClientProgress::ReadValues() {
  const bool analysis = !nutrient_ids_.empty() || selection_[6];
  if (analysis && recompute_) {
    // Cleared before the message is sent, so the batch is requested at most once per dialog; later
    // refreshes read what is stored.
    recompute_ = false;
    // The menu posts the end of its batch only when it started one; without sessions there is none.
    if (session_keys_->GetSize() > 0 && ::SendMessage(KAGetMenuWnd(), WM_USER, kRunProgressBatch, 0) == 1) return 0;
  }
  ReadStoredValues();
  return 1;
}

void CDlgClientProgress::ReadStoredValues() {
  CPointerArray ids;
  // The array gets pointers into nutrient_ids_, so the vector must not grow or be cleared until
  // the call below returns.
  for (DWORD& id : nutrient_ids_) ids.Add(&id);
  BrunokGetAnaOptValues(1, &ids, session_keys_, value_table_.Array(), selection_[6], selection_[7]);
}

void CDlgClientProgress::FillGrid() {
  if (!grid_) return;
  grid_->SetRowCount(0);
  grid_->SetColumnCount(17);
  if (value_table_.Rows() == 0) {
    grid_->SetColumnCount(0);
    UpdateTitles();
    return;
  }
  const ProgressRow* header = value_table_.Row(0);
  grid_->SetColumnCount(ProgressTable::Cells(header));
  for (int i = 1; i < value_table_.Rows(); ++i) {
    const ProgressRow* row = value_table_.Row(i);
    grid_->AppendRow();
    for (int j = 0; j < ProgressTable::Cells(row); ++j) {
      ProgressCell* cell = ProgressTable::Cell(row, j);
      if (ColumnMarker(*cell) > -2 && ColumnMarker(*cell) == i) grid_->date_column_ = i;
      // A row can be longer than the header, for example when the first session gave no measured
      // values; cells without a heading are not shown.
      if (j >= grid_->GetColumnCount()) continue;
      grid_->SetCellText(j, i - 1, cell->m_text.c_str());
      grid_->SetCellAlignment(j, i - 1, kGridAlignRight);
    }
  }
  // This row exists only for measuring. SetHeadings writes each heading with " <" into it, so the
  // fitted columns are wide enough for heading and mark, and it is removed afterwards.
  grid_->AppendRow();
  grid_->SetColumnCount(SetHeadings());
  grid_->AutoFitColumns(0, grid_->GetColumnCount() - 1, grid_->GetRowCount());
  grid_->DeleteRow(grid_->GetRowCount() - 1);
  UpdateTitles();
}

int CDlgClientProgress::SetHeadings() {
  grid_->InitSortState();
  const ProgressRow* header = value_table_.Row(0);
  // The last row must be the spare one that FillGrid has just appended; without it, the headings
  // would overwrite the last session.
  const int spare = grid_->GetRowCount() - 1;
  for (int i = 0; i < ProgressTable::Cells(header); ++i) {
    const CString& text = ProgressTable::Cell(header, i)->m_text;
    grid_->SetCellText(i, -1, text.c_str());
    grid_->SetCellText(i, spare, (text + " <").c_str());
    grid_->SetColumnName(i, ProgressTable::Cell(header, i)->m_text.c_str());
  }
  return ProgressTable::Cells(header);
}

void CDlgClientProgress::UpdateTitles() {
  const int n = grid_ ? grid_->GetColumnCount() : 0;
  // Two columns are key and date, so n - 2 is the number of curves: 3 columns give the singular, 5
  // the plural. An empty grid gives -2 and counts as no value column.
  const char* word = n - 2 == 1 ? "Verlaufskurve" : "Verlaufskurven";
  curve_title_ = CString(word) + " f\xFCr Klient" + name_phrase_;
  SetDlgItemText(kSpreadsheetButton, CString(word) + " als Diagramm...");
  if (spreadsheet_missing_) {
    help_status_ = kSpreadsheetMissing;
    return;
  }
  const bool several = session_keys_->GetSize() > 1;
  ::EnableWindow(::GetDlgItem(m_hWnd, kSpreadsheetButton), n - 2 > 0 && several);
  // A missing value column is reported before a single session, so with both conditions the help
  // speaks of the columns.
  help_status_ = n - 2 > 0 ? (several ? kDiagramPossible : kOneSession) : kNoValueColumn;
}

void CDlgClientProgress::AdjustWindowWidth() {
  if (!grid_) return;
  int columns = 0;
  for (int c = 0; c < grid_->GetColumnCount(); ++c) {
    int w = 0;
    grid_->GetColumnWidth(c, &w);
    columns += w;
  }
  int buttons = 60;
  for (const int id : kButtons) {
    CRect rect;
    ::GetWindowRect(::GetDlgItem(m_hWnd, id), &rect);
    buttons += rect.Width();
  }
  const int frame = (KTGetIniIntegerSimple(10066) >= 6 ? 4 : 2) * GetSystemMetrics(SM_CXFRAME);
  const int wanted =
      std::min(GetSystemMetrics(SM_CXHSCROLL) + columns + frame + 2, GetSystemMetrics(SM_CXFULLSCREEN) - 96);
  CRect window;
  GetWindowRect(&window);
  // The buttons set the lower limit: with 640 for the button row and 520 for the table the window
  // becomes 640 wide. The limit from the screen width applies to the table's part only.
  const int width = std::max(buttons, wanted);
  if (IsWindowVisible()) {
    // Shown, it stays where the user has it, within the work area.
    const RECT place = gui::KeepInWorkArea(RECT{window.left, window.top, window.left + width, window.bottom},
                                           gui::DecorationMargins(), gui::WorkArea());
    MoveWindow(place.left, place.top, place.right - place.left, place.bottom - place.top, TRUE);
  } else {
    // It shows with its table: centred on its owner at the table's width.
    MoveWindow(window.left, window.top, width, window.Height(), FALSE);
    CenterWindow();
  }
  CRect area;
  GetClientRect(&area);
  // The layout is run directly with the flag lowered, since during OnInitDialog OnSize would
  // otherwise return at once. The old state is put back so that the rest of the setup stays
  // guarded.
  const int saved = initialising_;
  initialising_ = 0;
  OnSize(0, area.Width(), area.Height());
  initialising_ = saved;
}

void CDlgClientProgress::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  if (initialising_ || !grid_) return;
  CRect button;
  ::GetWindowRect(::GetDlgItem(m_hWnd, kNutrientChoiceButton), &button);
  // Leaves a strip for the buttons: at a height of 400 with buttons 24 high, the grid gets 400 -
  // 12 - 40 = 348.
  grid_->MoveWindow(0, 0, cx, cy - button.Height() / 2 - 40, TRUE);
  for (const int id : kButtons) {
    const HWND item = ::GetDlgItem(m_hWnd, id);
    CRect place;
    ::GetWindowRect(item, &place);
    // The rectangle is in screen coordinates, but a child window is placed in those of its parent.
    // Only the vertical position changes; each button keeps its left edge and size.
    ScreenToClient(&place);
    ::SetWindowPos(item, 0, place.left, cy - buttons_from_bottom_, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  const HWND close = ::GetDlgItem(m_hWnd, IDCANCEL);
  ::InvalidateRect(close, nullptr, TRUE);
  ::UpdateWindow(close);
}

void CDlgClientProgress::OnTimer(UINT_PTR id) {
  // A double click on a cell chooses nothing here.
  if (id == kResultGridTimer) KillTimer(kResultGridTimer);
  CDialog::OnTimer(id);
}

LRESULT CDlgClientProgress::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_USER) {
    // Completes a Refresh that returned 0. The value table was built before the batch began, so
    // only the stored values, the grid and the width remain before the dialog can appear. Other
    // WM_USER messages are swallowed.
    if (wparam == kProgressBatchDone) {
      ReadStoredValues();
      FillGrid();
      AdjustWindowWidth();
      ShowTable();
    }
    return 0;
  }
  return CDialog::WindowProc(message, wparam, lparam);
}

BOOL CDlgClientProgress::OnCommand(WPARAM wparam, LPARAM lparam) {
  if (HIWORD(wparam) == BN_CLICKED) {
    switch (LOWORD(wparam)) {
      case kNutrientChoiceButton:
        ChooseNutrients();
        return TRUE;
      case kMeasuredChoiceButton:
        ChooseMeasuredValues();
        return TRUE;
      case kSpreadsheetButton:
        ExportToSpreadsheet();
        return TRUE;
      case kSaveAsButton:
        SaveValueTableAs();
        return TRUE;
      case kProgressHelpButton:
        ShowHelp();
        return TRUE;
      // The close button has no case of its own and is handled by CDialog.
      default:
        break;
    }
  }
  return CDialog::OnCommand(wparam, lparam);
}

void CDlgClientProgress::ShowHelp() {
  CString status;
  switch (help_status_) {
    case kSpreadsheetMissing:
      status = CString("Wenn im Verzeichnis \"") + AliasFolder(":WINWORD:") +
               "\" der Aufruf EXCEL.EXE fehlt, kann die Tabellenkalkulation nicht gestartet werden.\n\nAlternativ "
               "kann man "
               "mittels \"Speichern unter...\" die Wertetabelle (durch Tabs getrennt) in eine Textdatei "
               "schreiben.\n\nDiese kann in jeder beliebigen Tabellenkalkulation ge\xF6"
               "ffnet werden und dann kann man hier von Hand das Diagramm f\xFCr die Verlaufskurve erstellen.";
      break;
    case kNoValueColumn:
      status = "Wenn kein Me\xDFwert oder kein Inhaltsstoff ausgew\xE4hlt ist, kann man keine Verlaufskurve erstellen.";
      break;
    case kOneSession:
      status = "Wenn nur ein Termin zum Klient vorhanden ist, kann man keine Verlaufskurve erstellen.";
      break;
    default:
      status =
          "Mit dem Schalter \"Verlaufskurven als Diagramm\" kann die automatische Erstellung der Verlaufskurve(n) "
          "als Diagramm der Tabellenkalkulation gestartet werden.\n\nDie Grafik und die zugeh\xF6rige Wertetabelle "
          "werden in einer "
          "Arbeitsmappe gespeichert, die Grafik findet man bei \"Verlaufskurve\", die Wertetabelle bei "
          "\"VERLAUF\".\n\nWenn die ausgew\xE4hlten Werte zu sehr differieren, dann besteht die Gefahr, dass die "
          "ein oder andere Kurve sehr dicht bei der X-Achse liegt.\n\nIn dem Fall kann man die zweite Variante der "
          "Grafik, die \"Verlaufskurve 3D\" w\xE4hlen, durch den 3D Effekt kann man hier die einzelnen Kurven "
          "besser unterscheiden.\n\nOder man nimmt die Wertetabelle, markiert die betreffenden Datenreihen und "
          "erzeugt ein weiteres Diagramm in der Tabellenkalkulation \xFC"
          "ber die Funktion \"Einf\xFCgen\\Diagramm\".";
      break;
  }
  const CString general =
      "Mittels des Schalters \"Me\xDFwerte ausw\xE4hlen...\" k\xF6nnen die im Formular \"Klientendaten\" "
      "erfassten Werte f\xFCr die Verlaufskurve ausgew\xE4hlt werden. Zus\xE4tzlich kann man noch die "
      "Hesk-Gesamtbewertung hinzunehmen.\n\nMittels des Schalters \"Inhaltsstoffe ausw\xE4hlen...\" k\xF6nnen "
      "Inhaltsstoffe aus dem Verzehrsprotokoll zum Verlauf hinzugenommen werden.\n\nMomentan stehen nur die "
      "Stoffe zur Auswahl, die in der Analyse vorhanden sind.";
  win::ShowMessageBox(m_hWnd, (CString("Kurzanleitung zu den Verlaufskurven\n\n") + status + "\n\n" + general).c_str(),
                      T(9100000), MB_OK | MB_ICONINFORMATION);
}

// Rebuilds nutrients_ and nutrient_ids_ from the flagged list, one entry each per code. With
// nothing flagged, nutrients_ stays null, so its users have to test it.
int CDlgClientProgress::ReadProgressNutrients(bool energy_check, CString* name) {
  ClearNutrients();
  char slots[1035] = {};
  // Each slot takes 5 bytes, a code of up to four characters and its zero, so 207 slots fill the
  // 1035 bytes exactly. The clamp keeps the loop inside the buffer; slot 2, for example, starts at
  // byte 10.
  const LONG count = std::clamp<LONG>(KNutGetFlagOnList(kProgressNutrientFlag, slots), 0, 207);
  selection_[8] = count;
  if (count > 0) nutrients_ = std::make_unique<CPointerArray>();
  int result = 0;
  bool total_energy = false;
  for (LONG i = 0; i < count; ++i) {
    const char* code = slots + 5 * i;
    auto* cell = new ProgressCell;
    SetCode(*cell, code);
    cell->m_text = code;
    nutrients_->Add(cell);
    nutrient_ids_.push_back(KNutMakeId(code));
    if (!energy_check) continue;
    // The check goes by list order: GJZB covers the P codes that come after it. A P code met
    // before it gives 1, and the first such code supplies the name if the caller's string is still
    // empty.
    if (std::strcmp(code, "GJZB") == 0) {
      total_energy = true;
    } else if (code[0] == 'P' && !total_energy) {
      result = 1;
      if (name && name->IsEmpty()) *name = KNutName(code);
    }
  }
  return result;
}
