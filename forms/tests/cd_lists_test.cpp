// The measured-value lists of the client data form on real indicator tables, in a test window that stands
// in for the form: the fills, assigning and removing, the value entry with blood pressure as one number,
// the keys, the buttons and the column limits.

#include "clients/cd_lists.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "brunok/measured_values.h"
#include "clients_support.h"
#include "forms_fixture.h"
#include "gui/surface.h"
#include "gui/system_metrics.h"
#include "gui_controls/button.h"
#include "gui_display/input.h"
#include "records/indicator_recs.h"
#include "tables/table_definitions.h"
#include "tamsil/tamsil.h"
#include "test_paths.h"
#include "win/profile.h"
#include "window/message_loop.h"

namespace {

constexpr LONG kCategoryTable = 10100015;
constexpr LONG kValueTable = 10100016;
// With these numbers the unassigned list starts at x = 16 and the value column of the assigned
// list at 430 + 128 = 558. The area top of 40 leaves room for the button row, which ends at 30.
constexpr int kX0 = 8;
constexpr int kX1 = kX0 + 422;
constexpr int kAreaTop = 40;

// Keys from here differ in the session part alone, so two of them stand for two sessions of one
// client. The removal test relies on that to put a value into another session.
CFK Session(const char* session) {
  CFK key;
  key.SetParts('C', "01", "00000007", session);
  return key;
}

// The using declarations republish the static write switches of ClientTest, so that a test built
// on another fixture can call them as Writes::RefuseWrites. No object of this type is created.
struct Writes : clients_test::ClientTest {
  using ClientTest::AllowWrites;
  using ClientTest::RefuseWrites;
  void TestBody() override {}
};

// The client data form as the lists see it: three buttons, a placement after the form's arithmetic, and a
// record of what the lists asked.
class TestDataForm : public CWnd, public MeasuredValueOwner {
 public:
  CWnd* FormWindow() override { return this; }
  gui::ControlLayer& Controls() const override { return controls_; }
  const CFK& SessionKey() override { return key; }
  int IsEditAllowed() override { return editable; }
  int& ProgrammaticChange() override { return programmatic; }
  // Records the key before anything else happens. The key test reads the record to tell whether
  // the lists passed a key on at all, and with the result 1 a digit still goes on to open the
  // editor.
  int HandleKey(UINT* key_code, int) override {
    keys.push_back(*key_code);
    return 1;
  }
  void InstallEditKeys(CWnd*) override { ++editors; }
  void RepaintControl(int id) override { repainted.push_back(id); }
  void SetButtonCaption(int id, const char* caption) override { controls_.SetText(id, caption); }
  void ShowDetailControls(int show) override { details_shown = show; }
  void DrawModeFrames() override {}
  // Takes the place of the form's layout. The left edge of the assigned list is 558 minus its
  // first two column widths, so a wider name column pushes the list to the left while the value
  // column stays at 558. With widths 0 and 162 the edge lies at 396. Both heights stop at 200.
  void PlaceMeasuredValueArea() override {
    CCDList2& assigned = values->assigned_;
    CCDList1& free = values->unassigned_;
    const int x = kX1 + 160 - (assigned.GetColumnWidth(0) + assigned.GetColumnWidth(1)) - 32;
    values->assigned_place_ = {x, kAreaTop + 8, x + assigned.NeededWidth(),
                               kAreaTop + 8 + std::min(values->assigned_height_, 200)};
    values->unassigned_place_ = {kX0 + 8, kAreaTop + 8, kX0 + 8 + free.NeededWidth(),
                                 kAreaTop + 8 + std::min(values->unassigned_height_, 200)};
    // The windows follow the rectangles stored in values, so the stored places and the real
    // windows agree after each call.
    for (CWnd* list : {static_cast<CWnd*>(&assigned), static_cast<CWnd*>(&free)}) {
      const RECT& r = list == &assigned ? values->assigned_place_ : values->unassigned_place_;
      list->MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    }
  }
  void DrawListFrame(int list_id, int draw) override { frames.push_back({list_id, draw}); }
  int RightColumnX() override { return kX1; }
  int SpacingUnit() override { return 8; }

  // Closes the circle between lists and form: a button click arrives here as WM_COMMAND and goes
  // back to the matching handler of values. Other messages and other buttons fall through to CWnd.
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == WM_COMMAND && HIWORD(wparam) == BN_CLICKED) {
      switch (LOWORD(wparam)) {
        case kMeasuredValuesButtonId:
          values->OnMeasuredValuesButton();
          return 0;
        case kChooseValuesButtonId:
          values->OnChooseButton();
          return 0;
        case kEditValuesButtonId:
          values->OnEditListButton();
          return 0;
        default:
          break;
      }
    }
    // A row selection reaches the lists by way of a message to the form. The row is noted before
    // it is carried out, so a test can check which row was asked for.
    if (message == WM_USER && wparam == KM_SELECT_VALUE_ROW) {
      selected_rows.push_back(static_cast<int>(lparam));
      values->SelectValueRow(static_cast<int>(lparam));
      return 0;
    }
    return CWnd::WindowProc(message, wparam, lparam);
  }

  // Set by the fixture after construction, because the lists need the form's address first. It
  // must be set before a placement, a button click or a row message, which use it without a check.
  CDMeasuredValues* values = nullptr;
  CFK key = Session("0001");
  int editable = 1;
  int programmatic = 0;
  int editors = 0;
  int details_shown = 1;
  std::vector<UINT> keys;
  std::vector<int> repainted;
  std::vector<int> selected_rows;
  std::vector<std::pair<int, int>> frames;

 private:
  // Mutable because Controls() is const in the interface but hands out a reference that can be
  // changed.
  mutable gui::WindowControls controls_{*this};
};

class CDListsTest : public FormsTest {
 protected:
  // The steps build on each other: database, tables, categories and units, the link between them,
  // then the form window, its buttons and finally the lists. An ASSERT that fails ends the setup
  // there.
  void SetUp() override {
    FormsTest::SetUp();
    gui::input::ResetState();
    KTSetEndOnBDEError(0);
    // Makes the comma the decimal separator, on which inputs such as 72,5 and the expected cell
    // texts depend.
    WriteProfileString("intl", "sDecimal", ",");
    ASSERT_EQ(1, CBDEDatabase::Instance().Open(1, 1, nullptr));
    for (LONG id : {10100015, 10100016, 10100017, 10100018, 10100019})
      ASSERT_EQ(1, CreateTableFromDefinition(id, true)) << id;
    // The categories go in as Y006, G001, B001, which is not their key order. A list showing
    // Blutzucker, Gewicht, Blutdruck has therefore sorted by code and not kept the order of
    // insertion.
    clients_test::AddIndicatorCategory("Y006", "RR", "Blutdruck");
    clients_test::AddIndicatorCategory("G001", "Gew", "Gewicht");
    clients_test::AddIndicatorCategory("B001", "BZ", "Blutzucker");
    clients_test::AddIndicatorUnit(1, "mmHg");
    clients_test::AddIndicatorUnit(2, "kg");
    clients_test::AddIndicatorUnit(3, "mg/dl");
    // Gives each category a single permitted unit, so the unit shown beside a name is known in
    // advance.
    for (auto [category, unit] : std::vector<std::pair<const char*, LONG>>{{"Y006", 1}, {"G001", 2}, {"B001", 3}}) {
      clients_test::AllowIndicatorUnit(category, unit);
    }
    ASSERT_TRUE(form_.CreateEx(0, "", "Klientendaten", WS_POPUP | WS_VISIBLE, RECT{0, 0, 900, 300}, nullptr, 0));
    // Has to come before the buttons and lists are used, since the form's handlers and its
    // placement go through this pointer.
    form_.values = &values_;
    int x = kX0 + 8;
    for (int id : {kMeasuredValuesButtonId, kChooseValuesButtonId, kEditValuesButtonId}) {
      auto button = std::make_unique<CButton>();
      ASSERT_TRUE(button->Create("", BS_PUSHBUTTON | WS_VISIBLE, RECT{x, 8, x + 220, 30}, &form_, id));
      buttons_.push_back(std::move(button));
      x += 228;
    }
    ASSERT_EQ(1, values_.Create(RECT{200, 0, 600, 600}));
  }
  // Takes things down against the order of setup: list contents, buttons, their parent window, and
  // the database once the windows are gone.
  void TearDown() override {
    values_.ClearMeasuredValueLists();
    buttons_.clear();
    form_.DestroyWindow();
    CBDEDatabase::Instance().Close();
    FormsTest::TearDown();
  }
  // Writes the assignment straight to the tables and then refills both lists, so the category
  // leaves one and appears in the other without a double click.
  void Assign(const char* category, LONG unit) {
    BrunokSetIndiKatToClient(&form_.key, category, unit);
    values_.FillUnassignedList();
    values_.FillAssignedList();
  }
  // The stored value of the session's category, "-" when blank, "none" without a record.
  std::string Stored(const char* category, const CFK* session = nullptr) {
    CAOZIUV list;
    // A null session means the form's own session; the removal test passes another key to look
    // into a different session.
    BrunokGetIndikatorValues(session ? session : &form_.key, &list);
    for (int i = 0; i < list.GetSize(); ++i) {
      const auto* r = static_cast<const AOZUIV*>(list.GetAt(i));
      // The number is cut to one decimal, then printed by std::to_string with six places: 72.5
      // gives "72.500000". Expected values must therefore pass through std::to_string too, as a
      // literal "72.5" would not match.
      if (r->Category == category) return r->Blank ? "-" : std::to_string(static_cast<long>(r->Value * 10) / 10.0);
    }
    return "none";
  }
  // Columns are counted with the hidden ones. In the assigned list 1 is the name, 2 the value, 3
  // the unit and 4 the abbreviation; in the unassigned list 0 is the name and 2 the unit.
  std::vector<std::string> Column(CFormList& list, int column) {
    std::vector<std::string> texts;
    for (int row = 0; row < list.GetRowCount(); ++row) texts.emplace_back(list.GetCellText(column, row));
    return texts;
  }
  // Looks the row up by the name in column 1, because rows shift when categories are assigned or
  // removed. Gives -1 when the name is not listed.
  int RowOf(const char* name) {
    for (int row = 0; row < values_.assigned_.GetRowCount(); ++row)
      if (values_.assigned_.GetCellText(1, row) == name) return row;
    return -1;
  }
  // Types the text into the value cell's editor as the user would and ends it with Enter.
  void Enter(int row, const char* text) {
    CCDList2& list = values_.assigned_;
    // StartEditAt returns 0 when the editor opens and 1 when it is refused. A failed ASSERT leaves
    // only this helper, and the calling test goes on.
    ASSERT_EQ(list.StartEditAt(2, row), 0);
    // Sets the text in one go, past the character filter that WM_CHAR would meet. That way a
    // malformed text reaches the check made on Enter.
    list.Editor().SetWindowText(text);
    ::SendMessage(list.Editor().m_hWnd, WM_KEYDOWN, VK_RETURN, 1);
    Pump();
  }
  // Drops the typed text without storing it. Does nothing when no editor is open, so it can follow
  // accepted and refused entries alike.
  void EndEditing() {
    if (values_.assigned_.Editor().m_hWnd) values_.assigned_.Editor().CancelEdit();
  }
  std::string Caption(int id) {
    CString text;
    form_.GetDlgItem(id)->GetWindowText(text);
    return text.c_str();
  }
  // Pumps after the click so that messages posted by the handlers, such as a row selection, are
  // done before the test looks at the result.
  void Click(int id) {
    static_cast<CButton*>(form_.GetDlgItem(id))->Click();
    Pump();
  }

  // The order of these members matters: values_ takes the address of form_, and since destruction
  // runs backwards, the buttons and the lists go before the form.
  TestDataForm form_;
  CDMeasuredValues values_{&form_};
  std::vector<std::unique_ptr<CButton>> buttons_;
};

TEST_F(CDListsTest, AClientWithoutCategoriesOpensWithTheSelectionListAndAssignsByDoubleClick) {
  values_.FillAssignedList();
  values_.FillUnassignedList();
  Click(kMeasuredValuesButtonId);
  EXPECT_EQ(values_.mode_, 1);
  EXPECT_EQ(values_.selection_shown_, 1);
  EXPECT_TRUE(values_.unassigned_.IsWindowVisible());
  EXPECT_TRUE(values_.assigned_.IsWindowVisible());
  EXPECT_EQ(form_.details_shown, 0);
  EXPECT_EQ(Caption(kMeasuredValuesButtonId), "<< Messwerte");
  EXPECT_EQ(Caption(kChooseValuesButtonId), "<< Messwerte ausw\xE4hlen");
  EXPECT_EQ(form_.current_control_id_, kFreeCategoriesListId) << "the empty list 6001 leaves the focus to 6002";
  // In key order of the category codes.
  EXPECT_EQ(Column(values_.unassigned_, 0), (std::vector<std::string>{"Blutzucker", "Gewicht", "Blutdruck"}));
  EXPECT_EQ(Column(values_.unassigned_, 2), (std::vector<std::string>{"mg/dl", "kg", "mmHg"}));

  // Row 1 is Gewicht in the order checked above. The double click must move it to the other list
  // and leave the remaining two in order.
  values_.unassigned_.OnCellDoubleClick(0, 1, nullptr, nullptr, 0);
  EXPECT_EQ(Column(values_.unassigned_, 0), (std::vector<std::string>{"Blutzucker", "Blutdruck"}));
  EXPECT_EQ(Column(values_.assigned_, 1), (std::vector<std::string>{"Gewicht"}));
  EXPECT_EQ(Column(values_.assigned_, 3), (std::vector<std::string>{"kg"}));
  EXPECT_EQ(Column(values_.assigned_, 4), (std::vector<std::string>{"Gew"}));
  EXPECT_EQ(Column(values_.assigned_, 2), (std::vector<std::string>{""}));
  EXPECT_EQ(values_.pending_category_, "");
  // The wanted height follows the content: the heading plus one row for the single category.
  EXPECT_EQ(values_.assigned_height_,
            values_.assigned_.GetDefaultRowHeight() + values_.assigned_.GetTopHeadingHeight());

  // Without edit permission a double click assigns nothing.
  form_.editable = 0;
  values_.unassigned_.OnCellDoubleClick(0, 0, nullptr, nullptr, 0);
  EXPECT_EQ(values_.assigned_.GetRowCount(), 1);

  // Closing the mode brings the details back and hides both lists.
  Click(kMeasuredValuesButtonId);
  // The form is still without edit permission here, so leaving the mode does not depend on it.
  EXPECT_EQ(form_.details_shown, 1);
  EXPECT_FALSE(values_.unassigned_.IsWindowVisible());
  EXPECT_FALSE(values_.assigned_.IsWindowVisible());
  EXPECT_EQ(Caption(kMeasuredValuesButtonId), "Messwerte >>");
}

TEST_F(CDListsTest, BloodPressureIsStoredAsOneNumberAndRefusedWithoutBothReadings) {
  Assign("Y006", 1);
  const int row = RowOf("Blutdruck");
  ASSERT_GE(row, 0);
  struct Case {
    const char* typed;
    const char* shown;  // the cell afterwards
    double stored;      // -1: unchanged
    const char* box;    // a part of the box's text, null for none
  };
  // The stored number is upper times 1000 plus lower: 120/80 becomes 120 * 1000 + 80 = 120080.
  // Both limits, 0 and 300, are allowed, hence 300/0 passes and 301/80 does not. A lone 350 gets
  // the box about the missing reading, not the one about the range. Blanks around the slash
  // disappear from the cell.
  const Case cases[] = {
      {"120/80", "120/80", 120080, nullptr},
      {"90/60", "90/60", 90060, nullptr},
      {"140 / 100", "140/100", 140100, nullptr},
      {"350", "140/100", -1, "oberen und einen unteren Wert"},
      {"120", "140/100", -1, "oberen und einen unteren Wert"},
      {"120/", "140/100", -1, "oberen und einen unteren Wert"},
      {"/80", "140/100", -1, "oberen und einen unteren Wert"},
      {"120/350", "140/100", -1,
       "unteren Blutdruck muss zwischen 0 und 300 liegen, der Wert der eingetragen soll "
       "liegt bei 350."},
      {"301/80", "140/100", -1,
       "oberen Blutdruck muss zwischen 0 und 300 liegen, der Wert der eingetragen soll "
       "liegt bei 301."},
      {"300/0", "300/0", 300000, nullptr},
  };
  // Carries the last accepted number across the refused cases, whose stored value must still be
  // 140100 from the case before them. The first case is accepted, so the -1 is never compared.
  double last = -1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // The sink keeps its boxes over the whole test, so each case compares with the count taken
    // before its entry.
    const std::size_t boxes = sink_.boxes().size();
    Enter(row, c.typed);
    if (c.box) {
      ASSERT_EQ(sink_.boxes().size(), boxes + 1);
      EXPECT_NE(sink_.boxes().back().text.view().find(c.box), std::string::npos) << sink_.boxes().back().text.c_str();
      EXPECT_EQ(std::string(sink_.boxes().back().caption.c_str()), "Hinweis");
      // The editor is open again on the same cell with the old value.
      ASSERT_TRUE(values_.assigned_.Editor().m_hWnd);
      CString text;
      values_.assigned_.Editor().GetWindowText(text);
      EXPECT_EQ(std::string(text.c_str()), c.shown);
      // Cancels the reopened editor, so the checks below see the cell and the record as the
      // refusal left them.
      EndEditing();
    } else {
      EXPECT_EQ(sink_.boxes().size(), boxes);
      last = c.stored;
    }
    EXPECT_EQ(values_.assigned_.GetCellText(2, row), c.shown);
    EXPECT_EQ(Stored("Y006"), std::to_string(last));
    EndEditing();
  }
  // A fill shows the stored number as upper/lower again.
  values_.FillAssignedList();
  EXPECT_EQ(values_.assigned_.GetCellText(2, RowOf("Blutdruck")), "300/0");
}

TEST_F(CDListsTest, TypingIntoAValueCellKeepsToItsCharacters) {
  Assign("Y006", 1);
  Assign("G001", 2);
  struct Case {
    const char* name;
    const char* keys;
    const char* text;
  };
  // Unfitting characters are swallowed one by one while the rest stays. Blood pressure takes
  // digits, blanks and one slash, so 120/8/0a loses the second slash and the letter and leaves
  // 120/80. Weight takes digits and the comma; minus and slash are dropped.
  const Case cases[] = {
      {"Blutdruck", "120/8/0a", "120/80"},
      {"Blutdruck", "1 2x", "1 2"},
      {"Gewicht", "7a2,5", "72,5"},
      {"Gewicht", "-3/", "3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ASSERT_EQ(values_.assigned_.StartEditAt(2, RowOf(c.name)), 0);
    CWnd& editor = values_.assigned_.Editor();
    editor.SetWindowText("");
    // Sends single characters because the filter works on WM_CHAR; setting the text as a whole
    // would go around it.
    for (const char* k = c.keys; *k; ++k) ::SendMessage(editor.m_hWnd, WM_CHAR, static_cast<unsigned char>(*k), 1);
    CString text;
    editor.GetWindowText(text);
    EXPECT_EQ(std::string(text.c_str()), c.text);
    EndEditing();
    EXPECT_EQ(values_.assigned_.Editor().NumberChecker(), nullptr) << "the format goes with the editor";
  }
}

TEST_F(CDListsTest, OtherValuesAreStoredWithOneDecimalClearedWithTheEmptyFlagAndRefusedByName) {
  Assign("G001", 2);
  const int row = RowOf("Gewicht");
  Enter(row, "72,5");
  EXPECT_EQ(Stored("G001"), std::to_string(72.5));
  EXPECT_EQ(values_.assigned_.GetCellText(2, row), "72,5");
  Enter(row, "72");
  EXPECT_EQ(values_.assigned_.GetCellText(2, row), "72,0");
  EXPECT_EQ(Stored("G001"), std::to_string(72.0));

  // A text that is no number names the measured value and keeps the old one.
  Enter(row, "7,2,5");
  ASSERT_EQ(sink_.boxes().size(), 1u);
  const std::string box = sink_.boxes()[0].text.c_str();
  // Searching backwards from position 0 and expecting 0 tests for a prefix, so the box has to
  // begin with the name of the measured value.
  EXPECT_EQ(box.rfind("Gewicht:\n\nUnzul\xE4ssige Eingabe: 7,2,5", 0), 0u) << box;
  EXPECT_EQ(box.find("Rezepteditor"), std::string::npos);
  EndEditing();
  EXPECT_EQ(values_.assigned_.GetCellText(2, row), "72,0");
  EXPECT_EQ(Stored("G001"), std::to_string(72.0));

  // An empty entry keeps the record and marks it blank: Stored gives "-" here, while a deleted
  // record would give "none" and a zero would give a number.
  Enter(row, "");
  EXPECT_EQ(Stored("G001"), "-");
  EXPECT_EQ(values_.assigned_.GetCellText(2, row), "");

  // A write that fails shows the old value again.
  Enter(row, "70");
  Writes::RefuseWrites(kValueTable, "UPDATE", "1");
  Enter(row, "71");
  // Lifts the refusal again right after the one entry it was meant for.
  Writes::AllowWrites(kValueTable);
  EXPECT_EQ(values_.assigned_.GetCellText(2, row), "70,0");
  EXPECT_EQ(Stored("G001"), std::to_string(70.0));
  // The lists change this flag through the reference the form hands out. It must be back at 0 even
  // after a failed write.
  EXPECT_EQ(form_.programmatic, 0);
}

TEST_F(CDListsTest, RemovingACategoryWithValuesInOtherSessionsAsksFirst) {
  Assign("G001", 2);
  Assign("B001", 3);
  const CFK other = Session("0002");
  // Gives the same client a weight of 80 in a second session, which is what makes the removal ask.
  ASSERT_EQ(1, BrunokWriteIndikatorValue(&other, "G001", 2, 80, 0));
  values_.FillAssignedList();
  Click(kMeasuredValuesButtonId);
  Click(kChooseValuesButtonId);
  ASSERT_EQ(values_.selection_shown_, 1);

  // A double click on a value cell edits and removes nothing.
  values_.assigned_.OnCellDoubleClick(2, RowOf("Gewicht"), nullptr, nullptr, 0);
  EXPECT_TRUE(values_.assigned_.Editor().m_hWnd);
  EndEditing();
  EXPECT_EQ(values_.assigned_.GetRowCount(), 2);

  const char* question = "In anderen Terminen sind Indikatorwerte vorhanden, dennoch l\xF6schen?";
  // Answers the question with No first: the rows, the value of the other session and the selected
  // row must all stay as they were.
  sink_.AnswerBox(question, IDNO);
  values_.assigned_.MoveToRow(RowOf("Gewicht"));
  values_.assigned_.OnCellDoubleClick(1, RowOf("Gewicht"), nullptr, nullptr, 0);
  Pump();
  ASSERT_EQ(sink_.boxes().size(), 1u);
  EXPECT_EQ(std::string(sink_.boxes()[0].text.c_str()), question);
  EXPECT_EQ(Column(values_.assigned_, 1), (std::vector<std::string>{"Blutzucker", "Gewicht"}));
  EXPECT_EQ(Stored("G001", &other), std::to_string(80.0));
  EXPECT_EQ(form_.current_control_id_, kAssignedValuesListId);
  EXPECT_EQ(form_.selected_rows.back(), RowOf("Gewicht")) << "the row stays";

  {
    // A second sink answers Yes to the same question, for which the outer sink already holds a No.
    // Its box is counted apart, and the outer sink takes over again at the end of the block.
    win::RecordingSink yes;
    win::ScopedInteractionSink scoped(yes);
    yes.AnswerBox(question, IDYES);
    values_.assigned_.OnCellDoubleClick(1, RowOf("Gewicht"), nullptr, nullptr, 0);
    Pump();
    EXPECT_EQ(yes.boxes().size(), 1u);
  }
  EXPECT_EQ(Column(values_.assigned_, 1), (std::vector<std::string>{"Blutzucker"}));
  // Agreeing removes the value of the other session as well, not just the assignment in this one.
  EXPECT_EQ(Stored("G001", &other), "none");
  // Gewicht was row 1 and the last row; with one row left the selection moves up to row 0, on the
  // value column.
  EXPECT_EQ(form_.selected_rows.back(), 0);
  EXPECT_EQ(values_.assigned_.GetCurrentColumn(), 2);

  // Without stored values nothing is asked.
  values_.assigned_.OnCellDoubleClick(1, 0, nullptr, nullptr, 0);
  Pump();
  // Still the one box from the No answer, because the Yes box went to the inner sink.
  EXPECT_EQ(sink_.boxes().size(), 1u);
  EXPECT_EQ(values_.assigned_.GetRowCount(), 0);
  EXPECT_EQ(values_.unassigned_.GetRowCount(), 3);
}

TEST_F(CDListsTest, KeysNeedEditPermissionAndADigitStartsTheValue) {
  Assign("G001", 2);
  values_.assigned_.MoveToCell(1, 0);
  // The virtual key code of a digit key equals its character code, so '7' serves both as the key
  // and as the text expected in the editor.
  UINT key = '7';
  form_.editable = 0;
  values_.assigned_.OnGridKeyDown(&key, 0);
  EXPECT_TRUE(form_.keys.empty()) << "the form sees no key without permission";
  EXPECT_FALSE(values_.assigned_.Editor().m_hWnd);
  EXPECT_EQ(values_.assigned_.StartEditAt(2, 0), 1) << "no editor without permission";

  form_.editable = 1;
  // Starts on the name column, so the check on column 2 below shows that the digit itself moved to
  // the value cell.
  values_.assigned_.MoveToCell(1, 0);
  values_.assigned_.OnGridKeyDown(&key, 0);
  EXPECT_EQ(form_.keys, std::vector<UINT>{'7'});
  EXPECT_EQ(values_.assigned_.GetCurrentColumn(), 2);
  ASSERT_TRUE(values_.assigned_.Editor().m_hWnd);
  EXPECT_EQ(form_.editors, 1);
  CString text;
  values_.assigned_.Editor().GetWindowText(text);
  EXPECT_EQ(std::string(text.c_str()), "7");
  ::SendMessage(values_.assigned_.Editor().m_hWnd, WM_KEYDOWN, VK_RETURN, 1);
  Pump();
  EXPECT_EQ(Stored("G001"), std::to_string(7.0));
}

TEST_F(CDListsTest, TheButtonsToggleTheirCaptionsAndANavigationResetsThem) {
  Assign("G001", 2);
  Click(kMeasuredValuesButtonId);
  EXPECT_EQ(values_.selection_shown_, 0) << "a client with categories opens without the selection list";
  EXPECT_EQ(form_.current_control_id_, kAssignedValuesListId);
  Click(kChooseValuesButtonId);
  EXPECT_TRUE(values_.unassigned_.IsWindowVisible());
  EXPECT_EQ(form_.current_control_id_, kFreeCategoriesListId);
  EXPECT_EQ(form_.previous_control_id_, kAssignedValuesListId);
  Click(kEditValuesButtonId);
  EXPECT_EQ(Caption(kEditValuesButtonId), "<< Messwerte bearbeiten / neu anlegen");
  EXPECT_EQ(values_.edit_list_, 1);
  EXPECT_TRUE(values_.unassigned_.IsWindowVisible()) << "1407 changes nothing else";
  Click(kEditValuesButtonId);
  EXPECT_EQ(Caption(kEditValuesButtonId), "Messwerte bearbeiten / neu anlegen >>");

  // The folder is made before the picture of the filled lists is saved into it further down.
  std::filesystem::create_directories(quillar_test::kArtifacts);
  Enter(0, "72,5");
  values_.TakeFocusId(kAssignedValuesListId);
  Pump();
  EXPECT_TRUE(gui::SaveWindowImage(form_.m_hWnd, (std::string(quillar_test::kArtifacts) + "/cd_lists.png").c_str()));

  // Stands for moving to another record: the selection list must close and its caption return to
  // the closed form without a click.
  values_.ResetMeasuredValueSelection();
  EXPECT_EQ(values_.selection_shown_, 0);
  EXPECT_FALSE(values_.unassigned_.IsWindowVisible());
  EXPECT_EQ(Caption(kChooseValuesButtonId), "Messwerte ausw\xE4hlen >>");
}

TEST_F(CDListsTest, ColumnResizesKeepTheirLimits) {
  values_.FillAssignedList();
  values_.FillUnassignedList();
  CCDList2& assigned = values_.assigned_;
  CCDList1& free = values_.unassigned_;
  EXPECT_EQ(assigned.OnQueryColumnResize(1), 0);
  EXPECT_EQ(assigned.OnQueryColumnResize(2), 0);
  EXPECT_EQ(assigned.OnQueryColumnResize(3), 1);

  // As placed, list 6002 has 18 pixels to spare; list 6001 may grow to X1 + 364 plus a scroll bar.
  form_.PlaceMeasuredValueArea();
  // The room left to the right of the assigned list as it is placed now, including a scroll bar,
  // whose width depends on the system.
  const int spare = kX1 + 364 + GetSystemMetrics(SM_CXVSCROLL) - values_.assigned_place_.right;
  ASSERT_GE(spare, 0);
  struct Case {
    const char* name;
    CCellGrid* list;
    int column;
    int width;
    int kept;
  };
  // A width beyond a limit is not cut to the limit but replaced. The abbreviation goes back to its
  // current 80, the selection list's name column to 162, and a unit under 32 becomes 64. The
  // selection list may reach 162 + 18 = 180; one pixel more would leave under 8 pixels to the
  // other list.
  Case cases[] = {
      {"unit narrower", &assigned, 3, 40, 40},
      {"unit below 32", &assigned, 3, 31, 64},
      {"unit 32", &assigned, 3, 32, 32},
      {"abbreviation to the limit", &assigned, 4, 80 + spare, 80 + spare},
      {"abbreviation past the limit", &assigned, 4, 81 + spare, 80},
      {"abbreviation narrower", &assigned, 4, 79, 79},
      {"selection list within its room", &free, 0, 180, 180},
      {"selection list into list 6001", &free, 0, 181, 162},
      {"selection list unit", &free, 2, 82, 82},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form_.PlaceMeasuredValueArea();
    int width = c.width;
    // The width goes in as dragged and comes back as corrected by the list.
    c.list->OnColumnResizing(c.column, &width);
    EXPECT_EQ(width, c.kept);
  }

  // Dragging the border of the hidden column 0 to a width w makes the name column w - 1 narrower; a drag
  // to the left (w = 0) widens it by one. The list grows to the left, so the value column stays put.
  struct Drag {
    int name;
    int dragged;
    int selection_shown;
    int name_after;
    int free_after;  // column 0 of list 6002
  };
  // Worked through: 162 dragged to 20 gives 162 - 19 = 143. Dragging 162 to 200 would leave a
  // negative width and changes nothing. From 180 to 181 the left edge would move to 377, only 7
  // from the selection list's right edge at 370, so it is refused while that list is shown.
  const Drag drags[] = {
      {162, 20, 1, 143, 162}, {162, 200, 0, 162, 162}, {162, 0, 1, 163, 162},
      {44, 13, 0, 32, 162},   {180, 0, 1, 180, 162},  // would come closer than 8 to the shown selection list
      {180, 0, 0, 181, 161},                          // the hidden selection list gives way
      {280, 0, 0, 280, 162},                          // at most 280
  };
  for (const Drag& d : drags) {
    SCOPED_TRACE(testing::Message() << d.name << " " << d.dragged << " " << d.selection_shown);
    // Widths and places are reset for each drag, since the handler changes the real columns and
    // not just the width passed in.
    assigned.SetColumnWidth(1, d.name);
    free.SetColumnWidth(0, 162);
    form_.PlaceMeasuredValueArea();
    values_.selection_shown_ = d.selection_shown;
    int width = d.dragged;
    assigned.OnColumnResizing(0, &width);
    // Column 0 stays hidden at width 0; the drag is carried over to the name column.
    EXPECT_EQ(width, 0);
    EXPECT_EQ(assigned.GetColumnWidth(1), d.name_after);
    EXPECT_EQ(free.GetColumnWidth(0), d.free_after);
    // The handler has to place the list anew itself. A name width of 143 puts the left edge at 558
    // - 143 = 415.
    EXPECT_EQ(values_.assigned_place_.left, kX1 + 128 - d.name_after);
    // Up to 180 the gap of 8 holds with the selection list at its width of 162; the wider results
    // come from drags with that list hidden.
    if (d.name_after <= 180) {
      EXPECT_GE(values_.assigned_place_.left - values_.unassigned_place_.right, 8);
    }
  }
}

}  // namespace
