/*
 * Picks the dialog for a handle's object and runs it modally over a profile and the caller's data.
 * Both paths first see to the profile, then hand the dialog a working state or a list of switches
 * made from it. An unknown handle, a missing profile or a framework exception caught before the
 * dialog gives 0.
 */
#include "modules/basis/dialogs/basis_dialogs.h"

#include <memory>
#include <vector>

#include "framework/exceptions.h"
#include "gui/wnd.h"
#include "modules/basis/dialogs/ind_dlg.h"
#include "modules/basis/dialogs/tobrin_nutrient_dlg.h"
#include "modules/basis/indicator_state.h"
#include "modules/basis/tobrin_switches.h"
#include "tamsil/tamsil.h"

namespace {

// DoModal's negative failure values become 0, the answer for no dialog; IDOK and IDCANCEL pass
// unchanged.
LONG DialogResult(INT_PTR result) { return result < 0 ? 0 : static_cast<LONG>(result); }

LONG IndicatorDialog(CBasisModule& module, CDietObject& object, void* handle, CKDPersonInfo* person, CByteBuffer* data,
                     CKDEsser* profile, HWND parent) {
  std::unique_ptr<CKDEsser> built;
  try {
    if (!profile) {
      // The loader passes no profile to a group only; a modifier's Esser answers a status, not a profile.
      if (object.m_modifier != 0) return 0;
      built.reset(reinterpret_cast<CKDEsser*>(module.Esser(handle, person, data, nullptr)));
      profile = built.get();
    }
    if (!profile) return 0;
    // Needed before the dialog, whose OK and Cancel both publish indicator symbols. StoreVariables
    // below turns them into the profile's stored definitions, after Cancel too.
    profile->CreateSymbolTable();
    CIndikatorState state;
    state.Init(object.m_indicators.get(), person, data, profile);
    LONG result = 0;
    {
      // The inner block destroys the dialog before the variables are stored.
      CIndDlg dialog(state, CWnd::FromHandle(parent));
      result = DialogResult(dialog.DoModal());
    }
    CBasisEsser::StoreVariables(*profile);
    // The profile built here held the dialog's symbols for nothing: the loader builds its own again.
    if (built) J(kBasisTag, "GMO::DoDialog altes globales variablen Problem");
    return result;
  } catch (const CException& error) {
    ReportException(kBasisTag, "DoDialog", &error);
    return 0;
  }
}

LONG TobrinDialog(CBasisModule& module, CDietObject& object, CKDPersonInfo* person, CByteBuffer* data,
                  CKDEsser* profile, HWND parent) {
  LONG result = 0;
  try {
    CKDPersonInfo standard;
    // Prepares the caller's profile in place, with a default person for a null one. This has
    // already happened when the next check gives up for missing data.
    if (profile) module.ProfileBuilder().BuildProfile(object, person ? person : &standard, data, *profile);
    if (!profile || !data || profile->m_definitions.empty()) return 0;
    std::vector<TobrinSwitch> switches = TobrinSwitches(*profile, data);
    CTobrinNutrientDlg dialog(CWnd::FromHandle(parent), person ? person->m_age : SHORT{-1}, profile->m_group);
    dialog.SetSwitches(&switches);
    result = DialogResult(dialog.DoModal());
    // The dialog edits a local list, so leaving it by Cancel writes nothing to data.
    if (result == IDOK) StoreTobrinSwitches(switches, *data);
  } catch (const CException& error) {
    ReportException(kBasisTag, "DoDialog", &error);
  }
  return result;
}

}  // namespace

LONG RunBasisDialog(CBasisModule& module, void* handle, CKDPersonInfo* person, CByteBuffer* data, CKDEsser* profile,
                    HWND parent) {
  CDietObject* object = module.Container().FindObject(handle);
  if (!object) return 0;
  if (object->m_indicators) {
    CKDPersonInfo standard;
    return IndicatorDialog(module, *object, handle, person ? person : &standard, data, profile, parent);
  }
  return TobrinDialog(module, *object, person, data, profile, parent);
}
