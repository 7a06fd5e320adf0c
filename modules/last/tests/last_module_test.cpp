// The last module's records and offers, the summary of its stored block, the block applied to a profile,
// and the DoDialog that needs no window.
#include "modules/last/last_module.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/fuzzy/person_info.h"
#include "last_fixture.h"
#include "modules/last/dialogs/last_dialogs.h"
#include "modules/last/last_changes.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "win/profile.h"

namespace {

using namespace last_test;

// Given as the parent, this makes RunLastDialog do its work on the block without opening a dialog.
const HWND kNoWindow = static_cast<HWND>(-1);

// Follows m_next until null and so gives the order in which the records are offered.
std::vector<LONG> ChainCodes(const GMOInfoRecord* record) {
  std::vector<LONG> codes;
  for (; record; record = record->m_next) codes.push_back(record->m_code);
  return codes;
}

// Mode 0 gives the bare counts, mode 1 puts a title before them and the names of the sets after
// them.
std::string Display(const CByteBuffer& data, LONG mode) {
  return Text(CLastModule::GetDisplay(LastHandle(LastChanges), &data, mode));
}

std::string Display(const Bytes& bytes, LONG mode) {
  CByteBuffer data;
  bytes.Into(data);
  return Display(data, mode);
}

// Three sets of the older form.
Bytes Older(std::initializer_list<const char*> codes) {
  // The older form has no header or directory, just records of 254 bytes in a row. The values take
  // 56 bytes, and zeros fill up the rest.
  Bytes older;
  for (const char* code : codes) older.StoredSet(code, 10, 5, 20, 30).Zeros(254 - 56);
  return older;
}

// boxes_ has to be declared before scoped_, which is constructed from it and must go first.
class LastModuleTest : public ::testing::Test {
 protected:
  win::RecordingSink boxes_;
  win::ScopedInteractionSink scoped_{boxes_};
};

TEST_F(LastModuleTest, RecordsChainTwoModifiersOrThreeWhenTheSecondIsAskedFor) {
  struct Case {
    std::optional<const char*> value;
    std::vector<LONG> chain;
  };
  // Only the whole word yes counts, in upper or lower case; yes with more text behind it is
  // treated like no.
  const Case cases[] = {{std::nullopt, {90000, 90002}},       {"no", {90000, 90002}},
                        {"", {90000, 90002}},                 {"yes", {90000, 90002, 90003}},
                        {"YES", {90000, 90002, 90003}},       {"Yes", {90000, 90002, 90003}},
                        {"yes please", {90000, 90002}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.value_or("<none>"));
    // A null value deletes the key, which gives the case of a setting that was never written.
    WritePrivateProfileString("GMO:Last", "2nd", c.value ? *c.value : nullptr, KTGetLocalProfileFile());
    CLastModule module(CLastModule::SecondWanted());
    EXPECT_EQ(ChainCodes(module.GetInfoBlock(nullptr)), c.chain);
  }
  // Built with the second modifier wanted, as the checks below also read its record.
  const CLastModule module(true);
  const GMOInfoRecord& first = module.Record(LastChanges);
  EXPECT_EQ(first.m_kind, 9);
  EXPECT_EQ(first.m_version, 2u);
  EXPECT_EQ(first.m_modifier, 1);
  EXPECT_EQ(first.m_hasDialog, 1);
  EXPECT_EQ(first.m_needsProfile, 1);
  // The two change modules sort near the top of the signed 32-bit range, the second right behind
  // the first, while the indicator sets have sort number 1.
  EXPECT_EQ(first.m_sort, 2147483637u);
  EXPECT_STREQ(first.m_name, "Letzte \xC4nderungen");
  EXPECT_STREQ(module.Record(IndicatorSets).m_name, "Indikator-Fuzzy-Sets");
  EXPECT_EQ(module.Record(IndicatorSets).m_sort, 1u);
  EXPECT_STREQ(module.Record(SecondChanges).m_name, "2te Letzte \xC4nderung");
  EXPECT_EQ(module.Record(SecondChanges).m_sort, 2147483638u);
  EXPECT_EQ(CLastModule::GetHelpID(LastHandle(IndicatorSets)), 2220);
  EXPECT_EQ(CLastModule::GetHelpID(LastHandle(LastChanges)), 2100);
  EXPECT_EQ(CLastModule::GetHelpID(LastHandle(SecondChanges)), 2100);
}

TEST_F(LastModuleTest, TheIndicatorSetsAreOfferedFromLevelTwoOutsideGroupCateringWithAFlaggedKey) {
  struct Case {
    int modifier;
    SHORT level;
    LONG sex;
    BYTE flag;
    LONG offered;
  };
  // The indicator sets need level 2 or more, a sex other than kSexGV and a key whose flag is set;
  // the rows after the first each fail one of these. The two change modules are offered at level 1
  // without the flag, and level 0 is too low.
  const Case cases[] = {
      {IndicatorSets, 2, kSexFemale, 1, 1}, {IndicatorSets, 1, kSexFemale, 1, 0}, {IndicatorSets, 2, kSexGV, 1, 0},
      {IndicatorSets, 2, kSexMale, 0, 0},   {LastChanges, 1, kSexGV, 0, 1},       {LastChanges, 0, kSexFemale, 1, 0},
      {SecondChanges, 1, kSexFemale, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.modifier << " level " << c.level << " sex " << c.sex << " flag "
                                    << int(c.flag));
    CKDPersonInfo person;
    person.m_level = c.level;
    person.m_sex = c.sex;
    GMOKey key{};
    key.m_flag = c.flag;
    const GMOKey before = key;
    EXPECT_EQ(CLastModule::IsOKWith(LastHandle(c.modifier), &person, &key), c.offered);
    EXPECT_EQ(std::memcmp(&key, &before, sizeof key), 0) << "the key is never changed";
  }
}

// A block that cannot be read in full is reported with Fehler! before the counts, and the entries
// that are still readable are counted all the same.
TEST_F(LastModuleTest, TheSummaryCountsOrNamesTheRemovedAndChangedSets) {
  struct Case {
    const char* what;
    Bytes block;
    const char* mode0;
    const char* mode1;
  };
  Bytes moved;
  {
    // The removed ids' entry points beyond the block.
    std::vector<BYTE> bytes = Directory({"VE"}, {}, {Set("VC", 1, 0.5, 2, 3)}).Data();
    // The header takes 12 bytes, the removed id 4 and the set 254, so the directory begins at byte
    // 270 with the entry for the removed ids.
    const std::size_t entry = 12 + 4 + 254;
    // An entry holds kind, offset and count, 4 bytes each. This turns the low half of the offset
    // into 0xFFFF, far beyond the block's 294 bytes, and leaves the sets' entry intact.
    bytes[entry + 4] = 0xFF, bytes[entry + 5] = 0xFF;
    for (const BYTE b : bytes) moved.U8(b);
  }
  // Eleven bytes are one short of a header and count as nothing stored, not as an error. The
  // directory past the block claims two entries from byte 12, which would end at byte 36 of 24.
  const Case cases[] = {
      {"11 bytes", Bytes().Zeros(11), "keine", "Letzte \xC4nderung: keine"},
      {"the older form with one set", Older({"VC"}), "1 ge\xE4nderter Set",
       "Letzte \xC4nderung: 1 ge\xE4nderter Set: Vit C"},
      {"the older form with three sets", Older({"VC", "VE", "MFE"}), "3 ge\xE4nderte Sets",
       "Letzte \xC4nderung: 3 ge\xE4nderte Sets: Vit C, Vit E, Fe"},
      {"one removed and two changed", Directory({"VE"}, {}, {Set("VC", 1, 0.5, 2, 3), Set("MFE", 1, 0.5, 2, 3)}),
       "1 gel\xF6schter Set; 2 ge\xE4nderte Sets",
       "Letzte \xC4nderung: 1 gel\xF6schter Set: Vit E; 2 ge\xE4nderte Sets: Vit C, Fe"},
      {"an added set", Directory({}, {"ZB"}, {Set("ZB", 2, 1, 3, 4)}), "1 ge\xE4nderter Set",
       "Letzte \xC4nderung: 1 ge\xE4nderter Set: Ballast"},
      {"nothing stored", Bytes(), "keine", "Letzte \xC4nderung: keine"},
      {"an entry beyond the block", moved, "Fehler!1 ge\xE4nderter Set",
       "Letzte \xC4nderung: Fehler!1 ge\xE4nderter Set: Vit C"},
      {"a set count past the block", Bytes().U32(0).U32(12).U32(1).U32(2).U32(0).U32(1), "Fehler!keine",
       "Letzte \xC4nderung: Fehler!keine"},
      {"a removed count past the block",
       Bytes().U32(0).U32(16).U32(1).Code("VE").U32(0).U32(12).U32(5), "Fehler!keine",
       "Letzte \xC4nderung: Fehler!keine"},
      {"a directory past the block", Bytes().U32(0).U32(12).U32(2).U32(0).U32(0).U32(0), "Fehler!keine",
       "Letzte \xC4nderung: Fehler!keine"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Display(c.block, 0), c.mode0);
    EXPECT_EQ(Display(c.block, 1), c.mode1);
  }
}

// One block holds all the kinds of change, and they must not disturb each other: VE goes, ZB is
// added, MFE and ZF get new values, and VC stays as it is.
TEST_F(LastModuleTest, EsserRemovesAddsAndChangesSetsKeepingPresentationsAndMarks) {
  auto profile = Profile({{"VC", 100, 30, 200, 300}, {"VE", 10, 5, 20, 30}, {"MFE", 10, 5, 20, 30},
                          {"ZF", 60000, 40000, 90000, 120000}});
  // A name and a flag that the stored record must not wipe out.
  profile->FindDefinition("MFE")->m_presentations[0].SetName("pro Tag");
  profile->FindDefinition("MFE")->m_changeFlags = 4;
  CKDFuzzy& fat = *profile->FindDefinition("ZF");
  fat.SetLabel("Q<_%s");
  // The stored values do not replace this formula: the first limit has to be worked out again as 2
  // * 3 = 6.
  fat.SetLimitFormula(1, "2*3");
  CByteBuffer block;
  Directory({"VE"}, {"ZB"},
            {Set("ZB", 2, 1, 3, 4), Set("MFE", 40, 30, 50, 60), Set("ZF", 61000, 41000, 91000, 121000),
             Set("VD", 1, 0.5, 2, 3)})
      .Into(block);
  EXPECT_EQ(CLastModule::Esser(&block, profile.get()), 0);
  // Removing keeps the order of the others, and an added set goes to the end.
  EXPECT_EQ(Codes(*profile), (std::vector<std::string>{"VC", "MFE", "ZF", "ZB"}));
  const CKDFuzzy& added = *profile->FindDefinition("ZB");
  EXPECT_EQ(std::vector<double>({added.m_ref, added.m_low, added.m_upper, added.m_bad}),
            (std::vector<double>{2, 1, 3, 4}));
  EXPECT_EQ(added.m_changeFlags, 1);
  EXPECT_EQ(added.m_owner, profile.get());
  const CKDFuzzy& iron = *profile->FindDefinition("MFE");
  EXPECT_EQ(std::vector<double>({iron.m_ref, iron.m_low, iron.m_upper, iron.m_bad}),
            (std::vector<double>{40, 30, 50, 60}));
  // The mark for a changed set is bit 1, joined to the 4 set above; overwriting the flags would
  // give 1.
  EXPECT_EQ(iron.m_changeFlags, 5);
  EXPECT_EQ(iron.GetPresentationName(0), CString("pro Tag")) << "the set keeps the profile's presentations";
  const CKDFuzzy& changed_fat = *profile->FindDefinition("ZF");
  EXPECT_EQ(changed_fat.m_ref, 61000);
  EXPECT_EQ(changed_fat.m_label, CString("Q<_%s")) << "the mark is carried over";
  EXPECT_DOUBLE_EQ(changed_fat.m_derived1, 6) << "the first limit comes back from its formula";
  EXPECT_EQ(profile->SymbolTable(), nullptr) << "the commands' table is gone";
  EXPECT_EQ(profile->m_status, 0);
  EXPECT_EQ(profile->FindDefinition("VD"), nullptr) << "a set of a nutrient the profile lacks is ignored";
}

// A block is either applied or leaves the profile untouched. VC starts with flag 2, so a change
// shows as 3, and both REF and the flag tell whether the block was taken.
TEST_F(LastModuleTest, EsserTakesOlderSetsAndLeavesBrokenOrShortBlocksAlone) {
  struct Case {
    const char* what;
    Bytes block;
    double vc_ref;
    LONG vc_flags;
  };
  // In the case of the set count, one record of 254 bytes is claimed in a block of 24. In the last
  // case the first word is 7, so the block is no directory, and its 12 bytes make no older record
  // either.
  const Case cases[] = {
      {"11 bytes", Bytes().Zeros(11), 100, 2},
      {"the older form", Older({"VC"}), 10, 3},
      {"a set count past the block", Bytes().U32(0).U32(12).U32(1).U32(2).U32(0).U32(1), 100, 2},
      {"removed ids past the block", Bytes().U32(0).U32(16).U32(1).Code("VE").U32(0).U32(12).U32(5), 100, 2},
      {"a first word not 0", Bytes().U32(7).U32(12).U32(0), 100, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto profile = Profile({{"VC", 100, 30, 200, 300}, {"VE", 10, 5, 20, 30}});
    profile->FindDefinition("VC")->m_changeFlags = 2;
    CByteBuffer block;
    c.block.Into(block);
    CLastModule::Esser(&block, profile.get());
    EXPECT_EQ(Codes(*profile), (std::vector<std::string>{"VC", "VE"}));
    EXPECT_EQ(profile->FindDefinition("VC")->m_ref, c.vc_ref);
    EXPECT_EQ(profile->FindDefinition("VC")->m_changeFlags, c.vc_flags);
    EXPECT_EQ(profile->FindDefinition("VC")->m_owner, profile.get());
  }
}

// The call without a window still brings a block of the older form into the directory form,
// keeping its sets. It answers 3 when there is nothing to edit: no set of the mode, no block to
// write to, or an empty profile.
TEST_F(LastModuleTest, WithoutAWindowTheBlockIsRewrittenAndWithoutSetsOfTheModeNothingOpens) {
  auto profile = Profile({{"VC", 100, 30, 200, 300}, {"VE", 10, 5, 20, 30}});
  // A value table of the profile's own must survive the call, while the symbol table is expected
  // to be gone afterwards.
  profile->m_symbolDefinitions = std::make_unique<CKDSymbolDefinitions>();
  auto table = std::make_unique<CValueTable>();
  table->SetName("T1");
  profile->m_symbolDefinitions->tables.push_back(std::move(table));
  CByteBuffer older;
  Older({"VC"}).Into(older);
  EXPECT_EQ(RunLastDialog(LastHandle(LastChanges), &older, profile.get(), kNoWindow), IDOK);
  EXPECT_EQ(profile->m_symbolDefinitions->tables.size(), 1u) << "the value tables stay the profile's";
  const StoredDirectory directory(older);
  // Asserted first, because the size checked below is that of the directory form.
  ASSERT_EQ(directory.Form(), StoredForm::kDirectory);
  EXPECT_EQ(Display(older, 1), "Letzte \xC4nderung: 1 ge\xE4nderter Set: Vit C");
  // The header of 12 bytes, the one set of 254 and its directory entry of 12 make 278, where the
  // older form had 254.
  EXPECT_EQ(older.GetSize(), 12u + 254u + 12u);
  EXPECT_EQ(profile->SymbolTable(), nullptr);

  CByteBuffer data;
  // VC and VE are nutrients, so the indicator mode finds no set in this profile.
  EXPECT_EQ(RunLastDialog(LastHandle(IndicatorSets), &data, profile.get(), kNoWindow), 3);
  EXPECT_NE(std::string(KTGetLastErrText()).find("GMO::LAST:No fuzzy sets available."), std::string::npos)
      << KTGetLastErrText();
  EXPECT_EQ(profile->SymbolTable(), nullptr);
  EXPECT_EQ(RunLastDialog(LastHandle(LastChanges), nullptr, profile.get(), kNoWindow), 3);
  CKDEsser empty;
  EXPECT_EQ(RunLastDialog(LastHandle(LastChanges), &data, &empty, kNoWindow), 3);
}

}  // namespace
