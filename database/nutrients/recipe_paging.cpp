// Paging through the recipes in the order of the recipe table, and the pictures of recipes, which are kept
// in blocks of 24000 bytes. Both open their tables for each call.

#include "brunok/recipes.h"
#include "common/arrays/chunk_buffer.h"
#include "core/module_tag.h"
#include "nutrients/food_keys.h"
#include "records/recipe_recs.h"
#include "win/export_guard.h"

namespace {

// The table's head record, kind "$", is no recipe.
bool IsHeadRecord(const CRezRezRec& recipes) { return recipes.Art == "$"; }

CFK KeyOfRecord(const CRezRezRec& recipes) {
  return KeyOfColumns(recipes.GetLayoutMode(), recipes.FKType, recipes.FKProvider, recipes.Art, recipes.Gruppe,
                      recipes.Ident);
}

// Moves the cursor to the first recipe, so the caller must have taken the key of its own row
// before.
bool IsFirstRecipe(CRezRezRec& recipes, const CFK& key) {
  BOOL row = recipes.First();
  while (row && IsHeadRecord(recipes)) row = recipes.Next();
  return row && KeyOfRecord(recipes) == key;
}

bool IsLastRecipe(CRezRezRec& recipes, const CFK& key) { return recipes.Last() && KeyOfRecord(recipes) == key; }

// 1 only when it moved (or, testing, could move) and a further step in that direction is possible.
LONG FindNeighbourRecipe(CFK* key, BOOL previous, BOOL test_only) {
  if (!key) return 0;
  CRezRezRec recipes;
  if (recipes.IsEmpty() || !FindByParts(recipes, recipes.GetLayoutMode(), PartsOf(*key))) return 0;
  LONG result = 1;
  // Going back onto the head record counts as no move, since it is no recipe. When testing, the
  // cursor stays on the given recipe and the result stays 1 for the end test below.
  if (!test_only) result = previous ? recipes.Prior() && !IsHeadRecord(recipes) : recipes.Next();
  // Taken before the end tests, which move the cursor to the first or last row.
  const CFK reached = KeyOfRecord(recipes);
  // The key is handed over before the result can drop to 0. With recipes A, B and C, a step from A
  // gives B and 1, a step from B gives C and 0, and a step from C leaves the key and gives 0. So 0
  // alone does not tell whether the key moved.
  if (result) *key = reached;
  if (result && (previous ? IsFirstRecipe(recipes, reached) : IsLastRecipe(recipes, reached))) result = 0;
  return result;
}

// Fills the caller's buffer and returns that same buffer, or null when the recipe has no picture
// row; the buffer is then left as it was.
CChunkBuffer* GetRecipePicture(CChunkBuffer* picture, const CFK* key) {
  if (!picture || !key) return nullptr;
  CGrafikRec pictures;
  if (!FindByParts(pictures, pictures.GetLayoutMode(), PartsOf(*key))) return nullptr;
  picture->Copy(pictures.Picture);
  return picture;
}

LONG SetRecipePicture(const CChunkBuffer* picture, const CFK* key) {
  if (!picture || !key) return 0;
  CGrafikRec pictures(1);
  const KeyParts parts = PartsOf(*key);
  // A recipe has one picture row here: an existing one gets the new picture, and only a new row
  // needs its key columns filled.
  if (FindByParts(pictures, pictures.GetLayoutMode(), parts)) {
    pictures.Picture.Copy(*picture);
    return pictures.Modify();
  }
  pictures.FKType = parts.type;
  pictures.FKProvider = parts.provider;
  pictures.Art = parts.art;
  pictures.Gruppe = parts.gruppe;
  pictures.Ident = parts.ident;
  pictures.Picture.Copy(*picture);
  return pictures.Insert();
}

}  // namespace

BRUNOK_API LONG KLTestPrevNextRecipe(CFK* key, LONG previous) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] { return FindNeighbourRecipe(key, previous, 1); });
}

BRUNOK_API LONG KLGetNextRecipe(CFK* key) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] { return FindNeighbourRecipe(key, 0, 0); });
}

BRUNOK_API LONG KLGetPrevRecipe(CFK* key) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] { return FindNeighbourRecipe(key, 1, 0); });
}

BRUNOK_API CChunkBuffer* KLGetRecipePicture(const CFK* key) {
  return win::GuardExport(kBrunokModule, __func__, static_cast<CChunkBuffer*>(nullptr), [&]() -> CChunkBuffer* {
    // The buffer is held until the picture is found, so a recipe without one, or an exception,
    // frees it. On success it passes to the caller, who gives it back through
    // KLRemoveRecipePictureBlob.
    auto picture = std::make_unique<CChunkBuffer>();
    picture->SetChunkSize(CChunkBuffer::kDefaultChunkSize);
    if (!GetRecipePicture(picture.get(), key)) return nullptr;
    return picture.release();
  });
}

BRUNOK_API LONG KLSetRecipePicture(const CFK* key, const CChunkBuffer* picture) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] { return SetRecipePicture(picture, key); });
}

BRUNOK_API LONG KLRemoveRecipePictureBlob(CChunkBuffer* picture) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] {
    // Deleted in the library that created it, so that both sides use the same heap. A null picture
    // does nothing.
    delete picture;
    return LONG{0};
  });
}
