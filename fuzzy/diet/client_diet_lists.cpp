// A client's diet as hosts without the diet dialog list and change it: the offered groups, the available
// and chosen modifiers as entries, a modifier added or removed and the result written to the client.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "brunok/clients.h"
#include "common/arrays/growable_arrays.h"
#include "common/fuzzy/esser.h"
#include "common/fuzzy/module_records.h"
#include "common/fuzzy/person_info.h"
#include "diet/diet_dialog.h"
#include "diet/module_set.h"
#include "library/module_tag.h"
#include "morvax/branded_line.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"
#include "win/interaction.h"

namespace {

// Only sex, age, height and weight carry over; the other arguments are fixed, so further details
// of the host's person do not reach the dialog.
CKDPersonInfo DialogPerson(const CKDPersonInfo& person) {
  return CKDPersonInfo(person.m_sex, person.m_age, person.m_height, person.m_weight, -1, 1, nullptr);
}

KDDietEntry* EntryOf(const GMOInfoRecord& record) {
  auto* entry = new KDDietEntry;
  entry->m_index = static_cast<LONG>(reinterpret_cast<INT_PTR>(record.m_handle));
  entry->m_index2 = entry->m_index;
  entry->m_sort = record.m_sort;
  entry->m_id = record.m_code;
  entry->m_hasDialog = record.m_hasDialog;
  entry->m_needsProfile = record.m_needsProfile;
  // The length is capped at kGMONameSize, so a name that fills its field without a terminator is
  // not read past the end.
  entry->m_name = CString(record.m_name, static_cast<int>(strnlen(record.m_name, kGMONameSize)));
  return entry;
}

void DeleteEntries(CPointerArray* list) {
  if (!list) return;
  for (int i = 0; i < list->GetCount(); ++i) delete static_cast<KDDietEntry*>((*list)[i]);
  list->RemoveAll();
}

// Turns the dialog's records into entries for the host and frees the records. Entries are
// appended, not replaced, and a null target only frees, so each descriptor list must pass through
// here once.
void TakeDescriptors(CPointerArray& descriptors, CPointerArray* entries) {
  for (int i = 0; i < descriptors.GetCount(); ++i) {
    auto* record = static_cast<GMOInfoRecord*>(descriptors[i]);
    if (entries) entries->Add(EntryOf(*record));
    delete record;
  }
  descriptors.RemoveAll();
}

const KDDietEntry* Entry(const CPointerArray* list, int i) { return static_cast<const KDDietEntry*>(list->GetAt(i)); }

bool Holds(const CPointerArray* list, LONG id) {
  for (int i = 0; list && i < list->GetCount(); ++i)
    if (Entry(list, i)->m_id == id) return true;
  return false;
}

// The conflict of a modifier that no longer fits, shown (traced headless) without stopping the change.
void ReportConflict(const char* tag, LONG position) {
  CString text;
  // The escape ends at the s, which is no hex digit; a letter from a to f there would be taken
  // into it.
  text.Format("(%s) Modifier Index %ld bitte l\xF6sen.", tag, static_cast<long>(position));
  if (KTGetNTSQLSupressMessages())
    J(kMorvaxModule, text);
  else
    win::ShowMessageBox(0, text, "", MB_OK);
}

using Working = std::vector<std::unique_ptr<KDDietEntry>>;

// Makes deep copies, so the working list survives DeleteEntries on the original.
// KDFZSelectDietForCDGroup passes 0 to keep all entries, which relies on no modifier having the id
// 0.
Working CopyOf(const CPointerArray* chosen, LONG without) {
  Working copy;
  for (int i = 0; chosen && i < chosen->GetCount(); ++i)
    if (Entry(chosen, i)->m_id != without) copy.push_back(std::make_unique<KDDietEntry>(*Entry(chosen, i)));
  return copy;
}

// The old entries are deleted, then release hands the copies to the list, and working is left with
// null pointers only. With a null list, working keeps its entries and frees them itself.
void ReplaceChosen(CPointerArray* chosen, Working& working) {
  if (!chosen) return;
  DeleteEntries(chosen);
  for (auto& entry : working) chosen->Add(entry.release());
}

// The dialog's selection saved with the working list's modifiers; the new text replaces the selection.
bool SaveWithDiets(CKDDlg& dialog, const CPointerArray* groups, LONG group_id, const Working& working,
                   CString& selection) {
  std::vector<LONG> ids;
  for (const auto& entry : working) ids.push_back(entry->m_id);
  // The save call gets the address of the pointer and can exchange the block, so the text is
  // copied to the heap with its terminator, and owned takes whatever pointer comes back.
  char* text = static_cast<char*>(std::malloc(static_cast<size_t>(selection.GetLength()) + 1));
  std::memcpy(text, selection.c_str(), static_cast<size_t>(selection.GetLength()) + 1);
  const BOOL saved = dialog.SaveWithDietsNoControls(KDGetGroupIndexFromCode(groups, group_id),
                                                    static_cast<int>(ids.size()), ids.data(), &text);
  const CHeapText owned(text);
  if (saved && owned) selection = owned.get();
  return saved != 0;
}

}  // namespace

MORVAX_API LONG KDGetBaseForGMO(const CKDPersonInfo* person, CKDDlg** dialog, CPointerArray* groups,
                                LONG* default_group) {
  return win::GuardExport(kMorvaxModule, __func__, LONG{0}, [&]() -> LONG {
    if (!person || !dialog) return 0;
    // On entry *dialog must be null or an earlier dialog, because it is deleted. It is set to null
    // at once, so an exception while the new one is built leaves no stale pointer behind.
    delete *dialog;
    *dialog = nullptr;
    auto made = std::make_unique<CKDDlg>(morvax::ModuleSet(), DialogPerson(*person), FALSE, nullptr);
    CPointerArray descriptors;
    made->GetBaseGroups(descriptors);
    // Read before TakeDescriptors, which deletes the records.
    if (default_group && descriptors.GetCount() > 0)
      *default_group = static_cast<const GMOInfoRecord*>(descriptors[0])->m_code;
    // The first group's profile once, which saves the dialog's selection.
    if (descriptors.GetCount() > 0) {
      int failing = -1;
      delete made->GetEsserAndSave(0, &failing);
    }
    TakeDescriptors(descriptors, groups);
    *dialog = made.release();
    // Success returns 0 just as missing arguments do; a host can tell it by *dialog being set.
    return 0;
  });
}

MORVAX_API LONG KDGetGroupIndexFromCode(const CPointerArray* groups, LONG group_id) {
  for (int i = 0; groups && i < groups->GetCount(); ++i)
    if (Entry(groups, i)->m_id == group_id) return i;
  // An unknown id gives 0, the same as a hit on the first group.
  return 0;
}

MORVAX_API void KDGetDietsForCD(const char* selection, LONG group_id, CKDEsser** profile, const CKDPersonInfo* person,
                                CKDDlg* dialog, const CPointerArray* groups, CPointerArray* available,
                                CPointerArray* chosen, LONG* failing) {
  win::GuardExport(kMorvaxModule, __func__, [&] {
    if (!selection || !dialog) return;
    if (profile) {
      delete *profile;
      *profile = nullptr;
    }
    (void)person;  // the dialog was made for the person
    const int position = KDGetGroupIndexFromCode(groups, group_id);
    // The text must be set first: the calls below take no selection of their own and work from the
    // dialog's state.
    dialog->SetSelectionText(selection);
    CPointerArray available_descriptors, chosen_descriptors;
    dialog->GetBaseModifiers(position, available_descriptors, chosen_descriptors);
    // The profile of the client's own group: position 0 would stand for the first group whatever the client has.
    int at = -1;
    CKDEsser* built = dialog->GetEsserAndSave(position, &at);
    // Stays -1 unless GetEsserAndSave sets it; the two exports that change a diet report 0 and
    // above as a conflict.
    if (failing) *failing = at;
    if (profile)
      *profile = built;
    else
      delete built;
    TakeDescriptors(available_descriptors, available);
    // Only chosen is emptied here. available is appended to, so callers that reuse it must clear
    // it first, as the two exports below do.
    DeleteEntries(chosen);
    TakeDescriptors(chosen_descriptors, chosen);
  });
}

MORVAX_API LONG KDClientDataToDB(const CFK* client, const CKDPersonInfo* person, const char* selection, LONG mode) {
  return win::GuardExport(kMorvaxModule, __func__, LONG{0}, [&]() -> LONG {
    if (!client || !person) return 0;
    ClientDataRecord record;
    BrunokClientGetData(client, &record);
    // A salutation the counsellor wrote ("Frau Dr.") stays.
    if (record.Salutation.IsEmpty()) {
      record.Salutation = person->m_sex == kSexFemale ? T(18000001) : person->m_sex == kSexMale ? T(18000000) : "GV";
      record.SalutationChanged = 1;
    }
    record.Sex = person->m_sex;
    record.SexChanged = 1;
    record.AgeMonths = person->m_age;
    record.AgeMonthsChanged = 1;
    // The .0 forces a floating-point division: a height of 172 is stored as 1.72, and below a
    // weight of 68500 as 68.5.
    record.Height = person->m_height / 100.0;
    record.HeightChanged = 1;
    record.Weight = person->m_weight / 1000.0;
    record.WeightChanged = 1;
    // A null selection stores an empty diet.
    record.Diet = selection ? selection : "";
    record.DietChanged = 1;
    return BrunokClientPutData(client, &record, mode);
  });
}

MORVAX_API LONG KDFZSelectDietForCDGroup(const CFK* client, const CKDPersonInfo* person, const CPointerArray* groups,
                                         CPointerArray* available, CPointerArray* chosen, CKDDlg** dialog,
                                         CKDEsser** profile, LONG group_id, LONG modifier, CString* selection) {
  return win::GuardExport(kMorvaxModule, __func__, LONG{0}, [&]() -> LONG {
    // Needs the dialog that KDGetBaseForGMO made; without it nothing happens and 0 is returned.
    if (!client || !person || !dialog || !*dialog || !selection) return 0;
    Working working = CopyOf(chosen, 0);
    const auto by_sort = [](const auto& a, const auto& b) { return a->m_sort < b->m_sort; };
    LONG saved = 0;
    // A modifier that is already chosen is not saved again: the available list and the profile are
    // refreshed and 0 is returned.
    if (Holds(chosen, modifier)) {
      std::stable_sort(working.begin(), working.end(), by_sort);
    } else {
      for (int i = 0; available && i < available->GetCount(); ++i)
        if (Entry(available, i)->m_id == modifier)
          working.push_back(std::make_unique<KDDietEntry>(*Entry(available, i)));
      // The ids are saved in this order; the stable sort keeps entries with equal m_sort in their
      // earlier order, the new one last.
      std::stable_sort(working.begin(), working.end(), by_sort);
      CString changed = *selection;
      // Written only once saved: a failed save leaves the client's diet as it is.
      if (SaveWithDiets(**dialog, groups, group_id, working, changed) && KDClientDataToDB(client, person, changed, 3)) {
        *selection = changed;
        saved = 1;
        ReplaceChosen(chosen, working);
      }
    }
    LONG failing = -1;
    // Cleared only now, because the new entry was copied from this list above.
    DeleteEntries(available);
    // Runs after a failed save too, when *selection still holds the old text. chosen is passed as
    // null, as the refresh would otherwise empty the list that ReplaceChosen has just filled.
    KDGetDietsForCD(*selection, group_id, profile, person, *dialog, groups, available, nullptr, &failing);
    if (failing >= 0) ReportConflict("d", failing);
    return saved;
  });
}

MORVAX_API LONG KDFZRemoveDietForCDGroup(const CFK* client, const CKDPersonInfo* person, const CPointerArray* groups,
                                         CPointerArray* available, CPointerArray* chosen, CKDDlg** dialog,
                                         CKDEsser** profile, LONG group_id, LONG modifier, CString* selection) {
  return win::GuardExport(kMorvaxModule, __func__, LONG{0}, [&]() -> LONG {
    // Here a modifier that is not chosen ends the call before the lists are refreshed, whereas the
    // select export refreshes them in each case that gets past its null checks.
    if (!client || !person || !dialog || !*dialog || !selection || !Holds(chosen, modifier)) return 0;
    Working working = CopyOf(chosen, modifier);
    CString changed = *selection;
    const bool saved = SaveWithDiets(**dialog, groups, group_id, working, changed);
    LONG failing = -1;
    DeleteEntries(available);
    KDGetDietsForCD(saved ? changed.c_str() : selection->c_str(), group_id, profile, person, *dialog, groups, available,
                    nullptr, &failing);
    if (failing >= 0) ReportConflict("c", failing);
    // Written only once saved: a failed save leaves the client's diet as it is.
    if (!saved || !KDClientDataToDB(client, person, changed, 3)) return LONG{0};
    *selection = changed;
    // Comes last, once both the save and the write have succeeded, so a failed removal leaves the
    // modifier in chosen.
    ReplaceChosen(chosen, working);
    return LONG{1};
  });
}

MORVAX_API void KDRemoveGetGOMODataForCFK(CPointerArray* first, CPointerArray* second) {
  win::GuardExport(kMorvaxModule, __func__, [&] {
    DeleteEntries(first);
    DeleteEntries(second);
  });
}

MORVAX_API void KDRemoveDietDlgEsserForCKF(CKDDlg** dialog, CKDEsser** profile) {
  win::GuardExport(kMorvaxModule, __func__, [&] {
    // Both pointers are set to null after deleting, so a second call finds nothing to free.
    if (profile) {
      delete *profile;
      *profile = nullptr;
    }
    if (dialog) {
      delete *dialog;
      *dialog = nullptr;
    }
  });
}
