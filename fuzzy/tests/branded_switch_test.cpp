// A client's diet data read in one go, and the branded diet line's switch on a fixture client.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "brunok/clients.h"
#include "brunok/consumption.h"
#include "brunok/engine.h"
#include "brunok/startup.h"
#include "common/arrays/growable_arrays.h"
#include "common/fuzzy/esser.h"
#include "common/fuzzy/fuzzy.h"
#include "common/fuzzy/person_info.h"
#include "demonstration_modules.h"
#include "diet/module_set.h"
#include "diet/selection_record.h"
#include "diet_lists.h"
#include "morvax/branded_line.h"
#include "morvax/morvax.h"
#include "protocols/consumption_table.h"
#include "records/client_key.h"
#include "records/protocol_recs.h"
#include "refused_writes.h"
#include "test_paths.h"
#include "win/interaction.h"

namespace branded_switch_test {

namespace fs = std::filesystem;

// Stores a diet selection for a new client, reads it back through the branded line's functions and
// checks what the switch writes. The line's modifiers are first exchanged for their replacements
// and later restored from the pairs recorded on the way, so the pair list has to survive from one
// switch call to the next. The lists are fixture members for that reason and are released after
// each test. Text builds the stored form from bare codes by giving each an empty second part.
std::string Text(const std::vector<LONG>& codes) {
  std::vector<std::pair<LONG, std::string>> parts;
  for (LONG code : codes) parts.emplace_back(code, "");
  return diet_lists::Text(parts);
}

using diet_lists::Codes;
using diet_lists::Ids;

class BrandedSwitch : public ::testing::Test {
 protected:
  // The old module set is freed before the test module is installed, so that the tests do not work
  // on modules loaded earlier. The client has to exist before its data can be put.
  void SetUp() override {
    ASSERT_EQ(1, KLBDEInit(1, 1));
    ASSERT_EQ(1, BrunokCreateMissingTables());
    key_.SetParts('C', "A0", nullptr, nullptr);
    ASSERT_EQ(1, BrunokNewClient(&key_, 1));
    morvax::FreeModuleSet();
    morvax_test::InstallOnlyTestModule("test_diet_branded.n32", "line.n32");
    ClientDataRecord record;
    record.SetIntFieldsB(1);
    record.Sex = kSexFemale;
    record.SexChanged = 1;
    record.AgeMonths = 35 * 12;
    record.Height = 1.75;
    record.Weight = 68.4;
    record.BodyFat = 25;
    record.PlanningDays = 7;
    // The first code is the group and the other three are modifiers. Of these, 500320 and 501994
    // belong to the branded line and have replacements, while 30010 does not.
    record.Diet = Text({30000, 30010, 500320, 501994}).c_str();
    ASSERT_EQ(1, BrunokClientPutData(&key_, &record, 3));
  }
  // Runs even when an ASSERT in SetUp ended it early, so the lists may still be empty here. The
  // module set goes last, after the lists filled from it.
  void TearDown() override {
    KDRemoveGetGOMODataForCFK(&groups_, &available_);
    KDRemoveGetGOMODataForCFK(&chosen_, nullptr);
    KDRemoveDietSwitchSel(&pairs_);
    morvax::FreeModuleSet();
  }
  // Reads the client's record anew on each call and returns the codes alone, so comparisons see
  // what was written and not the lists in memory.
  std::vector<LONG> Stored() const {
    ClientDataRecord record;
    BrunokClientGetData(&key_, &record);
    return Codes(record.Diet);
  }

  CFK key_;
  CPointerArray groups_, available_, chosen_, pairs_;
};

TEST_F(BrandedSwitch, TheClientsDietDataComeInOneGo) {
  CKDPersonInfo person;
  LONG group = 0, value = 0;
  CPointerArray sets;
  CKDDlg* dialog = nullptr;
  CKDEsser* profile = nullptr;
  CString selection;
  // The second round passes the filled lists, dialog and profile of the first back in. Appending
  // would give two groups and four product sets instead of one and two.
  for (int round = 0; round < 2; ++round) {
    KDGetDietDataForCFK(&key_, &person, &group, &sets, &groups_, &available_, &chosen_, &dialog, &profile, &value,
                        &selection);
    EXPECT_EQ(175, person.m_height) << "1.75 m is 175 cm";
    // The stored 68.4 kg come back as 68400 g.
    EXPECT_EQ(68400, person.m_weight);
    EXPECT_EQ(7, value);
    EXPECT_EQ(30000, group);
    EXPECT_EQ((std::vector<LONG>{30000}), Ids(groups_)) << "round " << round << ": read anew, not appended";
    EXPECT_EQ((std::vector<LONG>{30010, 500320, 501994}), Ids(chosen_));
    // Three modifiers are chosen but two sets are expected; the ASSERT also guards the two index
    // accesses below.
    ASSERT_EQ(2, sets.GetCount()) << "the product sets only";
    EXPECT_EQ(CString("SI15"), static_cast<const CKDFuzzy*>(sets[0])->m_code) << "by zero value";
    EXPECT_EQ(CString("SI03"), static_cast<const CKDFuzzy*>(sets[1])->m_code);
    ASSERT_NE(nullptr, dialog);
    ASSERT_NE(nullptr, profile);
  }
  CString name;
  LONG id = 0, has_dialog = 5, needs_profile = 5;
  DWORD sort = 0;
  // Index 1 of the chosen list 30010, 500320, 501994 is 500320. The return value is -1 here and
  // also for the index outside the list below, so it cannot tell the two cases apart; the filled
  // values do.
  EXPECT_EQ(-1, KDFZGMOGetClientDietSelectAt(&chosen_, 1, &name, &id, &sort, &has_dialog, &needs_profile));
  EXPECT_EQ(CString("Linie 320"), name);
  EXPECT_EQ(500320, id);
  EXPECT_EQ(2u, sort);
  EXPECT_EQ(0, has_dialog);
  id = 9;
  // With three chosen modifiers the last index is 2, so 3 is the first one outside.
  EXPECT_EQ(-1, KDFZGMOGetClientDietSelectAt(&chosen_, 3, &name, &id, &sort, &has_dialog, &needs_profile));
  EXPECT_EQ(9, id) << "outside the list nothing is filled";
  KDRemoveDietDataForCKFFuzzyOnly(&sets);
  EXPECT_EQ(0, sets.GetCount());
  KDRemoveDietDlgEsserForCKF(&dialog, &profile);

  // A complete key that no client has. The height is set to 12 beforehand so that an overwritten
  // value would show, and the dialog is null since its removal above.
  CFK missing;
  missing.SetParts('C', "A0", "99999999", "0001");
  person.m_height = 12;
  KDGetDietDataForCFK(&missing, &person, &group, &sets, &groups_, &available_, &chosen_, &dialog, &profile, &value,
                      &selection);
  EXPECT_EQ(12, person.m_height) << "a missing client leaves every out value";
  EXPECT_EQ(nullptr, dialog);
}

TEST_F(BrandedSwitch, ReplacingAndRestoringGiveBackTheStoredSelection) {
  const std::vector<LONG> before = Stored();
  // The call gets empty lists and fills them. The group 30000 stays in the stored selection but
  // gets no pair, which is why four stored codes lead to three pairs.
  EXPECT_EQ(0, KDSwitchPrepare(0, &key_, 0, 1, 2, nullptr, &chosen_, &pairs_, &groups_, &available_, 0));
  EXPECT_EQ((std::vector<LONG>{30000, 30010, 41014, 502994}), Stored()) << "the line's modifiers replaced";
  EXPECT_EQ((std::vector<LONG>{30010, 41014, 502994}), Ids(chosen_));
  ASSERT_EQ(3, pairs_.GetCount());
  // 30010 is recorded too, with -2 because the line has no replacement for it.
  EXPECT_EQ(-2, static_cast<const KDDietPair*>(pairs_[0])->m_replacement);
  EXPECT_EQ(41014, static_cast<const KDDietPair*>(pairs_[1])->m_replacement);

  CFK product(nullptr, 'b');
  // Works on the pairs left by the first call: 41014 goes back to 500320 and 502994 to 501994.
  // Clearing pairs_ in between would lose the original ids.
  EXPECT_EQ(0, KDSwitchPrepare(0, &key_, 1, -1, -1, &product, &chosen_, &pairs_, &groups_, &available_, 0));
  EXPECT_EQ(before, Stored()) << "the recorded modifiers are back";
  EXPECT_EQ(3, pairs_.GetCount()) << "the replacements are not recorded again";
}

// The customer settings' failed write reaches the caller, and no row of the session changed.
TEST_F(BrandedSwitch, AFailedWriteOfTheCustomerSettingsIsPassedOn) {
  CFK food;
  food.SetParts('B', "LS", "C100100", nullptr);
  VerzehrDatenSatz values;
  values.Amount = 100;
  values.MinimumBlank = values.MaximumBlank = 1;
  {
    CVerzehrRec row(1);
    FillRow(row, ClientParts::Of(key_), {food, &values}, 1);
    ASSERT_EQ(1, row.Insert());
  }
  // Taken after the insert and before the refusal, so that it holds the row that the switch tries
  // to update.
  const std::vector<std::string> before = records_test::AllRows(kVerzehrTable);
  // A refused write is reported, not the end of the program.
  KTSetEndOnBDEError(0);
  records_test::RefuseWrites(kVerzehrTable, "UPDATE", "1");
  win::RecordingSink sink;
  // Has to be in place before the call, and stays so until the end of the test.
  const win::ScopedInteractionSink scoped(sink);
  EXPECT_EQ(47, KDSwitchPrepare(0, &key_, 0, 1, 2, nullptr, &chosen_, &pairs_, &groups_, &available_, 0));
  EXPECT_EQ(before, records_test::AllRows(kVerzehrTable));
}

}  // namespace branded_switch_test
