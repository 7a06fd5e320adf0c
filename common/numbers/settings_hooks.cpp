/*
 * Connects the amount checker and the quantities to the settings functions; this must run before a
 * CTestString is built, because its constructor reads the decimal character.
 */
#include "common/numbers/settings_hooks.h"

#include <cstring>

#include "common/numbers/quantity.h"
#include "common/numbers/test_string.h"
#include "tamsil/tamsil.h"

void InstallSettingsAmountHooks() {
  AmountCheckHooks hooks;
  hooks.decimal_char = [] { return static_cast<char>(KTGetIniDecimalChar() & 0xFF); };
  hooks.nutrient_prefix = [](const char* code) {
    char field[5] = {};
    std::strncpy(field, code ? code : "", 4);
    return CQuantity::PrefixChar(static_cast<int>(KNutGetDefUnitQuantityFromNut(field, nullptr)));
  };
  hooks.round_to_fixed = [](CString& text, const char*, int fixed_decimals) {
    char buffer[128] = {};
    // At most 64 characters are taken, which leaves room should the text grow in place.
    std::strncpy(buffer, text.c_str(), 64);
    KNutCorrectFixedUnitFixedCommaText(buffer, fixed_decimals);
    text = buffer;
  };
  SetAmountCheckHooks(hooks);
  CQuantity::SetCalorieQuery(&KTGetCalories);
}
