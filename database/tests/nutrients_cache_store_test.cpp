/*
 * Checks how nutrient entries lie in the LMCACHE table and that two processes can share them. One
 * test writes a known vector and compares the raw field bytes with a stored file. Another changes
 * an own food, marks it dirty and starts this same program again as a child, which must rebuild
 * the recipe; the parent then reads the child's entry through the reader it opened before. The
 * child's part is a test of its own that skips itself in a normal run.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "brunok/nutrients.h"
#include "dbengine/dbengine.h"
#include "nutrient_fixture.h"
#include "nutrients/nutrient_cache.h"
#include "records/lm_cache_rec.h"
#include "records_support.h"
#include "test_paths.h"

namespace {

constexpr const char* kChildRole = "QUILLAR_NUTRIENT_CHILD";

// Field 4 of LMCACHE as the file holds it.
class RawValues : public CBDETCursor {
 public:
  RawValues() : CBDETCursor(102003, 1, "PARADOX", 1) {}
  // Takes the field's bytes without turning them into numbers, so the test sees byte order and
  // layout.
  BOOL GetFields() override { return GetFieldBlobBytes(4, bytes); }
  CByteBuffer bytes;
};

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Reads with ZE as the one flagged code, so a good read has exactly one entry and any other count
// gives -1. The caller's list under mask 1 is lost.
double ProteinOf(const CFK& key, LONG* computed = nullptr) {
  KNutSetFlagGlobal(1, 0);
  KNutSetFlagAt("ZE", 1, 1);
  FoodstuffNutrients* record = KLFoodstuffNewFoodList(nullptr, &key);
  const LONG count = KLFoodstuffGetNutrients("", record, nullptr, 0);
  const double protein = count == 1 ? record->m_entries[0].m_value : -1;
  if (computed) *computed = record->m_computed;
  // The values are copied out first, since this call with a null key releases the record.
  KLFoodstuffNewFoodList(record, nullptr);
  return protein;
}

class NutrientCacheStore : public records_test::RecordTest {
 protected:
  void TearDown() override {
    CloseNutrientCache(1);
    RecordTest::TearDown();
  }
};

}  // namespace

TEST_F(NutrientCacheStore, TheValuesOfAnEntryAreStoredLittleEndianValueByValue) {
  ASSERT_TRUE(CreateEveryTable());
  NutrientVector values;
  for (int i = 0; i < kCacheValueCount; ++i) values[i] = (i - 100) * 0.5;
  // The vector holds a fraction without an exact binary form, a huge number and a negative zero.
  // Comparing numbers cannot tell -0.0 from 0.0; the byte comparison can.
  values[1] = 1.0 / 3.0;
  values[2] = 1e300;
  values[3] = -0.0;
  values[206] = 250;
  const CFK key = nutrient_fixture::Recipe(2, "0100001");
  {
    CLmCacheRec rec(1);
    rec.Schluessel = key;
    rec.Name = "Zuckerteig";
    rec.Werte = values;
    ASSERT_EQ(1, rec.Insert());
  }
  RawValues raw;
  ASSERT_EQ(1, raw.First());
  const std::string stored(reinterpret_cast<const char*>(raw.bytes.GetData()), raw.bytes.GetSize());
  EXPECT_EQ(FileBytes(std::string(quillar_test::kFixtures) + "/lmcache_values.bin"), stored);
  CLmCacheRec rec;
  ASSERT_EQ(1, rec.Find(key));
  EXPECT_EQ(values, rec.Werte);
  EXPECT_EQ(key, rec.Schluessel);
  EXPECT_EQ(0, rec.Dirty);
}

// Both programs share LMCACHE: the parent keeps its reader open while the child reads.
TEST_F(NutrientCacheStore, AChildReadsTheRebuiltRecipeWhoseFoodTheParentMarkedDirty) {
  ASSERT_TRUE(nutrient_fixture::Build(2));
  const CFK own = nutrient_fixture::Own(2, "2000001"), r7 = nutrient_fixture::Recipe(2, "0100007");
  KLFoodstuffOpenReader();
  // This read also creates R7's entry, which the dirty mark below needs.
  ASSERT_EQ(12500, ProteinOf(r7));
  {
    CBlsExtIRec row(1);
    ASSERT_EQ(1, row.SetRange3("X", "A0", "2000001", "2000001"));
    ASSERT_EQ(1, row.First());
    row.ValueText = "20 g";
    ASSERT_EQ(1, row.Modify());
  }
  // The mark climbs from the own food to R7, which contains it.
  ASSERT_EQ(1, KLFoodstuffDirtyFK(&own));
  // What the parent's idle pass does before the other program writes.
  dbengine::ReleaseReadLocks();

  const pid_t child = fork();
  if (child == 0) {
    setenv(kChildRole, "1", 1);
    const std::string filter = "--gtest_filter=NutrientCacheChild.ReadsTheRecipeItsParentMarkedDirty";
    // Running the program anew gives the child none of the parent's open cursors or cached values
    // in memory, so it has to go through the files.
    execl("/proc/self/exe", "brunok_tests", filter.c_str(), static_cast<char*>(nullptr));
    // Reached only when execl fails; 127 then fails the parent's status check.
    _exit(127);
  }
  ASSERT_GT(child, 0);
  int status = 1;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status)) << "the child's checks";

  LONG computed = -1;
  EXPECT_EQ(20000, ProteinOf(r7, &computed)) << "the entry the child wrote";
  // Nothing was computed here, so the 20000 mg (20 g) came from the child's entry.
  EXPECT_EQ(0, computed);
  KLFoodstuffCloseReader();
}

TEST(NutrientCacheChild, ReadsTheRecipeItsParentMarkedDirty) {
  if (!std::getenv(kChildRole)) GTEST_SKIP() << "runs as the child of the test above";
  KTSetEndOnBDEError(0);
  ASSERT_EQ(1, CBDEDatabase::Instance().Open(1, 1, nullptr));
  const CFK r7 = nutrient_fixture::Recipe(2, "0100007");
  LONG computed = -1;
  EXPECT_EQ(20000, ProteinOf(r7, &computed)) << "built again from the changed own food";
  EXPECT_EQ(1, computed);
  CLmCacheRec rec;
  ASSERT_EQ(1, rec.Find(r7));
  EXPECT_EQ(0, rec.Dirty);
  rec.Close();
  CloseNutrientCache(1);
  CBDEDatabase::Instance().Close();
}
