// The names the code uses for the controls of the forms' templates: each names the control that its
// template, as the program reads it, gives that id.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "forms_dialog_ids.h"
#include "gui_controls/dialog_template.h"

TEST(FormsDialogNames, EachNameIsTheControlOfItsTemplateWithThatId) {
  std::set<std::pair<int, int>> named;
  for (const gui::DialogControlName& name : kDialogControlNamesOf_lintra_objects) {
    SCOPED_TRACE(name.name);
    const gui::DialogTemplate* dialog = gui::FindDialogTemplate(name.dialog);
    ASSERT_NE(nullptr, dialog);
    int found = 0;
    for (const gui::DialogControlTemplate& control : dialog->controls)
      if (control.id == name.id) {
        ++found;
        EXPECT_EQ(name.name, control.name);
      }
    // The controls the code makes itself are named by the template too.
    for (const gui::DialogCodeControl& control : dialog->code_controls)
      if (control.id == name.id) {
        ++found;
        EXPECT_EQ(name.name, control.name);
      }
    // One control a name: an id given twice in a template would leave the name ambiguous.
    EXPECT_EQ(1, found);
    EXPECT_TRUE(named.insert({name.dialog, name.id}).second);
  }
  EXPECT_EQ(IDD_MENU, 295u);
  EXPECT_EQ(IDC_MENU_CLIENT_DATA, 1233);
}
