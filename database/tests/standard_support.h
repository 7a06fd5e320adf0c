#pragma once
// Standard protocols for the standard protocol tests: protocol and position rows written straight through
// the record classes, foods named by a letter, and the positions read back in order.

#include <string>
#include <utility>
#include <vector>

#include "protocols/standard_table.h"
#include "protocols_support.h"
#include "records/food_extension_recs.h"
#include "records/protocol_recs.h"
#include "records/unit_recs.h"

namespace standard_test {

// A food of the food table by its columns; idents of 3 and 5 characters mix.
struct Columns {
  const char* type = "B";
  const char* provider = "LS";
  const char* art = "B";
  const char* gruppe = "1";
  const char* ident = "00001";
  CFK Key() const { return KeyOfRow(type, provider, art, gruppe, ident); }
};

class StandardTest : public protocols_test::ProtocolTest {
 protected:
  void SetUp() override {
    ProtocolTest::SetUp();
    AddPlan("S", "A0", "WOCHE", "Eine Woche");
    protocol_.SetParts('S', "A0", "WOCHE", nullptr);
  }

  static void AddPlan(const char* type, const char* provider, const char* name, const char* description = "") {
    CStddPlanRec row(1);
    row.FKType = type;
    row.FKProvider = provider;
    row.Ident = name;
    row.Text4 = description;
    ASSERT_EQ(1, row.Insert());
  }

  static void AddPosition(const CFK& protocol, int order, const Columns& food, const char* min_formula = "",
                          const char* max_formula = "", LONG serving = 0, LONG name_number = 0) {
    CStddPosRec row(1);
    SetProtocolColumns(row, ProtocolParts::Of(protocol));
    row.Position = static_cast<SHORT>(order);
    row.FKType = food.type;
    row.FKProvider = food.provider;
    row.Art = food.art;
    row.Gruppe = food.gruppe;
    row.Ident = food.ident;
    row.FormulaB = min_formula;
    row.FormulaA = max_formula;
    row.SvlNumber = serving;
    row.NameNumber = name_number;
    ASSERT_EQ(1, row.Insert());
  }
  void AddPosition(int order, const Columns& food, const char* min_formula = "", const char* max_formula = "",
                   LONG serving = 0, LONG name_number = 0) const {
    AddPosition(protocol_, order, food, min_formula, max_formula, serving, name_number);
  }

  // The protocol's positions in order: the food's Art + Gruppe + Ident and the order number.
  static std::vector<std::pair<std::string, int>> Positions(const CFK& protocol) {
    std::vector<std::pair<std::string, int>> rows;
    CStddPosRec table(0);
    if (!RangeOnProtocol(table, ProtocolParts::Of(protocol)) || table.IsEmpty() || !table.First()) return rows;
    do {
      rows.emplace_back((table.Art + table.Gruppe + table.Ident).c_str(), table.Position);
    } while (table.Next());
    return rows;
  }
  std::vector<std::pair<std::string, int>> Positions() const { return Positions(protocol_); }

  CFK protocol_;
};

}  // namespace standard_test
