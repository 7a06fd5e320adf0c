/*
 * Gives each test a database, a shell frame and an open menu, lets it store a client or group with
 * protocol rows, and then drives the real form through window messages. Data goes in before the
 * form opens: NewClient yields a key, AddRows stores rows under it, and Open makes that key
 * current and clicks the menu's button. The cell and control readers then look at the live window.
 * The group mode, plot marks, progress presenter and profile settings outlive a single test, so
 * TearDown or the test itself puts them back.
 */
#pragma once
// What the consumption form's tests share: foods of the table with a serving in slices, clients and
// catering groups with their protocols, the form opened by the menu's button, its cells and controls.

#include <filesystem>
#include <string>
#include <vector>

#include "brunok/clients.h"
#include "brunok/consumption.h"
#include "brunok/plot_values.h"
#include "consumption/con_form.h"
#include "forms_dialog_ids.h"
#include "forms_fixture.h"
#include "framework/ansi_literal.h"
#include "gui/surface.h"
#include "library/form_app.h"
#include "menu/menu_dlg.h"
#include "progress/progress.h"
#include "protocols/consumption_table.h"
#include "records/client_key.h"
#include "records/client_recs.h"
#include "records/protocol_recs.h"
#include "records/search_recs.h"
#include "records/unit_recs.h"
#include "tamsil/tamsil.h"
#include "test_paths.h"
#include "undo/protocol_steps.h"
#include "win/profile.h"

namespace consumption_test {

namespace fs = std::filesystem;

// The offset keeps the code at one letter and six digits for numbers up to 899999, so Food(1) is
// B100001. AddFood relies on that, as it cuts the code at fixed places.
inline CFK Food(int number) {
  CFK key;
  key.SetParts('B', "LS", ("B" + std::to_string(100000 + number)).c_str(), nullptr);
  return key;
}

inline CFK Heading() {
  CFK key;
  key.SetParts('U', "A0", "U000001", nullptr);
  return key;
}

// The text of a dialog's control, and a text put into it.
inline CString ItemText(HWND dialog, int id) {
  // Zeroed first, so a missing control yields an empty string; a longer text is cut to 299
  // characters.
  char text[300] = {};
  ::SendMessage(::GetDlgItem(dialog, id), WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  return text;
}
inline void SetItemText(HWND dialog, int id, const char* text) { ::SetWindowText(::GetDlgItem(dialog, id), text); }

// Counts the bars opened while it is installed.
class CountingPresenter : public progress::Presenter {
 public:
  void Open(HWND, HWND, const std::string& title, const std::string&) override {
    ++opened;
    titles.push_back(title);
  }
  bool Move(HWND, int, const char*) override { return false; }
  void SetText(HWND, const std::string&) override {}
  void Close(HWND) override { ++closed; }
  // Counted apart, so that a bar left open can be told from one that was closed again.
  int opened = 0, closed = 0;
  std::vector<std::string> titles;
};

// One position to store. Where only count or only grams is given, the form works out the other
// from the serving; serving 1 is the number AddFood stores.
struct Row {
  CFK food;
  double count = 0, grams = 0;
  const char* minimum_formula = "";
  double minimum = 0;
  // 1 marks the minimum as not given, which is not the same as a minimum of 0.
  LONG minimum_blank = 1;
  LONG serving = 1;
};

class ConsumptionFormTest : public ShellFormsTest {
 protected:
  // The dialogs are installed before InitInstance, and the menu must be open before a test can
  // click its button. Calls are wrapped where a fatal assertion inside them must also end SetUp,
  // since on its own it leaves only the called function.
  void SetUp() override {
    ShellFormsTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(OpenDatabase());
    InstallMenuDialog();
    InstallConsumptionForm();
    TheFormApp().InitInstance();
    ASSERT_NO_FATAL_FAILURE(ShowShellFrame(0, 0, 1400, 900));
    OpenMenu();
    menu_ = dynamic_cast<CMenuDlg*>(Forms().menu);
    ASSERT_NE(nullptr, menu_);
    // bars_ dies with the fixture, so the earlier presenter is kept here and TearDown installs it
    // again.
    previous_ = progress::SetPresenter(&bars_);
    AddUnit();
    Pump();
  }
  void TearDown() override {
    progress::SetPresenter(previous_);
    CloseShell();
    // MakeCurrent sets this to 1 for a catering group; the next test starts from 0.
    KTSetGV(0);
    // The plot marks and ranges live as long as the process: one test's must not reach the next one.
    if (AOVDZPEClientMenu* plot = BrunokGetActAOVDZPEClientMenu()) {
      plot->Start = plot->End = plot->Steps = 0;
      plot->StartGiven = plot->EndGiven = plot->StepsGiven = 0;
      for (int i = 0; i < plot->Foodstuffs.GetCount(); ++i) {
        auto* food = static_cast<AOVDZPEFoodstuff*>(plot->Foodstuffs.GetAt(i));
        food->Mark2D = food->Mark3D = 0;
        food->Start = food->End = food->Steps = 0;
        food->StartGiven = food->EndGiven = food->StepsGiven = 0;
      }
    }
  }

  // The servings of AddFood refer to this unit by its number 1, and the form's unit column takes
  // its singular or plural from here.
  static void AddUnit() {
    CBlsKuRec unit(1);
    unit.UnitId = 1;
    unit.Singular = "Scheibe";
    unit.Plural = "Scheiben";
    ASSERT_EQ(1, unit.Insert());
  }

  // A food of the table with a name and a serving of 30 g in slices.
  static void AddFood(const CFK& food) {
    CBlsKurzRec name(1);
    name.FKType = "B";
    name.FKProvider = "LS";
    // B100001 splits into B, 1 and 00001. The serving below repeats the same three parts, so that
    // both records belong to one food.
    const CString code(food.GetLastPart());
    name.Art = code.Left(1);
    name.Gruppe = code.Mid(1, 1);
    name.Ident = code.Mid(2);
    name.ST = "Brot " + code;
    name.Insert();
    CBlsSrvlRec serving(1);
    serving.FKType = "B";
    serving.FKProvider = "LS";
    serving.Art = name.Art;
    serving.Gruppe = name.Gruppe;
    serving.Ident = name.Ident;
    serving.ServingNumber = 1;
    serving.UnitId = 1;
    serving.Grams = 30;
    serving.Insert();
  }

  // BrunokNewClient takes the key by pointer with blank parts, and the same key then serves to
  // read, write and return the client. The checks are EXPECT because ASSERT cannot be used in a
  // function that returns a value.
  static CFK NewClient(char type, const char* provider, const char* name, LONG days = 1, LONG persons = 1) {
    CFK key;
    key.SetParts(type, provider, "        ", "    ");
    EXPECT_EQ(1, BrunokNewClient(&key, 1));
    ClientDataRecord record;
    EXPECT_EQ(1, BrunokClientGetData(&key, &record));
    record.Surname = name;
    record.PlanName = name;
    record.SurnameChanged = record.PlanNameChanged = 1;
    record.PlanningDays = static_cast<SHORT>(days);
    record.Persons = static_cast<SHORT>(persons);
    record.PlanningDaysChanged = record.PersonsChanged = 1;
    EXPECT_EQ(1, BrunokClientPutData(&key, &record, 3));
    return key;
  }

  // Gives the rows consecutive order numbers from first on, so a row's index in the vector is its
  // row in the opened list.
  static void AddRows(const CFK& session, const std::vector<Row>& rows, SHORT first = 1) {
    SHORT order = first;
    for (const Row& r : rows) {
      // A heading has type U and gets neither a name nor a serving.
      if (r.food.GetTypeChar() == 'B') AddFood(r.food);
      VerzehrDatenSatz values;
      values.Count = r.count;
      values.Amount = r.grams;
      values.Minimum = r.minimum;
      values.MinimumBlank = r.minimum_blank;
      values.MaximumBlank = 1;
      values.ServingNumber = r.serving;
      std::snprintf(values.MinimumFormula, sizeof values.MinimumFormula, "%s", r.minimum_formula);
      CVerzehrRec row(1);
      FillRow(row, ClientParts::Of(session), {r.food, &values}, order++);
      ASSERT_EQ(1, row.Insert());
    }
  }

  // Count stays 0 and the grams rise by 10: Foods(3, 11) gives foods 11, 12 and 13 with 10, 20 and
  // 30 g. A different first keeps the foods of several protocols in one test apart.
  static std::vector<Row> Foods(int count, int first = 1) {
    std::vector<Row> rows;
    for (int i = 0; i < count; ++i) rows.push_back({Food(first + i), 0, 10.0 * (i + 1)});
    return rows;
  }

  // Type F selects a group and mode 1, any other type a client and mode 0. This has to happen
  // before the click, which carries no key.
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

  // SendMessage returns only after the click is handled, and Pump lets posted messages run before
  // the slot is read. The result is null if the slot holds no consumption form, so tests check it
  // first.
  ConsumptionForm* Open(const CFK& key) {
    MakeCurrent(key);
    ::SendMessage(menu_->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_MENU_CONSUMPTION, BN_CLICKED),
                  static_cast<LPARAM>(::GetDlgItem(menu_->m_hWnd, IDC_MENU_CONSUMPTION)));
    Pump();
    return dynamic_cast<ConsumptionForm*>(Slot(FormSlot::kConsumption).form);
  }
  static void Close(ConsumptionForm* form) {
    form->SendMessage(WM_CLOSE, 0, 0);
    Pump();
  }
  // The column comes first; row -1 is the header.
  static CString Cell(ConsumptionForm& form, int column, int row) {
    return form.ListWindow()->GetCellText(column, row);
  }
  static CString Text(ConsumptionForm& form, int id) {
    CString text;
    ::GetDlgItem(form.m_hWnd, id) ? CWnd::FromHandle(::GetDlgItem(form.m_hWnd, id))->GetWindowText(text) : void();
    return text;
  }
  // A missing control reads as disabled too.
  static bool Enabled(ConsumptionForm& form, int id) { return ::IsWindowEnabled(::GetDlgItem(form.m_hWnd, id)); }
  // Also false for a control whose parent window is hidden, whatever its own state.
  static bool Visible(ConsumptionForm& form, int id) { return ::IsWindowVisible(::GetDlgItem(form.m_hWnd, id)); }
  static CString Title(ConsumptionForm& form) {
    CString text;
    form.GetWindowText(text);
    return text;
  }
  static void Screenshot(HWND window, const char* name) {
    fs::create_directories(quillar_test::kArtifacts);
    Pump();
    EXPECT_TRUE(gui::SaveWindowImage(window, (std::string(quillar_test::kArtifacts) + "/" + name).c_str()));
  }
  // Writes the profile, reads it again and checks the getter, so a setting that did not arrive is
  // reported here. It stays in the profile until it is written back.
  static void SetVariationMode(bool on) {
    WritePrivateProfileString("input options", "allow foodstuff variation mode", on ? "yes" : "no",
                              KTGetLocalProfileFile());
    KTReadIniFiles();
    ASSERT_EQ(on ? 1 : 0, KTGetAllowFSVariationMode());
  }
  static void SetHelpers(bool on) {
    // Read at the start only.
    WritePrivateProfileString("input options", "with helper functions", on ? "yes" : "no", KTGetLocalProfileFile());
    KTReadIniFiles();
    ASSERT_EQ(on ? 1 : 0, KTGetHelperFuncs());
  }

  CMenuDlg* menu_ = nullptr;
  CountingPresenter bars_;
  progress::Presenter* previous_ = nullptr;
};

}  // namespace consumption_test
