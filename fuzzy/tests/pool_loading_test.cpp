// The pool module loaded as the diet library loads it beside the demonstration basis: its modifiers, the
// profiles it changes outliving it, and its relation pie opened from the diet composition dialog.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/arrays/byte_buffer.h"
#include "common/fuzzy/esser.h"
#include "common/fuzzy/person_info.h"
#include "demonstration_modules.h"
#include "diet/module_set.h"
#include "diet/selection_record.h"
#include "morvax/morvax.h"
#include "morvax_fixture.h"
#include "test_paths.h"

namespace pool_loading_test {

namespace fs = std::filesystem;

const fs::path kPool = fs::path(quillar_test::kBinDir) / "pool.n32";
constexpr int kDietDialog = 110, kRelationDialog = 132;
constexpr int kModifierParameters = 1088, kFatText = 1300, kProteinText = 1302, kPieFrame = 1305;
constexpr LONG kRelation = 82000, kEnergyChange = 80000;

bool PoolIsLoaded() {
  // RTLD_NOLOAD makes dlopen a mere question: it returns a handle only when the module is already
  // in the process. The modules are loaded through the link in the module folder, and the loader
  // recognises the same file behind both paths.
  void* handle = dlopen(kPool.c_str(), RTLD_NOW | RTLD_NOLOAD);
  // Even a probing dlopen adds a reference. Without this dlclose the probe itself would keep the
  // module loaded, and the check after FreeModules would fail.
  if (handle) dlclose(handle);
  return handle != nullptr;
}

// ":GMO:" with both modules; a definition file of the test's own, or the one that rates energy.
fs::path ModuleFolder(const std::string& definition = std::string()) {
  morvax_test::InstallModulesRatingEnergy();
  const fs::path folder = morvax_test::ModuleFolder();
  // create_symlink throws when the name is taken, so a second call on the same folder must skip
  // it.
  if (!fs::exists(folder / "pool.n32")) fs::create_symlink(kPool, folder / "pool.n32");
  // An empty definition leaves the installed BASIS.F alone; any other text replaces the whole
  // file. The temporary stream closes at the end of the statement, so the text is on disk before
  // the folder is returned.
  if (!definition.empty()) std::ofstream(folder / "BASIS.F", std::ios::binary | std::ios::trunc) << definition;
  return folder;
}

// Keeps the set's own order, which the test of the sort words relies on when it looks at the front
// element.
std::vector<LONG> ModifierCodes(const CKDGMFunc& set) {
  std::vector<LONG> codes;
  for (int i = 0; i < set.GetModifierCount(); ++i) codes.push_back(set.GetModifier(i)->m_id);
  return codes;
}

bool Has(const std::vector<LONG>& codes, LONG code) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

TEST(PoolLoading, TenModifiersJoinTheBasisOnesAndTheSpecialNutrientsSettingLeavesTwo) {
  const fs::path folder = ModuleFolder();
  const LONG pool_codes[] = {80000, 90004, 80100, 84000, 82000, 83000, 60000, 20020, 20021, 90010};
  {
    // The inner block ends this set's life before the setting changes, so the later count comes
    // from a fresh Init.
    CKDGMFunc set;
    set.Init(folder.string());
    const std::vector<LONG> codes = ModifierCodes(set);
    EXPECT_EQ(codes.size(), 12u) << "two of the demonstration basis, ten of the pool";
    for (const LONG code : pool_codes) EXPECT_TRUE(Has(codes, code)) << code;
    // Sorted by their sort words: the allergies (0) first, the last changes' neighbours last.
    EXPECT_EQ(codes.front(), 20021);
    const CKDGMEntry& relation = *set.GetModifier(set.FindModifier(kRelation));
    // The entry's callbacks take its own m_data as first argument; the same pattern serves m_esser
    // below.
    EXPECT_EQ(relation.m_getHelpID(relation.m_data), 21005);
  }
  // The setting must be written before Init. Of the ten pool modifiers only 90004 and 84000 then
  // remain, which with the two of the basis makes 4. It is put back to 0 at the end, and the
  // checks between are EXPECTs, so a failure does not skip that.
  KTWriteSI30(1);
  CKDGMFunc set;
  set.Init(folder.string());
  const std::vector<LONG> codes = ModifierCodes(set);
  EXPECT_EQ(codes.size(), 4u);
  EXPECT_TRUE(Has(codes, 90004) && Has(codes, 84000));
  KTWriteSI30(0);
}

// Builds a profile with a basis group, lets a pool modifier change it, then unloads the modules
// while the profile lives on. Checking, writing and destroying it afterwards would fail if it
// still pointed into module code or data.
TEST(PoolLoading, TheProfilesItChangedOutliveItAndItLoadsAgain) {
  const fs::path folder = ModuleFolder();
  auto set = std::make_unique<CKDGMFunc>();
  set->Init(folder.string());
  ASSERT_TRUE(PoolIsLoaded());
  // 420 is the age in months: 35 years of 12.
  CKDPersonInfo woman(kSexFemale, 420, 165, 60000, 0, 1, nullptr);
  const CKDGMEntry& group = *set->GetGroup(set->FindGroup(20000));
  CByteBuffer none;
  // For a group, m_esser returns a new profile as an integer, which the unique_ptr takes over. For
  // a modifier, as with the energy below, it changes the profile passed last and returns 0 on
  // success.
  std::unique_ptr<CKDEsser> profile(reinterpret_cast<CKDEsser*>(group.m_esser(group.m_data, &woman, &none, nullptr)));
  ASSERT_NE(profile, nullptr);
  const CKDGMEntry& energy = *set->GetModifier(set->FindModifier(kEnergyChange));
  CByteBuffer change;
  change.SetSize(4);
  // The change is stored in thousandths in 4 raw bytes: 9500000 becomes a reference of 9500 for
  // GJZB.
  const DWORD thousandths = 9500000;
  std::memcpy(change.GetData(), &thousandths, 4);
  EXPECT_EQ(energy.m_esser(energy.m_data, &woman, &change, profile.get()), 0);
  EXPECT_NEAR(profile->FindDefinition("GJZB")->m_ref, 9500, 1e-3);
  set->FreeModules();
  EXPECT_FALSE(PoolIsLoaded()) << "the module's code is gone";
  EXPECT_TRUE(profile->Check());
  EXPECT_EQ(profile->WriteEsserFile((folder / "ESSER.ESS").c_str()), 0);
  // The profile's destructor also runs here while the module is still unloaded, before the same
  // set object is initialised a second time.
  profile.reset();

  set->Init(folder.string());
  EXPECT_TRUE(PoolIsLoaded());
  EXPECT_TRUE(Has(ModifierCodes(*set), kEnergyChange));
}

// ---- The relation pie from the diet composition ----

struct Part {
  LONG code;
  std::string data;
};

// The choices only point into the strings of the parts, so the parts must stay alive until Write
// has filled the record.
std::string SelectionText(const std::vector<Part>& parts) {
  std::vector<selection::Choice> choices;
  for (const Part& part : parts)
    choices.push_back(
        {part.code, reinterpret_cast<const BYTE*>(part.data.data()), static_cast<DWORD>(part.data.size())});
  CByteBuffer record;
  EXPECT_TRUE(selection::Write(choices, record));
  const CHeapText text = record.EncodeText();
  // The text is copied into the returned string before its heap buffer is released; a null text
  // becomes an empty string.
  return text ? text.get() : "";
}

// The stored data of a code in an accepted selection text.
std::string DataOf(const char* text, LONG code) {
  if (!text) return "<none>";
  CByteBuffer record;
  record.DecodeText(text);
  for (const selection::Entry& entry : selection::Entries(record))
    if (entry.code == code)
      return std::string(reinterpret_cast<const char*>(record.GetData()) + entry.offset, entry.length);
  return "<none>";
}

// Raw doubles in the machine's byte order, 8 bytes each: four values give the 32-byte record,
// shorter than the 38 bytes stored after OK.
std::string Doubles(std::initializer_list<double> values) {
  std::string bytes;
  for (const double value : values) bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
  return bytes;
}

// The relation text of a stored 38-byte record: "<30:55:15".
std::string RelationText(const std::string& data) {
  if (data.size() != 38) return "<size " + std::to_string(data.size()) + ">";
  // Three shares fill bytes 0 to 23, bytes 24 to 31 are not looked at here, and three 16-bit
  // marks, low byte first, start at byte 32: 32 + 3 * 2 = 38.
  double shares[3];
  std::memcpy(shares, data.data(), sizeof shares);
  std::string text;
  for (int i = 0; i < 3; ++i) {
    // The casts to unsigned char keep a byte of 128 or more from being sign-extended into the
    // other bits.
    const int index = static_cast<unsigned char>(data[32 + 2 * i]) | static_cast<unsigned char>(data[33 + 2 * i]) << 8;
    if (i) text += ":";
    text += index == 2 ? ">" : index == 3 ? "<" : index == 4 ? "bad" : "";
    // Rounds to the nearest percent; plain truncation would turn 0.29 into 28, as the product lies
    // just under 29. Three equal thirds print as 33:33:33, so the parts need not add up to 100.
    text += std::to_string(static_cast<int>(std::floor(shares[i] * 100 + 0.5)));
  }
  return text;
}

std::string ItemText(HWND dialog, int id) { return morvax_test::ItemText(dialog, id); }

// The pie area of dialog 132 in its client coordinates, as the dialog makes it: the hidden frame squared.
RECT PieArea(HWND dialog) {
  RECT frame{};
  ::GetWindowRect(::GetDlgItem(dialog, kPieFrame), &frame);
  POINT corner{frame.left, frame.top};
  ::ScreenToClient(dialog, &corner);
  // The width serves as height too. A frame 102 wide gives an area of 100 by 100, one pixel inside
  // the frame's corner.
  const int side = frame.right - frame.left;
  return RECT{corner.x + 1, corner.y + 1, corner.x + side - 1, corner.y + side - 1};
}

// Angle 0 points straight up and growing angles run counterclockwise, in radians; radius is a
// fraction of the pie's own. With a half side of 50, a quarter turn at radius 0.5 lies 25 pixels
// left of the centre.
LPARAM PieAt(HWND dialog, double angle, double radius) {
  const RECT area = PieArea(dialog);
  const int half = (area.right - area.left) / 2;
  const int x = area.left + half - static_cast<int>(std::lround(radius * half * std::sin(angle)));
  const int y = area.top + half - static_cast<int>(std::lround(radius * half * std::cos(angle)));
  return MAKELPARAM(x, y);
}

// Presses the mouse on a border, skips the move the pointer's jump makes, and drags to the angle.
void Drag(HWND dialog, double border, double to) {
  ::SendMessage(dialog, WM_LBUTTONDOWN, MK_LBUTTON, PieAt(dialog, border, 0.5));
  ::SendMessage(dialog, WM_MOUSEMOVE, MK_LBUTTON, PieAt(dialog, border, 0.5));
  ::SendMessage(dialog, WM_MOUSEMOVE, MK_LBUTTON, PieAt(dialog, to, 0.5));
  ::SendMessage(dialog, WM_LBUTTONUP, 0, PieAt(dialog, to, 0.5));
}

// Three groups for the same sex and ages. The second adds a mark to ZF, the third lowers the
// energy reference to 0.5. The text is streamed, not formatted, so the %s reaches BASIS.F as it
// stands.
constexpr const char* kDefinitions =
    "Group 1\nGERMAN Mit_Energie\nSex FEMALE\nMinAge 19\nMaxAge 64 J\n"
    "IS GJZB REF = 8000 LOW 5600 UPPER 11000 BAD 16000\nIS ZF REF = 64000 LOW 45000 UPPER 90000 BAD 130000\n"
    "IS ZK REF = 250000 LOW 180000 UPPER 350000 BAD 500000\nIS ZE REF = 48000 LOW 34000 UPPER 67000 BAD 96000\n"
    "End\n"
    "Group 2\nGERMAN Fett_oben\nSex FEMALE\nMinAge 19\nMaxAge 64 J\n"
    "IS GJZB REF = 8000 LOW 5600 UPPER 11000 BAD 16000\nIS ZF REF = 64000 LOW 45000 UPPER 90000 BAD 130000\n"
    "IS ZF RRS = Q<_%s\n"
    "IS ZK REF = 250000 LOW 180000 UPPER 350000 BAD 500000\nIS ZE REF = 48000 LOW 34000 UPPER 67000 BAD 96000\n"
    "End\n"
    "Group 3\nGERMAN Kaum_Energie\nSex FEMALE\nMinAge 19\nMaxAge 64 J\n"
    "IS GJZB REF = 0.5 LOW 0.2 UPPER 1 BAD 2\nIS ZF REF = 64000 LOW 45000 UPPER 90000 BAD 130000\n"
    "IS ZK REF = 250000 LOW 180000 UPPER 350000 BAD 500000\nIS ZE REF = 48000 LOW 34000 UPPER 67000 BAD 96000\n"
    "End\n";

class PoolRelationPie : public MorvaxTest {
 protected:
  void SetUp() override {
    MorvaxTest::SetUp();
    // The shared module set is dropped before the definition file is replaced, so the next
    // composition loads the groups of kDefinitions.
    morvax::FreeModuleSet();
    ModuleFolder(kDefinitions);
    KTWriteLastUsedModif(-1, static_cast<DWORD>(-1));
  }
  void TearDown() override {
    morvax::FreeModuleSet();
    MorvaxTest::TearDown();
  }
  // The composition of a woman of 35 with the group and the relation's stored data; the accepted text.
  std::string Compose(LONG group, const std::string& relation) {
    // Runs the whole dialog sequence inside KDFuzzyDiet, so the dialogs' scripts must be queued
    // with driver_ before the call.
    char* result = nullptr;
    const LONG answer = KDFuzzyDiet(nullptr, SelectionText({{group, ""}, {kRelation, relation}}).c_str(), &result,
                                    kSexFemale, 420, 165, 60000, -1, 1, 0, 0);
    const CHeapText owned(result);
    EXPECT_EQ(answer, IDOK);
    return DataOf(owned.get(), kRelation);
  }
};

TEST_F(PoolRelationPie, OpensFromTheCompositionAndStoresTheEditedRelation) {
  using Step = std::function<void(HWND)>;
  struct Case {
    const char* what;
    LONG group;
    std::string stored;
    const char* fat_line;  // the share line of the fat text; empty: no text at all
    Step step;             // what the hand does in the pie
    const char* text;      // the relation stored after OK
  };
  const Step nothing = [](HWND) {};
  // In the drag case the protein share keeps its 15 and carbohydrate gives way down to 1, so fat
  // ends at 100 - 15 - 1 = 84. The added full turn makes the target angle positive: -3.77 + 6.283
  // is about 2.51.
  const Case cases[] = {
      {"a record of 32 bytes", 1, Doubles({0.30, 0.55, 0.15, 0}), "30 %", nothing, "30:55:15"},
      {"fat 0.995 and carbohydrate 0.2 are normalised", 1, Doubles({0.995, 0.2, 0, 0}), "98 %", nothing, "98:1:1"},
      {"the start border dragged to fat 0.9 stops at 0.84", 1, Doubles({0.30, 0.55, 0.15, 0}), "30 %",
       [](HWND dialog) { Drag(dialog, 0, (0.30 - 0.9) * 6.283 + 6.283); }, "84:1:15"},
      {"fat marked at UPPER", 2, "", "< 42 %", nothing, "<42:53:<5"},
      {"an energy requirement of 0.5", 3, "", "", nothing, "33:33:33"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The start value makes the check for an empty fat text fail if the pie was never opened.
    std::string fat_text = "unread", protein_text;
    driver_.Expect(kDietDialog).Click(kModifierParameters).Click(IDOK);
    driver_.Expect(kRelationDialog)
        .Then([&](HWND dialog) {
          // The texts are read before the step, so fat_line describes the relation as opened: the
          // dragged case still shows 30 % although 84 is stored.
          fat_text = ItemText(dialog, kFatText);
          protein_text = ItemText(dialog, kProteinText);
          c.step(dialog);
        })
        .Click(IDOK);
    EXPECT_EQ(RelationText(Compose(c.group, c.stored)), c.text);
    if (*c.fat_line) {
      // The line breaks on both sides demand the whole line, so "30 %" does not match within "< 30
      // %".
      EXPECT_NE(fat_text.find(std::string("\n") + c.fat_line + "\n"), std::string::npos) << fat_text;
      EXPECT_EQ(fat_text.rfind("Fett:\n", 0), 0u) << fat_text;
    } else {
      EXPECT_EQ(fat_text, "");
      EXPECT_EQ(protein_text, "");
    }
  }
  // An unused script would mean that an expected dialog did not open.
  EXPECT_TRUE(driver_.Unused().empty());
}

TEST_F(PoolRelationPie, ADragOnAProfileWithTheMainNutrientsIsShownAndKept) {
  std::string before, after;
  // SetUp has installed kDefinitions; dropping the set and calling ModuleFolder without a text
  // goes back to the definitions that contain group 20000.
  morvax::FreeModuleSet();
  ModuleFolder();
  driver_.Expect(kDietDialog).Click(kModifierParameters).Click(IDOK);
  driver_.Expect(kRelationDialog)
      .Then([&](HWND dialog) {
        before = ItemText(dialog, kFatText);
        // The protein to carbohydrate border of the woman's division, half a radian on.
        Drag(dialog, 0, 0.4);
        after = ItemText(dialog, kFatText);
      })
      .Screenshot(Artifact("pool_relation_from_composition.png"))
      .Click(IDOK);
  // The relation starts without stored data, yet a full record must come back. Both texts are
  // filled while Compose runs, so they can be compared only after it.
  const std::string stored = Compose(20000, "");
  EXPECT_EQ(stored.size(), 38u);
  EXPECT_NE(before, after) << "the start border took fat away";
  EXPECT_TRUE(driver_.Unused().empty());
}

}  // namespace pool_loading_test
