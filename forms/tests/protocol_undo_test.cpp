// The consumption and standard protocol histories on real tables: fake forms do what the user does
// through the protocol exports and record it as the forms do; undoing everything must give back the
// table as it was, and redoing everything the table as the user left it.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "brunok/consumption.h"
#include "brunok/protocols.h"
#include "standard_support.h"
#include "undo/protocol_steps.h"
#include "undo_fakes.h"

namespace {

using protocols_test::Bls;

// The consumption list: base column 0, the portion column shown.
constexpr int kName = 5, kPopularity = 6, kCount = 7, kUnit = 8, kPortion = 9, kAmount = 10, kMinimum = 11;

// The changed flags of the new record (CountChanged, ServingChanged and their like) keep their
// defaults, so the result carries values but marks none of them as edited. EditCell and
// EditPortion build their own records and set the flags themselves.
VerzehrDatenSatz RecordOf(const ConsumptionPosition& p) {
  VerzehrDatenSatz r;
  r.Key = p.Key;
  r.Count = p.Count;
  r.Amount = p.Amount;
  r.Popularity = p.Popularity;
  r.ServingWeight = p.ServingWeight;
  r.Minimum = p.Minimum;
  r.Maximum = p.Maximum;
  r.MinimumBlank = p.MinimumBlank;
  r.MaximumBlank = p.MaximumBlank;
  r.ServingNumber = p.ServingNumber;
  r.UnitNumber = p.UnitNumber;
  r.NameNumber = p.NameNumber;
  // The formulas go into fixed arrays: snprintf cuts a longer text and still ends it with a zero.
  // The cast is needed because a string object cannot go through a variadic argument.
  std::snprintf(r.MinimumFormula, sizeof r.MinimumFormula, "%s", static_cast<const char*>(p.MinimumFormula));
  std::snprintf(r.MaximumFormula, sizeof r.MaximumFormula, "%s", static_cast<const char*>(p.MaximumFormula));
  return r;
}

// LMEntry lists over undo entries (each entry's position is its order number).
struct EntryList {
  // The records are borrowed through item->record.get(), so the UndoEntries passed in must outlive
  // this list. The order of the three steps matters: fill the vector, sort it, then take
  // addresses. Earlier addresses would dangle when the vector grows, or point to another entry
  // after the sort.
  explicit EntryList(const UndoEntries& items, bool sorted) {
    for (const auto& item : items) entries.push_back({item->key, item->position, {}, item->record.get()});
    if (sorted)
      std::sort(entries.begin(), entries.end(),
                [](const LMEntry& a, const LMEntry& b) { return CompareKeyTexts(a.Key, b.Key) < 0; });
    // From here on the array points into the vector; see the constructor's order before adding a
    // step below this loop.
    for (LMEntry& entry : entries) array.Add(&entry);
  }
  // Array holds addresses of these elements, so nothing may be added or removed once the
  // constructor has run.
  std::vector<LMEntry> entries;
  CPointerArray array;
};

// Takes the entries by value because they are owned through unique_ptr: the caller moves them in
// and gets the same objects back in key order.
UndoEntries Sorted(UndoEntries entries) {
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return CompareKeyTexts(a->key, b->key) < 0; });
  return entries;
}

// A consumption form without a window. Its records and list.rows run in parallel, index by index,
// and both come from the database through LoadProtocol. The overrides that the history uses for
// its work report to watch before they act, so a test can check afterwards that none of them ran
// while the history was still recording. The helpers further down play the user: they change the
// table through the library, push a matching step and bring the lists up to date.
class FakeConForm : public CConDlg {
 public:
  // The first load reports to watch like later ones; the reset afterwards lets a test start with a
  // count of zero.
  explicit FakeConForm(const CFK& session) : session_(session) {
    LoadProtocol(0, 0, 0);
    watch = {};
  }
  UndoListView* List() override { return &list; }
  // The pointer leads into records, so it holds only until the next load or row move. A row
  // outside the list gives null.
  ConsumptionPosition* RowRecord(int row) override {
    return row >= 0 && row < static_cast<int>(records.size()) ? &records[row] : nullptr;
  }
  void StoreRow(int) override { watch.Called(UndoSteps()); }
  CFK ClientKey() const override { return session_; }
  int BaseColumn() const override { return 0; }
  int ExtraColumnFlag() const override { return 1; }
  int ExtraColumnCount() const override { return 1; }
  void EnableControl(int id, bool on) override { controls.Enable(id, on); }

  // Throws both lists away and reads the session again, ignoring the arguments. Only the name cell
  // is filled, so a count, amount or minimum text that a test finds in the list was written after
  // the load, by the step being undone or redone.
  void LoadProtocol(int, int, int) override {
    watch.Called(UndoSteps());
    ConsumptionProtocol* protocol = BrunokGetVerzehrPtr();
    BrunokGetVerzehr(&session_, protocol);
    records.clear();
    list.rows.clear();
    for (int i = 0; i < protocol->Positions.GetCount(); ++i) {
      const auto& p = *static_cast<ConsumptionPosition*>(protocol->Positions.GetAt(i));
      // The position is copied, so records stays valid after the protocol is handed to
      // BrunokDeleteVerzehr below.
      records.push_back(p);
      list.rows.push_back({p.Key, {{kName, std::string(p.Name)}}});
    }
    BrunokDeleteVerzehr(protocol);
  }
  // An entry's position is the order number stored in the table, not the row index; the standard
  // form's CollectRows uses the row index instead.
  CollectedRows CollectRows(bool sorted) override {
    watch.Called(UndoSteps());
    CollectedRows rows;
    for (const ConsumptionPosition& p : records) {
      const VerzehrDatenSatz values = RecordOf(p);
      rows.entries.push_back(std::make_unique<CUndoKeyItem>(p.Key, p.Order, &values));
    }
    if (sorted) rows.entries = Sorted(std::move(rows.entries));
    rows.selected_row = list.selected;
    return rows;
  }
  // The current rows and the new entries keep their given order here, while DeletePositions sorts
  // both by key. Success is 0 for this call but 1 for the deletion, which is why the asserts in
  // Insert and Delete compare with different numbers.
  LONG InsertPositions(const CFK* standard, const CFK* position, CollectedRows& current, const UndoEntries& entries,
                       CFK* present, CFK* last, LONG) override {
    watch.Called(UndoSteps());
    EntryList rows(current.entries, false), added(entries, false);
    return KLInsertSomeFoodstuffC(0, &session_, standard, position, &rows.array, &added.array, present, last, 1);
  }
  // The library call gets both arrays in key order, whatever order the caller collected them in.
  // The key and the number passed by the caller are not used.
  LONG DeletePositions(const CFK&, CollectedRows& current, const UndoEntries& entries, LONG) override {
    watch.Called(UndoSteps());
    EntryList rows(current.entries, true), deleted(entries, true);
    return KLDeleteSomeLMC(0, &session_, 0, &rows.array, &deleted.array);
  }
  // The history comes in through this reporting override. The user's Move calls MoveRow directly
  // and so leaves no trace in watch.
  void MoveListRow(int from, int before) override {
    watch.Called(UndoSteps());
    MoveRow(from, before);
  }
  // A list row holds its record: both move together.
  void MoveRow(int from, int before) {
    list.Move(from, before);
    // A copy, not a reference: the insertion below shifts the elements and may reallocate the
    // vector.
    const ConsumptionPosition moved = records[from];
    records.insert(records.begin() + before, moved);
    // The target is given in the old numbering, and the copy goes in before the original is
    // removed. Row 3 to before 10 leaves the original at 3. Row 8 to before 0 pushes the original
    // to 9, so from + 1 has to be erased.
    records.erase(records.begin() + (before <= from ? from + 1 : from));
  }
  LONG WritePosition(const VerzehrDatenSatz& row) override {
    watch.Called(UndoSteps());
    return KLWriteVerzehrDatenSatz(&session_, &row);
  }
  void ReselectRows(const CFK*, const CFK*, const CFK*) override { watch.Called(UndoSteps()); }
  void FocusList() override {}

  // ---- What the user does, recorded as the form records it ----

  int Row(const CFK& food) { return list.FindRowByKey(food); }

  // Changes the table first and then records the step. A failed assert leaves the helper before
  // the push, so the history gets no step for a change that did not happen. New foods have no old
  // place or values, hence position -1 and no record.
  void Insert(const std::vector<CFK>& foods, const CFK& after) {
    CollectedRows current = CollectRows(false);
    UndoEntries entries;
    for (const CFK& food : foods) entries.push_back(std::make_unique<CUndoKeyItem>(food, -1, nullptr));
    CFK present = BlankKey(), last = BlankKey();
    ASSERT_EQ(0, InsertPositions(nullptr, &after, current, entries, &present, &last, 0));
    CUndoStep step;
    step.inserted = std::make_shared<CUndoInsertList>();
    // The entries may be moved into the step only now, because InsertPositions needed them above.
    // The key it reported as last goes into the step too, together with the key the foods were
    // inserted at.
    step.inserted->entries = std::move(entries);
    step.inserted->selected_row = list.selected;
    step.inserted->key2 = std::make_unique<CFK>(after);
    step.inserted->mode = 1;
    step.inserted->key = last;
    UndoSteps().Push(std::move(step));
    LoadProtocol(0, 0, 0);
  }
  // Rows and values are read before the deletion, since afterwards they are gone from the table.
  // Each food must be in the list, because its row indexes records directly.
  void Delete(const std::vector<CFK>& foods) {
    CollectedRows current = CollectRows(false);
    CUndoStep step;
    step.deleted = std::make_shared<CUndoItemList>();
    // Starts one past the last row so that the first food lowers it. Foods at rows 6 and 1 end
    // with first = 1, whatever order they are named in.
    int first = static_cast<int>(records.size());
    for (const CFK& food : foods) {
      const int row = Row(food);
      first = std::min(first, row);
      const VerzehrDatenSatz saved = RecordOf(records[row]);
      step.deleted->entries.push_back(std::make_unique<CUndoKeyItem>(food, row, &saved));
    }
    // The key of the row above the topmost deleted one tells where the rows belong: with first = 1
    // it is the key of row 0. A deletion that includes row 0 has no row above and stores a blank
    // key.
    step.deleted->position = std::make_unique<CFK>(first > 0 ? records[first - 1].Key : BlankKey());
    step.deleted->selected_row = first;
    ASSERT_EQ(1, DeletePositions(BlankKey(), current, step.deleted->entries, -2));
    UndoSteps().Push(std::move(step));
    LoadProtocol(0, 0, 0);
  }
  // Up, Down (1), Fast Up, Fast Down (10), Top, Bottom (-1).
  void Move(const CFK& food, LONG down, LONG requested) {
    // The row count and the old row are taken before the library moves anything. The move to an
    // end is recorded as -1 but passed to KLVerschiebenC as 0.
    const int rows = static_cast<int>(records.size()), old = Row(food);
    ASSERT_EQ(1, KLVerschiebenC(&session_, &food, down, requested == -1 ? 0 : requested));
    const int end = down ? rows - 1 : 0;
    // The wanted row is clamped to the list: Fast Down from row 7 of 10 gives min(17, 9) = 9, Fast
    // Up from row 8 gives max(-2, 0) = 0.
    const int target = requested == -1 ? end : down ? std::min(old + requested, end) : std::max(old - requested, 0);
    // Bottom from row 3 of 10 travels 6 rows but is recorded as 10 - 3 - 2 = 5, and Fast Down from
    // row 7 travels 2 and is recorded as 1. A Fast Down that lands exactly on the last row was not
    // stopped by it and keeps its full 10, and a single Down keeps its 1.
    LONG distance = std::abs(target - old);
    // A move down stopped by the end is recorded one place short.
    if (down && requested != 1 && target == end && (requested == -1 || old + requested > end))
      distance = rows - old - 2;
    UndoSteps().AddShiftStep(distance, &session_, &food, down, requested);
    // MoveRow wants the row to insert before, so a move down needs one more than the target: row 2
    // to row 3 means before 4. The lists are moved by hand here, where the other helpers reload.
    MoveRow(old, down ? target + 1 : target);
  }
  // Plays an edit of the count, the amount or, for any other column, the minimum. The step stores
  // old and new value of the edited column alone; the partner value is worked out again from the
  // portion. With a portion of 100, count 3 writes amount 300 and amount 250 writes count 2.5.
  void EditCell(const CFK& food, int column, double value) {
    const int row = Row(food);
    ConsumptionPosition& p = records[row];
    auto part = std::make_shared<CUndoCellEdit>();
    part->owner = session_;
    part->food = food;
    part->offset = column;
    part->row = row;
    part->extra_flag = part->extra_count = 1;
    VerzehrDatenSatz values;
    values.Key = food;
    if (column == kCount) {
      part->old_value = p.Count;
      values.Count = value;
      values.Amount = value * p.Portion;
    } else if (column == kAmount) {
      part->old_value = p.Amount;
      values.Amount = value;
      // Without a portion weight there is nothing to divide by, so the count stays as it was.
      values.Count = p.Portion ? value / p.Portion : p.Count;
    } else {
      part->old_value = p.Minimum;
      // A blank minimum still has a number in the record. The mark is what lets an undo give back
      // an empty cell instead of that number.
      part->old_mark = p.MinimumBlank;
      values.Minimum = value;
      values.MinimumChanged = 1;
    }
    // The record holds little more than the key and the edited values, so the flags must tell the
    // write which fields to take. Count and amount are flagged as a pair because each edit changes
    // both; a minimum edit flags neither.
    values.CountChanged = values.AmountChanged = column != kMinimum;
    part->new_value = value;
    ASSERT_EQ(1, WritePosition(values));
    CUndoStep step;
    step.cell = part;
    UndoSteps().Push(std::move(step));
    LoadProtocol(0, 0, 0);
  }
  // Changes the serving number and nothing else in the write. The same portion weight is recorded
  // as old and new, and the old serving and unit come from records before the reload replaces
  // them.
  void EditPortion(const CFK& food, LONG serving) {
    const int row = Row(food);
    auto part = std::make_shared<CUndoPortionEdit>();
    part->owner = session_;
    part->food = food;
    part->offset = kUnit;
    part->row = row;
    part->extra_flag = part->extra_count = 1;
    part->old_serving = records[row].ServingNumber;
    part->old_unit = records[row].UnitNumber;
    part->old_portion = records[row].Portion;
    part->new_serving = serving;
    part->new_portion = records[row].Portion;
    VerzehrDatenSatz values;
    values.Key = food;
    values.ServingNumber = serving;
    values.ServingChanged = 1;
    ASSERT_EQ(1, WritePosition(values));
    CUndoStep step;
    step.portion = part;
    UndoSteps().Push(std::move(step));
    LoadProtocol(0, 0, 0);
  }
  // The name belongs to the food and not to the session: the library call gets no session key. The
  // old flags follow the record, 0x40 when the food already had a changed name and 0 otherwise, so
  // an undo can tell a former own name from the food's master name.
  void ChangeName(const CFK& food, const char* name) {
    const int row = Row(food);
    auto part = std::make_shared<CUndoTextRecord3>();
    part->owner = session_;
    part->food = food;
    part->offset = kName;
    part->row = row;
    part->unchanged_name = records[row].MasterName;
    part->old_name = records[row].AlternateName;
    part->old_name_flag = records[row].NameChanged;
    part->old_bls_flags = records[row].NameChanged ? 0x40 : 0;
    part->new_name = name;
    part->new_name_flag = 1;
    part->new_bls_flags = 0x40;
    ASSERT_NE(0, KLEditBLSAend(&food, 0x42, name, 0, "0.0", 0, 0));
    CUndoStep step;
    step.bls = part;
    UndoSteps().Push(std::move(step));
    LoadProtocol(0, 0, 0);
  }
  // The whole protocol rewritten in reverse order.
  void Reverse() {
    // Both lists are numbered from 1 upwards; what differs is the record at each number. With 10
    // rows, number 1 holds records[0] before and records[9] after.
    auto part = std::make_shared<CUndoPairList>();
    part->client = session_;
    for (size_t i = 0; i < records.size(); ++i) {
      part->before.push_back({RecordOf(records[i]), static_cast<LONG>(i + 1)});
      part->after.push_back({RecordOf(records[records.size() - 1 - i]), static_cast<LONG>(i + 1)});
    }
    // Addresses are collected only when part->after is complete, since growing the vector would
    // invalidate them. The array lends the rows to the write; the step keeps owning them.
    CPointerArray rows;
    for (OrderedVerzehrDatenSatz& row : part->after) rows.Add(&row);
    ASSERT_EQ(1, BrunokWriteVerzehr(&session_, &rows));
    CUndoStep step;
    step.snapshot = part;
    UndoSteps().Push(std::move(step));
    LoadProtocol(0, 0, 0);
  }

  FakeList list;
  gui::FakeControls controls;
  RecordingWatch watch;
  // Row i here describes row i of list. A load or a move has to change both, or RowRecord hands
  // the history the values of another food.
  std::vector<ConsumptionPosition> records;

 private:
  CFK session_;
};

// A session of ten foods at orders 1 to 10, with two more foods known to the food table but not
// eaten, which the tests can insert. Table gives the stored state as text for comparison, Order
// and ListOrder give the food numbers in the database and in the form's list.
class ConsumptionUndo : public standard_test::StandardTest {
 protected:
  void SetUp() override {
    StandardTest::SetUp();
    std::vector<std::vector<std::string>> foods;
    for (int i = 0; i < 12; ++i) foods.push_back({Code(i), "Lebensmittel " + std::to_string(i), "100"});
    WriteFoodTable(foods);
    // Counts of 100 g portions that match the amounts.
    for (int i = 0; i < 10; ++i) {
      // Food 1 gets amount 20 and count 0.2. The pair must agree: undoing a count edit works the
      // amount out from count and portion, so a count that did not match would leave another
      // amount than the one at the start.
      AddRow(Food(i), i + 1, 10.0 * (i + 1));
      VerzehrDatenSatz count;
      count.Key = Food(i);
      count.Count = 0.1 * (i + 1);
      count.CountChanged = 1;
      ASSERT_EQ(1, KLWriteVerzehrDatenSatz(&key_, &count));
    }
    // Comes last because the form's constructor reads the table.
    form_ = std::make_unique<FakeConForm>(key_);
  }

  // The leading part is one character shorter from 10 on, so codes have equal length: food 9 is
  // B101009 and food 10 is B101010. Number relies on this when it reads the last two digits.
  static std::string Code(int i) { return (i < 10 ? "B10100" : "B1010") + std::to_string(i); }
  static int Number(const std::string& ident) { return std::stoi(ident.substr(ident.size() - 2)); }
  static CFK Food(int i) { return Bls(Code(i).c_str()); }

  // Everything a read gives of the session's rows, one line a row.
  std::string Table() const {
    // The order number is part of each line, so a gap or a swapped row shows up even when the
    // values agree. Doubles print with the stream's six significant digits, which hides tiny
    // rounding differences from the recalculated amounts.
    ConsumptionProtocol* protocol = BrunokGetVerzehrPtr();
    BrunokGetVerzehr(&key_, protocol);
    std::ostringstream out;
    for (int i = 0; i < protocol->Positions.GetCount(); ++i) {
      const auto& p = *static_cast<ConsumptionPosition*>(protocol->Positions.GetAt(i));
      out << p.Key.RawText() << '|' << p.Order << '|' << p.Name << '|' << p.NameChanged << '|' << p.Count << '|'
          << p.Amount << '|' << p.Popularity << '|' << p.Minimum << '|' << p.MinimumBlank << '|' << p.Maximum << '|'
          << p.MaximumBlank << '|' << p.ServingNumber << '|' << p.UnitNumber << '|' << p.NameNumber << '|'
          << p.MinimumFormula << '|' << p.MaximumFormula << '\n';
    }
    BrunokDeleteVerzehr(protocol);
    return out.str();
  }
  // Reads the database, where ListOrder below reads the form's list. Comparing both with kStart
  // catches a step that repaired one and not the other.
  std::vector<int> Order() const {
    std::vector<int> order;
    for (const auto& [ident, position] : Rows()) order.push_back(Number(ident));
    return order;
  }
  std::vector<int> ListOrder() const {
    std::vector<int> order;
    for (const auto& row : form_->list.rows) order.push_back(Number(std::string(row.key.GetIdentTrimmed())));
    return order;
  }
  CMyUndRedoStepsCon& Steps() { return form_->UndoSteps(); }

  std::unique_ptr<FakeConForm> form_;
  const std::vector<int> kStart{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
};

// Checks the recorded distance, the row reached, and the way back and forth. The closing undo in
// the loop returns the table to its start, so the row numbers of the next case hold again.
TEST_F(ConsumptionUndo, MovesGoBackToTheirRow) {
  struct Case {
    const char* what;
    int row;
    LONG down, requested, recorded;
    int target;
  } cases[] = {{"Top from row 4", 4, 0, -1, 4, 0},
               {"Bottom from row 3 of 10", 3, 1, -1, 5, 9},
               {"Fast Down from row 7 of 10", 7, 1, 10, 1, 9},
               {"Down", 2, 1, 1, 1, 3},
               {"Fast Up", 8, 0, 10, 8, 0}};
  for (const Case& c : cases) {
    form_->Move(Food(c.row), c.down, c.requested);
    ASSERT_EQ(c.recorded, Steps().Step(Steps().Count() - 1).move->distance) << c.what;
    ASSERT_EQ(c.target, form_->Row(Food(c.row))) << c.what;
    Steps().DoUndoExecute();
    EXPECT_EQ(kStart, Order()) << c.what;
    EXPECT_EQ(kStart, ListOrder()) << c.what;
    // The undo also leaves the moved food's old row selected.
    EXPECT_EQ(c.row, form_->list.selected) << c.what;
    Steps().DoRedoExecute();
    EXPECT_EQ(c.target, form_->Row(Food(c.row))) << c.what;
    Steps().DoUndoExecute();
  }
  // No reset of watch is needed here, because Move calls none of the reporting overrides; what was
  // counted came from undo and redo.
  EXPECT_EQ(0, form_->watch.while_recording);
}

// Food 1 goes from 20 to 300 through its count, food 2 from 30 to 250 through its amount. The
// undos run in reverse, so food 2 is back at 0.3 and 30 before food 1 returns to 20.
TEST_F(ConsumptionUndo, ACountEditRewritesTheAmountAndAnAmountEditTheCount) {
  form_->EditCell(Food(1), kCount, 3);
  ASSERT_EQ(100, form_->records[1].Portion) << "the food's standard portion";
  form_->EditCell(Food(2), kAmount, 250);
  Steps().DoUndoExecute();
  EXPECT_EQ("0,3", form_->list.Cell(kCount, 2)) << "30 g of a 100 g portion";
  EXPECT_EQ("30", form_->list.Cell(kAmount, 2));
  Steps().DoUndoExecute();
  EXPECT_EQ("20", form_->list.Cell(kAmount, 1));
  // The undo puts the cursor back into the edited cell, given as column and row.
  EXPECT_EQ(std::make_pair(kCount, 1), form_->list.cursor);
  Steps().DoRedoExecute();
  EXPECT_EQ("300", form_->list.Cell(kAmount, 1));
}

// The foods are added without a minimum. The undo must show an empty cell, not the number behind
// the blank mark, and the redo brings 12.5 back with a decimal comma.
TEST_F(ConsumptionUndo, ABlankMinimumComesBackAsAnEmptyCell) {
  form_->EditCell(Food(4), kMinimum, 12.5);
  Steps().DoUndoExecute();
  EXPECT_EQ("", form_->list.Cell(kMinimum, 4));
  Steps().DoRedoExecute();
  EXPECT_EQ("12,5", form_->list.Cell(kMinimum, 4));
}

// The steps build on each other: later ones act on rows that earlier ones inserted, deleted or
// moved around, so each undo must find the table exactly as its step left it. A mistake in one
// step therefore tends to show in the comparison with start or end.
TEST_F(ConsumptionUndo, EveryKindOfStepUndoneAndRedoneOverTheTable) {
  const std::string start = Table();
  form_->Insert({Food(10), Food(11)}, Food(3));
  form_->Delete({Food(1), Food(6)});
  form_->Move(Food(8), 0, 10);
  form_->EditCell(Food(5), kCount, 2);
  form_->EditCell(Food(7), kMinimum, 40);
  form_->EditPortion(Food(4), 2);
  form_->ChangeName(Food(9), "Mein Name");
  form_->Reverse();
  const std::string end = Table();
  ASSERT_NE(start, end);
  ASSERT_EQ(8, Steps().Count());
  // The helpers above call the reporting overrides while recording is on, which is right for user
  // actions. The reset keeps those calls out of the check at the end.
  form_->watch = {};
  for (int i = 0; i < 8; ++i) Steps().DoUndoExecute();
  // -1 means that no step is left to undo; after eight redos the index stands on the last step, 7.
  EXPECT_EQ(-1, Steps().m_iActualUndoRedoStep);
  EXPECT_EQ(start, Table());
  for (int i = 0; i < 8; ++i) Steps().DoRedoExecute();
  EXPECT_EQ(7, Steps().m_iActualUndoRedoStep);
  EXPECT_EQ(end, Table());
  // Makes the next check mean something: zero calls while recording would also hold if nothing had
  // been called.
  EXPECT_GT(form_->watch.calls, 0);
  EXPECT_EQ(0, form_->watch.while_recording);
  EXPECT_TRUE(Steps().IsRecording());
}

TEST_F(ConsumptionUndo, AMoveTheTableRefusesKeepsTheIndex) {
  form_->Move(Food(0), 1, 1);
  // Another program put the row back at the top: there is nothing above it to move past.
  const CFK first = Food(0);
  // Food 0 stood at row 1 after the move. Back at the top, it cannot go up another place, so the
  // undo's own move is refused. The form's list still shows the old state at this point and has to
  // be brought in line with the table.
  ASSERT_EQ(1, KLVerschiebenC(&key_, &first, 0, 0));
  Steps().DoUndoExecute();
  EXPECT_EQ(0, Steps().m_iActualUndoRedoStep) << "the step was not applied";
  EXPECT_EQ(kStart, ListOrder()) << "the list shows the table";
  EXPECT_TRUE(form_->controls.IsEnabled(CConDlg::kUndoButton));
}

// After one edit the index stands at 0, the last step. Redo must leave table and index alone
// instead of applying the step a second time.
TEST_F(ConsumptionUndo, RedoWithNothingToRedoChangesNothing) {
  form_->EditCell(Food(1), kCount, 3);
  const std::string now = Table();
  Steps().DoRedoExecute();
  EXPECT_EQ(now, Table());
  EXPECT_EQ(0, Steps().m_iActualUndoRedoStep);
  EXPECT_FALSE(form_->controls.IsEnabled(CConDlg::kRedoButton));
}

}  // namespace

namespace {

using standard_test::Columns;

// The standard protocol's counterpart of the form above, for a plan whose positions carry servings
// and formulas but no amounts. It works the same way, with parallel records and list.rows and a
// watch that the overrides report to. The helpers record through Record, which checks the step,
// rather than through Push.
class FakeSPForm : public CSPDlg {
 public:
  explicit FakeSPForm(const CFK& protocol)
      : CSPDlg({.undo = 1403,
                .redo = 1404,
                .paste = 1256,
                .editing = {1164, 1163, 1160, 1165, 1255, 1269, 1270, 1281, 1282, 1283, 1284}}) {
    // The key has to be set before the load, because LoadProtocol reads the positions of
    // ProtocolKey().
    SetProtocol(protocol);
    editable_ = 1;
    LoadProtocol();
    watch = {};
  }
  UndoListView* List() override { return &list; }
  StddPosEntry* RowRecord(int row) override {
    return row >= 0 && row < static_cast<int>(records.size()) ? &records[row] : nullptr;
  }
  void ShowRowValues(int) override { watch.Called(UndoSteps()); }
  void EnableControl(int id, bool on) override { controls.Enable(id, on); }

  void LoadProtocol() override {
    watch.Called(UndoSteps());
    records.clear();
    list.rows.clear();
    // A null list is treated as a protocol without positions: the loop is skipped and the form
    // stays empty.
    CPointerArray* positions = KLCreateStddPosList(&ProtocolKey());
    for (int i = 0; positions && i < positions->GetCount(); ++i) {
      const auto& p = *static_cast<StddPosEntry*>(positions->GetAt(i));
      records.push_back(p);
      list.rows.push_back({p.FoodKey, {}});
    }
    KLDeleteStddPosList(&positions);
  }
  CollectedRows CollectRows(bool sorted) override {
    watch.Called(UndoSteps());
    CollectedRows rows;
    for (size_t i = 0; i < records.size(); ++i) {
      const VerzehrDatenSatz values = RecordOf(records[i]);
      // The position is the row index counted from 0, not the stored order number.
      rows.entries.push_back(std::make_unique<CUndoKeyItem>(records[i].FoodKey, static_cast<LONG>(i), &values));
    }
    if (sorted) rows.entries = Sorted(std::move(rows.entries));
    return rows;
  }
  LONG InsertPositions(const CFK* position, CollectedRows&, const UndoEntries& entries, CFK* present,
                       CFK* last) override {
    watch.Called(UndoSteps());
    // The new foods go in by key order, unlike in the consumption form, which keeps the order
    // given. A null position becomes a blank key, which stands for the top.
    EntryList added(entries, true);
    const CFK top = BlankKey();
    return KLInsertSomeFoodstuff(0, &ProtocolKey(), position ? position : &top, &added.array, present, last);
  }
  LONG DeletePositions(const CFK&, CollectedRows&, const UndoEntries& entries, LONG) override {
    watch.Called(UndoSteps());
    EntryList deleted(entries, true);
    // The library reports a key to select afterwards; the fake has no selection to restore and
    // drops it.
    CFK selection = BlankKey();
    return KLDeleteSomeLM(0, &ProtocolKey(), 0, &deleted.array, &selection);
  }
  void MoveListRow(int from, int before) override {
    watch.Called(UndoSteps());
    list.Move(from, before);
    // Copied before the insertion, which may move the elements. The index rule is the same as in
    // MoveRow above.
    const StddPosEntry moved = records[from];
    records.insert(records.begin() + before, moved);
    records.erase(records.begin() + (before <= from ? from + 1 : from));
  }
  void ReselectRows(const CFK*, const CFK*, const CFK*) override { watch.Called(UndoSteps()); }
  void FocusList() override {}

  // Inside the class this hides the function of the same name for consumption rows. Fields that a
  // standard position lacks, such as count and amount, stay at their defaults.
  static VerzehrDatenSatz RecordOf(const StddPosEntry& p) {
    VerzehrDatenSatz r;
    r.Key = p.FoodKey;
    r.ServingNumber = p.ServingNumber;
    r.UnitNumber = p.UnitNumber;
    r.NameNumber = p.NameNumber;
    std::snprintf(r.MinimumFormula, sizeof r.MinimumFormula, "%s", static_cast<const char*>(p.MinimumFormula));
    std::snprintf(r.MaximumFormula, sizeof r.MaximumFormula, "%s", static_cast<const char*>(p.MaximumFormula));
    return r;
  }
  int Row(const CFK& food) { return list.FindRowByKey(food); }

  // ---- What the user does ----

  void Insert(const std::vector<CFK>& foods, const CFK& after) {
    UndoEntries entries;
    const VerzehrDatenSatz blank;
    // The inserted foods carry a blank record here, where the consumption form passes none.
    for (const CFK& food : foods) entries.push_back(std::make_unique<CUndoKeyItem>(food, -1, &blank));
    CollectedRows current;
    CFK present = BlankKey(), last = BlankKey();
    ASSERT_EQ(0, InsertPositions(&after, current, entries, &present, &last));
    CUndoStep step;
    step.inserted = std::make_shared<CUndoInsertList>();
    step.inserted->entries = std::move(entries);
    step.inserted->key2 = std::make_unique<CFK>(after);
    step.inserted->key = last;
    // Record gives the index of the new step, or -1 when it refuses one, so a result below 0 means
    // the history has missed the change.
    ASSERT_GE(UndoSteps().Record(std::move(step)), 0);
    LoadProtocol();
  }
  // Follows the same order as the consumption form: note rows and values, find the row above the
  // topmost one, delete, record, reload. The collected rows may stay empty because this form's
  // DeletePositions does not read them.
  void Delete(const std::vector<CFK>& foods) {
    CUndoStep step;
    step.deleted = std::make_shared<CUndoItemList>();
    int first = static_cast<int>(records.size());
    for (const CFK& food : foods) {
      const int row = Row(food);
      first = std::min(first, row);
      const VerzehrDatenSatz saved = RecordOf(records[row]);
      step.deleted->entries.push_back(std::make_unique<CUndoKeyItem>(food, row, &saved));
    }
    step.deleted->position = std::make_unique<CFK>(first > 0 ? records[first - 1].FoodKey : BlankKey());
    CollectedRows current;
    ASSERT_EQ(1, DeletePositions(BlankKey(), current, step.deleted->entries, -2));
    ASSERT_GE(UndoSteps().Record(std::move(step)), 0);
    LoadProtocol();
  }
  void MoveDown(const CFK& food) {
    const int old = Row(food);
    ASSERT_NE(0, KLVerschieben(&ProtocolKey(), &food, 1, 1));
    ASSERT_GE(UndoSteps().AddShiftStep(1, &ProtocolKey(), &food, 1, 1), 0);
    // Before old + 2 in the old numbering is one place down: row 0 goes before row 2 and ends as
    // row 1. The food must have a row below it. This call reports to watch, so a test that counts
    // calls has to reset watch after the user's part.
    MoveListRow(old, old + 2);
  }
  void EditFormulas(const CFK& food, const char* min, const char* max) {
    auto part = std::make_shared<CUndoTextRecord4>();
    part->owner = ProtocolKey();
    part->food = food;
    part->offset = 8;
    part->row = Row(food);
    // Row is set first because the old formulas are looked up through it, and they must be read
    // before the library writes the new ones.
    part->old_min = records[part->row].MinimumFormula;
    part->old_max = records[part->row].MaximumFormula;
    part->new_min = min;
    part->new_max = max;
    ASSERT_NE(0, KLModifyMaxMinFormel(&ProtocolKey(), &food, min, max));
    CUndoStep step;
    step.formulas = part;
    ASSERT_GE(UndoSteps().Record(std::move(step)), 0);
    LoadProtocol();
  }
  void EditServing(const CFK& food, LONG serving) {
    auto part = std::make_shared<CUndoPortionEdit>();
    part->owner = ProtocolKey();
    part->food = food;
    part->offset = 6;
    part->row = Row(food);
    part->old_serving = records[part->row].ServingNumber;
    part->old_unit = records[part->row].UnitNumber;
    part->new_serving = serving;
    part->new_unit = records[part->row].UnitNumber;
    // The library call takes the serving and the name number together, so the current name number
    // is passed along to keep it.
    ASSERT_NE(0, KLModifySVLBezNum(&ProtocolKey(), &food, serving, records[part->row].NameNumber));
    CUndoStep step;
    step.portion = part;
    ASSERT_GE(UndoSteps().Record(std::move(step)), 0);
    LoadProtocol();
  }
  void ChangeName(const CFK& food, const char* name) {
    auto part = std::make_shared<CUndoTextRecord3>();
    part->owner = ProtocolKey();
    part->food = food;
    part->offset = 5;
    part->row = Row(food);
    // Name is the food's own name and ChangedName the user's; the step needs both to go back to
    // either state.
    part->unchanged_name = records[part->row].Name;
    part->old_name = records[part->row].ChangedName;
    part->old_name_flag = records[part->row].NameChanged;
    part->old_bls_flags = records[part->row].NameChanged ? 0x40 : 0;
    part->new_name = name;
    part->new_name_flag = 1;
    part->new_bls_flags = 0x40;
    ASSERT_NE(0, KLEditBLSAend(&food, 0x42, name, 0, "0.0", 0, 0));
    CUndoStep step;
    step.bls = part;
    ASSERT_GE(UndoSteps().Record(std::move(step)), 0);
    LoadProtocol();
  }

  FakeList list;
  gui::FakeControls controls;
  RecordingWatch watch;
  std::vector<StddPosEntry> records;
};

// A protocol of six positions, all with the same formulas and servings, so that a difference in
// Table comes from a step. Foods 6 and 7 are left over for insertions.
class StandardProtocolUndo : public standard_test::StandardTest {
 protected:
  void SetUp() override {
    StandardTest::SetUp();
    for (int i = 0; i < 6; ++i) AddPosition(i + 1, Food(i), "IST", "IST+1", 3, 4);
    form_ = std::make_unique<FakeSPForm>(protocol_);
  }
  static Columns Food(int i) {
    // The codes mix three and five characters, so keys of different length go through sorting and
    // moving. The index must be 0 to 7.
    static const char* const kIdents[] = {"00001", "002", "00003", "004", "00005", "006", "00007", "008"};
    return {"B", "LS", "A", "1", kIdents[i]};
  }
  static CFK Key(int i) { return Food(i).Key(); }

  std::string Table() const {
    CPointerArray* positions = KLCreateStddPosList(&protocol_);
    std::ostringstream out;
    for (int i = 0; positions && i < positions->GetCount(); ++i) {
      const auto& p = *static_cast<StddPosEntry*>(positions->GetAt(i));
      out << p.FoodKey.RawText() << '|' << p.Order << '|' << p.MinimumFormula << '|' << p.MaximumFormula << '|'
          << p.ServingNumber << '|' << p.UnitNumber << '|' << p.NameNumber << '|' << p.ChangedName << '|'
          << p.NameChanged << '\n';
    }
    KLDeleteStddPosList(&positions);
    return out.str();
  }
  CMyUndRedoStepsSP& Steps() { return form_->UndoSteps(); }
  bool On(int id) const { return form_->controls.IsEnabled(id); }

  std::unique_ptr<FakeSPForm> form_;
};

// Undo and redo go through the form's RunUndo and RunRedo here, the way the buttons would, instead
// of straight to the history. Six steps take the index from 5 down to -1 and back.
TEST_F(StandardProtocolUndo, EveryKindOfStepUndoneAndRedoneOverTheTable) {
  const std::string start = Table();
  form_->Insert({Key(6), Key(7)}, Key(2));
  form_->Delete({Key(1), Key(4)});
  form_->MoveDown(Key(0));
  form_->EditFormulas(Key(3), "IST*2", "");
  form_->EditServing(Key(5), 9);
  form_->ChangeName(Key(2), "Eigener Name");
  const std::string end = Table();
  ASSERT_NE(start, end);
  ASSERT_EQ(6, Steps().Count());
  form_->watch = {};
  for (int i = 0; i < 6; ++i) form_->RunUndo();
  EXPECT_EQ(-1, Steps().m_iActualUndoRedoStep);
  EXPECT_EQ(start, Table());
  for (int i = 0; i < 6; ++i) form_->RunRedo();
  EXPECT_EQ(5, Steps().m_iActualUndoRedoStep);
  EXPECT_EQ(end, Table());
  EXPECT_GT(form_->watch.calls, 0);
  EXPECT_EQ(0, form_->watch.while_recording);
}

// A step is checked against the form's protocol by its owner key, for moves as well as for
// recorded steps. A refusal gives -1 and leaves the history empty.
TEST_F(StandardProtocolUndo, AStepOfAnotherProtocolIsRefused) {
  CFK other;
  other.SetParts('S', "A0", "ANDERE", nullptr);
  const CFK food = Key(0);
  EXPECT_EQ(-1, Steps().AddShiftStep(1, &other, &food, 1, 1));
  CUndoStep step;
  step.formulas = std::make_shared<CUndoTextRecord4>();
  step.formulas->owner = other;
  EXPECT_EQ(-1, Steps().Record(std::move(step)));
  EXPECT_EQ(0, Steps().Count());
}

// Switching the protocol drops the history, because its steps name positions of the old one. The
// undo with an empty history must do nothing, and the formula edited before the switch is still
// there on return.
TEST_F(StandardProtocolUndo, AnotherProtocolStartsWithoutHistory) {
  form_->EditFormulas(Key(3), "IST*2", "");
  ASSERT_TRUE(On(form_->Ids().undo));
  CFK other;
  other.SetParts('S', "A0", "ANDERE", nullptr);
  form_->SetProtocol(other);
  EXPECT_EQ(0, Steps().Count());
  EXPECT_EQ(-1, Steps().m_iActualUndoRedoStep);
  EXPECT_FALSE(On(form_->Ids().undo));
  form_->RunUndo();
  form_->SetProtocol(protocol_);
  EXPECT_EQ("IST*2", std::string(form_->records[3].MinimumFormula)) << "nothing undone in the other protocol";
}

// Three steps have the indexes 0 to 2. At 1 there is a step on either side, at 2 nothing is left
// to redo, and at -1 nothing is left to undo. The index is set by hand to test the buttons apart
// from the steps.
TEST_F(StandardProtocolUndo, ButtonsFollowTheCurrentIndex) {
  for (int i = 0; i < 3; ++i) form_->EditFormulas(Key(i), "IST", std::to_string(i).c_str());
  struct Case {
    int current;
    bool undo, redo;
  } cases[] = {{1, true, true}, {2, true, false}, {-1, false, true}};
  for (const Case& c : cases) {
    Steps().m_iActualUndoRedoStep = c.current;
    form_->UpdateUndoRedoButtons();
    EXPECT_EQ(c.undo, On(form_->Ids().undo)) << c.current;
    EXPECT_EQ(c.redo, On(form_->Ids().redo)) << c.current;
  }
}

TEST_F(StandardProtocolUndo, TheEditingStateFollowsTheProvider) {
  const int editing[] = {1164, 1163, 1160, 1165, 1255, 1269, 1270, 1281, 1282, 1283, 1284};
  form_->EditFormulas(Key(3), "IST*2", "");
  // Paste needs both an editable protocol and something pending: this first part has the one
  // without the other.
  form_->paste_pending_ = 0;
  ASSERT_EQ(1, form_->CheckEditable());
  for (int id : editing) EXPECT_TRUE(On(id)) << id;
  EXPECT_FALSE(On(1256)) << "nothing to paste";
  EXPECT_TRUE(On(form_->Ids().undo));
  form_->paste_pending_ = 1;
  form_->EnableEditing(1);
  EXPECT_TRUE(On(1256));

  CFK protected_protocol;
  protected_protocol.SetParts('S', "LS", "WOCHE", nullptr);
  form_->SetProtocol(protected_protocol);
  CUndoStep step;
  step.formulas = std::make_shared<CUndoTextRecord4>();
  step.formulas->owner = protected_protocol;
  // The history accepts the step because its owner matches, even though the protocol is protected.
  // This leaves a step that could be undone, so the disabled button below must come from the
  // editing lock and not from an empty history.
  ASSERT_EQ(0, Steps().Record(std::move(step)));
  ASSERT_EQ(0, form_->CheckEditable());
  for (int id : editing) EXPECT_FALSE(On(id)) << id;
  EXPECT_FALSE(On(1256));
  EXPECT_FALSE(On(form_->Ids().undo)) << "a protocol that may not be edited offers no undo";
  EXPECT_FALSE(On(form_->Ids().redo));
  form_->RunUndo();
  // The index is still 0: RunUndo itself respects the lock, not just the button.
  EXPECT_EQ(0, Steps().m_iActualUndoRedoStep);
}

}  // namespace
