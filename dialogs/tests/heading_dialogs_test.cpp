// The heading bar dialogs through their exports under a test parent that records its WM_USER messages
// and ends a dialog chosen by double click as the protocol forms do: on the second tick of its timer.

#include "headings/heading_dialogs.h"

#include <cstring>
#include <vector>

#include "brunok/engine.h"
#include "brunok/headings.h"
#include "gui_dialogs/font_dialog.h"
#include "portion_dialogs_fixture.h"
#include "records/protocol_recs.h"
#include "window/message_loop.h"

namespace portion_test {
namespace {

// Headings carry no fourth part: the null takes the place where Session() passes "0001".
CFK Heading(const char* code) {
  CFK key;
  key.SetParts('U', "A0", code, nullptr);
  return key;
}

// The protocol that owns the rows written by SetUp; its ident and version are stored there as
// separate owner fields.
CFK Session() {
  CFK key;
  key.SetParts('C', "A0", "1234", "0001");
  return key;
}

// The digit is appended to the code, so Food(1) is built from "B101001" and Food(3) from
// "B101003".
CFK Food(int n) { return nutrient_fixture::FoodKey(2, ("B10100" + std::to_string(n)).c_str()); }

// A negative height asks for a character height rather than a cell height, as usual for LOGFONT.
LOGFONT Font(const char* face, LONG height) {
  LOGFONT font;
  std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
  font.lfHeight = height;
  return font;
}

struct Message {
  WPARAM code;
  std::string text;  // the heading text of 2001, the face of a font code
  std::uint64_t at;
};

// Stands in for the protocol form. What lparam means depends on the code in wparam, so WindowProc
// reads the text or face out of it while the message is being handled and keeps a copy; the tests
// can look at it after the dialog has gone.
class TestParent : public CWnd {
 public:
  // The window exists from construction on, so m_hWnd can be handed to the exports as their
  // parent.
  TestParent() { CreateEx(0, "QuillarTestParent", "", WS_POPUP, RECT{0, 0, 400, 300}, nullptr, 0); }
  ~TestParent() override { DestroyWindow(); }
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == WM_USER) {
      Message m{wparam, "", window::TheClock().NowMs()};
      if (wparam == kHeadingTextChanged) m.text = reinterpret_cast<const SavenoChangedHeading*>(lparam)->Text.str();
      if (wparam >= 2011 && wparam <= 2023) m.text = reinterpret_cast<const LOGFONT*>(lparam)->lfFaceName;
      // Kept for the timer branch below, whose messages do not say which dialog they belong to.
      if (wparam == kHeadingChosenByDoubleClick) dialog_ = static_cast<HWND>(lparam);
      messages.push_back(m);
      return 0;
    }
    if (message == WM_TIMER && wparam == kHeadingCloseTimer) {
      ticks.push_back(window::TheClock().NowMs());
      // The answer is given at exactly two recorded ticks, so a test that runs several dialogs has
      // to clear ticks before each one; otherwise the count passes 2 and the dialog is never told
      // to end. The end code is posted, so the dialog's modal loop carries it out.
      if (ticks.size() == 2) {
        ::KillTimer(m_hWnd, kHeadingCloseTimer);
        ::PostMessage(dialog_, WM_USER, kEndHeadingDialog, 0);
      }
      return 0;
    }
    return CWnd::WindowProc(message, wparam, lparam);
  }
  // The codes in order of arrival. Comparing the whole list also proves that no further message
  // was sent.
  std::vector<WPARAM> Codes() const {
    std::vector<WPARAM> codes;
    for (const Message& m : messages) codes.push_back(m.code);
    return codes;
  }

  std::vector<Message> messages;
  std::vector<std::uint64_t> ticks;

 private:
  HWND dialog_ = 0;
};

// The dialog driver that also answers the font dialogs with a scripted font.
class HeadingDriver : public gui::DialogDriver, public gui::FontDialogAnswers {
 public:
  // Answers at once with the scripted font and IDOK, and keeps the title so that a test can tell
  // which of the font buttons asked.
  int FontDialog(const gui::FontDialogRequest& request, LOGFONT& font) override {
    font_titles.push_back(request.title.str());
    font = answer;
    return IDOK;
  }
  LOGFONT answer = Font("Times New Roman", -20);
  std::vector<std::string> font_titles;
};

// Each test starts with three stored headings and one protocol session that uses only the first
// two. The exports get pointers to the members below, so fonts and result carry over from one call
// to the next within a test.
class HeadingDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    StartPortionDatabase();
    // A fatal assertion inside a called function leaves only that function, so SetUp has to stop
    // by itself here.
    if (HasFatalFailure()) return;
    KTWriteAllowLPOperator(1);  // the font buttons shown
    KTReadIniFiles();
    // The literal is split because a hex escape takes every hex digit that follows: "\xFCck" would
    // read the c as part of the number. The other split literals here have the same reason, with
    // the b of "berschrift".
    ASSERT_EQ(1, BrunokUeTrUpdate(&h1_,
                                  "Fr\xFChst\xFC"
                                  "ck"));
    ASSERT_EQ(1, BrunokUeTrUpdate(&h2_, "Mittag"));
    ASSERT_EQ(1, BrunokUeTrUpdate(&h3_, "Abend"));
    // Positions 1 to 5: h1_ at 1, the foods at 2 to 4, h2_ at 5. h3_ gets no row and is the unused
    // heading of the tests.
    const CFK rows[] = {h1_, Food(1), Food(2), Food(3), h2_};
    SHORT order = 0;
    for (const CFK& item : rows) {
      CVerzehrRec row(1);
      row.OwnerType = "C";
      row.OwnerProvider = "A0";
      row.OwnerNumber = session_.GetVersionedIdent();
      row.OwnerSession = session_.GetVersion();
      row.SetFoodKey(item);
      row.Position = ++order;
      ASSERT_EQ(1, row.Insert());
    }
  }
  void TearDown() override {
    // The manual clock is a local of the test body and no longer exists here, so the message loop
    // must not keep its address.
    window::SetClock(nullptr);
    KLBDEExit();
    EXPECT_TRUE(driver_.Unused().empty()) << "a scripted dialog never opened";
  }

  // Returns only when the dialog has ended, so its script has to be registered before the call.
  LONG Edit(const CFK* owner, const CFK& row) {
    return SavenoUeTrEdit(parent_.m_hWnd, owner, &result_, &row, 0, &current_heading_, &standard_heading_,
                          &chosen_heading_, &current_, &standard_, &chosen_);
  }
  LONG Select(const CFK* owner) {
    return SavenoUeTrSelect(parent_.m_hWnd, owner, &result_, 0, &current_heading_, &standard_heading_, &chosen_heading_,
                            &current_, &standard_, &chosen_);
  }

  const CFK h1_ = Heading("0000001"), h2_ = Heading("0000002"), h3_ = Heading("0000003");
  const CFK session_ = Session();
  CFK result_;
  // The three heading fonts are equal, while among the row fonts chosen_ has another face; the
  // toggle tests build on this difference.
  LOGFONT current_heading_ = Font("Arial", -16), standard_heading_ = Font("Arial", -16),
          chosen_heading_ = Font("Arial", -16);
  LOGFONT current_ = Font("Arial", -13), standard_ = Font("Arial", -13), chosen_ = Font("Courier New", -13);
  HeadingDriver driver_;
  // Declared after driver_, so it is destroyed first and the sink is never left pointing at a dead
  // driver.
  win::ScopedInteractionSink scoped_{driver_};
  TestParent parent_;
};

TEST_F(HeadingDialogs, OkWithoutTextOrHeadingNamesTheFailure) {
  driver_.AnswerBox("Fehler bei", IDOK);
  Drive(driver_, kHeadingEditTemplate, [](HWND dialog) {
    EXPECT_EQ(FieldWidth(10100011, "Text"), TextLimit(dialog, kHeadingEdit)) << "as much as the headings table keeps";
    ::SendMessage(Item(dialog, kHeadingList), LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    Click(dialog, IDOK);
    EXPECT_TRUE(::IsWindow(dialog)) << "the dialog stays open";
    PostClick(dialog, IDCANCEL);
  });
  EXPECT_EQ(IDCANCEL, Edit(&session_, Food(1)));
  ASSERT_EQ(1u, driver_.boxes().size());
  EXPECT_EQ(CString("Fehler bei:\n\nFehler bei einf\xFCgen"), driver_.boxes()[0].text);
}

TEST_F(HeadingDialogs, TheHeadingNearestTheCurrentRowIsPreselected) {
  struct Case {
    CFK row;
    int line;
  };
  const Case cases[] = {{Food(1), 0}, {Food(3), 1}, {h3_, 2}};
  for (const Case& c : cases) {
    Drive(driver_, kHeadingEditTemplate, [&](HWND dialog) {
      EXPECT_EQ((Lines{"Fr\xFChst\xFC"
                       "ck",
                       "Mittag", "Abend"}),
                ListOf(dialog, kHeadingList));
      EXPECT_EQ(c.line, Selection(dialog, kHeadingList));
      EXPECT_EQ(CString(std::to_string(c.line + 1) + " / 3"), ItemText(dialog, kHeadingCounter));
      EXPECT_EQ(CString("Ausgew\xE4hlte \xDC"
                        "berschrift im Verzehrsprotokoll einf\xFCgen"),
                ItemText(dialog, IDOK));
      if (c.line == 1) Shot(dialog, "headings_edit");
      PostClick(dialog, IDOK);
    });
    EXPECT_EQ(IDOK, Edit(&session_, c.row));
    const CFK expected = c.line == 0 ? h1_ : c.line == 1 ? h2_ : h3_;
    EXPECT_EQ(expected, result_);
  }
}

// The manual clock lets the tick times be compared exactly: 50 and 100 ms after the click in the
// edit dialog, 250 and 500 in the select dialog.
TEST_F(HeadingDialogs, ADoubleClickSendsItsCodeAndTheDialogEndsOnTheParentsAnswer) {
  window::ManualClock clock;
  window::SetClock(&clock);
  struct Case {
    int template_id;
    std::uint64_t period;
  };
  for (const Case c : {Case{kHeadingEditTemplate, 50}, Case{kHeadingSelectTemplate, 250}}) {
    parent_.messages.clear();
    parent_.ticks.clear();
    // Emptied so that the key of the previous run cannot satisfy the type check at the end.
    result_ = CFK();
    std::uint64_t clicked = 0;
    Drive(driver_, c.template_id, [&](HWND dialog) {
      ChooseLine(dialog, kHeadingList, 0);
      clicked = clock.NowMs();
      ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(kHeadingList, LBN_DBLCLK), 0);
      // The code has already arrived when SendMessage returns. The script posts nothing after it,
      // so the run ends only through the parent's second tick.
      EXPECT_EQ(std::vector<WPARAM>{kHeadingChosenByDoubleClick}, parent_.Codes());
      EXPECT_TRUE(::IsWindow(dialog)) << "the dialog waits for the parent";
    });
    const LONG result = c.template_id == kHeadingEditTemplate ? Edit(&session_, Food(1)) : Select(&session_);
    EXPECT_EQ(IDOK, result);
    ASSERT_EQ(2u, parent_.ticks.size());
    EXPECT_EQ(c.period, parent_.ticks[0] - clicked);
    EXPECT_EQ(2 * c.period, parent_.ticks[1] - clicked);
    EXPECT_EQ('U', result_.GetTypeChar());
  }
}

TEST_F(HeadingDialogs, RenamingAUsedHeadingTellsTheParentAndAnUnusedOneDoesNot) {
  struct Case {
    int line;
    const char* text;
    std::vector<WPARAM> codes;
  };
  const Case cases[] = {{1, "Mittagessen", {kHeadingTextChanged}}, {2, "Abendbrot", {}}};
  for (const Case& c : cases) {
    parent_.messages.clear();
    Drive(driver_, kHeadingEditTemplate, [&](HWND dialog) {
      ChooseLine(dialog, kHeadingList, c.line);
      Click(dialog, kHeadingEditEntry);
      EXPECT_TRUE(Shown(dialog, kHeadingUpdate));
      EXPECT_FALSE(Shown(dialog, kHeadingEditEntry));
      EXPECT_FALSE(Enabled(dialog, kHeadingList));
      SetText(dialog, kHeadingEdit, c.text);
      Click(dialog, kHeadingUpdate);
      EXPECT_FALSE(Shown(dialog, kHeadingUpdate));
      EXPECT_EQ(CString("Neue \xDC"
                        "berschrift:"),
                ItemText(dialog, kHeadingEditLabel));
      // Update has already stored the new name, and cancelling does not take it back: the name
      // read below is the new one.
      PostClick(dialog, IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, Edit(&session_, Food(1)));
    EXPECT_EQ(c.codes, parent_.Codes()) << c.text;
    if (!c.codes.empty()) {
      EXPECT_EQ(c.text, parent_.messages[0].text);
    }
    CString name;
    BrunokGetUeTrName(c.line == 1 ? &h2_ : &h3_, &name);
    EXPECT_EQ(CString(c.text), name);
  }
}

// With chosen_ equal to the other two, neither toggle has anything to switch to. A chosen face of
// Courier New enables the row toggle alone.
TEST_F(HeadingDialogs, TheTogglesAreDisabledWhileTheFontsEqualTheirCopies) {
  chosen_ = current_;
  Drive(driver_, kHeadingEditTemplate, [](HWND dialog) {
    EXPECT_FALSE(Enabled(dialog, kHeadingFontToggle));
    EXPECT_FALSE(Enabled(dialog, kRowFontToggle));
    PostClick(dialog, IDCANCEL);
  });
  Edit(&session_, Food(1));
  chosen_ = Font("Courier New", -13);
  Drive(driver_, kHeadingEditTemplate, [](HWND dialog) {
    EXPECT_FALSE(Enabled(dialog, kHeadingFontToggle));
    EXPECT_TRUE(Enabled(dialog, kRowFontToggle));
    EXPECT_EQ(CString("Ausgew\xE4hlte Schriftart"), ItemText(dialog, kRowFontToggle));
    PostClick(dialog, IDCANCEL);
  });
  Edit(&session_, Food(1));
}

// A toggle's label names the font its next click applies. After a choice it offers the standard
// font; one click sends that and changes the label to the chosen font, and the next click sends
// the chosen one again.
TEST_F(HeadingDialogs, AChosenFontIsSentToTheParentAndTheToggleSwitchesBack) {
  Drive(driver_, kHeadingEditTemplate, [](HWND dialog) {
    Click(dialog, kHeadingFontChoose);
    EXPECT_EQ(CString("Standard Schriftart f\xFCr \xDC"
                      "berschriften"),
              ItemText(dialog, kHeadingFontToggle));
    Click(dialog, kRowFontChoose);
    Click(dialog, kRowFontToggle);
    EXPECT_EQ(CString("Ausgew\xE4hlte Schriftart"), ItemText(dialog, kRowFontToggle));
    Click(dialog, kRowFontToggle);
    PostClick(dialog, IDCANCEL);
  });
  EXPECT_EQ(IDCANCEL, Edit(&session_, Food(1)));
  EXPECT_EQ((std::vector<WPARAM>{kApplyChosenHeadingFont, kApplyChosenFont, kApplyStandardFont, kApplyChosenFont}),
            parent_.Codes());
  EXPECT_EQ("Times New Roman", parent_.messages[0].text);
  EXPECT_EQ("Arial", parent_.messages[2].text);
  EXPECT_EQ((std::vector<std::string>{"Schriftart f\xFCr \xDC"
                                      "berschriften ausw\xE4hlen",
                                      "Schriftart ausw\xE4hlen"}),
            driver_.font_titles);
}

// h1_ and h2_ have rows in the session, so only h3_ is left to select. The restore button ends the
// dialog with IDCANCEL and sends back the heading font from before the choice; the row fonts were
// not changed, and no message for them is expected.
TEST_F(HeadingDialogs, TheSelectListLacksUsedHeadingsAndButtonThreeRestoresTheFonts) {
  Drive(driver_, kHeadingSelectTemplate, [&](HWND dialog) {
    EXPECT_EQ(Lines{"Abend"}, ListOf(dialog, kHeadingList));
    EXPECT_EQ(CString("1 / 1"), ItemText(dialog, kHeadingCounter));
    Shot(dialog, "headings_select");
    Click(dialog, kHeadingFontChoose);
    // The form applies the font it was sent, and keeps the new choice.
    current_heading_ = driver_.answer;
    // The dialog was given the addresses of these members, so it sees the new fonts before the
    // posted click is carried out.
    chosen_heading_ = driver_.answer;
    PostClick(dialog, kHeadingRestoreFonts);
  });
  EXPECT_EQ(IDCANCEL, Select(&session_));
  EXPECT_EQ((std::vector<WPARAM>{kApplyChosenHeadingFont, kRestoreHeadingFont}), parent_.Codes());
  EXPECT_EQ("Arial", parent_.messages[1].text);
  EXPECT_TRUE(SameFont(&current_heading_, Font("Arial", -16)));
  EXPECT_TRUE(SameFont(&chosen_heading_, Font("Arial", -16)));
}

TEST_F(HeadingDialogs, OnlyAValidOwningProtocolOpensTheDialogs) {
  // Five bytes are cleared and at most four copied, so the last part stays terminated. The 'b' key
  // is built as an 'F' key and then retyped, so it differs from the accepted "12A" key in its type
  // alone.
  auto with_last = [](char type, const char* last) {
    CFK key;
    key.SetParts(type == 'b' ? 'F' : type, "A0", "00000004", "0001");
    std::memset(key.m_text + 11, 0, 5);
    std::memcpy(key.m_text + 11, last, std::min<std::size_t>(std::strlen(last), 4));
    if (type == 'b') key.m_type = 'b';
    return key;
  };
  CFK nine;
  nine.SetFromText("S 123456789", 'g');
  struct Case {
    const char* what;
    CFK key;
    bool opens;
  };
  const Case cases[] = {
      {"F with 12A", with_last('F', "12A"), true},       {"F with 12a", with_last('F', "12a"), false},
      {"an empty last part", with_last('F', ""), false}, {"9 characters", nine, false},
      {"type b", with_last('b', "12A"), false},
  };
  for (const Case& c : cases) {
    // IDCANCEL comes back both from a refused owner and from the scripted cancel, so the result
    // alone proves nothing. An unchanged count shows that no dialog opened without a script, and
    // an empty Unused() that both scripted ones did open.
    const std::size_t before = driver_.dialogs().size();
    if (c.opens) {
      Drive(driver_, kHeadingEditTemplate, [](HWND dialog) { PostClick(dialog, IDCANCEL); });
      Drive(driver_, kHeadingSelectTemplate, [](HWND dialog) { PostClick(dialog, IDCANCEL); });
    }
    EXPECT_EQ(IDCANCEL, Edit(&c.key, Food(1))) << c.what;
    EXPECT_EQ(IDCANCEL, Select(&c.key)) << c.what;
    EXPECT_EQ(before, driver_.dialogs().size()) << c.what << ": no unscripted dialog opened";
    EXPECT_TRUE(driver_.Unused().empty()) << c.what << ": the scripted dialogs opened";
  }
  EXPECT_EQ(IDCANCEL, Edit(nullptr, Food(1)));
}

}  // namespace
}  // namespace portion_test
