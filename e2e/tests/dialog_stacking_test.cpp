// A dialog is never under the menu: at a laptop's 1366x768, where dialogs reach up over the menu, the
// consumption form's food filter, the restore dialog, the box of the menu's help and the plan module's food
// filter stand above the menu on the screen when they open, when the mouse passes over the menu's buttons,
// after a click on the menu and after a click into them, under metacity and openbox.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "client_steps.h"
#include "control_names.h"
#include "driver.h"
#include "plan_steps.h"

namespace {

using namespace e2e;

constexpr const char* kMenu = "Men\xC3\xBC";

class DialogStacking : public ::testing::TestWithParam<Manager> {
 protected:
  void SetUp() override {
    if (const std::string missing = MissingTools(GetParam()); !missing.empty())
      GTEST_SKIP() << "not installed: " << missing;
  }
};

INSTANTIATE_TEST_SUITE_P(Laptop, DialogStacking, ::testing::Values(Manager::kMetacity, Manager::kOpenbox),
                         [](const ::testing::TestParamInfo<Manager>& info) {
                           return std::string(info.param == Manager::kMetacity ? "Metacity" : "Openbox");
                         });

// Where the dialog is listed: the shell's listing, or the plan module's for its own dialogs.
using DialogListing = std::function<Listing()>;

// The dialog (its caption starting so) is shown and lies above the menu on the screen.
void WaitForTheDialogAboveTheMenu(const XServer& x, Quillar& quillar, const DialogListing& listing,
                                  const std::string& caption, const std::string& when) {
  quillar.WaitFor(
      [&](const Listing& l) {
        const Listing dialogs = listing();
        const Window* dialog = CaptionStarting(dialogs, caption);
        const Window* menu = l.TopLevel(kMenu);
        return dialog && menu && x.Viewable(dialog->x_window) && x.Above(dialog->x_window, menu->x_window);
      },
      "\"" + caption + "\" above the menu " + when);
}

// The dialog above the menu as it opens, after the mouse passed over the menu's buttons, after clicks on the
// menu and on the shell's window below the dialog (its caption starting so, when named) and after a click
// into its caption.
void ExpectAboveTheMenuThroughout(const XServer& x, Quillar& quillar, const std::string& caption,
                                  const std::string& shot, const DialogListing& listing,
                                  const std::string& below = {}) {
  WaitForTheDialogAboveTheMenu(x, quillar, listing, caption, "as it opens");
  const Listing open = quillar.Current();
  for (const int id : {IDC_MENU_HELP, IDC_MENU_EXIT, IDC_MENU_MINIMISE}) {
    const Window* button = open.Control(kMenu, id);
    ASSERT_NE(nullptr, button) << id;
    x.MoveTo(button->rect.CenterX(), button->rect.CenterY());
  }
  quillar.Settled();
  WaitForTheDialogAboveTheMenu(x, quillar, listing, caption, "after the mouse passed over the menu");
  // A click on the menu's band, which the window manager may raise: the dialog is modal and stays above.
  const Window* band = open.TopLevel(kMenu);
  x.Click(band->rect.CenterX(), band->rect.top + 30);
  quillar.Settled();
  WaitForTheDialogAboveTheMenu(x, quillar, listing, caption, "after a click on the menu");
  // A click on the window below the dialog, beside it: the window manager activates that one and the menu
  // comes above it, but not above the dialog.
  if (!below.empty()) {
    const Window* under = CaptionStarting(quillar.Current(), below);
    ASSERT_NE(nullptr, under) << below;
    const Rect dialog_frame = x.FrameGeometry(CaptionStarting(listing(), caption)->x_window);
    x.Click(under->rect.left + 20, std::max(under->rect.top, dialog_frame.bottom) + 20);
    quillar.Settled();
    WaitForTheDialogAboveTheMenu(x, quillar, listing, caption, "after a click on the window below it");
  }
  const Listing dialogs = listing();
  const Window* dialog = CaptionStarting(dialogs, caption);
  ASSERT_NE(nullptr, dialog);
  const Rect frame = x.FrameGeometry(dialog->x_window);
  x.Click(frame.CenterX(), frame.top + 4);
  quillar.Settled();
  WaitForTheDialogAboveTheMenu(x, quillar, listing, caption, "after a click on its caption");
  x.Screenshot(ShotName(shot));
}

TEST_P(DialogStacking, TheFiltersTheRestoreDialogAndABoxStandAboveTheMenu) {
  XServer x(GetParam(), "1366x768");
  const fs::path root = TestRoot("data");
  Quillar quillar(x, root);
  const DialogListing shell = [&] { return quillar.Current(); };
  NewClientInTheManagementForm(quillar);
  quillar.ClickControl(kMenu, IDC_MENU_CONSUMPTION);
  quillar.WaitFor([](const Listing& l) { return CaptionStarting(l, "Verzehrsprotokoll: Klient: ") != nullptr; },
                  "the consumption form");
  quillar.Settled();
  x.Key("F5");
  const std::string editor = "Lebensmittelfilter: Editor: ";
  ASSERT_NO_FATAL_FAILURE(ExpectAboveTheMenuThroughout(x, quillar, editor, "filter", shell, "Verzehrsprotokoll: "));
  quillar.ClickControl(CaptionStarting(quillar.Current(), editor)->text, IDCANCEL);
  quillar.WaitFor([&](const Listing& l) { return !CaptionStarting(l, editor); }, "the filter closed");

  OpenMenuTab(x, quillar, IDC_MENU_TAB_3_CAPTION, IDC_MENU_SETTINGS);
  quillar.ClickControl(kMenu, IDC_MENU_RESTORE);
  const std::string restore =
      "Datenimport, R\xC3\xBC"
      "cksicherung";
  ASSERT_NO_FATAL_FAILURE(ExpectAboveTheMenuThroughout(x, quillar, restore, "restore", shell));
  quillar.ClickControl(restore, IDCANCEL);
  quillar.WaitFor([&](const Listing& l) { return !CaptionStarting(l, restore); }, "the restore dialog closed");

  // The BLS extension's new food as a copy found by the filter: the filter comes after two questions.
  OpenMenuTab(x, quillar, IDC_MENU_TAB_2_CAPTION, IDC_MENU_STANDARD_PROTOCOL);
  quillar.ClickControl(kMenu, IDC_MENU_BLS_EXTENSION);
  const Listing extension = quillar.WaitFor(
      [](const Listing& l) { return CaptionStarting(l, "BLS Erweiterung") != nullptr; }, "the BLS extension");
  x.Click(extension.Control(*CaptionStarting(extension, "BLS Erweiterung"), IDC_EXT_CATEGORY_LIST)->rect);
  quillar.Settled();
  x.Key("ctrl+Insert");
  for (const char* question :
       {"Soll eine Kopie eines bestehenden Lebensmittels erstellt werden?", "Lebensmittelfilter benutzen?"}) {
    // The box is one of Qt's, listed at the place Qt knows for it: under load that is still Qt's own
    // until the window manager's placing comes in, and a button read from it then is not where the box
    // ends up. The click waits until the X server shows the box where the listing has its button.
    quillar.WaitFor(
        [&](const Listing& l) {
          const Window* box = l.TopLevel("Frage");
          const Window* yes = box && l.Control(*box, 0, question) ? l.Control(*box, IDYES) : nullptr;
          return yes && x.Geometry(box->x_window).Contains(yes->rect);
        },
        std::string("the question \"") + question + "\" on the screen where it is listed");
    quillar.ClickControl("Frage", IDYES);
    quillar.WaitFor(
        [&](const Listing& l) {
          const Window* box = l.TopLevel("Frage");
          return !box || !l.Control(*box, 0, question);
        },
        "the question answered");
  }
  ASSERT_NO_FATAL_FAILURE(ExpectAboveTheMenuThroughout(x, quillar, editor, "extension-filter", shell));
  quillar.ClickControl(CaptionStarting(quillar.Current(), editor)->text, IDCANCEL);
  quillar.WaitFor([&](const Listing& l) { return !CaptionStarting(l, editor); }, "the extension's filter closed");

  // The box of the menu's help, found in the listing.
  quillar.ClickControl(kMenu, IDC_MENU_HELP);
  ASSERT_NO_FATAL_FAILURE(ExpectAboveTheMenuThroughout(x, quillar, "Hilfe", "help-box", shell));
  quillar.ClickControl("Hilfe", IDOK);
  quillar.WaitFor([](const Listing& l) { return !l.TopLevel("Hilfe"); }, "the box closed");

  // The plan module's food filter (F5 in the plan's grid).
  OpenMenuTab(x, quillar, IDC_MENU_TAB_0_CAPTION, IDC_MENU_CLIENTS);
  quillar.ClickControl(kMenu, IDC_MENU_PLAN);
  const Listing plan = WaitForPlan(
      x, root, [](const Listing& l) { return FrameWithClient(l) != nullptr; }, "the plan");
  const Window* grid = plan.Control(*FrameWithClient(plan), kPlanGridWindow);
  ASSERT_NE(nullptr, grid);
  x.Click(grid->rect.CenterX(), grid->rect.CenterY());
  quillar.Settled();
  x.Key("F5");
  ASSERT_NO_FATAL_FAILURE(
      ExpectAboveTheMenuThroughout(x, quillar, editor, "plan-filter", [&] { return PlanListing(root); }));
}

// A form's dialog that leaves the menu enabled (the diet's composition over the client data form), on a bare
// X server, where the stacking is the program's own, and under the window managers: a click on the form beside
// the dialog, which raises the form's menu above the form, leaves the dialog above the menu.
class FormDialogStacking : public ::testing::TestWithParam<Manager> {
 protected:
  void SetUp() override {
    if (const std::string missing = MissingTools(GetParam()); !missing.empty())
      GTEST_SKIP() << "not installed: " << missing;
  }
};

INSTANTIATE_TEST_SUITE_P(Laptop, FormDialogStacking,
                         ::testing::Values(Manager::kNone, Manager::kMetacity, Manager::kOpenbox),
                         [](const ::testing::TestParamInfo<Manager>& info) {
                           return std::string(info.param == Manager::kNone       ? "Bare"
                                              : info.param == Manager::kMetacity ? "Metacity"
                                                                                 : "Openbox");
                         });

TEST_P(FormDialogStacking, AClickOnTheFormLeavesItsDialogAboveTheMenu) {
  XServer x(GetParam(), "1366x768");
  Quillar quillar(x, TestRoot("data"));
  const Listing composition = CompositionOfAWomanOf35(x, quillar);
  const std::string caption = "Kostform zusammenstellen";
  const DialogListing shell = [&] { return quillar.Current(); };
  WaitForTheDialogAboveTheMenu(x, quillar, shell, caption, "as it opens");
  const Window* form = DataForm(quillar.Current());
  ASSERT_NE(nullptr, form);
  const Rect dialog = x.FrameGeometry(composition.TopLevel(caption)->x_window);
  x.Click(form->rect.left + 10, std::max(form->rect.top + 40, dialog.bottom + 10));
  quillar.Settled();
  WaitForTheDialogAboveTheMenu(x, quillar, shell, caption, "after a click on the form");
  x.Screenshot(ShotName("after-click"));
}

}  // namespace
