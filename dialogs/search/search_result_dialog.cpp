/*
 * Shows the hits of a client or plan search in a grid and hands the chosen key back to the caller;
 * without usable hits it shows a box naming the criteria. ShowSearchResult decides between the two
 * and turns the dialog's end code into its own. OnInitDialog fills the grid from two parallel
 * arrays, keys and tab-separated row texts, and the same visibility test picks the cells and their
 * headings. The chosen key is read back from the text of column 0, so that cell's format and
 * KeyFromResultCell must stay in step. Sizing messages are ignored until OnInitDialog has
 * finished.
 */
#include "search/search_result_dialog.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "brunok/client_search.h"
#include "common/arrays/growable_arrays.h"
#include "common/grid/grid_cell.h"
#include "common/grid/grid_print.h"
#include "gui/printing.h"
#include "gui/system_metrics.h"
#include "gui_display/input.h"
#include "search/search_records.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "zentor/zentor.h"

namespace {

constexpr int kCopyButton = 4365;
constexpr int kPrintButton = 4364;
constexpr int kNewSearchButton = 3;
// COLORREF holds blue, green, red from the high byte down: this is a light blue, the next one a
// light magenta.
constexpr COLORREF kClientNormalBackground = 0x00FFC0C0;
constexpr COLORREF kOtherBackground = 0x00FFC0FF;

// Ties one tab-separated field of a row text to the flag bit that shows it and the text number of
// its heading. An extended_only field needs the extended flag as well as its bit.
struct ShownField {
  int position;  // counted from 1 in the row text
  DWORD bit;
  bool extended_only;
  LONG heading;
};

// Positions must run on from 1 without a gap, because the heading loop in OnInitDialog stops at
// the first position it doesn't find. Columns follow the position, not the bit: position 2 has bit
// 0x40, position 3 has 0x20.
constexpr ShownField kClientFields[] = {
    {1, 0x10, false, 5039251},    {2, 0x40, false, 5039252},     {3, 0x20, false, 5039253},
    {4, 0x4000, false, 5039040},  {5, 0x80, false, 5039254},     {6, 0x100, false, 5039256},
    {7, 0x200, false, 5039257},   {8, 0x400, false, 5039258},    {9, 0x800, false, 5039259},
    {10, 0x1000, false, 5039260}, {11, 0x100000, true, 5039266}, {12, 0x8000, true, 5039261},
    {13, 0x10000, true, 5039262}, {14, 0x20000, true, 5039263},  {15, 0x40000, true, 5039264},
    {16, 0x80000, true, 5039265},
};
constexpr ShownField kPlanFields[] = {
    {1, 0x100, true, 5039267},    {2, 0x10, false, 5039268}, {3, 0x200, false, 5039269},
    {4, 0x100000, true, 5039270}, {5, 0x20, false, 5039271}, {6, 0x40, false, 5039272},
};
// The field at this position arrives as a decimal time number and is turned into a date for
// display. For clients it is extended_only, so it appears only in the extended list.
constexpr int kClientDatePosition = 11;
constexpr int kPlanDatePosition = 4;

// Null past the end of the table, thus from 17 for clients and from 7 for plans. Callers rely on
// it to skip surplus fields and to end the heading loop.
const ShownField* FieldAt(int mode, int position) {
  if (mode == kClientSearch) {
    for (const ShownField& f : kClientFields)
      if (f.position == position) return &f;
  } else {
    for (const ShownField& f : kPlanFields)
      if (f.position == position) return &f;
  }
  return nullptr;
}

// Takes FieldAt's null as not shown. Client position 11, for example, stays hidden with bit
// 0x100000 set as long as extended is 0.
bool IsShown(const ShownField* field, DWORD flags, LONG extended) {
  return field && (flags & field->bit) && (!field->extended_only || extended);
}

// An unset criterion gives an empty text instead of a line, which lets CriteriaText come out empty
// when nothing was entered.
CString ValueLine(const CString& label, const CString& value) {
  if (value.IsEmpty()) return CString();
  return CString(T(5039004)) + label + " = " + value + "\n";
}

// The unit also carries the line end. Bounds 20 and 30 give "Alter von 20 bis 30 J"; with a single
// bound the one that is set follows " = ", and with none there is no line.
CString RangeLine(const char* range_word, const char* single_word, const CString& from, const CString& to,
                  const char* unit) {
  if (!from.IsEmpty() && !to.IsEmpty()) return CString(T(5039004)) + range_word + from + " bis " + to + unit;
  if (from.IsEmpty() && to.IsEmpty()) return CString();
  return CString(T(5039004)) + single_word + " = " + (from.IsEmpty() ? to : from) + unit;
}

// Expects six texts in a row, lower and upper bound in turn: category, client, appointment.
// Callers pass the address of the first, so the order of the slots in both criteria records
// matters.
CString KeyRangeLines(const CString* bounds) {
  return RangeLine("Kategorienummer von ", "Kategorienummer ", bounds[0], bounds[1], "\n") +
         RangeLine("Klientennummer von ", "Klientennummer ", bounds[2], bounds[3], "\n") +
         RangeLine("Terminnummer von ", "Terminnummer ", bounds[4], bounds[5], "\n");
}

CString CriteriaText(int mode) {
  CString text;
  if (mode == kClientSearch) {
    const ClientSearchCriteria& c = TheClientSearchRecord().criteria;
    using C = ClientSearchCriteria;
    // The number is that of the label text counted from 1, so label 3 is Texts[2]; the slot names
    // the value belonging to it.
    const std::pair<int, C::Slot> values[] = {
        {3, C::kName},  {5, C::kFirstName},   {7, C::kStreet},     {9, C::kPostcode},
        {10, C::kTown}, {14, C::kProfession}, {16, C::kInsurance}, {18, C::kInsuranceNumber},
    };
    for (const auto& [label, slot] : values) text += ValueLine(c.Texts[label - 1], c[slot]);
    // The literals are split after \xDF because the following "e" is itself a hex digit and would
    // be read as part of the escape.
    const char* words[][3] = {{"Alter von ", "Alter ", " J\n"},
                              {"Gr\xF6\xDF"
                               "e von ",
                               "Gr\xF6\xDF"
                               "e ",
                               " m\n"},
                              {"Gewicht von ", "Gewicht ", " kg\n"},
                              {"BMI von ", "BMI ", " kg/qm\n"},
                              {"K\xF6rperfett von ", "K\xF6rperfett ", " %\n"}};
    // Slots count from 1 and Texts from 0, hence the -1. Each step moves on by a pair: i = 0 reads
    // Texts[kAgeFrom - 1] and Texts[kAgeFrom], i = 1 the two after them.
    for (int i = 0; i < 5; ++i)
      text += RangeLine(words[i][0], words[i][1], c.Texts[C::kAgeFrom - 1 + 2 * i], c.Texts[C::kAgeFrom + 2 * i],
                        words[i][2]);
    text += KeyRangeLines(&c[C::kProviderFrom]);
  } else {
    const SessionSearchCriteria& c = ThePlanSearchRecord().criteria;
    using P = SessionSearchCriteria;
    text += ValueLine("Plangruppe ", c[P::kPlanFolder]);
    text += ValueLine(c.Texts[0], c[P::kPlanName]);
    // The first week has one label when it stands alone and another when a last week follows on
    // the next line.
    text += ValueLine(c[P::kWeekTo].IsEmpty() ? c.Texts[2] : c.Texts[3], c[P::kWeekFrom]);
    text += ValueLine(c.Texts[5], c[P::kWeekTo]);
    text += KeyRangeLines(&c[P::kProviderFrom]);
  }
  return text;
}

// Right-justifies the word so that it ends at index last, and leaves the places before it as they
// are. "1234" with length 7 and last 14 fills 11 to 14. A longer word keeps its first max_length
// characters; last + 1 must be at least max_length.
void PlaceRight(CFK& key, const CString& word, int max_length, int last) {
  const int length = std::min(word.GetLength(), max_length);
  for (int i = 0; i < length; ++i) key.m_text[last - length + 1 + i] = word[i];
}

}  // namespace

// The separator added at the end flushes the last part. Empty parts are dropped, so an empty field
// in a row text would move all later fields up one position; rows need a non-empty text in each
// place.
std::vector<CString> SplitFields(const CString& text, char separator) {
  std::vector<CString> parts;
  std::string current;
  for (const char c : text.str() + separator) {
    if (c != separator) {
      current += c;
    } else if (!current.empty()) {
      parts.emplace_back(current.c_str());
      current.clear();
    }
  }
  return parts;
}

// Reads the criteria from the mode's global record, which must still hold what was searched for.
CString NoHitsMessage(int mode) {
  const CString criteria = CriteriaText(mode);
  CString message = T(mode == kClientSearch ? 5039000 : 5039001);
  if (criteria.IsEmpty())
    message += T(5039002);
  else
    message += CString(T(5039003)) + criteria + T(5039005);
  return message + T(5039006);
}

// Rebuilds the fixed 15-character key from the words of its display text. "C WM WMWMWMWM 9999"
// puts C at 0, WM at 1 and 2, the key word at 3 to 10 and the ident at 11 to 14. A single word or
// an empty text becomes a key of type 'b'.
CFK KeyFromResultCell(const CString& text) {
  const std::vector<CString> parts = SplitFields(text, ' ');
  if (parts.size() < 2) return CFK(parts.empty() ? "" : parts[0].c_str(), 'b');
  const CString& type = parts[0];
  const CString& provider = parts[1];
  CFK key;
  // Blanks first, since the words below are often shorter than their places and fill them only in
  // part.
  std::memset(key.m_text, ' ', 15);
  key.m_text[15] = '\0';
  key.m_text[0] = type[0];
  key.m_type = static_cast<unsigned char>(type[0]);
  // With two words the second is not a provider: it goes left-justified straight after the type,
  // at most 7 characters.
  if (parts.size() < 3) {
    for (int i = 0; i < std::min(provider.GetLength(), 7); ++i) key.m_text[1 + i] = provider[i];
    return key;
  }
  const CString& word = parts[2];
  // A provider of any other length is left out and its two places stay blank.
  if (provider.GetLength() == 2) key.m_text[1] = provider[0], key.m_text[2] = provider[1];
  const char t = type[0];
  // The key word's place depends on the type: 8 to 14 here, 3 to 10 for C to H, which need the
  // last four places for the ident, and 7 to 14 for S.
  if (std::strchr("?ABRUX", t)) {
    PlaceRight(key, word, 7, 14);
  } else if (t >= 'C' && t <= 'H') {
    PlaceRight(key, word, 8, 10);
    // A missing ident counts as four blanks; one that isn't exactly four characters long is stored
    // as four zero bytes.
    const CString ident = parts.size() > 3 ? parts[3] : CString("    ");
    for (int i = 0; i < 4; ++i) key.m_text[11 + i] = ident.GetLength() == 4 ? ident[i] : '\0';
  } else if (t == 'S') {
    PlaceRight(key, word, 8, 14);
  } else {
    PlaceRight(key, word, 15, 14);
  }
  return key;
}

// Keys and rows belong together by index, so arrays of different length are treated like no hits.
// In the box, OK asks for another search. The key buffer is written only when the dialog ends with
// OK.
LONG ShowSearchResult(HWND parent, int mode, const CPointerArray* keys, const CPointerArray* rows, CFK* key_buffer) {
  if (keys && rows && keys->GetSize() > 0 && keys->GetSize() == rows->GetSize()) {
    CDlgSearchResult dialog(CWnd::FromHandle(parent), mode, SearchFlags(mode), SearchExtended(mode), keys, rows,
                            key_buffer);
    switch (dialog.DoModal()) {
      case IDOK:
        return kHitChosen;
      case kResultGridNewSearch:
        return kSearchAgain;
      default:
        return kSearchCancelled;
    }
  }
  const int answer = win::ShowMessageBox(parent, NoHitsMessage(mode).c_str(), T(9100000), MB_OKCANCEL);
  return answer == IDOK ? kSearchAgain : kSearchCancelled;
}

// The arrays and the key buffer are borrowed, not copied, and must outlive the dialog.
CDlgSearchResult::CDlgSearchResult(CWnd* parent, int mode, DWORD flags, LONG extended, const CPointerArray* keys,
                                   const CPointerArray* rows, CFK* key_buffer)
    : CDialog(static_cast<UINT>(kSearchResultTemplate), parent),
      mode_(mode),
      flags_(flags),
      extended_(extended),
      keys_(keys),
      rows_(rows),
      key_buffer_(key_buffer) {}

CDlgSearchResult::~CDlgSearchResult() = default;

BOOL CDlgSearchResult::OnInitDialog() {
  CDialog::OnInitDialog();
  const bool client = mode_ == kClientSearch;
  grid_ =
      std::make_unique<CResultGrid>(this, nullptr, client && !extended_ ? kClientNormalBackground : kOtherBackground);
  grid_->CreateGrid(WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 200), this, kResultGridControlId);
  SetDlgItemText(IDOK, T(client ? 5039210 : 5039211));
  SetDlgItemText(IDCANCEL, T(5039212));
  SetDlgItemText(kNewSearchButton, T(5039213));
  SetDlgItemText(kCopyButton, T(5039214));
  SetDlgItemText(kPrintButton, T(5039215));
  // Room for the key and as many fields as the client table can show: 16 with the extended ones,
  // 10 without. The count is cut to the real one after the rows are filled.
  grid_->SetColumnCount(extended_ ? 17 : 11);
  // No flag at all means every field; the extended ones still need extended_.
  if (flags_ == 0) flags_ = 0xFFFFFFFF;
  grid_->date_column_ = kNoDateColumn;
  const int date_position = client ? kClientDatePosition : kPlanDatePosition;
  int shown_in_row = 0;
  for (int i = 0; i < keys_->GetSize(); ++i) {
    grid_->AppendRow();
    const int row = grid_->GetRowCount() - 1;
    const CFK* key = static_cast<const CFK*>(keys_->GetAt(i));
    grid_->SetCellText(0, row, key ? key->GetDisplayTextWithIdent().c_str() : "");
    const CString* line = static_cast<const CString*>(rows_->GetAt(i));
    const std::vector<CString> fields = line ? SplitFields(*line, '\t') : std::vector<CString>{};
    int column = 1;
    // t counts the fields of the text, column the visible ones. With flags 0x30 in a client
    // search, field 1 goes to column 1, field 2 is skipped and field 3 goes to column 2.
    for (int t = 1; t <= static_cast<int>(fields.size()); ++t) {
      if (!IsShown(FieldAt(mode_, t), flags_, extended_)) continue;
      CString text = fields[static_cast<std::size_t>(t - 1)];
      if (t == date_position) {
        text = ZentorGetGerDateFromCTime(static_cast<LONG>(std::strtol(text.c_str(), nullptr, 10)));
        // Known only here, because the hidden fields before it decide which column the date lands
        // in.
        grid_->date_column_ = column;
      }
      grid_->SetCellText(column++, row, text.c_str());
    }
    // The last row's count decides the columns of the whole grid, so all rows should carry the
    // same number of fields.
    shown_in_row = column - 1;
  }
  grid_->SetColumnCount(shown_in_row + 1);
  // An extra row of wide sample texts that takes part in the column fitting. It must be deleted
  // afterwards, or it would stand in the list as a hit.
  grid_->AppendRow();
  const int template_row = grid_->GetRowCount() - 1;
  grid_->InitSortState();
  const char* key_heading = T(5039250);
  grid_->SetCellText(0, -1, key_heading);
  grid_->SetCellText(0, template_row, "C WM WMWMWMWM 9999");
  grid_->SetColumnName(0, key_heading);
  int column = 1;
  // Walks the positions with the same test as the cells above, so each heading lands over its own
  // values. Row -1 is the heading row.
  for (int t = 1; column <= shown_in_row; ++t) {
    const ShownField* field = FieldAt(mode_, t);
    if (!field) break;
    if (!IsShown(field, flags_, extended_)) continue;
    const char* heading = T(field->heading);
    grid_->SetCellText(column, -1, heading);
    grid_->SetCellText(column, template_row, (CString(heading) + " <").c_str());
    grid_->SetColumnName(column, heading);
    ++column;
  }
  SetWindowText(T(client ? 5039200 : 5039201));
  grid_->AutoFitColumns(0, grid_->GetColumnCount() - 1, grid_->GetRowCount());
  grid_->DeleteRow(template_row);

  int width = 0;
  for (int c = 0; c < grid_->GetColumnCount(); ++c) {
    int w = 0;
    grid_->GetColumnWidth(c, &w);
    width += w;
  }
  const int frames = KTGetIniIntegerSimple(10066) >= 6 ? 4 : 2;
  width += GetSystemMetrics(SM_CXHSCROLL) + frames * GetSystemMetrics(SM_CXFRAME) + 2;
  CRect ok;
  ::GetWindowRect(::GetDlgItem(m_hWnd, IDOK), &ok);
  // Five buttons with 20 pixels each for spacing, as LayOut places them: a button 75 wide gives
  // 475.
  minimum_width_ = 5 * (ok.Width() + 20);
  // The screen limit comes first and the button minimum second, so on a narrow screen the buttons
  // win.
  width = std::min(width, GetSystemMetrics(SM_CXSCREEN) - 96);
  width = std::max(width, minimum_width_);
  CRect window;
  GetWindowRect(&window);
  MoveWindow(window.left + 32, window.top, width, window.Height(), FALSE);
  CRect area;
  GetClientRect(&area);
  // Called directly because OnSize still ignores the resize made by MoveWindow.
  LayOut(area.Width(), area.Height());
  grid_->Area().SetFocus();
  initialising_ = 0;
  KTSetDlgHwndForPlan(m_hWnd);
  // FALSE keeps the focus on the grid; TRUE would let Windows move it to the first control.
  return FALSE;
}

// The grid leaves a strip of 40 pixels at the bottom and the buttons are centred in it: with cy
// 300 and h 24 they start at 268.
void CDlgSearchResult::LayOut(int cx, int cy) {
  if (!grid_) return;
  grid_->MoveWindow(0, 0, cx, cy - 40, TRUE);
  CRect ok;
  ::GetWindowRect(::GetDlgItem(m_hWnd, IDOK), &ok);
  const int w = ok.Width();
  const int h = ok.Height();
  const int y = cy - (h + 40) / 2;
  // Five widths and four gaps of 20 make 5 * w + 80, the same as 5 * (w + 16), so the row is
  // centred exactly.
  int x = (cx - 5 * (w + 16)) / 2;
  for (const int id : {kNewSearchButton, IDOK, kCopyButton, kPrintButton, IDCANCEL}) {
    ::MoveWindow(::GetDlgItem(m_hWnd, id), x, y, w, h, TRUE);
    x += w + 20;
  }
}

void CDlgSearchResult::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  if (initialising_) return;
  LayOut(cx, cy);
  Invalidate();
}

// Takes the key from the cell text, not from keys_ by row number, so it doesn't depend on the grid
// keeping the array's order. Without a current row the buffer stays as it was.
void CDlgSearchResult::StoreChosenKey() {
  if (!key_buffer_ || !grid_) return;
  const int row = grid_->GetCurrentRow();
  if (row < 0 || row >= grid_->GetRowCount()) return;
  CGridCell cell;
  if (grid_->GetCellRaw(0, row, &cell) != 0) return;
  *key_buffer_ = KeyFromResultCell(cell.GetText());
}

void CDlgSearchResult::OnOK() {
  StoreChosenKey();
  EndDialog(IDOK);
}

void CDlgSearchResult::OnTimer(UINT_PTR id) {
  if (id != kResultGridTimer) {
    CDialog::OnTimer(id);
    return;
  }
  // Stopped first, so it fires once. The click on OK is posted, so the dialog ends only after this
  // handler has returned.
  KillTimer(kResultGridTimer);
  PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), static_cast<LPARAM>(::GetDlgItem(m_hWnd, IDOK)));
}

BOOL CDlgSearchResult::OnCommand(WPARAM wparam, LPARAM lparam) {
  const int id = LOWORD(wparam);
  if (HIWORD(wparam) == BN_CLICKED) {
    if (id == kNewSearchButton) {
      // ShowSearchResult maps this end code to kSearchAgain.
      EndDialog(kResultGridNewSearch);
      return TRUE;
    }
    if (id == kCopyButton) {
      Copy();
      return TRUE;
    }
    if (id == kPrintButton) {
      Print();
      return TRUE;
    }
  }
  return CDialog::OnCommand(wparam, lparam);
}

// Row -1 brings the headings along. By columns, each line holds a heading and its values and ends
// with a tab; by rows there is no tab at the end. A cell the grid can't deliver is left out
// together with its tab.
CString CDlgSearchResult::TableText(bool by_columns) {
  const auto cell_text = [this](int column, int row, CString* text) {
    CGridCell cell;
    if (grid_->GetCell(column, row, &cell) != 0) return false;
    *text = cell.GetText();
    // This comes before the "Datum" test, so a text emptied there stays empty instead of becoming
    // "0".
    if (text->IsEmpty()) *text = "0";
    if (text->Left(5) == "Datum") text->Empty();
    return true;
  };
  const int columns = grid_->GetColumnCount();
  const int rows = grid_->GetRowCount();
  CString table;
  CString text;
  if (by_columns) {
    for (int column = 0; column < columns; ++column) {
      for (int row = -1; row < rows; ++row)
        if (cell_text(column, row, &text)) table += text + "\t";
      table += "\n";
    }
    return table;
  }
  for (int row = -1; row < rows; ++row) {
    CString line;
    // A flag, not a test for an empty line: a first cell that was emptied still needs the tab
    // after it.
    bool first = true;
    for (int column = 0; column < columns; ++column) {
      if (!cell_text(column, row, &text)) continue;
      if (!first) line += "\t";
      line += text;
      first = false;
    }
    table += line + "\n";
  }
  return table;
}

void CDlgSearchResult::Copy() {
  const bool by_columns = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
  if (grid_->PutClipboardText(TableText(by_columns)) != 0) win::ShowMessageBox(m_hWnd, T(3001033), T(3001034), MB_OK);
}

void CDlgSearchResult::Print() {
  if (grid_->GetRowCount() <= 0) return;
  CPrintDialog dialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION | PD_RETURNDC, this);
  dialog.m_pd.nMinPage = 1;
  dialog.m_pd.nMaxPage = 65535;
  dialog.m_pd.nFromPage = 0;
  dialog.m_pd.nToPage = 0;
  dialog.m_pd.nCopies = 1;
  if (dialog.DoModal() != IDOK) return;
  // A page range that starts below 1 or runs backwards, such as 3 to 2, ends without printing.
  if (dialog.PrintRange() && !(1 <= dialog.GetFromPage() && dialog.GetFromPage() <= dialog.GetToPage())) return;
  // The grid now points to a local object, so the pointer has to be taken back before this method
  // returns.
  grid_->SetPrintDialog(&dialog);
  grid_->SetPrintOption(3, 12);
  grid_->SetPrintOption(4, 16);
  grid_->SetPrintOption(5, 12);
  grid_->SetPrintOption(6, 16);
  grid_->SetPainting(0);
  GridPrintSettings& settings = GridPrintSettingsOfProcess();
  // A copy, since settings refers to the process-wide object that is overwritten next. Afterwards
  // that object gets its defaults back, with only printBlackWhite kept from before.
  const GridPrintSettings previous = settings;
  settings = GridPrintSettings{};
  settings.printTitle = CString("Ergebnis f\xFCr Suche nach ") + (mode_ == kClientSearch ? "Klienten" : "Pl\xE4nen");
  settings.printBlackWhite = 1;
  grid_->PrintRange(0, 0, grid_->GetColumnCount() - 1, grid_->GetRowCount() - 1, 3);
  settings = GridPrintSettings{};
  settings.printBlackWhite = previous.printBlackWhite;
  grid_->SetPainting(1);
  grid_->SetPrintDialog(nullptr);
  grid_->InvalidateAll();
}
