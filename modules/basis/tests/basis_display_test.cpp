// The basis module's texts and the age bands of its groups.
#include "modules/basis/basis_display.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "basis_fixture.h"
#include "common/arrays/byte_buffer.h"
#include "common/arrays/growable_arrays.h"
#include "common/fuzzy/reference_values.h"
#include "tamsil/tamsil.h"

namespace {

// The person comes by value, so whatever GetDisplay changes in it stays in this copy. The returned
// text belongs to the caller and is released with free; a null answer becomes "(null)" so that the
// case table can expect it.
std::string Display(LoadedBasis& basis, LONG code, LONG mode, CKDPersonInfo person, CByteBuffer* data = nullptr) {
  char* text = basis.module.GetDisplay(basis.Handle(code), &person, data, mode);
  if (!text) return "(null)";
  std::string copy = text;
  std::free(text);
  return copy;
}

// A Tobrin block of version 1: code and command per entry.
void TobrinData(CByteBuffer& data, const std::vector<std::pair<const char*, WORD>>& entries) {
  // Eight header bytes, then six per entry: two entries make 20 bytes, the second starting at 14.
  data.SetSize(static_cast<DWORD>(8 + 6 * entries.size()));
  BYTE* bytes = data.GetData();
  bytes[0] = 1;
  bytes[4] = static_cast<BYTE>(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    // strncpy pads a code shorter than four characters with zeros and leaves a four-character one
    // without terminator.
    std::strncpy(reinterpret_cast<char*>(bytes + 8 + 6 * i), entries[i].first, 4);
    bytes[8 + 6 * i + 4] = static_cast<BYTE>(entries[i].second);
  }
}

// Fetches the age bands on construction and calls mode 91 with the same block on destruction, so
// an instance must end before its LoadedBasis does.
struct Bands {
  explicit Bands(LoadedBasis& basis, LONG mode, LONG sex = 0, LONG group = 0) : basis_(basis), mode_(mode) {
    block.m_sex = sex;
    // The group code travels in two 16-bit halves, the low one in m_height and the high one in
    // m_fat: code 3 gives 3 and 0.
    block.m_height = static_cast<SHORT>(group & 0xFFFF);
    block.m_fat = static_cast<SHORT>(group >> 16);
    block.m_list = &list;
    basis.module.GetDisplay(basis.head->m_handle, &block, nullptr, mode);
  }
  ~Bands() { basis_.module.GetDisplay(basis_.head->m_handle, &block, nullptr, 91); }
  const CKDAgeBand& operator[](int i) { return *static_cast<CKDAgeBand*>(list[i]); }

  LoadedBasis& basis_;
  LONG mode_;
  CKDPersonInfo block;
  CPointerArray list;
};

const CKDPersonInfo kWoman(kSexFemale, 30 * 12, 165, 60000, 0, 1, nullptr);

}  // namespace

// The woman of 30 fits both groups but not the modifier. For a mismatch mode 1 gives a text,
// worded differently for groups and modifiers, while mode 0 gives null. Underscores come out as
// blanks, and mode 4 puts the object's own text on a line before the section's name.
TEST(BasisDisplay, DescribesObjectsByMode) {
  LoadedBasis basis(
      "Group 10\nGERMAN Frauen\nSex FEMALE\nMinAge 19\nMaxAge 64 J\nName GERMAN Erwachsene\nIS VC REF = 1\nEnd\n"
      "Group 11\nGERMAN Ohne_Namen\nSex FEMALE\nMinAge 19\nMaxAge 64 J\nIS VC REF = 1\nEnd\n"
      "Modifier 20\nGERMAN Nur_Herren\nSex MALE\nEnd\n");
  CByteBuffer tobrin;
  // Of the two entries only VD, with command 1, shows up in the expected texts; VE with command 0
  // does not.
  TobrinData(tobrin, {{"VD", 1}, {"VE", 0}});
  CByteBuffer empty;
  const std::string vd = std::string("plus:") + KNutShortNameLong(KNutMakeId("VD"));
  struct Case {
    LONG code, mode;
    CByteBuffer* data;
    std::string expected;
  };
  const Case cases[] = {
      {10, 0, nullptr, "Erwachsene "},
      {11, 0, &empty, "unver\xE4ndert"},
      {11, 0, &tobrin, vd},
      {11, 2, &tobrin, "Ohne Namen " + vd},
      {11, 2, &empty, "Ohne Namen "},
      {10, 4, nullptr, "Frauen\r\nErwachsene "},
      {10, 2, nullptr, "Erwachsene "},
      {20, 1, nullptr, "Klientendaten passen nicht zu diesem Modifier."},
      {20, 0, nullptr, "(null)"},
      {10, -1, nullptr, "(null)"},
      {10, 102, nullptr, "(null)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Display(basis, c.code, c.mode, kWoman, c.data), c.expected) << c.code << "/" << c.mode;
  CKDPersonInfo man(kSexMale, 30 * 12, 180, 80000, 0, 1, nullptr);
  EXPECT_EQ(Display(basis, 10, 1, man), "Klientendaten passen nicht in diese Gruppe.");
}

// Group i has handle i and covers the single year i + 1, so no band repeats another. Sixteen
// neighbouring handles share a bucket and come out latest first: 15 down to 0, then 31 down to 16.
// The first band is therefore handle 15 with age 16.
TEST(BasisDisplay, AgeBandsFollowTheHandleMapsBuckets) {
  std::string text;
  for (int i = 0; i < 32; ++i)
    text += "Group " + std::to_string(1000 + i) + "\nSex GV\nMinAge " + std::to_string(i + 1) + "\nMaxAge " +
            std::to_string(i + 1) + " J\nEnd\n";
  LoadedBasis basis(text);
  Bands bands(basis, 99);
  ASSERT_EQ(bands.list.GetCount(), 32);
  std::vector<LONG> codes;
  for (int i = 0; i < 32; ++i) codes.push_back(bands[i].m_code);
  std::vector<LONG> expected;
  for (int i = 15; i >= 0; --i) expected.push_back(1000 + i);
  for (int i = 31; i >= 16; --i) expected.push_back(1000 + i);
  EXPECT_EQ(codes, expected);
  EXPECT_STREQ(bands[0].m_text, "16 - 16 Jahre");
}

TEST(BasisDisplay, AgeBandsDropRepeatsAndDoubleUnisexBands) {
  LoadedBasis basis(
      "Group 1\nGERMAN Eins\nSex GV\nMinAge 19\nMaxAge 25 J\nPAL 1,6\nEnd\n"
      "Group 2\nGERMAN Zwei\nSex GV\nMinAge 19\nMaxAge 25 J\nEnd\n"
      "Group 3\nGERMAN Drei\nSex UNISEX\nMinAge 19\nMaxAge 24 J\nName GERMAN Alle,_19_bis_24\nSex UNISEX\nMinAge 65\n"
      "Name GERMAN Alte\nEnd\n");
  {
    // The inner scope ends these bands before the next request. Differing PAL values do not keep
    // groups 1 and 2 apart, and the UNISEX group 3 does not appear in mode 99.
    Bands catering(basis, 99);
    ASSERT_EQ(catering.list.GetCount(), 1) << "one band 19 to 25 for both groups";
    EXPECT_STREQ(catering[0].m_text, "19 - 25 Jahre");
    EXPECT_EQ(catering[0].m_sex, kSexGV);
  }
  Bands unisex(basis, 98, kSexFemale, 3);
  // Group 3 has two sections, and each is listed twice.
  ASSERT_EQ(unisex.list.GetCount(), 4);
  EXPECT_STREQ(unisex[0].m_name, "Alle") << "cut before its last comma";
  EXPECT_STREQ(unisex[1].m_name, "Alle");
  // The literal is split because the b and e after \xFC would be read as further hex digits.
  EXPECT_STREQ(unisex[2].m_text,
               "\xFC"
               "ber 64 Jahre");
  EXPECT_STREQ(unisex[3].m_text,
               "\xFC"
               "ber 64 Jahre");
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(unisex[i].m_sex, kSexMale);
    EXPECT_EQ(unisex[i].m_unisex, 1);
    EXPECT_EQ(unisex[i].m_code, 3);
  }
  // In months this is (228 + 299) / 2 = 263.
  EXPECT_EQ(unisex[0].m_middleAge, (19 * 12 + 24 * 12 + 11) / 2) << "MaxAge runs to the end of its year";
  EXPECT_NE(unisex[0].m_text, unisex[1].m_text) << "copies of their own";
}
