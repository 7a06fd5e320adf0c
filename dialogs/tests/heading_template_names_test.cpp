// The heading editor's template names its controls, and the selection dialog shares the ids of those the
// two dialogs' code has in common: each name is the control of that id in its dialog's template as the
// program reads it (the heading names in the editor's), and the shared ones are in the selection dialog's
// template too.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "gui_controls/dialog_template.h"
#include "saveno_dialog_ids.h"

namespace {

std::set<int> IdsOf(UINT dialog_id) {
  std::set<int> ids;
  const gui::DialogTemplate* dialog = gui::FindDialogTemplate(dialog_id);
  if (dialog)
    for (const gui::DialogControlTemplate& control : dialog->controls) ids.insert(control.id);
  return ids;
}

}  // namespace

TEST(HeadingTemplateNames, EachNameIsTheEditorsControlAndTheSharedOnesAreInTheSelection) {
  const gui::DialogTemplate* editor = gui::FindDialogTemplate(IDD_UETR_EDIT);
  ASSERT_NE(nullptr, editor);
  for (const gui::DialogControlName& name : kDialogControlNamesOf_saveno_objects) {
    SCOPED_TRACE(name.name);
    const std::string text = name.name;
    if (text.rfind("IDC_UETR_", 0) == 0) {
      EXPECT_EQ(IDD_UETR_EDIT, UINT(name.dialog));
    }
    const gui::DialogTemplate* dialog = gui::FindDialogTemplate(UINT(name.dialog));
    ASSERT_NE(nullptr, dialog);
    int found = 0;
    for (const gui::DialogControlTemplate& control : dialog->controls)
      if (control.id == name.id && control.name == name.name) ++found;
    EXPECT_EQ(1, found);
  }
  const std::set<int> selection = IdsOf(IDD_UETR_SELECT);
  for (int shared : {IDC_UETR_LIST_LABEL, IDC_UETR_COUNTER, IDC_UETR_LIST, IDC_UETR_HEADING_FONT,
                     IDC_UETR_HEADING_FONT_TOGGLE, IDC_UETR_ROW_FONT, IDC_UETR_ROW_FONT_TOGGLE, IDC_UETR_HELP})
    EXPECT_EQ(1u, selection.count(shared)) << shared;
}
