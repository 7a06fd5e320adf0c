/*
 * Edits the grid's four colour tables live: background and text for the analysis lines, background
 * and text for the headline levels. The mode flags in state_ pick the table and the checked button
 * picks the entry, which SelectEntry loads into colour_, the sliders and the preview. A slider
 * move goes the other way: it changes one component of colour_, writes the tables back to the grid
 * and has the view repaint. The constructor takes a snapshot before anything changes, and Cancel
 * writes it back. SelectEntry reads the modes through Table(), so a mode must be set before it
 * runs.
 */
#include "plan_colour_dialog.h"

#include <algorithm>
#include <cstdio>

#include "grid/analysis_cells.h"
#include "gui/dc.h"
#include "gui/surface.h"
#include "gui/system_metrics.h"
#include "gui_display/scroll_bar.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

namespace {

constexpr UINT kRecalcHeadlines = 3038;
// The position in this array is also the component number: 0 red, 1 green, 2 blue, the byte order
// of a COLORREF from its low end. kValues has to keep the same order.
constexpr int kBars[] = {CPlanColorDlg::kRed, CPlanColorDlg::kGreen, CPlanColorDlg::kBlue};
constexpr int kValues[] = {CPlanColorDlg::kRedValue, CPlanColorDlg::kGreenValue, CPlanColorDlg::kBlueValue};
// 3078 and 3080 are left out because ShowGroup keeps them hidden. The level buttons need no list,
// as their ids are tested as one range.
constexpr int kAnalysisButtons[] = {3076, 3077, 3079, 3081};

int Component(COLORREF colour, int which) { return static_cast<int>((colour >> (8 * which)) & 0xFF); }

// Clears the component's byte and puts the low eight bits of value there: with which 1 and value
// 10, RGB(180, 180, 180) becomes RGB(180, 10, 180).
COLORREF WithComponent(COLORREF colour, int which, int value) {
  const COLORREF mask = COLORREF{0xFF} << (8 * which);
  return (colour & ~mask) | (static_cast<COLORREF>(value & 0xFF) << (8 * which));
}

// Has to pair each table number with the same table as CountOf does, or colours and counts would
// drift apart in Of and To.
COLORREF* TableOf(MyCug& grid, int table) {
  switch (table) {
    case PlanColourTables::kAnalysisBack:
      return grid.m_headlineList0;
    case PlanColourTables::kAnalysisText:
      return grid.m_headlineList1;
    case PlanColourTables::kLevelBack:
      return grid.m_headlineBack;
    default:
      return grid.m_headlineText;
  }
}

int& CountOf(MyCug& grid, int table) {
  switch (table) {
    case PlanColourTables::kAnalysisBack:
      return grid.m_nHeadlineLists[0];
    case PlanColourTables::kAnalysisText:
      return grid.m_nHeadlineLists[1];
    case PlanColourTables::kLevelBack:
      return grid.m_nHeadlineBack;
    default:
      return grid.m_nHeadlineText;
  }
}

}  // namespace

// ---- the tables ----

PlanColourTables PlanColourTables::Defaults() {
  PlanColourTables tables;
  const CAnalysisColours& analysis = DefaultAnalysisColours();
  for (int i = 0; i < CAnalysisColours::kEntries; ++i) {
    tables.entries[kAnalysisBack][i] = analysis.back[i];
    tables.entries[kAnalysisText][i] = analysis.text[i];
  }
  tables.counts[kAnalysisBack] = tables.counts[kAnalysisText] = CAnalysisColours::kEntries;
  static constexpr COLORREF kLevelBacks[MyCug::kHeadlineLevels] = {
      RGB(180, 180, 180), RGB(192, 255, 192), RGB(0, 220, 120), RGB(0, 255, 0), RGB(255, 98, 98),
      RGB(0, 255, 255),   RGB(255, 255, 0),   RGB(255, 0, 255), RGB(0, 0, 255)};
  for (int i = 0; i < MyCug::kHeadlineLevels; ++i) {
    tables.entries[kLevelBack][i] = kLevelBacks[i];
    tables.entries[kLevelText][i] = RGB(0, 0, 0);
  }
  tables.counts[kLevelBack] = tables.counts[kLevelText] = MyCug::kHeadlineLevels;
  return tables;
}

PlanColourTables PlanColourTables::Of(const MyCug& grid) {
  PlanColourTables tables;
  // The helpers take a non-const grid because To writes through them; here they are used for
  // reading alone.
  auto& source = const_cast<MyCug&>(grid);
  for (int table = 0; table < kTables; ++table) {
    // The count is forced into the table's range because Shown and Set index entries by it. The
    // colours are copied whole, also those past the count, so that To can put the arrays back as
    // they were.
    tables.counts[table] = std::clamp(CountOf(source, table), 0, MyCug::kHeadlineLevels);
    std::copy_n(TableOf(source, table), MyCug::kHeadlineLevels, tables.entries[table]);
  }
  return tables;
}

void PlanColourTables::To(MyCug& grid) const {
  for (int table = 0; table < kTables; ++table) {
    CountOf(grid, table) = counts[table];
    std::copy_n(entries[table], MyCug::kHeadlineLevels, TableOf(grid, table));
  }
}

COLORREF PlanColourTables::Shown(int table, int entry) const {
  if (entry < counts[table]) return entries[table][entry];
  // What the grid falls back on: the analysis defaults, white headlines with black text.
  const CAnalysisColours& analysis = DefaultAnalysisColours();
  switch (table) {
    case kAnalysisBack:
      return entry < CAnalysisColours::kEntries ? analysis.back[entry] : RGB(255, 255, 255);
    case kAnalysisText:
      return entry < CAnalysisColours::kEntries ? analysis.text[entry] : RGB(0, 0, 0);
    case kLevelBack:
      return RGB(255, 255, 255);
    default:
      return RGB(0, 0, 0);
  }
}

void PlanColourTables::Set(int table, int entry, COLORREF colour) {
  if (entry < 0 || entry >= MyCug::kHeadlineLevels) return;
  // Raising the count makes the skipped entries count as set, so they first get the colour they
  // were shown in. With a count of 2 and entry 4, entries 2 and 3 are filled and the count becomes
  // 5. The count must be raised last, as Shown uses it to tell a missing entry.
  for (int i = counts[table]; i < entry; ++i) entries[table][i] = Shown(table, i);
  entries[table][entry] = colour;
  counts[table] = std::max(counts[table], entry + 1);
}

// ---- the dialog ----

CPlanColorDlg::State& CPlanColorDlg::Remembered() {
  // One state for the whole run of the program. The dialog works on its own copy and writes it
  // back on OK and on Cancel.
  static State state;
  return state;
}

CPlanColorDlg::CPlanColorDlg(CWnd* view, MyCug& grid, bool host)
    : CDialog(static_cast<UINT>(kPlanColourTemplate), view),
      view_(view),
      grid_(grid),
      host_(host),
      before_(PlanColourTables::Of(grid)) {}

int CPlanColorDlg::OnCreate() {
  const int result = CDialog::OnCreate();
  if (result == -1) return result;
  // Into the screen's bottom right corner, one caption height lower.
  RECT own{};
  GetWindowRect(&own);
  // The full-screen metrics give the client area of a maximised window, so the dialog stays clear
  // of the taskbar: a width of 1920 and a dialog 400 wide give x = 1520.
  const int x = ::GetSystemMetrics(SM_CXFULLSCREEN) - (own.right - own.left);
  const int y = ::GetSystemMetrics(SM_CYFULLSCREEN) - (own.bottom - own.top) + ::GetSystemMetrics(SM_CYCAPTION);
  ::SetWindowPos(m_hWnd, 0, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return result;
}

BOOL CPlanColorDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(T(3200001));
  static constexpr struct {
    int id;
    LONG text;
  } kTexts[] = {{kLevels, 3200005},   {kAnalysis, 3200006}, {kBack, 3200003}, {kText, 3200004},
                {3076, 3200011},      {3077, 3200007},      {3079, 3200010},  {3081, 3200008},
                {3080, 3200009},      {1018, 3200012},      {1019, 3200013},  {1020, 3200014},
                {kDefaults, 3200002}, {kLoad, 3200015},     {kSave, 3200016}, {kPrinterColours, 3200017},
                {IDOK, 5129000},      {IDCANCEL, 5129001},  {kHelp, 5129002}};
  for (const auto& text : kTexts) SetDlgItemText(text.id, T(text.text));
  // Level captions follow the ids: button 3082 takes text 3200021, button 3089 text 3200028.
  for (int button = kFirstLevel; button <= kLastLevel; ++button)
    SetDlgItemText(button, T(3200021 + (button - kFirstLevel)));
  ShowGroup(kFirstAnalysis, kLastAnalysis, false);
  for (const int bar : kBars) ::SetScrollRange(::GetDlgItem(m_hWnd, bar), SB_CTL, 0, 255, FALSE);
  // The remembered state has to be in place before the two mode setters run, as both end in
  // SelectEntry, which reads the buttons and modes from it.
  state_ = Remembered();
  CheckDlgButton(state_.analysis_button, BST_CHECKED);
  CheckDlgButton(state_.level_button, BST_CHECKED);
  SetTextMode(state_.text_mode);
  SetLevelsMode(state_.levels_mode);
  KTSetDlgHwndForPlan(m_hWnd);
  return TRUE;
}

int CPlanColorDlg::Table() const {
  if (state_.levels_mode) return state_.text_mode ? PlanColourTables::kLevelText : PlanColourTables::kLevelBack;
  return state_.text_mode ? PlanColourTables::kAnalysisText : PlanColourTables::kAnalysisBack;
}

void CPlanColorDlg::ShowGroup(int first, int last, bool on) {
  for (int id = first; id <= last; ++id) {
    const bool hidden_always = id == 3078 || id == 3080;
    ::ShowWindow(::GetDlgItem(m_hWnd, id), on && !hidden_always ? SW_SHOW : SW_HIDE);
  }
}

void CPlanColorDlg::SetTextMode(bool on) {
  // Set before SelectEntry, which looks up the colour in the table this flag selects. The entry
  // stays the same, so the user switches between background and text of one line.
  state_.text_mode = on;
  CheckDlgButton(kText, on ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kBack, on ? BST_UNCHECKED : BST_CHECKED);
  SetDlgItemText(kTableLabel, T(on ? 3200004 : 3200003));
  SelectEntry(state_.levels_mode ? state_.level_button : state_.analysis_button);
}

void CPlanColorDlg::SetLevelsMode(bool on) {
  state_.levels_mode = on;
  CheckDlgButton(kLevels, on ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kAnalysis, on ? BST_UNCHECKED : BST_CHECKED);
  SetDlgItemText(kGroup, T(on ? 3200005 : 3200006));
  ShowGroup(kFirstAnalysis, kLastAnalysis, !on);
  ShowGroup(kFirstLevel, kLastLevel, on);
  // Each group keeps its own chosen button, so switching back and forth returns to the entry last
  // picked there.
  SelectEntry(on ? state_.level_button : state_.analysis_button);
}

void CPlanColorDlg::SelectEntry(int button) {
  const bool level = button >= kFirstLevel && button <= kLastLevel;
  const int first = level ? kFirstLevel : kFirstAnalysis;
  const int last = level ? kLastLevel : kLastAnalysis;
  for (int id = first; id <= last; ++id) CheckDlgButton(id, id == button ? BST_CHECKED : BST_UNCHECKED);
  (level ? state_.level_button : state_.analysis_button) = button;
  // The entry is the button's distance from the first of its group: 3084 is level entry 2, 3079
  // analysis entry 3.
  state_.entry = button - first;
  colour_ = PlanColourTables::Of(grid_).Shown(Table(), state_.entry);
  ShowValues();
  for (int i = 0; i < 3; ++i) ::SetScrollPos(::GetDlgItem(m_hWnd, kBars[i]), SB_CTL, Component(colour_, i), TRUE);
  const RECT preview = PreviewRect();
  ::InvalidateRect(m_hWnd, &preview, FALSE);
}

void CPlanColorDlg::ShowValues() {
  for (int i = 0; i < 3; ++i) {
    char text[16];
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(Component(colour_, i)));
    SetDlgItemText(kValues[i], text);
  }
}

void CPlanColorDlg::RepaintPlan() {
  // SendMessage returns after the view has handled the command, so the plan is up to date when the
  // caller goes on.
  if (view_ && view_->GetSafeHwnd()) view_->SendMessage(WM_COMMAND, kRecalcHeadlines, 0);
}

RECT CPlanColorDlg::PreviewRect() const {
  // The place of the (hidden) preview field in the dialog's client coordinates.
  RECT rect{};
  ::GetWindowRect(::GetDlgItem(m_hWnd, kPreview), &rect);
  ScreenToClient(&rect);
  return rect;
}

void CPlanColorDlg::OnPaint() {
  CPaintDC dc(this);
  const RECT preview = PreviewRect();
  // A black field with the colour laid over all but its outer pixel leaves a one-pixel frame. Both
  // fills together cover the whole rectangle, which is why it can be invalidated without erasing.
  dc.FillSolidRect(&preview, RGB(0, 0, 0));
  const RECT inside{preview.left + 1, preview.top + 1, preview.right - 1, preview.bottom - 1};
  dc.FillSolidRect(&inside, colour_);
}

BOOL CPlanColorDlg::OnCommand(WPARAM wparam, LPARAM lparam) {
  const int id = LOWORD(wparam);
  // Other notifications carry the same control ids and must not be taken for clicks.
  if (HIWORD(wparam) != BN_CLICKED) return CDialog::OnCommand(wparam, lparam);
  if ((id >= kFirstLevel && id <= kLastLevel) ||
      std::find(std::begin(kAnalysisButtons), std::end(kAnalysisButtons), id) != std::end(kAnalysisButtons)) {
    SelectEntry(id);
    return TRUE;
  }
  switch (id) {
    case kText:
    case kBack:
      SetTextMode(id == kText);
      return TRUE;
    case kLevels:
    case kAnalysis:
      SetLevelsMode(id == kLevels);
      return TRUE;
    case kDefaults:
      PlanColourTables::Defaults().To(grid_);
      RepaintPlan();
      // The tables changed behind the dialog, so the current entry is selected again to reload
      // colour_, sliders and numbers; otherwise the next slider move would start from the old
      // colour.
      SelectEntry(state_.levels_mode ? state_.level_button : state_.analysis_button);
      return TRUE;
    case kLoad:
      grid_.LoadHeadlineColors();
      RepaintPlan();
      SelectEntry(state_.levels_mode ? state_.level_button : state_.analysis_button);
      return TRUE;
    case kSave:
      // Stores at once and leaves the dialog open. A later Cancel restores the grid's tables but
      // does not store them again.
      grid_.SaveHeadlineColors();
      return TRUE;
    case kHelp:
      KTAufrufHilfe(m_hWnd, kHelpTopic);
      return TRUE;
    case kPrinterColours:
      win::ShowMessageBox(m_hWnd, "Hier gibt es in Zukunft druckerfreundliche Farben", KTGetProgName(), MB_OK);
      if (host_) KTEnableQuillarWindows(FALSE);
      SetFocus();
      return TRUE;
    default:
      return CDialog::OnCommand(wparam, lparam);
  }
}

void CPlanColorDlg::OnVScroll(UINT code, UINT position, HWND scroll_bar) {
  int which = -1;
  for (int i = 0; i < 3; ++i)
    if (::GetDlgItem(m_hWnd, kBars[i]) == scroll_bar) which = i;
  if (which < 0) return CDialog::OnVScroll(code, position, scroll_bar);
  // Line and page steps start from the bar's own position and stop at the ends: a page down from
  // 240 gives 255, not 272. Thumb messages bring their position along.
  int p = ::GetScrollPos(scroll_bar, SB_CTL);
  switch (code) {
    case SB_LINEUP:
      p = std::max(0, p - 1);
      break;
    case SB_LINEDOWN:
      p = std::min(255, p + 1);
      break;
    case SB_PAGEUP:
      p = std::max(0, p - 32);
      break;
    case SB_PAGEDOWN:
      p = std::min(255, p + 32);
      break;
    case SB_TOP:
      p = 0;
      break;
    case SB_BOTTOM:
      p = 255;
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      p = std::clamp(static_cast<int>(position), 0, 255);
      break;
    default:
      return CDialog::OnVScroll(code, position, scroll_bar);
  }
  ::SetScrollPos(scroll_bar, SB_CTL, p, TRUE);
  ::EnableScrollBar(scroll_bar, SB_CTL, p == 0 ? ESB_DISABLE_UP : p == 255 ? ESB_DISABLE_DOWN : ESB_ENABLE_BOTH);
  colour_ = WithComponent(colour_, which, p);
  // Reads the tables afresh, so changes made by the defaults or load button are kept and one entry
  // alone is replaced.
  PlanColourTables tables = PlanColourTables::Of(grid_);
  tables.Set(Table(), state_.entry, colour_);
  tables.To(grid_);
  const RECT preview = PreviewRect();
  ::InvalidateRect(m_hWnd, &preview, FALSE);
  RepaintPlan();
  ShowValues();
}

void CPlanColorDlg::OnOK() {
  Remembered() = state_;
  grid_.SaveHeadlineColors();
  CDialog::OnOK();
}

void CPlanColorDlg::OnCancel() {
  // The tables go back before the repaint, so that the view draws the old colours. The modes and
  // buttons are remembered even though the colours are dropped.
  before_.To(grid_);
  RepaintPlan();
  Remembered() = state_;
  CDialog::OnCancel();
}
