// Single positions of a standard protocol changed in place: a line moved by places, its min/max formulas
// or its serving and name numbers set, and a food's changed name or portion recorded for every protocol.
// A move is one unit of work, so a failed write leaves every order number as it was.

#include <cstdlib>
#include <string>
#include <vector>

#include "brunok/protocols.h"
#include "core/module_tag.h"
#include "core/write_unit.h"
#include "protocols/bls_change.h"
#include "protocols/standard_table.h"
#include "records/food_extension_recs.h"
#include "win/export_guard.h"

namespace {

BOOL FindOrder(CStddPosRec& rows, const ProtocolParts& protocol, SHORT order) {
  if (rows.GetLayoutMode() == 2)
    return rows.FindKey4(protocol.type.c_str(), protocol.provider.c_str(), protocol.name.c_str(), &order);
  return rows.FindKey2(protocol.name.c_str(), &order);
}

BOOL Renumber(CStddPosRec& rows, const ProtocolParts& protocol, SHORT from, SHORT to) {
  if (!FindOrder(rows, protocol, from)) return 0;
  rows.Position = to;
  return rows.Modify();
}

// The moving row leaves its number to its first neighbour, each passed row takes the number of the one
// before it, and the moving row the number of the last one passed. The order number is part of the
// primary key, so the rows are renumbered by key, each into the number just freed.
LONG Verschieben(const CFK& protocol_key, const CFK& food, LONG down, LONG places) {
  const ProtocolParts protocol = ProtocolParts::Of(protocol_key);
  CWriteUnit unit({kStddPosTable});
  if (!unit.IsOpen()) return 0;
  {
    CStddPosRec rows(1);
    if (!rows.IsOpen() || rows.IsEmpty() || !UsePlanFoodIndex(rows) || !FindFood(rows, protocol, food)) return 0;
    const SHORT moving = rows.Position;
    if (!UsePrimaryIndex(rows) || !RangeOnProtocol(rows, protocol) || !rows.First()) return 0;
    std::vector<SHORT> orders;
    do {
      orders.push_back(rows.Position);
    } while (rows.Next());
    std::size_t at = 0;
    while (at < orders.size() && orders[at] != moving) ++at;
    if (at == orders.size()) return 0;
    const int step = down ? 1 : -1;
    const auto inside = [&](long i) { return i >= 0 && i < static_cast<long>(orders.size()); };
    long next = static_cast<long>(at) + step;
    if (!inside(next)) return 0;
    if (!Renumber(rows, protocol, moving, 0)) return 0;
    SHORT carried = moving;
    for (LONG passed = 1; inside(next); ++passed, next += step) {
      if (!Renumber(rows, protocol, orders[static_cast<std::size_t>(next)], carried)) return 0;
      carried = orders[static_cast<std::size_t>(next)];
      if (places > 0 && passed == places) break;
    }
    if (carried != 0 && !Renumber(rows, protocol, 0, carried)) return 0;
  }
  return unit.Commit();
}

// The food's position ready to be changed; 1 without writing when the protocol or the food is missing.
template <typename Change>
LONG ChangePosition(const CFK& protocol_key, const CFK& food, Change change) {
  const ProtocolParts protocol = ProtocolParts::Of(protocol_key);
  {
    CStddPlanRec plans(0);
    if (!plans.IsOpen() || !FindProtocol(plans, protocol)) return 1;
  }
  CStddPosRec rows(1);
  if (!rows.IsOpen() || !UsePlanFoodIndex(rows) || !FindFood(rows, protocol, food)) return 1;
  change(rows);
  return rows.Modify();
}

LONG ModifyMaxMinFormel(const CFK& protocol, const CFK& food, const char* min_formula, const char* max_formula) {
  const CString min_text = min_formula ? min_formula : "", max_text = max_formula ? max_formula : "";
  // The column holds 15 characters: a longer formula would be cut, which changes what it means.
  if (min_text.GetLength() > kStddFormulaLength || max_text.GetLength() > kStddFormulaLength) return 0;
  return ChangePosition(protocol, food, [&](CStddPosRec& row) {
    row.FormulaB = min_text;
    row.FormulaA = max_text;
  });
}

LONG ModifySVLBezNum(const CFK& protocol, const CFK& food, LONG serving, LONG name_number) {
  return ChangePosition(protocol, food, [&](CStddPosRec& row) {
    row.SvlNumber = serving;
    row.NameNumber = name_number;
  });
}

// The number at the start of the text; "," and "." both stand for the decimal character, so that a portion
// typed either way keeps its decimals.
double DecimalValue(const char* text) {
  std::string number;
  const char* c = text ? text : "";
  if (*c == '-' || *c == '+') number += *c++;
  bool point = false;
  for (; *c; ++c) {
    if (*c >= '0' && *c <= '9') {
      number += *c;
    } else if ((*c == ',' || *c == '.') && !point) {
      number += '.';
      point = true;
    } else {
      break;
    }
  }
  return std::strtod(number.c_str(), nullptr);
}

constexpr LONG kStoreName = 0x02;
constexpr LONG kStorePortion = 0x08;
constexpr LONG kNameInForce = 0x40;
constexpr LONG kPortionInForce = 0x100;

LONG EditBLSAend(const CFK& food, LONG mask, const char* name, const char* portion) {
  CBlsAendRec change(1);
  if (!change.IsOpen()) return 0;
  const bool exists = FindOrPrepareChange(change, food);
  if (mask & kStoreName) change.UserName = name ? name : "";
  if (mask & kStorePortion) change.PortionAmount = DecimalValue(portion);
  change.NameChanged = (mask & kNameInForce) ? 1 : 0;
  change.PortionChanged = (mask & kPortionInForce) ? 1 : 0;
  return exists ? change.Modify() : change.Insert();
}

}  // namespace

BRUNOK_API LONG KLVerschieben(const CFK* protocol, const CFK* food, LONG down, LONG places) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0},
                          [&] { return protocol && food ? Verschieben(*protocol, *food, down, places) : 0; });
}

BRUNOK_API LONG KLModifyMaxMinFormel(const CFK* protocol, const CFK* food, const char* min_formula,
                                     const char* max_formula) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    return protocol && food ? ModifyMaxMinFormel(*protocol, *food, min_formula, max_formula) : 1;
  });
}

BRUNOK_API LONG KLModifySVLBezNum(const CFK* protocol, const CFK* food, LONG serving, LONG name_number) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    return protocol && food ? ModifySVLBezNum(*protocol, *food, serving, name_number) : 1;
  });
}

BRUNOK_API LONG KLEditBLSAend(const CFK* food, LONG mask, const char* name, LONG, const char* portion, LONG, LONG) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0},
                          [&]() -> LONG { return food ? EditBLSAend(*food, mask, name, portion) : 0; });
}
