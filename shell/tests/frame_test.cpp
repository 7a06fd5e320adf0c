// The shell's frame and logo view in this process: the forms side is a recording stand-in, the clock
// a manual one, so that timers and the moving flag are driven step by step.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QImage>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "forms_side.h"
#include "framework/host_path.h"
#include "gui/surface.h"
#include "gui/system_metrics.h"
#include "gui/window_placement.h"
#include "gui_display/application.h"
#include "gui_display/input.h"
#include "main_frame.h"
#include "progress/progress.h"
#include "quillar_app.h"
#include "quillar_view.h"
#include "tamsil/tamsil.h"
#include "test_paths.h"
#include "win/interaction.h"
#include "win/process.h"
#include "win/profile.h"
#include "window/message_loop.h"
#include "zentor/zentor.h"

namespace {

namespace fs = std::filesystem;

constexpr LONG kKeep = static_cast<LONG>(0x80000000u);

// What the stand-in of the forms side answers, and the calls it got.
struct FakeForms {
  // In the order they came, each as the hook's name followed by its arguments, such as
  // "SizeMenuDlg 500 400"; tests compare these texts whole.
  std::vector<std::string> calls;
  HWND plan = 0;
  LONG plan_active = 0;
  // Starts at 1, unlike the other answers: a test that sets nothing has a plan window that counts
  // as visible, but no handle for it.
  LONG plan_visible = 1;
  LONG any_form = 0;
  HWND menu = 0;
  HWND form = 0;
  LONG client_data = 0;
  LONG saving = 0;
};
// The hooks read this at the moment of the call, so a test changes an answer at any time by
// assigning a field, without installing the hooks again.
FakeForms g_forms;

void Note(std::string call) { g_forms.calls.push_back(std::move(call)); }
// Each value gets a space in front, so the result is appended straight to a name: Args({500, 400})
// gives " 500 400", and an empty list gives an empty text.
std::string Args(std::initializer_list<long> values) {
  std::string text;
  for (const long v : values) text += " " + std::to_string(v);
  return text;
}

// Starts from fresh answers and an empty call list, then fills the shared forms side. Hooks that
// act leave a note; those that only answer a question leave none, so a test can compare the whole
// list without counting how often the frame asked.
void InstallFakeForms() {
  g_forms = FakeForms{};
  FormsSide& side = Lintra();
  side.IndirectResizeControls = [] { Note("IndirectResizeControls"); };
  side.SizeMenuDlg = [](LONG w, LONG h) { Note("SizeMenuDlg" + Args({w, h})); };
  side.DirectSizePlanModul = [](LONG w, LONG h) { Note("DirectSizePlanModul" + Args({w, h})); };
  side.MoveMenuDlg = [](LONG x, LONG y) -> LONG {
    Note("MoveMenuDlg" + Args({x, y}));
    return 0;
  };
  side.DirectMoveWindows = [](LONG x, LONG y, LONG f) { Note("DirectMoveWindows" + Args({x, y, f})); };
  side.DirectMovePlanModul = [](LONG x, LONG y, LONG h) { Note("DirectMovePlanModul" + Args({x, y, h})); };
  side.IsPlanModulVisible = [] { return g_forms.plan_visible; };
  side.IsPlanActive = [] { return g_forms.plan_active; };
  side.GetPlanModul = [] { return g_forms.plan; };
  side.AnyIsForm = [] { return g_forms.any_form; };
  side.GetMenuWindow = [] { return g_forms.menu; };
  side.EnableMenuMove = [](LONG f) { Note("EnableMenuMove" + Args({f})); };
  side.ActivateAndFocusActualForm = [] { Note("ActivateAndFocusActualForm"); };
  // Does nothing and leaves no note, so its calls do not show up in the lists that tests compare.
  side.ActivateAndFocusActualForm2 = [] {};
  side.GetActualForm = [] { return g_forms.form; };
  side.IsPlanSaving = [] { return g_forms.saving; };
  side.CloseAllForms = [] { Note("CloseAllForms"); };
  side.CloseMenuDlg = [] { Note("CloseMenuDlg"); };
  side.FocusMenuDlg = [] { Note("FocusMenuDlg"); };
  side.InitMenuDlg = [](HWND a, HWND b, HWND c, LONG d) {
    Note("InitMenuDlg" + Args({static_cast<long>(a), static_cast<long>(b), static_cast<long>(c), d}));
  };
  side.IsClientOrMenuData = [] { return g_forms.client_data; };
  // The key comes by pointer; the note holds the value it points at, so Tab appears as
  // "MakeTabAction 9" and Enter as "MakeTabAction 13".
  side.MakeTabAction = [](UINT* key) -> LONG {
    Note("MakeTabAction" + Args({static_cast<long>(*key)}));
    return 1;
  };
  side.ComboBoxDrop = [](LONG show) { Note("ComboBoxDrop" + Args({show})); };
  side.GetClientManagementWindow = [] { return HWND{0}; };
}

// Compares the whole text, arguments included: "EnableMenuMove" alone does not find
// "EnableMenuMove 1".
bool Called(const std::string& call) {
  return std::find(g_forms.calls.begin(), g_forms.calls.end(), call) != g_forms.calls.end();
}

// A window of the model that records the messages it gets.
struct RecordingWindow {
  // The window's procedure keeps this object's address, so the object must not be copied or moved
  // while the window lives. The window is made in the constructor's body, when the message list
  // already exists, so messages sent during creation can be recorded too.
  explicit RecordingWindow(DWORD style, RECT rect = {300, 200, 700, 500}) {
    handle = window::CreateWindowModel({"Recorder", "", 0, 0, style, rect},
                                       [this](HWND, UINT message, WPARAM wparam, LPARAM) -> LRESULT {
                                         got.push_back({message, wparam});
                                         // Each message gets the answer 0, whatever it asks.
                                         return 0;
                                       });
  }
  // The body runs before the members are destroyed, so messages sent while the window goes down
  // still find a living list.
  ~RecordingWindow() { DestroyWindow(handle); }
  // Message and wParam must match in the same entry; lParam is not recorded.
  bool Got(UINT message, WPARAM wparam) const {
    return std::find(got.begin(), got.end(), std::pair<UINT, WPARAM>{message, wparam}) != got.end();
  }
  HWND handle = 0;
  std::vector<std::pair<UINT, WPARAM>> got;
};

class ShellFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gui::EnsureApplication();
    // The clock is swapped before a frame exists, so that the frame's first timers already count
    // on the manual one. The previous clock is kept for TearDown.
    previous_clock_ = window::SetClock(&clock_);
    InstallFakeForms();
    // The start screen's logo where a new data root gets it.
    const fs::path logo = framework::HostPath(LogoFilePath().c_str());
    fs::create_directories(logo.parent_path());
    fs::copy_file(fs::path(quillar_test::kBinDir) / "FORMULARE" / "logo.bmp", logo,
                  fs::copy_options::overwrite_existing);
  }
  void TearDown() override {
    if (app_ && app_->m_pMainWnd) app_->m_pMainWnd->DestroyWindow();
    Pump();
    app_.reset();
    Lintra() = FormsSide{};
    window::SetClock(previous_clock_);
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(sink_.unexpected().empty()) << sink_.unexpected().front();
  }
  // Builds the frame without InitInstance, so none of the start's stages run and m_bStartupRunning
  // keeps its first value until a test clears it. A test that calls this in a loop destroys the
  // previous frame first.
  void MakeFrame() {
    app_ = std::make_unique<CQuillarApp>();
    ASSERT_TRUE(app_->CreateMainWindow());
    frame_ = dynamic_cast<CMainFrame*>(app_->m_pMainWnd);
    ASSERT_NE(nullptr, frame_);
    Pump();
    // The first placement's moving flag runs out.
    Advance(150);
    // Drops the calls made by the first placement, so that a test sees its own only; the answers
    // set in g_forms stay.
    g_forms.calls.clear();
  }
  // Stops at the first pass that finds nothing to do. The limit of 50 passes keeps work that posts
  // itself again from hanging the test.
  void Pump() {
    for (int i = 0; i < 50 && window::ProcessPendingWork() > 0; ++i) {
    }
  }
  // The clock jumps by the whole amount before any work runs. A test that cares about what happens
  // in between must advance in smaller steps.
  void Advance(int milliseconds) {
    clock_.Advance(milliseconds);
    Pump();
  }
  CString Status() { return frame_->StatusBar().GetPaneText(0); }

  window::ManualClock clock_;
  window::Clock* previous_clock_ = nullptr;
  win::RecordingSink sink_;
  // Declared after sink_, so it is destroyed first and the sink outlives its registration.
  win::ScopedInteractionSink scoped_{sink_};
  std::unique_ptr<CQuillarApp> app_;
  CMainFrame* frame_ = nullptr;
};

}  // namespace

TEST_F(ShellFrameTest, OpensMaximisedUnlessAStartPositionIsSet) {
  for (const char* position : {"0", "2"}) {
    KTSetIniInteger(10075, std::stoi(position));
    // Set before MakeFrame, because the setting takes effect when the frame is placed.
    MakeFrame();
    RECT rect{};
    frame_->GetWindowRect(&rect);
    if (std::string(position) == "0") {
      EXPECT_TRUE(IsZoomed(frame_->m_hWnd));
    } else {
      EXPECT_FALSE(IsZoomed(frame_->m_hWnd));
      // The framework's default place: from the first cascade position to the work area's far edges.
      const RECT work = gui::WorkArea();
      // The same offset goes to left and top. With a caption of 20 and a frame of 4 pixels, for
      // example, the window would start 24 pixels into the work area on both axes.
      const int offset = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
      EXPECT_EQ(CRect(work.left + offset, work.top + offset, work.right, work.bottom), CRect(rect));
    }
    EXPECT_EQ(frame_->m_hWnd, KAGetMainFrameWnd());
    EXPECT_EQ(4, frame_->StatusBar().GetCount());
    EXPECT_EQ(AFX_IDW_STATUS_BAR, static_cast<UINT>(frame_->StatusBar().GetDlgCtrlID()));
    frame_->DestroyWindow();
    Pump();
  }
}

TEST_F(ShellFrameTest, MovesAndSizesCarryTheFormsSideAlongAsTheFlagsSay) {
  struct Case {
    // Sent as the lParam of the WM_USER codes kFollowFrame and kPlanDriven.
    LPARAM follow, plan_driven;
    LONG plan_visible;
    std::vector<std::string> expected;
  };
  // All rows use a frame of 500 by 400. In the first row the menu gets the full height and the
  // plan window 377, which is 23 less; in the second row the plan window gets the full 400. The
  // last argument of DirectMovePlanModul is 0 for a visible plan window and 1 for a hidden one.
  const Case cases[] = {
      {1,
       0,
       1,
       {"IndirectResizeControls", "SizeMenuDlg 500 400", "DirectSizePlanModul 500 377",
        "MoveMenuDlg" + Args({kKeep, kKeep}), "DirectMoveWindows 30 40 0", "DirectMovePlanModul 30 40 0"}},
      // The menu moves the frame itself: only the plan window follows, hidden when it is hidden.
      {0, 0, 0, {"DirectSizePlanModul 500 400", "DirectMovePlanModul 30 40 1"}},
      // The plan window drives the frame: it is left alone.
      {0, 1, 1, {}},
  };
  for (const Case& c : cases) {
    // A new frame for each row, so that the flags sent in one row do not reach the next.
    MakeFrame();
    ::ShowWindow(frame_->m_hWnd, SW_RESTORE);
    frame_->SendMessage(WM_USER, kFollowFrame, c.follow);
    frame_->SendMessage(WM_USER, kPlanDriven, c.plan_driven);
    g_forms.plan_visible = c.plan_visible;
    // Restoring the frame may already have called the forms side; only the two calls of MoveWindow
    // below are to be counted.
    g_forms.calls.clear();
    // A size change, then a move: each handler's calls in order.
    CRect start;
    frame_->GetWindowRect(&start);
    // Keeps the corner and changes the size alone; the next call keeps the size and changes the
    // corner alone. This gives the size handler's calls first and the move handler's calls after
    // them.
    frame_->MoveWindow(start.left, start.top, 500, 400);
    frame_->MoveWindow(30, 40, 500, 400);
    // EnableMenuMove is left out of the ordered comparison and checked separately below.
    std::vector<std::string> got;
    for (const std::string& call : g_forms.calls)
      if (call.rfind("EnableMenuMove", 0) != 0) got.push_back(call);
    EXPECT_EQ(c.expected, got) << "follow " << c.follow << ", plan driven " << c.plan_driven;
    EXPECT_TRUE(Called("EnableMenuMove 1")) << "a frame that is not maximised lets the form move";
    frame_->DestroyWindow();
    Pump();
  }
}

TEST_F(ShellFrameTest, MovingWhileTheActivePlanIsMinimisedMovesNothingElse) {
  MakeFrame();
  RecordingWindow plan(WS_VISIBLE);
  ::ShowWindow(plan.handle, SW_MINIMIZE);
  g_forms.plan = plan.handle;
  g_forms.plan_active = 1;
  ::ShowWindow(frame_->m_hWnd, SW_RESTORE);
  frame_->MoveWindow(30, 40, 500, 400);
  // rfind with position 0 can match only at the start of the text and gives 0 there, so this
  // accepts calls of EnableMenuMove and nothing else.
  for (const std::string& call : g_forms.calls) EXPECT_EQ(0u, call.rfind("EnableMenuMove", 0)) << call;
}

TEST_F(ShellFrameTest, AfterAMoveWithoutFormThePlanWindowIsShownEnabledAndRaisedByTheMenu) {
  MakeFrame();
  // Made without WS_VISIBLE and with WS_DISABLED, so the checks below prove that the frame both
  // showed and enabled it.
  RecordingWindow plan(WS_DISABLED);
  RecordingWindow menu(WS_VISIBLE, {0, 0, 200, 300});
  g_forms.plan = plan.handle;
  g_forms.menu = menu.handle;
  g_forms.any_form = 1;
  frame_->MoveWindow(10, 10, 500, 400);
  EXPECT_FALSE(IsWindowVisible(plan.handle)) << "an open form keeps the plan window hidden";
  g_forms.any_form = 0;
  // A different corner from the move before, so that the position really changes and the move
  // handler runs again.
  frame_->MoveWindow(20, 20, 500, 400);
  EXPECT_TRUE(IsWindowVisible(plan.handle));
  EXPECT_TRUE(IsWindowEnabled(plan.handle));
  Advance(100);
  EXPECT_TRUE(menu.Got(WM_TIMER, 1142)) << "the menu's timer brings the plan window to the front";
}

TEST_F(ShellFrameTest, StatusTextsWhileTheFrameMovesShowOnceTheMoveHasEnded) {
  MakeFrame();
  frame_->SendMessage(WM_USER, KM_STATUS_TEXT, reinterpret_cast<LPARAM>("vorher"));
  EXPECT_EQ(CString("vorher"), Status());
  // Starts the moving flag. The clock then stands at 50 ms while the three texts arrive and at 110
  // ms for the check after them, on either side of the 100 ms limit.
  frame_->MoveWindow(0, 0, 700, 500);
  Pump();
  Advance(50);
  frame_->SendMessage(WM_USER, KM_STATUS_TEXT, reinterpret_cast<LPARAM>("zu früh"));
  frame_->SetStatusText("auch zu früh");
  // A hint is passed as a text number, not as a pointer. It is the last of the three given during
  // the move, and it is the one shown afterwards.
  frame_->SendMessage(WM_USER, KM_HINT_TEXT, 9900010);
  EXPECT_EQ(CString("vorher"), Status()) << "the bar is not redrawn during the move";
  Advance(60);
  EXPECT_EQ(0, frame_->m_bMoving) << "100 ms after the last position change";
  EXPECT_EQ(CString(T(9900010)), Status()) << "the hint given during the move is not lost";
  frame_->SendMessage(WM_USER, KM_STATUS_TEXT, reinterpret_cast<LPARAM>("danach"));
  EXPECT_EQ(CString("danach"), Status());
}

TEST_F(ShellFrameTest, TheSessionEndIsRefusedWhileABarIsOpenOrThePlanSaves) {
  MakeFrame();
  // Switched on first, so that the test can tell a refused session end, which leaves it at 1, from
  // an accepted one, which writes "no".
  KTIniSetSystemCrashDetection(1);
  KDProgressBarInit(frame_->m_hWnd, 0, "Sichern", "");
  EXPECT_FALSE(frame_->SendMessage(WM_QUERYENDSESSION));
  KDProgressBarDestroy();
  g_forms.saving = 1;
  EXPECT_FALSE(frame_->SendMessage(WM_QUERYENDSESSION));
  EXPECT_FALSE(Called("CloseMenuDlg"));
  EXPECT_EQ(1, KTIniGetSystemCrashDetection());
  g_forms.saving = 0;
  EXPECT_TRUE(frame_->SendMessage(WM_QUERYENDSESSION));
  // The list is compared whole: the two refused requests closed nothing, and the accepted one
  // closes the forms before the menu.
  EXPECT_EQ((std::vector<std::string>{"CloseAllForms", "CloseMenuDlg"}), g_forms.calls);
  char written[16] = {};
  // The default is an empty text, so a missing entry would not pass for "no".
  GetPrivateProfileString("general", "system crash detection", "", written, sizeof written, KTGetLocalProfileFile());
  EXPECT_STREQ("no", written) << "the settings file is written";
}

TEST_F(ShellFrameTest, TheViewOpensTheMenuOnceTheStartHasEnded) {
  struct Case {
    const char* what;
    std::function<void(HWND)> input;
  };
  const Case cases[] = {
      {"click", [](HWND view) { ::SendMessage(view, WM_LBUTTONDOWN, 0, 0); }},
      {"right click", [](HWND view) { ::SendMessage(view, WM_RBUTTONDOWN, 0, 0); }},
      {"key", [](HWND view) { ::SendMessage(view, WM_KEYDOWN, 'A', 1); }},
  };
  for (const Case& c : cases) {
    MakeFrame();
    const HWND view = app_->m_pView->GetSafeHwnd();
    const HWND frame = frame_->m_hWnd;
    // MakeFrame leaves the start marked as running, so this first input must be ignored.
    c.input(view);
    EXPECT_TRUE(g_forms.calls.empty()) << c.what << ": nothing while the start runs";
    app_->m_bStartupRunning = 0;
    // Puts a text into the status line, so that its clearing by the next input can be seen.
    frame_->SetStatusText("Drücken Sie eine Taste");
    c.input(view);
    EXPECT_EQ((std::vector<std::string>{"InitMenuDlg" + Args({static_cast<long>(frame), static_cast<long>(frame),
                                                              static_cast<long>(view), 0})}),
              g_forms.calls)
        << c.what;
    EXPECT_EQ(1, app_->m_bMenuCreated);
    EXPECT_TRUE(Status().IsEmpty()) << "the status line is cleared";
    // The menu exists by now, so the same input gives it the focus instead of making a second one.
    c.input(view);
    EXPECT_EQ("FocusMenuDlg", g_forms.calls.back()) << c.what;
    const char* version = nullptr;
    ::SendMessage(view, WM_USER, kVersionText, reinterpret_cast<LPARAM>(&version));
    EXPECT_STREQ("Version  6.0.0.001", version);
    frame_->DestroyWindow();
    Pump();
    EXPECT_EQ("CloseMenuDlg", g_forms.calls.back()) << "closing the view closes the menu";
  }
}

TEST_F(ShellFrameTest, TheClientDataFormGetsTabEnterAndCtrlPageKeysPastTheDialog) {
  MakeFrame();
  // Three conditions hold together from here: the form is the actual one, it counts as client
  // data, and it is in front. The end of the test takes away the last two in turn.
  app_->m_bStartupRunning = 0;
  RecordingWindow form(WS_VISIBLE, {100, 100, 400, 300});
  g_forms.form = form.handle;
  g_forms.client_data = 1;
  ::SetForegroundWindow(form.handle);
  ::SetFocus(form.handle);
  struct Case {
    UINT key;
    bool control;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {VK_TAB, false, {"MakeTabAction 9"}},
      {VK_RETURN, false, {"MakeTabAction 13"}},
      {VK_NEXT, true, {"ComboBoxDrop 1"}},
      {VK_PRIOR, true, {"ComboBoxDrop 0"}},
      {VK_PRIOR, false, {}},
  };
  for (const Case& c : cases) {
    g_forms.calls.clear();
    form.got.clear();
    MSG message;
    message.hwnd = form.handle;
    message.message = WM_KEYDOWN;
    message.wParam = c.key;
    message.lParam = 1;
    // Control is pressed through the input layer to change the key state; the key message itself
    // is handed over directly and carries no sign of it.
    if (c.control) gui::input::KeyPress(frame_->m_hWnd, VK_CONTROL);
    // True means that the application has dealt with the message. The form still receives the key,
    // so it was passed on within this call. Page Up without Control goes the same way but calls
    // nothing on the forms side.
    EXPECT_TRUE(app_->PreTranslateMessage(&message)) << c.key;
    if (c.control) gui::input::KeyRelease(frame_->m_hWnd, VK_CONTROL);
    EXPECT_EQ(c.expected, g_forms.calls) << c.key;
    EXPECT_TRUE(form.Got(WM_KEYDOWN, c.key)) << "delivered as usual";
  }
  // Another form, or the client data form not in front: the dialog's own handling runs.
  MSG tab;
  tab.hwnd = form.handle;
  tab.message = WM_KEYDOWN;
  tab.wParam = VK_TAB;
  ::SetForegroundWindow(frame_->m_hWnd);
  EXPECT_FALSE(app_->PreTranslateMessage(&tab));
  g_forms.client_data = 0;
  ::SetForegroundWindow(form.handle);
  EXPECT_FALSE(app_->PreTranslateMessage(&tab));
}

TEST_F(ShellFrameTest, AltF9AsksTheMenuForTheBatchAnalysisWhenTheSettingIsOn) {
  MakeFrame();
  RecordingWindow menu(WS_VISIBLE, {0, 0, 200, 300});
  g_forms.menu = menu.handle;
  MSG f9;
  f9.hwnd = frame_->m_hWnd;
  f9.message = WM_SYSKEYDOWN;
  f9.wParam = VK_F9;
  // The menu's list is not cleared between the passes. The count is 0 after the pass with the
  // setting off and 1 after the pass with it on, although each pass offers the key three times.
  for (const bool on : {false, true}) {
    // The setting is read from the file only.
    ASSERT_TRUE(
        WritePrivateProfileString("output options", "batch analysis", on ? "yes" : "no", KTGetLocalProfileFile()));
    KTReadIniFiles();
    ASSERT_TRUE(gui::input::KeyPress(frame_->m_hWnd, VK_MENU));
    // The high bit of the key state means that the key is held down.
    ASSERT_TRUE(GetKeyState(VK_MENU) & 0x8000);
    // The result is false even when the menu is asked, so only the menu's messages tell the two
    // settings apart.
    EXPECT_FALSE(app_->PreTranslateMessage(&f9));
    g_forms.any_form = 1;  // a data form other than client management
    EXPECT_FALSE(app_->PreTranslateMessage(&f9));
    g_forms.any_form = 0;
    gui::input::KeyRelease(frame_->m_hWnd, VK_MENU);
    EXPECT_FALSE(app_->PreTranslateMessage(&f9)) << "Alt not held";
    EXPECT_EQ(on ? 1 : 0, std::count(menu.got.begin(), menu.got.end(), std::pair<UINT, WPARAM>{WM_USER, 122}));
  }
}

// The logo screen: the picture centred, the version below it in runs of 32, 28, 24 and 20 pixels, all on
// the line of the first.
TEST_F(ShellFrameTest, TheLogoScreenShowsTheVersionInShrinkingRunsOnOneLine) {
  MakeFrame();
  ASSERT_NE(nullptr, app_->m_pView);
  auto* view = dynamic_cast<CQuillarView*>(app_->m_pView);
  ASSERT_NE(nullptr, view->m_logo.m_hDib) << "the logo file was read";
  frame_->SendMessage(WM_USER, KM_STATUS_TEXT, reinterpret_cast<LPARAM>(T(9900010)));
  // The view must be painted after the last change, since the test reads its pixels from the
  // window's surface.
  view->Invalidate();
  Pump();
  fs::create_directories(quillar_test::kArtifacts);
  ASSERT_TRUE(
      gui::SaveWindowImage(frame_->m_hWnd, (std::string(quillar_test::kArtifacts) + "/shell_logo.png").c_str()));

  const QImage image = *gui::SurfaceOf(view->m_hWnd);
  EXPECT_EQ(QColor(192, 192, 192), image.pixelColor(2, 2));
  // The version's columns of ink, from the logo's bottom down.
  struct Run {
    // A stretch of neighbouring columns with ink, and the highest and lowest inked row in it. Rows
    // grow downwards, so top is the smaller number.
    int left, right, top, bottom;
  };
  std::vector<Run> runs;
  // Takes the version's red and its darker edges. The grey background of 192, 192, 192 fails, as
  // 192 is not above 192 + 60; a blended pixel of 200, 100, 100 passes.
  const auto red = [&](int x, int y) {
    const QColor c = image.pixelColor(x, y);
    return c.red() > c.green() + 60 && c.green() < 110;
  };
  // The logo is centred, so its lower edge lies at half the sum of both heights: a view 400 high
  // with a logo 200 high gives row 300.
  const int from = (image.height() + static_cast<int>(view->m_logo.m_size.cy)) / 2;
  for (int x = 0; x < image.width(); ++x) {
    int top = -1, bottom = -1;
    for (int y = from; y < image.height(); ++y)
      if (red(x, y)) {
        if (top < 0) top = y;
        bottom = y;
      }
    if (top < 0) continue;
    // A column right beside the last run widens it; any empty column in between starts a new run.
    // The dot of an "i" shares its columns with the stem, so it does not become a run of its own.
    if (!runs.empty() && runs.back().right == x - 1) {
      Run& run = runs.back();
      run.right = x;
      run.top = std::min(run.top, top);
      run.bottom = std::max(run.bottom, bottom);
    } else {
      runs.push_back({x, x, top, bottom});
    }
  }
  // The points split the parts: the runs no taller than a fifth of the first part's height.
  const int first_height = runs.front().bottom - runs.front().top + 1;
  std::vector<std::vector<Run>> parts(1);
  for (const Run& run : runs) {
    // Whole-number division: a first letter 24 pixels high makes runs of up to 4 pixels count as
    // points.
    if (run.bottom - run.top + 1 <= first_height / 5)
      parts.emplace_back();
    else
      parts.back().push_back(run);
  }
  ASSERT_EQ(4u, parts.size()) << "\"Version  6\", \"0\", \"0\", \"001\"";
  std::vector<int> heights, bottoms;
  for (const auto& part : parts) {
    ASSERT_FALSE(part.empty());
    // Both start at the opposite ends of the image, so the first run replaces them.
    int top = image.height(), bottom = 0;
    for (const Run& run : part) {
      top = std::min(top, run.top);
      bottom = std::max(bottom, run.bottom);
    }
    heights.push_back(bottom - top + 1);
    bottoms.push_back(bottom);
  }
  const int sizes[] = {32, 28, 24, 20};
  for (size_t i = 1; i < 4; ++i) {
    EXPECT_LT(heights[i], heights[i - 1]) << i;
    // The ink's height should follow the font size: 24 pixels at size 32 would give 21 at size 28.
    // The tolerance covers rounding to whole pixels.
    EXPECT_NEAR(heights[0] * sizes[i] / 32.0, heights[i], 1.5) << i;
    EXPECT_NEAR(bottoms[0], bottoms[i], 1) << "one baseline, part " << i;
  }
}

// The whole start in this process, its stages shown by the boxes of "debug program start": the first
// half up to the frame, crash rule and steps 1a to 2 from timer 226 once the frame is not moving, steps 3
// and 4 from timer 3 right after, then the view waits for a key with the hint in the status line.
TEST_F(ShellFrameTest, TheStartsStagesRunFromTheFramesTimers) {
  ASSERT_TRUE(WritePrivateProfileString("general", "debug program start", "yes", KTGetLocalProfileFile()));
  // The database library shows boxes of its own then.
  sink_.AnswerBox("", IDOK);
  // The shell's stage boxes from the one numbered first on.
  const auto stages = [&](size_t first = 0) {
    std::vector<std::string> shown;
    for (const win::MessageBoxRequest& box : sink_.boxes()) {
      // Boxes with other texts, such as those of the database library, are skipped, so the counts
      // below are of the shell's stages only.
      const std::string text = box.text.c_str();
      if (text.rfind("CQuillarApp::", 0) == 0 || text.rfind("CInitQuillar::", 0) == 0) shown.push_back(text);
    }
    // Limiting the offset to the list's size gives an empty list, not a range past the end, when
    // fewer stages have been shown than expected.
    return std::vector<std::string>(shown.begin() + static_cast<std::ptrdiff_t>(std::min(first, shown.size())),
                                    shown.end());
  };
  app_ = std::make_unique<CQuillarApp>();
  // Called directly, not through MakeFrame, which would skip these stages and move the clock on by
  // 150 ms.
  ASSERT_TRUE(app_->InitInstance());
  frame_ = dynamic_cast<CMainFrame*>(app_->m_pMainWnd);
  ASSERT_NE(nullptr, frame_);
  EXPECT_EQ((std::vector<std::string>{"CQuillarApp::InitInstance() 1", "CQuillarApp::InitInstance() 2",
                                      "CQuillarApp::InitInstance() 3", "CQuillarApp::InitInstance() 4",
                                      "CQuillarApp::InitInstance() 5"}),
            stages());
  Pump();
  // Timer 226 has a period of 75 ms. The steps below reach 74, where it is not due, 75, where the
  // frame still counts as moving, 100, where the move ends but no timer is due, and 150, where the
  // second period runs the stages.
  Advance(74);
  EXPECT_EQ(5u, stages().size()) << "timer 226 is not due yet";
  // Due, but the frame's first placement (maximised) still counts as a move for 100 ms: the deferred
  // start waits for the timer's next period.
  Advance(1);
  EXPECT_EQ(5u, stages().size());
  Advance(25);
  EXPECT_EQ(0, frame_->m_bMoving);
  EXPECT_EQ(5u, stages().size());
  Advance(50);
  EXPECT_EQ((std::vector<std::string>{"CQuillarApp::InitInstanceDoAfterWindowReady()", "CInitQuillar::InitStep1a()",
                                      "CInitQuillar::InitStep1b()", "CInitQuillar::InitStep2()"}),
            stages(5));
  // Steps 3 and 4 are still to come, so input on the view would be ignored at this point.
  EXPECT_EQ(1, app_->m_bStartupRunning);
  // Timer 3 asks for 1 ms, which the window system makes its shortest period, 10 ms.
  Advance(9);
  // Nine are the five boxes of InitInstance and the four of the deferred part; the next
  // millisecond adds the last two.
  EXPECT_EQ(9u, stages().size());
  Advance(1);
  EXPECT_EQ((std::vector<std::string>{"CInitQuillar::InitStep3()", "CInitQuillar::InitStep4()"}), stages(9));
  EXPECT_EQ(0, app_->m_bStartupRunning);
  EXPECT_EQ(CString(T(9900010)), Status()) << "the view waits for a key";
  EXPECT_FALSE(std::any_of(g_forms.calls.begin(), g_forms.calls.end(), [](const std::string& call) {
    return call.rfind("InitMenuDlg", 0) == 0;
  })) << "no menu before the key";
  app_->CloseAllDocuments();
  Pump();
  EXPECT_EQ(0, app_->ExitInstance());
}

// A second start hands the running shell "activate" over the bus and ends: the minimised frame comes back.
TEST_F(ShellFrameTest, ASecondStartBringsTheMinimisedFrameBack) {
  app_ = std::make_unique<CQuillarApp>();
  ASSERT_TRUE(app_->InitInstance());
  frame_ = dynamic_cast<CMainFrame*>(app_->m_pMainWnd);
  ASSERT_NE(nullptr, frame_);
  Pump();
  frame_->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
  ASSERT_TRUE(IsIconic(frame_->m_hWnd));
  const long second = win::StartChild((fs::path(quillar_test::kBinDir) / "quillar").string(), {});
  ASSERT_GT(second, 0);
  int status = 0;
  // Real time, not the manual clock: the child is a separate process, and the manual clock moves
  // only when the test moves it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // With WNOHANG, waitpid gives 0 at once while the child runs. The loop must keep handling this
  // process's work, because the child's request is answered here; it sleeps only when there is
  // none.
  while (waitpid(static_cast<pid_t>(second), &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < deadline) {
    if (window::ProcessPendingWork() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  Pump();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status));
  EXPECT_FALSE(IsIconic(frame_->m_hWnd));
  // The manual clock stood still throughout this test, so the timer that starts the stages did not
  // come due. The flag is cleared before TearDown destroys the frame.
  app_->m_bEngineStarted = 0;  // the stages never ran
}
