/*
 * Shows a window of twenty check boxes onto a longer list of switches, with top_ as the index of
 * the first one shown. Bar and wheel messages end in ScrollTo, which limits the new index and has
 * FillPage rewrite the boxes. Clicks go straight into the caller's list, before OK or Cancel is
 * known, so the caller must act on the dialog's answer. The list has to be set before the dialog
 * runs, because the page is laid out once at the start.
 */
#include "modules/basis/dialogs/tobrin_nutrient_dlg.h"

#include <algorithm>

#include "framework/ansi_literal.h"
#include "gui_display/scroll_bar.h"
#include "modules/basis/basis_esser.h"
#include "modules/basis/object_container.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "zentor/zentor.h"

namespace {

// One less than the number of boxes, so a full page down moves the last nutrient shown to the
// first box.
constexpr int kPageStep = 19;

}  // namespace

CTobrinNutrientDlg::CTobrinNutrientDlg(CWnd* parent, SHORT /*age*/, LONG /*group_code*/) : CDialog(kTemplate, parent) {}

BOOL CTobrinNutrientDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  KAPushPARADOXWnd(m_hWnd);
  pushed_ = true;
  controls_.SetText(IDCANCEL, T(2900001));
  controls_.SetText(kHelp, T(2900025));
  SetWindowText("Stoffe die bei der Tobrin-Analyse angezeigt werden:");
  SetupPage();
  return TRUE;
}

// pushed_ keeps the pop paired with the push in OnInitDialog, also if the window goes before that
// push was made.
void CTobrinNutrientDlg::OnDestroy() {
  if (pushed_) KAPopPARADOXWnd();
  pushed_ = false;
  CDialog::OnDestroy();
}

void CTobrinNutrientDlg::SetupPage() {
  top_ = 0;
  // With 25 nutrients this is 5; with 12 it is -8, and the bar is disabled.
  largest_top_ = Count() - kBoxes;
  for (int box = std::max(Count(), 0); box < kBoxes; ++box) controls_.Show(kFirstBox + box, false);
  const HWND bar = ::GetDlgItem(m_hWnd, kScrollBar);
  if (largest_top_ <= 0) {
    ::EnableScrollBar(bar, SB_CTL, ESB_DISABLE_BOTH);
  } else {
    ::SetScrollRange(bar, SB_CTL, 0, largest_top_, TRUE);
    ::SetScrollPos(bar, SB_CTL, 0, TRUE);
  }
  FillPage();
}

void CTobrinNutrientDlg::FillPage() {
  if (!switches_ || top_ < 0 || top_ > std::max(largest_top_, 0)) return;
  const int shown = std::min(Count(), kBoxes);
  for (int box = 0; box < shown; ++box) {
    // A reference into the caller's list, so the state forced below for a fixed nutrient is stored
    // there as well.
    TobrinSwitch& item = (*switches_)[static_cast<size_t>(top_ + box)];
    const int id = kFirstBox + box;
    CString text;
    text.Format("%d ", top_ + box + 1);
    controls_.SetText(id, text + KNutNameLong(KNutMakeId(item.code)));
    const bool switchable = IsTobrinSwitchable(item.code);
    // The analysis's own nutrients are always part of it.
    if (!switchable) item.state = TobrinSwitch::kShown;
    controls_.Enable(id, switchable);
    controls_.SetChecked(id, item.state == TobrinSwitch::kShown);
  }
}

void CTobrinNutrientDlg::ScrollTo(int top) {
  // std::clamp needs an upper bound not below the lower one, hence the max for short lists.
  top = std::clamp(top, 0, std::max(largest_top_, 0));
  if (top == top_) return;
  top_ = top;
  FillPage();
  ::SetScrollPos(::GetDlgItem(m_hWnd, kScrollBar), SB_CTL, top_, TRUE);
}

void CTobrinNutrientDlg::OnVScroll(UINT code, UINT position, HWND scroll_bar) {
  switch (code) {
    case SB_LINEUP:
      ScrollTo(top_ - 1);
      break;
    case SB_LINEDOWN:
      ScrollTo(top_ + 1);
      break;
    case SB_PAGEUP:
      ScrollTo(top_ - kPageStep);
      break;
    case SB_PAGEDOWN:
      ScrollTo(top_ + kPageStep);
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      ScrollTo(static_cast<int>(position));
      break;
    default:
      CDialog::OnVScroll(code, position, scroll_bar);
      break;
  }
}

BOOL CTobrinNutrientDlg::OnMouseWheel(UINT flags, short delta, CPoint point) {
  if (delta == 0) return CDialog::OnMouseWheel(flags, delta, point);
  // Moves one line per message, whatever the size of delta.
  ScrollTo(delta < 0 ? top_ + 1 : top_ - 1);
  return TRUE;
}

BOOL CTobrinNutrientDlg::OnCommand(WPARAM wparam, LPARAM lparam) {
  const int id = LOWORD(wparam);
  if (HIWORD(wparam) == BN_CLICKED) {
    if (id >= kFirstBox && id < kFirstBox + kBoxes) {
      // With top_ at 5, box 1070 stands for index 7. The box has already toggled itself, so its
      // check mark is the new state.
      const int index = top_ + id - kFirstBox;
      if (switches_ && index < Count())
        (*switches_)[static_cast<size_t>(index)].state =
            controls_.IsChecked(id) ? TobrinSwitch::kShown : TobrinSwitch::kHidden;
      return TRUE;
    }
    if (id == kHelp) {
      ShowHelp();
      return TRUE;
    }
  }
  return CDialog::OnCommand(wparam, lparam);
}

void CTobrinNutrientDlg::ShowHelp() const {
  const CString text(
      "Die neue Tobrin-Analyse bietet die Möglichkeit, weitere Inhaltsstoffe in der Analyse anzuzeigen.\n\n"
      "Die nicht schaltbaren Inhaltsstoffe (grau dargestellt), gehören fest zur Tobrin-Analyse und gehen in die "
      "Berechnung der Tobrin-Gesamtbewertung ein.\n\n"
      "Die zugeschalteten Inhaltsstoffe werden nur angezeigt, sollen auch diese in die Berechnung der "
      "Gesamtbewertung eingehen, kann dies über den Modifier 'Ein/Aus' erreicht werden."_ansi);
  win::ShowMessageBox(m_hWnd, text, "Kurzhilfe zur Tobrin-Analyse", MB_ICONINFORMATION);
}
