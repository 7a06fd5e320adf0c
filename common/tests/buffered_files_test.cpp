/*
 * Drives the buffered output and input files against real files on disk, comparing either the
 * exact bytes written or the values read back. Helpers using standard streams create and inspect
 * the files, so a fault shared by writer and reader would still show. Output is held in a buffer,
 * so each test closes the file before looking at its bytes. Errors are kept in a flag on the file
 * object instead of being thrown, and the tests check when it is set and that it stays set. Text
 * mode applies unless binary mode is chosen after opening.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/files/in_file.h"
#include "common/files/low_level_file.h"
#include "common/files/out_file.h"

namespace {

std::string TestFolder() {
  const char* root = std::getenv("QUILLAR_ROOT");
  // The trailing slash is needed because PathOf appends the name directly.
  return std::string(root != nullptr ? root : "/tmp") + "/";
}

std::string PathOf(const char* name) { return TestFolder() + name; }

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  // The stream closes when the function returns, so the bytes are on disk before a test opens the
  // file.
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

}  // namespace

TEST(BufferedFiles, TextValuesAsWrittenOnDisk) {
  struct Case {
    void (*write)(COutFile&);
    std::string text;
  };
  // 1e30 is still written in full, while 2e30 becomes "oo". The large negative value is written as
  // digits, and minus zero loses its sign. The last row gives its length explicitly, because the
  // zero byte would otherwise end the expected string.
  const Case cases[] = {
      {[](COutFile& f) { f.WriteInt(-7); }, "-7"},
      {[](COutFile& f) { f.WriteInt(25); }, "25"},
      {[](COutFile& f) { f.WriteUnsigned(4294967295u); }, "4294967295"},
      {[](COutFile& f) { f.WriteByte(255); }, "255"},
      {[](COutFile& f) { f.WriteDouble(2e30); }, "oo"},
      {[](COutFile& f) { f.WriteDouble(1e30); }, "1000000000000000000000000000000"},
      {[](COutFile& f) { f.WriteDouble(0.25); }, "0.25"},
      {[](COutFile& f) { f.WriteDouble(-2.5); }, "-2.5"},
      {[](COutFile& f) { f.WriteDouble(-0.0); }, "0"},
      {[](COutFile& f) { f.WriteDouble(-3e30); }, "-2999999999999999800000000000000"},  // 17 significant digits
      {[](COutFile& f) { f.WriteFloat(0.1f); }, "0.1"},
      {[](COutFile& f) { f.WriteFloat(1e31f); }, "oo"},
      {[](COutFile& f) { f << LONG(1) << " " << 2.5 << NewLine; }, "1 2.5\r\n"},
      {[](COutFile& f) { f << "x" << WriteNul; }, std::string("x\0", 2)},
  };
  const std::string path = PathOf("values.txt");
  for (const Case& c : cases) {
    COutFile out;
    out.Open(path.c_str());
    c.write(out);
    out.Close();
    EXPECT_EQ(0, out.error);
    EXPECT_EQ(c.text, ReadBytes(path));
  }
}

TEST(BufferedFiles, BinaryValuesAreLittleEndian) {
  const std::string path = PathOf("values.bin");
  COutFile out;
  SetBinaryMode(out.Open(path.c_str()));
  EXPECT_EQ(FileMode::binary, out.binary);
  out.WriteInt(-7).WriteUnsigned(0x01020304u).WriteByte(0xAB).WriteFloat(1.0f).WriteDouble(-2.0);
  out.Close();
  // 4 + 4 + 1 + 4 + 8 bytes make 21. The length must be given because the literal contains zero
  // bytes. -7 appears as F9 FF FF FF, lowest byte first.
  const std::string expected("\xF9\xFF\xFF\xFF\x04\x03\x02\x01\xAB\x00\x00\x80\x3F\x00\x00\x00\x00\x00\x00\x00\xC0",
                             21);
  EXPECT_EQ(expected, ReadBytes(path));
  CInFile in;
  SetBinaryMode(in.Open(path.c_str()));
  // 13 is the size of everything before the double: two four-byte integers, one byte and a
  // four-byte float.
  char skipped[13];
  in.Read(skipped, 13);
  EXPECT_EQ(13, in.lastCount);
  double value = 0;
  in.ReadDouble(value);
  EXPECT_EQ(-2.0, value);
  EXPECT_EQ(0, in.error);
}

TEST(BufferedFiles, TextWrittenAndReadBackWithCrLf) {
  const std::string path = PathOf("round.txt");
  COutFile out;
  out.Open(path.c_str());
  // Long enough to cross several 256-byte blocks.
  for (int i = 0; i < 200; ++i) out << LONG(i) << " " << i * 0.5 << NewLine;
  out << "oo" << NewLine;
  out.Close();
  const std::string bytes = ReadBytes(path);
  EXPECT_EQ(std::string("0 0\r\n1 0.5\r\n2 1\r\n"), bytes.substr(0, 17));
  CInFile in;
  in.Open(path.c_str());
  for (int i = 0; i < 200; ++i) {
    double index = -1, half = -1;
    in.ReadDouble(index).ReadDouble(half);
    EXPECT_EQ(i, index);
    EXPECT_EQ(i * 0.5, half);
  }
  double infinity = 0;
  in.ReadDouble(infinity);
  // "oo" reads back as the largest double, so a value written that way does not return as itself.
  EXPECT_EQ(DBL_MAX, infinity);
  EXPECT_EQ(0, in.error);
  // The end follows at once, so reading the last number has also consumed the line end behind it.
  EXPECT_EQ(-1, in.GetChar());
  EXPECT_EQ(1, in.atEnd);
}

TEST(BufferedFiles, CarriageReturnInTextAndBinaryMode) {
  const std::string path = PathOf("crlf.txt");
  WriteBytes(path, "A\r\nB");
  CInFile text;
  text.Open(path.c_str());
  EXPECT_EQ('A', text.GetChar());
  EXPECT_EQ('\n', text.GetChar());
  EXPECT_EQ('B', text.GetChar());
  EXPECT_EQ(-1, text.GetChar());
  EXPECT_EQ(1, text.atEnd);
  EXPECT_EQ(0, text.error);
  // Meeting the end for the first time sets only atEnd. Reading again after that counts as an
  // error.
  EXPECT_EQ(-1, text.GetChar());
  EXPECT_EQ(1, text.error);
  CInFile binary;
  SetBinaryMode(binary.Open(path.c_str()));
  std::string read;
  for (int ch = binary.GetChar(); ch != -1; ch = binary.GetChar()) read += char(ch);
  EXPECT_EQ("A\r\nB", read);
}

TEST(BufferedFiles, CrLfAcrossABlockBoundary) {
  const std::string path = PathOf("boundary.txt");
  // The carriage return is byte 255, the last of the first 256-byte block, and the line feed opens
  // the next. The pair must still count as one separator, which ReadWord consumes, leaving 'y'.
  WriteBytes(path, std::string(255, 'x') + "\r\ny");
  CInFile in;
  in.Open(path.c_str());
  char word[300];
  in.ReadWord(word, sizeof word);
  EXPECT_EQ(255u, std::string(word).size());
  EXPECT_EQ('y', in.GetChar());
}

TEST(BufferedFiles, ExactBlockFileEndsCleanly) {
  const std::string path = PathOf("block.bin");
  WriteBytes(path, std::string(256, 'z'));
  CInFile in;
  in.Open(path.c_str());
  for (int i = 0; i < 256; ++i) ASSERT_EQ('z', in.GetChar()) << i;
  // The flag is already set once the last byte has been taken, before any read has returned -1.
  EXPECT_EQ(1, in.exhausted);
  EXPECT_EQ(-1, in.GetChar());
  EXPECT_EQ(0, in.error);
}

TEST(BufferedFiles, ByteFFIsNotTheEnd) {
  const std::string path = PathOf("ff.bin");
  // 0xFF stored in a signed char equals -1, the value GetChar returns at the end, so the two must
  // be kept apart. The literal is split because "\xFFb" would take the b as another hex digit.
  WriteBytes(path,
             "a\xFF"
             "b c");
  CInFile in;
  in.Open(path.c_str());
  char word[16];
  in.ReadWord(word, sizeof word);
  EXPECT_STREQ(
      "a\xFF"
      "b",
      word);
}

TEST(BufferedFiles, TellCountsTheLogicalPosition) {
  const std::string path = PathOf("thousand.bin");
  std::string bytes;
  for (int i = 0; i < 1000; ++i) bytes += char('a' + i % 26);
  WriteBytes(path, bytes);
  CInFile in;
  in.Open(path.c_str());
  for (int i = 0; i < 10; ++i) in.GetChar();
  // Ten characters were consumed, so Tell must say 10 however far ahead the buffer has read.
  EXPECT_EQ(10, in.Tell());
  in.Seek(300, 0);
  EXPECT_EQ(300, in.Tell());
  EXPECT_EQ(bytes[300], in.GetChar());
  // Origin 2 counts from the end of the file, so -1 lands on the last byte, number 999.
  in.Seek(-1, 2);
  EXPECT_EQ(bytes[999], in.GetChar());
  EXPECT_EQ(-1, in.GetChar());
}

TEST(BufferedFiles, LongWordIsCutWithoutOverflow) {
  const std::string path = PathOf("word.txt");
  const std::string long_word(1000, 'w');
  WriteBytes(path, long_word + " next");
  CInFile in;
  in.Open(path.c_str());
  // The guard lies directly behind the word, so a write past its 256 bytes would change the G
  // characters.
  struct Guarded {
    char word[256];
    char guard[16];
  } buffer;
  std::memset(buffer.guard, 'G', sizeof buffer.guard);
  in.ReadWord(buffer.word, sizeof buffer.word);
  EXPECT_EQ(std::string(255, 'w'), buffer.word);
  EXPECT_EQ(std::string(16, 'G'), std::string(buffer.guard, 16));
  char next[8];
  // The cut word kept 255 characters plus the terminator. The other 745 must have been skipped, or
  // they would turn up here instead of "next".
  in.ReadWord(next, sizeof next);
  EXPECT_STREQ("next", next);
  char until[4];
  in.Seek(0, 0);
  // The size includes the terminator, so four bytes hold three characters even though the
  // delimiter has not been reached.
  in.ReadUntil(until, sizeof until, ' ');
  EXPECT_STREQ("www", until);
}

TEST(BufferedFiles, WordsReadInTextModeSkipWhiteSpace) {
  const std::string path = PathOf("words.txt");
  WriteBytes(path, "one  two\r\n\tthree 1,5\r\n");
  CInFile in;
  in.Open(path.c_str());
  char word[16];
  const char* expected[] = {"one", "two", "three"};
  for (const char* w : expected) {
    in.ReadWord(word, sizeof word);
    EXPECT_STREQ(w, word);
  }
  double value = 0;
  in.ReadDouble(value);
  EXPECT_EQ(1.0, value);  // the reading stops at the comma
  char ch = 0;
  // The remaining ",5" does not come back: it was consumed with the number although it did not
  // count towards the value. Only white space is left, so the result is the end marker narrowed to
  // a char.
  in.ReadCharSkipWhite(ch);
  EXPECT_EQ(char(-1), ch);
}

// Pieces shorter, as long as and longer than the buffer, written one after another, reach the file whole
// and in order.
TEST(BufferedFiles, WritesOfAnyLengthReachTheFileWholeAcrossTheBuffer) {
  constexpr std::size_t kSize = COutFile::kBufferSize;
  // The sizes surround the buffer limit: one below, equal, one above, and a piece that spans it
  // several times.
  for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, kSize - 1, kSize, kSize + 1, 3 * kSize + 5}) {
    SCOPED_TRACE(piece);
    const std::string path = PathOf("pieces.bin");
    std::string expected;
    COutFile out;
    out.Open(path.c_str());
    for (int n = 0; expected.size() < 2 * kSize + 3; ++n) {
      std::string bytes(piece, '\0');
      // The pattern shifts by one letter with each piece, so pieces that were swapped or repeated
      // would show up in the comparison.
      for (std::size_t i = 0; i < piece; ++i) bytes[i] = static_cast<char>('a' + (n + i) % 26);
      out.Write(bytes.data(), bytes.size());
      expected += bytes;
    }
    out.Close();
    EXPECT_EQ(0, out.error);
    EXPECT_EQ(expected, ReadBytes(path));
  }
}

TEST(BufferedFiles, StickyErrorAfterAFailedWrite) {
  COutFile out;
  // On Linux this device opens normally but fails every write for lack of space, so the error can
  // only appear once data leaves the buffer.
  out.Open("/dev/full");
  ASSERT_EQ(0, out.error);
  // 44 bytes more than the buffer holds, so Write itself has to pass data on and meets the failure
  // before Close.
  const std::string block(COutFile::kBufferSize + 44, 'x');
  out.Write(block.data(), block.size());
  EXPECT_EQ(1, out.error);
  // Further calls after a failure must be harmless and must not reset the flag. Close resets the
  // handle to 0 but keeps the error as well.
  out.WriteInt(5).Flush();
  out << NewLine;
  EXPECT_EQ(1, out.error);
  out.Close();
  EXPECT_EQ(0, out.handle);
  EXPECT_EQ(1, out.error);
}

TEST(BufferedFiles, OpenModes) {
  const std::string path = PathOf("modes.txt");
  WriteBytes(path, "old");
  COutFile out;
  // The default mode empties an existing file, even when nothing is written before closing.
  out.Open(path.c_str());
  out.Close();
  EXPECT_EQ("", ReadBytes(path));
  out.Open(path.c_str()) << "a";
  out.Close();
  out.Open(path.c_str(), COutFile::kAppend) << "b";
  out.Close();
  EXPECT_EQ("ab", ReadBytes(path));
  // Appending requires an existing file and does not create one. A failed open leaves the handle
  // at -1, whereas a closed file has 0.
  out.Open(PathOf("missing.txt").c_str(), COutFile::kAppend);
  EXPECT_EQ(1, out.error);
  EXPECT_EQ(-1, out.handle);
  out.Open(nullptr);
  EXPECT_EQ(1, out.error);
  CInFile in;
  in.Open(PathOf("missing.txt").c_str());
  EXPECT_EQ(1, in.error);
  EXPECT_EQ(-1, in.GetChar());
  // Filled beforehand, so the empty result shows that ReadWord terminates the buffer even when the
  // file never opened.
  char word[4] = "xyz";
  in.ReadWord(word, sizeof word);
  EXPECT_STREQ("", word);
}

TEST(BufferedFiles, WholeFilesAreCopiedAndReplacedInOneStep) {
  const std::string a = PathOf("a.bin"), b = PathOf("b.bin"), missing = PathOf("none.bin");
  std::string bytes(10000, '\0');
  // Steps of 7 run through all 256 byte values, zero and 0xFF included.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7);
  WriteBytes(a, bytes);
  WriteBytes(b, "old");
  EXPECT_TRUE(lowfile::Copy(a.c_str(), b.c_str()));
  EXPECT_EQ(bytes, ReadBytes(b));
  EXPECT_FALSE(lowfile::Copy(missing.c_str(), b.c_str()));
  EXPECT_EQ(bytes, ReadBytes(b)) << "a copy from nothing leaves the target";

  WriteBytes(b, "new");
  // The first file takes the place of the second, so its old name is gone afterwards.
  EXPECT_TRUE(lowfile::Replace(b.c_str(), a.c_str()));
  EXPECT_EQ("new", ReadBytes(a));
  EXPECT_FALSE(lowfile::Exists(b.c_str()));
  EXPECT_TRUE(lowfile::Exists(a.c_str()));
  EXPECT_FALSE(lowfile::Exists(TestFolder().c_str())) << "a folder is no file";
  EXPECT_FALSE(lowfile::Replace(missing.c_str(), a.c_str()));
  // Succeeds only because the failed Replace just before left its target in place. A second
  // removal finds nothing and reports false.
  EXPECT_TRUE(lowfile::Remove(a.c_str()));
  EXPECT_FALSE(lowfile::Remove(a.c_str()));
}

TEST(BufferedFiles, WindowsStyleNamesReachTheFile) {
  const std::string path = PathOf("Folder");
  std::system(("mkdir -p '" + path + "'").c_str());
  COutFile out;
  // The backslash has to be taken as a folder separator. On a POSIX system it is an ordinary
  // character, and used unchanged it would name a file beside the folder.
  out.Open((path + "\\name.txt").c_str()) << "x";
  out.Close();
  EXPECT_EQ(0, out.error);
  EXPECT_EQ("x", ReadBytes(path + "/name.txt"));
}

TEST(BufferedFiles, ChunkBufferThroughTheFiles) {
  const std::string path = PathOf("chunks.bin");
  std::string bytes;
  for (int i = 0; i < 250; ++i) bytes += char(i * 13);
  WriteBytes(path, bytes);
  CChunkBuffer buffer;
  buffer.SetChunkSize(100);
  CInFile in;
  SetBinaryMode(in.Open(path.c_str()));
  in.ReadChunkBuffer(buffer);
  EXPECT_EQ(250u, buffer.GetSize());
  // 250 bytes in chunks of 100 take three, the last holding 50. The size counts the bytes stored,
  // not the room in the chunks, so the copy must end after 250 bytes.
  EXPECT_EQ(3, buffer.GetChunkCount());
  const std::string copy = PathOf("chunks-copy.bin");
  COutFile out;
  SetBinaryMode(out.Open(copy.c_str())) << buffer;
  out.Close();
  EXPECT_EQ(bytes, ReadBytes(copy));
}
