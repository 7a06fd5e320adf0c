// The pool modifiers' stored data, byte by byte, and the texts the module makes of them.
#include "modules/pool/pool_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "common/fuzzy/fuzzy.h"
#include "modules/common/stored_directory.h"
#include "modules/pool/pool_display.h"
#include "modules/pool/relation.h"
#include "pool_fixture.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

namespace {

using pool_test::Bytes;
using pool_test::Contents;
using pool_test::Display;

// Checks the stored blocks of the pool modifiers from two sides: the short and titled texts the
// module makes of them, and the bytes the writers produce and the readers accept. Blocks are put
// together byte by byte with Bytes, or by the real writers where a whole directory or presentation
// is needed. The display tests feed each block through Check, which asks for both texts, while a
// recording sink catches message boxes. The tests of readers, writers and sort order need no
// fixture and call the functions directly.
constexpr LONG kCaloriesSetting = 10000;

// The presentations of a code as the presentation modifier stores them: one named presentation.
Bytes Presentation(const char* code) {
  // Saved by the definition itself, so the block follows the real format instead of a copy of it
  // kept here.
  CKDFuzzy definition;
  definition.m_code = code;
  definition.m_presentations[0].SetName("pro Tag");
  CByteBuffer block;
  definition.SavePresentations(block);
  Bytes bytes;
  for (const BYTE b : Contents(block)) bytes.U8(b);
  return bytes;
}

// Works on a copy of the first block, so that both arguments can be used again.
Bytes Concatenated(const Bytes& first, const Bytes& second) {
  Bytes both = first;
  for (const BYTE b : second.Data()) both.U8(b);
  return both;
}

// A directory block: removed VC, added ZB, changed sets VE and MFE.
Bytes DirectoryBlock() {
  // The three kinds of change go into separate entries. In the display text the new sets are
  // counted from the changed sets, VE and MFE; the added id ZB does not show in it.
  StoredChanges changes;
  changes.removed = {KNutMakeId("VC")};
  changes.added = {KNutMakeId("ZB")};
  for (const char* code : {"VE", "MFE"}) {
    StoredSet record{};
    std::memcpy(record.data(), Bytes().StoredSet(code, 10, 5, 20, 30).Data().data(), record.size());
    changes.sets.push_back(record);
  }
  CByteBuffer block;
  WriteStoredDirectory(changes, block);
  Bytes bytes;
  for (const BYTE b : Contents(block)) bytes.U8(b);
  return bytes;
}

// A stored block with the two texts expected of it. No block and an empty block are different
// cases, as the first gives the module a null pointer.
struct DisplayCase {
  const char* what;
  int modifier;
  std::optional<Bytes> block;  // none: no data at all
  const char* short_form;
  const char* titled_form;
};

class PoolDisplayTest : public ::testing::Test {
 protected:
  // The setting outlasts a test and one test below turns it on, so each test starts again from kJ.
  void SetUp() override { KTSetIniInteger(kCaloriesSetting, 0); }
  void Check(const DisplayCase& c) {
    // Names the case in a failure, since all cases share the two comparisons below.
    SCOPED_TRACE(c.what);
    CByteBuffer data;
    if (c.block) c.block->Into(data);
    // An empty block still gives a valid pointer, to a buffer of size 0; only a case without a
    // block gives null.
    const CByteBuffer* pointer = c.block ? &data : nullptr;
    EXPECT_EQ(Display(module_, c.modifier, pointer, 0), c.short_form);
    EXPECT_EQ(Display(module_, c.modifier, pointer, 1), c.titled_form);
  }
  CPoolModule module_;
  // Declared before scoped_, which refers to it and so has to be destroyed first.
  win::RecordingSink boxes_;
  win::ScopedInteractionSink scoped_{boxes_};
};

TEST_F(PoolDisplayTest, EveryModifierDescribesItsStoredDataInBothForms) {
  // Four doubles, 32 bytes: the three shares and the angle. The form with three index words after
  // them has 38 bytes; both lengths are read, and the 33 bytes of odd_relation are neither.
  Bytes short_relation;
  short_relation.Double(0.30).Double(0.55).Double(0.15).Double(0);
  Bytes relation = short_relation;
  relation.U16(3).U16(1).U16(1);
  Bytes odd_relation = short_relation;
  odd_relation.U8(1);
  // A double and a word, 10 bytes; one byte more and the block is refused as a whole.
  Bytes work;
  work.Double(1.75).U16(1);
  Bytes nine_bytes = work;
  Bytes eleven = work;
  eleven.U8(0);
  // The older form has no header and no directory: two records of 254 bytes follow each other,
  // each a set of 56 bytes filled up with zeros.
  Bytes older;
  older.StoredSet("VC", 10, 5, 20, 30).Zeros(254 - 56).StoredSet("MFE", 10, 5, 20, 30).Zeros(254 - 56);
  Bytes outside = DirectoryBlock();
  // The removed ids' entry points beyond the block.
  Bytes moved;
  {
    std::vector<BYTE> bytes = outside.Data();
    // Entries follow the data: 12 bytes of header, two ids of 4 and two sets of 254 put the first
    // entry at 528.
    const std::size_t entry = 12 + 8 + 2 * 254;
    // An entry is kind, offset and count, four bytes each. Setting the two low bytes of the offset
    // makes it 65535, far beyond the block's 564 bytes, while kind and count stay valid.
    bytes[entry + 4] = 0xFF, bytes[entry + 5] = 0xFF;
    for (const BYTE b : bytes) moved.U8(b);
  }
  // Lengths decide many cases. A switch list is a version, a count and, per switch, a code of 4
  // bytes and a word, so one switch needs 4 + 4 + 4 + 2 = 14 bytes and 13 give "keine". Energies
  // are rounded to hundreds, 10460 to 10500. An unreadable directory entry adds "Fehler!" but does
  // not stop the entries after it from being described.
  const DisplayCase cases[] = {
      {"switches without data", OnOff, std::nullopt, "keine", "Ein/Aus:keine"},
      {"switches of 13 bytes", OnOff, Bytes().U32(1).U32(1).Code("VC").U8(1), "keine", "Ein/Aus:keine"},
      {"switches of 14 bytes", OnOff, Bytes::Switches({{"VC", 1}}), "Ein:Vit C", "Ein/Aus:Ein:Vit C"},
      {"switches on and off", OnOff, Bytes::Switches({{"VC", 1}, {"ZB", 0}, {"VE", 1}}), "Ein:Vit C,Vit E;Aus:Ballast",
       "Ein/Aus:Ein:Vit C,Vit E;Aus:Ballast"},
      {"switches off only", OnOff, Bytes::Switches({{"ZB", 0}}), "Aus:Ballast", "Ein/Aus:Aus:Ballast"},
      {"a command of neither", OnOff, Bytes::Switches({{"VC", 2}}), "keine", "Ein/Aus:keine"},
      {"a count past the block", OnOff, Bytes().U32(1).U32(3).Code("VC").U16(1), "keine", "Ein/Aus:keine"},
      {"a PAL of 1.75", WorkLeisure, work, "PAL=1,75", "PAL=1,75"},
      {"work and leisure of 11 bytes", WorkLeisure, eleven, "<null>", "<null>"},
      {"work and leisure without data", WorkLeisure, std::nullopt, "<null>", "<null>"},
      {"presentations without data", Presentations, std::nullopt, "", "Darst.:"},
      {"presentations of two nutrients", Presentations, Concatenated(Presentation("VC"), Presentation("ZE")),
       "Vit C,Prot.", "Darst.:Vit C,Prot."},
      {"presentations cut short", Presentations, Bytes().Code("VC").U32(5).U8(3), "keine", "Darst.:keine"},
      {"no relation", NutrientRelation, Bytes(), "", "N\xE4hrstoffrelation"},
      {"a relation of 32 bytes", NutrientRelation, short_relation, "30:55:15", "N\xE4hrstoffrelation: 30:55:15"},
      {"a relation at UPPER", NutrientRelation, relation, "<30:55:15", "N\xE4hrstoffrelation: <30:55:15"},
      {"a relation of 33 bytes", NutrientRelation, odd_relation, "", "N\xE4hrstoffrelation"},
      {"save block", SaveBlock, std::nullopt, "SAVE", "SAVE"},
      {"smoker", Smoker, std::nullopt, "", "Raucher"},
      {"allergies", Allergies, Bytes().U16(0xF0), "", "Allergien und Aversionen"},
      {"no energy change", EnergyChange, Bytes(), "keine", "Energie\xE4nderung: keine"},
      {"10460 kJ", EnergyChange, Bytes().U32(10460000), "10500 kJ", "Energie\xE4nderung: 10500 kJ"},
      {"9500 kJ in two bytes", EnergyChange, Bytes().U16(9500), "9500 kJ", "Energie\xE4nderung: 9500 kJ"},
      {"energy of 3 bytes", EnergyChange, Bytes().U16(1).U8(0), "Fehler!", "Energie\xE4nderung: Fehler!"},
      {"further nutrients of 11 bytes", FurtherNutrients, Bytes().Zeros(11), "keine", "Weitere Inhaltsstoffe: keine"},
      {"further nutrients by directory", FurtherNutrients, DirectoryBlock(), "1 gel\xF6schter Set; 2 neue Sets",
       "Weitere Inhaltsstoffe: 1 gel\xF6schter Set: Vit C; 2 neue Sets: Vit E, Fe"},
      {"further nutrients of the older form", FurtherNutrients, older, "2 neue Sets",
       "Weitere Inhaltsstoffe: 2 neue Sets: Vit C, Fe"},
      {"an entry beyond the block", FurtherNutrients, moved, "Fehler!2 neue Sets",
       "Weitere Inhaltsstoffe: Fehler!2 neue Sets: Vit E, Fe"},
      {"a set count past the block", FurtherNutrients, Bytes().U32(0).U32(12).U32(1).U32(2).U32(0).U32(1),
       "Fehler!keine", "Weitere Inhaltsstoffe: Fehler!keine"},
      {"a directory past the block", FurtherNutrients, Bytes().U32(0).U32(12).U32(2).U32(0).U32(0).U32(0),
       "Fehler!keine", "Weitere Inhaltsstoffe: Fehler!keine"},
      {"a first word not 0", FurtherNutrients, Bytes().U32(7).U32(12).U32(0), "keine", "Weitere Inhaltsstoffe: keine"},
      {"no logo data", HeskLogo, Bytes(), "unver\xE4ndert", "Hesk-Logo"},
      {"logo nutrients shown", HeskLogo, Bytes::Switches({{"VD", 1}, {"VK", 0}, {"MJ", 1}}), "plus:Vit D,J",
       "Hesk-Logo:plus:Vit D,J"},
      {"logo nutrients hidden only", HeskLogo, Bytes::Switches({{"VK", 0}}), "unver\xE4ndert", "Hesk-Logo"},
      {"a handle of no modifier", 10, Bytes(), "<null>", "<null>"},
  };
  for (const DisplayCase& c : cases) Check(c);
  // Damaged blocks show in the text alone: none of the cases above may raise a message box.
  EXPECT_TRUE(boxes_.unexpected().empty()) << boxes_.unexpected().front();
}

TEST_F(PoolDisplayTest, EnergyIsShownInKilocaloriesWhenCaloriesAreOn) {
  KTSetIniInteger(kCaloriesSetting, 1);
  // 10460 / 4.1868 = 2498.3 kcal, rounded to hundreds like the kJ value.
  Check({"10460 kJ in kcal", EnergyChange, Bytes().U32(10460000), "2500 kcal", "Energie\xE4nderung: 2500 kcal"});
}

TEST_F(PoolDisplayTest, ListsOfAnotherVersionAreReportedUnderTheirTags) {
  // The tag before the colon tells which modifier's list was refused. Each answer is given twice,
  // as Check asks for two texts.
  boxes_.AnswerBox("OFF.GMO: Unsupported version 2 in BLOB data!", IDOK);
  boxes_.AnswerBox("HeskLogo.GMO: Unsupported version 2 in BLOB data!", IDOK);
  // A refused list is described as if nothing were stored.
  Check({"switches of version 2", OnOff, Bytes::Switches({{"VC", 1}}, 2), "keine", "Ein/Aus:keine"});
  Check({"logo of version 2", HeskLogo, Bytes::Switches({{"VD", 1}}, 2), "unver\xE4ndert", "Hesk-Logo"});
  EXPECT_EQ(boxes_.boxes().size(), 4u) << "one box for each text";
  EXPECT_TRUE(boxes_.unexpected().empty()) << boxes_.unexpected().front();
}

TEST(PoolStoredData, WritersGiveTheBytesTheReadersTake) {
  CByteBuffer block;
  // The same block is used for all writers in turn, so each has to replace what the one before it
  // left, also when its own data is shorter.
  WriteWorkLeisure({1.75, 1}, block);
  EXPECT_EQ(Contents(block), Bytes().Double(1.75).U16(1).Data());
  ASSERT_TRUE(ReadWorkLeisure(&block));
  EXPECT_EQ(ReadWorkLeisure(&block)->pal, 1.75);
  EXPECT_EQ(ReadWorkLeisure(&block)->sport, 1);

  // 2498 x 4.1868 = 10458.6264 kJ, stored in thousandths as 10458626; the last digits are lost, so
  // reading gives 10458.626.
  WriteEnergyChange(KcalToKJ(2498), block);
  EXPECT_EQ(Contents(block), Bytes().U32(10458626).Data()) << "round(2498 x 4.1868 x 1000), half up";
  EXPECT_NEAR(*ReadEnergyChange(&block), 10458.626, 1e-9);
  // A stored 10460 kJ is shown as 2498 kcal, and 2498 kcal converts to 10458.626 kJ: the way
  // through kcal does not lead back to the same bytes.
  EXPECT_EQ(std::lround(KJToKcal(10460)), 2498);

  // The writer adds the markers 1, 2, 4 and 8 to the four words: 0xF0 becomes 0xF1, 0 becomes 2,
  // 0x100 becomes 0x104, and 8 already holds its marker.
  WriteAllergyWords({0xF0, 0, 0x100, 8}, block);
  EXPECT_EQ(Contents(block), Bytes().U32(0xF1).U32(2).U32(0x104).U32(8).Data());

  CKDRelation relation;
  relation.m_fat = 0.25, relation.m_carbohydrate = 0.5, relation.m_protein = 0.25, relation.m_angle = 1.5;
  relation.m_fatIndex = 3, relation.m_carbohydrateIndex = 2, relation.m_proteinIndex = 3;
  relation.Write(block);
  // The order is fat, carbohydrate, protein and angle, then the three index words in the order of
  // the shares: 38 bytes.
  EXPECT_EQ(Contents(block), Bytes().Double(0.25).Double(0.5).Double(0.25).Double(1.5).U16(3).U16(2).U16(3).Data());
}

TEST(PoolStoredData, PresentationsSortByTheirUnsignedKeys) {
  CKDPresentation low, high, same;
  // As a signed number 0x80000000 would be negative and sort before 1; compared unsigned it comes
  // last. Equal keys give 0.
  low.m_sortKey = 1, high.m_sortKey = 0x80000000, same.m_sortKey = 1;
  EXPECT_EQ(ComparePresentationOrder(&low, &high), -1);
  EXPECT_EQ(ComparePresentationOrder(&high, &low), 1);
  EXPECT_EQ(ComparePresentationOrder(&low, &same), 0);
}

TEST(PoolStoredData, AllergyWordsTakeAtMostSixteenBytesAndKeepTheirMarkers) {
  struct Case {
    const char* what;
    Bytes block;
    std::array<DWORD, 4> words;
  };
  // Short blocks count as if filled up with zeros, then each word gets its marker: two bytes 0xF0
  // give 0xF1, 2, 4, 8. Of twenty bytes the fifth word is ignored and does not spill into the
  // first four.
  const Case cases[] = {
      {"two bytes", Bytes().U16(0xF0), {0xF1, 2, 4, 8}},
      {"nothing", Bytes(), {1, 2, 4, 8}},
      {"sixteen bytes", Bytes().U32(0x10).U32(0x20).U32(0x40).U32(0x80), {0x11, 0x22, 0x44, 0x88}},
      {"twenty bytes", Bytes().U32(0x10).U32(0x20).U32(0x40).U32(0x80).U32(0xFFFFFFFF), {0x11, 0x22, 0x44, 0x88}},
  };
  for (const Case& c : cases) {
    CByteBuffer data;
    c.block.Into(data);
    EXPECT_EQ(ReadAllergyWords(&data), c.words) << c.what;
  }
}

}  // namespace
