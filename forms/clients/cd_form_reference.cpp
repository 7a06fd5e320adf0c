// The client data form's reference person: a double click on the height frame's icon puts the reference
// height and weight for age and sex in, a right double click takes them back out.

#include <string>

#include "brunok/clients.h"
#include "clients/cd_form.h"
#include "clients/cd_form_parts.h"
#include "forms_dialog_ids.h"
#include "framework/ansi_literal.h"
#include "tamsil/tamsil.h"
#include "zentor/zentor.h"

using namespace cd_form;

// ---- Reference height and weight ----

bool ClientDataForm::InHotArea(CPoint point) const {
  // Without the icon no point counts as hot, and the double clicks are left to the base class.
  CWnd* icon = Item(IDC_CD_MEASURES_ICON);
  if (!icon) return false;
  CRect form, rect;
  GetWindowRect(&form);
  icon->GetWindowRect(&rect);
  CPoint at(point.x + form.left, point.y + form.top);
  // The click point is in client coordinates; the icon's rectangle in screen coordinates.
  CPoint origin(0, 0);
  ::ClientToScreen(m_hWnd, &origin);
  at = CPoint(point.x + origin.x, point.y + origin.y);
  // The hot strip begins above the icon and ends before its lower edge. An icon 32 high with its
  // top at 100 gives 100 - 40 = 60 down to 132 - 24 = 108, the lower limit excluded.
  const int top = rect.top - (2 * rect.Height() - 24);
  const int bottom = rect.bottom - 24;
  return at.x >= rect.left && at.x < rect.right && at.y >= top && at.y < bottom;
}

void ClientDataForm::WriteSessionPart() { BrunokClientPutData(&key_, &record_, 2); }

// Stores a newly typed age first, because the lookup works from the record and not from the field.
// The values then go into the record or, without the right to edit, only into a message.
void ClientDataForm::InsertReferenceValues() {
  if (!group_mode_) {
    const CString text = Controls().Text(IDC_CD_AGE);
    SHORT months = record_.AgeMonths;
    // Only a text the user changed since it was shown is an age to store.
    if (text != shown_age_text_ && AgeMonthsFromText(text, &months) && months != record_.AgeMonths) {
      record_.AgeMonths = months;
      record_.AgeMonthsChanged = 1;
      WriteSessionPart();
    }
  }
  // -1 marks a value the lookup did not supply. Height and weight are tested separately, so one
  // can be replaced while the other stays.
  SHORT height = -1;
  LONG weight = -1;
  const LONG sex = group_mode_ ? 2 : record_.Sex;
  // Only completed years count: 431 months give 35.
  const LONG years = record_.AgeMonths / 12;
  KTGetHeskRefHeightWeight(sex, years, &height, &weight);
  if (CheckEditPermission()) {
    // Only the first insertion saves the old values; a second double click would otherwise save
    // the reference values over them.
    if (!reference_inserted_) {
      reference_old_height_ = record_.Height;
      reference_old_weight_ = record_.Weight;
      reference_inserted_ = 1;
    }
    if (height != -1) {
      // The lookup's centimetres become metres, 172 to 1.72; below, its grams become kilograms,
      // 68000 to 68.
      record_.Height = height * 0.01;
      record_.HeightChanged = 1;
      FormatQuantityText(record_.Height, IDC_CD_HEIGHT);
    }
    if (weight != -1) {
      record_.Weight = weight * 0.001;
      record_.WeightChanged = 1;
      FormatQuantityText(record_.Weight, IDC_CD_WEIGHT);
    }
    if (height != -1 || weight != -1) {
      WriteSessionPart();
      FormatQuantityText(record_.Height, IDC_CD_HEIGHT);
      FormatQuantityText(record_.Weight, IDC_CD_WEIGHT);
    }
    Controls().SetText(IDC_CD_BMI, BuildBmiText());
    return;
  }
  // The windows stay disabled while the message is open, so this call needs its counterpart after
  // it.
  EnableAllWindows(FALSE);
  const std::string age = std::to_string(years);
  CString text;
  if (sex == 2)
    text = CString("Die Referenzgröße und das -gewicht für folgendes Alter\n\nAlter: "_ansi) + age.c_str();
  else
    text = CString("Die Referenzgröße und das -gewicht für folgendes Alter und Geschlecht\n\nAlter: "_ansi) +
           age.c_str() + ", Geschlecht: " + (sex != 0 ? "männlich"_ansi : "weiblich");
  text += "\n\nlauten\n\n";
  text += CString("Größe:      "_ansi) + std::to_string(height).c_str() + " cm\n";
  text += CString("Gewicht:     ") + std::to_string(weight / 1000).c_str() + " kg";
  text += CString("\n\nDie Werte können aber nicht eingefügt werden, da der "_ansi) + (sex == 2 ? "Plan" : "Klient") +
          " schreibgeschützt ist."_ansi;
  KAMsgInfo(T(kEditProtectedBox), text);
  EnableAllWindows(TRUE);
}

void ClientDataForm::TakeBackReferenceValues() {
  if (!reference_inserted_) return;
  // Cleared so that the next insertion saves the values standing at that time.
  reference_inserted_ = 0;
  record_.Height = reference_old_height_;
  record_.Weight = reference_old_weight_;
  // Both old values are written back, even if only one had been replaced, so both count as
  // changed.
  record_.HeightChanged = record_.WeightChanged = 1;
  FormatQuantityText(record_.Height, IDC_CD_HEIGHT);
  FormatQuantityText(record_.Weight, IDC_CD_WEIGHT);
  WriteSessionPart();
  Controls().SetText(IDC_CD_BMI, BuildBmiText());
}

void ClientDataForm::OnLButtonDblClk(UINT flags, CPoint point) {
  if (InHotArea(point)) {
    InsertReferenceValues();
    return;
  }
  CDataFormDlg::OnLButtonDblClk(flags, point);
}

void ClientDataForm::OnRButtonDblClk(UINT flags, CPoint point) {
  if (InHotArea(point)) TakeBackReferenceValues();
  CDataFormDlg::OnRButtonDblClk(flags, point);
}
