// Eater profiles of the basis module: groups, modifiers, shifts, variables and the Tobrin restriction.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "basis_fixture.h"
#include "common/arrays/byte_buffer.h"

namespace {

// Sorted, so the tests compare which definitions a profile holds and not their order.
std::vector<std::string> Codes(const CKDEsser& profile) {
  std::vector<std::string> codes;
  for (const auto& definition : profile.m_definitions) codes.push_back(definition->m_code.str());
  std::sort(codes.begin(), codes.end());
  return codes;
}

// Null both when the profile has no stored variables and when the name is not among them.
const CKDSymbolRecord* Stored(const CKDEsser& profile, const std::string& name) {
  if (!profile.m_symbolDefinitions) return nullptr;
  for (const CKDSymbolRecord& record : profile.m_symbolDefinitions->records)
    if (record.name.str() == name) return &record;
  return nullptr;
}

// Every code gets the same four limits, so a value other than these in a profile shows that
// another line changed it.
std::string IsLine(const char* code) { return std::string("IS ") + code + " REF = 20 LOW 10 UPPER 30 BAD 40\n"; }

void SetBlock(CByteBuffer& buffer, const std::vector<BYTE>& bytes) {
  buffer.SetSize(static_cast<DWORD>(bytes.size()));
  std::copy(bytes.begin(), bytes.end(), buffer.GetData());
}

// Writes little-endian bytes: version and count with four each, then six per entry, the code
// padded with zeros to four. One entry {"VD", 1} makes 14 bytes, the last six being 56 44 00 00 01
// 00 in hex.
std::vector<BYTE> ListBlock(DWORD version, const std::vector<std::pair<std::string, WORD>>& entries) {
  std::vector<BYTE> bytes;
  for (DWORD word : {version, static_cast<DWORD>(entries.size())})
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<BYTE>(word >> (8 * i)));
  for (const auto& [code, command] : entries) {
    for (std::size_t i = 0; i < 4; ++i) bytes.push_back(i < code.size() ? static_cast<BYTE>(code[i]) : 0);
    bytes.push_back(static_cast<BYTE>(command));
    bytes.push_back(static_cast<BYTE>(command >> 8));
  }
  return bytes;
}

}  // namespace

TEST(BasisEsser, AGroupFillsANewProfileFromThePersonsSection) {
  // The Let line stands before the first Sex line and still reaches the woman's section, where
  // 10*FAKTOR gives 10 * 2 = 20.
  LoadedBasis basis("Group 1\nLet FAKTOR = 2\nSex FEMALE\nIS ZE REF = 10*FAKTOR LOW 10 UPPER 30 BAD 40\n" +
                    IsLine("ZF") + "Sex MALE\n" + IsLine("ZK") + "End\n");
  const auto woman = basis.Group(1, Person(kSexFemale, 30));
  ASSERT_NE(woman, nullptr);
  EXPECT_EQ(woman->m_status, 0);
  EXPECT_EQ(Codes(*woman), (std::vector<std::string>{"ZE", "ZF"}));
  EXPECT_DOUBLE_EQ(woman->FindDefinition("ZE")->m_ref, 20);
  EXPECT_EQ(woman->SymbolTable(), nullptr) << "the live table is the module's: it becomes stored variables";
  ASSERT_NE(Stored(*woman, "FAKTOR"), nullptr);
  EXPECT_EQ(Stored(*woman, "FAKTOR")->formula, "2");

  // The applied flags are cleared at each group call: the next client's profile gets every atom again.
  const auto second = basis.Group(1, Person(kSexFemale, 50));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Codes(*second), (std::vector<std::string>{"ZE", "ZF"}));
  // The same object has just filled two women's profiles; the man gets ZK alone, from the second
  // section.
  const auto man = basis.Group(1, Person(kSexMale, 30));
  EXPECT_EQ(Codes(*man), (std::vector<std::string>{"ZK"}));
}

TEST(BasisEsser, NoMatchingSectionGivesErrorCode21) {
  // Both objects admit men only, so the woman matches neither. The group still returns a profile,
  // with status 21 and no definitions, while the modifier returns 1 and leaves the status in the
  // profile passed to it.
  LoadedBasis basis("Group 1\nSex MALE\n" + IsLine("ZE") + "End\nModifier 2\nSex MALE\nEnd\n");
  const auto profile = basis.Group(1, Person(kSexFemale, 30));
  ASSERT_NE(profile, nullptr);
  EXPECT_EQ(profile->m_status, 21);
  EXPECT_TRUE(profile->m_definitions.empty());

  CKDEsser passed;
  CKDPersonInfo woman = Person(kSexFemale, 30);
  EXPECT_EQ(basis.module.Esser(basis.Handle(2), &woman, nullptr, &passed), 1);
  EXPECT_EQ(passed.m_status, 21);
  CKDEsser other;
  // The file defines two objects, with handles 0 and 1, so 9 leads nowhere.
  EXPECT_EQ(basis.module.Esser(CObjectContainer::HandleOf(9), &woman, nullptr, &other),
            reinterpret_cast<INT_PTR>(&other))
      << "a handle without object returns the profile passed";
  EXPECT_EQ(other.m_status, 21);
}

TEST(BasisEsser, AFailingModifierIsTracedAndKeepsWhatItApplied) {
  // Made first, because it notes the present length of the trace and Text() reads only from there
  // on.
  TraceFile trace;
  // The modifier has three atoms. The first doubles ZE's REF from 20 to 40, the second divides by
  // zero and stops the run, and the third therefore does not raise ZE's UPPER from 30 to 50. The
  // trace text counts the same way: 3 atoms, 1 calculated.
  LoadedBasis basis("Group 1\n" + IsLine("ZE") + IsLine("ZF") +
                    "End\nModifier 2\nName GERMAN Probe\nIS ZE REF * 2\nIS ZF LOW / 0\nIS ZE UPPER = 50\nEnd\n");
  // In the headless mode the failure goes to the trace; the sink is there to show that no box was
  // opened.
  win::SetHeadless(true);
  win::RecordingSink sink;
  win::ScopedInteractionSink scope(sink);
  auto profile = basis.Group(1, Person(kSexFemale, 30));
  ASSERT_NE(profile, nullptr);
  CKDPersonInfo woman = Person(kSexFemale, 30);
  EXPECT_EQ(basis.module.Esser(basis.Handle(2), &woman, nullptr, profile.get()), 1);
  win::SetHeadless(false);
  EXPECT_TRUE(sink.boxes().empty());
  EXPECT_DOUBLE_EQ(profile->FindDefinition("ZE")->m_ref, 40) << "the atom before the failing one stays applied";
  EXPECT_DOUBLE_EQ(profile->FindDefinition("ZE")->m_upper, 30) << "the atom after it is not";
  EXPECT_NE(profile->m_status, 0) << "the failure stays for the caller's check";
  EXPECT_FALSE(profile->Check());
  EXPECT_EQ(profile->m_dietName, "Probe");
  EXPECT_EQ(profile->SymbolTable(), nullptr);
  EXPECT_NE(trace.Text().find("BASIS.GMO: Modifizieren fehlgeschlagen Atome: 3 Gerechnet: 1 Beim Anwenden der Di"),
            std::string::npos)
      << trace.Text();
}

TEST(BasisEsser, ModifiersContinueWithTheVariablesBefore) {
  // Only the group defines BASIS: modifier 2 computes 3 * 8 = 24 from it, and modifier 3 does not
  // mention it, yet it is still stored afterwards. The long name has 40 characters and is cut to
  // 31.
  LoadedBasis basis("Group 1\nLet BASIS = 3\n" + IsLine("ZE") +
                    "End\nModifier 2\nIS ZE REF = BASIS*8\nEnd\n"
                    "Modifier 3\nLet VIERZIG_ZEICHEN_LANGER_VARIABLENNAME_XYZ = 1\nEnd\n");
  auto profile = basis.Group(1, Person(kSexMale, 30));
  CKDPersonInfo man = Person(kSexMale, 30);
  ASSERT_EQ(basis.module.Esser(basis.Handle(2), &man, nullptr, profile.get()), 0);
  EXPECT_DOUBLE_EQ(profile->FindDefinition("ZE")->m_ref, 24);
  ASSERT_EQ(basis.module.Esser(basis.Handle(3), &man, nullptr, profile.get()), 0);
  ASSERT_NE(Stored(*profile, "BASIS"), nullptr) << "the group's variable went on through both modifiers";
  EXPECT_NE(Stored(*profile, "VIERZIG_ZEICHEN_LANGER_VARIABLE"), nullptr) << "names keep 31 characters";
}

TEST(BasisEsser, ShiftRecordsComeFromTheSectionsShiftLines) {
  // After the code and the condition comes the shift value, then two optional numbers that default
  // to 0 and the largest float. ZK has condition 0, so the group's three lines give two records.
  LoadedBasis basis("Group 1\n" + IsLine("ZE") +
                    "SH ZE 1 2.5\nSH ZF 1 1 0.5 2\nSH ZK 0 1\nEnd\nModifier 2\nSH ZF 0 1\nSH ZE 1 7.126 1 9\nEnd\n");
  auto profile = basis.Group(1, Person(kSexMale, 30));
  ASSERT_EQ(profile->m_shifts.size(), 2u);
  EXPECT_EQ(profile->m_shifts[0].m_code, "ZE");
  EXPECT_EQ(profile->m_shifts[0].m_text, "2.50 0.00 340282346638528859811704183484516925440.00");
  EXPECT_EQ(profile->m_shifts[1].m_text, "1.00 0.50 2.00");
  CKDPersonInfo man = Person(kSexMale, 30);
  // The modifier's ZE line replaces the group's record instead of adding a second one, and 7.126
  // is rounded to 7.13. Its ZF line has condition 0 and removes the record the group had made.
  ASSERT_EQ(basis.module.Esser(basis.Handle(2), &man, nullptr, profile.get()), 0);
  ASSERT_EQ(profile->m_shifts.size(), 1u) << "a shift whose condition is 0 goes";
  EXPECT_EQ(profile->m_shifts[0].m_text, "7.13 1.00 9.00");
}

TEST(BasisEsser, PresentationSetsNamedByTheCodeAreAttached) {
  // The name after "Presentations" ties the set to the definition with that code: ZE gets both
  // lines in file order.
  LoadedBasis basis(
      "Presentations ZE\nGERMAN = Gramm Unit = g Y = X/1000\nGERMAN = Milligramm Unit = mg NONE 1\n"
      "End Presentations\nGroup 1\n" +
      IsLine("ZE") + IsLine("ZF") + "End\n");
  auto profile = basis.Group(1, Person(kSexMale, 30));
  const CKDFuzzy& protein = *profile->FindDefinition("ZE");
  ASSERT_EQ(protein.m_presentations.size(), 2u);
  EXPECT_EQ(protein.GetPresentationName(0), "Gramm");
  EXPECT_EQ(protein.m_noPresentations, 1);
  EXPECT_EQ(profile->FindDefinition("ZF")->m_presentations.size(), 1u) << "no set, the default presentation";
}

TEST(BasisEsser, IndicatorsEnterTheProfileWithoutChangingTheStoredData) {
  LoadedBasis basis("Group 1\n" + IsLine("ZE") +
                    "IS @BMI REF = 22 LOW 18.5 UPPER 25 BAD 30\nIndicator_Group GEW\nIndicator BMI\nValue BMI\n"
                    "Fuzzy @BMI\nEnd\nEnd\nEnd\n");
  EXPECT_EQ(basis.Record(1)->m_hasDialog, 1) << "an indicator group gives the object its dialog";
  // Empty stored data would get a record per indicator: only the dialog may change them.
  CByteBuffer empty;
  auto first = basis.Group(1, Person(kSexMale, 30, 180, 81000), &empty);
  EXPECT_TRUE(first->Check());
  EXPECT_EQ(empty.GetSize(), 0u);
  CByteBuffer recorded;
  // One record of the 24-byte layout, with the code at its start.
  recorded.SetSize(24);
  std::copy_n("BMI", 3, recorded.GetData());
  recorded.GetData()[6] = 0x05;
  auto second = basis.Group(1, Person(kSexMale, 30, 180, 81000), &recorded);
  ASSERT_NE(Stored(*second, "BMI.VALUE"), nullptr);
  // The value comes from the person, as the test writes none into the record: 81000 * 10000 / (180
  // * 180 * 1000) = 25.
  EXPECT_DOUBLE_EQ(Stored(*second, "BMI.VALUE")->value, 25.0);
  EXPECT_DOUBLE_EQ(Stored(*second, "BMI.ON")->value, 1);
  EXPECT_EQ(recorded.GetSize(), 24u);
}

// VD, VC, KDS and F2U can be switched; ZE and GJ stay in each case. The modifier has no lines of
// its own, so the data block alone decides. A switchable nutrient that an accepted block does not
// mention leaves the profile, and its coupling goes with it: the empty block leaves only the
// coupling of ZE with GJ.
TEST(BasisEsser, TheTobrinAnalysisRestrictsTheSwitchableNutrients) {
  std::string group = "Group 1\n";
  for (const char* code : {"VD", "VC", "KDS", "F2U", "ZE", "GJ"}) group += IsLine(code);
  group += "VK KDS GJ\nVK F2U GJ\nVK ZE GJ\nEnd\nModifier 60001\nEnd\n";
  // Command 1 keeps a nutrient but sets its switch to '0', command 0 keeps it switched on, and the
  // code is matched without regard to case, as "vc" shows. Command 7 is reported, yet KDS stays
  // and with it the coupling to GJ, hence 2 couplings. A code the analysis does not know is
  // reported and otherwise ignored.
  struct Case {
    const char* what;
    std::vector<BYTE> block;
    std::vector<std::string> kept;
    std::string off;  // the nutrient switched off
    int couplings;    // left in the profile
    const char* box;  // the message shown, or null
  } const cases[] = {
      {"empty", {}, {"GJ", "ZE"}, "", 1, nullptr},
      {"VD off", ListBlock(1, {{"VD", 1}}), {"GJ", "VD", "ZE"}, "VD", 1, nullptr},
      {"VC on, KDS mentioned",
       ListBlock(1, {{"vc", 0}, {"KDS", 7}}),
       {"GJ", "KDS", "VC", "ZE"},
       "",
       2,
       "TobrinAnalyse.GMO: Unsupported command in BLOB data!"},
      {"unknown code",
       ListBlock(1, {{"MJ", 1}}),
       {"GJ", "ZE"},
       "",
       1,
       "TobrinAnalyse.GMO: Unused nutrient MJ in BLOB data!"},
      // Another version is refused and then changes nothing.
      {"version 2",
       ListBlock(2, {{"VD", 1}}),
       {"F2U", "GJ", "KDS", "VC", "VD", "ZE"},
       "",
       3,
       "TobrinAnalyse.GMO: Unsupported version 2 in BLOB data!"},
  };
  LoadedBasis basis(group);
  for (const Case& c : cases) {
    // Each case needs its own sink and a fresh profile, since the modifier changes the profile and
    // the box count must cover one call.
    win::RecordingSink sink;
    win::ScopedInteractionSink scope(sink);
    auto profile = basis.Group(1, Person(kSexMale, 30));
    ASSERT_EQ(profile->m_couplings.size(), 3u);
    CByteBuffer data;
    SetBlock(data, c.block);
    CKDPersonInfo man = Person(kSexMale, 30);
    // The call answers 0 even where a message is shown, so the box and the profile's contents tell
    // the cases apart.
    EXPECT_EQ(basis.module.Esser(basis.Handle(60001), &man, &data, profile.get()), 0) << c.what;
    EXPECT_EQ(Codes(*profile), c.kept) << c.what;
    for (const auto& definition : profile->m_definitions)
      EXPECT_EQ(definition->m_switch, definition->m_code.str() == c.off ? '0' : '1')
          << c.what << " " << definition->m_code;
    EXPECT_EQ(static_cast<int>(profile->m_couplings.size()), c.couplings) << c.what;
    if (c.box) {
      ASSERT_EQ(sink.boxes().size(), 1u) << c.what;
      EXPECT_EQ(sink.boxes()[0].text, c.box);
    } else {
      EXPECT_TRUE(sink.boxes().empty()) << c.what;
    }
    EXPECT_EQ(data.GetSize(), c.block.size()) << "the stored data stay as they were";
  }
}
