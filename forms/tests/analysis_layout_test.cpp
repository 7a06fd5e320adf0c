// The result form's layout: the operator's lines beside the diets' text at the screen widths a counsellor
// has, each inside the form.

#include <gtest/gtest.h>

#include "analysis/ana_layout.h"
#include "forms_dialog_ids.h"
#include "gui_controls/fake_controls.h"

namespace {

TEST(AnalysisLayout, TheOperatorsLinesStandBesideTheDietsText) {
  for (const int width : {1010, 1360, 1914}) {
    SCOPED_TRACE(width);
    gui::FakeControls controls;
    for (const int id : {IDC_ANA_TEXT, IDC_ANA_OPERATOR}) controls.Add(id);
    controls[IDC_ANA_MARK_LABEL].place = CRect(0, 0, 75, 16);
    controls[IDC_ANA_ANALYSIS_LABEL].place = CRect(0, 0, 60, 16);
    LayOutAnalysisControls(controls, {.width = width, .height = 700});
    const CRect text = controls.Place(IDC_ANA_TEXT), lines = controls.Place(IDC_ANA_OPERATOR);
    EXPECT_LE(text.right, lines.left);
    EXPECT_GT(lines.Width(), 0);
    EXPECT_LE(lines.right, width);
  }
}

}  // namespace
