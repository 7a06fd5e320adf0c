#pragma once
// Consumption protocols for the protocol tests: the client tables and every lookup table of a read, a
// small food table, and rows written straight through the record class so that each test states its
// protocol as a list of foodstuffs.

#include <string>
#include <vector>

#include "brunok/consumption.h"
#include "clients_support.h"
#include "food_table_file.h"
#include "portion_fixture.h"
#include "protocols/consumption_table.h"
#include "records/food_extension_recs.h"
#include "records/recipe_recs.h"
#include "records/search_recs.h"
#include "records/unit_recs.h"

namespace protocols_test {

inline CFK Food(char type, const char* code, const char* provider = "A0") {
  CFK key;
  key.SetParts(type, provider, code, nullptr);
  return key;
}
inline CFK Bls(const char* code) { return Food('B', code, "LS"); }

using portion_fixture::SetFood;

class ProtocolTest : public clients_test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    for (LONG id :
         {103002, 100003, 100000, 10100011, 10100004, 10100009, 10100006, 10100007, 10100010, 10100002, 10100003})
      ASSERT_EQ(1, CreateTableFromDefinition(id, true)) << id;
    WriteFoodTable({{"B101001", "Weizenmehl", "100"}, {"B102002", "Vollmilch", "200"}});
    AddClient(client_, "Muster", "Anna", "Frau");
    AddSession(client_, "0001", "Erste");
  }

  static void WriteFoodTable(const std::vector<std::vector<std::string>>& foods) {
    std::vector<std::vector<std::string>> rows;
    for (const auto& food : foods) {
      std::vector<std::string> row(food_table_test::kFoodTableFields);
      row[0] = food[0];
      row[1] = "B";
      row[2] = row[3] = food[1];
      row[4] = food[2];
      rows.push_back(row);
    }
    food_table_test::WriteDbase(records_test::HostPathOf(103003), food_table_test::FoodTableFields(), rows);
  }

  // A row of the session; amount and order as given, everything else at a new row's defaults.
  void AddRow(const CFK& food, int order, double amount = 100, LONG serving = 0, LONG name_number = 0) const {
    CVerzehrRec row(1);
    VerzehrDatenSatz values;
    values.Amount = amount;
    values.MinimumBlank = values.MaximumBlank = 1;
    values.ServingNumber = serving;
    values.NameNumber = name_number;
    FillRow(row, session_, {food, &values}, static_cast<SHORT>(order));
    row.SvlNumber = serving;
    ASSERT_EQ(1, row.Insert());
  }

  // The session's rows in their order: the ident of each, and its order number.
  std::vector<std::pair<std::string, int>> Rows() const {
    std::vector<std::pair<std::string, int>> rows;
    CVerzehrRec table(0);
    if (!UseOrderIndex(table) || !RangeOnSession(table, session_) || !table.First()) return rows;
    do {
      rows.emplace_back((table.Art + table.Gruppe + table.Ident).c_str(), table.Position);
    } while (table.Next());
    return rows;
  }
  std::vector<std::string> Idents() const {
    std::vector<std::string> idents;
    for (const auto& [ident, order] : Rows()) idents.push_back(ident);
    return idents;
  }

  // Refuses the insert of the row that gets the order number.
  static void RefuseInsertOfOrder(int order) {
    RefuseWrites(kVerzehrTable, "INSERT", "ROW.f15 = " + std::to_string(order));
  }

  const CFK client_ = clients_test::Key('C', "A0", "00000001");
  const CFK key_ = clients_test::Key('C', "A0", "00000001", "0001");
  const ClientParts session_ = ClientParts::Of(key_);
};

}  // namespace protocols_test
