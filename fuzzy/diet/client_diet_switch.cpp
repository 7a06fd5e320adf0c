// A client's diet data read in one go, and the branded diet line's switch: its modifiers replaced by their
// generic ones before an optimisation, and put back with the line's minimum and maximum marks afterwards.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "brunok/clients.h"
#include "brunok/minmax_rules.h"
#include "common/arrays/growable_arrays.h"
#include "common/fuzzy/esser.h"
#include "common/fuzzy/fuzzy.h"
#include "common/fuzzy/person_info.h"
#include "library/module_tag.h"
#include "morvax/branded_line.h"
#include "morvax/morvax.h"
#include "win/export_guard.h"

namespace {

// Loads a client's stored record into person data, group, diet lists, profile and fuzzy sets, and
// builds on that load the switch between a branded line's modifiers and their replacements. The
// switch reads the client, collects the id pairs, edits the selection, stores it and reads
// everything again, so the minimum and maximum step works on what was saved. The arrays hold
// untyped owning pointers, so the delete helper must match the element type, and a reload empties
// the lists through these helpers first. Dialog and profile are released separately, through
// KDRemoveDietDlgEsserForCKF.
void DeleteEntries(CPointerArray* list) {
  if (!list) return;
  for (int i = 0; i < list->GetCount(); ++i) delete static_cast<KDDietEntry*>((*list)[i]);
  list->RemoveAll();
}

void DeleteFuzzySets(CPointerArray* list) {
  if (!list) return;
  for (int i = 0; i < list->GetCount(); ++i) delete static_cast<CKDFuzzy*>((*list)[i]);
  list->RemoveAll();
}

const KDDietPair* PairAt(const CPointerArray* pairs, int i) { return static_cast<const KDDietPair*>(pairs->GetAt(i)); }

// The database layer's first branded-line step asks the line's tables through these.
void HandOverLookups() {
  // Static because its address is handed over: the table has to outlive this call.
  static const KLBrandedLineLookups lookups{KDGetSBLSFromSI, KDGetALlNuvessaLMList, KDRemoveALlNuvessaLMList,
                                            KDTestForVitaminProduct};
  KLSetBrandedLineLookups(&lookups);
}

}  // namespace

MORVAX_API void KDGetFuzzySetsForClientEsser(const CKDEsser* profile, CPointerArray* list) {
  win::GuardExport(kMorvaxModule, __func__, [&] {
    if (!profile || !list) return;
    std::vector<CKDFuzzy*> sets;
    // Each set is a new object made for the list, to be freed with DeleteFuzzySets. Just the first
    // two characters of the code count: SI and SI7 pass, S7 does not.
    for (const auto& definition : profile->m_definitions)
      if (definition && std::strncmp(definition->m_code.c_str(), "SI", 2) == 0)
        sets.push_back(new CKDFuzzy(*definition));
    // Stable, so sets with an equal m_fifth stay in the profile's order.
    std::stable_sort(sets.begin(), sets.end(),
                     [](const CKDFuzzy* a, const CKDFuzzy* b) { return a->m_fifth < b->m_fifth; });
    for (CKDFuzzy* set : sets) list->Add(set);
  });
}

// A null client, person, dialog or profile, or a record that cannot be read, ends the call before
// any output is written. The lists then keep their old contents, so callers preset their
// variables.
MORVAX_API void KDGetDietDataForCFK(const CFK* client, CKDPersonInfo* person, LONG* group_id, CPointerArray* fuzzy_sets,
                                    CPointerArray* groups, CPointerArray* available, CPointerArray* chosen,
                                    CKDDlg** dialog, CKDEsser** profile, LONG* client_value, CString* selection) {
  win::GuardExport(kMorvaxModule, __func__, [&] {
    if (!client || !person || !dialog || !profile) return;
    ClientDataRecord record;
    if (!BrunokClientGetData(client, &record)) return;
    // Metres and kilograms to whole centimetres and grams: 1.75 m is 175 cm, not 174.
    *person = CKDPersonInfo(record.Sex, record.AgeMonths, static_cast<SHORT>(std::lround(record.Height * 100)),
                            static_cast<LONG>(std::lround(record.Weight * 1000)),
                            static_cast<SHORT>(std::lround(record.BodyFat * 10)), 1, nullptr);
    if (client_value) *client_value = record.PlanningDays;
    // Read anew, the lists start empty.
    DeleteEntries(groups);
    DeleteEntries(available);
    DeleteEntries(chosen);
    DeleteFuzzySets(fuzzy_sets);
    LONG default_group = 0;
    // Has to run before the diet lookup below, because it supplies the dialog used there and the
    // default group.
    KDGetBaseForGMO(person, dialog, groups, &default_group);
    if (selection) *selection = record.Diet;
    // A group code below 1 falls back to the default: code 0 with default group 4 gives group 4.
    LONG group = KDFuzzyGetGroupCode(record.Diet);
    if (group < 1) group = default_group;
    if (group_id) *group_id = group;
    LONG failing = -1;
    KDGetDietsForCD(record.Diet, group, profile, person, *dialog, groups, available, chosen, &failing);
    // A profile that is still null is accepted here: the callee returns at once and fuzzy_sets
    // stays empty.
    if (fuzzy_sets) KDGetFuzzySetsForClientEsser(*profile, fuzzy_sets);
  });
}

// Valid indices run from 0 to the count less one. A null list or an index outside that range
// leaves the outputs untouched, and each output pointer may be null.
MORVAX_API LONG KDFZGMOGetClientDietSelectAt(const CPointerArray* entries, LONG index, CString* name, LONG* id,
                                             DWORD* sort, LONG* has_dialog, LONG* needs_profile) {
  return win::GuardExport(kMorvaxModule, __func__, LONG{-1}, [&]() -> LONG {
    if (!entries || index < 0 || index >= entries->GetCount()) return -1;
    const auto* entry = static_cast<const KDDietEntry*>(entries->GetAt(index));
    if (name) *name = entry->m_name;
    if (id) *id = entry->m_id;
    if (sort) *sort = entry->m_sort;
    if (has_dialog) *has_dialog = entry->m_hasDialog;
    if (needs_profile) *needs_profile = entry->m_needsProfile;
    return -1;
  });
}

// Each pair links a line modifier (m_id) with its generic one (m_replacement), and restore picks
// the direction. For the pair 310 and 52, restore 0 removes 310 and selects 52; any other value
// removes 52 and selects 310.
MORVAX_API void KDEntferneNuvessaDiaeten(const CFK* client, const CKDPersonInfo* person, const CPointerArray* pairs,
                                         const CPointerArray* groups, CPointerArray* available, CPointerArray* chosen,
                                         CKDDlg** dialog, CKDEsser** profile, LONG group_id, LONG restore,
                                         CString* selection) {
  win::GuardExport(kMorvaxModule, __func__, [&] {
    if (!pairs) return;
    const auto remove = [&](LONG id) {
      KDFZRemoveDietForCDGroup(client, person, groups, available, chosen, dialog, profile, group_id, id, selection);
    };
    const auto select = [&](LONG id) {
      KDFZSelectDietForCDGroup(client, person, groups, available, chosen, dialog, profile, group_id, id, selection);
    };
    const int count = pairs->GetCount();
    if (!restore) {
      // All removals finish before the first selection. They run from the last pair to the first,
      // while the selections follow the pairs' order. A replacement of -2 keeps its modifier in
      // place.
      for (int i = count - 1; i >= 0; --i)
        if (PairAt(pairs, i)->m_id > 0 && PairAt(pairs, i)->m_replacement != -2) remove(PairAt(pairs, i)->m_id);
      for (int i = 0; i < count; ++i)
        if (PairAt(pairs, i)->m_replacement > 0) select(PairAt(pairs, i)->m_replacement);
    } else {
      for (int i = count - 1; i >= 0; --i)
        if (PairAt(pairs, i)->m_replacement > 0) remove(PairAt(pairs, i)->m_replacement);
      for (int i = 0; i < count; ++i)
        if (PairAt(pairs, i)->m_id > 0) select(PairAt(pairs, i)->m_id);
    }
  });
}

MORVAX_API LONG KDSwitchPrepare(HWND parent, const CFK* client, LONG restore, LONG customer1, LONG customer2,
                                CFK* minmax_key, CPointerArray* chosen, CPointerArray* pairs, CPointerArray* groups,
                                CPointerArray* available, LONG minmax_value) {
  return win::GuardExport(kMorvaxModule, __func__, LONG{0}, [&]() -> LONG {
    if (!client) return 0;
    CKDPersonInfo person;
    LONG group_id = 0, client_value = 0;
    CPointerArray fuzzy_sets;
    CKDDlg* dialog = nullptr;
    CKDEsser* profile = nullptr;
    CString selection;
    KDGetDietDataForCFK(client, &person, &group_id, &fuzzy_sets, groups, available, chosen, &dialog, &profile,
                        &client_value, &selection);
    // The pairs are collected before the next step changes chosen, since its loops run over them.
    KDErfasseAktuelleDiaeten(chosen, pairs);
    KDEntferneNuvessaDiaeten(client, &person, pairs, groups, available, chosen, &dialog, &profile, group_id, restore,
                             &selection);
    // The edited selection has to be stored before the second load, which starts again from the
    // client's record. Dialog and profile are released in between because that load uses the same
    // two pointers.
    KDClientDataToDB(client, &person, selection, 3);
    KDRemoveDietDlgEsserForCKF(&dialog, &profile);
    KDGetDietDataForCFK(client, &person, &group_id, &fuzzy_sets, groups, available, chosen, &dialog, &profile,
                        &client_value, &selection);
    LONG result = 0;
    if (restore) {
      HandOverLookups();
      KLSetMinMaxForNuvessa_FirstStep(parent, client, &fuzzy_sets, chosen, &client_value, minmax_key, minmax_value);
    } else {
      // A failed write of the customer's settings reaches the caller.
      result = KLSetCorvalleSpecialMinMaxSettings(parent, client, customer1, customer2);
    }
    // Fuzzy sets, dialog and profile belong to this call and end here. The entries in groups,
    // available and chosen stay with the caller, who can free them through KDRemoveDietDataForCKF.
    DeleteFuzzySets(&fuzzy_sets);
    KDRemoveDietDlgEsserForCKF(&dialog, &profile);
    return result;
  });
}

MORVAX_API void KDRemoveDietDataForCKFFuzzyOnly(CPointerArray* fuzzy_sets) {
  win::GuardExport(kMorvaxModule, __func__, [&] { DeleteFuzzySets(fuzzy_sets); });
}

MORVAX_API void KDRemoveDietDataForCKF(CPointerArray* fuzzy_sets, CPointerArray* entries) {
  win::GuardExport(kMorvaxModule, __func__, [&] {
    DeleteFuzzySets(fuzzy_sets);
    DeleteEntries(entries);
  });
}
