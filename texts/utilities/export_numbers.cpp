// Numbers written for evaluations and exports with the decimal character and the digit counts of the
// settings.

#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/numbers/format_number.h"
#include "common/numbers/quantity.h"
#include "common/text/string_helpers.h"
#include "framework/cstring.h"
#include "startup/module_tag.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"

namespace {

constexpr LONG kDecimalCharSetting = 0;
constexpr LONG kExportDigitsSetting = 10009;
constexpr LONG kKestilDigitsSetting = 10011;
// Room the callers give for an export number.
constexpr std::size_t kExportRoom = 64;

char SettingsDecimalChar() {
  char text[8] = {};
  KTGetIniString(kDecimalCharSetting, text, sizeof text);
  return text[0] ? text[0] : ',';
}

LONG IntegerSetting(LONG id) {
  LONG value = 0;
  KTGetIniInteger(id, &value);
  return value;
}

void WriteExportNumber(char* out, double value, int decimals, int width) {
  if (!out) return;
  out[0] = '\0';
  if (value < 0) return;
  // Out of memory the export's guard ends the call here: no number rather than a wrong one.
  const CString number = ReplaceChar(FormatNumber(value, decimals, width, 0), '.', SettingsDecimalChar());
  std::snprintf(out, kExportRoom, "%s", static_cast<const char*>(number));
}

}  // namespace

void KTFormatKestil(char* out, const char* value) {
  win::GuardExport(kTamsilModule, __func__, [&] {
    if (!out) return;
    FormatQuantityText(out, value ? value : "", SettingsDecimalChar(), IntegerSetting(kKestilDigitsSetting), 0.01, 1);
  });
}

void KTExportFormat(char* out, double value) {
  win::GuardExport(kTamsilModule, __func__, [&] {
    const int digits = IntegerSetting(kExportDigitsSetting);
    // The digits of the integer part; printed from the double, since values beyond a long have them too.
    char integer_part[400];
    std::snprintf(integer_part, sizeof integer_part, "%.0f", std::trunc(value));
    const int length = static_cast<int>(std::strlen(integer_part));
    WriteExportNumber(out, value, digits > length ? digits - length : 0, digits);
  });
}

void KTExportFormatDec(char* out, LONG decimals, double value) {
  win::GuardExport(kTamsilModule, __func__, [&] { WriteExportNumber(out, value, decimals, 0); });
}
