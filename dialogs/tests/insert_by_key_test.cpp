// The insert-by-key dialog through its exports, driven offscreen on the demonstration food table.

#include <gtest/gtest.h>

#include <QImage>
#include <cstring>
#include <functional>
#include <iostream>

#include "gui/dc.h"
#include "gui/gdi.h"
#include "gui/surface.h"
#include "gui_display/input.h"
#include "key_fixture.h"

namespace key_test {
namespace {

// One stage of the typing walk: the characters to send, then the level, key display and Back
// button state expected once they are handled. Stages build on each other, since each starts from
// what the previous one left typed; an empty text checks the dialog as it opened.
struct Step {
  const char* typed;
  int level;
  const char* display;
  bool back_shown;
};

// Checks the level and the display together, since one can change without the other: typing part
// of a provider or ident alters the text but not the level.
void ExpectLevel(HWND d, int level, const char* display, const char* where) {
  EXPECT_EQ(level, Grid(d)->Level()) << where;
  EXPECT_EQ(display, Text(d, kKeyDisplayStatic)) << where;
}

// The point is relative to the window that the click helpers send to, so it goes into the mouse
// messages without conversion.
POINT CellMiddle(HWND d, int column, int row) {
  RECT rect{};
  Grid(d)->GetCellRect(column, row, &rect);
  return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// The button flag goes with the press only, because the button is already up at the release;
// modifiers such as MK_CONTROL go with both. Draining carries out the commands the click posted,
// so callers see their result.
void ClickRow(HWND d, int row, UINT keys = 0) {
  const POINT p = CellMiddle(d, 1, row);
  ::SendMessage(Area(d), WM_LBUTTONDOWN, MK_LBUTTON | keys, MAKELPARAM(p.x, p.y));
  ::SendMessage(Area(d), WM_LBUTTONUP, keys, MAKELPARAM(p.x, p.y));
  Drain();
}

// Sends the four messages Windows gives for a double click: a full first click, then
// WM_LBUTTONDBLCLK in place of the second press, then its release. Nothing is drained in between,
// so commands posted by the first click wait until the sequence is over.
void DoubleClickRow(HWND d, int row) {
  const POINT p = CellMiddle(d, 1, row);
  ::SendMessage(Area(d), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
  ::SendMessage(Area(d), WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
  ::SendMessage(Area(d), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(p.x, p.y));
  ::SendMessage(Area(d), WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
  Drain();
}

TEST_F(KeyBrowserTest, TypingWalksDownToAFoodAndItsFifthIdentCharacterHandsItToTheCaller) {
  const Step steps[] = {
      {"", 1, "_", false},
      {"b", 2, "B_", true},
      {"L", 2, "B L_", true},
      {"s", 3, "B LS _", true},
      {"C", 4, "B LS C_", true},
      {"1", 5, "B LS C1_    ", true},
      {"00", 5, "B LS C100_  ", true},
  };
  // The handler runs inside the export call below. This flag proves that it got past its checks,
  // which a correct log alone would not show.
  bool reached = false;
  driver_.Expect(kInsertByKeyTemplate).Then([&](HWND d) {
    EXPECT_EQ("Lebensmittelschl\xFCssel", GetWindowTitle(d));
    for (const Step& step : steps) {
      TypeKeys(d, step.typed);
      ExpectLevel(d, step.level, step.display, step.typed);
      EXPECT_EQ(step.back_shown, Shown(d, kBackButton)) << step.typed;
      // Level 5 lists foods. There OK, the nutrients button and the second help button replace
      // Forward and the first help button.
      const bool food_level = step.level == 5;
      EXPECT_EQ(food_level, Shown(d, IDOK)) << step.typed;
      EXPECT_EQ(!food_level, Shown(d, kForwardButton)) << step.typed;
      EXPECT_EQ(!food_level, Shown(d, kHelpButton)) << step.typed;
      EXPECT_EQ(food_level, Shown(d, kNutrientsButton)) << step.typed;
      EXPECT_EQ(food_level, Shown(d, kSecondHelpButton)) << step.typed;
      EXPECT_FALSE(Shown(d, kAddNutrientsButton));
      if (step.level == 1 && !*step.typed) {
        EXPECT_EQ("Typ|Typ des Lebensmittels", Headings(d));
        EXPECT_EQ((std::vector<std::string>{"B|Lebensmittel (u. a. BLS)"}), Rows(d));
        Shot(d, "key_level1.png");
      }
    }
    EXPECT_EQ(
        "Typ|Kat.|Art|Gruppe|Ident|Getreidek\xF6"
        "rner",
        Headings(d));
    // Ident characters filter the rows. With "00" typed, 00100 to 00900 remain, nine foods; the
    // group's tenth, 01000, drops out because it starts with "01".
    EXPECT_EQ((std::vector<std::string>{"B|LS|C|1|00100|Gerste", "B|LS|C|1|00200|Quinoa", "B|LS|C|1|00300|Perlhirse",
                                        "B|LS|C|1|00400|Amarant, schwarz", "B|LS|C|1|00500|Amarant, hellbraun",
                                        "B|LS|C|1|00600|Sorghumhirse", "B|LS|C|1|00700|Fingerhirse",
                                        "B|LS|C|1|00800|Kutki-Hirse", "B|LS|C|1|00900|Kolbenhirse"}),
              Rows(d));
    // Each key heading stands whole in its column, in the grid's font (16 pixels of Arial) with the
    // cell's insets: "Gruppe" is not cut.
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont font;
    font.CreateFont(16, 0, 0, 0, 500, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                    DEFAULT_PITCH, "Arial");
    CFont* old_font = dc.SelectObject(&font);
    // Measures the five key columns only; the food name column after them is not checked.
    for (int column = 0; column < 5; ++column) {
      int width = 0;
      Grid(d)->GetColumnWidth(column, &width);
      // Row -1 addresses the heading.
      const CString heading = Grid(d)->CellText(column, -1);
      EXPECT_LE(dc.GetTextExtent(heading).cx + 6, width) << heading.c_str();
    }
    // The font is declared after the DC and so is destroyed first. Selecting the old font back
    // keeps it from being deleted while still selected.
    dc.SelectObject(old_font);
    reached = true;
    // Completes the ident: "00" from the last step plus "100" gives 00100. This comes last because
    // the fifth character hands the food over.
    TypeKeys(d, "100");
  });
  SavenoInsertLMByKeyED(0, nullptr, CallbackLog::Record, reinterpret_cast<LPARAM>(&log_));
  EXPECT_TRUE(reached);
  // The key is fixed in width: type B and provider LS padded to eight characters, then Art C,
  // group 1 and ident 00100.
  EXPECT_EQ((std::vector<std::string>{"BLS     C100100"}), log_.calls);
}

TEST_F(OlderKeyBrowserTest, WithoutTheProviderTableTheDialogOpensAtTheArtsOfTypeB) {
  driver_.Expect(kInsertByKeyTemplate).Then([&](HWND d) {
    ExpectLevel(d, 3, "_", "start");
    EXPECT_EQ(1, Grid(d)->Layout());
    EXPECT_EQ("Art|Art des Lebensmittels", Headings(d));
    EXPECT_EQ("C|", Rows(d)[0].substr(0, 2));
    Shot(d, "key_level3.png");
    // Leaves the first row on purpose, so that a Left key that reloaded the top level would show
    // up as a lost row.
    Grid(d)->MoveToRow(2);
    PressKey(d, VK_LEFT);
    ExpectLevel(d, 3, "_", "back at the top");
    EXPECT_EQ(2, Grid(d)->GetCurrentRow());
    EXPECT_FALSE(Shown(d, kBackButton));
    TypeKeys(d, "c");
    ExpectLevel(d, 4, "C_", "C");
    EXPECT_TRUE(Shown(d, kBackButton));
    TypeKeys(d, "1");
    ExpectLevel(d, 5, "C1_    ", "C1");
    // The first 17 characters are the three key headings with their separators (4 + 7 + 6); the
    // name heading after them is left out.
    EXPECT_EQ("Art|Gruppe|Ident|", Headings(d).substr(0, 17));
    TypeKeys(d, "00");
    ExpectLevel(d, 5, "C100_  ", "C100");
    Shot(d, "key_level5.png");
    TypeKeys(d, "200");
  });
  SavenoInsertLMByKeyED(0, nullptr, CallbackLog::Record, reinterpret_cast<LPARAM>(&log_));
  // Without providers the key has a lower-case b and seven blanks before the Art, so the Art still
  // starts at the ninth character.
  EXPECT_EQ((std::vector<std::string>{"b       C100200"}), log_.calls);
}

// Back, the Left arrow and Backspace each take one step up; the rows chosen on the way down come back.
TEST_F(KeyBrowserTest, BackLeftAndBackspaceGoUpOneLevelAtATime) {
  // Six steps back from level 5 with one ident character typed. The first only removes that
  // character and stays on level 5, the next four each go up a level, and the last finds the top
  // already reached and changes nothing.
  const std::vector<std::pair<int, const char*>> way_up = {{5, "B LS F3_    "}, {4, "B LS F_"}, {3, "B LS _"},
                                                           {2, "B_"},           {1, "_"},       {1, "_"}};
  const auto by_button = [](HWND d) {
    ::SendMessage(d, WM_COMMAND, MAKEWPARAM(kBackButton, BN_CLICKED), 0);
    Drain();
  };
  const auto by_left = [](HWND d) { PressKey(d, VK_LEFT); };
  const auto by_backspace = [](HWND d) { TypeKeys(d, "\b"); };
  // Each way of going back gets a dialog of its own, so no remembered row carries over from the
  // one before.
  for (const auto& back : {std::function<void(HWND)>(by_button), std::function<void(HWND)>(by_left),
                           std::function<void(HWND)>(by_backspace)}) {
    driver_.Expect(kInsertByKeyTemplate).Then([&](HWND d) {
      TypeKeys(d, "BLSF");
      // Looks the row up by its group cell, because its position depends on which groups of F have
      // foods. The row number is then compared on the way back.
      const int group_row = RowWith(d, "|3|");
      ASSERT_GE(group_row, 0);
      Grid(d)->MoveToRow(group_row);
      ::SendMessage(d, WM_COMMAND, MAKEWPARAM(kForwardButton, BN_CLICKED), 0);
      Drain();
      ExpectLevel(d, 5, "B LS F3_    ", "down by Forward");
      TypeKeys(d, "0");
      for (const auto& [level, display] : way_up) {
        back(d);
        ExpectLevel(d, level, display, display);
        if (level == 4) {
          EXPECT_EQ(group_row, Grid(d)->GetCurrentRow()) << "the group chosen on the way down";
          EXPECT_TRUE(Shown(d, kForwardButton));
          EXPECT_FALSE(Shown(d, IDOK));
        }
      }
      EXPECT_FALSE(Shown(d, kBackButton));
      // Down into the same rows again: the group row comes back.
      TypeKeys(d, "BLSF");
      EXPECT_EQ(group_row, Grid(d)->GetCurrentRow());
    });
    SavenoInsertLMByKeyED(0, nullptr, CallbackLog::Record, reinterpret_cast<LPARAM>(&log_));
  }
  EXPECT_TRUE(log_.calls.empty());
}

TEST_F(KeyBrowserTest, OkAboveTheFoodsGoesOneLevelDownAndTheDialogStaysOpen) {
  driver_.Expect(kInsertByKeyTemplate).Then([&](HWND d) {
    TypeKeys(d, "BLS");
    ::SendMessage(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    Drain();
    ExpectLevel(d, 4, "B LS C_", "OK at the Arts");
    ::SendMessage(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    Drain();
    EXPECT_EQ(5, Grid(d)->Level());
    // Row 1 is not the row the level opens on by default, so the last OK acts on a chosen food.
    Grid(d)->MoveToRow(1);
    ::SendMessage(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  SavenoInsertLMByKeyED(0, nullptr, CallbackLog::Record, reinterpret_cast<LPARAM>(&log_));
  ASSERT_EQ(1u, log_.calls.size());
  // Eight characters of type and provider, two of Art and group, and five of ident make 15. A
  // second key would add a comma and 15 more.
  EXPECT_EQ(15u, log_.calls[0].size()) << "one key of the first group";
}

// A character that makes no key beeps and changes nothing: a prefix of no food, a sixth ident character,
// and characters that are no key characters at all, at every level below the key types.
TEST_F(KeyBrowserTest, ARefusedCharacterBeepsAndChangesNothing) {
  struct Case {
    const char* before;
    char refused;
  };
  // The '9' after "BLSC1" matters: the fixture adds an entry with ident 99999 to that group, but
  // as a cross reference it is hidden and must not make '9' a valid prefix. The last case refuses
  // a letter in the fifth ident place.
  const Case cases[] = {{"B", '%'},      {"BL", '\''},   {"BLS", '%'},   {"BLSC", '\''},    {"BLSC1", '%'},
                        {"BLSC1", '\''}, {"BLSC1", 'X'}, {"BLSC1", '9'}, {"BLSC10010", 'X'}};
  for (const Case& c : cases) {
    driver_.Expect(kInsertByKeyTemplate).Then([&](HWND d) {
      TypeKeys(d, c.before);
      const std::vector<std::string> rows = Rows(d);
      const std::string display = Text(d, kKeyDisplayStatic);
      const int level = Grid(d)->Level();
      // The beep count runs on across dialogs, so only the difference from here says anything.
      const int beeps = gui::BeepCount();
      TypeKeys(d, std::string(1, c.refused));
      EXPECT_EQ(beeps + 1, gui::BeepCount()) << c.before << " " << c.refused;
      EXPECT_EQ(rows, Rows(d)) << c.before << " " << c.refused;
      EXPECT_EQ(display, Text(d, kKeyDisplayStatic)) << c.before << " " << c.refused;
      EXPECT_EQ(level, Grid(d)->Level()) << c.before << " " << c.refused;
    });
    SavenoInsertLMByKeyED(0, nullptr, CallbackLog::Record, reinterpret_cast<LPARAM>(&log_));
  }
  // With five ident characters typed the sixth is not taken: the food of the five goes to the caller.
  driver_.Expect(kInsertByKeyTemplate).Then([&](HWND d) {
    TypeKeys(d, "BLSC1");
    // Sent without draining between characters, unlike TypeKeys. The command posted by the fifth
    // character is still waiting when the sixth arrives, so the grid itself has to drop it:
    // "001002" leaves 00100.
    for (const char c : std::string("001002")) ::SendMessage(Area(d), WM_CHAR, static_cast<unsigned char>(c), 1);
    EXPECT_EQ("00100", Grid(d)->TypedIdent());
  });
  // Clears what earlier dialogs may have logged, so the comparison covers this run alone.
  log_.calls.clear();
  SavenoInsertLMByKeyED(0, nullptr, CallbackLog::Record, reinterpret_cast<LPARAM>(&log_));
  EXPECT_EQ((std::vector<std::string>{"BLS     C100100"}), log_.calls);
}

TEST_F(KeyBrowserTest, ACrossReferenceAmongTheFoodsIsNotShown) {
  driver_.Expect(kInsertByKeyTemplate).Then([&](HWND d) {
    TypeKeys(d, "BLSC1");
    EXPECT_EQ(10u, Rows(d).size()) << "C100100 to C101000";
    // RowWith gives -1 when no row contains the text. The fixture inserted this ident into the
    // same group, so its absence shows filtering and not missing data.
    EXPECT_EQ(-1, RowWith(d, "99999"));
  });
  SavenoInsertLMByKeyED(0, nullptr, CallbackLog::Record, reinterpret_cast<LPARAM>(&log_));
}

TEST_F(KeyBrowserTest, ADoubleClickOnAFoodCallsTheCallbackWithoutAListThenWithTheSelectedKeys) {
  driver_.Expect(kInsertByKeyTemplate).Then([&](HWND d) {
    TypeKeys(d, "BLS");
    DoubleClickRow(d, 0);
    ExpectLevel(d, 4, "B LS C_", "a double click goes down");
    TypeKeys(d, "1");
    // Row 2 is the third food of the group, 00300. The callback is called twice for it, first with
    // a null list and then with the key, so a callback has to accept null.
    DoubleClickRow(d, 2);
  });
  SavenoInsertLMByKeyED(0, nullptr, CallbackLog::Record, reinterpret_cast<LPARAM>(&log_));
  EXPECT_EQ((std::vector<std::string>{"null", "BLS     C100300"}), log_.calls);

  // Several foods chosen with Ctrl go to the callback top to bottom.
  log_.calls.clear();
  driver_.Expect(kInsertByKeyTemplate).Then([&](HWND d) {
    TypeKeys(d, "BLSC1");
    // The lower row is clicked first, so the expected order, 00200 before 00400, can only come
    // from row position and not from click order.
    ClickRow(d, 3);
    ClickRow(d, 1, MK_CONTROL);
    ::SendMessage(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  SavenoInsertLMByKeyED(0, nullptr, CallbackLog::Record, reinterpret_cast<LPARAM>(&log_));
  EXPECT_EQ((std::vector<std::string>{"BLS     C100200,BLS     C100400"}), log_.calls);
}

// F2 shows the current food in the nutrient display; Shift and F2 add the chosen foods to the display's
// list, which keeps the foods it had.
TEST_F(KeyBrowserTest, TheNutrientKeysOpenTheDisplayForOneFoodOrAddTheChosenOnes) {
  std::vector<std::vector<std::string>> shown;
  // Runs while the nutrient display is open and copies its list lines, since the list box is gone
  // once the display closes.
  const auto record = [&](HWND display) { shown.push_back(ListLines(display, 1044)); };
  driver_.Expect(kInsertByKeyTemplate).Then([&](HWND d) {
    TypeKeys(d, "BLS");
    // No dialog is expected here, so F2 has to do nothing at the Arts.
    PressKey(d, VK_F2);
    EXPECT_TRUE(shown.empty()) << "nothing above the foods";
    TypeKeys(d, "C1");
    // The expectation has to be in place before F2, because the display opens while the key is
    // being handled.
    driver_.Expect(101).Then(record);
    PressKey(d, VK_F2);
    ClickRow(d, 1);
    ClickRow(d, 2, MK_CONTROL);
    driver_.Expect(101).Then(record);
    ::SendMessage(Area(d), WM_KEYDOWN, VK_SHIFT, 1);
    // Shift was sent down above without a release, so the grid still counts it as held when F2
    // arrives.
    PressKey(d, VK_F2);
    ::SendMessage(d, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  SavenoInsertLMByKeyED(0, nullptr, CallbackLog::Record, reinterpret_cast<LPARAM>(&log_));
  ASSERT_EQ(2u, shown.size());
  ASSERT_FALSE(shown[0].empty());
  EXPECT_EQ("Energie\t316 kcal", shown[0][0]) << "Gerste alone";
  ASSERT_FALSE(shown[1].empty());
  // The newly added foods come first in row order, and the one already in the display moves to the
  // end.
  EXPECT_EQ("BLS\tBLSC100200\tBLSC100300\tBLSC100100", shown[1][0]) << "Gerste kept, Quinoa and Perlhirse added";
  EXPECT_TRUE(log_.calls.empty());
}

TEST_F(KeyBrowserTest, TheDialogNeverGetsNarrowerThanAtItsStartAndKeepsItsButtonsInFourSlots) {
  driver_.Expect(kInsertByKeyTemplate).Then([&](HWND d) {
    TypeKeys(d, "BLSC1");
    RECT start{}, client{};
    ::GetWindowRect(d, &start);
    ::GetClientRect(d, &client);
    EXPECT_GE(start.right - start.left, kInsertByKeyMinimumWidth);
    ::MoveWindow(d, start.left, start.top, 300, 300, TRUE);
    Drain();
    RECT now{};
    ::GetWindowRect(d, &now);
    // Asking for 300 pixels leaves the starting width unchanged, while the height is taken as
    // asked.
    EXPECT_EQ(start.right - start.left, now.right - now.left);
    EXPECT_EQ(300, now.bottom - now.top);
    ::MoveWindow(d, start.left, start.top, 900, 500, TRUE);
    Drain();
    ::GetClientRect(d, &client);
    RECT ok{}, cancel{}, back{};
    ::GetWindowRect(::GetDlgItem(d, IDOK), &ok);
    ::GetWindowRect(::GetDlgItem(d, IDCANCEL), &cancel);
    ::GetWindowRect(::GetDlgItem(d, kBackButton), &back);
    // The slot width is 4 pixels less than the width of the OK button; the positions below are
    // computed from it.
    const int w = (ok.right - ok.left) - 4;
    // Window rectangles are in screen coordinates. Subtracting the client origin makes them
    // comparable with the layout.
    POINT origin{0, 0};
    ::ClientToScreen(d, &origin);
    // Centres four slots with three gaps of 16, hence 48. With a client width of 900 and w of 100,
    // x0 is 226, so Back starts at 226, OK at 342 and Cancel at 458.
    const int x0 = (client.right - 4 * w - 48) / 2;
    EXPECT_EQ(x0, back.left - origin.x);
    EXPECT_EQ(x0 + (w + 16), ok.left - origin.x);
    EXPECT_EQ(x0 + 2 * (w + 16), cancel.left - origin.x);
    // The buttons end 8 pixels above the lower edge of the client area.
    EXPECT_EQ(client.bottom - 8 - (ok.bottom - ok.top), ok.top - origin.y);
    // The foods of the group are listed again over the new width.
    EXPECT_EQ(5, Grid(d)->Level());
    EXPECT_EQ(10u, Rows(d).size());
    RECT grid{};
    ::GetWindowRect(Grid(d)->m_hWnd, &grid);
    EXPECT_EQ(client.right, grid.right - grid.left);
  });
  SavenoInsertLMByKeyED(0, nullptr, CallbackLog::Record, reinterpret_cast<LPARAM>(&log_));
}

// The help button draws "&Hilfe" as a label does: "Hilfe" with the H underlined, no ampersand. The lowest
// row of the caption's dark pixels is then the underline below the H alone, not the glyphs' feet along the
// whole word.
TEST_F(KeyBrowserTest, TheHelpButtonUnderlinesItsMnemonicInsteadOfShowingTheAmpersand) {
  driver_.Expect(kInsertByKeyTemplate).Then([&](HWND d) {
    const HWND help = ::GetDlgItem(d, kHelpButton);
    ASSERT_TRUE(help);
    ::ShowWindow(d, SW_SHOW);
    ::InvalidateRect(help, nullptr, TRUE);
    Drain();
    const QImage image = gui::ComposeWindow(help);
    const auto dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 80; };
    // The starting values are inverted, so if no dark pixel is found, right stays below left and
    // the assertion after the scan fails.
    int left = image.width(), right = -1, bottom = -1;
    // The scan skips the left 46 columns, the top 12 rows and a 2-pixel edge on the right and
    // below, so dark pixels there do not count as caption.
    for (int y = 12; y < image.height() - 2; ++y)
      for (int x = 46; x < image.width() - 2; ++x)
        if (dark(x, y)) left = std::min(left, x), right = std::max(right, x), bottom = std::max(bottom, y);
    ASSERT_GT(right, left) << "a caption is drawn";
    int lowest_right = -1;
    for (int x = left; x <= right; ++x)
      if (dark(x, bottom)) lowest_right = x;
    // For a caption 30 pixels wide, the lowest dark row must end less than 15 pixels from its left
    // edge. An underline of the H does; feet of letters along the word would not.
    EXPECT_LT(lowest_right - left, (right - left) / 2)
        << "the lowest row spans " << lowest_right - left << " of " << right - left;
  });
  SavenoInsertLMByKeyED(0, nullptr, CallbackLog::Record, reinterpret_cast<LPARAM>(&log_));
}

TEST_F(KeyBrowserTest, TheOneFoodExportFillsTheCallersBuffersAndReturnsTheCode) {
  struct Case {
    const char* type;
    const char* provider;
    bool ok;
    const char* type_after;
    const char* provider_after;
    const char* result;
  };
  // The caller's type decides whether the buffers are written. "X" is replaced by B and LS, while
  // an empty type or one starting with a blank leaves both buffers as they were, though the code
  // is still returned. Cancel changes neither and returns an empty string, not null.
  const Case cases[] = {
      {"X", "A0", true, "B", "LS", "C100200"},
      {"", "", true, "", "", "C100200"},
      {" X", "A0", true, " X", "A0", "C100200"},
      {"X", "A0", false, "X", "A0", ""},
  };
  // Stands in for the shell's window, so the test can see it disabled while the dialog runs and
  // enabled afterwards.
  CDialog menu;
  ASSERT_TRUE(menu.Create(130u));
  KTSetMenuHwnd(menu.m_hWnd);
  for (const Case& c : cases) {
    bool disabled = false;
    driver_.Expect(kInsertByKeyTemplate).Then([&](HWND d) {
      // Has to be read inside the handler, since the window is enabled again by the time the
      // export returns.
      disabled = !::IsWindowEnabled(menu.m_hWnd);
      TypeKeys(d, "BLSC1");
      Grid(d)->MoveToRow(1);
      ::SendMessage(d, WM_COMMAND, MAKEWPARAM(c.ok ? IDOK : IDCANCEL, BN_CLICKED), 0);
    });
    // Four bytes hold the longest texts used here, two characters and the terminator.
    char type[4] = {};
    char provider[4] = {};
    std::strcpy(type, c.type);
    std::strcpy(provider, c.provider);
    const char* result = SavenoInsertLMByKeyPDOX(0, type, provider);
    ASSERT_NE(nullptr, result);
    EXPECT_STREQ(c.result, result) << c.type;
    EXPECT_STREQ(c.type_after, type) << c.type;
    EXPECT_STREQ(c.provider_after, provider) << c.type;
    EXPECT_TRUE(disabled) << "the shell's windows while it runs";
    EXPECT_TRUE(::IsWindowEnabled(menu.m_hWnd));
  }
  // Unregisters the handle before the window is destroyed, so later tests do not work with a dead
  // window.
  KTSetMenuHwnd(0);
  menu.DestroyWindow();
}

}  // namespace
}  // namespace key_test
