// The field bindings: a record shown through its table and read back from its controls' texts, each field
// with only its own changed flag; the programmatic-change scope.

#include "controls/field_bindings.h"

#include <gtest/gtest.h>

#include "tamsil/tamsil.h"

namespace {

// Checks the bindings that tie a record's fields to control ids, using one record with a text, a
// whole number and two decimals, each field beside its own changed flag. The kProbe table serves
// both directions: StoreBoundText reads a typed text into the record and BoundText gives the text
// to show, and the two must round-trip without reporting a change.
struct ProbeRecord {
  CString Name;
  LONG NameChanged = 0;
  SHORT Days = 0;
  LONG DaysChanged = 0;
  double Height = 0;
  LONG HeightChanged = 0;
  double Slope = 0;
  LONG SlopeChanged = 0;
};

using P = ProbeRecord;
constexpr ControlBinding<P> kProbe[] = {
    BindText(10, &P::Name, &P::NameChanged, 1),
    BindInteger(11, &P::Days, &P::DaysChanged, 2, FieldGuard::Digits(3, 0)),
    BindQuantity(12, &P::Height, &P::HeightChanged, 2, FieldGuard::Digits(1, 2)),
    BindParameter(13, &P::Slope, &P::SlopeChanged, 2, 4, FieldGuard::Digits(4, 2)),
};

// Packs the four flags into bits 0 to 3, so one comparison catches a flag set by mistake as well
// as a missing one; Name and Height together give 1 + 4 = 5.
LONG Flags(const P& record) {
  return record.NameChanged | record.DaysChanged << 1 | record.HeightChanged << 2 | record.SlopeChanged << 3;
}

TEST(FieldBindings, AChangedTextSetsOnlyItsFieldAndFlagAndTheSameTextNothing) {
  // The shown texts use the decimal sign of the settings, while typed texts are taken with a point
  // or a comma.
  const char decimal = static_cast<char>(KTGetIniDecimalChar());
  const CString height = CString("1") + decimal + "75";
  struct Case {
    int id;
    CString typed;
    LONG flags;
  } const cases[] = {{10, "Meier", 1}, {11, "42", 2}, {11, "7x", 2}, {12, "1.75", 4}, {12, height, 4}, {13, "2,5", 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.c_str());
    P record;
    const ControlBinding<P>* binding = FindBinding<P>(kProbe, c.id);
    ASSERT_NE(binding, nullptr);
    EXPECT_TRUE(StoreBoundText(record, *binding, c.typed));
    EXPECT_EQ(Flags(record), c.flags);
    // What the control then shows reads back as no change.
    P again = record;
    again.NameChanged = again.DaysChanged = again.HeightChanged = again.SlopeChanged = 0;
    EXPECT_FALSE(StoreBoundText(again, *binding, BoundText(record, *binding)));
    EXPECT_EQ(Flags(again), 0);
  }
  P record;
  record.Height = 1.75, record.Days = 7, record.Slope = 2.5;
  EXPECT_EQ(BoundText(record, kProbe[1]), "7");
  EXPECT_EQ(BoundText(record, kProbe[2]), height);
  EXPECT_EQ(BoundText(record, kProbe[3]), CString("2") + decimal + "50");
  record.Height = 0;
  EXPECT_EQ(BoundText(record, kProbe[2]), "");
  EXPECT_EQ(FindBinding<P>(kProbe, 99), nullptr);
}

TEST(FieldBindings, TheProgrammaticChangeScopePutsBackTheFlagItFound) {
  int flag = 0;
  {
    ProgrammaticChangeScope outer(flag);
    EXPECT_EQ(flag, 1);
    { ProgrammaticChangeScope inner(flag); }
    EXPECT_EQ(flag, 1);
  }
  EXPECT_EQ(flag, 0);
}

}  // namespace
