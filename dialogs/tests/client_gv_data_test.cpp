// The reference data dialog through SavenoClientGVData: typed quantities as the plan header stores them,
// the BMI, the salutation, both modes mirrored, OK and Cancel, and Ctrl+Enter in a quantity edit.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <string>
#include <vector>

#include "../../fuzzy/tests/demonstration_modules.h"
#include "common/plan/plan_header.h"
#include "dialog_items.h"
#include "gui_display/application.h"
#include "gui_display/clipboard.h"
#include "gui_display/input.h"
#include "reference/client_gv_data_dialog.h"
#include "saveno/saveno.h"
#include "tamsil/tamsil.h"

namespace {

constexpr int kFemale = 1006, kMale = 1007, kGroupList = 1029, kSalutation = 1024, kAge = 1013;
constexpr int kHeight = 1014, kWeight = 1015, kFat = 1016, kBmi = 1035, kClientButton = 1017;
constexpr int kGroupButton = 1018, kPlanName = 1036;

class ClientGVData : public ::testing::Test {
 protected:
  void SetUp() override {
    gui::EnsureApplication();
    gui::input::ResetState();
    morvax_test::InstallDemonstrationModules();
  }
  void TearDown() override { EXPECT_TRUE(driver_.Unused().empty()); }

  // Replaces the edit's text by typing.
  static void Retype(HWND dialog, int id, const char* text) {
    ::SetWindowText(Item(dialog, id), "");
    ::SetFocus(Item(dialog, id));
    Type(Item(dialog, id), text);
  }
  LONG Run(CPlanHeader* header, std::function<void(HWND)> script) {
    Drive(driver_, kClientGVDataTemplate, std::move(script));
    return SavenoClientGVData(0, header, 0);
  }

  gui::DialogDriver driver_;
  win::ScopedInteractionSink scoped_{driver_};
};

}  // namespace

TEST_F(ClientGVData, TypedQuantitiesAreStoredInTheHeadersUnits) {
  struct Case {
    int edit;
    const char* typed;
    LONG expected;
  };
  const Case cases[] = {
      {kAge, "40", 480},      {kAge, "40 a", 480},      {kAge, "6 m", 6},          {kAge, "0", 408},
      {kHeight, "1,75", 175}, {kHeight, "175 cm", 175}, {kWeight, "70 kg", 70000}, {kWeight, "70", 70},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    CPlanHeader header;
    header.m_person.m_sex = kSexFemale;
    EXPECT_EQ(1, Run(&header, [&](HWND dialog) {
                Retype(dialog, c.edit, c.typed);
                PostClick(dialog, IDOK);
              }));
    const CKDPersonInfo& p = header.m_person;
    EXPECT_EQ(c.expected, c.edit == kAge ? p.m_age : c.edit == kHeight ? p.m_height : p.m_weight);
  }
}

TEST_F(ClientGVData, TheBodyFatRefusesTooMuchAndTheBmiHasThreeDigits) {
  CPlanHeader header;
  header.m_person = CKDPersonInfo(kSexMale, 480, 175, 70000, 0, 1, nullptr);
  CString fat, bmi, height, weight;
  Run(&header, [&](HWND dialog) {
    bmi = ItemText(dialog, kBmi);
    height = ItemText(dialog, kHeight);
    weight = ItemText(dialog, kWeight);
    Retype(dialog, kFat, "65,6");
    fat = ItemText(dialog, kFat);
    Screenshot(dialog, "client_gv_data_client");
    PostClick(dialog, IDCANCEL);
  });
  EXPECT_NE("65,6", fat.str()) << "65,6 % is refused while typing";
  EXPECT_EQ(0u, fat.str().find("65")) << fat.str();
  EXPECT_EQ("BMI:\n22,9 kg/m\xB2", bmi.str());
  EXPECT_EQ("1,75 m", height.str());
  EXPECT_EQ("70 kg", weight.str());
  EXPECT_EQ(0, header.m_person.m_fat) << "Cancel writes nothing";
}

TEST_F(ClientGVData, WeiblichTurnsHerrIntoFrauAndOkWritesTheHeader) {
  CPlanHeader header;
  header.m_person.m_sex = kSexMale;
  header.Text(5) = "Herr";
  CString shown;
  EXPECT_EQ(1, Run(&header, [&](HWND dialog) {
              EXPECT_TRUE(Checked(dialog, kMale));
              Click(dialog, kFemale);
              shown = ItemText(dialog, kSalutation);
              PostClick(dialog, IDOK);
            }));
  EXPECT_EQ("Frau", shown.str());
  EXPECT_EQ("Frau", header.Text(5).str());
  EXPECT_EQ(kSexFemale, header.m_person.m_sex);
  // Any other salutation stays.
  header.Text(5) = "Dr.";
  Run(&header, [&](HWND dialog) {
    Click(dialog, kMale);
    shown = ItemText(dialog, kSalutation);
    PostClick(dialog, IDCANCEL);
  });
  EXPECT_EQ("Dr.", shown.str());
}

TEST_F(ClientGVData, AGroupHeaderOpensInGroupModeAndSwitchingKeepsHeightAndWeight) {
  CPlanHeader header;
  header.m_person.m_sex = kSexGV;
  header.Text(7) = "Kantine";
  bool group_shown = false, client_hidden = false;
  CString plan_name, height_in_client, weight_in_group;
  EXPECT_EQ(1, Run(&header, [&](HWND dialog) {
              group_shown = Shown(dialog, kGroupList) && Shown(dialog, kPlanName);
              client_hidden = !Shown(dialog, kAge) && !Shown(dialog, kFemale);
              plan_name = ItemText(dialog, kPlanName);
              Retype(dialog, kHeight, "1,80");
              Click(dialog, kClientButton);
              height_in_client = ItemText(dialog, kHeight);
              Retype(dialog, kWeight, "80 kg");
              Click(dialog, kGroupButton);
              weight_in_group = ItemText(dialog, kWeight);
              Screenshot(dialog, "client_gv_data_group");
              PostClick(dialog, IDOK);
            }));
  EXPECT_TRUE(group_shown);
  EXPECT_TRUE(client_hidden);
  EXPECT_EQ("Kantine", plan_name.str());
  EXPECT_EQ("1,8 m", height_in_client.str());
  EXPECT_EQ("80 kg", weight_in_group.str());
  EXPECT_EQ(kSexGV, header.m_person.m_sex) << "OK writes the group's copy";
  EXPECT_EQ(180, header.m_person.m_height);
  EXPECT_EQ(80000, header.m_person.m_weight);
}

// Only a Control key held at the moment of OK keeps the dialog open: one pressed in a quantity edit and
// released outside the edits leaves nothing behind.
TEST_F(ClientGVData, OkInAQuantityEditClosesOnceTheControlKeyIsUp) {
  CPlanHeader header;
  header.m_person.m_sex = kSexFemale;
  EXPECT_EQ(1, Run(&header, [&](HWND dialog) {
              ::ShowWindow(dialog, SW_SHOW);
              while (window::ProcessPendingWork() > 0) {
              }
              Retype(dialog, kHeight, "1,75");
              EXPECT_TRUE(gui::input::KeyPress(dialog, VK_CONTROL, MK_CONTROL));
              ::SetFocus(Item(dialog, kSalutation));
              EXPECT_TRUE(gui::input::KeyRelease(dialog, VK_CONTROL, 0));
              Retype(dialog, kWeight, "70 kg");
              PostClick(dialog, IDOK);
            }));
  EXPECT_EQ(70000, header.m_person.m_weight);
  EXPECT_EQ(175, header.m_person.m_height);
}

TEST_F(ClientGVData, WithoutAHeaderOkOnlyCloses) {
  EXPECT_EQ(1, Run(nullptr, [](HWND dialog) { PostClick(dialog, IDOK); }));
  EXPECT_EQ(0, Run(nullptr, [](HWND dialog) { PostClick(dialog, IDCANCEL); }));
}

// The group list is the diet model's catering list in the order of the codes; the stored code selects its
// group, OK takes the selection's code, and a code no group takes stays as it was.
TEST_F(ClientGVData, TheStoredGroupIsSelectedAndAnUnmatchedCodeStays) {
  struct Case {
    SHORT level;
    int selected;
  };
  // A level below every group's lowest one matches none.
  for (const Case c : {Case{1, 0}, Case{-1, -1}}) {
    SCOPED_TRACE(c.level);
    CPlanHeader header;
    header.m_person.m_sex = kSexGV;
    header.m_person.m_age = 123;
    header.m_person.m_level = c.level;
    int count = 0, selected = -2;
    LRESULT code = 0;
    EXPECT_EQ(1, Run(&header, [&](HWND dialog) {
                const HWND list = Item(dialog, kGroupList);
                count = static_cast<int>(::SendMessage(list, CB_GETCOUNT, 0, 0));
                selected = static_cast<int>(::SendMessage(list, CB_GETCURSEL, 0, 0));
                code = ::SendMessage(list, CB_GETITEMDATA, 0, 0);
                PostClick(dialog, IDOK);
              }));
    ASSERT_GT(count, 0);
    EXPECT_EQ(c.selected, selected);
    EXPECT_EQ(c.selected < 0 ? 123 : code, header.m_person.m_age);
    EXPECT_EQ(kSexGV, header.m_person.m_sex);
  }
}

// Shown again on the next opening: the age in whole years, the body fat in percent.
TEST_F(ClientGVData, TheTakenAgeAndBodyFatShowAgain) {
  struct Case {
    const char* age;
    const char* fat;
    SHORT months;
    WORD stored_fat;
    const char* age_shown;
    const char* fat_shown;
  };
  const Case cases[] = {{"40", "40", 480, 40000, "40 a", "40 %"},
                        {"6 m", "", 6, 0xFFFF, "0 a", ""},
                        {"0", "12,5", 408, 12500, "34 a", "12,5 %"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.age);
    CPlanHeader header;
    header.m_person.m_sex = kSexMale;
    Run(&header, [&](HWND dialog) {
      Retype(dialog, kAge, c.age);
      Retype(dialog, kFat, c.fat);
      PostClick(dialog, IDOK);
    });
    EXPECT_EQ(c.months, header.m_person.m_age);
    EXPECT_EQ(c.stored_fat, static_cast<WORD>(header.m_person.m_fat));
    CString age, fat;
    Run(&header, [&](HWND dialog) {
      age = ItemText(dialog, kAge);
      fat = ItemText(dialog, kFat);
      PostClick(dialog, IDCANCEL);
    });
    EXPECT_EQ(c.age_shown, age.str());
    EXPECT_EQ(c.fat_shown, fat.str());
  }
}

// Ctrl+Enter in the height edit takes the height over (the BMI follows) and keeps the dialog open.
TEST_F(ClientGVData, CtrlEnterInAQuantityEditAppliesItAndStaysOpen) {
  CPlanHeader header;
  header.m_person = CKDPersonInfo(kSexFemale, 480, 160, 70000, 0, 1, nullptr);
  CString before, applied;
  bool open_after_ctrl_enter = false;
  EXPECT_EQ(1, Run(&header, [&](HWND dialog) {
              before = ItemText(dialog, kBmi);
              Retype(dialog, kHeight, "1,75");
              ::ShowWindow(dialog, SW_SHOW);
              while (window::ProcessPendingWork() > 0) {
              }
              EXPECT_TRUE(gui::input::KeyPress(dialog, VK_CONTROL, MK_CONTROL));
              ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
              open_after_ctrl_enter = ::IsWindow(dialog) && ::IsWindowVisible(dialog);
              applied = ItemText(dialog, kBmi);
              gui::input::KeyRelease(dialog, VK_CONTROL, 0);
              PostClick(dialog, IDOK);
            }));
  EXPECT_TRUE(open_after_ctrl_enter);
  EXPECT_NE(before.str(), applied.str());
  EXPECT_EQ("BMI:\n22,9 kg/m\xB2", applied.str());
  EXPECT_EQ(175, header.m_person.m_height);
}

// The sex icon follows the buttons; the group icon stands in group mode.
TEST_F(ClientGVData, TheIconsFollowTheSexAndTheMode) {
  constexpr int kSexIcon = 1034, kGroupIcon = 1037;
  CPlanHeader header;
  header.m_person.m_sex = kSexMale;
  LRESULT male = 0, female = 0, group = 0;
  Run(&header, [&](HWND dialog) {
    male = ::SendMessage(Item(dialog, kSexIcon), STM_GETICON, 0, 0);
    Click(dialog, kFemale);
    female = ::SendMessage(Item(dialog, kSexIcon), STM_GETICON, 0, 0);
    group = ::SendMessage(Item(dialog, kGroupIcon), STM_GETICON, 0, 0);
    PostClick(dialog, IDCANCEL);
  });
  EXPECT_NE(0, male);
  EXPECT_NE(0, female);
  EXPECT_NE(0, group);
  EXPECT_NE(male, female);
  EXPECT_NE(group, female);
}

// The diet button opens the diet dialog for the person: its Cancel keeps the diet the header had, its OK
// puts the chosen selection in and the diet box shows it.
TEST_F(ClientGVData, TheDietDialogsOkTakesTheSelectionAndCancelKeepsTheDiet) {
  constexpr int kDietButton = 1026, kDietDialog = 110, kDietText = 1033;
  for (const int end : {IDCANCEL, IDOK}) {
    SCOPED_TRACE(end);
    CPlanHeader header;
    header.m_person.m_sex = kSexFemale;
    header.Text(3) = "kept diet";
    bool diet_opened = false;
    CString shown;
    Run(&header, [&](HWND dialog) {
      Drive(driver_, kDietDialog, [&](HWND diet) {
        diet_opened = true;
        PostClick(diet, end);
      });
      Click(dialog, kDietButton);
      shown = ItemText(dialog, kDietText);
      PostClick(dialog, IDOK);
    });
    EXPECT_TRUE(diet_opened);
    if (end == IDCANCEL) {
      EXPECT_EQ("kept diet", header.Text(3).str());
    } else {
      EXPECT_NE("kept diet", header.Text(3).str());
      EXPECT_FALSE(header.Text(3).IsEmpty());
      EXPECT_FALSE(shown.IsEmpty());
    }
  }
}

// Pasting goes through the height's test up to its first refused character, and a box says what was left
// out; Delete is judged as a backspace on the character behind the caret, and at the end of the text does
// nothing.
TEST_F(ClientGVData, PasteAndDeleteGoThroughTheTest) {
  CString pasted, at_end, deleted;
  Run(nullptr, [&](HWND dialog) {
    const HWND height = Item(dialog, kHeight);
    ::SetWindowText(height, "");
    ::SetFocus(height);
    ASSERT_TRUE(gui::SetClipboardText("1,8x5"));
    ::SendMessage(height, WM_PASTE, 0, 0);
    pasted = ItemText(dialog, kHeight);
    ::SetWindowText(height, "1,75 m");
    ::SendMessage(height, EM_SETSEL, 6, 6);
    ::SendMessage(height, WM_KEYDOWN, VK_DELETE, 0);
    at_end = ItemText(dialog, kHeight);
    ::SendMessage(height, EM_SETSEL, 3, 3);
    ::SendMessage(height, WM_KEYDOWN, VK_DELETE, 0);
    deleted = ItemText(dialog, kHeight);
    PostClick(dialog, IDCANCEL);
  });
  EXPECT_EQ("1,8", pasted.str());
  ASSERT_EQ(1u, driver_.boxes().size());
  EXPECT_NE(std::string::npos, driver_.boxes()[0].text.str().find("Eingef\xFCgt ist nur der Text davor."));
  EXPECT_EQ("1,75 m", at_end.str());
  EXPECT_EQ("1,7 m", deleted.str());
}

// A paste by the keys (Ctrl+V, Shift+Insert) goes through the height's test as WM_PASTE does: a text the
// test refuses from its first character leaves the stored height, which OK keeps, and a box says so.
TEST_F(ClientGVData, APasteByTheKeysThatTheHeightRefusesLeavesTheStoredHeight) {
  struct Case {
    const char* what;
    UINT key;
    UINT modifiers;
    const char* text;  // as the window system gives the key
  };
  for (const Case& c : {Case{"Ctrl+V", 'V', MK_CONTROL, "\x16"}, Case{"Shift+Insert", VK_INSERT, MK_SHIFT, nullptr}}) {
    SCOPED_TRACE(c.what);
    CPlanHeader header;
    header.m_person = CKDPersonInfo(kSexFemale, 480, 175, 70000, 0, 1, nullptr);
    CString after_paste;
    EXPECT_EQ(1, Run(&header, [&](HWND dialog) {
                ::ShowWindow(dialog, SW_SHOW);
                while (window::ProcessPendingWork() > 0) {
                }
                ASSERT_TRUE(gui::SetClipboardText(CString(std::string(5000, 'x'))));
                ::SetFocus(Item(dialog, kHeight));
                ::SendMessage(Item(dialog, kHeight), EM_SETSEL, 0, -1);
                const UINT modifier = c.modifiers == MK_CONTROL ? VK_CONTROL : VK_SHIFT;
                EXPECT_TRUE(gui::input::KeyPress(dialog, modifier, c.modifiers));
                EXPECT_TRUE(gui::input::KeyPress(dialog, c.key, c.modifiers, c.text));
                EXPECT_TRUE(gui::input::KeyRelease(dialog, c.key, c.modifiers));
                EXPECT_TRUE(gui::input::KeyRelease(dialog, modifier, 0));
                after_paste = ItemText(dialog, kHeight);
                PostClick(dialog, IDOK);
              }));
    EXPECT_EQ("1,75 m", after_paste.str());
    EXPECT_EQ(175, header.m_person.m_height) << "the stored height stays";
    ASSERT_FALSE(driver_.boxes().empty());
    EXPECT_EQ(
        "Der Text der Zwischenablage passt nicht in das Feld \x84Gr\xF6\xDF"
        "e\x93: \x84x\x93 kann dort nicht stehen.\n\nDer Wert bleibt, wie er war.",
        driver_.boxes().back().text.str());
  }
}

// The titles "Empfehlungen - Klientendaten" and "Empfehlungen - Gemeinschaftsverpflegung" show whole in a
// window manager's title bar: the dialog is as wide as either title in a bold title font, with room for
// the icon and three title buttons.
TEST_F(ClientGVData, TheDialogIsWideEnoughForEitherTitle) {
  CPlanHeader header;
  header.m_person.m_sex = kSexFemale;
  std::vector<std::string> titles;
  RECT rect{};
  const auto title_of = [](HWND dialog) {
    char text[128] = {};
    ::SendMessage(dialog, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return std::string(text);
  };
  Run(&header, [&](HWND dialog) {
    titles.push_back(title_of(dialog));
    Click(dialog, kGroupButton);
    titles.push_back(title_of(dialog));
    ::GetWindowRect(dialog, &rect);
    PostClick(dialog, IDCANCEL);
  });
  EXPECT_EQ((std::vector<std::string>{"Empfehlungen - Klientendaten", "Empfehlungen - Gemeinschaftsverpflegung"}),
            titles);
  // The window managers' title fonts are bold sans fonts of about the desktop's size, as the application's
  // is, drawn a tenth wider at most; each title button (the icon, minimise, maximise, close) takes about a
  // line's height and a gap.
  QFont font = QApplication::font();
  font.setBold(true);
  const QFontMetrics metrics(font);
  for (const std::string& title : titles) {
    const int text = metrics.horizontalAdvance(QString::fromUtf8(title.c_str()));
    const int needed = text + text / 10 + 4 * (metrics.height() + 6);
    EXPECT_GE(rect.right - rect.left, needed) << title;
  }
}
