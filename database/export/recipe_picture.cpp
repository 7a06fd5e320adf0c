// A recipe's stored picture as a bitmap file beside the Word documents: the graphics table's BLOB after its
// 8-byte head is the bitmap file as it was taken in.

#include <algorithm>
#include <cstdio>

#include "brunok/exports.h"
#include "core/module_tag.h"
#include "framework/host_path.h"
#include "records/recipe_recs.h"
#include "win/export_guard.h"

namespace {

constexpr DWORD kPictureHead = 8;
constexpr DWORD kPictureBlock = 24000;

LONG WriteRecipePicture(const char* path, const CFK& key) {
  CGrafikRec pictures(0);
  pictures.Picture.SetChunkSize(kPictureBlock);
  if (!pictures.IsOpen() || !pictures.FindByKey(key)) return 0;
  std::FILE* out = std::fopen(framework::HostPath(path).c_str(), "wb");
  if (!out) return 1;
  bool written = true;
  DWORD offset = 0;
  for (int i = 0; i < pictures.Picture.GetChunkCount(); ++i) {
    const CByteBuffer* chunk = pictures.Picture.Chunk(i);
    const DWORD size = chunk->GetSize();
    const DWORD skip = offset >= kPictureHead ? 0 : std::min(size, kPictureHead - offset);
    if (size > skip && std::fwrite(chunk->GetData() + skip, 1, size - skip, out) != size - skip) written = false;
    offset += size;
  }
  if (std::fclose(out) != 0) written = false;
  return written ? 0 : 1;
}

}  // namespace

BRUNOK_API LONG KLRecipeMakeGraficBitmap(const char* path, const CFK* key) {
  return win::GuardExport(kBrunokModule, __func__, LONG{1}, [&]() -> LONG {
    if (!path || !key) return 0;
    return WriteRecipePicture(path, *key);
  });
}
