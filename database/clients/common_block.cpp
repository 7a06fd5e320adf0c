// The run's common block (the person data of one client and session for the planner), the stored result of
// the last run, and the status line the forms and the diet library write to.

#include <climits>
#include <cstdlib>
#include <new>

#include "brunok/engine.h"
#include "brunok/planner.h"
#include "brunok/results.h"
#include "clients/client_name.h"
#include "common/plan/plan_items.h"
#include "common/plan/velmo_main.h"
#include "core/module_tag.h"
#include "frame/status_text.h"
#include "plans/stored_plan.h"
#include "protocols/consumption_protocol.h"
#include "protocols/consumption_table.h"
#include "records/client_recs.h"
#include "records/result_recs.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"

namespace {

// The session part of a client or plan key: of C to H the version, else empty.
ClientParts SessionOf(const CFK& key) {
  ClientParts parts = ClientParts::Of(key);
  const char type = key.GetTypeChar();
  if (type < 'C' || type > 'H') parts.session.Empty();
  return parts;
}

template <typename Number>
Number Scaled(double value, double factor) {
  // Adding one half before the cast rounds values from 0 upwards. Without it 1.15 m would give
  // 114, because 1.15 * 100 comes out just below 115 in floating point.
  return static_cast<Number>(value * factor + 0.5);
}

void TakeSession(CommonBlock& block, const CSitzungRec& session) {
  block.age = session.Wert7;
  block.height = Scaled<SHORT>(session.Groesse, 100);
  block.weight = Scaled<LONG>(session.Gewicht, 1000);
  block.value10 = Scaled<SHORT>(session.Wert10, 1000);
  block.strengthDistance = session.Wert13;
  block.days = session.Zeitraum;
  block.persons = session.Personen;
  block.column35 = session.Kestil;
  block.column43 = session.Kestil2;
  block.lp = session.KestilWert1;
  block.sw3 = session.KestilWert2;
  block.column44 = session.KestilWert3;
  block.column45 = session.KestilWert4;
  block.column40 = session.MinMarke;
  block.column41 = session.MaxMarke;
  block.diet = session.Diet;
  // Needs days and persons to be set already: 7 days for 2 persons give 14. The cast makes the
  // multiplication run in double.
  block.personDays = double(block.days) * block.persons;
}

// Counts the amounts above 0 up to two: the first sets hasAmount, the second hasTwoAmounts.
void CountAmount(CommonBlock& block, double amount, bool& done) {
  // The negated test also skips a NaN. Once two amounts are counted, done ends the caller's loop,
  // since a further amount could change nothing.
  if (!(amount > 0)) return;
  if (block.hasAmount) {
    block.hasTwoAmounts = 1;
    done = true;
  }
  block.hasAmount = 1;
}

void TakeStoredPlan(CommonBlock& block, CSitzungRec& session) {
  // The caller's value serves as a window handle here, so BrunokDoesClientExist stores it in the
  // block before the plan is loaded.
  CStoredPlan stored(static_cast<HWND>(block.callerValue));
  CVelmoMain* plan = stored.Load(session);
  if (!plan) return;
  // The number of persons in the plan's header replaces the one from the session, so personDays is
  // worked out again. If no plan loads, the session's figures stay.
  block.persons = static_cast<SHORT>(plan->m_header.m_nValue1);
  block.personDays = double(block.days) * block.persons;
  stored.ExpandAll();
  bool done = false;
  // Nodes that are not food items are passed over.
  for (CPlanNode* node = plan->GetFirst(); node && !done; node = node->GetNext())
    if (const auto* item = dynamic_cast<const CPlanFoodItem*>(node)) CountAmount(block, item->m_dAmount, done);
}

void TakeConsumption(CommonBlock& block, const ClientParts& parts) {
  CVerzehrRec rows(0);
  // A table that cannot be opened and a session without rows end alike: both amount flags stay 0.
  if (!rows.IsOpen() || !RangeOnSession(rows, parts) || rows.IsEmpty()) return;
  bool done = false;
  for (BOOL more = rows.First(); more && !done; more = rows.Next()) CountAmount(block, rows.Amount, done);
}

// Returns 1 only when both the client and the session are found. Name and sex may already be
// filled when a missing session gives 0, so the caller must go by the result and not by the
// fields.
LONG DoesClientExist(CommonBlock& block) {
  const ClientParts parts = SessionOf(block.key);
  const char type = block.key.GetTypeChar();
  CKundeRec client(0);
  if (!client.IsOpen() || !parts.FindIn(client)) return 0;
  if (type == 'C' || type == 'F') {
    block.name = client.Name;
    block.sex = client.Sex;
    BuildClientName(block.fullName, client);
  }
  CSitzungRec session(0);
  if (!session.IsOpen() || !parts.FindSessionIn(session)) return 0;
  // For type F the session's own sex, plan name and title replace the client data taken above. The
  // full name is emptied first because it still holds the client's name.
  if (type == 'F') {
    block.sex = session.Wert24;
    block.name = session.Planname;
    block.fullName.Empty();
    BuildSessionTitle(block.fullName, session);
  }
  TakeSession(block, session);
  // CountAmount only ever sets these flags, so they must be cleared before each count, or a block
  // used a second time would keep the old answer.
  block.hasAmount = block.hasTwoAmounts = 0;
  if (block.planMode)
    TakeStoredPlan(block, session);
  else
    TakeConsumption(block, parts);
  return 1;
}

// A Kestil text as a number: a decimal comma or point, whichever the text holds, and the configured
// character too.
double KestilValue(const CString& text) {
  // Works on a copy, so the text keeps its comma: "2,5" is read as 2.5. A text that does not begin
  // with a number gives 0.
  std::string digits = text.str();
  const char decimal = KTGetIniDecimalChar();
  for (char& c : digits)
    if (c == ',' || c == decimal) c = '.';
  return std::strtod(digits.c_str(), nullptr);
}

// Copies the current record into a new object, as the cursor moves on after each row. The result's
// list owns it until BrunokDeleteAnalyseErgebnisPtr deletes it.
AnalyseErgebnisRow* RowOf(const CErgVerzRec& rec) {
  auto* row = new AnalyseErgebnisRow;
  row->number = rec.Wert1;
  const CString code = rec.KeyText;
  row->key.SetPartsChecked(rec.FKType.c_str(), rec.FKProvider.c_str(), code.c_str(), nullptr);
  row->name = rec.FoodName;
  row->secondText = rec.Text6;
  row->value = rec.Wert7;
  row->analysisText = rec.AmountText;
  row->analysisGrams = rec.Amount;
  row->analysisUnit = rec.Text10;
  row->optimisationText = rec.AmountText2;
  row->optimisationGrams = rec.Amount2;
  row->optimisationUnit = rec.Text13;
  row->differenceText = rec.AmountText3;
  row->servingNumber = rec.SvlNumber;
  row->unitNumber = rec.NameNumber;
  return row;
}

// The return value speaks only of the summary record. The rows are read in either case and without
// a range on the key, so the whole table is taken. They are added to result.rows, so a second call
// with the same result would list them twice.
LONG GetAnalyseErgebnis(AnalyseErgebnis& result) {
  const ClientParts parts = SessionOf(result.key);
  LONG found = 0;
  {
    CAnazusRec summary(0);
    // Tables of layout 2 are searched by the full key with its session, others by the client
    // number alone.
    const BOOL in_table =
        summary.GetLayoutMode() == 2 ? parts.FindSessionIn(summary) : summary.FindKey1(parts.number.c_str());
    if (summary.IsOpen() && in_table) {
      found = 1;
      result.kestilText1 = summary.Mark1;
      result.kestilText2 = summary.Mark2;
      result.kestil1 = KestilValue(summary.Mark1);
      result.kestil2 = KestilValue(summary.Mark2);
      result.hamming = summary.Distance;
      result.markText = summary.Text8;
      result.shownText1 = summary.Memo1;
      result.shownText2 = summary.Memo2;
    }
  }
  CErgVerzRec rows(0);
  if (rows.IsOpen() && !rows.IsEmpty())
    for (BOOL more = rows.First(); more; more = rows.Next()) result.rows.Add(RowOf(rows));
  return found;
}

}  // namespace

// Gives null when memory runs out, so the caller must test the pointer. Without a key the block
// keeps the one it is created with. BrunokDeleteCommonBlock frees it.
BRUNOK_API CommonBlock* BrunokGetCommonBlock(const CFK* key) {
  return win::GuardExport(kBrunokModule, __func__, static_cast<CommonBlock*>(nullptr), [&]() -> CommonBlock* {
    auto* block = new (std::nothrow) CommonBlock;
    if (block && key) block->key = *key;
    return block;
  });
}

BRUNOK_API LONG BrunokDeleteCommonBlock(CommonBlock* block) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] {
    delete block;
    return LONG{0};
  });
}

// The block's key and planMode must be set before the call: the key names the client and session,
// and planMode decides whether amounts come from the stored plan or from the consumption records.
BRUNOK_API LONG BrunokDoesClientExist(LONG caller_value, CommonBlock* block) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    if (!block) return 0;
    block->callerValue = caller_value;
    return DoesClientExist(*block);
  });
}

BRUNOK_API AnalyseErgebnis* BrunokGetAnalyseErgebnisPtr(const CFK* key) {
  return win::GuardExport(kBrunokModule, __func__, static_cast<AnalyseErgebnis*>(nullptr), [&]() -> AnalyseErgebnis* {
    auto* result = new (std::nothrow) AnalyseErgebnis;
    if (result && key) result->key = *key;
    return result;
  });
}

BRUNOK_API LONG BrunokGetAnalyseErgebnis(AnalyseErgebnis* result) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0},
                          [&]() -> LONG { return result ? GetAnalyseErgebnis(*result) : 0; });
}

BRUNOK_API LONG BrunokDeleteAnalyseErgebnisPtr(AnalyseErgebnis* result) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] {
    if (result) {
      // The list holds untyped pointers, so the rows are deleted one by one before the result that
      // holds the list.
      for (int i = 0; i < result->rows.GetCount(); ++i) delete static_cast<AnalyseErgebnisRow*>(result->rows.GetAt(i));
      delete result;
    }
    return LONG{0};
  });
}

BRUNOK_API void KLMessage(const char* text) {
  win::GuardExport(kBrunokModule, __func__, 0, [&] {
    // A null text is ignored, and so is any text while the setting that suppresses messages is not
    // 0.
    if (text && KTGetNTSQLSupressMessages() == 0) ShowStatusText(text);
    return 0;
  });
}
