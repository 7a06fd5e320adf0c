// The window listing's "cut" mark: a static text or standard button whose caption its rectangle cannot
// show whole in its font, measured as the control draws it; its "drawn=" mark: the text a window drew
// with a mnemonic mark left in it; and the boxes and common dialogs the window system shows, listed as
// the other windows are.

#include "gui_frame/window_listing.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "gui/dc.h"
#include "gui/gdi.h"
#include "gui/qt_interaction.h"
#include "gui/surface.h"
#include "gui_controls/controls.h"
#include "gui_display/application.h"
#include "win/interaction.h"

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

std::vector<std::string> Lines(const std::string& listing) {
  std::vector<std::string> lines;
  std::istringstream in(listing);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The first line that begins so, or "".
std::string Starting(const std::string& listing, const std::string& start) {
  for (const std::string& line : Lines(listing))
    if (line.rfind(start, 0) == 0) return line;
  return "";
}

// The centre of a line's rectangle (its sixth field).
QPoint CentreOf(const std::string& line) {
  std::istringstream cells(line);
  std::string field;
  for (int i = 0; i < 6; ++i) std::getline(cells, field, '\t');
  int left = 0, top = 0, right = 0, bottom = 0;
  std::sscanf(field.c_str(), "%d,%d,%d,%d", &left, &top, &right, &bottom);
  return QPoint((left + right) / 2, (top + bottom) / 2);
}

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
    // The window system's changes that the last test's windows left queued (the focus leaving a window
    // it destroyed) are done first: handled after a pop-up menu's show, that focus change closed it.
    QApplication::processEvents();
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

// A box of the window system is listed while its own loop runs, before the windows of the model, with its
// text and its buttons by the answers they give, each where the box shows it: a click at the centre of the
// one listed for "Nein" answers No. Once answered it is listed no more.
TEST_F(WindowListingTest, AMessageBoxIsListedFirstWithItsTextAndItsButtonsWhileItRuns) {
  std::string during;
  QTimer::singleShot(0, [&] {
    during = gui::ListWindows(true);
    const QPoint no = CentreOf(Starting(during, "  Button\t7\t"));
    if (QWidget* button = QApplication::widgetAt(no)) {
      const QPoint local = button->mapFromGlobal(no);
      QMouseEvent press(QEvent::MouseButtonPress, local, no, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
      QMouseEvent release(QEvent::MouseButtonRelease, local, no, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(button, &press);
      QApplication::sendEvent(button, &release);
    }
    // Never left waiting: a box the click missed is ended without an answer.
    QTimer::singleShot(2000, [] {
      if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) box->done(0);
    });
  });
  gui::QtInteractionSink sink;
  const int answer = sink.MessageBox({parent_.m_hWnd, "Plan l\xf6schen?", "Frage", MB_YESNO | MB_ICONQUESTION});
  EXPECT_EQ(IDNO, answer) << during;
  const std::vector<std::string> lines = Lines(during);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(0u, lines.front().rfind("#32770\t0\t\"Frage\"\tvisible\tenabled\t", 0)) << during;
  EXPECT_NE("", Starting(during, "  Static\t0\t\"Plan l\xc3\xb6schen?\"\tvisible\tenabled\t")) << during;
  EXPECT_NE("", Starting(during, "  Button\t6\t\"Ja\"\tvisible\tenabled\t")) << during;
  EXPECT_NE("", Starting(during, "  Button\t7\t\"Nein\"\tvisible\tenabled\t")) << during;
  EXPECT_NE(std::string::npos, during.find("\"Probe\"")) << "the model's windows follow";
  EXPECT_EQ(std::string::npos, gui::ListWindows(true).find("#32770")) << "gone once answered";
}

// A file dialog is listed with the edit of its file name and its accepting and rejecting buttons as OK and
// Cancel; the listing without places has its texts in the windows' code page.
TEST_F(WindowListingTest, AFileDialogIsListedWithItsNameEditAndItsOkAndCancelButtons) {
  QFileDialog dialog(nullptr, QString::fromUtf8("Datei \xc3\xb6\x66\x66nen"));
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.selectFile("plan.txt");
  dialog.show();
  const std::string listing = gui::ListWindows(true);
  EXPECT_EQ(0u, listing.rfind("#32770\t0\t\"Datei \xc3\xb6\x66\x66nen\"\tvisible\tenabled\t", 0)) << listing;
  EXPECT_NE("", Starting(listing, "  Edit\t0\t\"plan.txt\"")) << listing;
  EXPECT_NE("", Starting(listing, "  Button\t1\t")) << listing;
  EXPECT_NE("", Starting(listing, "  Button\t2\t")) << listing;
  EXPECT_EQ(0u, gui::ListWindows(false).rfind("#32770\t0\t\"Datei \xf6\x66\x66nen\"\tvisible\tenabled\n", 0));
  dialog.hide();
  EXPECT_EQ(std::string::npos, gui::ListWindows(true).find("#32770"));
}

// A pop-up menu is listed first while it is shown, with its items by their command ids and texts, a
// greyed one disabled and one that opens a submenu with no id; once closed it is listed no more.
TEST_F(WindowListingTest, APopUpMenuIsListedFirstWithItsItemsWhileItIsShown) {
  QMenu menu;
  menu.addAction("Neu")->setData(101);
  QAction* remove = menu.addAction(QString::fromUtf8("L\xc3\xb6schen"));
  remove->setData(102);
  remove->setEnabled(false);
  menu.addSeparator();
  menu.addMenu("Mehr")->addAction("Alle")->setData(103);
  menu.popup(QPoint(10, 10));
  QApplication::processEvents();
  const std::string listing = gui::ListWindows(true);
  EXPECT_EQ(0u, listing.rfind("#32768\t0\t\"\"\tvisible\tenabled\t", 0)) << listing;
  EXPECT_NE("", Starting(listing, "  MenuItem\t101\t\"Neu\"\tvisible\tenabled\t")) << listing;
  EXPECT_NE("", Starting(listing, "  MenuItem\t102\t\"L\xc3\xb6schen\"\tvisible\tdisabled\t")) << listing;
  EXPECT_NE("", Starting(listing, "  MenuItem\t0\t\"Mehr\"\tvisible\tenabled\t")) << listing;
  EXPECT_EQ("", Starting(listing, "  MenuItem\t103\t")) << "the closed submenu's items are its own";
  EXPECT_EQ(std::string::npos, listing.find("\t\"\"\tvisible\tenabled\t0,0,0,0")) << "no separator";
  menu.close();
  QApplication::processEvents();
  EXPECT_EQ(std::string::npos, gui::ListWindows(true).find("#32768"));
}
