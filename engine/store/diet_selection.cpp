/*
 * Builds the groups and diets a client may choose from and keeps the selection text, the library's
 * lists and the host's mirror in step. New groups pass from BuildGroups to ManageGroups, which
 * hands them and the holder to the client. GetDietsForCD then fills the diets from the selected
 * group and the selection text, so both must be set before it runs. The exports look the client up
 * by id and change this state; rebuilding or selecting a group also writes the client back.
 * Without a holder GetDietsForCD and KZSelectGroupForCD change nothing.
 */
#include "store/diet_selection.h"

#include <cstdlib>
#include <cstring>

#include "common/fuzzy/diet_entry.h"
#include "common/fuzzy/esser.h"
#include "frame/library.h"
#include "morvax/branded_line.h"
#include "morvax/morvax.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

namespace {

constexpr LONG kNoConflict = -1;

void DeleteEater(StoredClient& client) {
  delete client.host.m_eater;
  client.host.m_eater = nullptr;
}

// A malloc'd copy the diet library may replace.
char* MallocCopy(const char* text) {
  const std::size_t length = text ? std::strlen(text) : 0;
  // KZSelectGroupForCD releases the text with std::free, so it has to come from malloc, unlike the
  // new[] texts of SetOwnedText.
  char* copy = static_cast<char*>(std::malloc(length + 1));
  if (length) std::memcpy(copy, text, length);
  copy[length] = '\0';
  return copy;
}

}  // namespace

bool BuildGroups(LONG sex, LONG& age, LONG height, LONG weight, CKDDlg*& holder, CPointerArray& groups) {
  // 408 months are 34 years. The age is a reference, so the caller goes on with the filled-in
  // value and stores that, not 0.
  if (age == 0) age = 408;
  const CKDPersonInfo person(sex, static_cast<SHORT>(age), static_cast<SHORT>(height), weight, 0, 0, nullptr);
  LONG scratch = 0;
  if (KDGetBaseForGMO(&person, &holder, &groups, &scratch) == 0) return true;
  // Whatever a failed call left behind is released here, so a caller can simply return on false.
  DeleteDietEntries(groups);
  holder = KDFuzzyDietRemoveBaseDlg(holder);
  return false;
}

// Takes over the holder and the entries in groups: afterwards the client owns them and the caller
// must not delete them. The client's old holder, groups, diets and chosen diets go first.
void ManageGroups(StoredClient& client, CPointerArray& groups, CPointerArray** out, CKDDlg* holder) {
  TraceClient("kzManageGroupsForCD before", client);
  client.host.m_holder = KDFuzzyDietRemoveBaseDlg(client.host.m_holder);
  DeleteDietEntries(client.groups);
  DeleteDietEntries(client.diets);
  DeleteDietEntries(client.chosen);
  for (int i = 0; i < groups.GetCount(); ++i) client.groups.Add(groups[i]);
  // Emptied without deleting, so that each entry has one owner; an entry left in both lists could
  // be deleted twice.
  groups.RemoveAll();
  client.host.m_holder = holder;
  MirrorLists(client);
  // The address of this list stays the same for the client's lifetime, but each MirrorLists
  // replaces the entries in it.
  if (out) *out = &client.host.m_groups;
  TraceClient("kzManageGroupsForCD after", client);
}

// Returns -1 both for no conflict and for a missing holder; a conflict at position 0 is a real
// one. The mirror is rebuilt even when a conflict is found.
LONG GetDietsForCD(StoredClient& client) {
  LONG index = kNoConflict;
  if (!client.host.m_holder) return index;
  TraceClient("GetDietsForCD 1", client);
  KDGetDietsForCD(client.host.m_selection ? client.host.m_selection : "", client.host.m_selectedGroup,
                  &client.host.m_eater, &client.host.m_person, client.host.m_holder, &client.groups, &client.diets,
                  &client.chosen, &index);
  MirrorLists(client);
  TraceClient("GetDietsForCD 2", client);
  return index;
}

void ReportModifierIndex(const char* tag, LONG index) {
  CString text;
  text.Format("(%s) Modifier Index %d bitte l\xF6sen.", tag, index);
  OrvenalBox(text, MB_OK);
}

void BuildClientDisplay(StoredClient& client) {
  char folder[261] = {};
  KTGetAliasPath(":GMO:", folder);
  const CKDPersonInfo& person = client.host.m_person;
  BOOL found = 0;
  char* text = KDFuzzyDietDisp(folder, client.host.m_selection, person.m_sex, person.m_age, person.m_height,
                               person.m_weight, person.m_fat, 0, 4, nullptr, &found);
  // The library's text is copied into new[] memory and the original given to std::free. A null
  // text becomes an empty one, so the display's length can be taken without a check.
  SetOwnedText(client.host.m_display, text ? text : "");
  std::free(text);
}

void ReleaseHolder(StoredClient& client) {
  if (client.host.m_holder) {
    LONG failing = -1;
    // The save needs the holder and the group list, so it comes before the holder is removed. The
    // object it returns belongs to this function, which deletes it at once; the failing position
    // is not used.
    delete KDFuzzyDietGetEsserAndSave(client.host.m_holder,
                                      KDGetGroupIndexFromCode(&client.groups, client.host.m_selectedGroup), &failing);
  }
  client.host.m_holder = KDFuzzyDietRemoveBaseDlg(client.host.m_holder);
  DeleteEater(client);
  FreeOwnedText(client.host.m_selection);
}

// ---- The exports ----

namespace {

// If no groups can be built, the client keeps its old person data, lists and holder, and the
// output is not written.
void RebuildGroups(StoredClient& client, LONG age, LONG sex, LONG height, LONG weight, CPointerArray** out) {
  CKDDlg* holder = nullptr;
  CPointerArray groups;
  if (!BuildGroups(sex, age, height, weight, holder, groups)) return;
  client.host.m_person.m_sex = sex;
  client.host.m_person.m_age = static_cast<SHORT>(age);
  client.host.m_person.m_height = static_cast<SHORT>(height);
  client.host.m_person.m_weight = weight;
  ManageGroups(client, groups, out, holder);
  DeleteDietEntries(client.diets);
  // The selected group and the selection text survive the rebuild, so the earlier choice is passed
  // on with the new groups. A conflict is reported before the database bracket opens.
  const LONG index = GetDietsForCD(client);
  if (index != kNoConflict) ReportModifierIndex("a", index);
  const DatabaseBracket bracket;
  WriteClientToDatabase(client, 3);
}

CPointerArray* HostList(StoredClient& client, int which) {
  return which == 0 ? &client.host.m_groups : which == 1 ? &client.host.m_diets : &client.host.m_selectedDiets;
}

LONG Count(LONG id, int which) {
  StoredClient* client = FindClient(id);
  return client ? HostList(*client, which)->GetCount() : 0;
}

// Counts the characters without the ending zero. An empty name gives 0, while an unknown client or
// a position outside the list gives -1.
LONG NameLength(LONG id, LONG index, int which) {
  StoredClient* client = FindClient(id);
  if (!client) return -1;
  CPointerArray* list = HostList(*client, which);
  if (index < 0 || index >= list->GetCount()) return -1;
  return static_cast<LONG>(std::strlen(static_cast<CGmoEntry*>((*list)[index])->m_name));
}

// Each output may be null, and none is written for an unknown client or position. The name is not
// copied: it points into the mirror entry and dies with the next MirrorLists.
LONG EntryAt(LONG id, LONG index, int which, const char** name, LONG* code, LONG* word1, LONG* word6, LONG* word7) {
  StoredClient* client = FindClient(id);
  if (!client) return -1;
  CPointerArray* list = HostList(*client, which);
  if (index < 0 || index >= list->GetCount()) return -1;
  const auto* entry = static_cast<const CGmoEntry*>((*list)[index]);
  if (name) *name = entry->m_name;
  if (code) *code = entry->m_code;
  if (word1) *word1 = static_cast<LONG>(entry->m_sort);
  if (word6) *word6 = entry->m_hasDialog;
  if (word7) *word7 = entry->m_needsProfile;
  return -1;
}

using DietChange = LONG (*)(const CFK*, const CKDPersonInfo*, const CPointerArray*, CPointerArray*, CPointerArray*,
                            CKDDlg**, CKDEsser**, LONG, LONG, CString*);

// Serves both selecting and removing a diet, as the two library functions share one signature. The
// library works on a copy of the selection text; the copy is stored and the lists are mirrored
// whatever the result is.
LONG ChangeDiet(LONG id, LONG code, DietChange change) {
  StoredClient* client = FindClient(id);
  if (!client) return 0;
  CString working = client->host.m_selection ? client->host.m_selection : "";
  LONG result = 0;
  {
    const DatabaseBracket bracket;
    result = change(&client->host.m_key, &client->host.m_person, &client->groups, &client->diets, &client->chosen,
                    &client->host.m_holder, &client->host.m_eater, client->host.m_selectedGroup, code, &working);
  }
  SetOwnedText(client->host.m_selection, working);
  MirrorLists(*client);
  return result;
}

}  // namespace

ORVENAL_API void KZSetCDForClient(LONG id, LONG age, LONG sex, LONG height, LONG weight) {
  RunExport(__func__, [&] {
    StoredClient* client = FindClient(id);
    if (!client) return;
    // Filled in before the comparison, or an age of 0 would never match a stored 408 and the
    // groups would be rebuilt on each call.
    if (age == 0) age = 408;
    const CKDPersonInfo& person = client->host.m_person;
    // Age and height are narrowed just as they are when stored, so that equal input compares
    // equal.
    const bool same = person.m_age == static_cast<SHORT>(age) && person.m_sex == sex &&
                      person.m_height == static_cast<SHORT>(height) && person.m_weight == weight;
    if (same) return;
    RebuildGroups(*client, age, sex, height, weight, nullptr);
  });
}

ORVENAL_API void KZGetGroupsForCDWithinClient(LONG id, LONG age, LONG sex, LONG height, LONG weight,
                                              CPointerArray** groups) {
  RunExport(__func__, [&] {
    if (StoredClient* client = FindClient(id)) RebuildGroups(*client, age, sex, height, weight, groups);
  });
}

ORVENAL_API void KZRemoveFuzzyDietBaseDlg(LONG id) {
  RunExport(__func__, [&] {
    StoredClient* client = FindClient(id);
    if (!client) return;
    TraceClient("KZRemoveFuzzyDietBaseDlg before", *client);
    // Only the holder is removed; the lists and the selection stay. ReleaseHolder, by contrast,
    // saves the eater profile first.
    client->host.m_holder = KDFuzzyDietRemoveBaseDlg(client->host.m_holder);
    TraceClient("KZRemoveFuzzyDietBaseDlg after", *client);
  });
}

ORVENAL_API LONG KZRemoveDietsForPrevGroup(LONG id) {
  return RunExport(__func__, LONG{0}, [&] {
    if (StoredClient* client = FindClient(id)) {
      TraceClient("KZRemoveDietsForPrevGroup 1", *client);
      // Drops the selection text and the chosen diets, while the offered groups and diets, the
      // selected group and the holder stay.
      FreeOwnedText(client->host.m_selection);
      DeleteDietEntries(client->chosen);
      MirrorLists(*client);
      TraceClient("KZRemoveDietsForPrevGroup 2", *client);
    }
    return LONG{0};
  });
}

ORVENAL_API LONG KZGetSelGroupForCD(LONG id) {
  return RunExport(__func__, LONG{-1}, [&] {
    const StoredClient* client = FindClient(id);
    return client ? client->host.m_selectedGroup : LONG{-1};
  });
}

ORVENAL_API LONG KZSelectGroupForCD(LONG id, LONG code) {
  return RunExport(__func__, LONG{0}, [&]() -> LONG {
    StoredClient* client = FindClient(id);
    // Without a holder there is no group to save: the selection stays.
    if (!client || !client->host.m_holder) return 0;
    // -1 selects the current group again, which starts its selection text afresh.
    if (code == -1) code = client->host.m_selectedGroup;
    const LONG position = KDGetGroupIndexFromCode(&client->groups, code);
    // An unknown code stands for the group the position names.
    if (position < client->groups.GetCount())
      code = static_cast<const KDDietEntry*>(client->groups.GetAt(position))->m_id;
    client->host.m_selectedGroup = code;
    FreeOwnedText(client->host.m_selection);
    TraceClient("KZSelectGroupForCD 1", *client);
    char* text = MallocCopy("");
    const LONG result = KDFuzzyDietSaveInitialisedGroupsAndDiets(client->host.m_holder, position, 0, nullptr, &text);
    if (text) SetOwnedText(client->host.m_selection, text);
    // The library may have put another buffer in the pointer, so it is freed as it now stands,
    // after the copy.
    std::free(text);
    DeleteDietEntries(client->diets);
    // Reads the group and the text set above, so it cannot move before them.
    const LONG index = GetDietsForCD(*client);
    if (index != kNoConflict) ReportModifierIndex("b", index);
    {
      const DatabaseBracket bracket;
      WriteClientToDatabase(*client, 3);
    }
    TraceClient("KZSelectGroupForCD 2", *client);
    return result;
  });
}

ORVENAL_API LONG KZSelectDietForCDGroup(LONG id, LONG code) {
  return RunExport(__func__, LONG{0}, [&] { return ChangeDiet(id, code, KDFZSelectDietForCDGroup); });
}

ORVENAL_API LONG KZRemoveDietForCDGroup(LONG id, LONG code) {
  return RunExport(__func__, LONG{0}, [&] { return ChangeDiet(id, code, KDFZRemoveDietForCDGroup); });
}

ORVENAL_API void KZGetGetClientDietString(LONG id, CString* text) {
  RunExport(__func__, [&] {
    const StoredClient* client = FindClient(id);
    if (client && text) *text = client->host.m_selection ? client->host.m_selection : "";
  });
}

// Hands out the client's own text, which is valid until the selection changes. Without a selection
// it gives null and 0, where KZGetGetClientDietString gives an empty text.
ORVENAL_API void KZGetGetClientDietStringBPtr(LONG id, const char** text, LONG* length) {
  RunExport(__func__, [&] {
    const StoredClient* client = FindClient(id);
    if (!client) return;
    const char* selection = client->host.m_selection;
    if (text) *text = selection;
    if (length) *length = selection ? static_cast<LONG>(std::strlen(selection)) : 0;
  });
}

ORVENAL_API void KZGetGetClientDisplay(LONG id, CString* text) {
  RunExport(__func__, [&] {
    StoredClient* client = FindClient(id);
    if (!client) return;
    BuildClientDisplay(*client);
    if (text) *text = client->host.m_display;
  });
}

// Builds the display, so it has to be called before KZGetGetClientDisplayPtr, which hands out the
// last built text without renewing it. The length leaves out the ending zero.
ORVENAL_API LONG KZGetGetClientDisplayPtrLen(LONG id) {
  return RunExport(__func__, LONG{0}, [&]() -> LONG {
    StoredClient* client = FindClient(id);
    if (!client) return 0;
    BuildClientDisplay(*client);
    return static_cast<LONG>(std::strlen(client->host.m_display));
  });
}

// Before the first build this is the empty text the constructor set; the pointer dies with the
// next build.
ORVENAL_API void KZGetGetClientDisplayPtr(LONG id, const char** text) {
  RunExport(__func__, [&] {
    const StoredClient* client = FindClient(id);
    if (client && text) *text = client->host.m_display;
  });
}

// The list numbers here and below are 0 for groups, 1 for diets and 2 for chosen diets.
ORVENAL_API LONG KZGMOGetClientNumberGroups(LONG id) {
  return RunExport(__func__, LONG{0}, [&] { return Count(id, 0); });
}
ORVENAL_API LONG KZGMOGetClientNumberDiets(LONG id) {
  return RunExport(__func__, LONG{0}, [&] { return Count(id, 1); });
}
ORVENAL_API LONG KZGMOGetClientNumberDietsSelect(LONG id) {
  return RunExport(__func__, LONG{0}, [&] { return Count(id, 2); });
}
ORVENAL_API LONG KZGMOGetClientGroupAtNameLen(LONG id, LONG index) {
  return RunExport(__func__, LONG{-1}, [&] { return NameLength(id, index, 0); });
}
ORVENAL_API LONG KZGMOGetClientDietAtNameLen(LONG id, LONG index) {
  return RunExport(__func__, LONG{-1}, [&] { return NameLength(id, index, 1); });
}
ORVENAL_API LONG KZGMOGetClientDietSelectAtNameLen(LONG id, LONG index) {
  return RunExport(__func__, LONG{-1}, [&] { return NameLength(id, index, 2); });
}
ORVENAL_API LONG KZGMOGetClientGroupAt(LONG id, LONG index, const char** name, LONG* code, LONG* word1, LONG* word6,
                                       LONG* word7) {
  return RunExport(__func__, LONG{-1}, [&] { return EntryAt(id, index, 0, name, code, word1, word6, word7); });
}
ORVENAL_API LONG KZGMOGetClientDietAt(LONG id, LONG index, const char** name, LONG* code, LONG* word1, LONG* word6,
                                      LONG* word7) {
  return RunExport(__func__, LONG{-1}, [&] { return EntryAt(id, index, 1, name, code, word1, word6, word7); });
}
// The host's mirror carries the same words the diet library's reader hands out.
ORVENAL_API LONG KZGMOGetClientDietSelectAt(LONG id, LONG index, const char** name, LONG* code, LONG* word1,
                                            LONG* word6, LONG* word7) {
  return RunExport(__func__, LONG{-1}, [&] { return EntryAt(id, index, 2, name, code, word1, word6, word7); });
}
