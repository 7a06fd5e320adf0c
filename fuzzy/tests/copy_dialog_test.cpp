/*
 * Plays scripted clicks into the nutrient copy dialog (118) and its further-settings dialog (119)
 * and checks what they show, what they write to the settings and what the getters report
 * afterwards. The usual run defines the columns and option names, queues a script for each dialog
 * that will open and then calls SavenoConfigCopyDoModal, which plays the scripts. The outcome is
 * read as text from the settings file and through the column and option getters. The definition is
 * shared state that lasts until SavenoConfigCopyEnd, so the fixture empties the stored group
 * before a test and ends the definition after it.
 */
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/arrays/growable_arrays.h"
#include "gui_controls/control_messages.h"
#include "morvax/morvax.h"
#include "morvax_fixture.h"
#include "window/messages.h"
#include "window/window_model.h"

namespace {

// The scripts address the remaining controls by number: 1119 and 1118 switch a column on and off,
// 1114 and 1115 move it up and down, 1110 and 1111 choose vertical and horizontal, 4052 copies,
// 4200 opens the further settings, whose option boxes count up from 4201.
constexpr int kCopyDialog = 118;
constexpr int kOptionsDialog = 119;
// 1109 holds the columns to copy, in copy order; 1108 holds those left out.
constexpr int kOnList = 1109;
constexpr int kOffList = 1108;

using morvax_test::ItemText;
using morvax_test::ListTexts;
using morvax_test::Visible;
using Texts = std::vector<std::string>;

}  // namespace

class CopyDialog : public MorvaxTest {
 protected:
  void SetUp() override {
    MorvaxTest::SetUp();
    ClearGroup();
  }
  void TearDown() override {
    // Ending twice is allowed: some tests have already ended the definition themselves when this
    // runs.
    SavenoConfigCopyEnd();
    MorvaxTest::TearDown();
  }

  // The nutrient display's group, emptied.
  static void ClearGroup() {
    // An empty list counts as nothing stored. The next load then takes the default columns and the
    // default direction, so the 0 written here for 10024 matters only once a test stores names.
    CPointerArray none;
    KTSetIniList(20007, &none);
    KTSetIniInteger(10024, 0);
    KTSetIniInteger(10028, 0);
  }
  static void StoreNames(const std::vector<CString>& names) {
    // The array holds pointers to the caller's strings, so the vector has to live until
    // KTSetIniList returns.
    CPointerArray list;
    for (const CString& name : names) list.Add(const_cast<CString*>(&name));
    KTSetIniList(20007, &list);
  }
  // Four columns; the left-out list sorts them UNIT, NUTNAME, NUTCODE, AMOUNT.
  static void Define(int option_names = 0) {
    // The arguments after the shown text are the place in the left-out list, the ID, the user
    // value and whether the column is on by default. Without a stored list NUTNAME and AMOUNT are
    // on, which IdsOn gives as "11/101" and "13/103"; the left-out list shows Einheit (0) before
    // Code (2).
    SavenoConfigCopyBegin(10024, 20007, 10028);
    SavenoConfigCopyAddColumn("NUTNAME", "Name", 1, 11, 101, 1);
    SavenoConfigCopyAddColumn("NUTCODE", "Code", 2, 12, 102, 0);
    SavenoConfigCopyAddColumn("AMOUNT", "Menge", 3, 13, 103, 1);
    SavenoConfigCopyAddColumn("UNIT", "Einheit", 0, 14, 104, 0);
    // With no option names the dialog hides its button for the further settings.
    for (int i = 0; i < option_names; ++i) SavenoConfigCopyAddOptionName(("Option " + std::to_string(i)).c_str());
    SavenoConfigCopySetNutrientsHorizontalDefault(1);
  }
  // The group as the settings file holds it: its two keys, then the column list as far as it is read
  // (up to the first missing key).
  static Texts Section() {
    const std::string file = SettingsFile();
    std::map<std::string, std::string> keys;
    const std::size_t start = file.find("[nutrients copy]");
    // Here and in the loop, "at" is the line break before the next line to read. Without the group
    // it stays npos, the loop is skipped and the result is empty. A line starting with '[' ends
    // the group.
    std::size_t at = start == std::string::npos ? start : file.find('\n', start);
    while (at != std::string::npos && at + 1 < file.size() && file[at + 1] != '[') {
      const std::size_t end = file.find('\n', at + 1);
      std::string line = file.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const std::size_t equals = line.find('=');
      if (equals != std::string::npos) keys[line.substr(0, equals)] = line;
      at = end;
    }
    Texts lines;
    for (const char* key : {"rows horizontal", "options"})
      if (keys.count(key)) lines.push_back(keys[key]);
    // Counting up from 0 fixes the order, which the map would not: as text, Col_10 sorts before
    // Col_2.
    for (int i = 0; keys.count("Col_" + std::to_string(i)); ++i) lines.push_back(keys["Col_" + std::to_string(i)]);
    return lines;
  }
  static Texts IdsOn() {
    Texts ids;
    for (LONG i = 0; i < SavenoConfigCopyGetNumberOfColumnsOn(); ++i)
      ids.push_back(std::to_string(SavenoConfigCopyGetColumnOnID(i)) + "/" +
                    std::to_string(SavenoConfigCopyGetColumnOnUser(i)));
    return ids;
  }
};

TEST_F(CopyDialog, ChangesAreStoredInTheGroupAndHandedBack) {
  struct Case {
    const char* name;
    std::vector<CString> stored;  // the group's list before (empty: none)
    std::function<void(gui::DialogScript&)> script;
    // 6 comes from the copy button 4052, 1 from IDOK; both store the group.
    LONG result;
    Texts shown_on;   // list 1109 when the dialog opened
    Texts shown_off;  // list 1108 when the dialog opened
    Texts section;
    Texts ids;
  };
  // In the double-click case Name is selected among Name, Menge, and item 1 of the left-out list
  // is Code. Code goes in right after Name, giving NUTNAME, NUTCODE, AMOUNT. With nothing
  // selected, as in the case before it, Einheit goes to the end instead.
  const Case cases[] = {
      {"no stored list: the defaults in definition order, horizontal by default",
       {},
       [](gui::DialogScript& s) { s.Click(4052); },
       6,
       {"Name", "Menge"},
       {"Einheit", "Code"},
       {"rows horizontal=yes", "options=0", "Col_0=NUTNAME", "Col_1=AMOUNT"},
       {"11/101", "13/103"}},
      {"stored names compare without regard to case, unknown and repeated ones are skipped",
       {"NUTNAME", "nutcode", "GONE", "NutName"},
       [](gui::DialogScript& s) { s.Click(IDOK); },
       1,
       {"Name", "Code"},
       {"Einheit", "Menge"},
       {"rows horizontal=no", "options=0", "Col_0=NUTNAME", "Col_1=NUTCODE"},
       {"11/101", "12/102"}},
      {"switched on without a selected copy column: after the last",
       {},
       [](gui::DialogScript& s) { s.Select(kOffList, 0).Click(1119).Click(4052); },
       6,
       {"Name", "Menge"},
       {"Einheit", "Code"},
       {"rows horizontal=yes", "options=0", "Col_0=NUTNAME", "Col_1=AMOUNT", "Col_2=UNIT"},
       {"11/101", "13/103", "14/104"}},
      {"switched on by a double click after the selected copy column",
       {},
       [](gui::DialogScript& s) { s.Select(kOnList, 0).DoubleClick(kOffList, 1).Click(4052); },
       6,
       {"Name", "Menge"},
       {"Einheit", "Code"},
       {"rows horizontal=yes", "options=0", "Col_0=NUTNAME", "Col_1=NUTCODE", "Col_2=AMOUNT"},
       {"11/101", "12/102", "13/103"}},
      {"moved up, switched off, vertical",
       {},
       [](gui::DialogScript& s) {
         // Menge moves up, giving Menge, Name. Item 1 is now Name, which is switched off, so
         // AMOUNT alone is stored.
         s.Select(kOnList, 1).Click(1114).Select(kOnList, 1).Click(1118).Click(1110).Click(IDOK);
       },
       1,
       {"Name", "Menge"},
       {"Einheit", "Code"},
       {"rows horizontal=no", "options=0", "Col_0=AMOUNT"},
       {"13/103"}},
      {"moved down past the end does nothing",
       {"UNIT", "AMOUNT"},
       [](gui::DialogScript& s) { s.Select(kOnList, 0).Click(1115).Click(1115).Click(IDOK); },
       1,
       {"Einheit", "Menge"},
       {"Name", "Code"},
       {"rows horizontal=no", "options=0", "Col_0=AMOUNT", "Col_1=UNIT"},
       {"13/103", "14/104"}},
      {"nothing on: an empty list, so the next load takes the defaults",
       {"AMOUNT"},
       [](gui::DialogScript& s) { s.Select(kOnList, 0).Click(1118).Click(IDOK); },
       1,
       {"Menge"},
       {"Einheit", "Name", "Code"},
       {"rows horizontal=no", "options=0"},
       {"11/101", "13/103"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearGroup();
    if (!c.stored.empty()) StoreNames(c.stored);
    Define();
    Texts on;
    Texts off;
    // Reads both lists before the case's own clicks, since steps run in the order they are added.
    // The script is queued now but plays inside SavenoConfigCopyDoModal.
    gui::DialogScript& script = driver_.Expect(kCopyDialog).Then([&](HWND dialog) {
      on = ListTexts(dialog, kOnList);
      off = ListTexts(dialog, kOffList);
    });
    c.script(script);
    EXPECT_EQ(SavenoConfigCopyDoModal(1, 1, 0, 0), c.result);
    EXPECT_EQ(on, c.shown_on);
    EXPECT_EQ(off, c.shown_off);
    EXPECT_EQ(Section(), c.section);
    // Loading again takes the columns from the settings instead of the dialog's last state. That
    // is why the case that switched everything off ends with the two default columns.
    SavenoConfigCopyLoad();
    EXPECT_EQ(IdsOn(), c.ids);
    SavenoConfigCopyEnd();
  }
}

TEST_F(CopyDialog, ShowsWhatTheCallerAskedForUnderTheCaptionPrefix) {
  Define(2);
  std::string vertical;
  std::string horizontal;
  bool horizontal_checked = false;
  bool more = false;
  // The flags start with the opposite of the expected values, so a step that never ran would fail
  // the test.
  bool copy = true;
  bool close = false;
  driver_.Expect(kCopyDialog)
      .Then([&](HWND dialog) {
        vertical = ItemText(dialog, 1110);
        horizontal = ItemText(dialog, 1111);
        horizontal_checked = ::SendMessage(::GetDlgItem(dialog, 1111), BM_GETCHECK, 0, 0) == BST_CHECKED;
        more = Visible(dialog, 4200);
        copy = Visible(dialog, 4052);
        close = Visible(dialog, IDOK);
      })
      .Screenshot(Artifact("morvax_copy_dialog.png"))
      .Click(IDCANCEL);
  EXPECT_EQ(SavenoConfigCopyDoModal(1, 0, 0, 5109112), IDCANCEL);
  EXPECT_EQ(vertical, "Lebensmittel vertikal");
  EXPECT_EQ(horizontal, "Lebensmittel horizontal");
  EXPECT_TRUE(horizontal_checked);
  EXPECT_TRUE(more);
  EXPECT_FALSE(copy);
  EXPECT_TRUE(close);

  // A new Begin replaces the definition without an End before it. The option names are gone with
  // the old one, so button 4200 must now be hidden; "more" is still true from the first run.
  SavenoConfigCopyBegin(10024, 20007, 10028);
  driver_.Expect(kCopyDialog).Then([&](HWND dialog) {
    vertical = ItemText(dialog, 1110);
    more = Visible(dialog, 4200);
  });
  SavenoConfigCopyDoModal(0, 1, 0, 0);
  EXPECT_EQ(vertical, "Inhaltsstoffe vertikal");
  EXPECT_FALSE(more);
}

TEST_F(CopyDialog, FurtherSettingsAreStoredOnlyWithTheCopyDialogAndAbbruchLeavesTheFile) {
  Define(3);
  // Bit i of this value is option i, so 1 means option 0 is on. Boxes 4201 and 4203 flip options 0
  // and 2, which would give 4. The options dialog is accepted, but the copy dialog around it is
  // cancelled, so the file and the getters keep 1.
  KTSetIniInteger(10028, 1);
  const std::string before = SettingsFile();
  driver_.Expect(kCopyDialog).Select(kOffList, 0).Click(1119).Click(4200).Click(1111).Click(IDCANCEL);
  driver_.Expect(kOptionsDialog).Click(4201).Click(4203).Click(IDOK);
  EXPECT_EQ(SavenoConfigCopyDoModal(1, 1, 0, 0), IDCANCEL);
  EXPECT_EQ(SettingsFile(), before);
  EXPECT_EQ(SavenoConfigCopyGetOption(0), 1);
  EXPECT_EQ(SavenoConfigCopyGetOption(2), 0);
  EXPECT_EQ(IdsOn(), (Texts{"11/101", "13/103"}));

  // The same clicks with the copy button: 1 with bits 0 and 2 flipped is 4, and now it is stored.
  driver_.Expect(kCopyDialog).Click(4200).Click(4052);
  driver_.Expect(kOptionsDialog).Click(4201).Click(4203).Click(IDOK);
  EXPECT_EQ(SavenoConfigCopyDoModal(1, 1, 0, 0), 6);
  EXPECT_EQ(KTGetIniIntegerSimple(10028), 4);
  EXPECT_EQ(SavenoConfigCopyGetOption(0), 0);
  EXPECT_EQ(SavenoConfigCopyGetOption(2), 1);

  // Cancel in the further settings changes nothing.
  driver_.Expect(kCopyDialog).Click(4200).Click(IDOK);
  // Box 4202 is option 1; had it been accepted, the stored value would be 4 + 2 = 6.
  driver_.Expect(kOptionsDialog).Click(4202).Click(IDCANCEL);
  EXPECT_EQ(SavenoConfigCopyDoModal(1, 1, 0, 0), IDOK);
  EXPECT_EQ(KTGetIniIntegerSimple(10028), 4);
}

TEST_F(CopyDialog, TheFurtherSettingsShowOneBoxPerOptionAndShrinkByTheRest) {
  struct Shown {
    int boxes = 0;
    LONG height = 0;
    LONG step = 0;
    bool buttons_inside = false;
    bool buttons_meet_at_centre = false;
  };
  const auto show = [&](int options, const char* screenshot) {
    Shown shown;
    Define(options);
    driver_.Expect(kCopyDialog).Click(4200).Click(IDCANCEL);
    gui::DialogScript& script = driver_.Expect(kOptionsDialog).Then([&](HWND dialog) {
      // Looks at 16 boxes whatever the number of options, so a box too many is counted as well.
      for (int i = 0; i < 16; ++i) shown.boxes += Visible(dialog, 4201 + i) ? 1 : 0;
      RECT frame{};
      ::GetWindowRect(dialog, &frame);
      shown.height = frame.bottom - frame.top;
      RECT first{};
      RECT second{};
      ::GetWindowRect(::GetDlgItem(dialog, 4201), &first);
      ::GetWindowRect(::GetDlgItem(dialog, 4202), &second);
      shown.step = second.top - first.top;
      RECT ok{};
      RECT cancel{};
      ::GetWindowRect(::GetDlgItem(dialog, IDOK), &ok);
      ::GetWindowRect(::GetDlgItem(dialog, IDCANCEL), &cancel);
      // The buttons are measured against the last box in use: 4203 for three options, 4216 for
      // sixteen.
      RECT last{};
      ::GetWindowRect(::GetDlgItem(dialog, 4200 + std::max(options, 1)), &last);
      shown.buttons_inside = ok.top > last.bottom && ok.bottom < frame.bottom;
      const LONG centre = (frame.left + frame.right) / 2;
      shown.buttons_meet_at_centre = ok.right <= centre && cancel.left >= centre && centre - ok.right < 6 &&
                                     cancel.left - centre < 6 && ok.top == cancel.top;
    });
    if (screenshot) script.Screenshot(Artifact(screenshot));
    script.Click(IDCANCEL);
    SavenoConfigCopyDoModal(1, 1, 0, 0);
    return shown;
  };
  const Shown three = show(3, "morvax_copy_options.png");
  const Shown all = show(16, nullptr);
  EXPECT_EQ(three.boxes, 3);
  EXPECT_EQ(all.boxes, 16);
  // With a step of 0 the height check below could hold for two dialogs of equal height. The 13 is
  // 16 - 3, the boxes the smaller dialog does without.
  ASSERT_GT(three.step, 0);
  EXPECT_EQ(all.height - three.height, 13 * three.step);
  EXPECT_TRUE(three.buttons_inside);
  EXPECT_TRUE(three.buttons_meet_at_centre);
  EXPECT_TRUE(all.buttons_inside);
}

TEST_F(CopyDialog, GettersAnswerZeroOutsideTheirRangeAndWithoutADefinition) {
  SavenoConfigCopyEnd();
  EXPECT_EQ(SavenoConfigCopyDoModal(1, 1, 0, 0), 0);
  EXPECT_EQ(SavenoConfigCopyGetNumberOfColumnsOn(), 0);
  EXPECT_EQ(SavenoConfigCopyGetColumnOnID(0), 0);
  EXPECT_EQ(SavenoConfigCopyGetNutrientsHorizontal(), 0);
  SavenoConfigCopyAddColumn("X", "X", 0, 1, 1, 1);  // nothing without a definition
  EXPECT_TRUE(driver_.dialogs().empty());

  Define(3);
  // 0x10005 sets bits 0, 2 and 16. Option 16 must still read 0, because the options end at 15.
  KTSetIniInteger(10028, static_cast<LONG>(0x10001 | 4));
  SavenoConfigCopyLoad();
  for (int i = 0; i < 17; ++i) SavenoConfigCopyAddOptionName("mehr");  // beyond 16: dropped
  EXPECT_EQ(SavenoConfigCopyGetOption(0), 1);
  EXPECT_EQ(SavenoConfigCopyGetOption(2), 1);
  EXPECT_EQ(SavenoConfigCopyGetOption(16), 0);
  EXPECT_EQ(SavenoConfigCopyGetOption(-1), 0);
  ASSERT_EQ(SavenoConfigCopyGetNumberOfColumnsOn(), 2);
  // Two columns are on, so 2 is the first index past the end.
  for (const LONG index : {LONG{-1}, LONG{2}, LONG{1000}}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(SavenoConfigCopyGetColumnOnID(index), 0);
    EXPECT_EQ(SavenoConfigCopyGetColumnOnUser(index), 0);
  }
  // No list is stored, so the default direction from Define counts, not the 0 from ClearGroup.
  EXPECT_EQ(SavenoConfigCopyGetNutrientsHorizontal(), 1);
}
