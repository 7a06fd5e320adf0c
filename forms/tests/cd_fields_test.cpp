// The client data form's field handlers on real controls in an offscreen window, writing a real client
// and session: each write reaches KUNDE or SITZUNG with only its own field, whatever else the working
// copy holds.

#include "clients/cd_fields.h"

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "brunok/clients.h"
#include "clients_support.h"
#include "framework/time.h"
#include "fuzzyset/fuzzyset.h"
#include "gui_controls/button.h"
#include "gui_controls/combo_box.h"
#include "gui_controls/control_messages.h"
#include "gui_controls/date_time.h"
#include "gui_controls/edit.h"
#include "gui_display/application.h"
#include "tamsil/tamsil.h"
#include "undo/client_data_steps.h"
#include "zentor/zentor.h"

namespace {

// Ids of the edit fields. The tests address controls by these numbers, and the constructor of
// FieldForm creates one real edit control for each.
constexpr int kEdits[] = {1079, 1080, 1081, 1082, 1083, 1084, 1085, 1086, 1087, 1088, 1089,
                          1090, 1091, 1092, 1096, 1098, 1099, 1104, 1121, 1131, 1147, 1150,
                          1155, 1304, 1305, 1306, 1377, 1378, 1388, 1389, 1393, 1394};
// Four groups in one list: sex 1093 to 1095, level 1101 to 1103, operator 4219 to 4226 and curve
// form 4227 to 4232.
constexpr int kRadios[] = {1093, 1094, 1095, 1101, 1102, 1103, 4219, 4220, 4221, 4222,
                           4223, 4224, 4225, 4226, 4227, 4228, 4229, 4230, 4231, 4232};

// Takes day, month and year in that order: Date(10, 1, 2024) is 10 January 2024. A test that
// compares a time of day sets the hour itself.
SYSTEMTIME Date(int day, int month, int year) {
  SYSTEMTIME date;
  date.wDay = static_cast<WORD>(day);
  date.wMonth = static_cast<WORD>(month);
  date.wYear = static_cast<WORD>(year);
  return date;
}

// The client data form as far as the handlers see it: the controls they use, in a window of its own.
class FieldForm : public CCDDlg, public ClientDataFieldHost {
 public:
  // Creates the frame and then its children, stacked so that controls of one kind do not cover
  // each other. It uses EXPECT because the fatal assertions return from the function, which a
  // constructor cannot do with them.
  FieldForm() {
    EXPECT_TRUE(frame_.CreateEx(0, "", "Klientendaten", WS_POPUP | WS_VISIBLE, RECT{0, 0, 900, 500}, nullptr, 0));
    int y = 0;
    for (int id : kEdits) {
      auto& edit = edits_[id];
      // These three hold texts with line breaks: the two memos and the display of the body-mass
      // index.
      const DWORD multi = id == 1098 || id == 1150 || id == 1092 ? ES_MULTILINE : 0;
      EXPECT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | multi, RECT{0, y, 200, y + 14}, &frame_, id));
      y += 15;
    }
    y = 0;
    for (int id : kRadios) {
      EXPECT_TRUE(
          radios_[id].Create("", WS_CHILD | WS_VISIBLE | BS_RADIOBUTTON, RECT{220, y, 300, y + 14}, &frame_, id));
      y += 15;
    }
    // The height of 100 includes the list that drops down, as usual for a combo box.
    for (int id : {1301, 1307})
      EXPECT_TRUE(
          combos_[id].Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, RECT{320, id - 1301, 500, id - 1201}, &frame_, id));
    // 1385 is the picker for the birthday and 1386 the one for the session date.
    for (int id : {1385, 1386})
      EXPECT_TRUE(pickers_[id].Create(WS_CHILD | WS_VISIBLE | DTS_SHORTDATEFORMAT,
                                      RECT{520, (id - 1385) * 30, 700, (id - 1385) * 30 + 24}, &frame_, id));
  }

  // CCDDlg
  gui::ControlLayer& Controls() const override { return controls_; }
  void FocusControl(int id) override { focused = id; }
  ClientDataRecord& Record() override { return record; }
  CFK ClientKey() const override { return key; }
  bool HasWindow() const override { return true; }
  void ShowUndoInfo(const CString&) override {}
  void SetDateValue(int, int, LONG) override {}
  void SetGender(int, const char*) override {}
  void SetChoice(const int*, int, int) override {}

  // ClientDataFieldHost
  CCDDlg& Form() override { return *this; }
  void RepaintControl(int id) override { repainted.push_back(id); }
  void SetSexIcon(LONG sex) override { icon = sex; }
  void SetComboText(int id, const char* text) override { combos_[id].SetWindowText(text); }
  void SetPickerFocusColour(int id, bool focus) override { colour[id] = focus; }
  bool MayEdit() const override { return may_edit; }
  void Warn(const char* text) override { warnings.emplace_back(text); }
  SYSTEMTIME Today() const override { return today; }
  // The distance depends on the level, 12 for level 2, so a test can tell from the stored number
  // which level was asked for.
  SHORT HammingDistance(int level) const override { return static_cast<SHORT>(10 + level); }
  void SetWeekRange(bool on) override { range = on; }
  void RefreshDietText() override { ++diet_refreshes; }
  void SwitchLayout(bool catering_group) override { layouts.push_back(catering_group); }
  void RenewListSelection() override {}
  bool ProtocolChoiceRunning() const override { return false; }
  bool CateringGroupMode() const override { return false; }

  // Reads the text from the real control, so it shows what a handler put on the screen and not
  // what is in the working copy.
  CString ControlText(int id) const { return controls_.Text(id); }
  CEdit& Edit(int id) { return edits_[id]; }
  CComboBox& Combo(int id) { return combos_[id]; }

  CFK key;
  ClientDataRecord record;
  bool may_edit = true;
  SYSTEMTIME today = Date(1, 6, 2024);
  std::vector<std::string> warnings;
  // Keyed by control id. An id that was never noted reads as false, so a test that expects false
  // does not prove that the handler made the call.
  std::map<int, bool> hidden, dropped, colour;
  std::vector<int> repainted;
  std::vector<bool> layouts;
  // Starts at -1, a value none of the sex radios stands for, so that a missing call shows.
  LONG icon = -1;
  int diet_refreshes = 0;
  int focused = 0;
  bool range = false;

 private:
  // The frame's real controls; what is shown and dropped down is noted instead.
  class NotingControls : public gui::WindowControls {
   public:
    explicit NotingControls(FieldForm& form) : gui::WindowControls(form.frame_), form_(form) {}
    void Show(int id, bool show) override { form_.hidden[id] = !show; }
    void ShowDropDown(int id, bool show) override { form_.dropped[id] = show; }

   private:
    FieldForm& form_;
  };

  // Declared before the controls: controls_ is constructed with this frame, and the child controls
  // are destroyed before their parent.
  CWnd frame_;
  // Mutable because Controls() is const in the interface but hands out a layer that changes the
  // controls.
  mutable NotingControls controls_{*this};
  std::map<int, CEdit> edits_;
  std::map<int, CButton> radios_;
  std::map<int, CComboBox> combos_;
  std::map<int, CDateTimeCtrl> pickers_;
};

// Every field the client and session writes carry, by name.
using Member = std::variant<CString ClientDataRecord::*, LONG ClientDataRecord::*, SHORT ClientDataRecord::*,
                            double ClientDataRecord::*>;
// Makes the name and the member pointer from one word, so the two cannot get out of step.
#define FIELD(name) \
  { #name, &ClientDataRecord::name }
// Decoy and Differences both run over this list. A field missing here is neither altered nor
// compared, so a stray write to it would go unnoticed; a new stored field belongs here too.
const std::vector<std::pair<std::string, Member>> kStoredFields = {FIELD(Salutation),
                                                                   FIELD(Surname),
                                                                   FIELD(FirstName),
                                                                   FIELD(Street),
                                                                   FIELD(Postcode),
                                                                   FIELD(Town),
                                                                   FIELD(Telephone),
                                                                   FIELD(Mobile),
                                                                   FIELD(Fax),
                                                                   FIELD(EMail),
                                                                   FIELD(Occupation),
                                                                   FIELD(InsuranceNumber),
                                                                   FIELD(Insurer),
                                                                   FIELD(Birthday),
                                                                   FIELD(ClientMemo),
                                                                   FIELD(Sex),
                                                                   FIELD(SessionSex),
                                                                   FIELD(SessionDate),
                                                                   FIELD(AgeMonths),
                                                                   FIELD(Height),
                                                                   FIELD(Weight),
                                                                   FIELD(BodyFat),
                                                                   FIELD(PlanningDays),
                                                                   FIELD(Persons),
                                                                   FIELD(OptimisationStrength),
                                                                   FIELD(HammingDistance),
                                                                   FIELD(SessionMemo),
                                                                   FIELD(PlanName),
                                                                   FIELD(FirstWeek),
                                                                   FIELD(LastWeek),
                                                                   FIELD(WeekMode),
                                                                   FIELD(OperatorKind),
                                                                   FIELD(CurveForm),
                                                                   FIELD(LP),
                                                                   FIELD(SW3),
                                                                   FIELD(InitialSlope),
                                                                   FIELD(EndSlope)};
#undef FIELD

// Turns a field of whatever type into text, so that values can be compared and printed alike.
// Numbers with decimals get six places: 1.75 becomes "1.750000", and smaller differences are not
// seen.
std::string Show(const ClientDataRecord& record, const Member& member) {
  return std::visit(
      [&](auto pointer) -> std::string {
        const auto& value = record.*pointer;
        // The branch is chosen at compile time, since neither return would compile for the other
        // kinds of field. The decay strips the const and the reference that would keep the
        // comparison from matching.
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, CString>)
          return value.c_str();
        else
          return std::to_string(value);
      },
      member);
}

std::string Value(const ClientDataRecord& record, const std::string& field) {
  for (const auto& [name, member] : kStoredFields)
    if (name == field) return Show(record, member);
  // A misspelt field name gives a text that matches no expected value, so the case fails with a
  // readable message.
  return "no such field";
}

// The names of the fields whose values differ.
std::set<std::string> Differences(const ClientDataRecord& a, const ClientDataRecord& b) {
  // Compares the fields as text and collects names, so a failed expectation lists the fields that
  // were written by mistake.
  std::set<std::string> names;
  for (const auto& [name, member] : kStoredFields)
    if (Show(a, member) != Show(b, member)) names.insert(name);
  return names;
}

// Changes every stored field of the working copy but the named ones, without their flags: a handler that
// sets a wrong flag writes one of these.
void Decoy(ClientDataRecord& record, const std::set<std::string>& keep) {
  for (const auto& [name, member] : kStoredFields) {
    // The kept fields are the ones a handler is meant to write. The others end up recognisably
    // different, "Meier" as "Meier~" and 360 as 361, and reach the table if a handler marks the
    // wrong field.
    if (keep.count(name)) continue;
    std::visit(
        [&](auto pointer) {
          auto& value = record.*pointer;
          if constexpr (std::is_same_v<std::decay_t<decltype(value)>, CString>)
            value += "~";
          else
            value += 1;
        },
        member);
  }
}

// A field's text and what its table then holds.
struct FieldCase {
  int id;
  const char* typed;
  const char* field;
  // In the form that Show gives, not as typed: "1,75" typed as a height is expected as "1.750000".
  const char* stored;
};

class ClientDataFieldsTest : public clients_test::ClientTest {
 protected:
  // Tests that loop over cases call this again for a fresh client, while form_ and fields_ stay
  // the same objects. That is why the working copy, the radios, the warnings and the undo steps
  // are all set back here.
  void SetUp() override {
    ClientTest::SetUp();
    gui::EnsureApplication();
    client_ = clients_test::Key('C', "01", "00000001");
    AddClient(client_, "Meier", "Eva", "Frau Dr.");
    AddSession(client_, "0001", "Erster Termin");
    form_.key = clients_test::Key('C', "01", "00000001", "0001");
    // Reads the new records first, so that the changes below go on top of complete values.
    stored_ = Stored();
    stored_.Height = 1.6;
    stored_.Weight = 60;
    stored_.BodyFat = 20;
    stored_.AgeMonths = 360;
    stored_.Birthday = ZentorGetJulianDate(1, 1, 1990, 0);
    stored_.SessionDate = static_cast<LONG>(CTime(2024, 1, 10, 9, 0, 0).GetTime());
    stored_.SetIntFieldsA(1);
    stored_.SetIntFieldsB(1);
    ASSERT_EQ(1, BrunokClientPutData(&form_.key, &stored_, 3));
    // Read again after the write, so that the baseline holds the values as the tables return them.
    // Written() and the working copy both start from this.
    stored_ = Stored();
    form_.record = stored_;
    // The controls have to agree with the record before a test starts, since handlers compare the
    // new input with what was there. The picker for the session gets the same 10 January 2024, 9
    // o'clock, as SessionDate.
    fields_.SetBirthdayPicker(stored_.Birthday);
    SYSTEMTIME session = Date(10, 1, 2024);
    session.wHour = 9;
    form_.Controls().SetPickerTime(1386, session);
    // The first choice of each group as the test sees it. Later tests take these four radios as
    // the old choice and click them again to show that nothing happens.
    fields_.SetSelectedRadio(ClientDataFields::kSexGroup, 1093);
    fields_.SetSelectedRadio(ClientDataFields::kLevelGroup, 1101);
    fields_.SetSelectedRadio(ClientDataFields::kOperatorGroup, 4223);
    fields_.SetSelectedRadio(ClientDataFields::kCurveGroup, 4227);
    form_.Controls().SetText(1079, stored_.Salutation);
    form_.Controls().SetText(1080, stored_.Surname);
    form_.Controls().SetText(1081, stored_.FirstName);
    // Drops whatever the preparation itself may have caused, so that tests can count warnings and
    // steps from zero.
    form_.warnings.clear();
    form_.DeleteUndoStack(false);
  }
  void TearDown() override {
    // The setting is written to the ini files and would otherwise still be on for the next test.
    SetAllowOperator(0);
    ClientTest::TearDown();
  }
  // Reads with the form's current key. A test that moves the form to another client or plan must
  // also renew stored_, or Written() compares two different records.
  ClientDataRecord Stored() const {
    ClientDataRecord record;
    EXPECT_EQ(1, BrunokClientGetData(&form_.key, &record));
    return record;
  }
  // The user enters the field and leaves it with the text in it.
  void Type(int id, const char* text) {
    // The frame is a plain window that passes nothing on to fields_, so the handlers are called by
    // hand, in the order in which a user causes the notifications.
    fields_.OnEditSetFocus(id);
    form_.Controls().SetText(id, text);
    fields_.OnEditChange(id);
    fields_.OnEditKillFocus(id);
  }
  // Writes the setting, reads the ini files again so that it takes effect, and checks the result.
  // The operator and curve radios do nothing while it is off.
  static void SetAllowOperator(LONG on) {
    KTWriteAllowLPOperator(on);
    KTReadIniFiles();
    ASSERT_EQ(on, KTGetAllowLPOperator());
  }
  // The fields the database holds changed since the set-up.
  std::set<std::string> Written() const { return Differences(stored_, Stored()); }
  // Each case on a fresh client whose working copy differs in every other field.
  template <std::size_t N>
  void ExpectWrites(const FieldCase (&cases)[N], bool typed) {
    for (const FieldCase& c : cases) {
      SCOPED_TRACE(std::to_string(c.id) + " \"" + c.typed + "\"");
      SetUp();
      // The altered fields carry no flags. If the handler writes just its own field, they stay out
      // of the table and Differences names that field alone.
      Decoy(form_.record, {c.field});
      fields_.OnEditSetFocus(c.id);
      form_.Controls().SetText(c.id, c.typed);
      // Without this call the guard never sees the text, and what is left to test is how leaving
      // the field reads it.
      if (typed) fields_.OnEditChange(c.id);
      fields_.OnEditKillFocus(c.id);
      const ClientDataRecord now = Stored();
      EXPECT_EQ(Differences(stored_, now), std::set<std::string>{c.field});
      EXPECT_EQ(Value(now, c.field), c.stored);
      EXPECT_TRUE(form_.warnings.empty());
      // Pairs with the SetUp at the top of the loop. The framework still runs its own SetUp before
      // the first case and its own TearDown after the last, so both must bear being repeated.
      TearDown();
    }
  }

  CFK client_;
  ClientDataRecord stored_;
  FieldForm form_;
  // Declared after form_, which it works on, so it is constructed later and destroyed earlier.
  ClientDataFields fields_{form_};
};

TEST_F(ClientDataFieldsTest, EachTextFieldWritesOnlyItsOwnFieldWhenItsTextChanged) {
  // Two texts are stored differently from how they were typed: the underscore in a first name
  // becomes a blank, and the broken bar in a mail address becomes an underscore.
  const FieldCase cases[] = {
      {1079, "Herr", "Salutation", "Herr"},
      {1080, "Schulze", "Surname", "Schulze"},
      {1081, "Eva_Maria", "FirstName", "Eva Maria"},
      {1082, "Hauptstr. 1", "Street", "Hauptstr. 1"},
      {1083, "12345", "Postcode", "12345"},
      {1084, "Kiel", "Town", "Kiel"},
      {1085, "0431 1", "Telephone", "0431 1"},
      {1389, "0170 2", "Mobile", "0170 2"},
      {1393, "0431 3", "Fax", "0431 3"},
      {1131, "eva\xA6meier@example.org", "EMail", "eva_meier@example.org"},
      {1086, "Lehrerin", "Occupation", "Lehrerin"},
      {1087, "A123", "InsuranceNumber", "A123"},
      {1088, "Kasse", "Insurer", "Kasse"},
      {1150, "Zeile 1\r\nZeile 2", "ClientMemo", "Zeile 1\r\nZeile 2"},
      {1098, "Notiz", "SessionMemo", "Notiz"},
      {1304, "12", "FirstWeek", "12"},
      {1306, "14", "LastWeek", "14"},
  };
  ExpectWrites(cases, true);
}

TEST_F(ClientDataFieldsTest, LeavingAFieldWithItsStoredTextWritesNothing) {
  // The names typed below are the ones SetUp stored. The other fields differ from the table, so a
  // write that should not happen would show in them.
  Decoy(form_.record, {"Surname", "FirstName"});
  form_.record.Surname = stored_.Surname;
  Type(1080, "Meier");
  Type(1081, "Eva");
  EXPECT_TRUE(Written().empty());
}

TEST_F(ClientDataFieldsTest, TheNameFieldOfAPlanKeyWritesThePlanName) {
  // With a key of type 'F' the field 1080 stands for the name of the plan, not for a surname. The
  // plan starts out as "Alt".
  const CFK group = clients_test::Key('F', "01", "00000002");
  AddClient(group, "Kantine");
  AddSession(group, "0001", "Woche", "Alt");
  form_.key = clients_test::Key('F', "01", "00000002", "0001");
  // The form now points to another record, so the baseline has to be read anew before Written()
  // can be used.
  stored_ = Stored();
  form_.record = stored_;
  Type(1080, "Wochenplan");
  EXPECT_EQ(Written(), std::set<std::string>{"PlanName"});
  EXPECT_EQ(Stored().PlanName, "Wochenplan");
}

TEST_F(ClientDataFieldsTest, NumbersAreReadAndWrittenWithTheirOwnFlag) {
  // Ages are typed in years and stored in months, 45 as 540. Empty and 0 count as one year, 12
  // months. 99999 is held at 32760, which is 2730 years and the largest multiple of 12 that fits a
  // signed 16-bit number. Comma and point both work as decimal sign, but "1,7.5" yields only 1.
  const FieldCase cases[] = {
      {1089, "", "AgeMonths", "12"},         {1089, "0", "AgeMonths", "12"},
      {1089, "45", "AgeMonths", "540"},      {1089, "99999", "AgeMonths", "32760"},
      {1090, "1,75", "Height", "1.750000"},  {1090, "1.75", "Height", "1.750000"},
      {1090, "1,7.5", "Height", "1.000000"}, {1091, "72,5", "Weight", "72.500000"},
      {1147, "abc", "BodyFat", "0.000000"},  {1104, "14", "PlanningDays", "14"},
      {1121, "12a", "Persons", "12"},        {1377, "2,5", "LP", "2.500000"},
      {1378, "3", "SW3", "3.000000"},        {1388, "0,25", "InitialSlope", "0.250000"},
      {1394, "1,5", "EndSlope", "1.500000"},
  };
  // Pasted past the guard, which would refuse some of these texts.
  ExpectWrites(cases, false);
}

TEST_F(ClientDataFieldsTest, HeightAndWeightAreShownAgainWithTheBmi) {
  // The point is replaced by a comma when the field is left. The index is weight by height
  // squared: 72.5 / (1.75 * 1.75) = 23.67, shown as 23,7.
  Type(1090, "1.75");
  Type(1091, "72,5");
  EXPECT_EQ(form_.ControlText(1090), "1,75");
  EXPECT_EQ(form_.ControlText(1091), "72,5");
  EXPECT_EQ(form_.ControlText(1092), "BMI:\r\n23,7 kg/qm");
}

// A height typed in centimetres, which the guard cuts to one digit of metres, and a height too small for
// a body-mass index are said, and the stored height stays; an empty height shows no index of 0.
TEST_F(ClientDataFieldsTest, AHeightInCentimetresOrWithoutAnIndexIsSaidAndNotStored) {
  Type(1090, "1.75");
  Type(1091, "70");
  struct Case {
    const char* typed;
    bool said;
    const char* shown;
    const char* bmi;
  };
  // The cases build on each other. The two refused heights leave 1,75 in place, so the index stays
  // 70 / 3.0625 = 22,9. The empty height leaves just the label, and 1,8 then gives 70 / 3.24 =
  // 21,6.
  const Case cases[] = {
      {"999", true, "1,75", "BMI:\r\n22,9 kg/qm"},
      {"0,05", true, "1,75", "BMI:\r\n22,9 kg/qm"},
      {"", false, "", "BMI:\r\n"},
      {"1,8", false, "1,8", "BMI:\r\n21,6 kg/qm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    form_.warnings.clear();
    // Key by key, as a person types.
    fields_.OnEditSetFocus(1090);
    std::string text;
    form_.Controls().SetText(1090, "");
    fields_.OnEditChange(1090);
    for (const char* p = c.typed; *p; ++p) {
      // Each key is added to what the control holds now, not to what was typed so far, so a
      // character the guard took out stays out.
      text = std::string(form_.ControlText(1090).c_str()) + *p;
      form_.Controls().SetText(1090, text.c_str());
      // Setting the text does not put the caret where typing would, so it is moved behind the last
      // character.
      form_.Edit(1090).SetSel(static_cast<int>(text.size()), static_cast<int>(text.size()));
      fields_.OnEditChange(1090);
    }
    fields_.OnEditKillFocus(1090);
    EXPECT_EQ(form_.warnings.size(), c.said ? 1u : 0u);
    EXPECT_EQ(form_.ControlText(1090), c.shown);
    EXPECT_EQ(form_.ControlText(1092), c.bmi);
  }
}

TEST_F(ClientDataFieldsTest, TheAgeRefreshesTheDietTextAndAnUnchangedNumberWritesNothing) {
  // 30 years are the 360 months already stored, and 60 is the stored weight. The diet text is
  // refreshed once, for the age, even though the age did not change.
  Type(1089, "30");
  Type(1091, "60");
  EXPECT_TRUE(Written().empty());
  EXPECT_EQ(form_.diet_refreshes, 1);
}

TEST_F(ClientDataFieldsTest, TheGuardCorrectsWhatItsFieldCannotHold) {
  struct Case {
    int id;
    const char* before;
    const char* typed;
    const char* kept;
  };
  // The guard does not simply go back to the text before. In 1304 "123" is cut to "12", although
  // "1" was there, whereas "1072" in 1091 ends as the earlier "72". A second comma is dropped as
  // well.
  const Case cases[] = {
      {1089, "4", "4a", "4"},        {1089, "123", "1234", "123"}, {1304, "1", "123", "12"},
      {1090, "1,7", "1,755", "1,7"}, {1091, "72", "1072", "72"},   {1121, "12", "12x", "12"},
      {1090, "1,7", "1,7,", "1,7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    form_.Controls().SetText(c.id, c.before);
    fields_.OnEditSetFocus(c.id);
    form_.Controls().SetText(c.id, c.typed);
    form_.Edit(c.id).SetSel(static_cast<int>(std::strlen(c.typed)), static_cast<int>(std::strlen(c.typed)));
    fields_.OnEditChange(c.id);
    EXPECT_EQ(form_.ControlText(c.id), c.kept);
    // The mark for the guard's own rewriting must be down again, or the next input of the user
    // would be taken for one.
    EXPECT_EQ(form_.guard_rewrite_, 0);
    fields_.OnEditKillFocus(c.id);
  }
}

TEST_F(ClientDataFieldsTest, TheSalutationFollowsTheSex) {
  struct Case {
    const char* text;
    bool male;
    const char* swapped;
  };
  // Just the word "Frau" or "Herr" is exchanged; titles and the rest of the text stay. A single
  // blank becomes the bare word, but an empty salutation stays empty, and a text with neither word
  // is left alone.
  const Case cases[] = {
      {"Frau Dr.", true, "Herr Dr."},
      {"Frau", true, "Herr"},
      {" ", true, "Herr"},
      {"", true, ""},
      {"Dr. Weber", true, "Dr. Weber"},
      {"Herr Prof.", false, "Frau Prof."},
      {"Sehr geehrte Frau", true, "Sehr geehrte Herr"},
  };
  for (const Case& c : cases) EXPECT_EQ(SwapSalutation(c.text, c.male), c.swapped) << c.text;
}

TEST_F(ClientDataFieldsTest, ChoosingMaleWritesBothSexesAndTheSwappedSalutation) {
  // These three fields are meant to change together: the sex is kept with the client and with the
  // session, and the salutation follows it.
  Decoy(form_.record, {"Sex", "SessionSex", "Salutation"});
  form_.Controls().SetText(1079, "Frau Dr.");
  fields_.OnRadioClicked(1094);
  const ClientDataRecord now = Stored();
  EXPECT_EQ(Differences(stored_, now), (std::set<std::string>{"Salutation", "Sex", "SessionSex"}));
  EXPECT_EQ(now.Salutation, "Herr Dr.");
  EXPECT_EQ(now.Sex, 1);
  EXPECT_EQ(now.SessionSex, 1);
  EXPECT_EQ(form_.ControlText(1079), "Herr Dr.");
  EXPECT_EQ(form_.icon, 1);
  EXPECT_EQ(form_.layouts, std::vector<bool>{false});
  // Setting the salutation from the program raises this flag, and it must be down again
  // afterwards, or later edits would not be recorded for undo.
  EXPECT_EQ(form_.filling_, 0);
  ASSERT_NE(form_.FindUndoSteps(), nullptr);
  // One click is one step, although it wrote three fields.
  EXPECT_EQ(form_.FindUndoSteps()->Count(), 1);
}

TEST_F(ClientDataFieldsTest, TheSelectedRadioAgainWritesAndRecordsNothing) {
  // Needed here, because with the setting off the operator and curve radios would do nothing
  // anyway and the test would prove little.
  SetAllowOperator(1);
  // The radios that SetUp selected, one from each group. No field is kept from the decoy, so any
  // write at all shows.
  for (int id : {1093, 1101, 4223, 4227}) {
    SCOPED_TRACE(id);
    Decoy(form_.record, {});
    fields_.OnRadioClicked(id);
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(form_.FindUndoSteps(), nullptr);
    form_.record = stored_;
  }
}

TEST_F(ClientDataFieldsTest, TheLevelStoresItsHammingDistance) {
  // 1103 is the third radio of its group and so level 2, for which the form answers a distance of
  // 10 + 2 = 12. Both numbers are stored and the distance is shown in 1155.
  fields_.OnRadioClicked(1103);
  EXPECT_EQ(Written(), (std::set<std::string>{"HammingDistance", "OptimisationStrength"}));
  EXPECT_EQ(Stored().OptimisationStrength, 2);
  EXPECT_EQ(Stored().HammingDistance, 12);
  EXPECT_EQ(form_.ControlText(1155), "12");
  EXPECT_EQ(form_.filling_, 0);
}

TEST_F(ClientDataFieldsTest, OperatorAndCurveRadiosDoNothingWhileTheSettingIsOff) {
  // One radio from the operator group and one from the curve group. The remembered selection must
  // stay as well, or a later click would start from a choice that was never stored.
  for (int id : {4221, 4231}) fields_.OnRadioClicked(id);
  EXPECT_TRUE(Written().empty());
  EXPECT_EQ(fields_.SelectedRadio(ClientDataFields::kOperatorGroup), 4223);
}

TEST_F(ClientDataFieldsTest, AnOperatorChoiceReachesTheFuzzySetGlobals) {
  SetAllowOperator(1);
  struct Case {
    int id;
    SHORT operator_kind, curve;
  };
  // The cases run on one client and each keeps what the one before set. Operator 6 from 4225 is
  // still there when 4231 sets curve 4, and curve 2 from 4229 when 4226 sets the operator to 0.
  const Case cases[] = {{4221, 5, 0}, {4225, 6, 0}, {4231, 6, 4}, {4229, 6, 2}, {4226, 0, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    fields_.OnRadioClicked(c.id);
    EXPECT_TRUE(form_.Controls().IsChecked(c.id));
    EXPECT_EQ(Stored().OperatorKind, c.operator_kind);
    EXPECT_EQ(Stored().CurveForm, c.curve);
    // The variables start at -1, which no case expects, so the check fails if the call leaves them
    // unfilled.
    short operator_kind = -1, curve = -1;
    float sw3 = 0, p1 = 0, p2 = 0;
    FUZZYSET_GetGlobals(&operator_kind, &sw3, &curve, &p1, &p2);
    EXPECT_EQ(operator_kind, c.operator_kind);
    EXPECT_EQ(curve, c.curve);
    EXPECT_FLOAT_EQ(sw3, static_cast<float>(stored_.SW3));
    EXPECT_EQ(form_.filling_, 0);
  }
  // After the last case 4226 is the chosen operator, so the other seven radios of its group must
  // be off.
  for (int id : {4219, 4220, 4221, 4222, 4223, 4224, 4225}) EXPECT_FALSE(form_.Controls().IsChecked(id)) << id;
}

TEST_F(ClientDataFieldsTest, TheBirthdayGivesTheAgeOnTheDayItWasSeen) {
  struct Case {
    SYSTEMTIME today;
    int years;
  };
  // The birthday is 15 March 1980. The day before it in 2020 gives 39, the day itself 40. The
  // other two dates check month and day together: 16 February has the later day but is still too
  // early, 1 April has the earlier day but is past it.
  const Case cases[] = {
      {Date(14, 3, 2020), 39}, {Date(15, 3, 2020), 40}, {Date(16, 2, 2020), 39}, {Date(1, 4, 2020), 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.years);
    SetUp();
    form_.today = c.today;
    fields_.OnPickerSetFocus(1385);
    form_.Controls().SetPickerTime(1385, Date(15, 3, 1980));
    fields_.OnPickerKillFocus(1385);
    const ClientDataRecord now = Stored();
    EXPECT_EQ(Differences(stored_, now), (std::set<std::string>{"AgeMonths", "Birthday"}));
    EXPECT_EQ(now.Birthday, ZentorGetJulianDate(15, 3, 1980, 0));
    // The age is stored in whole years times 12, so 39 gives 468 and 40 gives 480, with no months
    // in between.
    EXPECT_EQ(now.AgeMonths, c.years * 12);
    EXPECT_EQ(form_.ControlText(1089), std::to_string(c.years).c_str());
    TearDown();
  }
}

TEST_F(ClientDataFieldsTest, ABirthdayAfterTodayIsRefusedAndTheStoredOneKept) {
  form_.today = Date(15, 3, 2020);
  fields_.OnPickerSetFocus(1385);
  // One day after the form's today, the nearest date that has to be refused.
  form_.Controls().SetPickerTime(1385, Date(16, 3, 2020));
  fields_.OnPickerChange(1385);
  EXPECT_TRUE(Written().empty());
  ASSERT_EQ(form_.warnings.size(), 1u);
  SYSTEMTIME shown;
  ASSERT_TRUE(form_.Controls().PickerTime(1385, &shown));
  // The picker must go back too: it would otherwise show a birthday that the table does not hold.
  EXPECT_EQ(ZentorMakeJulianDateFromSysDate(&shown, 0), stored_.Birthday);
}

TEST_F(ClientDataFieldsTest, LeavingADroppedDownPickerWritesNothing) {
  fields_.OnPickerSetFocus(1386);
  // While the calendar is dropped down, losing the focus does not count as leaving the field, and
  // the half-chosen date is not written. Once it has closed, the next loss of focus writes the
  // date.
  fields_.OnPickerDropDown(1386, true);
  SYSTEMTIME date = Date(2, 5, 2024);
  date.wHour = 10;
  form_.Controls().SetPickerTime(1386, date);
  fields_.OnPickerKillFocus(1386);
  EXPECT_TRUE(Written().empty());
  fields_.OnPickerDropDown(1386, false);
  fields_.OnPickerKillFocus(1386);
  EXPECT_EQ(Written(), std::set<std::string>{"SessionDate"});
  EXPECT_EQ(Stored().SessionDate, CTime(2024, 5, 2, 10, 0, 0).GetTime());
}

TEST_F(ClientDataFieldsTest, AFailedWriteIsReportedAndTheStoredValueShownAgain) {
  // Another user deleted the client meanwhile.
  ASSERT_EQ(1, BrunokDeleteClient(&client_, 0, 0, nullptr));
  Type(1091, "80");
  ASSERT_EQ(form_.warnings.size(), 1u);
  EXPECT_EQ(form_.record.Weight, stored_.Weight);
  // The flag has to be cleared along with the value, or the next write of another field would
  // carry the weight with it.
  EXPECT_EQ(form_.record.WeightChanged, 0);
  EXPECT_EQ(form_.ControlText(1091), "60");
}

TEST_F(ClientDataFieldsTest, TheWeekModeShowsOrHidesTheSecondWeek) {
  CComboBox& combo = form_.Combo(1307);
  // The position in the list is the stored mode: the first text gives 0, the second 1.
  combo.AddString(T(15002078));
  combo.AddString(T(15002178));
  fields_.OnComboSetFocus(1307);
  combo.SetCurSel(1);
  fields_.OnComboSelect(1307);
  EXPECT_EQ(Written(), std::set<std::string>{"WeekMode"});
  EXPECT_EQ(Stored().WeekMode, 1);
  EXPECT_TRUE(form_.hidden[1306]);
  EXPECT_FALSE(form_.range);
  // The combo box lets the user type into it. OnComboEdit puts back the text of the selected item,
  // so no text without a mode can stay there.
  combo.SetWindowText("f\xFCr KWx");
  fields_.OnComboEdit(1307);
  EXPECT_EQ(form_.ControlText(1307), T(15002178));
  combo.SetCurSel(0);
  fields_.OnComboSelect(1307);
  EXPECT_EQ(Stored().WeekMode, 0);
  EXPECT_FALSE(form_.hidden[1306]);
  EXPECT_TRUE(form_.range);
  // The call names no control; it takes the combo box 1307, which got the focus above.
  fields_.ShowComboDropDown(true);
  EXPECT_TRUE(form_.dropped[1307]);
}

TEST_F(ClientDataFieldsTest, TheAgeGroupWritesTheAgeOfItsItem) {
  CComboBox& combo = form_.Combo(1301);
  // An item carries its age in months as data. The mixed group carries -1, which means no age, so
  // choosing it leaves the stored one alone.
  combo.SetItemData(combo.AddString("Kinder"), 120);
  combo.SetItemData(combo.AddString("gemischt"), static_cast<DWORD_PTR>(-1));
  combo.SetCurSel(1);
  fields_.OnComboSelect(1301);
  EXPECT_TRUE(Written().empty());
  combo.SetCurSel(0);
  fields_.OnComboSelect(1301);
  EXPECT_EQ(Written(), std::set<std::string>{"AgeMonths"});
  EXPECT_EQ(Stored().AgeMonths, 120);
  EXPECT_EQ(form_.filling_, 0);
}

TEST_F(ClientDataFieldsTest, PendingInputIsWrittenBeforeTheFormCloses) {
  // The focused field, never left.
  fields_.OnEditSetFocus(1091);
  form_.Controls().SetText(1091, "72,5");
  fields_.OnEditChange(1091);
  // The field still has the focus, so nothing has been written by leaving it; this call has to
  // pick the text up from the control.
  fields_.CommitPending();
  EXPECT_EQ(Stored().Weight, 72.5);
  fields_.OnEditKillFocus(1091);
  // A text an undo put back.
  Type(1081, "Eve");
  ASSERT_EQ(Stored().FirstName, "Eve");
  // The undo puts the old text into a field that no longer has the focus. The table gets it
  // through the CommitPending that follows.
  form_.RunUndo();
  ASSERT_EQ(form_.ControlText(1081), "Eva");
  fields_.CommitPending();
  EXPECT_EQ(Stored().FirstName, "Eva");
  // A picker that has the focus.
  form_.today = Date(15, 3, 2020);
  fields_.OnPickerSetFocus(1385);
  form_.Controls().SetPickerTime(1385, Date(15, 3, 1980));
  fields_.CommitPending();
  EXPECT_EQ(Stored().Birthday, ZentorGetJulianDate(15, 3, 1980, 0));
  EXPECT_EQ(form_.ControlText(1089), "40");
}

TEST_F(ClientDataFieldsTest, WithoutTheRightToEditNothingIsWritten) {
  // Text, sex and level each have their own way to a write, so each is tried once with the right
  // withdrawn.
  form_.may_edit = false;
  Type(1081, "Anna");
  fields_.OnRadioClicked(1094);
  fields_.OnRadioClicked(1102);
  EXPECT_TRUE(Written().empty());
  EXPECT_TRUE(form_.Controls().IsChecked(1093) || !form_.Controls().IsChecked(1094));
}

}  // namespace

TEST_F(ClientDataFieldsTest, TheFocusRepaintsTheControlItLeftOnlyWhenThatShowsTheFocusColour) {
  struct Case {
    int from, to;
    std::vector<int> repainted;
  };
  // Edit fields and combo boxes are repainted when the focus leaves them, the picker 1385 and the
  // radio 1094 are not. The control that gets the focus is repainted in each case, and just once
  // if it had the focus before.
  const Case cases[] = {{1079, 1080, {1079, 1080}},
                        {1385, 1080, {1080}},
                        {1307, 1091, {1307, 1091}},
                        {1094, 1150, {1150}},
                        {1150, 1150, {1150}}};
  for (const Case& c : cases) {
    fields_.TrackFocus(c.from);
    // Drops the repaints of the first move, which depend on the case before.
    form_.repainted.clear();
    fields_.TrackFocus(c.to);
    EXPECT_EQ(form_.repainted, c.repainted) << c.from << " to " << c.to;
    EXPECT_EQ(fields_.PreviousControl(), c.from);
    EXPECT_EQ(fields_.CurrentControl(), c.to);
  }
  EXPECT_TRUE(Written().empty());
}

TEST_F(ClientDataFieldsTest, TheCateringGroupKeepsTheSalutationAndRecordsNoStep) {
  form_.Controls().SetText(1079, "Frau Dr.");
  // The catering group is sex 2. Unlike the choice of male or female it has no salutation of its
  // own, it switches the layout, and it leaves nothing to undo.
  fields_.OnRadioClicked(1095);
  EXPECT_EQ(Written(), (std::set<std::string>{"Sex", "SessionSex"}));
  EXPECT_EQ(Stored().Sex, 2);
  EXPECT_EQ(form_.ControlText(1079), "Frau Dr.");
  EXPECT_EQ(form_.layouts, std::vector<bool>{true});
  EXPECT_EQ(form_.FindUndoSteps(), nullptr);
  EXPECT_EQ(form_.filling_, 0);
}

TEST_F(ClientDataFieldsTest, TypingIntoAFreeTextIsOneStepOfSnapshots) {
  fields_.OnEditSetFocus(1150);
  for (const char* text : {"a", "ab", "abc"}) {
    form_.Controls().SetText(1150, text);
    form_.Edit(1150).SetSel(static_cast<int>(std::strlen(text)), static_cast<int>(std::strlen(text)));
    fields_.OnEditChange(1150);
  }
  fields_.OnEditKillFocus(1150);
  ASSERT_NE(form_.FindUndoSteps(), nullptr);
  ASSERT_EQ(form_.FindUndoSteps()->Count(), 1);
  ASSERT_NE(form_.FindUndoSteps()->Step(0).list, nullptr);
  // The text before the first key and one snapshot after each of the three changes make four, all
  // within the one step.
  EXPECT_EQ(form_.FindUndoSteps()->Step(0).list->snapshots.size(), 4u);
  EXPECT_EQ(Stored().ClientMemo, "abc");
}

TEST_F(ClientDataFieldsTest, ACharacterTheGuardRefusesRecordsNoStep) {
  form_.Controls().SetText(1091, "60");
  fields_.OnEditSetFocus(1091);
  form_.Controls().SetText(1091, "60x");
  form_.Edit(1091).SetSel(3, 3);
  fields_.OnEditChange(1091);
  EXPECT_EQ(form_.ControlText(1091), "60");
  // Tells that the guard put the text back to what it was, so no step is recorded for it. Leaving
  // the field clears it again.
  EXPECT_EQ(form_.unchanged_, 1);
  fields_.OnEditKillFocus(1091);
  EXPECT_EQ(form_.unchanged_, 0);
  EXPECT_EQ(form_.FindUndoSteps()->Count(), 0);
  EXPECT_TRUE(Written().empty());
}

TEST_F(ClientDataFieldsTest, TheProtocolDisplayEndsTheRewriteItsChoiceBegan) {
  fields_.OnEditSetFocus(1099);
  // The test raises both flags itself, as a choice of protocol leaves them. The change of the
  // display field 1099 is where they are taken down.
  form_.guard_rewrite_ = 1;
  form_.filling_ = 1;
  form_.Controls().SetText(1099, "Standard");
  fields_.OnEditChange(1099);
  EXPECT_EQ(form_.guard_rewrite_, 0);
  EXPECT_EQ(form_.filling_, 0);
  fields_.OnEditKillFocus(1099);
  EXPECT_TRUE(Written().empty());
}

TEST_F(ClientDataFieldsTest, TheDatesAreWrittenOnCloseWithoutTouchingTheControls) {
  form_.today = Date(15, 3, 2020);
  fields_.OnPickerSetFocus(1385);
  form_.Controls().SetPickerTime(1385, Date(15, 3, 1980));
  // An age that does not fit the new birthday. On closing, the stored age is worked out from the
  // birthday as 40 years or 480 months, while the field keeps its 30.
  form_.Controls().SetText(1089, "30");
  fields_.WriteDatesOnClose();
  EXPECT_EQ(Written(), (std::set<std::string>{"AgeMonths", "Birthday"}));
  EXPECT_EQ(Stored().AgeMonths, 480);
  EXPECT_EQ(form_.ControlText(1089), "30");
}

TEST_F(ClientDataFieldsTest, AChoiceIsOneStepFromTheOldToTheNewRadioOfItsGroup) {
  SetAllowOperator(1);
  form_.Controls().SetText(1079, "Frau Dr.");
  // One radio from each of the four groups, so that each kind of step is recorded once.
  for (int id : {1103, 4221, 4231, 1094}) fields_.OnRadioClicked(id);
  const CMyUndRedoStepsCD* steps = form_.FindUndoSteps();
  ASSERT_NE(steps, nullptr);
  ASSERT_EQ(steps->Count(), 4);
  ASSERT_NE(steps->Step(0).radio3, nullptr);
  EXPECT_EQ(steps->Step(0).radio3->old_index, 0);
  EXPECT_EQ(steps->Step(0).radio3->new_index, 2);
  ASSERT_NE(steps->Step(1).radio8, nullptr);
  // The step lists the operator radios in its own order, which is not the order of their ids: 4223
  // comes first, and 4221 sits at index 5, the number stored for it as operator kind.
  EXPECT_EQ(steps->Step(1).radio8->ids, (std::array<int, 8>{4223, 4219, 4220, 4222, 4224, 4221, 4225, 4226}));
  EXPECT_EQ(steps->Step(1).radio8->old_index, 0);
  EXPECT_EQ(steps->Step(1).radio8->new_index, 5);
  ASSERT_NE(steps->Step(2).radio6, nullptr);
  // 4231 is the fifth curve radio counted from 4227, so its index is 4.
  EXPECT_EQ(steps->Step(2).radio6->new_index, 4);
  ASSERT_NE(steps->Step(3).gender, nullptr);
  EXPECT_EQ(steps->Step(3).gender->old_kind, 0);
  EXPECT_EQ(steps->Step(3).gender->new_kind, 1);
  EXPECT_EQ(steps->Step(3).gender->old_text, "Frau Dr.");
  EXPECT_EQ(steps->Step(3).gender->new_text, "Herr Dr.");
  EXPECT_EQ(form_.filling_, 0);
  // Later edits are recorded again.
  Type(1081, "Eve");
  EXPECT_EQ(steps->Count(), 5);
}

TEST_F(ClientDataFieldsTest, AReplayThatHoldsTheProgrammaticFlagKeepsItThroughAWrite) {
  form_.today = Date(15, 3, 2020);
  // Stands for a replay of undo steps, which raises the flag itself. A write in between must put
  // back the value it found and not simply 0, or the rest of the replay would be recorded as new
  // steps.
  form_.filling_ = 1;
  form_.Controls().SetPickerTime(1385, Date(15, 3, 1980));
  fields_.OnPickerChange(1385);
  Type(1091, "70");
  EXPECT_EQ(form_.filling_, 1);
  EXPECT_EQ(Written(), (std::set<std::string>{"AgeMonths", "Birthday", "Weight"}));
  // Nothing is recorded while the flag is up, although three fields were written.
  EXPECT_EQ(form_.FindUndoSteps(), nullptr);
  form_.filling_ = 0;
}
