// The pool module's records, its offers and key changes, and its help ids.
#include "modules/pool/pool_module.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/fuzzy/person_info.h"
#include "framework/ansi_literal.h"
#include "pool_fixture.h"
#include "tamsil/tamsil.h"

namespace {

// Checks what the pool module tells about its modifiers without running them: the chain of records
// it offers, the persons and keys for which it offers each, and their help ids. The records belong
// to the module, which hands out the same ones on each request, so the tests walk the chain and do
// not free it. IsOKWith answers whether a modifier is offered; ModifyKey gives the same answer and
// also marks the key for the modifiers that exclude a repetition.
std::vector<LONG> ChainCodes(const GMOInfoRecord* record) {
  std::vector<LONG> codes;
  for (; record; record = record->m_next) codes.push_back(record->m_code);
  return codes;
}

TEST(PoolModule, OffersTenModifiersInChainOrderWithTheirNames) {
  CPoolModule module;
  const GMOInfoRecord* head = module.GetInfoBlock("/any/folder");
  EXPECT_EQ(ChainCodes(head),
            (std::vector<LONG>{80000, 90004, 80100, 84000, 82000, 83000, 60000, 20020, 20021, 90010}));
  EXPECT_EQ(module.GetInfoBlock(nullptr), head) << "the same chain every time";
  for (const GMOInfoRecord* record = head; record; record = record->m_next) {
    EXPECT_EQ(record->m_kind, kGMOInfoKind);
    EXPECT_EQ(record->m_version, 2u);
    EXPECT_EQ(record->m_modifier, 1);
    EXPECT_EQ(PoolModifierOf(record->m_handle) >= 0, true) << record->m_code;
  }
  struct Expected {
    int modifier;
    const char* name;
    DWORD sort;
    LONG has_dialog;
  };
  // The names are ANSI text, where \xE4 is an a with umlaut. The next letter can follow directly
  // only because h and n are not hex digits, which the escape would swallow.
  const Expected expected[] = {
      {OnOff, "Ein/Aus", 2147483640, 1},
      {WorkLeisure, "Arbeit und Freizeit", 9900, 1},
      {NutrientRelation, "N\xE4hrstoffrelation", 2147483632, 1},
      {Smoker, "Raucher", 101950, 0},
      {Allergies, "Allergien und Aversionen", 0, 1},
      {EnergyChange, "Energie\xE4nderung", 2147483627, 1},
      {FurtherNutrients, "Weitere Inhaltsstoffe", 2147483634, 1},
      {HeskLogo, "Hesk-Logo", 101975, 1},
  };
  for (const Expected& e : expected) {
    const GMOInfoRecord& record = module.Record(e.modifier);
    EXPECT_STREQ(record.m_name, e.name);
    EXPECT_EQ(record.m_sort, e.sort) << e.name;
    EXPECT_EQ(record.m_hasDialog, e.has_dialog) << e.name;
    EXPECT_EQ(record.m_needsProfile, e.has_dialog) << e.name;
  }
  EXPECT_EQ(module.Record(EnergyChange).m_key.m_words[0], kEnergyChangeMask);
  EXPECT_EQ(module.Record(OnOff).m_key.m_words[0], 0u);
}

// With the setting at 1 the chain starts at 90004 and goes straight to 84000. Back at 0 the head
// is 80000 again, but the other records stay out: the head is chosen at each call, while the links
// were changed in the records.
TEST(PoolModule, TheSpecialNutrientsSettingLeavesTheSwitchesAndThePresentations) {
  KTWriteSI30(1);
  CPoolModule module;
  const GMOInfoRecord* head = module.GetInfoBlock("");
  EXPECT_EQ(ChainCodes(head), (std::vector<LONG>{90004, 84000}));
  // Other tests need this too: the setting lives outside the module, and a new module would still
  // find the 1.
  KTWriteSI30(0);
  EXPECT_EQ(ChainCodes(module.GetInfoBlock("")), (std::vector<LONG>{80000, 90004, 84000}))
      << "the links stay cut for the module's life";
}

struct KeyCase {
  const char* what;
  int modifier;
  std::optional<CKDPersonInfo> person;
  std::optional<DWORD> key;  // word 0
  LONG offered;
  DWORD key_after;  // after ModifyKey
};

CKDPersonInfo Person(LONG sex, SHORT months, SHORT level = 1) {
  return CKDPersonInfo(sex, months, 170, 70000, 0, level, nullptr);
}

// Work and leisure sets bits 5 and 12, 0x20 + 0x1000 = 0x1020, and bit 5 alone is enough to refuse
// it. Energy change adds 0x400 to what the key holds, so 0x1 becomes 0x401. The smoker is offered
// from 10 months, allergies at 0 but not at 1000. A missing person lets smoker and logo pass but
// stops the further nutrients, which want a level of at least 1.
TEST(PoolModule, OffersAndKeyChangesFollowTheKeyAndThePerson) {
  const KeyCase cases[] = {
      {"work and leisure on a fresh key", WorkLeisure, Person(kSexFemale, 400), 0, 1, 0x1020},
      {"work and leisure again", WorkLeisure, Person(kSexFemale, 400), 0x1020, 0, 0x1020},
      {"work and leisure after bit 5 alone", WorkLeisure, Person(kSexFemale, 400), 0x20, 0, 0x20},
      {"energy change on a fresh key", EnergyChange, Person(kSexMale, 400), 0x1, 1, 0x401},
      {"energy change after energy change", EnergyChange, Person(kSexMale, 400), 0x400, 0, 0x400},
      {"smoker of 10 months", Smoker, Person(kSexFemale, 10), 0, 1, 0},
      {"smoker of 9 months", Smoker, Person(kSexFemale, 9), 0, 0, 0},
      {"smoker without a person", Smoker, std::nullopt, 0, 1, 0},
      {"allergies of a newborn", Allergies, Person(kSexMale, 0), 0, 1, 0},
      {"allergies of 1000 months", Allergies, Person(kSexMale, 1000), 0, 0, 0},
      {"further nutrients at level 0", FurtherNutrients, Person(kSexFemale, 400, 0), 0, 0, 0},
      {"further nutrients at level 1", FurtherNutrients, Person(kSexFemale, 400, 1), 0, 1, 0},
      {"further nutrients without a person", FurtherNutrients, std::nullopt, 0, 0, 0},
      {"logo for a woman", HeskLogo, Person(kSexFemale, 400), 0, 0, 0},
      {"logo for a man", HeskLogo, Person(kSexMale, 400), 0, 0, 0},
      {"logo for catering with 0x80", HeskLogo, Person(kSexGV, 400), 0x80, 1, 0x80},
      {"logo for catering with 0x200", HeskLogo, Person(kSexGV, 400), 0x200, 0, 0x200},
      {"logo without person and key", HeskLogo, std::nullopt, std::nullopt, 1, 0},
      {"switches", OnOff, Person(kSexFemale, 400), 0xFFFFFFFF, 1, 0xFFFFFFFF},
      {"save block", SaveBlock, std::nullopt, 0x1020, 1, 0x1020},
      {"a handle of no modifier", 12, Person(kSexFemale, 400), 0, 1, 0},
  };
  const CPoolModule module;
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<CKDPersonInfo> person = c.person;
    GMOKey key{};
    if (c.key) key.m_words[0] = *c.key;
    GMOKey* key_pointer = c.key ? &key : nullptr;
    CKDPersonInfo* person_pointer = person ? &*person : nullptr;
    EXPECT_EQ(module.IsOKWith(PoolHandle(c.modifier), person_pointer, key_pointer), c.offered);
    EXPECT_EQ(key.m_words[0], c.key.value_or(0)) << "IsOKWith leaves the key";
    // A refusal must leave the key alone, so the refused rows repeat their key in the last column.
    EXPECT_EQ(module.ModifyKey(PoolHandle(c.modifier), person_pointer, key_pointer), c.offered);
    EXPECT_EQ(key.m_words[0], c.key ? c.key_after : 0);
  }
}

// The array is read by modifier number, so a new modifier needs its entry at exactly that
// position. -1 stands for no help id and is also the answer for a number past the end.
TEST(PoolModule, HelpIdsOfTheModifiers) {
  const LONG expected[] = {21003, 21001, 21009, 21005, -1, 21007, 22010, 21002, -1, -1};
  for (int modifier = 0; modifier < kPoolModifierCount; ++modifier)
    EXPECT_EQ(CPoolModule::GetHelpID(PoolHandle(modifier)), expected[modifier]) << modifier;
  EXPECT_EQ(CPoolModule::GetHelpID(PoolHandle(10)), -1);
}

}  // namespace
