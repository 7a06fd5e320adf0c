/*
 * Lets the user choose, order and size the columns of a result list. ColumnChoice holds the shown
 * and the available columns; the column dialog's commands change it and refill both list boxes
 * from it. ColumnProperties turns a stored entry into the values the second dialog edits, and
 * back. A preview stores the current columns and then notifies the open result; cancelling after a
 * preview puts the columns from the opening back the same way. Accepting stores nothing here: the
 * outcome is read through shown() or entry().
 */
#include "result/column_dialog.h"

#include <algorithm>
#include <cmath>

#include "dialogs/dialog_placement.h"
#include "framework/ansi_literal.h"
#include "framework/exceptions.h"
#include "gui_controls/control_messages.h"
#include "gui_controls/ddx.h"
#include "gui_display/scroll_bar.h"
#include "result_window/shown_result.h"
#include "window/messages.h"
#include "window/window_model.h"

namespace {

enum ColumnDialogControl {
  kShownList = 1020,
  kAvailableList = 1021,
  kRemove = 1022,
  kInsert = 1023,
  kUp = 1114,
  kDown = 1115,
  kProperties = 1206,
  kPreview = 1234,
};

struct PresetButton {
  int id;
  const char* name;
};
constexpr PresetButton kPresets[] = {{1226, "1999"}, {1227, "2000"}, {1235, "2003"}, {1236, "2005"}};

// 1114 and 1115 also occur among the column dialog's controls; they don't clash because each
// dialog handles its own commands.
enum PropertyControl {
  kAbsolute = 1301,
  kRelative = 1302,
  kScreenLabel = 1303,
  kScreenEdit = 1304,
  kPrinterLabel = 1305,
  kPrinterEdit = 1306,
  kWidthUp = 1114,
  kWidthDown = 1115,
  kRatioLabel = 1307,
  kRatioEdit = 1308,
  kRatioUp = 1214,
  kRatioDown = 1215,
  kLeft = 1311,
  kNumberUnit = 1314,
  kSplit = 1315,
};

// Halves go up: 2.5 becomes 3 and -2.5 becomes -2.
int Round(double value) { return static_cast<int>(std::floor(value + 0.5)); }

// Replaces bits 4 to 7 and keeps the rest, so kind 18 (0x12) becomes 34 (0x22) with nibble 2 and
// 50 (0x32) with nibble 3.
DWORD WithNibble(DWORD kind, DWORD nibble) { return (kind & ~DWORD{0xF0}) | (nibble << 4); }

}  // namespace

// ---- ColumnChoice ----

ColumnChoice::ColumnChoice(LONG list_id, DAOColumnEntries shown)
    : list_id_(list_id), shown_(std::move(shown)), available_(BuildAvailable(list_id, shown_)) {}

// The first entry and an index of -1, which means no selection, leave the order as it is.
void ColumnChoice::MoveUp(int index) {
  if (index > 0 && index < static_cast<int>(shown_.size()))
    std::swap(shown_[static_cast<std::size_t>(index)], shown_[static_cast<std::size_t>(index) - 1]);
}

void ColumnChoice::MoveDown(int index) {
  if (index >= 0 && index + 1 < static_cast<int>(shown_.size()))
    std::swap(shown_[static_cast<std::size_t>(index)], shown_[static_cast<std::size_t>(index) + 1]);
}

// The entry after the removed one slides into its place and gets the selection. Removing index 2
// of three answers 1, the new last entry; removing the sole entry answers -1.
int ColumnChoice::Remove(int index) {
  if (index < 0 || index >= static_cast<int>(shown_.size())) return -1;
  available_.push_back(shown_[static_cast<std::size_t>(index)]);
  shown_.erase(shown_.begin() + index);
  SortByKind(available_);
  return std::min(index, static_cast<int>(shown_.size()) - 1);
}

// With four entries shown, after = 1 inserts at 2, while -1 or an index past the end appends at 4.
// An invalid available index changes nothing and hands back after.
int ColumnChoice::Insert(int available_index, int after) {
  if (available_index < 0 || available_index >= static_cast<int>(available_.size())) return after;
  const int at = after < 0 || after >= static_cast<int>(shown_.size()) ? static_cast<int>(shown_.size()) : after + 1;
  shown_.insert(shown_.begin() + at, available_[static_cast<std::size_t>(available_index)]);
  // Erased only after the insertion has copied the entry, or the copy would read a different one.
  available_.erase(available_.begin() + available_index);
  return at;
}

bool ColumnChoice::ApplyPreset(const char* name) {
  // The preset is read into a local list first, so an unknown name leaves both lists and the row
  // heights untouched.
  DAOColumnEntries entries;
  bool large = false;
  if (!PresetEntries(name, list_id_, entries, large)) return false;
  shown_ = std::move(entries);
  // The shown list was replaced as a whole, so the available one is built anew to match it.
  available_ = BuildAvailable(list_id_, shown_);
  if (large)
    SetRowHeightsLarge();
  else
    SetRowHeightsCompact();
  return true;
}

// ---- ColumnProperties ----

bool ColumnProperties::NumberUnitAllowed(DWORD kind) {
  // Only the low byte counts. 19, 23 and 35 lie in the gaps between the four ranges and are
  // refused.
  const DWORD k = kind & 0xFF;
  return (k >= 16 && k <= 18) || (k >= 20 && k <= 22) || (k >= 32 && k <= 34) || (k >= 36 && k <= 38);
}

// Produces values within the ranges that ReadControls enforces, so the untouched dialog can be
// confirmed even when the stored widths lie outside them.
ColumnProperties ColumnProperties::From(const DAOColumnEntry& entry) {
  const DAOColumn& n = entry.column;
  ColumnProperties p;
  const DWORD k = n.kind & 0xFF;
  // Kinds in this range are the number half of a number and unit pair. For the others the two low
  // bits of the body format hold the alignment, as Apply writes them.
  if (k >= 32 && k <= 38 && k != 35)
    p.alignment = kNumberUnit;
  else
    p.alignment = (n.body_format & 3) == 1 ? kCentred : (n.body_format & 3) == 2 ? kRight : kLeft;
  int b = n.screen_width, c = n.printer_width;
  if (p.alignment == kNumberUnit && entry.unit) {
    // The dialog shows the pair as one column: number 30 and unit 10 give a width of 40 and a
    // split of 75. The split is held to 20 to 80, the scroll bar's range, and a total of zero
    // gives 50.
    const int total = b + entry.unit->screen_width;
    p.split = total > 0 ? std::clamp(Round(100.0 * b / total), 20, 80) : 50;
    b += entry.unit->screen_width;
    c += entry.unit->printer_width;
  }
  // A relative column keeps its ratio in the width fields, so there are no absolute widths to show
  // and 100 and 50 stand in for them.
  p.relative = (n.flags & 2) != 0;
  p.screen_width = p.relative ? 100 : std::clamp(b, 10, 500);
  p.printer_width = p.relative ? 50 : std::clamp(c, 2, 200);
  p.ratio = p.relative ? std::clamp(b, 1, 100) : 1;
  return p;
}

// Derives the result from the entry passed in, not from an earlier result. The property dialog
// passes the entry from its opening each time, so repeated previews don't build on each other.
DAOColumnEntry ColumnProperties::Apply(const DAOColumnEntry& entry) const {
  // Starts without a unit column, so an entry that changes from number and unit to a plain
  // alignment loses its unit half.
  DAOColumnEntry result{entry.column, std::nullopt};
  DAOColumn& n = result.column;
  if (relative) {
    n.flags |= 2;
    n.screen_width = n.printer_width = ratio;
  } else {
    n.flags &= ~DWORD{2};
    n.screen_width = screen_width;
    n.printer_width = printer_width;
  }
  if (alignment == kNumberUnit) {
    n.kind = WithNibble(n.kind, 2);
    n.body_format = 2086;
    n.body_margin = 0;
    DAOColumn unit;
    unit.kind = WithNibble(n.kind, 3);
    // The unit takes over the relative bit from the number, so both halves are measured in the
    // same way.
    unit.flags = n.flags | 1;
    unit.heading_format = unit.body_format = 2084;
    unit.heading_margin = 2;
    unit.body_margin = 0;
    const int screen = n.screen_width, printer = n.printer_width;
    // Only the number's share is rounded and the unit gets the remainder, so the sum is kept: a
    // width of 41 split at 75 gives 31 and 10.
    n.screen_width = Round(split * screen * 0.01);
    unit.screen_width = screen - n.screen_width;
    n.printer_width = Round(split * printer * 0.01);
    unit.printer_width = printer - n.printer_width;
    result.unit = unit;
  } else {
    const DWORD k = n.kind & 0xFF;
    // Leads a number kind back to its plain kind, 34 to 18 for example; kinds outside the range
    // stay as they are.
    if (k >= 32 && k <= 38) n.kind = WithNibble(n.kind, 1);
    // 2084 has its two low bits clear, so adding 0, 1 or 2 stores exactly the code that From reads
    // back.
    n.body_format = n.heading_format = static_cast<DWORD>(2084 + alignment);
    n.body_margin = 2;
  }
  return result;
}

// ---- Dialog 127 ----

CDAOColumnDlg::CDAOColumnDlg(LONG list_id, CWnd* parent, BOOL preview)
    : CDialog(127, parent), list_id_(list_id), choice_(list_id, LoadColumnEntries(list_id)), preview_(preview) {
  // Kept for OnCancel, which has to put these entries back after a preview.
  at_opening_ = choice_.shown();
}

BOOL CDAOColumnDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  morvax::CenterOver(m_hWnd, m_pParentWnd ? m_pParentWnd->m_hWnd : 0);
  SetWindowText(list_id_ == 20005 ? "Spalten im Ergebnis der Optimierung" : "Spalten im Ergebnis der Analyse");
  SetDlgItemText(1030, "Eingeschaltete Spalten:");
  SetDlgItemText(1031, "Verfügbare Spalten:"_ansi);
  SetDlgItemText(1032, "Zaubertasten:");
  SetDlgItemText(kProperties, "Eigenschaften...");
  SetDlgItemText(IDCANCEL, "Abbruch");
  SetDlgItemText(kPreview, "&Voransicht");
  ::ShowWindow(::GetDlgItem(m_hWnd, kPreview), preview_ ? SW_SHOW : SW_HIDE);
  Refresh(choice_.shown().empty() ? -1 : 0, 0);
  ::SetFocus(::GetDlgItem(m_hWnd, kShownList));
  // FALSE tells Windows that the focus was set here; TRUE would move it to the default control.
  return FALSE;
}

// Rebuilds both boxes from choice_, so call it after each change of the model. A selection past
// the end moves to the last entry, and -1 clears it.
void CDAOColumnDlg::Refresh(int shown_selection, int available_selection) {
  const auto fill = [&](int list, const DAOColumnEntries& entries, int selection) {
    const HWND box = ::GetDlgItem(m_hWnd, list);
    ::SendMessage(box, LB_RESETCONTENT, 0, 0);
    // Filled in model order, since the position Selected reads is used directly as an index into
    // the model. A sorting list box would break that.
    for (const DAOColumnEntry& entry : entries) {
      const CString name = entry.column.Name();
      ::SendMessage(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    }
    const int last = static_cast<int>(entries.size()) - 1;
    ::SendMessage(box, LB_SETCURSEL, static_cast<WPARAM>(std::min(selection, last)), 0);
  };
  fill(kShownList, choice_.shown(), shown_selection);
  fill(kAvailableList, choice_.available(), available_selection);
}

// LB_GETCURSEL answers LB_ERR, which is -1, when nothing is selected; the model's methods accept
// that value.
int CDAOColumnDlg::Selected(int list) const {
  return static_cast<int>(::SendMessage(::GetDlgItem(m_hWnd, list), LB_GETCURSEL, 0, 0));
}

void CDAOColumnDlg::Preview() {
  if (!preview_) return;
  previewed_ = true;
  // Stored before the result window is told, because it is the stored columns that the preview is
  // meant to show.
  StoreColumnEntries(choice_.shown(), list_id_);
  morvax::PreviewInShownResult(morvax::ResultPreview::kColumns);
}

// The edited entry stays in choice_, so undoing a preview takes a second call with the original
// entry.
void CDAOColumnDlg::PreviewEntry(int index, const DAOColumnEntry& entry) {
  DAOColumnEntries shown = choice_.shown();
  if (index < 0 || index >= static_cast<int>(shown.size())) return;
  shown[static_cast<std::size_t>(index)] = entry;
  choice_ = ColumnChoice(list_id_, shown);
  Refresh(index, Selected(kAvailableList));
  Preview();
}

void CDAOColumnDlg::EditProperties() {
  const int index = Selected(kShownList);
  if (index < 0 || index >= static_cast<int>(choice_.shown().size())) return;
  CDAOColumnPropDlg dialog(choice_.shown()[static_cast<std::size_t>(index)], this, preview_, this, index);
  // On cancel the property dialog has already put the entry back through PreviewEntry if it had
  // previewed one.
  if (dialog.DoModal() != IDOK) return;
  // Read only after the dialog has closed, since a preview may have replaced choice_ while it was
  // open.
  DAOColumnEntries shown = choice_.shown();
  shown[static_cast<std::size_t>(index)] = dialog.entry();
  choice_ = ColumnChoice(list_id_, shown);
  Refresh(index, Selected(kAvailableList));
}

BOOL CDAOColumnDlg::OnCommand(WPARAM wparam, LPARAM lparam) {
  const int id = LOWORD(wparam);
  const int code = HIWORD(wparam);
  const int shown = Selected(kShownList);
  const int available = Selected(kAvailableList);
  const bool clicked = code == BN_CLICKED;
  if ((id == kUp || id == kDown) && clicked) {
    const int target = id == kUp ? shown - 1 : shown + 1;
    if (id == kUp)
      choice_.MoveUp(shown);
    else
      choice_.MoveDown(shown);
    // The selection follows the moved entry; at either end of the list nothing moves and it stays
    // where it was.
    Refresh(target >= 0 && target < static_cast<int>(choice_.shown().size()) ? target : shown, available);
    return TRUE;
  }
  if ((id == kRemove && clicked) || (id == kShownList && code == LBN_DBLCLK)) {
    // Remove runs before Refresh starts, so the boxes are filled from the changed lists.
    Refresh(choice_.Remove(shown), available);
    return TRUE;
  }
  if ((id == kInsert && clicked) || (id == kAvailableList && code == LBN_DBLCLK)) {
    if (available < 0) return TRUE;
    const int at = choice_.Insert(available, shown);
    // Keeps the position in the available list, so repeated inserts take one entry after another;
    // after the last one it steps back.
    Refresh(at, std::min(available, static_cast<int>(choice_.available().size()) - 1));
    return TRUE;
  }
  if (id == kProperties && clicked) {
    EditProperties();
    return TRUE;
  }
  for (const PresetButton& preset : kPresets) {
    if (id == preset.id && clicked) {
      choice_.ApplyPreset(preset.name);
      Refresh(0, 0);
      // Does nothing when the dialog was opened without preview.
      Preview();
      return TRUE;
    }
  }
  if (id == kPreview && clicked) {
    Preview();
    return TRUE;
  }
  return CDialog::OnCommand(wparam, lparam);
}

void CDAOColumnDlg::OnOK() { EndDialog(IDOK); }

void CDAOColumnDlg::OnCancel() {
  // Without a preview the stored columns were never touched by this dialog, so there is nothing to
  // restore.
  if (preview_ && previewed_) {
    choice_ = ColumnChoice(list_id_, at_opening_);
    StoreColumnEntries(at_opening_, list_id_);
    morvax::PreviewInShownResult(morvax::ResultPreview::kColumns);
  }
  EndDialog(IDCANCEL);
}

// ---- Dialog 128 ----

CDAOColumnPropDlg::CDAOColumnPropDlg(const DAOColumnEntry& entry, CWnd* parent, BOOL preview, CDAOColumnDlg* owner,
                                     int index)
    : CDialog(128, parent),
      entry_(entry),
      at_opening_(entry),
      values_(ColumnProperties::From(entry)),
      preview_(preview),
      owner_(owner),
      index_(index) {}

BOOL CDAOColumnPropDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  morvax::CenterOver(m_hWnd, m_pParentWnd ? m_pParentWnd->m_hWnd : 0);
  SetWindowText(("Eigenschaften von " + entry_.column.Name()).c_str());
  SetDlgItemText(1300, "Spaltenbreite:");
  SetDlgItemText(1310, "Ausrichtung:");
  SetDlgItemText(IDCANCEL, "Abbruch");
  SetDlgItemText(kPreview, "&Voransicht");
  ::ShowWindow(::GetDlgItem(m_hWnd, kPreview), preview_ && owner_ ? SW_SHOW : SW_HIDE);
  ::SendMessage(::GetDlgItem(m_hWnd, kSplit), SBM_SETRANGE, 20, 80);
  // Comes after the range is set, because a scroll bar confines its position to the range it has
  // at that moment.
  ShowValues();
  return TRUE;
}

void CDAOColumnPropDlg::ShowValues() {
  CheckRadioButton(kAbsolute, kRelative, values_.relative ? kRelative : kAbsolute);
  // The four alignment buttons have consecutive ids in the order of the Alignment values, 1311 to
  // 1314.
  CheckRadioButton(kLeft, kNumberUnit, kLeft + values_.alignment);
  SetDlgItemInt(kScreenEdit, static_cast<UINT>(values_.screen_width));
  SetDlgItemInt(kPrinterEdit, static_cast<UINT>(values_.printer_width));
  SetDlgItemInt(kRatioEdit, static_cast<UINT>(values_.ratio));
  ::SendMessage(::GetDlgItem(m_hWnd, kSplit), SBM_SETPOS, static_cast<WPARAM>(values_.split), TRUE);
  UpdateEnabling();
}

void CDAOColumnPropDlg::UpdateEnabling() {
  // Asks the buttons and not values_, which still holds the old choice right after a click.
  const bool relative = IsDlgButtonChecked(kRelative) != 0;
  for (int id : {kScreenLabel, kScreenEdit, kPrinterLabel, kPrinterEdit, kWidthUp, kWidthDown})
    ::EnableWindow(::GetDlgItem(m_hWnd, id), !relative);
  for (int id : {kRatioLabel, kRatioEdit, kRatioUp, kRatioDown}) ::EnableWindow(::GetDlgItem(m_hWnd, id), relative);
  ::EnableWindow(::GetDlgItem(m_hWnd, kSplit), IsDlgButtonChecked(kNumberUnit) != 0);
  ::EnableWindow(::GetDlgItem(m_hWnd, kNumberUnit), ColumnProperties::NumberUnitAllowed(entry_.column.kind));
}

// A DDV check shows its message and throws when a value is out of range. values_ may then be
// partly updated, so callers give up at once. All three edits are checked, including those
// disabled by the chosen mode.
bool CDAOColumnPropDlg::ReadControls() {
  CDataExchange dx(this, TRUE);
  try {
    values_.relative = IsDlgButtonChecked(kRelative) != 0;
    for (int i = 0; i < 4; ++i)
      if (IsDlgButtonChecked(kLeft + i)) values_.alignment = i;
    DDX_Text(&dx, kPrinterEdit, values_.printer_width);
    // The lower limit also keeps the divisor in StepWidth from being zero.
    DDV_MinMaxInt(&dx, values_.printer_width, 2, 200);
    DDX_Text(&dx, kScreenEdit, values_.screen_width);
    DDV_MinMaxInt(&dx, values_.screen_width, 10, 500);
    DDX_Text(&dx, kRatioEdit, values_.ratio);
    DDV_MinMaxInt(&dx, values_.ratio, 1, 100);
  } catch (const CUserException&) {
    return false;
  }
  values_.split = static_cast<int>(::SendMessage(::GetDlgItem(m_hWnd, kSplit), SBM_GETPOS, 0, 0));
  return true;
}

// Steps the printer width and lets the screen width follow in a fixed ratio: 50 and 100 become 51
// and 102. The ratio is taken anew only after the user edits a width. From 3 and 10 the steps give
// 4 and 13, then 5 and 17; a ratio taken again from 4 and 13 would drift to 16.
void CDAOColumnPropDlg::StepWidth(int step) {
  if (!ReadControls()) return;
  if (widths_edited_ || pixels_per_mm_ == 0) {
    pixels_per_mm_ = static_cast<double>(values_.screen_width) / values_.printer_width;
    widths_edited_ = false;
  }
  const int printer = values_.printer_width + step;
  const int screen = Round(printer * pixels_per_mm_);
  // Refuses the whole step when either width would leave its range, since clamping just one would
  // break the ratio.
  if (printer < 2 || printer > 200 || screen < 10 || screen > 500) return;
  values_.printer_width = printer;
  values_.screen_width = screen;
  // Our own writes are no edit of the widths: the ratio stays the one taken.
  stepping_ = true;
  // EN_CHANGE arrives while SetDlgItemInt is still running, so stepping_ needs to span just these
  // two calls.
  SetDlgItemInt(kPrinterEdit, static_cast<UINT>(printer));
  SetDlgItemInt(kScreenEdit, static_cast<UINT>(screen));
  stepping_ = false;
}

void CDAOColumnPropDlg::StepRatio(int step) {
  if (!ReadControls()) return;
  values_.ratio = std::clamp(values_.ratio + step, 1, 100);
  SetDlgItemInt(kRatioEdit, static_cast<UINT>(values_.ratio));
}

BOOL CDAOColumnPropDlg::OnCommand(WPARAM wparam, LPARAM lparam) {
  const int id = LOWORD(wparam);
  const int code = HIWORD(wparam);
  if (code == EN_CHANGE && (id == kScreenEdit || id == kPrinterEdit)) {
    if (!stepping_) widths_edited_ = true;
    return TRUE;
  }
  if (code == BN_CLICKED) {
    switch (id) {
      case kAbsolute:
      case kRelative:
      case kLeft:
      case kLeft + 1:
      case kLeft + 2:
      case kNumberUnit: {
        const LRESULT result = CDialog::OnCommand(wparam, lparam);
        UpdateEnabling();
        return static_cast<BOOL>(result);
      }
      case kWidthUp:
      case kWidthDown:
        StepWidth(id == kWidthUp ? 1 : -1);
        return TRUE;
      case kRatioUp:
      case kRatioDown:
        StepRatio(id == kRatioUp ? 1 : -1);
        return TRUE;
      case kPreview:
        // ReadControls comes last, so a range message appears only when a preview is possible.
        if (preview_ && owner_ && ReadControls()) {
          previewed_ = true;
          entry_ = values_.Apply(at_opening_);
          owner_->PreviewEntry(index_, entry_);
        }
        return TRUE;
      default:
        break;
    }
  }
  return CDialog::OnCommand(wparam, lparam);
}

LRESULT CDAOColumnPropDlg::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_HSCROLL && static_cast<HWND>(lparam) == ::GetDlgItem(m_hWnd, kSplit)) {
    const HWND bar = ::GetDlgItem(m_hWnd, kSplit);
    int position = static_cast<int>(::SendMessage(bar, SBM_GETPOS, 0, 0));
    switch (LOWORD(wparam)) {
      case SB_LINELEFT:
        position -= 1;
        break;
      case SB_LINERIGHT:
        position += 1;
        break;
      case SB_PAGELEFT:
        position -= 10;
        break;
      case SB_PAGERIGHT:
        position += 10;
        break;
      case SB_THUMBTRACK:
      case SB_THUMBPOSITION:
        // The thumb position arrives as a 16-bit value in the high word; other notifications, such
        // as the end of scrolling, keep the current position.
        position = static_cast<short>(HIWORD(wparam));
        break;
      default:
        break;
    }
    // A page step from 75 would give 85 and stops at 80.
    position = std::clamp(position, 20, 80);
    ::SendMessage(bar, SBM_SETPOS, static_cast<WPARAM>(position), TRUE);
    values_.split = position;
    return 0;
  }
  return CDialog::WindowProc(message, wparam, lparam);
}

void CDAOColumnPropDlg::OnOK() {
  // Invalid input leaves the dialog open for correction.
  if (!ReadControls()) return;
  entry_ = values_.Apply(at_opening_);
  EndDialog(IDOK);
}

void CDAOColumnPropDlg::OnCancel() {
  // After a preview the owner's list holds the edited entry, so the original goes back through the
  // same path and is previewed again.
  if (previewed_ && owner_) {
    entry_ = at_opening_;
    owner_->PreviewEntry(index_, at_opening_);
  }
  EndDialog(IDCANCEL);
}
