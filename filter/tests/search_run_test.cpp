// The search run, the result dialog and the dialog exports, on fixture foods that a stand-in of the
// database library's search hands back:
//
//   F110100 Apfel roh (VC 12), F110200 Apfel gekocht (8), F110300 Apfelsaft (20), G100100 Birne roh (5),
//   H100100 Kirsche (7), F119900 "siehe Apfel" and 4900001 Trockenobst (kind group 49), the last two never
//   shown.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "brunok/food_search.h"
#include "common/filter/result_list_entry.h"
#include "dialog_fixture.h"
#include "dialogs/database_reads.h"
#include "dialogs/filter_dialog.h"
#include "dialogs/recipe_list_dialog.h"
#include "dialogs/result_dialog.h"
#include "filter_test_support.h"
#include "gui/printing.h"
#include "gui_display/input.h"
#include "kulbra/kulbra.h"
#include "kulbra_dialog_ids.h"
#include "library/library_state.h"
#include "model/filter_pool.h"
#include "pdf_text.h"
#include "progress/recording_presenter.h"
#include "tamsil/tamsil.h"
#include "window/message_observer.h"
#include "window/window_model.h"

using filter_test::Artifact;
using filter_test::Checked;
using filter_test::Enabled;
using filter_test::ItemText;
using filter_test::ListTexts;
using filter_test::Visible;

namespace {

// Only pointers are kept, so the strings have to live as long as a search can still hand the food
// out.
struct Food {
  const char* code;
  const char* name;
  double vc;
};

// The scope list takes its entries from the front of this table, so scope_size_ may not exceed its
// length.
const std::vector<Food> kFoods = {
    {"F110100", "Apfel roh", 12},   {"F110200", "Apfel gekocht", 8}, {"F110300", "Apfelsaft", 20},
    {"G100100", "Birne roh", 5},    {"H100100", "Kirsche", 7},       {"F119900", "siehe Apfel", 1},
    {"4900001", "Trockenobst", 30},
};

// The path object copies the characters before the local buffer goes out of scope.
std::filesystem::path PoolFile() {
  char path[260] = {};
  return KTGetTrueTableName(1300130, path);
}

// Gives null when the handle belongs to a window of another class.
CKDSavenoFilter* FilterOf(HWND dialog) { return dynamic_cast<CKDSavenoFilter*>(CWnd::FromHandle(dialog)); }

struct Taken {
  int calls = 0;
  std::vector<std::string> keys;
};

// The context carries the address of the test's Taken. A call is counted even when the key list is
// null, and the key bytes are copied at full length, because the list belongs to the caller.
void Callback(CPointerArray* keys, LPARAM context) {
  auto* taken = reinterpret_cast<Taken*>(context);
  ++taken->calls;
  for (int i = 0; keys && i < keys->GetCount(); ++i)
    taken->keys.emplace_back(static_cast<const CFK*>(keys->GetAt(i))->m_text, CFK::kTextSize);
}

// Uses the same length as the callback, so both sides of a comparison also agree in the bytes
// after the code.
std::string KeyBytes(const char* code) {
  CFK key;
  key.SetFromText(code, 'b');
  return std::string(key.m_text, CFK::kTextSize);
}

}  // namespace

// Replaces the database by functions that answer from kFoods and foods_, and gives each test a
// fresh pool and fresh search settings. What the search was asked for is noted in members, so a
// test can check the request as well as the lists shown.
class SearchRun : public FilterDialogTest {
 protected:
  void SetUp() override {
    FilterDialogTest::SetUp();
    // Hooks and reads are saved before anything is replaced, for TearDown to put back.
    saved_hooks_ = FilterHooks();
    saved_reads_ = DatabaseReads();
    Globals().pool = std::make_unique<CKLFFilterPool>();
    Globals().search_word = 0;
    Globals().search_mode = 1;
    Globals().extra_info = 0;
    Globals().recipes = RecipeSelection();
    FilterDatabaseReads& reads = DatabaseReads();
    reads.plan_items = [](BOOL) { return 3; };
    reads.kinds = [] { return std::vector<CString>{"0 Rezepte", "4 Obsterzeugnisse", "F Obst", "G Obst"}; };
    reads.scope_list = [this](LONG space, const CFK*, CPointerArray* list, BOOL) {
      scope_spaces_.push_back(space);
      // The entries are made with new and handed over in a list of untyped pointers;
      // free_scope_list has to delete them as the same type.
      for (int i = 0; i < scope_size_; ++i) {
        auto* entry = new FoodAmountEntry;
        entry->key.SetFromText(kFoods[std::size_t(i)].code, 'b');
        entry->amount = 100;
        list->Add(entry);
      }
    };
    reads.free_scope_list = [](CPointerArray* list) {
      for (int i = 0; i < list->GetCount(); ++i) delete static_cast<FoodAmountEntry*>(list->GetAt(i));
      list->RemoveAll();
    };
    // Ignores the criteria and returns all of foods_, so a food that is absent from the result
    // dialog was dropped after the search. Each value column gets the same vc.
    reads.search = [this](HWND, CPointerArray*, const LONG* kinds, CPointerArray*, CPointerArray* conditions,
                          CPointerArray*, const CFK*, LONG, LONG, LONG in_use, CPointerArray* results) {
      ++searches_;
      scope_in_use_ = in_use;
      all_kinds_ = kinds[CKLFKindMask::kKinds];
      // Cleared on each search, so references_ describes the last one only. The texts are copied
      // because the conditions belong to the run.
      references_.clear();
      for (int i = 0; i < conditions->GetCount(); ++i)
        references_.push_back(static_cast<CKLFCompareValue*>(conditions->GetAt(i))->GetReference().c_str());
      for (const Food& food : foods_) {
        CFK key;
        key.SetFromText(food.code, 'b');
        CKLFResultListEntry* entry = CKLFResultListEntry::New(key, food.name);
        entry->MakeValues(conditions->GetCount(), food.vc);
        results->Add(entry);
      }
      return LONG(0);
    };
  }
  // The replaced reads capture this fixture, so they have to be gone before it is destroyed.
  void TearDown() override {
    FilterHooks() = saved_hooks_;
    DatabaseReads() = saved_reads_;
    Globals().pool.reset();
    Globals().extra_info = 0;
    FilterDialogTest::TearDown();
  }

  CKLFFilterPool& Pool() { return *Globals().pool; }

  // The filter dialog's script: a "VC" condition per 100 g switched on, then the steps.
  gui::DialogScript& ExpectFilterDialog() { return driver_.Expect(IDD_SAVENO_FILTER).Click(IDC_FILTER_HAS_CONDITION); }

  // Runs steps on the open result dialog of the filter dialog.
  static std::function<void(HWND)> OnResult(std::function<void(gui::DialogScript&)> steps) {
    // The steps are copied into the returned function because it runs later, when the result
    // dialog is open and has a window to run them on.
    return [steps](HWND dialog) {
      CKDSavenoResult* result = FilterOf(dialog)->ResultDialog();
      ASSERT_NE(result, nullptr);
      gui::DialogScript script;
      steps(script);
      RunOn(result->m_hWnd, script);
    };
  }

  LONG RunMulti(LONG space, const CFK* key, Taken& taken) {
    // The address of taken travels as a plain number that Callback turns back into a pointer, so
    // taken must outlive the call.
    return KDFoodStuffFilterDialogMulti(space, key, &count_, &texts_, 0, Callback, reinterpret_cast<LPARAM>(&taken));
  }

  std::vector<std::string> CallerTexts() const {
    std::vector<std::string> texts;
    for (LONG i = 0; texts_ && i < count_; ++i) texts.emplace_back(texts_[i]);
    return texts;
  }

  // The texts are freed one by one before the array that holds them. Pointer and count are then
  // reset, so that a test can run the dialog again or call this twice.
  void FreeCallerTexts() {
    for (LONG i = 0; texts_ && i < count_; ++i) std::free(texts_[i]);
    std::free(texts_);
    texts_ = nullptr;
    count_ = 0;
  }

  std::vector<Food> foods_ = kFoods;
  int scope_size_ = 3;
  int searches_ = 0;
  // Starts at -1 so that a search that never ran differs from one that passed 0.
  LONG scope_in_use_ = -1;
  LONG all_kinds_ = -1;
  std::vector<LONG> scope_spaces_;
  std::vector<std::string> references_;
  LONG count_ = 0;
  char** texts_ = nullptr;
  FilterDialogHooks saved_hooks_;
  FilterDatabaseReads saved_reads_;
};

TEST_F(SearchRun, TwoLinesTakenReachTheCallbackTheCountAndTheKeyTexts) {
  std::vector<std::string> lines;
  std::string title;
  // The steps run inside RunMulti, while the dialog is open, so they may refer to the test's
  // locals.
  ExpectFilterDialog().Click(IDC_FILTER_SEARCH).Then(OnResult([&](gui::DialogScript& s) {
    s.Then([&](HWND result) {
       lines = ListTexts(result, IDC_RESULT_MULTI);
       title = ItemText(result, 0);
     })
        .Screenshot(Artifact("kulbra_result_multi.png"))
        .Then(filter_test::SelectLines(IDC_RESULT_MULTI, {0, 2}))
        .Click(IDC_RESULT_TAKE);
  }));
  Taken taken;
  EXPECT_EQ(RunMulti(0, nullptr, taken), 1);
  EXPECT_EQ(title, "Lebensmittelfilter: Ergebnis");
  // Sorted by BLS code; the "see" entry and kind group 49 are gone.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0].substr(0, 8), "F110100\t");
  EXPECT_EQ(lines[4].substr(0, 8), "H100100\t");
  EXPECT_EQ(taken.calls, 1);
  EXPECT_EQ(taken.keys, (std::vector<std::string>{KeyBytes("F110100"), KeyBytes("F110300")}));
  EXPECT_EQ(count_, 2);
  // The callback gets the whole key text, the caller's array only its first 15 characters.
  EXPECT_EQ(CallerTexts(),
            (std::vector<std::string>{KeyBytes("F110100").substr(0, 15), KeyBytes("F110300").substr(0, 15)}));
  EXPECT_TRUE(std::filesystem::exists(PoolFile()));
  FreeCallerTexts();
}

// A second search while the result dialog is open hands it the new hits.
TEST_F(SearchRun, ASecondSearchReinitialisesTheOpenResultDialog) {
  // The list is read before foods_ shrinks to two, and again after the second search, both times
  // from the dialog the filter dialog currently holds.
  std::vector<std::string> first, second;
  ExpectFilterDialog()
      .Click(IDC_FILTER_SEARCH)
      .Then([&](HWND dialog) {
        first = ListTexts(FilterOf(dialog)->ResultDialog()->m_hWnd, IDC_RESULT_SINGLE);
        foods_.resize(2);
      })
      .Click(IDC_FILTER_SEARCH)
      .Then([&](HWND dialog) { second = ListTexts(FilterOf(dialog)->ResultDialog()->m_hWnd, IDC_RESULT_SINGLE); });
  // Nothing is taken here, so the answer is IDCANCEL although both searches found foods.
  EXPECT_EQ(KDFoodStuffFilterDialog(3, "", nullptr, 0), IDCANCEL);
  EXPECT_EQ(first.size(), 5u);
  EXPECT_EQ(second.size(), 2u);
}

TEST_F(SearchRun, InTheSessionsConsumptionEveryLineOpensSelectedAndTheExtraInformationIsSet) {
  // With this word set and a session key given, the run searches the session's consumption: the
  // scope list is fetched once, for space 0, and the search is told that a scope is in use.
  Globals().search_word = 1;
  CFK session;
  session.SetFromText("00000001", 'C');
  std::vector<int> selected;
  bool select_all = false, by_bls_enabled = true;
  ExpectFilterDialog().Click(IDC_FILTER_SEARCH).Then(OnResult([&](gui::DialogScript& s) {
    s.Then([&](HWND result) {
       const HWND list = ::GetDlgItem(result, IDC_RESULT_MULTI);
       // Asks for a value above 0 because the message answers a negative number on error, which
       // would otherwise pass as selected.
       for (int i = 0; i < int(::SendMessage(list, LB_GETCOUNT, 0, 0)); ++i)
         if (::SendMessage(list, LB_GETSEL, WPARAM(i), 0) > 0) selected.push_back(i);
       select_all = Checked(result, IDC_RESULT_SELECT_ALL);
       by_bls_enabled = Enabled(result, IDC_RESULT_BY_BLS);
     }).Click(IDC_RESULT_TAKE);
  }));
  Taken taken;
  EXPECT_EQ(RunMulti(0, &session, taken), 1);
  EXPECT_EQ(scope_spaces_, std::vector<LONG>{0});
  EXPECT_EQ(scope_in_use_, 1);
  EXPECT_EQ(selected, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_TRUE(select_all);
  EXPECT_FALSE(by_bls_enabled);
  // The script selects nothing itself; all five lines are taken because the dialog opened with
  // them selected.
  EXPECT_EQ(count_, 5);
  EXPECT_EQ(KulbraGetExtraInfo(), 1);
  FreeCallerTexts();
}

// Taking from the session's consumption marks the taken foods in the quick plan; from the whole
// database nothing is marked.
TEST_F(SearchRun, ATakeFromTheConsumptionMarksTheTakenFoodsInTheQuickPlan) {
  // The counts stay at -1 until the hook has run, and a null list also gives -1, so neither can be
  // mistaken for an empty list.
  struct Marking {
    int calls = 0, listed = 0, keys = -1;
    BOOL consumed_only = -1;
  };
  // Round 0 searches the whole database, round 1 the session's consumption. The expected number of
  // markings is therefore the search word itself.
  for (const LONG search_word : {0, 1}) {
    Globals().search_word = search_word;
    // Clears what the previous round left behind, so both rounds start alike.
    KulbraResetExtraInfo();
    Marking marking;
    DatabaseReads().has_quick_plan = [] { return true; };
    // The hook refers to this round's marking, so it has to be set anew in each round.
    DatabaseReads().mark_in_plan = [&](CPointerArray* results, BOOL consumed_only, CPointerArray* keys) {
      ++marking.calls;
      marking.listed = results ? results->GetCount() : -1;
      marking.keys = keys ? keys->GetCount() : -1;
      marking.consumed_only = consumed_only;
    };
    CFK session;
    session.SetFromText("00000001", 'C');
    ExpectFilterDialog().Click(IDC_FILTER_SEARCH).Then(OnResult([&](gui::DialogScript& s) {
      s.Then(filter_test::SelectLines(IDC_RESULT_MULTI, {1, 3})).Click(IDC_RESULT_TAKE);
    }));
    Taken taken;
    EXPECT_EQ(RunMulti(0, search_word ? &session : nullptr, taken), 1);
    EXPECT_EQ(marking.calls, search_word) << search_word;
    if (search_word == 1) {
      // The hook gets the whole result list of five foods, and beside it the keys of the two lines
      // taken.
      EXPECT_EQ(marking.listed, 5);
      EXPECT_EQ(marking.keys, 2);
      EXPECT_EQ(marking.consumed_only, 0);
    }
    FreeCallerTexts();
  }
}

// Enter, numpad + and Ctrl+Insert on a group of several members beside a plain line: nothing is taken.
TEST_F(SearchRun, KeysOnASelectionHoldingAGroupHandNothingToTheCaller) {
  bool take_enabled = true;
  std::vector<std::string> grouped;
  ExpectFilterDialog().Click(IDC_FILTER_SEARCH).Then(OnResult([&](gui::DialogScript& s) {
    s.Click(IDC_RESULT_BY_BLS)
        .Then([&](HWND result) { grouped = ListTexts(result, IDC_RESULT_MULTI); })
        .Screenshot(Artifact("kulbra_result_grouped.png"))
        .Then(filter_test::SelectLines(IDC_RESULT_MULTI, {0, 1}))
        .Then([&](HWND result) { take_enabled = Enabled(result, IDC_RESULT_TAKE); })
        .Key(IDC_RESULT_MULTI, VK_RETURN)
        .Key(IDC_RESULT_MULTI, 0x6B)
        .Then([](HWND result) { gui::input::KeyPress(result, VK_CONTROL); })
        .Key(IDC_RESULT_MULTI, VK_INSERT)
        .Then([](HWND result) { gui::input::KeyRelease(result, VK_CONTROL, 0); });
  }));
  Taken taken;
  EXPECT_EQ(RunMulti(3, nullptr, taken), IDCANCEL);
  // Stops the test before the first line is looked at, should the list be empty.
  ASSERT_EQ(grouped.size(), 3u);
  EXPECT_EQ(grouped[0].substr(0, 8), "F110?00\t");
  EXPECT_FALSE(take_enabled);
  EXPECT_EQ(taken.calls, 0);
  EXPECT_EQ(count_, 0);
}

// On a group the take button reads "&Zoom" and opens the group. The script selects the third
// member, goes back out and zooms in again; the group is still selected then, so the second click
// on the button leads into the same one.
TEST_F(SearchRun, ZoomingBackIntoAGroupSelectsTheMemberLastSelectedThere) {
  std::vector<std::string> members;
  std::string zoom_title, take_text, zoom_out_text;
  // Also the answer of the list box when nothing is selected, so a lost selection fails the check.
  int selected_after = -1;
  ExpectFilterDialog().Click(IDC_FILTER_SEARCH).Then(OnResult([&](gui::DialogScript& s) {
    s.Click(IDC_RESULT_BY_BLS)
        .Select(IDC_RESULT_SINGLE, 0)
        .Then([&](HWND result) { take_text = ItemText(result, IDC_RESULT_TAKE); })
        .Click(IDC_RESULT_TAKE)
        .Then([&](HWND result) {
          members = ListTexts(result, IDC_RESULT_SINGLE);
          zoom_title = ItemText(result, 0);
          zoom_out_text = ItemText(result, IDC_RESULT_ZOOM_OUT);
        })
        .Screenshot(Artifact("kulbra_result_zoomed.png"))
        .Select(IDC_RESULT_SINGLE, 2)
        .Click(IDC_RESULT_ZOOM_OUT)
        .Click(IDC_RESULT_TAKE)
        .Then([&](HWND result) {
          selected_after = int(::SendMessage(::GetDlgItem(result, IDC_RESULT_SINGLE), LB_GETCURSEL, 0, 0));
        });
  }));
  // Room for one, two and seven characters, each with its closing nul.
  char type[2] = {}, provider[3] = {}, tail[8] = {};
  EXPECT_EQ(KDFoodStuffFilterDialog2(3, "", "", "", type, provider, tail, 0), IDCANCEL);
  EXPECT_EQ(take_text, "&Zoom");
  ASSERT_EQ(members.size(), 3u);
  EXPECT_EQ(zoom_title, "Lebensmittelfilter: Ergebnis - Zoom auf: F110?00");
  // The literal is split because "\xFCck" would take the "c" as another hex digit of the escape.
  EXPECT_EQ(zoom_out_text,
            "Zu&r\xFC"
            "ck")
      << "back out of the group, in German";
  EXPECT_EQ(selected_after, 2);
}

TEST_F(SearchRun, AHeadingClickedTwiceTogglesTheDirection) {
  std::vector<std::string> sort_texts, first_lines;
  // Notes the sort text and the first code after each step; entry 0 is the state on opening,
  // before any heading was clicked.
  const auto note = [&](HWND result) {
    sort_texts.push_back(ItemText(result, IDC_RESULT_SORT_TEXT));
    first_lines.push_back(ListTexts(result, IDC_RESULT_SINGLE).front().substr(0, 7));
  };
  ExpectFilterDialog().Click(IDC_FILTER_SEARCH).Then(OnResult([&](gui::DialogScript& s) {
    s.Then(note)
        .Click(IDC_RESULT_VALUE_HEADING1)
        .Then(note)
        .Click(IDC_RESULT_VALUE_HEADING1)
        .Then(note)
        .Click(IDC_RESULT_NAME_HEADING)
        .Then(note)
        .Screenshot(Artifact("kulbra_result_single.png"));
  }));
  EXPECT_EQ(KDFoodStuffFilterDialog(3, "", nullptr, 0), IDCANCEL);
  ASSERT_EQ(sort_texts.size(), 4u);
  EXPECT_EQ(sort_texts[0], "Sortierung:  BLS aufsteigend");
  // The hidden "siehe Apfel" has the value 1 and would be first here if it were still in the list.
  EXPECT_EQ(first_lines[1], "G100100");  // 5 mg first
  EXPECT_EQ(first_lines[2], "F110300");  // 20 mg first
  EXPECT_NE(sort_texts[2].find("absteigend"), std::string::npos);
  // Another heading keeps the direction.
  EXPECT_EQ(sort_texts[3], "Sortierung:  Bezeichnung absteigend");
  // Sorted by name downwards, Kirsche comes first; the hidden Trockenobst and "siehe Apfel" would
  // both stand above it.
  EXPECT_EQ(first_lines[3], "H100100");
}

TEST_F(SearchRun, OnlyAListOfMoreThan128LinesFillsUnderAProgressBar) {
  // Tests both sides of the limit: 128 lines fill without a bar, 129 open exactly one.
  for (const int count : {128, 129}) {
    foods_.clear();
    std::vector<std::string> codes;
    // All codes are made before any pointer to them is taken: a growing vector moves its strings,
    // and pointers taken earlier could be left dangling.
    for (int i = 0; i < count; ++i) codes.push_back("F2" + std::to_string(10000 + i));
    for (const std::string& code : codes) foods_.push_back({code.c_str(), "Obst", 3});
    // Made anew in each round, so that only this round's events are counted.
    progress::RecordingPresenter presenter;
    int lines = 0;
    ExpectFilterDialog().Click(IDC_FILTER_SEARCH).Then(OnResult([&](gui::DialogScript& s) {
      s.Then([&](HWND result) { lines = int(ListTexts(result, IDC_RESULT_SINGLE).size()); });
    }));
    EXPECT_EQ(KDFoodStuffFilterDialog(3, "", nullptr, 0), IDCANCEL);
    EXPECT_EQ(lines, count);
    const auto bars = std::count(presenter.events.begin(), presenter.events.end(),
                                 std::string("open Ergebnisliste|Lebensmittel auflisten:"));
    EXPECT_EQ(bars, count > 128 ? 1 : 0) << count;
  }
}

// The tip over a line gives the whole name only where the list shows it cut.
TEST_F(SearchRun, TheToolTipOfALineWithACutNameIsTheWholeName) {
  const char* const long_name = "Kirschen aus dem Glas, entsteint, abgetropft und ungezuckert";
  // Its code puts this food last, at index 5 of the six lines shown.
  foods_.push_back({"H100200", long_name, 4});
  struct Case {
    int line;  // -1: below the last line
    std::string tip;
  };
  // The long line comes up twice so that the tip has to return after it was gone.
  const Case cases[] = {{5, long_name}, {0, ""}, {-1, ""}, {5, long_name}};
  std::vector<std::string> tips;
  ExpectFilterDialog().Click(IDC_FILTER_SEARCH).Then(OnResult([&](gui::DialogScript& s) {
    s.Then([&](HWND result) {
      auto* dialog = dynamic_cast<CKDSavenoResult*>(CWnd::FromHandle(result));
      const HWND list = ::GetDlgItem(result, IDC_RESULT_SINGLE);
      for (const Case& c : cases) {
        RECT item{};
        ::SendMessage(list, LB_GETITEMRECT, WPARAM(c.line < 0 ? 5 : c.line), LPARAM(&item));
        // For a place below the list the last line's rectangle is taken and two line heights are
        // added to its bottom; otherwise the point is the middle of the line.
        const int y = c.line < 0 ? item.bottom + 2 * (item.bottom - item.top) : (item.top + item.bottom) / 2;
        ::SendMessage(list, WM_MOUSEMOVE, 0, MAKELPARAM(20, y));
        // Works off what the mouse move has set going until nothing is left, so that the tip
        // belongs to this line and not to the one before.
        while (window::ProcessPendingWork() > 0) {
        }
        tips.emplace_back(dialog->ToolTipText().c_str());
      }
    });
  }));
  EXPECT_EQ(KDFoodStuffFilterDialog(3, "", nullptr, 0), IDCANCEL);
  ASSERT_EQ(tips.size(), std::size(cases));
  for (std::size_t i = 0; i < tips.size(); ++i) EXPECT_EQ(tips[i], cases[i].tip) << "line " << cases[i].line;
}

struct CheckCase {
  const char* what;
  LONG space;
  DWORD search_word;
  const char* reference;
  int scope_size;
  std::vector<Food> foods;
  const char* box;  // empty: the search runs and finds
};

class SearchChecks : public SearchRun, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(SearchChecks, StopWithTheirMessageOrSearch) {
  const CheckCase& c = GetParam();
  scope_size_ = c.scope_size;
  foods_ = c.foods;
  Globals().search_word = c.search_word;
  // An answer is prepared only where a message is expected, so that an unexpected one shows up in
  // BoxTexts.
  if (*c.box) driver_.AnswerBox(c.box, IDOK);
  ExpectFilterDialog()
      .Then([&](HWND) { Pool().GetCurrent()->m_condition->SetReference(c.reference); })
      .Click(IDC_FILTER_SEARCH)
      .Then([&](HWND dialog) {
        // Where the search finds foods the result dialog is open and is closed here; in the other
        // cases there is none, hence the null check.
        if (CKDSavenoResult* result = FilterOf(dialog)->ResultDialog()) result->DestroyWindow();
      });
  CFK key;
  key.SetFromText("0100001", 'b');
  EXPECT_EQ(KDFoodStuffFilterDialogMulti(c.space, &key, &count_, &texts_, 0, nullptr, 0), IDCANCEL) << c.what;
  if (*c.box) {
    ASSERT_EQ(BoxTexts().size(), 1u) << c.what;
    // Only the beginning is compared, so the rest of a long message may change without touching
    // the cases.
    EXPECT_EQ(BoxTexts()[0].substr(0, std::strlen(c.box)), c.box) << c.what;
  } else {
    EXPECT_TRUE(BoxTexts().empty()) << c.what;
    EXPECT_EQ(searches_, 1) << c.what;
  }
}

// SIEHE is in capitals to show that "see" entries are recognised whatever their case.
const std::vector<Food> kOnlyHidden = {{"F119900", "SIEHE Apfel", 1}, {"4900001", "Trockenobst", 30}};

// The same "*" reference is refused or accepted depending on space and search word: space 2
// refuses it with 0 and searches with 1, space 1 searches, space 5 refuses it. The empty
// consumption comes from a scope list of 0 entries, and the hidden hits from a search that does
// find foods, none of which may be shown.
INSTANTIATE_TEST_SUITE_P(
    Cases, SearchChecks,
    ::testing::Values(
        CheckCase{"per consumed amount in the whole database, recipe", 2, 0, "*", 3, kFoods,
                  "Man kann einen Inhaltsstoff \"pro verzehrte Menge\" nur im Rezept selber"},
        CheckCase{"per consumed amount in the recipe itself", 2, 1, "*", 3, kFoods, ""},
        CheckCase{"per consumed amount in a standard protocol becomes per portion", 1, 0, "*", 3, kFoods, ""},
        CheckCase{"an empty consumption", 0, 1, "", 0, kFoods, "Der Suchraum ist leer!\n\nZur Suche im BLS"},
        CheckCase{"only hidden hits", 3, 0, "", 3, kOnlyHidden,
                  "Keine den Filterkriterien entsprechenden Lebensmittel vorhanden!"},
        CheckCase{"per consumed amount in the recipe database", 5, 0, "*", 3, kFoods,
                  "Man kann einen Inhaltsstoff \"pro verzehrte Menge\" nur in den Zutaten"}));

TEST_F(SearchRun, AStandardProtocolSearchesPerPortion) {
  ExpectFilterDialog()
      .Then([&](HWND) { Pool().GetCurrent()->m_condition->SetReference("*"); })
      .Click(IDC_FILTER_SEARCH);
  CFK key;
  key.SetFromText("STD1", 'g');
  EXPECT_EQ(KDFoodStuffFilterDialogMulti(1, &key, &count_, &texts_, 0, nullptr, 0), IDCANCEL);
  // The noted reference is the one the search received, so "*" has become "GP" by the time the
  // search is called.
  EXPECT_EQ(references_, std::vector<std::string>{"GP"});
}

// A value cannot lie both in 10 to 20 and in 30 to 40, so the run has to notice this by itself and
// stop before it asks the database.
TEST_F(SearchRun, TwoLinkedRangesThatExcludeEachOtherAreReportedAndNotSearched) {
  CKLFFilter& low = filter_test::Add(Pool(), "niedrig");
  filter_test::SetCondition(low, filter_test::Condition("VC", "", 10, 20));
  CKLFFilter& high = filter_test::Add(Pool(), "hoch");
  filter_test::SetCondition(high, filter_test::Condition("VC", "", 30, 40));
  driver_.AnswerBox("Unerf\xFCllbare Bedingung: ", IDOK);
  // The condition is not switched on here; the two ranges come in only through the links of the
  // current filter.
  driver_.Expect(IDD_SAVENO_FILTER)
      .Then([&](HWND) {
        CKLFFilter* current = Pool().GetCurrent();
        current->AddLink(&low);
        current->AddLink(&high);
      })
      .Click(IDC_FILTER_SEARCH);
  EXPECT_EQ(KDFoodStuffFilterDialog(3, "", nullptr, 0), IDCANCEL);
  EXPECT_EQ(searches_, 0);
  ASSERT_EQ(BoxTexts().size(), 1u);
  EXPECT_EQ(BoxTexts()[0].rfind("Unerf\xFCllbare Bedingung: ", 0), 0u);
}

TEST_F(SearchRun, TheMainWindowsAreEnabledAgainAfterAnExceptionInsideTheDialog) {
  const HWND main = window::CreateWindowModel({"Frame", "Haupt", 0, 0, WS_VISIBLE, {0, 0, 100, 100}, 0}, nullptr);
  // Starts as true, so the check below also fails if the script never ran.
  KTSetMenuHwnd(main);
  bool enabled_during = true;
  driver_.Expect(IDD_SAVENO_FILTER).Then([&](HWND) {
    enabled_during = ::IsWindowEnabled(main);
    throw std::runtime_error("in the dialog");
  });
  // The exception does not leave the call; the answer is 0, which tells it from a cancelled
  // dialog.
  EXPECT_EQ(KDFoodStuffFilterDialog(3, "", nullptr, 0), 0);
  EXPECT_FALSE(enabled_during);
  EXPECT_TRUE(::IsWindowEnabled(main));
  // The handle is taken back before the window is destroyed, so later tests do not meet a dead
  // window.
  KTSetMenuHwnd(0);
  ::DestroyWindow(main);
}

// The context key of the short-key entry, byte by byte, as the filter dialog gets it.
TEST_F(SearchRun, TheShortKeyEntryBuildsTheContextKeyOfItsSpace) {
  struct Case {
    SHORT space;
    const char* text;
    std::string bytes;
    LONG type;
  };
  // Builds the expected bytes with SetFromText, for the spaces whose context key is simply the
  // code with its type letter.
  const auto blank = [](char type, const char* code) {
    CFK key;
    key.SetFromText(code, type);
    return std::string(key.m_text, 16);
  };
  // Space 4 is spelled out: "h", two blanks, then the text right-aligned to eight characters, so
  // "abc" gets five more blanks in front. Twelve characters are kept whole. Spaces 3 and 5 take no
  // text and get the key of a fresh CFK. The lengths are given because the literals contain nuls.
  const std::vector<Case> cases = {
      {0, "12345678", blank('d', "12345678"), 'd'},
      {1, "STD1", blank('g', "STD1"), 'g'},
      {2, "0100001", blank('b', "0100001"), 'b'},
      {3, "", std::string(CFK().m_text, 16), CFK().m_type},
      {4, "abc", std::string("h       abc\0\0\0\0\0", 16), 'h'},
      {4, "abcdefgh", std::string("h  abcdefgh\0\0\0\0\0", 16), 'h'},
      {4, "abcdefghijkl", std::string("h  abcdefghijkl\0", 16), 'h'},
      {5, "", std::string(CFK().m_text, 16), CFK().m_type},
  };
  for (const Case& c : cases) {
    CFK seen;
    // The key is copied while the dialog is open, since the pointer belongs to the dialog.
    driver_.Expect(IDD_SAVENO_FILTER).Then([&](HWND dialog) { seen = *FilterOf(dialog)->ContextKey(); });
    KDFoodStuffFilterDialog(c.space, c.text, nullptr, 0);
    EXPECT_EQ(std::string(seen.m_text, 16), c.bytes) << c.space << " " << c.text;
    EXPECT_EQ(seen.m_type, c.type) << c.space << " " << c.text;
  }
}

// ---- The recipe selection ----

class RecipeSelectionDialog : public SearchRun {
 protected:
  // The code is six fixed digits plus the number, so a count of up to 9 keeps it at the usual
  // seven characters.
  void Fill(int count) {
    for (int i = 0; i < count; ++i) {
      CFK key;
      key.SetFromText(("010000" + std::to_string(i + 1)).c_str(), 'b');
      Globals().recipes.entries.push_back({key, ("Rezept " + std::to_string(i + 1)).c_str(), -1.0});
    }
    Globals().recipes.sort_description = "Sortiert nach BLS";
  }
};

TEST_F(RecipeSelectionDialog, SteppingTwiceThenCancelKeepsTheCallersKeyAndTheLastStep) {
  Fill(3);
  const HWND editor = window::CreateWindowModel({"Frame", "Rezept", 0, 0, WS_VISIBLE, {0, 0, 100, 100}, 0}, nullptr);
  std::vector<UINT> posted;
  // Counts only messages posted to the editor window with exactly these parameters; the two
  // expected are one for each step.
  window::SetMessageObserver([&](const window::MessageEvent& event) {
    if (event.posted && event.window == editor && event.message == CKDSavenoRecipeList::kRecipeEditorMessage &&
        event.wparam == 8 && event.lparam == 0x130001)
      posted.push_back(event.message);
  });
  std::string caption;
  bool previous_enabled = true;
  driver_.Expect(IDD_SAVENO_RECIPE_LIST)
      .Then([&](HWND dialog) {
        caption = ItemText(dialog, 0);
        previous_enabled = Enabled(dialog, IDC_RECIPES_PREVIOUS);
      })
      .Click(IDC_RECIPES_NEXT)
      .Click(IDC_RECIPES_NEXT)
      .Screenshot(Artifact("kulbra_recipe_selection.png"))
      .Click(IDCANCEL);
  char type[2] = "b", provider[3] = "";
  // The key given, 0100009, is not among the three recipes, so the first step goes to 0100001 and
  // the second to 0100002. Cancelling hands the caller's own key back, while
  // KulbraGetSelectedRecipe still answers the last step.
  const CString tail = KulbraRecipeSelection2(editor, type, provider, "0100009");
  EXPECT_EQ(caption, "Rezeptliste: Sortiert nach BLS");
  EXPECT_FALSE(previous_enabled);
  EXPECT_EQ(tail, CString("0100009"));
  EXPECT_EQ(CString(KulbraGetSelectedRecipe()), CString("0100002"));
  EXPECT_EQ(posted.size(), 2u);
  // The observer refers to locals of this test, so it has to go before they do.
  window::SetMessageObserver(nullptr);
  ::DestroyWindow(editor);
}

TEST_F(RecipeSelectionDialog, ReopenedItStandsWhereItWasClosed) {
  Fill(2);
  // The first rectangle is read after the dialog was moved, so it holds the place it is closed at.
  // The second is read on reopening, before anything else happens.
  RECT first{}, second{};
  driver_.Expect(IDD_SAVENO_RECIPE_LIST)
      .Then([](HWND dialog) { ::SetWindowPos(dialog, 0, 137, 61, 0, 0, SWP_NOSIZE | SWP_NOZORDER); })
      .Then([&](HWND dialog) { ::GetWindowRect(dialog, &first); })
      .Click(IDCANCEL);
  driver_.Expect(IDD_SAVENO_RECIPE_LIST).Then([&](HWND dialog) { ::GetWindowRect(dialog, &second); }).Click(IDCANCEL);
  char type[2] = "b", provider[3] = "";
  KulbraRecipeSelection2(0, type, provider, "0100001");
  KulbraRecipeSelection2(0, type, provider, "0100001");
  // Makes sure the move itself worked; otherwise two dialogs at the default place would pass as
  // well.
  EXPECT_EQ(first.left, 137);
  EXPECT_EQ(first.top, 61);
  EXPECT_EQ(second.left, first.left);
  EXPECT_EQ(second.top, first.top);
  EXPECT_EQ(second.right - second.left, first.right - first.left) << "the size stays";
}

// Stepping on in an empty list must do nothing, so OK still hands back the key the caller came
// with.
TEST_F(RecipeSelectionDialog, AnEmptyListOpensWithPreviousDisabledAndOkKeepsTheKey) {
  bool previous_enabled = true;
  driver_.Expect(IDD_SAVENO_RECIPE_LIST)
      .Then([&](HWND dialog) { previous_enabled = Enabled(dialog, IDC_RECIPES_PREVIOUS); })
      .Click(IDC_RECIPES_NEXT)
      .Click(IDOK);
  EXPECT_EQ(CString(KulbraRecipeSelection(0, "0100007")), CString("0100007"));
  EXPECT_FALSE(previous_enabled);
  EXPECT_EQ(KulbraIsRecipeSelection(), 0);
}

// After a take in space 5 the recipe selection holds the recipes of the list in its order.
TEST_F(RecipeSelectionDialog, ATakeInTheRecipeSpaceFillsTheSelection) {
  foods_ = {{"0100002", "Kompott", 4}, {"0100001", "Apfelkuchen", 9}};
  ExpectFilterDialog().Click(IDC_FILTER_SEARCH).Then(OnResult([&](gui::DialogScript& s) {
    s.Select(IDC_RESULT_SINGLE, 1).Click(IDC_RESULT_TAKE);
  }));
  char type[4] = {}, provider[8] = {}, tail[8] = {};
  EXPECT_EQ(KDFoodStuffFilterDialog2(5, "R", "A0", "0      ", type, provider, tail, 0), 1);
  EXPECT_STREQ(tail, "0100002");
  ASSERT_EQ(Globals().recipes.entries.size(), 2u);
  EXPECT_EQ(Globals().recipes.entries[0].name, CString("Apfelkuchen"));
  EXPECT_EQ(Globals().recipes.entries[1].value, -1.0);
  EXPECT_EQ(Globals().recipes.sort_description, CString("Sortiert nach BLS"));
  EXPECT_EQ(KulbraIsRecipeSelection(), 1);
}

// ---- Copy ----

struct CopyCase {
  // Names both the golden file and the copy of the actual text among the artifacts.
  const char* fixture;
  std::vector<LONG> columns;
  BOOL horizontal;
  BOOL with_heading;
};

class ResultCopy : public SearchRun, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(ResultCopy, TheCopiedTextIsTheGoldenFile) {
  const CopyCase& c = GetParam();
  CString text;
  ExpectFilterDialog()
      .Then([&](HWND) {
        // A second value column: the lower limit of "VC" per portion.
        CKLFFilter& other = filter_test::Add(Pool(), "Portion");
        filter_test::SetCondition(other, filter_test::Condition("VC", "GP", 0, 1e300));
        Pool().GetCurrent()->AddLink(&other);
      })
      .Click(IDC_FILTER_SEARCH)
      .Then([&](HWND dialog) {
        CKDSavenoResult* result = FilterOf(dialog)->ResultDialog();
        ASSERT_NE(result, nullptr);
        ResultCopySettings settings;
        settings.nutrients_horizontal = c.horizontal;
        settings.with_heading = c.with_heading;
        for (LONG id : c.columns) settings.columns.push_back({id, 0});
        text = result->CopyText(settings, {0, 1, 3});
      });
  EXPECT_EQ(KDFoodStuffFilterDialog(3, "", nullptr, 0), IDCANCEL);
  // Written before the comparison, so that the actual text is at hand when the two differ.
  filter_test::WriteBytes(Artifact(c.fixture), text.c_str());
  EXPECT_EQ(std::string(text.c_str()), filter_test::Fixture(c.fixture));
}

// Each case departs from the default in one respect: another set of columns, nutrients not
// horizontal with all four columns, or no heading.
INSTANTIATE_TEST_SUITE_P(Cases, ResultCopy,
                         ::testing::Values(CopyCase{"copy_default.txt", {110, 120, 130}, 1, 1},
                                           CopyCase{"copy_calculation.txt", {110, 120, 140}, 1, 1},
                                           CopyCase{"copy_turned.txt", {110, 120, 130, 140}, 0, 1},
                                           CopyCase{"copy_without_heading.txt", {110, 120, 130}, 1, 0}));

// ---- Print ----

namespace {

// The PDFs of the print folder.
std::vector<std::string> PrintedPdfs() {
  std::vector<std::string> pdfs;
  // The iterator would throw on a folder that does not exist, which is the normal state before the
  // first print.
  if (std::filesystem::exists(gui::PrintFolder().str()))
    for (const auto& entry : std::filesystem::directory_iterator(gui::PrintFolder().str()))
      if (entry.path().extension() == ".pdf") pdfs.push_back(entry.path().string());
  return pdfs;
}

// pdftotext writes UTF-8; the texts here are ANSI bytes of the Latin range.
std::string Utf8(const CString& text) {
  std::string out;
  // Read as unsigned, since a negative char would pass the test for values below 0x80.
  for (const unsigned char c : std::string(text.c_str())) {
    if (c < 0x80) {
      out += char(c);
    } else {
      // Splits the byte into its top two and lower six bits: FC, the "ü", becomes C3 BC. This fits
      // the bytes from A0 upwards, where ANSI and Unicode numbers agree.
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Runs of blanks become one, and blanks at either end go: "  a  b " gives "a b". Applied to both
// sides, it keeps the spacing pdftotext chooses out of the comparison.
std::string Squeezed(const std::string& text) {
  std::string out;
  for (const char c : text)
    if (c != ' ' || (!out.empty() && out.back() != ' ')) out += c;
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

}  // namespace

TEST_F(SearchRun, PrintingFiveColumnsScrolledToTheSecondShowsTheDescriptionAndColumnsTwoToFour) {
  // Older prints are removed first, so the one file expected below is the one this test made.
  for (const std::string& pdf : PrintedPdfs()) std::filesystem::remove(pdf);
  std::vector<CString> description;
  ExpectFilterDialog()
      .Then([&](HWND) {
        CKLFFilter* first = Pool().GetCurrent();
        // Together with the first filter's "VC" these four linked conditions make five value
        // columns, in the order of the links.
        for (const char* nutrient : {"MNA", "MK", "MCA", "MMG"}) {
          CKLFFilter& other = filter_test::Add(Pool(), nutrient);
          filter_test::SetCondition(other, filter_test::Condition(nutrient, "", 1, CKLFCompareValue::kNoUpperLimit));
          first->AddLink(&other);
        }
      })
      .Click(IDC_FILTER_SEARCH)
      .Then([&](HWND dialog) {
        // The description is fetched while the dialog is open, because the print is examined only
        // after it has closed.
        description = FilterOf(dialog)->DescriptionLines();
        CKDSavenoResult* result = FilterOf(dialog)->ResultDialog();
        ASSERT_NE(result, nullptr);
        ASSERT_EQ(FilterOf(dialog)->ColumnWindow().m_column_count, 5);
        ::SendMessage(result->m_hWnd, WM_HSCROLL, SB_LINERIGHT,
                      LPARAM(::GetDlgItem(result->m_hWnd, IDC_RESULT_COLUMNS)));
        // One step to the right moves the first column shown from 0 to 1; "VC" then lies before
        // the window and the last nutrient behind it.
        ASSERT_EQ(FilterOf(dialog)->ColumnWindow().m_first, 1);
        ASSERT_TRUE(Enabled(result->m_hWnd, IDC_RESULT_PRINT));
        ::SendMessage(result->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_RESULT_PRINT, BN_CLICKED), 0);
      });
  EXPECT_EQ(KDFoodStuffFilterDialog(3, "", nullptr, 0), IDCANCEL);
  const std::vector<std::string> pdfs = PrintedPdfs();
  ASSERT_EQ(pdfs.size(), 1u);
  std::filesystem::copy_file(pdfs[0], Artifact("kulbra_result_print.pdf"),
                             std::filesystem::copy_options::overwrite_existing);
  const std::string text = quillar_test::PdfText(pdfs[0]);
  ASSERT_FALSE(description.empty());
  for (const CString& line : description)
    EXPECT_NE(Squeezed(text).find(Squeezed(Utf8(line))), std::string::npos) << Utf8(line) << "\n" << text;
  // Ends up as the last line of the print containing "Bezeichnung", so an earlier line with that
  // word does not matter.
  std::string heading;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (line.find("Bezeichnung") != std::string::npos) heading = line;
  EXPECT_NE(heading.find("BLS"), std::string::npos) << text;
  // Of the columns 0 to 4 the print shows 1 to 3, which are sodium, potassium and calcium. The
  // check of the hidden ones proves that it follows the scrolled window and does not print all
  // five.
  for (const char* shown : {"Na/100g", "K/100g", "Ca/100g"})
    EXPECT_NE(heading.find(shown), std::string::npos) << shown << "\n" << text;
  for (const char* hidden : {"Vit C", "Mg/100g"})
    EXPECT_EQ(heading.find(hidden), std::string::npos) << hidden << "\n" << text;
  EXPECT_NE(text.find("Apfelsaft"), std::string::npos) << text;
}
