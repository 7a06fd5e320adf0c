#pragma once
// Stored plans for the plan tests: the portion fixture's client 00000001 with its session 0001, plans
// built row by row or taken from a plan file and written straight into the session row, and the plan a
// session row holds read back.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/plan/velmo_main.h"
#include "framework/archive.h"
#include "framework/file.h"
#include "plans/session_key.h"
#include "portion_fixture.h"
#include "records/client_recs.h"
#include "records_support.h"
#include "test_paths.h"

namespace plans_test {

using Bytes = std::vector<BYTE>;

inline Bytes Fixture(const std::string& name) {
  std::ifstream in(std::string(quillar_test::kFixtures) + "/plans/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline Bytes Archived(const CVelmoMain& plan) {
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  ar << static_cast<const CObject*>(&plan);
  ar.Close();
  return file.Bytes();
}

inline std::unique_ptr<CVelmoMain> Unarchived(const Bytes& bytes) {
  CMemFile file(bytes);
  CArchive ar(&file, CArchive::load);
  CVelmoMain::AllowPlanClasses(ar);
  return std::unique_ptr<CVelmoMain>(static_cast<CVelmoMain*>(ar.ReadObject(RUNTIME_CLASS(CVelmoMain))));
}

inline CPlanFoodItem* Item(const CFK& key, double amount) {
  auto* item = new CPlanFoodItem(key);
  item->m_dAmount = amount;
  return item;
}

inline CPlanHeadlineItem* Headline(const char* title, WORD days = 0, int level = 1) {
  return new CPlanHeadlineItem(level, title, 0, days);
}

// The rows of a plan as text: a headline as "#title", a food as its ident and amount ("B101001:50").
inline std::vector<std::string> Shape(const CVelmoMain& plan) {
  std::vector<std::string> shape;
  for (CPlanNode* node = plan.GetFirst(); node; node = node->GetNext()) {
    if (auto* headline = dynamic_cast<CPlanHeadlineItem*>(node))
      shape.push_back("#" + headline->m_strTitle.str());
    else if (auto* item = dynamic_cast<CPlanFoodItem*>(node))
      shape.push_back(std::string(item->m_key.RawText() + 8) + ":" + std::to_string(int(item->m_dAmount)));
  }
  return shape;
}

class PlanTest : public records_test::RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    ASSERT_TRUE(portion_fixture::Build());
    CVelmoMain::UsePlanModuleArchive(false);
  }

  static void StoreBytes(const CFK& key, const Bytes& bytes) {
    CSitzungRec session(1);
    ASSERT_TRUE(SessionPartsOf(key).FindSessionIn(session));
    CMemFile file(bytes);
    session.Plan.ReadFromFile(file);
    ASSERT_EQ(1, session.Modify());
  }
  static void Store(const CFK& key, const CVelmoMain& plan) { StoreBytes(key, Archived(plan)); }
  // A plan of the given nodes, stored in the session.
  static void Store(const CFK& key, std::initializer_list<CPlanNode*> nodes) {
    CVelmoMain plan;
    for (CPlanNode* node : nodes) plan.AppendChain(node);
    Store(key, plan);
  }

  static Bytes StoredBytes(const CFK& key) {
    CSitzungRec session(0);
    EXPECT_TRUE(SessionPartsOf(key).FindSessionIn(session));
    CMemFile file;
    session.Plan.WriteToFile(file);
    return file.Bytes();
  }
  static std::unique_ptr<CVelmoMain> StoredPlan(const CFK& key) { return Unarchived(StoredBytes(key)); }

  const CFK session_ = SessionKey();

  static CFK SessionKey() {
    CFK key;
    key.SetParts('C', "A0", "00000001", "0001");
    return key;
  }
};

}  // namespace plans_test
