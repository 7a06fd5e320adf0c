/*
 * Exercises the calls that copy, create, rename, delete and list standard protocols, and the one
 * that carries client sessions from an old protocol key to a new one. A change travels as an entry
 * with a stored key and a current key, and a number passed beside it selects the operation. A
 * rename is followed by the session call, which brings the users over to the new key. The tests
 * then read positions, providers and sessions back from the tables.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brunok/protocols.h"
#include "framework/ansi_literal.h"
#include "records/recipe_recs.h"
#include "standard_support.h"

namespace {

using standard_test::Columns;

class StandardRecords : public standard_test::StandardTest {
 protected:
  void SetUp() override {
    StandardTest::SetUp();
    ASSERT_EQ(1, CreateTableFromDefinition(100006, true));
  }

  // StoredKey is the key as it stands in the table, CurrentKey the wanted one. A new protocol has
  // an empty stored key, and a delete is given the same key twice.
  static StddRecordEntry Entry(const CFK& stored, const CFK& current) {
    StddRecordEntry entry;
    entry.StoredKey = stored;
    entry.CurrentKey = current;
    return entry;
  }
  static CFK Protocol(const char* provider, const char* name) {
    CFK key;
    key.SetParts('S', provider, name, nullptr);
    return key;
  }
  // Points the client's session at the protocol by writing the three parts of its key into the
  // session's own columns. A later call overwrites the earlier choice, which the second round of
  // the rename test relies on.
  void Uses(const CFK& protocol) const {
    CSitzungRec session(1);
    ASSERT_EQ(1, session_.FindSessionIn(session));
    const ProtocolParts p = ProtocolParts::Of(protocol);
    session.StddFKType = p.type;
    session.StddFKProvider = p.provider;
    session.StddName = p.name;
    ASSERT_EQ(1, session.Modify());
  }
  // Answers "-" for a provider without a row, so a missing row differs from one with an empty
  // name.
  static std::string ProviderName(const char* provider) {
    CProviderRec providers(0);
    return providers.FindKey2("S", provider) ? providers.ProviderName.c_str() : "-";
  }
};

TEST_F(StandardRecords, CopyCarriesEveryPositionWithItsValues) {
  // The positions get the even numbers 2 to 24, and idents, formulas and numbers differ from row
  // to row, so a mixed-up copy would show. Round 12 gives ident 010022, formula IST+12, serving 12
  // and name number 112, the values looked for at index 11 below.
  for (int i = 1; i <= 12; ++i) {
    const std::string ident = "0100" + std::to_string(10 + i);
    AddPosition(i * 2, Columns{"B", "LS", "B", "1", ident.c_str()}, "IST", ("IST+" + std::to_string(i)).c_str(), i,
                100 + i);
  }
  StddRecordEntry entry = Entry(protocol_, Protocol("A0", "KOPIE"));
  EXPECT_EQ(1, BrunokStddModifyList(8, &entry));
  const auto original = Positions(protocol_), copy = Positions(entry.CurrentKey);
  EXPECT_EQ(12u, copy.size());
  EXPECT_EQ(original, copy);
  CPointerArray* list = KLCreateStddPosList(&entry.CurrentKey);
  ASSERT_NE(nullptr, list);
  const StddPosEntry& last = *static_cast<StddPosEntry*>(list->GetAt(11));
  EXPECT_STREQ("IST+12", last.MaximumFormula.c_str());
  EXPECT_EQ(12, last.ServingNumber);
  EXPECT_EQ(112, last.NameNumber);
  KLDeleteStddPosList(&list);
  EXPECT_EQ(0, BrunokStddModifyList(8, &entry)) << "the target exists";
  EXPECT_EQ(12u, Positions(entry.CurrentKey).size());
}

TEST_F(StandardRecords, NewProviderGetsItsCategory) {
  // The category follows from the provider: 12 is filed under User and A0 under Protected.
  StddRecordEntry protected_one = Entry(CFK(), Protocol("A0", "NEU")), user_one = Entry(CFK(), Protocol("12", "NEU"));
  EXPECT_EQ(1, BrunokStddModifyList(4, &protected_one));
  EXPECT_EQ(1, BrunokStddModifyList(4, &user_one));
  EXPECT_EQ("Stdd-Protokoll-Provider für User"_ansi, ProviderName("12"));
  EXPECT_EQ("Stdd-Protokoll-Provider für Protected"_ansi, ProviderName("A0"));
  EXPECT_EQ(1, KLTestStddEmptyExist(&user_one.CurrentKey));
  EXPECT_EQ(0, BrunokStddModifyList(3, &user_one));
  EXPECT_EQ(0, BrunokStddModifyList(1, nullptr));
}

TEST_F(StandardRecords, RenameCarriesPositionsAndTheReplaceCarriesSessions) {
  const struct {
    const char* name;
    CFK target;
  } cases[] = {{"new name", Protocol("A0", "NEU")}, {"new provider only", Protocol("B1", "WOCHE")}};
  CFK from = protocol_;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AddPosition(from, 1, Columns{});
    AddPosition(from, 2, Columns{"B", "LS", "B", "1", "02002"});
    Uses(from);
    StddRecordEntry entry = Entry(from, c.target);
    CFK owner;
    // A last argument of 0 just asks: the answer is 0 while a session holds the stored key, and
    // the owner receives that session's client. With 1 the sessions are moved to the current key.
    EXPECT_EQ(0, BrunokStddNotInUse(&entry, &owner, 0));
    EXPECT_TRUE(owner == client_);
    EXPECT_EQ(1, BrunokStddModifyList(1, &entry));
    EXPECT_EQ(1, BrunokStddNotInUse(&entry, nullptr, 1));
    EXPECT_EQ(1, BrunokStddNotInUse(&entry, nullptr, 0)) << "nobody uses the old key";
    EXPECT_TRUE(Positions(from).empty());
    EXPECT_EQ(2u, Positions(c.target).size());
    StddRecordEntry now = Entry(c.target, c.target);
    EXPECT_EQ(0, BrunokStddNotInUse(&now, nullptr, 0));
    EXPECT_EQ(0, KLTestStddEmptyExist(&from));
    // The delete goes through although the session still names this protocol, so asking about its
    // use first is up to the caller.
    EXPECT_EQ(1, BrunokStddModifyList(2, &now));
    EXPECT_EQ(0, KLTestStddEmptyExist(&c.target));
    EXPECT_TRUE(Positions(c.target).empty());
    // The rename took the start key away, and the next round needs a protocol under it again.
    AddPlan("S", from.GetProvider().c_str(), from.GetNameSuffix().c_str());
  }
}

TEST_F(StandardRecords, ListHoldsEveryProtocolAndAFailedSessionUpdateChangesNone) {
  // "1" sorts before "A", so the protocol of provider 12 comes ahead of the fixture's own.
  AddPlan("S", "12", "ABEND");
  LONG layout = 0;
  CPointerArray* list = BrunokStddGetList(nullptr, &layout);
  ASSERT_NE(nullptr, list);
  EXPECT_EQ(2, layout);
  ASSERT_EQ(2, list->GetCount());
  const StddRecordEntry& first = *static_cast<StddRecordEntry*>(list->GetAt(0));
  EXPECT_STREQ("S 12 ABEND", first.StoredKey.GetKeyText().c_str());
  EXPECT_TRUE(first.CurrentKey == first.StoredKey);
  // A list handed back in is refilled, not extended; otherwise it would now hold four entries.
  list = BrunokStddGetList(list, nullptr);
  EXPECT_EQ(2, list->GetCount());
  EXPECT_EQ(0, BrunokStddRemoveList(list));

  Uses(protocol_);
  AddSession(client_, "0002", "Zweite");
  {
    CSitzungRec second(1);
    ASSERT_EQ(1, ClientParts::Of(client_).SessionKey("0002").GetTypeChar() == 'C' &&
                     ClientParts::Of(ClientParts::Of(client_).SessionKey("0002")).FindSessionIn(second));
    second.StddFKType = "S";
    second.StddFKProvider = "A0";
    second.StddName = "WOCHE";
    ASSERT_EQ(1, second.Modify());
  }
  // The refusal hits session 0002 alone. The update of 0001 could succeed by itself, so the call
  // has to undo it to leave the sessions as they were.
  RefuseWrites(kSitzungTable, "UPDATE", "NEW.f4 = '0002'");
  StddRecordEntry entry = Entry(protocol_, Protocol("A0", "NEU"));
  EXPECT_EQ(0, BrunokStddNotInUse(&entry, nullptr, 1));
  EXPECT_EQ(0, BrunokStddNotInUse(&entry, nullptr, 0)) << "both sessions still use the old key";
  AllowWrites(kSitzungTable);
  EXPECT_EQ(1, BrunokStddNotInUse(&entry, nullptr, 1));
  EXPECT_EQ(1, BrunokStddNotInUse(&entry, nullptr, 0));
}

}  // namespace
