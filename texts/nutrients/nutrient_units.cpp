// Display prefixes, units and decimals of nutrients, and the exports that work on value texts.

#include "nutrients/nutrient_units.h"

#include <algorithm>
#include <cstring>

#include "common/numbers/quantity.h"
#include "nutrients/nutrient_catalogue.h"
#include "settings/settings_store.h"
#include "startup/module_tag.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"

namespace tamsil {
namespace {

// Stored in a smaller unit than they are read in: one prefix step up (water two).
constexpr const char* kOneStepUp[] = {"ZA",  "KDL", "VA",   "VAR", "VAC", "VE",  "VB1", "VB2", "VB3A", "VB6", "VC",
                                      "MFE", "MZN", "MCU",  "MMN", "MF",  "KPG", "KPS", "FN3", "FN6",  "FS",  "FU",
                                      "FP",  "FPU", "FUPS", "FK",  "FM",  "FL",  "FG",  "ZB",  "ZF",   "ZE",  "ZK",
                                      "ZW",  "ZM",  "F2S",  "F2U", "F2P", "F3S", "KDS", "KMD"};
// Also listed in kOneStepUp; the extra step in DefaultDisplayPrefix makes its second.
constexpr DWORD kWater = MakeNutrientId("ZW");

// The shared library's quantities show lower-case joule units by this library's calorie setting.
[[maybe_unused]] const bool g_calorie_query_installed = (CQuantity::SetCalorieQuery(&KTGetCalories), true);

// True for an empty text too, so the caller checks for that first. A sign, a blank or a unit makes
// it false.
bool OnlyZeroDigits(const char* text) {
  for (; *text; ++text)
    if (*text != '0' && *text != ',' && *text != '.') return false;
  return true;
}

// Adds one to the digit left of position (a carry through nines); a carry out of the digits inserts "1".
// Returns the number of characters inserted.
int RaiseLeftOf(std::string& digits, std::size_t position) {
  for (std::size_t i = position; i-- > 0;) {
    if (digits[i] >= '0' && digits[i] <= '8') {
      ++digits[i];
      return 0;
    }
    if (digits[i] == '9') {
      digits[i] = '0';
      continue;
    }
    // A blank or sign stops the carry and the new digit goes behind it: " 99" becomes " 100".
    digits.insert(i + 1, 1, '1');
    return 1;
  }
  digits.insert(0, 1, '1');
  return 1;
}

}  // namespace

char LocaleDecimalChar() { return Settings().decimalChar; }

// Starts from the prefix flag of the stored unit and doubles it for each step up. Nutrients
// outside kOneStepUp keep the flag of their stored unit.
int DefaultDisplayPrefix(DWORD id) {
  int prefix = CQuantity::PrefixFlag(KNutUnitLong(id));
  for (const char* code : kOneStepUp)
    if (MakeNutrientId(code) == id) prefix <<= 1;
  if (id == kWater) prefix <<= 1;
  return prefix;
}

std::string DisplayUnitText(DWORD id) {
  CQuantity quantity('.', 3, 0);
  quantity.m_value = 1;
  quantity.SetUnit(KNutUnitLong(id));
  // Must come before GetUnitText, which would otherwise still give the joule unit.
  if ((KTGetCalories() & 0xFFFF) != 0) ConvertJouleUnitToCal(quantity.m_unit, sizeof quantity.m_unit);
  std::string text;
  if (char letter = CQuantity::PrefixChar(DefaultDisplayPrefix(id))) text += letter;
  return text + quantity.GetUnitText();
}

// Works on a digit string without its decimal character. With ',' and 2 decimals, "9,996" is
// padded and becomes " 999600" with point 2; the dropped 6 raises the digits to " 1000600", point
// moves to 3, and the result is "10,00". A text starting with '#' comes back unchanged.
std::string FixedDecimalsText(const std::string& text, int decimals, char c) {
  if (!text.empty() && text[0] == '#') return text;
  const bool round = decimals >= 0;
  // Cutting to 0 decimals is passed as -1, since 0 already means rounding: -3 keeps 2.
  const int kept = round ? decimals : -decimals - 1;

  // A unit after the number (behind the last blank) is dropped.
  std::string work = " " + text.substr(0, std::min(text.size(), text.rfind(' ')));
  std::size_t point = work.find(c);
  if (point == std::string::npos) {
    point = work.size();
    work += c;
  }
  // Zeros are added until there is at least one decimal more than is kept, so the rounding digit
  // below always exists.
  const std::size_t wanted = std::size_t(std::max(5, kept + 1));
  if (work.size() - point - 1 < wanted) work.append(wanted - (work.size() - point - 1), '0');
  // With the character gone, a carry runs from the decimals straight into the whole part, and
  // point is now the index of the first decimal.
  work.erase(point, 1);

  // Only the first dropped digit decides: 2,449 to one decimal gives 2,4. An inserted leading
  // digit shifts everything right, so point moves along by the returned count.
  if (round && work[point + kept] >= '5') point += RaiseLeftOf(work, point + kept);
  // Skips the blank put in front as the stop for the carry.
  std::string result = work.substr(1, point - 1);
  if (kept > 0) result += c + work.substr(point, kept);
  return result;
}

}  // namespace tamsil

using namespace tamsil;

TAMSIL_API void KNutSwitchEnergyName(DWORD joule) {
  win::GuardExport(kTamsilModule, __func__, [&] { SwitchEnergyName((joule & 0xFFFF) != 0); });
}

// Sets a lower limit on the decimals: ZW gets at least 1, FAS and FAUP at least 2. A larger
// request passes unchanged.
TAMSIL_API LONG KNutGetFixKomma(LONG decimals, DWORD id) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG {
    if (id == MakeNutrientId("ZW")) return std::max<LONG>(decimals, 1);
    if (id == MakeNutrientId("FAS") || id == MakeNutrientId("FAUP")) return std::max<LONG>(decimals, 2);
    return decimals;
  });
}

// The quantity is optional and only has its m_entered reset; the answer depends on the id alone.
TAMSIL_API LONG KNutGetDefUnitQuantityFromNutLong(DWORD id, CQuantity* quantity) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG {
    if (quantity) quantity->m_entered = 0;
    return DefaultDisplayPrefix(id);
  });
}

TAMSIL_API LONG KNutGetDefUnitQuantityFromNut(const char* code, CQuantity* /*quantity*/) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0},
                          [&]() -> LONG { return DefaultDisplayPrefix(MakeNutrientId(code)); });
}

// No buffer size is passed, so the caller must leave room for the prefix letter, the unit and the
// NUL.
TAMSIL_API char* KNutGetFixedQuantityFromNutLong(DWORD id, char* buffer) {
  return win::GuardExport(kTamsilModule, __func__, buffer, [&]() -> char* {
    if (!buffer) return nullptr;
    const std::string text = DisplayUnitText(id);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return buffer;
  });
}

TAMSIL_API char* KNutGetFixedQuantityFromNut(const char* code, char* buffer) {
  return win::GuardExport(kTamsilModule, __func__, buffer,
                          [&]() -> char* { return KNutGetFixedQuantityFromNutLong(MakeNutrientId(code), buffer); });
}

// Cuts in place, first the unit behind the last blank, then the decimals without rounding: with a
// decimal comma "12,5 mg" becomes "12".
TAMSIL_API char* KNutCorrectFixedUnitText(char* text) {
  return win::GuardExport(kTamsilModule, __func__, text, [&]() -> char* {
    if (!text) return text;
    if (char* blank = std::strrchr(text, ' ')) *blank = 0;
    if (char* point = std::strchr(text, LocaleDecimalChar())) *point = 0;
    return text;
  });
}

// The result can be longer than the input: "5" with 2 decimals becomes "5,00". The caller's buffer
// must have room for the decimals asked for.
TAMSIL_API char* KNutCorrectFixedUnitFixedCommaText(char* text, LONG decimals) {
  return win::GuardExport(kTamsilModule, __func__, text, [&]() -> char* {
    if (!text) return text;
    const std::string result = FixedDecimalsText(text, decimals, LocaleDecimalChar());
    std::memcpy(text, result.c_str(), result.size() + 1);
    return text;
  });
}

// "0,00" becomes " " or "", while "0,00 mg" stays because of its unit. An empty text stays empty
// even when blank is set; the replacement therefore always fits in the bytes already there.
TAMSIL_API char* KNutMakeZeroTextBlank(char* text, LONG blank) {
  return win::GuardExport(kTamsilModule, __func__, text, [&]() -> char* {
    if (text && *text && OnlyZeroDigits(text)) std::strcpy(text, blank ? " " : "");
    return text;
  });
}

// Builds a two-letter code from the third character: "GBE" gives "ZE", "PBKA" gives "KA". Any
// other prefix leaves out empty. The buffer needs three bytes.
TAMSIL_API char* KNutGetBLSFeld_Z_FROM_GB_or_PB(char* out, const char* code) {
  return win::GuardExport(kTamsilModule, __func__, out, [&]() -> char* {
    if (!out || !code) return nullptr;
    out[0] = 0;
    // The test of code[2] also keeps the read of code[3] within the string.
    if ((std::strncmp(code, "GB", 2) == 0 || std::strncmp(code, "PB", 2) == 0) && code[2]) {
      if (code[3] == 'A') {
        out[0] = code[2];
        out[1] = 'A';
        out[2] = 0;
      } else {
        out[0] = 'Z';
        out[1] = code[2];
        out[2] = 0;
      }
    }
    return out;
  });
}

// A failure caught by the guard answers 0, the same as a value of zero.
TAMSIL_API double KNutValueTransformUnit(const char* value, const char* unit) {
  return win::GuardExport(kTamsilModule, __func__, double{0}, [&]() -> double {
    CQuantity quantity('.', 3, 0);
    return quantity.ParseWithUnit(value, unit);
  });
}
