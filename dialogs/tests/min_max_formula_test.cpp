// The formula editor's reading and building of the two formulas, and its number edits' paste.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "formulas/min_max_formula_dialog.h"
#include "gui_display/clipboard.h"
#include "key_fixture.h"
#include "saveno/saveno.h"

namespace key_test {
namespace {

// Checks the formula reading and building as plain functions first, then the editor that uses
// them. The dialog tests go through Run, which fills the two member buffers, registers a script
// for the dialog and calls the export. That call returns only once the script has closed the
// dialog, so the script must end in OK or Cancel. What the editor wrote is then read from the
// buffers, while texts shown in the dialog have to be copied out inside the script. Click drains
// the message queue after its command, so follow-up messages are handled before the next step
// looks.
void Click(HWND dialog, int id) {
  ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
  Drain();
}

// Reads through a 64-byte buffer, so a longer text would come back cut to 63 characters; the
// numbers read here are far shorter.
std::string Text(HWND dialog, int id) {
  char text[64] = {};
  ::SendMessage(::GetDlgItem(dialog, id), WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  return text;
}

TEST(MinMaxFormula, EachFormulaOpensAsItsChoiceAndIsWrittenBackTheSame) {
  struct Case {
    const char* formula;
    bool minimum;
    char decimal;
    int radio;
    const char* number;
    const char* written;  // what OK writes when the choice is taken as read
  };
  // The 423x radios belong to the minimum and the 424x radios to the maximum, but an equal last
  // digit does not mean an equal formula: 4236 is -I*n+IST, while 4246 is IST-n. Reading is
  // case-sensitive, so "ist" selects 4231 and builds nothing. "-I*4" without its +IST tail keeps
  // its radio but loses the number, which is then written as 0,0.
  const Case cases[] = {
      {"0", false, ',', 4242, "", "0"},
      {"0", true, ',', 4232, "0", "0"},
      {"+I*2,5+IST", false, ',', 4247, "2,5", "+I*2,5+IST"},
      {"+I*2.5+IST", false, '.', 4247, "2.5", "+I*2.5+IST"},
      {"MIN(IST,150)", true, ',', 4237, "150", "MIN(IST,150)"},
      {"  IST+10\r\n", true, ',', 4235, "10", "IST+10"},
      {"IST-10", false, ',', 4246, "10", "IST-10"},
      {"-I*4+IST", true, ',', 4236, "4", "-I*4+IST"},
      {"IST", false, ',', 4244, "", "IST"},
      {"ist", true, ',', 4231, "", ""},
      {"", false, ',', 4241, "", ""},
      {"-I*4", true, ',', 4236, "", "-I*0,0+IST"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula);
    const FormulaChoice choice =
        c.minimum ? ReadMinimumFormula(c.formula, c.decimal) : ReadMaximumFormula(c.formula, c.decimal);
    EXPECT_EQ(c.radio, choice.radio);
    EXPECT_EQ(CString(c.number), choice.number);
    EXPECT_EQ(CString(c.written), BuildFormula(choice));
  }
  // "Ist +" with an empty edit.
  EXPECT_EQ(CString("IST+0,0"), BuildFormula({4235, ""}));
  // Radio 0 matches no formula, so the result is an empty text and not a partial one.
  EXPECT_EQ(CString(), BuildFormula({0, ""}));
}

class MinMaxFormulaDialogTest : public KeyBrowserTest {
 protected:
  // The editor on the buffers; the script runs while it is open.
  LONG Run(const char* minimum, const char* maximum, std::function<void(HWND)> script) {
    std::snprintf(minimum_, sizeof minimum_, "%s", minimum);
    std::snprintf(maximum_, sizeof maximum_, "%s", maximum);
    // The script has to be registered before the export is called, because the export does not
    // return while the dialog is open.
    driver_.Expect(kMinMaxTemplate).Then(std::move(script));
    return SavenoMinMaxFormula("S", "A0", "WOCHE", "B", "LS", "C100100", minimum_, maximum_, 0);
  }
  // One byte beyond the formula length for the closing zero. Each Run overwrites both buffers, so
  // nothing carries over between cases.
  char minimum_[kFormulaBufferLength + 1] = {};
  char maximum_[kFormulaBufferLength + 1] = {};
};

TEST_F(MinMaxFormulaDialogTest, TheEditorOpensOnTheFormulasAndWritesOnlyTheGroupsTheUserChanged) {
  struct Case {
    const char* minimum;
    const char* maximum;
    int choose;         // a radio clicked, 0 none
    const char* typed;  // into the chosen radio's edit
    const char* written_minimum;
    const char* written_maximum;
  };
  const Case cases[] = {
      {"0", "0", 0, "", "0", "0"},
      {"ist", "IST", 0, "", "ist", "IST"},
      {"IST+10", "", 4235, "", "IST+0,0", ""},
      {"", "", 4237, "150", "MIN(IST,150)", ""},
      {"", "+I*2,5+IST", 4247, "4", "", "+I*4+IST"},
      {"IST", "IST", 4241, "", "IST", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.minimum << " / " << c.maximum << " / " << c.choose);
    const LONG result = Run(c.minimum, c.maximum, [&](HWND d) {
      if (c.choose) {
        Click(d, c.choose);
        // A radio without a number edit, such as 4241, gives 0 here and skips the typing.
        if (const int edit = EditOfChoice(c.choose)) {
          ::SetWindowText(::GetDlgItem(d, edit), "");
          // The edit was emptied first, so the 4 replaces the 2,5 read from the formula. Sending
          // single characters takes the same way as typing.
          for (const char* t = c.typed; *t; ++t) ::SendMessage(::GetDlgItem(d, edit), WM_CHAR, *t, 1);
        }
      }
      Click(d, IDOK);
    });
    EXPECT_EQ(IDOK, result);
    EXPECT_STREQ(c.written_minimum, minimum_);
    EXPECT_STREQ(c.written_maximum, maximum_);
  }
  // Cancel leaves the buffers alone; the caption names the food's code and the protocol.
  std::string caption;
  EXPECT_EQ(IDCANCEL, Run("IST", "", [&](HWND d) {
              char text[128] = {};
              ::SendMessage(d, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
              caption = text;
              // Radio 4242 would write "0" to the maximum, so Cancel has a real change to discard.
              Click(d, 4241 + 1);
              Click(d, IDCANCEL);
            }));
  EXPECT_STREQ("IST", minimum_);
  EXPECT_STREQ("", maximum_);
  EXPECT_EQ("Regeln f\xFCr Lebensmittel C100100 in Protokoll WOCHE", caption);
}

TEST_F(MinMaxFormulaDialogTest, TheNumberEditsShowTheDecimalCharacterAndPasteOnlyTheAcceptedStart) {
  const char decimal = static_cast<char>(KTGetIniDecimalChar() & 0xFF);
  std::string shown, pasted;
  Run("", "+I*2.5+IST", [&](HWND d) {
    shown = Text(d, 4280);
    // The paste ends at the first character the edit refuses: of "12a3" the 12 arrives, and the 3
    // behind the letter is not picked up.
    ASSERT_TRUE(gui::SetClipboardText("12a3"));
    ::SetFocus(::GetDlgItem(d, 4251));
    ::SendMessage(::GetDlgItem(d, 4251), WM_PASTE, 0, 0);
    Drain();
    pasted = Text(d, 4251);
    Click(d, IDCANCEL);
  });
  EXPECT_EQ(std::string("2") + decimal + "5", shown);
  EXPECT_EQ("12", pasted);
}

}  // namespace
}  // namespace key_test
