/*
 * Drives the view over search hits and checks its lists: 1 groups by code, 2 groups by name, 3
 * groups of name groups, 4 the members of a zoomed group. The view tests fill results_, hand the
 * lists over with Show and mostly let ApplyDescriptor build or sort what they then fetch with
 * GetList. The last tests take the column window and the entries by themselves, without a view.
 * Together they fix how groups get their key, name and value range.
 */
#include "view/result_view.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "common/filter/column_window.h"
#include "common/filter/result_list_entry.h"
#include "filter_test_support.h"
#include "framework/ansi_literal.h"

using namespace filter_test;

namespace {

using Entry = CKLFResultListEntry;

// The parts show up again in the key text: type B, provider LS and code B123001 read "B LS
// B123001".
CFK BlsKey(const char* code) {
  CFK key;
  key.SetParts('B', "LS", code, nullptr);
  return key;
}

// The values stand in the order of the columns, so with the fixture's single condition a food
// needs one value or, where no value is looked at, none.
Entry* Food(CPointerArray& list, const char* code, const char* name, std::vector<double> values = {}) {
  Entry* entry = Entry::New(BlsKey(code), name);
  entry->MakeValues(int(values.size()), 0);
  for (std::size_t i = 0; i < values.size(); ++i) entry->m_values[i] = values[i];
  list.Add(entry);
  return entry;
}

Entry* At(const CPointerArray* list, int index) { return static_cast<Entry*>(list->GetAt(index)); }

std::vector<std::string> Names(const CPointerArray* list) {
  std::vector<std::string> names;
  for (int i = 0; i < list->GetCount(); ++i) names.push_back(At(list, i)->m_name.str());
  return names;
}

// A view over its own result list and one condition column ("VC" per 100 g).
class ResultView : public ::testing::Test {
 protected:
  ResultView() { columns_.Add(&vc_); }
  // Called once the foods are in results_, so that the view starts from the full list.
  void Show() { view_.SetLists(&window_, &columns_, &results_); }
  CKLFViewDescriptor Summary(bool by_bls, bool by_name) {
    CKLFViewDescriptor d;
    d.by_bls = by_bls;
    d.by_name = by_name;
    return d;
  }

  CKLFCompareValue vc_ = Condition("VC", "", 0, DBL_MAX);
  CPointerArray columns_;
  CPointerArray results_;
  CKLFColumnWindow window_;
  // Declared after the lists it is given, so it is destroyed first, while they still exist.
  CKLFResultView view_;
};

}  // namespace

// B123001 and B123002 share "B123" and form one group, B124001 stands alone. The two codes
// starting with "B12?" are equal as text and still stay apart, which makes four groups.
TEST_F(ResultView, GroupsByTheFirstFourCharactersOfTheCode) {
  Food(results_, "B124001", "Birne");
  Food(results_, "B123001", "Apfel roh");
  Food(results_, "B123002", "Apfel gekocht");
  Food(results_, "B12?003", "Quitte");
  Food(results_, "B12?004", "Mispel");
  Show();
  view_.ApplyDescriptor(Summary(true, false));
  const CPointerArray* groups = view_.GetList(1);
  ASSERT_EQ(4, groups->GetCount()) << "a \"?\" among the first four starts a group of its own";
  EXPECT_EQ((std::vector<std::string>{"Apfel", "Birne", "Quitte", "Mispel"}), Names(groups));
  EXPECT_EQ(2, At(groups, 0)->GetMemberCount());
  // Where the members' codes differ the group key has a "?": B123001 and B123002 give B12300?.
  EXPECT_EQ(CString("B LS B12300?"), At(groups, 0)->GetKeyText());
  EXPECT_EQ('B', At(groups, 0)->m_key.GetTypeChar()) << "three words keep type letter and provider";
  EXPECT_EQ(CString("LS"), At(groups, 0)->m_key.GetProvider());
  EXPECT_EQ(1, At(groups, 1)->GetMemberCount()) << "a food of its own is a group of one";
}

// Case and the comma do not count, so "Apfel roh" and "APFEL, gekocht" meet under "Apfel".
// "Apfelsaft" is a different whole word and gets its own group.
TEST_F(ResultView, GroupsByTheLeadingWordsOfTheNames) {
  Food(results_, "B123003", "Apfelsaft");
  Food(results_, "B123001", "Apfel roh");
  Food(results_, "B123002", "APFEL, gekocht");
  Show();
  view_.ApplyDescriptor(Summary(false, true));
  const CPointerArray* groups = view_.GetList(2);
  EXPECT_EQ((std::vector<std::string>{"Apfel", "Apfelsaft"}), Names(groups));
  EXPECT_EQ(2, At(groups, 0)->GetMemberCount());
  EXPECT_EQ(1, At(groups, 1)->GetMemberCount());
  EXPECT_EQ(0, view_.GetDescriptor(0).sort_kind) << "building a summary sorts the result list anew";
}

// By name there are three groups: Apfel, Apfelsaft and Birne. Apfel and Birne both have codes
// starting with B123 and are joined in the second step, while Apfelsaft has B124 and stays alone.
TEST_F(ResultView, GroupsOfGroupsAndTheZoom) {
  Food(results_, "B123001", "Apfel roh");
  Food(results_, "B123002", "Apfel gekocht");
  Food(results_, "B124001", "Apfelsaft");
  Food(results_, "B123003", "Birne");
  Show();
  view_.ApplyDescriptor(Summary(true, true));
  const CPointerArray* both = view_.GetList(3);
  ASSERT_EQ(2, both->GetCount());
  EXPECT_TRUE(At(both, 0)->m_group_of_groups);
  EXPECT_EQ(3, At(both, 0)->GetMemberCount()) << "the members of the name groups";
  EXPECT_EQ(CString("Birne/Apfel"), At(both, 0)->m_name) << "no shared word: the first words, each once";
  EXPECT_EQ(CString("Apfelsaft"), At(both, 1)->m_name);
  EXPECT_EQ(LONG(SortKind::key), view_.GetDescriptor(2).sort_kind);

  CKLFViewDescriptor zoom;
  zoom.zoom = 1;
  // The zoom refers to an entry of list 3, so that list must not be rebuilt before the descriptor
  // is applied.
  zoom.zoom_entry = At(both, 0);
  // The answer is the number of the list now shown, the same number GetList takes.
  EXPECT_EQ(4, view_.ApplyDescriptor(zoom));
  EXPECT_EQ((std::vector<std::string>{"Birne", "Apfel gekocht", "Apfel roh"}), Names(view_.GetList(4)));
  view_.DeleteZoomList();
  EXPECT_EQ(nullptr, view_.GetList(4));
}

TEST_F(ResultView, GroupValuesShowTheirRangeByTheSortDirection) {
  Food(results_, "B123001", "Apfel roh", {3});
  Food(results_, "B123002", "Apfel gekocht", {7});
  Food(results_, "B124001", "Birne", {5});
  Show();
  // Without the key column a display line starts with the name, which keeps the expected texts
  // short.
  window_.m_show_key = 0;
  CKLFViewDescriptor ascending = Summary(true, false);
  ascending.sort_kind = LONG(SortKind::value);
  view_.ApplyDescriptor(ascending);
  const CPointerArray* groups = view_.GetList(1);
  // Ascending, the range 3 to 7 counts as 3 and comes before 5; by its largest value it would come
  // after. Descending it counts as 7 and is first again, where 3 would put it last.
  EXPECT_EQ((std::vector<std::string>{"Apfel", "Birne"}), Names(groups)) << "ascending by the smallest value";
  EXPECT_EQ(CString("Apfel\t>") + vc_.FormatValue(3), At(groups, 0)->m_display_line);
  EXPECT_EQ(CString("Birne\t") + vc_.FormatValue(5), At(groups, 1)->m_display_line) << "a group of one has no mark";

  CKLFViewDescriptor descending = ascending;
  descending.descending = 1;
  view_.ApplyDescriptor(descending);
  EXPECT_EQ((std::vector<std::string>{"Apfel", "Birne"}), Names(groups)) << "descending by the largest value";
  EXPECT_EQ(CString("Apfel\t<") + vc_.FormatValue(7), At(groups, 0)->m_display_line);
  EXPECT_EQ(3.0, At(groups, 0)->m_lower_values[0]);
  EXPECT_EQ(7.0, At(groups, 0)->m_values[0]);

  // In GetCellTexts column 0 is the key, 1 the name and 2 the first value. With a second argument
  // of 0 mark and number share one text; with 1 the mark stands alone in the first text and the
  // unit is in the third.
  CString texts[3];
  EXPECT_EQ(0, At(groups, 0)->GetCellTexts(2, 0, window_, &columns_, texts));
  EXPECT_EQ(CString("< ") + vc_.FormatValue(7), texts[0]);
  EXPECT_EQ(0, At(groups, 1)->GetCellTexts(2, 1, window_, &columns_, texts));
  EXPECT_EQ(CString("="), texts[0]);
  EXPECT_EQ(vc_.GetUnitText(), texts[2]);
  EXPECT_EQ(0, At(groups, 1)->GetCellTexts(1, 0, window_, &columns_, texts));
  EXPECT_EQ(CString("Birne"), texts[0]);
  // The marker text shows whether the call writes anything: for the hidden key it answers 0 and
  // leaves the text alone, while a hidden value column answers nonzero.
  texts[0] = "unverändert"_ansi;
  EXPECT_EQ(0, At(groups, 1)->GetCellTexts(0, 0, window_, &columns_, texts)) << "the key, though not shown";
  EXPECT_EQ(CString("unverändert"_ansi), texts[0]);
  EXPECT_NE(0, At(groups, 1)->GetCellTexts(3, 0, window_, &columns_, texts)) << "no such column";
  window_.m_visible[0] = 0;
  EXPECT_NE(0, At(groups, 1)->GetCellTexts(2, 0, window_, &columns_, texts)) << "a hidden column";
  EXPECT_EQ(0, At(&results_, 0)->GetPlainCellTexts(2, 0, &columns_, texts)) << "plain texts ignore the window";
  EXPECT_EQ(CString("= ") + vc_.FormatValue(3), texts[0]);
}

TEST_F(ResultView, ValueSortingOfThePlainListBreaksTiesByKey) {
  Food(results_, "B123003", "C", {1});
  Food(results_, "B123001", "A", {2});
  Food(results_, "B123002", "B", {1});
  Show();
  CKLFViewDescriptor by_value;
  by_value.sort_kind = LONG(SortKind::value);
  view_.ApplyDescriptor(by_value);
  // B and C both have the value 1 and follow their keys, 002 before 003. Descending gives A, B, C
  // and not the mirrored A, C, B.
  EXPECT_EQ((std::vector<std::string>{"B", "C", "A"}), Names(&results_));
  by_value.descending = 1;
  view_.ApplyDescriptor(by_value);
  EXPECT_EQ((std::vector<std::string>{"A", "B", "C"}), Names(&results_)) << "ties stay ascending by key";
}

TEST_F(ResultView, NamesSortIgnoringCaseInWindows1252) {
  Food(results_, "B123003", "Zwiebel");
  Food(results_, "B123002", "\xE4pfel");  // äpfel
  Food(results_, "B123001", "\xC4PFEL");  // ÄPFEL
  Food(results_, "B123004", "apfel");
  Show();
  CKLFViewDescriptor by_name;
  by_name.sort_kind = LONG(SortKind::name);
  view_.ApplyDescriptor(by_name);
  // The umlauts come after "z", as their byte values do. The two names differing only in case
  // stand in the order of their keys, against the order they were added in.
  EXPECT_EQ((std::vector<std::string>{"apfel", "Zwiebel", "\xC4PFEL", "\xE4pfel"}), Names(&results_));
}

TEST_F(ResultView, DisplayLinesOfKeyNameAndVisibleColumns) {
  // 150 letters are cut to 100 and "...", and the " *" at the end of the name is gone from the
  // line too.
  Entry* food = Food(results_, "B123001", (std::string(150, 'n') + " *").c_str(), {12.5});
  Show();
  EXPECT_EQ(CString("B LS B123001\t") + std::string(100, 'n').c_str() + "...\t" + vc_.FormatValue(12.5),
            food->m_display_line);
  const CString first = food->m_display_line;
  window_.m_show_name = 0;
  // The last argument forces a rebuild. With 0 the line already built is kept, even though the
  // name column has just been hidden.
  food->BuildLine(window_, &columns_, 0);
  EXPECT_EQ(first, food->m_display_line) << "kept unless forced";
  food->BuildLine(window_, &columns_, 1);
  EXPECT_EQ(CString("B LS B123001\t") + vc_.FormatValue(12.5), food->m_display_line);
  food->BuildLine(window_, nullptr, 1);
  EXPECT_EQ(CString("B LS B123001"), food->m_display_line) << "no columns, no values";
}

TEST(ColumnWindow, TheWindowIsClampedAndAppliedOnce) {
  CKLFColumnWindow window;
  window.Init(4);
  EXPECT_EQ((std::vector<LONG>{1, 1, 1, 1}), window.m_visible);
  EXPECT_EQ(-1, window.m_applied_first);
  // Four columns in a window of three leave 1 as the last possible first column. Asking for 5
  // therefore gives 1 and shows columns 1 to 3; asking for -2 gives 0.
  window.m_width = 3;
  window.m_last_first = 1;
  window.m_first = 5;
  EXPECT_TRUE(window.Apply());
  EXPECT_EQ(1, window.m_first);
  EXPECT_EQ((std::vector<LONG>{0, 1, 1, 1}), window.m_visible);
  // A second call with nothing changed answers false, so a caller can tell whether lines have to
  // be drawn anew.
  EXPECT_FALSE(window.Apply());
  window.m_first = -2;
  EXPECT_TRUE(window.Apply());
  EXPECT_EQ((std::vector<LONG>{1, 1, 1, 0}), window.m_visible);
}

TEST(ResultEntries, EqualWordsAreTheLeadingWholeWordsBothNamesShare) {
  struct Case {
    const char* a;
    const char* b;
    const char* equal;
  };
  // The result keeps the spelling of the first name. "rohkost" only begins with "roh", so that
  // pair shares no more than "Apfel".
  const Case cases[] = {
      {"Apfel roh", "APFEL, gekocht", "Apfel"},
      {"Apfelsaft", "Apfel roh", ""},
      {"Apfel roh", "Apfel roh", "Apfel roh"},
      {"Apfel roh", "Apfel rohkost", "Apfel"},
      {"\xC4pfel gr\xFCn", "\xE4PFEL GR\xDCN", "\xC4pfel gr\xFCn"},  // Äpfel grün / äPFEL GRÜN
      {"Brot", "", ""},
      {"Kase-Brot", "Kase-Torte", "Kase"},
  };
  for (const Case& c : cases) EXPECT_EQ(CString(c.equal), Entry::EqualWords(c.a, c.b)) << c.a << " / " << c.b;
}

TEST(ResultEntries, GroupKeysAndNamesFromTheirMembers) {
  CPointerArray foods;
  Entry* a = Entry::New(CFK(), "Birne roh *");
  Entry* b = Entry::New(CFK(), "Apfel gekocht");
  Entry* c = Entry::New(CFK(), " Birne, getrocknet");
  a->m_key.SetFromText("B123001", 'b');
  b->m_key.SetFromText("B124001", 'b');
  c->m_key.SetFromText("B123002", 'b');
  Entry* group = Entry::New(CFK(), "");
  group->MakeGroupMembers(0);
  for (Entry* e : {a, b, c}) group->m_members->Add(e);
  // The group was made for level 0, so asking for level 1 must leave it without a name.
  group->Summarise(1);
  EXPECT_EQ(CString(""), group->m_name) << "only a group of the level given";
  group->Summarise(0);
  EXPECT_EQ(CString("Birne/Apfel"), group->m_name);
  EXPECT_EQ('b', group->m_key.GetTypeChar()) << "seven characters give a compact key";
  // The codes B123001, B124001 and B123002 differ in their fourth and last characters, which
  // become "?" in B12?00?.
  EXPECT_EQ(CString("B12?00?"), group->GetKeyText());
  EXPECT_EQ(CString("Birne roh"), a->GetCleanName());
  // The group goes first: it only points to its members, which are then deleted one by one.
  Entry::Delete(group);
  EXPECT_EQ(CString("Birne roh *"), a->m_name) << "members outlive their group";
  for (Entry* e : {a, b, c}) Entry::Delete(e);
}
