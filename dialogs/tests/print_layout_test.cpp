// The print layout dialog through its export: the record's copy shown, the margins' bars and edits
// following each other within their limits, OK writing the copy back and Cancel leaving the record.

#include <gtest/gtest.h>

#include <cstring>

#include "dialog_items.h"
#include "gui_display/application.h"
#include "gui_display/scroll_bar.h"
#include "print/print_layout_dialog.h"
#include "saveno/saveno.h"

namespace {

using Dlg = CDlgPrintLayout;

// Sends the dialog what a scroll bar sends its parent: the code in the low word, the position in
// the high word and the bar's window, which tells the margins apart. The message does not move the
// bar itself; the dialog has to do that, and BarPosition shows whether it did.
void Scroll(HWND dialog, int bar, UINT code, int position = 0) {
  ::SendMessage(dialog, WM_VSCROLL, MAKEWPARAM(code, position), static_cast<LPARAM>(Item(dialog, bar)));
}

// SB_CTL asks for the position of a bar that is a control of its own, not one at a window's edge.
int BarPosition(HWND dialog, int bar) { return ::GetScrollPos(Item(dialog, bar), SB_CTL); }

class PrintLayoutDialog : public ::testing::Test {
 protected:
  void SetUp() override { gui::EnsureApplication(); }
  void TearDown() override { EXPECT_TRUE(driver_.Unused().empty()) << "a scripted dialog never opened"; }

  // Declared before scoped_, which is built on it. Members are destroyed in reverse order, so the
  // sink goes while the driver still exists.
  gui::DialogDriver driver_;
  win::ScopedInteractionSink scoped_{driver_};
};

TEST_F(PrintLayoutDialog, WithoutARecordItShowsTheDefaultsAndHidesTheFileNameSwitchAndItsName) {
  Drive(driver_, kPrintLayoutTemplate, [](HWND dialog) {
    EXPECT_EQ("Druck Layout", GetWindowTitle(dialog));
    EXPECT_TRUE(Checked(dialog, Dlg::kStandardHeader));
    EXPECT_TRUE(Checked(dialog, Dlg::kPageNumbers));
    for (const int off : {Dlg::kCustomHeader, Dlg::kBlackWhite, Dlg::kWithFrame, Dlg::kPrinterCorrection})
      EXPECT_FALSE(Checked(dialog, off)) << off;
    EXPECT_FALSE(Shown(dialog, Dlg::kFileName));
    EXPECT_FALSE(Shown(dialog, Dlg::kFileNameText)) << "the file's name is no heading";
    EXPECT_EQ(CString("Schwarzwei\xDF"
                      "druck (z. B. f\xFC"
                      "r FAX)"),
              ItemText(dialog, Dlg::kBlackWhite));
    EXPECT_EQ(CString("Drucker Korrektur"), ItemText(dialog, Dlg::kPrinterCorrection));
    EXPECT_EQ(CString("Rechter Rand (mm):"), ItemText(dialog, 4260));
    EXPECT_EQ(CString("Abbruch"), ItemText(dialog, IDCANCEL));
    for (const int edit : {Dlg::kTopEdit, Dlg::kBottomEdit, Dlg::kLeftEdit, Dlg::kRightEdit})
      EXPECT_EQ(CString("20"), ItemText(dialog, edit)) << edit;
    EXPECT_EQ(20, BarPosition(dialog, Dlg::kTopBar));
    Screenshot(dialog, "saveno-print-layout");
    PostClick(dialog, IDOK);
  });
  // With a null record OK has nowhere to write the values and still returns IDOK.
  EXPECT_EQ(IDOK, SavenoPrintLayout(nullptr, 0));
}

TEST_F(PrintLayoutDialog, TheBarsStepTheMarginsWithinTheirLimits) {
  struct Case {
    int edit, bar;
    // A pointer to the member lets one loop set the start value of any margin and read the result
    // from the same place.
    LONG PrintLayoutRecord::*field;
    LONG start;
    UINT code;
    int position;
    const char* shown;
  };
  // Up raises a margin and down lowers it, by 1 for a line and 10 for a page. So 120 and a page up
  // would be 130 and stops at 125, 5 and a page down stops at 0, and the right margin alone goes
  // below zero here, down to -125. SB_THUMBPOSITION takes the position it carries, 77, while
  // SB_ENDSCROLL ignores it.
  const Case cases[] = {
      {Dlg::kTopEdit, Dlg::kTopBar, &PrintLayoutRecord::TopMargin, 0, SB_LINEDOWN, 0, "0"},
      {Dlg::kTopEdit, Dlg::kTopBar, &PrintLayoutRecord::TopMargin, 120, SB_PAGEUP, 0, "125"},
      {Dlg::kBottomEdit, Dlg::kBottomBar, &PrintLayoutRecord::BottomMargin, 20, SB_LINEUP, 0, "21"},
      {Dlg::kLeftEdit, Dlg::kLeftBar, &PrintLayoutRecord::LeftMargin, 5, SB_PAGEDOWN, 0, "0"},
      {Dlg::kRightEdit, Dlg::kRightBar, &PrintLayoutRecord::RightMargin, -120, SB_PAGEDOWN, 0, "-125"},
      {Dlg::kRightEdit, Dlg::kRightBar, &PrintLayoutRecord::RightMargin, 0, SB_LINEDOWN, 0, "-1"},
      {Dlg::kBottomEdit, Dlg::kBottomBar, &PrintLayoutRecord::BottomMargin, 20, SB_THUMBPOSITION, 77, "77"},
      {Dlg::kBottomEdit, Dlg::kBottomBar, &PrintLayoutRecord::BottomMargin, 20, SB_ENDSCROLL, 77, "20"},
  };
  for (const Case& c : cases) {
    // A new record for each case, so the other margins start from their defaults.
    PrintLayoutRecord record;
    record.*c.field = c.start;
    Drive(driver_, kPrintLayoutTemplate, [&](HWND dialog) {
      Scroll(dialog, c.bar, c.code, c.position);
      EXPECT_EQ(CString(c.shown), ItemText(dialog, c.edit)) << c.start << " " << c.code;
      // The bar has no negative positions: for a right margin of -125 the edit shows -125 and the
      // bar stands at 0.
      EXPECT_EQ(std::max(0, std::atoi(c.shown)), BarPosition(dialog, c.bar)) << c.start << " " << c.code;
      PostClick(dialog, IDOK);
    });
    EXPECT_EQ(IDOK, SavenoPrintLayout(&record, 0));
    EXPECT_EQ(std::atoi(c.shown), record.*c.field) << c.start << " " << c.code;
  }
}

TEST_F(PrintLayoutDialog, ATypedMarginIsTakenWithinTheFieldsRangeAndTheBarFollows) {
  struct Case {
    int edit, bar;
    const char* typed;
    const char* shown;
  };
  // Each key is judged on the text it would make: 1 and 13 pass, the 0 that would make 130 is
  // dropped, and 13 stays.
  const Case cases[] = {
      {Dlg::kTopEdit, Dlg::kTopBar, "35", "35"},
      {Dlg::kTopEdit, Dlg::kTopBar, "130", "13"},  // 130 would leave the range
      {Dlg::kLeftEdit, Dlg::kLeftBar, "-7", "7"},  // no minus where the minimum is 0
      {Dlg::kRightEdit, Dlg::kRightBar, "-7", "-7"},
  };
  for (const Case& c : cases) {
    PrintLayoutRecord record;
    Drive(driver_, kPrintLayoutTemplate, [&](HWND dialog) {
      ::SendMessage(Item(dialog, c.edit), EM_SETSEL, 0, -1);
      // The whole text has just been selected, so the first key replaces the default 20 instead of
      // joining it.
      Type(Item(dialog, c.edit), c.typed);
      EXPECT_EQ(CString(c.shown), ItemText(dialog, c.edit)) << c.typed;
      EXPECT_EQ(std::max(0, std::atoi(c.shown)), BarPosition(dialog, c.bar)) << c.typed;
      PostClick(dialog, IDOK);
    });
    EXPECT_EQ(IDOK, SavenoPrintLayout(&record, 0));
    // Whatever is neither the top nor the left edit is read as the right margin; a case for the
    // bottom edit would need a branch of its own.
    const LONG taken = c.edit == Dlg::kTopEdit    ? record.TopMargin
                       : c.edit == Dlg::kLeftEdit ? record.LeftMargin
                                                  : record.RightMargin;
    EXPECT_EQ(std::atoi(c.shown), taken) << c.typed;
  }
}

TEST_F(PrintLayoutDialog, OkWritesTheCopyBackAndCancelLeavesTheRecord) {
  const char* file_name = "/daten/plan.vlm";
  PrintLayoutRecord record;
  std::strcpy(record.HeaderText, "Wochenplan");
  record.FileNameText = file_name;
  record.BlackWhite = 1;
  // Both runs make the same edits, so the button alone explains the different outcomes. Starting
  // from this record they turn BlackWhite from 1 to 0 and WithFrame from 0 to 1, and a page up
  // takes the top margin from 20 to 30.
  const auto change = [](HWND dialog) {
    ::SetWindowText(Item(dialog, Dlg::kHeaderText), "Neuer Kopf");
    Click(dialog, Dlg::kBlackWhite);
    Click(dialog, Dlg::kWithFrame);
    Scroll(dialog, Dlg::kTopBar, SB_PAGEUP);
  };

  Drive(driver_, kPrintLayoutTemplate, [&](HWND dialog) {
    EXPECT_EQ(CString("Wochenplan"), ItemText(dialog, Dlg::kHeaderText));
    EXPECT_EQ(CString(file_name), ItemText(dialog, Dlg::kFileNameText));
    EXPECT_TRUE(Checked(dialog, Dlg::kBlackWhite));
    change(dialog);
    EXPECT_FALSE(Checked(dialog, Dlg::kBlackWhite));
    PostClick(dialog, IDCANCEL);
  });
  EXPECT_EQ(IDCANCEL, SavenoPrintLayout(&record, 0));
  EXPECT_STREQ("Wochenplan", record.HeaderText);
  EXPECT_EQ(1, record.BlackWhite);
  EXPECT_EQ(0, record.WithFrame);
  EXPECT_EQ(20, record.TopMargin);

  // Uses the same record again. The click on the black and white box is a toggle, so it ends at 0
  // here only because the cancelled run left the record at 1.
  Drive(driver_, kPrintLayoutTemplate, [&](HWND dialog) {
    change(dialog);
    PostClick(dialog, IDOK);
  });
  EXPECT_EQ(IDOK, SavenoPrintLayout(&record, 0));
  EXPECT_STREQ("Neuer Kopf", record.HeaderText);
  EXPECT_EQ(file_name, record.FileNameText);
  EXPECT_EQ(0, record.BlackWhite);
  EXPECT_EQ(1, record.WithFrame);
  EXPECT_EQ(30, record.TopMargin);
  // An option the script did not touch comes back from the copy with its old value.
  EXPECT_EQ(1, record.StandardHeader);
}

}  // namespace
