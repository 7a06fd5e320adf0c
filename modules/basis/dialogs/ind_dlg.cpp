/*
 * Shows one group of indicators at a time in up to ten fixed rows and turns what the user types
 * and ticks into each indicator's value, time, on flag and state. OnCommand sorts notifications by
 * control id and row; the row handlers change the indicator, and PaintBeams then rates the group
 * again, recomputes the total and its grade and invalidates the beam areas, which call back into
 * DrawBeam. Row numbers refer to the page in group_. While busy_ is set, the value handlers ignore
 * notifications that the code's own changes to the controls cause.
 */
#include "modules/basis/dialogs/ind_dlg.h"

#include <algorithm>
#include <cstdlib>

#include "common/numbers/format_number.h"
#include "gui/surface.h"
#include "gui/system_metrics.h"
#include "modules/basis/dialogs/beam_layout.h"
#include "modules/basis/object_container.h"
#include "tamsil/tamsil.h"
#include "zentor/zentor.h"

namespace {

enum RowControl { kCheck = 0, kValue = 1, kUnit = 2, kBeamArea = 3, kTime = 4 };

bool DecimalComma() { return (KTGetIniDecimalChar() & 0xFF) == ','; }

CString NumberText(double value, int decimals) {
  return FormatNumber(value, decimals, 0, DecimalComma() ? UINT{kFormatDecimalComma} : 0u);
}

// The text as a number, its first comma read as the decimal point.
double ReadNumber(CString text) {
  const int comma = text.Find(',');
  if (comma >= 0) text.SetAt(comma, '.');
  return std::atof(text.c_str());
}

// State 1 means a value is there, 0 that the edit was left empty, 2 that the row waits for typing.
// A ticked row without a value is therefore not active and gets no beam.
bool IsActive(const CIndikator& indicator) { return indicator.m_on != 0 && indicator.m_state == 1; }

}  // namespace

// A row's beam area: its frame, and inside it the rating beam that the dialog draws.
class CIndDlg::Beam : public CWnd {
 public:
  Beam(const CIndDlg& dialog, int row) : dialog_(dialog), row_(row) {}

  void OnPaint() override {
    CPaintDC dc(this);
    CRect rect;
    GetClientRect(&rect);
    dc.FillSolidRect(&rect, GetSysColor(COLOR_BTNFACE));
    CBrush black(RGB(0, 0, 0));
    dc.FrameRect(&rect, &black);
    rect.DeflateRect(1, 1);
    dialog_.DrawBeam(row_, &dc, rect);
  }

 private:
  const CIndDlg& dialog_;
  int row_;
};

int CIndDlg::GradeOf(double total) {
  // The float limits are widened for the comparison, so a total equal to the decimal limit can
  // fall on either side: 0.2f lies just above 0.2, which gets grade 0, while 0.9f lies just below
  // 0.9, which gets grade 5.
  constexpr float kThresholds[] = {0.96f, 0.9f, 0.8f, 0.6f, 0.4f, 0.2f};
  int grade = 6;
  for (float threshold : kThresholds) {
    if (total >= static_cast<double>(threshold)) return grade;
    --grade;
  }
  return 0;
}

CIndDlg::CIndDlg(CIndikatorState& state, CWnd* parent) : CDialog(kTemplate, parent), state_(state) {
  // Edits, formats and checks share one numbering: the value at 2 * row, the time right after it,
  // so row 3 owns 6 and 7.
  for (int row = 0; row < kRows; ++row) {
    // Values with up to ten integer digits and nine decimals, relaxation times in whole days.
    formats_[2 * row].SetIntDec(12, 9);
    formats_[2 * row + 1].SetIntDec(4, 0);
  }
}

CIndDlg::~CIndDlg() = default;

void CIndDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  for (int row = 0; row < kRows; ++row) {
    DDX_Control(dx, RowBase(row) + kValue, edits_[2 * row]);
    DDX_Control(dx, RowBase(row) + kTime, edits_[2 * row + 1]);
  }
}

CIndikatorGruppe* CIndDlg::Group() const {
  CIndikatorSet* set = state_.Set();
  if (!set || group_ < 0 || group_ >= static_cast<int>(set->m_groups.size())) return nullptr;
  return set->m_groups[static_cast<size_t>(group_)].get();
}

// Null for a row beyond the group's indicators as well as for a missing group; the handlers rely
// on this to skip unused rows.
CIndikator* CIndDlg::Indicator(int row) const {
  CIndikatorGruppe* group = Group();
  if (!group || row < 0 || row >= static_cast<int>(group->m_indicators.size())) return nullptr;
  return group->m_indicators[static_cast<size_t>(row)].get();
}

BOOL CIndDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  KAPushPARADOXWnd(m_hWnd);
  pushed_ = true;
  for (int row = 0; row < kRows; ++row) {
    beams_[static_cast<size_t>(row)] = std::make_unique<Beam>(*this, row);
    beams_[static_cast<size_t>(row)]->SubclassDlgItem(static_cast<UINT>(RowBase(row) + kBeamArea), this);
    checks_[2 * row] = std::make_unique<CNumberEdit>(&edits_[2 * row], nullptr, NumberInputRule(formats_[2 * row]));
    checks_[2 * row + 1] =
        std::make_unique<CNumberEdit>(&edits_[2 * row + 1], nullptr, NumberInputRule(formats_[2 * row + 1]));
  }
  CIndikatorSet* set = state_.Set();
  const int groups = set ? static_cast<int>(set->m_groups.size()) : 0;
  if (groups == 1) {
    FillRows(0);
    SetWindowText(set->m_groups[0]->m_secondText);
  } else if (groups >= 2 && groups <= CIndikatorSet::kMaxGroups) {
    // The first group's button is set up after the loop, and with a single group no button is
    // shown at all.
    for (int g = 1; g < groups; ++g) {
      controls_.Show(kGroupButtons[static_cast<size_t>(g)], true);
      controls_.SetText(kGroupButtons[static_cast<size_t>(g)], set->m_groups[static_cast<size_t>(g)]->m_name);
    }
    controls_.Show(kGroupButtons[0], true);
    controls_.SetText(kGroupButtons[0], set->m_groups[0]->m_name);
    FillRows(0);
    // Has to follow FillRows, which enables all the group buttons; the disabled one marks the
    // current page.
    controls_.Enable(kGroupButtons[0], false);
    SetWindowText(set->m_groups[0]->m_secondText);
  } else {
    // No groups, or more than there are buttons for: the dialog still opens, with a message and
    // without rows.
    ReportBasisMessage("Fehler: CIndDlg::OnInitDialog");
  }
  group_ = 0;
  controls_.SetText(IDOK, T(5111000));
  controls_.SetText(IDCANCEL, T(5111001));
  controls_.SetText(kCalculate, T(2000101));
  controls_.SetText(1007, T(2000100));
  controls_.SetText(1009, T(2000102));
  controls_.SetText(1056, T(2000103));
  // Stands only until ShowTotal below writes the computed total.
  controls_.SetText(kTotal, "-666");
  for (int grade = 0; grade < kGrades; ++grade)
    icons_[static_cast<size_t>(grade)] = gui::LoadIcon(static_cast<UINT>(kFirstGradeIcon + grade));
  // The groups not on show are rated too, since the total is computed over the state as a whole
  // and must not wait for their pages to be opened.
  for (int g = 0; g < groups; ++g)
    if (g != group_) state_.RateGroup(g);
  state_.RateGroup(group_);
  state_.ComputeTotal();
  ShowTotal();
  // Decided once, on opening: nothing later shows the button again, even when more indicators
  // become active.
  if (state_.CountActive() <= 1) controls_.Show(kCalculate, false);
  return TRUE;
}

void CIndDlg::OnDestroy() {
  // The flag pairs the pop with the push in OnInitDialog, so a window destroyed without that push,
  // or a second call, pops nothing.
  if (pushed_) KAPopPARADOXWnd();
  pushed_ = false;
  CDialog::OnDestroy();
}

void CIndDlg::FillRows(int group) {
  CIndikatorSet* set = state_.Set();
  if (!set || group < 0 || group >= static_cast<int>(set->m_groups.size())) return;
  // Setting an edit's text sends change notifications that OnValueChanged would take for typing.
  // The old flag is restored rather than cleared because SwitchGroup calls this with busy_ already
  // set and still needs it afterwards.
  const bool was_busy = busy_;
  busy_ = true;
  const auto& indicators = set->m_groups[static_cast<size_t>(group)]->m_indicators;
  // Indicators past the tenth have no controls and are left out.
  for (int row = std::min(static_cast<int>(indicators.size()), kRows) - 1; row >= 0; --row) {
    CIndikator& indicator = *indicators[static_cast<size_t>(row)];
    const int base = RowBase(row);
    controls_.Show(base + kCheck, true);
    controls_.SetText(base + kCheck, indicator.m_name);
    controls_.Show(base + kValue, true);
    controls_.Show(base + kUnit, true);
    controls_.SetText(base + kUnit, indicator.m_unit);
    controls_.Show(base + kBeamArea, true);
    controls_.Show(base + kTime, true);
    CString value = NumberText(indicator.m_value, 2);
    CString time = NumberText(indicator.m_time, 0);
    if (indicator.m_valueKind != 0) {
      // A defined value or the body mass index: shown, never typed.
      indicator.m_state = 1;
      controls_.Enable(base + kValue, false);
      controls_.SetChecked(base + kCheck, indicator.m_on != 0);
    } else if (indicator.m_on) {
      indicator.m_state = 1;
      controls_.Enable(base + kValue, true);
      controls_.Enable(base + kCheck, true);
      controls_.SetChecked(base + kCheck, true);
    } else {
      // States 0 and 2 have no value to show, so the row appears empty instead of with a number
      // nobody entered. An indicator that is off but in state 1 keeps its number visible.
      if (indicator.m_state == 0 || indicator.m_state == 2) value = time = "";
      controls_.Enable(base + kValue, true);
      controls_.Enable(base + kCheck, true);
      controls_.SetChecked(base + kCheck, false);
    }
    controls_.SetText(base + kValue, value);
    controls_.SetText(base + kTime, time);
  }
  for (int button : kGroupButtons) controls_.Enable(button, true);
  busy_ = was_busy;
}

// Call it with busy_ set: emptying a value edit would otherwise run OnValueChanged, which switches
// off the indicator of the page being left.
void CIndDlg::HideRows() {
  for (int row = 0; row < kRows; ++row) {
    const int base = RowBase(row);
    controls_.SetText(base + kValue, "");
    controls_.SetText(base + kTime, "");
    for (int offset = kCheck; offset <= kTime; ++offset) controls_.Show(base + offset, false);
    controls_.SetChecked(base + kCheck, false);
  }
}

void CIndDlg::ShowRowTexts(int row, const CIndikator& indicator) {
  controls_.SetText(RowBase(row) + kValue, NumberText(indicator.m_value, 2));
  controls_.SetText(RowBase(row) + kTime, NumberText(indicator.m_time, 0));
}

void CIndDlg::ShowTotal() {
  controls_.SetText(kTotal, NumberText(state_.Total(), 3));
  grade_ = GradeOf(state_.Total());
  ::SendMessage(::GetDlgItem(m_hWnd, kGradeIcon), STM_SETICON, reinterpret_cast<WPARAM>(icons_[grade_]), 0);
}

// Takes over changed entries in a fixed order: ratings of the current group, then the total built
// on them, then its text and icon. With in_paint set it stops there, because invalidating the
// beams from OnPaint would ask for yet another paint.
void CIndDlg::PaintBeams(bool in_paint) {
  state_.RerateGroup(group_);
  state_.ComputeTotal();
  ShowTotal();
  if (in_paint) return;
  // The beam areas paint their beams themselves once invalidated.
  for (int row = kRows - 1; row >= 0; --row)
    if (Indicator(row)) ::InvalidateRect(::GetDlgItem(m_hWnd, RowBase(row) + kBeamArea), nullptr, TRUE);
}

void CIndDlg::DrawBeam(int row, CDC* dc, const RECT& rect) const {
  const CIndikator* indicator = Indicator(row);
  if (!indicator || !IsActive(*indicator)) return;
  // Values of kind 2 are compared after 10 is taken off: 22.04 against a reference of 12 counts as
  // 12.04 and is reached.
  const double compared = indicator->m_valueKind == 2 ? indicator->m_value - 10 : indicator->m_value;
  const BOOL reached = compared >= indicator->m_reference ? TRUE : FALSE;
  const CQuantityOutfit& layout = IndicatorBeamLayout();
  DrawOutfitLine(layout, dc, rect, static_cast<float>(indicator->m_rating), reached, TRUE, layout.m_quantity);
}

void CIndDlg::OnPaint() {
  CDialog::OnPaint();
  PaintBeams(true);
}

void CIndDlg::SwitchGroup(int group) {
  CIndikatorSet* set = state_.Set();
  if (!set || group >= static_cast<int>(set->m_groups.size())) return;
  busy_ = true;
  // Rates the page being left while group_ still names it; group_ moves on only after the new rows
  // are filled.
  state_.RerateGroup(group_);
  HideRows();
  SetWindowText(set->m_groups[static_cast<size_t>(group)]->m_secondText);
  FillRows(group);
  controls_.Enable(kGroupButtons[static_cast<size_t>(group)], false);
  group_ = group;
  state_.RateGroup(group_);
  busy_ = false;
  Invalidate(TRUE);
}

void CIndDlg::ReadValues() {
  // Covers the page on show only. An empty edit reads as 0, and a number written by FillRows comes
  // back with its two decimals.
  for (int row = kRows - 1; row >= 0; --row)
    if (CIndikator* indicator = Indicator(row)) indicator->m_value = ReadNumber(controls_.Text(RowBase(row) + kValue));
}

BOOL CIndDlg::OnCommand(WPARAM wparam, LPARAM lparam) {
  const int id = LOWORD(wparam);
  const UINT code = HIWORD(wparam);
  for (size_t g = 0; g < kGroupButtons.size(); ++g) {
    if (id == kGroupButtons[g] && code == BN_CLICKED) {
      SwitchGroup(static_cast<int>(g));
      return TRUE;
    }
  }
  if (id == kCalculate && code == BN_CLICKED) {
    ReadValues();
    PaintBeams(false);
    return TRUE;
  }
  for (int row = 0; row < kRows; ++row) {
    // The id's distance from the row's first control tells which control it is: 1017 less
    // RowBase(2), 1016, is 1, the value edit. Ids between the rows, such as kTotal, give no offset
    // accepted here.
    const int offset = id - RowBase(row);
    if (offset == kCheck || offset == kValue || offset == kTime) {
      OnRowCommand(row, offset, code);
      return TRUE;
    }
  }
  return CDialog::OnCommand(wparam, lparam);
}

void CIndDlg::OnRowCommand(int row, int offset, UINT code) {
  if (offset == kCheck) {
    if (code == BN_CLICKED) OnCheck(row);
    return;
  }
  // An edit sends EN_UPDATE before EN_CHANGE, so the number check has run by the time
  // OnValueChanged reads the text.
  if (code == EN_UPDATE) {
    OnEditUpdate(row, offset);
    return;
  }
  if (offset == kTime) {
    if (code == EN_SETFOCUS) {
      CNumberFormat& format = formats_[2 * row + 1];
      format.last_text = controls_.Text(RowBase(row) + kTime);
      format.last_caret = format.last_text.GetLength();
    } else if (code == EN_KILLFOCUS && !busy_) {
      // The one place where the dialog takes over a typed time: ReadValues covers the value edits
      // only.
      if (CIndikator* indicator = Indicator(row)) indicator->m_time = ReadNumber(controls_.Text(RowBase(row) + kTime));
    }
    return;
  }
  switch (code) {
    case EN_KILLFOCUS:
      OnValueLeft(row);
      break;
    case EN_SETFOCUS:
      OnValueEntered(row);
      break;
    case EN_CHANGE:
      OnValueChanged(row);
      break;
    default:
      break;
  }
}

void CIndDlg::OnEditUpdate(int row, int offset) {
  const size_t index = static_cast<size_t>(2 * row + (offset == kTime ? 1 : 0));
  // The checks exist only once OnInitDialog has made them; an update arriving earlier is ignored.
  if (checks_[index]) checks_[index]->OnUpdate();
}

void CIndDlg::OnCheck(int row) {
  CIndikator* indicator = Indicator(row);
  if (!indicator) return;
  const int base = RowBase(row);
  if (controls_.IsChecked(base + kCheck)) {
    if (indicator->m_valueKind == 0) {
      controls_.Enable(base + kValue, true);
      controls_.Enable(base + kTime, true);
    }
    indicator->m_on = 1;
    // Unticking keeps value and state, so ticking again brings the old numbers back. Without a
    // value the row is emptied and waits in state 2 for the first character.
    if (indicator->m_state == 1) {
      ShowRowTexts(row, *indicator);
    } else {
      controls_.SetText(base + kValue, "");
      controls_.SetText(base + kTime, "");
      indicator->m_state = 2;
    }
  } else {
    indicator->m_on = 0;
  }
  PaintBeams(false);
}

void CIndDlg::OnValueLeft(int row) {
  CIndikator* indicator = Indicator(row);
  if (busy_ || !indicator) return;
  const CString text = controls_.Text(RowBase(row) + kValue);
  // The state follows the text alone and leaves m_on as it is, so an unticked row with a number
  // gets state 1 and still does not count as active.
  indicator->m_state = text.IsEmpty() ? 0 : 1;
  indicator->m_value = ReadNumber(text);
  PaintBeams(false);
}

void CIndDlg::OnValueEntered(int row) {
  CNumberFormat& format = formats_[2 * row];
  format.last_text = controls_.Text(RowBase(row) + kValue);
  format.last_caret = format.last_text.GetLength();
  CIndikator* indicator = Indicator(row);
  const int base = RowBase(row);
  // Entering a row that is already ticked, or during a page change, only records the text for the
  // number check.
  if (busy_ || !indicator || controls_.IsChecked(base + kCheck)) return;
  // Stepping into an unticked row that still has a value switches it on again. One without a value
  // goes to state 2, so that OnValueChanged switches it on at the first character.
  if (indicator->m_state == 1) {
    controls_.SetChecked(base + kCheck, true);
    controls_.Enable(base + kValue, true);
    controls_.Enable(base + kTime, true);
    indicator->m_on = 1;
    ShowRowTexts(row, *indicator);
    PaintBeams(false);
  } else {
    indicator->m_state = 2;
  }
}

void CIndDlg::OnValueChanged(int row) {
  CIndikator* indicator = Indicator(row);
  if (busy_ || !indicator) return;
  const int base = RowBase(row);
  const CString text = controls_.Text(base + kValue);
  // Emptying the edit switches the indicator off at once, and state 2 lets the next character
  // switch it on again.
  if (text.IsEmpty()) {
    indicator->m_on = 0;
    controls_.SetChecked(base + kCheck, false);
    PaintBeams(false);
    indicator->m_value = 0;
    indicator->m_state = 2;
  } else if (indicator->m_state == 2) {
    controls_.SetChecked(base + kCheck, true);
    controls_.Enable(base + kValue, true);
    controls_.Enable(base + kTime, true);
    // Only the character that leaves state 2 is read here. Typing 1,5 stores 1 at first; 1.5
    // arrives when the focus leaves the edit or when ReadValues runs.
    indicator->m_value = ReadNumber(text);
    indicator->m_on = 1;
    indicator->m_state = 1;
    controls_.SetText(base + kTime, NumberText(indicator->m_time, 0));
  }
}

void CIndDlg::OnOK() {
  // Picks up a value whose edit still has the focus and so has not passed through OnValueLeft. It
  // must come before the entries are stored and published.
  ReadValues();
  state_.StoreMemoryBlock();
  state_.PublishSymbols();
  EndDialog(IDOK);
}

void CIndDlg::OnCancel() {
  // The entries typed so far are dropped before the stored block is loaded, so the published
  // symbols match the stored data and not the abandoned input.
  state_.ResetIndicators();
  state_.LoadMemoryBlock();
  state_.PublishSymbols();
  EndDialog(IDCANCEL);
}
