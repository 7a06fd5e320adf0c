/*
 * Drives the dialogs for food kinds, sorting and filter administration through scripted clicks and
 * compares the lists, button states, stored values and message boxes that result. The first two
 * dialogs are modal, so their script and any expected box answers are queued on driver_ before
 * DoModal, which does not return until the script has ended the dialog. The administration dialog
 * is already open when a test starts, and RunOn plays a script against its window. Values seen
 * while a dialog is up are captured into locals and checked afterwards. Tests of the
 * administration dialog also compare the recorded calls to the dialog group, whose order is part
 * of the expectation.
 */
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/files/in_file.h"
#include "dialog_fixture.h"
#include "dialogs/admin_dialog.h"
#include "dialogs/code_filter_dialog.h"
#include "dialogs/database_reads.h"
#include "dialogs/sort_dialog.h"
#include "filter_test_support.h"
#include "framework/ansi_literal.h"
#include "kulbra_dialog_ids.h"
#include "model/filter_pool.h"
#include "model/list_text.h"
#include "tamsil/tamsil.h"

using filter_test::Enabled;
using filter_test::ItemText;
using filter_test::ListTexts;
using filter_test::SelectLines;

namespace {

// Records what the administration dialog asks of the filter dialog.
class RecordingGroup : public FilterDialogGroup {
 public:
  void EnableDialogs(BOOL enable) override { calls.push_back(enable ? "enable" : "disable"); }
  void RefreshAll() override { calls.push_back("all"); }
  void RefreshLinkList() override { calls.push_back("links"); }
  void RefreshCandidateList() override { calls.push_back("candidates"); }
  HWND EditorWindow() const override { return 0; }
  // Calls in the order received. Tests compare the whole vector, so an extra or reordered call
  // fails them too.
  std::vector<std::string> calls;
};

}  // namespace

// Replaces the database's table of kinds with five fixed entries. The first character of an entry
// is its letter in the mask text, so "02A" stands for Brot, Milch and Obst.
class KindDialog : public FilterDialogTest {
 protected:
  void SetUp() override {
    FilterDialogTest::SetUp();
    // DatabaseReads() hands out shared state, so the readers are copied before one is replaced.
    // Without the copy and its restoration in TearDown, later tests in the same process would
    // still get these kinds.
    saved_ = DatabaseReads();
    DatabaseReads().kinds = [] {
      return std::vector<CString>{"0 Brot", "1 Getreide", "2 Milch", "A Obst", "B Gem\xFCse"};
    };
  }
  void TearDown() override {
    DatabaseReads() = saved_;
    FilterDialogTest::TearDown();
  }
  FilterDatabaseReads saved_;
};

TEST_F(KindDialog, SplitsTheKindsByTheMaskAndRefusesNoneAndAll) {
  struct Case {
    const char* name;
    std::function<void(gui::DialogScript&)> steps;
    // Text of the error box expected on OK, or null when OK must be accepted without a box.
    const char* refusal;
    int result;
    // Mask text expected after IDOK. Cases that end in IDCANCEL are compared with the starting
    // text instead.
    const char* mask;
  };
  const Case cases[] = {
      {"one more kind on",
       [](gui::DialogScript& s) { s.Then(SelectLines(IDC_CODE_OFF, {0})).Click(IDC_CODE_SWITCH_ON).Click(IDOK); },
       nullptr, IDOK, "012A"},
      {"a double click switches off", [](gui::DialogScript& s) { s.DoubleClick(IDC_CODE_ON, 1).Click(IDOK); }, nullptr,
       IDOK, "0A"},
      {"all is refused", [](gui::DialogScript& s) { s.Click(IDC_CODE_ALL).Click(IDOK).Click(IDCANCEL); },
       "Keine ausgeschalteten Arten! Dieser Filter w\xFCrde alle Lebensmittelarten erlauben! Er ist daher sinnlos. "
       "Schalten sie ihn ab.",
       IDCANCEL, "02A"},
      {"none is refused", [](gui::DialogScript& s) { s.Click(IDC_CODE_NONE).Click(IDOK).Click(IDCANCEL); },
       "Keine eingeschalteten Arten! Dieser Filter w\xFCrde kein Ergebnis liefern!", IDCANCEL, "02A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CKLFKindMask mask;
    mask.SetFromText("02AZ");  // Z is no kind of the table
    std::vector<std::string> on, off;
    // The lists are read before the case's own steps are appended, so on and off hold the opening
    // split and not the result of the clicks.
    auto& script = driver_.Expect(IDD_SAVENO_CODE_FILTER).Then([&](HWND dialog) {
      on = ListTexts(dialog, IDC_CODE_ON);
      off = ListTexts(dialog, IDC_CODE_OFF);
    });
    c.steps(script);
    if (c.refusal) driver_.AnswerBox(c.refusal, IDOK);
    // The driver keeps its boxes across the loop, so each case counts from the number already
    // there.
    const std::size_t boxes_before = driver_.boxes().size();
    // The dialog works on the flags of this mask, so an accepted change shows up in mask without
    // being copied back.
    CKDSavenoCodeFilter dialog(mask.m_flags, nullptr);
    EXPECT_EQ(dialog.DoModal(), c.result);
    EXPECT_EQ(on, (std::vector<std::string>{"0 Brot", "2 Milch", "A Obst"}));
    EXPECT_EQ(off, (std::vector<std::string>{"1 Getreide", "B Gem\xFCse"}));
    // Z tells the two endings apart. OK drops it, because it matches no kind in the table, while
    // Cancel leaves the flags untouched and Z with them.
    EXPECT_EQ(mask.GetText(), CString(c.result == IDOK ? c.mask : "02AZ"));
    // An assertion that stops the test, because back() below must not be called on an empty list.
    ASSERT_EQ(driver_.boxes().size(), boxes_before + (c.refusal ? 1 : 0));
    if (c.refusal) {
      EXPECT_EQ(driver_.boxes().back().caption, CString("Fehler"));
    }
  }
}

TEST_F(KindDialog, ShowsItsTexts) {
  CKLFKindMask mask;
  std::string title;
  // Item 0 stands for the dialog window itself, so this reads its caption.
  driver_.Expect(IDD_SAVENO_CODE_FILTER)
      .Then([&](HWND dialog) { title = ItemText(dialog, 0); })
      .Screenshot(filter_test::Artifact("kulbra_kinds_103.png"))
      .Click(IDCANCEL);
  CKDSavenoCodeFilter dialog(mask.m_flags, nullptr);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(title, "Lebensmittelfilter: BLS-Codefilter");
}

using SortDialog = FilterDialogTest;

// A box that is greyed out must not lose its bit. Switching the sort key off disables the
// descending box, yet kDescending stays in the stored word; switching the summary off does the
// same for the two summary kinds.
TEST_F(SortDialog, KeepsTheBitsOfDisabledBoxes) {
  struct Case {
    const char* name;
    DWORD start;
    std::function<void(gui::DialogScript&)> steps;
    int result;
    DWORD stored;
    bool descending_enabled;
    bool summary_boxes_enabled;
  };
  const DWORD by_name_down =
      sort_word::kByName | sort_word::kDescending | sort_word::kSummaryGiven | sort_word::kSummariseByName;
  // IDC_SORT_SUMMARY is a toggle: its click clears kSummaryGiven in the second case and sets it in
  // the third, which starts from 0. The first and last cases make the same click and differ in how
  // the dialog ends, so the last shows that Cancel discards the change.
  const Case cases[] = {
      {"no sort key keeps descending", by_name_down, [](gui::DialogScript& s) { s.Click(IDC_SORT_NONE); }, IDOK,
       sort_word::kDescending | sort_word::kSummaryGiven | sort_word::kSummariseByName, false, true},
      {"no summary keeps its kinds", by_name_down, [](gui::DialogScript& s) { s.Click(IDC_SORT_SUMMARY); }, IDOK,
       sort_word::kByName | sort_word::kDescending | sort_word::kSummariseByName, true, false},
      {"by value, summary by BLS code", 0,
       [](gui::DialogScript& s) { s.Click(IDC_SORT_VALUE).Click(IDC_SORT_SUMMARY).Click(IDC_SORT_SUMMARY_BLS); }, IDOK,
       sort_word::kByOwnValue | sort_word::kSummaryGiven | sort_word::kSummariseByBls, true, true},
      {"cancel leaves the word", by_name_down, [](gui::DialogScript& s) { s.Click(IDC_SORT_NONE); }, IDCANCEL,
       by_name_down, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DWORD word = c.start;
    bool descending = false, summary_boxes = false;
    auto& script = driver_.Expect(IDD_SAVENO_SORT);
    c.steps(script);
    // Here the state is read after the case's steps, because the enabled flags are what those
    // clicks change. It must still come before the closing OK or Cancel, after which the controls
    // are gone.
    script.Then([&](HWND dialog) {
      descending = Enabled(dialog, IDC_SORT_DESCENDING);
      summary_boxes = Enabled(dialog, IDC_SORT_SUMMARY_BLS) && Enabled(dialog, IDC_SORT_SUMMARY_NAME);
    });
    if (c.result == IDOK)
      script.Screenshot(filter_test::Artifact("kulbra_sort_108.png")).Click(IDOK);
    else
      script.Click(IDCANCEL);
    CKDSavenoSort dialog(&word, nullptr);
    EXPECT_EQ(dialog.DoModal(), c.result);
    EXPECT_EQ(word, c.stored);
    EXPECT_EQ(descending, c.descending_enabled);
    EXPECT_EQ(summary_boxes, c.summary_boxes_enabled);
  }
}

// The text is built from key, direction and summary. The direction appears only with a key, so
// kDescending alone still gives "keine ". The summary part needs kSummaryGiven: without a kind it
// reads "nein ", and with both kinds they are joined by a doubled ampersand, which is how Windows
// control texts write a single one.
TEST(SortText, NamesKeyDirectionAndSummary) {
  using namespace sort_word;
  const std::pair<DWORD, const char*> cases[] = {
      {0, "keine "},
      {kDescending, "keine "},
      {kByBls, "BLS auf "},
      {kByName | kDescending, "Bez. ab "},
      {kByOwnValue | kSummaryGiven, "Wert auf zus. nein "},
      {kSummaryGiven | kSummariseByBls, "keine zus. BLS "},
      {kSummaryGiven | kSummariseByName, "keine zus. Bez. "},
      {kByName | kSummaryGiven | kSummariseByBls | kSummariseByName, "Bez. auf zus. BLS && Bez."},
  };
  for (const auto& [word, text] : cases) EXPECT_EQ(SortWordText(word), CString(text)) << word;
}

// Opens the administration dialog on a pool of six filters. Tests address them by list line, which
// equals the pool index: 0 Obst Salat, 1 Gemüse, 2 Milch, 3 Brot, 4 Fisch, 5 the new current
// filter. Changing the order here shifts the line numbers used in the tests.
class AdminDialog : public FilterDialogTest {
 protected:
  void SetUp() override {
    FilterDialogTest::SetUp();
    for (const char* name : {"Obst Salat", "Gem\xFCse", "Milch", "Brot", "Fisch"})
      pool_.Insert(std::make_unique<CKLFFilter>(name));
    filter_test::SetPattern(*pool_.GetAt(0), "Apfel");
    // Fisch links Milch, so Milch stays.
    pool_.GetAt(4)->AddLink(pool_.GetAt(2));
    pool_.NewFilter();  // the current filter, last in the pool
    // The dialog gets the address of admin_ as well, so that it can null the pointer when its
    // window ends.
    admin_ = new CKDSavenoAdmin(&pool_, &group_, &admin_, nullptr);
  }
  void TearDown() override {
    // A test may have closed the window already, which leaves the pointer null. Otherwise it is
    // destroyed here, while the pool and group it points to still exist.
    if (admin_) admin_->DestroyWindow();
    EXPECT_EQ(admin_, nullptr);  // the window's end cleared the slot
    FilterDialogTest::TearDown();
  }
  // Valid only while the dialog is open, since admin_ is null afterwards.
  HWND Window() const { return admin_->m_hWnd; }

  CKLFFilterPool pool_;
  RecordingGroup group_;
  CKDSavenoAdmin* admin_ = nullptr;
};

TEST_F(AdminDialog, EnablesTheButtonsByTheSelection) {
  struct Case {
    const char* name;
    std::vector<int> lines;
    bool load, rename, remove, exported;
  };
  const Case cases[] = {
      {"nothing", {}, false, false, false, false},
      {"the current filter alone", {5}, false, false, false, true},
      {"another filter", {1}, true, true, true, true},
      {"two", {1, 5}, false, false, true, true},
  };
  EXPECT_EQ(ListTexts(Window(), IDC_ADMIN_LIST),
            (std::vector<std::string>{"Obst Salat", "Gem\xFCse", "Milch", "Brot", "Fisch", "<Neuer Filter 0>"}));
  EXPECT_EQ(ItemText(Window(), IDC_ADMIN_COUNT), "6");
  EXPECT_EQ(ItemText(Window(), 0), "Lebensmittelfilter: Verwaltung");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gui::DialogScript script;
    script.Then(SelectLines(IDC_ADMIN_LIST, c.lines));
    RunOn(Window(), script);
    EXPECT_EQ(Enabled(Window(), IDC_ADMIN_LOAD), c.load);
    EXPECT_EQ(Enabled(Window(), IDC_ADMIN_RENAME), c.rename);
    EXPECT_EQ(Enabled(Window(), IDC_ADMIN_DELETE), c.remove);
    EXPECT_EQ(Enabled(Window(), IDC_ADMIN_EXPORT), c.exported);
  }
  gui::DialogScript shot;
  shot.Then(SelectLines(IDC_ADMIN_LIST, {1})).Screenshot(filter_test::Artifact("kulbra_admin_105.png"));
  RunOn(Window(), shot);
}

TEST_F(AdminDialog, DeletesTheSelectedFiltersButKeepsLinkedAndCurrentOnes) {
  // The question counts the selected lines, not those that will go: four are selected, but Milch
  // stays because Fisch links to it, and the current filter stays as well. Gemüse and Brot are
  // removed, leaving four of six.
  driver_.AnswerBox("Die 4 ausgew\xE4hlten Filter l\xF6schen?", IDYES);
  gui::DialogScript script;
  script.Then(SelectLines(IDC_ADMIN_LIST, {1, 2, 3, 5})).Click(IDC_ADMIN_DELETE);
  RunOn(Window(), script);
  EXPECT_EQ(ListTexts(Window(), IDC_ADMIN_LIST),
            (std::vector<std::string>{"Obst Salat", "Milch", "Fisch", "<Neuer Filter 0>"}));
  EXPECT_EQ(pool_.GetCount(), 4);
  EXPECT_EQ(pool_.GetCurrentName(), CString("<Neuer Filter 0>"));
  EXPECT_EQ(ItemText(Window(), IDC_ADMIN_COUNT), "4");
  ASSERT_EQ(driver_.boxes().size(), 1u);
  EXPECT_EQ(driver_.boxes()[0].caption, CString("Filter l\xF6schen"));
  // The other dialogs are disabled while the question is up and enabled again before the candidate
  // list is refreshed.
  EXPECT_EQ(group_.calls, (std::vector<std::string>{"disable", "enable", "candidates"}));
}

TEST_F(AdminDialog, OneDeletionAsksInTheSingularAndNoKeepsAll) {
  driver_.AnswerBox("Den ausgew\xE4hlten Filter l\xF6schen?", IDNO);
  gui::DialogScript script;
  script.Then(SelectLines(IDC_ADMIN_LIST, {3})).Click(IDC_ADMIN_DELETE);
  RunOn(Window(), script);
  EXPECT_EQ(pool_.GetCount(), 6);
  // Answering No still enables the dialogs again, but nothing changed, so no refresh follows.
  EXPECT_EQ(group_.calls, (std::vector<std::string>{"disable", "enable"}));
}

TEST_F(AdminDialog, LoadsAndRenamesUnderAUniqueName) {
  // The input dialog opens from within the click on rename, so its script has to be queued before
  // RunOn.
  driver_.Expect(IDD_SAVENO_INPUT)
      .Then([](HWND dialog) {
        EXPECT_EQ(ItemText(dialog, 0), "Lebensmittelfilter: Verwaltung - Filter umbenennen");
        // The literal is split after the escape because b is a hexadecimal digit and would
        // otherwise be read as part of the character code.
        EXPECT_EQ(ItemText(dialog, IDC_INPUT_PROMPT),
                  "Bisherigen Filternamen \xFC"
                  "berschreiben:");
        EXPECT_EQ(ItemText(dialog, IDC_INPUT_TEXT), "Brot");
      })
      .Type(IDC_INPUT_TEXT, "Milch")
      .Click(IDOK);
  gui::DialogScript script;
  script.Then(SelectLines(IDC_ADMIN_LIST, {3})).Click(IDC_ADMIN_RENAME);
  RunOn(Window(), script);
  EXPECT_EQ(pool_.GetName(3), CString("Milch1"));
  EXPECT_EQ(ListTexts(Window(), IDC_ADMIN_LIST)[3], "Milch1");
  // A rename refreshes the link list as well as the candidates, unlike a deletion, which refreshes
  // the candidates alone.
  EXPECT_EQ(group_.calls, (std::vector<std::string>{"disable", "enable", "links", "candidates"}));

  // Cleared so that the next comparison covers the load alone, which opens no box and therefore
  // neither disables nor enables the dialogs.
  group_.calls.clear();
  gui::DialogScript load;
  load.Then(SelectLines(IDC_ADMIN_LIST, {0})).Click(IDC_ADMIN_LOAD);
  RunOn(Window(), load);
  EXPECT_EQ(pool_.GetCurrentName(), CString("Obst Salat"));
  EXPECT_EQ(group_.calls, (std::vector<std::string>{"all"}));
  // The new filter that was never kept is gone with the load.
  EXPECT_EQ(ListTexts(Window(), IDC_ADMIN_LIST).size(), std::size_t(pool_.GetCount()));
}

TEST_F(AdminDialog, ExportsTheChosenFiltersWithTheirLinks) {
  char folder[260] = {};
  KTGetAliasPath(":EXPORT:", folder);
  struct Case {
    const char* name;
    std::vector<int> lines;
    // File name the save dialog must offer. A single filter lends its own name, in capitals,
    // without blanks and cut to eight characters, so "Obst Salat" becomes OBSTSALA; several
    // filters give FILTER.
    std::string proposed;
    std::vector<std::string> read_back;
  };
  const Case cases[] = {
      {"one filter", {0}, "OBSTSALA.QLF", {"Obst Salat"}},
      {"two filters and a link", {1, 4}, "FILTER.QLF", {"Gem\xFCse", "Fisch", "Milch"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string target = filter_test::PathOf(std::string(c.name) + ".qlf");
    // The answer names a path of the test's own, so the proposed name is checked in the request
    // but not used for the file.
    driver_.AnswerFileDialog(target.c_str());
    gui::DialogScript script;
    script.Then(SelectLines(IDC_ADMIN_LIST, c.lines)).Click(IDC_ADMIN_EXPORT);
    RunOn(Window(), script);
    ASSERT_FALSE(driver_.file_dialogs().empty());
    const gui::FileDialogRequest& request = driver_.file_dialogs().back();
    EXPECT_EQ(request.file_name, CString(c.proposed.c_str()));
    EXPECT_EQ(request.default_ext, CString("QLF"));
    ASSERT_FALSE(request.filters.empty());
    EXPECT_EQ(request.filters[0].description, CString("Filter"));
    EXPECT_EQ(request.filters[0].patterns, CString("*.QLF"));

    // A fresh pool, so that whatever it holds afterwards came from the file.
    CKLFFilterPool read;
    CInFile in;
    in.Open(target.c_str());
    ASSERT_EQ(read.AscRead(in, 0), 0);
    std::vector<std::string> names;
    for (int i = 0; i < read.GetCount(); ++i) names.emplace_back(read.GetName(i).c_str());
    EXPECT_EQ(names, c.read_back);
    if (c.read_back.size() == 3) {
      ASSERT_EQ(read.GetAt(1)->m_links.size(), 1u);
      // Compares pointers within the pool just read: the link must lead to that pool's own Milch,
      // not merely to a filter of the same name.
      EXPECT_EQ(read.GetAt(1)->m_links[0], read.GetAt(2));
    } else {
      // The pattern may be absent, so its presence is asserted before it is dereferenced.
      ASSERT_TRUE(read.GetAt(0)->m_pattern);
      EXPECT_EQ(*read.GetAt(0)->m_pattern, CString("Apfel"));
    }
  }
  EXPECT_EQ(driver_.boxes().size(), 0u);
}

TEST_F(AdminDialog, SaysWhenTheExportFileCannotBeMade) {
  // A name that leads into a folder that is not there: the dialog takes it, the file cannot be made.
  const std::string target = filter_test::PathOf("verwaist.qlf");
  // The link itself exists, but its destination lies in a missing folder, so opening it for
  // writing cannot create the file.
  std::filesystem::create_symlink(filter_test::PathOf("kein-ordner/verwaist.qlf"), target);
  driver_.AnswerFileDialog(target.c_str());
  // A fragment is enough to match the box; the full text with the path is compared below.
  driver_.AnswerBox("nicht schreiben", IDOK);
  gui::DialogScript script;
  script.Then(SelectLines(IDC_ADMIN_LIST, {0})).Click(IDC_ADMIN_EXPORT);
  RunOn(Window(), script);
  ASSERT_FALSE(driver_.boxes().empty());
  EXPECT_EQ(driver_.boxes().back().text, CString(("Kann Datei " + target + " nicht schreiben!").c_str()));
  EXPECT_EQ(driver_.boxes().back().caption, CString("Fehler"));
  EXPECT_EQ(driver_.boxes().back().owner, Window());
  // The dialogs are enabled again even though the export failed.
  EXPECT_EQ(group_.calls, (std::vector<std::string>{"disable", "enable"}));
}

TEST_F(AdminDialog, ClosingClearsTheFilterDialogsPointer) {
  gui::DialogScript script;
  script.Click(IDCANCEL);
  RunOn(Window(), script);
  // TearDown relies on this null to skip destroying a window that has already gone.
  EXPECT_EQ(admin_, nullptr);
}
