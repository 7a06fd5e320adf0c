// A client's diet listed and changed without the diet dialog, and written into the client's data.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "brunok/clients.h"
#include "brunok/engine.h"
#include "brunok/startup.h"
#include "common/arrays/growable_arrays.h"
#include "common/fuzzy/esser.h"
#include "common/fuzzy/person_info.h"
#include "demonstration_modules.h"
#include "diet/module_set.h"
#include "diet/selection_record.h"
#include "diet_lists.h"
#include "morvax/branded_line.h"
#include "morvax/morvax.h"
#include "tamsil/tamsil.h"
#include "test_paths.h"
#include "win/interaction.h"

namespace client_diets_test {

using diet_lists::Codes;
using diet_lists::Ids;
using diet_lists::Text;

namespace fs = std::filesystem;

// Lists the diets open to a person, selects and removes modifiers, and compares the lists in
// memory with the client's stored record after each step. The base data of the module are loaded
// once per test; the available and chosen lists are then built from a selection text and changed
// by each call along with that text and the record. A change that cannot be saved has to leave all
// of them as they were. The person used throughout is 420 months old, 175 cm tall and weighs 68400
// g.
const CKDPersonInfo kWoman(kSexFemale, 35 * 12, 175, 68400, 0, 1, nullptr);

class ClientDiets : public ::testing::Test {
 protected:
  // The base call comes last because it takes the dialog, the groups and the default group from
  // the module installed just before.
  void SetUp() override {
    ASSERT_EQ(1, KLBDEInit(1, 1));
    ASSERT_EQ(1, BrunokCreateMissingTables());
    key_.SetParts('C', "A0", nullptr, nullptr);
    ASSERT_EQ(1, BrunokNewClient(&key_, 1));
    morvax::FreeModuleSet();
    morvax_test::InstallOnlyTestModule("test_diet.n32", "diet.n32");
    ASSERT_EQ(0, KDGetBaseForGMO(&kWoman, &dialog_, &groups_, &default_group_));
  }
  // The lists, the dialog and the profile are released before the module set they were made from.
  void TearDown() override {
    KDRemoveGetGOMODataForCFK(&groups_, &available_);
    KDRemoveGetGOMODataForCFK(&chosen_, nullptr);
    KDRemoveDietDlgEsserForCKF(&dialog_, &profile_);
    morvax::FreeModuleSet();
  }

  ClientDataRecord Stored() const {
    ClientDataRecord record;
    BrunokClientGetData(&key_, &record);
    return record;
  }
  // Rebuilds available_ and chosen_ from a selection text. Both are emptied first, so it can be
  // called again within a test, while groups_ is kept because the listing needs it. The failing id
  // starts at 7 so that the expected -1, no failing modifier, must have been written by the call.
  void List(const std::string& selection) {
    LONG failing = 7;
    KDRemoveGetGOMODataForCFK(&available_, &chosen_);
    KDGetDietsForCD(selection.c_str(), 20000, &profile_, &kWoman, dialog_, &groups_, &available_, &chosen_, &failing);
    EXPECT_EQ(-1, failing);
  }
  // Hands over the fixture's own lists and selection text by address, so a successful call changes
  // them together with the client's record. List has to run first to fill them and the profile.
  LONG Select(LONG modifier) {
    return KDFZSelectDietForCDGroup(&key_, &kWoman, &groups_, &available_, &chosen_, &dialog_, &profile_, 20000,
                                    modifier, &selection_);
  }
  // The counterpart of Select with the same arguments. It gives 0 for a modifier that is not among
  // the chosen ones.
  LONG Remove(LONG modifier) {
    return KDFZRemoveDietForCDGroup(&key_, &kWoman, &groups_, &available_, &chosen_, &dialog_, &profile_, 20000,
                                    modifier, &selection_);
  }

  CFK key_;
  CKDDlg* dialog_ = nullptr;
  CKDEsser* profile_ = nullptr;
  CPointerArray groups_, available_, chosen_;
  LONG default_group_ = 0;
  CString selection_;
};

TEST_F(ClientDiets, SelectedAndRemovedModifiersAreWrittenIntoTheSession) {
  EXPECT_EQ(20000, default_group_);
  EXPECT_EQ((std::vector<LONG>{20000, 20001}), Ids(groups_));
  EXPECT_EQ(1, KDGetGroupIndexFromCode(&groups_, 20001));
  // An unknown code gives 0, which is also the index of the first group, so the result alone does
  // not show that a code was found.
  EXPECT_EQ(0, KDGetGroupIndexFromCode(&groups_, 4711));
  selection_ = Text({{20000, "g"}}).c_str();
  List(selection_.str());
  EXPECT_TRUE(Ids(chosen_).empty());
  ASSERT_NE(nullptr, profile_);

  EXPECT_EQ(1, Select(20040));
  EXPECT_EQ((std::vector<LONG>{20040}), Ids(chosen_));
  EXPECT_EQ((std::vector<LONG>{20021, 20025, 20060, 20070, 90001}), Ids(available_)) << "Streng refuses the key";
  EXPECT_EQ((std::vector<LONG>{20000, 20040}), Codes(Stored().Diet));
  // Selected second but listed first, both in chosen_ and in the stored text: the order follows
  // the sort keys and not the order of selection.
  EXPECT_EQ(1, Select(20021));
  EXPECT_EQ((std::vector<LONG>{20021, 20040}), Ids(chosen_)) << "in the order of the sort keys";
  EXPECT_EQ((std::vector<LONG>{20000, 20021, 20040}), Codes(Stored().Diet));
  // The text in memory and the stored one have to stay equal, since the next call starts from the
  // text in memory.
  EXPECT_EQ(selection_, Stored().Diet);

  EXPECT_EQ(1, Remove(20040));
  EXPECT_EQ((std::vector<LONG>{20021}), Ids(chosen_));
  EXPECT_EQ((std::vector<LONG>{20000, 20021}), Codes(Stored().Diet));
  EXPECT_EQ(0, Remove(20040)) << "not chosen";
}

TEST_F(ClientDiets, AFailedSaveWritesNothing) {
  // At the size limit already: one more modifier entry does not fit.
  selection_ = Text({{20000, ""}, {20021, std::string(24000 - 12 - 24, 'f')}}).c_str();
  // The long text itself can still be saved, so the later 0 comes from the added modifier. The
  // filler is 23964 characters long.
  ASSERT_EQ(1, KDClientDataToDB(&key_, &kWoman, selection_, 3));
  List(selection_.str());
  const CString before = Stored().Diet;
  // The refused modifier must show up nowhere: the stored diet, the selection text and the chosen
  // list are each compared with their earlier state.
  EXPECT_EQ(0, Select(20040));
  EXPECT_EQ(before, Stored().Diet);
  EXPECT_EQ(before, selection_);
  EXPECT_EQ((std::vector<LONG>{20021}), Ids(chosen_));
}

TEST_F(ClientDiets, TheClientsDataTakeThePersonAndKeepTheirSalutation) {
  ClientDataRecord record;
  record.Salutation = "Frau Dr.";
  record.SalutationChanged = 1;
  ASSERT_EQ(1, BrunokClientPutData(&key_, &record, 1));
  const std::string diet = Text({{20000, ""}});
  // The person's units are converted on the way: 175 cm become 1.75 m and 68400 g become 68.4 kg.
  // The salutation put before has to outlast this write.
  EXPECT_EQ(1, KDClientDataToDB(&key_, &kWoman, diet.c_str(), 3));
  const ClientDataRecord stored = Stored();
  EXPECT_EQ(CString("Frau Dr."), stored.Salutation);
  EXPECT_DOUBLE_EQ(1.75, stored.Height);
  EXPECT_DOUBLE_EQ(68.4, stored.Weight);
  EXPECT_EQ(35 * 12, stored.AgeMonths);
  EXPECT_EQ(CString(diet.c_str()), stored.Diet);

  CFK other;
  other.SetParts('C', "A0", nullptr, nullptr);
  ASSERT_EQ(1, BrunokNewClient(&other, 1));
  // Puts an empty salutation explicitly, so that the one found afterwards comes from the write of
  // the person's data.
  ClientDataRecord blank;
  blank.SalutationChanged = 1;
  ASSERT_EQ(1, BrunokClientPutData(&other, &blank, 1));
  const CKDPersonInfo man(kSexMale, 40 * 12, 180, 80000, 0, 1, nullptr);
  EXPECT_EQ(1, KDClientDataToDB(&other, &man, diet.c_str(), 3));
  ClientDataRecord written;
  BrunokClientGetData(&other, &written);
  EXPECT_EQ(CString("Herr"), written.Salutation) << "a client without a salutation gets one";
}

}  // namespace client_diets_test
