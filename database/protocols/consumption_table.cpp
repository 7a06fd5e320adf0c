/*
 * Reads and rebuilds a session's rows in the consumption table. RangeOnSession limits a cursor to
 * the session, and RewriteProtocol replaces everything in that range: it remembers the fields the
 * written values do not carry, deletes the rows, then fills and inserts each new one through the
 * same cursor inside one write unit. FillRow must run before the kept fields are given back,
 * because it blanks them. TakeRowValues is its reading counterpart, while the remaining helpers
 * find rows, form food keys and handle formulas and messages.
 */
#include "protocols/consumption_table.h"

#include <cstring>
#include <map>
#include <string>

#include "brunok/consumption.h"
#include "core/key_search.h"
#include "core/module_tag.h"
#include "core/write_unit.h"
#include "framework/ansi_literal.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "win/trace.h"

namespace {

constexpr LONG kOrderIndexText = 10600002;

// The separator keeps the columns apart: without it 1 and 23 would give the same text as 12 and 3.
std::string FoodColumnsText(const CVerzehrRec& row) {
  return (row.FKType + "|" + row.FKProvider + "|" + row.Art + "|" + row.Gruppe + "|" + row.Ident).str();
}

// What a rebuilt row of the same foodstuff keeps from the row it replaces: the fields the lists of
// values do not carry (field 22, and field 23 unless the values changed it).
struct KeptFields {
  CString text22;
  double wert23 = 0;
  BOOL wert23_blank = 1;

  void GiveTo(CVerzehrRec& row, const VerzehrDatenSatz* values) const {
    row.Text22 = text22;
    // A serving weight the caller changed is already in the row and must not be overwritten.
    if (values && values->ServingWeightChanged) return;
    row.Wert23 = wert23;
    row.m_wert23_blank = wert23_blank;
  }
};

// The kept fields of the session's rows by their foodstuff columns; the cursor stands on the range.
std::map<std::string, KeptFields> KeptFieldsOf(CVerzehrRec& rows) {
  std::map<std::string, KeptFields> kept;
  if (rows.IsEmpty()) return kept;
  // Two rows of the same food share one entry, and the later one read wins.
  for (BOOL more = rows.First(); more; more = rows.Next())
    kept[FoodColumnsText(rows)] = {rows.Text22, rows.Wert23, rows.m_wert23_blank};
  return kept;
}

}  // namespace

// The last column is passed twice, as lower and upper bound, with the columns before it fixed.
// Outside layout 2 the owner number alone limits the rows.
BOOL RangeOnSession(CVerzehrRec& rows, const ClientParts& session) {
  if (rows.GetLayoutMode() == 2)
    return rows.SetRange4(session.type.c_str(), session.provider.c_str(), session.number.c_str(),
                          session.session.c_str(), session.session.c_str());
  return rows.SetRange1(session.number.c_str(), session.number.c_str());
}

BOOL UseOrderIndex(CVerzehrRec& rows) { return rows.SwitchIndex(T(kOrderIndexText), nullptr); }

BOOL FindConsumptionRow(CVerzehrRec& rows, const ClientParts& session, const CFK& food) {
  return SeekRecordByFK(rows, rows.GetLayoutMode(), session.SessionKey(session.session), food);
}

CFK FoodKeyOf(const CVerzehrRec& row) {
  CFK key;
  // Art 2, Gruppe 0 and Ident 90014 join to 2090014.
  const CString ident = row.Art + row.Gruppe + row.Ident;
  key.SetPartsChecked(row.FKType.c_str(), row.FKProvider.c_str(), ident.c_str(), nullptr);
  return key;
}

void TakeRowValues(ConsumptionPosition& p, const CVerzehrRec& row) {
  p.Count = row.Menge2;
  p.Amount = row.Amount;
  p.Popularity = row.Code;
  p.Maximum = row.LimitA;
  p.MaximumBlank = row.m_blankA;
  p.Minimum = row.LimitB;
  p.MinimumBlank = row.m_blankB;
  p.Order = row.Position;
  p.MinimumFormula = row.FormulaB;
  p.MaximumFormula = row.FormulaA;
  p.NameNumber = row.NameNumber;
}

// RewriteProtocol reuses one record for all its inserts, so both branches assign the same fields;
// one left out would carry the previous row's value into this one.
void FillRow(CVerzehrRec& row, const ClientParts& session, const RowToWrite& what, SHORT order) {
  row.OwnerType = session.type;
  row.OwnerProvider = session.provider;
  row.OwnerNumber = session.number;
  row.OwnerSession = session.session;
  row.SetFoodKey(what.key);
  row.Position = order;
  row.Text22.Empty();
  row.Wert23 = 0;
  row.m_wert23_blank = 1;
  if (const VerzehrDatenSatz* v = what.values) {
    if (v->ServingWeightChanged) {
      row.Wert23 = v->ServingWeight;
      row.m_wert23_blank = 0;
    }
    row.Menge2 = v->Count;
    row.Amount = v->Amount;
    row.Code = static_cast<SHORT>(v->Popularity);
    row.LimitA = v->Maximum;
    row.m_blankA = v->MaximumBlank;
    row.LimitB = v->Minimum;
    row.m_blankB = v->MinimumBlank;
    // The buffer may be full without a closing NUL, so the length is bounded by its size.
    row.FormulaB = CString(v->MinimumFormula, static_cast<int>(strnlen(v->MinimumFormula, kVerzehrFormulaSize)));
    row.FormulaA = CString(v->MaximumFormula, static_cast<int>(strnlen(v->MaximumFormula, kVerzehrFormulaSize)));
    // A serving-list number travels as the unit number; stored as the serving it would be lost.
    row.SvlNumber = v->UnitNumber > kServingListBase ? v->UnitNumber : v->ServingNumber;
    row.NameNumber = v->NameNumber;
  } else {
    row.Menge2 = row.Amount = 0;
    row.Code = 3;
    row.LimitA = row.LimitB = 0;
    row.m_blankA = row.m_blankB = 1;
    row.FormulaB.Empty();
    row.FormulaA.Empty();
    row.SvlNumber = row.NameNumber = 0;
  }
}

BOOL RewriteProtocol(const ClientParts& session, const std::vector<RowToWrite>& rows, const std::vector<SHORT>& orders,
                     RewriteMessages messages) {
  CWriteUnit unit({kVerzehrTable});
  if (!unit.IsOpen()) return 0;
  CVerzehrRec table(1);
  if (!table.IsOpen() || !RangeOnSession(table, session)) {
    if (messages.range_failure) ShowProtocolMessage(messages.range_failure);
    return 0;
  }
  // Must be read before DeleteAll removes the rows it comes from.
  const std::map<std::string, KeptFields> kept = KeptFieldsOf(table);
  if (!table.DeleteAll()) return 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The orders may be fewer than the rows: a single order of 5 for three rows gives 5, 2, 3.
    FillRow(table, session, rows[i], i < orders.size() ? orders[i] : static_cast<SHORT>(i + 1));
    const auto found = kept.find(FoodColumnsText(table));
    if (found != kept.end()) found->second.GiveTo(table, rows[i].values);
    if (!table.Insert()) {
      if (messages.insert_failure) ShowProtocolMessage(messages.insert_failure);
      return 0;
    }
  }
  // The cursor is closed before the commit. The failing returns above skip Commit, which is what
  // keeps the old rows.
  table.Close();
  return unit.Commit();
}

void CopyFormula(char* to, const CString& formula, const CFK& food) {
  to[0] = '\0';
  // Strictly shorter, so that the closing NUL copied by the + 1 still fits.
  if (formula.GetLength() < kVerzehrFormulaSize) {
    std::memcpy(to, formula.c_str(), static_cast<std::size_t>(formula.GetLength()) + 1);
    return;
  }
  win::Trace(
      kBrunokModule,
      (CString("Formel länger als 15 Zeichen nicht übernommen: "_ansi) + food.GetLogText() + " " + formula).c_str());
}

void ShowProtocolMessage(const CString& text) { win::ShowMessageBox(0, text.c_str(), kBrunokModule, MB_OK); }

bool IsKeySet(const CFK& key) {
  const char type = key.GetTypeChar();
  // Index 14 is the fifteenth character; for types C and F the eleventh is tested.
  int last = 14;
  if (type == 'C' || type == 'F') last = 10;  // the versioned ident ends before the session number
  const char c = key.m_text[last];
  return c != '\0' && c != ' ';
}
