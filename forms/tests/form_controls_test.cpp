// The controls of the forms on a test form: captions, hints, focus marks, the key filters and callbacks,
// the combo box's highlighting and colours, the picker's background.

#include <QImage>
#include <filesystem>
#include <string>
#include <vector>

#include "controls/form_button.h"
#include "controls/form_fields.h"
#include "forms_fixture.h"
#include "gui/surface.h"
#include "gui/system_metrics.h"
#include "gui_display/input.h"
#include "library/km_codes.h"
#include "test_paths.h"
#include "window/message_loop.h"

namespace {

// Dialog template of the test form. It has to hold the control ids that ControlForm::OnInitDialog
// subclasses: 1036, 1037, 1040, 1090, 1093, 1094 and 1200.
constexpr int kTestForm = 9301;

// One call of the key callback. The key reaches the callback through a pointer, so its value is
// copied here at the time of the call.
struct KeyReport {
  UINT key;
  UINT flags;
  int kind;
};
std::vector<KeyReport> g_keys;
// The answer RecordKey gives its caller. It lives outside the fixture because RecordKey is a free
// function without a context argument; SetUp sets it back to 0 and empties g_keys, since both
// outlive a test.
int g_consume = 0;

int RecordKey(UINT* key, UINT, UINT flags, int kind) {
  g_keys.push_back({*key, flags, kind});
  return g_consume;
}

// The shell frame as the hint receiver: it records the hint ids.
class HintReceiver : public CWnd {
 public:
  HintReceiver() { CreateEx(0, "Frame", "Quillar", 0, CRect(0, 0, 10, 10), nullptr, 0); }
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    // The hint id travels in lparam. The message still goes on to the base class, so recording it
    // changes nothing in how the window treats it.
    if (message == WM_USER && wparam == KM_HINT_TEXT) hints.push_back(static_cast<int>(lparam));
    return CWnd::WindowProc(message, wparam, lparam);
  }
  std::vector<int> hints;
};

class ControlForm : public CFormDlg {
 public:
  // The callback and the way Enter is reported are fixed per field here. The tests rely on the
  // difference: amount (kFirstGroup) reports Enter as -1, combo (kSecondGroup) as -2.
  ControlForm()
      : CFormDlg(kTestForm, nullptr),
        button(this),
        male(this, true),
        female(this, true),
        amount(RecordKey, EnterReport::kFirstGroup),
        name(RecordKey),
        date(RecordKey, EnterReport::kCharacter),
        combo(RecordKey, EnterReport::kSecondGroup) {}
  // The members attach themselves to the template's controls first, because the calls after that
  // act on the windows behind them. The base class runs last and so meets a form whose controls
  // are already subclassed and filled.
  BOOL OnInitDialog() override {
    button.SubclassDlgItem(1200, this);
    male.SubclassDlgItem(1093, this);
    female.SubclassDlgItem(1094, this);
    amount.SubclassDlgItem(1037, this);
    name.SubclassDlgItem(1040, this);
    date.SubclassDlgItem(1090, this);
    combo.SubclassDlgItem(1036, this);
    button.LoadBitmaps("BTN_BLANK_L_UP", "BTN_BLANK_L_DOWN", "BTN_BLANK_L_FOCUS", "BTN_BLANK_L_DIS");
    // Runs after LoadBitmaps so that the face bitmaps are there to be measured; the drawing test
    // expects the result to be 96x40 pixels.
    button.SizeToContent();
    button.SetCaption("Position\nl\xF6schen", 0, 0);
    button.SetTextLayout(12, 800);
    button.SetText("F2");
    for (const char* text : {"Apfel", "Birne", "Karotte"}) combo.AddString(text);
    return CFormDlg::OnInitDialog();
  }
  int Refresh() override { return 0; }
  void OnCtrlSetFocus(int id) override { focused.push_back(id); }
  int OnCtrlKeyDown(int id, UINT* key, UINT*, UINT*) override {
    keys_down.push_back({id, *key});
    return 0;
  }
  CFormButton button;
  CFormRadioButton male, female;
  CFormEdit amount, name;
  CFormDateTime date;
  CFormCombo combo;
  std::vector<int> focused;
  std::vector<std::pair<int, UINT>> keys_down;
};

class FormControlsTest : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    // The reports are kept at namespace scope, so those of the previous test have to go before
    // this form can add its own.
    g_keys.clear();
    g_consume = 0;
    ASSERT_TRUE(form_.Create(kTestForm));
    form_.ShowWindow(SW_SHOW);
    // Three different ids let a test read from the recorded list which control sent a hint, and in
    // which order.
    form_.button.SetHint(15100001, &receiver_);
    form_.male.SetHint(15100002, &receiver_);
    form_.female.SetHint(15100003, &receiver_);
    Pump();
  }
  void TearDown() override {
    form_.DestroyWindow();
    FormsTest::TearDown();
  }
  // Pumps first, so that pending paints have reached the form's surface before the dot is read.
  // The result is rebuilt with RGB because a QRgb holds red in the higher byte and a COLORREF
  // holds it in the lowest.
  COLORREF FormPixel(int x, int y) {
    Pump();
    const QImage* image = gui::SurfaceOf(form_.m_hWnd);
    const QRgb c = image->pixel(x, y);
    return RGB(qRed(c), qGreen(c), qBlue(c));
  }
  // Declared before form_, so it is constructed earlier and destroyed later. The controls of form_
  // hold its address as their hint receiver and must not outlive it.
  HintReceiver receiver_;
  ControlForm form_;
};

}  // namespace

TEST(FormButtonCaption, LinesSplitAtLineFeedsWithoutEmptyPieces) {
  struct Case {
    const char* caption;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"Position\nl\xF6schen", {"Position", "l\xF6schen"}},
      {"\nA\n\nB", {"A", "B"}},
      {"", {}},
      {"\n\n", {}},
  };
  for (const Case& c : cases) {
    // No parent and no window: splitting the caption has to work on the bare object.
    CFormButton button(nullptr);
    button.SetCaption(c.caption, 2, 3);
    std::vector<std::string> lines(button.CaptionLines().begin(), button.CaptionLines().end());
    EXPECT_EQ(c.lines, lines) << c.caption;
  }
}

// The window text is what a screen reader speaks: the drawn caption read as one line.
TEST(FormButtonCaption, InOneLineBrokenWordsJoinAgain) {
  // A hyphen at a break disappears when the word goes on in lower case, whether it ends one line
  // or begins the next; other breaks become one space. In "Min.-\nWerte" the hyphen stays and no
  // space is added. The literals with "\xFC" before "bernehmen" are cut in two because a hex
  // escape would swallow the following b and e as further digits.
  const std::pair<const char*, const char*> cases[] = {
      {"Position\nl\xF6schen", "Position l\xF6schen"},
      {"Ein-\nf\xFCgen", "Einf\xFCgen"},
      {"Standard-\nprotokoll\n\xFC"
       "bernehmen",
       "Standardprotokoll \xFC"
       "bernehmen"},
      {"Einf\xFCgen\naus Standard\n-protokoll", "Einf\xFCgen aus Standardprotokoll"},
      {"Min.-\nWerte\nentfernen", "Min.-Werte entfernen"},
      {"Auswertungs-\nschreiben,\nausf\xFChrlich", "Auswertungsschreiben, ausf\xFChrlich"},
      {"Pos.", "Pos."},
      {"\nA\n\nB", "A B"},
      {"", ""},
  };
  for (const auto& [caption, line] : cases) EXPECT_EQ(CString(line), CaptionInOneLine(caption)) << caption;
}

TEST_F(FormControlsTest, TheCaptionBecomesTheButtonsWindowText) {
  CString text;
  form_.button.GetWindowText(text);
  EXPECT_EQ(CString("Position l\xF6schen"), text);
  // A second caption shows that the window text follows later calls too, and that it is the joined
  // line "Gesamt" rather than the drawn "Ge-" and "samt".
  form_.button.SetCaption("Ge-\nsamt", 0, 0);
  form_.button.GetWindowText(text);
  EXPECT_EQ(CString("Gesamt"), text);
}

TEST_F(FormControlsTest, TheButtonDrawsItsCaptionCentredAndItsLabelInBlue) {
  const HWND button = form_.button.m_hWnd;
  ::InvalidateRect(button, nullptr, TRUE);
  Pump();
  const QImage image = gui::ComposeWindow(button);
  // The pixel ranges below are fixed numbers for a 96x40 face, so another size has to end the test
  // here.
  ASSERT_EQ(QSize(96, 40), image.size());
  // Blue label pixels in the top left corner, dark caption pixels in the middle rows only.
  bool blue = false;
  // Searches the corner where "F2" stands. Asking for strong blue together with weak red keeps
  // white and grey face pixels, which are high in blue as well, from counting.
  for (int y = 2; y < 12; ++y)
    for (int x = 3; x < 16; ++x) blue |= qBlue(image.pixel(x, y)) > 150 && qRed(image.pixel(x, y)) < 100;
  EXPECT_TRUE(blue);
  // Counts dark pixels, not rows, between the given rows. Columns 20 to 75 leave out the label on
  // the left and the edge of the face on the right.
  auto dark_rows = [&](int from, int to) {
    int count = 0;
    for (int y = from; y < to; ++y)
      for (int x = 20; x < 76; ++x) count += qGray(image.pixel(x, y)) < 80;
    return count;
  };
  // Two lines of height h centred: the block starts at (40 - 2h - 6) / 2 + 3.
  EXPECT_GT(dark_rows(6, 34), 20);
  // For line height 12 the block starts at (40 - 24 - 6) / 2 + 3 = 8 and ends at 32; for 14 it
  // runs from 6 to 34. Either way the last four rows stay free of text.
  EXPECT_EQ(0, dark_rows(36, 40));
}

// The window listing asks the button itself whether its caption shows whole: every line inside the face
// and none under the shortcut label (on a 96x40 face, 12-pixel bold lines).
TEST_F(FormControlsTest, TheButtonTellsWhetherItsCaptionShowsWhole) {
  struct Case {
    const char* caption;
    const char* label;
    LRESULT answer;
  };
  // With 12-pixel lines on the 40-pixel face, four lines need 48 pixels and run out below. Three
  // lines need 36 and would fit alone, but the wide label "Strg + F9" takes the room they need at
  // the top.
  const Case cases[] = {
      {"Position\nl\xF6schen", "F2", kCaptionFits},
      {"Kategorie l\xF6schen und alle ihre Lebensmittel", "F2", kCaptionCut},  // wider than the face
      {"Eins\nZwei\nDrei\nVier", "F2", kCaptionCut},                           // below the face
      {"Alle\nKategorien\nl\xF6schen", "Strg + F9", kCaptionCut},              // under the label, no room below
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    form_.button.SetCaption(c.caption, 0, 0);
    form_.button.SetText(c.label);
    // Asked by message, the way a caller that knows only the window handle has to ask. Caption and
    // label are both set before, as the answer depends on the two together.
    EXPECT_EQ(c.answer, form_.button.SendMessage(kQueryCaptionFit, 0, 0));
  }
}

TEST_F(FormControlsTest, HintsGoToTheReceiverOnFocusAndMouseAndTheButtonClearsItsOwn) {
  // Takes the focus to a field without a hint and empties both records, so that what follows comes
  // from the button alone.
  form_.name.SetFocus();
  receiver_.hints.clear();
  form_.focused.clear();
  form_.button.SetFocus();
  EXPECT_EQ(std::vector<int>{15100001}, receiver_.hints);
  EXPECT_EQ(std::vector<int>{1200}, form_.focused);
  form_.male.SetFocus();
  // The button clears its hint when it loses the focus; the radio button gives its own.
  EXPECT_EQ((std::vector<int>{15100001, kEmptyHint, 15100002}), receiver_.hints);
  form_.name.SetFocus();
  EXPECT_EQ(15100002, receiver_.hints.back());  // a radio button leaves its hint
  receiver_.hints.clear();
  ::SendMessage(form_.female.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
  ::SendMessage(form_.button.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
  // Moving the mouse over a control is enough for its hint; the focus stays in the name field all
  // the while, and neither control adds an empty hint.
  EXPECT_EQ((std::vector<int>{15100003, 15100001}), receiver_.hints);
}

TEST_F(FormControlsTest, TheChainOptimisationNoticeReplacesThatHintWhileItIsSet) {
  // No receiver is named, yet the hint arrives at receiver_ further down: the window it created
  // plays the shell frame, which is where such a hint goes.
  form_.button.SetHint(kChainOptimisationHint, nullptr);
  Forms().chain_optimisation_notice = "Neue Sitzung angelegt";
  ::SendMessage(form_.button.m_hWnd, WM_MOUSEMOVE, 0, 0);
  // While the notice text is set, the id must not be sent. Once the text is emptied, the same
  // mouse move sends it.
  EXPECT_TRUE(receiver_.hints.empty());
  Forms().chain_optimisation_notice.Empty();
  ::SendMessage(form_.button.m_hWnd, WM_MOUSEMOVE, 0, 0);
  EXPECT_EQ(std::vector<int>{kChainOptimisationHint}, receiver_.hints);
}

TEST_F(FormControlsTest, TheFocusMarkIsDrawnByXorAndGoesWithTheFocus) {
  CRect rect;
  form_.male.GetWindowRect(&rect);
  form_.ScreenToClient(&rect);
  // The mark lies outside the button, so its top edge is looked for 3 pixels above the button's
  // own. The dot read is one pixel in from the button's left edge: -3 + 4 = 1.
  rect.OffsetRect(-3, -3);
  const int x = rect.left + 4, y = rect.top;  // a dot of the mark's top edge, outside the button
  const COLORREF before = FormPixel(x, y);
  form_.male.SetFocus();
  const COLORREF marked = FormPixel(x, y);
  const COLORREF beside = FormPixel(x + 1, y);
  // The mark is dotted, so a single pixel may fall into a gap. Of two neighbours at least one has
  // to change.
  EXPECT_TRUE(marked != before || beside != before);
  form_.female.SetFocus();  // the mark moves within the group
  // Folds two checks into one: the expected colour is compared with itself when both dots are
  // back, and with COLORREF(1) when either still shows the mark.
  EXPECT_EQ(before, FormPixel(x, y) == before && FormPixel(x + 1, y) == before ? before : COLORREF(1));
  form_.name.SetFocus();
  ::InvalidateRect(form_.m_hWnd, nullptr, TRUE);
  // Drawing by XOR a second time erases the mark only while the first drawing is still there.
  // After a full repaint it would bring the mark back, so the dot is read again on a fresh
  // background.
  EXPECT_EQ(before, FormPixel(x, y));
}

TEST_F(FormControlsTest, EscapeIsReportedOnceAndNeverReachesTheFieldOrTheDialog) {
  form_.amount.SetWindowText("12");
  form_.amount.SetFocus();
  ASSERT_TRUE(gui::input::KeyPress(form_.m_hWnd, VK_ESCAPE, 0, "\x1B"));
  ASSERT_TRUE(gui::input::KeyRelease(form_.m_hWnd, VK_ESCAPE));
  // Press, character and release together may give one report only. The assertion also guards the
  // access to g_keys[0] below.
  ASSERT_EQ(1u, g_keys.size());
  EXPECT_EQ(VK_ESCAPE, g_keys[0].key);
  EXPECT_EQ(kFilteredKeyFlags, g_keys[0].flags);
  EXPECT_EQ(0, g_keys[0].kind);
  // A dialog normally turns Escape into Cancel, which would close the form; the window and the
  // text "12" must both survive the key.
  EXPECT_TRUE(IsWindow(form_.m_hWnd));  // no Cancel
  CString text;
  form_.amount.GetWindowText(text);
  EXPECT_EQ(CString("12"), text);
  g_keys.clear();
  // The date picker is a different control class with its own key filter, so the same rule is
  // tried on it after the old report is cleared.
  form_.date.SetFocus();
  gui::input::KeyPress(form_.m_hWnd, VK_ESCAPE, 0, "\x1B");
  gui::input::KeyRelease(form_.m_hWnd, VK_ESCAPE);
  ASSERT_EQ(1u, g_keys.size());
  EXPECT_EQ(VK_ESCAPE, g_keys[0].key);
}

TEST_F(FormControlsTest, EnterInField1037ReportsMinusOneAndIsProcessedWhateverTheAnswer) {
  // The callback answers 1 here, and the Enter must be reported all the same with the replaced key
  // value -1 and kind 1.
  g_consume = 1;
  ::SendMessage(form_.amount.m_hWnd, WM_CHAR, 13, 1);
  ASSERT_GE(g_keys.size(), 1u);
  EXPECT_EQ(static_cast<UINT>(-1), g_keys[0].key);
  EXPECT_EQ(1, g_keys[0].kind);
  EXPECT_EQ(kFilteredKeyFlags, g_keys[0].flags);
  // Enter in the combo box 1036 reaches the form once per message.
  g_keys.clear();
  g_consume = 0;
  form_.combo.SetFocus();
  // The focus of a combo box lies in the edit window inside it, so the messages go to that handle
  // and not to the combo's own.
  const HWND focus = ::GetFocus();
  ::SendMessage(focus, WM_KEYDOWN, VK_RETURN, 1);
  ::SendMessage(focus, WM_CHAR, 13, 1);
  ::SendMessage(focus, WM_KEYUP, VK_RETURN, 1);
  int reports = 0;
  // Adds 1 for a report with key -2 and 0 for others. Key down, character and key up make one
  // each, hence 3.
  for (const KeyReport& k : g_keys) reports += k.key == static_cast<UINT>(-2);
  EXPECT_EQ(3, reports);
}

TEST_F(FormControlsTest, OnlyOneComboItemIsHighlightedAtATime) {
  form_.combo.ShowDropDown(TRUE);
  Pump();
  // Jumps about while the list is open, so that a highlight left behind on item 0 or 2 would still
  // be on the surface when item 1 is checked.
  form_.combo.SetCurSel(0);
  form_.combo.SetCurSel(2);
  form_.combo.SetCurSel(1);
  Pump();
  EXPECT_EQ(1, form_.combo.LastDrawnItem());
  // The open list is a top-level window of its own and no child of the form, so it is found by its
  // class name among the visible windows of the process.
  HWND list = 0;
  for (const HWND window : window::WindowsOfProcess())
    if (GetWindowClassName(window) == "ComboLBox" && IsWindowVisible(window)) list = window;
  ASSERT_NE(HWND{0}, list);
  const QImage* image = gui::SurfaceOf(list);
  ASSERT_NE(nullptr, image);
  const QRgb highlight = qRgb(GetRValue(GetSysColor(COLOR_HIGHLIGHT)), GetGValue(GetSysColor(COLOR_HIGHLIGHT)),
                              GetBValue(GetSysColor(COLOR_HIGHLIGHT)));
  std::vector<int> rows_with_highlight;
  for (int y = 0; y < image->height(); ++y)
    if (image->pixel(image->width() / 2, y) == highlight) rows_with_highlight.push_back(y);
  ASSERT_FALSE(rows_with_highlight.empty());
  // The distance between the first and last highlighted row stays within one item. A second
  // highlighted item would stretch it further.
  EXPECT_LT(rows_with_highlight.back() - rows_with_highlight.front(), 20);  // one item's height
  form_.combo.ShowDropDown(FALSE);
}

TEST_F(FormControlsTest, TheComboEditShowsTheActiveColoursWhileItIsTheCurrentControl) {
  // Set by hand because this form does not go through the step that makes a control the current
  // one.
  form_.combo.m_bActive = 1;  // as the form sets it for its current control
  form_.combo.SetFocus();
  const HWND edit = ::GetFocus();
  ::InvalidateRect(edit, nullptr, TRUE);
  Pump();
  const QImage* image = gui::SurfaceOf(edit);
  ASSERT_NE(nullptr, image);
  // Captures image by reference, so after the second paint it reads the surface fetched then. The
  // dot lies near the right edge, away from where text would begin.
  auto at = [&] {
    const QRgb c = image->pixel(image->width() - 6, image->height() / 2);
    return RGB(qRed(c), qGreen(c), qBlue(c));
  };
  // A COLORREF is written blue, green, red: 0xECCCB2 means red 178, green 204, blue 236, a light
  // blue. Without m_bActive the same dot turns grey.
  EXPECT_EQ(COLORREF{0xECCCB2}, at());
  form_.combo.m_bActive = 0;
  ::InvalidateRect(edit, nullptr, TRUE);
  Pump();
  image = gui::SurfaceOf(edit);
  EXPECT_EQ(COLORREF{0xC0C0C0}, at());
}

TEST_F(FormControlsTest, SetBackColorKeepsTheBrushForTheSameColourAndAnswersTheOldOne) {
  const COLORREF start = form_.date.BackColor();
  EXPECT_EQ(GetSysColor(COLOR_BACKGROUND), start);
  const HBRUSH brush = form_.date.BackBrush();
  // Setting the colour already in use must not make a new brush, which the unchanged handle on the
  // next line shows.
  EXPECT_EQ(start, form_.date.SetBackColor(FALSE, start));
  EXPECT_EQ(brush, form_.date.BackBrush());
  EXPECT_EQ(start, form_.date.SetBackColor(FALSE, 0xC0FFC0));
  // With TRUE the colour argument 0 is ignored and the system's window colour is taken. The answer
  // is still the colour that was set before.
  EXPECT_EQ(COLORREF{0xC0FFC0}, form_.date.SetBackColor(TRUE, 0));
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), form_.date.BackColor());
  form_.date.SetBackColor(FALSE, 0xC0FFC0);
  ::InvalidateRect(form_.date.m_hWnd, nullptr, TRUE);
  Pump();
  const QImage* image = gui::SurfaceOf(form_.date.m_hWnd);
  // Right of the date, left of the calendar's drop-down button.
  const QRgb c = image->pixel(image->width() - GetSystemMetrics(SM_CXVSCROLL) - 5, image->height() / 2);
  EXPECT_EQ(COLORREF{0xC0FFC0}, RGB(qRed(c), qGreen(c), qBlue(c)));
}

// A wheel delta of 120 is one notch. Two notches up take the day from 28 over 29 to 1, and one
// notch down leads from 1 back to 29, so the day wraps in both directions.
TEST_F(FormControlsTest, TheWheelStepsThePickersField) {
  SYSTEMTIME t;
  t.wYear = 2024;
  t.wMonth = 2;
  t.wDay = 28;
  form_.date.SetTime(&t);
  ::SendMessage(form_.date.m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
  ::SendMessage(form_.date.m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
  form_.date.GetTime(&t);
  EXPECT_EQ(1, t.wDay);  // 29 in a leap year, then round to 1
  ::SendMessage(form_.date.m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
  form_.date.GetTime(&t);
  EXPECT_EQ(29, t.wDay);
}

TEST_F(FormControlsTest, ReplaceCharInEditReplacesEachOccurrenceInPlaceAndKeepsTheSelection) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // Every text has at least three characters, so the selection from 2 to 3 fits in all of them. In
  // "_a__b" and "___" it covers a character that is itself replaced and must still come back
  // unchanged.
  const Case cases[] = {{"Meier_", "Meier "}, {"_a__b", " a  b"}, {"___", "   "}, {"a_b", "a b"}, {"ohne", "ohne"}};
  for (const Case& c : cases) {
    form_.name.SetWindowText(c.text);
    form_.name.SetSel(2, 3);
    ReplaceCharInEdit(&form_.name, '_', ' ');
    CString text;
    form_.name.GetWindowText(text);
    EXPECT_EQ(CString(c.expected), text) << c.text;
    int start = 0, end = 0;
    form_.name.GetSel(start, end);
    EXPECT_EQ(2, start) << c.text;
    EXPECT_EQ(3, end) << c.text;
  }
}

TEST_F(FormControlsTest, EditReplaceCharChangesOrRemovesOnlyTheFirstOccurrence) {
  struct Case {
    const char* text;
    char old_char, new_char;
    const char* expected;
  };
  // A new character of 0 removes the old one, so "a\tb\tc" loses its first tab and keeps the
  // second. A character that does not occur, or one replaced by itself, leaves the text as it was.
  const Case cases[] = {
      {"1.5.2", '.', ',', "1,5.2"}, {"a\tb\tc", '\t', 0, "ab\tc"}, {"abc", 'x', 'y', "abc"}, {"a_b", '_', '_', "a_b"}};
  for (const Case& c : cases) {
    form_.name.SetWindowText(c.text);
    form_.name.SetSel(1, 1);
    EditReplaceChar(&form_.name, c.old_char, c.new_char);
    CString text;
    form_.name.GetWindowText(text);
    EXPECT_EQ(CString(c.expected), text) << c.text;
    int start = 0, end = 0;
    form_.name.GetSel(start, end);
    EXPECT_EQ(1, start);
  }
}

TEST_F(FormControlsTest, TheFormShowsItsControls) {
  form_.amount.SetWindowText("125");
  form_.name.SetWindowText("Meier Anna");
  form_.combo.SetCurSel(1);
  form_.date.SetBackColor(FALSE, 0xC0FFC0);
  // Gives the radio button the focus so that its mark appears in the saved picture, next to the
  // filled fields and the coloured picker. The test itself checks only that the picture could be
  // written.
  form_.male.SetFocus();
  Pump();
  std::filesystem::create_directories(quillar_test::kArtifacts);
  ASSERT_TRUE(
      gui::SaveWindowImage(form_.m_hWnd, (std::string(quillar_test::kArtifacts) + "/form_controls.png").c_str()));
}
