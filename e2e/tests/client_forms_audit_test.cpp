// The layout audit of the client forms' dialogs: client management with a client chosen, its data form,
// and plan management with a plan, each button that opens a dialog without changing data; and, on a root
// of their own, the management's dialogs of the buttons that change data.

#include <gtest/gtest.h>

#include <string>

#include "client_steps.h"
#include "control_names.h"
#include "driver.h"
#include "layout_audit.h"

namespace {

using namespace e2e;

class ClientFormsAudit : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string missing = MissingTools(); !missing.empty()) GTEST_SKIP() << "not installed: " << missing;
  }
};

// A button of the menu once the menu takes clicks again: after a dialog the form gives the windows back a
// moment later (its focus timer).
void ClickInTheMenu(const XServer&, Quillar& quillar, int tab, int button) {
  quillar.ClickMenuTab(tab);
  quillar.ClickControl("Menü", button);
}

// The management form's own new client (or plan), which its change buttons need.
void NewEntryInTheForm(Quillar& quillar, const std::string& form) {
  quillar.ClickControl(form, IDC_CC_NEW_CLIENT);
  quillar.WaitFor(
      [&](const Listing& l) {
        const Window* remove = l.Control(form, IDC_CC_DELETE_CLIENT);
        return remove && remove->enabled;
      },
      "the new entry in " + form);
}

// Left out: deleting and exporting, the clipboard's buttons (no dialog; pasting writes) and new client,
// plan and category, which write at once; in the data form the letter (the office program), undo, redo and
// the steps between clients and sessions. The client search is the menu scenario's; the plan search is here.
void OpenTheClientFormsDialogs(const std::string& screen) {
  XServer x(Manager::kOpenbox, screen);
  Quillar quillar(x, TestRoot("data"));
  NewClientInTheManagementForm(quillar);
  const unsigned long menu = x.WaitForNamed("Menü");
  OpenEachDialogOfTheForm(x, quillar, "Klientenverwaltung",
                          {IDC_CC_CHANGE_CLIENT, IDC_CC_CLIENT_PROGRESS, IDC_CC_CHANGE_SESSION, IDC_CC_CHANGE_CATEGORY},
                          menu, screen + "-clients");

  ClickInTheMenu(x, quillar, IDC_MENU_TAB_0_CAPTION, IDC_MENU_CLIENT_DATA);
  const Listing data = quillar.WaitFor([](const Listing& l) { return DataForm(l) != nullptr; }, "the client data form");
  OpenEachDialogOfTheForm(x, quillar, DataForm(data)->text, {IDC_CD_DIET_FORM, IDC_CD_PROTOCOL_CHOICE}, menu,
                          screen + "-data");
  // "Messwerte >>" opens no dialog: the form shows the measured values in the details' place, with the list
  // of the values to choose from as long as none is chosen; its button closes the list again.
  const std::string caption = DataForm(data)->text;
  const unsigned long data_window = x.WaitForNamed(caption);
  const auto list_shown = [&](bool shown) {
    quillar.WaitFor(
        [&](const Listing& l) {
          const Window* list = l.Control(caption, IDC_CD_FREE_CATEGORIES_LIST);
          return list && l.Shown(*list) == shown;
        },
        shown ? "the values to choose from" : "the values to choose from closed");
  };
  quillar.ClickControl(caption, IDC_CD_MEASURED_VALUES);
  list_shown(true);
  for (const bool open : {true, false}) {
    const Listing shown = quillar.Settled();
    x.Screenshot(ShotName(screen + (open ? "-measured-values" : "-measured-values-list-closed")));
    ExpectLaidOut(x, shown, data_window, caption);
    // Each click at a point of its own: xdotool's synchronous move waits in vain for a pointer already there.
    const Rect button = quillar.Current().Control(caption, IDC_CD_CHOOSE_VALUES)->rect;
    x.Click(button.CenterX() + (open ? 0 : 8), button.CenterY());
    list_shown(!open);
  }
  quillar.ClickControl(caption, IDC_CD_MEASURED_VALUES);

  ClickInTheMenu(x, quillar, IDC_MENU_TAB_1_CAPTION, IDC_MENU_PLANS);
  quillar.WaitForWindow("Planverwaltung");
  NewEntryInTheForm(quillar, "Planverwaltung");
  OpenEachDialogOfTheForm(x, quillar, "Planverwaltung",
                          {IDC_CC_SEARCH_CLIENT, IDC_CC_CHANGE_CLIENT, IDC_CC_CHANGE_SESSION, IDC_CC_CHANGE_CATEGORY},
                          menu, screen + "-plans");
}

// The dialogs of the buttons that change data, on a data root of their own: the deletions' questions,
// answered No, and the export's file dialog, closed by Escape.
void OpenTheClientFormsDataDialogs(const std::string& screen) {
  XServer x(Manager::kOpenbox, screen);
  Quillar quillar(x, TestRoot("changes"));
  NewClientInTheManagementForm(quillar);
  const unsigned long menu = x.WaitForNamed("Menü");
  OpenEachDataDialogOfTheForm(x, quillar, "Klientenverwaltung",
                              {IDC_CC_DELETE_SESSION, IDC_CC_DELETE_CLIENT, IDC_CC_EXPORT_CLIENT},
                              {IDC_CC_EXPORT_CLIENT}, menu, screen + "-clients-changing", AnswerNo(quillar));
}

TEST_F(ClientFormsAudit, TheClientFormsDialogsThatChangeDataOpenLaidOutOnTheScreen) {
  OpenTheClientFormsDataDialogs("1920x1080");
}

TEST_F(ClientFormsAudit, TheClientFormsDialogsThatChangeDataLieOnALaptopsScreen) {
  OpenTheClientFormsDataDialogs("1366x768");
}

TEST_F(ClientFormsAudit, TheClientFormsButtonsOpenTheirDialogsLaidOutOnTheScreen) {
  OpenTheClientFormsDialogs("1920x1080");
}

TEST_F(ClientFormsAudit, TheClientFormsButtonsDialogsLieOnALaptopsScreen) { OpenTheClientFormsDialogs("1366x768"); }

}  // namespace
