// The layout audit of the food forms, "BLS Erweiterung" and "Standardprotokoll", opened from the menu's
// third tab: each with the dialogs its buttons (and the standard protocol's heading menu) open without
// changing data, laid out on the screen above the form, at full HD and on a laptop's screen. Left out are
// the buttons that write at once or after a question Escape does not decline: a new food or category, an
// inserted nutrient, the deletions, the clipboard's commands, the moves, undo and redo; and the exports,
// the printout and the office export.

#include <gtest/gtest.h>

#include <string>

#include "client_steps.h"
#include "control_names.h"
#include "driver.h"
#include "layout_audit.h"

namespace {

using namespace e2e;

class FoodFormsAudit : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string missing = MissingTools(); !missing.empty()) GTEST_SKIP() << "not installed: " << missing;
  }
};

void OpenFromTheMenu(const XServer&, Quillar& quillar, int button) {
  // After a dialog the form gives the windows back a moment later: a click before that goes to a disabled
  // menu.
  quillar.ClickMenuTab(IDC_MENU_TAB_2_CAPTION);
  quillar.ClickControl("Menü", button);
}

const Window* ExtensionForm(const Listing& listing) { return CaptionStarting(listing, "BLS Erweiterung"); }

// A click into a list of the extension form, on its first row: the row of buttons becomes the list's.
void ClickFirstRow(const XServer& x, const Listing& listing, int list) {
  const Rect place = listing.Control(*ExtensionForm(listing), list)->rect;
  x.Click(place.left + 50, place.top + 28);
}

// The extension's dialogs need a food with a nutrient: a new food (Ctrl+Ins, no copy) and its fat.
void AuditTheExtensionForm(const XServer& x, Quillar& quillar, unsigned long menu, const std::string& screen) {
  OpenFromTheMenu(x, quillar, IDC_MENU_BLS_EXTENSION);
  const Listing open = quillar.WaitFor([](const Listing& l) { return ExtensionForm(l) != nullptr; }, "the form");
  x.Click(open.Control(*ExtensionForm(open), IDC_EXT_CATEGORY_LIST)->rect);
  x.Key("ctrl+Insert");
  AnswerNo(x, quillar);
  quillar.WaitFor(
      [](const Listing& l) {
        const Window* copy = ExtensionForm(l) ? l.Control(*ExtensionForm(l), IDC_EXT_COPY) : nullptr;
        return copy && copy->enabled;
      },
      "the new food");
  // The focus is in the available nutrients: fat is the fifth.
  for (int i = 0; i < 4; ++i) x.Key("Down");
  x.Key("Insert");
  TypeAmount(x, quillar, "12,5");
  const Listing made = quillar.WaitFor(
      [](const Listing& l) {
        const Window* change = ExtensionForm(l) ? l.Control(*ExtensionForm(l), IDC_EXT_CHANGE_AMOUNT) : nullptr;
        return change && change->enabled;
      },
      "the nutrient of the food");
  const std::string form = ExtensionForm(made)->text;
  ClickFirstRow(x, made, IDC_EXT_NUTRIENT_LIST);
  OpenEachDialogOfTheForm(x, quillar, form, {IDC_EXT_CHANGE_AMOUNT}, menu, screen);
  ClickFirstRow(x, made, IDC_EXT_FOOD_LIST);
  OpenEachDialogOfTheForm(x, quillar, form,
                          {IDC_EXT_CHANGE_KEY, IDC_EXT_ALLERGY_FLAGS, IDC_EXT_NUTRIENTS, IDC_EXT_CHANGE_CATEGORY}, menu,
                          screen);
}

constexpr const char* kHeadingChoice =
    "\xC3\x9C"
    "berschriften ausw\xC3\xA4hlen und einf\xC3\xBCgen";

// The heading menu, a right click on the insert button; its entry counted from the bottom.
void ChooseFromTheHeadingMenu(const XServer& x, Quillar& quillar, const std::string& form, int from_the_bottom) {
  const Window* insert = quillar.Current().Control(form, IDC_SP_INSERT_BY_KEY);
  quillar.OpenPopUp([&] { x.Click(insert->rect.CenterX(), insert->rect.CenterY(), 3); }, "the heading menu");
  for (int i = 0; i < from_the_bottom; ++i) x.Key("Up");
  x.Key("Return");
}

// The protocol's dialogs need a food in it; the choice of headings a stored heading the protocol lacks.
void AuditTheStandardProtocolForm(const XServer& x, Quillar& quillar, unsigned long menu, const std::string& screen) {
  OpenFromTheMenu(x, quillar, IDC_MENU_STANDARD_PROTOCOL);
  const std::string form = StandardProtocolForm(NewProtocolInTheRecordsDialog(x, quillar))->text;
  InsertIntoTheStandardProtocolByKey(quillar, x, "C100100");
  quillar.WaitFor(
      [&](const Listing& l) {
        const Window* status = l.Control(form, IDC_SP_STATUS);
        return status && status->text == "1 / 1";
      },
      "the food in the protocol");
  // The food filter stands centred across its owner with its top at the menu's, room below for its result.
  OpenEachDialogOfTheForm(
      x, quillar, form,
      {IDC_SP_CHOOSE, IDC_SP_INSERT_BY_KEY, IDC_SP_INSERT_BY_FILTER, IDC_SP_NUTRIENTS, IDC_SP_MIN_MAX, IDC_SP_MODIFY},
      menu, screen, {IDC_SP_INSERT_BY_FILTER});
  EXPECT_EQ(kHeadingEditor, OpenADialogOfTheForm(
                                x, quillar, form, "heading-editor",
                                [&] { ChooseFromTheHeadingMenu(x, quillar, form, 1); }, menu, screen));
  // A heading stored in the editor, which then ends with Cancel: nothing is inserted.
  ChooseFromTheHeadingMenu(x, quillar, form, 1);
  NewHeadingInTheEditor(x, quillar, "Mittagessen");
  quillar.ClickControl(kHeadingEditor, IDCANCEL);
  x.WaitUntilGone(kHeadingEditor);
  EXPECT_EQ(kHeadingChoice, OpenADialogOfTheForm(
                                x, quillar, form, "heading-choice",
                                [&] { ChooseFromTheHeadingMenu(x, quillar, form, 2); }, menu, screen));
}

void AuditTheFoodForms(const std::string& screen) {
  XServer x(Manager::kOpenbox, screen);
  Quillar quillar(x, TestRoot("data"));
  quillar.OpenMenu();
  const unsigned long menu = x.WaitForNamed("Menü");
  AuditTheExtensionForm(x, quillar, menu, screen);
  AuditTheStandardProtocolForm(x, quillar, menu, screen);
}

TEST_F(FoodFormsAudit, TheFoodFormsButtonsOpenTheirDialogsLaidOutOnTheScreen) { AuditTheFoodForms("1920x1080"); }

TEST_F(FoodFormsAudit, TheFoodFormsButtonsDialogsLieOnALaptopsScreen) { AuditTheFoodForms("1366x768"); }

}  // namespace
