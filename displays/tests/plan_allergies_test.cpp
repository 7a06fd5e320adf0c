// The allergy flags of a client's plan as a display item reads them: the plan's lines with their flags for
// the caller, the plan's union in the item, and nothing else loaded.

#include <gtest/gtest.h>

#include "brunok/brunok.h"
#include "frame/display_item.h"
#include "nutrient_fixture.h"
#include "plans_support.h"

namespace {

using namespace plans_test;

CAlFlags Marked(int word, DWORD bit) {
  CAlFlags flags;
  flags.m_contains[word] |= bit;
  flags.UpdateTexts();
  return flags;
}

class PlanAllergies : public PlanTest {};

TEST_F(PlanAllergies, ThePlansLinesGoToTheCallerAndTheirUnionToTheItemWithItsSelectorBits) {
  const CAlFlags flour = Marked(1, 0x10), sugar = Marked(2, 0x20);
  nutrient_fixture::WriteFoodTable(
      nutrient_fixture::Foods(), {},
      {{"B101001", flour.m_contains_text.c_str()}, {"S101001", sugar.m_contains_text.c_str()}});
  Store(session_, {Headline("Montag", 7), Item(portion_fixture::Flour(), 100), Item(portion_fixture::Sugar(), 50)});
  CFK plan;
  plan.SetParts('E', "A0", "00000001", "0001");

  CKDNutItem item;
  CPointerArray lines;
  item.LoadPlanAllergies(&lines, plan);
  ASSERT_EQ(lines.GetCount(), 3);
  EXPECT_EQ(static_cast<PlanLine*>(lines.GetAt(0))->m_headline, 1);
  EXPECT_EQ(static_cast<PlanLine*>(lines.GetAt(1))->m_key, portion_fixture::Flour());
  for (int i = 0; i < lines.GetCount(); ++i) delete static_cast<PlanLine*>(lines.GetAt(i));

  for (int k = 0; k < 4; ++k) {
    const DWORD selector = 1u << k;
    EXPECT_EQ(item.m_flags.m_contains[k], flour.m_contains[k] | sugar.m_contains[k] | selector) << k;
    EXPECT_EQ(item.m_flags.m_traces[k], selector) << k;
  }
  EXPECT_EQ(item.m_option, 0);
  EXPECT_EQ(item.RowCount(), 0);
  EXPECT_EQ(item.m_amount, nullptr);
  EXPECT_EQ(item.m_ingredients[0], nullptr);
  EXPECT_EQ(item.m_source, nullptr);
}

}  // namespace
