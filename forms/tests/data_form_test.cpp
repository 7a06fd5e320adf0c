// The data forms' base on a test form between a shell frame, view, menu and hint window: the flag that
// blocks further forms, the close code, the placement in both window modes, the windows that follow a
// move, the zoom toggle, the frames, and the opening of the client data form for a key.

#include <string>
#include <vector>

#include "clients_support.h"
#include "common/key/foodstuff_key.h"
#include "controls/data_form_dlg.h"
#include "forms_fixture.h"
#include "framework/cstring.h"
#include "gui/dc.h"
#include "gui/gdi.h"
#include "gui_display/input.h"
#include "gui_display/menu.h"
#include "library/km_codes.h"
#include "tamsil/tamsil.h"
#include "win/profile.h"
#include "window/message_loop.h"

namespace {

constexpr UINT kTestForm = 9301;

// The window mode is read at the start only: the test writes it and has it read again.
void SetWindowMode(LONG mode) {
  ASSERT_TRUE(WritePrivateProfileString("general", "win32", std::to_string(mode).c_str(), KTGetLocalProfileFile()));
  KTReadIniFiles();
  ASSERT_EQ(KTGetIniIntegerSimple(10066), mode);
}

struct Message {
  WPARAM wparam;
  LPARAM lparam;
  bool operator==(const Message&) const = default;
};

// A window of the shell that records the WM_USER codes it gets.
class Recorder {
 public:
  explicit Recorder(RECT rect) {
    handle = window::CreateWindowModel({"Recorder", "", 0, 0, WS_VISIBLE, rect},
                                       [this](HWND, UINT message, WPARAM wparam, LPARAM lparam) -> LRESULT {
                                         if (message == WM_USER) got.push_back({wparam, lparam});
                                         return 0;
                                       });
  }
  ~Recorder() { ::DestroyWindow(handle); }
  CRect Rect() const {
    CRect rect;
    ::GetWindowRect(handle, &rect);
    return rect;
  }
  HWND handle = 0;
  std::vector<Message> got;
};

class TestDataForm : public CDataFormDlg {
 public:
  TestDataForm() : CDataFormDlg(kTestForm, nullptr) {}
  int Refresh() override { return 0; }
};

HWND g_opened_parent = 0;

CFormDlg* MakeClientData(const FormPlace& place) {
  g_opened_parent = place.parent;
  auto* form = new TestDataForm;
  if (!form->Create(kTestForm, nullptr)) {
    delete form;
    return nullptr;
  }
  return form;
}

struct Clients : clients_test::ClientTest {
  using ClientTest::AddClient;
  using ClientTest::AddSession;
  void TestBody() override {}
};

class DataFormTest : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    gui::input::ResetState();
    KTSetEndOnBDEError(0);
    SetWindowMode(5);
    ASSERT_TRUE(frame_.CreateEx(0, "", "Quillar", WS_POPUP | WS_VISIBLE, RECT{0, 0, 800, 600}, nullptr, 0));
  }
  void TearDown() override {
    delete form_;
    form_ = nullptr;
    SetFormKind(FormSlot::kClientData, FormKind{});
    CBDEDatabase::Instance().Close();
    FormsTest::TearDown();
  }
  // The form between the shell's windows; the view lies below the menu's 40 pixels.
  TestDataForm& Form(bool with_frame = true) {
    form_ = new TestDataForm;
    form_->shell_frame_ = with_frame ? frame_.m_hWnd : 0;
    form_->shell_view_ = view_.handle;
    form_->menu_dialog_ = menu_.handle;
    form_->hint_target_ = hint_.handle;
    return *form_;
  }

  CWnd frame_;
  Recorder view_{{0, 60, 800, 560}};
  Recorder menu_{{0, 20, 800, 60}};
  Recorder hint_{{0, 0, 800, 20}};
  TestDataForm* form_ = nullptr;
};

TEST_F(DataFormTest, TheFlagSpansTheObjectAndClosingTellsTheMenuTheTemplate) {
  EXPECT_EQ(Forms().form_object_flag, 0);
  TestDataForm& form = Form();
  EXPECT_EQ(Forms().form_object_flag, 1);
  ASSERT_TRUE(form.Create(kTestForm, nullptr));
  form.SendMessage(WM_CLOSE, 0, 0);
  Pump();
  EXPECT_EQ(menu_.got, (std::vector<Message>{{kTestForm, 0}}));
  form.DestroyWindow();
  // The window is gone but the object lives on: the flag still blocks.
  EXPECT_EQ(Forms().form_object_flag, 1);
  delete form_;
  form_ = nullptr;
  EXPECT_EQ(Forms().form_object_flag, 0);
}

TEST_F(DataFormTest, PlacementFollowsTheShellWindowsAndTheWindowMode) {
  constexpr LONG K = kKeepValue;
  // The maximised frame's view on the classic screen (1024 by 740 of work area): below the caption, above
  // a status line of 20 pixels.
  constexpr RECT kMaximisedView{0, 18, 1024, 720};
  struct Case {
    const char* name;
    LONG mode;
    bool frame;
    bool maximised;
    LONG x, y, width, height;
    CRect placed;    // left, top, width, height after ComputePlacement
    CRect adjusted;  // the same after AdjustForWindowsVersion
    RECT view = {0, 60, 800, 560};
  };
  // The form's window (its height and the caption of 18) ends at the view's bottom at the latest.
  const Case cases[] = {
      {"restored, thick frames: ends at the view's bottom",
       5,
       true,
       false,
       K,
       K,
       K,
       K,
       {4, 76, 792, 466},
       {4, 87, 792, 455}},
      {"restored, thin frames", 6, true, false, K, K, K, K, {4, 80, 792, 458}, {4, 81, 792, 456}},
      {"restored, a given height ends at the view's bottom",
       6,
       true,
       false,
       K,
       K,
       K,
       600,
       {4, 80, 792, 462},
       {4, 81, 792, 460}},
      {"maximised, thin frames ignores the values",
       6,
       true,
       true,
       10,
       20,
       300,
       200,
       {-4, 36, 1024, 660},
       {-4, 39, 1024, 656},
       kMaximisedView},
      {"maximised, thick frames: above the status line",
       5,
       true,
       true,
       K,
       K,
       K,
       K,
       {-4, 34, 1024, 668},
       {-4, 33, 1024, 668},
       kMaximisedView},
      // A window manager's title bar of 19 and the status line higher up (700): the form stays above it.
      {"maximised under a window manager",
       6,
       true,
       true,
       K,
       K,
       K,
       K,
       {-4, 36, 1024, 646},
       {-4, 39, 1024, 642},
       {0, 19, 1024, 700}},
      {"no shell frame keeps given values", 5, false, false, 10, 20, 300, 200, {10, 12, 300, 208}, {10, 11, 300, 208}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetWindowMode(c.mode);
    frame_.ShowWindow(c.maximised ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    ::MoveWindow(view_.handle, c.view.left, c.view.top, c.view.right - c.view.left, c.view.bottom - c.view.top, FALSE);
    TestDataForm& form = Form(c.frame);
    form.ComputePlacement(c.x, c.y, c.width, c.height, 0);
    EXPECT_EQ(CRect(form.x_, form.y_, form.width_, form.height_), c.placed);
    form.AdjustForWindowsVersion();
    EXPECT_EQ(CRect(form.x_, form.y_, form.width_, form.height_), c.adjusted);
    delete form_;
    form_ = nullptr;
  }
}

TEST_F(DataFormTest, TheMenuAndHintWindowFollowAMoveOnceTheFormIsBuilt) {
  TestDataForm& form = Form();
  form.MoveWithFrame(100, 200);
  EXPECT_TRUE(hint_.got.empty());
  EXPECT_EQ(menu_.Rect(), CRect(0, 20, 800, 60));

  form.initialising_ = 0;
  struct Case {
    LONG mode;
    POINT hint, menu;
  };
  for (const Case& c : {Case{5, {90, 138}, {94, 142}}, Case{6, {90, 140}, {93, 140}}}) {
    SCOPED_TRACE(c.mode);
    SetWindowMode(c.mode);
    hint_.got.clear();
    form.MoveWithFrame(100, 200);
    EXPECT_EQ(hint_.got, (std::vector<Message>{{1, 0}, {1, 1}}));
    EXPECT_EQ(hint_.Rect(), CRect(c.hint.x, c.hint.y, c.hint.x + 800, c.hint.y + 20));
    EXPECT_EQ(menu_.Rect(), CRect(c.menu.x, c.menu.y, c.menu.x + 800, c.menu.y + 40));
    EXPECT_EQ(form.x_, 100);
    EXPECT_EQ(form.y_, 200);
  }

  // A maximised form's move leaves frame and menu where they are.
  ASSERT_TRUE(form.Create(kTestForm, nullptr));
  form.ShowWindow(SW_SHOWMAXIMIZED);
  const CRect menu = menu_.Rect(), hint = hint_.Rect();
  hint_.got.clear();
  form.MoveWithFrame(-4, 20);
  EXPECT_TRUE(hint_.got.empty());
  EXPECT_EQ(menu_.Rect(), menu);
  EXPECT_EQ(hint_.Rect(), hint);
}

TEST_F(DataFormTest, ZoomTogglesTheShellFrameAndMovingStopsWhenItIsMaximised) {
  TestDataForm& form = Form();
  ASSERT_TRUE(form.Create(kTestForm, nullptr));
  const HMENU system = GetSystemMenu(form.m_hWnd, FALSE);
  form.DisableMoveWhenZoomed();
  EXPECT_NE(GetMenuState(system, SC_MOVE, MF_BYCOMMAND), 0xFFFFFFFFu);

  EXPECT_EQ(form.ToggleFrameZoom(), 1);
  EXPECT_TRUE(IsZoomed(frame_.m_hWnd));
  EXPECT_FALSE(form.IsWindowEnabled());
  Pump();
  EXPECT_EQ(menu_.got, (std::vector<Message>{{KM_REFOCUS_FORM, 0}}));
  form.DisableMoveWhenZoomed();
  EXPECT_EQ(GetMenuState(system, SC_MOVE, MF_BYCOMMAND), 0xFFFFFFFFu);
  SetSystemMenuMove(form.m_hWnd, 1);
  EXPECT_EQ(GetMenuItemID(system, 0), UINT{SC_MOVE});

  EXPECT_EQ(form.ToggleFrameZoom(), 1);
  EXPECT_FALSE(IsZoomed(frame_.m_hWnd));
  ::ShowWindow(frame_.m_hWnd, SW_MINIMIZE);
  EXPECT_EQ(form.ToggleFrameZoom(), 1);
  EXPECT_FALSE(IsIconic(frame_.m_hWnd));
  EXPECT_FALSE(IsZoomed(frame_.m_hWnd));

  form.shell_frame_ = 0;
  Pump();
  menu_.got.clear();
  EXPECT_EQ(form.ToggleFrameZoom(), 0);
  Pump();
  EXPECT_TRUE(menu_.got.empty());
}

// A black picture to draw frames on.
struct Canvas {
  Canvas(int width, int height) {
    screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    bitmap.CreateCompatibleBitmap(&screen, width, height);
    dc.CreateCompatibleDC(&screen);
    dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, width, height, 0x000000);
  }
  CDC screen;
  CBitmap bitmap;
  CDC dc;
};

TEST_F(DataFormTest, FramesAreLightAboveAndLeftAndErasedInGrey) {
  Canvas canvas(20, 20);
  CDC& dc = canvas.dc;
  DrawFrame3DBySize(&dc, 2, 2, 8, 6, FALSE);
  EXPECT_EQ(dc.GetPixel(2, 5), 0xFFFFFFu);
  EXPECT_EQ(dc.GetPixel(6, 2), 0xFFFFFFu);
  EXPECT_EQ(dc.GetPixel(10, 5), 0x808080u);
  EXPECT_EQ(dc.GetPixel(6, 8), 0x808080u);
  EXPECT_EQ(dc.GetPixel(6, 5), 0x000000u);
  DrawFrame3D(&dc, 2, 2, 10, 8, TRUE);
  for (POINT p : {POINT{2, 5}, POINT{6, 2}, POINT{10, 5}, POINT{6, 8}}) EXPECT_EQ(dc.GetPixel(p), 0xC0C0C0u);
  EXPECT_EQ(dc.GetPixel(6, 5), 0x000000u);
}

// A control's frame lies two pixels around it in the form's client area, wherever the form stands.
TEST_F(DataFormTest, AControlsFrameSurroundsTheControl) {
  TestDataForm& form = Form();
  ASSERT_TRUE(form.Create(kTestForm, nullptr));
  form.MoveWindow(300, 200, 400, 300);
  CWnd* edit = form.GetDlgItem(1037);
  ASSERT_NE(edit, nullptr);
  edit->MoveWindow(40, 30, 100, 18);
  Canvas canvas(200, 100);
  CDC& dc = canvas.dc;
  form.DrawControlFrame(&dc, edit, FALSE);
  EXPECT_EQ(dc.GetPixel(38, 40), 0xFFFFFFu) << "left";
  EXPECT_EQ(dc.GetPixel(90, 28), 0xFFFFFFu) << "top";
  EXPECT_EQ(dc.GetPixel(141, 40), 0x808080u) << "right";
  EXPECT_EQ(dc.GetPixel(90, 49), 0x808080u) << "bottom";
  EXPECT_EQ(dc.GetPixel(90, 40), 0x000000u) << "inside";
}

TEST_F(DataFormTest, TheShiftStateComesFromTheKeyboard) {
  TestDataForm& form = Form();
  ASSERT_TRUE(form.Create(kTestForm, nullptr));
  form.ShowWindow(SW_SHOW);
  EXPECT_EQ(IsShiftDown(), 0);
  ASSERT_TRUE(gui::input::KeyPress(form.m_hWnd, VK_SHIFT, MK_SHIFT));
  EXPECT_EQ(IsShiftDown(), 1);
  ASSERT_TRUE(gui::input::KeyRelease(form.m_hWnd, VK_SHIFT, 0));
  EXPECT_EQ(IsShiftDown(), 0);
}

TEST_F(DataFormTest, OnlyAClientWithASessionOpensTheClientDataForm) {
  ASSERT_EQ(1, CBDEDatabase::Instance().Open(1, 1, nullptr));
  for (LONG id : {kKundeTable, kSitzungTable}) ASSERT_EQ(1, CreateTableFromDefinition(id, true));
  const CFK client = clients_test::Key('C', "01", "00000007", "0001");
  Clients::AddClient(client, "Muster");
  Clients::AddSession(client, "0001", "Erster Termin");
  KTSetGV(0);
  KTSetClient2(&client);
  KTWriteIniClient2();
  SetFormKind(FormSlot::kClientData, FormKind{MakeClientData});
  TestDataForm& form = Form();

  const std::string missing =
      "Bitte einen anderen Klienten oder Plan w\xE4hlen oder anlegen, folgender existiert nicht:\n\n";
  for (const CFK& key :
       {clients_test::Key('C', "01", "00000007", "000_"), clients_test::Key('C', "01", "00000007"),
        clients_test::Key('C', "01", "00000007", "0002"), clients_test::Key('B', "01", "00000007", "0001")}) {
    SCOPED_TRACE(key.GetKeyText());
    const std::size_t before = sink_.boxes().size();
    EXPECT_EQ(form.OpenClientDataForKey(key, frame_.m_hWnd, view_.handle, menu_.handle), HWND{0});
    ASSERT_EQ(sink_.boxes().size(), before + 1);
    EXPECT_EQ(sink_.boxes().back().caption, T(19100000));
    EXPECT_EQ(sink_.boxes().back().text, CString(missing.c_str()) + key.GetDisplayTextWithIdent());
    EXPECT_FALSE(Slot(FormSlot::kClientData).Occupied());
  }
  // The test form's object is a data form too: the registry opens none while it lives.
  delete form_;
  form_ = nullptr;
  TestDataForm& opener = Form();
  Forms().form_object_flag = 0;
  const HWND opened = opener.OpenClientDataForKey(client, frame_.m_hWnd, view_.handle, menu_.handle);
  EXPECT_NE(opened, HWND{0});
  EXPECT_EQ(Slot(FormSlot::kClientData).window, opened);
  EXPECT_EQ(g_opened_parent, frame_.m_hWnd);
}

}  // namespace
