// The transcription of texts for Word and the small text helpers of the exports.
#include <gtest/gtest.h>

#include <string>

#include "common/arrays/byte_buffer.h"
#include "export/text_helpers.h"
#include "records/al_flags.h"
#include "tamsil/tamsil.h"
#include "win/profile.h"

namespace {

// Sets the profile entry on which the transcription depends. It lies in a file and so outlasts the
// test that wrote it; the caller puts a known version back at its end.
void UseWordVersion(const char* version) {
  WritePrivateProfileString("general", "word version", version, KTGetLocalProfileFile());
}

// The text form of the given bytes, as the tables store a flag group.
CString TextOf(std::initializer_list<BYTE> bytes) {
  CByteBuffer buffer;
  buffer.SetSize(static_cast<DWORD>(bytes.size()));
  int i = 0;
  for (BYTE b : bytes) buffer.GetData()[i++] = b;
  const CHeapText text = buffer.EncodeText();
  // A null text from the encoder becomes an empty string, so the tests can assign the result
  // directly.
  return text ? CString(text.get()) : CString();
}

}  // namespace

TEST(ExportTextHelpers, TranscriptionDependsOnTheWordVersion) {
  struct Case {
    const char* version;
    std::string text;
    std::string expected;
  } cases[] = {
      {"8",
       "Gr\xFC\xDF"
       "e; Salat",
       "Gr\xFC\xDF"
       "e[[<kk>>]] Salat"},
      {"10",
       "Gr\xFC\xDF"
       "e; Salat",
       "Gr[[<ue>]][[<ss>]]e[[<kk>>]] Salat"},
      {"10", "\xE8\xE9\xEA", "[[<e<>]][[<e>>]][[<ex>]]"},
      {"10", "\xC4\xD6\xDC\xB5\xFD\xDD", "[[<AAE>]][[<OOE>]][[<UUE>]][[<my>>]][[<y>>]][[<YY>>]]"},
      {"11", "\xCD\xCC\xCE\xD3\xD2\xD4", "[[<II>>]][[<II<>]][[<IIX>]][[<OO>>]][[<OO<>]][[<OOX>]]"},
      {"10", "\xF1\xA9 bleibt", "\xF1\xA9 bleibt"},  // bytes outside the table pass
      {"10", "", ""},
      {"8", ";;", "[[<kk>>]][[<kk>>]]"},
  };
  // Version 8 replaces just the semicolon and keeps the umlauts as bytes; versions 10 and 11 turn
  // the accented letters of the table into markers as well.
  for (const Case& c : cases) {
    UseWordVersion(c.version);
    CString text(c.text.c_str());
    TranscribeForWord(text);
    EXPECT_EQ(c.expected, text.str()) << "version " << c.version << ", text " << c.text;
  }
  UseWordVersion("8");
}

TEST(ExportTextHelpers, LineBreaksAndTheFourLineText) {
  struct Case {
    const char* text;
    const char* expected;
  } breaks[] = {{"a\r\nb\r\n", "a\nb\n"}, {"a\rb\n", "a\rb\n"}, {"", ""}, {"\r\r\n\n", "\r\n\n"}};
  // Only a CR LF pair shrinks to LF. In "\r\r\n\n" the pair in the middle does, and the lone CR
  // before it stays although it now stands before an LF: the result is not scanned again.
  for (const Case& c : breaks) {
    CString text(c.text);
    NormaliseLineBreaks(text);
    EXPECT_STREQ(c.expected, text.c_str()) << c.text;
  }
  EXPECT_STREQ("\r\n\r\n\r\n\r\n", MakeFourLineText(nullptr, nullptr, nullptr, nullptr).c_str());
  // A line break goes before each of the four texts, so an empty or null one still keeps its line.
  EXPECT_STREQ("\r\nName\r\n\r\n300 g\r\nX", MakeFourLineText("Name", "", "300 g", "X").c_str());
}

TEST(ExportTextHelpers, FlagBlocksFromShortTextsKeepZerosAndSelectorBits) {
  CAlFlags flags;
  // Six bytes fill the first word and half the second; the rest counts as zero. Block k also gets
  // bit k: 0x10 | 1 = 0x11, 0x20 | 2 = 0x22, then 4 and 8 alone.
  flags.m_contains_text = TextOf({0x10, 0, 0, 0, 0x20, 0});
  flags.m_traces_text = "";
  UnpackFlagBlocks(flags);
  EXPECT_EQ(0x11u, flags.m_contains[0]);
  EXPECT_EQ(0x22u, flags.m_contains[1]);
  EXPECT_EQ(4u, flags.m_contains[2]);
  EXPECT_EQ(8u, flags.m_contains[3]);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(1u << k, flags.m_traces[k]) << "an empty text gives the selector bits";

  // The fourth byte is the top of word 0, giving 0x80000000 | 1. Byte 12 opens word 3: 0x40 | 8 =
  // 0x48. The two 0xFF bytes lie past the four words.
  flags.m_traces_text = TextOf({0, 0, 0, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0x40, 0, 0, 0, 0xFF, 0xFF});
  UnpackFlagBlocks(flags);
  EXPECT_EQ(0x80000001u, flags.m_traces[0]) << "little-endian words";
  EXPECT_EQ(0x48u, flags.m_traces[3]) << "bytes beyond 16 are not read";
}
