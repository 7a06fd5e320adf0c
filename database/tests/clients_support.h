#pragma once
// Clients for the client tests: the five tables kept per client made from their definitions, rows
// written through the record classes, rows counted per client, and failures injected into the table
// files (a trigger that refuses a write) to show that an operation then changes nothing.

#include <string>

#include "records/client_key.h"
#include "records/client_recs.h"
#include "records/indicator_recs.h"
#include "records/protocol_recs.h"
#include "records_support.h"
#include "refused_writes.h"
#include "tables/table_definitions.h"

namespace clients_test {

inline SHORT SexOf(const CFK& key) { return key.GetTypeChar() == 'F' ? 2 : 0; }

inline CFK Key(char type, const char* provider, const char* number, const char* session = "    ") {
  CFK key;
  key.SetParts(type, provider, number, session);
  return key;
}

// The measured-value catalogue: a category, a unit, and a unit allowed for a category.
inline void AddIndicatorCategory(const char* code, const char* abbreviation, const char* name) {
  CZIndiKatRec row(1);
  row.Kategorie = code;
  row.Name = abbreviation;
  row.Text3 = name;
  ASSERT_EQ(1, row.Insert()) << code;
}

inline void AddIndicatorUnit(LONG id, const char* name) {
  CZIndUnitRec row(1);
  row.UnitId = id;
  row.Singular = name;
  ASSERT_EQ(1, row.Insert()) << id;
}

inline void AllowIndicatorUnit(const char* category, LONG unit) {
  CZIndAUntRec row(1);
  row.Category = category;
  row.UnitId = unit;
  ASSERT_EQ(1, row.Insert()) << category << " " << unit;
}

class ClientTest : public records_test::RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    for (LONG id : {kKundeTable, kSitzungTable, kVerzehrTable, kZIndiSelTable, kZIndiDatTable})
      ASSERT_EQ(1, CreateTableFromDefinition(id, true)) << id;
  }

  static void AddClient(const CFK& key, const char* surname, const char* first_name = "", const char* salutation = "") {
    const ClientParts p = ClientParts::Of(key);
    CKundeRec row(1);
    row.InitNew(p.type, p.provider, p.number);
    row.Name = surname;
    row.Vorname = first_name;
    row.Anrede = salutation;
    row.Sex = SexOf(key);
    ASSERT_EQ(1, row.Insert());
  }

  static void AddSession(const CFK& client, const char* session, const char* title, const char* plan_name = "") {
    const ClientParts p = ClientParts::Of(client);
    CSitzungRec row(1);
    row.InitNew(p.SessionKey(session));
    row.Text6 = title;
    row.Planname = plan_name;
    row.Diet = "Gruppe 3";
    row.Wert24 = SexOf(client);
    ASSERT_EQ(1, row.Insert());
  }

  static void AddConsumption(const CFK& client, const char* session, int position) {
    AddConsumptionOf(client, session, ("B10" + std::to_string(1000 + position)).c_str(), 10.0 * position, position,
                     "frei");
  }
  // A row of the BLS food with the code, its grams and its place in the protocol.
  static void AddConsumptionOf(const CFK& client, const char* session, const char* code, double grams, int position,
                               const char* text22 = "") {
    const ClientParts p = ClientParts::Of(client);
    CVerzehrRec row(1);
    row.OwnerType = p.type;
    row.OwnerProvider = p.provider;
    row.OwnerNumber = p.number;
    row.OwnerSession = session;
    CFK food;
    food.SetParts('B', "LS", code, nullptr);
    row.SetFoodKey(food);
    row.Amount = grams;
    row.Position = static_cast<SHORT>(position);
    row.Text22 = text22;
    ASSERT_EQ(1, row.Insert());
  }

  static void AddMeasuredValue(const CFK& client, const char* session, const char* category, double value) {
    CZIndiSelRec selection(1);
    selection.SetKey(client, category, 1);
    ASSERT_EQ(1, selection.Insert());
    CZIndiDatRec row(1);
    row.SetKey(ClientParts::Of(client).SessionKey(session), category, 1, value, 0);
    ASSERT_EQ(1, row.Insert());
  }

  // The rows of one table under the client's type, provider and number.
  template <typename Rec>
  static LONG RowsOf(const CFK& client) {
    Rec rows(0);
    if (!ClientParts::Of(client).RangeOn(rows)) return -1;
    return rows.GetRecordCount();
  }

  static LONG AllRowsOf(const CFK& client) {
    return RowsOf<CKundeRec>(client) + RowsOf<CSitzungRec>(client) + RowsOf<CVerzehrRec>(client) +
           RowsOf<CZIndiSelRec>(client) + RowsOf<CZIndiDatRec>(client);
  }

  static void RefuseWrites(LONG table_id, const char* event, const std::string& condition) {
    records_test::RefuseWrites(table_id, event, condition);
  }
  static void AllowWrites(LONG table_id) { records_test::AllowWrites(table_id); }
};

}  // namespace clients_test
