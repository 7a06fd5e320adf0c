/*
 * Tests the fuzzy-set library through its exported functions alone. Slots, selection and globals
 * belong to the process and outlive a single test, so each test sets the curves and the kind it
 * relies on, and the fixture puts the standard kind back. A replaced operator new lets the last
 * test make the library run out of memory and see what it reports.
 */
#include "fuzzyset/fuzzyset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "win/export_guard.h"

namespace {

// While set, every allocation of this thread fails: the failure any export can meet.
thread_local bool allocations_fail = false;

}  // namespace

// Visible by default so that the allocations of the shared library come here too, not just those
// of the test program. The flag is per thread, so other threads keep getting memory while it is
// set.
__attribute__((visibility("default"))) void* operator new(std::size_t size) {
  if (allocations_fail) throw std::bad_alloc();
  // new must give a usable pointer even for size 0, for which malloc may return null.
  if (void* memory = std::malloc(size ? size : 1)) return memory;
  throw std::bad_alloc();
}

namespace {

// The members stand in the order of the parameters of FUZZYSET_SetParameters.
struct Limits {
  LONG limit;
  double ref, low, upper, bad, null_value;
};

constexpr Limits kNorm{0, 2, 1, 3, 5, 0.2};  // rising 0..2, 1 from 2 to 3, falling 3..5
constexpr Limits kUpperOnly{0, 0, 0, 2, 4, 0};
constexpr Limits kLimit{1, 2, 1, 0, 0, 0};  // 1 up to 1, 0.5 at 2, 0 from 3 on

// Leaves the slot selected, so a rating asked for right afterwards is taken from this curve.
void SetCurve(LONG slot, const Limits& l) {
  FUZZYSET_SelectIndex(slot);
  FUZZYSET_SetParameters(l.limit, l.ref, l.low, l.upper, l.bad, l.null_value);
}

// The first three values are the ones the library starts with; only the curve kind and its slopes
// vary between the tests.
void SetKind(short kind, float p1 = 0, float p2 = 0) { FUZZYSET_SetGlobals(0, 10, 8, kind, p1, p2); }

class FuzzySetTest : public ::testing::Test {
 protected:
  // Runs after a failed test as well, so an unusual kind does not reach the next one.
  void TearDown() override { SetKind(0); }
};

struct CurveCase {
  const char* what;
  short kind;
  float p1, p2;
  Limits limits;
  double amount;
  double expected;
};

// The cubic cases follow from t, the part of the falling flank 3..5 already passed. At 3.5 t is
// 0.25 and slopes of 0 give 0.84375; slopes of -1 take off 0.140625 and add 0.046875, which is the
// straight line's 0.75. At 4.5 t is 0.75 and the value 0.15625.
TEST_F(FuzzySetTest, CurvesOfEveryKindTakeTheirValuesAtTheChosenPoints) {
  // At 0.5, half-way from LOW down to 0, the rating lies between NULL 0.2 and 0.5. The part of the
  // way s is 0.5 for straight, 0.75 for parabolic and 0.8 for hyperbolic, so 0.2 + 0.3 * (1 - s)
  // gives 0.35, 0.275 and 0.26.
  const CurveCase cases[] = {
      // Points every kind shares: NULL at 0, 0.5 at LOW and half-way to BAD, 1 on the reference range.
      {"norm at 0", 3, 0, 0, kNorm, 0, 0.2},
      {"norm at LOW", 1, 0, 0, kNorm, 1, 0.5},
      {"norm at REF", 2, 0, 0, kNorm, 2, 1},
      {"norm inside", 0, 0, 0, kNorm, 2.5, 1},
      {"norm at UPPER", 4, 0, 0, kNorm, 3, 1},
      {"norm half-way to BAD", 0, 0, 0, kNorm, 4, 0.5},
      {"norm half-way, straight", 3, 0, 0, kNorm, 4, 0.5},
      {"norm at BAD", 1, 0, 0, kNorm, 5, 0},
      {"norm beyond BAD", 2, 0, 0, kNorm, 7, 0},
      {"negative amount as 0", 3, 0, 0, kNorm, -1, 0.2},
      // Below LOW (half-way between 0 and LOW).
      {"norm 0.5 straight", 3, 0, 0, kNorm, 0.5, 0.35},
      {"norm 0.5 parabolic", 2, 0, 0, kNorm, 0.5, 0.275},
      {"norm 0.5 hyperbolic-parabolic", 1, 0, 0, kNorm, 0.5, 0.26},
      {"norm 0.5 cubic kind rises hyperbolic-parabolic", 4, 0, 0, kNorm, 0.5, 0.26},
      {"norm 0.5 standard", 0, 0, 0, kNorm, 0.5, 0.26},
      // Between LOW and REF.
      {"norm 1.5 straight", 3, 0, 0, kNorm, 1.5, 0.75},
      {"norm 1.5 parabolic", 2, 0, 0, kNorm, 1.5, 0.875},
      {"norm 1.5 hyperbolic-parabolic", 1, 0, 0, kNorm, 1.5, 0.875},
      // Between UPPER and BAD.
      {"norm 3.5 straight", 3, 0, 0, kNorm, 3.5, 0.75},
      {"norm 3.5 parabolic", 2, 0, 0, kNorm, 3.5, 0.875},
      {"norm 3.5 hyperbolic-parabolic", 1, 0, 0, kNorm, 3.5, 0.875},
      {"norm 3.5 cubic slopes 0", 4, 0, 0, kNorm, 3.5, 0.84375},
      {"norm 3.5 standard ignores slopes", 0, -1, -1, kNorm, 3.5, 0.84375},
      {"norm 3.5 cubic slopes -1 is a line", 4, -1, -1, kNorm, 3.5, 0.75},
      {"norm 3.5 cubic steep slopes stay within 1", 4, 5, 5, kNorm, 3.5, 1},
      {"norm 4.5 straight", 3, 0, 0, kNorm, 4.5, 0.25},
      {"norm 4.5 parabolic", 2, 0, 0, kNorm, 4.5, 0.125},
      {"norm 4.5 hyperbolic-parabolic", 1, 0, 0, kNorm, 4.5, 0.1},
      {"norm 4.5 cubic slopes 0", 4, 0, 0, kNorm, 4.5, 0.15625},
      {"kind 5 is the standard curve", 5, 0, 0, kNorm, 4.5, 0.15625},
      // Upper limit only: no rising flank, NULL plays no part.
      {"upper-only at 0", 3, 0, 0, kUpperOnly, 0, 1},
      {"upper-only at UPPER", 2, 0, 0, kUpperOnly, 2, 1},
      {"upper-only half-way", 1, 0, 0, kUpperOnly, 3, 0.5},
      {"upper-only 2.5 straight", 3, 0, 0, kUpperOnly, 2.5, 0.75},
      {"upper-only at BAD", 3, 0, 0, kUpperOnly, 4, 0},
      // LIMIT: fine up to LOW, 0.5 at REF, 0 at 2 REF - LOW.
      {"limit at 0", 1, 0, 0, kLimit, 0, 1},
      {"limit at LOW", 1, 0, 0, kLimit, 1, 1},
      {"limit 1.5 straight", 3, 0, 0, kLimit, 1.5, 0.75},
      {"limit 1.5 parabolic", 2, 0, 0, kLimit, 1.5, 0.875},
      {"limit 1.5 cubic", 4, 0, 0, kLimit, 1.5, 0.84375},
      {"limit at REF", 4, 0, 0, kLimit, 2, 0.5},
      {"limit at REF parabolic", 2, 0, 0, kLimit, 2, 0.5},
      {"limit 2.5 hyperbolic-parabolic", 1, 0, 0, kLimit, 2.5, 0.1},
      {"limit at 2 REF - LOW", 3, 0, 0, kLimit, 3, 0},
      {"limit beyond", 0, 0, 0, kLimit, 10, 0},
  };
  for (const CurveCase& c : cases) {
    SetKind(c.kind, c.p1, c.p2);
    // Every case overwrites slot 0, so no curve of an earlier row is left when the amount is
    // rated.
    SetCurve(0, c.limits);
    EXPECT_NEAR(FUZZYSET_GetValueAt(c.amount), c.expected, 1e-9) << c.what;
  }
}

// The negative and the large number show that a slot number is a key and not a position in an
// array.
TEST_F(FuzzySetTest, EverySlotKeepsItsCurveUntilSetAgain) {
  SetKind(3);
  SetCurve(0, kNorm);
  SetCurve(1, kLimit);
  SetCurve(-7, kUpperOnly);
  SetCurve(100000, kNorm);
  FUZZYSET_SelectIndex(0);
  EXPECT_DOUBLE_EQ(FUZZYSET_GetValueAt(1.5), 0.75);
  FUZZYSET_SelectIndex(1);
  EXPECT_DOUBLE_EQ(FUZZYSET_GetValueAt(0.5), 1);
  FUZZYSET_SelectIndex(-7);
  // Half-way between UPPER 2 and BAD 4.
  EXPECT_DOUBLE_EQ(FUZZYSET_GetValueAt(3), 0.5);
  FUZZYSET_SelectIndex(100000);
  EXPECT_DOUBLE_EQ(FUZZYSET_GetValueAt(0), 0.2);
  // The globals change the shape of every slot at once.
  SetKind(2);
  FUZZYSET_SelectIndex(0);
  // The parameters were not set again: the stored curve alone now gives 1 - 0.5 * 0.25 instead of
  // the straight 0.75.
  EXPECT_DOUBLE_EQ(FUZZYSET_GetValueAt(1.5), 0.875);
}

TEST_F(FuzzySetTest, BadSlotsParametersAndAmountsStillGiveValuesWithin0And1) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // No other test may set this number, since a slot once set stays set for the life of the
  // process.
  FUZZYSET_SelectIndex(424242);  // never set
  EXPECT_EQ(FUZZYSET_GetValueAt(5), 1);

  SetKind(3);
  // Limits out of order: UPPER below REF is pulled up to REF, BAD up to UPPER.
  SetCurve(2, {0, 2, 1, 1.5, 0.5, 0});
  // The rising flank is untouched by the correction: 1.5 is half-way between LOW 1 and REF 2.
  EXPECT_DOUBLE_EQ(FUZZYSET_GetValueAt(1.5), 0.75);
  EXPECT_EQ(FUZZYSET_GetValueAt(2), 1);
  // UPPER and BAD both end up at 2, so the falling flank has no length and the rating drops from 1
  // to 0 just past it.
  EXPECT_EQ(FUZZYSET_GetValueAt(2.0001), 0);
  // All limits 0 or not numbers: 1 at 0, 0 above.
  SetCurve(3, {0, nan, 0, nan, 0, nan});
  EXPECT_EQ(FUZZYSET_GetValueAt(0), 1);
  // The same drop at 0: all the limits fall together there, and with REF and LOW at 0 there is no
  // rising flank.
  EXPECT_EQ(FUZZYSET_GetValueAt(0.1), 0);
  // NULL beyond 0..1 is held to it; a LIMIT flag other than 1 is a LIMIT.
  SetCurve(4, {0, 2, 1, 3, 5, 7});
  // A NULL of 7 is held to 1, the rating at amount 0.
  EXPECT_EQ(FUZZYSET_GetValueAt(0), 1);
  SetCurve(5, {-1, 2, 1, 0, 0, 0});
  EXPECT_DOUBLE_EQ(FUZZYSET_GetValueAt(2), 0.5);
  // Amounts: not a number rates 0, infinity rates as beyond every limit.
  SetCurve(6, kNorm);
  EXPECT_EQ(FUZZYSET_GetValueAt(nan), 0);
  EXPECT_EQ(FUZZYSET_GetValueAt(inf), 0);
  // Negative infinity is raised to 0 like any negative amount and so rates as NULL, 0.2.
  EXPECT_DOUBLE_EQ(FUZZYSET_GetValueAt(-inf), 0.2);
  // The range takes in kinds on both sides of the known ones. Only kind 4 uses the slopes, and -50
  // and 80 drive its cubic far outside 0..1, so it depends on the clamp. Amounts up to 6 cover
  // both flanks and go past BAD at 5.
  for (short kind = -1; kind <= 6; ++kind) {
    SetKind(kind, -50, 80);
    for (double x = 0; x <= 6; x += 0.05) {
      const double v = FUZZYSET_GetValueAt(x);
      EXPECT_TRUE(v >= 0 && v <= 1) << "kind " << kind << " at " << x << ": " << v;
    }
  }
}

TEST_F(FuzzySetTest, GlobalsComeBackAsTheyWereSet) {
  short op = -1, curve = -1;
  float sw3 = 0, p1 = 0, p2 = 0;
  // All the fractions are exact in a float, so they can be compared for equality.
  FUZZYSET_SetGlobals(6, 10.5f, 7.25f, 4, -1.5f, 2.0f);
  FUZZYSET_GetGlobals(&op, &sw3, &curve, &p1, &p2);
  EXPECT_EQ(op, 6);
  EXPECT_EQ(sw3, 7.25f);
  EXPECT_EQ(curve, 4);
  EXPECT_EQ(p1, -1.5f);
  EXPECT_EQ(p2, 2.0f);
  // Null outputs are skipped, so a caller can ask for a single setting.
  FUZZYSET_GetGlobals(nullptr, nullptr, &curve, nullptr, nullptr);
  EXPECT_EQ(curve, 4);
}

TEST_F(FuzzySetTest, HarmonicMinimumTotal) {
  struct TotalCase {
    std::vector<double> values;
    double expected;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // For 0.5 and 1 the harmonic mean is 2 / (1/0.5 + 1/1) = 2/3, and the total is the root of the
  // minimum 0.5 times that. A negative value counts as 0 and so makes the whole total 0.
  const TotalCase cases[] = {
      {{}, 1},          {{0.8}, 0.8},
      {{1, 1, 1}, 1},   {{0.5, 1}, std::sqrt(0.5 * (2 / 3.0))},
      {{0.9, 0, 1}, 0}, {{0.5, 1.7}, std::sqrt(0.5 * (2 / 3.0))},  // above 1 counts as 1
      {{0.5, -3}, 0},   {{0.5, nan}, 0},
  };
  for (const TotalCase& c : cases) {
    const double total =
        xyFUZZYSET_TotalFuzzyMinHarmonic(c.values.empty() ? nullptr : c.values.data(), LONG(c.values.size()));
    EXPECT_NEAR(total, c.expected, 1e-12);
  }
  const double one = 0.4;
  // Here the pointer is good but the count is not, so the 0.4 must not enter the result.
  EXPECT_EQ(xyFUZZYSET_TotalFuzzyMinHarmonic(&one, 0), 1);
  EXPECT_EQ(xyFUZZYSET_TotalFuzzyMinHarmonic(&one, -3), 1);
}

// At namespace scope because the reporter is a plain function and cannot capture a variable of the
// test.
std::string failed_export;
void NoteFailure(const char* library, const char* export_name, const std::exception* error) {
  // Has to come first: building the text below allocates and would fail again inside the reporter.
  allocations_fail = false;
  // The cast of a null error gives null, so a failure reported without an exception gets no
  // suffix.
  failed_export =
      std::string(library) + "::" + export_name + (dynamic_cast<const std::bad_alloc*>(error) ? " bad_alloc" : "");
}

TEST_F(FuzzySetTest, ASlotThatCannotBeMadeStaysUnsetAndTheFailureIsReported) {
  win::SetExportFailureReporter(NoteFailure);
  // The number must be new to the process; for a slot already in the map no memory would be needed
  // and nothing would fail.
  FUZZYSET_SelectIndex(987654);
  allocations_fail = true;  // the new slot needs memory
  FUZZYSET_SetParameters(kNorm.limit, kNorm.ref, kNorm.low, kNorm.upper, kNorm.bad, kNorm.null_value);
  // The reporter clears the flag only when it is called, so it is cleared here too before the
  // checks allocate.
  allocations_fail = false;
  win::SetExportFailureReporter(nullptr);
  EXPECT_EQ("libplatform_fuzzyset.so::FUZZYSET_SetParameters bad_alloc", failed_export);
  // A stored kNorm would rate amount 0 as 0.2, so 1 shows that no curve was kept.
  EXPECT_EQ(1.0, FUZZYSET_GetValueAt(0)) << "rated as a slot never set";
}

}  // namespace
