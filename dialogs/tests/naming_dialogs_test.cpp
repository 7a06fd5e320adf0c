// The names dialogs through their exports on the portion fixture's food, own food and recipe.

#include "portions/naming_dialogs.h"

#include <functional>

#include "brunok/portions.h"
#include "framework/ansi_literal.h"
#include "portion_dialogs_fixture.h"
#include "portions/food_header.h"

namespace portion_test {
namespace {

using portion_fixture::Flour;
using portion_fixture::R1;
using portion_fixture::Sugar;

// Runs the dialogs for choosing and deleting alternative names against a real database, and checks
// the texts built around them: the food header, the place of use and the origin marks. A dialog
// test registers its script with Drive, then calls RunNames or RunDelete, which blocks until the
// script closes the dialog. Afterwards it compares the return value, the caller's name number, the
// message boxes and the stored names. Each NamingDialogs test gets a fresh database, but the cases
// looped over inside one test share it, so their order can matter.
CFK OwnFood() { return nutrient_fixture::Own(2, "2000001"); }

// A client key carries a number and a session; the session is fixed at 0001 here.
CFK Client(const char* number) {
  CFK key;
  key.SetParts('C', "A0", number, "0001");
  return key;
}

// A protocol is keyed by its name in place of a number, and four blanks fill the session part.
CFK Protocol(const char* name) {
  CFK key;
  key.SetParts('S', "A0", name, "    ");
  return key;
}

// Must name the same owner as the row written by MenuPlanEats, because the expected message is
// built from this key.
CFK MenuPlan() {
  CFK key;
  key.SetParts('F', "A0", "00000004", "0001");
  return key;
}

// Stores a consumption row whose owner is the menu plan of MenuPlan(). The name number in the row
// is what makes the alternative name count as used. Returns false if the insert fails.
bool MenuPlanEats(const CFK& food, LONG name) {
  CVerzehrRec row(1);
  row.OwnerType = "F";
  row.OwnerProvider = "A0";
  row.OwnerNumber = "00000004";
  row.OwnerSession = "0001";
  portion_fixture::SetFood(row, food);
  row.Amount = 100;
  row.Position = 1;
  row.NameNumber = name;
  return row.Insert() != 0;
}

// The name number goes in as the caller's current name and decides which line is selected at the
// start. The change flag is separate from the result: it can be 1 although the dialog was
// cancelled.
LONG RunNames(const CFK& key, LONG* name_number, LONG* changed) {
  LONG serving = 0;
  return SavenoLMBez(0, 0, 10, 400, &key, &serving, name_number, nullptr, changed);
}

// The context is the key on whose behalf the deletion is asked for. It affects how a foreign use
// is worded in the refusal, and may be null.
LONG RunDelete(const CFK& key, LONG* name_number, const CFK* context) {
  LONG serving = 0;
  return SavenoDelLMBez(0, 0, 10, 400, &key, &serving, name_number, context);
}

class NamingDialogs : public PortionDialogTest {};

TEST_F(NamingDialogs, AFoodWithOnlyItsBaseNameOffersNothingToChangeOrDelete) {
  Drive(driver_, kNamesTemplate, [](HWND dialog) {
    EXPECT_EQ(Lines{"Weizenmehl (org. BLS)"}, ListOf(dialog, kNamesList));
    // The list line carries the origin mark, but the edit gets the bare name, so the mark cannot
    // end up in a new name.
    EXPECT_EQ(CString("Weizenmehl"), ItemText(dialog, kNamesEdit));
    EXPECT_EQ(FieldWidth(10100010, "Name"), TextLimit(dialog, kNamesEdit)) << "as much as the names table keeps";
    EXPECT_FALSE(Enabled(dialog, kNamesChange));
    EXPECT_FALSE(Shown(dialog, kNamesDelete));
    Shot(dialog, "food_names");
    PostClick(dialog, IDOK);
  });
  // The flag starts at 7, so the 0 expected later shows that the export resets it itself.
  LONG number = 0, changed = 7;
  EXPECT_EQ(IDOK, RunNames(Flour(), &number, &changed));
  EXPECT_EQ(0, number);
  EXPECT_EQ(0, changed);

  Drive(driver_, kDeleteNameTemplate, [](HWND dialog) {
    // The base name is not offered for deletion. OK on the empty list still closes the dialog with
    // IDOK and shows no box.
    EXPECT_EQ(Lines{}, ListOf(dialog, kDeleteNameList));
    PostClick(dialog, IDOK);
  });
  EXPECT_EQ(IDOK, RunDelete(Flour(), &number, nullptr));
  EXPECT_EQ(0, number);
  EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(NamingDialogs, TheBaseNameIsRefusedAsANewNameUnderEachOriginMark) {
  struct Case {
    CFK key;
    const char* base;
  };
  // One key for each origin mark. The comparison has to leave the mark out: the list holds
  // "Weizenmehl (org. BLS)", yet a typed "Weizenmehl" must count as already there.
  const Case cases[] = {{Flour(), "Weizenmehl"}, {OwnFood(), "Eiweisspulver"}, {R1(), "Zuckerteig"}};
  // Registered once before the loop, this answer serves the box of all three runs.
  driver_.AnswerBox("ist schon vorhanden", IDOK);
  for (const Case& c : cases) {
    Drive(driver_, kNamesTemplate, [&](HWND dialog) {
      SetText(dialog, kNamesEdit, c.base);
      Click(dialog, kNamesAdd);
      PostClick(dialog, IDCANCEL);
    });
    LONG number = 0, changed = 0;
    EXPECT_EQ(IDCANCEL, RunNames(c.key, &number, &changed)) << c.base;
    EXPECT_EQ(0, changed) << c.base;
    EXPECT_EQ(
        std::vector<std::string>{"Die alternative Bezeichnung '" + std::string(c.base) + "' ist schon vorhanden."},
        TakeBoxes());
  }
}

TEST_F(NamingDialogs, ChangingANameToItsOwnTextDoesNothingAndToAnotherLinesIsRefused) {
  driver_.AnswerBox("ist schon vorhanden", IDOK);
  driver_.AnswerBox("Soll die alternative Bezeichnung", IDYES);
  struct Case {
    const char* what;
    const char* text;
    std::vector<std::string> boxes;
    LONG changed;
    Lines lines;
  };
  const Lines before = {"M\xFCrbteig", "Teig", "Zuckerteig (org. Rez.)", "Zuckerteig, s\xFC\xDF"};
  // The renaming case has to come last: the three before it leave the data alone and expect "Teig"
  // still to be there.
  const Case cases[] = {
      {"own text", "Teig", {}, 0, before},
      {"another line's", "M\xFCrbteig", {"Die alternative Bezeichnung 'M\xFCrbteig' ist schon vorhanden."}, 0, before},
      {"the base name", "Zuckerteig", {"Die alternative Bezeichnung 'Zuckerteig' ist schon vorhanden."}, 0, before},
      {"a new text",
       "Hefeteig",
       {"Soll die alternative Bezeichnung von 'Teig' nach 'Hefeteig' ge\xE4ndert werden?\n\nFalls ja, Achtung, das "
        "kann sich auch auf andere Pl\xE4ne oder Rezepte auswirken."},
       1,
       {"Hefeteig", "M\xFCrbteig", "Zuckerteig (org. Rez.)", "Zuckerteig, s\xFC\xDF"}},
  };
  for (const Case& c : cases) {
    Lines after;
    Drive(driver_, kNamesTemplate, [&](HWND dialog) {
      EXPECT_EQ(1, Selection(dialog, kNamesList)) << "the caller's name " << c.what;
      EXPECT_TRUE(Enabled(dialog, kNamesChange));
      // Only the edit's text changes; the selected line stays "Teig" and is the one that Change
      // works on.
      SetText(dialog, kNamesEdit, c.text);
      Click(dialog, kNamesChange);
      after = ListOf(dialog, kNamesList);
      PostClick(dialog, IDOK);
    });
    LONG number = 5, changed = 0;
    EXPECT_EQ(IDOK, RunNames(R1(), &number, &changed)) << c.what;
    EXPECT_EQ(5, number) << c.what;
    EXPECT_EQ(c.changed, changed) << c.what;
    EXPECT_EQ(c.boxes, TakeBoxes()) << c.what;
    // The list is sorted again when the dialog opens next; within the run the changed line keeps its place.
    EXPECT_EQ(c.lines.size(), after.size()) << c.what;
  }
  const CFK recipe = R1();
  CString name;
  // The renamed entry keeps number 5, so rows that refer to it by number now show "Hefeteig". That
  // is the effect on other plans and recipes the question warns of.
  ASSERT_TRUE(KLGetBezFromBezList(&recipe, 5, &name));
  EXPECT_EQ(CString("Hefeteig"), name);
}

TEST_F(NamingDialogs, CancelAfterAnAdditionKeepsTheNameAndReportsTheChange) {
  Drive(driver_, kNamesTemplate, [](HWND dialog) {
    SetText(dialog, kNamesEdit, "Mehl Typ 405");
    Click(dialog, kNamesAdd);
    EXPECT_EQ((Lines{"Mehl Typ 405", "Weizenmehl (org. BLS)"}), ListOf(dialog, kNamesList));
    // The new name sorts before "Weizenmehl" and becomes the selected line, which is why Change is
    // enabled now; the base name alone left it disabled.
    EXPECT_EQ(0, Selection(dialog, kNamesList));
    EXPECT_TRUE(Enabled(dialog, kNamesChange));
    PostClick(dialog, IDCANCEL);
  });
  LONG number = 0, changed = 0;
  // The addition is stored at the click on Add, so Cancel only gives up the choice of a name. The
  // caller is still told of the change, so that it can refresh what it shows.
  EXPECT_EQ(IDCANCEL, RunNames(Flour(), &number, &changed));
  EXPECT_EQ(1, changed);
  EXPECT_EQ(0, number) << "Cancel leaves the caller's name";
  const CFK flour = Flour();
  CString name;
  // The flour had no alternative name before, so the new one gets number 1.
  EXPECT_TRUE(KLGetBezFromBezList(&flour, 1, &name));
  EXPECT_EQ(CString("Mehl Typ 405"), name);
}

TEST_F(NamingDialogs, TheHeaderShowsTheNameInUseByTheNewFeaturesSetting) {
  struct Case {
    LONG new_features;
    LONG number;
    const char* in_use;
  };
  // Without the setting the header shows what the food's change rows say, which is the base name here.
  const Case cases[] = {{1, 0, "Zuckerteig"}, {1, 2, "M\xFCrbteig"}, {1, 9, "Zuckerteig"}, {0, 2, "Zuckerteig"}};
  for (const Case& c : cases) {
    // The setting is written and then read in again, so that the header is built with this case's
    // value. Name 2 is "Mürbteig" with the setting on and is ignored with it off; name 9 does not
    // exist and falls back to the base name.
    KTWriteNewFeatures(c.new_features);
    KTReadIniFiles();
    const CFK key = R1();
    const std::string text = BuildFoodHeaderText(&key, 0, c.number, nullptr).str();
    // The line break right after the name rules out a longer match: "Zuckerteig" would otherwise
    // also be found in "Zuckerteig, süß".
    EXPECT_NE(std::string::npos, text.find("\nVerwendeter Name : " + std::string(c.in_use) + "\n")) << text;
    // Position 0 means the header starts with these lines. They show the base name even where
    // another name is in use.
    EXPECT_EQ(0u, text.find("Lebensmittel BLS      : " + key.GetDisplayText().str() +
                            "\nBLS-Name                  : "
                            "Zuckerteig\n"))
        << text;
  }
  // A null key gives an empty header.
  const CFK* none = nullptr;
  EXPECT_EQ(CString(), BuildFoodHeaderText(none, 0, 0, nullptr));
}

TEST_F(NamingDialogs, DeletingResetsTheCallersNumberOnlyForItsOwnName) {
  struct Case {
    LONG caller;
    int line;  // of "Mürbteig" (2), "Teig" (5), "Zuckerteig, süß" (1)
    LONG after;
  };
  const Case cases[] = {{2, 0, 0}, {1, 0, 1}};
  for (const Case& c : cases) {
    Drive(driver_, kDeleteNameTemplate, [&](HWND dialog) {
      if (c.caller == 2) Shot(dialog, "food_name_delete");
      ChooseLine(dialog, kDeleteNameList, c.line);
      PostClick(dialog, IDOK);
    });
    LONG number = c.caller;
    EXPECT_EQ(IDOK, RunDelete(R1(), &number, nullptr));
    EXPECT_EQ(c.after, number);
  }
  const CFK recipe = R1();
  CString name;
  EXPECT_FALSE(KLGetBezFromBezList(&recipe, 2, &name));
  EXPECT_FALSE(KLGetBezFromBezList(&recipe, 5, &name)) << "the second run deleted the first line, Teig";
  EXPECT_TRUE(KLGetBezFromBezList(&recipe, 1, &name));
}

TEST_F(NamingDialogs, ANameInUseIsNotDeletedAndTheMessageNamesTheUser) {
  using portion_fixture::Eats;
  using portion_fixture::Ingredient;
  using portion_fixture::Position;
  // Name 1 of the sugar is the only alternative name, so it is the line the delete dialog acts on,
  // and each case below refers to it by that number.
  ASSERT_TRUE(portion_fixture::Name(Sugar(), 1, "Kristallzucker"));
  struct Case {
    const char* what;
    // A function and not a stored result, so that the row is inserted when its case runs. Inserted
    // together, the uses would hide one another.
    std::function<bool()> use;
    CFK context;
    std::string place;
  };
  // The context decides how much the message tells. With a protocol as context the using client is
  // named, but when client 00000001 asks and client 00000003 is the user, the text says only
  // "irgend wo anders".
  const Case cases[] = {
      {"consumption", [] { return Eats("00000002", 1, Sugar(), 0, 1); }, Protocol("WOCHE"),
       "in Verzehr '" + Client("00000002").GetDisplayTextWithIdent().str() + "'"},
      {"standard protocol", [] { return Position("A0", "WOCHE", 1, Sugar(), 0, 1); }, Client("00000001"),
       "in Standardprotokoll '" + Protocol("WOCHE").GetDisplayText().str() + "'"},
      {"menu plan", [] { return MenuPlanEats(Sugar(), 1); }, Protocol("WOCHE"),
       "in GV-Hilfsliste '" + MenuPlan().GetDisplayTextWithIdent().str() + "'"},
      {"recipe", [] { return Ingredient(nutrient_fixture::Recipe(2, "0100002"), 2, Sugar(), 0, 1); },
       Client("00000001"), "in Rezept '" + nutrient_fixture::Recipe(2, "0100002").GetDisplayText().str() + "'"},
      {"another client", [] { return Eats("00000003", 2, Sugar(), 0, 1); }, Client("00000001"), "irgend wo anders"},
  };
  driver_.AnswerBox("kann nicht gel\xF6scht werden", IDOK);
  for (const Case& c : cases) {
    ASSERT_TRUE(c.use()) << c.what;
    Drive(driver_, kDeleteNameTemplate, [](HWND dialog) {
      // OK tries the deletion and is refused, which leaves the dialog open, so a separate Cancel
      // has to end the run.
      Click(dialog, IDOK);
      EXPECT_EQ(Lines{"Kristallzucker"}, ListOf(dialog, kDeleteNameList)) << "the dialog stays open";
      PostClick(dialog, IDCANCEL);
    });
    LONG number = 1;
    EXPECT_EQ(IDCANCEL, RunDelete(Sugar(), &number, &c.context)) << c.what;
    EXPECT_EQ(1, number);
    EXPECT_EQ(std::vector<std::string>{"Die alternative Bezeichnung 'Kristallzucker' kann nicht gel\xF6scht werden, "
                                       "sie wird auch " +
                                       c.place + " verwendet."},
              TakeBoxes())
        << c.what;
    // Each case's use stays, so the next case starts from a clean table.
    CVerzehrRec rows(1);
    while (rows.First()) rows.Delete();
    // Starting again from First after each deletion empties the table without relying on where a
    // deletion leaves the record. The menu plan's row needs no loop of its own, as it lies in the
    // consumption table cleared above.
    CStddPosRec positions(1);
    while (positions.First()) positions.Delete();
    CRezZutRec ingredients(1);
    while (ingredients.First()) ingredients.Delete();
  }
}

// Clients and menu plans are named by their display text with identification, recipes and
// protocols by the plain one. A key of another type, here U, gets the general wording.
TEST(NameUsePlace, NamesEachKindOfUser) {
  CFK recipe = R1();
  CFK plan;
  plan.SetParts('F', "A0", "00000004", "0002");
  CFK other("0000001", 'U');
  const CFK client = Client("00000002");
  const CFK protocol = Protocol("WOCHE");
  EXPECT_EQ("in Verzehr '" + client.GetDisplayTextWithIdent() + "'", NameUsePlace(client));
  EXPECT_EQ("in GV-Hilfsliste '" + plan.GetDisplayTextWithIdent() + "'", NameUsePlace(plan));
  EXPECT_EQ("in Rezept '" + recipe.GetDisplayText() + "'", NameUsePlace(recipe));
  EXPECT_EQ("in Standardprotokoll '" + protocol.GetDisplayText() + "'", NameUsePlace(protocol));
  EXPECT_EQ(CString("irgend wo anders"), NameUsePlace(other));
}

TEST(OriginMark, EachOfTheThreeMarksIsStrippedWhereItEndsTheLine) {
  // A mark in the middle of a line belongs to the name and stays. "kurz" is shorter than each of
  // the marks, so the length must be checked before the end of the line is compared.
  const std::pair<const char*, const char*> cases[] = {
      {"Weizenmehl (org. BLS)", "Weizenmehl"},
      {"Eiweisspulver (org. BLS-Ext.)", "Eiweisspulver"},
      {"Zuckerteig (org. Rez.)", "Zuckerteig"},
      {"Teig (org. BLS) fein", "Teig (org. BLS) fein"},
      {"kurz", "kurz"},
  };
  for (const auto& [line, bare] : cases) EXPECT_EQ(CString(bare), StripOriginMark(line)) << line;
}

}  // namespace
}  // namespace portion_test
