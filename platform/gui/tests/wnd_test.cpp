/*
 * Checks the tie between a CWnd object and its window: message routing, painting, subclassing, and
 * what happens when either one ends. The class procedure keeps a click count while the recording
 * object logs its handler calls as text, so a test can read from count and log which side saw a
 * message and in what order. Sent messages take effect before the next line runs, whereas painting
 * waits for a pass of the message loop.
 */
#include "gui/wnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "window/message_loop.h"

namespace {

// A class procedure that counts clicks and answers its count to a user message.
class CounterProcedure : public WindowProcedure {
 public:
  LRESULT Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override {
    // The new count is itself the answer, so the result of a click shows whether it arrived here.
    if (message == WM_LBUTTONDOWN) return ++clicks_;
    if (message == WM_USER) return clicks_;
    return gui::DefaultWindowProc(window, message, wparam, lparam);
  }

 private:
  int clicks_ = 0;
};

class RecordingWnd : public CWnd {
 public:
  std::vector<std::string> log;
  int OnCreate() override {
    log.push_back("create");
    return 0;
  }
  void OnSize(UINT, int cx, int cy) override { log.push_back("size " + std::to_string(cx) + "x" + std::to_string(cy)); }
  void OnLButtonDown(UINT flags, CPoint point) override {
    log.push_back("down " + std::to_string(point.x) + "," + std::to_string(point.y) + " " + std::to_string(flags));
    CWnd::OnLButtonDown(flags, point);  // on to the class procedure
  }
  // Nothing is passed on, so key presses end at the object and do not reach the class procedure.
  void OnKeyDown(UINT key, UINT repeat, UINT) override {
    log.push_back("key " + std::to_string(key) + "*" + std::to_string(repeat));
  }
  void OnPaint() override {
    log.push_back("paint");
    CWnd::OnPaint();
  }
};

class SelfDeletingWnd : public CWnd {
 public:
  explicit SelfDeletingWnd(bool* deleted) : deleted_(deleted) {}
  ~SelfDeletingWnd() override { *deleted_ = true; }
  // Deletes the object from inside its own call, so it must come from new and nothing may touch a
  // member afterwards.
  void PostNcDestroy() override { delete this; }

 private:
  bool* deleted_;
};

TEST(Wnd, MessagesReachTheHandlersAndTheDefaultReachesTheClassProcedure) {
  gui::RegisterWindowClass("QuillarCounter", [] { return std::make_unique<CounterProcedure>(); });
  RecordingWnd wnd;
  // Class names match without regard to case, hence the lower-case spelling of the registered
  // name.
  ASSERT_TRUE(wnd.CreateEx(0, "quillarcounter", "Liste", WS_POPUP, RECT{0, 0, 100, 50}, nullptr, 0));
  EXPECT_EQ(CWnd::FromHandle(wnd.m_hWnd), &wnd);
  wnd.MoveWindow(0, 0, 120, 60);
  ::SendMessage(wnd, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(-3, 7));
  ::SendMessage(wnd, WM_KEYDOWN, VK_DOWN, MAKELPARAM(4, 0));
  EXPECT_EQ(::SendMessage(wnd, WM_USER, 0, 0), 1);
  // The low word of the position holds -3 as 0xFFFD and must come back signed. The flags are 1 + 4
  // = 5, VK_DOWN is 40, and the repeat count 4 is the low word of the key's lparam. Creation
  // itself logs no size.
  EXPECT_EQ(wnd.log, (std::vector<std::string>{"create", "size 120x60", "down -3,7 5", "key 40*4"}));

  CString title;
  wnd.GetWindowText(title);
  EXPECT_STREQ(static_cast<const char*>(title), "Liste");
}

TEST(Wnd, APassPaintsInvalidatedVisibleWindowsOnce) {
  RecordingWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, "QuillarPlain", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 10, 10}, nullptr, 0));
  window::ProcessPendingWork();
  window::ProcessPendingWork();
  RECT partial{2, 2, 4, 4};
  wnd.InvalidateRect(&partial);
  window::ProcessPendingWork();
  // The first pass paints the new window, the second finds nothing invalid, and the partial
  // rectangle earns one more paint: 2 in all.
  EXPECT_EQ(std::count(wnd.log.begin(), wnd.log.end(), "paint"), 2);
}

TEST(Wnd, SubclassingAWindowOfAClassKeepsItsProcedureAsTheDefault) {
  gui::RegisterWindowClass("QuillarCounter", [] { return std::make_unique<CounterProcedure>(); });
  WindowDescription description;
  description.class_name = "QuillarCounter";
  description.style = WS_POPUP;
  const HWND plain = gui::CreateWindowOfClass(description);
  ::SendMessage(plain, WM_LBUTTONDOWN, 0, 0);
  RecordingWnd wnd;
  ASSERT_TRUE(wnd.SubclassWindow(plain));
  ::SendMessage(plain, WM_LBUTTONDOWN, 0, 0);
  EXPECT_EQ(wnd.log, (std::vector<std::string>{"down 0,0 0"}));
  // One click came before the subclassing and one was forwarded by the object. Only the second is
  // in the log, but both are in the count.
  EXPECT_EQ(::SendMessage(plain, WM_USER, 0, 0), 2);
  EXPECT_EQ(wnd.Detach(), plain);
  // After Detach the click goes straight to the class procedure, which still holds its 2 and
  // answers 3.
  EXPECT_EQ(::SendMessage(plain, WM_LBUTTONDOWN, 0, 0), 3);
  ::DestroyWindow(plain);
}

TEST(Wnd, AnObjectThatOwnsItselfEndsWithItsWindowAndAnEndingObjectTakesItsWindow) {
  bool deleted = false;
  auto* self = new SelfDeletingWnd(&deleted);
  ASSERT_TRUE(self->CreateEx(0, "QuillarPlain", "", WS_POPUP, RECT{}, nullptr, 0));
  // Copied now, because self dangles once the window is destroyed.
  const HWND handle = self->m_hWnd;
  ::DestroyWindow(handle);
  EXPECT_TRUE(deleted);
  EXPECT_EQ(CWnd::FromHandle(handle), nullptr);

  HWND child = 0;
  {
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, "QuillarPlain", "", WS_POPUP, RECT{0, 0, 50, 50}, nullptr, 0));
    CWnd inner;
    ASSERT_TRUE(inner.Create("QuillarPlain", "", WS_VISIBLE, RECT{5, 5, 15, 15}, &parent, 7));
    child = inner.m_hWnd;
    EXPECT_EQ(parent.GetDlgItem(7), &inner);
    POINT p{1, 1};
    inner.ClientToScreen(&p);
    // 1 inside the child, plus the child's left edge 5, plus the parent's 0.
    EXPECT_EQ(p.x, 6);
  }
  EXPECT_FALSE(::IsWindow(child));
}

}  // namespace
