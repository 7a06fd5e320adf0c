/*
 * Builds small dBASE files in place of the food table and reads them through three read views. The
 * main view picks a name by language, strips its filler, unpacks the flag texts and gives numeric
 * access to fields selected by name. The files have to be written before a view is opened. The two
 * files with few columns show the difference between a missing field that makes reading fail and
 * one that is left empty.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "food_table_file.h"
#include "records/food_table_views.h"
#include "records_support.h"

namespace {

void WriteFoodTable(const std::string& path, const std::vector<std::vector<std::string>>& rows) {
  food_table_test::WriteDbase(path, food_table_test::FoodTableFields(), rows);
}

std::vector<std::string> Row(const std::string& code, const std::string& name_de, const std::string& name_other,
                             const std::string& gp, const std::string& contains, const std::string& traces) {
  // Indexes are one below the field numbers: 192 is field 193 with the contains text and 196 is
  // field 197 with the traces text. Entries not set here stay empty.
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
  // A new set already holds its selector bits, so OR keeps them and 0x100 reads back as 0x101.
  flags.m_contains[0] |= 0x100;
  flags.m_traces[2] |= 0x40000000;
  // The rows below take the texts, which do not follow the words until this call.
  flags.UpdateTexts();
  WriteFoodTable(records_test::HostPathOf(103003), {Row("B601011", "Apfel ##  ", "Apple #", "150.0",
                                                        flags.m_contains_text.c_str(), flags.m_traces_text.c_str()),
                                                    Row("B602000", " Birne#", " Pear", "", "", "")});
  // The expected name depends on the language of the program's texts, so the test passes in either
  // one.
  const bool german = T(5000000)[0] == 'G';
  CBlsDatRec rec;
  ASSERT_TRUE(rec.IsOpen());
  const char* names[] = {"GP"};
  // Fields are chosen before the first row is read, and their values are then fetched by position
  // in this list: GP is 0.
  ASSERT_EQ(1, rec.SelectDataFields(1, names));
  ASSERT_EQ(1, rec.First());
  EXPECT_EQ(CString("B601011"), rec.Code);
  // Trailing blanks and # signs are removed together, so "Apfel ##  " becomes "Apfel".
  EXPECT_EQ(german ? CString("Apfel") : CString("Apple"), rec.Name);
  EXPECT_EQ(0x101u, rec.Flags.m_contains[0]);
  EXPECT_EQ(0x40000004u, rec.Flags.m_traces[2]);
  EXPECT_EQ(8u, rec.Flags.m_traces[3]);
  EXPECT_FALSE(rec.Flags.AllergensNotKnown());
  EXPECT_DOUBLE_EQ(150.0, rec.GetDataFieldValue(0));
  ASSERT_EQ(1, rec.Next());
  EXPECT_EQ(german ? CString(" Birne") : CString(" Pear"), rec.Name) << "leading blanks stay";
  EXPECT_EQ(1u, rec.Flags.m_contains[0]) << "blank flag texts are the empty set, not the row before";
  EXPECT_EQ(4u, rec.Flags.m_traces[2]);
  EXPECT_TRUE(rec.Flags.AllergensNotKnown()) << "a food without an allergen text has none recorded";
  EXPECT_EQ(0, rec.Insert()) << "the view writes nothing";

  CBlsDatVersionRec version;
  ASSERT_EQ(1, version.First());
  EXPECT_EQ(CString("B601011"), version.Code);
}

TEST_F(FoodTableView, AFileWithoutTheFlagColumnsCannotBeRead) {
  // A file of four fields: the view stops at field 193.
  food_table_test::WriteDbase(records_test::HostPathOf(103003),
                              {{"SBLS", 'C', 7}, {"TYP", 'C', 2}, {"ST", 'C', 20}, {"STE", 'C', 20}},
                              {{"B601011", "B", "Apfel", "Apple"}});
  CBlsDatRec rec;
  // Opening succeeds even with too few columns; the lack shows when the first row is read.
  ASSERT_TRUE(rec.IsOpen());
  EXPECT_EQ(0, rec.First());
}

TEST_F(FoodTableView, TheRelatedCodesAreReadFromAFileWithoutTheVersionField) {
  std::vector<food_table_test::DbfField> fields;
  // Ten text fields F1 to F10, filled by position: the fifth and eighth values of the row are the
  // ones expected as related codes.
  for (int n = 1; n <= 10; ++n) fields.push_back({"F" + std::to_string(n), 'C', 8});
  food_table_test::WriteDbase(records_test::HostPathOf(103003), fields,
                              {{"X601011", "B", "Mix", "Mix", "B601011", "", "", "B602000", "", ""}});
  CBlsDatAltRec rec;
  ASSERT_TRUE(rec.IsOpen());
  ASSERT_EQ(1, rec.First());
  EXPECT_EQ(CString("B601011"), rec.Related5);
  EXPECT_EQ(CString("B602000"), rec.Related8);
  // The missing version field leaves its text empty and does not make First() fail.
  EXPECT_TRUE(rec.VersionText.IsEmpty());
}
