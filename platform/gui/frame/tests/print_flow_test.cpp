// The view's print flow: the pages of the print dialog's range through OnPrint into the printer (a PDF in
// the print folder when nobody answers), the default orientation, the preview frame with its commands and
// the notifications around them; and the tool bar's buttons and tips.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "gui/printing.h"
#include "gui/surface.h"
#include "gui_display/application.h"
#include "gui_frame/frame.h"
#include "gui_frame/printing.h"
#include "gui_frame/tool_bar.h"
#include "window/message_loop.h"

namespace {

// Writes each printing notification into one log, so a test can compare the order of the whole
// flow and not just its result.
class PageView : public CView {
 public:
  std::vector<std::string> log;
  UINT pages = 2;
  UINT preview_pages = 0;
  void OnDraw(CDC* dc) override {
    // The page number becomes part of the drawn text, which lets a test find "Seite 2" in the
    // finished PDF.
    const std::string text = "Seite " + std::to_string(page);
    dc->TextOut(100, 100, text.c_str(), static_cast<int>(text.size()));
  }
  void OnBeginPrinting(CDC*, CPrintInfo* info) override {
    // Sets the end of the range: with pages at 2, the print run logs "page 1" and "page 2" and
    // then stops.
    info->SetMaxPage(pages);
    info->m_nNumPreviewPages = preview_pages;
    log.push_back(info->m_bPreview ? "begin preview" : "begin");
  }
  void OnPrint(CDC* dc, CPrintInfo* info) override {
    // Must be set before the base call, since the drawing it leads to reads this field; set
    // afterwards, each sheet would carry the number of the one before.
    page = info->m_nCurPage;
    log.push_back("page " + std::to_string(page));
    CView::OnPrint(dc, info);
  }
  void OnEndPrinting(CDC*, CPrintInfo*) override { log.push_back("end"); }
  void OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT point, CPreviewView* view) override {
    // Logged ahead of the base call, so that anything the base class sets off while closing the
    // preview appears later in the log.
    log.push_back("end preview");
    CView::OnEndPrintPreview(dc, info, point, view);
  }
  // Returning TRUE claims every command as handled. The print command sent by the preview is
  // therefore only logged and starts no print run.
  BOOL OnCommand(WPARAM wparam, LPARAM) override {
    log.push_back("command " + std::to_string(LOWORD(wparam)));
    return TRUE;
  }
  UINT page = 0;
};

// Stops after 50 rounds even if work keeps arriving, so a window that goes on queueing work cannot
// hang the test.
void Pump() {
  for (int i = 0; i < 50 && window::ProcessPendingWork() > 0; ++i) {
  }
}

// Collects what the command writes to standard output, read in blocks until fread returns 0. If
// the pipe cannot be opened the result is empty, and the searches in it then fail.
std::string Output(const std::string& command) {
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    pclose(pipe);
  }
  return output;
}

// A print folder that does not exist yet counts as empty, which is the normal state before the
// first print.
std::vector<std::string> Pdfs() {
  std::vector<std::string> found;
  const std::filesystem::path folder(gui::PrintFolder().str());
  if (std::filesystem::exists(folder))
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.path().extension() == ".pdf") found.push_back(entry.path().string());
  return found;
}

class PrintFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    // What an earlier test of the process printed is no concern of this one.
    for (const std::string& pdf : Pdfs()) std::filesystem::remove(pdf);
    gui::EnsureApplication();
    ASSERT_TRUE(parent_.CreateEx(0, "", "Druckansicht", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
    view_ = new PageView;
    ASSERT_TRUE(view_->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &parent_, 1));
  }
  void TearDown() override {
    // The default orientation outlives the fixture, so it is put back here; otherwise a later test
    // would start in landscape.
    SetDefaultPrinterLandscape(FALSE);
    parent_.DestroyWindow();
  }
  CWnd parent_;
  PageView* view_ = nullptr;  // deletes itself with its window
};

TEST_F(PrintFlow, EveryPageOfTheRangePrintsIntoThePdfInTheDefaultOrientation) {
  SetDefaultPrinterLandscape(TRUE);
  view_->OnFilePrint();
  EXPECT_EQ(view_->log, (std::vector<std::string>{"begin", "page 1", "page 2", "end"}));
  const std::vector<std::string> pdfs = Pdfs();
  // Has to be an ASSERT, because the lines below index pdfs[0]. It also shows that both pages went
  // into one file.
  ASSERT_EQ(pdfs.size(), 1u);
  const std::string info = Output("pdfinfo '" + pdfs[0] + "'");
  EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
  double width = 0, height = 0;
  const auto size = info.find("Page size:");
  ASSERT_NE(size, std::string::npos);
  // A blank in the format matches any run of blanks, so the padding after the colon does not
  // matter: "Page size:   842 x 595" gives 842 and 595. If nothing parses, both stay 0 and the
  // comparison below fails.
  std::sscanf(info.c_str() + size, "Page size: %lf x %lf", &width, &height);
  EXPECT_GT(width, height) << "landscape";
  const std::string text = Output("pdftotext '" + pdfs[0] + "' -");
  EXPECT_NE(text.find("Seite 2"), std::string::npos) << text;
}

TEST_F(PrintFlow, ThePreviewDrawsThePagesAndEndsThroughTheView) {
  ASSERT_TRUE(view_->OnFilePrintPreview());
  CPreviewView* preview = view_->preview();
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(GetWindowTitle(preview->m_hWnd), "Druckvorschau") << "no frame lends it a caption";
  Pump();
  ::InvalidateRect(preview->m_hWnd, nullptr, TRUE);
  Pump();
  EXPECT_EQ(view_->log.front(), "begin preview");
  // The preview draws through the same OnPrint as the printer, so a repaint shows up as a page
  // entry in the log.
  EXPECT_EQ(view_->log.back(), "page 1");
  preview->SendMessage(WM_COMMAND, 2, 0);  // the next page
  Pump();
  EXPECT_EQ(preview->page(), 2u);
  preview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_PRINT, 0);
  Pump();
  EXPECT_EQ(view_->preview(), nullptr);
  // Only the last three entries are compared, as the number of repaints before them is not fixed.
  const std::vector<std::string> tail(view_->log.end() - 3, view_->log.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"command " + std::to_string(ID_FILE_PRINT), "end preview", "end"}));
  EXPECT_TRUE(Pdfs().empty()) << "the view decides what Drucken prints";
}

// Asked for two preview pages, the preview paints two pages side by side; at the last page only that one.
TEST_F(PrintFlow, ThePreviewShowsTwoPagesSideBySideWhenAskedFor) {
  view_->pages = 3;
  view_->preview_pages = 2;
  ASSERT_TRUE(view_->OnFilePrintPreview());
  CPreviewView* preview = view_->preview();
  ASSERT_NE(preview, nullptr);
  Pump();
  // Drops "begin preview" and the pages painted so far, so the comparison below covers just the
  // repaint asked for next.
  view_->log.clear();
  ::InvalidateRect(preview->m_hWnd, nullptr, TRUE);
  Pump();
  EXPECT_EQ(preview->pages_shown(), 2u);
  EXPECT_EQ(view_->log, (std::vector<std::string>{"page 1", "page 2"}));
  preview->SendMessage(WM_COMMAND, 2, 0);
  preview->SendMessage(WM_COMMAND, 2, 0);
  Pump();
  EXPECT_EQ(preview->page(), 3u);
  // Page 3 is the last of three and has no neighbour to show, so the count falls from 2 to 1.
  EXPECT_EQ(preview->pages_shown(), 1u);
  preview->Close();
  Pump();
}

// Plays the window that owns the tool bar: it supplies tip texts on request and keeps the commands
// the buttons send. The tip is built from the id in the notification, so button 6 gets "Knopf 6".
class TipOwner : public CWnd {
 public:
  std::vector<UINT> commands;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == WM_NOTIFY) {
      auto* text = reinterpret_cast<TOOLTIPTEXT*>(lparam);
      if (text->hdr.code == static_cast<UINT>(TTN_NEEDTEXT))
        std::snprintf(text->szText, sizeof text->szText, "Knopf %u", static_cast<unsigned>(text->hdr.idFrom));
      return 0;
    }
    if (message == WM_COMMAND) commands.push_back(LOWORD(wparam));
    return CWnd::WindowProc(message, wparam, lparam);
  }
};

TEST(ToolBar, ButtonsSendTheirCommandsAndTakeTheirTipsFromTheOwner) {
  gui::EnsureApplication();
  TipOwner owner;
  ASSERT_TRUE(owner.CreateEx(0, "", "Leiste", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 100), nullptr, 0));
  CToolBar bar;
  ASSERT_TRUE(bar.CreateEx(&owner));
  // Separators take up an index too: item 0 is a separator, item 1 is button 57609 and item 2 is
  // button 6.
  const UINT ids[] = {ID_SEPARATOR, 57609, 6, ID_SEPARATOR};
  ASSERT_TRUE(bar.SetButtons(ids, 4));
  EXPECT_EQ(bar.TipText(2), "Knopf 6");
  RECT rect{};
  bar.GetItemRect(2, &rect);
  // Item 2 begins after a margin of 3, one separator and one button, the widths of items 0 and 1.
  EXPECT_EQ(rect.left, 3 + CToolBar::kSeparatorWidth + CToolBar::kButtonWidth);
  const LPARAM at = MAKELPARAM(rect.left + 5, rect.top + 5);
  bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
  bar.SendMessage(WM_LBUTTONUP, 0, at);
  Pump();
  EXPECT_EQ(owner.commands, std::vector<UINT>{6});
  bar.EnableButton(6, FALSE);
  // The same click at the same place as before, so the disabled state is the only difference; the
  // count must stay at 1.
  bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
  bar.SendMessage(WM_LBUTTONUP, 0, at);
  Pump();
  EXPECT_EQ(owner.commands.size(), 1u) << "a disabled button sends nothing";
  owner.DestroyWindow();
}

}  // namespace
