// The basis module loaded as the diet library loads it, with the demonstration definition file; its
// profiles outlive the module.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "common/arrays/byte_buffer.h"
#include "common/fuzzy/esser.h"
#include "common/fuzzy/person_info.h"
#include "diet/module_set.h"
#include "diet/selection_record.h"
#include "gui_controls/dialog_driver.h"
#include "gui_display/application.h"
#include "window/messages.h"
#include "window/window_model.h"
#include "morvax/morvax.h"
#include "test_paths.h"

namespace fs = std::filesystem;

namespace {

// The tests load the module through a link in the diet folder, yet ask for it by this path. The
// loader treats both as one library because they lead to the same file.
const fs::path kBasis = fs::path(quillar_test::kBinDir) / "basis.n32";

// ":GMO:" as the first start leaves it: the module linked, the demonstration file copied.
fs::path BasisFolder() {
  // QUILLAR_ROOT must be set before the tests run, as a null from getenv cannot become a path.
  const fs::path folder = fs::path(std::getenv("QUILLAR_ROOT")) / "gmo";
  fs::create_directories(folder);
  // create_symlink fails on an existing name, and the folder is shared by the tests, so the link
  // is made once.
  if (!fs::exists(folder / "basis.n32")) fs::create_symlink(kBasis, folder / "basis.n32");
  // Copied afresh for each caller, because the dialog test below overwrites BASIS.F with
  // definitions of its own.
  fs::copy_file(fs::path(quillar_test::kBinDir) / "GMO" / "BASIS.F", folder / "BASIS.F",
                fs::copy_options::overwrite_existing);
  return folder;
}

// RTLD_NOLOAD loads nothing and answers a handle just when the library is already in the process.
// That handle counts as a reference, so it must be closed, or the question itself would keep the
// module loaded.
bool BasisIsLoaded() {
  void* handle = dlopen(kBasis.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}

// The code must belong to a loaded group, as the found index is used unchecked. A group's m_esser
// returns the new profile as an integer, hence the cast, and the caller owns it. A modifier's
// m_esser, used further down, instead takes an existing profile as last argument and returns a
// status.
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
  ASSERT_EQ(set.GetGroupCount(), 2);
  EXPECT_EQ(set.GetGroup(0)->m_id, 20000);
  EXPECT_EQ(set.GetModifierCount(), 2);
  CByteBuffer record;
  set.MakeDefaultData(record);
  EXPECT_EQ(selection::GroupCodeOfText(record.EncodeText().get()), 20000) << "the default record names group 20000";

  // A catering client is offered the catering group alone.
  CKDPersonInfo kitchen(kSexGV, 360, 0, 0, 0, 1, nullptr);
  int groups[2] = {};
  // count goes in as the room in groups and comes back as the number offered. The entries are
  // indexes for GetGroup, not group codes.
  int count = 2;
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
  // The catering group for a woman: the build fails, and that profile too is the caller's.
  std::unique_ptr<CKDEsser> failed(
      GroupProfile(*set, 20003, CKDPersonInfo(kSexFemale, 360, 165, 60000, 0, 1, nullptr)));
  ASSERT_NE(built, nullptr);
  ASSERT_NE(failed, nullptr);
  EXPECT_TRUE(built->Check());
  // A failed build still returns an object and puts the reason in m_status, so a null test alone
  // does not recognise it.
  EXPECT_EQ(failed->m_status, 21);

  // The modifier's change, then the module goes.
  const CKDGMEntry& modifier = *set->GetModifier(set->FindModifier(30001));
  CKDPersonInfo woman(kSexFemale, 360, 165, 60000, 0, 1, nullptr);
  CByteBuffer data;
  // Must run before FreeModules: modifier refers into the set and m_esser is code of the module.
  EXPECT_EQ(modifier.m_esser(modifier.m_data, &woman, &data, built.get()), 0);
  set->FreeModules();
  EXPECT_FALSE(BasisIsLoaded()) << "the module's code is gone";
  EXPECT_TRUE(built->Check());
  EXPECT_EQ(built->WriteEsserFile((folder / "ESSER.ESS").c_str()), 0);
  // The profiles are destroyed while the module is unloaded, which shows that their destructors do
  // not need its code.
  built.reset();
  failed.reset();

  set->Init(folder.string());
  EXPECT_TRUE(BasisIsLoaded());
  EXPECT_EQ(set->GetGroupCount(), 2);
  std::unique_ptr<CKDEsser> again(GroupProfile(*set, 20000, CKDPersonInfo(kSexMale, 100, 0, 0, 0, 1, nullptr)));
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->Check());
}

// The process-wide set must not exist at the start, so a test that makes one has to free it again,
// as the last statement here does.
TEST(BasisLoading, TheProcessModuleSetIsMadeOnFirstUseAndFreedOnRequest) {
  const fs::path folder = BasisFolder();
  ASSERT_EQ(morvax::ExistingModuleSet(), nullptr);
  EXPECT_EQ(KDFuzzyDietGetDietDlg(0, folder.c_str()), 0);
  CKDGMFunc* set = morvax::ExistingModuleSet();
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->GetGroupCount(), 2);
  // The folder counts on first use alone; with a set in place another folder changes nothing.
  KDFuzzyDietGetDietDlg(0, "/elsewhere");
  EXPECT_EQ(morvax::ExistingModuleSet(), set) << "made only once";

  // A plain pointer, because KDFuzzyDietFreeLibrary takes its address and sets it to null; a null
  // address is accepted too.
  auto* holder = new CKDEsserHolder;
  holder->m_esser = GroupProfile(*set, 20000, CKDPersonInfo(kSexFemale, 360, 165, 60000, 0, 1, nullptr));
  ASSERT_NE(holder->m_esser, nullptr);
  KDFuzzyDietFreeLibrary(&holder);
  EXPECT_EQ(holder, nullptr);
  EXPECT_EQ(morvax::ExistingModuleSet(), nullptr);
  EXPECT_FALSE(BasisIsLoaded());
  KDFuzzyDietFreeLibrary(nullptr);

  EXPECT_EQ(morvax::ModuleSet(folder.c_str()).GetGroupCount(), 2) << "the next use loads the modules afresh";
  morvax::FreeModuleSet();
}

// The loaded module's dialogs come from its own templates: its 101 is the indicator dialog, not this
// library's fuzzy bar window of the same number.
TEST(BasisLoading, TheModulesDialogsUseItsOwnTemplates) {
  gui::EnsureApplication();
  gui::DialogDriver driver;
  win::ScopedInteractionSink scoped(driver);
  const fs::path folder = BasisFolder();
  // The stream is a temporary and closes at the end of the statement, so the definitions are
  // completely on disk before Init reads them.
  std::ofstream(folder / "BASIS.F", std::ios::binary | std::ios::trunc)
      << "Group 1\nSex FEMALE\nMinAge 19\nMaxAge 64 J\nIS ZE REF = 20 LOW 10 UPPER 30 BAD 40\n"
         "Indicator_Group KOER\nGERMAN Koerper Koerperwerte\nIndicator GEW\nFuzzy ZE\nEnd\nEnd\nEnd\n"
         "Modifier 60001\nEnd\n";
  CKDGMFunc set;
  set.Init(folder.string());
  ASSERT_EQ(set.GetGroupCount(), 1);
  std::string indicators, nutrients;
  const auto title = [](std::string& into) {
    // The returned step keeps a reference to the string, which therefore has to outlive the
    // dialog.
    return [&into](HWND dialog) {
      char text[100] = {};
      ::SendMessage(dialog, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
      into = text;
    };
  };
  // Both dialogs are scripted beforehand, since m_doDialog does not return until its dialog has
  // ended. The group opens 101, the modifier 102.
  driver.Expect(101).Then(title(indicators)).Click(IDCANCEL);
  driver.Expect(102).Then(title(nutrients)).Click(IDCANCEL);
  CKDPersonInfo woman(kSexFemale, 360, 165, 60000, 0, 1, nullptr);
  CByteBuffer data;
  const CKDGMEntry& group = *set.GetGroup(0);
  EXPECT_EQ(group.m_doDialog(group.m_data, &woman, &data, nullptr, nullptr, 0), IDCANCEL);
  // The modifier's dialog works on a finished profile, so one is built between the two calls.
  std::unique_ptr<CKDEsser> profile(GroupProfile(set, 1, woman));
  const CKDGMEntry& modifier = *set.GetModifier(set.FindModifier(60001));
  CByteBuffer switches;
  EXPECT_EQ(modifier.m_doDialog(modifier.m_data, &woman, &switches, profile.get(), nullptr, 0), IDCANCEL);
  // This is the second text of the GERMAN entry in the definitions above, so the title comes from
  // the loaded file.
  EXPECT_EQ(indicators, "Koerperwerte");
  EXPECT_EQ(nutrients, "Stoffe die bei der Tobrin-Analyse angezeigt werden:");
  EXPECT_TRUE(driver.unexpected().empty()) << driver.unexpected().front();

  // The idle export a host of modeless module dialogs would call: there and harmless.
  void* module = dlopen(kBasis.c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(module, nullptr);
  auto* idle = reinterpret_cast<void (*)()>(dlsym(module, "ProcessDllIdle"));
  // Gives back just the reference taken here. The set still holds the module, so the function
  // pointer stays valid for the call below.
  dlclose(module);
  ASSERT_NE(idle, nullptr);
  idle();
}
