// The partner protocol between the nutrient display and two test windows built on the same piece, an
// allergy window (kind 1) and a relation window (kind 3): opening a partner, switching back, rebuilding a
// pair around the requested window, the box for a window asked for itself, closing a pair, the hidden
// partner following moves, and setting 10031 after each step. A recorder on the window model sees every
// partner code: all are posted but 10099, which is sent.

#include "frame/partner.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "display_fixture.h"
#include "pelgra/pelgra.h"
#include "window/message_observer.h"

namespace {

using namespace display_test;

// The numbers tie the window's constructor to the templates registered in SetUp; both sides must
// use the same pair.
constexpr int kAllergyTemplate = 9101;
constexpr int kRelationTemplate = 9103;

// The three placeholders take the template's number, its name and the caption, in that order. Both
// kinds share the one set of buttons, and RequestOf decides what a button means for its window, so
// 1019 does nothing special in the allergy window. Button 2 is the standard Cancel.
const char* const kTestTemplate = R"(DIALOG %d %s
CAPTION "%s"
POSITION 0 0 200 120
STYLE DS_MODALFRAME|WS_POPUP|WS_CAPTION|WS_SYSMENU
FONT 8 "MS Sans Serif"
BUTTON 1008 "x1008" BS_PUSHBUTTON 5 5 60 14
BUTTON 1012 "x1012" BS_PUSHBUTTON 70 5 60 14
BUTTON 1015 "x1015" BS_PUSHBUTTON 5 25 60 14
BUTTON 1018 "x1018" BS_PUSHBUTTON 70 25 60 14
BUTTON 1019 "x1019" BS_PUSHBUTTON 135 25 60 14
BUTTON 2 "Abbrechen" BS_PUSHBUTTON 5 100 60 14
)";

CFK& ShownKey() {
  // A static local gives the key an address that stays valid through the nested modal runs, which
  // receive it as a pointer.
  static CFK key;
  return key;
}

class PartnerTestWindow;
// The slots are indexed directly by kind, so four are needed for kinds up to 3. Slots 0 and 2 stay
// null here, because kind 2 is the real display. At most one window of a kind can be found this
// way.
std::array<PartnerTestWindow*, 4>& OpenWindows() {
  static std::array<PartnerTestWindow*, 4> open{};
  return open;
}

// The window kind asked for and the view it should open with; view 0 goes with the kinds other
// than the display.
struct Request {
  LONG kind;
  LONG view;
};

// A window of kind 1 or 3 on the shared partner piece with the request buttons of its kind.
class PartnerTestWindow : public CDialog, public PartnerLink::Host {
 public:
  PartnerTestWindow(LONG kind, CWnd* parent, CWnd* partner, LONG partner_kind, CWnd* hide)
      : CDialog(kind == KD_PARTNER_ALLERGY ? kAllergyTemplate : kRelationTemplate, parent),
        kind_(kind),
        link_(*this, kind, parent, partner, partner_kind, hide) {}
  ~PartnerTestWindow() override {
    // The slot is cleared only if it still names this window, so that a newer window of the same
    // kind is not lost.
    if (OpenWindows()[static_cast<std::size_t>(kind_)] == this)
      OpenWindows()[static_cast<std::size_t>(kind_)] = nullptr;
  }

  PartnerLink& link() { return link_; }
  bool focused = false;

  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    // The slot is filled before the link registers, because the fixture's registration functions
    // find a window only through it.
    OpenWindows()[static_cast<std::size_t>(kind_)] = this;
    link_.Register();
    // Set last, so that moves arriving while the dialog is still being built reach the link marked
    // as too early.
    initialised_ = true;
    return TRUE;
  }
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override {
    const int id = LOWORD(wparam);
    // The request buttons come first, then the link's own commands. What none of them takes goes
    // on to the base class, which is how Cancel still closes the window.
    if (const Request* request = RequestOf(id)) {
      link_.Request(request->kind, request->view);
      return TRUE;
    }
    if (id == FocusCommandOf(kind_)) {
      focused = true;
      return TRUE;
    }
    if (id == HidePartnerCommandOf(kind_)) {
      link_.HidePartner();
      return TRUE;
    }
    if (id == kCloserCommand) {
      link_.SetCloser();
      return TRUE;
    }
    return CDialog::OnCommand(wparam, lparam);
  }
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    // Partner codes end here and do not reach the base class; the link interprets both parameters.
    if (message == kPartnerMessage) {
      link_.OnPartnerMessage(wparam, lparam);
      return 0;
    }
    return CDialog::WindowProc(message, wparam, lparam);
  }
  void OnShowWindow(BOOL show, UINT status) override {
    CDialog::OnShowWindow(show, status);
    // Hiding also arrives here, with show false, and must not count as being shown: a shown window
    // makes its partner disappear.
    if (show) link_.OnShown();
  }
  void OnMove(int x, int y) override {
    CDialog::OnMove(x, y);
    link_.OnMoved(initialised_);
  }
  void OnClose() override {
    // Here, in OnCancel and in OnDestroy the link is told before the base class acts, while the
    // window still exists and its visibility can still be asked.
    link_.OnClosing();
    CDialog::OnClose();
  }
  void OnCancel() override {
    link_.OnCancelOrOk();
    CDialog::OnCancel();
  }
  void OnDestroy() override {
    link_.OnDestroyed();
    CDialog::OnDestroy();
  }

  // PartnerLink::Host
  CDialog& PartnerDialog() override { return *this; }
  // Defined further down, because it needs OpenTestWindow, which in turn needs this class to be
  // complete.
  void OpenPartnerWindow(LONG kind, LONG view, HWND parent, HWND partner, HWND hide, LONG partner_kind) override;
  void FocusHelper() override { focused = true; }
  void TakeSizeMode() override {}
  // Saves which window was in use: the tests expect 1 after the allergy window and 2 after the
  // relation window, so the setting is not the kind itself.
  void WriteStartSetting() override { KTSetIniInteger(10031, StartSettingFor(kind_)); }
  // These windows have no views to change, so a switch code that reaches one becomes visible as a
  // box.
  void SwitchMode(LPARAM) override {
    win::ShowMessageBox(m_hWnd,
                        kind_ == KD_PARTNER_ALLERGY ? "KD_PARTNER_ALLERGY_SWITCH_MODE switch mode, please."
                                                    : "KD_PARTNER_ENERGY_SWITCH_MODE switch mode, please.",
                        "", MB_OK);
  }

 private:
  // Looks the button up by position in the table of the window's own kind. Button 1018 is entry 2
  // for the allergy window and entry 3 for the relation window, and both give kind 2 with view 5.
  // The request tables are static, so the returned pointer stays valid; null means the button asks
  // for no partner.
  const Request* RequestOf(int id) const {
    static const Request allergy[] = {{2, 1}, {2, 2}, {2, 5}, {3, 0}};
    static const Request relation[] = {{1, 0}, {2, 1}, {2, 2}, {2, 5}};
    const int allergy_ids[] = {1008, 1015, 1018, 1012};
    const int relation_ids[] = {1008, 1019, 1015, 1018};
    for (int i = 0; i < 4; ++i) {
      if (kind_ == KD_PARTNER_ALLERGY && allergy_ids[i] == id) return &allergy[i];
      if (kind_ == KD_PARTNER_ENERGY && relation_ids[i] == id) return &relation[i];
    }
    return nullptr;
  }

  LONG kind_;
  PartnerLink link_;
  bool initialised_ = false;
};

// The window lives on the stack and DoModal returns only when it has closed, so its slot is empty
// again once this function returns.
LONG OpenTestWindow(LONG kind, HWND parent, HWND partner, LONG partner_kind, HWND hide) {
  PartnerTestWindow window(kind, CWnd::FromHandle(parent), CWnd::FromHandle(partner), partner_kind,
                           CWnd::FromHandle(hide));
  return static_cast<LONG>(window.DoModal());
}

void PartnerTestWindow::OpenPartnerWindow(LONG kind, LONG view, HWND parent, HWND partner, HWND hide,
                                          LONG partner_kind) {
  // Kind 2 opens the real display with the shared key and the wanted view; the other kinds open a
  // test window, which has no use for the view.
  if (kind == KD_PARTNER_NUTRIENT)
    KDNutrientDisplayCEx(parent, &ShownKey(), 0, 1, partner, partner_kind, hide, 0, 0, view, 0.0, -1, 1, nullptr);
  else
    OpenTestWindow(kind, parent, partner, partner_kind, hide);
}

struct Recorded {
  HWND window;
  WPARAM code;
  bool posted;
};

class Partners : public DatabaseDisplayTest {
 protected:
  void SetUp() override {
    // The base fixture is set up first and taken down last, so its database and driver are there
    // for everything in between.
    DatabaseDisplayTest::SetUp();
    for (const int id : {kAllergyTemplate, kRelationTemplate}) {
      char text[1024];
      const char* name = id == kAllergyTemplate ? "IDD_TEST_ALLERGY" : "IDD_TEST_RELATION";
      std::snprintf(text, sizeof text, kTestTemplate, id, name, id == kAllergyTemplate ? "Allergien" : "Energiekreis");
      ASSERT_TRUE(gui::RegisterDialogTemplate(id, name, text)) << gui::LastDialogTemplateError();
    }
    ShownKey() = Food("C100100");
    // The openers have long parameter lists, of which the test windows need only the parent, the
    // partner with its kind, and the window to hide.
    SetAllergyDialogOpener([](HWND parent, const char*, CAlFlags*, const CFK*, LONG, HWND partner, LONG,
                              LONG partner_kind, HWND hide, LONG, LONG, double, LONG) -> LONG {
      return OpenTestWindow(KD_PARTNER_ALLERGY, parent, partner, partner_kind, hide);
    });
    SetRelationDisplayOpener(
        [](HWND parent, const CFK*, LONG, HWND partner, LONG partner_kind, HWND hide, LONG, LONG, double, LONG,
           const char*) -> LONG { return OpenTestWindow(KD_PARTNER_ENERGY, parent, partner, partner_kind, hide); });
    for (const LONG kind : {KD_PARTNER_ALLERGY, KD_PARTNER_ENERGY})
      SetPartnerRegistration(kind, kind == KD_PARTNER_ALLERGY ? &RegisterAllergy : &RegisterRelation);
    ASSERT_TRUE(parent_.CreateEx(0, "PartnerTestParent", "Eltern", WS_POPUP, CRect(0, 0, 800, 600), nullptr, 0));
    // The observer holds this fixture by pointer and notes the partner message only. TearDown must
    // remove it before the fixture goes away.
    window::SetMessageObserver([this](const window::MessageEvent& event) {
      if (event.message == kPartnerMessage) recorded_.push_back({event.window, event.wparam, event.posted});
    });
    // Starting from 0 makes sure that a 1 or 2 read later was written by the test's own steps.
    KTSetIniInteger(10031, 0);
  }
  void TearDown() override {
    // Recording stops before the parent is destroyed, so the check below covers only what the test
    // itself caused.
    window::SetMessageObserver(nullptr);
    parent_.DestroyWindow();
    SetAllergyDialogOpener(nullptr);
    SetRelationDisplayOpener(nullptr);
    SetPartnerRegistration(KD_PARTNER_ALLERGY, nullptr);
    SetPartnerRegistration(KD_PARTNER_ENERGY, nullptr);
    // Sent or posted must match the code for each recorded message: false for kChildClosedCode,
    // true for the others.
    for (const Recorded& r : recorded_) EXPECT_EQ(r.posted, r.code != kChildClosedCode) << "code " << r.code;
    DatabaseDisplayTest::TearDown();
  }

  static void RegisterAllergy(HWND partner) { Register(KD_PARTNER_ALLERGY, partner); }
  static void RegisterRelation(HWND partner) { Register(KD_PARTNER_ENERGY, partner); }
  // A registration function receives only the partner's handle, so the two wrappers above supply
  // the kind. A null handle clears the partner, and without an open window of that kind the call
  // does nothing.
  static void Register(LONG kind, HWND partner) {
    if (PartnerTestWindow* window = OpenWindows()[static_cast<std::size_t>(kind)])
      window->link().SetPartner(partner ? CWnd::FromHandle(partner) : nullptr);
  }

  static PartnerTestWindow* Window(LONG kind) { return OpenWindows()[static_cast<std::size_t>(kind)]; }
  // Showing the window triggers OnShowWindow and with it the link's OnShown, which the checks on
  // hidden partners depend on.
  static void ShowAsTheModalRunDoes(HWND dialog) { ::ShowWindow(dialog, SW_SHOW); }
  // At most one window of the display and its test partners is visible.
  static int VisibleWindows(HWND display) {
    // The display may be null or already hidden; then only the test windows count.
    int n = display && ::IsWindowVisible(display) ? 1 : 0;
    for (const LONG kind : {KD_PARTNER_ALLERGY, KD_PARTNER_ENERGY})
      if (Window(kind) && Window(kind)->IsWindowVisible()) ++n;
    return n;
  }
  // Counts a code by the window it went to, so that the same code sent to another window does not
  // disturb the result.
  int CodesTo(HWND window, WPARAM code) const {
    int n = 0;
    for (const Recorded& r : recorded_)
      if (r.window == window && r.code == code) ++n;
    return n;
  }
  // Returns only after the display and the partners opened from it have ended; scripts must be
  // registered before the call.
  void OpenDisplay() { KDNutrientDisplay(parent_.m_hWnd, &ShownKey(), 0, 1, 0, 0); }

  CWnd parent_;
  std::vector<Recorded> recorded_;
  // Set by the display's first step, so that the partner's script can look at the display while
  // its own window is in front.
  HWND display_ = 0;
};

TEST_F(Partners, TheAllergyWindowOpensFromTheDisplayAndSwitchesBackToItsAlternativeView) {
  // Answers the box that the display shows when it is asked for its own kind in the middle of the
  // allergy script.
  driver_.AnswerBox("try call itself", IDOK);
  // The two scripts interleave: the click on the allergy button opens the second window inside the
  // display's run, its whole script is played, and only then does the display's last step check
  // the state after the switch back.
  driver_.Expect(kNutDisplayTemplate)
      .Then([&](HWND dialog) {
        display_ = dialog;
        ShowAsTheModalRunDoes(dialog);
        EXPECT_TRUE(Enabled(dialog, kAllergiesButton));
      })
      .Click(kAllergiesButton)
      .Then([&](HWND dialog) {
        // Button 1015 in the allergy window asks for kind 2 with view 2. The display already
        // exists, so it gets a switch code instead of being opened a second time.
        EXPECT_EQ(CodesTo(dialog, KD_PARTNER_NUTRIENT_SWITCH_MODE), 1);
        EXPECT_EQ(Display(dialog)->view_kind(), kAlternativeView) << "112 with view 2 switched it";
        EXPECT_TRUE(::IsWindowVisible(dialog));
        EXPECT_EQ(Display(dialog)->partner_link().partner(), nullptr);
        EXPECT_EQ(Display(dialog)->partner_link().partner_kind(), 0);
        EXPECT_EQ(Window(KD_PARTNER_ALLERGY), nullptr) << "the allergy window has closed";
        EXPECT_EQ(KTGetIniIntegerSimple(10031), 1) << "the visible allergy window closed by Cancel";
        EXPECT_EQ(VisibleWindows(dialog), 1);
      });
  driver_.Expect(kAllergyTemplate)
      .Then(ShowAsTheModalRunDoes)
      .Then([&](HWND) {
        PartnerTestWindow& allergy = *Window(KD_PARTNER_ALLERGY);
        // The link works in both directions: the new window knows the display from its
        // constructor, and the display learns of the window through registration.
        EXPECT_EQ(allergy.link().partner(), CWnd::FromHandle(display_));
        EXPECT_EQ(allergy.link().partner_kind(), KD_PARTNER_NUTRIENT);
        EXPECT_EQ(Display(display_)->partner_link().partner(), &allergy) << "registered back";
        EXPECT_EQ(Display(display_)->partner_link().partner_kind(), KD_PARTNER_ALLERGY);
        EXPECT_EQ(KTGetIniIntegerSimple(10031), 1);
        EXPECT_FALSE(::IsWindowVisible(display_)) << "hidden by the shown partner";
        EXPECT_EQ(VisibleWindows(display_), 1);
        // A request for the display's own kind from its partner: the box, nothing else.
        ::PostMessage(display_, kPartnerMessage, KD_PARTNER_NUTRIENT, 1);
      })
      .Then([&](HWND dialog) {
        EXPECT_EQ(BoxesWith(driver_, "KD_PARTNER_NUTRIENT try call itself"), 1);
        EXPECT_TRUE(::IsWindowVisible(dialog));
        // The refused request must leave the existing pair as it was.
        EXPECT_EQ(Display(display_)->partner_link().partner_kind(), KD_PARTNER_ALLERGY);
      })
      .Click(1015);
  OpenDisplay();
}

TEST_F(Partners, TheEnergyRequestFromTheAllergyWindowRebuildsThePairAroundTheRelationWindow) {
  driver_.Expect(kNutDisplayTemplate)
      .Then([&](HWND dialog) {
        display_ = dialog;
        ShowAsTheModalRunDoes(dialog);
      })
      .Click(kAllergiesButton);
  // Button 1012 asks for kind 3 with view 0. The allergy window does not open it itself but passes
  // the request to the display and closes.
  driver_.Expect(kAllergyTemplate).Then(ShowAsTheModalRunDoes).Click(1012);
  driver_.Expect(kRelationTemplate)
      .Then([&](HWND dialog) {
        EXPECT_EQ(CodesTo(display_, KD_PARTNER_ENERGY), 1) << "the allergy window asked the display";
        EXPECT_EQ(Window(KD_PARTNER_ALLERGY), nullptr) << "its run ended before the relation window opened";
        ShowAsTheModalRunDoes(dialog);
      })
      .Then([&](HWND dialog) {
        PartnerTestWindow& energy = *Window(KD_PARTNER_ENERGY);
        EXPECT_EQ(energy.link().partner(), CWnd::FromHandle(display_));
        EXPECT_EQ(energy.link().partner_kind(), KD_PARTNER_NUTRIENT);
        // The display has exchanged its partner for the new window, although the opening started
        // from the allergy window.
        EXPECT_EQ(Display(display_)->partner_link().partner(), &energy);
        EXPECT_EQ(Display(display_)->partner_link().partner_kind(), 0) << "a deferred opening sets no kind";
        EXPECT_FALSE(::IsWindowVisible(display_)) << "the display is the window to hide";
        EXPECT_EQ(KTGetIniIntegerSimple(10031), 2);
        EXPECT_EQ(VisibleWindows(display_), 1);
        // The hidden display follows the visible partner.
        ::MoveWindow(dialog, 100, 40, 520, 700, TRUE);
        RECT moved{};
        ::GetWindowRect(display_, &moved);
        // The rectangle is the hidden display's, not that of the window moved: left 100, top 40
        // and width 520 show that it followed in position and width.
        EXPECT_EQ(moved.left, 100);
        EXPECT_EQ(moved.top, 40);
        EXPECT_EQ(moved.right - moved.left, 520);
        ::SendMessage(dialog, WM_COMMAND, kCloserCommand, 0);
      })
      .Key(IDCANCEL, VK_ESCAPE);
  // The closer command has marked the relation window, so Cancel there ends the display as well
  // and this call can return.
  OpenDisplay();
  EXPECT_EQ(Window(KD_PARTNER_ENERGY), nullptr);
  EXPECT_EQ(KTGetIniIntegerSimple(10031), 2) << "Cancel in the visible relation window closed both";
  // The display's handle is used below only for comparison with the recorded messages, which works
  // although the window no longer exists.
  EXPECT_EQ(CodesTo(parent_.m_hWnd, kChildClosedCode), 1) << "the closer told the parent";
  EXPECT_EQ(CodesTo(display_, KD_PARTNER_ENERGY + kPartnerOpenOffset), 1);
}

TEST_F(Partners, WithoutTheirOpenersTheDisplaysPartnerButtonsAreDisabled) {
  // SetUp has installed both openers, so they are taken away again before the display opens and
  // sets the state of its buttons.
  SetAllergyDialogOpener(nullptr);
  SetRelationDisplayOpener(nullptr);
  driver_.Expect(kNutDisplayTemplate).Then([](HWND dialog) {
    EXPECT_FALSE(Enabled(dialog, kAllergiesButton));
    EXPECT_FALSE(Enabled(dialog, kEnergyCircleButton));
  });
  OpenDisplay();
}

}  // namespace
