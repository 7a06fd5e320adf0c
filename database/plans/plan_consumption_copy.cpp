/*
 * Copies foods between a stored meal plan and a session's consumption protocol, in both
 * directions. CopyPlanVerzehr checks key and direction, ranges the protocol on the session and
 * asks the user about rows already there. Toward the plan, each protocol row becomes a plan item
 * that Link hangs onto a chain begun by a headline. Toward the protocol, the plan is walked node
 * by node and each amount goes onto a matching row or into a new one, inside one write unit that
 * is committed at the end.
 */
#include "plans/plan_consumption_copy.h"

#include <cmath>
#include <limits>

#include "brunok/consumption.h"
#include "common/plan/velmo_main.h"
#include "core/module_tag.h"
#include "core/write_unit.h"
#include "framework/ansi_literal.h"
#include "nutrients/food_keys.h"
#include "plans/session_key.h"
#include "plans/stored_plan.h"
#include "progress/progress.h"
#include "protocols/consumption_table.h"
#include "recipes/portion_lookup.h"
#include "records/client_recs.h"
#include "records/food_extension_recs.h"
#include "win/interaction.h"

namespace {

constexpr int kCopyBarAbove = 8;
constexpr double kLeastPortion = 0.1;

bool FindChange(CBlsAendRec& changes, const CFK& key) {
  return changes.IsOpen() && FindByParts(changes, changes.GetLayoutMode(), PartsOf(key));
}

// The consumption columns of a plan food: Art, Gruppe and Ident only for the types that carry them.
CFK ConsumptionKeyOf(const CFK& food) {
  switch (food.GetTypeChar()) {
    case 'B':
    case 'R':
    case 'X':
    case 'b':
    case '?':
    case 'U':
      return food;
    default: {
      // A key of another type shrinks to type and provider, so two such plan items that differ
      // only in the dropped parts meet in the same row.
      CFK key;
      key.SetParts(food.GetTypeChar(), food.GetProvider().c_str(), "", nullptr);
      return key;
    }
  }
}

// Walks the whole range and so moves the cursor; a caller must position it anew before using a
// row. An empty range gives 0.
SHORT HighestOrder(CVerzehrRec& rows) {
  SHORT highest = 0;
  for (BOOL row = rows.First(); row; row = rows.Next())
    if (rows.Position > highest) highest = rows.Position;
  return highest;
}

// Takes over node in either case: it is appended after the last sibling, or deleted with a message
// when the chain is empty. The caller must not touch node afterwards.
void Link(CPlanNode*& chain, CPlanNode* node, const char* failure) {
  CPlanNode* last = chain ? chain->LastSibling() : nullptr;
  if (!last) {
    win::ShowMessageBox(0, failure, kBrunokModule, MB_OK);
    delete node;
    return;
  }
  last->MarkDirtyUp();
  last->InsertListAfter(node);
}

CPlanHeadlineItem* ClosingHeadline(const char* text) {
  auto* headline = new CPlanHeadlineItem;
  headline->m_strTitle = text;
  for (int i = 0; i < 6; ++i) headline->Demote();
  return headline;
}

}  // namespace

WORD SessionDays(const CFK& key) {
  CSitzungRec session(0);
  if (!session.IsOpen() || !SessionPartsOf(key).FindSessionIn(session)) return 0;
  return static_cast<WORD>(session.Zeitraum);
}

CPlanHeadlineItem* ConsumptionHeadline(WORD days) {
  auto* headline = new CPlanHeadlineItem;
  headline->m_strTitle = "Aus dem Verzehr:";
  headline->m_wFlags = 9;
  headline->m_wDays = days;
  return headline;
}

double PortionCount(const CPlanFoodItem& item, double amount, CBlsAendRec& changes) {
  double portion = item.m_dBasePortion < kLeastPortion ? kLeastPortion : item.m_dBasePortion;
  if (FindChange(changes, item.m_key) && changes.PortionChanged)
    portion = changes.PortionAmount < kLeastPortion ? kLeastPortion : changes.PortionAmount;
  // Cuts to tenths instead of rounding: 70 g at a portion of 30 g is 2.33, times 10 is 23.3, cut
  // to 23, which gives 2.3.
  return std::trunc(amount / portion * 10) * 0.1;
}

CPlanFoodItem* ItemFromConsumptionRow(const CVerzehrRec& row, CBlsAendRec& changes) {
  const CFK key = FoodKeyOf(row);
  auto* item = new CPlanFoodItem(key);
  // The food's own name and portion stay; the unit texts come from the row's serving and the user's changes.
  for (int n = 2; n <= 6; ++n) item->Text(n).Empty();
  if (row.NameNumber != 0) AlternateName(key, row.NameNumber, item->Text(2));
  if (FindChange(changes, key)) {
    if (changes.NameChanged) item->Text(2) = changes.UserName;
    if (!changes.UnitSingular.IsEmpty()) item->Text(3) = item->Text(4) = changes.UnitSingular;
    if (!changes.UnitPlural.IsEmpty()) item->Text(5) = item->Text(6) = changes.UnitPlural;
  }
  // Runs after the user's changes and gets texts 3 and 4 to write to, so a unit name it sets there
  // wins over the user's; texts 5 and 6 are not passed and stay.
  item->m_dPortion =
      GetServingGramsAndUnitNames(row.FKType.c_str(), row.FKProvider.c_str(), row.Art.c_str(), row.Gruppe.c_str(),
                                  row.Ident.c_str(), row.SvlNumber, &item->Text(3), &item->Text(4));
  item->m_strMinFormula = row.FormulaB;
  item->m_strMaxFormula = row.FormulaA;
  item->m_dLower = row.m_blankB ? 0 : row.LimitB;
  item->m_dUpper = row.m_blankA ? std::numeric_limits<double>::max() : row.LimitA;
  // Only the low byte counts, and it is read as signed: 0x0005 gives 5, 0x00FF gives -1.
  item->m_nPopularity = static_cast<SHORT>(static_cast<signed char>(row.Code & 0xFF));
  // A serving of 0.1 g or less counts as none and the food's base portion steps in; the test for 0
  // below guards the division when that is 0 too.
  const double grams = item->m_dPortion > kLeastPortion ? item->m_dPortion : item->m_dBasePortion;
  // The number is held in hundredths of a serving: 150 g at 60 g is 2.5 and is stored as 250.
  item->m_nNumber = grams == 0 ? 0 : static_cast<LONG>(std::trunc(row.Amount / grams * 100));
  item->m_dAmount = row.Amount;
  return item;
}

int CopyPlanToConsumption(HWND window, const CFK& key, CVelmoMain& plan, CVerzehrRec& consumption) {
  const ClientParts session = SessionPartsOf(key);
  CBlsAendRec changes;
  const int count = plan.CountItems(plan.GetFirst());
  const bool bar = count > kCopyBarAbove;
  if (bar)
    KDProgressBarInit(window, 0, key.GetTypeChar() == 'F' ? "Plan in GV-Liste kopieren" : "Plan in Verzehr kopieren",
                      "Kopiere Lebensmittel:");
  // The destructor closes the bar on the early returns of -1 as well.
  struct BarEnd {
    bool open;
    ~BarEnd() {
      if (open) KDProgressBarDestroy();
    }
  } bar_end{bar};
  // New rows follow the rows kept, so that no two rows share an order number.
  SHORT order = HighestOrder(consumption);
  int copied = 0;
  WORD days = 0;
  int passed = 0;
  plan.MoveCurrent(TRUE, INT_MAX, FALSE);
  do {
    CPlanNode* node = plan.GetCurrent();
    ++passed;
    // Items whose key has no type are skipped: they count in passed but not in the result. A null
    // node fails both casts and is passed over.
    if (auto* item = dynamic_cast<CPlanFoodItem*>(node); item && item->m_key.GetTypeChar()) {
      ++copied;
      const CFK food = ConsumptionKeyOf(item->m_key);
      if (FindConsumptionRow(consumption, session, food)) {
        consumption.Amount += item->m_dAmount;
        // Counted afresh from the new total, because each cut to tenths loses a little: 56 g twice
        // at a portion of 30 g would add up to 1.8 + 1.8 = 3.6, while 112 g gives 3.7.
        consumption.Menge2 = PortionCount(*item, consumption.Amount, changes);
        if (!consumption.Modify()) return -1;
      } else {
        VerzehrDatenSatz values;
        values.Count = PortionCount(*item, item->m_dAmount, changes);
        values.Amount = item->m_dAmount;
        values.MinimumBlank = values.MaximumBlank = 1;
        // Only inserted rows use up a number: with 7 as the highest one kept, the first new row
        // gets 8.
        FillRow(consumption, session, {food, &values}, ++order);
        if (!consumption.Insert()) return -1;
      }
      if (bar) KDProgressBarSet(static_cast<LONG>(100.0 / count * passed), item->m_key.GetKeyText().c_str());
    } else if (auto* headline = dynamic_cast<CPlanHeadlineItem*>(node)) {
      if (headline->m_wDays > days) days = headline->m_wDays;
      if (bar) KDProgressBarSet(static_cast<LONG>(100.0 / count * passed), "Header");
    }
  } while (plan.MoveCurrent(FALSE, 1, FALSE));
  CSitzungRec sessions(1);
  // A session record that cannot be opened or found keeps its day count and does not fail the
  // copy; only a failed write does.
  if (sessions.IsOpen() && session.FindSessionIn(sessions)) {
    sessions.Zeitraum = static_cast<SHORT>(days == 0 ? 1 : days);
    if (!sessions.Modify()) return -1;
  }
  return copied;
}

int ForEachConsumptionItem(HWND window, const CFK& key, CVerzehrRec& consumption,
                           const std::function<void(CPlanFoodItem*)>& take) {
  // The order index is chosen before the range is set, so that the rows come by order number. A
  // failure here and an empty protocol both give 0, and take is not called.
  if (!UseOrderIndex(consumption) || !RangeOnSession(consumption, SessionPartsOf(key)) || consumption.IsEmpty())
    return 0;
  const LONG rows = consumption.GetRecordCount();
  const bool bar = rows > kCopyBarAbove;
  if (bar)
    KDProgressBarInit(window, 0, key.GetTypeChar() == 'F' ? "GV-Liste in Plan kopieren" : "Verzehr in Plan kopieren",
                      "Kopiere Lebensmittel:");
  CBlsAendRec changes;
  int taken = 0;
  for (BOOL row = consumption.First(); row; row = consumption.Next()) {
    CPlanFoodItem* item = ItemFromConsumptionRow(consumption, changes);
    // Copied before take, because take owns the item and may have deleted it by the time the bar
    // needs the text, as Link does on failure.
    const CString text = item->m_key.GetKeyText();
    take(item);
    ++taken;
    if (bar) KDProgressBarSet(static_cast<LONG>(100.0 / rows * taken), text.c_str());
  }
  if (bar) KDProgressBarDestroy();
  return taken;
}

int CopyConsumptionToPlan(HWND window, const CFK& key, CVerzehrRec& consumption, CPlanNode** chain) {
  // Has to exist before the rows, since Link appends only to a chain that has a node. The caller
  // gets it even when no rows follow: the result is then 0, but the chain is set.
  CPlanNode* first = ConsumptionHeadline(SessionDays(key));
  *chain = first;
  const int taken = ForEachConsumptionItem(window, key, consumption,
                                           [&](CPlanFoodItem* item) { Link(first, item, "Fehler Kette bilden."); });
  if (taken == 0) return 0;
  Link(first, ClosingHeadline("Ende von aus dem Verzehr:"),
       "Fehler Kette bilden bei abschlie\xDF"
       "endem Header.");
  Link(first, ClosingHeadline(""),
       "Fehler Kette bilden bei abschlie\xDF"
       "endem Header.");
  return taken;
}

int CopyPlanVerzehr(HWND window, const CFK* key, int direction, CPlanNode** chain) {
  if (!key) return -2;
  const char type = key->GetTypeChar();
  if (type != 'C' && type != 'E' && type != 'F' && type != 'H') return -2;
  const ClientParts session = SessionPartsOf(*key);
  if (direction == kConsumptionToPlan) {
    if (!chain) return -2;
    CVerzehrRec consumption(0);
    if (!consumption.IsOpen() || !RangeOnSession(consumption, session)) return -2;
    const LONG rows = consumption.GetRecordCount();
    CopyConsumptionToPlan(window, *key, consumption, chain);
    return rows;
  }
  if (direction != kPlanToConsumption) return -2;
  LONG rows = 0;
  {
    CVerzehrRec consumption(0);
    if (!consumption.IsOpen() || !RangeOnSession(consumption, session)) return -2;
    rows = consumption.GetRecordCount();
  }
  BOOL replace = 0;
  // With no rows the question is skipped and replace stays 0. Cancel ends the call before the
  // write unit is opened.
  if (rows > 0) {
    CString text;
    text.Format("Im Verzehr befinden sich schon %ld %s", rows, rows == 1 ? "Eintrag." : "Eintr\xE4ge.");
    text +=
        "\n\n\xDC"
        "berschreiben (vorhandene Eintr\xE4ge l\xF6schen = Ja), Hinzuf\xFCgen( vorhandene Eintr\xE4ge nicht "
        "l\xF6schen = Nein) oder Vorgang abbrechen?";
    const int answer =
        win::ShowMessageBox(window, text.c_str(), "Plan zum Verzehr kopieren", MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL) return -1;
    replace = answer == IDYES;
  }
  // The plan is read before anything is deleted, and the rows go with the copy or not at all.
  CWriteUnit unit({kVerzehrTable, kSitzungTable});
  if (!unit.IsOpen()) return -2;
  CVerzehrRec consumption(1);
  if (!consumption.IsOpen() || !RangeOnSession(consumption, session)) return -2;
  const int copied = StoredPlanOperation(window, *key, nullptr, &consumption, 1, kPlanToConsumption, 0, replace);
  // Any failure turns into -2, which keeps -1 for the user's cancel. Leaving without Commit gives
  // up what was written in the unit.
  if (copied < 0) return -2;
  consumption.Close();
  return unit.Commit() ? copied : -2;
}
