// A client's stored sports read into the catalogue and written back.
#include "modules/sport/sport_buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sport_fixture.h"

namespace {

using sport_test::Buffer;

// What the catalogue holds after a read: "id:variant/minutes/speed" per activity.
std::string Activities(const SportList& sports) {
  // Speeds are written as whole tenths, so 2.5 shows as 25 and the expected texts hold no long
  // fractions.
  std::string text;
  for (const CSport* sport : sports)
    for (const auto& a : sport->m_activities)
      text += std::to_string(sport->m_id) + ":" + std::to_string(a->m_variant) + "/" + std::to_string(a->m_minutes) +
              "/" + std::to_string(static_cast<int>(a->m_speed * 10)) + " ";
  return text;
}

class SportBufferTest : public ::testing::Test {
 protected:
  void SetUp() override { sport_test::ReadFixture(module_); }
  const SportList& Sports() { return module_.Catalogue(); }
  CSportModule module_;
};

TEST_F(SportBufferTest, ReadsLayoutsAndStopsAtShortData) {
  // Sport 10 knows variant 12 but not 99, and sport 77 is not in the catalogue, so two activities
  // of four survive.
  const BlockBytes full = Buffer(14, {{10, {{12, 30, 0}, {99, 10, 0}}}, {77, {{0, 5, 0}}}, {20, {{5, 45, 2.5}}}});
  // The older layout has no period. Erasing two bytes removes it, and the loop from 2 skips the
  // count, which U16(1) has written anew. What remains is one 16-bit word and the sport's block.
  std::vector<BYTE> older_bytes = Buffer(1, {{40, {{0, 60, 0}}}}).Data();
  older_bytes.erase(older_bytes.begin(), older_bytes.begin() + 2);
  BlockBytes older;
  older.U16(1);
  for (size_t i = 2; i < older_bytes.size(); ++i) older.U8(older_bytes[i]);
  const std::vector<BYTE>& whole = full.Data();
  // The sizes below add up from 4 bytes of period and count, 6 of block head and 14 for each
  // activity. So 4 + 6 + 13 ends one byte short of the first activity.
  const auto cut = [&](size_t size) {
    BlockBytes bytes;
    for (size_t i = 0; i < size; ++i) bytes.U8(whole[i]);
    return bytes;
  };
  struct Case {
    const char* what;
    BlockBytes bytes;
    SHORT period;
    std::string activities;
  } const cases[] = {
      {"empty: the caller's period", BlockBytes(), 3, ""},
      {"unknown variant and sport dropped", full, 14, "10:1/30/0 20:0/45/25 "},
      {"older layout: one day", older, 1, "40:0/60/0 "},
      {"count of no blocks", Buffer(5, {}), 5, ""},
      {"one byte", cut(1), 3, ""},
      {"period without count", cut(2), 14, ""},
      {"block head cut", cut(4 + 5), 14, ""},
      {"activity cut", cut(4 + 6 + 13), 14, ""},
      {"second activity cut", cut(4 + 6 + 14 + 3), 14, "10:1/30/0 "},
  };
  for (const Case& c : cases) {
    CByteBuffer buffer;
    c.bytes.Into(buffer);
    // A leftover activity is planted before each read, so a case passes only if the read clears
    // the catalogue, even for an empty buffer.
    module_.Catalogue()[0]->AddActivity(0, 1, 0);
    SHORT period = 3;
    ReadSportBuffer(buffer, Sports(), period);
    EXPECT_EQ(period, c.period) << c.what;
    EXPECT_EQ(Activities(Sports()), c.activities) << c.what;
  }
}

TEST_F(SportBufferTest, WritesCatalogueOrderWithoutDroppedActivities) {
  CByteBuffer buffer;
  // Sport 20 is stored before 10 on purpose; the written bytes must follow the catalogue instead.
  Buffer(14, {{20, {{5, 45, 2.5}}}, {10, {{12, 30, 0}, {99, 10, 0}}}}).Into(buffer);
  SHORT period = 7;
  ReadSportBuffer(buffer, Sports(), period);
  CByteBuffer written;
  WriteSportBuffer(written, Sports(), period);
  // The stored variant number 5 of sport 20 comes back as 0.
  const BlockBytes expected = Buffer(14, {{10, {{12, 30, 0}}}, {20, {{0, 45, 2.5}}}});
  EXPECT_EQ(std::vector<BYTE>(written.GetData(), written.GetData() + written.GetSize()), expected.Data());

  DeleteActivities(Sports());
  // The same buffer is written again, which shows that writing replaces the old content.
  WriteSportBuffer(written, Sports(), 2);
  EXPECT_EQ(std::vector<BYTE>(written.GetData(), written.GetData() + written.GetSize()), Buffer(2, {}).Data());
}

}  // namespace
