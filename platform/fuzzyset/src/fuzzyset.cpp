/*
 * Keeps the curves and session settings of the whole process behind the exported C functions. A
 * caller selects a slot, sets its parameters and then asks for ratings; setting and rating both
 * act on the slot selected last. Every export runs its body inside win::GuardExport, and those
 * that return a value hand it 1.0 as the value for a failure.
 */
#include "fuzzyset/fuzzyset.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "curve.h"
#include "win/export_guard.h"

namespace {

// The export guard reports under the library's file name.
constexpr const char* kFuzzySetModule = "libplatform_fuzzyset.so";

// FUZZYSET_SetGlobals fills this by position, so the order of the members has to match its list.
struct Globals {
  short operator_kind = 0;
  float lp = 10.0f;
  float sw3 = 8.0f;
  short curve = 0;
  float start_slope = 0;
  float end_slope = 0;
};

// The slots of the process. A map, so that any number the callers choose keeps a curve of its own.
struct Store {
  // An entry can exist without a curve, as it is created before the curve is put in; an empty one
  // counts as never set.
  std::map<LONG, std::optional<fuzzyset::Curve>> slots;
  LONG selected = 0;
  Globals globals;
};

Store& TheStore() {
  // Made on first use, so an export also works when called during the start-up of another library.
  static Store store;
  return store;
}

}  // namespace

void FUZZYSET_SelectIndex(LONG index) {
  win::GuardExport(kFuzzySetModule, __func__, [&] { TheStore().selected = index; });
}

void FUZZYSET_SetParameters(LONG limit, double ref, double low, double upper, double bad, double null_value) {
  win::GuardExport(kFuzzySetModule, __func__, [&] {
    Store& store = TheStore();
    // Adds the slot if the number is new, which needs memory and can fail, and replaces a curve
    // already there.
    store.slots[store.selected].emplace(limit != 0, ref, low, upper, bad, null_value);
  });
}

// A slot whose rating cannot be had rates as one never set.
double FUZZYSET_GetValueAt(double amount) {
  return win::GuardExport(kFuzzySetModule, __func__, 1.0, [&] {
    const Store& store = TheStore();
    // Looks the slot up without adding it, so rating an unknown number leaves the store as it was.
    const auto slot = store.slots.find(store.selected);
    if (slot == store.slots.end() || !slot->second) return 1.0;
    const Globals& g = store.globals;
    // The style is worked out at each call, so new globals reach curves that were set earlier.
    return slot->second->ValueAt(amount, fuzzyset::StyleOfKind(g.curve, g.start_slope, g.end_slope));
  });
}

void FUZZYSET_SetGlobals(short operator_kind, float lp, float sw3, short curve, float start_slope, float end_slope) {
  win::GuardExport(kFuzzySetModule, __func__,
                   [&] { TheStore().globals = {operator_kind, lp, sw3, curve, start_slope, end_slope}; });
}

void FUZZYSET_GetGlobals(short* operator_kind, float* sw3, short* curve, float* p1, float* p2) {
  win::GuardExport(kFuzzySetModule, __func__, [&] {
    const Globals& g = TheStore().globals;
    if (operator_kind) *operator_kind = g.operator_kind;
    if (sw3) *sw3 = g.sw3;
    if (curve) *curve = g.curve;
    if (p1) *p1 = g.start_slope;
    if (p2) *p2 = g.end_slope;
  });
}

double xyFUZZYSET_TotalFuzzyMinHarmonic(const double* values, LONG count) {
  return win::GuardExport(kFuzzySetModule, __func__, 1.0, [&] {
    if (!values || count <= 0) return 1.0;
    double minimum = 1.0, reciprocal_sum = 0.0;
    for (LONG i = 0; i < count; ++i) {
      // clamp would let a value that is not a number through, hence the separate test.
      const double v = std::isnan(values[i]) ? 0.0 : std::clamp(values[i], 0.0, 1.0);
      // One zero makes the total 0, and leaving here keeps the reciprocal below from dividing by
      // it.
      if (v == 0) return 0.0;
      minimum = std::min(minimum, v);
      reciprocal_sum += 1.0 / v;
    }
    // For 0.5 and 1 the minimum is 0.5 and the harmonic mean 2 / (2 + 1) = 2/3, so the total is
    // the root of 1/3, about 0.577.
    return std::sqrt(minimum * (static_cast<double>(count) / reciprocal_sum));
  });
}
