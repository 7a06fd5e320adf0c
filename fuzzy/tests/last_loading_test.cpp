// The last module loaded beside the other four as the diet library loads them: a demonstration group with
// pool, sports and last modifiers gives the eater file of the golden copy, and the last changes' editor
// opened from the diet composition stores what was changed there.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/arrays/byte_buffer.h"
#include "common/fuzzy/esser.h"
#include "demonstration_modules.h"
#include "loaded_modules.h"
#include "diet/module_set.h"
#include "diet/selection_record.h"
#include "morvax/morvax.h"
#include "morvax_fixture.h"
#include "test_paths.h"

namespace last_loading_test {

namespace fs = std::filesystem;

constexpr int kDietDialog = 110, kLastDialog = 101, kModifierParameters = 1088;
constexpr LONG kGroup = 20000, kSport = 81000, kEnergyChange = 80000, kLast = 90000;

fs::path ModuleFolder() {
  return morvax_test::InstallModulesBesideBasis({"pool.n32", "sport.n32", "nabrel.n32", "last.n32"});
}

using morvax_test::Running;
using morvax_test::SelectionText;

// Writes four bytes, lowest first, whatever the machine's byte order: 254 becomes FE 00 00 00.
void PutWord(std::string& bytes, DWORD value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(value >> (8 * i)));
}

// The inverse of PutWord, building the number from the highest byte down. The cast to unsigned
// char keeps bytes from 0x80 up from being sign-extended. The caller makes sure that four bytes
// follow the position.
DWORD WordAt(const std::string& bytes, std::size_t at) {
  DWORD value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
  return value;
}

// Vitamin C changed, calcium taken away: the header, the removed id, one set area and two entries.
std::string LastChanges() {
  CKDFuzzy set;
  set.m_code = "VC";
  set.m_ref = 150, set.m_low = 100, set.m_upper = 1000, set.m_bad = 2000;
  std::string bytes;
  // The directory follows 12 bytes of header, 4 of the removed id and 254 of the set's area, so it
  // starts at 270. Its two entries of 12 bytes each hold a kind, an offset and a count: kind 0
  // points at the id at 12, kind 2 at the area at 16.
  const DWORD directory = 12 + 4 + 254;
  PutWord(bytes, 0), PutWord(bytes, directory), PutWord(bytes, 2);
  PutWord(bytes, KNutMakeId("MCA"));
  // The area has its full length before the record is written into it, so the offsets hold and
  // unused bytes are zero.
  std::string area(254, '\0');
  set.SaveRecord(reinterpret_cast<BYTE*>(area.data()));
  bytes += area;
  PutWord(bytes, 0), PutWord(bytes, 12), PutWord(bytes, 1);
  PutWord(bytes, 2), PutWord(bytes, 16), PutWord(bytes, 1);
  return bytes;
}

// Binary mode keeps line ends as they are for a byte comparison. A file that cannot be opened
// gives an empty string.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string DataOf(const char* text, LONG code) {
  if (!text) return "<none>";
  CByteBuffer record;
  record.DecodeText(text);
  for (const selection::Entry& entry : selection::Entries(record))
    if (entry.code == code)
      return std::string(reinterpret_cast<const char*>(record.GetData()) + entry.offset, entry.length);
  return "<none>";
}

class LastLoaded : public MorvaxTest {
 protected:
  void SetUp() override {
    MorvaxTest::SetUp();
    // A module set left by an earlier test is dropped before the modules are put in place, so the
    // next use loads from this folder.
    morvax::FreeModuleSet();
    folder_ = ModuleFolder();
    KTWriteLastUsedModif(-1, static_cast<DWORD>(-1));
  }
  void TearDown() override {
    morvax::FreeModuleSet();
    MorvaxTest::TearDown();
  }
  fs::path folder_;
};

TEST_F(LastLoaded, FiveModulesGiveTheEaterFileOfTheGoldenCopy) {
  CKDPersonInfo woman(kSexFemale, 420, 165, 60000, 0, 1, nullptr);
  std::string energy(4, '\0');
  const DWORD joules = 9000000;
  // The number goes into the record lowest byte first: 9000000 is 0x895440, stored as 40 54 89 00.
  // The string carries its length, so the zero byte is kept.
  for (int i = 0; i < 4; ++i) energy[static_cast<size_t>(i)] = static_cast<char>(joules >> (8 * i));
  // The profile is owned by the caller. The temporary selection text lives until the whole
  // expression ends, so its pointer is valid throughout the call.
  const std::unique_ptr<CKDEsser> profile(GetEsser(
      &woman,
      SelectionText({{kGroup, ""}, {kEnergyChange, energy}, {kSport, Running()}, {kLast, LastChanges()}}).c_str()));
  ASSERT_TRUE(profile);
  ASSERT_NE(profile->FindDefinition("VC"), nullptr);
  // The two changes are checked on their own first, so a fault in the last module is named before
  // the comparison of whole files.
  EXPECT_EQ(profile->FindDefinition("VC")->m_ref, 150);
  EXPECT_EQ(profile->FindDefinition("MCA"), nullptr);
  const fs::path written = folder_ / "ESSER.ESS";
  ASSERT_EQ(profile->WriteEsserFile(written.c_str()), 0);
  const fs::path golden = fs::path(quillar_test::kFixtures) / "esser" / "FIVE_MODULES.ESS";
  EXPECT_EQ(ReadFile(written), ReadFile(golden)) << written;
}

TEST_F(LastLoaded, TheEditorOpensFromTheCompositionAndStoresTheChange) {
  // Both dialogs are scripted before the call. The second opens from the click inside the first
  // and closes before the first receives its IDOK.
  driver_.Expect(kDietDialog).Click(kModifierParameters).Click(IDOK);
  driver_.Expect(kLastDialog)
      .Then([](HWND dialog) {
        // Operation 5 (BAD) one page further.
        ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(1011, BN_CLICKED), 0);
        ::SendMessage(dialog, WM_HSCROLL, SB_PAGERIGHT, static_cast<LPARAM>(::GetDlgItem(dialog, 1013)));
      })
      .Screenshot(Artifact("last_editor_from_composition.png"))
      .Click(IDOK);
  char* result = nullptr;
  const LONG answer = KDFuzzyDiet(nullptr, SelectionText({{kGroup, ""}, {kLast, ""}}).c_str(), &result, kSexFemale,
                                  420, 165, 60000, -1, 1, 0, 0);
  // Takes over the returned text before the first assertion, so it is freed on a failing path too.
  const CHeapText owned(result);
  ASSERT_EQ(answer, IDOK);
  const std::string stored = DataOf(owned.get(), kLast);
  // One changed set: header, its area and one entry of kind 2.
  ASSERT_EQ(stored.size(), 12u + 254u + 12u);
  EXPECT_EQ(WordAt(stored, 0), 0u);
  EXPECT_EQ(WordAt(stored, 8), 1u);
  // Nothing was removed, so the area follows the header directly and the directory starts at 12 +
  // 254 = 266. The entry's count is its third word, 8 bytes further on.
  EXPECT_EQ(WordAt(stored, 12 + 254), 2u);
  EXPECT_EQ(WordAt(stored, 12 + 254 + 8), 1u);
  // Shows that both scripted dialogs really opened.
  EXPECT_TRUE(driver_.Unused().empty());
}

}  // namespace last_loading_test
