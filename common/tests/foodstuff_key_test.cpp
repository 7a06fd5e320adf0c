/*
 * Tests CFK, a key packed into 16 bytes: a type letter, a provider, an ident and, for some types,
 * a four-character session part, with a NUL in the last byte. A key is filled from its parts or
 * from one text, and the tests compare the raw bytes, because a gap filled with blanks and one
 * filled with NULs make different keys. The same keys are then used to check the display and log
 * texts, the validity checks, and whether a shown text reads back as the key it came from.
 */
#include "common/key/foodstuff_key.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The 16 bytes of the key text with NUL shown as '~'.
std::string Shown(const CFK& key) {
  // The length is given because NULs can stand inside the text and would end a plain C string.
  std::string text(key.m_text, CFK::kTextSize);
  for (char& c : text)
    if (c == '\0') c = '~';
  return text;
}

std::vector<std::string> Tokens(const CString& text) {
  std::vector<std::string> tokens;
  std::string current;
  for (char c : text.str() + " ") {
    if (c != ' ')
      current += c;
    else if (!current.empty())
      tokens.push_back(current), current.clear();
  }
  return tokens;
}

// How a display text is read back the way the settings read their keys.
enum class Back { none, parts, code, compact, plan };

// at() throws when a word is missing, which fails the test instead of reading past the vector. A
// missing session word is passed as null, which SetPartsChecked turns into four blanks.
CFK ParseBack(Back back, const CString& text) {
  const std::vector<std::string> t = Tokens(text);
  CFK key;
  switch (back) {
    case Back::parts:
      key.SetPartsChecked(t.at(0).c_str(), t.at(1).c_str(), t.size() > 2 ? t[2].c_str() : nullptr,
                          t.size() > 3 ? t[3].c_str() : nullptr);
      break;
    case Back::code:
      key.SetFromText(t.at(0).c_str(), 'b');
      break;
    case Back::compact:
      key.SetFromText(t.at(0).c_str(), 'd');
      break;
    case Back::plan:
      key.SetFromText(t.at(0).c_str(), 'g');
      break;
    case Back::none:
      break;
  }
  return key;
}

struct PartsCase {
  char type;
  const char* provider;
  const char* ident;
  const char* session;
  const char* text;  // 16 bytes, '~' for NUL
  LONG type_number;
  const char* display;
  const char* display_with_ident;
  const char* key_text;
  const char* art;
  const char* gruppe;
  const char* version;
  const char* ident_trimmed;
  // Back::none marks rows that are not read back. A C key without a session could not pass, as its
  // NULs would return as blanks, nor could the H key with a blank provider, whose 42 would be
  // taken for the provider.
  Back back;
};

// In B, R, U and X keys the ident is right-aligned in bytes 8 to 14, in C to H keys in bytes 3 to
// 10, with the session in 11 to 14. Longer idents lose their end: M0000012 becomes M000001. The
// session 000, one character short, leaves NULs, and LSX, too long for the two provider bytes of
// an H key, leaves blanks. With type 0 the ident is the whole key text, letter included.
const PartsCase kPartsCases[] = {
    {'B', "LS", "1234567", nullptr, "BLS     1234567~", 'B', "B LS 1234567", "B LS 1234567", "B LS 1234567", "1", "2",
     "", "1234567", Back::parts},
    {'?', "LS", "12", nullptr, "?LS          12~", '?', "? LS      12", "? LS      12", "? LS      12", " ", " ", "",
     "12", Back::none},
    {'A', "A0", "X1", nullptr, "AA0          X1~", 'A', "A A0 ", "A A0 ", "A A0 ", "", "", "", "X1", Back::none},
    {'R', "A0", "M0000012", nullptr, "RA0     M000001~", 'R', "R A0 M000001", "R A0 M000001", "R A0 M000001", "M", "0",
     "", "M000001", Back::parts},
    {'U', "LS", "7654321", nullptr, "ULS     7654321~", 'U', "U LS 7654321", "U LS 7654321", "U LS 7654321", "7", "6",
     "", "7654321", Back::parts},
    {'X', "A0", "Y100001", nullptr, "XA0     Y100001~", 'X', "X A0 Y100001", "X A0 Y100001", "X A0 Y100001", "Y", "1",
     "", "Y100001", Back::parts},
    {'C', "A0", "12345", "0001", "CA0   123450001~", 'C', "C A0 12345", "C A0 12345 0001", "C A0 12345", "", "", "0001",
     "12345", Back::parts},
    {'C', "A0", "12345", nullptr, "CA0   12345~~~~~", 'C', "C A0 12345", "C A0 12345 ", "C A0 12345", "", "", "",
     "12345", Back::none},
    {'D', "A0", "123456789", "0002", "DA0123456780002~", 'D', "D A0 12345678 0002", "D A0 12345678 0002",
     "D A0 12345678 0002", "", "", "0002", "12345678", Back::parts},
    {'E', "A0", "7", "0003", "EA0       70003~", 'E', "E A0 7 0003", "E A0 7 0003", "E A0 7 0003", "", "", "0003", "7",
     Back::parts},
    {'F', "A0", "99", "0004", "FA0      990004~", 'F', "F A0 99", "F A0 99 0004", "F A0 99", "", "", "0004", "99",
     Back::parts},
    {'G', "A0", "1", "000", "GA0       1~~~~~", 'G', "G A0 1 ", "G A0 1 ", "G A0 1 ", "", "", "", "1", Back::none},
    {'H', "LSX", "42", "0005", "H        420005~", 'H', "H    42 0005", "H    42 0005", "H    42 0005", "", "", "0005",
     "42", Back::none},
    {'S', "A0", "STD1", nullptr, "SA0        STD1~", 'S', "S A0 STD1", "S A0 STD1", "S A0 STD1", "", "", "", "STD1",
     Back::parts},
    {'b', "LS", "1234567", nullptr, "b       1234567~", 'b', "1234567", "1234567", "1234567", "1", "2", "", "1234567",
     Back::code},
    {'c', nullptr, "abc", nullptr, "c           abc~", 'c', "", "", "", "", "", "", "abc", Back::none},
    {'d', nullptr, "4711", nullptr, "d          4711~", 'd', "4711", "4711", "4711", "", "", "", "4711", Back::none},
    {'e', nullptr, "E1", nullptr, "e            E1~", 'e', "", "", "", "", "", "", "E1", Back::none},
    {'f', nullptr, "F1", nullptr, "f            F1~", 'f', "", "", "", "", "", "", "F1", Back::none},
    {'g', nullptr, "PLAN1", nullptr, "g         PLAN1~", 'g', "PLAN1", "PLAN1", "PLAN1", "", "", "", "PLAN1",
     Back::plan},
    {'h', nullptr, "H1", nullptr, "h            H1~", 'h', "", "", "", "", "", "", "H1", Back::none},
    {0, nullptr, "CA0   123450001", nullptr, "CA0   123450001~", 'C', "C A0 12345", "C A0 12345 0001", "C A0 12345", "",
     "", "0001", "12345", Back::parts},
    {'Z', nullptr, "abcdefghijklmnopq", nullptr, "Zabcdefghijklmn~", 'Z', "", "", "", "", "", "", "", Back::none},
};

TEST(FoodstuffKey, PartsOfEveryTypeLetterReadBackAndShowAsText) {
  for (const PartsCase& c : kPartsCases) {
    SCOPED_TRACE(std::string("type ") + (c.type ? c.type : '0') + " ident " + c.ident);
    CFK key;
    key.SetParts(c.type, c.provider, c.ident, c.session);
    EXPECT_EQ(c.text, Shown(key));
    EXPECT_EQ(c.type_number, key.GetType());
    EXPECT_EQ(c.display, key.GetDisplayText().str());
    EXPECT_EQ(c.display_with_ident, key.GetDisplayTextWithIdent().str());
    EXPECT_EQ(c.key_text, key.GetKeyText().str());
    EXPECT_EQ(c.art, key.GetArt().str());
    EXPECT_EQ(c.gruppe, key.GetGruppe().str());
    EXPECT_EQ(c.version, key.GetVersion().str());
    EXPECT_EQ(c.ident_trimmed, key.GetIdentTrimmed().str());
    if (c.back != Back::none) {
      // The plain display text of C and F keys lacks the session, so reading back from parts needs
      // the longer text.
      const CString shown = c.back == Back::parts ? key.GetDisplayTextWithIdent() : key.GetDisplayText();
      EXPECT_EQ(Shown(key), Shown(ParseBack(c.back, shown))) << shown.c_str();
    }
  }
}

// A key from its parts and one of its texts.
struct KeyTextCase {
  char type;
  const char* provider;
  const char* ident;
  const char* session;
  const char* text;
};

// The text form of progress lines: the key text, with the session part for clients and menu plans only.
TEST(FoodstuffKey, TextAddsTheSessionPartOfClientsAndMenuPlansOnly) {
  // The plain key text of a D key has the session already, so it must not be added twice. A C key
  // without a session still gets the separating blank at its end.
  const KeyTextCase cases[] = {
      {'C', "A0", "12345", "0001", "C A0 12345 0001"},  {'C', "A0", "12345", nullptr, "C A0 12345 "},
      {'F', "A0", "99", "0004", "F A0 99 0004"},        {'D', "A0", "123456789", "0002", "D A0 12345678 0002"},
      {'R', "A0", "M0000012", nullptr, "R A0 M000001"}, {'h', nullptr, "H1", nullptr, ""},
      {'d', nullptr, "4711", nullptr, "4711"},
  };
  for (const KeyTextCase& c : cases) {
    CFK key;
    key.SetParts(c.type, c.provider, c.ident, c.session);
    EXPECT_EQ(c.text, key.GetText().str()) << c.type << " " << c.ident;
  }
}

// The first word comes from the key text, the rule from the type number, when the two differ.
TEST(FoodstuffKey, DisplayTextTakesItsFirstWordFromTheKeyText) {
  struct Case {
    char stored_letter;
    char type;
    const char* provider;
    const char* ident;
    const char* session;
    const char* display;
  };
  const Case cases[] = {
      {'U', 'B', "LS", "1234567", nullptr, "U LS 1234567"},
      {'X', 'C', "A0", "12345", "0001", "X A0 12345"},
      {'F', 'E', "A0", "7", "0003", "F A0 7 0003"},
      {'g', 'S', "A0", "STD1", nullptr, "g A0 STD1"},
      {'\0', 'A', "A0", "X1", nullptr, " A0 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.display);
    CFK key;
    key.SetParts(c.type, c.provider, c.ident, c.session);
    // The type number is kept apart from the letter, so changing this byte alone makes the two
    // differ. With type C and letter X the text begins with X but leaves out the session, as C
    // does; type E with letter F still shows it.
    key.m_text[0] = c.stored_letter;
    EXPECT_EQ(c.display, key.GetDisplayText().str());
  }
}

// The forms' lists read a key from the first cell of a row: one word is a foodstuff code, three words
// are type, provider and ident, anything else the empty foodstuff key.
CFK RowKeyFromCell(const CString& text) {
  const std::vector<std::string> t = Tokens(text);
  // Two words leave this empty key as it is. The blank session passed below matters for C and F
  // keys, which store it; the test builds its keys with the same four blanks, since NULs there
  // would make them unequal.
  CFK key(nullptr, 'b');
  if (t.size() == 1) key.SetFromText(t[0].c_str(), 'b');
  if (t.size() >= 3) key.SetParts(t[0][0], t[1].c_str(), t[2].c_str(), "    ");
  return key;
}

TEST(FoodstuffKey, DisplayTextsReadBackThroughTheFormListsKeyRule) {
  struct Case {
    char type;
    const char* provider;
    const char* ident;
  };
  const Case cases[] = {{'b', "LS", "1234567"}, {'S', "A0", "STD1"}, {'C', "A0", "12345"}, {'F', "Z9", "99"}};
  for (const Case& c : cases) {
    CFK key;
    key.SetParts(c.type, c.provider, c.ident, "    ");
    SCOPED_TRACE(key.GetDisplayText().str());
    EXPECT_EQ(Shown(key), Shown(RowKeyFromCell(key.GetDisplayText())));
  }
}

struct TextCase {
  const char* text;
  char type;
  const char* expected;
  LONG type_number;
};

TEST(FoodstuffKey, TextsFillTheirRoomAndNeverMore) {
  // With type 0 the text is copied as it stands, up to 15 characters. A b key takes seven
  // characters, right-aligned to byte 14. In a d key 4711 ends at byte 10, and the longer
  // ABCDEFGHIJ starts at byte 3 and runs on to byte 12. This differs from SetParts, which puts the
  // 4711 of a d key into bytes 11 to 14, so the two ways give unequal keys.
  const TextCase cases[] = {
      {"123456789", 'b', "b       1234567~", 'b'},
      {"4711", 'd', "d      4711~~~~~", 'd'},
      {"ABCDEFGHIJ", 'd', "d  ABCDEFGHIJ~~~", 'd'},
      {"ABCDEFGHIJKLMNOP", 'h', "h  ABCDEFGHIJKL~", 'h'},
      {"CA0   123450001", 0, "CA0   123450001~", 'C'},
      {"CA0   12345", 0, "CA0   12345~~~~~", 'C'},
      // Too long for the four NULs behind it: cut to the 15 characters, not copied before position 0.
      {"CA0    123456", 0, "CA0    123456~~~", 'C'},
      {"BLS     1234567XYZ", 0, "BLS     1234567~", 'B'},
      {"abcdefghijklmnopqrst", 'c', "cabcdefghijklmn~", 'c'},
      {"PLAN1", 'g', "g         PLAN1~", 'g'},
      {nullptr, 'R', "R              ~", 'R'},
      {"", 'e', "e              ~", 'e'},
  };
  for (const TextCase& c : cases) {
    CFK key;
    key.SetFromText(c.text, c.type);
    EXPECT_EQ(c.expected, Shown(key)) << (c.text ? c.text : "(null)");
    EXPECT_EQ(c.type_number, key.GetType()) << (c.text ? c.text : "(null)");
  }
}

TEST(FoodstuffKey, ProviderAloneAndCheckedParts) {
  CFK key;
  // Without an ident the rest of the seven provider bytes holds NULs, while the ident bytes are
  // blank. A provider of more than seven characters is cut.
  key.SetParts('R', "A0", nullptr, nullptr);
  EXPECT_EQ("RA0~~~~~       ~", Shown(key));
  key.SetParts('B', "ABCDEFGHIJ", nullptr, nullptr);
  EXPECT_EQ("BABCDEFG       ~", Shown(key));

  key.SetPartsChecked("C", "A0", "12345678", nullptr);
  EXPECT_EQ("CA012345678    ~", Shown(key));  // a missing session counts as four blanks
  // A type that is not a single letter, or an empty provider, falls back to a b key made from the
  // ident alone, here cut to 1234567. Without an ident that b key is blank.
  key.SetPartsChecked(" C", "A0", "123456789", nullptr);
  EXPECT_EQ("b       1234567~", Shown(key));
  key.SetPartsChecked("C", "", "12", "0001");
  EXPECT_EQ("b            12~", Shown(key));
  key.SetPartsChecked(nullptr, "A0", nullptr, nullptr);
  EXPECT_EQ("b              ~", Shown(key));
}

TEST(FoodstuffKey, LastPartPointsIntoTheKey) {
  CFK key;
  key.SetParts('C', "A0", "12", "0007");
  // The session of a C key starts at byte 11. The pointer leads into the key itself, so it must
  // not outlive the key, and its text changes when the key is set again. A B key has no session
  // and gives its ident, which the NUL in byte 15 ends.
  EXPECT_EQ(key.m_text + 11, key.GetLastPart());
  key.SetParts('B', "LS", "1234567", nullptr);
  EXPECT_STREQ("1234567", key.GetLastPart());
  key.SetParts('Z', nullptr, "X", nullptr);
  EXPECT_EQ(nullptr, key.GetLastPart());
  EXPECT_EQ('\0', key.GetArtChar());
}

TEST(FoodstuffKey, KeyTailOnlyForCodeTypesAndCompactCodes) {
  struct Case {
    char type;
    const char* provider;
    const char* ident;
    const char* tail;
  };
  // The tail is bytes 8 to 14 with their leading blanks, so 1 comes back as six blanks and the
  // digit. C, S and d keys give an empty text.
  const Case cases[] = {
      {'B', "LS", "B123456", "B123456"},
      {'R', "A0", "1", "      1"},
      {'X', "A0", "F12", "    F12"},
      {'?', "LS", "B12????", "B12????"},
      {'U', "A0", "7", "      7"},
      {'C', "A0", "12", ""},
      {'S', "A0", "1", ""},
      {'d', nullptr, "X", ""},
  };
  for (const Case& c : cases) {
    CFK key;
    key.SetParts(c.type, c.provider, c.ident, "0001");
    EXPECT_EQ(CString(c.tail), key.GetKeyTail()) << c.type;
  }
  CFK compact;
  compact.SetFromText("B123456", 'b');
  EXPECT_EQ(CString("B123456"), compact.GetKeyTail());
}

TEST(FoodstuffKey, IdentTextStartsAfterTheLastBlank) {
  // The C key is CA0, three blanks, 12345 and 0001. Its last blank is byte 5, so the text starts
  // at byte 6, and eight characters from there take in 000 of the session. Without a session the
  // NUL at byte 11 ends the text after five.
  const KeyTextCase cases[] = {
      {'X', "A0", "2000000", nullptr, "2000000"}, {'X', "A0", "F12", nullptr, "F12"},
      {'B', "LS", "B123456", nullptr, "B123456"}, {'S', "A0", "17", nullptr, "17"},
      {'C', "A0", "12345", "0001", "12345000"},  // eight characters: into the session part
      {'C', "A0", "12345", nullptr, "12345"},
  };
  for (const KeyTextCase& c : cases) {
    CFK key;
    key.SetParts(c.type, c.provider, c.ident, c.session);
    EXPECT_EQ(CString(c.text), key.GetIdentText()) << c.type << c.ident;
  }
  CFK compact;
  compact.SetFromText("2000001", 'b');
  EXPECT_EQ(CString("2000001"), compact.GetIdentText());
  CFK whole;
  whole.SetFromText("XA0123456789012", 0);
  EXPECT_EQ(CString("123456789012"), whole.GetIdentText()) << "no blank: from position 3";
}

TEST(FoodstuffKey, IdentityAndOrderFollowTheKeyText) {
  CFK a, b, c;
  a.SetParts('B', "LS", "1234567", nullptr);
  // The same bytes reached in two ways must give equal keys: how a key was filled is no part of
  // its identity.
  b.SetFromText("BLS     1234567", 0);
  c.SetParts('B', "LS", "1234568", nullptr);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_LT(a, c);
  CFK copy = a;  // a value: copies compare equal and stay independent
  copy.SetParts('X', "A0", "1", nullptr);
  EXPECT_EQ(a, b);
}

struct CheckCase {
  char type;
  const char* provider;
  const char* ident;
  const char* session;
  BOOL valid_code;
  BOOL alnum8;
  BOOL ident_empty;
};

TEST(FoodstuffKey, ChecksOfCodesAndIdents) {
  // The three results are IsValidCode, IsIdentAlnum(8) and IsIdentEmpty. Lower case does not count
  // as alphanumeric: 0a12345 is a valid R code and still fails the second check. A C key without a
  // session counts as empty although its ident is 123. B123456 needs a provider to be valid as a B
  // key, but not as a b key.
  const CheckCase cases[] = {
      {'B', "LS", "B123456", nullptr, 1, 1, 0},    {'B', "LS", "BC23456", nullptr, 1, 1, 0},
      {'B', "LS", "BCD3456", nullptr, 1, 1, 0},    {'R', "A0", "BCD3456", nullptr, 0, 1, 0},
      {'R', "A0", "0a12345", nullptr, 1, 0, 0},    {'R', "A0", "2a12345", nullptr, 0, 0, 0},
      {'X', "A0", "X12345Z", nullptr, 0, 1, 0},    {'B', nullptr, "B123456", nullptr, 0, 1, 0},
      {'b', nullptr, "B123456", nullptr, 1, 1, 0}, {'B', "LS", "123456", nullptr, 0, 1, 0},
      {'U', "LS", "B123456", nullptr, 0, 1, 0},    {'C', "A0", "123", "0001", 0, 1, 0},
      {'C', "A0", "123", nullptr, 0, 1, 1},        {'E', "A0", "123", "00 1", 0, 1, 0},
      {'C', "A0", "12a", "0001", 0, 0, 0},         {'F', "A0", "00012345", "0001", 0, 1, 0},
      {'S', "A0", "ABCDEFGHI", nullptr, 0, 1, 0},  {'S', "A0", "ABCDEFGH", nullptr, 0, 1, 0},
      {'d', nullptr, "abc", nullptr, 0, 0, 0},     {'Z', nullptr, "ABC", nullptr, 0, 0, 1},
  };
  for (const CheckCase& c : cases) {
    CFK key;
    key.SetParts(c.type, c.provider, c.ident, c.session);
    SCOPED_TRACE(Shown(key));
    EXPECT_EQ(c.valid_code, key.IsValidCode());
    EXPECT_EQ(c.alnum8, key.IsIdentAlnum(8));
    EXPECT_EQ(c.ident_empty, key.IsIdentEmpty());
  }
  CFK empty;
  empty.SetFromText(nullptr, 'B');
  EXPECT_EQ(1, empty.IsIdentEmpty());
  EXPECT_EQ(0, empty.IsIdentAlnum(8));
  CFK long_ident;
  long_ident.SetParts('S', "A0", "ABCDEFGH", nullptr);
  // The argument is the longest ident allowed; this one has eight characters, one too many.
  EXPECT_EQ(0, long_ident.IsIdentAlnum(7));
}

TEST(FoodstuffKey, NameAndTailIdentsAreShortUpperCaseCodes) {
  struct Case {
    char type;
    const char* ident;
    BOOL name_valid;
    BOOL tail_valid;
  };
  // Keys of type S and g can pass the name check, those of type h the tail check. A lower-case
  // letter, an empty name ident or nine characters in an h key make the check fail.
  const Case cases[] = {
      {'S', "ABC123", 1, 0},  {'S', "ABCDEFGH", 1, 0}, {'S', "AbC", 0, 0}, {'g', "X1", 1, 0},
      {'g', "", 0, 0},        {'h', "Z9", 0, 1},       {'h', "z9", 0, 0},  {'h', "123456789", 0, 0},
      {'B', "N410100", 0, 0}, {'C', "123", 0, 0},
  };
  for (const Case& c : cases) {
    CFK key;
    key.SetParts(c.type, "A0", c.ident, "0001");
    SCOPED_TRACE(Shown(key));
    EXPECT_EQ(c.name_valid, key.IsNameIdentValid());
    EXPECT_EQ(c.tail_valid, key.IsTailIdentValid());
  }
}

TEST(FoodstuffKey, CheckedPartsAndTrimmedIdentsOfThePlanModule) {
  CFK food;
  food.SetPartsChecked("B", "LS", "N410100", "    ");
  EXPECT_EQ("BLS     N410100~", Shown(food));
  EXPECT_EQ(1, food.IsValidCode());
  CFK short_code;
  short_code.SetPartsChecked("B", "LS", "N41010", "    ");
  EXPECT_EQ(0, short_code.IsValidCode());
  CFK blank_provider;
  // A blank provider counts as a missing one, so the key falls back to type b.
  blank_provider.SetPartsChecked("B", " ", "N410100", "    ");
  EXPECT_EQ('b', blank_provider.GetTypeChar());
  EXPECT_EQ("b       N410100~", Shown(blank_provider));
  CFK client;
  // Leading underscores are dropped, while the blank at the end stays.
  client.SetParts('C', "A0", "__00123 ", "0001");
  EXPECT_EQ("00123 ", client.GetIdentTrimmed().str());
}

}  // namespace

TEST(FoodstuffKey, LogTextsNameEveryTypeByItsCode) {
  struct Case {
    char type;
    const char* provider;
    const char* ident;
    const char* session;
    const char* log;
  };
  // The letter in a log text is often not the type letter: D logs as C, E as Q, F and G as P. C
  // and D, like F and G, can be told apart only by the session, which C and F keys leave out even
  // when they have one. A keys log as U without their provider, U keys with it.
  const Case cases[] = {
      {'?', "LS", "B123456", nullptr, "? B123456"},
      {'A', "A0", "0100042", nullptr, "U 0100042"},
      {'B', "LS", "B123456", nullptr, "B LS B123456"},
      {'C', "01", "00000005", "0001", "C 01 00000005"},
      {'D', "01", "00000005", "0002", "C 01 00000005 0002"},
      {'E', "01", "00000005", "0003", "Q 01 00000005 0003"},
      {'F', "01", "0000000A", "0001", "P 01 0000000A"},
      {'G', "01", "0000000A", "0004", "P 01 0000000A 0004"},
      {'H', "01", "0000000A", "0005", "G 01 0000000A 0005"},
      {'R', "A0", "0100042", nullptr, "R A0 0100042"},
      {'S', "A0", "DIAET1", nullptr, "S A0 DIAET1"},
      {'U', "LS", "U000001", nullptr, "U LS U000001"},
      {'X', "A0", "2000001", nullptr, "X A0 2000001"},
      {'b', nullptr, "B123456", nullptr, "b B123456"},
      {'c', nullptr, "K1", nullptr, "u K1"},
      {'d', nullptr, "K2", nullptr, "c K2"},
      {'e', nullptr, "K3", nullptr, "m K3"},
      {'f', nullptr, "K4", nullptr, "p K4"},
      {'g', nullptr, "PLAN", nullptr, "s PLAN"},
      {'h', nullptr, "K6", nullptr, "q K6"},
      {'Z', nullptr, "K7", nullptr, "Error"},
  };
  for (const Case& c : cases) {
    CFK key;
    if (c.type >= 'c' && c.type <= 'h')
      key.SetFromText(c.ident, c.type);
    else
      key.SetParts(c.type, c.provider, c.ident, c.session);
    SCOPED_TRACE(Shown(key));
    EXPECT_EQ(std::string(c.log), key.GetLogText().str());
  }
  // A key that was never set has a log text of its own, not Error.
  EXPECT_EQ(std::string("n "), CFK().GetLogText().str());
}

TEST(FoodstuffKey, OnlyProtocolsAndPlansHaveANameSuffix) {
  CFK protocol, plan, food;
  protocol.SetParts('S', "A0", "DIAET1", nullptr);
  plan.SetFromText("WOCHE", 'g');
  food.SetParts('B', "LS", "B123456", nullptr);
  EXPECT_EQ(CString("DIAET1"), protocol.GetNameSuffix());
  EXPECT_EQ(CString("WOCHE"), plan.GetNameSuffix());
  EXPECT_EQ(CString(), food.GetNameSuffix());
  // SetPartsChecked returns the key, so the call can be chained. Without type and provider it
  // gives the same b key as the constructor.
  EXPECT_EQ(CFK("B123456", 'b'), CFK().SetPartsChecked(nullptr, nullptr, "B123456", nullptr));
}
