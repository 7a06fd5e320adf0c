// The standard protocol form opened by the menu's button on fixture protocols (0, 32 and 33 positions, a
// heading, formulas, a protected category), and its list's rules.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brunok/clipboard.h"
#include "brunok/protocols.h"
#include "consumption_fixture.h"
#include "portion_fixture.h"
#include "gui_controls/dialog_driver.h"
#include "kulbra/kulbra.h"
#include "lists/protocol_drop_lists.h"
#include "records/protocol_recs.h"
#include "records/unit_recs.h"
#include "saveno/saveno.h"
#include "standard/sp_form.h"
#include "window/window_model.h"

namespace consumption_test {
namespace {

// Drives the standard protocol form through window messages, on protocols that SetUp inserts as
// records, and checks the list, the stored settings and the position records afterwards. A test
// usually goes through OpenOn, which stores the protocol's key and then presses the menu button,
// so the form finds its protocol by way of the settings. Pump lets posted messages run before a
// result is read. CloseForm comes before the checks on what the form writes back, such as the last
// protocol or food. Rows count from 0 while stored positions count from 1, so Food(5) of a plain
// protocol is in row 4.
constexpr int kRecordsTemplate = 125;
constexpr int kRecordsList = 4264;

// The last part is four blanks because a protocol key names no food; the tests compare this key
// for equality with the one the form reports.
CFK Protocol(const char* category, const char* name) {
  CFK key;
  key.SetParts('S', category, name, "    ");
  return key;
}

class StandardProtocolFormTest : public ConsumptionFormTest {
 protected:
  void SetUp() override {
    ConsumptionFormTest::SetUp();
    InstallStandardProtocolForm();
    AddPlan("00", "LEER");
    AddPlan("00", "ZWEIDREI", 32);
    // The extras add a heading to the 33 foods, so this protocol fills 34 rows.
    AddPlan("00", "DREIDREI", 33, true);
    AddPlan("LS", "GESCHUTZ", 3);
    AddPlan("00", "EINER", 1);
  }
  void TearDown() override {
    // The clipboard mode is not part of the fixture object, so a test that sets it to 1 would
    // otherwise pass it on to the next one.
    KLClipSetMode(0);
    ConsumptionFormTest::TearDown();
  }
  // A protocol of count foods; with extras a heading first and formulas on the second food.
  static void AddPlan(const char* category, const char* name, int count = 0, bool extras = false) {
    CStddPlanRec plan(1);
    plan.FKType = "S";
    plan.FKProvider = category;
    plan.Ident = name;
    ASSERT_EQ(1, plan.Insert());
    // The heading takes position 1 when there is one and moves the foods down by one: Food(2) is
    // then position 3 and shows in row 2, otherwise it is position 2 in row 1.
    int order = 1;
    if (extras) AddPosition(category, name, order++, Heading(), "", "");
    for (int i = 1; i <= count; ++i) {
      // The protocols share their foods: Food(1) is added again for each protocol that has
      // positions, so AddFood has to accept a food that is already there.
      AddFood(Food(i));
      AddPosition(category, name, order++, Food(i), extras && i == 2 ? "MIN(IST,150)" : "",
                  extras && i == 2 ? "+I*2,5+IST" : "");
    }
  }
  static void AddPosition(const char* category, const char* name, int order, const CFK& food, const char* minimum,
                          const char* maximum) {
    CStddPosRec row(1);
    row.PlanType = "S";
    row.PlanProvider = category;
    row.PlanIdent = name;
    row.Position = static_cast<SHORT>(order);
    row.FKType = CString(food.GetTypeChar());
    row.FKProvider = food.GetProvider();
    // The record keeps the code in three fields: first character, second character and the rest. A
    // code "X12345" is split into "X", "1" and "2345".
    const CString code(food.GetLastPart());
    row.Art = code.Left(1);
    row.Gruppe = code.Mid(1, 1);
    row.Ident = code.Mid(2);
    row.FormulaB = minimum;
    row.FormulaA = maximum;
    // Each position starts with serving 1, the value the undo test expects to get back.
    row.SvlNumber = 1;
    ASSERT_EQ(1, row.Insert());
  }
  // SendMessage returns only after the click is handled, so a dialog that comes up on opening must
  // be announced to driver_ beforehand. The result is null when the slot holds no form of this
  // type.
  StandardProtocolForm* OpenForm() {
    ::SendMessage(menu_->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_MENU_STANDARD_PROTOCOL, BN_CLICKED),
                  static_cast<LPARAM>(::GetDlgItem(menu_->m_hWnd, IDC_MENU_STANDARD_PROTOCOL)));
    Pump();
    return dynamic_cast<StandardProtocolForm*>(Slot(FormSlot::kStandardProtocol).form);
  }
  StandardProtocolForm* OpenOn(const CFK& protocol) {
    KTWriteIniStddRecord2(&protocol);
    return OpenForm();
  }
  static void CloseForm(StandardProtocolForm* form) {
    form->SendMessage(WM_CLOSE, 0, 0);
    Pump();
  }
  // The records dialog's next run chooses the line that begins with the text.
  void ChooseInDialog(const std::string& line) {
    // The text is captured by value because the lambda runs later, when the dialog is up and this
    // method has returned.
    driver_.Expect(kRecordsTemplate).Then([line](HWND d) {
      const HWND list = ::GetDlgItem(d, kRecordsList);
      const int count = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
      for (int i = 0; i < count; ++i) {
        char text[64] = {};
        ::SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        // rfind with start 0 can match only at the beginning of the line. The loop does not stop
        // at a hit, so the last of several matching lines stays selected, and without a match OK
        // is pressed on the selection as it was.
        if (std::string(text).rfind(line, 0) == 0) ::SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
      }
      ::SendMessage(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
  }
  static CFK StoredProtocol() {
    CFK key(nullptr, 'b');
    KTGetIniStddRecord2(&key);
    return key;
  }
  static CString Title(CWnd& form) {
    CString text;
    form.GetWindowText(text);
    return text;
  }
  static bool Enabled(CWnd& form, int id) { return ::IsWindowEnabled(::GetDlgItem(form.m_hWnd, id)); }
  // The qualified call asks the base grid directly and passes by an override in the list class.
  static int NameWidth(StandardProtocolForm& form) {
    int width = 0;
    form.ListWindow()->CCellGrid::GetColumnWidth(CSPList::kNameColumn, &width);
    return width;
  }
  static int LastWidth(StandardProtocolForm& form) {
    int width = 0;
    form.ListWindow()->CCellGrid::GetColumnWidth(form.ListWindow()->GetColumnCount() - 1, &width);
    return width;
  }

  // Must be declared before driven_, which holds it by reference: members are built in this order
  // and destroyed in reverse.
  gui::DialogDriver driver_;
  win::ScopedInteractionSink driven_{driver_};
};

TEST_F(StandardProtocolFormTest, WithoutAStoredProtocolOrAMissingOneTheRecordsDialogComesFirst) {
  const CFK none(nullptr, 'b');
  struct Case {
    bool stored;
  };
  // The order matters little to the second case: closing the form stores DREIDREI, and the missing
  // key "WEG" then overwrites it.
  for (const Case c : {Case{false}, Case{true}}) {
    SCOPED_TRACE(c.stored);
    if (c.stored) {
      const CFK missing = Protocol("00", "WEG");
      KTWriteIniStddRecord2(&missing);
    } else {
      // A null value deletes the entry from the profile file. The settings are read again so that
      // the getter answers from the changed file, which the assertion below confirms.
      WritePrivateProfileString("working parameters", "stddplan", nullptr, KTGetLocalProfileFile());
      KTReadIniFiles();
      CFK key(nullptr, 'b');
      ASSERT_EQ(0, KTGetIniStddRecord2(&key));
    }
    ChooseInDialog("S 00 DREIDREI");
    StandardProtocolForm* form = OpenForm();
    ASSERT_NE(nullptr, form);
    EXPECT_EQ(Protocol("00", "DREIDREI"), form->CurrentKey());
    EXPECT_EQ(34, form->ListWindow()->GetRowCount());
    CloseForm(form);
    EXPECT_EQ(Protocol("00", "DREIDREI"), StoredProtocol()) << "the last protocol is stored";
  }
  // Both openings must have brought up the dialog; an announced run that never came would still be
  // listed here.
  EXPECT_TRUE(driver_.Unused().empty());
  (void)none;
}

TEST_F(StandardProtocolFormTest, AnEmptyProtocolOpensWithItsKeyTextAndTheBarOnlyFrom33Positions) {
  struct Case {
    const char* name;
    int rows;
    int bars;
  };
  const Case cases[] = {{"LEER", 0, 0}, {"ZWEIDREI", 32, 0}, {"DREIDREI", 34, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The counter adds up over the whole test, so each case starts it from 0.
    bars_.opened = 0;
    const CFK key = Protocol("00", c.name);
    StandardProtocolForm* form = OpenOn(key);
    ASSERT_NE(nullptr, form);
    EXPECT_EQ(Title(*form), CString("Standardprotokoll ") + key.GetKeyText());
    EXPECT_EQ(key, form->CurrentKey());
    EXPECT_EQ(c.rows, form->ListWindow()->GetRowCount());
    EXPECT_EQ(c.bars, bars_.opened);
    CloseForm(form);
  }
}

TEST_F(StandardProtocolFormTest, TheRememberedFoodsRowIsSelectedAndTheCurrentOneWrittenBack) {
  const CFK client = NewClient('C', "00", "Muster");
  // The two modes remember their food in separate places, so setter, getter and KTSetGV must agree
  // within a pass.
  for (const bool group : {false, true}) {
    SCOPED_TRACE(group);
    KTSetGV(group ? 1 : 0);
    const CFK fifth = Food(5);
    group ? KTSetGVFoodStuff(&client, &fifth) : KTSetCostumerFoodStuff(&client, &fifth);
    StandardProtocolForm* form = OpenOn(Protocol("00", "ZWEIDREI"));
    ASSERT_NE(nullptr, form);
    // Food(5) is the fifth position and there is no heading, hence row 4.
    EXPECT_EQ(4, form->ListWindow()->GetCurrentRow());
    // The column comes first, then the row: row 9 holds Food(10), which closing must write back.
    form->ListWindow()->MoveToCell(1, 9);
    Pump();
    CloseForm(form);
    CFK owner(nullptr, 'b'), food(nullptr, 'b');
    ASSERT_EQ(1, group ? KTGetGVFoodStuff(&owner, &food) : KTGetCostumerFoodStuff(&owner, &food));
    EXPECT_EQ(client, owner);
    EXPECT_EQ(Food(10), food);
  }
}

TEST_F(StandardProtocolFormTest, AProtectedProtocolHasItsEditingButtonsAndPasteOffWithFoodsOnTheClipboard) {
  const CFK food = Food(1);
  // With a food on the clipboard, paste can be on for the editable protocol, so its being off for
  // the other one comes from the protection.
  KLClipAdd(&food, "Brot");
  KLClipSetMode(1);
  struct Case {
    const char* category;
    const char* name;
    bool editable;
  };
  for (const Case& c : {Case{"LS", "GESCHUTZ", false}, Case{"00", "ZWEIDREI", true}}) {
    SCOPED_TRACE(c.name);
    StandardProtocolForm* form = OpenOn(Protocol(c.category, c.name));
    ASSERT_NE(nullptr, form);
    // Makes sure a protocol is loaded, so that disabled buttons are not merely those of a form
    // without one.
    ASSERT_FALSE(form->CurrentKey().IsIdentEmpty());
    for (const int id : {IDC_SP_MODIFY, IDC_SP_MIN_MAX, IDC_SP_INSERT_BY_KEY, IDC_SP_DELETE, IDC_SP_CUT, IDC_SP_TOP,
                         IDC_SP_FAST_UP, IDC_SP_UP, IDC_SP_DOWN, IDC_SP_FAST_DOWN, IDC_SP_BOTTOM, IDC_SP_PASTE})
      EXPECT_EQ(c.editable, Enabled(*form, id)) << id;
    CloseForm(form);
  }
}

TEST_F(StandardProtocolFormTest, TheFoodDialogsCallbackLeavesAProtectedProtocolAlone) {
  StandardProtocolForm* form = OpenOn(Protocol("LS", "GESCHUTZ"));
  ASSERT_NE(nullptr, form);
  ASSERT_EQ(0, form->Editable());
  ASSERT_FALSE(form->CurrentKey().IsIdentEmpty());
  KulbraResetExtraInfo();
  // GESCHUTZ holds foods 1 to 3, so an insertion of Food(7) would show as 4 positions instead of
  // 3.
  CFK food = Food(7);
  CPointerArray keys;
  keys.Add(&food);
  // Counts the stored positions rather than the rows shown. The list is created for each call and
  // must be deleted again; no list counts as 0.
  const auto positions = [&] {
    CPointerArray* list = KLCreateStddPosList(&form->CurrentKey());
    const int count = list ? list->GetCount() : 0;
    KLDeleteStddPosList(&list);
    return count;
  };
  const int before = positions();
  // The callback is static and gets its form through the LPARAM.
  StandardProtocolForm::InsertCallback(&keys, reinterpret_cast<LPARAM>(form));
  Pump();
  EXPECT_EQ(before, positions());
  EXPECT_EQ(0, form->insert_result_);
  CloseForm(form);
}

TEST_F(StandardProtocolFormTest, TheFormulaColumnsFollowTheSettingAndNarrowTheNameColumn) {
  KTSetIniInteger(10163, 0);
  StandardProtocolForm* form = OpenOn(Protocol("00", "DREIDREI"));
  ASSERT_NE(nullptr, form);
  EXPECT_EQ(8, form->ListWindow()->GetColumnCount());
  const int wide = NameWidth(*form);
  Screenshot(form->m_hWnd, "standard_protocol_without_formulas.png");
  form->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SP_FORMULAS, BN_CLICKED), 0);
  Pump();
  ASSERT_EQ(10, form->ListWindow()->GetColumnCount());
  // Both formula columns take their room from the name column: with a last column of 60, a name
  // column of 300 shrinks to 180.
  EXPECT_EQ(wide - 2 * LastWidth(*form), NameWidth(*form));
  // The heading row is 0, the second food row 2.
  EXPECT_EQ("MIN(IST,150)", form->ListWindow()->GetCellText(8, 2));
  EXPECT_EQ("+I*2,5+IST", form->ListWindow()->GetCellText(9, 2));
  Screenshot(form->m_hWnd, "standard_protocol_with_formulas.png");
  CloseForm(form);
  // The choice is stored by now, so the next opening shows ten columns without another click.
  EXPECT_EQ(1, KTGetIniIntegerSimple(10163));
  form = OpenOn(Protocol("00", "DREIDREI"));
  ASSERT_NE(nullptr, form);
  EXPECT_EQ(10, form->ListWindow()->GetColumnCount());
  EXPECT_TRUE(form->Controls().IsChecked(IDC_SP_FORMULAS));
  CloseForm(form);
}

TEST_F(StandardProtocolFormTest, TheListRoutesDoubleClicksContextCommandsAndTheOriginMark) {
  StandardProtocolForm* form = OpenOn(Protocol("00", "ZWEIDREI"));
  ASSERT_NE(nullptr, form);
  CSPList& list = *form->ListWindow();
  Pump();
  // Takes the commands posted to the form out of the queue before they can run, and returns the
  // last one, or 0 if there was none. No Pump may come between the list call and this, or the form
  // would carry the command out.
  const auto posted_command = [&]() -> int {
    MSG message{};
    int command = 0;
    while (::PeekMessage(&message, form->m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE)) command = LOWORD(message.wParam);
    return command;
  };
  for (int column = 0; column <= 7; ++column) {
    list.OnCellDoubleClick(column, 1, nullptr, nullptr, 0);
    EXPECT_EQ(column <= 5 ? IDC_SP_MODIFY : 0, posted_command()) << column;
  }
  struct Entry {
    int menu;
    int command;
  };
  const Entry entries[] = {{kCutRows, IDC_SP_CUT},
                           {kCopyRows, IDC_SP_COPY},
                           {kPasteRows, IDC_SP_PASTE},
                           {kDeleteRows, IDC_SP_DELETE},
                           {kInsertByKey, IDC_SP_INSERT_BY_KEY},
                           {kSearchAndInsert, IDC_SP_INSERT_BY_FILTER},
                           {kShowNutrients, IDC_SP_NUTRIENTS},
                           {kInsertHeading, static_cast<int>(kHeadingMenuInsert)},
                           {kEditHeadings, static_cast<int>(kHeadingMenuEdit)}};
  for (const Entry& e : entries) {
    list.OnContextMenuCommand(e.menu);
    EXPECT_EQ(e.command, posted_command()) << e.menu;
  }
  EXPECT_EQ(0, list.OnPopupMenuQuery(CSPList::kUnitColumn, 1, 0)) << "no menu on the unit column";
  EXPECT_EQ(0, list.OnPopupMenuQuery(CSPList::kAmountColumn, 1, 0));
  struct Name {
    const char* shown;
    const char* after;
  };
  // The strip message carries no row, so the current cell decides which name is changed.
  list.MoveToCell(1, 3);
  for (const Name& n : {Name{"Brot (org. BLS)", "Brot"}, Name{"Brot", "Brot"}}) {
    list.CCellGrid::SetCellText(CSPList::kNameColumn, 3, n.shown);
    list.SendMessage(WM_USER, KM_STRIP_ORIGIN_MARK, 0);
    EXPECT_EQ(n.after, list.GetCellText(CSPList::kNameColumn, 3));
  }
  CloseForm(form);
}

TEST_F(StandardProtocolFormTest, WithOneRowARowChangeBuildsTheDropListsForRowZero) {
  StandardProtocolForm* form = OpenOn(Protocol("00", "EINER"));
  ASSERT_NE(nullptr, form);
  CSPList& list = *form->ListWindow();
  ASSERT_EQ(1, list.GetRowCount());
  // The pointer is cleared along with the list, so a list found afterwards can only come from the
  // row change.
  KLFSRemoveSizingList(list.sizing_);
  list.sizing_ = nullptr;
  // Neither 3 nor 5 exists in a list of one row; the drop lists must be built for row 0 and that
  // row remembered.
  list.OnRowChanged(3, 5);
  ASSERT_NE(nullptr, list.sizing_);
  EXPECT_GT(list.sizing_->GetCount(), 0);
  EXPECT_EQ(0, form->remembered_row_);
  CloseForm(form);
}

TEST_F(StandardProtocolFormTest, AChosenPortionIsTakenBeforeTheRowChangesAndCanBeUndone) {
  StandardProtocolForm* form = OpenOn(Protocol("00", "ZWEIDREI"));
  ASSERT_NE(nullptr, form);
  CSPList& list = *form->ListWindow();
  list.MoveToCell(1, 2);
  Pump();
  ASSERT_NE(nullptr, list.sizing_);
  ASSERT_GT(list.sizing_->GetCount(), 0);
  // The entry still belongs to the list's sizing_ and is changed in place; the test does not use
  // it after the row change, which may rebuild the drop lists.
  auto* entry = static_cast<SizingListEntry*>(list.sizing_->GetAt(0));
  entry->m_grams = 45;
  entry->m_serving = 7;
  // The list sends the choice on: the form has taken it when the row changes at once after.
  list.SendMessage(WM_USER, KM_PORTION_CHOSEN, reinterpret_cast<LPARAM>(entry));
  list.MoveToCell(1, 3);
  Pump();
  // The decimal sign comes from the settings: with a comma the cell reads "45,0".
  EXPECT_EQ(CString("45") + static_cast<char>(KTGetIniDecimalChar() & 0xFF) + "0", list.GetCellText(7, 2));
  EXPECT_EQ("Scheibe", list.GetCellText(6, 2));
  ASSERT_NE(nullptr, form->RowRecord(2));
  EXPECT_EQ(7, form->RowRecord(2)->ServingNumber);
  ASSERT_EQ(1, form->UndoSteps().undo_available_);
  form->RunUndo();
  Pump();
  ASSERT_NE(nullptr, form->RowRecord(2));
  EXPECT_EQ(1, form->RowRecord(2)->ServingNumber);
  CloseForm(form);
}


// A position on a mass unit keeps it when a name is chosen for it, and gets it back when a portion chosen
// for it is undone: its serving column holds the unit, not the -1 the row shows for a serving.
TEST_F(StandardProtocolFormTest, AMassUnitPositionKeepsItsUnitThroughANameChoiceAndAnUndonePortion) {
  ASSERT_TRUE(portion_fixture::MassUnit(20000001, "Pfund", "Pfunde", 500));
  const CFK protocol = Protocol("00", "EINER"), food = Food(1);
  // The unit is put on the stored position before the form opens, so that the form reads it from
  // the record.
  ASSERT_NE(0, KLModifySVLBezNum(&protocol, &food, 20000001, 0));
  KTWriteNewFeatures(1);
  KTReadIniFiles();
  ASSERT_EQ(1, KTGetNewFeatures());
  // Reads unit and name number from the stored position, not from the grid. The numbers are copied
  // before the entry is deleted, and a missing position gives -9 twice, which matches no expected
  // pair.
  const auto stored = [&] {
    StddPosEntry* position = KLGetSingleStddPos(&protocol, &food);
    const std::pair<LONG, LONG> numbers =
        position ? std::pair<LONG, LONG>{position->UnitNumber, position->NameNumber} : std::pair<LONG, LONG>{-9, -9};
    KLDeleteSingleStddPos(position);
    return numbers;
  };
  StandardProtocolForm* form = OpenOn(protocol);
  ASSERT_NE(nullptr, form);
  CSPList& list = *form->ListWindow();
  ASSERT_EQ(1, list.GetRowCount());
  EXPECT_EQ("Pfund", list.GetCellText(6, 0));
  NamingListEntry name;
  name.m_number = 2;
  name.m_name = "Kruste";
  // The entry lives on the stack, which SendMessage allows for, as it returns only after the list
  // has handled the message.
  list.SendMessage(WM_USER, KM_NAME_CHOSEN, reinterpret_cast<LPARAM>(&name));
  Pump();
  EXPECT_EQ((std::pair<LONG, LONG>{20000001, 2}), stored()) << "the name chosen, the unit kept";
  list.MoveToCell(1, 0);
  Pump();
  ASSERT_NE(nullptr, list.sizing_);
  ASSERT_GT(list.sizing_->GetCount(), 0);
  list.SendMessage(WM_USER, KM_PORTION_CHOSEN, reinterpret_cast<LPARAM>(list.sizing_->GetAt(0)));
  Pump();
  EXPECT_EQ("Scheibe", list.GetCellText(6, 0));
  ASSERT_EQ(1, form->UndoSteps().undo_available_);
  // Only the last step is taken back: the portion goes, while the name chosen before it stays at
  // 2.
  form->RunUndo();
  Pump();
  EXPECT_EQ((std::pair<LONG, LONG>{20000001, 2}), stored()) << "the undone portion gives the unit back";
  EXPECT_EQ("Pfund", list.GetCellText(6, 0));
  CloseForm(form);
  form = OpenOn(protocol);
  ASSERT_NE(nullptr, form);
  EXPECT_EQ("Pfund", form->ListWindow()->GetCellText(6, 0)) << "read anew";
  CloseForm(form);
  // The setting is kept outside the fixture object, so it is put back to 0 and read again for the
  // tests that follow.
  KTWriteNewFeatures(0);
  KTReadIniFiles();
}

}  // namespace
}  // namespace consumption_test
