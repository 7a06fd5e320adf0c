/*
 * Drives the program's forms from outside: a step sends clicks and keys through the X server, then
 * polls the program's window listing until the effect shows, and a wait that runs out throws.
 * Larger steps chain smaller ones, so each relies on the window the previous one left open and
 * focused. A Listing is a snapshot, and the Window pointers found in it point into it: keep the
 * Listing alive while using them, and look up controls only in the Listing their form came from.
 */
#include "client_steps.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>

#include "control_names.h"
#include "test_paths.h"

namespace e2e {

// Gives the first match, or null while no such form is shown. The space in the prefix matters:
// "Klientenverwaltung" also starts with "Klient" but is not taken for a data form.
const Window* DataForm(const Listing& listing) {
  for (const Window& w : listing.Windows())
    if (w.depth == 0 && w.visible && w.text.rfind("Klient C", 0) == 0) return &w;
  return nullptr;
}

// The returned listing is the one that met the condition, so DataForm on it is not null.
Listing OpenDataForm(Quillar& quillar) {
  quillar.ClickControl("Menü", IDC_MENU_CLIENT_DATA);
  return quillar.WaitFor([](const Listing& l) { return DataForm(l) != nullptr; }, "the client data form");
}

void NewClientInTheManagementForm(Quillar& quillar) {
  quillar.OpenMenu();
  quillar.ClickControl("Menü", IDC_MENU_CLIENTS);
  quillar.ClickControl("Klientenverwaltung", IDC_CC_NEW_CLIENT);
  // The delete button being enabled serves as the sign that the client exists; the click on "new"
  // returns before that.
  quillar.WaitFor(
      [](const Listing& l) {
        const Window* remove = l.Control("Klientenverwaltung", IDC_CC_DELETE_CLIENT);
        return remove && remove->enabled;
      },
      "the new client in the list");
}

Listing NewClientInItsDataForm(Quillar& quillar) {
  NewClientInTheManagementForm(quillar);
  return OpenDataForm(quillar);
}

// The form must be in the listing, as its pointer is followed unchecked; wait conditions therefore
// test DataForm(l) first. An empty result means the control is there without text.
std::string FieldText(const Listing& listing, int id) {
  const Window* field = listing.Control(*DataForm(listing), id);
  return field ? field->text : "(none)";
}

Listing CompositionOfAWomanOf35(const XServer& x, Quillar& quillar) {
  const Listing open = NewClientInItsDataForm(quillar);
  // The form points into the local listing above, whose rectangles serve all the clicks below, so
  // the form must not move meanwhile.
  const Window& form = *DataForm(open);
  x.Click(open.Control(form, IDC_CD_AGE)->rect);
  x.Key("End");
  // With the caret at the end, four BackSpaces clear a text of up to four characters.
  for (int i = 0; i < 4; ++i) x.Key("BackSpace");
  x.Type("35");
  // Clicking another field takes the focus from the age; the wait then holds F2 back until the
  // diet field has text.
  x.Click(open.Control(form, IDC_CD_STREET)->rect);
  quillar.WaitFor([](const Listing& l) { return DataForm(l) && !FieldText(l, IDC_CD_DIET).empty(); },
                  "the group's text");
  x.Key("F2");
  return quillar.WaitForWindow("Kostform zusammenstellen");
}

void FocusAvailableModifiers(Quillar& quillar) {
  quillar.ClickControl("Kostform zusammenstellen", 1085);
  quillar.WaitFor(
      [](const Listing& l) {
        // Control ids are unique only within their window, so the id alone is not enough: the
        // focused control's top window must also be this very dialog. Comparing addresses works
        // because both come from one listing.
        const Window* focus = l.Focus();
        const Window* composition = l.TopLevel("Kostform zusammenstellen");
        return focus && composition && focus->id == 1085 && &l.TopOf(*focus) == composition;
      },
      "the modifiers' list with the keyboard");
}

void AddModifier(const XServer& x, Quillar& quillar, const std::string& letters) {
  FocusAvailableModifiers(quillar);
  x.Type(letters);
  quillar.ClickControl("Kostform zusammenstellen", 1087);
}

// Places count from 0: Home goes to the first item, and place 2 presses Down twice to reach the
// third.
void AddModifierAt(const XServer& x, Quillar& quillar, int place) {
  FocusAvailableModifiers(quillar);
  x.Key("Home");
  for (int i = 0; i < place; ++i) x.Key("Down");
  quillar.ClickControl("Kostform zusammenstellen", 1087);
}

void OpenMenuTab(const XServer&, Quillar& quillar, int tab, int first_button) {
  quillar.ClickMenuTab(tab);
  quillar.WaitFor(
      [&](const Listing& l) {
        // The button can be listed while its tab is hidden; Shown also checks the windows it lies
        // in.
        const Window* button = l.Control("Menü", first_button);
        return button && l.Shown(*button) && button->enabled;
      },
      "the tab's buttons");
}

const Window* CaptionStarting(const Listing& listing, const std::string& start) {
  for (const Window& w : listing.Windows())
    if (w.parent < 0 && w.visible && w.text.rfind(start, 0) == 0) return &w;
  return nullptr;
}

// The listing passed in must contain the form, still at the same place on the screen. The wait
// compares the period literally, so the days must be written as the field shows them.
void TypePeriod(const XServer& x, Quillar& quillar, const Listing& shown, const std::string& days) {
  const Window& form = *CaptionStarting(shown, "Klient C");
  x.Click(shown.Control(form, IDC_CD_PERIOD)->rect);
  x.Key("End");
  for (int i = 0; i < 4; ++i) x.Key("BackSpace");
  x.Type(days);
  x.Click(shown.Control(form, IDC_CD_STREET)->rect);
  quillar.WaitFor(
      [&](const Listing& l) {
        return DataForm(l) && FieldText(l, IDC_CD_PERIOD) == days && !FieldText(l, IDC_CD_DIET).empty();
      },
      "the period of " + days + " days and the group's text");
}

void EnterErikasData(const XServer& x, Quillar& quillar, const std::string& birthday, const std::string& days) {
  quillar.ClickControl("Menü", IDC_MENU_CLIENT_DATA);
  const Listing data = quillar.WaitFor([](const Listing& l) { return CaptionStarting(l, "Klient C") != nullptr; },
                                       "the client data form");
  const Window& form = *CaptionStarting(data, "Klient C");
  // Types without clearing first, unlike the period, so it counts on the empty fields of a new
  // client.
  const auto type_into = [&](int id, const std::string& text) {
    x.Click(data.Control(form, id)->rect);
    x.Type(text);
  };
  type_into(IDC_CD_NAME, "Muster");
  type_into(IDC_CD_FIRST_NAME, "Erika");
  const Rect day = data.Control(form, IDC_CD_BIRTHDAY)->rect;
  // Clicks near the left edge instead of the middle, so that the digits start at the front of the
  // date.
  x.Click(day.left + 8, day.CenterY());
  x.Type(birthday);
  type_into(IDC_CD_HEIGHT, "1,65");
  type_into(IDC_CD_WEIGHT, "60");
  // Comes last because it leaves the field and waits for the group's text, which shows that the
  // form has taken the entries.
  TypePeriod(x, quillar, data, days);
}

void NewClientWithHerDiet(const XServer& x, Quillar& quillar, const std::string& birthday, const std::string& days) {
  NewClientInTheManagementForm(quillar);
  EnterErikasData(x, quillar, birthday, days);
  x.Key("F2");
  quillar.WaitForWindow("Kostform zusammenstellen");
  quillar.ClickControl("Kostform zusammenstellen", IDOK);
  quillar.WaitFor([](const Listing& l) { return l.TopLevel("Kostform zusammenstellen") == nullptr && DataForm(l); },
                  "the chosen group");
}

void EnterFoodsByKey(const XServer& x, Quillar& quillar, const std::vector<std::pair<std::string, int>>& foods) {
  constexpr int kPositionBox = IDC_CON_POSITION;
  constexpr const char kForm[] = "Verzehrsprotokoll: Klient: ";
  quillar.ClickControl("Menü", IDC_MENU_CONSUMPTION);
  quillar.WaitFor([&](const Listing& l) { return CaptionStarting(l, kForm) != nullptr; }, "the consumption form");
  // The count starts at 0, so the protocol must be empty: after the third food the box has to read
  // "3 / 3", and foods already there would make the wait run out.
  int count = 0;
  for (const auto& [code, grams] : foods) {
    x.Key("F4");
    quillar.WaitForKeyboard("Lebensmittelschl\xC3\xBCssel");
    x.Type("bLs" + code);
    ++count;
    const std::string position = std::to_string(count) + " / " + std::to_string(count);
    quillar.WaitFor(
        [&](const Listing& l) {
          const Window* form = CaptionStarting(l, kForm);
          const Window* box = form ? l.Control(*form, kPositionBox) : nullptr;
          return l.TopLevel("Lebensmittelschl\xC3\xBCssel") == nullptr && box && box->text == position;
        },
        "the inserted food");
    // Portions, then grams; Shift+Tab stores the grams and goes back to the portions, whose edit Escape
    // ends, so the next food's digit starts at the portions again.
    x.Type("2");
    x.Key("Tab");
    x.Type(std::to_string(grams));
    x.Key("shift+Tab");
    x.Key("Escape");
    // Lets the program take all keys before the next F4.
    quillar.Settled();
  }
}

Listing NewStandardProtocolInItsForm(const XServer& x, Quillar& quillar) {
  OpenStandardProtocolRecords(x, quillar);
  return NewProtocolInTheRecordsDialog(x, quillar);
}

void OpenStandardProtocolRecords(const XServer& x, Quillar& quillar) {
  // Reads the listing once without waiting, so the menu must already be open.
  const Rect tab = quillar.Current().Control("Men\xC3\xBC", IDC_MENU_TAB_2_CAPTION)->rect;
  x.Click(tab.left + 3, tab.top + 3);
  quillar.WaitFor(
      [](const Listing& l) {
        const Window* button = l.Control("Men\xC3\xBC", IDC_MENU_STANDARD_PROTOCOL);
        return button && l.Shown(*button) && button->enabled;
      },
      "the enabled standard protocol button");
  quillar.ClickControl("Men\xC3\xBC", IDC_MENU_STANDARD_PROTOCOL);
  quillar.WaitForWindow("Standardprotokolle");
}

// Rows count from 0. With the list's right edge at 800 and top at 100, row 2 gives the centre 605,
// 168 and the cell 585, 164 to 625, 172.
Rect GramsCell(const Listing& listing, int row) {
  const Rect list = listing.Control(*CaptionStarting(listing, "Verzehrsprotokoll: Klient: "), IDC_CON_LIST)->rect;
  const int x = list.right - 195, y = list.top + 28 + 20 * row;
  return Rect{x - 20, y - 4, x + 20, y + 4};
}

void InstallDefinitionsRatingEnergy(const fs::path& root) {
  const fs::path folder = root / "data" / "GMO";
  fs::create_directories(folder);
  fs::copy_file(fs::path(quillar_test::kBinDir) / "test-modules" / "ENERGY.F", folder / "BASIS.F",
                fs::copy_options::overwrite_existing);
}

// Returns an empty string alike for a database that does not open, no row and a NULL field. The
// text is copied before the statement that owns it is finalized.
std::string StoredDiet(const fs::path& root) {
  std::string diet;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2((root / "data" / "DATEN" / "SITZUNG.DB").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
      SQLITE_OK) {
    sqlite3_stmt* query = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT f11 FROM data", -1, &query, nullptr) == SQLITE_OK &&
        sqlite3_step(query) == SQLITE_ROW && sqlite3_column_text(query, 0))
      diet = reinterpret_cast<const char*>(sqlite3_column_text(query, 0));
    sqlite3_finalize(query);
  }
  // SQLite usually hands out a handle even when opening fails, so the close stands outside the
  // branch.
  sqlite3_close(db);
  return diet;
}

void NewHeadingInTheEditor(const XServer& x, Quillar& quillar, const std::string& text) {
  quillar.WaitForWindow(kHeadingEditor);
  x.Click(quillar.Current().Control(kHeadingEditor, IDC_UETR_EDIT_TEXT)->rect);
  x.Type(text);
  quillar.ClickControl(kHeadingEditor, IDC_UETR_NEW_ENTRY);
  quillar.WaitFor(
      [&](const Listing& l) {
        const Window* counter = l.Control(kHeadingEditor, IDC_UETR_COUNTER);
        // Holds only for the first heading; the editor's list must be empty before.
        return counter && counter->text == "1 / 1";
      },
      "the new heading in the list");
  x.Screenshot(ShotName("heading_editor"));
}

void MakeHeadingInTheEditor(const XServer& x, Quillar& quillar, const std::string& text) {
  NewHeadingInTheEditor(x, quillar, text);
  // Does not wait for the editor to close.
  quillar.ClickControl(kHeadingEditor, IDOK);
}

// The trailing space in the prefix keeps out the records dialog, "Standardprotokolle".
const Window* StandardProtocolForm(const Listing& listing) {
  for (const Window& w : listing.Windows())
    if (w.depth == 0 && w.visible && w.text.rfind("Standardprotokoll ", 0) == 0) return &w;
  return nullptr;
}

Listing OpenStandardProtocolOnANewProtocol(const XServer& x, Quillar& quillar) {
  quillar.OpenMenu();
  return NewStandardProtocolInItsForm(x, quillar);
}

Listing NewProtocolInTheRecordsDialog(const XServer& x, Quillar& quillar) {
  quillar.WaitForWindow("Standardprotokolle");
  x.Screenshot(ShotName("records-empty"));
  quillar.ClickControl("Standardprotokolle", IDC_STDD_NEW);
  quillar.WaitFor(
      [](const Listing& l) {
        const Window* ok = l.Control("Standardprotokolle", IDC_STDD_OK);
        return ok && l.Shown(*ok);
      },
      "the new protocol listed");
  x.Screenshot(ShotName("records-new"));
  quillar.ClickControl("Standardprotokolle", IDC_STDD_OK);
  return quillar.WaitFor([](const Listing& l) { return StandardProtocolForm(l) != nullptr; }, "the form");
}

// The form must have the keyboard, since F4 goes to the focused window. The wait proves that the
// browser closed, not which food was inserted.
void InsertIntoTheStandardProtocolByKey(Quillar& quillar, const XServer& x, const std::string& code) {
  x.Key("F4");
  quillar.WaitForKeyboard("Lebensmittelschl\xC3\xBCssel");
  x.Type("bLs" + code);
  quillar.WaitFor(
      [](const Listing& l) { return l.TopLevel("Lebensmittelschl\xC3\xBCssel") == nullptr && StandardProtocolForm(l); },
      "the browser closed");
}

void AnswerNo(const XServer& x, Quillar& quillar) {
  const unsigned long box = quillar.WaitForBox("Frage");
  const Rect place = x.Geometry(box);
  // The button is found by its distance from the lower right corner: a box ending at 500, 300 is
  // clicked at 450, 276. WaitForBox has already waited for the box to stand still.
  x.Click(place.right - 50, place.bottom - 24);
  x.WaitUntilGone("Frage");
}

void TypeAmount(const XServer& x, Quillar& quillar, const std::string& amount) {
  quillar.WaitForBox("Menge / 100 g");
  x.Key("ctrl+a");
  x.Type(amount);
  x.Key("Return");
  // Keeps the caller's next keys from landing in this box.
  x.WaitUntilGone("Menge / 100 g");
}

}  // namespace e2e
