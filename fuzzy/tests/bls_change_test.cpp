/*
 * Drives the dialog for changing a food's name, plural and serving sizes through scripted clicks
 * and typing. K0BLSChangeInit with bit 0 of its flags clear puts the state in, K0BLSChange runs
 * the dialog on it, and K0BLSChangeInit with that bit set reads the state back. The state lives
 * between these calls, so the tests fill it before use. Scripts and box answers have to be queued
 * before K0BLSChange, which returns when the dialog has ended.
 */
#include <string>
#include <vector>

#include "gui_controls/control_messages.h"
#include "morvax/morvax.h"
#include "morvax_fixture.h"
#include "portion_fixture.h"
#include "records_support.h"
#include "window/messages.h"
#include "window/window_model.h"

namespace {

constexpr int kBlsChange = 109;

using morvax_test::ItemText;

// Typing then replaces the field's whole text.
gui::DialogScript::Step SelectAll(int id) {
  // Positions 0 and -1 mark the whole text in an edit control.
  return [id](HWND dialog) { ::SendMessage(::GetDlgItem(dialog, id), EM_SETSEL, 0, -1); };
}

bool Checked(HWND dialog, int id) { return ::SendMessage(::GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

// The state as a caller fills it before the dialog; no food key, so the serving is the default text.
void Fill(const char* name, const char* default_serving, const char* equivalent, LONG flags) {
  // The two texts are copied because the call takes writable buffers, which on reading back it
  // fills. Clearing bit 0 of the flags makes sure that this call fills the state, whatever a case
  // passes.
  std::string name_text(name);
  std::string equivalent_text(equivalent);
  EXPECT_EQ(K0BLSChangeInit(nullptr, 1, "Apfel, roh", name_text.data(), 0, nullptr, nullptr, default_serving, nullptr,
                            equivalent_text.data(), 0, flags & ~1L),
            0);
}

}  // namespace

using BlsChange = MorvaxTest;

TEST_F(BlsChange, AmountsAreShownNormalised) {
  struct Case {
    const char* serving;
    const char* equivalent;
    const char* shown_serving;
    const char* shown_equivalent;
  };
  // Zero and empty amounts become 0.1, and an amount without a leading digit gets a 0. The
  // separator typed is kept, so "0,0" gives "0,1" and ".25" gives "0.25". The long serving is cut
  // from 37 to 31 characters.
  const Case cases[] = {
      {"0", "0,0", "0.1", "0,1"},
      {",5", ".25", "0,5", "0.25"},
      {"120.0", "", "120.0", "0.1"},
      {"1234567890123456789012345678901234567", "7", "1234567890123456789012345678901", "7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.serving);
    Fill("Apfel", c.serving, c.equivalent, 0);
    std::string bls_serving;
    std::string shown;
    std::string equivalent;
    // The texts are read while the dialog is open, since its controls are gone once K0BLSChange
    // returns. The script holds no click, and the call still answers IDCANCEL.
    driver_.Expect(kBlsChange).Then([&](HWND dialog) {
      bls_serving = ItemText(dialog, 1071);
      shown = ItemText(dialog, 1059);
      equivalent = ItemText(dialog, 1060);
    });
    EXPECT_EQ(K0BLSChange("Apfel", "", 0), IDCANCEL);
    EXPECT_EQ(bls_serving, c.shown_serving);
    EXPECT_EQ(shown, c.shown_serving);
    EXPECT_EQ(equivalent, c.shown_equivalent);
  }
}

TEST_F(BlsChange, ShowsTheStateUnderItsCaptionAndFollowsTheRadios) {
  Fill(" ", "150.0", "80", 0x100);
  std::string caption;
  std::string name;
  bool name_hidden = false;
  bool self_equivalent = false;
  bool bls_serving = false;
  std::vector<std::string> shown;
  // Used at three moments of one script: at the start, after the self-defined serving is typed,
  // and after the return to the BLS serving. The captured locals must live until K0BLSChange is
  // back.
  const auto note_shown = [&](HWND dialog) { shown.push_back(ItemText(dialog, 1059)); };
  driver_.Expect(kBlsChange)
      .Then([&](HWND dialog) {
        caption = ItemText(dialog, 0);
        name = ItemText(dialog, 1053);
        name_hidden = !morvax_test::Visible(dialog, 1054);
        self_equivalent = Checked(dialog, 1057) && !Checked(dialog, 1056);
        bls_serving = Checked(dialog, 1068);
      })
      .Then(note_shown)
      .Click(1069)
      .Then(SelectAll(1072))
      .Type(1072, "95")
      .Then(note_shown)
      .Click(1068)
      .Then(note_shown)
      .Screenshot(Artifact("morvax_bls_change.png"))
      .Click(IDCANCEL);
  EXPECT_EQ(K0BLSChange("Apfel", "", 0), IDCANCEL);
  EXPECT_EQ(caption, "Lebensmittel  Apfel");
  EXPECT_EQ(name, "Apfel, roh");  // a blank name takes the BLS name
  EXPECT_TRUE(name_hidden);
  EXPECT_TRUE(self_equivalent);
  EXPECT_TRUE(bls_serving);
  // Radio 1069 shows the 95 typed into 1072. Going back to 1068 brings the 150.0 again, so the
  // typed value does not replace the BLS serving.
  EXPECT_EQ(shown, (std::vector<std::string>{"150.0", "95", "150.0"}));
}

TEST_F(BlsChange, TextFieldsDropUnderscoresAndAnEmptyPluralTakesTheSingular) {
  // The literals are split after \xFC because a hex escape takes in all hex digits that follow,
  // and the "c" of "ck" is one. In the first case the empty plural takes the singular; in the
  // second "Teile" stays.
  for (const auto& [plural_before, plural_after] : {std::pair{"",
                                                              "St\xFC"
                                                              "ck"},
                                                    std::pair{"Teile", "Teile"}}) {
    SCOPED_TRACE(plural_before);
    Fill("Apfel", "100", "100", 0);
    std::string singular;
    std::string plural;
    driver_.Expect(kBlsChange)
        .Then(SelectAll(1073))
        .Type(1073,
              "St_\xFC"
              "ck")
        .Then([&](HWND dialog) {
          singular = ItemText(dialog, 1073);
          ::SendMessage(::GetDlgItem(dialog, 1066), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(plural_before));
        })
        .Type(1066, "")
        .Then([&](HWND dialog) { plural = ItemText(dialog, 1066); })
        .Click(IDCANCEL);
    K0BLSChange("Apfel", "", 0);
    EXPECT_EQ(singular,
              "St\xFC"
              "ck");
    EXPECT_EQ(plural, plural_after);
  }
}

// At opening an empty amount is replaced by 0.1, but at OK it is refused: a box appears, the
// dialog stays open and the focus goes to the field at fault.
TEST_F(BlsChange, ASelfDefinedSizeOfZeroIsRefusedAtOk) {
  struct Case {
    int radio;
    int field;
    const char* message;
  };
  // The radio selects the self-defined size, so that the field beside it is the one tested at OK.
  const Case cases[] = {{1069, 1072,
                         "Portionsgr\xF6\xDF"
                         "e darf nicht Null sein!"},
                        {1057, 1060,
                         "\xC4quivalent-Portionsgr\xF6\xDF"
                         "e darf nicht Null sein!"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    Fill("Apfel", "100", "100", 0);
    HWND focus_after = 0;
    HWND field = 0;
    // The backspace deletes the selected text, so the field is empty at OK and counts as zero. The
    // last click is needed because the refused OK leaves the dialog open.
    driver_.Expect(kBlsChange)
        .Click(c.radio)
        .Then(SelectAll(c.field))
        .Type(c.field, "\b")
        .Click(IDOK)
        .Then([&](HWND dialog) {
          focus_after = ::GetFocus();
          field = ::GetDlgItem(dialog, c.field);
        })
        .Click(IDCANCEL);
    driver_.AnswerBox("darf nicht Null", IDOK);
    // Earlier cases have already left boxes in the list, so the count before the call shows that
    // exactly one was added.
    const std::size_t boxes = driver_.boxes().size();
    EXPECT_EQ(K0BLSChange("Apfel", "", 0), IDCANCEL);
    ASSERT_EQ(driver_.boxes().size(), boxes + 1);
    EXPECT_EQ(driver_.boxes().back().text, CString(c.message));
    EXPECT_EQ(driver_.boxes().back().caption, CString("Fehler"));
    EXPECT_EQ(focus_after, field);
  }
}

TEST_F(BlsChange, ReadingBackAnswersTheSelfDefinedFlagsAndCutsToTheBuffers) {
  struct Case {
    LONG flags;
    const char* equivalent_typed;  // null: not changed
    DWORD buffer_size;
    LONG result;
    const char* name;
    const char* equivalent;
  };
  const std::string long_name(70, 'N');
  // The value 10 is part of each result. To it 0x40 adds 64 and 0x100 adds 256, so 0x140 gives
  // 330; 0x80 does not come back, and 0xC0 gives 74. The last case has room for three characters
  // and the terminator, so "1234,5" reads as "123".
  const Case cases[] = {
      {0, nullptr, 80, 10, "Apfel gerieben", "100"},
      {0x40 | 0x80, nullptr, 80, 74, "Apfel gerieben", "100"},
      {0x100, "12,5", 80, 266, "Apfel gerieben", "12,5"},
      {0x140, "7", 80, 330, "Apfel gerieben", "7"},
      {0x100, "1234,5", 4, 266, "Apf", "123"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    Fill("Apfel gerieben", "100", "100", c.flags);
    gui::DialogScript& script = driver_.Expect(kBlsChange);
    if (c.equivalent_typed) script.Then(SelectAll(1060)).Type(1060, c.equivalent_typed);
    script.Click(IDOK);
    ASSERT_EQ(K0BLSChange("Apfel", "", 0), IDOK);
    // One place more than the size told to the call, filled with '#': if the last one is still
    // there, nothing was written past the buffer.
    std::vector<char> name(c.buffer_size + 1, '#');
    std::vector<char> equivalent(c.buffer_size + 1, '#');
    EXPECT_EQ(K0BLSChangeInit(nullptr, 1, "", name.data(), c.buffer_size, nullptr, nullptr, "100", nullptr,
                              equivalent.data(), c.buffer_size, 1),
              c.result);
    EXPECT_STREQ(name.data(), c.name);
    EXPECT_STREQ(equivalent.data(), c.equivalent);
    EXPECT_EQ(name[c.buffer_size], '#');
    EXPECT_EQ(equivalent[c.buffer_size], '#');
  }
  // A name longer than the state holds is cut to its 59 characters, and then to the caller's buffer.
  std::string name_text = long_name;
  std::string equivalent_text = "5";
  K0BLSChangeInit(nullptr, 1, "Apfel", name_text.data(), 0, nullptr, nullptr, "100", nullptr, equivalent_text.data(), 0,
                  0);
  // With 80 places this buffer is larger than the 70 characters given, so the cut to 59 must come
  // from the state.
  char name[80] = {};
  char equivalent[8] = {};
  K0BLSChangeInit(nullptr, 1, "", name, sizeof name, nullptr, nullptr, "100", nullptr, equivalent, sizeof equivalent,
                  1);
  EXPECT_EQ(std::string(name), std::string(59, 'N'));
}

namespace {

// The dialog on foods of the portion fixture, whose servings come from the food table.
class BlsChangeOfAFood : public MorvaxTest {
 protected:
  // The database has to be open before the fixture builds its tables, and the extra sugar serving
  // needs those tables. The ASSERTs stop the setup at the first step that fails.
  void SetUp() override {
    MorvaxTest::SetUp();
    KTSetEndOnBDEError(0);
    ASSERT_EQ(1, CBDEDatabase::Instance().Open(1, 1, nullptr));
    ASSERT_TRUE(portion_fixture::Build());
    ASSERT_TRUE(portion_fixture::Serving(portion_fixture::Sugar(), 4, 2, 12.5));
  }
  // Taken down in reverse order, the database before the base fixture.
  void TearDown() override {
    CBDEDatabase::Instance().Close();
    MorvaxTest::TearDown();
  }
};

}  // namespace

TEST_F(BlsChangeOfAFood, TheFoodTablesServingReadsWithTheDecimalCharacterOfTheSettings) {
  struct Case {
    CFK key;
    LONG serving;
    const char* shown;
  };
  // The stored 12.5 appears as "12,5", with the comma of the settings. The third case shows "60"
  // without a decimal, because the caller's text is taken as it is.
  const Case cases[] = {
      {portion_fixture::Flour(), 2, "25,0"},
      {portion_fixture::Sugar(), 4, "12,5"},
      {portion_fixture::Flour(), 4, "60"},  // a serving of 0 g: the caller's text
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    std::string name = "Mehl";
    std::string equivalent = "30";
    // Called directly because Fill passes no food key, and without one the food table would not be
    // asked.
    K0BLSChangeInit(&c.key, c.serving, "Mehl", name.data(), 0, nullptr, nullptr, "60", nullptr, equivalent.data(), 0,
                    0);
    std::string bls_serving;
    std::string shown;
    driver_.Expect(kBlsChange).Then([&](HWND dialog) {
      bls_serving = ItemText(dialog, 1071);
      shown = ItemText(dialog, 1059);
    });
    EXPECT_EQ(K0BLSChange("Mehl", "", 0), IDCANCEL);
    EXPECT_EQ(bls_serving, c.shown);
    EXPECT_EQ(shown, c.shown);
  }
}
