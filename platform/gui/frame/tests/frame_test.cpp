// The single-document frame: the template's document, frame and view, the status bar's panes, the
// frame's icon and system commands, and the end of the desktop session.

#include "gui_frame/frame.h"

#include <gtest/gtest.h>

#include <QImage>
#include <string>

#include "gui_display/application.h"
#include "gui_display/input.h"
#include "gui_display/menu.h"
#include "gui_frame/tool_bar.h"
#include "window/message_loop.h"

namespace {

class LogoView : public CView {
  DECLARE_DYNCREATE(LogoView)

 public:
  void OnDraw(CDC* dc) override {
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, RGB(0, 128, 0));
    ++draws;
  }
  int draws = 0;
};
IMPLEMENT_DYNCREATE(LogoView, CView)

class MainFrame : public CFrameWnd {
  DECLARE_DYNCREATE(MainFrame)

 public:
  int OnCreate() override {
    if (CFrameWnd::OnCreate() == -1) return -1;
    static const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
    if (!status.Create(this) || !status.SetIndicators(kIndicators, 4)) return -1;
    return 0;
  }
  BOOL OnQueryEndSession() override { return allow_end; }
  CString GetMessageString(UINT id) const override { return CString("Hinweis ") + std::to_string(id).c_str(); }
  CStatusBar status;
  BOOL allow_end = TRUE;
};
IMPLEMENT_DYNCREATE(MainFrame, CFrameWnd)

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gui::EnsureApplication();
    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    gui::RegisterIcon(159, icon);
    app_.AddDocTemplate(
        new CSingleDocTemplate(159, RUNTIME_CLASS(CDocument), RUNTIME_CLASS(MainFrame), RUNTIME_CLASS(LogoView)));
    ASSERT_TRUE(app_.OnFileNew());
    frame_ = dynamic_cast<MainFrame*>(app_.m_pMainWnd);
    ASSERT_NE(nullptr, frame_);
  }
  void TearDown() override {
    if (app_.m_pMainWnd) app_.m_pMainWnd->DestroyWindow();
  }
  CWinApp app_{"Quillar"};
  MainFrame* frame_ = nullptr;
};

}  // namespace

TEST_F(FrameTest, TheTemplateMakesFrameAndViewAndTheViewFillsAllButTheStatusBar) {
  EXPECT_EQ(0u, GetWindowClassName(frame_->m_hWnd).rfind(kFrameClassPrefix, 0));
  EXPECT_EQ("Quillar", GetWindowTitle(frame_->m_hWnd));
  CView* view = frame_->GetActiveView();
  ASSERT_NE(nullptr, view);
  EXPECT_NE(nullptr, frame_->GetActiveDocument());
  EXPECT_EQ(AFX_IDW_STATUS_BAR, static_cast<UINT>(frame_->status.GetDlgCtrlID()));
  frame_->ShowWindow(SW_SHOWMAXIMIZED);
  EXPECT_TRUE(IsZoomed(frame_->m_hWnd));
  CRect client, view_rect, bar_rect;
  frame_->GetClientRect(&client);
  view->GetWindowRect(&view_rect);
  frame_->status.GetWindowRect(&bar_rect);
  EXPECT_EQ(client.Width(), view_rect.Width());
  EXPECT_EQ(client.Height(), view_rect.Height() + bar_rect.Height());
  EXPECT_EQ(view_rect.bottom, bar_rect.top);
}

TEST_F(FrameTest, StatusPanesKeepTheirTextsAndTheFirstStretches) {
  CStatusBar& bar = frame_->status;
  ASSERT_EQ(4, bar.GetCount());
  EXPECT_TRUE(bar.SetPaneText(0, "Datenbank startet"));
  EXPECT_EQ(CString("Datenbank startet"), bar.GetPaneText(0));
  EXPECT_FALSE(bar.SetPaneText(4, "x"));
  CRect first, caps, scroll, client;
  bar.GetItemRect(0, &first);
  bar.GetItemRect(1, &caps);
  bar.GetItemRect(3, &scroll);
  bar.GetClientRect(&client);
  EXPECT_LT(first.right, caps.left);
  EXPECT_GT(first.Width(), client.Width() / 2);
  EXPECT_LE(scroll.right, client.right);
}

TEST_F(FrameTest, TheFrameTakesItsIconAndCarriesOutSystemCommands) {
  ASSERT_NE(nullptr, gui::LoadIcon(159));
  EXPECT_EQ(gui::LoadIcon(159), frame_->GetIcon(TRUE));
  frame_->ShowWindow(SW_SHOW);
  frame_->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(IsIconic(frame_->m_hWnd));
  frame_->SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(IsIconic(frame_->m_hWnd));
  frame_->SendMessage(WM_SYSCOMMAND, SC_MOVE, 0);
  EXPECT_TRUE(gui::TakeSystemMoveRequest(frame_->m_hWnd));
  EXPECT_FALSE(gui::TakeSystemMoveRequest(frame_->m_hWnd));
}

TEST_F(FrameTest, OneRefusingWindowKeepsTheSessionAndClosingTheFrameEndsTheLoop) {
  frame_->allow_end = FALSE;
  EXPECT_FALSE(gui::QueryEndSession());
  frame_->allow_end = TRUE;
  EXPECT_TRUE(gui::QueryEndSession());
  frame_->SendMessage(WM_CLOSE, 0, 0);
  EXPECT_EQ(nullptr, app_.m_pMainWnd);
  EXPECT_EQ(0, window::RunMessageLoop());  // the posted quit ends it at once
}

// A start that fails closes the documents without asking: the frame goes, and the loop ends.
TEST_F(FrameTest, ClosingAllDocumentsTakesTheFrameAndEndsTheLoop) {
  const HWND frame = frame_->m_hWnd;
  app_.CloseAllDocuments();
  EXPECT_FALSE(IsWindow(frame));
  EXPECT_EQ(nullptr, app_.m_pMainWnd);
  EXPECT_EQ(0, window::RunMessageLoop());
  app_.CloseAllDocuments();  // nothing left to close
}

// The shown frame is active and its view holds the keyboard, also after another window had it; the
// application's exit command closes the frame.
TEST_F(FrameTest, TheActiveFrameGivesItsViewTheKeyboardAndTheExitCommandClosesIt) {
  CView* view = frame_->GetActiveView();
  frame_->ShowWindow(SW_SHOWMAXIMIZED);
  EXPECT_EQ(frame_->m_hWnd, GetForegroundWindow());
  EXPECT_EQ(view->m_hWnd, GetFocus());
  const HWND box = window::CreateWindowModel({"#32770", "Hinweis", 0, frame_->m_hWnd, WS_POPUP | 0x00C00000u, {}},
                                             gui::DefaultWindowProc);
  ShowWindow(box, SW_SHOW);
  EXPECT_EQ(box, GetFocus());
  DestroyWindow(box);
  EXPECT_EQ(view->m_hWnd, GetFocus());

  frame_->SendMessage(WM_COMMAND, ID_APP_EXIT, 0);
  EXPECT_EQ(nullptr, app_.m_pMainWnd);
  EXPECT_EQ(0, window::RunMessageLoop());
}

// The status line's first pane shows the prompt of the command a menu highlights, and of the tool-bar button
// the mouse is over; none for a pop-up, after the menu closed, or once the mouse left the button.
TEST_F(FrameTest, TheStatusLineShowsThePromptOfTheHighlightedItemAndTheButtonUnderTheMouse) {
  frame_->ShowWindow(SW_SHOWNORMAL);
  CStatusBar& bar = frame_->status;
  struct Case {
    const char* what;
    UINT id, flags;
    LPARAM menu;
    const char* shown;
  };
  const Case cases[] = {
      {"an item", 57603, MF_HILITE, 1, "Hinweis 57603"},
      {"a greyed item", 3004, MF_HILITE | MF_GRAYED, 1, "Hinweis 3004"},
      {"a pop-up", 2, MF_HILITE | MF_POPUP, 1, ""},
      {"the menu closed", 0, 0xFFFF, 0, ""},
  };
  for (const Case& c : cases) {
    bar.SetPaneText(0, "vorher");
    frame_->SendMessage(WM_MENUSELECT, MAKEWPARAM(c.id, c.flags), c.menu);
    EXPECT_EQ(CString(c.shown), bar.GetPaneText(0)) << c.what;
  }

  CToolBar tools;
  ASSERT_TRUE(tools.CreateEx(frame_));
  const UINT ids[] = {ID_SEPARATOR, 57609, 6};
  ASSERT_TRUE(tools.SetButtons(ids, 3));
  tools.PlaceAtTop();
  RECT button{};
  tools.GetItemRect(2, &button);
  ASSERT_TRUE(gui::input::MouseMove(tools.m_hWnd, POINT{button.left + 5, button.top + 5}));
  EXPECT_EQ(CString("Hinweis 6"), bar.GetPaneText(0));
  // Onto the view, another window: the button hears that the mouse left it.
  CRect view;
  frame_->GetActiveView()->GetClientRect(&view);
  ASSERT_TRUE(gui::input::MouseMove(frame_->GetActiveView()->m_hWnd, view.CenterPoint()));
  for (int i = 0; i < 20 && window::ProcessPendingWork() > 0; ++i) {
  }
  EXPECT_EQ(CString(), bar.GetPaneText(0));
}
