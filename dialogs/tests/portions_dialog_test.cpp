// The portion dialog through its export on the portion fixture, and the input check of its fields.

#include "portions/portions_dialog.h"

#include <filesystem>

#include "brunok/portions.h"
#include "framework/host_path.h"
#include "portion_dialogs_fixture.h"
#include "portions/food_header.h"

namespace portion_test {
namespace {

using portion_fixture::Flour;
using portion_fixture::Water;

// What one call of the export leaves behind: its return value, the serving number after the call
// and the entry handed in for the chosen portion. The Cancel tests need the last two to see that a
// call without a result left them as they were.
struct PortionRun {
  LONG result = 0;
  LONG serving = 0;
  KUPortionEntry out;
};

// Opens the dialog, so the script for it must already be queued with Drive. The call returns once
// that script's button has ended the dialog.
PortionRun RunPortions(const CFK& key, LONG serving) {
  PortionRun run;
  run.serving = serving;
  LONG name = 0;
  // A marker: tests that end with Cancel look for "vorher" to see that the export left the entry
  // untouched.
  run.out.m_singular = "vorher";
  run.result = SavenoPortions(0, 1, 600, 300, &key, &run.serving, &name, &run.out);
  return run;
}

// The serving's designation and size as the database has them.
std::string ServingOf(const CFK& key, LONG serving) {
  // Follows the serving number to its unit and grams, then the unit to its names, giving for
  // example "Scheibe/Scheiben 12,5". The result thus covers the serving row and the designation it
  // points to.
  LONG unit = 0;
  const double grams = KLGetHelpingFromServingList(&key, serving, &unit);
  CString singular, plural;
  KLGetKUPortion(unit, &singular, &plural);
  return singular.str() + "/" + plural.str() + " " + FormatAmountText(grams).str();
}

class PortionsDialog : public PortionDialogTest {};

TEST_F(PortionsDialog, WithoutDesignationsTheFieldsShowThePlaceholdersAndNothingIsStored) {
  {
    // Deleting the first record until First finds none empties the table. The inner block ends the
    // record object's life before the dialog opens.
    CBlsKuRec units(1);
    while (units.First()) units.Delete();
  }
  Drive(driver_, kPortionsTemplate, [](HWND dialog) {
    // The names take as much as the kitchen unit table keeps.
    EXPECT_EQ(FieldWidth(10100006, "Singular"), TextLimit(dialog, kSingularEdit));
    EXPECT_EQ(FieldWidth(10100006, "Plural"), TextLimit(dialog, kPluralEdit));
    EXPECT_EQ(CString("Portion"), ItemText(dialog, kSingularEdit)) << "German, not the developers' Single";
    EXPECT_EQ(CString("Portionen"), ItemText(dialog, kPluralEdit));
    EXPECT_EQ(Lines{}, ListOf(dialog, kDesignationList));
    Click(dialog, kPortionsNext);
    // A size is entered so that the missing designation is the one thing left for OK to fail on.
    SetText(dialog, kSizeEdit, "30");
    PostClick(dialog, IDOK);
  });
  const PortionRun run = RunPortions(Water(), 4);
  EXPECT_EQ(IDCANCEL, run.result) << "no designation was chosen, so no serving was stored";
  EXPECT_EQ(4, run.serving);
}

TEST_F(PortionsDialog, AnExistingSingularAddsNothingAndAnEmptyPluralBecomesTheSingular) {
  // The box is recognised by a piece of its text and has to be answered before the dialog runs.
  // The full question is compared further down.
  driver_.AnswerBox("dazunehmen", IDYES);
  // Filled inside the script and compared after the run, because the list box is gone once the
  // dialog has closed.
  Lines designations;
  Drive(driver_, kPortionsTemplate, [&](HWND dialog) {
    EXPECT_EQ(CString("Scheibe"), ItemText(dialog, kSingularEdit)) << "the current serving's designation";
    EXPECT_EQ(CString("Scheiben"), ItemText(dialog, kPluralEdit));
    Shot(dialog, "portions_designation");
    Click(dialog, kNewDesignation);
    EXPECT_FALSE(Enabled(dialog, kChangeDesignation));
    SetText(dialog, kSingularEdit, "Tasse");
    Click(dialog, kAddDesignation);
    EXPECT_EQ(6u, ListOf(dialog, kDesignationList).size()) << "Tasse exists: nothing added";
    Click(dialog, kNewDesignation);
    SetText(dialog, kSingularEdit, "Prise");
    Click(dialog, kAddDesignation);
    // The script never typed this plural: adding the designation filled it from the singular.
    EXPECT_EQ(CString("Prise"), ItemText(dialog, kPluralEdit));
    designations = ListOf(dialog, kDesignationList);
    PostClick(dialog, IDCANCEL);
  });
  const PortionRun run = RunPortions(Flour(), 1);
  EXPECT_EQ(IDCANCEL, run.result);
  EXPECT_EQ(1, run.serving) << "Cancel keeps the caller's serving";
  EXPECT_EQ(CString("vorher"), run.out.m_singular);
  // Seven names against the six counted after Tasse, and Prise stands in alphabetical place, not
  // at the end. The literals are split after each hex escape because a following f or c is a hex
  // digit and would be read as part of the escape.
  EXPECT_EQ((Lines{"Becher", "Glas",
                   "L\xF6"
                   "ffel",
                   "Prise", "Scheibe",
                   "St\xFC"
                   "ck",
                   "Tasse"}),
            designations);
  // Exactly one box: the attempt to add the existing Tasse asked nothing.
  EXPECT_EQ(std::vector<std::string>{"Wollen Sie die neue Portionsbezeichnung 'Prise' dazunehmen?"}, TakeBoxes());
  EXPECT_EQ(1, KLKUPortionTest(0, "Prise")) << "Cancel keeps the new designation";
  CPointerArray units;
  KLGetAllPortion(&units);
  CString plural;
  // The plural is copied into a local here, since the entries must not be used after
  // KLRemoveAllPortion.
  for (int i = 0; i < units.GetCount(); ++i)
    if (static_cast<KUPortionEntry*>(units.GetAt(i))->m_singular == "Prise")
      plural = static_cast<KUPortionEntry*>(units.GetAt(i))->m_plural;
  KLRemoveAllPortion(&units);
  EXPECT_EQ(CString("Prise"), plural) << "the empty plural was stored as the singular";
}

// A click into the empty plural of a new designation gives it the singular before the click's own caret
// lands, so that the keys after the click find the text there: Ctrl+A selects it whole and typing replaces
// it; typed at the caret, an "e" makes the plural of the singular.
TEST_F(PortionsDialog, AClickIntoTheEmptyPluralGivesItTheSingularBeforeTheKeys) {
  struct Case {
    const char* what;
    bool select_all;
    const char* typed;
    const char* plural;
  };
  const Case cases[] = {
      {"Ctrl+A, then the plural", true,
       "St\xFC"
       "cke",
       "St\xFC"
       "cke"},
      {"the end typed", false, "e",
       "St\xFC"
       "cke"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Drive(driver_, kPortionsTemplate, [&](HWND dialog) {
      Click(dialog, kNewDesignation);
      SetText(dialog, kSingularEdit,
              "St\xFC"
              "ck");
      // The script works on the edit's own window from here on, as the click and the keys are
      // messages to that window and not to the dialog.
      const HWND plural = ::GetDlgItem(dialog, kPluralEdit);
      // A client rectangle starts at 0,0, so right and bottom are its width and height; the click
      // lands four pixels inside the right edge at half height.
      RECT field{};
      ::GetClientRect(plural, &field);
      // Right of the text, where a counsellor clicks into a short field.
      const LPARAM point = MAKELPARAM(field.right - 4, field.bottom / 2);
      ::SendMessage(plural, WM_LBUTTONDOWN, MK_LBUTTON, point);
      ::SendMessage(plural, WM_LBUTTONUP, 0, point);
      // WM_CHAR sent straight to a window arrives without the focus too, so only this check shows
      // that the click moved it.
      EXPECT_EQ(plural, ::GetFocus());
      EXPECT_EQ(CString("St\xFC"
                        "ck"),
                ItemText(dialog, kPluralEdit));
      // 0x01 is the character Ctrl+A produces. Without the selection the whole word would be added
      // at the caret and give "StückStücke".
      if (c.select_all) ::SendMessage(plural, WM_CHAR, 0x01, 0);
      // The cast keeps 0xFC positive; where char is signed, ü would otherwise reach WPARAM as a
      // negative number.
      for (const char* t = c.typed; *t; ++t) ::SendMessage(plural, WM_CHAR, static_cast<unsigned char>(*t), 0);
      EXPECT_EQ(CString(c.plural), ItemText(dialog, kPluralEdit));
      PostClick(dialog, IDCANCEL);
    });
    RunPortions(Flour(), 1);
  }
}

TEST_F(PortionsDialog, FinishingStoresTheCombinationByItsSingularAndSize) {
  struct Case {
    const char* what;
    LONG serving;
    const char* size;  // typed into the size field; null keeps what the dialog shows
    int size_line;     // chosen on the second page, -1 none
    std::string stored;
  };
  const Case cases[] = {
      {"a typed size", 1, "12,5", -1, "Scheibe/Scheiben 12,5"},
      {"the shown size", 2, nullptr, -1, "Tasse/Tassen 25,0"},
      // The first run added 12,5 g to the sizes 25 and 50 g.
      {"an empty size takes the selected line", 1, "", 2, "Scheibe/Scheiben 50,0"},
      {"an empty size without a line takes the original size", 1, "", -2, "Scheibe/Scheiben 100,0"},
  };
  for (const Case& c : cases) {
    Drive(driver_, kPortionsTemplate, [&](HWND dialog) {
      Click(dialog, kPortionsNext);
      EXPECT_TRUE(Shown(dialog, IDOK)) << c.what;
      EXPECT_FALSE(Shown(dialog, kPortionsNext)) << c.what;
      if (c.size_line >= 0) ChooseLine(dialog, kSizeList, c.size_line);
      // LB_SETCURSEL with -1 removes the selection. A size_line of -1 differs: it leaves the
      // selection the dialog made itself.
      if (c.size_line == -2) ::SendMessage(Item(dialog, kSizeList), LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
      // Set after the line is chosen, so that an empty text is what OK finds even if choosing a
      // line writes into the field. A null size skips this step, while "" empties the field.
      if (c.size) SetText(dialog, kSizeEdit, c.size);
      if (c.serving == 1 && c.size && *c.size == '1') Shot(dialog, "portions_size");
      PostClick(dialog, IDOK);
    });
    const PortionRun run = RunPortions(Flour(), c.serving);
    EXPECT_EQ(IDOK, run.result) << c.what;
    // Read back through the number the export returned, which shows both that the serving was
    // stored and that the caller got the right one.
    EXPECT_EQ(c.stored, ServingOf(Flour(), run.serving)) << c.what;
    EXPECT_EQ(1, run.out.m_portion) << c.what;
    EXPECT_EQ(Flour(), run.out.m_key) << c.what;
  }
}

TEST_F(PortionsDialog, AServingThatCannotBeStoredLeavesTheCallersServingAndEndsWithCancel) {
  // Without the serving table nothing can be stored.
  RemoveTableFile(kServingTable);
  Drive(driver_, kPortionsTemplate, [](HWND dialog) {
    Click(dialog, kPortionsNext);
    SetText(dialog, kSizeEdit, "30");
    // The script clicks OK, so the IDCANCEL below is the dialog's answer to the failed store and
    // not a button chosen here.
    PostClick(dialog, IDOK);
  });
  const PortionRun run = RunPortions(Flour(), 3);
  EXPECT_EQ(IDCANCEL, run.result);
  EXPECT_EQ(3, run.serving);
  EXPECT_EQ(CString("vorher"), run.out.m_singular);
}

TEST_F(PortionsDialog, TheFieldsKeepToTheirFormatsAsTheUserTypes) {
  struct Case {
    const char* what;
    int field;
    const char* typed;  // typed key by key; a text with a control character is pasted whole
    const char* kept;
  };
  const Case cases[] = {
      {"underscore", kSingularEdit, "Sch_eibe", "Scheibe"},
      {"control character", kPluralEdit,
       "Sch\x02"
       "eiben",
       "Scheiben"},
      {"20 characters", kSingularEdit, "12345678901234567890", "12345678901234567890"},
      {"a 21st is refused", kPluralEdit, "123456789012345678901", "12345678901234567890"},
      {"4 integer digits", kSizeEdit, "1234", "1234"},
      {"a 5th is refused", kSizeEdit, "12345", "1234"},
      {"one decimal", kSizeEdit, "12,5", "12,5"},
      {"a second decimal is refused", kSizeEdit, "12,55", "12,5"},
  };
  Drive(driver_, kPortionsTemplate, [&](HWND dialog) {
    for (const Case& c : cases) {
      // The size field is on the second page. The first size case moves there, and Next is hidden
      // afterwards, so later ones do not click it again. Cases for the name fields must therefore
      // stand before the size cases.
      if (c.field == kSizeEdit && Shown(dialog, kPortionsNext)) Click(dialog, kPortionsNext);
      // All cases share one dialog; text left from the case before would count towards the length
      // limits.
      SetText(dialog, c.field, "");
      if (std::string(c.typed).find('\x02') != std::string::npos)
        SetText(dialog, c.field, c.typed);
      else
        Type(Item(dialog, c.field), c.typed);
      EXPECT_EQ(CString(c.kept), ItemText(dialog, c.field)) << c.what;
    }
    PostClick(dialog, IDCANCEL);
  });
  EXPECT_EQ(IDCANCEL, RunPortions(Flour(), 1).result);
}

}  // namespace
}  // namespace portion_test
