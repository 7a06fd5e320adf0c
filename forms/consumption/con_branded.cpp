// The consumption form's test buttons of the branded diet line: the form's client prepared by the diet
// library (its diets switched and the minimum and maximum settings applied), the protocol shown anew.

#include "common/arrays/growable_arrays.h"
#include "consumption/branded_switch.h"
#include "consumption/con_form.h"
#include "controls/form_button.h"
#include "forms_dialog_ids.h"
#include "morvax/branded_line.h"

namespace {

// IDC_CON_TEST_RECALC is left out, although OnTestButton gives it the same flag 1 as
// IDC_CON_TEST_ONLY_OPT.
bool AsksForOptimisation(int id) {
  return id == IDC_CON_TEST_ALL_MAX || id == IDC_CON_TEST_SEL_MAX || id == IDC_CON_TEST_ONLY_OPT;
}

}  // namespace

bool ConsumptionForm::IsTestButton(int id) {
  return id == IDC_CON_TEST_ALL_MIN || id == IDC_CON_TEST_ALL_MAX || id == IDC_CON_TEST_SEL_MIN ||
         id == IDC_CON_TEST_SEL_MAX || id == IDC_CON_TEST_RECALC || id == IDC_CON_TEST_ONLY_OPT;
}

LONG ConsumptionForm::ApplySpecialMinMax(LONG first, LONG second) {
  // Read before LoadProtocol shows the protocol anew; the row is selected again only if it still
  // lies within the row count, so -1 selects nothing.
  const int row = list_ ? list_->GetCurrentRow() : -1;
  branded_switch::TakeOver(client_key_);
  const branded_switch::Lists lists = branded_switch::State();
  CFK out(nullptr, 'b');
  const LONG result =
      KDSwitchPrepare(m_hWnd, &client_key_, 0, first, second, &out, lists.c, lists.d, lists.a, lists.b, 0);
  LoadProtocol(nullptr, nullptr, 1);
  if (list_ && row >= 0 && row < list_->GetRowCount()) list_->SelectRow(row);
  RestoreFocus();
  return result;
}

void ConsumptionForm::PrepareNuvessaFirstStep(LONG flag) {
  const int row = list_ ? list_->GetCurrentRow() : -1;
  // Must precede the preparation: for another client it switches the old one back and empties the
  // lists passed below.
  branded_switch::TakeOver(client_key_);
  const branded_switch::Lists lists = branded_switch::State();
  CFK out(nullptr, 'b');
  KDSwitchPrepare(m_hWnd, &client_key_, 1, -1, -1, &out, lists.c, lists.d, lists.a, lists.b, flag);
  LoadProtocol(nullptr, nullptr, 1);
  // A returned key with an ident decides the row; otherwise the earlier row is used, and a
  // negative result selects nothing.
  const int target = out.IsIdentEmpty() || !list_ ? row : list_->FindRowByKey(out);
  if (list_ && target >= 0 && target < list_->GetRowCount()) list_->SelectRow(target);
  RestoreFocus();
}

void ConsumptionForm::OnTestButton(int id) {
  RedrawCurrentRow();
  EnableAllWindows(FALSE);
  // The two ALL buttons pass 1 and 2; the SEL buttons take the first step with flag 0, the
  // remaining two with flag 1.
  if (id == IDC_CON_TEST_ALL_MIN || id == IDC_CON_TEST_ALL_MAX)
    ApplySpecialMinMax(1, 2);
  else
    PrepareNuvessaFirstStep(id == IDC_CON_TEST_RECALC || id == IDC_CON_TEST_ONLY_OPT ? 1 : 0);
  EnableAllWindows(TRUE);
  // Posted, not sent: the call does not wait for the menu dialog to handle the click.
  if (AsksForOptimisation(id) && menu_dialog_ && ::IsWindow(menu_dialog_))
    ::PostMessage(menu_dialog_, WM_COMMAND, MAKEWPARAM(IDC_MENU_OPTIMISATION, BN_CLICKED), 0);
  RestoreFocus();
}
