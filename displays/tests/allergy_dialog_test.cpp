// The allergy dialog through its exports, driven by the modal-dialog driver: the own food's texts in and
// out, the filter's choice and the client's allergies, the display's items, hints, the relevance check,
// the start setting, and a client's allergies read from the eater profile.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "allergy/allergy_dlg.h"
#include "allergy/allergy_exports.h"
#include "allergy/client_allergy.h"
#include "display_fixture.h"
#include "gui/printing.h"
#include "gui/surface.h"
#include "office_text.h"
#include "pelgra/pelgra.h"
#include "window/message_loop.h"

namespace {

using namespace display_test;

// The text is 24 characters long, so with its terminator it exactly fills the 25-byte buffers the
// tests pass in. A dialog accepted without a change has to give the same text back.
constexpr const char* kEmptyText = "100008000001000080000000";

// The profile the fake diet library gives every client: none, one without a flag set, or one with these.
enum class Profile { kNone, kWithoutFlags, kWithFlags };
// Shared by the tests and FakeEsser. SetUp resets the profile kind but not g_client_flags, so a
// test that chooses kWithFlags has to set the flags itself before it calls an export.
Profile g_profile = Profile::kNone;
CAlFlags g_client_flags;

// Both arguments are ignored, so the answer depends on g_profile alone and not on the client asked
// for. Null stands for a client without a profile, and a profile whose m_allergies is reset stands
// for one without a flag set.
std::unique_ptr<CKDEsser> FakeEsser(void*, const CString&) {
  if (g_profile == Profile::kNone) return nullptr;
  auto profile = std::make_unique<CKDEsser>();
  if (g_profile == Profile::kWithoutFlags) {
    profile->m_allergies.reset();
    return profile;
  }
  for (int k = 0; k < 4; ++k) {
    // The profile keeps eight flag words in one row: indexes 0 to 3 take the contains words and 4
    // to 7 the traces words. For k = 1 the two targets are therefore 1 and 5.
    profile->m_allergies->flags[static_cast<std::size_t>(k)] = g_client_flags.m_contains[k];
    profile->m_allergies->flags[static_cast<std::size_t>(4 + k)] = g_client_flags.m_traces[k];
  }
  return profile;
}

// Rows not listed stay at 0 in the zeroed array, and the whole table is handed over in one call.
// SetOf({4, 6}) thus gives a set in which just those two table rows are contained.
CAlFlags SetOf(std::initializer_list<int> rows) {
  CAlFlags flags;
  LONG states[kAllergenRowCount] = {};
  for (const int row : rows) states[row] = kAllergenContained;
  flags.SetStates(states, kAllergenRowCount);
  return flags;
}

// The cast gives null for a window that is not an allergy dialog, and GridOf dereferences the
// result at once. Both belong in steps scripted for kAllergyTemplate.
CKDAllergyDlg* Dialog(HWND dialog) { return dynamic_cast<CKDAllergyDlg*>(CWnd::FromHandle(dialog)); }
CKDAllergyGrid& GridOf(HWND dialog) { return Dialog(dialog)->grid(); }

// FakeEsser does not look at the key, so a test picks the client's allergies through g_profile and
// g_client_flags, not through the number given here.
CFK ClientD(const char* number) {
  CFK key;
  key.SetFromText(number, 'd');
  return key;
}

// The exports run a modal dialog and return only when it has closed. A test therefore queues its
// steps and box answers on driver_ first, then calls the export, and checks the return value and
// the written data afterwards.
class AllergyExports : public DatabaseDisplayTest {
 protected:
  // The base fixture is set up first. The dialog's registration and the profile source must both
  // be in place before a test calls an export.
  void SetUp() override {
    DatabaseDisplayTest::SetUp();
    InstallAllergyDialog();
    SetEaterProfileSource({&FakeEsser, nullptr});
    g_profile = Profile::kNone;
    // Two tests expect to read 1 here after using the dialog. Starting from 0 proves that the
    // value was written during the test and not left by an earlier one.
    KTSetIniInteger(10031, 0);
    KTSetIniInteger(10062, 0);
    // The exports need a parent handle. A failed assertion here keeps the test body from running
    // with a null one.
    ASSERT_TRUE(parent_.CreateEx(0, "", "Eltern", WS_POPUP, CRect(0, 0, 1024, 768), nullptr, 0));
  }
  // The profile source, the opener and the partner registration are process-wide hooks. They are
  // cleared before the base fixture goes down so that the next test starts without them.
  void TearDown() override {
    parent_.DestroyWindow();
    SetEaterProfileSource({});
    SetAllergyDialogOpener(nullptr);
    SetPartnerRegistration(KD_PARTNER_ALLERGY, nullptr);
    DatabaseDisplayTest::TearDown();
  }
  CWnd parent_;
};

TEST_F(AllergyExports, AnOwnFoodsEmptyTextsComeBackUnchangedAfterOk) {
  char contains[25], traces[25];
  // The buffers must already hold a text of full length, because the export refuses shorter ones
  // when OK is pressed.
  std::strcpy(contains, kEmptyText);
  std::strcpy(traces, kEmptyText);
  driver_.Expect(kAllergyTemplate)
      .Then([](HWND dialog) {
        EXPECT_EQ(Dialog(dialog)->mode(), kOwnFoodMode);
        EXPECT_TRUE(Shown(dialog, 1416)) << "the traces legend shows with all three states";
        EXPECT_EQ(Caption(dialog), "Allergien und Aversionen:Eiweisspulver");
      })
      .Screenshot(Artifact("allergy_mode3_14.png"))
      .Click(1424)
      .Then([](HWND dialog) { EXPECT_EQ(GridOf(dialog).GetRowCount(), 27); })
      .Screenshot(Artifact("allergy_mode3_54.png"))
      .Click(IDOK);
  EXPECT_EQ(SavenoAlFlagsBLSExt(parent_.m_hWnd, "Eiweisspulver", contains, traces), IDOK);
  EXPECT_STREQ(contains, kEmptyText);
  EXPECT_STREQ(traces, kEmptyText);
}

TEST_F(AllergyExports, AnOwnFoodsStatesAfterOkBecomeItsTexts) {
  char contains[25], traces[25];
  std::strcpy(contains, kEmptyText);
  std::strcpy(traces, kEmptyText);
  driver_.Expect(kAllergyTemplate)
      .Then([](HWND dialog) {
        CKDAllergyGrid& grid = GridOf(dialog);
        int column = 0, row = 0;
        // CellOf turns a table row into the grid cell that shows it in the current layout, so the
        // test does not depend on where a row stands.
        grid.CellOf(0, &column, &row);
        grid.ToggleCell(column, row);  // Glutenh. Getreide contained
        grid.CellOf(2, &column, &row);
        // Each toggle moves one step on from free: the first makes the row contained, the second
        // traces. Row 0 was toggled once and so stays contained.
        grid.ToggleCell(column, row);
        grid.ToggleCell(column, row);  // Eier at traces
      })
      .Click(IDOK);
  EXPECT_EQ(SavenoAlFlagsBLSExt(parent_.m_hWnd, "", contains, traces), IDOK);
  // The texts are read back through the flags class and compared as row states, so the test does
  // not depend on how the texts encode them.
  CAlFlags read;
  read.m_contains_text = contains;
  read.m_traces_text = traces;
  read.SetFromTexts();
  LONG states[kAllergenRowCount] = {};
  read.GetStates(states, kAllergenRowCount);
  EXPECT_EQ(states[0], kAllergenContained);
  // Row 27 was not toggled itself. It is contained only because its umbrella, row 0, was set.
  EXPECT_EQ(states[27], kAllergenContained) << "the cereals follow their umbrella";
  EXPECT_EQ(states[2], kAllergenTraces);
}

// The size check comes with OK, not when the dialog opens, so the dialog still has to be scripted
// for each case.
TEST_F(AllergyExports, AShortOrMissingBufferIsRefusedAfterOkAndKeepsWhatItHeld) {
  struct Case {
    const char* contains;
    const char* traces;  // null: no buffer
    const char* box;
  };
  // The number in the box is the length of the text found: an empty text gives 0, "1000" gives 4,
  // and a missing buffer counts as 0.
  const Case cases[] = {{"", kEmptyText, "0 => Puffer f\xFCr Flags zu klein!"},
                        {kEmptyText, "1000", "4 => Puffer f\xFCr Flags zu klein!"},
                        {kEmptyText, nullptr, "0 => Puffer f\xFCr Flags zu klein!"}};
  for (const Case& c : cases) {
    // Both arrays have 25 bytes in each case. Only the text in them is short, so it is the text's
    // length that leads to the refusal.
    char contains[25] = {}, traces[25] = {};
    std::strcpy(contains, c.contains);
    if (c.traces) std::strcpy(traces, c.traces);
    driver_.Expect(kAllergyTemplate).Click(IDOK);
    // The driver keeps its boxes across the loop, and the first and third case expect the same
    // text. Comparing with the count taken before the call shows that this call raised the box.
    const int before = BoxesWith(driver_, c.box);
    // OK was clicked, but a refused buffer turns the result into IDCANCEL, so a caller does not
    // take the texts as updated.
    EXPECT_EQ(SavenoAlFlagsBLSExt(parent_.m_hWnd, "", contains, c.traces ? traces : nullptr), IDCANCEL) << c.box;
    EXPECT_EQ(BoxesWith(driver_, c.box), before + 1) << c.box;
    EXPECT_STREQ(contains, c.contains);
    if (c.traces) {
      EXPECT_STREQ(traces, c.traces);
    }
  }
}

TEST_F(AllergyExports, ANullSetOpensOnTheFirstGroupAndOkWritesNothing) {
  driver_.Expect(kAllergyTemplate)
      .Then([](HWND dialog) {
        // LB_GETSEL gives a positive value for a selected entry, so 1 means that the first group
        // is selected on opening.
        EXPECT_EQ(::SendMessage(Control(dialog, 1302), LB_GETSEL, 0, 0), 1);
        EXPECT_EQ(::SendMessage(Control(dialog, 1302), LB_GETCOUNT, 0, 0), 7);
        EXPECT_EQ(GridOf(dialog).State(14), kAllergenContained) << "Histamin is in the first group";
        EXPECT_EQ(GridOf(dialog).State(5), kAllergenFree);
        EXPECT_FALSE(Shown(dialog, 1416)) << "no traces in mode 1";
      })
      .Screenshot(Artifact("allergy_mode1_14.png"))
      .Click(1424)
      .Screenshot(Artifact("allergy_mode1_54.png"))
      .Click(IDOK);
  // The choice, the set and the client are all null. OK then has nowhere to write and still
  // returns IDOK.
  EXPECT_EQ(SavenoAlFlagsEx(parent_.m_hWnd, nullptr, nullptr, nullptr, 0, 0, kClientMode, 0, 0, 0, 0, -1), IDOK);
}

TEST_F(AllergyExports, TheFilterTakesFreeOfAndTheClientsAllergiesFromKlientEin) {
  g_profile = Profile::kWithFlags;
  g_client_flags = SetOf({4, 6});  // Erdnüsse, Milch
  CAlFlags filter;
  // The choice goes in as 1, which opens the dialog with 1117 checked. Clicking 1118 changes it,
  // and OK writes 0 back through the pointer.
  int choice = 1;
  const CFK client = ClientD("00000001");
  driver_.Expect(kAllergyTemplate)
      .Then([](HWND dialog) {
        EXPECT_TRUE(Shown(dialog, 1114));
        EXPECT_TRUE(Shown(dialog, 1117));
        EXPECT_TRUE(Checked(dialog, 1117));
        EXPECT_EQ(Text(dialog, 1114), "&Klient Ein");
      })
      .Click(1118)
      .Click(1114)
      .Then([](HWND dialog) {
        // Row 4 was free until 1114 was clicked, as the filter passed in was empty. The state
        // comes from the client's profile.
        EXPECT_EQ(GridOf(dialog).State(4), kAllergenContained);
        EXPECT_FALSE(Enabled(dialog, 1114)) << "once per dialog";
      })
      .Click(1424)
      .Then([](HWND dialog) {
        // The aversions read by the choice: free of.
        CGridCell vegan;
        // Columns alternate between picture and text, so column 3 holds the texts of the second
        // pair. That pair starts at table row 27, and row 26 of it is table row 27 + 26 = 53, the
        // last one.
        GridOf(dialog).GetCellRaw(3, 26, &vegan);
        EXPECT_EQ(vegan.GetText(), "Vegan");
      })
      .Screenshot(Artifact("allergy_mode6_54.png"))
      .Click(IDOK);
  EXPECT_EQ(SavenoAlFlagsEx(parent_.m_hWnd, &choice, &filter, &client, 0, 0, kFilterMode, 0, 0, 0, 0, -1), IDOK);
  EXPECT_EQ(choice, 0);
  LONG states[kAllergenRowCount] = {};
  filter.GetStates(states, kAllergenRowCount);
  // The client's rows 4 and 6 reach the caller's filter only through OK, while row 2, which the
  // client does not have, stays free.
  EXPECT_EQ(states[4], kAllergenContained);
  EXPECT_EQ(states[6], kAllergenContained);
  EXPECT_EQ(states[2], kAllergenFree);
}

TEST_F(AllergyExports, TheDisplaysThreeItemsAreChosenInTheListAndADoubleClickAsksBeforeRemoving) {
  CPointerArray& items = CurrentItems();
  for (const char* code : {"C100100", "C100200", "C100300"}) items.Add(MemoryItem(code, {1.0, 2.0}));
  // The middle one of the three items gets the flags. The list shows the items in reverse order,
  // and the middle item has index 1 in both.
  static_cast<CKDNutItem*>(items.GetAt(1))->m_flags = SetOf({2});
  const CFK key = Food("C100100");
  // The question comes up inside the modal run, during the double click, so its answer has to be
  // registered before the export is called.
  driver_.AnswerBox("wirklich l\xF6schen?", IDYES);
  driver_.Expect(kAllergyTemplate)
      .Then([](HWND dialog) {
        EXPECT_TRUE(Shown(dialog, 1410));
        EXPECT_FALSE(Shown(dialog, 1302));
        EXPECT_FALSE(Shown(dialog, IDOK)) << "an item is only shown";
        EXPECT_EQ(Text(dialog, IDCANCEL),
                  "S&chlie\xDF"
                  "en");
        EXPECT_EQ(Lines(dialog, 1410).size(), 3u);
        EXPECT_EQ(Lines(dialog, 1410)[0], "B LS C100300 - Lebensmittel C100300");
      })
      .Select(1410, 1)
      .Then([](HWND dialog) {
        EXPECT_EQ(GridOf(dialog).State(2), kAllergenContained) << "the second item's flags";
        EXPECT_EQ(Caption(dialog), "Allergien und Aversionen f\xFCr B LS C100200 - Lebensmittel C100200");
      })
      .Screenshot(Artifact("allergy_display_14.png"))
      .DoubleClick(1410, 0)
      .Then([](HWND dialog) {
        EXPECT_EQ(Lines(dialog, 1410).size(), 2u);
        ::ShowWindow(dialog, SW_SHOW);  // as the modal run shows it on a display
      })
      .Click(IDCANCEL);
  EXPECT_EQ(SavenoAlFlagsCEx(parent_.m_hWnd, "", nullptr, &key, 0, 0, kDisplayMode, 0, 0, 0, 0, 0.0, -1), IDCANCEL);
  EXPECT_EQ(BoxesWith(driver_, "Eintrag B LS C100300 - Lebensmittel C100300 wirklich l\xF6schen?"), 1);
  // The removal reaches the shared item list itself, not just the list box, and it stays in effect
  // although the dialog ends with IDCANCEL.
  EXPECT_EQ(ItemCount(), 2);
  EXPECT_EQ(KTGetIniIntegerSimple(10031), 1) << "closing with an item remembers the allergy dialog";
}

// An item whose allergens are not known says so in the caption and shows its free rows grey, not as free;
// the item list's next item, whose allergens are known, shows them white again.
TEST_F(AllergyExports, AnItemWhoseAllergensAreNotKnownSaysSoInsteadOfShowingThemFree) {
  CPointerArray& items = CurrentItems();
  for (const char* code : {"C100100", "C100200"}) items.Add(MemoryItem(code, {1.0, 2.0}));
  static_cast<CKDNutItem*>(items.GetAt(0))->m_flags = SetOf({6});
  static_cast<CKDNutItem*>(items.GetAt(1))->m_flags.MarkAllergensNotKnown();
  const CFK key = Food("C100200");
  // Reads the background of the cell that shows a table row, since the colour is what tells a not
  // known row from a free one for the user.
  const auto back_of = [](HWND dialog, int table_row) {
    int column = 0, row = 0;
    EXPECT_TRUE(GridOf(dialog).CellOf(table_row, &column, &row));
    CGridCell cell;
    GridOf(dialog).GetCellRaw(column, row, &cell);
    return cell.GetBackColor();
  };
  driver_.Expect(kAllergyTemplate)
      .Select(1410, 0)
      .Then([&](HWND dialog) {
        EXPECT_EQ(Caption(dialog),
                  "Allergien und Aversionen f\xFCr B LS C100200 - Lebensmittel C100200 - Allergene nicht bekannt");
        EXPECT_TRUE(GridOf(dialog).not_known());
        EXPECT_EQ(back_of(dialog, 2), kNotKnownColour) << "Eier: not known, not free";
      })
      .Screenshot(Artifact("allergy_not_known.png"))
      .Select(1410, 1)
      .Then([&](HWND dialog) {
        EXPECT_EQ(Caption(dialog), "Allergien und Aversionen f\xFCr B LS C100100 - Lebensmittel C100100");
        // Row 2 was grey for the item before. Choosing an item with known allergens has to repaint
        // the free rows as well as the contained ones.
        EXPECT_EQ(back_of(dialog, 2), kFreeColour);
        EXPECT_EQ(back_of(dialog, 6), kContainsColour) << "Milch";
      })
      .Click(IDCANCEL);
  EXPECT_EQ(SavenoAlFlagsCEx(parent_.m_hWnd, "", nullptr, &key, 0, 0, kDisplayMode, 0, 0, 0, 0, 0.0, -1), IDCANCEL);
  // A step or answer left over would mean that the dialog did not get as far as the script
  // expects.
  EXPECT_TRUE(driver_.Unused().empty());
}

TEST_F(AllergyExports, AnItemKeyGivesHintsInPlaceOfToggles) {
  CurrentItems().Add(MemoryItem("C100100", {1.0}));
  CAlFlags flags = SetOf({0});
  const CFK key = Food("C100100");
  driver_.Expect(kAllergyTemplate)
      .Then([](HWND dialog) {
        CKDAllergyGrid& grid = GridOf(dialog);
        EXPECT_FALSE(grid.editable());
        EXPECT_FALSE(Shown(dialog, IDOK));
        EXPECT_FALSE(Shown(dialog, 1410)) << "one item: no item list";
        EXPECT_TRUE(Shown(dialog, 1302));
        // Column 1 of row 0 is the text cell of table row 0. In an editable grid this click would
        // change the state; here the state stays contained and a hint appears instead.
        grid.OnCellClick(1, 0, 0, nullptr, nullptr, 0);
        EXPECT_EQ(grid.State(0), kAllergenContained);
        EXPECT_TRUE(grid.hint_on());
        // Find gives -1 when the text is absent. The searched text stops before the umlaut, so no
        // escape is needed in it.
        EXPECT_NE(grid.Hint().GetText().Find("Getreideallergie ausgel"), -1);
      })
      .Click(IDCANCEL);
  SavenoAlFlagsCEx(parent_.m_hWnd, "", &flags, &key, 0, 0, kDisplayMode, 0, 0, 0, 0, 0.0, -1);
  LONG states[kAllergenRowCount] = {};
  flags.GetStates(states, kAllergenRowCount);
  EXPECT_EQ(states[0], kAllergenContained);
}

// No dialog is scripted, only the answer to the box. The result 0 differs from both IDOK and
// IDCANCEL, so a caller can tell that nothing was there to show.
TEST_F(AllergyExports, NothingRelevantEndsTheDialogWithZero) {
  CurrentItems().Add(MemoryItem("C100100", {0.0, 0.0}));
  CAlFlags flags;
  const CFK key = Food("C100100");
  driver_.AnswerBox("Keine relevanten Allergene.", IDOK);
  EXPECT_EQ(SavenoAlFlagsCEx(parent_.m_hWnd, "", &flags, &key, 0, 0, kDisplayMode, 0, 0, 0, 0, 0.0, -1), 0);
  // The count is asserted first because the next line indexes the boxes. It also rules out a
  // second message.
  ASSERT_EQ(driver_.boxes().size(), 1u);
  EXPECT_EQ(driver_.boxes()[0].caption.str(), "Hinweis");
}

TEST_F(AllergyExports, InformationWithoutAChosenAllergenExplainsTheChoice) {
  // The help code is -1 as long as no allergen is chosen. In that state 1301 shows the explanation
  // instead of help on an allergen.
  driver_.Expect(kAllergyTemplate)
      .Then([](HWND dialog) { EXPECT_EQ(Dialog(dialog)->help_code(), -1); })
      .Click(1301)
      .Click(IDCANCEL);
  CAlFlags flags;
  SavenoAlFlagsEx(parent_.m_hWnd, nullptr, &flags, nullptr, 0, 0, kClientMode, 0, 0, 0, 0, -1);
  EXPECT_EQ(BoxesWith(driver_, "Bitte w\xE4hlen Sie eine Allergie"), 1);
  EXPECT_EQ(BoxesWith(driver_, "mit der rechten Maustaste"), 1);
}

TEST_F(AllergyExports, EscInTheGridCancels) {
  CAlFlags flags;
  // Esc where a person presses it, in the grid's cell area, which has the focus; a dialog it left open
  // would end with OK.
  driver_.Expect(kAllergyTemplate)
      .Then([](HWND dialog) {
        const HWND area = GridOf(dialog).Area().m_hWnd;
        ::SetFocus(area);
        ::SendMessage(area, WM_KEYDOWN, VK_ESCAPE, 1);
      })
      .AnswerIfOpen(IDOK);
  EXPECT_EQ(SavenoShowAlFlags(parent_.m_hWnd, nullptr, &flags), IDCANCEL);
}

TEST_F(AllergyExports, AClientsAllergiesComeFromTheEaterProfile) {
  const CFK client = ClientD("00000001");
  struct Case {
    Profile profile;
    LONG got;
    LONG shown;
  };
  // Each case gives the profile, the result of reading the allergies, and the result of showing
  // them. A profile without flags still opens the dialog; a client without a profile gives 0xFFFF.
  const Case cases[] = {
      {Profile::kWithFlags, 1, IDCANCEL}, {Profile::kWithoutFlags, 0, IDCANCEL}, {Profile::kNone, 0, 0xFFFF}};
  for (const Case& c : cases) {
    g_profile = c.profile;
    g_client_flags = SetOf({1});
    // The set starts with row 6 while the client has row 1. A successful read must replace the
    // set, not add to it, so row 6 goes free; a read that returns 0 must leave row 6 contained.
    CAlFlags flags = SetOf({6});
    EXPECT_EQ(SavenoAlGetClientAllergie(&client, &flags), c.got);
    LONG states[kAllergenRowCount] = {};
    flags.GetStates(states, kAllergenRowCount);
    EXPECT_EQ(states[1], c.got ? kAllergenContained : kAllergenFree);
    EXPECT_EQ(states[6], c.got ? kAllergenFree : kAllergenContained) << "untouched without a flag set";
    // Without a profile no dialog opens, so scripting one would leave an unused entry behind.
    if (c.profile != Profile::kNone) {
      driver_.Expect(kAllergyTemplate).Then([](HWND dialog) {
        EXPECT_NE(Caption(dialog).find(" f\xFCr "), std::string::npos);
      });
    }
    EXPECT_EQ(SavenoShowAlFlags(parent_.m_hWnd, &client, nullptr), c.shown);
  }
  EXPECT_EQ(SavenoAlGetClientAllergie(nullptr, nullptr), 0);
  // Only a lower bound is checked, so the test does not fix how many of the calls report the
  // unsuitable group.
  EXPECT_GE(BoxesWith(driver_, "unpassende Empfehlungsgruppe"), 1);
}

// A client's allergies shown and printed from their dialog: the caption names the client, the PDF what it
// shows and whom, the client's name, or the key of a client without one, never "Druck".
TEST_F(AllergyExports, AClientsAllergiesPrintUnderTheClientsName) {
  g_profile = Profile::kWithFlags;
  g_client_flags = SetOf({1});
  const std::string folder = gui::PrintFolder().str();
  struct Case {
    const char *number, *caption_ends, *named;
  };
  // Both clients get the same flags from FakeEsser. They differ only in whether a name is found
  // for the key, which decides the end of the caption and the name of the PDF.
  for (const Case& c :
       {Case{"00000001", " f\xFCr C A0 00000001 Anna Muster", "Allergien und Aversionen Anna Muster.pdf"},
        Case{"00000009", " f\xFCr C A0 00000009", "Allergien und Aversionen C A0 00000009.pdf"}}) {
    // The folder is emptied for each case, so a PDF found later can only come from the current
    // one.
    std::filesystem::remove_all(folder);
    std::string caption;
    // The step writes to a local variable by reference. This works because the export below does
    // not return before the dialog has closed, so the variable outlives the step.
    driver_.Expect(kAllergyTemplate)
        .Then([&](HWND dialog) { caption = Caption(dialog); })
        .Click(1098)
        .Then([](HWND dialog) {
          // Posted work gets its turn until none is left, so that the preview exists when it is
          // looked up. The limit of 50 rounds keeps work that keeps posting itself from hanging
          // the test.
          for (int i = 0; i < 50 && window::ProcessPendingWork() > 0; ++i) {
          }
          const CViewPrint* view = Dialog(dialog)->print_flow().view();
          // A failed ASSERT leaves only this step and not the test, so the IDCANCEL click scripted
          // after it can still close the dialog.
          ASSERT_NE(view, nullptr);
          ASSERT_NE(view->preview(), nullptr);
          view->preview()->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_PRINT, 0);
          for (int i = 0; i < 50 && window::ProcessPendingWork() > 0; ++i) {
          }
        })
        .Click(IDCANCEL);
    const CFK client = nutrient_fixture::Client(2, c.number);
    EXPECT_EQ(SavenoShowAlFlags(parent_.m_hWnd, &client, nullptr), IDCANCEL);
    const std::string ending = c.caption_ends;
    // The start is kept within the caption: for a caption of 5 characters and an ending of 10 it
    // is 5 - 5 = 0. The comparison then fails with the caption printed, where a start past the end
    // would make substr throw.
    EXPECT_EQ(ending, caption.substr(caption.size() - std::min(caption.size(), ending.size()))) << caption;
    std::vector<std::string> pdfs;
    // The folder may be missing after remove_all if nothing was printed, and directory_iterator
    // throws on a missing folder. The check lets the comparison below report an empty list
    // instead.
    if (std::filesystem::exists(folder))
      for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".pdf") pdfs.push_back(entry.path().filename().string());
    // Comparing the whole list checks the name and also that exactly one PDF was written.
    EXPECT_EQ(std::vector<std::string>{c.named}, pdfs) << c.number;
    if (pdfs.size() == 1) quillar_test::KeepPage(folder + "/" + pdfs[0], std::string("prints/allergies_") + c.number);
  }
}

TEST_F(AllergyExports, TheDisplaysAllergyButtonOpensTheDialogAsItsPartner) {
  const CFK barley = Food("C100100");
  // The nutrient display opens first, and its button 1008 opens the allergy dialog from inside it.
  // Two modal runs are nested, so both scripts are queued before the single call that starts them.
  driver_.Expect(kNutDisplayTemplate).Then([](HWND dialog) { EXPECT_TRUE(Enabled(dialog, 1008)); }).Click(1008);
  driver_.Expect(kAllergyTemplate)
      .Then([](HWND dialog) {
        CKDAllergyDlg* allergy = Dialog(dialog);
        EXPECT_EQ(allergy->partner_link().partner_kind(), KD_PARTNER_NUTRIENT);
        ASSERT_NE(allergy->partner_link().partner(), nullptr);
        const CKDNutDlg* display = Display(allergy->partner_link().partner()->m_hWnd);
        ASSERT_NE(display, nullptr);
        // The link has to hold in both directions: the dialog knows the display as its partner,
        // and the display knows the dialog, each with the other's kind.
        EXPECT_EQ(display->partner_link().partner(), allergy) << "the dialog registered back";
        EXPECT_EQ(display->partner_link().partner_kind(), KD_PARTNER_ALLERGY);
        EXPECT_EQ(KTGetIniIntegerSimple(10031), 1);
      })
      .Screenshot(Artifact("allergy_partner.png"))
      .Click(IDCANCEL);
  KDNutrientDisplay(parent_.m_hWnd, &barley, 0, 1, 0, 0);
  EXPECT_TRUE(driver_.Unused().empty());
}

TEST_F(AllergyExports, TheExportsTraceTheirBeginAndEnd) {
  const char* path = std::getenv("QUILLAR_TRACE");
  // The trace can be read back only if it goes to a file, so the test skips itself when the
  // variable is unset or is "-".
  if (!path || std::strcmp(path, "-") == 0) GTEST_SKIP() << "runs as pelgra_trace_lines with the trace in a file";
  const auto read = [&] { return ReadTrace(path); };
  // The trace file may already hold lines from earlier calls. Its length now is where this call's
  // lines start, and only the part after it is searched.
  const std::size_t start = read().size();
  CAlFlags flags;
  driver_.Expect(kAllergyTemplate).Click(IDCANCEL);
  SavenoAlFlagsCEx(parent_.m_hWnd, "", &flags, nullptr, 0, 0, kOwnFoodMode, 0, 0, 0, 0, 0.0, -1);
  const std::string trace = read().substr(start);
  const auto begin = trace.find("SavenoAlFlagsCEx:begin"), end = trace.find("SavenoAlFlagsCEx:end");
  ASSERT_NE(begin, std::string::npos) << trace;
  ASSERT_NE(end, std::string::npos) << trace;
  EXPECT_LT(begin, end);
  EXPECT_NE(trace.find("SavenoAL.DLL"), std::string::npos);
}

TEST_F(AllergyExports, DruckPreviewsTheGridBesideTheDialogAtAScaleOfAtLeastOne) {
  // Row 40 is not among the 14 rows of the short layout. The click on 1424 comes before 1098 so
  // that both set rows are in the grid when it is previewed.
  CAlFlags flags = SetOf({2, 40});
  driver_.Expect(kAllergyTemplate)
      .Click(1424)
      .Click(1098)
      .Then([](HWND dialog) {
        for (int i = 0; i < 50 && window::ProcessPendingWork() > 0; ++i) {
        }
        CKDAllergyDlg* allergy = Dialog(dialog);
        const CViewPrint* view = allergy->print_flow().view();
        ASSERT_NE(view, nullptr);
        CPreviewView* preview = view->preview();
        ASSERT_NE(preview, nullptr);
        EXPECT_TRUE(allergy->preview_active());
        EXPECT_GE(allergy->print_scale(), 1.0);
        ::InvalidateRect(preview->m_hWnd, nullptr, TRUE);
        // The repaint asked for above has to be processed before the window is saved, or the image
        // could show an older state.
        for (int i = 0; i < 50 && window::ProcessPendingWork() > 0; ++i) {
        }
        gui::SaveWindowImage(preview->m_hWnd, Artifact("allergy_preview.png").c_str());
        preview->Close();
        // Pending work runs once more after Close, so that the dialog has taken note of the end of
        // the preview before its state is checked.
        for (int i = 0; i < 50 && window::ProcessPendingWork() > 0; ++i) {
        }
        EXPECT_FALSE(allergy->preview_active());
      })
      .Click(IDCANCEL);
  EXPECT_EQ(SavenoShowAlFlags(parent_.m_hWnd, nullptr, &flags), IDCANCEL);
}
}  // namespace
