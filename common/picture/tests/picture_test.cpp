/*
 * Exercises the DIB helpers and CRecipePicture on small bitmaps whose expected bytes can be worked
 * out by hand. The bitmaps reach the code as memory files, global blocks, temporary files on disk
 * or values in the in-memory picture store, and results are compared as whole byte vectors. Tests
 * of CRecipePicture run on a fixture that empties the store first and records message boxes, since
 * a box is part of the expected outcome of a refusal. Blocks given to SetHandle belong to the
 * picture afterwards; blocks made for or returned by the helpers are freed by the test itself.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/key/foodstuff_key.h"
#include "common/picture/dib_file.h"
#include "common/picture/recipe_picture.h"
#include "gui/dc.h"
#include "stored_pictures.h"
#include "test_paths.h"
#include "win/interaction.h"

using picture_test::BlockOf;
using picture_test::BmpFile;
using picture_test::BytesOfBlock;
using picture_test::MakeDib;
using picture_test::Pictures;

namespace {

// A file that cannot be opened gives an empty vector rather than an error, so a caller comparing
// against a fixture should check the size first.
std::vector<BYTE> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

// The static counter gives each call its own path, so a file written earlier in the run is not
// overwritten. QUILLAR_ROOT has to be set, as a std::string cannot be built from a null pointer.
// The stream is a temporary that closes at the end of its statement, so the bytes are on disk
// before the path is returned.
std::string WriteTemp(const std::vector<BYTE>& bytes) {
  static int n = 0;
  const std::string path = std::string(getenv("QUILLAR_ROOT")) + "/picture" + std::to_string(++n) + ".bmp";
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return path;
}

std::vector<std::string> BoxTexts(const win::RecordingSink& sink) {
  std::vector<std::string> texts;
  for (const auto& box : sink.boxes()) texts.emplace_back(box.text.c_str());
  return texts;
}

// The scope refers to the sink, so the sink must be declared first: members are built in
// declaration order and destroyed in reverse. The store outlives each test, hence the reset in
// SetUp.
class Picture : public ::testing::Test {
 protected:
  void SetUp() override { picture_test::ResetPictures(); }
  const CFK key_{"RLS00000100001", 'R'};
  win::RecordingSink sink_;
  win::ScopedInteractionSink scope_{sink_};
};

// Overwrites four bytes in little-endian order without checking the range, so at + 4 must not
// exceed the size. A height of -5 becomes FB FF FF FF.
void Put32(std::vector<BYTE>& bytes, std::size_t at, DWORD value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<BYTE>(value >> (8 * i));
}

}  // namespace

TEST(DibHelpers, ColourCountsFollowTheUsedColoursFieldAndTheDepth) {
  const struct {
    const char* what;
    std::vector<BYTE> dib;
    int colors;
  } cases[] = {
      {"24 bits, used 0", MakeDib(3, 2, 24), 0},
      {"8 bits", MakeDib(3, 2, 8), 256},
      {"4 bits, twelve used", MakeDib(3, 2, 4, 12), 12},
      {"1 bit", MakeDib(3, 2, 1), 2},
      {"core header, 8 bits", MakeDib(3, 2, 8, 0, true), 256},
      {"32 bits, 16 used", MakeDib(3, 2, 32, 16), 16},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DibFault::kNone, CheckDib(c.dib.data(), c.dib.size())) << c.what;
    EXPECT_EQ(c.colors, DibColorCount(c.dib.data())) << c.what;
    // The pixels must start where the image size, counted back from the end, puts them. For 3 x 2
    // at 24 bits a row is padded to 12 bytes, so 64 - 24 = 40, right behind the header. The 32-bit
    // case has a table of 16 entries to skip despite its depth, giving 128 - 24 = 104.
    EXPECT_EQ(c.dib.data() + c.dib.size() - DibImageSize(c.dib.data()), FindDibBits(c.dib.data())) << c.what;
  }
}

TEST(DibHelpers, AOneBitPictureIsWrittenAndReadBackByteForByte) {
  const std::vector<BYTE> expected = ReadAll(std::string(quillar_test::kFixtures) + "/one_bit_10x3.bmp");
  // File header, info header, two colours of four bytes, and three rows of ten 1-bit pixels padded
  // to four bytes each: 74 in all. The size is asserted first so that an unreadable fixture stops
  // the test here.
  ASSERT_EQ(14u + 40 + 8 + 12, expected.size());
  std::vector<BYTE> dib = MakeDib(10, 3, 1);
  HGLOBAL block = BlockOf(dib);
  CMemFile file;
  ASSERT_EQ(1, DibWriteFile(block, file));
  EXPECT_EQ(expected, file.Bytes()) << "image size 12 and file size 74";
  // Writing also changes the block passed in: the image size at offset 20, which MakeDib leaves 0,
  // is filled in there as well.
  EXPECT_EQ(12, BytesOfBlock(block)[20]) << "the image size goes into the header too";

  CMemFile in(expected);
  HGLOBAL read = DibReadFile(in);
  ASSERT_NE(nullptr, read);
  EXPECT_EQ(std::vector<BYTE>(expected.begin() + 14, expected.end()), BytesOfBlock(read));
  HGLOBAL copy = DibCopyBlock(read);
  EXPECT_EQ(BytesOfBlock(read), BytesOfBlock(copy));
  EXPECT_EQ(nullptr, DibCopyBlock(nullptr));
  for (HGLOBAL b : {block, read, copy}) GlobalFree(b);
}

TEST(DibHelpers, OnlyPicturesWithTheFortyByteHeaderAreWritten) {
  // No block, a 12-byte core header and a block too short for a header. The file must stay at
  // length 0, so the refusal has to come before the first byte is written.
  for (HGLOBAL block : {static_cast<HGLOBAL>(nullptr), BlockOf(MakeDib(4, 4, 8, 0, true)), BlockOf({1, 2, 3})}) {
    CMemFile file;
    EXPECT_EQ(0, DibWriteFile(block, file));
    EXPECT_EQ(0u, file.GetLength());
    if (block) GlobalFree(block);
  }
}

TEST(DibHelpers, ACoreHeaderPictureWidensToTheFortyByteHeaderWithTheSameColoursAndRows) {
  const std::vector<BYTE> core = MakeDib(5, 3, 8, 0, true), info = MakeDib(5, 3, 8);
  HGLOBAL block = BlockOf(core);
  HGLOBAL wide = DibWithInfoHeader(block);
  std::vector<BYTE> widened = BytesOfBlock(wide);
  ASSERT_EQ(info.size(), widened.size());
  // The header differs only in the resolution fields, which the core header lacks, and the image size.
  std::vector<BYTE> expected = info;
  // Five 8-bit pixels are padded to a row of 8 bytes, and three rows make 24. The colour table
  // grows too, from three bytes an entry to four, which the size check above covers.
  Put32(expected, 20, 24);
  Put32(expected, 24, 0);
  Put32(expected, 28, 0);
  EXPECT_EQ(expected, widened);
  GlobalFree(block);
  GlobalFree(wide);
}

TEST(DibHelpers, AFileWithoutTheBmpTypeGivesNoBlock) {
  std::vector<BYTE> file = BmpFile(MakeDib(4, 4, 24));
  file[0] = 'X';
  CMemFile in(file);
  EXPECT_EQ(nullptr, DibReadFile(in));
  // Here the type is right, but four bytes cannot hold the 14-byte file header.
  CMemFile shorter(std::vector<BYTE>{'B', 'M', 1, 2});
  EXPECT_EQ(nullptr, DibReadFile(shorter));
}

TEST_F(Picture, MalformedFilesAreRefusedWithTheirBoxAndTheHeldPictureStays) {
  // Each bitmap starts out valid and has one thing spoiled. The offsets are those of the 40-byte
  // header: 0 its own size, 4 the width, 8 the height, 32 the colours used.
  std::vector<BYTE> huge = MakeDib(7, 5, 8);
  Put32(huge, 32, 0x7FFFFFFF);
  std::vector<BYTE> beyond_depth = MakeDib(8, 2, 1);
  // One bit per pixel can address two colours, so three is just past the limit.
  Put32(beyond_depth, 32, 3);
  std::vector<BYTE> negative = MakeDib(7, 5, 8);
  Put32(negative, 8, static_cast<DWORD>(-5));
  std::vector<BYTE> truncated = BmpFile(MakeDib(7, 5, 8));
  truncated.resize(truncated.size() - 5);
  std::vector<BYTE> short_header = BmpFile(MakeDib(7, 5, 8));
  // The file header survives whole, but only ten bytes of the info header follow it.
  short_header.resize(14 + 10);
  std::vector<BYTE> unknown_header = MakeDib(7, 5, 24);
  Put32(unknown_header, 0, 64);
  std::vector<BYTE> wide_rows = MakeDib(1, 1, 32);
  // At 32 bits a pixel this width takes far more bits than a 32-bit integer can count, so a row
  // size computed without care would wrap to a small number.
  Put32(wide_rows, 4, 0x7FFFFFFF);
  // The explicit offsets keep the spoiled field the only thing wrong. BmpFile would otherwise
  // derive the offset from the damaged colour count: for the huge one it would read 65535 colours
  // and point far beyond the file. The offset inside the palette is 154, where the pixels start at
  // 1078.
  const struct {
    const char* what;
    std::vector<BYTE> file;
    const char* box;
  } cases[] = {
      {"huge colour count", BmpFile(huge, 14 + 40 + 1024), "Couldn't load DIB"},
      {"more colours than the depth", BmpFile(beyond_depth, 14 + 40 + 8), "Couldn't load DIB"},
      {"negative height", BmpFile(negative), "DIB is too large"},
      {"truncated pixels", truncated, "Couldn't load DIB"},
      {"short header", short_header, "Couldn't load DIB"},
      {"header of 64 bytes", BmpFile(unknown_header, 14 + 64), "Couldn't load DIB"},
      {"rows wider than the integers", BmpFile(wide_rows), "Couldn't load DIB"},
      {"offset inside the palette", BmpFile(MakeDib(7, 5, 8), 14 + 40 + 100), "Couldn't load DIB"},
      {"offset beyond the file", BmpFile(MakeDib(7, 5, 8), 100000), "Couldn't load DIB"},
      {"no BMP file", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "Couldn't load DIB"},
  };
  CRecipePicture picture;
  ASSERT_EQ(1, picture.LoadFromFile(WriteTemp(BmpFile(MakeDib(6, 4, 24))).c_str()));
  const std::vector<BYTE> held = BytesOfBlock(picture.m_hDib);
  for (const auto& c : cases) {
    // Each case has a sink of its own, so exactly one box is expected per file and the fixture's
    // sink stays empty for the check after the loop.
    win::RecordingSink sink;
    win::ScopedInteractionSink scope(sink);
    EXPECT_EQ(0, picture.LoadFromFile(WriteTemp(c.file).c_str())) << c.what;
    EXPECT_EQ(std::vector<std::string>{c.box}, BoxTexts(sink)) << c.what;
    EXPECT_EQ(held, BytesOfBlock(picture.m_hDib)) << c.what;
    EXPECT_EQ(CSize(6, 4), picture.m_size) << c.what;
  }
  EXPECT_EQ(0, picture.LoadFromFile("/nonexistent/picture.bmp"));
  EXPECT_TRUE(sink_.boxes().empty()) << "a file that cannot be opened shows nothing";
}

TEST_F(Picture, PixelsKeptAtADistanceFromTheColourTableAreMovedUp) {
  const std::vector<BYTE> dib = MakeDib(7, 5, 8);
  // The offset points six bytes past the end of the colour table, at 1084 instead of 1078, and the
  // filler goes into that gap. The block must equal the DIB without it, because in memory the
  // pixels are looked for directly behind the table.
  std::vector<BYTE> file = BmpFile(dib, 14 + 40 + 1024 + 6);
  file.insert(file.begin() + 14 + 40 + 1024, 6, 0xEE);
  CMemFile in(file);
  HGLOBAL block = DibReadFile(in);
  EXPECT_EQ(dib, BytesOfBlock(block));
  GlobalFree(block);
}

TEST_F(Picture, APastedBlockIsSetUpWithSizeAndPaletteOrDroppedWhenMalformed) {
  CRecipePicture picture;
  picture.SetHandle(BlockOf(MakeDib(9, 4, 4, 12)));
  picture.InitDib();
  ASSERT_NE(nullptr, picture.m_hDib);
  EXPECT_EQ(CSize(9, 4), picture.m_size);
  ASSERT_NE(nullptr, picture.m_pPalette);
  ASSERT_EQ(12, picture.m_pPalette->GetEntryCount());
  PALETTEENTRY last;
  // Entry 11 is the last of the twelve, the end of MakeDib's ramp: red 11 * 255 / 11 = 255 and
  // blue 255 - 255 = 0. This also shows that the table's blue, green, red order is turned round
  // for the palette.
  picture.m_pPalette->GetPaletteEntries(11, 1, &last);
  EXPECT_EQ(255, last.peRed);
  EXPECT_EQ(0, last.peBlue);

  picture.SetHandle(BlockOf(MakeDib(9, 4, 24)));
  // The palette of the previous picture must go, or the new one would be drawn with foreign
  // colours.
  picture.InitDib();
  EXPECT_EQ(nullptr, picture.m_pPalette) << "no colour table, no palette";

  std::vector<BYTE> truncated = MakeDib(9, 4, 24);
  // One missing pixel byte is enough to have the block dropped. Unlike a refused file, a refused
  // block leaves no picture, since SetHandle has already freed the one before.
  truncated.resize(truncated.size() - 1);
  picture.SetHandle(BlockOf(truncated));
  picture.InitDib();
  EXPECT_EQ(nullptr, picture.m_hDib);
  EXPECT_EQ(std::vector<std::string>{"Couldn't load DIB"}, BoxTexts(sink_));
}

TEST_F(Picture, AStoredPictureIsReadAndWrittenBackByteForByte) {
  CRecipePicture picture;
  ASSERT_EQ(1, picture.LoadFromFile(WriteTemp(BmpFile(MakeDib(7, 5, 8))).c_str()));
  ASSERT_EQ(1, picture.SaveToDatabase(&key_));
  const std::vector<BYTE> stored = Pictures().values[key_.RawText()];
  const std::vector<BYTE> file = BmpFile(MakeDib(7, 5, 8));
  ASSERT_EQ(file.size() + 8, stored.size());
  // The stored value is the BMP file behind an eight-byte prefix: the bytes 1, 0, 0, 1, then the
  // file's length in little-endian order. The file has 14 + 40 + 1024 + 40 = 1118 bytes, so the
  // length reads 5E 04 00 00.
  EXPECT_EQ((std::vector<BYTE>{1, 0, 0, 1, static_cast<BYTE>(file.size()), static_cast<BYTE>(file.size() >> 8), 0, 0}),
            std::vector<BYTE>(stored.begin(), stored.begin() + 8));
  // The writer fills in the image size the test's file leaves 0.
  std::vector<BYTE> expected_file = file;
  // Seven 8-bit pixels are padded to 8 bytes a row, times five rows.
  Put32(expected_file, 14 + 20, 8 * 5);
  EXPECT_EQ(expected_file, std::vector<BYTE>(stored.begin() + 8, stored.end()));

  CRecipePicture again;
  ASSERT_EQ(1, again.LoadFromDatabase(&key_));
  // The buffer got from the store must have been handed back by the time the load returns.
  EXPECT_EQ(0, Pictures().handed_out);
  EXPECT_EQ(std::vector<BYTE>(expected_file.begin() + 14, expected_file.end()), BytesOfBlock(again.m_hDib));
  ASSERT_EQ(1, again.SaveToDatabase(&key_));
  EXPECT_EQ(stored, Pictures().values[key_.RawText()]);
  EXPECT_TRUE(sink_.boxes().empty());
  // A null key gives 0 both ways and, as the box check comes before it, is tested for its result
  // only.
  EXPECT_EQ(0, again.LoadFromDatabase(nullptr));
  EXPECT_EQ(0, again.SaveToDatabase(nullptr));
}

TEST_F(Picture, ACoreHeaderPictureIsStoredWithTheFortyByteHeader) {
  CRecipePicture picture;
  ASSERT_EQ(1, picture.LoadFromFile(WriteTemp(BmpFile(MakeDib(5, 3, 8, 0, true))).c_str()));
  EXPECT_EQ(1, picture.SaveToDatabase(&key_));
  const std::vector<BYTE>& stored = Pictures().values[key_.RawText()];
  ASSERT_GT(stored.size(), 8u + 14 + 40);
  // The first byte behind the prefix and the file header is the low byte of the header's size; a
  // core header would show 12 here.
  EXPECT_EQ(40, stored[8 + 14]);
  CRecipePicture again;
  ASSERT_EQ(1, again.LoadFromDatabase(&key_));
  EXPECT_EQ(CSize(5, 3), again.m_size);
  // The picture loaded from the file can be widened separately, and the result must match what
  // came back from the store.
  HGLOBAL wide = DibWithInfoHeader(picture.m_hDib);
  EXPECT_EQ(BytesOfBlock(wide), BytesOfBlock(again.m_hDib));
  GlobalFree(wide);
}

TEST_F(Picture, StoredValuesWithoutAPictureGiveNoneAndAreHandedBack) {
  // A value with no picture in it, including a prefix that announces length 0, is silent. A value
  // that promises a picture and breaks the promise shows a box: five bytes cannot hold the prefix,
  // and a length of 200 has two bytes behind it.
  const struct {
    const char* what;
    std::vector<BYTE> value;
    std::vector<std::string> boxes;
  } cases[] = {
      {"length 0", {}, {}},
      {"length 1", {1}, {}},
      {"an empty file of the old writer", {1, 0, 0, 1, 0, 0, 0, 0}, {}},
      {"prefix cut short", {1, 0, 0, 1, 5}, {"Couldn't load DIB"}},
      {"length beyond the value", {1, 0, 0, 1, 200, 0, 0, 0, 'B', 'M'}, {"Couldn't load DIB"}},
      {"no BMP file", {1, 0, 0, 1, 4, 0, 0, 0, 'G', 'I', 'F', '8'}, {"Couldn't load DIB"}},
  };
  for (const auto& c : cases) {
    win::RecordingSink sink;
    win::ScopedInteractionSink scope(sink);
    Pictures().values[key_.RawText()] = c.value;
    CRecipePicture picture;
    EXPECT_EQ(0, picture.LoadFromDatabase(&key_)) << c.what;
    EXPECT_EQ(nullptr, picture.m_hDib) << c.what;
    // Checked for every case, because the buffer has to go back on the refusing paths as well.
    EXPECT_EQ(0, Pictures().handed_out) << c.what;
    EXPECT_EQ(c.boxes, BoxTexts(sink)) << c.what;
  }
  // With no entry for the key the store returns a null buffer, unlike the empty value above, which
  // comes as a buffer without bytes.
  Pictures().values.clear();
  CRecipePicture none;
  EXPECT_EQ(0, none.LoadFromDatabase(&key_)) << "no stored picture";
}

TEST_F(Picture, SavingAClearedPictureRemovesTheStoredOneAndFailuresAreShown) {
  CRecipePicture picture;
  picture.SetHandle(BlockOf(MakeDib(4, 4, 24)));
  picture.InitDib();
  ASSERT_EQ(1, picture.SaveToDatabase(&key_));
  picture.SetHandle(nullptr);
  EXPECT_EQ(0, picture.SaveToDatabase(&key_));
  // The subscript creates a missing entry, so this accepts an erased value as well as an emptied
  // one.
  EXPECT_TRUE(Pictures().values[key_.RawText()].empty());
  EXPECT_TRUE(sink_.boxes().empty());

  Pictures().refuse_writes = true;
  EXPECT_EQ(0, picture.SaveToDatabase(&key_));
  picture.SetHandle(BlockOf(MakeDib(4, 4, 24)));
  picture.InitDib();
  // The picture was turned into a file successfully, so the result is 1 although the store refused
  // it; the failure shows only in the second box.
  EXPECT_EQ(1, picture.SaveToDatabase(&key_)) << "the result of writing the file";
  // The umlauts are single bytes, and the comparison is bytewise, so this source's encoding does
  // not matter. Each hex escape ends at the following s, which is not a hex digit.
  EXPECT_EQ((std::vector<std::string>{"Das Bild l\xE4sst sich nicht aus der Datenbank l\xF6schen",
                                      "Das Bild l\xE4sst sich nicht in der Datenbank speichern"}),
            BoxTexts(sink_));
}

TEST_F(Picture, APictureIsScaledDownIntoASmallRectangleAndDrawnUnscaledIntoALargeOne) {
  CRecipePicture picture;
  picture.SetHandle(BlockOf(MakeDib(200, 100, 24)));
  picture.InitDib();
  CDC screen;
  screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  // The picture is 200 x 100. A square of 50 scales it by a quarter to 50 x 25, so the bottom is
  // 20 + 25 = 45. In the tall rectangle the width of 100 decides, giving 100 x 50. The large one
  // leaves the size alone, as pictures are not enlarged.
  const struct {
    RECT rect;
    RECT occupied;
    POINT corner;
  } cases[] = {
      {{10, 20, 60, 70}, {10, 20, 60, 45}, {60, 45}},
      {{0, 0, 400, 400}, {0, 0, 200, 100}, {200, 100}},
      {{5, 5, 105, 505}, {5, 5, 105, 55}, {105, 55}},
  };
  for (const auto& c : cases) {
    RECT occupied{};
    POINT corner{};
    picture.Paint(&screen, &c.rect, &corner, &occupied);
    EXPECT_EQ(c.occupied.left, occupied.left);
    EXPECT_EQ(c.occupied.top, occupied.top);
    EXPECT_EQ(c.occupied.right, occupied.right);
    EXPECT_EQ(c.occupied.bottom, occupied.bottom);
    EXPECT_EQ(c.corner.x, corner.x);
    EXPECT_EQ(c.corner.y, corner.y);
  }
  const RECT empty{0, 0, 0, 0};
  POINT corner{};
  picture.Paint(&screen, &empty, &corner);
  EXPECT_EQ(0, corner.x) << "nothing fits into an empty rectangle";
}

TEST_F(Picture, PaintedPixelsShowTheBottomRowLastInBothSizes) {
  // Two rows: the bottom one stored first is colour 0 (blue), the top one colour 1.
  std::vector<BYTE> dib = MakeDib(4, 2, 8, 2);
  // Four 8-bit pixels fill a row of four bytes without padding, so the two rows are the last eight
  // bytes.
  const std::size_t rows = dib.size() - 8;
  for (int x = 0; x < 4; ++x) dib[rows + x] = 0, dib[rows + 4 + x] = 1;
  CRecipePicture picture;
  picture.SetHandle(BlockOf(dib));
  picture.InitDib();
  CDC screen, dc;
  screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  CBitmap bitmap;
  bitmap.CreateCompatibleBitmap(&screen, 20, 20);
  dc.CreateCompatibleDC(&screen);
  CBitmap* old = dc.SelectObject(&bitmap);
  dc.FillSolidRect(0, 0, 20, 20, RGB(255, 255, 255));
  // The large rectangle leaves the picture unscaled, on columns 2 to 5 and rows 2 and 3. The small
  // one is two pixels wide, so 4 x 2 shrinks to 2 x 1 at (10, 10).
  const RECT large{2, 2, 20, 20}, small{10, 10, 12, 20};
  picture.Paint(&dc, &large);
  picture.Paint(&dc, &small);
  EXPECT_EQ(RGB(0, 0, 255), dc.GetPixel(2, 3)) << "bottom row, unscaled";
  EXPECT_EQ(RGB(255, 37, 0), dc.GetPixel(5, 2)) << "top row, unscaled";
  EXPECT_EQ(RGB(255, 255, 255), dc.GetPixel(6, 2)) << "right of the picture";
  // Only a change from the white background is required, since the colour left when two rows
  // become one depends on the stretching.
  EXPECT_NE(RGB(255, 255, 255), dc.GetPixel(11, 10)) << "scaled to 2 x 1";
  EXPECT_EQ(RGB(255, 255, 255), dc.GetPixel(10, 11)) << "below the scaled picture";
  // The bitmap is destroyed before the device context, and GDI does not delete a bitmap that is
  // still selected, so the old one goes back in first.
  dc.SelectObject(old);
}
