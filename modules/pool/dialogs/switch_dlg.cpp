/*
 * Shows a movable window of twenty check boxes over a borrowed vector of switches, where box b
 * stands for item top_ + b. SetSwitches has to run before the dialog is initialised, because
 * SetupPage takes the scroll range from the count once. The bar and the wheel both end in
 * ScrollTo, which clamps the position and refills the boxes; a click goes the other way, from the
 * box through OnCommand into the vector.
 */
#include "modules/pool/dialogs/switch_dlg.h"

#include <algorithm>

#include "framework/ansi_literal.h"
#include "gui_display/scroll_bar.h"
#include "modules/pool/logo_nutrients.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "zentor/zentor.h"

namespace {

// One less than the twenty boxes, so a page step keeps one row in view: from top 0 to top 19, item
// 19 moves from the last box to the first.
constexpr int kPageStep = 19;

}  // namespace

CNutrientSwitchDlg::CNutrientSwitchDlg(CWnd* parent) : CDialog(kOnOffTemplate, parent) {}

CNutrientSwitchDlg::CNutrientSwitchDlg(CWnd* parent, SHORT age, LONG group_code)
    : CDialog(kLogoTemplate, parent), logo_(true), age_(age), group_code_(group_code) {}

BOOL CNutrientSwitchDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  KAPushPARADOXWnd(m_hWnd);
  pushed_ = true;
  controls_.SetText(IDCANCEL, T(2900001));
  if (logo_) {
    controls_.SetText(kHelp, T(2900025));
    SetWindowText("Stoffe die beim Hesk-Logo angezeigt werden:");
  } else {
    SetWindowText(T(2100010));
  }
  SetupPage();
  return TRUE;
}

void CNutrientSwitchDlg::OnDestroy() {
  if (pushed_) KAPopPARADOXWnd();
  pushed_ = false;
  CDialog::OnDestroy();
}

void CNutrientSwitchDlg::SetupPage() {
  top_ = 0;
  // With 50 switches the last page starts at 30. With 12 the result is -8: boxes 12 to 19 are
  // hidden and the bar is disabled.
  largest_top_ = Count() - kBoxes;
  for (int box = Count(); box < kBoxes; ++box) controls_.Show(kFirstBox + box, false);
  if (largest_top_ <= 0) {
    ::EnableScrollBar(m_hWnd, SB_VERT, ESB_DISABLE_BOTH);
  } else {
    ::SetScrollRange(m_hWnd, SB_VERT, 0, largest_top_, TRUE);
    ::SetScrollPos(m_hWnd, SB_VERT, 0, TRUE);
  }
  FillPage();
}

void CNutrientSwitchDlg::FillPage() {
  // A short list has a negative largest_top_, so the upper bound is raised to 0 to let its single
  // page through.
  if (!switches_ || top_ < 0 || top_ > std::max(largest_top_, 0)) return;
  const LogoNutrientList logo(age_, group_code_);
  const int shown = std::min(Count(), kBoxes);
  for (int box = 0; box < shown; ++box) {
    const NutrientSwitch& item = (*switches_)[static_cast<size_t>(top_ + box)];
    const int id = kFirstBox + box;
    CString text;
    text.Format("%d ", top_ + box + 1);
    controls_.SetText(id, text + KNutNameLong(item.id));
    if (!logo_) {
      controls_.SetChecked(id, item.state != 0);
      continue;
    }
    // The nutrients the counsellor may not switch always belong to the logo and its evaluation.
    const bool switchable = logo.FindSwitchable(CodeOfId(item.id)) >= 0;
    // The logo list stores the opposite of the on/off list: state 0 means shown. A nutrient that
    // cannot be switched appears checked whatever its state, and its disabled box takes no clicks.
    controls_.SetChecked(id, !switchable || item.state == 0);
    controls_.Enable(id, switchable);
  }
}

void CNutrientSwitchDlg::ScrollTo(int top) {
  // The order of the clamps matters: for a short list the inner min gives a negative value, which
  // the outer max brings back to 0.
  top = std::max(std::min(top, largest_top_), 0);
  if (top == top_) return;
  top_ = top;
  FillPage();
  ::SetScrollPos(m_hWnd, SB_VERT, top_, TRUE);
}

void CNutrientSwitchDlg::OnVScroll(UINT code, UINT position, HWND scroll_bar) {
  switch (code) {
    case SB_LINEUP:
      return ScrollTo(top_ - 1);
    case SB_LINEDOWN:
      return ScrollTo(top_ + 1);
    case SB_PAGEUP:
      return ScrollTo(top_ - kPageStep);
    case SB_PAGEDOWN:
      return ScrollTo(top_ + kPageStep);
    case SB_THUMBTRACK:
      return ScrollTo(static_cast<int>(position));
    default:
      return CDialog::OnVScroll(code, position, scroll_bar);
  }
}

BOOL CNutrientSwitchDlg::OnMouseWheel(UINT flags, short delta, CPoint point) {
  if (delta == 0) return CDialog::OnMouseWheel(flags, delta, point);
  // One wheel message moves one row, whatever the size of delta; a negative delta is a turn
  // towards the user and moves down the list.
  ScrollTo(delta < 0 ? top_ + 1 : top_ - 1);
  return TRUE;
}

BOOL CNutrientSwitchDlg::OnCommand(WPARAM wparam, LPARAM lparam) {
  const int id = LOWORD(wparam);
  if (HIWORD(wparam) == BN_CLICKED && id >= kFirstBox && id < kFirstBox + kBoxes) {
    // The box number alone is not the index: with top_ at 19, the third box writes item 21.
    const int index = top_ + id - kFirstBox;
    if (switches_ && index < Count()) {
      const bool checked = controls_.IsChecked(id);
      (*switches_)[static_cast<size_t>(index)].state = logo_ ? (checked ? 0 : 1) : (checked ? 1 : 0);
    }
    return TRUE;
  }
  if (HIWORD(wparam) == BN_CLICKED && id == kHelp && logo_) {
    const CString text(
        "Das neue Hesk-Logo bietet die Möglichkeit, weitere Inhaltsstoffe in der Analyse anzuzeigen.\n\n"
        "Die nicht schaltbaren Inhaltsstoffe (grau dargestellt), gehören fest zum Hesk-Logo und gehen in die "
        "Berechnung der Hesk-Gesamtbewertung ein.\n\n"
        "Die zugeschalteten Inhaltsstoffe werden nur angezeigt, sollen auch diese in die Berechnung der "
        "Gesamtbewertung eingehen, kann dies über den Modifier 'Ein/Aus' erreicht werden."_ansi);
    win::ShowMessageBox(m_hWnd, text, "Kurzhilfe zum Hesk-Logo", MB_ICONINFORMATION);
    return TRUE;
  }
  return CDialog::OnCommand(wparam, lparam);
}
