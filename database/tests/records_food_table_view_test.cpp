#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "food_table_file.h"
#include "records/food_table_views.h"
#include "records_support.h"

namespace {

using food_table_test::DbfField;
using food_table_test::Little;

void WriteFoodTable(const std::string& path, const std::vector<std::vector<std::string>>& rows) {
  food_table_test::WriteDbase(path, food_table_test::FoodTableFields(), rows);
}

std::vector<std::string> Row(const std::string& code, const std::string& name_de, const std::string& name_other,
                             const std::string& gp, const std::string& contains, const std::string& traces) {
  std::vector<std::string> row(197);
  row[0] = code;
  row[1] = "B";
  row[2] = name_de;
  row[3] = name_other;
  row[4] = gp;
  row[192] = contains;
  row[196] = traces;
  return row;
}

class FoodTableView : public records_test::RecordTest {};

}  // namespace

TEST_F(FoodTableView, ReadsTrimmedNamesFlagsAndSelectedFieldsFromTheDbaseFile) {
  CAlFlags flags;
  flags.m_contains[0] |= 0x100;
  flags.m_traces[2] |= 0x40000000;
  flags.UpdateTexts();
  WriteFoodTable(records_test::HostPathOf(103003), {Row("B601011", "Apfel ##  ", "Apple #", "150.0",
                                                        flags.m_contains_text.c_str(), flags.m_traces_text.c_str()),
                                                    Row("B602000", " Birne#", " Pear", "", "", "")});
  const bool german = T(5000000)[0] == 'G';
  CBlsDatRec rec;
  ASSERT_TRUE(rec.IsOpen());
  const char* names[] = {"GP"};
  ASSERT_EQ(1, rec.SelectDataFields(1, names));
  ASSERT_EQ(1, rec.First());
  EXPECT_EQ(CString("B601011"), rec.Code);
  EXPECT_EQ(german ? CString("Apfel") : CString("Apple"), rec.Name);
  EXPECT_EQ(0x101u, rec.Flags.m_contains[0]);
  EXPECT_EQ(0x40000004u, rec.Flags.m_traces[2]);
  EXPECT_EQ(8u, rec.Flags.m_traces[3]);
  EXPECT_DOUBLE_EQ(150.0, rec.GetDataFieldValue(0));
  ASSERT_EQ(1, rec.Next());
  EXPECT_EQ(german ? CString(" Birne") : CString(" Pear"), rec.Name) << "leading blanks stay";
  EXPECT_EQ(1u, rec.Flags.m_contains[0]) << "blank flag texts are the empty set, not the row before";
  EXPECT_EQ(4u, rec.Flags.m_traces[2]);
  EXPECT_EQ(0, rec.Insert()) << "the view writes nothing";

  CBlsDatVersionRec version;
  ASSERT_EQ(1, version.First());
  EXPECT_EQ(CString("B601011"), version.Code);
}

TEST_F(FoodTableView, AFileWithoutTheFlagColumnsCannotBeRead) {
  std::vector<std::vector<std::string>> rows = {Row("B601011", "Apfel", "Apple", "1", "", "")};
  WriteFoodTable(records_test::HostPathOf(103003), rows);
  // Cut the file to a shape of four fields: the view stops at field 193.
  const std::string path = records_test::HostPathOf(103003);
  std::string out("\x03\x7A\x01\x01", 4);
  Little(out, 1, 4);
  Little(out, 32 + 32 * 4 + 1, 2);
  Little(out, 1 + 7 + 2 + 20 + 20, 2);
  out += std::string(20, '\0');
  for (const DbfField& f :
       {DbfField{"SBLS", 'C', 7}, DbfField{"TYP", 'C', 2}, DbfField{"ST", 'C', 20}, DbfField{"STE", 'C', 20}}) {
    std::string name = f.name;
    name.resize(11, '\0');
    out += name;
    out.push_back(f.type);
    out += std::string(4, '\0');
    out.push_back(static_cast<char>(f.length));
    out += std::string(15, '\0');
  }
  out += "\x0D B601011B Apfel               Apple               \x1A";
  std::ofstream(path, std::ios::binary | std::ios::trunc) << out;
  CBlsDatRec rec;
  ASSERT_TRUE(rec.IsOpen());
  EXPECT_EQ(0, rec.First());
}
