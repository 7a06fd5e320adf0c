// The in-memory client store driven by the host: new clients, clients from the database, the database's
// client list, the per-client settings and the removal of clients.

#include <cstring>
#include <vector>

#include "brunok/sessions.h"
#include "engine_host.h"
#include "morvax/morvax.h"

namespace engine_host {
namespace {

// Drives the in-memory client store through exports found by name and compares what it answers
// with what the database holds. A client enters either through create_, which makes a new one, or
// through add_, which loads one that StoreClient wrote to the database before. Later calls address
// it by its id, while the database is read by its key. SetUp must run the base class first,
// because Lib() dereferences the library that the base loads. Each test gets its own load of the
// library, so the counts start at zero.
class ClientStore : public EngineHost {
 protected:
  void SetUp() override {
    EngineHost::SetUp();
    create_ = ORVENAL(Lib(), KZGetGroupsForCDAndCreateNewClient);
    add_ = ORVENAL(Lib(), KZAddClientFromDBToMem);
    count_ = ORVENAL(Lib(), KZGetNumberClientsFP);
    person_ = ORVENAL(Lib(), KZGetCDForClient);
    client_ = ORVENAL(Lib(), KZGetClientFP);
    remove_ = ORVENAL(Lib(), KZGMORemoveClientData);
  }

  struct Person {
    // The -1 values are no valid measures, so a lookup that fills nothing shows up in the
    // comparison.
    LONG age = -1, sex = -1, height = -1, weight = -1;
  };
  Person PersonOf(LONG id) {
    Person p;
    person_(id, &p.age, &p.sex, &p.height, &p.weight);
    return p;
  }
  // Lists the ids in index order, so the removal test can check the order of the store as well as
  // its content. Each entry is dereferenced unchecked, which relies on every index below count_()
  // giving a client.
  std::vector<LONG> Ids() {
    std::vector<LONG> ids;
    auto* at = ORVENAL(Lib(), KZGetClientFPFromIndex);
    for (LONG i = 0; i < count_(); ++i) ids.push_back(at(i)->m_id);
    return ids;
  }

  // The pointers are good only while the library stays loaded; a test that unloads it would have
  // to resolve them again.
  decltype(&KZGetGroupsForCDAndCreateNewClient) create_ = nullptr;
  decltype(&KZAddClientFromDBToMem) add_ = nullptr;
  decltype(&KZGetNumberClientsFP) count_ = nullptr;
  decltype(&KZGetCDForClient) person_ = nullptr;
  decltype(&KZGetClientFP) client_ = nullptr;
  decltype(&KZGMORemoveClientData) remove_ = nullptr;
};

TEST_F(ClientStore, NewClientsTakeTheirAgeAndAreNamedByTheirNumber) {
  CPointerArray* groups = nullptr;
  const LONG first = create_(0, 0, 165, 60000, &groups);
  ASSERT_GE(first, 0);
  ASSERT_NE(nullptr, groups);
  // Asserted rather than expected, since the next lines index into the list.
  ASSERT_EQ(2, groups->GetCount());
  EXPECT_EQ(20000, static_cast<CGmoEntry*>((*groups)[0])->m_code);
  EXPECT_STREQ("Gruppe A", static_cast<CGmoEntry*>((*groups)[0])->m_name);
  // The list of groups is optional: with nullptr the client is still created.
  const LONG second = create_(300, 1, 180, 80000, nullptr);
  ASSERT_GE(second, 0);
  EXPECT_NE(first, second);
  EXPECT_EQ(2, count_());

  const Person a = PersonOf(first), b = PersonOf(second);
  EXPECT_EQ(408, a.age) << "an age of 0 stands for 408 months";
  EXPECT_EQ(0, a.sex);
  EXPECT_EQ(165, a.height);
  EXPECT_EQ(60000, a.weight);
  EXPECT_EQ(300, b.age);
  EXPECT_EQ(1, b.sex);

  const CGmoClient* record = client_(second);
  ASSERT_NE(nullptr, record);
  EXPECT_EQ(second, record->m_id);
  EXPECT_EQ('C', record->m_key.GetTypeChar());
  EXPECT_EQ(CString("38"), record->m_key.GetProvider());
  // No group is chosen at creation; -1 stands for that until one is selected.
  EXPECT_EQ(-1, record->m_selectedGroup);
  EXPECT_EQ(7, record->m_numberOfDays);
  EXPECT_EQ(0, record->m_distanceSwitch);
  CString name;
  // The surname is the id padded with zeros to eight digits: id 12 gives "00000012".
  name.Format("%08d", second);
  EXPECT_EQ(name, Stored(record->m_key).Surname);
  EXPECT_EQ(2, ORVENAL(Lib(), KZGMOGetClientNumberGroups)(first));
  EXPECT_EQ(1, ORVENAL(Lib(), KZGMOGetClientNumberGroups)(second)) << "group B is not offered to a man";
}

TEST_F(ClientStore, AClientFromTheDatabaseRoundsItsMeasures) {
  // 60.4999 kg is 60499.9 g, which cutting off would make 60499 and rounding makes 60500.
  const CFK key = StoreClient(1.69, 60.4999, 420);
  EXPECT_EQ(1, add_(&key));
  ASSERT_EQ(1, count_());
  const LONG id = Ids()[0];
  // The id in the store is the number in the identity part of the key, not a counter of the store.
  EXPECT_EQ(std::atoi(key.GetIdentTrimmed().c_str()), id);
  const Person p = PersonOf(id);
  EXPECT_EQ(169, p.height) << "1,69 m is 169 cm, not 168";
  EXPECT_EQ(60500, p.weight);
  EXPECT_EQ(420, p.age);
  EXPECT_EQ(1, add_(&key)) << "already there: read, not loaded again";
  EXPECT_EQ(1, count_());
}

// A host that opened the database for itself keeps it open through the library's brackets.
TEST_F(ClientStore, TheLibrarysBracketsLeaveTheHostsOpenDatabaseOpen) {
  const CFK key = StoreClient(1.69, 60, 420);
  // The host's own opening, paired with the KLBDEExit below. add_ and KZSetClientNumDays open and
  // close inside it; if their closing ended the host's access too, the read that follows would
  // return 0.
  ASSERT_EQ(1, KLBDEInit(1, 1));
  ASSERT_EQ(1, add_(&key));
  ASSERT_EQ(1, ORVENAL(Lib(), KZSetClientNumDays)(Ids()[0], 5));
  ClientDataRecord record;
  EXPECT_EQ(1, BrunokClientGetData(&key, &record)) << "the host reads on after the library's brackets";
  EXPECT_EQ(5, record.PlanningDays);
  KLBDEExit();
  EXPECT_EQ(0, BrunokClientGetData(&key, &record)) << "the host's end closed it";
}

// The number of persons is the session's own: the library's writes of the client leave it as stored.
TEST_F(ClientStore, TheSessionsPersonsStayThroughTheLibrarysWrites) {
  const CFK key = StoreClient(1.69, 60, 420);
  {
    // The block ends this bracket before add_ runs, so the library works with a bracket of its
    // own.
    const Db db;
    ClientDataRecord record;
    // StoreClient wrote 1 person, so a 4 that survives shows that neither setter puts back the
    // earlier number. The flag beside the value marks it as one to write.
    record.Persons = 4;
    record.PersonsChanged = 1;
    ASSERT_EQ(1, BrunokClientPutData(&key, &record, 2));
  }
  ASSERT_EQ(1, add_(&key));
  const LONG id = Ids()[0];
  EXPECT_EQ(1, ORVENAL(Lib(), KZSetClientNumDays)(id, 5));
  EXPECT_EQ(1, ORVENAL(Lib(), KZSetClientDistSwitch)(id, 2));
  const ClientDataRecord stored = Stored(key);
  EXPECT_EQ(5, stored.PlanningDays);
  EXPECT_EQ(4, stored.Persons);
}

TEST_F(ClientStore, RefusedKeysAddNothing) {
  // The key is well formed, but no client was created under it, so the refusal comes from the
  // lookup in the database.
  CFK missing;
  missing.SetParts('C', "38", "00000099", "0001");
  const struct {
    const CFK* key;
    const char* what;
  } kCases[] = {{nullptr, "no key"}, {&missing, "a client the database does not have"}};
  for (const auto& c : kCases) {
    EXPECT_EQ(0, add_(c.key)) << c.what;
    // A failed load must not leave a half-filled client behind, so the count is checked along with
    // the result.
    EXPECT_EQ(0, count_()) << c.what;
  }
}

TEST_F(ClientStore, LookupsOfUnknownIdsAndIndexesChangeNothing) {
  const LONG id = create_(400, 0, 170, 65000, nullptr);
  // A marker: the getters must leave their output alone when the id is unknown, so it has to be
  // 4711 still after both calls.
  LONG value = 4711;
  EXPECT_EQ(1, ORVENAL(Lib(), KZIsClientIdValid)(id));
  // Only one client exists, so the next number is surely unknown.
  EXPECT_EQ(0, ORVENAL(Lib(), KZIsClientIdValid)(id + 1));
  EXPECT_EQ(nullptr, client_(id + 1));
  // With one client only index 0 is valid; -1 and 1 are its nearest neighbours on both sides.
  for (LONG index : {-1, 1}) EXPECT_EQ(nullptr, ORVENAL(Lib(), KZGetClientFPFromIndex)(index)) << index;
  EXPECT_EQ(0, ORVENAL(Lib(), KZGetClientNumDays)(id + 1, &value));
  EXPECT_EQ(0, ORVENAL(Lib(), KZGetClientDistSwitch)(id + 1, &value));
  EXPECT_EQ(4711, value);
  LONG age = 1, sex = 1, height = 1, weight = 1, found = -5;
  // The outcome is read from the id output: -5 stays for index 3, which is out of range, and index
  // 0 overwrites it.
  ORVENAL(Lib(), KZGetCDAndIdForClientViaIndex)(3, &age, &sex, &height, &weight, &found);
  EXPECT_EQ(-5, found);
  ORVENAL(Lib(), KZGetCDAndIdForClientViaIndex)(0, &age, &sex, &height, &weight, &found);
  EXPECT_EQ(id, found);
  EXPECT_EQ(400, age);
  EXPECT_EQ(-1, remove_(id + 1, 1)) << "nothing found";
}

TEST_F(ClientStore, PerClientSettingsGoToTheSession) {
  const LONG id = create_(400, 0, 170, 65000, nullptr);
  const CFK key = client_(id)->m_key;
  auto* set_days = ORVENAL(Lib(), KZSetClientNumDays);
  auto* set_switch = ORVENAL(Lib(), KZSetClientDistSwitch);
  EXPECT_EQ(1, set_days(id, 5));
  EXPECT_EQ(5, Stored(key).PlanningDays);
  // The rows build on each other: 2 is accepted and stored, 3 and -1 are refused and leave the 2
  // standing, then 0 is accepted and replaces it.
  const struct { LONG value, result, stored; } kSwitches[] = {{2, 1, 2}, {3, 0, 2}, {-1, 0, 2}, {0, 1, 0}};
  for (const auto& s : kSwitches) {
    EXPECT_EQ(s.result, set_switch(id, s.value)) << s.value;
    // Set anew in each pass, so that a getter that writes nothing cannot pass with the value of
    // the row before.
    LONG value = -7;
    EXPECT_EQ(1, ORVENAL(Lib(), KZGetClientDistSwitch)(id, &value));
    EXPECT_EQ(s.stored, value) << s.value;
    // The distance switch is kept in the session under OptimisationStrength.
    EXPECT_EQ(s.stored, Stored(key).OptimisationStrength) << s.value;
  }
  EXPECT_EQ(0, set_days(id + 1, 3));
}

TEST_F(ClientStore, TheWriteKeepsAWrittenSalutation) {
  const CFK key = StoreClient(1.70, 70, 400);
  ClientDataRecord record;
  record.Salutation = "Dr.";
  record.SalutationChanged = 1;
  ASSERT_EQ(1, DB(BrunokClientPutData(&key, &record, 1)));
  ASSERT_EQ(1, add_(&key));
  const LONG id = Ids()[0];
  // Height goes in as centimetres and weight as grams, while the database holds metres and
  // kilograms: 171 becomes 1.71. The step from 170 to 171 makes this a real change that is
  // written.
  ORVENAL(Lib(), KZSetCDForClient)(id, 400, 0, 171, 70000);
  EXPECT_EQ(CString("Dr."), Stored(key).Salutation);
  EXPECT_DOUBLE_EQ(1.71, Stored(key).Height);

  const LONG other = create_(400, 1, 180, 80000, nullptr);
  ClientDataRecord blank;
  // The flag alone is set, so the record's untouched salutation is written.
  blank.SalutationChanged = 1;
  ASSERT_EQ(1, DB(BrunokClientPutData(&client_(other)->m_key, &blank, 1)));
  // The age moves from 400 to 410 so that the client is written again; with no salutation of its
  // own it then gets "herr" for sex 1.
  ORVENAL(Lib(), KZSetCDForClient)(other, 410, 1, 180, 80000);
  EXPECT_EQ(CString("herr"), Stored(client_(other)->m_key).Salutation);
}

TEST_F(ClientStore, TheDatabaseListByItsTwoFlags) {
  auto* list = ORVENAL(Lib(), KZGetClientsFromDBList);
  auto* free_list = ORVENAL(Lib(), KZRemoveClientsFromDBList);
  EXPECT_EQ(nullptr, list(1, 1)) << "no client: no list";
  CFK first = StoreClient(1.70, 70, 400);
  const CFK second = StoreClient(1.60, 55, 300);
  // A copy, because BrunokNewSession takes the key by a pointer it may write through, and first is
  // needed unchanged at the end.
  CFK next = first;
  ASSERT_EQ(1, DB(BrunokNewSession(&next)));
  // Takes the number before handing the list back, as each list must go back through free_list. A
  // null list counts as 0.
  const auto count = [&](LONG all, LONG all_sessions) {
    CPointerArray* entries = list(all, all_sessions);
    const LONG n = entries ? entries->GetCount() : 0;
    free_list(entries);
    return n;
  };
  // Two sessions of the first client and one of the second make 3; with one entry per client,
  // below, it is 2.
  EXPECT_EQ(3, count(1, 1));
  EXPECT_EQ(2, count(1, 0));
  ASSERT_EQ(1, add_(&second));
  EXPECT_EQ(2, count(0, 1)) << "the client in the store is left out";
  // Both limits together: second is in the store and first counts once, which leaves 1.
  EXPECT_EQ(1, count(0, 0));
  EXPECT_EQ(3, count(1, 1));
  CPointerArray* entries = list(1, 0);
  ASSERT_NE(nullptr, entries);
  // The entry belongs to the list, so it is read before free_list.
  const auto* entry = static_cast<const GmoClientListEntry*>((*entries)[0]);
  EXPECT_EQ(std::atoi(first.GetIdentTrimmed().c_str()), entry->m_id);
  EXPECT_EQ(7, entry->m_numberOfDays);
  free_list(entries);
  EXPECT_EQ(0, free_list(nullptr));
}

TEST_F(ClientStore, RemovingTheOnlyTheLastAndAMiddleClient) {
  std::vector<LONG> ids;
  for (int i = 0; i < 4; ++i) ids.push_back(create_(400, 0, 170, 65000, nullptr));
  // Copied while the client exists, since its record is gone by the time the database is asked for
  // the key.
  const CFK middle_key = client_(ids[1])->m_key;
  EXPECT_EQ(-1, remove_(ids[1], 0)) << "flag 0 releases only";
  EXPECT_EQ(4, count_());
  EXPECT_EQ(nullptr, client_(ids[1])->m_holder);
  // The result names the client now at the freed index, or the new last one if the end was
  // removed. From 0, 1, 2, 3, removing 1 gives 2; removing 3 leaves 0, 2 and gives 2; removing 0
  // gives 2 again.
  EXPECT_EQ(ids[2], remove_(ids[1], 1)) << "the client that moved into its place";
  EXPECT_EQ((std::vector<LONG>{ids[0], ids[2], ids[3]}), Ids());
  ClientDataRecord record;
  EXPECT_EQ(0, DB(BrunokClientGetData(&middle_key, &record))) << "deleted in the database";
  EXPECT_EQ(ids[2], remove_(ids[3], 1)) << "the new last one";
  EXPECT_EQ(ids[2], remove_(ids[0], 1));
  // -1 has several meanings: an emptied store here, an unknown id, or flag 0. Only the count tells
  // them apart.
  EXPECT_EQ(-1, remove_(ids[2], 1)) << "the only one";
  EXPECT_EQ(0, count_());
}

TEST_F(ClientStore, TheUtilitiesAndTheErrorTextBounds) {
  auto* error = ORVENAL(Lib(), KxGetFError);
  CString text;
  KZGetFError(84001002, &text);
  const int length = text.GetLength();
  const struct {
    // The text is cut to size - 1 characters to leave room for the terminator: a size of length +
    // 1 just holds it all, a size of length loses one character, and a size of 1 holds the
    // terminator alone.
    LONG size;
    int copied;
  } kSizes[] = {{200, length}, {length + 1, length}, {length, length - 1}, {2, 1}, {1, 0}};
  for (const auto& s : kSizes) {
    // One character longer than the size passed on, so the last 'x' reveals a write beyond the
    // end.
    std::vector<char> buffer(static_cast<std::size_t>(s.size) + 1, 'x');
    EXPECT_EQ(1, error(84001002, buffer.data(), s.size)) << s.size;
    EXPECT_EQ(std::string(text.c_str(), static_cast<std::size_t>(s.copied)), std::string(buffer.data())) << s.size;
    EXPECT_EQ('x', buffer[static_cast<std::size_t>(s.size)]) << "nothing past the buffer";
  }
  char untouched[4] = "abc";
  // Sizes of zero and below leave no room even for the terminator, so nothing may be written.
  error(84001002, untouched, 0);
  error(84001002, untouched, -3);
  EXPECT_STREQ("abc", untouched);

  const char* line = nullptr;
  ORVENAL(Lib(), KxGetK1Ini)(&line);
  ASSERT_NE(nullptr, line);
  const std::string expected = std::string(T(8900004)) + ":  " + KTGetLocalProfileFile();
  EXPECT_EQ(expected, line);
  // The length includes the terminator, unlike the name lengths of groups and diets.
  EXPECT_EQ(static_cast<LONG>(expected.size() + 1), ORVENAL(Lib(), KxGetK1Len)());
  for (auto* semaphore :
       {ORVENAL(Lib(), KX_Hier_Das_Semaphore_Erzeugen_oder_Oeffnen_und_Warten_Test),
        ORVENAL(Lib(), KX_Hier_Das_Semaphore_Warten_Test), ORVENAL(Lib(), KX_Hier_Das_Semaphore_Testen_Test),
        ORVENAL(Lib(), KX_Hier_Das_Semaphore_Freigeben_Test)})
    EXPECT_EQ(1, semaphore());
}

}  // namespace
}  // namespace engine_host
