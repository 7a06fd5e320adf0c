// The input mark the scenarios wait on after their input (Quillar::Settled): once the program took it,
// the listing holds what the input did and the screen shows it, with no further wait.

#include <gtest/gtest.h>

#include <QImage>
#include <string>

#include "client_steps.h"
#include "control_names.h"
#include "driver.h"

namespace {

using namespace e2e;

class InputMark : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string missing = MissingTools(); !missing.empty()) GTEST_SKIP() << "not installed: " << missing;
  }
};

QImage Part(const fs::path& shot, const Rect& r) {
  return QImage(QString::fromStdString(shot.string())).copy(r.left, r.top, r.Width(), r.Height());
}

// The pixels alone: the two kinds of screenshot differ in the colour notes of their files.
bool SamePixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size() || a.isNull()) return false;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) return false;
  return true;
}

// Typed text and a click into the next field, sent at once: the listing the mark's wait answers holds the
// whole text, and the screenshot taken at once shows the field as it stays.
TEST_F(InputMark, TheMarkIsTakenOnceTheTypedTextIsInItsFieldAndOnTheScreen) {
  XServer x;
  Quillar quillar(x, TestRoot("data"));
  const Listing open = NewClientInItsDataForm(quillar);
  const Window& form = *DataForm(open);
  const Rect name = open.Control(form, IDC_CD_NAME)->rect;
  for (const std::string& text : {std::string("Muster"), std::string("Mustermann-L\xC3\xBC"
                                                                     "denscheid")}) {
    SCOPED_TRACE(text);
    x.Click(name);
    x.Key("ctrl+a");
    x.Type(text);
    x.Click(open.Control(form, IDC_CD_FIRST_NAME)->rect);
    const Listing settled = quillar.Settled();
    EXPECT_EQ(text, FieldText(settled, IDC_CD_NAME));
    const QImage at_once = Part(x.Screenshot(ShotName("at-once")), name);
    const QImage later = Part(x.StillScreenshot(ShotName("later")), name);
    EXPECT_TRUE(SamePixels(at_once, later)) << "the field's picture came after the mark";
  }
  // Marks count up: each wait needs the program to take a new one.
  const long first = quillar.Settled().Mark();
  EXPECT_LT(first, quillar.Settled().Mark());
}

}  // namespace
