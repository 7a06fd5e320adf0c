// The data forms' small helpers: line ends, the key type text, the print dialog's page check, the progress
// holder, the item records, the rectangles of the newer window mode, the status text, and the ingredient
// form only for a current recipe that exists.

#include "controls/data_form_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/data_form_dlg.h"
#include "forms_fixture.h"
#include "gui/printing.h"
#include "progress/progress.h"
#include "tamsil/tamsil.h"

namespace {

// LfToCrLf puts a CR before each LF without looking at what precedes it, so text that already has
// CRLF gets a second CR. CrLfToLf replaces only the pair and leaves a lone CR alone. The round
// trip at the end therefore starts from text with plain LF.
TEST(DataFormHelpers, LineEndsConvertBothWays) {
  const struct {
    const char* text;
    const char* crlf;
    const char* lf;
  } cases[] = {
      {"a\nb", "a\r\nb", "a\nb"},
      {"a\r\nb\r\n", "a\r\r\nb\r\r\n", "a\nb\n"},
      {"", "", ""},
      {"\r", "\r", "\r"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CString(c.crlf), LfToCrLf(c.text)) << c.text;
    EXPECT_EQ(CString(c.lf), CrLfToLf(c.text)) << c.text;
  }
  EXPECT_EQ(CString("a\nb\n"), CrLfToLf(LfToCrLf("a\nb\n")));
}

TEST(DataFormHelpers, TheKeyTypeTextIsTheFirstCharacter) {
  EXPECT_EQ(CString("B"), MakeCharString("BLS     B100001"));
  EXPECT_EQ(CString(), MakeCharString(""));
  EXPECT_EQ(CString(), MakeCharString(nullptr));
}

// The results are the dialog's codes, 1 for OK and 2 for cancel. A range from 3 to 2 turns 1 into
// 2, and so does a start page of 0. With all pages chosen the numbers are ignored, and a dialog
// that was already cancelled stays so.
TEST(DataFormHelpers, AChosenPageRangeThatEndsBeforeItStartsCancelsThePrint) {
  const struct {
    DWORD flags;
    WORD from, to;
    int result, expected;
  } cases[] = {
      {PD_PAGENUMS, 3, 2, 1, 2}, {PD_PAGENUMS, 2, 3, 1, 1}, {PD_PAGENUMS, 0, 3, 1, 2},
      {PD_ALLPAGES, 3, 2, 1, 1}, {PD_PAGENUMS, 3, 2, 2, 2},
  };
  for (const auto& c : cases) {
    PRINTDLG pd;
    pd.Flags = c.flags;
    pd.nFromPage = c.from;
    pd.nToPage = c.to;
    EXPECT_EQ(c.expected, CheckPrintPages(pd, c.result)) << c.from << "-" << c.to;
  }
}

TEST(DataFormHelpers, ThePrintSetupHandsItsDialogToTheCaller) {
  win::RecordingSink sink;
  win::ScopedInteractionSink scoped(sink);
  CPrintDialog* dialog = nullptr;
  EXPECT_EQ(1, ShowPrintSetup(nullptr, dialog));
  ASSERT_NE(nullptr, dialog);
  EXPECT_EQ(1, dialog->m_pd.nMinPage);
  // The pointer is passed by reference and comes back null, which is why the second call finds
  // nothing to delete and must do no harm.
  DeletePrintDialog(dialog);
  EXPECT_EQ(nullptr, dialog);
  DeletePrintDialog(dialog);
}

// A presenter that draws nothing and counts how often a bar is closed.
class CountingBars : public progress::Presenter {
 public:
  void Open(HWND, HWND, const std::string&, const std::string&) override {}
  bool Move(HWND, int, const char*) override { return false; }
  void SetText(HWND, const std::string&) override {}
  void Close(HWND) override { ++closed; }
  int closed = 0;
};

TEST(DataFormHelpers, TheProgressHolderClosesItsBarOnce) {
  CountingBars bars;
  progress::Presenter* previous = progress::SetPresenter(&bars);
  // Two nested bars are open, so the test can tell whether the holder closes just one of them:
  // after two calls of Close the outer bar must still be open.
  KDProgressBarInit(0, 0, "outer", "");
  KDProgressBarInit(0, 0, "inner", "");
  ProgressHolder holder;
  holder.open = 1;
  holder.Close();
  holder.Close();
  EXPECT_EQ(1, bars.closed);
  EXPECT_EQ(1, progress::OpenBars());
  // A holder whose open flag was not set must leave bars opened by others alone.
  ProgressHolder never_opened;
  never_opened.Close();
  EXPECT_EQ(1, progress::OpenBars());
  // The outer bar has to go while the counting presenter is still installed. The previous
  // presenter is then put back, because bars is a local object and must not be reached after the
  // test.
  KDProgressBarDestroy();
  progress::SetPresenter(previous);
}

TEST(DataFormHelpers, AnItemRecordLetsGoOfItsEightTexts) {
  CItemRecord item;
  item.Key = CFK("BLS     B100001", 'B');
  item.Name = "Brot";
  item.Text2 = "Scheibe";
  item.Text3 = "Scheiben";
  for (CString* text : {&item.Info.Text1, &item.Info.Text2, &item.Info.Text3, &item.Info.Text4, &item.Info.Text5})
    *text = "x";
  item.Value1 = 30;
  // Only the eight texts are emptied; the number and the key must survive, as the last two checks
  // show.
  item.DestroyTexts();
  for (const CString* text : {&item.Name, &item.Text2, &item.Text3, &item.Info.Text1, &item.Info.Text2,
                              &item.Info.Text3, &item.Info.Text4, &item.Info.Text5})
    EXPECT_TRUE(text->IsEmpty());
  EXPECT_EQ(30, item.Value1);
  EXPECT_EQ(CFK("BLS     B100001", 'B'), item.Key);
}

// A data form of its own over the shell frame, for the members kept beside the base.
class HelperForm : public CDataFormDlg {
 public:
  // Built without a template and not created as a window, which is enough for members that work on
  // the object alone.
  HelperForm() : CDataFormDlg(0, nullptr) {}
  int Refresh() override { return 0; }
};

class DataFormMembers : public ShellFormsTest {
 protected:
  void SetUp() override {
    ShellFormsTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(OpenDatabase());
    ASSERT_NO_FATAL_FAILURE(ShowShellFrame(0, 0, 800, 600));
  }
  void TearDown() override { CloseShell(); }
};

TEST_F(DataFormMembers, TheNewerWindowModeMovesARectangleInAndUp) {
  // The expected result depends on the reported version. From 6 on the left edge moves by 6 and
  // the other three by 4, so a width of 100 becomes 102 while the height stays 100; below 6
  // nothing moves.
  const LONG version = KTGetMyWindowsVersion();
  RECT rect{100, 100, 200, 200};
  CDataFormDlg::AdjustRectForWindows6(&rect);
  if (version >= 6)
    EXPECT_EQ((RECT{94, 96, 196, 196}), rect);
  else
    EXPECT_EQ((RECT{100, 100, 200, 200}), rect);
  CDataFormDlg::AdjustRectForWindows6(nullptr);
}

TEST_F(DataFormMembers, AStatusTextGoesToTheHintWindowOnly) {
  HelperForm form;
  // Neither a text without a hint window nor a null text may arrive, so the frame ends up with
  // just the one real text.
  form.SendStatusText("ohne Fenster");
  form.hint_target_ = frame_.m_hWnd;
  form.SendStatusText(nullptr);
  form.SendStatusText("Min- und Maxwerte");
  ASSERT_EQ(1u, frame_.status.size());
  EXPECT_EQ("Min- und Maxwerte", frame_.status[0]);
}

CFormDlg* MakeProbe(const FormPlace&) { return new TestForm; }

// A recipe key read first whose recipe is gone opens no ingredient form: the box names it.
TEST_F(DataFormMembers, WithoutAnExistingRecipeTheIngredientFormStaysClosed) {
  // A form kind is registered so that the slot could be filled. Its staying empty then shows that
  // the recipe check stopped the opening.
  SetFormKind(FormSlot::kIngredients, FormKind{MakeProbe});
  const struct {
    const char* type;
    // The keys fail in different ways: a recipe number that is not stored, a tail with a
    // placeholder, and a key whose type is not R.
    const char* tail;
  } cases[] = {{"R", "0100042"}, {"R", "01000_ "}, {"C", "0100042"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tail);
    KTSetIniRecipe2(c.type, "A0", c.tail);
    const std::size_t before = sink_.boxes().size();
    HelperForm form;
    EXPECT_EQ(HWND{0}, form.CheckIniRecipeExists(frame_.m_hWnd, frame_.m_hWnd, 0));
    // Has to hold before back() is called, which needs a box in the list.
    ASSERT_EQ(before + 1, sink_.boxes().size());
    const std::string text(sink_.boxes().back().text);
    EXPECT_EQ(0u, text.find("Bitte zuerst ein Rezept ausw\xE4hlen.\nfolgendes Rezept existiert nicht mehr:\n\n"));
    EXPECT_FALSE(Slot(FormSlot::kIngredients).Occupied());
  }
  // Takes the probe out of the registry again, so that later tests do not find it there.
  SetFormKind(FormSlot::kIngredients, FormKind{});
}

}  // namespace

// EXPECT_EQ needs a comparison for RECT, which is a plain struct without one. The operator stands
// outside the unnamed namespace because the test library finds it through the namespace of its
// argument type.
bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
