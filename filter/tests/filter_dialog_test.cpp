/*
 * Runs the filter dialog under scripted clicks and checks what its controls show and what a run
 * leaves in the pool, the search word and the settings. The fixture gives each test an empty pool
 * and replaceable database reads and hooks, and puts the old functions back at the end. A run is
 * modal: nested dialogs and message boxes must be announced to the driver before it starts. The
 * steps copy window texts and states into local variables while the window exists, and most checks
 * follow once it has closed.
 */
#include "dialogs/filter_dialog.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/key/foodstuff_key.h"
#include "dialog_fixture.h"
#include "dialogs/database_reads.h"
#include "dialogs/filter_dialog_run.h"
#include "filter_test_support.h"
#include "framework/ansi_literal.h"
#include "kulbra_dialog_ids.h"
#include "library/library_state.h"
#include "model/filter_pool.h"
#include "tamsil/tamsil.h"
#include "window/window_model.h"

using filter_test::Checked;
using filter_test::Enabled;
using filter_test::ItemText;
using filter_test::ListTexts;
using filter_test::SelectLines;
using filter_test::Visible;

namespace {

// What a person sees of a control: shown, enabled, checked.
struct ControlState {
  // The three states are independent: a hidden control still has an enabled and a checked state,
  // and kHiddenChecked relies on that.
  bool visible;
  bool enabled;
  bool checked;
  bool operator==(const ControlState&) const = default;
};

ControlState StateOf(HWND dialog, int id) { return {Visible(dialog, id), Enabled(dialog, id), Checked(dialog, id)}; }

// Lets a failed EXPECT_EQ print a readable state. It has to stay in the namespace of ControlState,
// where the test library's lookup finds it.
std::ostream& operator<<(std::ostream& out, const ControlState& s) {
  return out << (s.visible ? "shown" : "hidden") << (s.enabled ? " enabled" : " disabled")
             << (s.checked ? " checked" : "");
}

// The values stand in the order visible, enabled, checked.
constexpr ControlState kHidden{false, true, false};
constexpr ControlState kHiddenChecked{false, true, true};
constexpr ControlState kOn{true, true, false};
constexpr ControlState kOnChecked{true, true, true};
constexpr ControlState kOff{true, false, false};
constexpr ControlState kOffChecked{true, false, true};

const char kEditor[] = "Lebensmittelfilter: Editor: ";

}  // namespace

// Base of the editor tests. Run() opens the dialog on the global pool, which Pool() and Add()
// reach as well, so a test can prepare filters before a run and inspect them after it.
class FilterEditor : public FilterDialogTest {
 protected:
  void SetUp() override {
    FilterDialogTest::SetUp();
    // Both tables of functions are global. They are copied before a test changes them, and
    // TearDown() writes the copies back.
    saved_hooks_ = FilterHooks();
    saved_reads_ = DatabaseReads();
    Globals().pool = std::make_unique<CKLFFilterPool>();
    // A run stores the chosen scope in the search word, so it is set back here; otherwise the
    // scope of one test would carry over into the next.
    Globals().search_word = 0;
    Globals().search_mode = 1;
    // The function reads the two members when it is called, so a test may change them between
    // runs. It holds a pointer to this fixture and must not outlive it, which TearDown() ensures
    // by restoring the old function.
    DatabaseReads().plan_items = [this](BOOL consumed) { return consumed ? consumed_items_ : plan_items_; };
  }
  void TearDown() override {
    FilterHooks() = saved_hooks_;
    DatabaseReads() = saved_reads_;
    Globals().pool.reset();
    FilterDialogTest::TearDown();
  }

  CKLFFilterPool& Pool() { return *Globals().pool; }
  // The pool takes ownership, and the reference is fetched back through the index that Insert()
  // returns. It must not be used after the filter leaves the pool. The name may differ from the
  // one passed if that was already taken.
  CKLFFilter& Add(const char* name) {
    const int index = Pool().Insert(std::make_unique<CKLFFilter>(name));
    return *Pool().GetAt(index);
  }

  // Queues the script first, because RunFilterDialog() returns only when the dialog has closed.
  // For the same reason the steps may capture local variables of the test by reference.
  INT_PTR Run(LONG space, const std::function<void(gui::DialogScript&)>& steps, CFK* key = nullptr) {
    auto& script = driver_.Expect(IDD_SAVENO_FILTER);
    steps(script);
    // Added after the test's own steps, so that the modal dialog closes and the result is
    // IDCANCEL.
    script.Click(IDCANCEL);
    FilterDialogRequest request;
    request.search_space = space;
    request.context_key = key;
    return RunFilterDialog(request).result;
  }

  int plan_items_ = 3;
  int consumed_items_ = 2;
  FilterDialogHooks saved_hooks_;
  FilterDatabaseReads saved_reads_;
};

TEST_F(FilterEditor, EachRunStartsOnANewFilterThatGoesUnlessKept) {
  Add("Obst");
  // The second run shows that the first left nothing behind: had its new filter stayed in the
  // pool, the caption would count on to "<Neuer Filter 1>". The new filter is the current one and
  // is not offered as a candidate for itself.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    std::string caption;
    std::vector<std::string> candidates;
    EXPECT_EQ(Run(3,
                  [&](gui::DialogScript& s) {
                    s.Then([&](HWND dialog) {
                      caption = ItemText(dialog, 0);
                      candidates = ListTexts(dialog, IDC_FILTER_CANDIDATES);
                    });
                  }),
              IDCANCEL);
    EXPECT_EQ(caption, std::string(kEditor) + "<Neuer Filter 0>");
    EXPECT_EQ(candidates, (std::vector<std::string>{"Obst"}));
    EXPECT_EQ(Pool().GetCount(), 1);
    EXPECT_EQ(Pool().GetCurrent(), nullptr);
  }
}

TEST_F(FilterEditor, ScopeControlsFollowTheSearchSpace) {
  CFK recipe;
  recipe.SetParts('R', "LS", "1001", nullptr);
  // This key differs from the one above only in its second part, A0 against LS. That alone decides
  // whether the scope is forced, with the whole database disabled, or left to the user.
  CFK own_recipe;
  own_recipe.SetParts('R', "A0", "1001", nullptr);
  CFK protocol;
  protocol.SetParts('S', "LS", "2002", nullptr);
  // One row sets the search space, the remembered search word, the item counts and the key, then
  // lists the expected states and the search word after the run.
  struct Case {
    const char* name;
    LONG space;
    DWORD word;
    int plan_items;
    int consumed_items;
    CFK* key;
    ControlState whole, scope, consumed, restricted;
    std::string scope_text;
    DWORD word_after;
  };
  // Word 0 opens with the whole database checked, and 0x10001 with the scope and its consumed box
  // checked. What is on offer can override this: with an empty plan the whole database is checked
  // and disabled although the word is 0x10001, and the word keeps that value. The delivered recipe
  // is the opposite case, with the scope forced while the word stays 0.
  const Case cases[] = {
      {"no scope", 3, 0, 3, 2, nullptr, kHiddenChecked, kHidden, kHidden, kOn, "", 0},
      {"consumption, whole database", 0, 0, 3, 2, nullptr, kOnChecked, kOn, kOff, kOn, "D&ieser Verzehr", 0},
      {"consumption, only consumed",
       0,
       0x10001,
       3,
       2,
       nullptr,
       kOn,
       kOnChecked,
       {true, true, true},
       kOff,
       "D&ieser Verzehr",
       0x10001},
      {"an empty plan",
       4,
       0x10001,
       0,
       0,
       nullptr,
       kOffChecked,
       kOff,
       {true, false, true},
       kOn,
       "D&ieser Plan",
       0x10001},
      {"a plan with nothing consumed", 4, 0x10001, 3, 0, nullptr, kOn, kOnChecked, kOff, kOff, "D&ieser Plan", 0x10001},
      {"a delivered recipe", 2, 0, 3, 2, &recipe, kOff, kOnChecked, {false, false, false}, kOff, "D&ieses Rezept", 0},
      {"an own recipe", 2, 0, 3, 2, &own_recipe, kOnChecked, kOn, {false, false, false}, kOn, "D&ieses Rezept", 0},
      {"a delivered standard protocol",
       1,
       0,
       3,
       2,
       &protocol,
       kOff,
       kOnChecked,
       {false, false, false},
       kOff,
       "D&ieses Standardprotokoll",
       0},
      {"recipes", 5, 0, 3, 2, nullptr, kOnChecked, kOn, {false, false, false}, kOn, "in den &Zutaten", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The word and both counts must be in place before Run(), since the dialog derives its first
    // state from them.
    Globals().search_word = c.word;
    plan_items_ = c.plan_items;
    consumed_items_ = c.consumed_items;
    // All false is a state that no row expects for the whole-database button, so a script that
    // never ran cannot pass.
    ControlState whole{}, scope{}, consumed{}, restricted{};
    std::string scope_text;
    bool label = false;
    Run(
        c.space,
        [&](gui::DialogScript& s) {
          s.Then([&](HWND dialog) {
            whole = StateOf(dialog, IDC_FILTER_WHOLE);
            scope = StateOf(dialog, IDC_FILTER_SCOPE);
            consumed = StateOf(dialog, IDC_FILTER_CONSUMED);
            restricted = StateOf(dialog, IDC_FILTER_RESTRICTED);
            scope_text = ItemText(dialog, IDC_FILTER_SCOPE);
            label = Visible(dialog, IDC_FILTER_SCOPE_LABEL);
          });
        },
        c.key);
    EXPECT_EQ(whole, c.whole);
    EXPECT_EQ(scope, c.scope);
    // While the consumed box is hidden its other two states do not matter, so they are compared
    // only when it is shown.
    EXPECT_EQ(consumed.visible, c.consumed.visible);
    if (c.consumed.visible) {
      EXPECT_EQ(consumed, c.consumed);
    }
    // Only the enabled state is compared, because whether this box is checked is kept in the
    // settings and not given by the row.
    EXPECT_EQ(restricted.enabled, c.restricted.enabled);
    EXPECT_EQ(label, c.space != 3);
    if (c.space != 3) {
      EXPECT_EQ(scope_text, c.scope_text);
    }
    // A forced scope is not remembered.
    EXPECT_EQ(Globals().search_word, c.word_after);
  }
}

TEST_F(FilterEditor, RecipeDatabaseDisablesTheKindsUntilTheIngredientsAreChosen) {
  // The start values are the opposite of what is expected, so the test fails if a step is not
  // reached.
  bool before = true, after = false;
  std::string whole_text;
  Run(5, [&](gui::DialogScript& s) {
    s.Then([&](HWND dialog) {
       before = Enabled(dialog, IDC_FILTER_HAS_KINDS);
       whole_text = ItemText(dialog, IDC_FILTER_WHOLE);
     })
        .Click(IDC_FILTER_SCOPE)
        .Then([&](HWND dialog) { after = Enabled(dialog, IDC_FILTER_HAS_KINDS); });
  });
  EXPECT_FALSE(before);
  EXPECT_TRUE(after);
  EXPECT_EQ(whole_text, "Rezeptdatenbank");
  EXPECT_EQ(Globals().search_word, 1u);  // the recipe scope is remembered
}

TEST_F(FilterEditor, TheAllergenPartFollowsTheScopeUntilEdited) {
  // A cereal of the gluten group in the client's flags.
  constexpr DWORD kWheat = (1u << 1) | (1u << 11);
  constexpr DWORD kCerealHeading = (1u << 0) | (1u << 4);
  // Stands in for the client's stored allergies: it marks one cereal in word 1 and leaves the
  // cereal heading in word 0 alone. A heading seen later was therefore added by the dialog.
  FilterHooks().client_allergies = [](const CFK&, CAlFlags& flags) -> LONG {
    flags.m_contains[1] |= kWheat;
    return 1;
  };
  // The first edit is cancelled and the second confirmed. Each call takes one answer from the
  // front, so the script may open the allergen editor only twice.
  std::vector<LONG> answers = {IDCANCEL, 1};
  std::vector<bool> heading_marked;
  FilterHooks().edit_allergens = [&](HWND, LONG* mode, CAlFlags& flags) -> LONG {
    heading_marked.push_back((flags.m_contains[0] & kCerealHeading) == kCerealHeading);
    const LONG answer = answers.front();
    answers.erase(answers.begin());
    // The mode is changed only together with a confirming answer, as a user would do by switching
    // from "frei" to "haltig".
    if (answer == 1) *mode = 1;
    return answer;
  };
  std::vector<std::string> labels;
  const auto label = [&](HWND dialog) { labels.push_back(ItemText(dialog, IDC_FILTER_ALLERGENS)); };
  DWORD words_after_cancel = 0;
  // The label is read after each of six steps. Switching the part on, choosing the scope and going
  // back to the whole database give "frei", "haltig", "frei". The cancelled edit leaves "frei",
  // and the confirmed one sets "haltig". The last click on the whole database no longer changes
  // it, because the part has been edited by then.
  Run(0, [&](gui::DialogScript& s) {
    s.Click(IDC_FILTER_HAS_ALLERGENS)
        .Then(label)
        .Click(IDC_FILTER_SCOPE)
        .Then(label)
        .Click(IDC_FILTER_WHOLE)
        .Then(label)
        .Click(IDC_FILTER_EDIT_ALLERGENS)
        .Then([&](HWND) { words_after_cancel = Pool().GetCurrent()->m_allergen_part->m_flags.m_contains[0]; })
        .Then(label)
        .Click(IDC_FILTER_EDIT_ALLERGENS)
        .Then(label)
        .Click(IDC_FILTER_WHOLE)
        .Then(label)
        .Screenshot(filter_test::Artifact("kulbra_filter_104.png"));
  });
  EXPECT_EQ(labels,
            (std::vector<std::string>{"Flag Filter aktiv (Allergen frei)", "Flag Filter aktiv (Allergen haltig)",
                                      "Flag Filter aktiv (Allergen frei)", "Flag Filter aktiv (Allergen frei)",
                                      "Flag Filter aktiv (Allergen haltig)", "Flag Filter aktiv (Allergen haltig)"}));
  EXPECT_EQ(heading_marked, (std::vector<bool>{true, true}));
  // The group entry is only shown in the dialog, also when it is cancelled.
  EXPECT_EQ(words_after_cancel, 1u);
}

TEST_F(FilterEditor, LinksAreAddedUnlessTooDeepAndRemovedByPosition) {
  // A chain of ten filters: one more above it nests too deep.
  std::vector<CKLFFilter*> chain;
  for (int i = 1; i <= 10; ++i) chain.push_back(&Add(("Kette" + std::to_string(i)).c_str()));
  for (int i = 0; i < 9; ++i) ASSERT_TRUE(chain[i]->AddLink(chain[i + 1]));
  for (const char* name : {"L0", "L1", "L2", "L3"}) filter_test::SetPattern(Add(name), "Apfel");
  // The box is modal, so its answer has to be registered before the run that raises it.
  driver_.AnswerBox("Schachtelungstiefe", IDOK);
  std::vector<std::string> after_add, after_remove;
  bool unlink_enabled = false;
  Run(3, [&](gui::DialogScript& s) {
    // The ten chain filters take rows 0 to 9, so row 10 is L0. Linking Kette1 would put the new
    // filter on top of ten levels and is refused with a box; L0, selected with it, is linked all
    // the same.
    s.Then(SelectLines(IDC_FILTER_CANDIDATES, {0, 10}))
        .Click(IDC_FILTER_LINK)
        .Then([&](HWND dialog) { after_add = ListTexts(dialog, IDC_FILTER_LINKS); })
        .Then(SelectLines(IDC_FILTER_CANDIDATES, {9, 10, 11}))
        .Click(IDC_FILTER_LINK)
        .Then(SelectLines(IDC_FILTER_LINKS, {1, 3}))
        .Click(IDC_FILTER_UNLINK)
        .Then([&](HWND dialog) {
          after_remove = ListTexts(dialog, IDC_FILTER_LINKS);
          unlink_enabled = Enabled(dialog, IDC_FILTER_UNLINK);
        });
  });
  EXPECT_EQ(after_add, (std::vector<std::string>{"L0"}));
  // Stops here if the number of boxes is wrong, since the next lines read the first one.
  ASSERT_EQ(driver_.boxes().size(), 1u);
  EXPECT_EQ(driver_.boxes()[0].text, CString("Schachtelungstiefe zu gro\xDF bei Filter: Kette1"));
  EXPECT_EQ(driver_.boxes()[0].caption, CString("Fehler"));
  EXPECT_EQ(after_remove, (std::vector<std::string>{"L0", "L2"}));
  EXPECT_TRUE(unlink_enabled);
}

TEST_F(FilterEditor, SeparatorsAreListedWithDashesAndNeverLinked) {
  Add("Gem\xFC"
      "se---");
  filter_test::SetPattern(Add("Obst---"), "Apfel");  // has a part: no separator
  filter_test::SetPattern(Add("Brot"), "Brot");
  Add("Leer");  // without parts, but no separator by its name
  std::vector<std::string> candidates, links;
  bool only_separator = true, with_another = false;
  Run(3, [&](gui::DialogScript& s) {
    // Row 0 is the separator: it has no parts and its name ends in three dashes. Alone it leaves
    // the link button disabled. Together with row 2 the button is enabled, but only "Brot" becomes
    // a link.
    s.Then([&](HWND dialog) { candidates = ListTexts(dialog, IDC_FILTER_CANDIDATES); })
        .Then(SelectLines(IDC_FILTER_CANDIDATES, {0}))
        .Then([&](HWND dialog) { only_separator = Enabled(dialog, IDC_FILTER_LINK); })
        .Then(SelectLines(IDC_FILTER_CANDIDATES, {0, 2}))
        .Then([&](HWND dialog) { with_another = Enabled(dialog, IDC_FILTER_LINK); })
        .Click(IDC_FILTER_LINK)
        .Then([&](HWND dialog) { links = ListTexts(dialog, IDC_FILTER_LINKS); });
  });
  // The separator's nine characters are followed by 53 more dashes, 62 in all. "Obst---" has a
  // pattern and is listed under its plain name.
  EXPECT_EQ(candidates, (std::vector<std::string>{"Gem\xFC"
                                                  "se---" +
                                                      std::string(53, '-'),
                                                  "Obst---", "Brot", "Leer"}));
  EXPECT_FALSE(only_separator);
  EXPECT_TRUE(with_another);
  EXPECT_EQ(links, (std::vector<std::string>{"Brot"}));
}

TEST_F(FilterEditor, AKeptTermComesFirstInTheRecentList) {
  LONG changed = 0;
  // Puts one term into the recent list before the dialog opens, so that the test can see the new
  // term go in front of it and not replace it.
  KTAddToARecentList(20000, "Birne", &changed);
  std::vector<std::string> before, after;
  std::string shown;
  Run(3, [&](gui::DialogScript& s) {
    s.Then([&](HWND dialog) { before = ListTexts(dialog, IDC_FILTER_PATTERN, true); })
        .Then(filter_test::TypeInCombo(IDC_FILTER_PATTERN, "Apfel"))
        .Click(IDC_FILTER_SAVE)
        .Then([&](HWND dialog) {
          after = ListTexts(dialog, IDC_FILTER_PATTERN, true);
          shown = ItemText(dialog, IDC_FILTER_PATTERN);
        });
  });
  EXPECT_EQ(before, (std::vector<std::string>{"Birne"}));
  EXPECT_EQ(after, (std::vector<std::string>{"Apfel", "Birne"}));
  // The list is filled anew when the term is kept, and the edit field must still show what was
  // typed.
  EXPECT_EQ(shown, "Apfel");
}

TEST_F(FilterEditor, SavingUnderANameKeepsTheNewFilterThenCopiesIt) {
  // One input dialog is announced for each press of the save button, both with the same name. The
  // first gives the new filter its name; at the second "Salat" is taken, so the copy becomes
  // "Salat1".
  for (const char* typed : {"Salat", "Salat"})
    driver_.Expect(IDD_SAVENO_INPUT)
        .Then(
            [](HWND dialog) { EXPECT_EQ(ItemText(dialog, IDC_INPUT_PROMPT), "Filter unter folgendem Namen sichern:"); })
        .Then([](HWND dialog) { ::SendMessage(::GetDlgItem(dialog, IDC_INPUT_TEXT), WM_SETTEXT, 0, LPARAM("")); })
        .Type(IDC_INPUT_TEXT, typed)
        .Screenshot(filter_test::Artifact("kulbra_save_as_106.png"))
        .Click(IDOK);
  std::vector<std::string> captions;
  const auto caption = [&](HWND dialog) { captions.push_back(ItemText(dialog, 0)); };
  Run(3, [&](gui::DialogScript& s) {
    // The sort part is switched on first so that both filters have content to compare: a copy that
    // took over only the name would lack it.
    s.Click(IDC_FILTER_HAS_SORT).Click(IDC_FILTER_SAVE_AS).Then(caption).Click(IDC_FILTER_SAVE_AS).Then(caption);
  });
  EXPECT_EQ(captions, (std::vector<std::string>{std::string(kEditor) + "Salat", std::string(kEditor) + "Salat1"}));
  ASSERT_EQ(Pool().GetCount(), 2);
  EXPECT_EQ(Pool().GetName(0), CString("Salat"));
  EXPECT_EQ(Pool().GetName(1), CString("Salat1"));
  EXPECT_TRUE(Pool().GetAt(0)->m_has_sort_word);
  EXPECT_TRUE(Pool().GetAt(1)->m_has_sort_word);
}

TEST_F(FilterEditor, SearchButtonAndEnterBothRunTheSearch) {
  int searches = 0;
  // Replaces the database search by one that counts its calls and finds nothing, so each search
  // ends in the message box announced below.
  DatabaseReads().search = [&](HWND, CPointerArray*, const LONG*, CPointerArray*, CPointerArray*, CPointerArray*,
                               const CFK*, LONG, LONG, LONG, CPointerArray*) {
    ++searches;
    return LONG(0);
  };
  driver_.AnswerBox("Keine den Filterkriterien", IDOK);
  driver_.AnswerBox("Keine den Filterkriterien", IDOK);
  bool result_enabled = true;
  Run(3, [&](gui::DialogScript& s) {
    // IDOK is the command a dialog receives for the Enter key, so it must do the same as the
    // search button.
    s.Click(IDC_FILTER_SEARCH).Command(IDOK).Then([&](HWND dialog) {
      result_enabled = Enabled(dialog, IDC_FILTER_RESULT);
    });
  });
  EXPECT_EQ(searches, 2);
  EXPECT_EQ(BoxTexts(),
            (std::vector<std::string>(2, "Keine den Filterkriterien entsprechenden Lebensmittel vorhanden!")));
  EXPECT_FALSE(result_enabled);  // until the first search has a result
}

TEST_F(FilterEditor, PartsAreSwitchedOnWithTheirDefaultsAndEdited) {
  // The sort dialog is announced first although the script opens it last, so the driver has to
  // pair dialogs by their id and not by their order.
  driver_.Expect(IDD_SAVENO_SORT).Click(IDC_SORT_NAME).Click(IDOK);
  driver_.Expect(IDD_SAVENO_NUT_FILTER).Screenshot(filter_test::Artifact("kulbra_filter_nut_102.png")).Click(IDOK);
  std::vector<std::string> texts;
  Run(3, [&](gui::DialogScript& s) {
    s.Click(IDC_FILTER_HAS_KINDS)
        .Click(IDC_FILTER_HAS_CONDITION)
        .Click(IDC_FILTER_EDIT_CONDITION)
        .Click(IDC_FILTER_HAS_SORT)
        .Click(IDC_FILTER_EDIT_SORT)
        .Then([&](HWND dialog) {
          for (int id : {IDC_FILTER_KINDS, IDC_FILTER_CONDITION, IDC_FILTER_SORT})
            texts.push_back(ItemText(dialog, id));
        })
        .Screenshot(filter_test::Artifact("kulbra_filter_parts_104.png"));
  });
  ASSERT_EQ(texts.size(), 3u);
  // The kinds a new mask allows: 1, 5 to 8 and Z are left out. The last entry is set off by a
  // comma and a blank, the others by a comma alone.
  EXPECT_EQ(texts[0], "0,2,3,4,9,A,B,C,D,E,F,G,H,I,J,K,L,M,N,O,P,Q,R,S,T,U,V,W,X, Y");
  // The condition dialog was confirmed without a change, so the text must equal that of a freshly
  // made condition.
  EXPECT_EQ(texts[1], std::string(CKLFCompareValue().GetText().c_str()));
  EXPECT_EQ(texts[2], "Bez. auf ");
}

TEST_F(FilterEditor, ClosingWritesTheSearchFlagsToTheSettings) {
  // The first flag starts at 0 and is switched on by the click. The second starts at 1 and is not
  // touched, so closing must write it back as it was.
  KTSetFilterSelectFlags(0, 1);
  Run(0, [&](gui::DialogScript& s) { s.Click(IDC_FILTER_RESTRICTED); });
  LONG restricted = -1, more = -1;
  KTGetFilterSelectFlags(&restricted, &more);
  EXPECT_EQ(restricted, 1);
  EXPECT_EQ(more, 1);
}

TEST_F(FilterEditor, TheAdministrationDialogFollowsTheEditorAndGoesWithIt) {
  filter_test::SetPattern(Add("Obst"), "Apfel");
  std::vector<std::string> listed, after_new, after_load;
  std::string caption_after_load;
  HWND admin = 0;
  Run(3, [&](gui::DialogScript& s) {
    s.Click(IDC_FILTER_ADMIN)
        .Then([&](HWND) {
          ASSERT_NE(Pool().GetCount(), 0);
          // The script gets no handle for the administration window, so it is searched for by its
          // caption among the windows of the process. The handle is kept for the later steps and
          // for the check after the run.
          for (HWND window : window::WindowsOfProcess())
            if (ItemText(window, 0) == "Lebensmittelfilter: Verwaltung") admin = window;
          ASSERT_NE(admin, HWND(0));
          listed = ListTexts(admin, IDC_ADMIN_LIST);
        })
        .Click(IDC_FILTER_NEW)
        .Then([&](HWND) { after_new = ListTexts(admin, IDC_ADMIN_LIST); })
        .Then([&](HWND dialog) {
          // The administration window is open beside the filter dialog, so it gets a script of its
          // own, run from within a step of the other.
          gui::DialogScript load;
          load.Then(SelectLines(IDC_ADMIN_LIST, {0})).Click(IDC_ADMIN_LOAD);
          RunOn(admin, load);
          after_load = ListTexts(admin, IDC_ADMIN_LIST);
          caption_after_load = ItemText(dialog, 0);
        });
  });
  EXPECT_EQ(listed, (std::vector<std::string>{"Obst", "<Neuer Filter 0>"}));
  // The first new filter, never kept, makes way for the next.
  EXPECT_EQ(after_new, (std::vector<std::string>{"Obst", "<Neuer Filter 0>"}));
  // Loading "Obst" leaves the unkept new filter, which is dropped from the pool and so from the
  // list too.
  EXPECT_EQ(after_load, (std::vector<std::string>{"Obst"}));
  EXPECT_EQ(caption_after_load, std::string(kEditor) + "Obst");
  EXPECT_FALSE(::IsWindow(admin));  // gone with the filter dialog
  EXPECT_EQ(Pool().GetCount(), 1);
}
