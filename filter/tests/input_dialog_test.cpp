/*
 * Runs the modal text input dialog under a scripted driver. Each test queues its keystrokes,
 * clicks and box answers first, then DoModal plays them, and the checks compare the return value,
 * the field's text and the caller's buffer. Box counts are taken relative to a starting size,
 * because the fixture's driver is shared by the cases of a test.
 */
#include "dialogs/input_dialog.h"

#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "kulbra_dialog_ids.h"

using filter_test::ItemText;

using InputDialog = FilterDialogTest;

TEST_F(InputDialog, KeepsToTheAllowedCharactersAndLengthsAndCancelRestores) {
  const std::string forty(40, 'x');
  struct Case {
    const char* name;
    int min_length;
    int max_length;
    BOOL to_capitals;
    const char* initial;
    std::string typed;    // then OK, or Cancel when cancel is set
    const char* refusal;  // the box the first OK gives; then "Salat" is typed and OK pressed
    bool cancel;
    std::string shown;  // the field before the last button
    int result;
    std::string buffer;
  };
  // In the refusal cases the second entry replaces the text of the first: with a maximum of three,
  // "ab" followed by "Salat" leaves "Sal", where appending would give "abS".
  const std::vector<Case> cases = {
      {"an empty name is refused", 1, 40, 0, "", "", "Es muss mindestens ein Zeichen eingegeben werden.", false,
       "Salat", IDOK, "Salat"},
      {"underscore and tab are not typed", 1, 40, 0, "", "Obst_und\tGem\xFCse!", nullptr, false, "ObstundGem\xFCse!",
       IDOK, "ObstundGem\xFCse!"},
      {"a 41st character is dropped", 1, 40, 0, "", forty + "y", nullptr, false, forty, IDOK, forty},
      {"cancel gives back the old name", 1, 40, 0, "Salat", "Neu", nullptr, true, "Neu", IDCANCEL, "Salat"},
      {"lengths 0 take an empty field", 0, 0, 0, "", "", nullptr, false, "", IDOK, ""},
      {"exactly three", 3, 3, 0, "", "ab", "Es m\xFCssen genau 3 Zeichen eingegeben werden.", false, "Sal", IDOK,
       "Sal"},
      {"capitals", 1, 40, 1, "", "obst", nullptr, false, "OBST", IDOK, "OBST"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string shown;
    // Runs inside DoModal, before the closing click, while the field still exists.
    const auto read = [&](HWND dialog) { shown = ItemText(dialog, IDC_INPUT_TEXT); };
    auto& script = driver_.Expect(IDD_SAVENO_INPUT).Type(IDC_INPUT_TEXT, c.typed);
    if (c.refusal) script.Click(IDOK).Type(IDC_INPUT_TEXT, "Salat");
    script.Then(read).Click(c.cancel ? IDCANCEL : IDOK);
    if (c.refusal) driver_.AnswerBox(c.refusal, IDOK);
    const std::size_t boxes_before = driver_.boxes().size();
    // The '#' filling shows what the dialog writes. A maximum of 40 gives 45 characters: 0 to 39
    // for text, 40 for the NUL, 41 to 44 as a guard. It also proves that Cancel writes the initial
    // text back, since the buffer did not hold it before.
    std::vector<char> buffer(c.max_length + 1 + 4, '#');
    CKDSavenoInput dialog("Titel", "Name:", buffer.data(), c.max_length, c.initial,
                          CKDSavenoInput::kFilterNameCharacters, c.min_length, c.to_capitals, nullptr);
    EXPECT_EQ(dialog.DoModal(), c.result);
    EXPECT_EQ(shown, c.shown);
    EXPECT_STREQ(buffer.data(), c.buffer.c_str());
    EXPECT_EQ(buffer[c.max_length + 1], '#');  // nothing beyond the maximum length and its NUL
    // Stops here on a wrong count, so that back() below is not called on an empty list.
    ASSERT_EQ(driver_.boxes().size(), boxes_before + (c.refusal ? 1 : 0));
    if (c.refusal) {
      EXPECT_EQ(driver_.boxes().back().caption, CString("Fehlerhafte Eingabe: "));
    }
  }
}

TEST_F(InputDialog, ShowsItsTextsAndSitsBesideItsParent) {
  const HWND parent =
      window::CreateWindowModel({"Frame", "Eltern", 0, 0, WS_VISIBLE, {100, 200, 500, 600}, 0}, nullptr);
  CWnd parent_window;
  parent_window.SubclassWindow(parent);
  RECT placed{};
  std::string caption, prompt, ok, cancel;
  driver_.Expect(IDD_SAVENO_INPUT)
      .Then([&](HWND dialog) {
        ::GetWindowRect(dialog, &placed);
        caption = ItemText(dialog, 0);
        prompt = ItemText(dialog, IDC_INPUT_PROMPT);
        ok = ItemText(dialog, IDOK);
        cancel = ItemText(dialog, IDCANCEL);
      })
      .Screenshot(filter_test::Artifact("kulbra_input_106.png"))
      .Click(IDCANCEL);
  char buffer[41] = {};
  // The empty title and prompt make the dialog fall back to "Eingabe" for both.
  CKDSavenoInput dialog("", "", buffer, 40, "Salat", CKDSavenoInput::kFilterNameCharacters, 1, 0, &parent_window);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(caption, "Eingabe");
  EXPECT_EQ(prompt, "Eingabe");
  EXPECT_EQ(ok, "OK");
  EXPECT_EQ(cancel, "Abbruch");
  // The parent spans 100 to 500 across and 200 to 600 down: the dialog's left edge meets the
  // parent's right edge at 500, and both share the vertical middle, (200 + 600) / 2 = 400.
  EXPECT_EQ(placed.left, 500);
  EXPECT_EQ((placed.top + placed.bottom) / 2, 400);
}
