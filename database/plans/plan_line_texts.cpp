/*
 * Turns the fields of one plan line into printable texts and values: unit names by fallback, a
 * headline cut to its date, and nutrient amounts or shares.
 */
#include "plans/plan_line_texts.h"

#include <cstring>

#include "common/plan/plan_items.h"
#include "tamsil/tamsil.h"

namespace {

const CString& FirstSet(const CString& preferred, const CString& fallback) {
  return preferred.IsEmpty() ? fallback : preferred;
}

}  // namespace

const char* GetPortionsBez(CString& out, const CPlanFoodItem& item) {
  const CString& serving = FirstSet(item.Text(4), item.Text(3));
  const CString& further = FirstSet(item.Text(6), item.Text(5));
  out = item.m_nNumber == 100 ? FirstSet(serving, further) : FirstSet(further, serving);
  if (out.IsEmpty()) out = " ";
  return out.c_str();
}

CString HeadlineDateText(const CString& text, const ExportOptions& options) {
  if (!options.denotation_numbers_only) return text;
  CString reduced;
  bool comma_seen = false;
  for (int i = 0; i < text.GetLength(); ++i) {
    const char c = text[i];
    if ((c >= '0' && c <= '9') || c == '.') {
      reduced += c;
    } else if (c == ',') {
      if (comma_seen) {
        reduced += '.';
      } else {
        comma_seen = true;
        // What was gathered before the first comma is dropped here: "Tag 1, 12.03.24" gives
        // "12.03.24", whose 8 characters pass the length test below.
        reduced.Empty();
      }
    }
  }
  if (reduced.GetLength() < 6) return text;
  if (reduced[0] == '.') reduced = reduced.Mid(1);
  return reduced;
}

// Within a line GJZB must come before the PB codes and FUPS before FA and FX; a share whose
// divisor is still 0 gives 0. The divisors stay per 100 g: 20 / 400 gives 0.05 for every amount
// but 0.
double NutrientValueForAmount(const char* code, double value, double amount, double& energy, double& fatty_acids) {
  if (amount == 0) return 0;
  if (code[0] == 'G') {
    if (std::strcmp(code, "GJZB") == 0) energy = value;
    return amount * value * 0.01;
  }
  if (code[0] == 'F' && (code[1] == 'A' || code[1] == 'X')) return fatty_acids == 0 ? 0 : value / fatty_acids;
  if (std::strcmp(code, "FUPS") == 0) {
    fatty_acids = value;
    return value;
  }
  if (code[0] == 'P' && code[1] == 'B') return energy == 0 ? 0 : value / energy;
  return amount * value * 0.01;
}
