// The basis module loaded as the diet library loads it, with the demonstration definition file; its
// profiles outlive the module.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "common/arrays/byte_buffer.h"
#include "common/fuzzy/esser.h"
#include "common/fuzzy/person_info.h"
#include "diet/module_set.h"
#include "diet/selection_record.h"
#include "morvax/morvax.h"
#include "test_paths.h"

namespace fs = std::filesystem;

namespace {

const fs::path kBasis = fs::path(quillar_test::kBinDir) / "basis.n32";

// ":GMO:" as the first start leaves it: the module linked, the demonstration file copied.
fs::path BasisFolder() {
  const fs::path folder = fs::path(std::getenv("QUILLAR_ROOT")) / "gmo";
  fs::create_directories(folder);
  if (!fs::exists(folder / "basis.n32")) fs::create_symlink(kBasis, folder / "basis.n32");
  fs::copy_file(fs::path(quillar_test::kBinDir) / "GMO" / "BASIS.F", folder / "BASIS.F",
                fs::copy_options::overwrite_existing);
  return folder;
}

bool BasisIsLoaded() {
  void* handle = dlopen(kBasis.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}

CKDEsser* GroupProfile(const CKDGMFunc& set, LONG code, CKDPersonInfo person) {
  const CKDGMEntry& group = *set.GetGroup(set.FindGroup(code));
  CByteBuffer data;
  return reinterpret_cast<CKDEsser*>(group.m_esser(group.m_data, &person, &data, nullptr));
}

}  // namespace

TEST(BasisLoading, OffersTheDemonstrationGroupsAndModifiers) {
  const fs::path folder = BasisFolder();
  CKDGMFunc set;
  set.Init(folder.string());
  ASSERT_EQ(set.GetGroupCount(), 4);
  EXPECT_EQ(set.GetGroup(0)->m_id, 20000);
  EXPECT_EQ(set.GetModifierCount(), 2);
  CByteBuffer record;
  set.MakeDefaultData(record);
  EXPECT_EQ(selection::GroupCodeOfText(record.EncodeText().get()), 20000) << "the default record names group 20000";

  // A catering client is offered the catering group alone.
  CKDPersonInfo kitchen(kSexGV, 360, 0, 0, 0, 1, nullptr);
  int groups[4] = {};
  int count = 4;
  ASSERT_TRUE(set.GetOfferedGroups(&kitchen, &count, groups));
  ASSERT_EQ(count, 1);
  EXPECT_EQ(set.GetGroup(groups[0])->m_id, 20003);
  EXPECT_EQ(set.GetGroup(0)->m_getHelpID(set.GetGroup(0)->m_data), -1);
  EXPECT_EQ(set.GetModifier(0)->m_getHelpID(set.GetModifier(0)->m_data), 30001);
}

TEST(BasisLoading, ProfilesOutliveTheModuleWhichLoadsAgain) {
  const fs::path folder = BasisFolder();
  auto set = std::make_unique<CKDGMFunc>();
  set->Init(folder.string());
  ASSERT_TRUE(BasisIsLoaded());
  std::unique_ptr<CKDEsser> built(GroupProfile(*set, 20000, CKDPersonInfo(kSexFemale, 360, 165, 60000, 0, 1, nullptr)));
  // The men's group for a woman: the build fails, and that profile too is the caller's.
  std::unique_ptr<CKDEsser> failed(
      GroupProfile(*set, 20001, CKDPersonInfo(kSexFemale, 360, 165, 60000, 0, 1, nullptr)));
  ASSERT_NE(built, nullptr);
  ASSERT_NE(failed, nullptr);
  EXPECT_TRUE(built->Check());
  EXPECT_EQ(failed->m_status, 21);

  // The modifier's change, then the module goes.
  const CKDGMEntry& modifier = *set->GetModifier(set->FindModifier(30001));
  CKDPersonInfo woman(kSexFemale, 360, 165, 60000, 0, 1, nullptr);
  CByteBuffer data;
  EXPECT_EQ(modifier.m_esser(modifier.m_data, &woman, &data, built.get()), 0);
  set->FreeModules();
  EXPECT_FALSE(BasisIsLoaded()) << "the module's code is gone";
  EXPECT_TRUE(built->Check());
  EXPECT_EQ(built->WriteEsserFile((folder / "ESSER.ESS").c_str()), 0);
  built.reset();
  failed.reset();

  set->Init(folder.string());
  EXPECT_TRUE(BasisIsLoaded());
  EXPECT_EQ(set->GetGroupCount(), 4);
  std::unique_ptr<CKDEsser> again(GroupProfile(*set, 20002, CKDPersonInfo(kSexMale, 100, 0, 0, 0, 1, nullptr)));
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->Check());
}

TEST(BasisLoading, TheProcessModuleSetIsMadeOnFirstUseAndFreedOnRequest) {
  const fs::path folder = BasisFolder();
  ASSERT_EQ(morvax::ExistingModuleSet(), nullptr);
  EXPECT_EQ(KDFuzzyDietGetDietDlg(0, folder.c_str()), 0);
  CKDGMFunc* set = morvax::ExistingModuleSet();
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->GetGroupCount(), 4);
  KDFuzzyDietGetDietDlg(0, "/elsewhere");
  EXPECT_EQ(morvax::ExistingModuleSet(), set) << "made only once";

  auto* holder = new CKDEsserHolder;
  holder->m_esser = GroupProfile(*set, 20000, CKDPersonInfo(kSexFemale, 360, 165, 60000, 0, 1, nullptr));
  ASSERT_NE(holder->m_esser, nullptr);
  KDFuzzyDietFreeLibrary(&holder);
  EXPECT_EQ(holder, nullptr);
  EXPECT_EQ(morvax::ExistingModuleSet(), nullptr);
  EXPECT_FALSE(BasisIsLoaded());
  KDFuzzyDietFreeLibrary(nullptr);

  EXPECT_EQ(morvax::ModuleSet(folder.c_str()).GetGroupCount(), 4) << "the next use loads the modules afresh";
  morvax::FreeModuleSet();
}
