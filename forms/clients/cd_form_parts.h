#pragma once
// What the client data form's sources share: the controls it makes by kind, its lists and the helpers
// its parts all call.

#include <cstddef>
#include <initializer_list>

#include "library/form_app.h"
#include "library/forms_state.h"
#include "menu/menu_dlg.h"
#include "win/systemtime.h"

namespace cd_form {

inline constexpr int kEdits[] = {1079, 1080, 1081, 1082, 1083, 1084, 1085, 1086, 1087, 1088,
                                 1089, 1090, 1091, 1092, 1096, 1098, 1099, 1104, 1121, 1131,
                                 1147, 1150, 1304, 1306, 1377, 1378, 1388, 1389, 1393, 1394};
inline constexpr int kCombos[] = {1298, 1301, 1307};
inline constexpr int kPickers[] = {1385, 1386};
inline constexpr int kAssignedList = 6001, kFreeList = 6002;
inline constexpr LONG kEditProtectedBox = 9100000;
inline constexpr int kOperatorRadios[] = {4223, 4219, 4220, 4222, 4224, 4221, 4225, 4226};
inline constexpr int kCurveRadios[] = {4227, 4228, 4229, 4230, 4231, 4232};
// The evaluation's controls, shown only with the LP operator allowed.
inline constexpr int kEvaluation[] = {4219, 4220, 4221, 4222, 4223, 4224, 4225, 4226, 4227, 4228, 4229, 4230,
                                      4231, 4232, 1375, 1376, 1377, 1378, 1379, 1380, 1387, 1388, 1391, 1394};

// The icons of the application object, by their index in CFormApp::kIconIds.
inline HICON AppIcon(std::size_t index) {
  return index < TheFormApp().m_hIcons.size() ? TheFormApp().m_hIcons[index] : 0;
}

inline bool Contains(std::initializer_list<int> ids, int id) {
  for (const int i : ids)
    if (i == id) return true;
  return false;
}
template <std::size_t N>
bool Contains(const int (&ids)[N], int id) {
  for (const int i : ids)
    if (i == id) return true;
  return false;
}

// A window strictly inside the form.
inline bool IsInside(HWND form, HWND window) {
  for (HWND w = window; w; w = ::GetParent(w))
    if (w == form) return w != window;
  return false;
}

inline CMenuDlg* MenuObject() { return dynamic_cast<CMenuDlg*>(Forms().menu); }

inline SYSTEMTIME DateOf(LONG day, LONG month, LONG year) {
  SYSTEMTIME time{};
  time.wDay = static_cast<WORD>(day);
  time.wMonth = static_cast<WORD>(month);
  time.wYear = static_cast<WORD>(year);
  return time;
}

}  // namespace cd_form
