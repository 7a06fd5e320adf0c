/*
 * Reads back the lists of clients and sessions and compares the entries, their order included,
 * with rows the tests have just written. Lines turns a list into strings and gives the list back
 * in the same step, so the list is gone afterwards. A null list and an empty one look alike in
 * that form, which is why null results are checked on the bare pointer.
 */
#include <string>
#include <vector>

#include "brunok/clients.h"
#include "clients_support.h"
#include "common/arrays/growable_arrays.h"
#include "zentor/zentor.h"

using clients_test::Key;

namespace {

class ClientLists : public clients_test::ClientTest {
 protected:
  // The lines of a list as "key|name|date|consumption|plan", the list given back.
  static std::vector<std::string> Lines(CPointerArray* list) {
    std::vector<std::string> lines;
    if (!list) return lines;
    for (int i = 0; i < list->GetCount(); ++i) {
      const auto* entry = static_cast<const ClientListEntry*>(list->GetAt(i));
      EXPECT_EQ(entry->Key, entry->KeyCopy);
      lines.push_back(entry->Key.GetKeyText().str() + "|" + entry->Name.str() + "|" + entry->Date.str() + "|" +
                      std::to_string(entry->ConsumptionCount) + "|" + std::to_string(entry->PlanCount));
    }
    EXPECT_EQ(0, BrunokClientRemoveList(list));
    return lines;
  }
  static std::string Text(const CFK& key) { return key.GetKeyText().str(); }
};

}  // namespace

TEST_F(ClientLists, ClientListsShowNamesOrPlanFoldersInKeyOrder) {
  const CFK second = Key('C', "01", "00000002");
  const CFK first = Key('C', "01", "00000001");
  // The clients go in against key order, and one belongs to another provider. The empty number in
  // the list key selects by type and provider, and the result is sorted by number.
  AddClient(second, "Schulz", "Eva", "Frau");
  AddClient(first, "Meier");
  AddClient(Key('C', "02", "00000001"), "Anderer Anbieter");
  const CFK group = Key('F', "01", "00000003");
  AddClient(group, "Kantine");
  {
    CKundeRec row(1);
    ASSERT_TRUE(ClientParts::Of(group).FindIn(row));
    row.PlanOrdner = "Kantine Nord";
    ASSERT_EQ(1, row.Modify());
  }
  const CFK clients = Key('C', "01", "");
  EXPECT_EQ((std::vector<std::string>{Text(first) + "|Meier||0|0", Text(second) + "|Frau Eva Schulz||0|0"}),
            Lines(BrunokClientGetList(&clients)));
  const CFK groups = Key('F', "01", "");
  EXPECT_EQ((std::vector<std::string>{Text(group) + "|Kantine Nord||0|0"}), Lines(BrunokClientGetList(&groups)));
  // A food key and a provider without clients both give a null pointer, not an empty list.
  const CFK foods = Key('B', "01", "");
  const CFK nobody = Key('C', "07", "");
  EXPECT_EQ(nullptr, BrunokClientGetList(&foods));
  EXPECT_EQ(nullptr, BrunokClientGetList(&nobody));
  EXPECT_EQ(nullptr, BrunokClientGetList(nullptr));
  EXPECT_EQ(0, BrunokClientRemoveList(nullptr));
}

TEST_F(ClientLists, SessionListsShowTitlesOrPlanNamesAndTheCounters) {
  const CFK client = Key('C', "01", "00000001");
  const CFK group = Key('F', "01", "00000003");
  AddClient(client, "Meier");
  AddClient(group, "Kantine");
  AddClient(Key('C', "01", "00000002"), "Ohne Sitzung");
  AddSession(client, "0002", "Zweiter");
  AddSession(client, "0001", "Erster");
  AddSession(group, "0001", "Titel", "Woche 1");
  for (int i = 0; i < 3; ++i) AddConsumption(client, "0001", i);
  // Writes the counters and the plan block of one session. A held counter is one more than the
  // entries it stands for, so 8 and 3 show as 7 and 2. A failed ASSERT leaves the lambda but not
  // the test.
  const auto set = [](const CFK& session, LONG consumption, LONG plan, DWORD plan_bytes) {
    CSitzungRec row(1);
    ASSERT_TRUE(ClientParts::Of(session).FindSessionIn(row));
    row.Datum = 1000000000;
    row.AnzahlVerzehr = consumption;
    row.AnzahlPlan = plan;
    row.Plan.SetSize(plan_bytes);
    row.Wert34 = -2;
    ASSERT_EQ(1, row.Modify());
  };
  const CFK one = Key('C', "01", "00000001", "0001");
  const CFK two = Key('C', "01", "00000001", "0002");
  const CFK plan = Key('F', "01", "00000003", "0001");
  set(one, 0, 0, 0);                  // nothing held: counted when asked
  set(two, 8, 3, 0);                  // seven entries and two plan items held
  set(plan, 0, 0, 237 + 8 + 2 * 60);  // the group's diet "Gruppe 3" and two plan items in the block
  const std::string date = ZentorGetGerDateFromCTime(1000000000);
  struct Case {
    CFK client;
    LONG count;
    std::vector<std::string> lines;
  };
  // Session 0001 holds no counter: its three records appear when the count flag is 1, and 0
  // appears otherwise. Session 0002 shows its held 7 with either flag although it has no records.
  // The group's 2 comes from its block: 120 bytes after header and diet, 60 for each item.
  const Case cases[] = {
      {client, 0, {Text(one) + "|Erster|" + date + "|0|0", Text(two) + "|Zweiter|" + date + "|7|2"}},
      {client, 1, {Text(one) + "|Erster|" + date + "|3|0", Text(two) + "|Zweiter|" + date + "|7|2"}},
      {group, 0, {Text(plan) + "|Woche 1|" + date + "|0|2"}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.lines, Lines(BrunokClientGetSessionList(&c.client, c.count))) << c.count;
  CPointerArray* list = BrunokClientGetSessionList(&two, 0);
  ASSERT_NE(nullptr, list);
  // Each row was written with -2, so the check does not depend on which session comes first.
  EXPECT_EQ(-2, static_cast<const ClientListEntry*>(list->GetAt(0))->Field34);
  BrunokClientRemoveList(list);
  const CFK without = Key('C', "01", "00000002");
  EXPECT_EQ(nullptr, BrunokClientGetSessionList(&without, 1));
  EXPECT_EQ(nullptr, BrunokClientGetSessionList(nullptr, 1));
}
