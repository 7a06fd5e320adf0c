/*
 * Runs small modal dialogs under a scripted driver and checks what their callers get back. A
 * dialog test first queues on driver_ the steps for the dialog and the answers to message boxes,
 * then calls the function under test, which runs the dialog to its end. Lambdas given to Then run
 * while the dialog is open and copy what they see into the test's locals, which are compared
 * afterwards. Settings, the registered window handles and the printer list are kept outside those
 * locals, so a test sets the values it depends on and takes its handles back.
 */
#include <cstring>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "framework/ansi_literal.h"
#include "gui/dc.h"
#include "gui_controls/control_messages.h"
#include "gui_display/clipboard.h"
#include "morvax/morvax.h"
#include "morvax_fixture.h"
#include "window/messages.h"
#include "window/window_model.h"

namespace {

constexpr int kInputBox = 112;
constexpr int kInputBoxPersons = 131;
constexpr int kEdit = 1093;

std::string EditText(HWND dialog) {
  // The size passed with WM_GETTEXT includes the terminator, so a text longer than 63 characters
  // comes back cut.
  char text[64] = {};
  ::SendMessage(::GetDlgItem(dialog, kEdit), WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  return text;
}

// The height of one line of text in the control's font.
int LineHeight(HWND control) {
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  // The height depends on the font selected, and a new DC does not have the control's font.
  // DT_CALCRECT then only measures: it sets the rectangle's bottom and draws nothing.
  dc.SelectObject(CFont::FromHandle(reinterpret_cast<HFONT>(::SendMessage(control, WM_GETFONT, 0, 0))));
  RECT line{0, 0, 200, 0};
  dc.DrawText("X", 1, &line, DT_CALCRECT | DT_SINGLELINE);
  return line.bottom - line.top;
}

}  // namespace

using InputBox = MorvaxTest;

TEST_F(InputBox, LengthsCharactersAndCancelBehaveAsTheCallerAsked) {
  struct Case {
    const char* name;
    DWORD buffer_size;
    SHORT min_length;
    SHORT max_length;
    const char* allowed;
    SHORT upper_case;
    const char* first_typing;  // then OK
    const char* refusal;       // the box the first OK gives, null for none
    const char* more_typing;   // then OK (null: Cancel)
    const char* shown;         // the edit's text before the last button
    LONG result;
    const char* buffer;
  };
  // In the first case "ab" is refused and the dialog stays open, then "abcde" replaces it and
  // loses its fifth character, leaving "abcd" plus a terminator for the 5 bytes. The hex escape in
  // the message ends by itself because the s after it is no hex digit.
  const Case cases[] = {
      {"exactly four", 5, 4, 4, nullptr, 0, "ab", "Es m\xFCssen genau 4 Zeichen eingegeben werden.", "abcde", "abcd",
       IDOK, "abcd"},
      {"at least one", 9, 1, 8, nullptr, 0, "", "Es muss mindestens ein Zeichen eingegeben werden.", "12345678x",
       "12345678", IDOK, "12345678"},
      {"one to eight", 9, 1, 8, nullptr, 0, "k", nullptr, nullptr, "k", IDOK, "k"},
      {"upper case", 9, 0, 8, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ", 1, "ab1", nullptr, nullptr, "AB1", IDOK, "AB1"},
      {"cancel keeps the initial text", 9, 0, 8, nullptr, 0, "", nullptr, "neu", "neu", IDCANCEL, "Start"},
      // A maximal length beyond the buffer is cut to what the buffer holds.
      {"buffer smaller than the maximal length", 4, 0, 30, nullptr, 0, "abcdefgh", nullptr, nullptr, "abc", IDOK,
       "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case's name decides how the script runs, so a case that is to end with Cancel has to
    // have a name that starts with "cancel".
    const bool cancel = std::string(c.name).find("cancel") == 0;
    const char* initial = cancel ? "Start" : "";
    std::string shown;
    // The text is read before each button; focus on the field selects its text, so typing replaces it.
    const auto read = [&](HWND dialog) { shown = EditText(dialog); };
    // The reference is to the queued script itself, so the steps added below become part of what
    // the dialog will run.
    gui::DialogScript& script = driver_.Expect(kInputBox).Type(kEdit, c.first_typing).Then(read);
    if (!cancel) script.Click(IDOK);
    if (c.more_typing) script.Type(kEdit, c.more_typing).Then(read);
    script.Click(cancel ? IDCANCEL : IDOK);
    if (c.refusal) driver_.AnswerBox(c.refusal, IDOK);
    // Four bytes more than the size passed, filled with '#', so that a write at index buffer_size
    // can be noticed without leaving the vector.
    std::vector<char> buffer(c.buffer_size + 4, '#');
    // The driver keeps the boxes of the earlier cases, so only the difference tells whether this
    // case gave one.
    const std::size_t boxes_before = driver_.boxes().size();
    EXPECT_EQ(K0InputBox("Titel", "Eingabe:", 0, buffer.data(), c.buffer_size, initial, c.allowed, c.min_length,
                         c.max_length, c.upper_case, 0),
              c.result);
    EXPECT_EQ(shown, c.shown);
    EXPECT_STREQ(buffer.data(), c.buffer);
    EXPECT_EQ(buffer[c.buffer_size], '#');  // nothing written beyond the buffer
    ASSERT_EQ(driver_.boxes().size(), boxes_before + (c.refusal ? 1 : 0));
    if (c.refusal) {
      EXPECT_EQ(driver_.boxes().back().text, CString(c.refusal));
      EXPECT_EQ(driver_.boxes().back().caption, CString("Fehlerhafte Eingabe:"));
    }
  }
}

// A character the box does not take is not swallowed unseen: a box says what may be typed, and the field
// keeps what was typed before it; umlauts of a key of capitals are spelled out.
TEST_F(InputBox, ACharacterOutsideTheAllowedOnesGetsABoxThatNamesThem) {
  struct Case {
    const char* allowed;
    SHORT upper_case;
    const char* typed;
    const char* buffer;
    const char* box;  // null: none
  };
  // Each case has at most one character that is refused, hence at most one box. In the box's text,
  // runs such as 0 to 9 are shortened to their ends, comma and space are named by words, and m and
  // n, though neighbours, are listed singly. "Müsli" has 5 characters but fills 6, as ü becomes
  // UE.
  const Case cases[] = {
      {"0123456789", 0, "12a3", "123", "Hier sind nur diese Zeichen erlaubt: 0 bis 9."},
      {"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ", 1, "Müsli"_ansi, "MUESLI", nullptr},
      {"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ", 1, "ab-1", "AB1",
       "Hier sind nur diese Zeichen erlaubt: 0 bis 9 und A bis Z; Umlaute werden ausgeschrieben (Ü als UE, ß als SS)."_ansi},
      {"0123456789, gmnyµ"_ansi, 0, "5x,5 g", "5,5 g",
       "Hier sind nur diese Zeichen erlaubt: 0 bis 9, g, m, n, y, Komma, Leerzeichen und µ."_ansi},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    driver_.Expect(kInputBox).Type(kEdit, c.typed).Click(IDOK);
    if (c.box) driver_.AnswerBox(c.box, IDOK);
    const std::size_t boxes_before = driver_.boxes().size();
    char buffer[16] = "";
    EXPECT_EQ(K0InputBox("Titel", "Eingabe:", 0, buffer, sizeof buffer, "", c.allowed, 0, 12, c.upper_case, 0), IDOK);
    EXPECT_STREQ(buffer, c.buffer);
    ASSERT_EQ(driver_.boxes().size(), boxes_before + (c.box ? 1 : 0));
    if (c.box) {
      EXPECT_EQ(driver_.boxes().back().text, CString(c.box));
    }
  }
}

TEST_F(InputBox, ThePersonsChoiceShowsAndGivesBackTheFlag) {
  // With the flag 1 button 1100 starts checked and a click on 1101 gives back 0; with 0 it is the
  // other way round. Both directions are needed, as a flag that is never written would pass if the
  // click changed nothing.
  for (const auto& [flag, shown_checked, click, result] :
       {std::tuple{1, 1100, 1101, 0}, std::tuple{0, 1101, 1100, 1}}) {
    SCOPED_TRACE(flag);
    // The flag goes in and comes back through this one variable, so it is set anew for each round.
    LONG persons = flag;
    bool checked = false;
    std::string label;
    driver_.Expect(kInputBoxPersons)
        .Then([&](HWND dialog) {
          // Read before the click step, so it tells what the caller's flag selected and not what
          // the script did.
          checked = ::SendMessage(::GetDlgItem(dialog, shown_checked), BM_GETCHECK, 0, 0) == BST_CHECKED;
          char text[64] = {};
          ::SendMessage(::GetDlgItem(dialog, 1094), WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
          label = text;
        })
        .Screenshot(Artifact("morvax_input_box_persons.png"))
        .Type(kEdit, "4")
        .Click(click)
        .Click(IDOK);
    char buffer[8] = "";
    EXPECT_EQ(K0InputBoxOption("Personen", "Anzahl Personen:", 0, buffer, sizeof buffer, "2", "0123456789", 1, 3, 0, 0,
                               &persons, nullptr, nullptr, "Der Plan:"),
              IDOK);
    EXPECT_TRUE(checked);
    EXPECT_EQ(label, "Der Plan:");
    EXPECT_EQ(persons, result);
    EXPECT_STREQ(buffer, "4");
  }
}

TEST_F(InputBox, TheMainWindowsAreDisabledWhileItRuns) {
  const HWND main = window::CreateWindowModel({"Frame", "Haupt", 0, 0, WS_VISIBLE, {0, 0, 100, 100}, 0}, nullptr);
  // Registers the window as the one to be disabled. The input box also gets it as its parent.
  KTSetMenuHwnd(main);
  // Starts as true, so the test fails if the step that reads the state never runs.
  bool enabled_during = true;
  driver_.Expect(kInputBox)
      .Then([&](HWND) { enabled_during = ::IsWindowEnabled(main); })
      .Screenshot(Artifact("morvax_input_box.png"));
  char buffer[8] = "";
  // The script presses no button, and the call is expected to end as cancelled.
  EXPECT_EQ(K0InputBox("Titel", "Eingabe:", main, buffer, sizeof buffer, "abc", nullptr, 0, 0, 0, 0), IDCANCEL);
  EXPECT_FALSE(enabled_during);
  EXPECT_TRUE(::IsWindowEnabled(main));
  // The handle is withdrawn before the window is destroyed, so no later dialog is given a dead
  // one.
  KTSetMenuHwnd(0);
  ::DestroyWindow(main);
}

// A prompt of several lines shows whole: it takes their height, and the field, the buttons and the box's
// bottom move down by what it grew; a prompt of one line leaves the box as its template makes it.
TEST_F(InputBox, APromptOfSeveralLinesShowsWholeAboveTheFieldAndTheButtons) {
  struct Place {
    RECT prompt{}, edit{}, ok{}, client{};
    int line = 0;
  };
  const auto place_of = [](HWND dialog) {
    Place p;
    const auto in_client = [&](int id, RECT& r) {
      ::GetWindowRect(::GetDlgItem(dialog, id), &r);
      // GetWindowRect answers in screen coordinates. Only client coordinates can be compared
      // between two dialogs, which may open at different places.
      POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
      for (POINT& corner : corners) ::ScreenToClient(dialog, &corner);
      r = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    };
    in_client(1092, p.prompt);
    in_client(kEdit, p.edit);
    in_client(IDOK, p.ok);
    ::GetClientRect(dialog, &p.client);
    p.line = LineHeight(::GetDlgItem(dialog, 1092));
    return p;
  };
  for (const bool persons : {false, true}) {
    SCOPED_TRACE(persons);
    Place one, three;
    // Two scripts are queued here and used up in order by the two calls below, the one-line prompt
    // first. The pointer p is captured by value because the loop variable is gone when the scripts
    // run.
    for (Place* p : {&one, &three})
      driver_.Expect(persons ? kInputBoxPersons : kInputBox).Then([&, p](HWND dialog) { *p = place_of(dialog); });
    char buffer[16] = "";
    LONG persons_flag = 0;
    // The second prompt has three lines, the middle one empty, which must count for the height as
    // well.
    for (const char* prompt : {"Fett", "Fett\n\nBasiseinheit: g"})
      if (persons)
        K0InputBoxOption("Menge", prompt, 0, buffer, sizeof buffer, "", nullptr, 0, 0, 0, 0, &persons_flag, nullptr,
                         nullptr, nullptr);
      else
        K0InputBox("Menge", prompt, 0, buffer, sizeof buffer, "", nullptr, 0, 0, 0, 0);
    EXPECT_LT(one.prompt.bottom - one.prompt.top, 2 * one.line);
    EXPECT_GE(three.prompt.bottom - three.prompt.top, 3 * three.line);
    EXPECT_GE(three.edit.top, three.prompt.bottom);
    // The prompt's growth is the measure for the rest: field, OK button and the client area's
    // lower edge have to move by exactly this many pixels, so the gaps between them stay as they
    // are.
    const int grown = three.prompt.bottom - one.prompt.bottom;
    EXPECT_EQ(three.edit.top - one.edit.top, grown);
    EXPECT_EQ(three.ok.top - one.ok.top, grown);
    EXPECT_EQ(three.client.bottom - one.client.bottom, grown);
  }
}

// The persons box's second label wraps when its text is longer than the template's line: it takes the
// lines' height, and the choice and the buttons below it move down.
TEST_F(InputBox, ASecondLabelOfTwoLinesShowsWholeAboveThePersonsChoice) {
  const auto place_of = [](HWND dialog, int id) {
    RECT r{};
    ::GetWindowRect(::GetDlgItem(dialog, id), &r);
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    for (POINT& corner : corners) ::ScreenToClient(dialog, &corner);
    return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  };
  // All three are measured in one dialog. There is no one-line run to compare with, so the checks
  // below ask for the order from top to bottom and not for exact distances.
  RECT label{}, convert{}, ok{};
  int line = 0;
  driver_.Expect(kInputBoxPersons).Then([&](HWND dialog) {
    label = place_of(dialog, 1094);
    convert = place_of(dialog, 1100);
    ok = place_of(dialog, IDOK);
    line = LineHeight(::GetDlgItem(dialog, 1094));
  });
  char buffer[8] = "";
  LONG persons = 1;
  K0InputBoxOption("Anzahl Personen", "Anzahl Personen:", 0, buffer, sizeof buffer, "1", "0123456789", 1, 4, 0, 0,
                   &persons, nullptr, nullptr,
                   "Die Mengen im ganzen Plan auf eine andere Anzahl von Personen umrechnen:");
  EXPECT_GE(label.bottom - label.top, 2 * line);
  EXPECT_GE(convert.top, label.bottom);
  EXPECT_GT(ok.top, convert.bottom);
}

using PrinterChoice = MorvaxTest;

TEST_F(PrinterChoice, ADoubleClickChoosesCancelGivesMinusOneAndTheListIsEmptiedEitherWay) {
  // The names given before the call fill the list of the next KDShowPrinter, in this order and
  // counted from 0: the start selection 1 is "Tinte Praxis" and the double-click on 2 returns
  // "PDF".
  for (const char* name : {"Laser Flur", "Tinte Praxis", "PDF"}) KDSetPrinter(name);
  int shown_selection = -1;
  int count = 0;
  driver_.Expect(113)
      .Then([&](HWND dialog) {
        shown_selection = static_cast<int>(::SendMessage(::GetDlgItem(dialog, 1101), LB_GETCURSEL, 0, 0));
        count = static_cast<int>(::SendMessage(::GetDlgItem(dialog, 1101), LB_GETCOUNT, 0, 0));
      })
      .Screenshot(Artifact("morvax_printer_choice.png"))
      .DoubleClick(1101, 2);
  EXPECT_EQ(KDShowPrinter(0, 1), 2);
  EXPECT_EQ(shown_selection, 1);
  EXPECT_EQ(count, 3);

  // One name is put in again so that Cancel, too, has something to clear.
  KDSetPrinter("Laser Flur");
  driver_.Expect(113).Click(IDCANCEL);
  EXPECT_EQ(KDShowPrinter(0, 0), -1);
  // No name was added since the cancelled call, so the list must be empty. The count still holds 3
  // from the first dialog, so a 0 also shows that this step ran. OK without a selection answers -1
  // like Cancel.
  driver_.Expect(113)
      .Then(
          [&](HWND dialog) { count = static_cast<int>(::SendMessage(::GetDlgItem(dialog, 1101), LB_GETCOUNT, 0, 0)); })
      .Click(IDOK);
  EXPECT_EQ(KDShowPrinter(0, 0), -1);
  EXPECT_EQ(count, 0);
}

namespace {

// Stands for the plan module's main window: records what it is posted.
struct PlanWindow {
  // The window's procedure keeps this object's address, so a PlanWindow must not be copied or
  // moved. Both members are initialized before the constructor's body, so messages sent during
  // creation find them ready.
  PlanWindow() {
    handle = window::CreateWindowModel({"Plan", "Plan", 0, 0, 0, {0, 0, 10, 10}, 0},
                                       [this](HWND, UINT message, WPARAM wparam, LPARAM lparam) -> LRESULT {
                                         // Creation and destruction send messages of their own;
                                         // WM_USER alone carries a setting, its id in wparam and
                                         // its value in lparam.
                                         if (message == WM_USER) posted.emplace_back(wparam, lparam);
                                         return 0;
                                       });
    KTSetPlanHwnd(handle);
  }
  ~PlanWindow() {
    // Unregistered first, so nothing is posted to a window that is being destroyed. The members
    // outlive this body and can still take messages from DestroyWindow.
    KTSetPlanHwnd(0);
    ::DestroyWindow(handle);
  }
  HWND handle = 0;
  std::vector<std::pair<WPARAM, LPARAM>> posted;
};

LONG Setting(LONG id) {
  // The 0 is what a caller sees if KTGetIniInteger writes nothing.
  LONG value = 0;
  KTGetIniInteger(id, &value);
  return value;
}

}  // namespace

using Digits = MorvaxTest;

TEST_F(Digits, AStoredValueBeyondItsRangeShowsItsLimitAndOkStoresAndPostsEachSetting) {
  // 12 lies above the largest value list 4042 offers, so the dialog shows 8, and OK stores that 8
  // although nobody chose it. The 3 is within its range and must come through unchanged.
  KTSetIniInteger(10009, 12);
  KTSetIniInteger(10006, 3);
  PlanWindow plan;
  std::string shown_export;
  driver_.Expect(129)
      .Then([&](HWND dialog) {
        // CB_GETLBTEXT takes no buffer size, so these 8 bytes have to hold the entry and its
        // terminator.
        char text[8] = {};
        const HWND list = ::GetDlgItem(dialog, 4042);
        ::SendMessage(list, CB_GETLBTEXT, ::SendMessage(list, CB_GETCURSEL, 0, 0), reinterpret_cast<LPARAM>(text));
        shown_export = text;
      })
      .Screenshot(Artifact("morvax_digits.png"))
      .Click(IDOK);
  // The mask 31 is 1 + 2 + 4 + 8 + 16, all five rows.
  EXPECT_EQ(SavenoConfigDigits(0, 31), IDOK);
  EXPECT_EQ(shown_export, "8");
  EXPECT_EQ(Setting(10009), 8);
  EXPECT_EQ(Setting(10006), 3);
  std::vector<WPARAM> ids;
  for (const auto& [id, value] : plan.posted) ids.push_back(id);
  // Each of the five is posted, changed or not: 10006 was 3 before and is posted with 3. The order
  // is part of what is checked.
  EXPECT_EQ(ids, (std::vector<WPARAM>{10009, 10006, 10011, 10007, 10010}));
  EXPECT_EQ(plan.posted[0].second, 8);
  EXPECT_EQ(plan.posted[1].second, 3);
}

TEST_F(Digits, OnlyTheRowsOfTheMaskAreEnabledAndThePreviewButtonOnlyWithPreview) {
  struct Row {
    int list;
    int label;
    LONG bit;
  };
  const Row rows[] = {{4042, 4052, 1}, {4040, 4050, 2}, {4045, 4055, 4}, {4041, 4051, 8}, {4044, 4054, 16}};
  // The masks 9 and 22 share no bit and add up to 31, so each row is seen once enabled and once
  // disabled, both with and without preview.
  for (const LONG mask : {LONG{1 | 8}, LONG{2 | 4 | 16}}) {
    for (const bool preview : {false, true}) {
      SCOPED_TRACE(mask * 10 + preview);
      driver_.Expect(129).Then([&](HWND dialog) {
        for (const Row& row : rows) {
          EXPECT_EQ(::IsWindowEnabled(::GetDlgItem(dialog, row.list)) != 0, (mask & row.bit) != 0) << row.list;
          EXPECT_EQ(::IsWindowEnabled(::GetDlgItem(dialog, row.label)) != 0, (mask & row.bit) != 0) << row.label;
        }
        // The style bit tells the button's own state, while IsWindowVisible would also depend on
        // the dialog being visible.
        EXPECT_EQ((::GetWindowStyle(::GetDlgItem(dialog, 4218)) & WS_VISIBLE) != 0, preview);
      });
      EXPECT_EQ(preview ? SavenoConfigDigitsPreview(0, mask) : SavenoConfigDigits(0, mask), IDCANCEL);
    }
  }
}

TEST_F(Digits, PreviewThenCancelPutsTheStartingValuesBack) {
  KTSetIniInteger(10007, 4);
  KTSetIniInteger(10010, 2);
  // Taken after the two settings are made, so it is the state that Cancel has to restore.
  const std::string before = SettingsFile();
  LONG during = 0;
  // The first entry of list 4041 stands for 2, which the preview button stores at once, while the
  // dialog is still open.
  driver_.Expect(129)
      .Select(4041, 0)
      .Select(4044, 3)
      .Click(4218)
      .Then([&](HWND) { during = Setting(10007); })
      .Click(IDCANCEL);
  EXPECT_EQ(SavenoConfigDigitsPreview(0, 31), IDCANCEL);
  // Without this check a preview button that does nothing would pass too, since the values would
  // never have left 4 and 2.
  EXPECT_EQ(during, 2);
  EXPECT_EQ(Setting(10007), 4);
  EXPECT_EQ(Setting(10010), 2);
  EXPECT_EQ(SettingsFile(), before);
}

TEST_F(Digits, CancelWithoutPreviewStoresNothing) {
  const std::string before = SettingsFile();
  // The same kind of selections as with preview, but with no preview click nothing may reach the
  // settings file at any time.
  driver_.Expect(129).Select(4042, 0).Select(4040, 3).Click(IDCANCEL);
  EXPECT_EQ(SavenoConfigDigits(0, 31), IDCANCEL);
  EXPECT_EQ(SettingsFile(), before);
}

extern "C" int RivalTemplateCount();

TEST_F(Digits, AnotherLibrarysTemplate129LeavesTheDigitsDialogAsItIs) {
  // Calling into the other library makes the test need it. A linker may leave out a library from
  // which nothing is used, and then there would be no second template 129 to confuse the dialog
  // with.
  ASSERT_EQ(RivalTemplateCount(), 1);
  CString caption;
  driver_.Expect(129).Then([&](HWND dialog) {
    char text[64] = {};
    ::SendMessage(dialog, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    caption = text;
  });
  SavenoConfigDigits(0, 31);
  EXPECT_EQ(caption, CString("Zahlendarstellung"));
}

using EnergyDensity = MorvaxTest;

TEST_F(EnergyDensity, TheStoredDensityShowsWithTheDecimalCommaAndAnEntryStoresItsFactor) {
  // Setting 10061 has to be on for the dialog to appear, and LoadEnergyDensity has to follow the
  // stored text, as it brings the factor up to date with it.
  KTSetIniInteger(10061, 1);
  KTSetIniEnergyDensity("1.5");
  morvax::LoadEnergyDensity();
  std::string shown;
  driver_.Expect(112)
      .Then([&](HWND dialog) { shown = EditText(dialog); })
      .Screenshot(Artifact("morvax_energy_density.png"))
      .Type(kEdit, "\b\b\b\b2,5x")
      .Click(IDOK);
  // The letter is not taken, and a box says what is.
  driver_.AnswerBox("Hier sind nur diese Zeichen erlaubt: 0 bis 9 und Komma.", IDOK);
  // The text is stored with a point but shown and typed with a comma. The four backspaces are
  // enough for "1,50", then "2,5" is stored as "2.5" and the factor becomes its reciprocal, 1 /
  // 2.5 = 0.4.
  KDDAOSetEnergydensity(0);
  EXPECT_EQ(shown, "1,50");
  char stored[64] = {};
  KTGetIniEnergyDensity(stored, sizeof stored);
  EXPECT_STREQ(stored, "2.5");
  EXPECT_DOUBLE_EQ(KDGetEnergyDensityFactor(), 0.4);
}

TEST_F(EnergyDensity, ZeroIsRefusedAndTheOldFactorStays) {
  KTSetIniInteger(10061, 1);
  KTSetIniEnergyDensity("2.0");
  morvax::LoadEnergyDensity();
  driver_.Expect(112).Type(kEdit, "\b\b\b\b0").Click(IDOK);
  // After the refusal the dialog is opened a second time, so it needs a script of its own, which
  // leaves by Cancel.
  driver_.Expect(112).Click(IDCANCEL);
  driver_.AnswerBox("Energiedichte muss", IDOK);
  KDDAOSetEnergydensity(0);
  EXPECT_DOUBLE_EQ(KDGetEnergyDensityFactor(), 0.5);
  char stored[64] = {};
  KTGetIniEnergyDensity(stored, sizeof stored);
  // The text itself is unchanged, not just its value: a density of 2.0 written anew might look
  // different.
  EXPECT_STREQ(stored, "2.0");
  ASSERT_EQ(driver_.boxes().size(), 1u);
}

TEST_F(EnergyDensity, AStoredTextThatIsNoPositiveNumberCountsAsOne) {
  // One text that is no number, one whose reciprocal does not exist and one that is negative. No
  // dialog is opened here, so setting 10061 does not matter.
  for (const char* text : {"abc", "0", "-2"}) {
    SCOPED_TRACE(text);
    KTSetIniEnergyDensity(text);
    morvax::LoadEnergyDensity();
    EXPECT_DOUBLE_EQ(KDGetEnergyDensityFactor(), 1.0);
  }
}

TEST_F(EnergyDensity, WithoutTheSettingTheEntryIsNotOffered) {
  KTSetIniInteger(10061, 0);
  // No script is queued, because no dialog may open.
  KDDAOSetEnergydensity(0);
  EXPECT_TRUE(driver_.dialogs().empty());
}

using ClipboardText = MorvaxTest;

TEST_F(ClipboardText, TheTextGoesToTheClipboardAndALockedClipboardAnswersZero) {
  const HWND window = window::CreateWindowModel({"Frame", "Liste", 0, 0, 0, {0, 0, 10, 10}, 0}, nullptr);
  // The tab and the line end are part of the text and have to come back unaltered, as does the
  // umlaut.
  const std::string text = "Möhre\t36\tkcal\r\n"_ansi;
  EXPECT_EQ(KdSetTextToClp(window, text.c_str()), 1);
  CString read;
  ASSERT_TRUE(gui::GetClipboardText(read));
  EXPECT_EQ(read, CString(text.c_str()));
  EXPECT_TRUE(driver_.boxes().empty());

  ASSERT_TRUE(OpenClipboard(0));  // held by someone else
  driver_.AnswerBox("Zwischenablage kopieren", IDOK);
  // EXPECT is used while the clipboard is held, because a failing ASSERT would leave the test
  // before CloseClipboard.
  EXPECT_EQ(KdSetTextToClp(window, "neu"), 0);
  CloseClipboard();
  ASSERT_EQ(driver_.boxes().size(), 1u);
  EXPECT_EQ(driver_.boxes().back().caption, CString("Zwischenablage von einem anderen Prozess gesperrt"));
  // The refused call must leave the earlier text in place. This read can work only after the
  // clipboard has been closed.
  ASSERT_TRUE(gui::GetClipboardText(read));
  EXPECT_EQ(read, CString(text.c_str()));
  ::DestroyWindow(window);
}
