// The formula editor's reading and building of the two formulas, and its number edits' paste.

#include <gtest/gtest.h>

#include "formulas/min_max_formula_dialog.h"

namespace {

TEST(MinMaxFormula, EachFormulaOpensAsItsChoiceAndIsWrittenBackTheSame) {
  struct Case {
    const char* formula;
    bool minimum;
    char decimal;
    int radio;
    const char* number;
    const char* written;  // what OK writes when the choice is taken as read
  };
  const Case cases[] = {
      {"0", false, ',', 4242, "", "0"},
      {"0", true, ',', 4232, "0", "0"},
      {"+I*2,5+IST", false, ',', 4247, "2,5", "+I*2,5+IST"},
      {"+I*2.5+IST", false, '.', 4247, "2.5", "+I*2.5+IST"},
      {"MIN(IST,150)", true, ',', 4237, "150", "MIN(IST,150)"},
      {"  IST+10\r\n", true, ',', 4235, "10", "IST+10"},
      {"IST-10", false, ',', 4246, "10", "IST-10"},
      {"-I*4+IST", true, ',', 4236, "4", "-I*4+IST"},
      {"IST", false, ',', 4244, "", "IST"},
      {"ist", true, ',', 4231, "", ""},
      {"", false, ',', 4241, "", ""},
      {"-I*4", true, ',', 4236, "", "-I*0,0+IST"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula);
    const FormulaChoice choice =
        c.minimum ? ReadMinimumFormula(c.formula, c.decimal) : ReadMaximumFormula(c.formula, c.decimal);
    EXPECT_EQ(c.radio, choice.radio);
    EXPECT_EQ(CString(c.number), choice.number);
    EXPECT_EQ(CString(c.written), BuildFormula(choice));
  }
  // "Ist +" with an empty edit.
  EXPECT_EQ(CString("IST+0,0"), BuildFormula({4235, ""}));
  EXPECT_EQ(CString(), BuildFormula({0, ""}));
}

}  // namespace
