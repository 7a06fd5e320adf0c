// A client as a counsellor keeps one: made in the management form, filled in the client data form, and
// found again with every value after the program has ended and started anew.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "client_steps.h"
#include "control_names.h"
#include "driver.h"

namespace {

using namespace e2e;

class Clients : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string missing = MissingTools(); !missing.empty()) GTEST_SKIP() << "not installed: " << missing;
  }
};

// Whole years from 15 March 1980 to today.
int AgeToday() {
  const std::time_t now = std::time(nullptr);
  std::tm today{};
  localtime_r(&now, &today);
  const int month = today.tm_mon + 1;
  return today.tm_year + 1900 - 1980 - (month > 3 || (month == 3 && today.tm_mday >= 15) ? 0 : 1);
}

TEST_F(Clients, ANewClientKeepsEveryValueAcrossAnEndAndANewStart) {
  XServer x;
  const fs::path root = TestRoot("data");
  {
    Quillar quillar(x, root);
    const Listing open = NewClientInItsDataForm(quillar);
    const Window& form = *DataForm(open);
    auto type_into = [&](int id, const std::string& text) {
      x.Click(open.Control(form, id)->rect);
      x.Type(text);
    };
    type_into(IDC_CD_NAME, "Muster");
    type_into(IDC_CD_FIRST_NAME, "Erika");
    x.Click(open.Control(form, IDC_CD_MALE)->rect);  // männlich
    const Rect birthday = open.Control(form, IDC_CD_BIRTHDAY)->rect;
    x.Click(birthday.left + 8, birthday.CenterY());  // the day part
    x.Type("15031980");
    type_into(IDC_CD_HEIGHT, "1,75");
    type_into(IDC_CD_WEIGHT, "70");
    x.Click(open.Control(form, IDC_CD_STREET)->rect);  // leaving the weight writes it
    const Listing filled = quillar.WaitFor(
        [](const Listing& l) {
          return DataForm(l) && l.Control(*DataForm(l), IDC_CD_BMI)->text.find("22,9") != std::string::npos;
        },
        "the body-mass index of 1,75 m and 70 kg");
    x.Screenshot(ShotName("filled"));
    EXPECT_EQ("Herr", FieldText(filled, IDC_CD_SALUTATION)) << "männlich changes the salutation";
    EXPECT_EQ("15.03.1980", FieldText(filled, IDC_CD_BIRTHDAY));
    quillar.ClickControl("Menü", IDC_MENU_EXIT);
    EXPECT_EQ(0, quillar.WaitForExit());
  }
  Quillar again(x, root);
  again.OpenMenu();
  const Listing shown = OpenDataForm(again);
  x.Screenshot(ShotName("again"));
  EXPECT_EQ("Muster", FieldText(shown, IDC_CD_NAME));
  EXPECT_EQ("Erika", FieldText(shown, IDC_CD_FIRST_NAME));
  EXPECT_EQ("Herr", FieldText(shown, IDC_CD_SALUTATION));
  EXPECT_EQ("15.03.1980", FieldText(shown, IDC_CD_BIRTHDAY));
  EXPECT_EQ(std::to_string(AgeToday()), FieldText(shown, IDC_CD_AGE));
  EXPECT_EQ("1,75", FieldText(shown, IDC_CD_HEIGHT));
  EXPECT_EQ("70", FieldText(shown, IDC_CD_WEIGHT));
  EXPECT_NE(std::string::npos, FieldText(shown, IDC_CD_BMI).find("22,9 kg/qm"));
}

// A name longer than the table keeps, entered into the new client's name field by `enter`, stops at the
// field's 80 characters; after an end and a new start exactly those are there: nothing was cut without a
// word behind the field.
void ExpectTheNameStopsAtItsWidthAndIsKeptWhole(const XServer& x, const std::string& name,
                                                const std::function<void(const Rect& field)>& enter) {
  const fs::path root = TestRoot("data");
  const std::string kept = name.substr(0, 80);
  {
    Quillar quillar(x, root);
    const Listing open = NewClientInItsDataForm(quillar);
    const Window& form = *DataForm(open);
    enter(open.Control(form, IDC_CD_NAME)->rect);
    x.Click(open.Control(form, IDC_CD_FIRST_NAME)->rect);
    const Listing filled = quillar.WaitFor(
        [&](const Listing& l) { return DataForm(l) && FieldText(l, IDC_CD_NAME).size() >= kept.size(); },
        "the long name");
    x.Screenshot(ShotName("long_name"));
    EXPECT_EQ(kept, FieldText(filled, IDC_CD_NAME));
    quillar.ClickControl("Men\xC3\xBC", IDC_MENU_EXIT);
    EXPECT_EQ(0, quillar.WaitForExit());
  }
  Quillar again(x, root);
  again.OpenMenu();
  EXPECT_EQ(kept, FieldText(OpenDataForm(again), IDC_CD_NAME));
}

std::string Repeated(const std::string& word, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += word;
  return text;
}

TEST_F(Clients, ALongNameStopsAtItsFieldsWidthAndIsKeptWhole) {
  XServer x;
  const std::string name = Repeated("Langername", 9);
  ExpectTheNameStopsAtItsWidthAndIsKeptWhole(x, name, [&](const Rect& field) {
    x.Click(field);
    x.Type(name);
  });
}

// 5,000 characters pasted from the desktop's clipboard with Strg+V fill the name field to its width alone.
TEST_F(Clients, AFiveThousandCharacterNamePastedStopsAtItsFieldsWidthAndIsKeptWhole) {
  XServer x;
  const std::string name = Repeated("Eingefuegt", 500);
  ASSERT_EQ(5000u, name.size());
  ExpectTheNameStopsAtItsWidthAndIsKeptWhole(x, name, [&](const Rect& field) {
    x.PutOnClipboard(name);
    x.Click(field);
    x.Key("ctrl+v");
  });
}

// The birthday from the drop-down calendar: its button shows the month below the field, the keys move a
// week on and a day back, Return takes the day into the field.
TEST_F(Clients, TheBirthdayIsChosenInTheDropDownCalendar) {
  XServer x;
  Quillar quillar(x, TestRoot("data"));
  const Listing open = NewClientInItsDataForm(quillar);
  const Window& form = *DataForm(open);
  const Rect birthday = open.Control(form, IDC_CD_BIRTHDAY)->rect;
  x.Click(birthday.left + 8, birthday.CenterY());
  x.Type("15031980");
  x.Click(birthday.right - 6, birthday.CenterY());
  const auto calendar = [](const Listing& l) {
    for (const Window& w : l.Windows())
      if (w.depth == 0 && w.visible && w.type == "QuillarDropCalendar") return &w;
    return static_cast<const Window*>(nullptr);
  };
  const Listing dropped = quillar.WaitFor([&](const Listing& l) { return calendar(l) != nullptr; }, "the calendar");
  EXPECT_EQ(birthday.bottom, calendar(dropped)->rect.top);
  x.Screenshot(ShotName("calendar"));
  x.Key("Down");
  x.Key("Left");
  x.Key("Return");
  const Listing chosen = quillar.WaitFor(
      [&](const Listing& l) { return calendar(l) == nullptr && FieldText(l, IDC_CD_BIRTHDAY) == "21.03.1980"; },
      "the chosen birthday");
  EXPECT_EQ("21.03.1980", FieldText(chosen, IDC_CD_BIRTHDAY));
}

std::string StatusText(const Listing& listing) {
  for (const Window& w : listing.Windows())
    if (w.type == "CStatusBar") return w.text;
  return "";
}

void ChooseSection(const XServer&, Quillar& quillar, int tab) { quillar.ClickMenuTab(tab); }

// A full backup of one data root, through the save dialog and its questions, restored into another root
// through the restore dialog and its folder dialog: the client is there again.
TEST_F(Clients, AFullBackupRestoredIntoAnotherRootBringsTheClientAlong) {
  XServer x;
  const fs::path first = TestRoot("first");
  const fs::path second = TestRoot("second");
  {
    Quillar quillar(x, first);
    const Listing open = NewClientInItsDataForm(quillar);
    x.Click(open.Control(*DataForm(open), IDC_CD_NAME)->rect);
    x.Type("Muster");
    x.Click(open.Control(*DataForm(open), IDC_CD_FIRST_NAME)->rect);
    ChooseSection(x, quillar, IDC_MENU_TAB_3_CAPTION);
    quillar.ClickControl("Menü", IDC_MENU_BACKUP);
    x.WaitForNamed("Speichern unter");
    x.Screenshot(ShotName("save-dialog"));
    x.Key("Return");
    x.WaitForNamed("Frage");  // the pictures too?
    x.Key("Return");
    x.WaitForNamed("Information");
    x.Screenshot(ShotName("saved"));
    x.Key("Return");
    x.WaitUntilGone("Information");
    quillar.ClickControl("Menü", IDC_MENU_EXIT);
    EXPECT_EQ(0, quillar.WaitForExit());
  }
  std::vector<fs::path> backups;
  for (const auto& entry : fs::directory_iterator(first / "data" / "SICHERUNG")) backups.push_back(entry.path());
  ASSERT_EQ(1u, backups.size());

  Quillar quillar(x, second);
  quillar.OpenMenu();
  ChooseSection(x, quillar, IDC_MENU_TAB_3_CAPTION);
  quillar.ClickControl("Menü", IDC_MENU_RESTORE);
  quillar.WaitForWindow("Datenimport, Rücksicherung");
  quillar.ClickControl("Datenimport, Rücksicherung", 3);  // Ordner wechseln
  x.WaitForNamed("Ordner wechseln");
  x.Screenshot(ShotName("folder-dialog"));
  x.Type(backups.front().parent_path().string());
  x.Key("Return");
  x.WaitUntilGone("Ordner wechseln");
  x.Screenshot(ShotName("restore-dialog"));
  quillar.ClickControl("Datenimport, Rücksicherung", IDOK);
  quillar.WaitFor([](const Listing& l) { return StatusText(l) == "Rücksicherung erfolgreich beendet"; },
                  "the end of the restore");
  ChooseSection(x, quillar, IDC_MENU_TAB_0_CAPTION);
  quillar.ClickControl("Menü", IDC_MENU_CLIENTS);
  quillar.WaitForWindow("Klientenverwaltung");
  const Listing restored = OpenDataForm(quillar);
  x.Screenshot(ShotName("restored"));
  EXPECT_EQ("Muster", FieldText(restored, IDC_CD_NAME));
}

// The diet form: IDC_CD_DIET describes the client's group. The first group of the demonstration modules takes
// everybody from one year: for a man of 35 its men's section, which the composition (F2) offers and OK
// stores in the session, and the form shows again after a new start.
TEST_F(Clients, F2ChoosesTheDietGroupThatIsStoredAndShownAgain) {
  XServer x;
  const fs::path root = TestRoot("diet");
  std::string chosen;
  {
    Quillar quillar(x, root);
    const Listing open = NewClientInItsDataForm(quillar);
    const Window& form = *DataForm(open);
    x.Click(open.Control(form, IDC_CD_MALE)->rect);  // männlich
    x.Click(open.Control(form, IDC_CD_AGE)->rect);
    x.Key("End");
    for (int i = 0; i < 4; ++i) x.Key("BackSpace");
    x.Type("35");
    x.Click(open.Control(form, IDC_CD_STREET)->rect);  // leaving the age writes it
    const std::string men = "Demo M\xC3\xA4nner 19 bis 50 Jahre";
    quillar.WaitFor(
        [&](const Listing& l) {
          return DataForm(l) && FieldText(l, IDC_CD_AGE) == "35" &&
                 FieldText(l, IDC_CD_DIET).find(men) != std::string::npos;
        },
        "the men's section in IDC_CD_DIET");
    x.Key("F2");
    const Listing dialog = quillar.WaitForWindow("Kostform zusammenstellen");
    x.Screenshot(ShotName("diet-dialog"));
    const Window* groups = dialog.Control("Kostform zusammenstellen", 1080);
    ASSERT_NE(nullptr, groups);
    EXPECT_NE(std::string::npos, groups->text.find("Demo Zufuhrempfehlungen")) << groups->text;
    quillar.ClickControl("Kostform zusammenstellen", IDOK);
    const Listing shown = quillar.WaitFor(
        [&](const Listing& l) {
          return DataForm(l) && !StoredDiet(root).empty() && FieldText(l, IDC_CD_DIET).find(men) != std::string::npos;
        },
        "the chosen group stored and in IDC_CD_DIET");
    chosen = FieldText(shown, IDC_CD_DIET);
    x.Screenshot(ShotName("diet-chosen"));
    EXPECT_FALSE(StoredDiet(root).empty()) << "the selection is written into the session";
    quillar.ClickControl("Menü", IDC_MENU_EXIT);
    EXPECT_EQ(0, quillar.WaitForExit());
  }
  const std::string stored = StoredDiet(root);
  Quillar again(x, root);
  again.OpenMenu();
  const Listing shown = OpenDataForm(again);
  EXPECT_EQ(chosen, FieldText(shown, IDC_CD_DIET));
  EXPECT_EQ(stored, StoredDiet(root)) << "a valid selection is not repaired at loading";
}

// The pool module's nutrient relation: added in the composition (F2) of a woman of 35, its pie opens at
// once; dragging the start border changes the division and its texts, OK stores the modifier with the
// selection and the diet text of the data form names it.
TEST_F(Clients, TheNutrientRelationsPieIsDraggedInTheCompositionAndStored) {
  XServer x;
  const fs::path root = TestRoot("relation");
  InstallDefinitionsRatingEnergy(root);
  Quillar quillar(x, root);
  CompositionOfAWomanOf35(x, quillar);
  // The available modifiers, by the first letter of "Nährstoffrelation".
  AddModifier(x, quillar, "N");
  const Listing pie = quillar.WaitForWindow("Nährstoffrelation");
  const Window* fat = pie.Control("Nährstoffrelation", IDC_RELATION_FAT);
  ASSERT_NE(nullptr, fat);
  const std::string fat_before = fat->text;
  EXPECT_EQ(0u, fat_before.rfind("Fett:", 0)) << fat_before;
  x.Screenshot(ShotName("relation-pie"));
  // The hidden frame 1305 holds the pie: the start border points up from its centre.
  const Rect area = pie.Control("Nährstoffrelation", IDC_RELATION_PIE)->rect;
  const int half = (area.right - area.left - 2) / 2;
  const int cx = area.left + 1 + half, cy = area.top + 1 + half;
  quillar.Drag(cx, cy - half / 2, cx - half / 3, cy - half / 3);
  quillar.WaitFor(
      [&](const Listing& l) {
        const Window* text = l.Control("Nährstoffrelation", IDC_RELATION_FAT);
        return text && text->text != fat_before;
      },
      "the fat text after the drag");
  x.Screenshot(ShotName("relation-dragged"));
  quillar.ClickControl("Nährstoffrelation", IDOK);
  quillar.WaitFor([](const Listing& l) { return l.TopLevel("Nährstoffrelation") == nullptr; }, "the pie closed");
  const std::string before = StoredDiet(root);
  quillar.ClickControl("Kostform zusammenstellen", IDOK);
  // The session is written before the diet text is set, and the listing comes after both: a listing read
  // before the table may still be the one from before the OK.
  const Listing shown = quillar.WaitFor(
      [&](const Listing& l) {
        return DataForm(l) && StoredDiet(root) != before &&
               FieldText(l, IDC_CD_DIET).find("Nährstoffrelation: ") != std::string::npos;
      },
      "the selection stored and named");
  x.Screenshot(ShotName("relation-stored"));
  EXPECT_NE(std::string::npos, FieldText(shown, IDC_CD_DIET).find("Nährstoffrelation: "))
      << FieldText(shown, IDC_CD_DIET);
  quillar.ClickControl("Menü", IDC_MENU_EXIT);
  EXPECT_EQ(0, quillar.WaitForExit());
}

// The pool module's switches and energy change: each added in the composition opens its dialog at once;
// the switch page scrolls by its own bar, OK stores each modifier with the selection and the diet text of
// the data form names them.
TEST_F(Clients, TheSwitchesAndTheEnergyChangeAreChosenInTheCompositionAndStored) {
  XServer x;
  const fs::path root = TestRoot("pool-modifiers");
  InstallDefinitionsRatingEnergy(root);
  Quillar quillar(x, root);
  CompositionOfAWomanOf35(x, quillar);
  x.Screenshot(ShotName("pool-composition"));
  // From the middle of the list "E" reaches "Ein/Aus" first, then the only "E" left, "Energieänderung".
  AddModifier(x, quillar, "E");
  const std::string page = "Stoffe, die zum Kestilwert beitragen:";
  const Listing switches = quillar.WaitForWindow(page);
  const Window* first = switches.Control(page, IDC_ONOFF_BOX_01);
  ASSERT_NE(nullptr, first);
  const std::string first_text = first->text;
  x.Click(first->rect);
  const Window* bar = switches.Control(page, 0xFFF1);
  ASSERT_NE(nullptr, bar) << "the page's own bar";
  x.Click(bar->rect.CenterX(), bar->rect.bottom - 4);
  quillar.WaitFor(
      [&](const Listing& l) {
        const Window* box = l.Control(page, IDC_ONOFF_BOX_01);
        return box && box->text != first_text && box->text.rfind("2 ", 0) == 0;
      },
      "the page one line down");
  x.Screenshot(ShotName("pool-switches"));
  quillar.ClickControl(page, IDOK);
  quillar.WaitFor([&](const Listing& l) { return l.TopLevel(page) == nullptr; }, "the switches closed");

  AddModifier(x, quillar, "E");
  const std::string energy = "Änderung des Energiebedarfs";
  const Listing change = quillar.WaitForWindow(energy);
  quillar.ClickControl(energy, IDC_ENERGY_CHANGE_CHANGED);
  x.Click(change.Control(energy, IDC_ENERGY_CHANGE_VALUE_EDIT)->rect);
  x.Key("ctrl+a");
  x.Type("9000");
  x.Screenshot(ShotName("pool-energy-change"));
  quillar.ClickControl(energy, IDOK);
  quillar.WaitFor([&](const Listing& l) { return l.TopLevel(energy) == nullptr; }, "the energy change closed");

  const std::string before = StoredDiet(root);
  quillar.ClickControl("Kostform zusammenstellen", IDOK);
  // The diet text follows the stored selection.
  const Listing shown = quillar.WaitFor(
      [&](const Listing& l) {
        return DataForm(l) && StoredDiet(root) != before &&
               FieldText(l, IDC_CD_DIET).find("Ein/Aus:") != std::string::npos;
      },
      "the selection stored and named");
  x.Screenshot(ShotName("pool-modifiers-stored"));
  const std::string diet = FieldText(shown, IDC_CD_DIET);
  EXPECT_NE(std::string::npos, diet.find("Ein/Aus:")) << diet;
  EXPECT_NE(std::string::npos, diet.find("Energieänderung: ")) << diet;
  quillar.ClickControl("Menü", IDC_MENU_EXIT);
  EXPECT_EQ(0, quillar.WaitForExit());
}

// The presentations, the further nutrients and work and leisure, in the composition: each dialog opens
// from its modifier, takes a person's clicks, and OK stores the modifier with the selection.
TEST_F(Clients, PresentationsFurtherNutrientsAndWorkAndLeisureAreSetInTheComposition) {
  XServer x;
  const fs::path root = TestRoot("pool-more");
  Quillar quillar(x, root);
  CompositionOfAWomanOf35(x, quillar);
  // The available list: Allergien, two demonstration modifiers, Arbeit und Freizeit (3), Raucher,
  // Energieänderung, Nährstoffrelation, Weitere Inhaltsstoffe, Darstellungen (8), Ein/Aus, Sichern.
  AddModifierAt(x, quillar, 8);
  const std::string overview = "Darstellungen der Inhaltsstoffe";
  const Listing presentations = quillar.WaitForWindow(overview);
  const Rect nutrients = presentations.Control(overview, IDC_PRESENTATIONS_NUTRIENTS)->rect;
  x.Click(nutrients.left + 30, nutrients.top + 20);  // the first nutrient, under its group's heading
  quillar.WaitFor(
      [&](const Listing& l) {
        const Window* change = l.Control(overview, IDC_PRESENTATIONS_CHANGE);
        return change && change->enabled;
      },
      "the nutrient's presentations");
  x.Screenshot(ShotName("pool-presentations"));
  quillar.ClickControl(overview, IDC_PRESENTATIONS_CHANGE);
  const Listing editor = quillar.WaitFor(
      [](const Listing& l) { return CaptionStarting(l, "Darstellungen von ") != nullptr; }, "the editor");
  const std::string editor_caption = CaptionStarting(editor, "Darstellungen von ")->text;
  quillar.ClickControl(editor_caption, IDC_PRESENTATION_EDIT_PER_WEIGHT);
  quillar.WaitFor(
      [&](const Listing& l) {
        const Window* formula = l.Control(editor_caption, IDC_PRESENTATION_EDIT_FORMULA);
        return formula && formula->text == "X/WEIGHT";
      },
      "the formula per body weight");
  x.Screenshot(ShotName("pool-presentation-editor"));
  quillar.ClickControl(editor_caption, IDOK);
  quillar.WaitFor([&](const Listing& l) { return CaptionStarting(l, "Darstellungen von ") == nullptr; },
                  "the editor closed");
  quillar.ClickControl(overview, IDOK);
  quillar.WaitFor([&](const Listing& l) { return l.TopLevel(overview) == nullptr; }, "the overview closed");

  AddModifier(x, quillar, "W");  // the only modifier with a W
  const std::string further = "Weitere Inhaltsstoffe / Auswahl";
  const Listing choice = quillar.WaitForWindow(further);
  const Rect offered = choice.Control(further, IDC_FURTHER_NUTRIENTS_AVAILABLE)->rect;
  x.DoubleClick(offered.left + 30, offered.top + 20);  // the first nutrient the profile lacks
  quillar.WaitFor([](const Listing&) { return true; }, "the move drawn");
  x.Screenshot(ShotName("pool-further-nutrients"));
  quillar.ClickControl(further, IDOK);
  quillar.WaitFor([&](const Listing& l) { return l.TopLevel(further) == nullptr; }, "the choice closed");

  AddModifierAt(x, quillar, 3);
  const std::string work = "Arbeitsschwere und Freizeitverhalten";
  const Listing leisure = quillar.WaitForWindow(work);
  const std::string pal = leisure.Control(work, IDC_WORK_LEISURE_PAL_EDIT)->text;
  const Rect bar = leisure.Control(work, IDC_WORK_LEISURE_BAR)->rect;
  x.Click(bar.CenterX(), bar.top + 3);
  quillar.WaitFor(
      [&](const Listing& l) {
        const Window* edit = l.Control(work, IDC_WORK_LEISURE_PAL_EDIT);
        return edit && edit->text != pal;
      },
      "the PAL one step up");
  x.Screenshot(ShotName("pool-work-leisure"));
  quillar.ClickControl(work, IDOK);
  quillar.WaitFor([&](const Listing& l) { return l.TopLevel(work) == nullptr; }, "work and leisure closed");

  const std::string before = StoredDiet(root);
  quillar.ClickControl("Kostform zusammenstellen", IDOK);
  // The diet text follows the stored selection.
  const Listing shown = quillar.WaitFor(
      [&](const Listing& l) {
        return DataForm(l) && StoredDiet(root) != before && FieldText(l, IDC_CD_DIET).find("PAL=") != std::string::npos;
      },
      "the selection stored and named");
  x.Screenshot(ShotName("pool-more-stored"));
  const std::string diet = FieldText(shown, IDC_CD_DIET);
  EXPECT_NE(std::string::npos, diet.find("Darst.:")) << diet;
  EXPECT_NE(std::string::npos, diet.find("Weitere Inhaltsstoffe: 1 neuer Set")) << diet;
  EXPECT_NE(std::string::npos, diet.find("PAL=")) << diet;
  quillar.ClickControl("Menü", IDC_MENU_EXIT);
  EXPECT_EQ(0, quillar.WaitForExit());
}

// The recommendation values: "Anzeige" added in the composition (F2) of a woman of 35 opens its dialog at
// once with the listing of the selection; "Konfig" opens the configuration, which Cancel closes, and OK
// closes the listing again.
TEST_F(Clients, TheRecommendationValuesAreShownFromTheCompositionAndConfigured) {
  XServer x;
  const fs::path root = TestRoot("recommendation");
  Quillar quillar(x, root);
  CompositionOfAWomanOf35(x, quillar);
  // The available modifiers: "Anzeige" sorts after all others.
  FocusAvailableModifiers(quillar);
  x.Key("End");
  x.Screenshot(ShotName("recommendation-chosen"));
  quillar.ClickControl("Kostform zusammenstellen", 1087);
  const Listing shown = quillar.WaitForWindow("Anzeige");
  x.Screenshot(ShotName("recommendation-dialog"));
  const Window* list = shown.Control("Anzeige", IDC_RECOMMENDATION_LIST);
  ASSERT_NE(nullptr, list);
  EXPECT_NE(nullptr, shown.Control("Anzeige", IDC_RECOMMENDATION_CONFIG, "&Konfig"));
  // The listing's first line, its date and time, reads German ("19.12.2026 16:45"): its copy shows it.
  quillar.ClickControl("Anzeige", IDC_RECOMMENDATION_COPY);
  const std::string copied = x.ClipboardText();
  const std::string date = copied.substr(0, copied.find('\n'));
  EXPECT_TRUE(date.size() == 16 && date[2] == '.' && date[5] == '.' && date[10] == ' ' && date[13] == ':') << date;
  quillar.ClickControl("Anzeige", IDC_RECOMMENDATION_CONFIG);
  quillar.WaitForWindow("Anzeige und Ausdruck als Dokument konfigurieren");
  x.Screenshot(ShotName("recommendation-config"));
  quillar.ClickControl("Anzeige und Ausdruck als Dokument konfigurieren", IDCANCEL);
  quillar.WaitFor([](const Listing& l) { return l.TopLevel("Anzeige und Ausdruck als Dokument konfigurieren") == nullptr; },
                  "the configuration closed");
  quillar.ClickControl("Anzeige", IDOK);
  quillar.WaitFor([](const Listing& l) { return l.TopLevel("Anzeige") == nullptr; }, "the listing closed");
  quillar.ClickControl("Kostform zusammenstellen", IDOK);
  quillar.WaitFor([](const Listing& l) { return l.TopLevel("Kostform zusammenstellen") == nullptr; },
                  "the composition closed");
  quillar.ClickControl("Menü", IDC_MENU_EXIT);
  EXPECT_EQ(0, quillar.WaitForExit());
}

// A standard protocol as the standard protocol form would have stored it, written beside the running
// program; the table's key order compares plain ASCII here.
void AddStandardProtocol(const fs::path& root, const char* name) {
  sqlite3* db = nullptr;
  ASSERT_EQ(SQLITE_OK, sqlite3_open((root / "data" / "DATEN" / "STDDPLAN.DB").c_str(), &db));
  sqlite3_create_collation(db, "ansi", SQLITE_UTF8, nullptr, [](void*, int n1, const void* a, int n2, const void* b) {
    const int common = std::memcmp(a, b, static_cast<std::size_t>(std::min(n1, n2)));
    return common != 0 ? common : n1 - n2;
  });
  const std::string sql = std::string("INSERT INTO data(f1, f2, f3, f4) VALUES ('S', 'A0', '") + name + "', 'Woche')";
  char* error = nullptr;
  EXPECT_EQ(SQLITE_OK, sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error)) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

std::string StoredStandardProtocol(const fs::path& root) {
  std::string key;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2((root / "data" / "DATEN" / "SITZUNG.DB").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
      SQLITE_OK) {
    sqlite3_stmt* query = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT f15 || ' ' || f16 || ' ' || f17 FROM data", -1, &query, nullptr) == SQLITE_OK &&
        sqlite3_step(query) == SQLITE_ROW && sqlite3_column_text(query, 0))
      key = reinterpret_cast<const char*>(sqlite3_column_text(query, 0));
    sqlite3_finalize(query);
  }
  sqlite3_close(db);
  return key;
}

// "Auswahl" (IDC_CD_PROTOCOL_CHOICE) opens the standard protocols; the one taken is the session's and
// IDC_CD_PROTOCOL shows it.
TEST_F(Clients, TheStandardProtocolChosenIsStoredAndShown) {
  XServer x;
  const fs::path root = TestRoot("protocol");
  Quillar quillar(x, root);
  const Listing open = NewClientInItsDataForm(quillar);
  AddStandardProtocol(root, "WOCHE");
  x.Click(open.Control(*DataForm(open), IDC_CD_PROTOCOL_CHOICE)->rect);
  const Listing choice = quillar.WaitForWindow("Standardprotokolle");
  x.Screenshot(ShotName("choice"));
  quillar.ClickControl("Standardprotokolle", IDOK);
  const Listing shown = quillar.WaitFor(
      [](const Listing& l) { return DataForm(l) && FieldText(l, IDC_CD_PROTOCOL).find("WOCHE") != std::string::npos; },
      "the chosen protocol in IDC_CD_PROTOCOL");
  x.Screenshot(ShotName("chosen"));
  EXPECT_NE(std::string::npos, StoredStandardProtocol(root).find("WOCHE")) << StoredStandardProtocol(root);
}

}  // namespace
