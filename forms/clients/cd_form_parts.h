/*
 * Groups the form's control ids by kind, so that Contains can decide how an id is treated, for
 * example before a control is cast to a date picker or the focused edit is reported. The other
 * helpers fetch icons and the menu dialog from application-wide state, giving null when there is
 * none, and build dates for the pickers.
 */
#pragma once
// What the client data form's sources share: the controls it makes by kind, its lists and the helpers
// its parts all call.

#include <cstddef>
#include <initializer_list>

#include "clients/cd_lists.h"
#include "clients/cd_radios.h"
#include "forms_dialog_ids.h"
#include "library/form_app.h"
#include "library/forms_state.h"
#include "menu/menu_dlg.h"
#include "win/systemtime.h"

namespace cd_form {

// Order does not matter, but an edit left out here counts as unfocused in FocusedEdit.
inline constexpr int kEdits[] = {IDC_CD_SALUTATION,   IDC_CD_NAME,       IDC_CD_FIRST_NAME,
                                 IDC_CD_STREET,       IDC_CD_POSTCODE,   IDC_CD_TOWN,
                                 IDC_CD_TELEPHONE,    IDC_CD_OCCUPATION, IDC_CD_INSURANCE_NUMBER,
                                 IDC_CD_INSURER,      IDC_CD_AGE,        IDC_CD_HEIGHT,
                                 IDC_CD_WEIGHT,       IDC_CD_BMI,        IDC_CD_DIET,
                                 IDC_CD_SESSION_TEXT, IDC_CD_PROTOCOL,   IDC_CD_PERIOD,
                                 IDC_CD_PERSONS,      IDC_CD_EMAIL,      IDC_CD_BODY_FAT,
                                 IDC_CD_CLIENT_TEXT,  IDC_CD_WEEK_FROM,  IDC_CD_WEEK_TO,
                                 IDC_CD_LP,           IDC_CD_SW3,        IDC_CD_INITIAL_SLOPE,
                                 IDC_CD_MOBILE,       IDC_CD_FAX,        IDC_CD_END_SLOPE};
inline constexpr int kCombos[] = {IDC_CD_INDICATION, IDC_CD_AGE_GROUP, IDC_CD_WEEK_MODE};
// Each id here must be made as a CFormDateTime, because SetPickerFocusColour casts on the strength
// of this list.
inline constexpr int kPickers[] = {IDC_CD_BIRTHDAY, IDC_CD_SESSION_DATE};
inline constexpr LONG kEditProtectedBox = 9100000;

// The icons of the application object, by their index in CFormApp::kIconIds.
inline HICON AppIcon(std::size_t index) {
  // An index past the loaded icons gives a null handle.
  return index < TheFormApp().m_hIcons.size() ? TheFormApp().m_hIcons[index] : 0;
}

inline bool Contains(std::initializer_list<int> ids, int id) {
  for (const int i : ids)
    if (i == id) return true;
  return false;
}
// Takes the arrays above; their length comes from the type, so a plain pointer does not fit.
template <std::size_t N>
bool Contains(const int (&ids)[N], int id) {
  for (const int i : ids)
    if (i == id) return true;
  return false;
}

// Null when no menu is registered or it is of another type.
inline CMenuDlg* MenuObject() { return dynamic_cast<CMenuDlg*>(Forms().menu); }

inline SYSTEMTIME DateOf(LONG day, LONG month, LONG year) {
  // The time of day and the weekday stay 0.
  SYSTEMTIME time{};
  time.wDay = static_cast<WORD>(day);
  time.wMonth = static_cast<WORD>(month);
  time.wYear = static_cast<WORD>(year);
  return time;
}

}  // namespace cd_form
