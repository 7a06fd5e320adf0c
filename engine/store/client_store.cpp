/*
 * Keeps the clients in one process-wide list and does the work the exports share: lookup by id,
 * host copies of the diet library's lists, owned texts, the database bracket and the write-back.
 * Changes go into the library's own lists first, and MirrorLists then rebuilds the host's entries
 * from them. Each client sits behind its own pointer, so the list can grow without moving a record
 * whose address the host holds. WriteClientToDatabase opens no bracket itself; its caller must
 * hold one.
 */
#include "store/client_store.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "brunok/clients.h"
#include "brunok/engine.h"
#include "common/fuzzy/diet_entry.h"
#include "frame/library.h"
#include "morvax/branded_line.h"
#include "tamsil/tamsil.h"
#include "variants/client_result.h"

namespace {

int& BracketCount() {
  static int count = 0;
  return count;
}

// Each name is a separate new[] block made by SetOwnedText, so it is freed before its entry.
void DeleteHostEntries(CPointerArray& list) {
  for (int i = 0; i < list.GetCount(); ++i) {
    auto* entry = static_cast<CGmoEntry*>(list[i]);
    FreeOwnedText(entry->m_name);
    delete entry;
  }
  list.RemoveAll();
}

// Entry i of the target matches entry i of the source. The old entries go first, so entry and name
// pointers the host took earlier are dead after this call.
void MirrorList(const CPointerArray& source, CPointerArray& target) {
  DeleteHostEntries(target);
  for (int i = 0; i < source.GetCount(); ++i) {
    const auto* from = static_cast<const KDDietEntry*>(source.GetAt(i));
    auto* entry = new CGmoEntry;
    entry->m_index = from->m_index;
    entry->m_sort = from->m_sort;
    entry->m_code = from->m_id;
    entry->m_index2 = from->m_index2;
    entry->m_zero1 = from->m_zero1;
    entry->m_zero2 = from->m_zero2;
    entry->m_hasDialog = from->m_hasDialog;
    entry->m_needsProfile = from->m_needsProfile;
    SetOwnedText(entry->m_name, from->m_name.c_str());
    target.Add(entry);
  }
}

}  // namespace

// The order here is age, height, weight, sex, whereas the exports take age, sex, height, weight.
// Weight stays a LONG because a value such as 70500 does not fit a SHORT.
StoredClient::StoredClient(LONG id, LONG age, LONG height, LONG weight, LONG sex) {
  host.m_key = CFK(nullptr, 'b');
  host.m_stddKey = CFK(nullptr, 'b');
  host.m_id = id;
  host.m_person.m_age = static_cast<SHORT>(age);
  host.m_person.m_height = static_cast<SHORT>(height);
  host.m_person.m_weight = weight;
  host.m_person.m_sex = sex;
  host.m_person.m_level = 1;
  SetOwnedText(host.m_display, "");
}

// The holder, the eater and the selection text are left to ReleaseHolder, which
// KZGMORemoveClientData runs before the client is destroyed.
StoredClient::~StoredClient() {
  DeleteDietEntries(groups);
  DeleteDietEntries(diets);
  DeleteDietEntries(chosen);
  DeleteHostEntries(host.m_groups);
  DeleteHostEntries(host.m_diets);
  DeleteHostEntries(host.m_selectedDiets);
  KDRemoveDietSwitchSel(&host.m_recordedDiets);
  FreeOwnedText(host.m_display);
  FreeOwnedText(host.m_stddKeyText);
  FreeOwnedText(host.m_stddCaption);
  ClearClientResult(host);
}

ClientStore& Store() {
  // Never destroyed: the unload's stop still empties it after the statics' destructors ran.
  static ClientStore& store = *new ClientStore;
  return store;
}

int FindClientIndex(LONG id) {
  const ClientStore& store = Store();
  for (std::size_t i = 0; i < store.size(); ++i)
    if (store[i]->host.m_id == id) return static_cast<int>(i);
  return -1;
}

StoredClient* FindClient(LONG id) {
  const int index = FindClientIndex(id);
  return index < 0 ? nullptr : Store()[static_cast<std::size_t>(index)].get();
}

// Starting at -1 makes the first id 0; with ids 3 and 7 stored the next is 8, and gaps are not
// refilled.
LONG NextClientId() {
  LONG largest = -1;
  for (const auto& client : Store()) largest = std::max(largest, client->host.m_id);
  return largest + 1;
}

void MirrorLists(StoredClient& client) {
  MirrorList(client.groups, client.host.m_groups);
  MirrorList(client.diets, client.host.m_diets);
  MirrorList(client.chosen, client.host.m_selectedDiets);
}

void DeleteDietEntries(CPointerArray& list) {
  for (int i = 0; i < list.GetCount(); ++i) delete static_cast<KDDietEntry*>(list[i]);
  list.RemoveAll();
}

void SetOwnedText(char*& field, const char* text) {
  const std::size_t length = text ? std::strlen(text) : 0;
  char* copy = new char[length + 1];
  if (length) std::memcpy(copy, text, length);
  copy[length] = '\0';
  // The old text goes only after the copy is made, so the new text may lie inside the old one.
  // Null is stored as an empty text.
  delete[] field;
  field = copy;
}

void FreeOwnedText(char*& field) {
  delete[] field;
  field = nullptr;
}

DatabaseBracket::DatabaseBracket() { KX_Hier_DB_Zugriff_Anfordern(); }
DatabaseBracket::~DatabaseBracket() { KX_Hier_DB_Zugriff_Freigeben(); }

// Nested brackets each call KLBDEInit; the count only drives the trace. With two nested, the
// second request traces 1, the first release traces 1 and the last release traces nothing.
ORVENAL_API void KX_Hier_DB_Zugriff_Anfordern() {
  RunExport(__func__, [] {
    int& count = BracketCount();
    if (count > 0) {
      CString text;
      text.Format("oouupps KLBDEInit %d", count);
      OrvenalTrace(text);
    }
    ++count;
    KLBDEInit(1, 1);
  });
}

ORVENAL_API void KX_Hier_DB_Zugriff_Freigeben() {
  RunExport(__func__, [] {
    int& count = BracketCount();
    --count;
    if (count > 0) {
      CString text;
      text.Format("uuoopps KLBDEExit %d", count);
      OrvenalTrace(text);
    }
    KLBDEExit();
  });
}

LONG WriteClientToDatabase(StoredClient& client, LONG mode) {
  ClientDataRecord record;
  // Reading first lets the fields not set below keep their database values; each field that is set
  // needs its own Changed flag.
  BrunokClientGetData(&client.host.m_key, &record);
  const CKDPersonInfo& person = client.host.m_person;
  // A salutation the counsellor wrote ("Frau Dr.") stays, as the diet library's client write keeps it.
  if (record.Salutation.IsEmpty()) {
    record.Salutation = person.m_sex == kSexFemale ? "frau" : person.m_sex == kSexMale ? "herr" : "GV";
    record.SalutationChanged = 1;
  }
  record.Sex = person.m_sex;
  record.SexChanged = 1;
  record.SessionSex = person.m_sex;
  record.SessionSexChanged = 1;
  record.AgeMonths = person.m_age;
  record.AgeMonthsChanged = 1;
  // A height of 175 is written as 1.75 and a weight of 70500 as 70.5; KZAddClientFromDBToMem
  // reverses both.
  record.Height = person.m_height * 0.01;
  record.HeightChanged = 1;
  record.Weight = person.m_weight * 0.001;
  record.WeightChanged = 1;
  record.Diet = client.host.m_selection ? client.host.m_selection : "";
  record.DietChanged = 1;
  record.PlanningDays = static_cast<SHORT>(client.host.m_numberOfDays);
  record.PlanningDaysChanged = 1;
  record.OptimisationStrength = static_cast<SHORT>(client.host.m_distanceSwitch);
  record.OptimisationStrengthChanged = 1;
  return BrunokClientPutData(&client.host.m_key, &record, mode);
}

// The group count comes from the host's mirror, so it lags until MirrorLists has run. The holder's
// address is cut to an int and serves as a hint only.
void TraceClient(const char* label, const StoredClient& client) {
  CString text;
  text.Format("%-35s- Client Id: % 7d, Age: %d, Sex: %d, Num Groups: % 3d, pdDlg: %010d, Number Clients: % 4d", label,
              client.host.m_id, client.host.m_person.m_age, client.host.m_person.m_sex, client.host.m_groups.GetCount(),
              static_cast<int>(reinterpret_cast<INT_PTR>(client.host.m_holder)), static_cast<int>(Store().size()));
  OrvenalTrace(text);
}
