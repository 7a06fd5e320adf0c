// The key texts the host reads and gives: the text form of each key type and its parsing back.

#include <gtest/gtest.h>

#include <string>

#include "common/key/foodstuff_key.h"

namespace {

// Checks how a key becomes text and how text becomes a key again. Keys are built from their parts,
// which gives the expected values without going through the parser. Parsing works on an existing
// key, so the tests start from a filled one to see which texts leave it as it was.
CFK Parts(char type, const char* provider, const char* ident, const char* session = nullptr) {
  CFK key;
  key.SetParts(type, provider, ident, session);
  return key;
}

TEST(KeyText, TheTextFormOfEachKeyType) {
  // The two text forms differ only for the C key here: its session 0001 is missing from the key
  // text but present in the full text. The E key shows its session in both.
  const struct {
    CFK key;
    const char* parts;
    const char* text;
  } kCases[] = {
      {Parts('B', "LS", "C100100"), "B LS C100100", "B LS C100100"},
      {Parts('U', "38", "2090001"), "U 38 2090001", "U 38 2090001"},
      {Parts('A', "38", nullptr), "A 38 ", "A 38 "},
      {Parts('C', "38", "00000017", "0001"), "C 38 00000017", "C 38 00000017 0001"},
      {Parts('E', "38", "00000017", "0002"), "E 38 00000017 0002", "E 38 00000017 0002"},
      {Parts('S', "38", "FRUEH"), "S 38 FRUEH", "S 38 FRUEH"},
      {CFK("1234567", 'b'), "1234567", "1234567"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(std::string(c.parts), c.key.GetKeyText().c_str()) << c.parts;
    EXPECT_EQ(std::string(c.text), c.key.GetText().c_str()) << c.parts;
  }
}

TEST(KeyText, OneTwoAndThreePartsParse) {
  const CFK start = Parts('B', "LS", "C100100");
  const struct {
    const char* text;
    CFK expected;
    const char* what;
  } kCases[] = {
      {"FRUEH", Parts('S', "  ", "FRUEH"), "one part: an ident of the default type"},
      {"S 38", start, "two parts: unchanged"},
      {"S 38 FRUEH", Parts('S', "38", "FRUEH"), "three parts"},
      {"C 38 00000017", Parts('C', "38", "00000017", "    "), "a client"},
      {"S 38 FRUEH rest of it", Parts('S', "38", "FRUEH"), "a fourth part is ignored"},
      {"S 38 ABCDEFGHIJKL", Parts('S', "38", "ABCDEFGH"), "a part holds nine characters"},
  };
  for (const auto& c : kCases) {
    // A fresh copy for each case, so no result carries over into the next one.
    CFK key = start;
    key.SetFromKeyText(c.text);
    // Parts beyond their length are cut: ABCDEFGHIJKL comes out as ABCDEFGH.
    EXPECT_EQ(c.expected.GetTypeChar(), key.GetTypeChar()) << c.what;
    EXPECT_EQ(std::string(c.expected.GetKeyText().c_str()), key.GetKeyText().c_str()) << c.what;
  }
  CFK key = start;
  // Null is accepted and changes nothing.
  key.SetFromKeyText(nullptr);
  EXPECT_EQ(start, key);
  for (const CFK& round : {Parts('S', "38", "FRUEH"), Parts('F', "A0", "00000042", "    ")}) {
    CFK parsed(nullptr, 'b');
    parsed.SetFromKeyText(round.GetKeyText().c_str());
    EXPECT_EQ(round.GetKeyText(), parsed.GetKeyText());
    EXPECT_EQ(round.GetTypeChar(), parsed.GetTypeChar());
  }
}

}  // namespace
