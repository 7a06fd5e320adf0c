// The evaluation-mark operator dialog over a session of the database: what it shows, what it stores on
// each way out, and the key it sends to the plan module.
#include "dialogs/kestil_operator.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "brunok/clients.h"
#include "brunok/engine.h"
#include "brunok/sessions.h"
#include "brunok/startup.h"
#include "gui_controls/dialog_template.h"
#include "morvax/morvax.h"
#include "morvax_fixture.h"
#include "tamsil/tamsil.h"
#include "window/window_model.h"

using morvax_test::ItemText;

namespace {

// Asks the control itself by message, so the answer is the state on screen and not a value kept by
// the dialog's code.
bool Checked(HWND dialog, int id) { return ::SendMessage(::GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

// The fields start at -1, a value that differs from the 0 a fresh session reports, so a field the
// getter left alone can be told from a stored zero.
struct Stored {
  LONG kind = -1;
  float lp = -1, sw3 = -1, start = -1, end = -1;
  short curve = -1;
};

// What the plan module's window was sent: the key rebuilt from its four-character parts, and the command
// that closed the transfer.
struct Sent {
  // Holds the whole key text, so one comparison with the session's own key text covers all
  // transferred parts.
  std::string key;
  WPARAM command;
};

// Unpacks the low 32 bits with the lowest byte first and drops zero bytes, so short parts come out
// without padding: 0x00004241 gives "AB".
std::string FourCharacters(LPARAM argument) {
  std::string text;
  for (int i = 0; i < 4; ++i)
    if (const char c = static_cast<char>((static_cast<std::uint32_t>(argument) >> (8 * i)) & 0xFF)) text += c;
  return text;
}

// The list lives as long as the process, because the window procedure captures nothing and needs a
// place to write to. Entries outlast a test, so whoever counts them must clear the list first.
std::vector<Sent>& PlanWindowGot() {
  static std::vector<Sent> got;
  return got;
}

// The plan module's window as the shell knows it: the parts of a key (2003 version, 2001 type, 2002
// provider, 203 the ident's first four) closed by 204 or 206 with the ident's other four.
HWND PlanWindow() {
  return window::CreateWindowModel({"Plan", "Plan", 0, 0, 0, {}}, [](HWND, UINT message, WPARAM code, LPARAM l) {
    // The parts arrive in separate messages, so they are kept in statics until the closing one.
    // They are not reset after a transfer: a part that is not sent again keeps its former value.
    static std::string version, type, provider, ident;
    if (message != WM_USER) return LRESULT{0};
    if (code == 2003) version = FourCharacters(l);
    if (code == 2001) type = FourCharacters(l);
    if (code == 2002) provider = FourCharacters(l);
    if (code == 203) ident = FourCharacters(l);
    if (code == 204 || code == 206) {
      CFK key;
      // An empty type becomes 0 instead of an index into an empty string. The ident is joined from
      // the four characters of message 203 and the four that come with the closing command.
      key.SetParts(type.empty() ? 0 : type[0], provider.c_str(), (ident + FourCharacters(l)).c_str(), version.c_str());
      PlanWindowGot().push_back({key.GetKeyText().c_str(), code});
    }
    return LRESULT{0};
  });
}

class KestilOperator : public MorvaxTest {
 protected:
  void SetUp() override {
    MorvaxTest::SetUp();
    // The engine has to be running before the tables can be created, and the tables have to exist
    // before the client is stored. ASSERT ends the set-up at the first step that fails.
    ASSERT_EQ(1, KLBDEInit(1, 1));
    ASSERT_EQ(1, BrunokCreateMissingTables());
    session_.SetParts('C', "A0", nullptr, nullptr);
    ASSERT_EQ(1, BrunokNewClient(&session_, 1));
    plan_ = PlanWindow();
    KTSetPlanHwnd(plan_);
    // Entries of an earlier test would otherwise count towards the sizes checked here.
    sent_.clear();
  }
  void TearDown() override {
    // The handle is withdrawn before the window is destroyed, so the library is not left holding a
    // dead window. The database is then closed in the reverse order of SetUp.
    KTSetPlanHwnd(0);
    ::DestroyWindow(plan_);
    BrunokShutdown();
    KLBDEExit();
    MorvaxTest::TearDown();
  }

  // The operator's kind is the return value of the getter; the other five values come back through
  // the pointers.
  Stored Read() const {
    Stored stored;
    stored.kind =
        BrunokGetKestilOperator(&session_, &stored.lp, &stored.sw3, &stored.curve, &stored.start, &stored.end);
    return stored;
  }

  CFK session_;
  HWND plan_ = 0;
  // A reference to the process-wide list, so what the window procedure adds is visible here at
  // once.
  std::vector<Sent>& sent_ = PlanWindowGot();
};

TEST_F(KestilOperator, ANewSessionOpensWithTheStandardsAndCancelStoresNothing) {
  std::vector<std::string> texts;
  std::vector<bool> checked;
  // The script is queued before the call, because KDSelectKestilOperator returns only after the
  // dialog has closed. The lambda's captures by reference are therefore still alive when it runs.
  driver_.Expect(130)
      .Then([&](HWND dialog) {
        for (int id : {0, 4225, 1377, 1378, 1388, 1390, 4224, 4229, 4228, 1}) texts.push_back(ItemText(dialog, id));
        for (int id : {4224, 4219, 4228, 4229, 4236}) checked.push_back(Checked(dialog, id));
      })
      .Screenshot(Artifact("morvax_kestil_operator.png"))
      .Click(IDCANCEL);
  double lp = 0, sw3 = 0;
  EXPECT_EQ(KDSelectKestilOperator(0, &session_, &lp, &sw3), IDCANCEL);
  EXPECT_EQ(texts, (std::vector<std::string>{"Operator f\xFCr Kestilwert festlegen",
                                             session_.GetDisplayTextWithIdent().c_str(), "10.00", "8.00", "0.0000",
                                             "0.0000", "Standard Operator (Harm. Min.)", "Standard Kurve (hyp.-para.)",
                                             "[-> Anderer Operator <-]", "Ok"}));
  // In the order of the ids above, 4224 (standard operator) and 4229 (standard curve) are checked
  // and the other three are not.
  EXPECT_EQ(checked, (std::vector<bool>{true, false, false, true, false}));
  // The parameters are handed to the caller even after Cancel; here they are the same 10 and 8 the
  // edit fields showed.
  EXPECT_EQ(lp, 10);
  EXPECT_EQ(sw3, 8);
  EXPECT_TRUE(sent_.empty()) << "Cancel sends nothing";
  const Stored stored = Read();
  EXPECT_EQ(stored.kind, 0);
}

TEST_F(KestilOperator, EachWayOutStoresWhatChanged) {
  const double lp = 12, sw3 = 7.5, start = 0.25, end = 2;
  ASSERT_EQ(1, BrunokSetKestilOperator(&session_, 3, &lp, &sw3, 2, &start, &end));
  struct Case {
    const char* what;
    int click_operator, click_curve;
    // Pairs of edit id and text to type; an empty list leaves the fields as they opened.
    std::vector<std::pair<int, std::string>> typed;
    int button;
    SHORT answer;
    LONG kind;
    short curve;
    float lp, start, end;
  };
  // Expected values are those left after starting from kind 3, curve 2, 12, 0.25 and 2. In the
  // first row only the curve moves, from 2 to 4. In the fourth, "12345,123456" keeps four digits
  // on each side of the comma and is stored as 1234.1234. Button 3 answers 10 and button 4 answers
  // 11.
  const Case cases[] = {
      {"only the curve, OK", 0, 4235, {}, IDOK, 1, 3, 4, 12, 0.25f, 2},
      {"the other operator stores 0", 4228, 0, {}, IDOK, 1, 0, 2, 12, 0.25f, 2},
      {"a comma slope with a sign, Analyse", 4221, 0, {{1388, "-1,5"}}, 3, 10, 5, 2, 12, -1.5f, 2},
      {"the end slope filtered too, Optimierung",
       4222,
       4229,
       {{1390, "12345,123456"}},
       4,
       11,
       6,
       0,
       12,
       0.25f,
       1234.1234f},
      {"a third integer digit is refused", 0, 0, {{1377, "123"}}, IDOK, 1, 3, 2, 12, 0.25f, 2},
  };
  for (const Case& c : cases) {
    // Each case changes the stored record, so it is put back before the next one; otherwise the
    // expectations would depend on the order of the rows.
    ASSERT_EQ(1, BrunokSetKestilOperator(&session_, 3, &lp, &sw3, 2, &start, &end));
    sent_.clear();
    std::string lp_text;
    gui::DialogScript& script = driver_.Expect(130);
    // Id 0 in the table means that nothing is clicked in that group.
    if (c.click_operator) script.Click(c.click_operator);
    if (c.click_curve) script.Click(c.click_curve);
    for (const auto& [edit, text] : c.typed) {
      // The field opens with the stored number, so it is emptied to let the typed text stand
      // alone. The id is captured by value because the script runs later, inside
      // KDSelectKestilOperator, when this loop variable is gone.
      script.Then([edit](HWND dialog) {
        ::SendMessage(::GetDlgItem(dialog, edit), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
      });
      script.Type(edit, text);
    }
    // Reads the field just before the button is pressed, while the dialog still exists.
    script.Then([&](HWND dialog) { lp_text = ItemText(dialog, 1377); }).Click(c.button);
    EXPECT_EQ(KDSelectKestilOperator(0, &session_, nullptr, nullptr), c.answer) << c.what;
    const Stored stored = Read();
    EXPECT_EQ(stored.kind, c.kind) << c.what;
    EXPECT_EQ(stored.curve, c.curve) << c.what;
    EXPECT_FLOAT_EQ(stored.lp, c.lp) << c.what << " (" << lp_text << ")";
    // No case touches this value, so 7.5 must survive each way out.
    EXPECT_FLOAT_EQ(stored.sw3, 7.5f) << c.what;
    EXPECT_FLOAT_EQ(stored.start, c.start) << c.what;
    EXPECT_FLOAT_EQ(stored.end, c.end) << c.what;
    // Typing "123" leaves "12" in the field, which is also why the stored value stays 12.
    if (!c.typed.empty() && c.typed[0].first == 1377) {
      EXPECT_EQ(lp_text, "12");
    }
    // ASSERT guards the index below, and the exact count shows that one way out sends the key
    // once.
    ASSERT_EQ(sent_.size(), 1u) << c.what;
    EXPECT_EQ(sent_[0].command, 206u);
    EXPECT_EQ(sent_[0].key, session_.GetKeyText().c_str());
  }
}

TEST_F(KestilOperator, AStoredOtherOperatorOpensChecked) {
  // Kind 7 opens with 4228 checked in place of the standard operator 4224.
  ASSERT_EQ(1, BrunokSetKestilOperator(&session_, 7, nullptr, nullptr, 9, nullptr, nullptr));
  std::vector<bool> checked;
  driver_.Expect(130)
      .Then([&](HWND dialog) {
        for (int id : {4228, 4224, 4229}) checked.push_back(Checked(dialog, id));
      })
      .Click(IDCANCEL);
  KDSelectKestilOperator(0, &session_, nullptr, nullptr);
  EXPECT_EQ(checked, (std::vector<bool>{true, false, true})) << "curve 9 checks the standard curve";
  KDSelectKestilOperator(0, nullptr, nullptr, nullptr);
}

TEST_F(KestilOperator, ADialogThatCannotBeMadeShowsTheErrorBox) {
  // Without its template the dialog has no window. The templates are forgotten in a child process: they
  // are registered once when the program loads, and the tests after this one in the process need them.
  struct Seen {
    // Plain numbers and flags only, since the struct crosses the pipe as raw bytes; a string
    // member would carry a pointer that means nothing in the parent.
    LONG result = 0;
    int boxes = 0;
    bool caption = false, warning = false, names_the_value = false, nothing_sent = false;
    double lp = 0;
  };
  int answer[2];
  ASSERT_EQ(0, pipe(answer));
  // The child works on its own copy of the memory, so a failed expectation there would not reach
  // the parent's test result. It therefore collects plain findings and sends them back.
  const pid_t child = fork();
  if (child == 0) {
    gui::ForgetModuleDialogTemplates(framework::ThisModule());
    driver_.AnswerBox("kann nicht ge", IDOK);
    Seen seen;
    // Starts at -1, so the 10 checked by the parent proves that the call wrote it although no
    // dialog appeared.
    double lp = -1;
    seen.result = KDSelectKestilOperator(0, &session_, &lp, nullptr);
    seen.lp = lp;
    seen.boxes = static_cast<int>(driver_.boxes().size());
    if (seen.boxes > 0) {
      seen.caption = driver_.boxes()[0].caption == "Fehler:";
      seen.warning = (driver_.boxes()[0].style & MB_ICONWARNING) == MB_ICONWARNING;
      seen.names_the_value = driver_.boxes()[0].text.Find("Kestilwert") != -1;
    }
    seen.nothing_sent = sent_.empty();
    // _exit ends the child without the fixture's TearDown, exit handlers or the remaining tests,
    // all of which belong to the parent.
    _exit(write(answer[1], &seen, sizeof seen) == sizeof seen ? 0 : 1);
  }
  // With the parent's write end closed, a child that dies before writing lets read return 0 and
  // fail the assertion; left open, read would wait forever.
  close(answer[1]);
  Seen seen;
  ASSERT_EQ(static_cast<ssize_t>(sizeof seen), read(answer[0], &seen, sizeof seen));
  close(answer[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(seen.result, -1);
  // The flags below are filled in only when a box appeared, so the count is asserted first.
  ASSERT_EQ(seen.boxes, 1);
  EXPECT_TRUE(seen.caption) << "the caption \"Fehler:\"";
  EXPECT_TRUE(seen.warning);
  EXPECT_TRUE(seen.names_the_value);
  EXPECT_EQ(seen.lp, 10) << "the parameters as the session held them";
  EXPECT_TRUE(seen.nothing_sent);
}

}  // namespace
