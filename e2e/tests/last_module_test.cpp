// The last module's editor in the composition: the modifier added by its letter opens the editor at once,
// a set moved there and OK store the modifier with the selection, and the data form names the change.
#include <gtest/gtest.h>

#include <string>

#include "client_steps.h"
#include "control_names.h"
#include "driver.h"

namespace {

using namespace e2e;

const std::string kEditor = "Letzte \xC3\x84nderungen an den Fuzzy-Sets";
const std::string kOptions = "Letzte \xC3\x84nderungen / Optionen";

class LastModule : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string missing = MissingTools(); !missing.empty()) GTEST_SKIP() << "not installed: " << missing;
  }
};

TEST_F(LastModule, ASetMovedInTheEditorIsStoredWithTheComposition) {
  XServer x;
  const fs::path root = TestRoot("last");
  Quillar quillar(x, root);
  CompositionOfAWomanOf35(x, quillar);
  // "L" leads to the only modifier of the letter, "Letzte Änderungen".
  AddModifier(x, quillar, "L");
  const Listing editor = quillar.WaitForWindow(kEditor);
  const Window* reset = editor.Control(kEditor, IDC_LAST_CHANGES_RESET);
  ASSERT_NE(nullptr, reset);
  EXPECT_FALSE(reset->enabled) << "nothing changed yet";
  x.Screenshot(ShotName("last-editor"));

  // BAD, one page to the right on the operation slider.
  quillar.ClickControl(kEditor, IDC_LAST_CHANGES_BAD);
  const Rect slider = editor.Control(kEditor, IDC_LAST_CHANGES_OPERATION_SLIDER)->rect;
  x.Click(slider.right - 20, (slider.top + slider.bottom) / 2);
  quillar.WaitFor(
      [](const Listing& l) {
        const Window* button = l.Control(kEditor, IDC_LAST_CHANGES_RESET);
        return button && button->enabled;
      },
      "the set marked as changed");
  x.Screenshot(ShotName("last-editor-changed"));

  quillar.ClickControl(kEditor, IDC_LAST_CHANGES_OPTIONS);
  quillar.WaitForWindow(kOptions);
  x.Screenshot(ShotName("last-options"));
  quillar.ClickControl(kOptions, IDCANCEL);
  quillar.WaitFor([](const Listing& l) { return l.TopLevel(kOptions) == nullptr; }, "the options closed");

  quillar.ClickControl(kEditor, IDOK);
  quillar.WaitFor([](const Listing& l) { return l.TopLevel(kEditor) == nullptr; }, "the editor closed");
  const std::string before = StoredDiet(root);
  quillar.ClickControl("Kostform zusammenstellen", IDOK);
  const Listing shown = quillar.WaitFor(
      [&](const Listing& l) {
        return DataForm(l) && StoredDiet(root) != before &&
               FieldText(l, IDC_CD_DIET).find("Letzte \xC3\x84nderung: ") != std::string::npos;
      },
      "the selection stored and named");
  x.Screenshot(ShotName("last-stored"));
  const std::string diet = FieldText(shown, IDC_CD_DIET);
  EXPECT_NE(std::string::npos, diet.find("1 ge\xC3\xA4nderter Set")) << diet;
  quillar.ClickControl("Menü", IDC_MENU_EXIT);
  EXPECT_EQ(0, quillar.WaitForExit());
}

}  // namespace
