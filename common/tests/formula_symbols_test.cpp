/*
 * Pins how formulas find their symbols: step tables that turn an argument into a value, a source
 * that hands out named values and tables, a set that sorts its tables by name, and a table of
 * formula entries with dotted names. Rows go into a table, named tables move as one list into the
 * source, and a formula reaches them through a T_ name. Indexes refer to the sorted list, so
 * several tests check when that sort runs.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "common/arrays/text_ptr_array.h"
#include "common/formula/evaluating_symbol_table.h"
#include "common/formula/formula.h"
#include "common/formula/symbol_source.h"

namespace {

CValueTable MakeTable(int mode, std::initializer_list<std::pair<double, double>> rows) {
  CValueTable table(mode);
  for (const auto& [argument, value] : rows) table.AddRow(argument, value);
  return table;
}

TEST(ValueTableTest, FromAndTillTablesLookUpTheirSteps) {
  struct Case {
    int mode;
    double argument;
    double value;
  };
  const Case cases[] = {{kValueTableFrom, 5, 1},  {kValueTableFrom, 10, 1}, {kValueTableFrom, 15, 2},
                        {kValueTableFrom, 25, 3}, {kValueTableFrom, -5, 1}, {kValueTableTill, 5, 2},
                        {kValueTableTill, 10, 3}, {kValueTableTill, 25, 3}, {kValueTableTill, -5, 1}};
  // With rows at 0, 10 and 20, FROM takes the last row strictly below the argument, so 10 still
  // gives 1 and 15 gives 2. TILL takes the first row strictly above it, so 10 already gives 3.
  // Beyond the ends the nearest row answers. Reversed rows must give the same results.
  for (const Case& c : cases) {
    CValueTable ascending = MakeTable(c.mode, {{0, 1}, {10, 2}, {20, 3}});
    CValueTable descending = MakeTable(c.mode, {{20, 3}, {10, 2}, {0, 1}});
    EXPECT_EQ(ascending.GetValueAt(c.argument), c.value) << c.mode << " at " << c.argument;
    EXPECT_EQ(descending.GetValueAt(c.argument), c.value) << c.mode << " at " << c.argument;
  }
  CValueTable empty(kValueTableFrom);
  EXPECT_EQ(empty.GetValueAt(3), 0);
}

TEST(ValueTableTest, SortingMergesRunsOfEqualValues) {
  // In a FROM table a run of equal values keeps its lowest argument, where the step starts, so the
  // row at 0 stays. In a TILL table the argument ends the step, so the row at 10 stays.
  CValueTable from = MakeTable(kValueTableFrom, {{10, 1}, {0, 1}, {20, 2}});
  from.Sort();
  EXPECT_EQ(from.Rows(), (std::vector<std::pair<double, double>>{{0, 1}, {20, 2}}));
  CValueTable till = MakeTable(kValueTableTill, {{0, 1}, {10, 1}, {20, 2}});
  till.Sort();
  EXPECT_EQ(till.Rows(), (std::vector<std::pair<double, double>>{{10, 1}, {20, 2}}));
}

TEST(ValueTableTest, DumpsListTheTablesAndRespectTheBuffer) {
  CValueTable table = MakeTable(kValueTableTill, {{0.5, 2}, {10, 2.25}});
  table.SetName("ALTER");
  EXPECT_EQ(table.DumpText(), "TABLE ALTER TILL\n0.5\t2\n10\t2.25\nEND TABLE\n");
  char small[9];
  std::memset(small, 'x', sizeof small);
  // A size of 9 leaves even the first byte alone, while 12 holds the 11 characters of TABLE ALTER
  // and the terminator.
  table.Dump(small, 9);
  EXPECT_EQ(small[0], 'x');
  char cut[12];
  EXPECT_STREQ(table.Dump(cut, 12), "TABLE ALTER");

  CSymbolSource symbols;
  EXPECT_EQ(symbols.DumpTablesText(), "\nKeine Wertetabellen vorhanden!");
  CValueTableList tables;
  tables.push_back(std::make_unique<CValueTable>(table));
  tables.push_back(std::make_unique<CValueTable>(kValueTableFrom));
  symbols.SetTables(std::move(tables));
  EXPECT_EQ(symbols.DumpTablesText(),
            "\n------ begin of tables ------\nTABLE ALTER TILL\n0.5\t2\n10\t2.25\nEND TABLE\n"
            "--------------------\nTABLE <unnamed> FROM\nEND TABLE\n------ end of tables ------");
}

TEST(SymbolSourceTest, FormulasReadNamedValuesAndTables) {
  CSymbolSource symbols;
  symbols.Values().Set("WEIGHT", 70);
  symbols.Values().Set("WEIGHT", 80);
  EXPECT_EQ(symbols.GetVariable("weight"), 0);  // names compare exactly
  CValueTableList tables;
  for (const char* name : {"PAL", "ALTER"}) {
    tables.push_back(std::make_unique<CValueTable>(MakeTable(kValueTableFrom, {{0, 1}, {18, 2}})));
    tables.back()->SetName(name);
  }
  symbols.SetTables(std::move(tables));
  // PAL went in first, yet ALTER has index 0, because the look-up sorts by name. An unknown name
  // gives -1; a null name, or a source without tables, gives -2.
  EXPECT_EQ(symbols.FindTableIndex("ALTER"), 0);
  EXPECT_EQ(symbols.FindTableIndex("KEINE"), -1);
  EXPECT_EQ(symbols.FindTableIndex(nullptr), -2);
  // The formula upper-cases its names, so weight finds WEIGHT with its second value, 80; 30 lies
  // above the row at 18, which adds 2.
  EXPECT_DOUBLE_EQ(CTextFormula("weight + T_alter(30)").Evaluate(symbols), 82);
  EXPECT_DOUBLE_EQ(CTextFormula("T_NONE(30)").Evaluate(symbols), 0);
  CValueTableList detached = symbols.DetachTables();
  EXPECT_EQ(detached.size(), 2u);
  EXPECT_EQ(symbols.FindTableIndex("ALTER"), -2);
}

std::unique_ptr<CValueTableList> NamedTables(std::initializer_list<const char*> names) {
  auto list = std::make_unique<CValueTableList>();
  for (const char* name : names) {
    list->push_back(std::make_unique<CValueTable>(MakeTable(kValueTableFrom, {{0, 1}})));
    list->back()->SetName(name);
  }
  return list;
}

CString Names(const CValueTableSet& set) {
  CString names;
  for (const auto& table : *set.List()) names += *table->Name() + " ";
  return names;
}

TEST(ValueTableSetTest, SortsOnceAndAgainAfterAReset) {
  CValueTableSet set;
  set.SortOnce();
  EXPECT_FALSE(set.IsSorted()) << "no list, nothing to sort";
  set.Reset(NamedTables({"PAL", "ALTER"}));
  EXPECT_FALSE(set.IsSorted());
  set.SortOnce();
  EXPECT_TRUE(set.IsSorted());
  EXPECT_EQ(Names(set), "ALTER PAL ");
  // This table bypasses Reset, so the sorted mark stays set and AAA remains at the end.
  set.List()->push_back(std::make_unique<CValueTable>(MakeTable(kValueTableFrom, {})));
  set.List()->back()->SetName("AAA");
  set.SortOnce();
  EXPECT_EQ(Names(set), "ALTER PAL AAA ") << "later calls do nothing";
  set.Reset(NamedTables({"ZE", "B"}));
  EXPECT_FALSE(set.IsSorted());
  set.SortOnce();
  EXPECT_EQ(Names(set), "B ZE ");
  set.Reset(nullptr);
  EXPECT_EQ(set.List(), nullptr);
}

TEST(ValueTableSetTest, ResetWithItsOwnListKeepsTheTables) {
  CValueTableSet set;
  set.Reset(NamedTables({"PAL", "ALTER"}));
  set.SortOnce();
  CValueTableList* own = set.List();
  // The temporary pointer claims a list the set already owns. Reset has to notice this and keep
  // the list and its sorted mark; deleting the old list first would leave the set with freed
  // memory.
  set.Reset(std::unique_ptr<CValueTableList>(own));
  ASSERT_EQ(set.List(), own);
  EXPECT_TRUE(set.IsSorted());
  EXPECT_EQ(Names(set), "ALTER PAL ");
}

TEST(SymbolSourceTest, TheFirstLookUpAfterNewTablesSortsThem) {
  CSymbolSource symbols;
  EXPECT_EQ(symbols.GetVariable("NIRGENDS"), 0);
  // The look-up above ran without tables and must not use up the sort: PAL still ends up behind
  // ALTER. The second list is sorted afresh into B, M, ZE.
  symbols.SetTables(std::move(*NamedTables({"PAL", "ALTER"})));
  EXPECT_EQ(symbols.FindTableIndex("PAL"), 1);
  symbols.SetTables(std::move(*NamedTables({"ZE", "B", "M"})));
  EXPECT_EQ(symbols.FindTableIndex("ZE"), 2);
  EXPECT_EQ(symbols.FindTableIndex("B"), 0);
}

TEST(TextPtrArrayTest, RemoveAllFreesTextsAndStorage) {
  CTextPtrArray texts;
  for (const char* text : {"0100", "0200", "F182"}) texts.Add(text);
  EXPECT_EQ(texts.GetAt(2), "F182");
  texts.RemoveAll();
  EXPECT_EQ(texts.GetCount(), 0);
  EXPECT_EQ(texts.GetCapacity(), 0);
}

TEST(EvaluatingSymbolTableTest, NamedEntriesReplaceTheMainEntryAndTheOtherWayRound) {
  CEvaluatingSymbolTable table;
  table.AddEntry("X", "1+1", 0);
  // Adding a named entry drops the main entry X, so X.B finds neither text nor value. Y has only a
  // main entry, and Y.A falls back to it.
  table.AddEntry("X.A", "", 3);
  EXPECT_EQ(table.GetEntry("X.A").value, 3);
  EXPECT_TRUE(table.GetEntry("X.B").text.IsEmpty());
  EXPECT_EQ(table.GetEntry("X.B").value, 0);
  table.AddEntry("Y", "2*2", 0);
  EXPECT_EQ(table.GetEntry("Y.A").text, "2*2");
  EXPECT_EQ(table.Remove("X.A"), 1);
  EXPECT_EQ(table.Remove("X.A"), 0);
  EXPECT_EQ(table.Remove("Y"), 1);
  EXPECT_EQ(table.Remove("Z"), 0);
  CString base, suffix;
  EXPECT_EQ(CEvaluatingSymbolTable::SplitName("A.B.C", base, suffix), 1);
  EXPECT_EQ(base, "A");
  EXPECT_EQ(suffix, "C");
}

TEST(EvaluatingSymbolTableTest, ListAllSortsTheLinesOfEverySet) {
  CEvaluatingSymbolTable table;
  table.AddEntry("B", "", 2);
  table.AddEntry("A", "1+1", 0);
  EXPECT_EQ(table.ListAll(), "A:\t1+1=2.00000000\nB:\t2.00000000\n");
  // Entries come out sorted by name, whatever the order they went in. A text is evaluated for the
  // listing, and one that fails to parse shows the word for its status in place of a value.
  table.AddEntry("C.Y", "1+", 0);
  table.AddEntry("C.X", "(1", 0);
  table.AddEntry("D", "3 # 4", 0);
  EXPECT_EQ(table.ListAll(),
            "A:\t1+1=2.00000000\nB:\t2.00000000\nC.X:\tMISMATCH_PAREN\nC.Y:\tINVALID\nD:\tINVALID_TOKEN\n");
  EXPECT_EQ(table.ListAll(), table.ListAll());
}

}  // namespace
