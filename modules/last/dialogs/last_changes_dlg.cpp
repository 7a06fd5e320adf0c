/*
 * Lets the user edit fuzzy sets from a list, each as an edited copy beside its base, with sliders,
 * operation buttons or by dragging in the chart. The chart is drawn into a memory bitmap, and
 * OnPaint just copies that bitmap to the window. A change runs through the ranges, the drawing and
 * then the slider, in this order, because the drawing sets the markers and the scale that the
 * slider and the mouse code read. current_ is the selected entry and is negative when there is
 * none, so handlers test it before they touch an entry. OnOK saves the changes and OnCancel leaves
 * without saving, while the display options are written in both cases.
 */
#include "modules/last/dialogs/last_changes_dlg.h"

#include <cmath>
#include <cstring>

#include "common/numbers/format_number.h"
#include "fuzzyset/fuzzyset.h"
#include "gui/surface.h"
#include "gui_display/clipboard.h"
#include "gui_display/cursor.h"
#include "gui_display/input.h"
#include "gui_display/scroll_bar.h"
#include "modules/last/dialogs/last_options_dlg.h"
#include "modules/pool/dialogs/centred.h"
#include "tamsil/tamsil.h"
#include "win/profile.h"
#include "zentor/zentor.h"

namespace {

constexpr const char* kSection = "GMO:Last";
constexpr LONG kDecimalSetting = 0;
constexpr LONG kStartSetting = 10200;
constexpr LONG kHelpTopic = 150;
// Indexed by operation number, which is also the offset of the radio button from kFirstOperation.
constexpr int kOperationTexts[6] = {2900003, 2900004, 2900005, 2900006, 2900007, 2900008};

// A missing key gives the fallback; a value other than "yes", in whatever case, counts as off.
bool Flag(const char* key, bool fallback) {
  char value[16] = {};
  GetPrivateProfileString(kSection, key, fallback ? "yes" : "no", value, sizeof value, KTGetLocalProfileFile());
  return CString(value).CompareNoCase("yes") == 0;
}

void WriteFlag(const char* key, bool on) {
  WritePrivateProfileString(kSection, key, on ? "yes" : "no", KTGetLocalProfileFile());
}

bool IsLimit(const CKDFuzzy& set) { return set.m_kind != kLimitNorm; }

// The fifth value counts only when the set has at least five; with fewer, m_fifth is ignored and 0
// stands for it.
double NullOf(const CKDFuzzy& set) { return set.m_count >= 5 ? set.m_fifth : 0; }

}  // namespace

LastDisplayOptions LastDisplayOptions::Read() {
  LastDisplayOptions options;
  options.crosshairs = Flag("Crosshairs", true);
  options.coordinates = Flag("Coordinates", true);
  options.names = Flag("Name", false);
  options.auto_zoom = Flag("AutoZoom", true);
  options.beam = Flag("Beam", true);
  // The range 2 to 4 matters to RunOptions, which passes digits - 2 as a choice from 0 to 2.
  options.digits = std::clamp(static_cast<int>(GetPrivateProfileInt(kSection, "digits", 3, KTGetLocalProfileFile())), 2, 4);
  return options;
}

void LastDisplayOptions::Write() const {
  WriteFlag("Crosshairs", crosshairs);
  WriteFlag("Coordinates", coordinates);
  WriteFlag("Name", names);
  WriteFlag("AutoZoom", auto_zoom);
  WriteFlag("Beam", beam);
  CString number;
  number.Format("%d", digits);
  WritePrivateProfileString(kSection, "digits", number, KTGetLocalProfileFile());
}

CLastChangesDlg::CLastChangesDlg(int mode, CByteBuffer& data, CKDEsser& profile, CWnd* parent)
    : CDialog(kTemplate, parent), changes_(data, profile, mode), mode_(mode) {
  // Crosshair draws with this pen in XOR mode, so on the white ground the cyan comes out as red
  // (FFFFFF xor 00FFFF is FF0000).
  crosshair_pen_.CreatePen(PS_SOLID, 0, RGB(0, 255, 255));
  char decimal[16] = {};
  KTGetIniString(kDecimalSetting, decimal, sizeof decimal);
  format_.comma = decimal[0] == ',';
  if (format_.comma) format_.quantity.m_decimal = ',';
  options_ = LastDisplayOptions::Read();
  format_.quantity.m_digits = options_.digits;
  beam_ = std::make_unique<COutfit>();
  beam_->LoadWithDefaultBands("fuzzy beam display options");
}

// The bitmap is taken out of the memory DC before it is deleted, since GDI does not delete a
// bitmap that is still selected. Writing the options here stores them after Cancel as well.
CLastChangesDlg::~CLastChangesDlg() {
  if (memory_ && previous_bitmap_) memory_->SelectObject(previous_bitmap_);
  bitmap_.reset();
  memory_.reset();
  DropSymbolTable(changes_.Profile());
  options_.Write();
}

void CLastChangesDlg::SetCaption() {
  CString caption = T(mode_ == 1 ? 2900017 : 2900000);
  if (KTGetAllowLPOperator()) {
    short kind = 0;
    float ignored = 8.0f, p1 = 0, p2 = 0;
    short op = 0;
    FUZZYSET_GetGlobals(&op, &ignored, &kind, &p1, &p2);
    // The number is formatted with a point, which is then replaced by the configured decimal
    // character.
    const auto decimal = [](double value) {
      CString text = FormatNumber(value, 2, 4);
      text.Replace('.', static_cast<char>(KTGetIniDecimalChar()));
      return text;
    };
    // Kinds 0 and 5 share one text, and 1 to 3 pick theirs by offset, so kind 2 gives 15009142.
    // Kind 4 also shows its two parameters; other kinds leave the caption as it is.
    switch (kind) {
      case 0:
      case 5:
        caption += CString(": ") + T(15009139);
        break;
      case 1:
      case 2:
      case 3:
        caption += CString(": ") + T(15009140 + kind);
        break;
      case 4:
        caption += CString(": ") + T(15009144) + " (P1: " + decimal(p1) + ", P2: " + decimal(p2) + ")";
        break;
      default:
        break;
    }
  }
  SetWindowText(caption);
}

BOOL CLastChangesDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  KAPushPARADOXWnd(m_hWnd);
  // Remembered so that OnDestroy pops the window exactly when it was pushed here.
  pushed_ = true;
  CentreOnParent(m_hWnd, m_pParentWnd);
  const HWND frame = ::GetDlgItem(m_hWnd, kChart);
  ::GetWindowRect(frame, &chart_area_);
  ScreenToClient(&chart_area_);
  // The chart paints the frame's place itself.
  ::ShowWindow(frame, SW_HIDE);
  // The size is fixed from here on: the bitmap, the plot and the hit tests all use this rectangle,
  // in client coordinates.
  chart_area_.right -= 1;
  chart_area_.bottom -= 1;
  SetCaption();
  SetDlgItemText(kDelete, T(2900015));
  SetDlgItemText(kInsert, T(2900016));
  SetDlgItemText(IDCANCEL, T(2900001));
  SetDlgItemText(kReset, T(2900002));
  SetDlgItemText(kOptions, T(2900009));
  SetDlgItemText(kCopyPicture, T(2900018));
  SetDlgItemText(kCopyTable, T(2900019));
  SetDlgItemText(kHelp, T(2900025));
  SetDlgItemText(kTypeLabel, T(2900010));
  for (int op = 0; op < 6; ++op) SetDlgItemText(kFirstOperation + op, T(kOperationTexts[op]));
  if (mode_ == 1)
    for (const int id : {kDelete, kInsert, kTypeLabel, kType}) ::ShowWindow(::GetDlgItem(m_hWnd, id), SW_HIDE);
  for (const LONG text : {2900011, 2900012, 2900013})
    SendDlgItemMessage(kType, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(T(text)));
  ::SetScrollRange(::GetDlgItem(m_hWnd, kZoomSlider), SB_CTL, 0, 10, TRUE);
  SetZoomLabel();
  const int tab = 6;
  SendDlgItemMessage(kList, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&tab));
  CClientDC window_dc(this);
  memory_ = std::make_unique<CDC>();
  memory_->CreateCompatibleDC(&window_dc);
  bitmap_ = std::make_unique<CBitmap>();
  // Made from the window's DC, because a new memory DC holds a monochrome bitmap and would pass
  // that format on.
  bitmap_->CreateCompatibleBitmap(&window_dc, chart_area_.Width(), chart_area_.Height());
  previous_bitmap_ = memory_->SelectObject(bitmap_.get());
  ::SetScrollRange(::GetDlgItem(m_hWnd, kNullSlider), SB_CTL, 0, 99, TRUE);
  // The button and the loaded entries must be in place before FillList, which selects an entry and
  // may switch the operation.
  CheckRadioButton(kFirstOperation, kFirstOperation + 5, kFirstOperation + operation_);
  if (load_on_open_) changes_.Load();
  FillList(0, true);
  return TRUE;
}

void CLastChangesDlg::OnDestroy() {
  CDialog::OnDestroy();
  if (pushed_) KAPopPARADOXWnd();
  pushed_ = false;
}

// With start set, the index passed in is ignored: the entry whose base code equals the configured
// start code is chosen, or the first if none matches. An empty list leaves the list box without a
// selection, so SelectEntry sets current_ to -1 and stops.
void CLastChangesDlg::FillList(int index, bool start) {
  SendDlgItemMessage(kList, LB_RESETCONTENT);
  for (int i = 0; i < changes_.Count(); ++i)
    SendDlgItemMessage(kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(changes_.ListText(i).c_str()));
  if (start) {
    index = 0;
    char code[32] = {};
    KTGetIniString(kStartSetting, code, sizeof code);
    for (int i = 0; *code && i < changes_.Count(); ++i)
      if (changes_.Entry(i).base->m_code == code) {
        index = i;
        break;
      }
  }
  SendDlgItemMessage(kList, LB_SETCURSEL, static_cast<WPARAM>(index));
  SelectEntry();
}

// The order of the last steps matters. EnableOperations may change the operation and AutoZoom the
// zoom step, and both feed the ranges; Redraw then sets the markers from which SetOperationRange
// places the slider.
void CLastChangesDlg::SelectEntry() {
  current_ = static_cast<int>(SendDlgItemMessage(kList, LB_GETCURSEL));
  if (current_ < 0 || current_ >= changes_.Count()) return;
  changes_.Select(current_);
  current_code_ = Entry().base->m_code;
  ::EnableWindow(::GetDlgItem(m_hWnd, kReset), Entry().changed);
  const int type = LastSetType(Entry().edited);
  if (type != type_) {
    type_ = type;
    SendDlgItemMessage(kType, CB_SETCURSEL, static_cast<WPARAM>(type_));
  }
  EnableOperations();
  AutoZoom();
  ComputeRanges();
  Redraw();
  SetOperationRange();
  UpdateNullSlider();
}

void CLastChangesDlg::MarkChanged(bool changed) {
  if (current_ < 0 || Entry().changed == changed) return;
  Entry().changed = changed;
  ::EnableWindow(::GetDlgItem(m_hWnd, kReset), changed);
  // A list box cannot change a string in place, so the line is deleted and inserted anew. That
  // loses the selection, which is set again; LB_SETCURSEL sends no LBN_SELCHANGE, so SelectEntry
  // does not run.
  SendDlgItemMessage(kList, LB_DELETESTRING, static_cast<WPARAM>(current_));
  SendDlgItemMessage(kList, LB_INSERTSTRING, static_cast<WPARAM>(current_),
                     reinterpret_cast<LPARAM>(changes_.ListText(current_).c_str()));
  SendDlgItemMessage(kList, LB_SETCURSEL, static_cast<WPARAM>(current_));
}

// Operations 2 to 5 are first enabled, then those that do not fit the set are disabled: 4 and 5
// for a limit, 2 and 3 for a norm whose reference and low are both 0. If the current operation is
// among them, it falls back to 0, which stays available.
void CLastChangesDlg::EnableOperations() {
  for (int id = kFirstOperation + 2; id <= kFirstOperation + 5; ++id) ::EnableWindow(::GetDlgItem(m_hWnd, id), TRUE);
  const CKDFuzzy& set = Entry().edited;
  if (IsLimit(set)) {
    if (operation_ == 4 || operation_ == 5) SetOperation(0);
    ::EnableWindow(::GetDlgItem(m_hWnd, kFirstOperation + 4), FALSE);
    ::EnableWindow(::GetDlgItem(m_hWnd, kFirstOperation + 5), FALSE);
  } else if (set.m_ref == 0 && set.m_low == 0) {
    if (operation_ == 2 || operation_ == 3) SetOperation(0);
    ::EnableWindow(::GetDlgItem(m_hWnd, kFirstOperation + 2), FALSE);
    ::EnableWindow(::GetDlgItem(m_hWnd, kFirstOperation + 3), FALSE);
  }
}

void CLastChangesDlg::SetOperation(int operation) {
  operation_ = operation;
  CheckRadioButton(kFirstOperation, kFirstOperation + 5, kFirstOperation + operation_);
}

// A zoom factor of 1.5 is shown as "150 %". The slider's thumb is set here too, so label and thumb
// stay in step.
void CLastChangesDlg::SetZoomLabel() {
  CString text;
  text.Format("%d %%", static_cast<int>(std::lround(kChartZoom[static_cast<size_t>(zoom_step_)] * 100)));
  SetDlgItemText(kZoomLabel, text);
  ::SetScrollPos(::GetDlgItem(m_hWnd, kZoomSlider), SB_CTL, zoom_step_, TRUE);
}

// Changes the step and its label only; the caller has to compute the ranges and draw afterwards.
void CLastChangesDlg::AutoZoom() {
  if (!options_.auto_zoom) return;
  const int step = AutoZoomStep(Entry().edited, *Entry().base);
  if (step == zoom_step_) return;
  zoom_step_ = step;
  SetZoomLabel();
}

void CLastChangesDlg::ComputeRanges() { ranges_ = RangesOf(Entry().edited, *Entry().base, zoom_step_); }

void CLastChangesDlg::SetOperationRange() {
  // The previous slider state goes in as well, and a disabled slider keeps the scroll range it
  // had.
  slider_ = OperationRangeOf(Entry().edited, operation_, markers_, ranges_.operation, slider_);
  const HWND bar = ::GetDlgItem(m_hWnd, kOperationSlider);
  if (slider_.enabled) ::SetScrollRange(bar, SB_CTL, slider_.minimum, slider_.maximum, TRUE);
  ::EnableWindow(bar, slider_.enabled);
  SetOperationThumb();
}

void CLastChangesDlg::SetOperationThumb() {
  // The inner maximum keeps the upper bound from falling below the lower one, for which std::clamp
  // is undefined.
  const int marker = OperationMarker(Entry().edited, operation_, markers_);
  ::SetScrollPos(::GetDlgItem(m_hWnd, kOperationSlider), SB_CTL,
                 std::clamp(marker, slider_.minimum, std::max(slider_.minimum, slider_.maximum)), TRUE);
}

void CLastChangesDlg::UpdateNullSlider() {
  const CKDFuzzy& set = Entry().edited;
  const HWND bar = ::GetDlgItem(m_hWnd, kNullSlider);
  if (IsLimit(set) || (set.m_ref == 0 && set.m_low == 0)) {
    ::EnableWindow(bar, FALSE);
    return;
  }
  ::SetScrollPos(bar, SB_CTL, 99 - static_cast<int>(NullOf(set) * 100 + 0.5), TRUE);
  ::EnableWindow(bar, TRUE);
}

// Runs when a drag or a scroll has ended, so the scale stays put while the value moves. For a norm
// only operations 0, 1 and 5 go on; a limit does so with any operation. Nothing is drawn if both
// ranges come out the same.
void CLastChangesDlg::CheckRescale() {
  if (!IsLimit(Entry().edited) && operation_ != 0 && operation_ != 1 && operation_ != 5) return;
  const ChartRanges before = ranges_;
  ComputeRanges();
  if (before.visible == ranges_.visible && before.operation == ranges_.operation) return;
  Redraw();
  SetOperationRange();
}

void CLastChangesDlg::DrawChart(CDC& dc) {
  CRect plot(0, 0, chart_area_.Width(), chart_area_.Height());
  if (options_.names) {
    // With names on, 18 pixels at the left and at the bottom are kept free for the titles, which
    // are drawn over the full area.
    plot.left += 18;
    plot.bottom -= 18;
  }
  LastChangeEntry& entry = Entry();
  SetChartCurves(entry.edited, *entry.base);
  const int variants = DrawFuzzyChart(dc, options_.beam ? beam_.get() : nullptr, plot, *entry.base, entry.edited,
                                      markers_, ranges_.operation, ranges_.visible, variant_, format_);
  // The drawing returns a count, kept here as the highest index; with a single variant it is 0 and
  // the button is hidden.
  highest_variant_ = variants - 1;
  if (options_.names) {
    CString name = entry.base->GetPresentationName(entry.base->GetSelectedPresentation());
    if (name.IsEmpty()) name = entry.base->m_code;
    if (mode_ == 0) name += T(2900041);
    DrawChartTitles(dc, CRect(0, 0, chart_area_.Width(), chart_area_.Height()), name);
  }
  ::ShowWindow(::GetDlgItem(m_hWnd, kVariant), highest_variant_ != 0 ? SW_SHOW : SW_HIDE);
}

void CLastChangesDlg::Redraw() {
  if (!memory_ || current_ < 0) return;
  memory_->FillSolidRect(0, 0, chart_area_.Width(), chart_area_.Height(), RGB(255, 255, 255));
  // The fill has wiped the crosshair from the bitmap. Unless its position is forgotten, the next
  // XOR pass would draw the old lines instead of removing them.
  crosshair_ = CPoint(-999, -999);
  DrawChart(*memory_);
  InvalidateRect(&chart_area_, FALSE);
  UpdateWindow();
}

void CLastChangesDlg::OnPaint() {
  CPaintDC dc(this);
  if (memory_)
    dc.BitBlt(chart_area_.left, chart_area_.top, chart_area_.Width(), chart_area_.Height(), memory_.get(), 0, 0,
              SRCCOPY);
}

void CLastChangesDlg::ApplyAt(double b) {
  if (current_ >= 0) ApplyOperationAt(Entry().edited, operation_, b);
}

// Choosing the type already shown does nothing, so it does not mark the entry as changed. The zoom
// step is kept, as AutoZoom is not called here.
void CLastChangesDlg::TypeChanged() {
  const int type = static_cast<int>(SendDlgItemMessage(kType, CB_GETCURSEL));
  if (type < 0 || type == type_) return;
  type_ = type;
  Entry().edited.SetLimitKind(type);
  EnableOperations();
  ComputeRanges();
  Redraw();
  SetOperationRange();
  UpdateNullSlider();
  MarkChanged(true);
}

void CLastChangesDlg::Reset() {
  Entry().edited = *Entry().base;
  // The assignment copied the base's owner too, so the edited set is tied to the dialog's profile
  // again.
  Entry().edited.m_owner = &changes_.Profile();
  if (zoom_step_ != 1) {
    zoom_step_ = 1;
    SetZoomLabel();
  }
  MarkChanged(false);
  type_ = LastSetType(Entry().edited);
  SendDlgItemMessage(kType, CB_SETCURSEL, static_cast<WPARAM>(type_));
  EnableOperations();
  ComputeRanges();
  Redraw();
  SetOperationRange();
  UpdateNullSlider();
}

void CLastChangesDlg::Delete() {
  const int index = static_cast<int>(SendDlgItemMessage(kList, LB_GETCURSEL));
  changes_.UpdateChanged(current_);
  if (!changes_.Remove(index)) {
    ::MessageBeep(MB_ICONHAND);
    return;
  }
  current_ = -1;
  // After the last of three entries (index 2) is removed, index 1 is selected. When none is left
  // the index is -1, which clears the selection.
  FillList(std::min(index, changes_.Count() - 1), false);
}

// Names, beam and digits alter the picture and call for a redraw. The crosshair and the
// coordinates take effect with the next mouse move, automatic zoom with the next selection.
void CLastChangesDlg::RunOptions() {
  CLastOptionsDlg dialog(this);
  dialog.m_crosshairs = options_.crosshairs;
  dialog.m_coordinates = options_.coordinates;
  dialog.m_names = options_.names;
  dialog.m_autoZoom = options_.auto_zoom;
  dialog.m_beam = options_.beam;
  dialog.m_digits = format_.quantity.m_digits - 2;
  dialog.DoModal();
  options_.coordinates = dialog.m_coordinates != 0;
  options_.auto_zoom = dialog.m_autoZoom != 0;
  options_.crosshairs = dialog.m_crosshairs != 0;
  bool redraw = false;
  if ((dialog.m_names != 0) != options_.names) options_.names = dialog.m_names != 0, redraw = true;
  if ((dialog.m_beam != 0) != options_.beam) options_.beam = dialog.m_beam != 0, redraw = true;
  // No choice keeps the digits as they were.
  if (dialog.m_digits >= 0 && dialog.m_digits + 2 != format_.quantity.m_digits) {
    format_.quantity.m_digits = dialog.m_digits + 2;
    options_.digits = format_.quantity.m_digits;
    redraw = true;
  }
  if (redraw) Redraw();
}

void CLastChangesDlg::CopyPicture() {
  EnableWindow(FALSE);
  CBitmap copy;
  // The DC holds the chart bitmap, so the copy gets its colour format.
  copy.CreateCompatibleBitmap(memory_.get(), chart_area_.Width(), chart_area_.Height());
  CDC copy_dc;
  copy_dc.CreateCompatibleDC(memory_.get());
  CBitmap* old = copy_dc.SelectObject(&copy);
  copy_dc.BitBlt(0, 0, chart_area_.Width(), chart_area_.Height(), memory_.get(), 0, 0, SRCCOPY);
  copy_dc.SelectObject(old);
  if (::OpenClipboard(m_hWnd)) {
    ::EmptyClipboard();
    ::SetClipboardData(CF_BITMAP, reinterpret_cast<HANDLE>(static_cast<HBITMAP>(copy)));
    ::CloseClipboard();
  }
  EnableWindow(TRUE);
}

void CLastChangesDlg::CopyTable() {
  EnableWindow(FALSE);
  const CString table = BuildCurveTable(*Entry().base, Entry().edited, ranges_.visible, 1000);
  // The clipboard needs movable memory, and CF_TEXT ends with a zero byte, hence the extra one.
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, static_cast<std::size_t>(table.GetLength()) + 1);
  if (block) {
    std::memcpy(::GlobalLock(block), table.c_str(), static_cast<std::size_t>(table.GetLength()) + 1);
    ::GlobalUnlock(block);
    // Once SetClipboardData succeeds the block belongs to the system and must not be freed; if it
    // fails, or the clipboard does not open, the block is still ours.
    bool taken = false;
    if (::OpenClipboard(m_hWnd)) {
      ::EmptyClipboard();
      taken = ::SetClipboardData(CF_TEXT, reinterpret_cast<HANDLE>(block)) != nullptr;
      ::CloseClipboard();
    }
    if (!taken) ::GlobalFree(block);
  }
  EnableWindow(TRUE);
}

BOOL CLastChangesDlg::OnCommand(WPARAM wparam, LPARAM lparam) {
  const int id = LOWORD(wparam), code = HIWORD(wparam);
  // A stored block may have taken every set away: then only the buttons without an entry work.
  const bool needs_entry = id != IDOK && id != IDCANCEL && id != kOptions && id != kHelp && id != kInsert;
  if (current_ < 0 && needs_entry && id != kList) return TRUE;
  if (id >= kFirstOperation && id <= kFirstOperation + 5 && code == BN_CLICKED) {
    operation_ = id - kFirstOperation;
    ComputeRanges();
    SetOperationRange();
    return TRUE;
  }
  if (id == kList && code == LBN_SELCHANGE) {
    // Has to come before SelectEntry, which moves current_ away from the entry being left.
    changes_.UpdateChanged(current_);
    SelectEntry();
    return TRUE;
  }
  if (id == kType && code == CBN_SELENDOK) {
    TypeChanged();
    return TRUE;
  }
  if (code != BN_CLICKED) return CDialog::OnCommand(wparam, lparam);
  switch (id) {
    case kReset:
      Reset();
      return TRUE;
    case kDelete:
      Delete();
      return TRUE;
    case kInsert:
      KAMsgInfo(T(mode_ == 1 ? 2900017 : 2900000), T(2903111));
      return TRUE;
    case kOptions:
      RunOptions();
      return TRUE;
    case kCopyPicture:
      CopyPicture();
      return TRUE;
    case kCopyTable:
      CopyTable();
      return TRUE;
    case kHelp:
      KTAufrufHilfe(m_hWnd, kHelpTopic);
      return TRUE;
    case kVariant:
      // The index wraps at both ends: with a highest index of 2, going back from 0 gives 2 and
      // going on from 2 gives 0. shift_ holds the state that OnLButtonUp last took.
      variant_ += shift_ ? -1 : 1;
      if (variant_ < 0) variant_ = highest_variant_;
      if (variant_ > highest_variant_) variant_ = 0;
      Redraw();
      return TRUE;
    default:
      return CDialog::OnCommand(wparam, lparam);
  }
}

// ShowCursor counts its calls, so the flag makes sure that each hiding is matched by one showing.
// It must run before the dialog closes, or the pointer would stay hidden.
void CLastChangesDlg::RestoreCursor() {
  if (cursor_shown_) return;
  ::ReleaseCapture();
  ::ShowCursor(TRUE);
  cursor_shown_ = true;
}

void CLastChangesDlg::OnOK() {
  RestoreCursor();
  // Brings the selected entry's changed state up to date, as no change of selection has done so
  // for it.
  changes_.UpdateChanged(current_);
  changes_.Save();
  EndDialog(IDOK);
}

void CLastChangesDlg::OnCancel() {
  RestoreCursor();
  EndDialog(IDCANCEL);
}

void CLastChangesDlg::OnHScroll(UINT code, UINT position, HWND scroll_bar) {
  const int id = ::GetDlgCtrlID(scroll_bar);
  if (current_ < 0) return CDialog::OnHScroll(code, position, scroll_bar);
  if (id == kZoomSlider) {
    int step = zoom_step_;
    if (code == SB_LINELEFT)
      --step;
    else if (code == SB_LINERIGHT)
      ++step;
    else
      return CDialog::OnHScroll(code, position, scroll_bar);
    // The same limits as the scroll range set in OnInitDialog; zoom_step_ is also the index into
    // kChartZoom.
    step = std::clamp(step, 0, 10);
    if (step == zoom_step_) return;
    zoom_step_ = step;
    SetZoomLabel();
    const ChartRanges before = ranges_;
    ComputeRanges();
    if (before.visible != ranges_.visible || before.operation != ranges_.operation) {
      Redraw();
      SetOperationRange();
    }
    return;
  }
  if (id != kOperationSlider || current_ < 0) return CDialog::OnHScroll(code, position, scroll_bar);
  CKDFuzzy& set = Entry().edited;
  // Kept to tell whether the scroll moved the curve at all; at a limit it may not, and then the
  // entry must not be marked as changed.
  const CKDFuzzy snapshot = set;
  const double moved = MovedValue(set);
  double d = 0;
  switch (code) {
    case SB_LINELEFT:
      d = -slider_.step;
      break;
    case SB_LINERIGHT:
      d = slider_.step;
      break;
    case SB_PAGELEFT:
      d = -slider_.page;
      break;
    case SB_PAGERIGHT:
      d = slider_.page;
      break;
    case SB_THUMBTRACK:
      ApplyAt(slider_.ValueAt(static_cast<int>(position)));
      break;
    // The ranges wait for the end of the scroll, so the scale does not shift under the thumb.
    case SB_ENDSCROLL:
      CheckRescale();
      return;
    default:
      return CDialog::OnHScroll(code, position, scroll_bar);
  }
  // The thumb has set an absolute value above, while arrows and pages give a distance d, which
  // each operation applies in its own way.
  if (code != SB_THUMBTRACK) {
    if (operation_ == 0) {
      set.Shift(d);
    } else if (operation_ == 1) {
      // Scaling takes a factor, so the step is turned into one: from 2 with a step of 0.5 the
      // factor is 2.5 / 2 = 1.25. The target stays at 0.1 or more, and a value that rounds to 0 is
      // not scaled, as it is the divisor.
      const double n = moved + d < 0.1 ? 0.1 : moved + d;
      if (RoundHundredths(moved) != 0) set.Scale(n / moved);
    } else {
      ApplyAt(OperationValue(set, operation_) + d);
    }
  }
  if (SameCurve(set, snapshot)) return;
  Redraw();
  SetOperationThumb();
  MarkChanged(true);
}

void CLastChangesDlg::OnVScroll(UINT code, UINT position, HWND scroll_bar) {
  if (::GetDlgCtrlID(scroll_bar) != kNullSlider || current_ < 0)
    return CDialog::OnVScroll(code, position, scroll_bar);
  CKDFuzzy& set = Entry().edited;
  const double before = NullOf(set);
  double n = before;
  switch (code) {
    case SB_LINEUP:
      n += 0.01;
      break;
    case SB_LINEDOWN:
      n -= 0.01;
      break;
    case SB_PAGEUP:
      n += 0.1;
      break;
    case SB_PAGEDOWN:
      n -= 0.1;
      break;
    case SB_THUMBTRACK:
      // The reverse of UpdateNullSlider: position 74 gives 0.25.
      n = (99 - static_cast<int>(position)) * 0.01;
      break;
    case SB_TOP:
      n = 0.99;
      break;
    case SB_BOTTOM:
      n = 0;
      break;
    default:
      return CDialog::OnVScroll(code, position, scroll_bar);
  }
  n = std::clamp(n, 0.0, 0.99);
  set.m_fifth = n;
  // Repeated steps of 0.01 can leave a tiny remainder instead of 0. Anything below 0.00005
  // therefore counts as none, and the set goes back to four values.
  set.m_count = std::lround(n * 10000) > 0 ? 5 : 4;
  if (set.m_count == 4) set.m_fifth = 0;
  if (NullOf(set) == before) return;
  UpdateNullSlider();
  Redraw();
  MarkChanged(true);
}

void CLastChangesDlg::OnLButtonDown(UINT flags, CPoint point) {
  const CPoint at(point.x - chart_area_.left, point.y - chart_area_.top);
  if (current_ < 0 || !chart_area_.PtInRect(point)) return CDialog::OnLButtonDown(flags, point);
  // A negative result means that the press met no marker. The press only picks the operation; the
  // value changes with the moves that follow.
  const int operation = OperationAtPress(Entry().edited, at.x, markers_);
  if (operation < 0 || operation == operation_) return;
  SetOperation(operation);
  ComputeRanges();
  SetOperationRange();
}

void CLastChangesDlg::OnMouseMove(UINT flags, CPoint point) {
  // The first move message is dropped wherever it points, so a drag takes effect from the second
  // one at the earliest.
  if (first_move_) {
    first_move_ = false;
    return;
  }
  const bool inside = chart_area_.PtInRect(point) != 0;
  const CPoint at(point.x - chart_area_.left, point.y - chart_area_.top);
  if (options_.coordinates && inside && current_ >= 0)
    SetDlgItemText(kCoordinates, FormatChartX(at.x) + " / " + FormatChartY(at.y));
  else
    SetDlgItemText(kCoordinates, "");
  // Only the left button by itself drags; with Shift, Control or another button held the move goes
  // to the base class.
  if ((flags & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON | MK_SHIFT | MK_CONTROL)) == MK_LBUTTON && inside &&
      current_ >= 0) {
    CKDFuzzy& set = Entry().edited;
    const CKDFuzzy snapshot = set;
    // The slider's positions are chart pixels, so the pointer's x can be used as one directly.
    ApplyAt(slider_.ValueAt(at.x));
    if (!SameCurve(set, snapshot)) {
      // Redraw is not called here because it would paint at once. With crosshairs on, Crosshair
      // below adds the lines and paints, so each move shows one finished picture; without them the
      // window is updated here.
      memory_->FillSolidRect(0, 0, chart_area_.Width(), chart_area_.Height(), RGB(255, 255, 255));
      crosshair_ = CPoint(-999, -999);
      DrawChart(*memory_);
      if (!options_.crosshairs) {
        InvalidateRect(&chart_area_, FALSE);
        UpdateWindow();
      }
      SetOperationThumb();
      MarkChanged(true);
    }
  } else {
    CDialog::OnMouseMove(flags, point);
  }
  if (options_.crosshairs) Crosshair(at, inside);
}

void CLastChangesDlg::Crosshair(CPoint at, bool inside) {
  if (!memory_) return;
  const int width = chart_area_.Width(), height = chart_area_.Height();
  CPen* old_pen = memory_->SelectObject(&crosshair_pen_);
  // Drawing the same lines twice in XOR mode restores the pixels, so the old cross is removed
  // without drawing the chart again.
  const int old_mode = memory_->SetROP2(R2_XORPEN);
  const auto draw = [&](CPoint p) {
    memory_->MoveTo(0, p.y);
    memory_->LineTo(width, p.y);
    memory_->MoveTo(p.x, 0);
    memory_->LineTo(p.x, height);
  };
  bool changed = false;
  if (crosshair_.x != -999) draw(crosshair_), changed = true;
  crosshair_ = CPoint(-999, -999);
  if (inside) draw(at), crosshair_ = at, changed = true;
  memory_->SetROP2(old_mode);
  memory_->SelectObject(old_pen);
  // The lines take the place of the pointer. The mouse is captured meanwhile, so that a move out
  // of the chart still arrives here and brings the pointer back.
  if (inside && cursor_shown_) {
    ::ShowCursor(FALSE);
    ::SetCapture(m_hWnd);
    cursor_shown_ = false;
  } else if (!inside) {
    RestoreCursor();
  }
  if (changed) {
    InvalidateRect(&chart_area_, FALSE);
    UpdateWindow();
  }
}

// A release over the chart ends a drag, so this is where the ranges may adapt. Elsewhere the Shift
// state is noted for the variant button.
void CLastChangesDlg::OnLButtonUp(UINT flags, CPoint point) {
  if (chart_area_.PtInRect(point) && current_ >= 0) {
    CheckRescale();
    return;
  }
  shift_ = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
  CDialog::OnLButtonUp(flags, point);
}

CString CLastChangesDlg::FormatChartX(int x) {
  const ChartScale& s = format_.scale;
  // Turns a pixel into an amount: with x0 at 20 and 2 pixels per unit, x = 60 gives 20. Left of
  // the origin the amount is 0, as it is before a scale has been set.
  double amount = s.per_unit > 0 ? (x - s.x0) / s.per_unit : 0;
  if (amount < 0) amount = 0;
  CKDFuzzy& base = *Entry().base;
  // For this code the amount is read 10 higher than the axis position.
  if (base.m_code == "@BMI") amount += 10;
  format_.quantity.m_value = base.GetPresentationValue(amount, base.GetSelectedPresentation(), 0);
  char text[16] = {};
  return format_.quantity.Format(text, sizeof text);
}

CString CLastChangesDlg::FormatChartY(int y) const {
  const ChartScale& s = format_.scale;
  // With y0 at 200 and -160 pixels per fuzzy unit, y = 120 gives 0.5. Points above or below the
  // curve's range are held at 1 or 0.
  const double value = s.per_fuzzy != 0 ? std::clamp((y - s.y0) / s.per_fuzzy, 0.0, 1.0) : 0;
  return FormatFuzzyValue(value, format_.comma);
}
