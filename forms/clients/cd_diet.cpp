// The client data form's diet form: the selection's description in 1096, its repair when it no longer fits
// the calculation modules, and the diet dialog of the diet model behind 1097.

#include <cstdlib>

#include "clients/cd_form.h"
#include "common/arrays/byte_buffer.h"
#include "forms_dialog_ids.h"
#include "morvax/morvax.h"
#include "tamsil/tamsil.h"

namespace {

constexpr const char* kModule = "Lintra.DLL";
constexpr const char* kDialogFunction = "FuzzyDietDialogbox";
// The diet dialog's answers.
constexpr LONG kAccepted = 1, kCancelled = 2, kNotOpened = 3;

}  // namespace

CString ClientDataForm::GetModuleFolder() {
  char folder[261] = {};
  KTGetAliasPath(":GMO:", folder);
  return folder;
}

// Truncated towards zero, in the units the diet model counts in.
ClientDataForm::DietPerson ClientDataForm::DietPersonValues() const {
  return {static_cast<SHORT>(record_.Sex), record_.AgeMonths, static_cast<LONG>(record_.Height * 100),
          static_cast<LONG>(record_.Weight * 1000), static_cast<LONG>(record_.BodyFat * 10)};
}

CString ClientDataForm::BuildDietText(int mode) {
  const DietPerson person = DietPersonValues();
  BOOL valid = FALSE;
  const CHeapText text(KDFuzzyDietDisp(GetModuleFolder(), record_.Diet, person.sex, person.age, person.height,
                                       person.weight, person.fat, 0, mode, nullptr, &valid));
  diet_selection_valid_ = valid ? 1 : 0;
  return text ? CString(text.get()) : CString();
}

void ClientDataForm::RefreshDietText() { Controls().SetText(IDC_CD_DIET, BuildDietText(diet_display_sign_)); }

int ClientDataForm::MakeDietValid() {
  const DietPerson person = DietPersonValues();
  CString selection = record_.Diet;
  // The model writes the repaired text into the session itself.
  if (!KZFuzzyMakeValidDietSV(GetSafeHwnd(), &key_, person.sex, person.age, person.height, person.weight, &selection))
    return 0;
  record_.Diet = selection;
  Controls().SetText(IDC_CD_DIET, BuildDietText(1));
  return 1;
}

int ClientDataForm::RunDietDialog() {
  const LONG read_only = KTIsKostFormProtected(key_.GetProvider()) ? 0 : 1;
  const DietPerson person = DietPersonValues();
  char* result = nullptr;
  const LONG answer = KDFuzzyDiet(GetModuleFolder(), record_.Diet, &result, person.sex, person.age, person.height,
                                  person.weight, -1, 1, read_only, GetSafeHwnd());
  const CHeapText chosen(result);
  if (answer == kAccepted) {
    const CString text = chosen ? CString(chosen.get()) : CString();
    int changed = 0;
    if (text != record_.Diet) {
      record_.Diet = text;
      record_.DietChanged = 1;
      BrunokClientPutData(&key_, &record_, 2);
      changed = 1;
    }
    Controls().SetText(IDC_CD_DIET, BuildDietText(1));
    return changed;
  }
  if (answer == kCancelled) return 0;
  if (answer == kNotOpened) {
    E0(kModule, kDialogFunction, 2200);
    return 0;
  }
  CString number;
  number.Format("%ld", static_cast<long>(answer));
  E1(kModule, kDialogFunction, 9000001, number);
  return 0;
}

void ClientDataForm::OnDietFormButton() {
  EnableAllWindows(FALSE);
  RunDietDialog();
  EnableAllWindows(TRUE);
}
