/*
 * Fills labelled edit fields from the local settings file and writes them back on OK. kOwnerFields
 * drives both passes, so a field's label, control and key are changed in one place. Nothing is
 * written before OK.
 */
#include "owner/owner_data_dialog.h"

#include <string>

#include "saveno_dialog_ids.h"
#include "tamsil/tamsil.h"
#include "win/profile.h"

// The street caption is split after \xDF because a hex escape takes in every hex digit that
// follows, and the "e" would be one.
const OwnerField kOwnerFields[7] = {
    {IDC_OWNER_COMPANY_LABEL, "Firma:", IDC_OWNER_COMPANY, "company"},
    {IDC_OWNER_TITLE_LABEL, "Titel:", IDC_OWNER_TITLE, "title"},
    {IDC_OWNER_FIRST_NAME_LABEL, "Vorname:", IDC_OWNER_FIRST_NAME, "surname"},
    {IDC_OWNER_NAME_LABEL, "Name:", IDC_OWNER_NAME, "name"},
    {IDC_OWNER_STREET_LABEL,
     "Stra\xDF"
     "e u. Hausnummer:",
     IDC_OWNER_STREET, "street"},
    {IDC_OWNER_POSTCODE_LABEL, "Postleitzahl:", IDC_OWNER_POSTCODE, "PLZ"},
    {IDC_OWNER_TOWN_LABEL, "Ort:", IDC_OWNER_TOWN, "city"},
};

CDlgOwnerData::CDlgOwnerData(CWnd* parent) : CDialog(static_cast<UINT>(kOwnerDataTemplate), parent) {}

BOOL CDlgOwnerData::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText("Benutzer-, Firmendaten");
  const char* file = KTGetLocalProfileFile();
  for (const OwnerField& field : kOwnerFields) {
    SetDlgItemText(field.label, field.caption);
    char text[kOwnerTextMax + 1] = {};
    GetPrivateProfileString(kOwnerSection, field.key, "", text, sizeof text, file);
    SetDlgItemText(field.edit, text);
  }
  KTSetDlgHwndForPlan(m_hWnd);
  return TRUE;
}

void CDlgOwnerData::OnOK() {
  const char* file = KTGetLocalProfileFile();
  for (const OwnerField& field : kOwnerFields) {
    // An emptied field is stored as an empty text: the key stays, since only a null value would
    // remove it.
    char text[kOwnerTextMax + 1] = {};
    GetDlgItemText(field.edit, text, sizeof text);
    WritePrivateProfileString(kOwnerSection, field.key, text, file);
  }
  CDialog::OnOK();
}
