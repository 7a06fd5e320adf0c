/*
 * Holds the table definitions against the files CreateEveryTable makes from them and against the
 * record classes that work on those files. Each test creates the tables first and asserts success,
 * since the later checks open them. The last test joins class and definition by the class name,
 * opens each record through a factory and compares its bindings with the defined fields.
 */
#include <cctype>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "records/client_recs.h"
#include "records/food_extension_recs.h"
#include "records/food_table_views.h"
#include "records/indicator_recs.h"
#include "records/protocol_recs.h"
#include "records/recipe_recs.h"
#include "records/result_recs.h"
#include "records/search_recs.h"
#include "records/unit_recs.h"
#include "records_support.h"
#include "tables/table_definitions.h"

namespace {

class EveryTable : public records_test::RecordTest {};

}  // namespace

// Every definition gives a file of its own, made empty with the definition's fields, whose named indexes
// the record classes can switch to.
TEST_F(EveryTable, ANewDataRootGetsEveryDefinedTableWithItsFieldsAndIndexes) {
  ASSERT_EQ(1, CreateEveryTable());
  // insert().second is false for a value already in the set, so a repeated number or path shows at
  // the definition that repeats it.
  std::set<LONG> ids;
  std::set<std::string> files;
  for (const TableDefinition& definition : EveryTableDefinition()) {
    SCOPED_TRACE(definition.table_id);
    EXPECT_TRUE(ids.insert(definition.table_id).second) << "one definition per table";
    const std::string path = records_test::HostPathOf(definition.table_id);
    std::string folded = path;
    // Upper case makes paths that differ only in case count as one, since a file system that
    // ignores case would give both tables the same file. The cast keeps toupper defined for
    // negative chars.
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
  // The plain CTableRec is opened by table number, so each name is tried on the table itself
  // without its record class. A number stands twice where two of its indexes are checked.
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
    // The block ends this record before the tables are created a second time, and a new record
    // does the lookup, so the row is found in the table and not in members left over from the
    // insert.
    CProviderRec rec(1);
    rec.FKType = "X";
    rec.FKProvider = "A0";
    ASSERT_EQ(1, rec.Insert());
  }
  ASSERT_EQ(1, CreateEveryTable());
  CProviderRec rec(0);
  EXPECT_EQ(1, rec.FindKey2("X", "A0"));
}

namespace {

// Gives the stored type a member of this kind needs: number needs float64, chunks needs blob.
dbengine::FieldType TypeOf(FieldKind kind) {
  switch (kind) {
    case FieldKind::text:
      return dbengine::FieldType::alpha;
    case FieldKind::int16:
      return dbengine::FieldType::int16;
    case FieldKind::int32:
      return dbengine::FieldType::int32;
    case FieldKind::number:
      return dbengine::FieldType::float64;
    case FieldKind::memo:
      return dbengine::FieldType::memo;
    case FieldKind::chunks:
      return dbengine::FieldType::blob;
  }
  // Reached only by a value outside the cases above. With no default in the switch, a compiler can
  // warn when a kind is added without its type.
  return dbengine::FieldType::alpha;
}

// Returns a factory, so that one array can hold classes of different types behind the same
// signature. The record is built only when the factory is called, and the loop below keeps just
// one at a time.
template <class Rec>
std::function<std::unique_ptr<CTableRec>()> Make() {
  return [] { return std::make_unique<Rec>(); };
}

}  // namespace

// A member bound to the wrong field number reads and writes a neighbour's column; in the layout the
// definitions create, each binding must name a field of the member's type, and each field at most once.
TEST_F(EveryTable, EveryRecordClassBindsItsMembersToFieldsOfTheirType) {
  ASSERT_EQ(1, CreateEveryTable());
  const struct {
    const char* record_class;
    std::function<std::unique_ptr<CTableRec>()> make;
  } classes[] = {
      {"CKundeRec", Make<CKundeRec>()},       {"CVerzehrRec", Make<CVerzehrRec>()},
      {"CStddPlanRec", Make<CStddPlanRec>()}, {"CStddPosRec", Make<CStddPosRec>()},
      {"CBlsAendRec", Make<CBlsAendRec>()},   {"CSitzungRec", Make<CSitzungRec>()},
      {"CBlsKuRec", Make<CBlsKuRec>()},       {"CBlsMuRec", Make<CBlsMuRec>()},
      {"CBlsVuRec", Make<CBlsVuRec>()},       {"CBlsSrvlRec", Make<CBlsSrvlRec>()},
      {"CBlsAnmlRec", Make<CBlsAnmlRec>()},   {"CBlsUetrRec", Make<CBlsUetrRec>()},
      {"CBlsDensRec", Make<CBlsDensRec>()},   {"CZIndiKatRec", Make<CZIndiKatRec>()},
      {"CZIndiDatRec", Make<CZIndiDatRec>()}, {"CZIndUnitRec", Make<CZIndUnitRec>()},
      {"CZIndiSelRec", Make<CZIndiSelRec>()}, {"CZIndAUntRec", Make<CZIndAUntRec>()},
      {"CAnazusRec", Make<CAnazusRec>()},     {"CErgStoffRec", Make<CErgStoffRec>()},
      {"CErgVerzRec", Make<CErgVerzRec>()},   {"CBlsExtSRec", Make<CBlsExtSRec>()},
      {"CBlsExtIRec", Make<CBlsExtIRec>()},   {"CRezGrpRec", Make<CRezGrpRec>()},
      {"CRezRezRec", Make<CRezRezRec>()},     {"CRezZutRec", Make<CRezZutRec>()},
      {"CGrafikRec", Make<CGrafikRec>()},     {"CProviderRec", Make<CProviderRec>()},
      {"CKundeNutRec", Make<CKundeNutRec>()}, {"CArtenRec", Make<CArtenRec>()},
      {"CGruppenRec", Make<CGruppenRec>()},   {"CBlsKurzRec", Make<CBlsKurzRec>()},
      {"CBlsDatXRec", Make<CBlsDatXRec>()},
  };
  std::set<std::string> checked;
  for (const auto& c : classes) {
    SCOPED_TRACE(c.record_class);
    const std::unique_ptr<CTableRec> rec = c.make();
    ASSERT_TRUE(rec->IsOpen());
    const TableDefinition* definition = nullptr;
    // One side is a char pointer, so the other is made a string: the texts are compared, not the
    // addresses.
    for (const TableDefinition& d : EveryTableDefinition())
      if (c.record_class == std::string(d.record_class)) definition = &d;
    ASSERT_NE(nullptr, definition);
    const auto& fields = definition->def.fields;
    // Kept across all groups of the record, so a field bound in two different groups is found too.
    std::set<int> bound;
    for (const FieldGroup& group : rec->FieldGroups())
      for (const FieldBinding& binding : group.fields) {
        // Field numbers count from 1 and the vector from 0: binding 1 is fields[0]. Both bounds
        // are assertions because the next step indexes with the number.
        ASSERT_GE(binding.field, 1);
        ASSERT_LE(binding.field, static_cast<int>(fields.size()));
        const dbengine::FieldDesc& field = fields[binding.field - 1];
        EXPECT_EQ(field.type, TypeOf(binding.kind)) << "field " << binding.field << " " << field.name;
        EXPECT_TRUE(bound.insert(binding.field).second) << "field " << binding.field << " bound twice";
      }
    // A class without bindings would pass the loop above with nothing compared.
    EXPECT_FALSE(bound.empty());
    checked.insert(c.record_class);
  }
  // Every definition but the nutrient cache's, whose rows the cache writes itself, has its class here.
  for (const TableDefinition& d : EveryTableDefinition()) {
    // The opposite direction: a definition whose class is not in the array above fails here, so a
    // new table needs its line there.
    const std::string name = d.record_class;
    EXPECT_TRUE(name == "CLmCacheRec" || checked.count(name)) << name;
  }
}
