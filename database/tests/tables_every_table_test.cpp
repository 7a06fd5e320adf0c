#include <filesystem>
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

// The index of tables: id, file, the field count of the current layout. The three dBASE files of the
// food table are shipped, never created.
struct Expected {
  LONG id;
  const char* file;
  int fields;
};
constexpr Expected kIndex[] = {
    {10100000, "KUNDE.DB", 38},    {10100001, "VERZEHR.DB", 27},  {10100002, "STDDPLAN.DB", 4},
    {10100003, "STDD_POS.DB", 17}, {10100004, "BLS_AEND.DB", 13}, {10100005, "SITZUNG.DB", 45},
    {10100006, "BLS_KU.DB", 3},    {10100007, "BLS_MU.DB", 5},    {10100008, "BLS_VU.DB", 5},
    {10100009, "BLS-SRVL.DB", 8},  {10100010, "BLS-ANML.DB", 7},  {10100011, "BLS-UETR.DB", 6},
    {10100012, "BLS-DENS.DB", 6},  {10100015, "ZINDIKAT.DB", 3},  {10100016, "ZINDIDAT.DB", 7},
    {10100017, "ZINDUNIT.DB", 3},  {10100018, "ZINDISEL.DB", 5},  {10100019, "ZIndAUnt.DB", 2},
    {10102000, "ANAZUS.DB", 10},   {10102001, "ERGSTOFF.DB", 14}, {10102002, "ERGVERZ.DB", 18},
    {100000, "BLSEXTS.DB", 12},    {100001, "BLSEXTI.DB", 8},     {100002, "REZ_GRP.DB", 7},
    {100003, "REZ_REZ.DB", 14},    {100004, "REZ_ZUT.DB", 18},    {100005, "GRAFIK.DB", 6},
    {100006, "PROVIDER.DB", 3},    {102003, "LMCACHE.DB", 6},     {102006, "KUNDENUT.DB", 12},
    {103000, "ARTEN.DB", 7},       {103001, "GRUPPEN.DB", 8},     {103002, "BLSKURZ.DB", 7},
    {103006, "BLSDATX.DB", 2},
};

}  // namespace

TEST_F(EveryTable, ANewDataRootGetsEveryTableWithItsFieldCount) {
  ASSERT_EQ(1, CreateEveryTable());
  EXPECT_EQ(std::size(kIndex), EveryTableDefinition().size()) << "one definition per table of the index";
  for (const Expected& e : kIndex) {
    SCOPED_TRACE(e.file);
    const std::string path = records_test::HostPathOf(e.id);
    EXPECT_EQ(e.file, std::filesystem::path(path).filename().string());
    ASSERT_TRUE(std::filesystem::exists(path));
    CTableRec probe(e.id, 0);
    ASSERT_TRUE(probe.IsOpen());
    EXPECT_EQ(e.fields, probe.FieldCount());
    EXPECT_EQ(1, probe.IsEmpty());
  }
  for (LONG dbase : {103003, 103007, 103009})
    EXPECT_FALSE(std::filesystem::exists(records_test::HostPathOf(dbase))) << dbase;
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
