/*
 * Shows the start, end and step values of the 2D plot and of up to two 3D foods, and on OK writes
 * them into the caller's record. The constructor keeps the opening values, which OnOK compares
 * with the new ones to raise the record's "Given" flags. FirstFood and SecondFood decide which
 * food fills which line, both for showing and for reading back. Without a record the dialog still
 * opens, but fills and stores nothing.
 */
#include "plot/plot_values_dialog.h"

#include <cstdlib>

#include "brunok/plot_values.h"
#include "common/text/string_helpers.h"
#include "tamsil/tamsil.h"

namespace {

constexpr int k2DStart = 4433, k2DEnd = 4435, k2DSteps = 4437;
constexpr int k2DLabels[] = {4432, 4434, 4436};
constexpr int kFirstStart = 4439, kFirstEnd = 4441, kFirstSteps = 4443, kFirstName = 4447;
constexpr int kSecondStart = 4444, kSecondEnd = 4445, kSecondSteps = 4446, kSecondName = 4448;
constexpr int k3DLabels[] = {4438, 4440, 4442};
constexpr int k2DCount = 4451, k3DNotice = 4452, k2DNotice = 4453;

// Settings outside 1 to 255 fall back to the comma.
char DecimalCharacter() {
  const LONG c = KTGetIniDecimalChar();
  return c > 0 && c < 256 ? static_cast<char>(c) : ',';
}

// Compares exactly and only ever raises the flag, so one already set on entry stays set even if
// the value is unchanged now.
void MarkIfChanged(double now, double before, LONG& flag) {
  if (now != before) flag = 1;
}

}  // namespace

CDlgPlotData::CDlgPlotData(CWnd* parent, PlotValues* values)
    : CDialog(static_cast<UINT>(kPlotValuesTemplate), parent), values_(values) {
  if (!values_) return;
  // Copies are needed because OnOK overwrites the record before it compares.
  two_d_ = {values_->Start, values_->End, values_->Steps};
  if (const AOVDZPEFoodstuff* first = FirstFood()) first_ = {first->Start, first->End, first->Steps};
  if (const AOVDZPEFoodstuff* second = SecondFood()) second_ = {second->Start, second->End, second->Steps};
}

// The food in the lower row comes first, whichever of LM1 and LM2 holds it: with LM1 in row 7 and
// LM2 in row 3, LM2 is first. A single food is the first, and SecondFood is then null. On equal
// rows this gives LM2 and SecondFood gives LM1, so the two never coincide. Both need a non-null
// values_.
AOVDZPEFoodstuff* CDlgPlotData::FirstFood() const {
  AOVDZPEFoodstuff* a = values_->LM1;
  AOVDZPEFoodstuff* b = values_->LM2;
  if (a && b) return a->Row < b->Row ? a : b;
  return a ? a : b;
}

AOVDZPEFoodstuff* CDlgPlotData::SecondFood() const {
  AOVDZPEFoodstuff* a = values_->LM1;
  AOVDZPEFoodstuff* b = values_->LM2;
  if (!a || !b) return nullptr;
  return a->Row < b->Row ? b : a;
}

// Names belong to the slots LM1 and LM2, not to the row order, hence the comparison by pointer.
const CString& CDlgPlotData::NameOf(const AOVDZPEFoodstuff* food) const {
  return food == values_->LM1 ? values_->Name1 : values_->Name2;
}

void CDlgPlotData::ShowNumber(int id, double value) {
  // The configured decimal character, so that what is shown reads back as it stands.
  CString text = DoubleToString(value);
  text.Replace('.', DecimalCharacter());
  SetDlgItemText(id, text);
}

// Accepts comma and point alike. atof stops at the first character it cannot use, so an empty
// field gives 0 and "2,5 g" gives 2.5.
double CDlgPlotData::ReadNumber(int id) const {
  CString number;
  GetDlgItemText(id, number);
  number.Replace(',', '.');
  return std::atof(number);
}

void CDlgPlotData::Show(std::initializer_list<int> ids, bool on) {
  for (const int id : ids) ::ShowWindow(::GetDlgItem(m_hWnd, id), on ? SW_SHOW : SW_HIDE);
}

BOOL CDlgPlotData::OnInitDialog() {
  CDialog::OnInitDialog();
  if (!values_) return TRUE;
  const AOVDZPEFoodstuff* first = FirstFood();
  const AOVDZPEFoodstuff* second = SecondFood();
  if (first) {
    ShowNumber(kFirstStart, first->Start);
    ShowNumber(kFirstEnd, first->End);
    ShowNumber(kFirstSteps, first->Steps);
    SetDlgItemText(kFirstName, NameOf(first));
  }
  if (second) {
    ShowNumber(kSecondStart, second->Start);
    ShowNumber(kSecondEnd, second->End);
    ShowNumber(kSecondSteps, second->Steps);
    SetDlgItemText(kSecondName, NameOf(second));
  }
  Show({kSecondStart, kSecondEnd, kSecondSteps, kSecondName}, second != nullptr);
  Show({kFirstStart, kFirstEnd, kFirstSteps, kFirstName, k3DLabels[0], k3DLabels[1], k3DLabels[2]}, first != nullptr);
  Show({k3DNotice}, first == nullptr);
  if (!first)
    SetDlgItemText(k3DNotice,
                   "F\xFCr den 3D Plot m\xFCssen genau zwei Lebensmittel ausgew\xE4hlt werden.\n\n"
                   "In der Spalte '3D' wurde kein Lebensmittel ausgew\xE4hlt.");
  // Filled even when the 2D fields are hidden below, because OnOK reads them regardless; left
  // empty they would come back as 0 and count as changed.
  ShowNumber(k2DStart, values_->Start);
  ShowNumber(k2DEnd, values_->End);
  ShowNumber(k2DSteps, values_->Steps);
  const bool two_d = values_->Count2D > 0;
  Show({k2DStart, k2DEnd, k2DSteps, k2DLabels[0], k2DLabels[1], k2DLabels[2]}, two_d);
  Show({k2DNotice}, !two_d);
  if (two_d) {
    SetDlgItemText(k2DCount, CString("Anzahl ausgew\xE4hlter Lebensmittel f\xFCr den 2D Plot: ") +
                                 IntToString(static_cast<LONG>(values_->Count2D)));
  } else {
    SetDlgItemText(k2DCount, "Keine Lebensmittel f\xFCr den 2D Plot ausgew\xE4hlt.");
    SetDlgItemText(k2DNotice,
                   "F\xFCr den 2D Plot muss mindestens ein Lebensmittel ausgew\xE4hlt werden.\n\n"
                   "Es gibt keine Beschr\xE4nkung f\xFCr die maximale Anzahl.");
  }
  return TRUE;
}

void CDlgPlotData::OnOK() {
  if (values_) {
    AOVDZPEFoodstuff* first = FirstFood();
    AOVDZPEFoodstuff* second = SecondFood();
    if (first) {
      first->Start = ReadNumber(kFirstStart);
      first->End = ReadNumber(kFirstEnd);
      first->Steps = ReadNumber(kFirstSteps);
    }
    if (first && second) {
      second->Start = ReadNumber(kSecondStart);
      second->End = ReadNumber(kSecondEnd);
      second->Steps = ReadNumber(kSecondSteps);
      // The record already holds the new value here. Opened with a start of 5 and changed to
      // "7,5", the field reads as 7.5, differs from the kept 5 and sets StartGiven to 1.
      MarkIfChanged(first->Start, first_.start, first->StartGiven);
      MarkIfChanged(first->End, first_.end, first->EndGiven);
      MarkIfChanged(first->Steps, first_.steps, first->StepsGiven);
      MarkIfChanged(second->Start, second_.start, second->StartGiven);
      MarkIfChanged(second->End, second_.end, second->EndGiven);
      MarkIfChanged(second->Steps, second_.steps, second->StepsGiven);
    }
    values_->Start = ReadNumber(k2DStart);
    values_->End = ReadNumber(k2DEnd);
    values_->Steps = ReadNumber(k2DSteps);
    MarkIfChanged(values_->Start, two_d_.start, values_->StartGiven);
    MarkIfChanged(values_->End, two_d_.end, values_->EndGiven);
    MarkIfChanged(values_->Steps, two_d_.steps, values_->StepsGiven);
  }
  CDialog::OnOK();
}

// Blocks until the dialog closes; the record is edited in place, so it must outlive the call.
INT_PTR RunPlotValuesDialog(HWND parent, PlotValues* values) {
  CDlgPlotData dialog(CWnd::FromHandle(parent), values);
  return dialog.DoModal();
}
