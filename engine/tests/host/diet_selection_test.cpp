// A stored client's group and diets chosen through the host, read back by index, as selection text and
// as display text.

#include <string>
#include <vector>

#include "engine_host.h"
#include "morvax/morvax.h"

namespace engine_host {
namespace {

// Chooses a group and diets for one client and follows the choice through its forms: entries by
// index, the selection text, the display text and the Diet field in the database. SetUp creates
// the client with sex 0, for which the test module offers both groups, and the helpers work on its
// id. A group is selected before diets, as the diets are chosen within it. The group lookups and
// the selection text need no rebuilding step, but the display text has to be built before its
// pointer shows it.
class DietSelection : public EngineHost {
 protected:
  void SetUp() override {
    EngineHost::SetUp();
    id_ = ORVENAL(Lib(), KZGetGroupsForCDAndCreateNewClient)(420, 0, 165, 60000, nullptr);
    ASSERT_GE(id_, 0);
    select_group_ = ORVENAL(Lib(), KZSelectGroupForCD);
    selected_ = ORVENAL(Lib(), KZGetSelGroupForCD);
  }
  std::string Selection() {
    const char* text = reinterpret_cast<const char*>(1);
    LONG length = -1;
    ORVENAL(Lib(), KZGetGetClientDietStringBPtr)(id_, &text, &length);
    return text ? std::string(text, static_cast<std::size_t>(length)) : std::string("<none>");
  }
  // Works for both the offered and the chosen diets, as their lookups share one signature. The
  // lookup returns -1 even when it fills its outputs, so success shows only in the code, which
  // stays 0 if nothing was written.
  std::vector<LONG> Codes(decltype(&KZGMOGetClientDietAt) at, LONG count) {
    std::vector<LONG> codes;
    for (LONG i = 0; i < count; ++i) {
      LONG code = 0;
      EXPECT_EQ(-1, at(id_, i, nullptr, &code, nullptr, nullptr, nullptr));
      codes.push_back(code);
    }
    return codes;
  }
  // Reads the key from the store at each call, so the client must still be there.
  CFK Key() { return ORVENAL(Lib(), KZGetClientFP)(id_)->m_key; }

  LONG id_ = -1;
  decltype(&KZSelectGroupForCD) select_group_ = nullptr;
  decltype(&KZGetSelGroupForCD) selected_ = nullptr;
};

TEST_F(DietSelection, GroupsAreChosenAndReadBackByIndex) {
  EXPECT_EQ(-1, selected_(id_));
  EXPECT_EQ("<none>", Selection());
  auto* group_at = ORVENAL(Lib(), KZGMOGetClientGroupAt);
  const char* name = nullptr;
  LONG code = 0, word1 = -5, word6 = -5, word7 = -5;
  EXPECT_EQ(-1, group_at(id_, 1, &name, &code, &word1, &word6, &word7)) << "-1 also when filled";
  EXPECT_EQ(20001, code);
  EXPECT_STREQ("Gruppe B", name);
  // The length leaves out the terminator, as strlen does.
  EXPECT_EQ(static_cast<LONG>(std::strlen("Gruppe B")), ORVENAL(Lib(), KZGMOGetClientGroupAtNameLen)(id_, 1));
  code = 4711;
  // The client has two groups, at 0 and 1, so -1 and 2 lie just outside.
  for (LONG index : {-1, 2}) {
    EXPECT_EQ(-1, group_at(id_, index, &name, &code, nullptr, nullptr, nullptr));
    EXPECT_EQ(-1, ORVENAL(Lib(), KZGMOGetClientGroupAtNameLen)(id_, index));
  }
  EXPECT_EQ(4711, code) << "outputs untouched out of range";

  select_group_(id_, 20001);
  EXPECT_EQ(20001, selected_(id_));
  // The selection text carries the group code, and the parser linked into the host reads it back
  // out.
  EXPECT_EQ(20001, KDFuzzyGetGroupCode(Selection().c_str()));
  EXPECT_EQ(CString(Selection().c_str()), Stored(Key()).Diet) << "written back";
  const struct {
    LONG asked, stored;
    const char* what;
  } kCases[] = {{-1, 20001, "-1 keeps the group"},
                {20000, 20000, "another group"},
                {4711, 20000, "an unknown code stands for the group at position 0"}};
  for (const auto& c : kCases) {
    select_group_(id_, c.asked);
    EXPECT_EQ(c.stored, selected_(id_)) << c.what;
    EXPECT_EQ(c.stored, KDFuzzyGetGroupCode(Selection().c_str())) << c.what;
  }
  CString text;
  ORVENAL(Lib(), KZGetGetClientDietString)(id_, &text);
  EXPECT_EQ(CString(Selection().c_str()), text);
}

TEST_F(DietSelection, DietsAreChosenRemovedAndShown) {
  select_group_(id_, 20000);
  auto* diet_count = ORVENAL(Lib(), KZGMOGetClientNumberDiets);
  auto* chosen_count = ORVENAL(Lib(), KZGMOGetClientNumberDietsSelect);
  ASSERT_GT(diet_count(id_), 0);
  EXPECT_EQ(0, chosen_count(id_));
  EXPECT_EQ(1, ORVENAL(Lib(), KZSelectDietForCDGroup)(id_, 20040));
  EXPECT_EQ(1, ORVENAL(Lib(), KZSelectDietForCDGroup)(id_, 20021));
  // 20040 was chosen first, yet 20021 comes first: the list does not follow the order of choosing.
  EXPECT_EQ((std::vector<LONG>{20021, 20040}), Codes(ORVENAL(Lib(), KZGMOGetClientDietSelectAt), chosen_count(id_)));
  const char* name = nullptr;
  ORVENAL(Lib(), KZGMOGetClientDietSelectAt)(id_, 0, &name, nullptr, nullptr, nullptr, nullptr);
  EXPECT_STREQ("Plus", name);
  EXPECT_EQ(4, ORVENAL(Lib(), KZGMOGetClientDietSelectAtNameLen)(id_, 0));
  EXPECT_EQ(1, ORVENAL(Lib(), KZRemoveDietForCDGroup)(id_, 20040));
  EXPECT_EQ((std::vector<LONG>{20021}), Codes(ORVENAL(Lib(), KZGMOGetClientDietSelectAt), chosen_count(id_)));

  const char* shown = nullptr;
  ORVENAL(Lib(), KZGetGetClientDisplayPtr)(id_, &shown);
  ASSERT_NE(nullptr, shown);
  EXPECT_STREQ("", shown) << "not built yet";
  // Asking for the length builds the display text; the pointer call only hands out what is there,
  // which was empty before. A caller therefore asks for the length first and fetches the pointer
  // after it.
  const LONG length = ORVENAL(Lib(), KZGetGetClientDisplayPtrLen)(id_);
  EXPECT_GT(length, 0);
  ORVENAL(Lib(), KZGetGetClientDisplayPtr)(id_, &shown);
  EXPECT_EQ(length, static_cast<LONG>(std::strlen(shown)));
  EXPECT_STREQ("Gruppe A:4:0\r\nPlus:4:0", shown);
  // Copied, so the comparison does not depend on the library's buffer staying as it is during the
  // next call.
  const std::string built = shown;
  CString display;
  ORVENAL(Lib(), KZGetGetClientDisplay)(id_, &display);
  EXPECT_EQ(built, display.c_str());
}

TEST_F(DietSelection, WithoutHolderAGroupIsRefused) {
  select_group_(id_, 20001);
  const std::string before = Selection();
  // Takes the holder away but keeps the client and its selection. Choosing a group needs the
  // holder, so the call below returns 0 and must change neither the text nor the database.
  ORVENAL(Lib(), KZRemoveFuzzyDietBaseDlg)(id_);
  EXPECT_EQ(0, select_group_(id_, 20000));
  EXPECT_EQ(20001, selected_(id_));
  EXPECT_EQ(before, Selection()) << "the selection stays";
  EXPECT_EQ(CString(before.c_str()), Stored(Key()).Diet);
}

TEST_F(DietSelection, PersonChangesRebuildTheGroupsOnlyWhenTheyChange) {
  const CGmoClient* client = ORVENAL(Lib(), KZGetClientFP)(id_);
  CKDDlg* holder = client->m_holder;
  // The very values SetUp created the client with, so the holder must remain the same object.
  ORVENAL(Lib(), KZSetCDForClient)(id_, 420, 0, 165, 60000);
  EXPECT_EQ(holder, client->m_holder) << "the same values: nothing rebuilt";
  // The age of 0 becomes 408 months here as it does at creation, and sex 1 reduces the groups to
  // one.
  ORVENAL(Lib(), KZSetCDForClient)(id_, 0, 1, 180, 81000);
  LONG age = 0, sex = 0, height = 0, weight = 0;
  ORVENAL(Lib(), KZGetCDForClient)(id_, &age, &sex, &height, &weight);
  EXPECT_EQ(408, age);
  EXPECT_EQ(1, sex);
  EXPECT_EQ(1, ORVENAL(Lib(), KZGMOGetClientNumberGroups)(id_)) << "a man gets group A only";
  EXPECT_EQ(1, Stored(Key()).Sex);
  EXPECT_DOUBLE_EQ(1.80, Stored(Key()).Height);
  CPointerArray* groups = nullptr;
  // Asking again with the first values brings back both groups within the same client.
  ORVENAL(Lib(), KZGetGroupsForCDWithinClient)(id_, 420, 0, 165, 60000, &groups);
  ASSERT_NE(nullptr, groups);
  EXPECT_EQ(2, groups->GetCount());
  EXPECT_EQ(0, ORVENAL(Lib(), KZRemoveDietsForPrevGroup)(id_));
  EXPECT_EQ("<none>", Selection());
}

}  // namespace
}  // namespace engine_host
