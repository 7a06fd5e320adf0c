/*
 * Checks how allergy flag sets turn into text and back, and how the buffer functions fill a
 * caller's text with every flag. A set has two groups of four words, and each word carries a fixed
 * selector bit (1, 2, 4, 8) besides its flags. UpdateTexts() goes from words to texts and
 * UnpackFlagBlocks() from texts to words, so after changing one side the matching call has to
 * follow. The last test runs the exported function without memory and expects an untouched buffer
 * and a report.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>

#include "brunok/allergy.h"
#include "common/arrays/byte_buffer.h"
#include "failing_allocations.h"
#include "records/al_flags.h"
#include "win/export_guard.h"

namespace {

// Decodes the text and puts four words together from 16 bytes, lowest byte first. The size check
// comes first because the loop reads all 16 bytes.
void ExpectWords(const CString& text, DWORD w0, DWORD w1, DWORD w2, DWORD w3) {
  CByteBuffer bytes;
  bytes.DecodeText(text.c_str());
  ASSERT_GE(bytes.GetSize(), 16u);
  DWORD words[4];
  for (int k = 0; k < 4; ++k) {
    const BYTE* b = bytes.GetData() + 4 * k;
    // The top byte is widened to DWORD before the shift; as an int, a value from 0x80 up would be
    // shifted into the sign bit.
    words[k] = b[0] | b[1] << 8 | b[2] << 16 | static_cast<DWORD>(b[3]) << 24;
  }
  EXPECT_EQ(w0, words[0]);
  EXPECT_EQ(w1, words[1]);
  EXPECT_EQ(w2, words[2]);
  EXPECT_EQ(w3, words[3]);
}

}  // namespace

TEST(AllergyFlags, ANewSetHasTwoEqualTextsOfTheSelectorBits) {
  CAlFlags flags;
  EXPECT_EQ(24, flags.m_contains_text.GetLength());
  EXPECT_EQ(flags.m_contains_text, flags.m_traces_text);
  ExpectWords(flags.m_contains_text, 1, 2, 4, 8);
}

TEST(AllergyFlags, UpdateTextsRestoresSelectorBitsAndKeepsTheFlags) {
  CAlFlags flags;
  // The missing bit 1 comes back in the update: 0x30 becomes 0x31, just as 0x80000000 in word 3
  // becomes 0x80000008.
  flags.m_contains[0] = 0x30;  // selector bit cleared by a caller
  flags.m_traces[3] = 0x80000000u;
  flags.UpdateTexts();
  EXPECT_EQ(0x31u, flags.m_contains[0]);
  EXPECT_EQ(0x80000008u, flags.m_traces[3]);
  ExpectWords(flags.m_contains_text, 0x31, 2, 4, 8);
  ExpectWords(flags.m_traces_text, 1, 2, 4, 0x80000008u);
  EXPECT_EQ(0x80000008u, flags.m_traces_snapshot[3]);

  // Only the texts are copied, so the words checked below must come from unpacking.
  CAlFlags read;
  read.m_contains_text = flags.m_contains_text;
  read.m_traces_text = flags.m_traces_text;
  UnpackFlagBlocks(read);
  EXPECT_EQ(0x31u, read.m_contains[0]);
  EXPECT_EQ(0x80000008u, read.m_traces[3]);

  flags.Clear();
  EXPECT_EQ(CAlFlags().m_contains_text, flags.m_contains_text);
  EXPECT_EQ(CAlFlags().m_traces_text, flags.m_traces_text);
}

TEST(AllergyFlags, AShortOrNullBufferIsLeftAloneElseGetsEveryFlag) {
  char shorter[] = "kurz";
  SetAllFlagsInBuffer(shorter);
  EXPECT_STREQ("kurz", shorter);
  SetAllFlagsInBuffer(nullptr);
  char buffer[32];
  std::memset(buffer, 'x', 30);
  buffer[30] = 0;
  SetAllFlagsInBuffer(buffer);
  EXPECT_EQ(24u, std::strlen(buffer));
  // The upper 28 bits of each word are set, while the low four hold just that word's selector bit.
  ExpectWords(buffer, 0xFFFFFFF1u, 0xFFFFFFF2u, 0xFFFFFFF4u, 0xFFFFFFF8u);

  CAlFlags empty_text;
  empty_text.m_contains_text.Empty();
  UnpackFlagBlocks(empty_text);
  EXPECT_EQ(1u, empty_text.m_contains[0]) << "a text too short decodes to zeros and the selector bits";
  EXPECT_EQ(8u, empty_text.m_contains[3]);
}

namespace {

std::string failed_export;
void NoteFailure(const char* library, const char* export_name, const std::exception* error) {
  // Allocation has to work again before the report text is built, since the string needs memory
  // itself.
  failing_allocations::FailAll(false);
  failed_export =
      std::string(library) + "::" + export_name + (dynamic_cast<const std::bad_alloc*>(error) ? " bad_alloc" : "");
}

}  // namespace

TEST(AllergyFlags, OutOfMemoryTheExportLeavesTheBufferAsItWasAndReportsItself) {
  char buffer[32];
  std::memset(buffer, 'x', 30);
  buffer[30] = 0;
  win::SetExportFailureReporter(NoteFailure);
  failing_allocations::FailAll(true);
  KLSetAllFlagsInBuffer(buffer);
  // Needed as well when the reporter was not called, because the comparisons below allocate.
  failing_allocations::FailAll(false);
  win::SetExportFailureReporter(nullptr);
  EXPECT_EQ("Brunok.DLL::KLSetAllFlagsInBuffer bad_alloc", failed_export);
  EXPECT_EQ(std::string(30, 'x'), buffer);
}
