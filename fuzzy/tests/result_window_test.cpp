// The result window over a test owner, modal and modeless; its scrolling, commands and messages; the
// result as a bitmap file.

#include "result_window/result_window.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "brunok/planner.h"
#include "gui/surface.h"
#include "gui_display/scroll_bar.h"
#include "morvax/morvax.h"
#include "morvax_fixture.h"
#include "result/dao_column.h"
#include "result_fixture.h"
#include "result_window/shown_result.h"
#include "test_paths.h"
#include "window/messages.h"

using namespace result_test;

namespace {

std::string Artifact(const char* name) { return std::string(quillar_test::kArtifacts) + "/" + name; }

// The demonstration result with the analysis preset 2003: the rows of the eater profile fixture.
constexpr const char* kDemonstrationLines[] = {"PW 2.1 1.8",
                                               "IS GJ 10000 9200 0.85 9900 0.95",
                                               "IS ZF 65 70 0.7 62 0.9",
                                               "IS VC 100 80 0.55 110 1",
                                               "IS MNA 2000 1800 0.9 2500 0.3",
                                               "IS FUPS 50 45 0.8 52 1",
                                               "IS ZE 60 70 0.5 65 0.7",
                                               "IS F2S 10 12 0.4 9 0.6",
                                               "IS ZK 250 260 0.55 270 0.65"};

// A page step moves by 5 rows, one less than a page, so one row stays in view: from 0 to 5, or
// from 9 back to 4. Results are held between 0 and 20 - 6 = 14, so a page down from 12 gives 14
// and not 17. Other keys and codes leave the row as it is.
TEST(ResultWindowScrolling, KeysAndBarMoveTheFirstRowWithinTheTable) {
  // 20 rows, 6 a page: the last first row is 14.
  struct Case {
    bool key;
    UINT input;
    int first, expected;
  } cases[] = {
      {true, VK_NEXT, 0, 5},
      {true, VK_NEXT, 12, 14},
      {true, VK_NEXT, 14, 14},
      {true, VK_PRIOR, 0, 0},
      {true, VK_PRIOR, 9, 4},
      {true, VK_HOME, 9, 0},
      {true, VK_END, 3, 14},
      {true, VK_UP, 0, 0},
      {true, VK_UP, 5, 4},
      {true, VK_DOWN, 14, 14},
      {true, VK_DOWN, 3, 4},
      {true, 'A', 7, 7},
      {false, SB_LINEUP, 0, 0},
      {false, SB_LINEDOWN, 14, 14},
      {false, SB_LINEDOWN, 2, 3},
      {false, SB_PAGEUP, 3, 0},
      {false, SB_PAGEUP, 10, 5},
      {false, SB_PAGEDOWN, 0, 5},
      {false, SB_PAGEDOWN, 12, 14},
      {false, SB_TOP, 8, 0},
      {false, SB_BOTTOM, 1, 14},
      {false, SB_ENDSCROLL, 6, 6},
      {false, 99, 6, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.key ? "key " : "bar ") + std::to_string(c.input) + " from " + std::to_string(c.first));
    // The second argument of the scroll function is the thumb's position. It is 0 here, since none
    // of the codes in the table uses it.
    EXPECT_EQ(c.expected,
              c.key ? FirstRowAfterKey(c.input, c.first, 20, 6) : FirstRowAfterScroll(c.input, 0, c.first, 20, 6));
  }
  EXPECT_EQ(9, FirstRowAfterScroll(SB_THUMBTRACK, 9, 2, 20, 6)) << "the thumb's position";
  // A table shorter than a page never moves.
  for (UINT key : {VK_NEXT, VK_DOWN, VK_END}) EXPECT_EQ(0, FirstRowAfterKey(key, 0, 4, 6)) << key;
  // With 4 rows and 6 a page the last first row would be -2, so this also checks that the upper
  // limit never falls below 0.
  for (UINT code : {SB_LINEDOWN, SB_PAGEDOWN, SB_BOTTOM}) EXPECT_EQ(0, FirstRowAfterScroll(code, 0, 0, 4, 6)) << code;
}

// The left edge is the owner's plus the frame, 100 + 4 = 104, and the top is 50 + 4 + 18 - 1 = 71
// with a caption of 18. A modal window keeps the height of 500, a modeless one is 70 lower, 430.
// At 600 and 900 screen lines some captions add 8 or 12 to that if the base unit is 16 high; at
// 768 and 1080 lines nothing is added.
TEST(ResultWindowPlacement, StandsOverTheOwnersClientAreaLessHighWhenModeless) {
  const RECT owner{100, 50, 900, 650};
  struct Case {
    bool modeless;
    int screen, caption, base_unit, height;
  } cases[] = {
      {false, 768, 18, 16, 500}, {true, 768, 18, 16, 430},  {true, 600, 20, 16, 438},
      {true, 600, 18, 16, 430},  {true, 900, 17, 16, 438},  {true, 900, 20, 16, 442},
      {true, 900, 20, 20, 430},  {false, 900, 20, 16, 500}, {true, 1080, 20, 16, 430},
  };
  for (const Case& c : cases) {
    // The metrics are given by hand, so the result doesn't depend on the screen the test runs on.
    ResultWindowMetrics m;
    m.frame_width = 4, m.frame_height = 4, m.caption = c.caption, m.border = 1;
    m.screen_height = c.screen, m.base_unit_height = c.base_unit;
    const RECT place = ResultWindowRect(owner, {790, 500}, c.modeless, m);
    EXPECT_EQ(104, place.left);
    EXPECT_EQ(50 + 4 + c.caption - 1, place.top);
    EXPECT_EQ(789, place.right - place.left) << "one pixel less wide";
    EXPECT_EQ(c.height, place.bottom - place.top) << c.modeless << " " << c.screen << " " << c.caption;
  }
}

// An answer of 0 gives an empty text, meaning there is nothing to report. A code without a text of
// its own is named by its number, as in "Error=3".
TEST(ResultWindowMessages, NameWhatThePrintAnswered) {
  EXPECT_EQ(CString(), PrintResultMessage(0));
  EXPECT_EQ(CString("No data!"), PrintResultMessage(12));
  EXPECT_EQ(CString("Printing: Error: Can't create DC!"), PrintResultMessage(11));
  EXPECT_EQ(CString("Printing: Error in WIN.INI in\n[windows]\ndevice=!"), PrintResultMessage(10));
  EXPECT_EQ(CString("Printing: Error=3"), PrintResultMessage(3));
  EXPECT_NE(std::string::npos, std::string(PrintResultMessage(kPrintJobFailed).c_str()).find("fehlgeschlagen"));
}

// Sets up what the library needs around a result: an owner window to stand over and a common
// block. Each test opens the result itself, because some need other columns or no rows.
class ResultWindowTest : public ResultTest {
 protected:
  void SetUp() override {
    ResultTest::SetUp();
    gui::EnsureApplication();
    // The rectangle gives an owner of 640 x 400 pixels, low enough that the demonstration result
    // doesn't fit on one page and has to scroll.
    ASSERT_TRUE(owner_.CreateEx(0, "", "Analyse", WS_POPUP | WS_VISIBLE, RECT{20, 20, 660, 420}, nullptr, 0));
    block_ = BrunokGetCommonBlock(&key_);
    ASSERT_NE(block_, nullptr);
  }
  void TearDown() override {
    // The order matters: the window goes before the model it paints, the model before the common
    // block it was opened with, and the owner last. A test may have closed window or model
    // already, so both calls must cope with finding nothing to close.
    KDDAODisplayCloseModeless();
    KDDAOClose();
    BrunokDeleteCommonBlock(block_);
    owner_.DestroyWindow();
    ResultTest::TearDown();
  }
  // The library's model for the client with the preset's columns, fed the demonstration lines.
  void OpenResult(const char* preset = "2003", bool lines = true) {
    // Follows the order the library is used in: store the columns, open the model, set the foot,
    // read the lines and finish. The window is shown after that, by the test.
    DAOColumnEntries entries;
    bool large = false;
    ASSERT_TRUE(PresetEntries(preset, kAnalysisMode, entries, large));
    StoreColumnEntries(entries, kAnalysisMode);
    // The holder borrows the profile; the fixture's esser_ goes on owning it.
    CKDEsserHolder record{0, esser_.get()};
    CKDEsserHolder* holder = &record;
    KDDAOInit(kAnalysisMode, block_, &holder);
    KDDAOSetFoot("Klient A0", "Analyse");
    // Without lines the model is complete but has no rows, which the test of the empty print
    // needs.
    if (lines)
      for (const char* line : kDemonstrationLines) KDDAOReadBOLine(line);
    KDDAOFinishAddingData();
  }
  // Null while no result window is open, so tests use it both to reach the window and to see that
  // it is gone.
  static CKDDisplayAnalysisOptimizationDialog* Shown() { return morvax::ShownResultWindow(); }

  CWnd owner_;
  CommonBlock* block_ = nullptr;
};

// KDDAODisplay returns when the dialog closes, so everything about the open window is checked in
// the steps given to the sink beforehand. They store their numbers in locals that are compared
// after the call.
TEST_F(ResultWindowTest, ModalWindowShowsItsButtonsAndClosesWithBack) {
  OpenResult();
  // The values start where a step that never ran would be noticed: with no rows the first check
  // after the call fails.
  int rows = 0, per_page = 0, last_first = -1, range_max = -1;
  sink_.Expect(116)
      .Then([&](HWND dialog) {
        for (int id : {1001, 1002, 1003, 1005, 1006}) EXPECT_TRUE(morvax_test::Visible(dialog, id)) << id;
        EXPECT_EQ("&Druck", morvax_test::ItemText(dialog, 1005));
        EXPECT_EQ("Vorige\nSeite", morvax_test::ItemText(dialog, 1001));
        EXPECT_EQ(dialog, KTGetDlgHwndForAnaOpt());
        // Unattended, the dialog is not shown by itself.
        ::ShowWindow(dialog, SW_SHOW);
        ::UpdateWindow(dialog);
        // The model is reached through the open window, so these are the rows and the page size it
        // really shows.
        CKDDisplayAnalysisOptimization& model = *Shown()->model();
        rows = model.RowCount();
        per_page = model.m_layout->m_rowsPerPage;
        int minimum = 0;
        ::GetScrollRange(::GetDlgItem(dialog, 1011), SB_CTL, &minimum, &range_max);
        ::SendMessage(dialog, WM_KEYDOWN, VK_END, 0);
        last_first = model.m_firstRow;
        ::SendMessage(dialog, WM_KEYDOWN, VK_NEXT, 0);
        // The key is sent on the last page, where the row must stay; the same is done at the top
        // with VK_PRIOR.
        EXPECT_EQ(last_first, model.m_firstRow) << "VK_NEXT on the last page";
        ::SendMessage(dialog, WM_KEYDOWN, VK_HOME, 0);
        ::SendMessage(dialog, WM_KEYDOWN, VK_PRIOR, 0);
        EXPECT_EQ(0, model.m_firstRow) << "VK_PRIOR on the first page";
      })
      .Screenshot(Artifact("morvax_result_window_modal.png"))
      .Click(1001);
  EXPECT_EQ(0, KDDAODisplay(owner_.GetSafeHwnd()));
  // Without this the scrolling checks would prove nothing, as a result that fits on one page never
  // moves.
  ASSERT_GT(rows, per_page) << "the demonstration result is longer than the owner's page";
  EXPECT_EQ(rows - per_page, last_first);
  // The bar's range ends at the last first row, not at the last row, so its thumb reaches the end
  // when the last page is shown.
  EXPECT_EQ(rows - per_page, range_max);
  EXPECT_EQ(nullptr, Shown());
  // Without a parent the call answers 0 as well. No dialog is announced to the sink for it.
  EXPECT_EQ(0, KDDAODisplay(0)) << "no parent";
}

// The form keeps the focus and hands keys and wheel turns on to the window through library calls.
// The test makes those calls itself and mixes them with messages to the scroll bar.
TEST_F(ResultWindowTest, ModelessWindowHasNoButtonsAndFollowsTheFormsKeysAndWheel) {
  OpenResult();
  KDDAODisplayModeless(owner_.GetSafeHwnd());
  CKDDisplayAnalysisOptimizationDialog* window = Shown();
  ASSERT_NE(window, nullptr);
  const HWND hwnd = window->GetSafeHwnd();
  EXPECT_EQ(hwnd, KTGetDlgHwndForAnaOpt());
  for (int id : {1001, 1002, 1003, 1005, 1006}) EXPECT_FALSE(morvax_test::Visible(hwnd, id)) << id;
  RECT place{}, client{};
  ::GetWindowRect(hwnd, &place);
  owner_.GetClientRect(&client);
  // The same 70 pixels by which the placement makes a modeless window lower than its owner's
  // client area.
  EXPECT_EQ(client.bottom - client.top - 70, place.bottom - place.top) << "no screen correction at 768 lines";
  ::UpdateWindow(hwnd);
  CKDDisplayAnalysisOptimization& model = *window->model();
  const int per_page = model.m_layout->m_rowsPerPage;
  const int last_first = model.RowCount() - per_page;
  // The steps expect rows 1 and 2 to be reachable, so at least two rows must lie beyond the first
  // page.
  ASSERT_GT(last_first, 1);
  // Each step starts from the row the one before it left, so their order is part of the test. The
  // wheel moves one row by its sign alone, whether it is given -120 or -1. The key kinds are 1 and
  // 2 for a page down and up, 3 and 4 for a row down and up, 5 for the end and 6 for the start; 7
  // does nothing.
  struct Step {
    const char* what;
    std::function<void()> act;
    int expected;
  } steps[] = {
      {"wheel down", [] { KDDAOMouseWheelExtern(-120); }, 1},
      {"wheel of any size", [] { KDDAOMouseWheelExtern(-1); }, 2},
      {"wheel 0", [] { KDDAOMouseWheelExtern(0); }, 2},
      {"wheel up", [] { KDDAOMouseWheelExtern(120); }, 1},
      {"key End", [] { KDDAODisplayKeyAction(5); }, last_first},
      {"key Down on the last page", [] { KDDAODisplayKeyAction(3); }, last_first},
      {"key Home", [] { KDDAODisplayKeyAction(6); }, 0},
      {"key Up on the first row", [] { KDDAODisplayKeyAction(4); }, 0},
      {"key Page Down", [] { KDDAODisplayKeyAction(1); }, std::min(per_page - 1, last_first)},
      {"key Page Up", [] { KDDAODisplayKeyAction(2); }, 0},
      {"scroll by key", [] { KDDAOVScrollByKey(VK_DOWN, 1, 0); }, 1},
      {"bar bottom", [&] { ::SendMessage(hwnd, WM_VSCROLL, SB_BOTTOM, 0); }, last_first},
      {"bar line up", [&] { ::SendMessage(hwnd, WM_VSCROLL, SB_LINEUP, 0); }, last_first - 1},
      {"bar top", [&] { ::SendMessage(hwnd, WM_VSCROLL, SB_TOP, 0); }, 0},
      {"unknown key kind", [] { KDDAODisplayKeyAction(7); }, 0},
  };
  for (const Step& step : steps) {
    step.act();
    EXPECT_EQ(step.expected, model.m_firstRow) << step.what;
    // The names decide what is checked: steps whose name begins with "bar" or "key" also compare
    // the position of the scroll bar. Renaming a step can therefore drop that check.
    if (std::string(step.what).rfind("bar", 0) == 0 || std::string(step.what).rfind("key", 0) == 0) {
      EXPECT_EQ(model.m_firstRow, ::GetScrollPos(::GetDlgItem(hwnd, 1011), SB_CTL)) << step.what;
    }
  }
  // The scroll bar stands at the table's right edge inside the window, as tall as the table.
  const HWND bar = ::GetDlgItem(hwnd, 1011);
  EXPECT_TRUE(::IsWindowVisible(bar));
  RECT bar_place{}, window_place{};
  ::GetWindowRect(bar, &bar_place);
  ::GetWindowRect(hwnd, &window_place);
  EXPECT_GT(bar_place.right - bar_place.left, 0);
  EXPECT_LE(bar_place.right, window_place.right);
  // The bar must lie in the right half of the window; together with the check before it this
  // places it near the right edge without fixing its exact position.
  EXPECT_GT(bar_place.left, (window_place.left + window_place.right) / 2);
  EXPECT_EQ(model.m_layout->m_bottom - model.m_layout->m_top, bar_place.bottom - bar_place.top);
  // The form grown, as its frame is: the window takes the new place and the bar goes to its new edge.
  const int old_right = window_place.right - bar_place.right, old_height = bar_place.bottom - bar_place.top;
  // The owner grows from 640 x 400 to 900 x 600. The window doesn't follow by itself in this test,
  // so the two calls after this stand for what the form does when its size changes.
  owner_.MoveWindow(20, 20, 900, 600);
  KDDAOSetDAOWindowPos();
  KDDAOSizeDAO();
  ::UpdateWindow(hwnd);
  ::GetWindowRect(bar, &bar_place);
  ::GetWindowRect(hwnd, &window_place);
  EXPECT_EQ(old_right, window_place.right - bar_place.right) << "at the same distance from the grown edge";
  EXPECT_GT(bar_place.bottom - bar_place.top, old_height);
  EXPECT_EQ(model.m_layout->m_bottom - model.m_layout->m_top, bar_place.bottom - bar_place.top);
  ASSERT_TRUE(gui::SaveWindowImage(hwnd, Artifact("morvax_result_window_modeless.png").c_str()));
  KDDAODisplayHideModeless();
  EXPECT_FALSE(::IsWindowVisible(hwnd));
  // Hiding is enough for the handle to be withdrawn. That the window itself is gone is checked
  // after closing.
  EXPECT_EQ(HWND{0}, KTGetDlgHwndForAnaOpt());
  KDDAODisplayCloseModeless();
  EXPECT_EQ(nullptr, Shown());
  EXPECT_FALSE(::IsWindow(hwnd));
  KDDAODisplayKeyAction(1);  // no window: nothing happens
}

// Each button opens a dialog of its own, and the result window must have painted again by the time
// that dialog is closed, even if it was cancelled. The buttons are clicked in the first script;
// the answers to the dialogs follow as separate ones.
TEST_F(ResultWindowTest, CommandsRunTheirDialogsAndRepaint) {
  OpenResult();
  int paints = 0;
  // Builds a step that compares the window's count of paints with the last one seen and then
  // remembers the new one, so each command has to cause a paint of its own. The name is captured
  // by value, since the parameter is gone when the step runs.
  const auto repainted = [&](const char* what) {
    return [&, what](HWND) {
      EXPECT_GT(Shown()->paints(), paints) << what;
      paints = Shown()->paints();
    };
  };
  sink_.Expect(116)
      .Then([&](HWND dialog) {
        ::ShowWindow(dialog, SW_SHOW);
        ::UpdateWindow(dialog);
        // Counted after the first paint, so that showing the window isn't taken for the repaint of
        // the first command.
        paints = Shown()->paints();
      })
      .Click(1006)
      .Then(repainted("copy"))
      .Click(1002)
      .Then(repainted("columns"))
      .Click(1003)
      .Then(repainted("digits"))
      .Click(1001);
  sink_.Expect(118).Click(IDCANCEL);
  // The column dialog's preview shows at once in the window; OK keeps preset 2000.
  int previewed_columns = 0;
  // The columns are counted after the preset is chosen but before OK, so the number can only come
  // from the preview.
  sink_.Expect(127)
      .Click(1227)
      .Then([&](HWND) { previewed_columns = static_cast<int>(Shown()->model()->column_ids().size()); })
      .Click(IDOK);
  sink_.Expect(129).Click(IDCANCEL);
  // This is still preset 2003, which OpenResult stored. The list is read again after the dialog to
  // see what OK saved.
  const std::size_t before = ReadColumnList(kAnalysisMode).size();
  EXPECT_EQ(0, KDDAODisplay(owner_.GetSafeHwnd()));
  const std::size_t after = ReadColumnList(kAnalysisMode).size();
  EXPECT_NE(before, after) << "preset 2000 stored";
  EXPECT_EQ(static_cast<int>(after), previewed_columns) << "the window shows the preview at once";
  // An answer left over would mean that one of the dialogs never opened.
  EXPECT_TRUE(sink_.Unused().empty());
}

// The print button must end in the message box for answer 12, "No data!", and leave the window
// open, since the next click is the one that closes it.
TEST_F(ResultWindowTest, PrintWithoutRowsAnswersNoData) {
  OpenResult("2003", false);
  sink_.AnswerBox("No data!", IDOK);
  sink_.Expect(116).Click(1005).Click(1001);
  EXPECT_EQ(0, KDDAODisplay(owner_.GetSafeHwnd()));
  ASSERT_EQ(1u, sink_.boxes().size());
}

// Codes 0 and 2 show no box, which a null text stands for. Code 7 has no text of its own and is
// named by its number.
TEST_F(ResultWindowTest, ErrorBoxesOfTheFuzzyBarsNameTheirCode) {
  struct Case {
    LONG code;
    const char* text;
  } cases[] = {{0, nullptr},
               {2, nullptr},
               {7, "Fehler-Nr. 7"},
               {10, "Kein Standarddrucker installiert!"},
               {92, "Nicht unterst\374tzt!"},
               {102, "Datei nicht gefunden!"}};
  for (const Case& c : cases) {
    // The sink collects the boxes of all cases, so each case looks at how far the number grew: by
    // one with a text, by none without.
    const std::size_t before = sink_.boxes().size();
    if (c.text) sink_.AnswerBox(c.text, IDOK);
    KDDAOErrorShow(c.code);
    EXPECT_EQ(before + (c.text ? 1 : 0), sink_.boxes().size()) << c.code;
  }
}

// A model of 10 rows and 2 group rows put into its table directly, with one column.
void FillTwelveRows(CKDDisplayAnalysisOptimization& model) {
  model.AddColumn(0, 200, 40, 0, kCellLeft, kCellLeft, 2, 2);
  for (int row = 0; row < 12; ++row) {
    CTextCell cell;
    cell.text.Format("Zeile %d", row);
    model.SetCell(row, 0, cell);
    // Rows 0 and 6 become group headings, which leaves two groups of five rows each.
    if (row == 0 || row == 6) model.SetGroupRow(row);
  }
}

// Reads four bytes with the lowest first, as BMP headers store them: 5C 02 00 00 gives 92 + 2 x
// 256 = 604. The cast to BYTE comes first because a char above 127 may be negative and would fill
// the upper bits with ones. The caller makes sure that four bytes follow the position.
DWORD Get32(const std::string& bytes, std::size_t at) {
  return static_cast<DWORD>(static_cast<BYTE>(bytes[at])) | static_cast<DWORD>(static_cast<BYTE>(bytes[at + 1])) << 8 |
         static_cast<DWORD>(static_cast<BYTE>(bytes[at + 2])) << 16 |
         static_cast<DWORD>(static_cast<BYTE>(bytes[at + 3])) << 24;
}

// Needs a model but no window, so it uses the plain fixture. The file is checked twice: byte by
// byte in its header, then as a picture read back by Qt.
TEST_F(ResultTest, TheBitmapIsA4BitBmpOf640PixelsWithTheClientBelowTheTable) {
  gui::EnsureApplication();
  const std::string path = std::string(quillar_test::kArtifacts) + "/morvax_result.bmp";
  std::filesystem::create_directories(quillar_test::kArtifacts);
  EXPECT_EQ(12, KDDAOWriteBitmap0(nullptr, path.c_str()));
  CKDDisplayAnalysisOptimization& model = Model();
  // A model without rows is answered with 12, the same as no model at all.
  EXPECT_EQ(12, KDDAOWriteBitmap0(&model, path.c_str())) << "no rows";
  FillTwelveRows(model);
  // The bitmap is drawn with the model the window also uses, so a first row other than 0 shows
  // whether it is put back.
  model.m_firstRow = 3;
  ASSERT_EQ(0, KDDAOWriteBitmap0(&model, path.c_str()));
  EXPECT_EQ(3, model.m_firstRow) << "the window's rows stay";
  // The grey of the screen layout must also survive the drawing, or the window would change its
  // look after the export.
  EXPECT_EQ(RGB(192, 192, 192), model.m_screenLayout.m_normalColor);

  std::ifstream in(path, std::ios::binary);
  // The extra parentheses around the first iterator are needed: without them the line would
  // declare a function instead of a string.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A line of 640 pixels at 4 bits is filled up to whole groups of 32 bits: (640 + 31) / 32 = 20
  // groups of 4 bytes, so 320 bytes. 604 lines make 193280 bytes.
  const DWORD image = 604 * 4 * 4 * ((640 + 31) / 32);
  // Before the pixels come 14 bytes of file header, 40 of info header and 64 for 16 colours of 4
  // bytes, 118 in all. The test stops here on a wrong size, as the header is read by position
  // next.
  ASSERT_EQ(14 + 40 + 64 + image, bytes.size());
  EXPECT_EQ("BM", bytes.substr(0, 2));
  struct Field {
    std::size_t at;
    DWORD value;
    int size;
  } fields[] = {{2, 14 + 40 + 64 + image, 4},
                {6, 0, 4},
                {10, 14 + 40 + 64, 4},
                {14, 40, 4},
                {18, 640, 4},
                {22, 604, 4},
                {26, 1, 2},
                {28, 4, 2},
                {30, 0, 4},
                {34, image, 4},
                {38, 0, 4},
                {42, 0, 4},
                {46, 16, 4},
                {50, 0, 4}};
  for (const Field& f : fields) {
    // Two-byte fields are read as four bytes and cut. At 26 the read also takes in the bit depth
    // behind it, giving 0x40001, of which the lower half is the 1 that is wanted.
    const DWORD value = f.size == 2 ? Get32(bytes, f.at) & 0xFFFF : Get32(bytes, f.at);
    EXPECT_EQ(f.value, value) << "at " << f.at;
  }
  const QImage back(QString::fromStdString(path));
  ASSERT_FALSE(back.isNull());
  EXPECT_EQ(640, back.width());
  EXPECT_EQ(604, back.height());
  // The client's text starts at y = 563 below the table: nothing dark above it below the table, some in it.
  const auto dark_in = [&](int top, int bottom) {
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < 320; ++x)
        if (qGray(back.pixel(x, y)) < 128) return true;
    return false;
  };
  EXPECT_FALSE(dark_in(12 * 44 + 31, 563)) << "white between the table and the footer";
  EXPECT_TRUE(dark_in(563, 563 + 20)) << "the client's text";
  EXPECT_EQ(qRgb(255, 255, 255), back.pixel(600, 600));
}

}  // namespace

namespace {

// The planner stand-in's result of its demonstration protocol, over the profile it was planned with.
TEST_F(ResultWindowTest, APlannerResultShorterThanAPageDoesNotScroll) {
  // The owner is made 700 pixels high before the window opens, so that the whole result fits on
  // one page.
  owner_.MoveWindow(20, 20, 640, 700);
  // Replaces the fixture's profile with the one this result was planned with. It must happen
  // before the model is opened, which gets a pointer to it.
  esser_ = std::make_unique<CKDEsser>();
  for (const char* line :
       {"IS ZE . 1 NORM 25000.00 12500.00 30000.00 40000.00", "IS MNA . 1 LIMIT 500.00 300.00 0.00 0.00",
        "IS VC . 1 NORM 60000.00 30000.00 80000.00 100000.00", "IS FLL . 1 NORM 6000.00 3025.00 8000.00 10000.00",
        "IS ZK . 0 NORM 250000.00 125000.00 300000.00 400000.00"})
    AddDefinition(*esser_, line);
  DAOColumnEntries entries;
  bool large = false;
  ASSERT_TRUE(PresetEntries("2003", kAnalysisMode, entries, large));
  StoreColumnEntries(entries, kAnalysisMode);
  CKDEsserHolder record{0, esser_.get()};
  CKDEsserHolder* holder = &record;
  KDDAOInit(kAnalysisMode, block_, &holder);
  std::ifstream in(std::string(quillar_test::kFixtures) + "/result/demonstration.ESSER.BO");
  int lines = 0;
  for (std::string line; std::getline(in, line); ++lines) KDDAOReadBOLine(line.c_str());
  // A fixture file that can't be opened gives no lines at all, so this stops the test before it
  // works on an empty result.
  ASSERT_GT(lines, 5);
  KDDAOFinishAddingData();
  // Neither starts at 0, so the two zeros expected at the end must come from the scroll bar.
  int minimum = -1, maximum = -1;
  sink_.Expect(116)
      .Then([&](HWND dialog) {
        ::ShowWindow(dialog, SW_SHOW);
        ::UpdateWindow(dialog);
        CKDDisplayAnalysisOptimization& model = *Shown()->model();
        EXPECT_LE(model.RowCount(), model.m_layout->m_rowsPerPage);
        EXPECT_GE(model.RowCount(), 5);
        ::GetScrollRange(::GetDlgItem(dialog, 1011), SB_CTL, &minimum, &maximum);
        ::SendMessage(dialog, WM_KEYDOWN, VK_DOWN, 0);
        ::SendMessage(dialog, WM_VSCROLL, SB_LINEDOWN, 0);
        ::SendMessage(dialog, WM_KEYDOWN, VK_NEXT, 0);
        // A key for one row, the bar and a key for a page have all been tried by now; none may
        // move the table.
        EXPECT_EQ(0, model.m_firstRow);
      })
      .Screenshot(Artifact("morvax_result_window_planner.png"))
      .Click(1001);
  EXPECT_EQ(0, KDDAODisplay(owner_.GetSafeHwnd()));
  EXPECT_EQ(0, minimum);
  EXPECT_EQ(0, maximum);
}

}  // namespace

namespace {

// Closing the model first closes its modeless window, which would otherwise paint a deleted model.
TEST_F(ResultWindowTest, ClosingTheModelClosesItsModelessWindow) {
  // Both ways of ending the model are tried, each with a window freshly opened over a new model.
  // The second round also shows that a result can be opened again after the first was closed.
  for (bool free_dao : {false, true}) {
    OpenResult();
    KDDAODisplayModeless(owner_.GetSafeHwnd());
    ASSERT_NE(nullptr, Shown());
    // The handle is kept, since afterwards Shown() is null and can no longer be asked for it.
    const HWND hwnd = Shown()->GetSafeHwnd();
    if (free_dao)
      KDFuzzyDietFreeDAO(0);
    else
      KDDAOClose();
    EXPECT_EQ(nullptr, Shown()) << free_dao;
    EXPECT_FALSE(::IsWindow(hwnd)) << free_dao;
    KDDAOSizeDAO();  // no window: nothing happens
  }
}

}  // namespace
