/*
 * Runs CKDGMFunc against small modules built for these tests. Each test fills a folder with links
 * to them, lets Init load it, and then checks the sorted lists, what is offered to a person, or
 * the last error text. The expected ids, sort orders, key bits and help numbers come from the
 * record tables in modules/test_module.cpp, so the two must change together. All tests share one
 * folder on disk, which is emptied whenever a new ModuleFolder is made.
 */
#include "diet/module_set.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/arrays/byte_buffer.h"
#include "common/fuzzy/person_info.h"
#include "diet/selection_record.h"
#include "framework/ansi_literal.h"
#include "tamsil/tamsil.h"
#include "test_paths.h"

namespace fs = std::filesystem;

namespace {

fs::path TestModule(const std::string& name) { return fs::path(quillar_test::kBinDir) / "test-modules" / name; }

// A module folder of links to the test modules, named so that the folder lists them in this order.
struct ModuleFolder {
  // QUILLAR_ROOT must be set, since a path cannot be built from a null pointer. Building a second
  // ModuleFolder wipes the first one's files.
  explicit ModuleFolder(const std::vector<std::string>& modules) {
    folder = fs::path(std::getenv("QUILLAR_ROOT")) / "gmo";
    fs::remove_all(folder);
    // A directory with a module's extension sits among the links; the expected lists hold only if
    // it adds nothing to them.
    fs::create_directories(folder / "sub.n32");
    char order = 'a';
    for (const std::string& module : modules)
      fs::create_symlink(TestModule(module + ".n32"), folder / (std::string(1, order++) + "_" + module + ".N32"));
  }
  fs::path folder;
};

// Keeps the set's own order, so a comparison checks the sorting as well as the content.
std::vector<LONG> Ids(const CKDGMFunc& set, bool groups) {
  std::vector<LONG> ids;
  const int count = groups ? set.GetGroupCount() : set.GetModifierCount();
  for (int i = 0; i < count; ++i) ids.push_back((groups ? set.GetGroup(i) : set.GetModifier(i))->m_id);
  return ids;
}

}  // namespace

TEST(ModuleSet, FilesGroupsAndModifiersSortedByTheirKeys) {
  ModuleFolder gmo({"test_groups"});
  CKDGMFunc set;
  set.Init(gmo.folder.string());
  // The module lists groups 10, 11, 12 and 13 with sort keys 5, 1, 3 and 0x7FFFFFFF, which gives
  // 11, 12, 10, 13.
  EXPECT_EQ((std::vector<LONG>{11, 12, 10, 13}), Ids(set, true));
  EXPECT_EQ((std::vector<LONG>{20040, 60001, 20021, 81000}), Ids(set, false));
  EXPECT_STREQ("Gruppe 1", set.GetGroup(0)->m_name);
  EXPECT_EQ(1, set.GetGroup(0)->m_getHelpID(set.GetGroup(0)->m_data));
  // The find calls answer a position in the sorted list, not an id: group 10 with key 5 comes
  // third, at index 2. Groups and modifiers are searched apart, so a modifier's id is no group.
  EXPECT_EQ(2, set.FindGroup(10));
  EXPECT_EQ(-1, set.FindGroup(20040));
  EXPECT_EQ(3, set.FindModifier(81000));
  // Indices outside the list are clamped.
  EXPECT_EQ(11, set.GetGroup(-4)->m_id);
  EXPECT_EQ(13, set.GetGroup(99)->m_id);

  CByteBuffer record;
  // The default choice is the group sorted first, here 11.
  set.MakeDefaultData(record);
  CHeapText text = record.EncodeText();
  EXPECT_EQ(11, selection::GroupCodeOfText(text.get()));
}

TEST(ModuleSet, OffersGroupsAndModifiersWithinTheCountAndTheCateringRule) {
  ModuleFolder gmo({"test_groups"});
  CKDGMFunc set;
  // The folder may be given with a trailing backslash or, as in the other tests, without one.
  set.Init(gmo.folder.string() + "\\");
  CKDPersonInfo person;
  int indices[8] = {};
  // Goes in as the room in indices and comes back as the number filled in. Too little room makes
  // the call fail, as with 3 places for 4 groups below.
  int count = 8;
  ASSERT_TRUE(set.GetOfferedGroups(&person, &count, indices));
  EXPECT_EQ(4, count);
  count = 3;
  EXPECT_FALSE(set.GetOfferedGroups(&person, &count, indices));

  struct Case {
    LONG sex;
    LONG group;
    std::vector<int> selected;
    std::vector<LONG> offered;
  };
  // The selected values are positions in the modifier list: {1, 3} means 60001 and 81000, which
  // leaves 20040 and 20021 on offer. For a kSexGV person 20040 is missing under group 20000 but
  // offered under group 10.
  for (const Case& c :
       {Case{kSexGV, 20000, {}, {60001, 20021, 81000}}, Case{kSexGV, 10, {}, {20040, 60001, 20021, 81000}},
        Case{kSexFemale, 20000, {}, {20040, 60001, 20021, 81000}}, Case{kSexFemale, 20000, {1, 3}, {20040, 20021}},
        Case{kSexGV, 20037, {0}, {60001, 20021, 81000}}}) {
    person.m_sex = c.sex;
    GMOKey key{};
    // Reset in each round, because the previous call overwrote it with its result.
    count = 8;
    ASSERT_TRUE(set.GetOfferedModifiers(&person, &count, indices, &key, static_cast<int>(c.selected.size()),
                                        c.selected.data(), c.group));
    std::vector<LONG> offered;
    for (int i = 0; i < count; ++i) offered.push_back(set.GetModifier(indices[i])->m_id);
    EXPECT_EQ(c.offered, offered) << c.sex << " " << c.group;
  }
  count = 1;
  GMOKey key{};
  EXPECT_FALSE(set.GetOfferedModifiers(&person, &count, indices, &key, 0, nullptr, 20000));

  // The sport modifier's lists: the list reaches the module, other codes do not.
  LONG list = -1;
  // The module writes the mode it was called with through the list pointer, so list turning from
  // -1 to 99 proves that the call arrived.
  CHeapText sports(set.GetAllSports(&list, 99));
  EXPECT_STREQ("Sport", sports.get());
  EXPECT_EQ(99, list);
  EXPECT_EQ(nullptr, set.GetAllSports(&list, 98));
  EXPECT_EQ(nullptr, set.GetAllSports(nullptr, 99));
  CHeapText client(set.GetClientSports(&person, &list, nullptr, 91));
  EXPECT_EQ(91, list);
}

TEST(ModuleSet, AModifierRefusingTheKeyLeavesOnlyItselfOut) {
  ModuleFolder gmo({"test_groups"});
  CKDGMFunc set;
  set.Init(gmo.folder.string());
  // 20040, 60001 and 20021 chosen; 60001 answers 0 after adding its bit (records 4, 5 and 6).
  int selected[] = {set.FindModifier(20040), set.FindModifier(60001), set.FindModifier(20021)};
  GMOKey key{};
  // Bit 0 belongs to none of the chosen records, so finding it at the end shows that the incoming
  // key is extended, not reset.
  key.m_words[1] = 1;
  CKDPersonInfo person;
  // Returns how many were kept and closes the gap in place: 20021 moves from position 2 to
  // position 1. The refused modifier's bit stays in the key, so word 1 ends as 1 + 16 + 32 + 64 =
  // 113.
  ASSERT_EQ(set.KeepModifiersOfKey(&person, &key, 3, selected), 2);
  EXPECT_EQ(set.GetModifier(selected[0])->m_id, 20040);
  EXPECT_EQ(set.GetModifier(selected[1])->m_id, 20021);
  EXPECT_EQ(key.m_words[1], 1u | 1u << 4 | 1u << 5 | 1u << 6) << "the third saw the key as the first two left it";
}

// Both modules offer modifier 80000, and only one entry may remain. Its name, version and entry
// points must all come from the same module.
TEST(ModuleSet, AHigherVersionWinsInEitherOrder) {
  for (const std::vector<std::string>& order : {std::vector<std::string>{"test_version2", "test_version3"},
                                                std::vector<std::string>{"test_version3", "test_version2"}}) {
    ModuleFolder gmo(order);
    CKDGMFunc set;
    set.Init(gmo.folder.string());
    ASSERT_EQ((std::vector<LONG>{80000}), Ids(set, false)) << order[0];
    const CKDGMEntry& entry = *set.GetModifier(0);
    EXPECT_EQ(3u, entry.m_version);
    EXPECT_STREQ("Version 3", entry.m_name);
    EXPECT_EQ(3, entry.m_getHelpID(entry.m_data)) << "the entry points of the module that won";
  }
}

TEST(ModuleSet, ReportsModulesItCannotUseAndGoesOn) {
  struct Case {
    std::string module;
    std::vector<LONG> modifiers;
    std::vector<LONG> groups;
    std::string message;
  };
  // In test_kind8 the third of four records has kind 8: the two before it stay, while 70004 behind
  // it is lost although its own kind is 9.
  const Case cases[] = {
      {"test_nohelp", {}, {}, "' wurde die Funktion 'GetHelpID' nicht gefunden."},
      {"test_kind8", {70001, 70002}, {}, "Falsche Infoblock-Version! Gefunden: 8, Gew\374nscht: 9."},
      {"unloadable", {}, {}, "meldet die WIN31-API-function 'LoadLibrary': "},
  };
  for (const Case& c : cases) {
    ModuleFolder gmo({c.module, "test_version2"});
    CKDGMFunc set;
    set.Init(gmo.folder.string());
    std::vector<LONG> modifiers = c.modifiers;
    // 80000 comes from the second, usable module and has sort key 9, so it follows 70001 and
    // 70002.
    modifiers.push_back(80000);
    EXPECT_EQ(modifiers, Ids(set, false)) << c.module;
    EXPECT_EQ(c.groups, Ids(set, true)) << c.module;
    const std::string file = gmo.folder.string() + "\\a_" + c.module + ".N32";
    // The report names the module found first; the next module loaded fine.
    EXPECT_NE(std::string::npos, std::string(KTGetLastErrText()).find(c.message))
        << c.module << ": " << KTGetLastErrText();
    EXPECT_NE(std::string::npos, std::string(KTGetLastErrText()).find(file)) << KTGetLastErrText();
  }
}

TEST(ModuleSet, RunsOnlyModulesThatLieInTheProgramFolder) {
  ModuleFolder gmo({"test_version2"});
  // A real file in the folder, whereas the links lead to the build's test-modules folder. Version
  // 3 would replace version 2 if it were loaded, so version 2 remaining shows the copy was turned
  // away.
  fs::copy_file(TestModule("test_version3.n32"), gmo.folder / "copied.n32");
  CKDGMFunc set;
  set.Init(gmo.folder.string());
  ASSERT_EQ((std::vector<LONG>{80000}), Ids(set, false));
  EXPECT_EQ(2u, set.GetModifier(0)->m_version) << "the copy from elsewhere is not loaded";
  EXPECT_NE(std::string::npos, std::string(KTGetLastErrText()).find("copied.n32")) << KTGetLastErrText();
}

TEST(ModuleSet, CutsAnUnterminatedNameAndStartsAfreshAfterFreeing) {
  ModuleFolder gmo({"test_longname"});
  CKDGMFunc set;
  set.Init(gmo.folder.string());
  ASSERT_EQ(1, set.GetModifierCount());
  // The module fills all 80 bytes of the name with 'N'; 79 remain, leaving room for the
  // terminator.
  EXPECT_EQ(std::string(79, 'N'), set.GetModifier(0)->m_name);
  set.FreeModules();
  EXPECT_EQ(0, set.GetModifierCount());
  // With an empty list there is nothing to clamp an index to, so the answer is null.
  EXPECT_EQ(nullptr, set.GetModifier(0));
  EXPECT_EQ(nullptr, set.GetGroup(0));
  CByteBuffer record;
  set.MakeDefaultData(record);
  EXPECT_EQ(24u, record.GetSize());
  set.Init(gmo.folder.string());
  ASSERT_EQ(1, set.GetModifierCount());
  // Calling into the module shows that its entry points work again after the reload.
  EXPECT_EQ(6, set.GetModifier(0)->m_getHelpID(set.GetModifier(0)->m_data));

  // A folder path of any length.
  const fs::path deep = gmo.folder / std::string(200, 'd') / std::string(200, 'e');
  // Two names of 200 characters push the path past the 260 of Windows' MAX_PATH, while each stays
  // within the usual 255 for a single name.
  fs::create_directories(deep);
  fs::create_symlink(TestModule("test_version3.n32"), deep / "v3.n32");
  CKDGMFunc deep_set;
  deep_set.Init(deep.string());
  EXPECT_EQ(1, deep_set.GetModifierCount());

  CKDGMFunc empty;
  // A folder that does not exist simply gives an empty set.
  empty.Init((gmo.folder / "missing").string());
  EXPECT_EQ(0, empty.GetGroupCount());
}
