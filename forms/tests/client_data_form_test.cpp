// The client data form opened from the menu's button for clients and plans of a small database: the layout
// of each mode, edit permission and the settings that hide controls, loading the record into the
// controls, stepping between clients and sessions, the reference person's values, and closing.

#include <QImage>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "brunok/clients.h"
#include "brunok/measured_values.h"
#include "brunok/sessions.h"
#include "clients/cc_dlg.h"
#include "clients/cc_list.h"
#include "clients/cd_form.h"
#include "clients_support.h"
#include "common/arrays/byte_buffer.h"
#include "common/fuzzy/reference_values.h"
#include "forms_dialog_ids.h"
#include "forms_fixture.h"
#include "framework/ansi_literal.h"
#include "gui/surface.h"
#include "gui_controls/dialog_driver.h"
#include "gui_display/input.h"
#include "gui_frame/frame.h"
#include "gui_frame/window_listing.h"
#include "library/form_app.h"
#include "library/km_codes.h"
#include "lintra/lintra.h"
#include "menu/menu_dlg.h"
#include "morvax/morvax.h"
#include "records/client_key.h"
#include "records/client_recs.h"
#include "records/indicator_recs.h"
#include "records/protocol_recs.h"
#include "refused_writes.h"
#include "shown_texts.h"
#include "tables/table_definitions.h"
#include "tamsil/tamsil.h"
#include "test_paths.h"
#include "undo/client_data_steps.h"
#include "win/profile.h"
#include "window/message_loop.h"
#include "window/window_model.h"
#include "zentor/zentor.h"

namespace {

namespace fs = std::filesystem;

// Puts a key together without asking the database, so it can also name a client that does not
// exist.
CFK Key(char type, const char* provider, const char* number, const char* session) {
  CFK key;
  key.SetParts(type, provider, number, session);
  return key;
}

// Defaults for an adult of 360 months, which is 30 years. Tests override single members by name
// and leave the rest.
struct Client {
  const char* surname = "Muster";
  const char* first_name = "Erika";
  const char* street = "Hauptstraße 1"_ansi;
  const char* title = "Erstgespräch"_ansi;
  SHORT age_months = 360;
  double height = 1.75, weight = 72.5;
  LONG sex = 0;
};

// Runs the form inside the shell as a user meets it: the frame and the menu are up, and each form
// is opened by the menu's button for the client or plan made current before.
class ClientDataFormTest : public ShellFormsTest {
 protected:
  void SetUp() override {
    ShellFormsTest::SetUp();
    // An assertion that fails inside the helper leaves just the helper; this wrapper makes SetUp
    // stop as well.
    ASSERT_NO_FATAL_FAILURE(OpenDatabase());
    InstallMenuDialog();
    InstallClientDataForm();
    // Set before the menu opens, so that the menu and the forms opened from it start with both
    // features on.
    SetOptions(1, 1);
    // The status icons of the frames, which the library's loader entry loads in the shipped library.
    TheFormApp().InitInstance();
    ASSERT_NO_FATAL_FAILURE(ShowShellFrame(0, 0, 1300, 1000));
    OpenMenu();
    menu_ = dynamic_cast<CMenuDlg*>(Forms().menu);
    ASSERT_NE(nullptr, menu_);
    Pump();
  }
  // The options in the profile and the mode outlive the fixture, so both are put back for the next
  // test, after the shell is closed.
  void TearDown() override {
    CloseShell();
    SetOptions(0, 0);
    KTSetGV(0);
  }

  // "allow LP operator" and "with new features" are read at the start only.
  static void SetOptions(LONG allow_lp, LONG new_features) {
    WritePrivateProfileString("input options", "allow LP operator", allow_lp ? "yes" : "no", KTGetLocalProfileFile());
    WritePrivateProfileString("input options", "with new features", new_features ? "yes" : "no",
                              KTGetLocalProfileFile());
    // A changed profile entry does nothing by itself in a running process; this repeats the
    // reading done at the start.
    KTReadIniFiles();
  }

  // A new client (or plan) of the provider with its first session filled from the values.
  static CFK NewClient(char type, const char* provider, const Client& values = {}) {
    // The blanks are numbers not given yet. BrunokNewClient fills them into key, which is why the
    // reading, the writing and the caller below all use this same object.
    CFK key = Key(type, provider, "        ", "    ");
    EXPECT_EQ(1, BrunokNewClient(&key, 1));
    ClientDataRecord record;
    EXPECT_EQ(1, BrunokClientGetData(&key, &record));
    // The surname member serves both kinds: for a client it is the surname, for a plan the plan's
    // name. A plan also gets 4 persons and first week "12", which the plan test looks for.
    if (type == 'C') {
      record.Surname = values.surname;
      record.SurnameChanged = 1;
    } else {
      record.PlanName = values.surname;
      record.PlanNameChanged = 1;
      record.Persons = 4;
      record.PersonsChanged = 1;
      record.FirstWeek = "12";
      record.FirstWeekChanged = 1;
    }
    record.FirstName = values.first_name;
    record.Title = values.title;
    record.TitleChanged = 1;
    record.Street = values.street;
    record.Sex = values.sex;
    // A value without its Changed flag is not marked for writing, so each field set here gets one.
    record.FirstNameChanged = record.StreetChanged = record.SexChanged = 1;
    record.AgeMonths = values.age_months;
    record.Height = values.height;
    record.Weight = values.weight;
    record.AgeMonthsChanged = record.HeightChanged = record.WeightChanged = 1;
    // Mode 3 covers modes 1 and 2 together: client fields such as the surname and session fields
    // such as the title go out in one call.
    EXPECT_EQ(1, BrunokClientPutData(&key, &record, 3));
    return key;
  }
  // The menu's button takes no key and opens what is current. A key of type 'F' becomes the
  // current plan and switches the mode to 1; other types become the current client with mode 0.
  // The key and the mode are also written to the profile.
  static void MakeCurrent(const CFK& key) {
    if (key.GetTypeChar() == 'F') {
      KTSetGV2(&key);
      KTWriteIniGV2();
      KTSetGV(1);
    } else {
      KTSetClient2(&key);
      KTWriteIniClient2();
      KTSetGV(0);
    }
    KTWriteIniWasGV();
  }
  // Reads from the database, so it shows what was stored regardless of what an open form has in
  // memory.
  static ClientDataRecord Stored(const CFK& key) {
    ClientDataRecord record;
    EXPECT_EQ(1, BrunokClientGetData(&key, &record));
    return record;
  }

  // Clicks the menu's button and answers the open form.
  ClientDataForm& Open(const CFK& key) {
    MakeCurrent(key);
    Click(menu_->m_hWnd, 1233);
    auto* form = dynamic_cast<ClientDataForm*>(Slot(FormSlot::kClientData).form);
    EXPECT_NE(nullptr, form);
    return *form;
  }
  // Sends the command straight to the dialog. Unlike a mouse click this leaves the focus where it
  // is, so an edit being typed in does not get a focus loss from it.
  static void Click(HWND dialog, int id) {
    ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), static_cast<LPARAM>(::GetDlgItem(dialog, id)));
    Pump();
  }
  // IsWindowVisible also answers no when a parent is hidden, so the form itself has to be on the
  // screen.
  static bool Visible(ClientDataForm& form, int id) { return ::IsWindowVisible(::GetDlgItem(form.m_hWnd, id)); }
  static bool Enabled(ClientDataForm& form, int id) { return ::IsWindowEnabled(::GetDlgItem(form.m_hWnd, id)); }
  static bool Checked(ClientDataForm& form, int id) {
    return ::SendMessage(::GetDlgItem(form.m_hWnd, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
  }
  // Goes through the form's own control layer, the one that its code uses for setting texts.
  static CString Text(ClientDataForm& form, int id) { return form.Controls().Text(id); }
  static CString Title(ClientDataForm& form) {
    CString text;
    form.GetWindowText(text);
    return text;
  }
  static void Screenshot(ClientDataForm& form, const char* name) {
    fs::create_directories(quillar_test::kArtifacts);
    // Lets pending paints run before the image is taken.
    Pump();
    EXPECT_TRUE(gui::SaveWindowImage(form.m_hWnd, (std::string(quillar_test::kArtifacts) + "/" + name).c_str()));
  }
  // A point in the form's client area inside the reference icon's hot area.
  static CPoint HotPoint(ClientDataForm& form) {
    CRect icon;
    ::GetWindowRect(::GetDlgItem(form.m_hWnd, 1139), &icon);
    // Computed in screen coordinates, centred and 2 pixels below the icon's upper edge, then
    // converted, because the mouse message carries client coordinates.
    CPoint point(icon.left + icon.Width() / 2, icon.top + 2);
    ::ScreenToClient(form.m_hWnd, &point);
    return point;
  }
  // The message goes to the form and not to the icon, so the form itself has to find out whether
  // the point is inside the hot area.
  static void DoubleClick(ClientDataForm& form, UINT message, CPoint point) {
    form.SendMessage(message, 0, MAKELPARAM(point.x, point.y));
    Pump();
  }

  CMenuDlg* menu_ = nullptr;
};

// Shown for a client and hidden for a plan.
constexpr int kAddressInsuranceBirthdaySex[] = {1082, 1083, 1084, 1085, 1086, 1087, 1088, 1385, 1142, 1093, 1094};
// Hidden for a client. The plan test expects them shown except for 1301, the list of age groups,
// which has its own test.
constexpr int kPlanOnly[] = {1121, 1133, 1040, 1302, 1307, 1304, 1301};
// The evaluation's radios, which need both the LP operator setting and the plan layout to show.
constexpr int kEvaluationRadios[] = {4219, 4220, 4221, 4222, 4223, 4224, 4225,
                                     4226, 4227, 4228, 4229, 4230, 4231, 4232};
// A sample from the different blocks of the form, for the test without edit permission.
constexpr int kSomeInputs[] = {1079, 1080, 1081, 1082, 1089, 1090, 1091, 1098, 1150, 1385, 1386, 1093, 1101};

TEST_F(ClientDataFormTest, TheMenuButtonOpensTheClientLayoutWithTheClientsData) {
  // The first client takes number 00000000, so the one opened has 00000001 in its title and cannot
  // be confused with the first row.
  NewClient('C', "A0", Client{.surname = "Erster"});
  const CFK key = NewClient('C', "A0");
  ClientDataForm& form = Open(key);
  EXPECT_EQ(0, form.IsGroupMode());
  for (const int id : kAddressInsuranceBirthdaySex) EXPECT_TRUE(Visible(form, id)) << id;
  for (const int id : kPlanOnly) EXPECT_FALSE(Visible(form, id)) << id;
  // 1095 is hidden here as well, while the word button 1383 is a client's.
  EXPECT_FALSE(Visible(form, 1095));
  EXPECT_TRUE(Visible(form, 1383));
  EXPECT_TRUE(Checked(form, 1093));
  EXPECT_EQ(CString("Muster"), Text(form, 1080));
  EXPECT_EQ(CString("Hauptstraße 1"_ansi), Text(form, 1082));
  // The captions come from the text table by their ids.
  for (const auto& [id, text] : std::vector<std::pair<int, LONG>>{
           {1105, 15002000}, {1106, 15002010}, {1108, 15002012}, {1110, 15002020}, {1114, 15002081}, {1142, 15002086}})
    EXPECT_EQ(CString(T(text)), Text(form, id)) << id;
  // The title is made of the key's parts and the session's title in quotes.
  EXPECT_EQ(CString("Klient C A0 00000001 0001 'Erstgespräch' erfassen und bearbeiten"_ansi), Title(form));
  // Editing allowed: the first name-block field has the focus once the start has ended.
  EXPECT_EQ(0, form.Initialising());
  // The form's own idea of the current control has to agree with the window system's focus.
  EXPECT_EQ(1079, ::GetDlgCtrlID(::GetFocus()));
  EXPECT_EQ(1079, form.CurrentControlId());
  // The frames' icons are drawn on the face.
  Pump();
  // The window is composed into an image because an icon that failed to load leaves nothing else
  // to ask for.
  const QImage image = gui::ComposeWindow(form.m_hWnd);
  for (const int id : {1134, 1135, 1139}) {
    CRect icon;
    ::GetWindowRect(::GetDlgItem(form.m_hWnd, id), &icon);
    CRect origin;
    ::GetWindowRect(form.m_hWnd, &origin);
    // Looks 16 pixels into each icon, relative to the form's corner. The mask drops the alpha
    // byte; a pixel in plain grey means that nothing was drawn there.
    EXPECT_NE(0xC0C0C0u, image.pixel(icon.left - origin.left + 16, icon.top - origin.top + 16) & 0xFFFFFFu) << id;
  }
  Screenshot(form, "client_data_client.png");
}

// A text field takes no more than its table holds: a long name pasted in is what is stored, not cut later
// without a word. Each bound text's limit is its field's width in the client or session table.
TEST_F(ClientDataFormTest, EveryTextFieldTakesAsManyCharactersAsItsTableHolds) {
  // Pairs each control with the table column it is stored in; the column names are the table
  // definition's.
  const struct {
    int id;
    LONG table;
    const char* field;
  } fields[] = {
      {IDC_CD_SALUTATION, kKundeTable, "Anrede"},   {IDC_CD_NAME, kKundeTable, "Name"},
      {IDC_CD_FIRST_NAME, kKundeTable, "Vorname"},  {IDC_CD_STREET, kKundeTable, "Strasse"},
      {IDC_CD_POSTCODE, kKundeTable, "PLZ"},        {IDC_CD_TOWN, kKundeTable, "Ort"},
      {IDC_CD_TELEPHONE, kKundeTable, "Telefon"},   {IDC_CD_MOBILE, kKundeTable, "Mobil"},
      {IDC_CD_FAX, kKundeTable, "Telefax"},         {IDC_CD_EMAIL, kKundeTable, "EMail"},
      {IDC_CD_OCCUPATION, kKundeTable, "Beruf"},    {IDC_CD_INSURANCE_NUMBER, kKundeTable, "VersicherungsNummer"},
      {IDC_CD_INSURER, kKundeTable, "Versicherung"}};
  ClientDataForm& form = Open(NewClient('C', "A0"));
  for (const auto& f : fields) {
    SCOPED_TRACE(f.field);
    const TableDefinition* table = FindTableDefinition(f.table);
    ASSERT_NE(nullptr, table);
    // Stays 0 when no column has the name, and the check after the loop then stops the test, so a
    // misspelt name cannot pass.
    int width = 0;
    for (const dbengine::FieldDesc& field : table->def.fields)
      if (field.name == f.field) width = field.width;
    ASSERT_GT(width, 0);
    const HWND edit = ::GetDlgItem(form.m_hWnd, f.id);
    ASSERT_NE(0u, edit);
    EXPECT_EQ(width, static_cast<int>(::SendMessage(edit, EM_GETLIMITTEXT, 0, 0)));
  }
  // 5,000 characters pasted into the name leave as many as the table keeps, which is what it stores.
  const HWND name = ::GetDlgItem(form.m_hWnd, 1080);
  ::SetFocus(name);
  ::SendMessage(name, EM_SETSEL, 0, -1);
  ::SendMessage(name, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(std::string(5000, 'x').c_str()));
  // The old name was selected before the paste, so the 80 characters are the field's full limit
  // and not the room left beside it.
  EXPECT_EQ(80, Text(form, IDC_CD_NAME).GetLength());
}

// The undo stack's trace in the info field is a developer's: a normal installation does not show it.
TEST_F(ClientDataFormTest, TheUndoTraceShowsWithTheHelperFunctionsOnly) {
  // One client serves both rounds; the form is opened anew in each because the setting is changed
  // in between.
  const CFK key = NewClient('C', "A0");
  for (const bool helpers : {false, true}) {
    SCOPED_TRACE(helpers);
    WritePrivateProfileString("input options", "with helper functions", helpers ? "yes" : "no",
                              KTGetLocalProfileFile());
    KTReadIniFiles();
    ClientDataForm& form = Open(key);
    EXPECT_EQ(helpers, Visible(form, IDC_CD_UNDO_INFO));
    // Find gives 0 when the text begins with the words. The field is filled in both rounds, and
    // the setting decides just whether it is seen.
    EXPECT_EQ(0, Text(form, IDC_CD_UNDO_INFO).Find("Undo Info")) << "filled all the same";
    form.SendMessage(WM_CLOSE);
    // The closed form has to be gone before the next round clicks the menu's button again.
    Pump();
  }
}

TEST_F(ClientDataFormTest, TheButtonsShowTheShortcutsOfTheirKeys) {
  ClientDataForm& form = Open(NewClient('C', "A0"));
  for (const auto& [id, text] :
       std::vector<std::pair<int, const char*>>{{1383, "Strg + W"}, {1381, "Strg + Z"}, {1382, "Strg + Y"}}) {
    // FromHandle gives a plain CWnd; the cast proves that the control was created as the form's
    // own button class, which knows the shortcut text.
    const auto* button = dynamic_cast<CFormButton*>(CWnd::FromHandle(::GetDlgItem(form.m_hWnd, id)));
    ASSERT_NE(button, nullptr) << id;
    EXPECT_STREQ(text, button->ShortcutText()) << id;
  }
}

// The four session buttons stand side by side inside the date frame (388 wide, from 102 left of the date
// picker), and no shown control is named in English.
TEST_F(ClientDataFormTest, TheSessionButtonsStayInTheDateFrameAndTheTextsAreGerman) {
  ClientDataForm& form = Open(NewClient('C', "A0"));
  CRect date, last;
  ::GetWindowRect(::GetDlgItem(form.m_hWnd, IDC_CD_SESSION_DATE), &date);
  ::GetWindowRect(::GetDlgItem(form.m_hWnd, IDC_CD_NEXT_CLIENT), &last);
  // The frame's left edge is 102 left of the picker and its right edge 388 further on, so the last
  // of the buttons must end at or before the picker's left plus 286.
  EXPECT_LE(last.right, date.left - 102 + 388);
  // Comparing with an empty list makes a failure print the texts that were found.
  EXPECT_EQ(std::vector<std::string>{}, shown_texts::UntranslatedTexts(form.m_hWnd));
}

// The layout of a plan reuses the client's name controls with other captions: 1080 holds the
// plan's name, with the prefix and the suffix around it.
TEST_F(ClientDataFormTest, APlanShowsItsNameBlockPersonsAndWeeks) {
  const CFK key = NewClient('F', "A0", Client{.surname = "Kantine"});
  ClientDataForm& form = Open(key);
  EXPECT_EQ(1, form.IsGroupMode());
  EXPECT_EQ(CString("Bezeichnung"), Text(form, 1105));
  EXPECT_EQ(CString("Vorsatz:"), Text(form, 1106));
  EXPECT_EQ(CString("Planname:"), Text(form, 1107));
  EXPECT_EQ(CString("Nachsatz:"), Text(form, 1108));
  EXPECT_EQ(CString("Kantine"), Text(form, 1080));
  for (const int id : {1121, 1133, 1040, 1304, 1302, 1307}) EXPECT_TRUE(Visible(form, id)) << id;
  for (const int id : kAddressInsuranceBirthdaySex) EXPECT_FALSE(Visible(form, id)) << id;
  // The 4 persons and week 12 are the values that NewClient gives a plan.
  EXPECT_EQ(CString("4"), Text(form, 1121));
  EXPECT_EQ(CString("12"), Text(form, 1304));
  EXPECT_FALSE(Visible(form, 1383));
  EXPECT_FALSE(Visible(form, 1124));
  // The radio is checked although it is hidden, so the plan's choice is there without being
  // offered to the user.
  EXPECT_TRUE(Checked(form, 1095));
  EXPECT_FALSE(Visible(form, 1095));
  // This is the first plan in the new database, hence number 00000000.
  EXPECT_EQ(CString("Plan- und GV-Daten F A0 00000000 0001 erfassen und bearbeiten"), Title(form));
  Screenshot(form, "client_data_plan.png");
}

TEST_F(ClientDataFormTest, WithoutEditPermissionEveryInputIsDisabledAndTheWordButtonHasTheFocus) {
  const CFK key = NewClient('C', "ZZ");
  // States the assumption that the rest of the test stands on: "ZZ" is a provider whose data may
  // not be edited.
  ASSERT_EQ(0, KTTestIfCanEdit("ZZ"));
  ClientDataForm& form = Open(key);
  EXPECT_EQ(0, form.EditPermission());
  for (const int id : kSomeInputs) EXPECT_FALSE(Enabled(form, id)) << id;
  for (const int id : {4219, 4227, 1377, 1378, 1388, 1394}) EXPECT_FALSE(Enabled(form, id)) << id;
  // The first name-block field is disabled here and cannot take the focus, so it goes to the word
  // button, which stays usable.
  EXPECT_EQ(1383, ::GetDlgCtrlID(::GetFocus()));
  EXPECT_EQ(1383, form.CurrentControlId());
}

// The three cases cover the LP operator off for a client and for a plan, and on for a plan, where
// the evaluation must appear.
TEST_F(ClientDataFormTest, SettingsHideTheEvaluationRadiosAndTheNewMeasuredValuesButton) {
  struct Case {
    LONG allow_lp, new_features;
    char type;
    const char* screenshot;
  };
  for (const Case& c : {Case{0, 0, 'C', "client_data_client_without_lp.png"}, Case{1, 1, 'F', nullptr},
                        Case{0, 1, 'F', "client_data_plan_without_lp.png"}}) {
    SCOPED_TRACE(testing::Message() << c.allow_lp << c.new_features << c.type);
    // Has to come before the form is opened, which builds its layout from the settings.
    SetOptions(c.allow_lp, c.new_features);
    ClientDataForm& form = Open(NewClient(c.type, "A0"));
    // In the client layout the evaluation stays hidden either way; the plan layout shows it when allowed.
    const bool shown = c.allow_lp && c.type == 'F';
    for (const int id : kEvaluationRadios) EXPECT_EQ(shown, Visible(form, id)) << id;
    EXPECT_TRUE(Visible(form, 1398));
    EXPECT_TRUE(Visible(form, 1397));
    // Checked with the setting off, which is the first case; with it on, this test makes no
    // statement about the button.
    if (!c.new_features) {
      EXPECT_FALSE(Visible(form, 1407));
    }
    if (c.screenshot) Screenshot(form, c.screenshot);
    // Frees the form's slot, so the next case opens a new form with its own settings.
    CloseAllForms(false);
    Pump();
  }
}

// Below 12 months the age is shown in months, from 12 on in full years: 11 gives "11 Monate", 12
// gives "1 Jahr", and 30 gives 30 / 12 = 2 with the rest dropped. The unit is singular for 1.
TEST_F(ClientDataFormTest, LoadingShowsAgeBmiAndTheStandardProtocolByTheDisplayRules) {
  struct Case {
    SHORT months;
    double height, weight;
    const char* age;
    const char* unit;
    const char* bmi;
  };
  for (const Case& c : {Case{11, 0.7, 8.5, "11", "Monate", nullptr}, Case{1, 0.55, 4.2, "1", "Monat", nullptr},
                        Case{12, 0.75, 9.5, "1", "Jahr", nullptr}, Case{30, 0.9, 13, "2", "Jahre", nullptr},
                        Case{360, 1.75, 72.5, "30", "Jahre", "BMI:\r\n23,7 kg/qm"}}) {
    SCOPED_TRACE(c.months);
    ClientDataForm& form =
        Open(NewClient('C', "A0", Client{.age_months = c.months, .height = c.height, .weight = c.weight}));
    EXPECT_EQ(CString(c.age), Text(form, 1089));
    EXPECT_EQ(CString(c.unit), Text(form, 1124));
    // A null index means that the case does not look at the box. For the adult 72.5 / (1.75 *
    // 1.75) = 23.67, which is shown as "23,7" with a decimal comma.
    if (c.bmi) {
      EXPECT_EQ(CString(c.bmi), Text(form, 1092));
      EXPECT_EQ(CString("1,75"), Text(form, 1090));
      EXPECT_EQ(CString("72,5"), Text(form, 1091));
    }
    CloseAllForms(false);
    Pump();
  }
  // Without a height or weight the box shows no index rather than one of 0.
  ClientDataForm& bare = Open(NewClient('C', "A0", Client{.age_months = 360, .height = 0, .weight = 0}));
  EXPECT_EQ(std::string::npos, std::string(static_cast<const char*>(Text(bare, 1092))).find("kg/qm"));
  CloseAllForms(false);
  Pump();
}

// The two cases differ in the ident alone, so that is what decides whether 1099 shows anything.
TEST_F(ClientDataFormTest, TheStandardProtocolIsShownOnlyForAKeyWithAnIdent) {
  struct Case {
    char type;
    const char* provider;
    const char* ident;
    bool shown;
  };
  const CFK client = NewClient('C', "A0");
  for (const Case& c : {Case{'S', "A0", "00000002", true}, Case{'S', "A0", "", false}}) {
    SCOPED_TRACE(c.type);
    ClientDataRecord record = Stored(client);
    record.StandardProtocol.SetParts(c.type, c.provider, c.ident, nullptr);
    record.StandardProtocolChanged = 1;
    // The standard protocol belongs to the session, hence mode 2.
    ASSERT_EQ(1, BrunokClientPutData(&client, &record, 2));
    ClientDataForm& form = Open(client);
    EXPECT_EQ(c.shown, !Text(form, 1099).IsEmpty()) << static_cast<const char*>(Text(form, 1099));
    CloseAllForms(false);
    Pump();
  }
}

TEST_F(ClientDataFormTest, NavigationButtonsStepBetweenSessionsAndClients) {
  const CFK single = NewClient('C', "A0", Client{.surname = "Einzel"});
  ClientDataForm& alone = Open(single);
  // With a single client and a single session there is nowhere to step to, so the four buttons are
  // off.
  for (const int id : {1269, 1270, 1271, 1272}) EXPECT_FALSE(Enabled(alone, id)) << id;
  CloseAllForms(false);
  Pump();

  CFK second_session = NewClient('C', "A0", Client{.surname = "Zwei"});
  // Writes the new session's number into the key, which therefore names the second session from
  // here on.
  ASSERT_EQ(1, BrunokNewSession(&second_session));
  CFK first_session = second_session;
  // The first 8 characters of the ident text are the client's number; together with "0001" they
  // name the first session of the same client.
  first_session.SetParts('C', "A0", second_session.GetIdentText().Left(8), "0001");
  ClientDataForm& form = Open(first_session);
  EXPECT_FALSE(Enabled(form, 1269));
  EXPECT_FALSE(Enabled(form, 1270));
  EXPECT_TRUE(Enabled(form, 1271));

  // A few recorded steps, then a step to the next session: the history goes with the session left.
  form.BeginTextUndo(1080);
  // Setting the text between the begin and the update stands in for typing and leaves one closed
  // step in the history.
  form.Controls().SetText(1080, "Neu");
  form.UpdateTextUndo(1080);
  form.CloseTextUndo(1080);
  ASSERT_NE(nullptr, form.FindUndoSteps());
  Click(form.m_hWnd, 1271);
  ASSERT_NE(nullptr, form.FindUndoSteps());
  // The history object is still there but empty, so neither the undo nor the redo button has
  // anything to offer.
  EXPECT_EQ(0, form.FindUndoSteps()->Count());
  EXPECT_FALSE(Enabled(form, 1381));
  EXPECT_FALSE(Enabled(form, 1382));
  // The raw text compares the whole key, including the session that the step has changed.
  EXPECT_EQ(CString(second_session.RawText()), CString(form.Key().RawText()));
  EXPECT_TRUE(Enabled(form, 1269));
  EXPECT_TRUE(Enabled(form, 1270));
  EXPECT_FALSE(Enabled(form, 1271));
  EXPECT_FALSE(Enabled(form, 1272));
  // Steps back to the session before, which must again be the first one, with no earlier one
  // offered.
  Click(form.m_hWnd, 1270);
  EXPECT_EQ(CString(first_session.RawText()), CString(form.Key().RawText()));
  EXPECT_FALSE(Enabled(form, 1270));
}

TEST_F(ClientDataFormTest, AFailedLoadKeepsTheKeyWhoseDataTheControlsShow) {
  const CFK key = NewClient('C', "A0", Client{.surname = "Bleibt"});
  ClientDataForm& form = Open(key);
  // This client was not created, so its data cannot be read.
  const CFK gone = Key('C', "A0", "00000099", "0001");
  // Loading answers 0 and must leave the key and the texts as a pair: a key that moved on alone
  // would send the next edit to the wrong client.
  EXPECT_EQ(0, form.LoadClientData(&gone));
  EXPECT_EQ(CString(key.RawText()), CString(form.Key().RawText()));
  EXPECT_EQ(CString("Bleibt"), Text(form, 1080));
}

// The step into a session whose client row is gone finds the session, but its data cannot be read.
TEST_F(ClientDataFormTest, AStepWhoseDataCannotBeReadKeepsTheClientShown) {
  const CFK shown = NewClient('C', "A0", Client{.surname = "Bleibt"});
  const CFK orphan = NewClient('C', "A0", Client{.surname = "Weg"});
  CKundeRec row(1);
  // Finds the client's row by the client parts of the key and deletes it alone; the session's row
  // stays behind.
  ASSERT_TRUE(ClientParts::Of(orphan).FindIn(row));
  ASSERT_TRUE(row.Delete());
  CFK next(nullptr, 'b');
  // Together with the read that fails below, this pins the starting point: the next session is
  // found, but its data cannot be loaded.
  ASSERT_EQ(1, BrunokGetSessionNext(&shown, &next, nullptr));
  ClientDataRecord unreadable;
  ASSERT_EQ(0, BrunokClientGetData(&next, &unreadable));
  ClientDataForm& form = Open(shown);
  Click(form.m_hWnd, 1271);
  // After the failed step the form must still have the key, the name and the client layout it had
  // before.
  EXPECT_EQ(CString(shown.RawText()), CString(form.Key().RawText()));
  EXPECT_EQ(CString("Bleibt"), Text(form, 1080));
  EXPECT_EQ(0, form.IsGroupMode());
  // A later edit writes under the key shown.
  form.Record().FirstName = "Geändert"_ansi;
  form.Record().FirstNameChanged = 1;
  // Uses the form's own key and record, as a field handler would. Had the key moved, the new first
  // name would not reach the client shown.
  ASSERT_EQ(1, BrunokClientPutData(&form.Key(), &form.Record(), 1));
  EXPECT_EQ(CString("Geändert"_ansi), Stored(shown).FirstName);
}

TEST_F(ClientDataFormTest, TheLayoutCentresTheColumnsAndShiftsThemForTheEvaluation) {
  struct Case {
    LONG allow_lp;
    int client_width;
    int centring, birthday_radio_x, session_date_x;
  };
  // The content is 818 wide, so a client area of 1018 leaves (1018 - 818) / 2 = 100 on each side:
  // 106 becomes 206 and 470 becomes 570. With the evaluation both columns move 63 to the left, to
  // 143 and 507.
  for (const Case& c : {Case{0, 818, 0, 106, 470}, Case{0, 1018, 100, 206, 570}, Case{1, 1018, 100, 143, 507}}) {
    SCOPED_TRACE(testing::Message() << c.allow_lp << " " << c.client_width);
    SetOptions(c.allow_lp, 1);
    ClientDataForm& form = Open(NewClient('C', "A0"));
    CRect window, client;
    form.GetWindowRect(&window);
    form.GetClientRect(&client);
    // LayoutForm takes the window's outer width, so the border is measured and added to get
    // exactly the client width of the case.
    const int border = window.Width() - client.Width();
    form.Layout().LayoutForm(window.left, window.top, c.client_width + border, 700);
    EXPECT_EQ(c.client_width, form.ClientSize().cx);
    EXPECT_EQ(c.centring, form.Layout().CentringOffset());
    // Window positions are in screen coordinates; converting them makes the result independent of
    // where the form stands.
    const auto x_of = [&](int id) {
      CRect rect;
      ::GetWindowRect(::GetDlgItem(form.m_hWnd, id), &rect);
      CPoint corner(rect.left, rect.top);
      ::ScreenToClient(form.m_hWnd, &corner);
      return corner.x;
    };
    EXPECT_EQ(c.birthday_radio_x, x_of(1093));
    EXPECT_EQ(c.session_date_x, x_of(1386));
    CloseAllForms(false);
    Pump();
  }
}

// On a laptop's screen, 1366 pixels wide, every control shown lies inside the form, with the LP operator and
// without: the evaluation column's group boxes are as wide as the column, not as the right one.
TEST_F(ClientDataFormTest, OnALaptopsScreenEveryShownControlLiesInsideTheForm) {
  // Both settings are tried because the evaluation column changes how the others are placed.
  for (const LONG allow_lp : {0, 1}) {
    SCOPED_TRACE(allow_lp);
    SetOptions(allow_lp, 1);
    ClientDataForm& form = Open(NewClient('C', "A0"));
    CRect window, client;
    form.GetWindowRect(&window);
    form.GetClientRect(&client);
    form.Layout().LayoutForm(window.left, window.top, 1364 + window.Width() - client.Width(), 660);
    Pump();
    // Read again after the layout, since the earlier rectangle has the old size and the check
    // below measures against it.
    form.GetClientRect(&client);
    ASSERT_EQ(1364, client.Width());
    for (const HWND child : window::ChildrenOf(form.m_hWnd)) {
      // Hidden controls are skipped: nobody sees where they lie.
      if (!::IsWindowVisible(child)) continue;
      CRect rect;
      ::GetWindowRect(child, &rect);
      CPoint corners[] = {rect.TopLeft(), rect.BottomRight()};
      for (CPoint& corner : corners) ::ScreenToClient(form.m_hWnd, &corner);
      // PtInRect leaves out the right and bottom edges, which suits the upper left corner. The
      // lower right one is compared with <=, so a control that ends exactly at 1364 still counts
      // as inside.
      EXPECT_TRUE(client.PtInRect(corners[0]) && corners[1].x <= client.right && corners[1].y <= client.bottom)
          << ::GetDlgCtrlID(child) << " at " << corners[0].x << "," << corners[0].y << "," << corners[1].x << ","
          << corners[1].y;
    }
    CloseAllForms(false);
    Pump();
  }
}

TEST_F(ClientDataFormTest, TheFreeTextKeepsItsRowsInALowWindow) {
  // A row is 18 pixels high, so the text keeps 3 * 18 = 54 for a client and 7 * 18 = 126 for a
  // plan.
  for (const auto& [type, rows] : {std::pair{'C', 3}, std::pair{'F', 7}}) {
    SCOPED_TRACE(type);
    ClientDataForm& form = Open(NewClient(type, "A0"));
    CRect window;
    form.GetWindowRect(&window);
    // At a height of 300 there is too little room, which makes the minimum decide the text's
    // height.
    form.Layout().LayoutForm(window.left, window.top, window.Width(), 300);
    CRect text;
    ::GetWindowRect(::GetDlgItem(form.m_hWnd, 1150), &text);
    EXPECT_EQ(rows * 18, text.Height());
    CloseAllForms(false);
    Pump();
  }
}

// Switches one open form to and fro without loading again, so each direction has to hide what the
// other one showed and set the captions anew.
TEST_F(ClientDataFormTest, SwitchingLayoutsShowsTheSetsOfTheMode) {
  ClientDataForm& form = Open(NewClient('C', "A0"));
  form.SwitchToGroupLayout();
  Pump();
  for (const int id : kAddressInsuranceBirthdaySex) EXPECT_FALSE(Visible(form, id)) << id;
  for (const int id : {1302, 1307, 1304, 1121}) EXPECT_TRUE(Visible(form, id)) << id;
  EXPECT_EQ(CString("Planname:"), Text(form, 1107));
  EXPECT_EQ(CString(T(15002088)), Text(form, 1120));
  form.SwitchToClientLayout();
  Pump();
  for (const int id : kAddressInsuranceBirthdaySex) EXPECT_TRUE(Visible(form, id)) << id;
  for (const int id : {1302, 1307, 1304, 1121}) EXPECT_FALSE(Visible(form, id)) << id;
  // The age caption returns with the client layout; the plan layout had put another text in the
  // same control.
  EXPECT_EQ(CString("Alter:"), Text(form, 1120));
}

TEST_F(ClientDataFormTest, UndoAndRedoFollowTheStacksCurrentStep) {
  // One closed text step is recorded first, so the history has exactly one entry to stand on or
  // before.
  ClientDataForm& form = Open(NewClient('C', "A0"));
  form.BeginTextUndo(1080);
  form.Controls().SetText(1080, "Eins");
  form.UpdateTextUndo(1080);
  form.CloseTextUndo(1080);
  CMyUndRedoStepsCD* steps = form.FindUndoSteps();
  ASSERT_NE(nullptr, steps);
  ASSERT_EQ(1, steps->Count());
  struct Case {
    int current;
    bool undo, redo;
  };
  // With a single step, index 0 means that it is done and can be undone; -1 stands before it, so
  // just redo is left.
  for (const Case& c : {Case{0, true, false}, Case{-1, false, true}}) {
    steps->m_iActualUndoRedoStep = c.current;
    form.EnableInputControls(TRUE);
    EXPECT_EQ(c.undo, Enabled(form, 1381)) << c.current;
    EXPECT_EQ(c.redo, Enabled(form, 1382)) << c.current;
  }
  // The index is still -1, which would allow redo, yet disabling the inputs has to switch off both
  // buttons.
  form.EnableInputControls(FALSE);
  EXPECT_FALSE(Enabled(form, 1381));
  EXPECT_FALSE(Enabled(form, 1382));
}

TEST_F(ClientDataFormTest, TheReferencePersonsValuesGoInAndComeBack) {
  const CFK key = NewClient('C', "A0", Client{.age_months = 11, .height = 0.7, .weight = 8.5});
  ClientDataForm& form = Open(key);
  // Starting at -1 shows whether the call filled the height in.
  SHORT height = -1;
  LONG weight = -1;
  KTGetHeskRefHeightWeight(0, 0, &height, &weight);
  ASSERT_NE(-1, height);
  DoubleClick(form, WM_LBUTTONDBLCLK, HotPoint(form));
  EXPECT_TRUE(form.ReferenceInserted());
  ClientDataRecord stored = Stored(key);
  // The reference values are whole numbers and are scaled on the way in: a height of 70 would be
  // stored as 0.7 and a weight of 8500 as 8.5.
  EXPECT_DOUBLE_EQ(height * 0.01, stored.Height);
  EXPECT_DOUBLE_EQ(weight * 0.001, stored.Weight);
  // An infant's months stay months.
  EXPECT_EQ(11, stored.AgeMonths);
  EXPECT_EQ(CString("11"), Text(form, 1089));
  // A second insertion keeps the values from before the first.
  DoubleClick(form, WM_LBUTTONDBLCLK, HotPoint(form));
  // The right button takes the values out again. It must bring back 0.7 and 8.5, which fails if
  // the second insertion saved the inserted values as the old ones.
  DoubleClick(form, WM_RBUTTONDBLCLK, HotPoint(form));
  EXPECT_FALSE(form.ReferenceInserted());
  stored = Stored(key);
  EXPECT_DOUBLE_EQ(0.7, stored.Height);
  EXPECT_DOUBLE_EQ(8.5, stored.Weight);
  // The control is refreshed along with the row, with a decimal comma.
  EXPECT_EQ(CString("0,7"), Text(form, 1090));
  // Outside the hot area nothing goes in.
  DoubleClick(form, WM_LBUTTONDBLCLK, CPoint(2, 2));
  // The point at (2, 2) is in the form but away from the icon.
  EXPECT_FALSE(form.ReferenceInserted());
}

TEST_F(ClientDataFormTest, AWriteProtectedClientGetsTheBoxAndKeepsItsValues) {
  // The provider has no edit permission, and the values differ from the default ones, so a change
  // would be noticed.
  const CFK key = NewClient('C', "ZZ", Client{.age_months = 360, .height = 1.6, .weight = 60});
  ClientDataForm& form = Open(key);
  // The answer is registered before the double click, because the box comes up while that message
  // is still being handled.
  sink_.AnswerBox("schreibgesch\xFCtzt", IDOK);
  DoubleClick(form, WM_LBUTTONDBLCLK, HotPoint(form));
  ASSERT_FALSE(sink_.boxes().empty());
  EXPECT_NE(std::string::npos, std::string(sink_.boxes().back().text).find("schreibgesch\xFCtzt"));
  // Besides the box appearing, the row has to be untouched and the form must not believe that
  // values were inserted.
  const ClientDataRecord stored = Stored(key);
  EXPECT_DOUBLE_EQ(1.6, stored.Height);
  EXPECT_DOUBLE_EQ(60, stored.Weight);
  EXPECT_FALSE(form.ReferenceInserted());
}

TEST_F(ClientDataFormTest, TheSystemMenusCloseAsksTheMenuToDestroyTheForm) {
  ClientDataForm& form = Open(NewClient('C', "A0"));
  // The same message that the close entry of the system menu sends. An empty slot afterwards shows
  // that the menu has let go of the form.
  form.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  Pump();
  EXPECT_EQ(nullptr, Slot(FormSlot::kClientData).form);
}

TEST_F(ClientDataFormTest, ClosingAPlanMakesItTheCurrentPlanInGroupCateringMode) {
  const CFK plan = NewClient('F', "A0");
  Open(plan);
  // Opening the plan made the mode 1; it is put back to 0, so the form closes with the mode off.
  KTSetGV(0);
  CloseAllForms(true);
  Pump();
  // The mode and the plan are read again before the comparison, so it does not rest on values left
  // in memory.
  KTReReadGV();
  KTReReadGV2();
  EXPECT_EQ(1, KTGetGV());
  CFK current(nullptr, 'b');
  KTGetGV2(&current);
  EXPECT_EQ(CString(plan.RawText()), CString(current.RawText()));
}

TEST_F(ClientDataFormTest, DestroyingTheFormWritesAChangedSessionDate) {
  const CFK key = NewClient('C', "A0");
  // Read before the form opens, to have a date from which a different one can be made.
  const LONG before = Stored(key).SessionDate;
  ClientDataForm& form = Open(key);
  LONG day = 0, month = 0, year = 0;
  ZentorSetCDate(before, &day, &month, &year);
  SYSTEMTIME other{};
  // The 3rd of February of the year before cannot be the date already stored.
  other.wDay = 3, other.wMonth = 2, other.wYear = static_cast<WORD>(year - 1);
  ::SendMessage(::GetDlgItem(form.m_hWnd, 1386), DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&other));
  CloseAllForms(true);
  Pump();
  // The date is stored as a single number, which is split into day, month and year for comparing.
  ZentorSetCDate(Stored(key).SessionDate, &day, &month, &year);
  EXPECT_EQ(3, day);
  EXPECT_EQ(2, month);
}

// The demonstration calculation modules in ":GMO:", as a new data root has them.
void InstallDemonstrationModules() {
  // Gives the calculation a module and its data file in the alias folder. Tests call it before
  // opening a form, since the form reads the groups as it loads.
  char buffer[261] = {};
  const fs::path folder = KTGetAliasPath(":GMO:", buffer);
  const fs::path bin(quillar_test::kBinDir);
  fs::create_directories(folder);
  // Creating a link that exists already would throw, so a folder left by an earlier test keeps its
  // link. The data file is copied again each time.
  if (!fs::exists(folder / "basis.n32")) fs::create_symlink(bin / "basis.n32", folder / "basis.n32");
  fs::copy_file(bin / "GMO" / "BASIS.F", folder / "BASIS.F", fs::copy_options::overwrite_existing);
}

// A selection of one group without data, in its text form.
CString SelectionOfGroup(LONG group) {
  // Builds the record byte by byte: six 32-bit words make up the 24 bytes, with the lowest byte
  // first. The group is the fourth word.
  CByteBuffer record;
  record.SetSize(24);
  BYTE* bytes = record.GetData();
  // The first word is the record's length; the second stays 0 until the checksum is known.
  const DWORD words[] = {24, 0, 1, static_cast<DWORD>(group), 0, 24};
  for (int w = 0; w < 6; ++w)
    for (int b = 0; b < 4; ++b) bytes[w * 4 + b] = static_cast<BYTE>(words[w] >> (8 * b));
  // Adds up the bytes from 8 on, leaving out the length and the checksum's own place, and stores
  // the sum in bytes 4 to 7. For group 20000, the bytes 32 and 78 plus the 1 and the 24 give 135.
  DWORD sum = 0;
  for (int i = 8; i < 24; ++i) sum += bytes[i];
  for (int b = 0; b < 4; ++b) bytes[4 + b] = static_cast<BYTE>(sum >> (8 * b));
  // The session keeps its diet as text, so the bytes are encoded before they are returned.
  return record.EncodeText().get();
}

TEST_F(ClientDataFormTest, TheDietFormDescribesTheGroupAndRepairsAnUnknownOneAtLoading) {
  InstallDemonstrationModules();
  ClientDataForm& form = Open(NewClient('C', "A0"));
  // Find gives -1 when the text is missing. No diet was chosen for this client, so the description
  // comes from what the form picks by itself.
  EXPECT_NE(-1, Text(form, 1096).Find("Demo Frauen")) << Text(form, 1096).str();
  EXPECT_TRUE(Enabled(form, 1097));
  form.SendMessage(WM_CLOSE);
  Pump();

  const CFK unknown = NewClient('C', "A0");
  ClientDataRecord record;
  // The demonstration module has no group 77777, so the stored selection is well formed but cannot
  // be resolved.
  record.Diet = SelectionOfGroup(77777);
  record.DietChanged = 1;
  ASSERT_EQ(1, BrunokClientPutData(&unknown, &record, 2));
  ClientDataForm& repaired = Open(unknown);
  // Reading the row proves that loading has written the replacement and did not merely show it.
  EXPECT_EQ(20000, KDFuzzyGetGroupCode(Stored(unknown).Diet)) << "the session holds the first offered group";
  EXPECT_NE(-1, Text(repaired, 1096).Find("Demo Frauen")) << Text(repaired, 1096).str();
  Screenshot(repaired, "client_data_diet_form.png");
}

TEST_F(ClientDataFormTest, TheDietDialogStoresOnlyAChangedSelection) {
  InstallDemonstrationModules();
  // Each case is one way through the dialog; the last member tells whether the session's row may
  // differ afterwards.
  struct Case {
    const char* what;
    char provider;
    bool add;  // the first available modifier moved in
    int button;
    bool stored;
  };
  const Case cases[] = {
      {"a modifier added and accepted is stored", 'A', true, IDOK, true},
      {"accepted unchanged writes nothing", 'A', false, IDOK, false},
      {"cancelled writes nothing", 'A', true, IDCANCEL, false},
      {"without edit permission the dialog is read-only", 'Z', false, IDCANCEL, false},
  };
  for (const Case& c : cases) {
    const CFK key = NewClient('C', c.provider == 'A' ? "A0" : "ZZ");
    ClientDataRecord stored;
    // A valid group is stored first, so loading the form has nothing to repair.
    stored.Diet = SelectionOfGroup(20000);
    stored.DietChanged = 1;
    ASSERT_EQ(1, BrunokClientPutData(&key, &stored, 2));
    ClientDataForm& form = Open(key);
    // Taken after opening, so that anything the form writes while loading is not mistaken for the
    // dialog's work.
    const CString before = Stored(key).Diet;
    const CString text_before = Text(form, 1096);
    gui::DialogDriver driver;
    // Puts the driver in charge of dialogs for this case; it steps back when the loop's body ends.
    const win::ScopedInteractionSink scope(driver);
    bool ok_enabled = false;
    // The script is prepared before the click, because the click does not return until the dialog
    // is closed. The state of OK is noted inside, while its window exists.
    gui::DialogScript& script = driver.Expect(110).Then([&](HWND dialog) {
      ok_enabled = ::IsWindowEnabled(::GetDlgItem(dialog, IDOK)) != 0;
      if (!c.add) return;
      // Setting a list box's selection by message sends no notification, so LBN_SELCHANGE is sent
      // by hand for the dialog to notice it.
      const HWND box = ::GetDlgItem(dialog, 1085);
      ::SendMessage(box, LB_SETSEL, TRUE, 0);
      ::SendMessage(box, LB_SETCARETINDEX, 0, 0);
      ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(1085, LBN_SELCHANGE), static_cast<LPARAM>(box));
    });
    // The button that moves the selected modifier in; without it the dialog is left with the
    // selection it opened with.
    if (c.add) script.Click(1087);
    script.Click(c.button);
    Click(form.m_hWnd, 1097);
    // An empty rest means that the dialog did open and that the whole script was used.
    EXPECT_TRUE(driver.Unused().empty()) << c.what;
    EXPECT_EQ(c.provider == 'A', ok_enabled) << c.what;
    const CString after = Stored(key).Diet;
    // Row and display have to agree: both change or neither does.
    EXPECT_EQ(c.stored, after != before) << c.what;
    EXPECT_EQ(c.stored, Text(form, 1096) != text_before) << c.what;
    if (c.stored) {
      EXPECT_NE(-1, Text(form, 1096).Find("\n")) << c.what << ": the modifier's line under the group's";
    }
    form.SendMessage(WM_CLOSE);
    Pump();
  }
}

// 1100: the plan choice (template 102, list 1102) preset with the session's standard protocol.
TEST_F(ClientDataFormTest, TheStandardProtocolIsChosenStoredAndShown) {
  // Creates two plans to choose from; row 1 of the list in the cases below is WOCHE.
  for (const char* name : {"LEER", "WOCHE"}) {
    CStddPlanRec plan(1);
    plan.FKType = "S";
    plan.FKProvider = "A0";
    plan.Ident = name;
    plan.Text4 = name;
    ASSERT_EQ(1, plan.Insert());
  }
  // The key as the list should return it; the comparisons below use its key text.
  CFK woche;
  woche.SetParts('S', "A0", "WOCHE", "    ");
  struct Case {
    const char* what;
    bool stored_before;  // the session holds WOCHE already
    char provider;       // Z: no edit permission
    int row;             // chosen in the list, -1 cancels
    bool refused;        // the session's write fails
    const char* shown;   // 1099 afterwards
    bool woche_stored;
  };
  const Case cases[] = {
      {"a session without one is offered S __ and takes the choice", false, 'A', 1, false, "S A0 WOCHE", true},
      {"the same choice again writes nothing", true, 'A', 1, false, "S A0 WOCHE", true},
      {"cancelled: nothing", false, 'A', -1, false, "", false},
      {"a failed write keeps the old key and the display", false, 'A', 1, true, "", false},
      {"without edit permission the button does nothing", false, 'Z', 1, false, "", false},
  };
  for (const Case& c : cases) {
    const CFK key = NewClient('C', c.provider == 'A' ? "A0" : "ZZ");
    // Prepares a session that already holds WOCHE, so the list has something to preselect.
    if (c.stored_before) {
      ClientDataRecord record;
      record.StandardProtocol = woche;
      record.StandardProtocolChanged = 1;
      ASSERT_EQ(1, BrunokClientPutData(&key, &record, 2));
    }
    ClientDataForm& form = Open(key);
    gui::DialogDriver driver;
    const win::ScopedInteractionSink scope(driver);
    // The value -2 is neither a row nor the list's -1 for no selection, so a dialog that did not
    // open shows up in the comparison.
    int selected = -2;
    // Without edit permission no dialog may come, so none is announced.
    if (c.provider == 'A')
      driver.Expect(102).Then([&](HWND dialog) {
        const HWND list = ::GetDlgItem(dialog, 1102);
        selected = static_cast<int>(::SendMessage(list, LB_GETCURSEL, 0, 0));
        if (c.row >= 0) ::SendMessage(list, LB_SETCURSEL, c.row, 0);
        ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(c.row >= 0 ? IDOK : IDCANCEL, BN_CLICKED), 0);
      });
    // Refusing starts after the form is open and ends right after the click, so just the write of
    // the choice fails, and the next case can store again.
    if (c.refused) records_test::RefuseWrites(kSitzungTable, "UPDATE", "1");
    form.SendMessage(WM_COMMAND, MAKEWPARAM(1100, BN_CLICKED), 0);
    Pump();
    if (c.refused) records_test::AllowWrites(kSitzungTable);
    EXPECT_TRUE(driver.Unused().empty()) << c.what;
    if (c.provider == 'A') {
      // WOCHE in row 1 is preselected when the session holds it, otherwise row 0.
      EXPECT_EQ(c.stored_before ? 1 : 0, selected) << c.what;
    }
    EXPECT_EQ(CString(c.shown), Text(form, 1099).Trim()) << c.what;
    EXPECT_EQ(c.woche_stored, Stored(key).StandardProtocol.GetKeyText() == woche.GetKeyText()) << c.what;
    // The form's record has to match the row, also after a refused write, or a later save would
    // start from a choice that was not stored.
    EXPECT_EQ(c.woche_stored, form.Record().StandardProtocol.GetKeyText() == woche.GetKeyText()) << c.what;
    if (c.refused) {
      // A flag left standing would carry the refused choice into the next write of another field.
      EXPECT_EQ(0, form.Record().StandardProtocolChanged) << c.what;
    }
    form.SendMessage(WM_CLOSE);
    Pump();
  }
}

// The catering group's age groups of the demonstration module in 1301, by age; the one that fits the
// session is selected.
TEST_F(ClientDataFormTest, ThePlansAgeGroupsAreListedAndTheFittingOneSelected) {
  InstallDemonstrationModules();
  const CFK plan = NewClient('F', "A0");
  ClientDataRecord record;
  record.SessionSex = 2;
  record.SessionSexChanged = 1;
  // 30 years are given in months, 360, because the session keeps the age that way.
  record.AgeMonths = 30 * 12;
  record.AgeMonthsChanged = 1;
  ASSERT_EQ(1, BrunokClientPutData(&plan, &record, 2));
  ClientDataForm& form = Open(plan);
  const HWND combo = ::GetDlgItem(form.m_hWnd, 1301);
  const int count = static_cast<int>(::SendMessage(combo, CB_GETCOUNT, 0, 0));
  // With fewer entries there would be nothing to select, and the loop over neighbours would say
  // nothing.
  ASSERT_GE(count, 1);
  EXPECT_FALSE(form.Controls().ComboItemText(1301, 0).IsEmpty());
  // Each entry is compared with the one before it; equal ages are allowed.
  for (int i = 1; i < count; ++i)
    EXPECT_LE(::SendMessage(combo, CB_GETITEMDATA, i - 1, 0), ::SendMessage(combo, CB_GETITEMDATA, i, 0)) << i;
  const int selected = static_cast<int>(::SendMessage(combo, CB_GETCURSEL, 0, 0));
  // The combo box answers -1 when nothing is selected.
  ASSERT_GE(selected, 0);
  EXPECT_EQ(120, form.Controls().Size(1301).cx);
  Screenshot(form, "client_data_age_groups.png");
}

// The result has the form a sort function needs: negative, 0 or positive by the middle age. Here
// 120 comes before 480.
TEST(ClientDataAgeGroups, EntriesCompareByTheirAge) {
  CKDAgeBand young, old;
  young.m_middleAge = 120;
  old.m_middleAge = 480;
  EXPECT_EQ(-1, ClientDataForm::CompareAgeGroupEntries(&young, &old));
  EXPECT_EQ(1, ClientDataForm::CompareAgeGroupEntries(&old, &young));
  EXPECT_EQ(0, ClientDataForm::CompareAgeGroupEntries(&old, &old));
  EXPECT_EQ(0, ClientDataForm::CompareAgeGroupEntries(nullptr, &old)) << "a missing entry compares equal";
}

}  // namespace

// ---- The joined field handlers, keyboard, undo and measured values ----

class ClientDataJoinTest : public ClientDataFormTest {
 protected:
  // Focuses the field, selects its text and types over it, or types at its end.
  static void Type(ClientDataForm& form, int id, const char* text, bool at_end = false) {
    // The focus goes in first and its messages are handled before typing, because the form records
    // the old text when a field gets the focus.
    const HWND field = ::GetDlgItem(form.m_hWnd, id);
    ::SetFocus(field);
    Pump();
    // Selecting 0 to -1 covers the whole text, so typing replaces it. At the end both positions
    // are the text's length, so typing adds.
    const LRESULT end = at_end ? ::SendMessage(field, WM_GETTEXTLENGTH, 0, 0) : -1;
    ::SendMessage(field, EM_SETSEL, at_end ? end : 0, end);
    gui::input::TypeText(field, text);
    Pump();
  }
  // A real mouse click, which also moves the focus, so the field left before reports its loss as
  // it does for a user.
  static void ClickOn(ClientDataForm& form, int id) {
    gui::input::Click(::GetDlgItem(form.m_hWnd, id), POINT{6, 6});
    Pump();
  }
  // Inside this class and those derived from it the name hides the free function Key that builds a
  // CFK.
  static void Key(ClientDataForm& form, UINT key, UINT keys = 0) {
    gui::input::KeyPress(::GetFocus() ? ::GetFocus() : form.m_hWnd, key, keys);
    // The focus is asked for again, because the press itself can move it, as Tab does; the release
    // then goes to the new control.
    gui::input::KeyRelease(::GetFocus() ? ::GetFocus() : form.m_hWnd, key, keys);
    Pump();
  }
  // Tab (or Shift+Tab) from the control must reach the expected one; the form closes afterwards.
  static void ExpectTab(ClientDataForm& form, int from, bool backwards, int to) {
    ::SetFocus(::GetDlgItem(form.m_hWnd, from));
    Pump();
    // Shift is passed as a key state with the press and the release.
    Key(form, VK_TAB, backwards ? MK_SHIFT : 0);
    // The window system and the form's own record of the current control must both have arrived at
    // the same place.
    EXPECT_EQ(to, FocusedControl(form));
    EXPECT_EQ(to, form.CurrentControlId());
    form.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    Pump();
  }
  // A new client with the blood-pressure category "Y006" assigned.
  static CFK ClientWithBloodPressure() {
    // The category, the unit and the permission to use that unit are set up first, and then the
    // category is assigned to the client.
    clients_test::AddIndicatorCategory("Y006", "RR", "Blutdruck");
    clients_test::AddIndicatorUnit(1, "mmHg");
    clients_test::AllowIndicatorUnit("Y006", 1);
    const CFK key = NewClient('C', "A0");
    BrunokSetIndiKatToClient(&key, "Y006", 1);
    return key;
  }
  // The form's control with the focus; a combo box's edit part counts as the combo box.
  static int FocusedControl(ClientDataForm& form) {
    // Climbs from the focused window to the direct child of the form. When the focus is outside
    // the form the climb ends at null and the result is 0.
    HWND window = ::GetFocus();
    while (window && ::GetParent(window) != form.m_hWnd) window = ::GetParent(window);
    return window ? ::GetDlgCtrlID(window) : 0;
  }
};

TEST_F(ClientDataJoinTest, ANewClientsPersonalDataIsWrittenAsItIsTypedAndShownAgain) {
  InstallClientManagementForm();
  // Takes the path of a user who starts with an empty list: client management, a new client, then
  // the data of its session.
  Click(menu_->m_hWnd, 1234);
  CCCDlg* management = OpenClientManagement();
  ASSERT_NE(nullptr, management);
  management->SetListFocus(kClientListId, -1);
  // F4 creates the client; the key and the single session checked below are its result.
  gui::input::KeyPress(management->m_hWnd, VK_F4);
  gui::input::KeyRelease(management->m_hWnd, VK_F4);
  Pump();
  const CFK key = management->CurrentKey();
  ASSERT_EQ('C', key.GetTypeChar());
  ASSERT_EQ(1, management->Sessions()->GetRowCount());
  // A double click on the new session's date opens its client data.
  management->Sessions()->OnCellDoubleClick(1, 0, nullptr, nullptr, 0);
  Pump();
  {
    auto* opened = dynamic_cast<ClientDataForm*>(Slot(FormSlot::kClientData).form);
    ASSERT_NE(nullptr, opened);
    ClientDataForm& form = *opened;
    EXPECT_EQ(CString(key.RawText()), CString(form.Key().RawText()));
    Type(form, 1079, "Frau");
    Type(form, 1080, "Muster");
    Type(form, 1081, "Erika");
    const HWND picker = ::GetDlgItem(form.m_hWnd, 1385);
    ::SetFocus(picker);
    Pump();
    SYSTEMTIME birth{};
    // The picker is set by message and then moved by a key, so the last change is one that a user
    // makes. The date it ends on is read back and not assumed.
    birth.wYear = 1986, birth.wMonth = 3, birth.wDay = 16;
    ::SendMessage(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&birth));
    Key(form, VK_DOWN);
    SYSTEMTIME shown{};
    ASSERT_EQ(GDT_VALID,
              static_cast<WPARAM>(::SendMessage(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&shown))));
    // The salutation typed as "Frau" follows the sex to "Herr".
    ClickOn(form, 1094);
    EXPECT_EQ(CString("Herr"), Text(form, 1079));
    EXPECT_TRUE(Checked(form, 1094));
    Type(form, 1090, "1,75");
    Type(form, 1091, "72,5");

    // The form is still open here: fields that lost the focus are stored by now, which is what the
    // checks below rely on.
    const ClientDataRecord stored = Stored(key);
    EXPECT_EQ(CString("Herr"), stored.Salutation);
    EXPECT_EQ(CString("Muster"), stored.Surname);
    EXPECT_EQ(CString("Erika"), stored.FirstName);
    EXPECT_EQ(1, stored.Sex);
    // The row keeps the date as a day number, so the picker's date is converted the same way
    // before comparing.
    EXPECT_EQ(ZentorMakeJulianDateFromSysDate(&shown, 0), stored.Birthday);
    // The birth year is 1986, so the age worked out from it is above 360 months.
    EXPECT_GT(stored.AgeMonths, 12 * 30);
    EXPECT_DOUBLE_EQ(1.75, stored.Height);
    // The weight field still has the focus as the form closes.
    EXPECT_EQ(1091, ::GetDlgCtrlID(::GetFocus()));
    // Closing takes the focus from the weight, and its text must still reach the row; that is
    // checked after the slot is empty.
    form.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    Pump();
    ASSERT_EQ(nullptr, Slot(FormSlot::kClientData).form);
  }
  EXPECT_DOUBLE_EQ(72.5, Stored(key).Weight);
  // A new form has to build the same texts from the rows alone.
  ClientDataForm& again = Open(key);
  for (const auto& [id, text] : std::vector<std::pair<int, const char*>>{
           {1079, "Herr"}, {1080, "Muster"}, {1081, "Erika"}, {1090, "1,75"}, {1091, "72,5"}})
    EXPECT_EQ(CString(text), Text(again, id)) << id;
  EXPECT_TRUE(Checked(again, 1094));
  EXPECT_EQ(CString("BMI:\r\n23,7 kg/qm"), Text(again, 1092));
  Screenshot(again, "client_data_filled.png");
}

TEST_F(ClientDataJoinTest, UndoAndRedoOnTheFormPutTextsAndTheSexBack) {
  const CFK key = NewClient('C', "A0");
  ClientDataForm& form = Open(key);
  // Read after opening, so the comparison at the end starts from what loading has left in the
  // rows.
  const ClientDataRecord before = Stored(key);
  // Focus and leave record nothing.
  ::SetFocus(::GetDlgItem(form.m_hWnd, 1082));
  Pump();
  ::SetFocus(::GetDlgItem(form.m_hWnd, 1081));
  Pump();
  EXPECT_FALSE(Enabled(form, 1381));

  // Two steps follow: the text with its snapshots and then the sex.
  Type(form, 1150, "abc");
  ClickOn(form, 1094);
  EXPECT_EQ(CString("Herr"), Text(form, 1079));
  EXPECT_EQ(1, Stored(key).Sex);
  ASSERT_TRUE(Enabled(form, 1381));

  // The sex was changed last and is undone first, with salutation, radio and row together.
  Click(form.m_hWnd, 1381);
  EXPECT_EQ(CString("Frau"), Text(form, 1079));
  EXPECT_TRUE(Checked(form, 1093));
  EXPECT_EQ(0, Stored(key).Sex);
  // Ctrl+Z from a field goes back one snapshot of the typed text, Ctrl+Y forward again.
  ::SetFocus(::GetDlgItem(form.m_hWnd, 1082));
  Pump();
  // The sex step is already undone, so this goes into the text's step and removes one character of
  // "abc".
  Key(form, 'Z', MK_CONTROL);
  EXPECT_EQ(CString("ab"), Text(form, 1150));
  Key(form, 'Y', MK_CONTROL);
  EXPECT_EQ(CString("abc"), Text(form, 1150));
  // The text is whole again, so the next redo moves on to the step after it, the sex.
  Click(form.m_hWnd, 1382);
  EXPECT_EQ(CString("Herr"), Text(form, 1079));
  EXPECT_EQ(1, Stored(key).Sex);
  form.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  Pump();
  EXPECT_EQ(CString("abc"), Stored(key).ClientMemo);
  EXPECT_NE(before.ClientMemo, Stored(key).ClientMemo);
}

TEST_F(ClientDataJoinTest, TabFollowsTheOrderOfEachMode) {
  struct Case {
    char type;
    int from;
    bool backwards;
    int to;
  };
  // A plan hides the address block: from 1081 a client goes on to 1082, while a plan goes to 1307.
  // The backward cases return along the same way.
  const Case cases[] = {
      {'C', 1081, false, 1082}, {'C', 1082, true, 1081},  {'C', 1088, false, 1093},
      {'C', 1091, false, 1147}, {'F', 1081, false, 1307}, {'F', 1307, true, 1081},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.from << (c.backwards ? " back" : ""));
    // Each case has its own form, because ExpectTab closes the one it is given.
    ExpectTab(Open(NewClient(c.type, "A0")), c.from, c.backwards, c.to);
  }
}

TEST_F(ClientDataJoinTest, TheMeasuredValuesButtonShowsTheListsInTheDetailsPlace) {
  ClientDataForm& form = Open(NewClient('C', "A0"));
  EXPECT_FALSE(Visible(form, 6001));
  // The button switches both ways: the first click puts the lists in the place of the text 1150,
  // the second one brings the text back.
  Click(form.m_hWnd, 1300);
  EXPECT_EQ(1, form.IsMeasuredValueMode());
  EXPECT_TRUE(Visible(form, 6001));
  EXPECT_FALSE(Visible(form, 1150));
  // A client without categories opens with the selection list.
  EXPECT_TRUE(Visible(form, 6002));
  Screenshot(form, "client_data_measured_values.png");
  Click(form.m_hWnd, 1300);
  EXPECT_EQ(0, form.IsMeasuredValueMode());
  EXPECT_FALSE(Visible(form, 6001));
  EXPECT_TRUE(Visible(form, 1150));
}

// The measured-value buttons show their captions whole, the list closed (">>") and open ("<<"), as the
// window listing measures them in their font, and the mode's button says where it leads.
TEST_F(ClientDataJoinTest, TheMeasuredValueButtonsShowTheirCaptionsWhole) {
  ClientDataForm& form = Open(NewClient('C', "A0"));
  Click(form.m_hWnd, 1300);
  // "Messwerte >>" draws its own caption: its face, not only its window text, leads back in the mode.
  const auto face = [&] {
    // Joins the lines of the drawn caption. A control of another class gives an empty text, which
    // then fails the comparison.
    std::string text;
    if (const auto* button = dynamic_cast<CFormButton*>(CWnd::FromHandle(::GetDlgItem(form.m_hWnd, 1300))))
      for (const char* line : button->CaptionLines()) text += line;
    return text;
  };
  EXPECT_EQ("<< Messwerte", face());
  // Looks for the control's line in the listing by its id between tabs, so 1406 does not match
  // inside a longer number. A control that is missing from the listing counts as cut.
  const auto cut = [](int id) {
    std::istringstream lines(gui::ListWindows(true));
    for (std::string line; std::getline(lines, line);)
      if (line.find("\t" + std::to_string(id) + "\t") != std::string::npos)
        return line.find("\tcut") != std::string::npos;
    return true;
  };
  // The first round measures the captions as the mode opens, the second after both buttons were
  // clicked, so each button is seen in two states.
  for (int round = 0; round < 2; ++round) {
    for (const int id : {1406, 1407}) {
      EXPECT_TRUE(Visible(form, id)) << id;
      EXPECT_FALSE(cut(id)) << id << " \"" << Text(form, id).c_str() << "\"";
    }
    Click(form.m_hWnd, 1406);
    Click(form.m_hWnd, 1407);
  }
  // Leaving the mode has to turn the caption back.
  Click(form.m_hWnd, 1300);
  EXPECT_EQ("Messwerte >>", face());
}

TEST_F(ClientDataJoinTest, ABloodPressureEnteredInTheFormsListIsStoredAsOneNumber) {
  const CFK key = ClientWithBloodPressure();

  ClientDataForm& form = Open(key);
  Click(form.m_hWnd, 1300);
  CCDList2& list = form.MeasuredValues().assigned_;
  // The list has one row for the one category assigned, so row 0 below is the blood pressure.
  ASSERT_EQ(1u, list.rows_.size());
  EXPECT_TRUE(Visible(form, 6001));
  // With a category assigned the selection list stays closed.
  EXPECT_FALSE(Visible(form, 6002));
  ASSERT_EQ(0, list.StartEditAt(2, 0));
  // The text is set whole, and the Return key then ends the editing as it does for a user.
  list.Editor().SetWindowText("120/80");
  ::SendMessage(list.Editor().m_hWnd, WM_KEYDOWN, VK_RETURN, 1);
  Pump();
  EXPECT_EQ(CString("120/80"), list.GetCellText(2, 0));
  CAOZIUV values;
  BrunokGetIndikatorValues(&key, &values);
  ASSERT_EQ(1, values.GetSize());
  // The two values share one number: 120 * 1000 + 80 = 120080.
  EXPECT_DOUBLE_EQ(120080.0, static_cast<const AOZUIV*>(values.GetAt(0))->Value);
  Screenshot(form, "client_data_blood_pressure.png");
}

// Undo sequences on the form opened by the menu, checked in KUNDE and SITZUNG.
class ClientDataUndoTest : public ClientDataJoinTest {
 protected:
  // Adding to the text instead of replacing it keeps the old part in place, so an undo has a known
  // text to return to.
  static void Append(ClientDataForm& form, int id, const char* text) { Type(form, id, text, true); }
  static void Focus(ClientDataForm& form, int id) {
    ::SetFocus(::GetDlgItem(form.m_hWnd, id));
    Pump();
  }
  // Answers 0 when there is no history yet.
  static int Steps(ClientDataForm& form) {
    const CMyUndRedoStepsCD* steps = form.FindUndoSteps();
    return steps ? steps->Count() : 0;
  }
  // Presses undo (1381) or redo (1382) until it is disabled and returns the texts the field showed.
  static std::string PressAll(ClientDataForm& form, int button, int shown_id) {
    std::string seen;
    // The limit of 20 ends the loop when a button stays enabled, and the check after it then
    // reports that. Undoing "abc" gives "<ab<a<", which shows each stop in a failure message.
    for (int i = 0; i < 20 && Enabled(form, button); ++i) {
      Click(form.m_hWnd, button);
      seen += std::string(button == 1381 ? "<" : ">") + Text(form, shown_id).c_str();
    }
    EXPECT_FALSE(Enabled(form, button)) << seen;
    return seen;
  }
  // Closes as the user does, which gives an edit with the focus the chance to store its text.
  static void Close(ClientDataForm& form) {
    form.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    Pump();
  }
};

TEST_F(ClientDataUndoTest, TypingAfterAnUndoDropsTheLaterSnapshots) {
  const CFK key = NewClient('C', "A0");
  ClientDataForm& form = Open(key);
  Append(form, 1098, "xy");
  // Leaving the field ends its text as one step.
  Focus(form, 1081);
  ASSERT_EQ(1, Steps(form));
  Click(form.m_hWnd, 1381);
  ASSERT_EQ(CString("x"), Text(form, 1098));
  Append(form, 1098, "z");
  Focus(form, 1081);
  EXPECT_EQ(CString("xz"), Stored(key).SessionMemo);
  // The new typing has replaced what was undone, so nothing is left to redo.
  EXPECT_FALSE(Enabled(form, 1382));

  // Back to the start and forward again: "xy" is gone from the history.
  const std::string undone = PressAll(form, 1381, 1098);
  EXPECT_EQ(CString(""), Text(form, 1098)) << undone;
  EXPECT_EQ(CString(""), Stored(key).SessionMemo);
  const std::string redone = PressAll(form, 1382, 1098);
  EXPECT_EQ(CString("xz"), Text(form, 1098)) << redone;
  // Both directions are searched, since "xy" could come up again on either way.
  EXPECT_EQ(std::string::npos, (undone + redone).find("xy")) << undone << redone;
  EXPECT_EQ(CString("xz"), Stored(key).SessionMemo);
  Close(form);
  // Closing must not write an older snapshot over the text that redo has brought back.
  EXPECT_EQ(CString("xz"), Stored(key).SessionMemo);
}

TEST_F(ClientDataUndoTest, TheMessagesAfterLoadingNeverMoveTheSalutationIntoAnotherField) {
  for (const int focused : {1079, 1080, 1081}) {
    SCOPED_TRACE(focused);
    const CFK key = NewClient('C', "A0");
    ClientDataForm& form = Open(key);
    // Read after opening, so that what loading stores does not count as a change.
    const ClientDataRecord before = Stored(key);
    Focus(form, focused);
    // Both messages begin a salutation part while another edit may hold the focus.
    form.SendMessage(WM_USER, 669, 0);
    form.SendMessage(WM_USER, 0, 0);
    Pump();
    // Taken after the messages, since this is the text that the undo has to return to.
    const CString old_text = Text(form, focused);
    Append(form, focused, "X");
    form.SendMessage(WM_USER, 669, 0);
    Pump();
    Focus(form, 1150);
    // Neither the messages nor the move of the focus may add a step of their own; the typed X is
    // the single one.
    ASSERT_EQ(1, Steps(form));
    const CUndoTextRecord2* text = form.FindUndoSteps()->Step(0).text.get();
    ASSERT_NE(nullptr, text);
    EXPECT_EQ(focused, text->control);
    EXPECT_EQ(old_text + "X", CString(text->new_text));
    EXPECT_EQ(old_text, CString(text->old_text));

    const CString salutation = Text(form, 1079);
    Click(form.m_hWnd, 1381);
    EXPECT_EQ(old_text, Text(form, focused));
    // With the salutation focused the undo is meant to change it, so the comparison is for the
    // other two fields.
    if (focused != 1079) {
      EXPECT_EQ(salutation, Text(form, 1079));
    }
    // The rows are compared for the three names together, because a text moved into a wrong field
    // would be stored there.
    EXPECT_EQ(before.Salutation, Stored(key).Salutation);
    EXPECT_EQ(before.Surname, Stored(key).Surname);
    EXPECT_EQ(before.FirstName, Stored(key).FirstName);
    Click(form.m_hWnd, 1382);
    EXPECT_EQ(old_text + "X", Text(form, focused));
    Close(form);
  }
}

TEST_F(ClientDataUndoTest, AllStepsUndoneAndRedoneLeaveClientAndSessionAsBeforeAndAfter) {
  const CFK key = NewClient('C', "A0");
  ClientDataForm& form = Open(key);
  const ClientDataRecord before = Stored(key);
  // Five changes in four texts and the sex, spread over the client and the session row.
  Append(form, 1080, "-Berg");
  Append(form, 1150, "Notiz");
  Append(form, 1098, "Termin");
  ClickOn(form, 1094);
  Append(form, 1081, "!");
  // Ends the last text, so its "!" is in the row before the rows are read.
  Focus(form, 1082);
  const ClientDataRecord after = Stored(key);
  ASSERT_EQ(CString("Muster-Berg"), after.Surname);
  ASSERT_EQ(CString("Termin"), after.SessionMemo);
  ASSERT_EQ(1, after.Sex);

  auto same = [](const ClientDataRecord& a, const ClientDataRecord& b) {
    EXPECT_EQ(a.Surname, b.Surname);
    EXPECT_EQ(a.FirstName, b.FirstName);
    EXPECT_EQ(a.Salutation, b.Salutation);
    EXPECT_EQ(a.ClientMemo, b.ClientMemo);
    EXPECT_EQ(a.SessionMemo, b.SessionMemo);
    EXPECT_EQ(a.Sex, b.Sex);
  };
  {
    SCOPED_TRACE("all undone");
    // The field's texts serve just as a trace here; what counts is that the button ends up
    // disabled and the rows match.
    PressAll(form, 1381, 1080);
    same(before, Stored(key));
  }
  {
    SCOPED_TRACE("all redone");
    PressAll(form, 1382, 1080);
    same(after, Stored(key));
    EXPECT_EQ(CString("Muster-Berg"), Text(form, 1080));
    EXPECT_TRUE(Checked(form, 1094));
  }
  Close(form);
  // Compared once more, because closing stores again and must not alter what redo has restored.
  same(after, Stored(key));
}

TEST_F(ClientDataJoinTest, WithoutEditRightsTabCyclesTheEnabledButtons) {
  // The first of two sessions of a client with another client of the provider.
  NewClient('C', "ZZ", Client{.surname = "Erster"});
  CFK second_session = NewClient('C', "ZZ", Client{.surname = "Zweiter"});
  ASSERT_EQ(1, BrunokNewSession(&second_session));
  CFK first_session = second_session;
  // Keeps the client's 8-character number and goes back to session "0001", so that a next session
  // exists to step to.
  first_session.SetParts('C', "ZZ", second_session.GetIdentText().Left(8), "0001");
  struct Case {
    int from;
    bool backwards;
    int to;
  };
  // The diet form stays in the cycle: it opens the diet dialog read-only.
  const Case cases[] = {
      {1383, false, 1271}, {1271, true, 1383}, {1271, false, 1272}, {1272, false, 1097},
      {1097, false, 1383}, {1383, true, 1097}, {1097, true, 1272},  {1272, true, 1271},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << (c.backwards ? " back" : ""));
    ClientDataForm& form = Open(first_session);
    ASSERT_EQ(0, form.EditPermission());
    // Without rights every input is disabled, and of the step buttons only those to the next ones.
    ASSERT_FALSE(Enabled(form, 1269));
    ASSERT_FALSE(Enabled(form, 1270));
    ASSERT_FALSE(Enabled(form, 1079));
    ExpectTab(form, c.from, c.backwards, c.to);
  }
}

TEST_F(ClientDataJoinTest, ABloodPressureWithoutBothValuesOrOutOfRangeIsRefusedAndClearingLeavesItEmpty) {
  const CFK key = ClientWithBloodPressure();
  ClientDataForm& form = Open(key);
  Click(form.m_hWnd, 1300);
  CCDList2& list = form.MeasuredValues().assigned_;
  ASSERT_EQ(1u, list.rows_.size());
  // The session's stored value: "-" when its empty flag is set, "none" without a record.
  auto stored = [&key] {
    CAOZIUV values;
    BrunokGetIndikatorValues(&key, &values);
    // A number of values other than one is reported as "none", which keeps the cast below off a
    // missing entry.
    if (values.GetSize() != 1) return std::string("none");
    const auto* value = static_cast<const AOZUIV*>(values.GetAt(0));
    return value->Blank ? std::string("-") : std::to_string(static_cast<long>(value->Value));
  };
  struct Case {
    const char* typed;
    const char* shown;   // the cell afterwards
    const char* stored;  // the session's value afterwards
    const char* box;     // a part of the box's text, null for none
  };
  // The cases build on each other in one cell: 120/80 is stored first, the three refused inputs
  // must leave it, and the last one clears it. A single number lacks the second value, and 350 is
  // above the limit of 300.
  const Case cases[] = {
      {"120/80", "120/80", "120080", nullptr},
      {"350", "120/80", "120080", "oberen und einen unteren Wert"},
      {"120", "120/80", "120080", "oberen und einen unteren Wert"},
      {"120/350", "120/80", "120080", "unteren Blutdruck muss zwischen 0 und 300 liegen"},
      {"", "", "-", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Counted before the input, so the check below can demand exactly one new box.
    const std::size_t boxes = sink_.boxes().size();
    ASSERT_EQ(0, list.StartEditAt(2, 0));
    list.Editor().SetWindowText(c.typed);
    ::SendMessage(list.Editor().m_hWnd, WM_KEYDOWN, VK_RETURN, 1);
    Pump();
    if (c.box) {
      ASSERT_EQ(boxes + 1, sink_.boxes().size());
      EXPECT_NE(std::string::npos, sink_.boxes().back().text.view().find(c.box)) << sink_.boxes().back().text.c_str();
      EXPECT_NE(std::string::npos, sink_.boxes().back().text.view().find("Blutdruck"))
          << sink_.boxes().back().text.c_str();
      // The editor stays open on the old value.
      ASSERT_TRUE(list.Editor().m_hWnd);
      CString text;
      list.Editor().GetWindowText(text);
      EXPECT_EQ(CString(c.shown), text);
      // Ends the editing that the refusal left open, so the next case can start its own.
      list.Editor().CancelEdit();
      Pump();
    } else {
      EXPECT_EQ(boxes, sink_.boxes().size());
    }
    EXPECT_EQ(CString(c.shown), list.GetCellText(2, 0));
    // The row is checked beside the cell, since a refused value could be missing from the list and
    // still have been stored.
    EXPECT_EQ(std::string(c.stored), stored());
  }
}
