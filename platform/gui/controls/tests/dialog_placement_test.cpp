// Where the dialog manager puts dialog boxes: centred on their owner, inside the work area, shrunk to it
// when they are larger; forms are left where they place themselves.

#include <gtest/gtest.h>

#include "controls_fixture.h"
#include "gui/system_metrics.h"

namespace {

constexpr int kForm = 4712;
// The box with every control is 450 x 325 pixels.
constexpr LONG kBoxWidth = 450, kBoxHeight = 325;

// Notes where each modal dialog stands while it waits for the user.
class PlaceRecordingSink : public win::RecordingSink {
 public:
  int ModalDialog(const win::DialogRequest& request) override {
    ::GetWindowRect(request.window, &placed);
    return win::RecordingSink::ModalDialog(request);
  }
  RECT placed{};
};

// An object over a window of the model that it does not destroy.
struct BorrowedWindow : CWnd {
  ~BorrowedWindow() override { m_hWnd = 0; }
};

class DialogPlacement : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    // Windows an earlier test destroyed leave the screen with the pending work; their frames would count.
    Paint();
    std::string form = ReadFixture("every_control.dlg");
    form.replace(form.find("4711 IDD_EVERY_CONTROL"), 22, "4712 IDD_PLACED_FORM");
    form.replace(form.find("DS_MODALFRAME|"), 14, "");
    ASSERT_TRUE(gui::RegisterDialogTemplate(kForm, "IDD_PLACED_FORM", form.c_str())) << gui::LastDialogTemplateError();
    gui::SetScreenMetrics({0, 0, 1920, 1080}, {0, 0, 1920, 1080});
  }
  void TearDown() override {
    DestroyWindow(owner_);
    gui::SetScreenMetrics({0, 0, 1024, 768}, {0, 0, 1024, 740});
  }

  CWnd* Owner(const RECT& rect, bool shown = true) {
    owner_ = window::CreateWindowModel({"Owner", "", 0, 0, shown ? WS_VISIBLE : 0u, rect},
                                       [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    owner_object_.m_hWnd = owner_;
    return &owner_object_;
  }

  static RECT RectOf(HWND window) {
    RECT rect{};
    ::GetWindowRect(window, &rect);
    return rect;
  }

  HWND owner_ = 0;
  BorrowedWindow owner_object_;
  PlaceRecordingSink places_;
  win::ScopedInteractionSink scoped_places_{places_};
};

void ExpectRect(const RECT& expected, const RECT& actual) {
  EXPECT_EQ(expected.left, actual.left);
  EXPECT_EQ(expected.top, actual.top);
  EXPECT_EQ(expected.right, actual.right);
  EXPECT_EQ(expected.bottom, actual.bottom);
}

// A modal dialog whose template and initialisation leave its place alone opens centred on the part of its
// owner on the screen, or on the work area when the owner is hidden.
TEST_F(DialogPlacement, AModalDialogOpensCentredOnItsOwner) {
  struct Case {
    const char* what;
    RECT owner;
    bool shown;
    RECT expected;
  };
  const Case cases[] = {
      {"an owner on the screen", {100, 100, 900, 700}, true, {275, 237, 275 + kBoxWidth, 237 + kBoxHeight}},
      {"an oversized form", {640, 381, 2560, 1377}, true, {1055, 568, 1055 + kBoxWidth, 568 + kBoxHeight}},
      {"a hidden owner", {100, 100, 900, 700}, false, {735, 377, 735 + kBoxWidth, 377 + kBoxHeight}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EveryControlDialog dialog(Owner(c.owner, c.shown));
    dialog.DoModal();
    ExpectRect(c.expected, places_.placed);
    DestroyWindow(owner_);
    owner_ = 0;
  }
}

// A dialog that places itself in its initialisation keeps its own place, as long as that is on the screen.
TEST_F(DialogPlacement, AModalDialogThatPlacesItselfIsNotCentred) {
  class Placing : public EveryControlDialog {
   public:
    using EveryControlDialog::EveryControlDialog;
    BOOL OnInitDialog() override {
      MoveWindow(40, 50, kBoxWidth, kBoxHeight);
      return EveryControlDialog::OnInitDialog();
    }
  } dialog(Owner({100, 100, 900, 700}));
  dialog.DoModal();
  ExpectRect({40, 50, 40 + kBoxWidth, 50 + kBoxHeight}, places_.placed);
}

// A box that places itself beyond the screen's edges while it initialises (as high as the screen, at its
// right edge past it) is moved inside and shrunk before it lays out its controls; once it has shown, a
// move is left as it is, hidden again too. A form is left where it places itself.
TEST_F(DialogPlacement, ABoxPlacingItselfOverTheEdgesIsKeptInsideTheWorkArea) {
  class Tall : public EveryControlDialog {
   public:
    Tall(UINT id, CWnd* owner) : EveryControlDialog(owner), id_(id) {}
    BOOL OnInitDialog() override {
      MoveWindow(1386, -6, 540, 1100);
      GetClientRect(&laid_out);
      return EveryControlDialog::OnInitDialog();
    }
    BOOL Create() { return CDialog::Create(id_, m_pParentWnd); }
    RECT laid_out{};
    UINT id_;
  };
  Tall box(kEveryControl, Owner({0, 0, 1920, 1080}));
  ASSERT_TRUE(box.Create());
  ExpectRect({1380, 0, 1920, 1080}, RectOf(box.m_hWnd));
  ExpectRect({0, 0, 540, 1080}, box.laid_out);
  box.ShowWindow(SW_SHOW);
  box.MoveWindow(1500, -10, 540, 1080);
  ExpectRect({1500, -10, 2040, 1070}, RectOf(box.m_hWnd));
  box.ShowWindow(SW_HIDE);  // hidden again, it follows a partner where that goes
  box.MoveWindow(1600, -20, 540, 1080);
  ExpectRect({1600, -20, 2140, 1060}, RectOf(box.m_hWnd));
  box.DestroyWindow();

  Tall form(kForm, &owner_object_);
  ASSERT_TRUE(form.Create());
  ExpectRect({1386, -6, 1926, 1094}, RectOf(form.m_hWnd));
  form.DestroyWindow();
}

}  // namespace
