// The registry of open forms driven through a test menu in a shell frame: one form at a time, the close
// codes, the check of the chosen client or plan, the plan window, and the menu's timers on the manual
// clock.

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "clients_support.h"
#include "common/key/foodstuff_key.h"
#include "forms_fixture.h"
#include "framework/cstring.h"
#include "framework/host_path.h"
#include "gui/surface.h"
#include "gui_display/input.h"
#include "library/km_codes.h"
#include "registry/menu_messages.h"
#include "tamsil/tamsil.h"
#include "test_paths.h"
#include "window/message_loop.h"

namespace {

constexpr UINT kTestMenu = 9302;
constexpr UINT kProbeForm = 9303;
// ClickButton looks these two ids up with GetDlgItem, so the dialog behind kTestMenu must contain
// both buttons.
constexpr int kConsumptionButton = 1235;
constexpr int kRecipesButton = 1242;

// Counts destroyed ProbeForm objects. The tests compare it with exact numbers, so whatever creates
// and closes forms as preparation must be followed by a reset to 0.
int g_destroyed = 0;

// The smallest form the registry can hold. Its destructor is the only evidence the tests have that
// a form was really deleted and not merely dropped from its slot.
class ProbeForm : public CFormDlg {
 public:
  ProbeForm() : CFormDlg(kProbeForm, nullptr) {}
  ~ProbeForm() override { ++g_destroyed; }
  int Refresh() override { return 0; }
};

// The parent that the latest MakeProbe call was given, kept so that a test can compare it with the
// shell frame.
HWND g_parent = 0;

// Stands in for a real form's factory: SetUp installs it as the kind of two slots, and FillSlot
// calls it directly. A form whose window cannot be created is deleted here, which also raises
// g_destroyed, and the caller gets null.
CFormDlg* MakeProbe(const FormPlace& place) {
  auto* form = new ProbeForm;
  g_parent = place.parent;
  if (!form->Create(kProbeForm, CWnd::FromHandle(place.parent))) {
    delete form;
    return nullptr;
  }
  return form;
}

// The menu's share that the real menu dialog has too: its buttons open forms, and it hands every code
// and timer it does not answer itself to the registry.
class TestMenu : public FakeMenu {
 public:
  // The two button commands open their form and then still run on into FakeMenu::WindowProc.
  // WM_USER ends here with the result the registry filled in, 0 if it set none. A timer goes on to
  // the base class only when the registry does not claim it.
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == WM_COMMAND && LOWORD(wparam) == kConsumptionButton)
      OpenConsumptionForm(frame, 0, m_hWnd, frame, kKeepValue, kKeepValue, kKeepValue, kKeepValue);
    if (message == WM_COMMAND && LOWORD(wparam) == kRecipesButton)
      OpenRecipeForm(frame, 0, m_hWnd, frame, kKeepValue, kKeepValue, kKeepValue, kKeepValue);
    if (message == WM_USER) {
      LRESULT result = 0;
      HandleFormsCode(*this, wparam, lparam, result);
      return result;
    }
    if (message == WM_TIMER && HandleFormsTimer(*this, wparam)) return 0;
    return FakeMenu::WindowProc(message, wparam, lparam);
  }
};

// Makes the row helpers of ClientTest callable from tests that have another fixture. It is never
// run as a test itself; TestBody is there because the test base class declares it pure virtual.
struct SessionRows : clients_test::ClientTest {
  using ClientTest::AddClient;
  using ClientTest::AddSession;
  void TestBody() override {}
};

// Builds a shell frame with the test menu inside it and registers the menu with the registry, both
// as object and as window handle. Only the recipe and consumption slots get a kind; a test that
// opens another form by command must install its kind and remove it again.
class OpenFormsTest : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    gui::input::ResetState();
    KTSetEndOnBDEError(0);
    ASSERT_EQ(1, CBDEDatabase::Instance().Open(1, 1, nullptr));
    for (LONG id : {kKundeTable, kSitzungTable}) ASSERT_EQ(1, CreateTableFromDefinition(id, true));
    ASSERT_TRUE(frame_.CreateEx(0, "", "Quillar", WS_POPUP | WS_VISIBLE, RECT{0, 0, 400, 200}, nullptr, 0));
    menu_ = new TestMenu;
    menu_->frame = frame_.m_hWnd;
    ASSERT_TRUE(menu_->Create(kTestMenu, &frame_));
    Forms().menu = menu_;
    Forms().menu_window = menu_->m_hWnd;
    for (FormSlot slot : {FormSlot::kRecipes, FormSlot::kConsumption}) SetFormKind(slot, FormKind{MakeProbe});
    // Every test starts counting from zero, whatever the tests before it destroyed.
    g_destroyed = 0;
    ChooseClient(CFK(nullptr, 'b'), 0);
  }
  void TearDown() override {
    // The forms go first, while the menu, the frame and the database they were opened with still
    // exist.
    CloseAllForms(false);
    for (FormSlot slot : {FormSlot::kRecipes, FormSlot::kConsumption}) SetFormKind(slot, FormKind{});
    if (menu_->m_hWnd) menu_->DestroyWindow();
    CBDEDatabase::Instance().Close();
    // The clock is a global setting, so a manual clock left in place would also drive the next
    // test.
    window::SetClock(nullptr);
    FormsTest::TearDown();  // deletes the menu
  }
  // Stores the choice that the opening check reads later. With plans 0 the key is set as the
  // client, with any other value as the plan; the flag and both keys are written out each time.
  static void ChooseClient(const CFK& key, LONG plans) {
    KTSetGV(plans);
    KTWriteIniWasGV();
    if (plans)
      KTSetGV2(&key);
    else
      KTSetClient2(&key);
    KTWriteIniClient2();
    KTWriteIniGV2();
  }
  void ClickButton(int id) {
    const HWND button = ::GetDlgItem(menu_->m_hWnd, id);
    // A failed ASSERT in a helper leaves only the helper, so the calling test carries on and fails
    // at its own checks.
    ASSERT_TRUE(IsWindow(button));
    gui::input::Click(button, POINT{5, 5});
    Pump();
  }
  // Puts a probe into a slot without the registry's opening path: no kind is needed, no client is
  // checked and no other form is closed. That is how two slots can be filled at once.
  void FillSlot(FormSlot slot) {
    Slot(slot).form = MakeProbe(FormPlace{frame_.m_hWnd});
    Slot(slot).window = Slot(slot).form->m_hWnd;
  }

  CWnd frame_;
  TestMenu* menu_ = nullptr;
};

TEST_F(OpenFormsTest, TheMenuOpensOneFormAtATime) {
  // The consumption form opens only for a client that has a row in the table, so the key chosen
  // below is the one added here.
  const CFK client = clients_test::Key('C', "01", "00000007", "0001");
  SessionRows::AddClient(client, "Muster");
  SessionRows::AddSession(client, "0001", "Erster Termin");
  ChooseClient(client, 0);

  ClickButton(kRecipesButton);
  CFormDlg* recipes = Slot(FormSlot::kRecipes).form;
  ASSERT_NE(recipes, nullptr);
  EXPECT_EQ(g_parent, frame_.m_hWnd);
  EXPECT_EQ(OpenFormSlot(), FormSlot::kRecipes);
  // A second click only raises it.
  ClickButton(kRecipesButton);
  EXPECT_EQ(Slot(FormSlot::kRecipes).form, recipes);
  EXPECT_EQ(g_destroyed, 0);
  // The other button closes it first.
  ClickButton(kConsumptionButton);
  EXPECT_EQ(g_destroyed, 1);
  EXPECT_FALSE(Slot(FormSlot::kRecipes).Occupied());
  ASSERT_TRUE(Slot(FormSlot::kConsumption).Occupied());
  EXPECT_TRUE(IsWindow(Slot(FormSlot::kConsumption).window));
  EXPECT_EQ(OpenFormHelpId(), 4);
  EXPECT_TRUE(sink_.boxes().empty());
  // After the menu switched sections the client forms open anew even when they are open.
  Forms().mode_changed = true;
  // Without the flag this click would only raise the form, as the second recipe click did. With it
  // the open form is destroyed, taking the count from 1 to 2, a new one fills the slot, and the
  // flag is cleared again.
  ClickButton(kConsumptionButton);
  EXPECT_EQ(g_destroyed, 2);
  EXPECT_TRUE(Slot(FormSlot::kConsumption).Occupied());
  EXPECT_FALSE(Forms().mode_changed);

  // The folder has to exist before the image is written, and Pump lets pending painting finish
  // first. Only the success of saving is checked, not the picture's content.
  std::filesystem::create_directories(quillar_test::kArtifacts);
  Pump();
  EXPECT_TRUE(gui::SaveWindowImage(frame_.m_hWnd, (std::string(quillar_test::kArtifacts) + "/open_forms.png").c_str()));

  // Without a kind installed the command opens nothing and leaves the open form alone.
  SetFormKind(FormSlot::kRecipes, FormKind{});
  EXPECT_FALSE(CanOpen(FormSlot::kRecipes));
  OpenRecipeForm(frame_.m_hWnd, 0, menu_->m_hWnd, frame_.m_hWnd, kKeepValue, kKeepValue, kKeepValue, kKeepValue);
  EXPECT_FALSE(Slot(FormSlot::kRecipes).Occupied());
}

// The button of an open form always shows it in front, also after it was hidden or minimised, and the
// focus goes on into the form.
TEST_F(OpenFormsTest, TheButtonOfAnOpenFormShowsItWhateverHappenedToItsWindow) {
  ClickButton(kRecipesButton);
  CFormDlg* recipes = Slot(FormSlot::kRecipes).form;
  ASSERT_NE(recipes, nullptr);
  // SW_SHOW is the plain case beside the hidden and the minimised one. The focus is moved to the
  // menu each round, so the focus check below cannot pass on what the round before left behind.
  for (const int command : {SW_HIDE, SW_MINIMIZE, SW_SHOW}) {
    SCOPED_TRACE(command);
    ::ShowWindow(recipes->m_hWnd, command);
    ::SetFocus(menu_->m_hWnd);
    ClickButton(kRecipesButton);
    EXPECT_EQ(Slot(FormSlot::kRecipes).form, recipes);
    EXPECT_TRUE(::IsWindowVisible(recipes->m_hWnd));
    EXPECT_FALSE(::IsIconic(recipes->m_hWnd));
    EXPECT_EQ(::GetDlgItem(recipes->m_hWnd, 1037), ::GetFocus());
  }
  EXPECT_EQ(g_destroyed, 0);
}

// Some codes close a fixed form, while 267 and 10267 choose by their argument: 267 with 1 closes
// the analysis form, with 0 the optimisation form. Codes with 10000 added, such as 10230 beside
// 230, close the same form.
TEST_F(OpenFormsTest, CloseCodesDestroyTheirFormAndLeaveAnEmptySlotAlone) {
  struct Case {
    WPARAM code;
    LPARAM argument;
    FormSlot closed;
  };
  const Case cases[] = {{230, 0, FormSlot::kConsumption}, {10230, 0, FormSlot::kConsumption},
                        {267, 1, FormSlot::kAnalysis},    {267, 0, FormSlot::kOptimisation},
                        {10267, 1, FormSlot::kAnalysis},  {104, 0, FormSlot::kRecipes},
                        {10279, 0, FormSlot::kSettings}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    FillSlot(c.closed);
    // A second open form shows that a code touches its own slot only. It is the analysis form, or
    // the optimisation form when analysis is the one to be closed, so the two that share code 267
    // are always tested against each other.
    const FormSlot other = c.closed == FormSlot::kAnalysis ? FormSlot::kOptimisation : FormSlot::kAnalysis;
    FillSlot(other);
    g_destroyed = 0;
    menu_->SendMessage(WM_USER, c.code, c.argument);
    EXPECT_FALSE(Slot(c.closed).Occupied());
    EXPECT_TRUE(Slot(other).Occupied());
    EXPECT_EQ(g_destroyed, 1);
    // Once more: the slot is empty now and stays so.
    menu_->SendMessage(WM_USER, c.code, c.argument);
    EXPECT_EQ(g_destroyed, 1);
    // Closes the neighbour as well, so that the next round's FillSlot does not overwrite an
    // occupied slot. This raises the count to 2, hence the reset in each round.
    CloseAllForms(false);
  }
}

TEST_F(OpenFormsTest, TheConsumptionButtonWithoutAChosenClientKeepsTheOpenForm) {
  ClickButton(kRecipesButton);
  ASSERT_TRUE(Slot(FormSlot::kRecipes).Occupied());
  struct Case {
    CFK key;
    LONG plans;
    const char* text;
  };
  // Neither key has a row, so both choices are refused, and the plans value decides which text
  // appears. A hex escape swallows every hex digit after it: \xE4 may be followed by h or n, but a
  // letter from a to f would need a split literal.
  const Case cases[] = {
      {clients_test::Key('C', "01", "00000009", "0001"), 0,
       "Bitte w\xE4hlen Sie zuerst einen Klienten im Formular \"Klienten verwalten\" aus."},
      {clients_test::Key('F', "01", "00000009", "0001"), 1,
       "Bitte w\xE4hlen Sie zuerst einen Plan im Formular \"Pl\xE4ne verwalten\" aus."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ChooseClient(c.key, c.plans);
    // The sink keeps all boxes of the test, so each round compares with the count before its
    // click. Two rounds leave two boxes, and the code sent after the loop adds the third.
    const std::size_t before = sink_.boxes().size();
    ClickButton(kConsumptionButton);
    ASSERT_EQ(sink_.boxes().size(), before + 1);
    EXPECT_EQ(sink_.boxes().back().text, c.text);
    EXPECT_EQ(sink_.boxes().back().caption, T(19100000));
    EXPECT_TRUE(Slot(FormSlot::kRecipes).Occupied());
    EXPECT_FALSE(Slot(FormSlot::kConsumption).Occupied());
  }
  menu_->SendMessage(WM_USER, KM_NO_CLIENT_CHOSEN, 0);
  ASSERT_EQ(sink_.boxes().size(), 3u);
  EXPECT_EQ(sink_.boxes().back().text, "Bitte zuerst einen Klienten oder Plan ausw\xE4hlen.");
}

TEST_F(OpenFormsTest, OpeningAFormDeactivatesThePlanWindowAndShowsTheShellFrame) {
  FakePlanWindow plan;
  Forms().plan_window = plan.handle;
  Forms().plan_active = 1;
  // Drops what setting up may have sent, so that sent[0] below is the first message caused by
  // opening the form.
  plan.sent.clear();
  // The shell frame is hidden while the plan is the working window: the button's command comes as such.
  frame_.ShowWindow(SW_HIDE);
  menu_->SendMessage(WM_COMMAND, kRecipesButton, 0);
  ASSERT_FALSE(plan.sent.empty());
  EXPECT_EQ(plan.sent[0].message, UINT{WM_USER});
  EXPECT_EQ(plan.sent[0].wparam, KM_DEACTIVATE_PLAN);
  EXPECT_EQ(Forms().plan_active, 0);
  EXPECT_TRUE(frame_.IsWindowVisible());
  EXPECT_TRUE(Slot(FormSlot::kRecipes).Occupied());
  EXPECT_EQ(IsPlanBusy(), 0);
  plan.busy = 1;
  EXPECT_EQ(IsPlanBusy(), 1);
  // The fake plan window ends with this test, so the registry must forget its handle before
  // TearDown closes the forms.
  Forms().plan_window = 0;
}

TEST_F(OpenFormsTest, TheMenusTimersRunOnTheManualClock) {
  window::ManualClock clock;
  window::SetClock(&clock);

  Forms().list_click_lock = 1;
  menu_->SendMessage(WM_USER, KM_RELEASE_LIST_CLICKS, 0);
  // The lock must hold for 200 ms: at 199 it is still set, and one more millisecond releases it.
  // Time moves only through Advance, and Pump then delivers the timers that are due.
  clock.Advance(199);
  Pump();
  EXPECT_EQ(Forms().list_click_lock, 1);
  clock.Advance(1);
  Pump();
  EXPECT_EQ(Forms().list_click_lock, 0);

  FillSlot(FormSlot::kRecipes);
  const HWND form = Slot(FormSlot::kRecipes).window;
  ::EnableWindow(form, FALSE);
  menu_->SendMessage(WM_USER, 44, 0);
  clock.Advance(100);
  Pump();
  EXPECT_TRUE(IsWindowEnabled(form));
  EXPECT_EQ(gui::DialogOf(::GetFocus()), form) << "the form took the focus on to its control";

  // The recipe becomes current once the word processor's ".ing" file is gone; another key keeps watching.
  char folder[261] = {};
  KTGetAliasPath("WORD", folder);
  std::filesystem::create_directories(framework::HostPath(folder));
  CFK recipe;
  recipe.SetParts('R', "A0", "0100042", "    ");
  // The watched file is named after the key's tail alone, here 0100042.ing in the folder of the
  // WORD alias.
  const std::string file = framework::HostPath((CString(folder) + recipe.GetKeyTail() + ".ing").c_str());
  std::ofstream(file) << "Zutaten";
  // The first tick sees a key of type X, the second the right recipe while its file still exists.
  // Neither may change the current recipe; only the third tick, after the file is removed, does.
  Forms().watched_recipe.SetParts('X', "A0", "0100042", "    ");
  menu_->SetTimer(111, 200);
  clock.Advance(200);
  Pump();
  Forms().watched_recipe = recipe;
  clock.Advance(200);
  Pump();
  CFK current(nullptr, 'b');
  KTGetIniRecipe2(&current);
  EXPECT_NE(current, recipe);
  std::filesystem::remove(file);
  clock.Advance(200);
  Pump();
  KTReReadRecipe();
  KTGetIniRecipe2(&current);
  EXPECT_EQ(current.GetProvider(), "A0");
  EXPECT_EQ(current.GetKeyTail(), "0100042");
  // The watch has ended: a later recipe is not taken.
  Forms().watched_recipe.SetParts('R', "A0", "0100043", "    ");
  // Two full timer periods pass, so a timer that was still running would have had its chance to
  // take 0100043.
  clock.Advance(400);
  Pump();
  KTGetIniRecipe2(&current);
  EXPECT_EQ(current.GetKeyTail(), "0100042");
}

TEST_F(OpenFormsTest, TheIngredientFormOpensOnlyForAChosenRecipeThatExists) {
  // With a kind installed, a refusal can only come from the recipe check. TearDown does not clear
  // this slot, so the test does it at its end.
  SetFormKind(FormSlot::kIngredients, FormKind{MakeProbe});
  struct Case {
    const char* type;
    const char* tail;
    const char* text;
  };
  const Case cases[] = {
      {"C", "0100042", "Bitte zuerst ein Rezept ausw\xE4hlen."},  // not a recipe type
      {"R", "01000_ ", "Bitte zuerst ein Rezept ausw\xE4hlen."},  // no last ident character
      {"R", "0100042", "Bitte zuerst ein Rezept ausw\xE4hlen.\n\nRezept R A0 0100042 ist nicht vorhanden."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    KTSetIniRecipe2(c.type, "A0", c.tail);
    const std::size_t before = sink_.boxes().size();
    EXPECT_EQ(OpenIngredientForm(frame_.m_hWnd, 0, menu_->m_hWnd, frame_.m_hWnd, kKeepValue, kKeepValue, kKeepValue,
                                 kKeepValue),
              HWND{0});
    ASSERT_EQ(sink_.boxes().size(), before + 1);
    EXPECT_EQ(sink_.boxes().back().text, c.text);
    EXPECT_FALSE(Slot(FormSlot::kIngredients).Occupied());
  }
  SetFormKind(FormSlot::kIngredients, FormKind{});
}

// A code of 0 means that errno is used, and if that is 0 too no box appears. The prefix stands on
// its own line before the system's text and is left out when null. The expected text comes from
// strerror, so it does not depend on the platform's wording.
TEST_F(OpenFormsTest, ASystemErrorShowsTheSystemsTextOrNothing) {
  errno = 0;
  ShowSystemError(frame_.m_hWnd, "Pipe", 0);
  EXPECT_TRUE(sink_.boxes().empty());
  ShowSystemError(frame_.m_hWnd, "Pipe", ENOENT);
  ASSERT_EQ(sink_.boxes().size(), 1u);
  EXPECT_EQ(sink_.boxes()[0].text, CString("Pipe\n") + std::strerror(ENOENT));
  EXPECT_EQ(sink_.boxes()[0].caption, "Fehler:");
  errno = EACCES;
  ShowSystemError(frame_.m_hWnd, nullptr, 0);
  ASSERT_EQ(sink_.boxes().size(), 2u);
  EXPECT_EQ(sink_.boxes()[1].text, std::strerror(EACCES));
}

}  // namespace
