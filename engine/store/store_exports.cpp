// The store's exports: looking clients up, creating them new or loading them from the database, the
// per-client settings, the client list of the database, removing clients, and the small utilities.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "brunok/clients.h"
#include "brunok/recipe_editing.h"
#include "brunok/recipes.h"
#include "common/fuzzy/diet_entry.h"
#include "frame/library.h"
#include "morvax/branded_line.h"
#include "morvax/morvax.h"
#include "store/client_store.h"
#include "store/diet_selection.h"
#include "tamsil/tamsil.h"

namespace {

constexpr LONG kConfigurationFileText = 8900004;

// The client number of a key: the ident of C to H, the text after the last blank of d, else 0.
LONG IdFromKey(const CFK& key) {
  const char type = key.GetTypeChar();
  // atoi reads decimal digits, so a zero-filled ident such as 00000042 gives 42; a text without
  // leading digits gives 0.
  if (type >= 'C' && type <= 'H') return std::atoi(key.GetIdentTrimmed().c_str());
  if (type == 'd') return std::atoi(key.GetIdentText().c_str());
  return 0;
}

// Names only the category. BrunokNewClient gets this key by address, and the caller reads the new
// client's number from it afterwards.
CFK ClientCategory() {
  CFK key;
  key.SetParts('C', "38", nullptr, nullptr);
  return key;
}

void TraceEntry(const char* label, LONG id, std::size_t count) {
  CString text;
  text.Format("%s- Client Id: %d, Number Clients: %d", label, id, static_cast<int>(count));
  OrvenalTrace(text);
}

// Removes the client from the store (and, with the flag, from the database); the id of the client that
// takes its place, or of the new last one, or -1 for an empty store.
LONG RemoveClientEntry(LONG id, LONG delete_from_database) {
  OrvenalTrace("xKZGMORemoveClientEntry begin");
  ClientStore& store = Store();
  const int index = FindClientIndex(id);
  LONG result = -1;
  if (index >= 0) {
    TraceEntry("xKZGMORemoveClientEntry before      ", id, store.size());
    // The database delete needs the key held in the entry, so it comes before the erase.
    if (delete_from_database) {
      const DatabaseBracket bracket;
      LONG scratch = 0;
      BrunokDeleteClient(&store[static_cast<std::size_t>(index)]->host.m_key, 0, 0, &scratch);
    }
    store.erase(store.begin() + index);
    if (!store.empty()) {
      // With ids 5, 8 and 9 stored, removing 8 gives 9, which moves into its place; removing 9
      // gives 8, the new last one.
      const std::size_t at = std::min(static_cast<std::size_t>(index), store.size() - 1);
      result = store[at]->host.m_id;
    }
    TraceEntry("xKZGMORemoveClientEntry after next  ", result, store.size());
  }
  OrvenalTrace("xKZGMORemoveClientEntry end");
  return result;
}

CString ConfigurationLine() { return CString(T(kConfigurationFileText)) + ":  " + KTGetLocalProfileFile(); }

// Lives on between calls, so the pointer KxGetK1Ini hands out stays readable until its next call.
CString& ConfigurationText() {
  static CString& text = *new CString;
  return text;
}

void TraceAllClients(const char* label, std::size_t count) {
  CString text;
  text.Format("%sClient Id: unknown,%55sNumber Clients: % 4d", label, "", static_cast<int>(count));
  OrvenalTrace(text);
}

}  // namespace

ORVENAL_API LONG KZIsClientIdValid(LONG id) {
  return RunExport(__func__, LONG{0}, [&] { return FindClient(id) ? LONG{1} : LONG{0}; });
}

ORVENAL_API LONG KZGetNumberClientsFP() {
  return RunExport(__func__, LONG{0}, [] { return static_cast<LONG>(Store().size()); });
}

// Hands out the stored record itself, not a copy; the pointer holds until the client leaves the
// store.
ORVENAL_API CGmoClient* KZGetClientFP(LONG id) {
  return RunExport(__func__, static_cast<CGmoClient*>(nullptr), [&]() -> CGmoClient* {
    StoredClient* client = FindClient(id);
    if (!client) return nullptr;
    TraceClient("KZGetClientFP", *client);
    return &client->host;
  });
}

// Positions follow the order of insertion and close up when a client is removed, so an index is no
// lasting name for a client.
ORVENAL_API CGmoClient* KZGetClientFPFromIndex(LONG index) {
  return RunExport(__func__, static_cast<CGmoClient*>(nullptr), [&]() -> CGmoClient* {
    if (index < 0 || static_cast<std::size_t>(index) >= Store().size()) return nullptr;
    return &Store()[static_cast<std::size_t>(index)]->host;
  });
}

// An index out of range leaves the outputs untouched, and each output may be null.
ORVENAL_API void KZGetCDAndIdForClientViaIndex(LONG index, LONG* age, LONG* sex, LONG* height, LONG* weight, LONG* id) {
  RunExport(__func__, [&] {
    if (index < 0 || static_cast<std::size_t>(index) >= Store().size()) return;
    const CGmoClient& client = Store()[static_cast<std::size_t>(index)]->host;
    if (age) *age = client.m_person.m_age;
    if (sex) *sex = client.m_person.m_sex;
    if (height) *height = client.m_person.m_height;
    if (weight) *weight = client.m_person.m_weight;
    if (id) *id = client.m_id;
  });
}

ORVENAL_API void KZGetCDForClient(LONG id, LONG* age, LONG* sex, LONG* height, LONG* weight) {
  RunExport(__func__, [&] {
    const StoredClient* client = FindClient(id);
    if (!client) return;
    const CKDPersonInfo& person = client->host.m_person;
    if (age) *age = person.m_age;
    if (sex) *sex = person.m_sex;
    if (height) *height = person.m_height;
    if (weight) *weight = person.m_weight;
  });
}

ORVENAL_API LONG KZGetClientNumDays(LONG id, LONG* days) {
  return RunExport(__func__, LONG{0}, [&]() -> LONG {
    const StoredClient* client = FindClient(id);
    if (!client) return 0;
    if (days) *days = client->host.m_numberOfDays;
    return 1;
  });
}

ORVENAL_API LONG KZGetClientDistSwitch(LONG id, LONG* distance_switch) {
  return RunExport(__func__, LONG{0}, [&]() -> LONG {
    const StoredClient* client = FindClient(id);
    if (!client) return 0;
    if (distance_switch) *distance_switch = client->host.m_distanceSwitch;
    return 1;
  });
}

ORVENAL_API LONG KZSetClientNumDays(LONG id, LONG days) {
  return RunExport(__func__, LONG{0}, [&]() -> LONG {
    StoredClient* client = FindClient(id);
    if (!client) return 0;
    // The result tells only of the database write; the value in memory is already set by then.
    client->host.m_numberOfDays = days;
    // The bracket is released after the return value is computed, so it covers the write.
    const DatabaseBracket bracket;
    return WriteClientToDatabase(*client, 2);
  });
}

ORVENAL_API LONG KZSetClientDistSwitch(LONG id, LONG distance_switch) {
  return RunExport(__func__, LONG{0}, [&]() -> LONG {
    StoredClient* client = FindClient(id);
    // The switch picks one of the three distances of the settings.
    if (!client || distance_switch < 0 || distance_switch > 2) return 0;
    client->host.m_distanceSwitch = distance_switch;
    const DatabaseBracket bracket;
    return WriteClientToDatabase(*client, 2);
  });
}

ORVENAL_API LONG KZGetGroupsForCDAndCreateNewClient(LONG age, LONG sex, LONG height, LONG weight,
                                                    CPointerArray** groups) {
  return RunExport(__func__, LONG{-1}, [&]() -> LONG {
    CKDDlg* holder = nullptr;
    CPointerArray offered;
    // The groups come first, so that a person for whom none can be built leaves no new client in
    // the database.
    if (!BuildGroups(sex, age, height, weight, holder, offered)) return -1;
    CFK key = ClientCategory();
    LONG id = -1;
    {
      const DatabaseBracket bracket;
      if (KLNewProviderOrGroup(&key) == 1) {
        const CString name("Corvalle");
        BrunokCategoryChangeName(&key, &name);
      }
      // A client the database could not make is not made here either.
      if (BrunokNewClient(&key, 1) == 1) {
        id = IdFromKey(key);
        ClientDataRecord record;
        BrunokClientGetData(&key, &record);
        // An id of 42 is stored as the surname 00000042. Only a successful put keeps the id, which
        // is then read back from that text as 42.
        record.Surname.Format("%08d", id);
        record.SurnameChanged = 1;
        if (BrunokClientPutData(&key, &record, 3) != 1)
          id = -1;
        else
          id = std::atoi(record.Surname.c_str());
      }
    }
    // No client has taken over the groups and the holder yet, so they are released here. An id
    // already in the store counts as a failure, since a lookup by id finds only the first match.
    if (id < 0 || FindClient(id)) {
      DeleteDietEntries(offered);
      KDFuzzyDietRemoveBaseDlg(holder);
      return -1;
    }
    auto client = std::make_unique<StoredClient>(id, age, height, weight, sex);
    client->host.m_key = key;
    // The reference is taken before the move empties the pointer; the object itself does not move.
    StoredClient& stored = *client;
    Store().push_back(std::move(client));
    // Hands over the groups and the holder and sets the output. Diets are not fetched here; that
    // follows when a group is selected.
    ManageGroups(stored, offered, groups, holder);
    TraceClient("KZGetGroupsForCDAndCreateNewClient", stored);
    return id;
  });
}

// Returns 1 both for a client loaded now and for one already in memory, which is left as it is; a
// null key or a read that does not answer 1 gives 0.
ORVENAL_API LONG KZAddClientFromDBToMem(const CFK* key) {
  return RunExport(__func__, LONG{0}, [&]() -> LONG {
    if (!key) return 0;
    const LONG id = IdFromKey(*key);
    ClientDataRecord record;
    LONG read = 0;
    {
      const DatabaseBracket bracket;
      read = BrunokClientGetData(key, &record);
    }
    // A client whose records were not read has nothing to work on.
    if (read != 1) return 0;
    if (FindClient(id)) {
      OrvenalTrace(CString("Klient (StddProt: '") + record.StandardProtocol.GetText() +
                   "') existiert schon (im Speicher), nicht neu geladen.");
      return read;
    }
    // Rounding matters: 1.15 * 100 can land just below 115, and cutting off the fraction would
    // give 114. The sex is taken from the session field.
    auto client =
        std::make_unique<StoredClient>(id, record.AgeMonths, static_cast<LONG>(std::lround(record.Height * 100)),
                                       static_cast<LONG>(std::lround(record.Weight * 1000)), record.SessionSex);
    CGmoClient& host = client->host;
    host.m_key = *key;
    host.m_stddKey = record.StandardProtocol;
    host.m_distanceSwitch = record.OptimisationStrength;
    host.m_numberOfDays = record.PlanningDays;
    // The selection must be in place before the group code is read from it, and the code before
    // GetDietsForCD, which uses both.
    SetOwnedText(host.m_selection, record.Diet);
    LONG scratch = 0;
    KDGetBaseForGMO(&host.m_person, &host.m_holder, &client->groups, &scratch);
    StoredClient& stored = *client;
    Store().push_back(std::move(client));
    host.m_selectedGroup = KDFuzzyGetGroupCode(host.m_selection);
    // Needed although GetDietsForCD mirrors too, because that returns early when there is no
    // holder.
    MirrorLists(stored);
    GetDietsForCD(stored);
    return read;
  });
}

// A nonzero all includes clients already in memory; a nonzero all_sessions takes every accepted
// session rather than the first one per client. The result belongs to the caller, who frees it
// with KZRemoveClientsFromDBList.
ORVENAL_API CPointerArray* KZGetClientsFromDBList(LONG all, LONG all_sessions) {
  return RunExport(__func__, static_cast<CPointerArray*>(nullptr), [&]() -> CPointerArray* {
    std::vector<GmoClientListEntry> entries;
    {
      const DatabaseBracket bracket;
      CFK filter;
      filter.SetParts('C', "38", "        ", nullptr);
      CPointerArray* clients = BrunokClientGetList(&filter);
      for (int i = 0; clients && i < clients->GetCount(); ++i) {
        const auto* client = static_cast<const ClientListEntry*>((*clients)[i]);
        CPointerArray* sessions = BrunokClientGetSessionList(&client->Key, 0);
        for (int s = 0; sessions && s < sessions->GetCount(); ++s) {
          const CFK& session = static_cast<const ClientListEntry*>((*sessions)[s])->Key;
          const LONG id = IdFromKey(session);
          ClientDataRecord record;
          BrunokClientGetData(&session, &record);
          if (!all && FindClient(id)) continue;
          // The entry copies what it needs, because the session list is released before the result
          // is built.
          GmoClientListEntry entry;
          entry.m_sessionKey = session;
          entry.m_stddKey = record.StandardProtocol;
          entry.m_id = id;
          entry.m_distanceSwitch = record.OptimisationStrength;
          entry.m_numberOfDays = record.PlanningDays;
          entries.push_back(entry);
          // Reached only after an entry was taken, so a skipped session does not end the search.
          if (!all_sessions) break;
        }
        BrunokClientRemoveList(sessions);
      }
      BrunokClientRemoveList(clients);
    }
    // Finding nothing gives null rather than an empty list; KZRemoveClientsFromDBList accepts that
    // null.
    if (entries.empty()) return nullptr;
    auto* list = new CPointerArray;
    for (const GmoClientListEntry& entry : entries) list->Add(new GmoClientListEntry(entry));
    return list;
  });
}

ORVENAL_API LONG KZRemoveClientsFromDBList(CPointerArray* list) {
  return RunExport(__func__, LONG{0}, [&] {
    if (!list) return LONG{0};
    for (int i = 0; i < list->GetCount(); ++i) delete static_cast<GmoClientListEntry*>((*list)[i]);
    delete list;
    return LONG{0};
  });
}

ORVENAL_API LONG KZGMORemoveClientData(LONG id, LONG remove_entry) {
  return RunExport(__func__, LONG{-1}, [&]() -> LONG {
    OrvenalTrace("KZGMORemoveClientData begin");
    LONG result = -1;
    if (StoredClient* client = FindClient(id)) {
      TraceClient("KZGMORemoveClientData before", *client);
      ReleaseHolder(*client);
      TraceClient("KZGMORemoveClientData after", *client);
      // The flag is passed on as the database flag: nonzero removes the client from the store and
      // the database, while 0 leaves it stored with its holder released. The client pointer is
      // dead after the removal.
      if (remove_entry) result = RemoveClientEntry(id, remove_entry);
    }
    OrvenalTrace("KZGMORemoveClientData end");
    return result;
  });
}

ORVENAL_API void KZGMORemoveAllClients() {
  RunExport(__func__, [] {
    ClientStore& store = Store();
    OrvenalTrace("KZGMORemoveAllClients begin");
    TraceAllClients("KZGMORemoveAllClients before       - ", store.size());
    while (!store.empty()) {
      // With 0 only the holder, the eater and the selection are released, and no database delete
      // is made; pop_back then destroys the record and brings the loop nearer to its end.
      KZGMORemoveClientData(store.back()->host.m_id, 0);
      store.pop_back();
    }
    store.shrink_to_fit();
    TraceAllClients("KZGMORemoveAllClients after        - ", 0);
    OrvenalTrace("KZGMORemoveAllClients end");
  });
}

// These four touch no semaphore and answer 1 at once.
ORVENAL_API LONG KX_Hier_Das_Semaphore_Erzeugen_oder_Oeffnen_und_Warten_Test() { return 1; }
ORVENAL_API LONG KX_Hier_Das_Semaphore_Warten_Test() { return 1; }
ORVENAL_API LONG KX_Hier_Das_Semaphore_Testen_Test() { return 1; }
ORVENAL_API LONG KX_Hier_Das_Semaphore_Freigeben_Test() { return 1; }

// A null text is traced as empty: "a" and null give {a}::{}.
ORVENAL_API void KxJ(const char* a, const char* b) {
  RunExport(__func__, [&] { OrvenalTrace(CString("{") + (a ? a : "") + "}::{" + (b ? b : "") + "}"); });
}

// Counts the ending zero, unlike the name lengths; KxGetK1Ini builds its text from the same line.
ORVENAL_API LONG KxGetK1Len() {
  return RunExport(__func__, LONG{0}, [] { return ConfigurationLine().GetLength() + 1; });
}

ORVENAL_API void KxGetK1Ini(const char** text) {
  RunExport(__func__, [&] {
    ConfigurationText() = ConfigurationLine();
    if (text) *text = ConfigurationText().c_str();
  });
}

ORVENAL_API LONG KxGetFError(LONG code, char* buffer, LONG size) {
  return RunExport(__func__, LONG{0}, [&]() -> LONG {
    CString text;
    // Looked up before the buffer check, so a call with a null buffer still returns the lookup's
    // answer.
    const LONG found = KZGetFError(code, &text);
    if (!buffer || size <= 0) return found;
    std::memset(buffer, 0, static_cast<std::size_t>(size));
    // The zero filling supplies the ending zero: with size 10 and a text of 25 characters, 9 are
    // copied and the last byte stays 0.
    const int length = std::min(text.GetLength(), static_cast<int>(size) - 1);
    std::memcpy(buffer, text.c_str(), static_cast<std::size_t>(length));
    return found;
  });
}
