// The client data form's diet form: the selection's description in 1096, its repair when it no longer fits
// the calculation modules, the diet dialog of the diet model behind 1097, the age groups of 1301 and the
// standard protocol's choice behind 1100.

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "brunok/clients.h"
#include "clients/cd_form.h"
#include "clients/standard_protocol_choice.h"
#include "common/arrays/byte_buffer.h"
#include "common/arrays/growable_arrays.h"
#include "common/fuzzy/person_info.h"
#include "common/fuzzy/reference_values.h"
#include "consumption/branded_switch.h"
#include "forms_dialog_ids.h"
#include "morvax/morvax.h"
#include "tamsil/tamsil.h"
#include "undo/client_data_steps.h"

namespace {

constexpr const char* kModule = "Lintra.DLL";
constexpr const char* kDialogFunction = "FuzzyDietDialogbox";
// The diet dialog's answers.
constexpr LONG kAccepted = 1, kCancelled = 2, kNotOpened = 3;
constexpr LONG kListAgeGroups = 99;
constexpr int kAgeGroupItemHeight = 16, kAgeGroupWidth = 120;

}  // namespace

// The buffer starts zeroed, so the result is an empty text if nothing is written to it.
CString ClientDataForm::GetModuleFolder() {
  char folder[261] = {};
  KTGetAliasPath(":GMO:", folder);
  return folder;
}

// Truncated towards zero, in the units the diet model counts in.
ClientDataForm::DietPerson ClientDataForm::DietPersonValues() const {
  // A height of 1.75 becomes 175, a weight of 70.1239 becomes 70123 and a body fat of 22.5 becomes
  // 225.
  return {static_cast<SHORT>(record_.Sex), record_.AgeMonths, static_cast<LONG>(record_.Height * 100),
          static_cast<LONG>(record_.Weight * 1000), static_cast<LONG>(record_.BodyFat * 10)};
}

// Besides returning the description, this renews diet_selection_valid_, so refreshing the display
// also updates the validity flag. A null result from the model gives an empty text.
CString ClientDataForm::BuildDietText(int mode) {
  const DietPerson person = DietPersonValues();
  BOOL valid = FALSE;
  const CHeapText text(KDFuzzyDietDisp(GetModuleFolder(), record_.Diet, person.sex, person.age, person.height,
                                       person.weight, person.fat, 0, mode, nullptr, &valid));
  diet_selection_valid_ = valid ? 1 : 0;
  return text ? CString(text.get()) : CString();
}

void ClientDataForm::RefreshDietText() { Controls().SetText(IDC_CD_DIET, BuildDietText(diet_display_sign_)); }

// Returns 0 and leaves the record alone when the model made no repair. The new selection must be
// in record_ before the text is built, because BuildDietText reads it from there.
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

// Returns 1 only when the dialog was accepted with a different selection; cancelling, errors and
// an unchanged selection give 0.
int ClientDataForm::RunDietDialog() {
  const LONG read_only = KTIsKostFormProtected(key_.GetProvider()) ? 0 : 1;
  const DietPerson person = DietPersonValues();
  char* result = nullptr;
  const LONG answer = KDFuzzyDiet(GetModuleFolder(), record_.Diet, &result, person.sex, person.age, person.height,
                                  person.weight, -1, 1, read_only, GetSafeHwnd());
  // Takes over the result before the answer is examined, so every branch below leaves it to the
  // same holder.
  const CHeapText chosen(result);
  if (answer == kAccepted) {
    const CString text = chosen ? CString(chosen.get()) : CString();
    int changed = 0;
    // Accepting the dialog without a change writes nothing to the database, though the description
    // is still rebuilt.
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
  // Any other answer is reported with its number.
  CString number;
  number.Format("%ld", static_cast<long>(answer));
  E1(kModule, kDialogFunction, 9000001, number);
  return 0;
}

void ClientDataForm::OnDietFormButton() {
  EnableAllWindows(FALSE);
  // Read before the dialog, because BuildDietText overwrites the flag when the dialog is accepted.
  const int was_valid = diet_selection_valid_;
  if (RunDietDialog()) {
    // The branded line's switch holds the diets from before: they are no longer the client's.
    if (KTGetHelperFuncs()) ForgetSwitchedClient();
    if (!was_valid) FillAgeGroupList(1);
  }
  EnableAllWindows(TRUE);
}

// Orders by middle age; a missing entry counts as equal to anything.
int ClientDataForm::CompareAgeGroupEntries(const CKDAgeBand* a, const CKDAgeBand* b) {
  if (!a || !b) return 0;
  return a->m_middleAge < b->m_middleAge ? -1 : a->m_middleAge > b->m_middleAge ? 1 : 0;
}

// Rebuilds the age group list for the current selection, or with fill 0 only empties it and
// shrinks it to its closed height.
void ClientDataForm::FillAgeGroupList(int fill) {
  EnableAllWindows(FALSE);
  EnableWindow(FALSE);
  auto* combo = static_cast<CFormCombo*>(controls_[IDC_CD_AGE_GROUP].get());
  combo->ResetContent();
  int count = 0;
  if (fill) {
    CPersonInfo person;
    person.m_sex = record_.SessionSex;
    person.m_age = record_.AgeMonths;
    CPointerArray entries;
    BOOL valid = FALSE;
    // The entries come through the pointer argument: a 32-bit weight cannot carry the array.
    std::free(KDFuzzyDietDisp(GetModuleFolder(), record_.Diet, kSexGV, record_.AgeMonths, 0, 0, 0, 1, kListAgeGroups,
                              &entries, &valid));
    diet_selection_valid_ = valid ? 1 : 0;
    // These pointers refer to entries the model owns, so they are usable only until
    // KDFuzzyDietDispDeleteArray runs below.
    std::vector<const CKDAgeBand*> bands;
    for (int i = 0; i < entries.GetCount(); ++i) bands.push_back(static_cast<const CKDAgeBand*>(entries[i]));
    // Bands with the same middle age keep the order in which the model delivered them.
    std::stable_sort(bands.begin(), bands.end(),
                     [](const CKDAgeBand* a, const CKDAgeBand* b) { return CompareAgeGroupEntries(a, b) < 0; });
    int selected = -1;
    for (const CKDAgeBand* band : bands) {
      combo->InsertString(count, band->m_text ? band->m_text : "");
      combo->SetItemData(count, static_cast<DWORD_PTR>(band->m_middleAge));
      // If several bands match the person, the last one is selected; if none does, the selection
      // stays empty.
      if (GroupProfileOf(*band).Matches(person)) selected = count;
      ++count;
    }
    if (selected >= 0) combo->SetCurSel(selected);
    // The model frees the entries with what it attached to them.
    KDFuzzyDietDispDeleteArray(&entries);
  }
  // Index -1 addresses the combo box's selection field, not an entry in its list.
  combo->SendMessage(CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), kAgeGroupItemHeight);
  const CRect place = Controls().Place(IDC_CD_AGE_GROUP);
  const auto closed = template_sizes_.find(IDC_CD_AGE_GROUP);
  // The template's height is preferred because the control may still have the enlarged height of
  // an earlier fill. With a closed height of 20 and 5 groups the control becomes 100 high.
  const int closed_height = closed != template_sizes_.end() ? closed->second.cy : place.Height();
  Controls().Move(IDC_CD_AGE_GROUP, place.left, place.top, kAgeGroupWidth, closed_height * (fill ? count : 1));
  EnableAllWindows(TRUE);
  EnableWindow(TRUE);
  ::BringWindowToTop(m_hWnd);
  combo->SetEditSel(0, 0);
  combo->Invalidate();
  combo->UpdateWindow();
}

// Lets the user choose a standard protocol, with the form's windows disabled and protocol_choice_
// set for the duration.
void ClientDataForm::OnStandardProtocolButton() {
  if (!edit_permission_) return;
  protocol_choice_ = 1;
  EnableAllWindows(FALSE);
  // A text step still open on some control is closed first, so that the step begun next covers the
  // protocol text alone.
  if (CMyUndRedoStepsCD* steps = FindUndoSteps(); steps && steps->OpenParts().text)
    CloseTextUndo(steps->OpenParts().text->control);
  BeginTextUndo(IDC_CD_PROTOCOL);
  // The choice works with a copy, so it keeps this session's key even if key_ changes meanwhile.
  const CFK key = key_;
  HWND display = Item(IDC_CD_PROTOCOL) ? Item(IDC_CD_PROTOCOL)->GetSafeHwnd() : HWND{};
  ChooseStandardProtocol(GetSafeHwnd(), key, &record_, display);
  CloseTextUndo(IDC_CD_PROTOCOL);
  EnableAllWindows(TRUE);
  protocol_choice_ = 0;
}
