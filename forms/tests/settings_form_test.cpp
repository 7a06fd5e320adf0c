// The settings form opened from the menu's button 1245 in a shell frame: what it shows of the stored
// settings, what its closing writes back (only what the user changed), the plan window told of a kcal
// change, the frames by the window version, the version names, the information box, the chart defaults
// and the reorganisation.

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "controls/form_button.h"
#include "forms_fixture.h"
#include "gui/dc.h"
#include "gui/surface.h"
#include "gui_display/clipboard.h"
#include "menu/client_sessions.h"
#include "menu/menu_dlg.h"
#include "settings/set_dlg.h"
#include "test_paths.h"
#include "win/profile.h"
#include "win/registry.h"

namespace {

// The key is opened under HKEY_CURRENT_USER; the value read from it is named "Win32".
constexpr const char* kVersionKey = "SOFTWARE\\VB and VBA Program Settings\\Vantry\\Version";

// The window version code is read at the start only: written and read again.
void SetWindowsVersion(int code) {
  // The code goes through the profile file as text, then KTReadIniFiles loads it into the
  // settings. The check on setting 10066 proves that the new value has arrived before a test
  // relies on it.
  ASSERT_TRUE(WritePrivateProfileString("general", "win32", std::to_string(code).c_str(), KTGetLocalProfileFile()));
  KTReadIniFiles();
  ASSERT_EQ(KTGetIniIntegerSimple(10066), code);
}

// Each test gets a shell frame with a running menu, and opens and closes the settings form itself
// through Open() and Close(). One test may do so several times, to see what a closing has stored.
class SettingsFormTest : public ShellFormsTest {
 protected:
  void SetUp() override {
    ShellFormsTest::SetUp();
    gui::input::ResetState();
    // A fatal failure inside a helper returns from that helper alone; the macro carries it up, so
    // SetUp stops here instead of building the menu without a database.
    ASSERT_NO_FATAL_FAILURE(OpenDatabase());
    InstallMenuDialog();
    InstallSettingsForm();
    ASSERT_NO_FATAL_FAILURE(ShowShellFrame(0, 0, 1024, 700));
    OpenMenu();
    Pump();
    // The cast gives null both when no menu is open and when the form there has another type, so
    // the next check covers both cases.
    menu_ = dynamic_cast<CMenuDlg*>(Forms().menu);
    ASSERT_NE(nullptr, menu_);
  }
  void TearDown() override {
    CloseSettingsForm(1);
    // The plan windows are locals of the test bodies and are already gone here, so their handle
    // must not stay registered.
    KTSetPlanHwnd(0);
    // front() is evaluated only when the check fails, that is when the list has an entry, so an
    // empty list does no harm.
    EXPECT_TRUE(sink_.unexpected().empty()) << sink_.unexpected().front();
    CloseShell();
  }
  CSetDlg& Open() {
    const HWND button = ::GetDlgItem(menu_->m_hWnd, IDC_MENU_SETTINGS);
    // The WM_COMMAND below goes straight to the menu and would arrive even if the button were
    // disabled, so its state is checked separately.
    EXPECT_TRUE(::IsWindowEnabled(button));
    ::SendMessage(menu_->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_MENU_SETTINGS, BN_CLICKED), static_cast<LPARAM>(button));
    Pump();
    CSetDlg* form = OpenSettings();
    EXPECT_NE(nullptr, form);
    return *form;
  }
  void Close() {
    CloseSettingsForm(1);
    Pump();
  }
  // Compares with BST_CHECKED exactly, so an indeterminate box counts as not checked.
  static bool Checked(CSetDlg& form, int id) {
    return ::SendMessage(::GetDlgItem(form.m_hWnd, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
  }
  static std::string Text(CSetDlg& form, int id) {
    CString text;
    form.GetDlgItemText(id, text);
    return text.c_str();
  }
  static void Click(CSetDlg& form, int id) {
    const HWND control = ::GetDlgItem(form.m_hWnd, id);
    ::SendMessage(control, BM_CLICK, 0, 0);
    Pump();
  }
  // The buffer starts zeroed, so with no selection the result is an empty string and the
  // comparison fails in the test. CB_GETLBTEXT takes no length: an entry must fit into 63
  // characters and the terminator.
  static std::string SelectedVersion(CSetDlg& form) {
    const HWND list = ::GetDlgItem(form.m_hWnd, IDC_SET_VERSION_LIST);
    const LRESULT index = ::SendMessage(list, CB_GETCURSEL, 0, 0);
    char text[64] = {};
    ::SendMessage(list, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return text;
  }
  static std::string Section(const char* section, const char* file) {
    std::vector<char> text(8192);
    const DWORD length = GetPrivateProfileSection(section, text.data(), static_cast<DWORD>(text.size()), file);
    // Sorted: a key that was there before keeps its place in the file.
    std::vector<std::string> lines;
    // The section comes as zero-terminated "key=value" strings, one after another. For "a=1" and
    // "b=2" the length is 8: p goes from 0 to 4 to 8 and stops. A missing section has length 0 and
    // gives an empty string.
    for (const char* p = text.data(); p < text.data() + length && *p; p += std::strlen(p) + 1) lines.emplace_back(p);
    std::sort(lines.begin(), lines.end());
    std::string joined;
    for (const std::string& line : lines) joined += line + "\n";
    return joined;
  }

  // Set in SetUp from the open forms and not deleted by the fixture.
  CMenuDlg* menu_ = nullptr;
};

TEST_F(SettingsFormTest, TheMenuButtonOpensTheFormWithItsTexts) {
  CSetDlg& form = Open();
  CString title;
  form.GetWindowText(title);
  EXPECT_EQ(title, "Konfiguration");
  EXPECT_EQ(Text(form, IDC_SET_BACKUP_CAPTION), "Datensicherung bei Programmstart:");
  EXPECT_EQ(Text(form, IDC_SET_BACKUP_DAY), " nur jeden Tag");
  EXPECT_EQ(Text(form, IDC_SET_KCAL), " Energie in kcal ausgeben");
  EXPECT_EQ(Text(form, IDC_SET_REBUILD_LINE), " restaurieren.");
  // The opened form must also be entered in its slot, with the same window handle.
  EXPECT_EQ(Slot(FormSlot::kSettings).window, form.m_hWnd);
  // The right column: every picture button inside the form, one under the other.
  RECT client{};
  ::GetClientRect(form.m_hWnd, &client);
  const CRect owner = gui::WindowControls(form).Place(IDC_SET_OWNER_DATA);
  const CRect about = gui::WindowControls(form).Place(IDC_SET_ABOUT);
  EXPECT_LE(about.bottom, client.bottom);
  EXPECT_EQ(owner.left, about.left);
  EXPECT_GT(about.top, owner.top);
}

// The twelve picture buttons stand in one column, each below the last, "Inhaltsstoffe im Plan" among them,
// and every caption is in the same font and fits its face.
TEST_F(SettingsFormTest, ThePictureButtonsFormOneColumnInOneFont) {
  CSetDlg& form = Open();
  // Listed from top to bottom: the loop compares each button with the one before it, so the order
  // here is part of the test.
  const int ids[] = {IDC_SET_OWNER_DATA,     IDC_SET_PRINTER,       IDC_SET_DISPLAY_NUTRIENTS, IDC_SET_RECIPE_NUTRIENTS,
                     IDC_SET_PLAN_NUTRIENTS, IDC_SET_FILTERS,       IDC_SET_REORGANISE,        IDC_SET_DIGITS,
                     IDC_SET_BEAM_COLOURS,   IDC_SET_PORTION_NAMES, IDC_SET_PORTION_SIZES,     IDC_SET_ABOUT};
  const gui::WindowControls controls(form);
  const CRect first = controls.Place(ids[0]);
  const auto* first_button = dynamic_cast<CFormButton*>(CWnd::FromHandle(::GetDlgItem(form.m_hWnd, ids[0])));
  ASSERT_NE(nullptr, first_button);
  CRect above = first;
  // A made-up predecessor lets the first button pass the same check as the rest. With top 10 and
  // height 20 it moves up by 21, so its bottom is 9, and 10 >= 9 holds.
  above.OffsetRect(0, -first.Height() - 1);
  for (const int id : ids) {
    SCOPED_TRACE(id);
    const CRect place = controls.Place(id);
    EXPECT_EQ(first.left, place.left);
    // The bottom edge of a rectangle is exclusive, so buttons may touch but not overlap.
    EXPECT_GE(place.top, above.bottom);
    above = place;
    const auto* button = dynamic_cast<CFormButton*>(CWnd::FromHandle(::GetDlgItem(form.m_hWnd, id)));
    ASSERT_NE(nullptr, button);
    EXPECT_EQ(first_button->CaptionFontHeight(), button->CaptionFontHeight());
    EXPECT_EQ(first_button->CaptionFontWeight(), button->CaptionFontWeight());
    CClientDC dc(CWnd::FromHandle(::GetDlgItem(form.m_hWnd, id)));
    EXPECT_TRUE(CFormButton::CaptionFits(button->PlaceTexts(dc, place.Size()), place.Size()));
  }
}

TEST_F(SettingsFormTest, StoredChoicesShowAndComeBackUnchangedWhenNothingWasClicked) {
  struct Case {
    LONG backup;
    int radio;
    // Versions run from 6 down to 2, and each has its own text in the list. The window start has
    // fewer radio buttons than values: 1 and 2 both show as IDC_SET_WINDOW_SYSTEM.
    LONG version;
    const char* version_text;
    LONG window_start;
    int window_radio;
  };
  // clang-format off
  const Case cases[] = {
      {0, IDC_SET_BACKUP_NO, 6, "5.1.2", 0, IDC_SET_WINDOW_FULL},
      {3, IDC_SET_BACKUP_HOUR, 5, "5.0.4 - 5.1.1", 1, IDC_SET_WINDOW_SYSTEM},
      {4, IDC_SET_BACKUP_DAY, 4, "5.0.2", 2, IDC_SET_WINDOW_SYSTEM},
      {5, IDC_SET_BACKUP_TEN_DAYS, 3, "5.0.1", 0, IDC_SET_WINDOW_FULL},
      {6, IDC_SET_BACKUP_MONTH, 2, "4.1.0 - 5.0.0", 1, IDC_SET_WINDOW_SYSTEM},
      // Every 10 minutes shows as "immer" but stays stored as it was.
      {2, IDC_SET_BACKUP_ALWAYS, 6, "5.1.2", 2, IDC_SET_WINDOW_SYSTEM},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.backup);
    // The values are stored before Open(), so that the form shows them when it opens.
    KTSetIniSave(c.backup);
    KTSetSerOutQLSVersion(c.version);
    KTSetIniInteger(10075, static_cast<SHORT>(c.window_start));
    CSetDlg& form = Open();
    EXPECT_TRUE(Checked(form, c.radio));
    EXPECT_EQ(SelectedVersion(form), c.version_text);
    EXPECT_TRUE(Checked(form, c.window_radio));
    EXPECT_FALSE(Checked(form, IDC_SET_WINDOW_LAST));
    Close();
    // Reading the radio buttons back would not be enough: 1 and 2 look alike for the window start,
    // and so a stored 2 survives only because an untouched group is not written.
    EXPECT_EQ(KTGetIniSave(), c.backup);
    EXPECT_EQ(KTGetSerOutQLSVersion(), c.version);
    EXPECT_EQ(KTGetIniIntegerSimple(10075), c.window_start);
  }
}

TEST_F(SettingsFormTest, ClickedChoicesAreStoredOnClosing) {
  // The starting values differ from the ones chosen below, so the 4 and the 6 at the end can come
  // only from the closing.
  KTSetIniSave(1);
  KTSetSerOutQLSVersion(3);
  CSetDlg& form = Open();
  Click(form, IDC_SET_BACKUP_DAY);
  Click(form, IDC_SET_WINDOW_LAST);
  Click(form, IDC_SET_COLOUR_GREY);
  // CB_SETCURSEL does not notify the parent, unlike a user's choice, so CBN_SELCHANGE is sent by
  // hand. Without it the form would not hear of the new selection.
  const HWND list = ::GetDlgItem(form.m_hWnd, IDC_SET_VERSION_LIST);
  ::SendMessage(list, CB_SETCURSEL, 0, 0);
  ::SendMessage(form.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_SET_VERSION_LIST, CBN_SELCHANGE), static_cast<LPARAM>(list));
  Close();
  EXPECT_EQ(KTGetIniSave(), 4);
  EXPECT_EQ(KTGetIniIntegerSimple(10075), 1);
  EXPECT_EQ(KTGetIniIntegerSimple(10073), 1);
  // "5.1.2" is version 6 and stays 6: the next opening selects it again.
  EXPECT_EQ(KTGetSerOutQLSVersion(), 6);
  CSetDlg& again = Open();
  EXPECT_EQ(SelectedVersion(again), "5.1.2");
  EXPECT_TRUE(Checked(again, IDC_SET_BACKUP_DAY));
}

TEST_F(SettingsFormTest, LastSectionWithoutAChoiceStaysOffAndTakesTheMenusSection) {
  // -1 stands for no choice made yet; the box must show as off then.
  KTSetIniInteger(10074, -1);
  CSetDlg& form = Open();
  EXPECT_FALSE(Checked(form, IDC_SET_LAST_SECTION));
  Click(form, IDC_SET_LAST_SECTION);
  Close();
  EXPECT_EQ(KTGetIniIntegerSimple(10074), GetMenuSection());
  // Rules out that both sides of the comparison above are -1, which is what GetMenuSection gives
  // without a menu.
  EXPECT_GE(GetMenuSection(), 0);
}

TEST_F(SettingsFormTest, AKcalChangeIsSentToThePlanWindowOnceOnClosing) {
  FakePlanWindow plan;
  KTSetPlanHwnd(plan.handle);
  KTSetIniInteger(10000, 1);
  // First round: opening and closing without a click must send nothing. The same plan window then
  // records the second round.
  Open();
  Close();
  EXPECT_FALSE(plan.Got(WM_USER, 10000)) << "nothing changed, nothing sent";
  CSetDlg& form = Open();
  Click(form, IDC_SET_KCAL);
  // The click alone does not tell the plan; the message belongs to the closing.
  EXPECT_FALSE(plan.Got(WM_USER, 10000));
  Close();
  int sent = 0;
  // Got() tells whether a message came, not how often, so the matches are counted: each one adds
  // 1.
  for (const Sent& s : plan.sent) sent += s.message == WM_USER && s.wparam == 10000;
  EXPECT_EQ(sent, 1);
  EXPECT_EQ(KTGetIniIntegerSimple(10000), 0);
  EXPECT_FALSE(plan.Got(WM_USER, 10162));
}

TEST_F(SettingsFormTest, TheLeftFrameIsNarrowerInTheNewerWindowMode) {
  for (const auto& [code, width] : {std::pair{5, 200}, std::pair{6, 150}}) {
    // The version is set before the form opens, so each round lays out a new form: code 5 gives a
    // width of 200, code 6 gives 150.
    SetWindowsVersion(code);
    CSetDlg& form = Open();
    EXPECT_EQ(form.LeftFrameWidth(), width) << code;
    Close();
  }
}

TEST_F(SettingsFormTest, WindowsVersionNamesWithAndWithoutTheRegistryValue) {
  HKEY key = 0;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKey(HKEY_CURRENT_USER, kVersionKey, &key));
  // A value left from before would decide the name, so the case without it starts by deleting it.
  RegDeleteValue(key, "Win32");
  CString name;
  EXPECT_EQ(WindowsVersionName(name, 6), "Windows Vista");
  EXPECT_EQ(ReadRegistryVersion(), -1);
  // The size 3 counts the two digits and the terminating zero, as REG_SZ requires.
  RegSetValueEx(key, "Win32", 0, REG_SZ, reinterpret_cast<const BYTE*>("62"), 3);
  EXPECT_EQ(WindowsVersionName(name, 6), "Windows 8");
  EXPECT_EQ(name, "Windows 8");
  // "62" is still set here, yet it changes the name for code 6 alone among those tried: 11 and -1
  // give "Windows 7", and 5 stays "Windows XP".
  EXPECT_EQ(WindowsVersionName(name, 11), "Windows 7");
  EXPECT_EQ(WindowsVersionName(name, -1), "Windows 7");
  EXPECT_EQ(WindowsVersionName(name, 5), "Windows XP");
  // The registry outlives this test body, so the value is removed again.
  RegDeleteValue(key, "Win32");
  RegCloseKey(key);
}

TEST_F(SettingsFormTest, TheInformationBoxAndItsClipboardText) {
  SetWindowsVersion(5);
  CSetDlg& form = Open();
  // The answer must be ready before the click, because the box appears while the click is being
  // handled. It is matched by a piece of the box's text.
  sink_.AnswerBox("Darstellungsstufe (aus Quillar1.INI): 5", IDOK);
  Click(form, IDC_SET_ABOUT);
  ASSERT_FALSE(sink_.boxes().empty());
  const std::string shown = sink_.boxes().back().text.str();
  EXPECT_EQ(sink_.boxes().back().caption, "Information");
  EXPECT_NE(shown.find("Konfig Datei:  "), std::string::npos);
  EXPECT_NE(shown.find("\n\nBetriebssystem: Linux\nDarstellungsstufe (aus Quillar1.INI): 5"), std::string::npos);
  EXPECT_EQ(shown.find("Windows"), std::string::npos) << "the system runs on Linux";
  EXPECT_NE(shown.find("\n\nDokumentversion: "), std::string::npos);
  for (const char* other : {"Word", "Microsoft"}) EXPECT_EQ(shown.find(other), std::string::npos) << other;
  EXPECT_NE(shown.find("Zwischenablage"), std::string::npos);
  ASSERT_TRUE(OpenClipboard(0));
  const HANDLE data = GetClipboardData(CF_TEXT);
  // The text is copied while the clipboard is still open, since the handle belongs to the
  // clipboard. Without data the string is empty and the comparison below fails.
  const std::string copied = data ? static_cast<const char*>(GlobalLock(reinterpret_cast<HGLOBAL>(data))) : "";
  CloseClipboard();
  // The clipboard gets the about text between two line breaks, without the remark on the clipboard
  // that the box itself shows.
  EXPECT_EQ(copied, "\r\n" + std::string(form.AboutText().c_str()) + "\r\n");
  EXPECT_EQ(copied.find("Zwischenablage"), std::string::npos);
  // rfind with position 0 can match only at the start, so this tests a prefix.
  EXPECT_EQ(copied.rfind("\r\n" + std::string(KTGetProgName()) + " ", 0), 0u);
  EXPECT_TRUE(::IsWindowEnabled(form.m_hWnd));
}

TEST_F(SettingsFormTest, TheChartDefaultsButtonWritesBothSectionsAsTheGoldenFile) {
  const char* file = KTGetLocalProfileFile();
  // A colour set beforehand shows that the button overwrites existing values and does not merely
  // fill in missing ones.
  WritePrivateProfileString("fuzzy beam display options", "color1", "1, 2, 3", file);
  CSetDlg& form = Open();
  Click(form, IDC_SET_BEAM_COLOURS);
  const std::string golden = std::string(quillar_test::kFixtures) + "/fuzzy_beam_defaults.ini";
  for (const char* section : {"fuzzy beam display options", "fuzzy beam indicator"})
    EXPECT_EQ(Section(section, file), Section(section, golden.c_str())) << section;
}

TEST_F(SettingsFormTest, ReorganisationClosesThePlanAndTheOtherFormsAndEndsTheProgram) {
  FakePlanWindow plan;
  KTSetPlanHwnd(plan.handle);
  // The plan is made known in both places, the settings' handle and the list of open forms, as an
  // open plan would be.
  Forms().plan_window = plan.handle;
  CSetDlg& form = Open();
  // A form that is still open beside it holds its tables.
  Slot(FormSlot::kConsumption).form = new TestForm;
  ZentorSetDataBaseRebuild(0);
  // Both flags start switched off, so the values checked after the click come from the
  // reorganisation.
  KTIniWriteSystemAfterSetupNo();
  sink_.AnswerBox("Datenbankregoranisation", IDYES);
  // Commands recorded while the menu and the form opened must not count as the exit command.
  frame_.commands.clear();
  Click(form, IDC_SET_REORGANISE);
  EXPECT_FALSE(Slot(FormSlot::kConsumption).Occupied());
  EXPECT_EQ(KTGetPlanHwnd(), HWND{0});
  EXPECT_TRUE(Checked(form, IDC_SET_REBUILD));
  EXPECT_EQ(ZentorGetDataBaseRebuild(), 1);
  EXPECT_EQ(KTIniGetSystemAfterSetup(), 1);
  EXPECT_EQ(KTIniGetSystemCrashCounter(), KTIniGetSystemCrashMax());
  bool exit_posted = false;
  // Other commands may be posted as well; one match is enough.
  for (const UINT command : frame_.commands) exit_posted |= command == 57665;
  EXPECT_TRUE(exit_posted);
  // The form must accept input again after the question box has closed.
  EXPECT_TRUE(::IsWindowEnabled(form.m_hWnd));
}

TEST_F(SettingsFormTest, DecliningTheReorganisationChangesNothing) {
  ZentorSetDataBaseRebuild(0);
  CSetDlg& form = Open();
  sink_.AnswerBox("Datenbankregoranisation", IDNO);
  frame_.commands.clear();
  Click(form, IDC_SET_REORGANISE);
  EXPECT_FALSE(Checked(form, IDC_SET_REBUILD));
  EXPECT_EQ(ZentorGetDataBaseRebuild(), 0);
  for (const UINT command : frame_.commands) EXPECT_NE(command, 57665u);
}

// A plain TEST without the fixture, so no menu is opened for it.
TEST(MenuSection, WithoutAMenuDialogItIsMinusOne) { EXPECT_EQ(GetMenuSection(), -1); }

}  // namespace
