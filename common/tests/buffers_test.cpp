/*
 * Tests two byte containers: CByteBuffer, one block that also converts to and from a printable
 * six-bit text, and CChunkBuffer, which spreads its bytes over chunks of equal size. The helpers
 * turn vectors into buffers and buffers back into vectors, so a test can state its expected
 * content as a vector and compare it whole. Reading a chunk buffer back through Bytes also checks
 * how full its chunks are, so a content comparison tests the layout too.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/arrays/byte_buffer.h"
#include "common/arrays/chunk_buffer.h"
#include "framework/file.h"

namespace {

void Fill(CByteBuffer& buffer, const std::vector<BYTE>& bytes) {
  buffer.SetSize(DWORD(bytes.size()));
  // GetData is null for a size of 0, so the copy is skipped then: memcpy must not get a null
  // pointer, even for 0 bytes.
  if (!bytes.empty()) std::memcpy(buffer.GetData(), bytes.data(), bytes.size());
}

std::vector<BYTE> Bytes(const CByteBuffer& buffer) {
  return std::vector<BYTE>(buffer.GetData(), buffer.GetData() + buffer.GetSize());
}

// The bytes of a chunk buffer in order, checking the chunk invariant on the way.
std::vector<BYTE> Bytes(const CChunkBuffer& buffer) {
  std::vector<BYTE> out;
  for (int i = 0; i < buffer.GetChunkCount(); ++i) {
    const CByteBuffer* chunk = buffer.Chunk(i);
    // Each chunk before the last must be full. EXPECT is used because the fatal ASSERT macros
    // return no value and do not compile in a function that returns a vector.
    if (i + 1 < buffer.GetChunkCount()) {
      EXPECT_EQ(buffer.GetChunkSize(), chunk->GetSize()) << "chunk " << i;
    }
    out.insert(out.end(), chunk->GetData(), chunk->GetData() + chunk->GetSize());
  }
  EXPECT_EQ(buffer.GetSize(), out.size());
  return out;
}

// Neighbouring bytes differ by 7, and since 7 is odd the pattern repeats only after 256 bytes;
// start = 5 begins with 5 * 7 + 3 = 38 instead of 3. Chunk sizes such as 100 or 24000 are no
// multiples of 256, so a chunk in the wrong place shows up.
std::vector<BYTE> Counting(std::size_t n, int start = 0) {
  std::vector<BYTE> out(n);
  for (std::size_t i = 0; i < n; ++i) out[i] = BYTE((i + std::size_t(start)) * 7 + 3);
  return out;
}

void Append(CChunkBuffer& chunks, const std::vector<BYTE>& bytes) {
  CByteBuffer buffer;
  Fill(buffer, bytes);
  chunks.Append(buffer);
}

}  // namespace

TEST(SixBitText, EncodesCases) {
  struct Case {
    std::vector<BYTE> bytes;
    const char* text;
  };
  // Three bytes make four characters, lowest six bits first, each value added to '0'. 0x41 0x42
  // gives 1, then 1 + (2 << 2) = 9, then 4 and 0: "1940". The value 47 would give '_', so 'p'
  // takes its place. A short last group is filled up with zero bytes, so even one byte gives four
  // characters.
  const Case cases[] = {
      {{0x00, 0x00, 0x00}, "0000"},
      {{0xFF, 0xFF, 0xFF}, "oooo"},
      {{0x2F, 0x00, 0x00}, "p000"},  // 47 in the first place
      {{0xC0, 0x0B, 0x00}, "0p00"},  // 47 in the second
      {{0x00, 0xF0, 0x02}, "00p0"},  // in the third
      {{0x00, 0x00, 0xBC}, "000p"},  // in the fourth
      {{0x01}, "1000"},
      {{0x41, 0x42}, "1940"},
  };
  for (const Case& c : cases) {
    CByteBuffer buffer;
    Fill(buffer, c.bytes);
    CHeapText text = buffer.EncodeText();
    ASSERT_TRUE(text);
    EXPECT_STREQ(c.text, text.get());
    EXPECT_EQ(c.bytes, Bytes(buffer)) << "the buffer keeps its size and content";
  }
  CByteBuffer empty;
  EXPECT_FALSE(empty.EncodeText());
}

TEST(SixBitText, DecodesCases) {
  struct Case {
    const char* text;
    std::vector<BYTE> bytes;
  };
  // Decoding takes whole groups of four: "000" gives nothing, and the 123 at the end of "1000123"
  // is dropped. Both 'p' and '_' read as 47.
  const Case cases[] = {
      {"0000", {0, 0, 0}}, {"oooo", {0xFF, 0xFF, 0xFF}}, {"p000", {0x2F, 0, 0}},    {"_000", {0x2F, 0, 0}}, {"", {}},
      {"000", {}},         {"1000123", {1, 0, 0}},       {"1940", {0x41, 0x42, 0}},
  };
  for (const Case& c : cases) {
    CByteBuffer buffer;
    Fill(buffer, {9, 9, 9, 9});
    buffer.DecodeText(c.text);
    EXPECT_EQ(c.bytes, Bytes(buffer)) << c.text;
  }
}

TEST(SixBitText, SixteenBytesRoundTripWithTwoTrailingZeros) {
  CByteBuffer buffer;
  const std::vector<BYTE> bytes = Counting(16);
  Fill(buffer, bytes);
  CHeapText text = buffer.EncodeText();
  // 16 bytes are padded to 18, and 18 / 3 * 4 = 24 characters. The text does not carry the
  // original length, so decoding returns 18 bytes and the caller has to know that the last two are
  // padding.
  ASSERT_EQ(24u, std::strlen(text.get()));
  EXPECT_EQ(nullptr, std::strchr(text.get(), '_'));
  EXPECT_EQ(16u, buffer.GetSize());
  CByteBuffer back;
  back.DecodeText(text.get());
  std::vector<BYTE> expected = bytes;
  expected.push_back(0);
  expected.push_back(0);
  EXPECT_EQ(expected, Bytes(back));
}

TEST(SixBitText, EveryByteValueRoundTrips) {
  CByteBuffer buffer;
  std::vector<BYTE> all(256);
  for (int i = 0; i < 256; ++i) all[std::size_t(i)] = BYTE(i);
  all.push_back(0);
  all.push_back(0);  // 258 bytes: a multiple of 3
  Fill(buffer, all);
  CHeapText text = buffer.EncodeText();
  for (const char* p = text.get(); *p; ++p) EXPECT_TRUE((*p >= '0' && *p <= 'o' && *p != '_') || *p == 'p');
  CByteBuffer back;
  back.DecodeText(text.get());
  EXPECT_EQ(all, Bytes(back));
}

TEST(ByteBuffer, SetSizeKeepsAndZeroes) {
  CByteBuffer buffer;
  Fill(buffer, {1, 2, 3});
  buffer.SetSize(5);
  EXPECT_EQ((std::vector<BYTE>{1, 2, 3, 0, 0}), Bytes(buffer));
  buffer.SetSize(2);
  EXPECT_EQ((std::vector<BYTE>{1, 2}), Bytes(buffer));
  buffer.SetSize(0);
  EXPECT_EQ(nullptr, buffer.GetData());
  CByteBuffer copy;
  Fill(buffer, {4, 5});
  copy.Copy(buffer);
  EXPECT_EQ((std::vector<BYTE>{4, 5}), Bytes(copy));
}

TEST(ByteBuffer, ForeignBlockIsCopiedNeverFreedOrChanged) {
  BYTE block[4] = {0x10, 0x20, 0x30, 0x40};
  {
    CByteBuffer buffer;
    buffer.AttachForeign(block, 4);
    CHeapText text = buffer.EncodeText();  // pads to 6 bytes and back: would free the foreign block
    ASSERT_TRUE(text);
    CByteBuffer back;
    back.DecodeText(text.get());
    EXPECT_EQ((std::vector<BYTE>{0x10, 0x20, 0x30, 0x40, 0, 0}), Bytes(back));
    EXPECT_FALSE(buffer.IsForeign());
    EXPECT_NE(block, buffer.GetData());
    EXPECT_EQ((std::vector<BYTE>{0x10, 0x20, 0x30, 0x40}), Bytes(buffer));
    buffer.GetData()[0] = 0x99;
  }
  EXPECT_EQ(0x10, block[0]);
  {
    CByteBuffer buffer;
    buffer.AttachForeign(block, 4);
  }  // destruction leaves it alone
  EXPECT_EQ(0x40, block[3]);
}

TEST(ChunkBuffer, SetSizeKeepsTheChunkInvariant) {
  struct Case {
    DWORD total;
    int chunks;
    DWORD last;
  };
  // One buffer runs through the cases in turn, so each total is also reached by growing or
  // shrinking from the one before. 48001 needs a third chunk for 1 byte, while 24000 and 72000
  // fill their last chunk exactly and get no empty one behind it.
  const Case cases[] = {{48000, 2, 24000}, {48001, 3, 1}, {1, 1, 1}, {24000, 1, 24000}, {0, 0, 0}, {72000, 3, 24000}};
  CChunkBuffer buffer;
  EXPECT_EQ(24000u, buffer.GetChunkSize());
  for (const Case& c : cases) {
    buffer.SetSize(c.total);
    ASSERT_EQ(c.chunks, buffer.GetChunkCount()) << c.total;
    if (c.chunks > 0) {
      EXPECT_EQ(c.last, buffer.Chunk(c.chunks - 1)->GetSize()) << c.total;
    }
    // The result is dropped; the call is for the checks inside Bytes.
    Bytes(buffer);
  }
  EXPECT_NE(nullptr, buffer.ChunkData(2));
  EXPECT_EQ(nullptr, buffer.ChunkData(3));
  EXPECT_EQ(nullptr, buffer.ChunkData(-1));
  buffer.SetSize(0);
  EXPECT_EQ(nullptr, buffer.ChunkData(0));
}

TEST(ChunkBuffer, AppendFillsTheLastChunkFirst) {
  CChunkBuffer buffer;
  const std::vector<BYTE> first = Counting(23995);
  const std::vector<BYTE> second = Counting(10, 5);
  Append(buffer, first);
  Append(buffer, second);
  ASSERT_EQ(2, buffer.GetChunkCount());
  // 5 of the 10 bytes fill the first chunk from 23995 to 24000, the other 5 open the second.
  EXPECT_EQ(24000u, buffer.Chunk(0)->GetSize());
  EXPECT_EQ(5u, buffer.Chunk(1)->GetSize());
  std::vector<BYTE> expected = first;
  expected.insert(expected.end(), second.begin(), second.end());
  EXPECT_EQ(expected, Bytes(buffer));
  Append(buffer, {});
  EXPECT_EQ(24005u, buffer.GetSize());
}

TEST(ChunkBuffer, AppendAcrossSeveralChunks) {
  CChunkBuffer buffer;
  buffer.SetChunkSize(100);
  const std::vector<BYTE> a = Counting(30), b = Counting(250, 1);
  Append(buffer, a);
  Append(buffer, b);
  EXPECT_EQ(3, buffer.GetChunkCount());
  std::vector<BYTE> expected = a;
  expected.insert(expected.end(), b.begin(), b.end());
  EXPECT_EQ(expected, Bytes(buffer));
}

TEST(ChunkBuffer, InsertFrontAndRemoveFrontCases) {
  struct Case {
    const char* what;
    DWORD chunk_size;
    std::size_t size;
    bool insert;
    DWORD n;
    bool changes;
  };
  // InsertFront puts n zero bytes in front, RemoveFront drops n bytes. Both accept 1 up to one
  // chunk size and otherwise leave the buffer as it is, so removing 101 of 350 bytes does nothing
  // at a chunk size of 100 although enough bytes are there.
  const Case cases[] = {
      {"insert 8 into one full chunk", 24000, 24000, true, 8, true},
      {"insert into an empty buffer", 24000, 0, true, 5, true},
      {"insert without spilling", 100, 50, true, 20, true},
      {"insert over several chunks", 100, 350, true, 30, true},
      {"insert a whole chunk", 100, 250, true, 100, true},
      {"insert 0", 100, 50, true, 0, false},
      {"insert more than a chunk", 100, 50, true, 101, false},
      {"remove 8 of 24005", 24000, 24005, false, 8, true},
      {"remove over several chunks", 100, 350, false, 30, true},
      {"remove a whole chunk", 100, 250, false, 100, true},
      {"remove everything", 100, 40, false, 40, true},
      {"remove 0", 100, 50, false, 0, false},
      {"remove more than a chunk", 100, 350, false, 101, false},
      {"remove more than the total", 100, 30, false, 31, false},
  };
  for (const Case& c : cases) {
    CChunkBuffer buffer;
    buffer.SetChunkSize(c.chunk_size);
    const std::vector<BYTE> bytes = Counting(c.size);
    Append(buffer, bytes);
    if (c.insert)
      buffer.InsertFront(c.n);
    else
      buffer.RemoveFront(c.n);
    std::vector<BYTE> expected = bytes;
    if (c.changes && c.insert) expected.insert(expected.begin(), c.n, BYTE(0));
    if (c.changes && !c.insert) expected.erase(expected.begin(), expected.begin() + c.n);
    EXPECT_EQ(expected, Bytes(buffer)) << c.what;
  }
  // The table compares content; these two fix the chunk count. 24000 + 8 spills 8 bytes into a new
  // chunk, and 24005 - 8 = 23997 fits one chunk, so the emptied second one has to go.
  CChunkBuffer buffer;
  Append(buffer, Counting(24000));
  buffer.InsertFront(8);
  ASSERT_EQ(2, buffer.GetChunkCount());
  EXPECT_EQ(8u, buffer.Chunk(1)->GetSize());
  CChunkBuffer removed;
  Append(removed, Counting(24005));
  removed.RemoveFront(8);
  ASSERT_EQ(1, removed.GetChunkCount());
  EXPECT_EQ(23997u, removed.Chunk(0)->GetSize());
}

TEST(ChunkBuffer, AssignBufferMakesOneChunkAndCopyTakesChunkSize) {
  CByteBuffer bytes;
  Fill(bytes, Counting(30000));
  CChunkBuffer buffer;
  Append(buffer, Counting(50000));
  // The whole block becomes one chunk, and the chunk size rises to 30000 with it. Assigning an
  // empty buffer brings back the default of 24000.
  buffer.AssignBuffer(bytes);
  EXPECT_EQ(1, buffer.GetChunkCount());
  EXPECT_EQ(30000u, buffer.GetChunkSize());
  EXPECT_EQ(Bytes(bytes), Bytes(buffer));
  CChunkBuffer copy;
  copy.Copy(buffer);
  EXPECT_EQ(30000u, copy.GetChunkSize());
  EXPECT_EQ(Bytes(bytes), Bytes(copy));
  CByteBuffer empty;
  buffer.AssignBuffer(empty);
  EXPECT_EQ(24000u, buffer.GetChunkSize());
  EXPECT_EQ(0u, buffer.GetSize());
}

TEST(ChunkBuffer, WritesToAndReadsFromAFrameworkFile) {
  CChunkBuffer buffer;
  buffer.SetChunkSize(100);
  const std::vector<BYTE> bytes = Counting(250);
  Append(buffer, bytes);
  CMemFile file;
  buffer.WriteToFile(file);
  // The file holds 250 bytes and no chunk size, so the reader splits them by its own: 64 + 64 + 64
  // + 58. No seek stands between the two calls, so the caller need not rewind.
  EXPECT_EQ(250u, file.GetLength());
  CChunkBuffer back;
  back.SetChunkSize(64);
  back.ReadFromFile(file);
  EXPECT_EQ(4, back.GetChunkCount());
  EXPECT_EQ(bytes, Bytes(back));
}
