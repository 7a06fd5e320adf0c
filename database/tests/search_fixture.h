#pragma once
// The tests of the foodstuff search and its spaces: the nutrient fixture in the newer layout on an open
// database, boxes recorded, the nutrient cache closed after each test.

#include <gtest/gtest.h>

#include "nutrient_fixture.h"
#include "nutrients/nutrient_cache.h"
#include "records_support.h"
#include "win/interaction.h"

namespace search_test {

class SearchTest : public records_test::RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    win::SetInteractionSink(&boxes_);
    ASSERT_TRUE(nutrient_fixture::Build(2));
  }
  void TearDown() override {
    CloseNutrientCache(1);
    win::SetInteractionSink(nullptr);
    RecordTest::TearDown();
  }
  win::RecordingSink boxes_;
};

}  // namespace search_test
