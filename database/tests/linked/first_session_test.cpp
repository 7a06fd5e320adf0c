// A counselling session as a program on the texts and database libraries alone goes through it: a fresh
// data root set up as the first start does it, a client with a session, what the client ate, its
// nutrients, the plan made of it stored and read back, and foods found by their names.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "brunok/clients.h"
#include "brunok/consumption.h"
#include "brunok/engine.h"
#include "brunok/food_search.h"
#include "brunok/nutrients.h"
#include "brunok/plans.h"
#include "brunok/search_tables.h"
#include "brunok/sessions.h"
#include "brunok/startup.h"
#include "common/arrays/chunk_buffer.h"
#include "common/filter/result_list_entry.h"
#include "common/plan/plan_header.h"
#include "common/plan/plan_items.h"
#include "common/plan/velmo_main.h"
#include "framework/archive.h"
#include "framework/file.h"
#include "tamsil/tamsil.h"

namespace {

using Bytes = std::vector<BYTE>;

constexpr HWND kNoWindow = static_cast<HWND>(-1);
constexpr DWORD kList = 1;

struct Hit {
  CFK key;
  std::string name;
};

// The hits of a name search over the whole search table.
std::vector<Hit> FindByName(const char* word, LONG type) {
  CString text(word);
  CPointerArray words, conditions, flags, results;
  words.Add(&text);
  EXPECT_EQ(0,
            KLFoodstuffFilter(kNoWindow, nullptr, nullptr, &words, &conditions, &flags, nullptr, type, 0, 0, &results));
  std::vector<Hit> hits;
  for (int i = 0; i < results.GetCount(); ++i) {
    const auto* entry = static_cast<const CKLFResultListEntry*>(results.GetAt(i));
    if (entry) hits.push_back({entry->m_key, entry->m_name.c_str()});
  }
  BrunokParleRemoveAll(&results);
  return hits;
}

// The values per 100 g of a key's nutrients, with the grams they stand for.
struct Nutrients {
  LONG count = 0;
  std::map<std::string, double> values;
  double reference = 0;
};

Nutrients NutrientsOf(const CFK& key) {
  FoodstuffNutrients* record = KLFoodstuffNewFoodList(nullptr, &key);
  Nutrients read;
  read.count = KLFoodstuffGetNutrientList("", record, kList);
  for (LONG i = 0; i < read.count; ++i) read.values[record->m_entries[i].m_code] = record->m_entries[i].m_value;
  read.reference = record->m_reference_amount;
  KLFoodstuffNewFoodList(record, nullptr);
  return read;
}

OrderedVerzehrDatenSatz* Row(const CFK& food, double grams, LONG order) {
  auto* row = new OrderedVerzehrDatenSatz;
  row->Row.Key = food;
  row->Row.Amount = grams;
  row->Row.Count = 1;
  row->Order = order;
  return row;
}

Bytes Archived(const CVelmoMain& plan) {
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  ar << static_cast<const CObject*>(&plan);
  ar.Close();
  return file.Bytes();
}

std::unique_ptr<CVelmoMain> Unarchived(const CChunkBuffer& blocks) {
  Bytes bytes;
  for (int i = 0; i < blocks.GetChunkCount(); ++i) {
    const CByteBuffer* chunk = blocks.Chunk(i);
    bytes.insert(bytes.end(), chunk->GetData(), chunk->GetData() + chunk->GetSize());
  }
  CMemFile file(bytes);
  CArchive ar(&file, CArchive::load);
  CVelmoMain::AllowPlanClasses(ar);
  return std::unique_ptr<CVelmoMain>(static_cast<CVelmoMain*>(ar.ReadObject(RUNTIME_CLASS(CVelmoMain))));
}

// The foods of a plan with their grams.
std::map<std::string, double> FoodsOf(const CVelmoMain& plan) {
  std::map<std::string, double> foods;
  for (CPlanNode* node = plan.GetFirst(); node; node = node->GetNext())
    if (const auto* item = dynamic_cast<const CPlanFoodItem*>(node)) foods[item->m_key.RawText()] = item->m_dAmount;
  return foods;
}

class FirstSession : public ::testing::Test {
 protected:
  void SetUp() override {
    KTSetEndOnBDEError(0);
    ASSERT_EQ(1, KLBDEInit(1, 1));
    ASSERT_EQ(1, BrunokInstallTemplates());
    LONG handed_on = 0;
    ASSERT_EQ(87000110, Brunok_MakeDatabaseGood(0, 0, 0, 0, &handed_on)) << "the search tables are still to build";
    ASSERT_EQ(0, Brunok_Init_BLSKURZ(0));
    ASSERT_EQ(1, BrunokCreateMissingTables());
    KNutSetFlagGlobal(kList, 0);
    for (const char* code : {"GJ", "ZE", "ZF", "ZK"}) KNutSetFlagAt(code, kList, 1);
  }
  void TearDown() override {
    BrunokShutdown();
    KLBDEExit();
  }
};

}  // namespace

TEST_F(FirstSession, AClientsProtocolGivesItsNutrientsAPlanAndTheFoodsAreFoundByName) {
  // Two foods of the shipped table, found by parts of their names.
  const std::vector<Hit> coconut = FindByName("kokos", 2);
  ASSERT_FALSE(coconut.empty());
  const CFK water = coconut.front().key;
  const std::vector<Hit> tolerant = FindByName("kokoswasssr", 1);
  ASSERT_FALSE(tolerant.empty()) << "one letter too many, one wrong";
  EXPECT_STREQ(water.RawText(), tolerant.front().key.RawText());
  const std::vector<Hit> lemon = FindByName("Zitro", 4);
  ASSERT_FALSE(lemon.empty());
  const CFK juice = lemon.front().key;
  EXPECT_TRUE(FindByName("xqzv", 2).empty());

  CFK session;
  session.SetParts('C', "A0", "", "");
  ASSERT_EQ(1, BrunokNewClient(&session, 1));
  ASSERT_EQ(1, BrunokSessionExist(&session));

  CPointerArray rows;
  rows.Add(Row(water, 300, 1));
  rows.Add(Row(juice, 100, 2));
  const LONG written = BrunokWriteVerzehr(&session, &rows);
  for (int i = 0; i < rows.GetCount(); ++i) delete static_cast<OrderedVerzehrDatenSatz*>(rows.GetAt(i));
  ASSERT_EQ(1, written);
  ConsumptionProtocol* protocol = BrunokGetVerzehrPtr();
  ASSERT_EQ(1, BrunokGetVerzehr(&session, protocol));
  ASSERT_EQ(2, protocol->Positions.GetCount());
  EXPECT_EQ(300, static_cast<ConsumptionPosition*>(protocol->Positions.GetAt(0))->Amount);
  EXPECT_EQ(coconut.front().name, static_cast<ConsumptionPosition*>(protocol->Positions.GetAt(0))->Name.c_str());
  BrunokDeleteVerzehr(protocol);

  // The protocol's values per 100 g are the foods' weighted by what was eaten.
  const Nutrients a = NutrientsOf(water), b = NutrientsOf(juice), eaten = NutrientsOf(session);
  ASSERT_LT(0, eaten.count);
  EXPECT_DOUBLE_EQ(400, eaten.reference);
  for (const char* code : {"GJ", "ZE", "ZF", "ZK"}) {
    ASSERT_TRUE(eaten.values.count(code)) << code;
    const double a_value = a.values.count(code) ? a.values.at(code) : 0;
    const double b_value = b.values.count(code) ? b.values.at(code) : 0;
    EXPECT_NEAR((3 * a_value + b_value) / 4, eaten.values.at(code), 1e-6) << code;
  }

  // The protocol made a plan, stored with the session and read back whole.
  CPlanNode* chain = nullptr;
  ASSERT_EQ(2, KLCopyVerzehrToPlan(0, &session, &chain));
  CVelmoMain plan;
  plan.AppendChain(chain);
  const Bytes bytes = Archived(plan);
  {
    CPlanHeader header;
    StoredPlanWrite write(&header, &session);
    ASSERT_TRUE(write.IsOpen());
    CChunkBuffer blocks;
    blocks.Append(bytes.data(), static_cast<DWORD>(bytes.size()));
    ASSERT_EQ(1, write.Write(&blocks));
  }
  CPlanHeader header;
  StoredPlanRead read(&header, &session);
  ASSERT_NE(nullptr, read.Blocks());
  const std::unique_ptr<CVelmoMain> reloaded = Unarchived(*read.Blocks());
  ASSERT_TRUE(reloaded);
  const std::map<std::string, double> foods = FoodsOf(*reloaded);
  EXPECT_EQ((std::map<std::string, double>{{water.RawText(), 300}, {juice.RawText(), 100}}), foods);
  EXPECT_EQ(FoodsOf(plan), foods);
}
