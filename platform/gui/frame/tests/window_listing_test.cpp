// The window listing's "cut" mark: a static text or standard button whose caption its rectangle cannot
// show whole in its font, measured as the control draws it; and its "drawn=" mark: the text a window drew
// with a mnemonic mark left in it.

#include "gui_frame/window_listing.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "gui/dc.h"
#include "gui/gdi.h"
#include "gui/surface.h"
#include "gui_controls/controls.h"
#include "gui_display/application.h"

namespace {

constexpr const char* kCaption = "Kategorie l\xf6schen";

// The listing line of the control with this id, or "" without one.
std::string LineOf(const std::string& listing, int id) {
  std::istringstream lines(listing);
  const std::string key = "\t" + std::to_string(id) + "\t";
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("  ", 0) == 0 && line.find(key) != std::string::npos) return line;
  return "";
}

bool MarkedCut(const std::string& line) { return line.find("\tcut") != std::string::npos; }

class WindowListingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gui::EnsureApplication();
    ASSERT_TRUE(font_.CreatePointFont(90, "Liberation Sans"));
    ASSERT_TRUE(parent_.CreateEx(0, "", "Probe", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 600), nullptr, 0));
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CFont* old = dc.SelectObject(&font_);
    CRect line(0, 0, 400, 0);
    dc.DrawText("X", 1, &line, DT_CALCRECT | DT_SINGLELINE);
    line_height_ = line.Height();
    CRect whole(0, 0, 400, 0);
    dc.DrawText(kCaption, -1, &whole, DT_CALCRECT | DT_SINGLELINE);
    text_width_ = whole.Width();
    CRect word(0, 0, 400, 0);
    dc.DrawText("Kategorie", -1, &word, DT_CALCRECT | DT_SINGLELINE);
    word_width_ = word.Width();
    dc.SelectObject(old);
    ASSERT_GT(line_height_, 0);
    ASSERT_GT(text_width_, word_width_);
  }
  void TearDown() override { parent_.DestroyWindow(); }

  CFont font_;
  CWnd parent_;
  int line_height_ = 0;
  int text_width_ = 0;
  int word_width_ = 0;
};

}  // namespace

TEST_F(WindowListingTest, ACaptionIsMarkedCutExactlyWhereItsControlCannotShowItWhole) {
  struct Case {
    const char* what;
    bool button;
    DWORD style;
    int width;  // beyond the caption's own width, or for a wrapped one beyond its first word's
    bool by_word;
    int lines;
    bool cut;
  };
  // A push button keeps 4 px for its border, a check box 16 for its square.
  const Case cases[] = {
      {"static, fits", false, SS_LEFT, 0, false, 1, false},
      {"static, one pixel short", false, SS_LEFT, -1, false, 1, true},
      {"static, wraps into two lines of two", false, SS_LEFT, 4, true, 2, false},
      {"static, wraps into two lines of one", false, SS_LEFT, 4, true, 1, true},
      {"static without wrapping, too narrow", false, SS_LEFTNOWORDWRAP, 4, true, 3, true},
      {"push button, fits beside its border", true, BS_PUSHBUTTON, 4, false, 1, false},
      {"push button, border taken by the text", true, BS_PUSHBUTTON, 3, false, 1, true},
      {"push button on one line, too narrow", true, BS_PUSHBUTTON, 8, true, 3, true},
      {"multiline button, wraps into its lines", true, BS_PUSHBUTTON | BS_MULTILINE, 8, true, 2, false},
      {"multiline button, wraps into too few", true, BS_PUSHBUTTON | BS_MULTILINE, 8, true, 1, true},
      {"check box, fits beside its square", true, BS_AUTOCHECKBOX, 16, false, 1, false},
      {"check box, square not counted", true, BS_AUTOCHECKBOX, 4, false, 1, true},
      {"owner-drawn button draws its own", true, BS_OWNERDRAW, -20, false, 1, false},
  };
  std::vector<std::unique_ptr<CWnd>> controls;
  int id = 100;
  for (const Case& c : cases) {
    const int width = (c.by_word ? word_width_ : text_width_) + c.width;
    const CRect rect(10, 10 + (id - 100) * 40, 10 + width, 10 + (id - 100) * 40 + c.lines * line_height_ + 1);
    if (c.button) {
      auto button = std::make_unique<CButton>();
      ASSERT_TRUE(button->Create(kCaption, WS_CHILD | WS_VISIBLE | c.style, rect, &parent_, id)) << c.what;
      controls.push_back(std::move(button));
    } else {
      auto text = std::make_unique<CStatic>();
      ASSERT_TRUE(text->Create(kCaption, WS_CHILD | WS_VISIBLE | c.style, rect, &parent_, id)) << c.what;
      controls.push_back(std::move(text));
    }
    controls.back()->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font_.m_hObject), 0);
    ++id;
  }
  const std::string listing = gui::ListWindows(true);
  id = 100;
  for (const Case& c : cases) {
    const std::string line = LineOf(listing, id++);
    ASSERT_FALSE(line.empty()) << c.what << "\n" << listing;
    EXPECT_EQ(c.cut, MarkedCut(line)) << c.what << ": " << line;
  }
  // A hidden control shows nothing that could be cut; the listing without places carries no mark.
  controls[1]->ShowWindow(SW_HIDE);
  EXPECT_FALSE(MarkedCut(LineOf(gui::ListWindows(true), 101)));
  EXPECT_EQ(std::string::npos, gui::ListWindows(false).find("\tcut"));
}

// What a window drew with an ampersand before a letter left in it is named on its line: a text put out as
// it stands, or with the prefixes kept; an ampersand the drawing read as the mark, or one before a blank,
// is not.
TEST_F(WindowListingTest, ATextDrawnWithItsMnemonicMarkLeftInIsNamed) {
  gui::WatchDrawnAmpersands();
  struct Case {
    const char* what;
    const char* text;
    bool text_out;
    UINT format;
    std::string drawn;
  };
  const Case cases[] = {
      {"put out as it stands", "&Hilfe", true, 0, "&Hilfe"},
      {"drawn as a label", "&Hilfe", false, DT_SINGLELINE, ""},
      {"drawn with the prefixes kept", "&Hilfe", false, DT_SINGLELINE | DT_NOPREFIX, "&Hilfe"},
      {"a doubled mark drawn as a label", "&&Hilfe", false, DT_SINGLELINE, "&Hilfe"},
      {"an ampersand before a blank", "Brot & Butter", true, 0, ""},
  };
  std::vector<std::unique_ptr<CStatic>> windows;
  int id = 200;
  for (const Case& c : cases) {
    windows.push_back(std::make_unique<CStatic>());
    ASSERT_TRUE(windows.back()->Create("", WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(10, 10, 200, 40), &parent_, id++));
    CClientDC dc(windows.back().get());
    CFont* old = dc.SelectObject(&font_);
    if (c.text_out) {
      dc.TextOut(0, 0, c.text);
    } else {
      CRect line(0, 0, 190, 30);
      dc.DrawText(c.text, -1, &line, c.format);
    }
    dc.SelectObject(old);
  }
  const std::string listing = gui::ListWindows(true);
  id = 200;
  for (const Case& c : cases) {
    const std::string line = LineOf(listing, id++);
    const std::size_t mark = line.find("\tdrawn=");
    EXPECT_EQ(c.drawn, mark == std::string::npos ? "" : line.substr(mark + 7, line.find('\t', mark + 1) - mark - 7))
        << c.what << ": " << line;
  }
}
