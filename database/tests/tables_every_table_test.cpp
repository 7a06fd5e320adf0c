#include <cctype>
#include <filesystem>
#include <set>
#include <string>

#include "records/client_recs.h"
#include "records/food_extension_recs.h"
#include "records/protocol_recs.h"
#include "records/recipe_recs.h"
#include "records/result_recs.h"
#include "records/search_recs.h"
#include "records_support.h"
#include "tables/table_definitions.h"

namespace {

class EveryTable : public records_test::RecordTest {};

}  // namespace

// Every definition gives a file of its own, made empty with the definition's fields, whose named indexes
// the record classes can switch to.
TEST_F(EveryTable, ANewDataRootGetsEveryDefinedTableWithItsFieldsAndIndexes) {
  ASSERT_EQ(1, CreateEveryTable());
  std::set<LONG> ids;
  std::set<std::string> files;
  for (const TableDefinition& definition : EveryTableDefinition()) {
    SCOPED_TRACE(definition.table_id);
    EXPECT_TRUE(ids.insert(definition.table_id).second) << "one definition per table";
    const std::string path = records_test::HostPathOf(definition.table_id);
    std::string folded = path;
    for (char& c : folded) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_TRUE(files.insert(folded).second) << "a file of its own: " << path;
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    CTableRec probe(definition.table_id, 0);
    ASSERT_TRUE(probe.IsOpen());
    EXPECT_EQ(static_cast<SHORT>(definition.def.fields.size()), probe.FieldCount());
    EXPECT_EQ(1, probe.IsEmpty());
    for (const dbengine::IndexDesc& index : definition.def.indexes)
      EXPECT_EQ(1, probe.SwitchIndex(index.name.c_str(), nullptr)) << index.name;
  }
  // The three dBASE files of the food table are shipped, never made.
  for (LONG dbase : {103003, 103007, 103009}) {
    EXPECT_EQ(nullptr, FindTableDefinition(dbase));
    EXPECT_FALSE(std::filesystem::exists(records_test::HostPathOf(dbase))) << dbase;
  }
}

TEST_F(EveryTable, TheRecordClassesUseTheNewerLayoutAndTheIndexNamesExist) {
  ASSERT_EQ(1, CreateEveryTable());
  EXPECT_EQ(2, CKundeRec(0).GetLayoutMode());
  EXPECT_EQ(2, CVerzehrRec(0).GetLayoutMode());
  EXPECT_EQ(2, CStddPosRec(0).GetLayoutMode());
  EXPECT_EQ(2, CBlsExtSRec(0).GetLayoutMode());
  EXPECT_EQ(2, CRezZutRec(0).GetLayoutMode());
  EXPECT_EQ(2, CErgVerzRec(0).GetLayoutMode());
  EXPECT_EQ(2, CBlsKurzRec(0).GetLayoutMode());
  struct Switch {
    LONG id;
    const char* index;
  };
  for (const Switch& s :
       {Switch{10100001, "AGI_Index"}, Switch{10100001, "Reihenfolge_Index"}, Switch{10100003, "Plan_AGI_Index"},
        Switch{10100005, "PLAN_Index"}, Switch{10100006, "KUSingle_Index"}, Switch{100001, "BLS_Feld_Index"},
        Switch{100002, "A_GDirty_Index"}, Switch{100003, "AG_Z_Index"}, Switch{100004, "AGI_AGI_Index"},
        Switch{100004, "AGI_Index"}, Switch{10102002, "SBLS_Key_Index"}}) {
    CTableRec rec(s.id, 0);
    EXPECT_EQ(1, rec.SwitchIndex(s.index, nullptr)) << s.index;
  }
}

TEST_F(EveryTable, ExistingTablesAreLeftAsTheyAre) {
  ASSERT_EQ(1, CreateEveryTable());
  {
    CProviderRec rec(1);
    rec.FKType = "X";
    rec.FKProvider = "A0";
    ASSERT_EQ(1, rec.Insert());
  }
  ASSERT_EQ(1, CreateEveryTable());
  CProviderRec rec(0);
  EXPECT_EQ(1, rec.FindKey2("X", "A0"));
}
