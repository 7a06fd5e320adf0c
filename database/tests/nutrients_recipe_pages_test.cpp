/*
 * Two tests drive the recipe exports against tables created for the test. One pages forward and
 * back through three recipes and compares both the returned flag and the key, which the call
 * changes in place. The other stores a picture spanning several blocks, reads it back byte for
 * byte and then replaces it with a shorter one. Both need CreateEveryTable to succeed before an
 * export is called.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "brunok/recipes.h"
#include "common/arrays/chunk_buffer.h"
#include "nutrient_fixture.h"
#include "records_support.h"

using nutrient_fixture::Recipe;

namespace {
class RecipePages : public records_test::RecordTest {};
}  // namespace

TEST_F(RecipePages, PagingStopsAtTheFirstAndLastRecipeWithAndWithoutAHeadRecord) {
  ASSERT_TRUE(CreateEveryTable());
  for (bool head : {true, false}) {
    ASSERT_TRUE(nutrient_fixture::MakeOlder(100003, nutrient_fixture::Fields({{1, 14}}), {1, 2, 3, 4, 5}));
    nutrient_fixture::Writer w(2);
    // '$' sorts before '0', so this record lies in front of R1 in code order; paging back from R1
    // must stay on R1 rather than land on it.
    if (head) w.Recipe("$000000", "Kopf", 0, 0);
    for (const char* code : {"0100001", "0100002", "0100003"}) w.Recipe(code, code, 100, 100);
    ASSERT_TRUE(w.ok());
    const CFK r1 = Recipe(2, "0100001"), r2 = Recipe(2, "0100002"), r3 = Recipe(2, "0100003");
    struct Case {
      const char* what;
      LONG (*run)(CFK*);
      CFK key;
      LONG result;
      CFK after;
    };
    // The result tells whether another recipe lies beyond the one arrived at, not whether the key
    // moved: next of R2 moves to R3 and still returns 0.
    const Case cases[] = {
        {"test R1 back", [](CFK* k) { return KLTestPrevNextRecipe(k, 1); }, r1, 0, r1},
        {"test R2 back", [](CFK* k) { return KLTestPrevNextRecipe(k, 1); }, r2, 1, r2},
        {"test R3 on", [](CFK* k) { return KLTestPrevNextRecipe(k, 0); }, r3, 0, r3},
        {"next of R1", KLGetNextRecipe, r1, 1, r2},
        {"next of R2", KLGetNextRecipe, r2, 0, r3},
        {"back from R2", KLGetPrevRecipe, r2, 0, r1},
        {"back from R3", KLGetPrevRecipe, r3, 1, r2},
        {"back from R1", KLGetPrevRecipe, r1, 0, r1},
        {"unknown key", KLGetNextRecipe, Recipe(2, "0100009"), 0, Recipe(2, "0100009")},
    };
    for (const Case& c : cases) {
      CFK key = c.key;
      EXPECT_EQ(c.result, c.run(&key)) << c.what << (head ? " with" : " without") << " head";
      EXPECT_EQ(c.after, key) << c.what << (head ? " with" : " without") << " head";
    }
  }
  EXPECT_EQ(0, KLGetNextRecipe(nullptr));
}

TEST_F(RecipePages, APictureOfThreeBlocksIsStoredAndReadBack) {
  ASSERT_TRUE(CreateEveryTable());
  const CFK r1 = Recipe(2, "0100001");
  EXPECT_EQ(nullptr, KLGetRecipePicture(&r1)) << "no picture yet";
  CChunkBuffer picture;
  const DWORD size = 2 * CChunkBuffer::kDefaultChunkSize + 123;
  picture.SetSize(size);
  // Adding the block index makes equal offsets differ between blocks (offset 0 holds 0, 1 and 2),
  // so blocks read back in the wrong order would fail the comparison.
  for (int i = 0; i < picture.GetChunkCount(); ++i)
    for (DWORD b = 0; b < picture.Chunk(i)->GetSize(); ++b)
      picture.ChunkData(i)[b] = static_cast<BYTE>((b * 7 + i) & 0xFF);
  ASSERT_EQ(3, picture.GetChunkCount());
  EXPECT_EQ(1, KLSetRecipePicture(&r1, &picture));
  CChunkBuffer* read = KLGetRecipePicture(&r1);
  ASSERT_NE(nullptr, read);
  ASSERT_EQ(size, read->GetSize());
  ASSERT_EQ(3, read->GetChunkCount());
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(0, std::memcmp(picture.ChunkData(i), read->ChunkData(i), picture.Chunk(i)->GetSize())) << i;
  EXPECT_EQ(0, KLRemoveRecipePictureBlob(read));

  // The buffer still belongs to the test after a store, so it is shortened and stored again under
  // the same key.
  picture.SetSize(10);
  EXPECT_EQ(1, KLSetRecipePicture(&r1, &picture)) << "the second store modifies";
  read = KLGetRecipePicture(&r1);
  ASSERT_NE(nullptr, read);
  EXPECT_EQ(10u, read->GetSize());
  KLRemoveRecipePictureBlob(read);
  EXPECT_EQ(0, KLRemoveRecipePictureBlob(nullptr));
  EXPECT_EQ(0, KLSetRecipePicture(&r1, nullptr));
}
