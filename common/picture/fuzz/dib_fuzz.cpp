// Pictures from outside: BMP files, the stored values of recipes' pictures, and blocks as the clipboard
// hands them over. The first byte chooses the reader:
//   0 a BMP file, loaded from a file;
//   1 a stored value (8-byte prefix, then the BMP file), loaded from the database library;
//   2 a block, taken over and set up as a pasted picture.
// An accepted picture is then painted, measured and stored again.
#include <string>
#include <vector>

#include "common/key/foodstuff_key.h"
#include "common/picture/recipe_picture.h"
#include "fuzz_target.h"
#include "stored_pictures.h"

namespace {

enum Reader : char { kFile = 0, kStored = 1, kBlock = 2 };

const CFK& Key() {
  static const CFK key("RLS00000100001", 'R');
  return key;
}

std::string Bytes(const std::vector<BYTE>& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::vector<BYTE> StoredValue(const std::vector<BYTE>& dib) {
  CRecipePicture picture;
  picture.SetHandle(picture_test::BlockOf(dib));
  picture.InitDib();
  picture_test::ResetPictures();
  picture.SaveToDatabase(&Key());
  return picture_test::Pictures().values[Key().RawText()];
}

void Exercise(CRecipePicture& picture) {
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap bitmap;
  bitmap.CreateBitmap(64, 64, 1, 32, nullptr);
  CBitmap* old = dc.SelectObject(&bitmap);
  const RECT small{0, 0, 40, 30}, large{0, 0, 64, 64};
  RECT measured{};
  POINT corner{};
  picture.Paint(&dc, &small, &corner, &measured);
  picture.Paint(&dc, &small);
  picture.Paint(&dc, &large, &corner);
  dc.SelectObject(old);
  picture.SaveToDatabase(&Key());
}

}  // namespace

namespace fuzz {

const char* Run(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return kRefused;
  const std::vector<BYTE> input(data + 1, data + size);
  picture_test::ResetPictures();
  CRecipePicture picture;
  int loaded = 0;
  switch (data[0]) {
    case kFile: {
      const std::string path = ScratchFolder("dib") + "/picture.bmp";
      WriteFile(path, Bytes(input));
      loaded = picture.LoadFromFile(path.c_str());
      break;
    }
    case kStored:
      picture_test::Pictures().values[Key().RawText()] = input;
      loaded = picture.LoadFromDatabase(&Key());
      break;
    case kBlock:
      picture.SetHandle(picture_test::BlockOf(input));
      picture.InitDib();
      loaded = picture.m_hDib != nullptr;
      break;
    default:
      return kRefused;
  }
  if (!loaded) return kRefused;
  Exercise(picture);
  return kAccepted;
}

std::vector<Seed> WriterSeeds() {
  using picture_test::MakeDib;
  std::vector<Seed> seeds;
  const struct {
    const char* name;
    std::vector<BYTE> dib;
  } pictures[] = {
      {"8-bit", MakeDib(7, 5, 8)},   {"4-bit-twelve-colours", MakeDib(9, 4, 4, 12)},   {"1-bit", MakeDib(10, 3, 1)},
      {"24-bit", MakeDib(6, 6, 24)}, {"core-header-8-bit", MakeDib(5, 3, 8, 0, true)},
  };
  for (const auto& p : pictures) {
    seeds.push_back({std::string("file-") + p.name, char(kFile) + Bytes(picture_test::BmpFile(p.dib))});
    seeds.push_back({std::string("stored-") + p.name, char(kStored) + Bytes(StoredValue(p.dib))});
    seeds.push_back({std::string("block-") + p.name, char(kBlock) + Bytes(p.dib)});
  }
  return seeds;
}

}  // namespace fuzz
