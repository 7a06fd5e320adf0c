// The Tobrin analysis's nutrient switches: read from a profile and its stored block, written back so that
// the profile's builder keeps exactly the nutrients that were checked.
#include "modules/basis/tobrin_switches.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "modules/basis/basis_esser.h"
#include "win/interaction.h"

namespace {

// The flag is the character '1' or '0', since TobrinSwitches compares m_switch with '1' and not
// with a number.
std::unique_ptr<CKDFuzzy> Definition(const char* code, char on) {
  auto definition = std::make_unique<CKDFuzzy>();
  definition->m_code = code;
  definition->m_ref = 10, definition->m_low = 5, definition->m_upper = 20, definition->m_bad = 30;
  definition->m_switch = on;
  definition->EnsurePresentation();
  return definition;
}

// Covers the cases the tests need: VE is off, GJ is on but not switchable, and @BMI must get no
// switch because of its "@".
CKDEsser Profile() {
  CKDEsser profile;
  for (auto [code, on] : {std::pair{"VC", '1'}, {"VD", '1'}, {"VE", '0'}, {"GJ", '1'}, {"@BMI", '1'}})
    profile.m_definitions.push_back(Definition(code, on));
  return profile;
}

// A missing code gives -1, which differs from both states (0 and 1), so a lost switch cannot pass
// for a hidden one.
LONG StateOf(const std::vector<TobrinSwitch>& switches, const char* code) {
  const auto found = std::find_if(switches.begin(), switches.end(), [&](const auto& s) { return s.code == code; });
  return found == switches.end() ? -1 : found->state;
}

bool Has(const CKDEsser& profile, const char* code) {
  return std::any_of(profile.m_definitions.begin(), profile.m_definitions.end(),
                     [&](const auto& d) { return d->m_code == code; });
}

}  // namespace

TEST(TobrinSwitches, ComeFromTheOnFlagsAndTheStoredBlock) {
  // Collects the reported messages, so that the one about XX can be counted and read below.
  win::RecordingSink boxes;
  win::ScopedInteractionSink scoped(boxes);
  CKDEsser profile = Profile();
  std::vector<TobrinSwitch> switches = TobrinSwitches(profile, nullptr);
  EXPECT_EQ(switches.size(), 4u) << "no switch for @BMI";
  EXPECT_EQ(StateOf(switches, "VC"), TobrinSwitch::kShown);
  EXPECT_EQ(StateOf(switches, "VE"), TobrinSwitch::kHidden);

  // VD hidden, VE shown, an unknown code and an unknown command reported.
  CByteBuffer data;
  StoreTobrinSwitches({{"VE", TobrinSwitch::kShown}}, data);
  // The block stored with one entry is 8 + 6 = 14 bytes long. Growing it to 26 makes room for
  // entries at offsets 14 and 20, each a four-byte code followed by its command, and byte 4 must
  // then count three entries.
  data.SetSize(8 + 6 * 3);
  BYTE* bytes = data.GetData();
  bytes[4] = 3;
  std::memcpy(bytes + 14, "VD\0\0", 4), bytes[18] = 0;
  std::memcpy(bytes + 20, "XX\0\0", 4), bytes[24] = 1;
  switches = TobrinSwitches(profile, &data);
  EXPECT_EQ(StateOf(switches, "VD"), TobrinSwitch::kHidden);
  EXPECT_EQ(StateOf(switches, "VE"), TobrinSwitch::kShown);
  // ASSERT ends the test here if no message came, as the next line reads the first one.
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_NE(std::string(boxes.boxes()[0].text.c_str()).find("Unused nutrient XX"), std::string::npos);
}

TEST(TobrinSwitches, ACheckedSwitchableNutrientThatIsOnStaysInTheProfile) {
  CKDEsser profile = Profile();
  std::vector<TobrinSwitch> switches = TobrinSwitches(profile, nullptr);
  for (TobrinSwitch& item : switches)
    if (item.code == "VD") item.state = TobrinSwitch::kHidden;
  CByteBuffer data;
  StoreTobrinSwitches(switches, data);
  // VC alone: shown and switchable (GJ is shown but belongs to the analysis anyway).
  ASSERT_EQ(data.GetSize(), 14u);
  // Eight bytes of header, whose second four hold the entry count 1, then the code padded with
  // zeros to four bytes and command 1 in two bytes, low byte first.
  const BYTE expected[] = {1, 0, 0, 0, 1, 0, 0, 0, 'V', 'C', 0, 0, 1, 0};
  EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), data.GetData()));

  CBasisEsser::AdjustTobrin(profile, &data);
  EXPECT_TRUE(Has(profile, "VC")) << "checked and on: kept";
  EXPECT_FALSE(Has(profile, "VD")) << "unchecked: removed";
  EXPECT_FALSE(Has(profile, "VE"));
  EXPECT_TRUE(Has(profile, "GJ")) << "not switchable";

  // The data still holds the 14 bytes from above, so this shows that an old block is really
  // emptied.
  for (TobrinSwitch& item : switches) item.state = TobrinSwitch::kHidden;
  StoreTobrinSwitches(switches, data);
  EXPECT_EQ(data.GetSize(), 0u) << "nothing checked empties the block";
}
