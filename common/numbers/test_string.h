#pragma once
// CTestString: the checker behind amount cells (such as "12,5 mg"). It accepts or refuses each key,
// reads the amount with its prefix as a number and rewrites the text into its canonical form.
// The shared library calls no deliverable: the decimal character of the settings and the nutrient
// rules come through hooks that each deliverable installs (none installed: "," and no nutrient rules).

#include <cfloat>
#include <vector>

#include "framework/cstring.h"
#include "framework/types.h"

struct AmountCheckHooks {
  // The decimal character of the settings.
  char (*decimal_char)() = nullptr;
  // The default prefix letter of a nutrient's unit, 0 for none.
  char (*nutrient_prefix)(const char* nutrient_code) = nullptr;
  // Rounds the amount text in place to the nutrient's fixed decimals.
  void (*round_to_fixed)(CString& text, const char* nutrient_code, int fixed_decimals) = nullptr;
};

void SetAmountCheckHooks(const AmountCheckHooks& hooks);

class CTestString {
 public:
  static constexpr UINT kBackspace = 8;

  // decimals -1: any number of fraction digits. Null texts give prefixes "mk", units "g", digits "0123456789".
  CTestString(BOOL keep_zero, int decimals, int integer_digits, const char* prefix_letters = nullptr,
              const char* unit_letters = nullptr, double maximum = DBL_MAX, double minimum = 0,
              const char* digits = nullptr);

  // One key typed into text with the selection [start, end). Returns 1 for an accepted key: a typed
  // character is then already in the text and the selection stands after it; an accepted backspace is
  // left to the editor. Returns 0 for a refused key; when the checker rewrote the text itself instead,
  // changed is set.
  int TestInput(CString& text, int& start, int& end, UINT key, BOOL& changed);
  // Canonical form: "12" becomes "12 g", "12m" "12 mg", 0 the empty text unless zeros are kept.
  BOOL FillUpTestString(CString& text, const char* nutrient_code = nullptr, int fixed_decimals = -1);
  // In quantity mode the value in kilo units of the unit text ("12 kcal" gives 12), except with a
  // nutrient code while calories are shown, where it is the value in the unit itself.
  double atof(const CString& text, const char* nutrient_code = nullptr, int fixed_decimals = -1);
  // Trailing blanks are removed from text; "12 mg" gives 0.001, "12 k" 1000, "12 g" 1.
  double TrailingPrefixFactor(CString& text);

  void SetUnitText(const char* unit) { m_strUnit = unit ? unit : ""; }
  // Quantity mode formats and reads through CQuantity in the unit text (energy shown in calories).
  void SetQuantityMode(BOOL on) { m_bQuantity = on; }
  BOOL IsQuantityMode() const { return m_bQuantity; }
  // Adds a letter set and returns its index; SetUnitSet chooses the current one.
  int AddUnitSet(const char* prefix_letters, const char* unit_letters);
  void SetUnitSet(int index);
  void SetDefaultPrefix(char prefix) { m_cDefPrefix = prefix; }
  char GetDecimalChar() const { return m_cDecimal; }

 private:
  const CString& Units() const { return m_aUnitLetters[std::size_t(m_nUnitSet)]; }
  const CString& Prefixes() const { return m_aPrefixLetters[std::size_t(m_nUnitSet)]; }
  bool IsDigit(char c) const { return c && m_strDigits.Find(c) >= 0; }
  bool IsUnit(char c) const { return c && Units().Find(c) >= 0; }
  bool IsPrefix(char c) const { return c && Prefixes().Find(c) >= 0; }
  bool IsSeparator(char c) const { return c == '.' || c == ',' || (c && c == m_cDecimal); }
  bool NegativeAllowed() const { return m_dMin < 0 || m_dMax < 0; }
  bool IsMinus(char c) const { return c == '-' && NegativeAllowed(); }
  bool IsNumberChar(char c) const { return IsDigit(c) || IsSeparator(c) || IsMinus(c); }
  bool HasUnit(const CString& text) const;
  bool HasPrefix(const CString& text) const;
  bool RangeSet() const { return m_dMin != 0 || m_dMax != DBL_MAX; }
  int CheckKey(const CString& text, int caret, char key) const;
  bool DigitFits(const CString& text) const;
  BOOL RefuseTooLong(CString& text, const CString& original, const char* message, int length);
  BOOL FillUpQuantity(CString& text, const char* nutrient_code, int fixed_decimals);
  double QuantityAtof(const CString& text, const char* nutrient_code) const;

  CString m_strDigits;
  CString m_strUnit;
  std::vector<CString> m_aUnitLetters;
  std::vector<CString> m_aPrefixLetters;
  BOOL m_bKeepZero;
  BOOL m_bUnitsAllowed;
  BOOL m_bDecimalsAllowed;
  char m_cDecimal;
  int m_nDecimals;
  int m_nIntDigits;
  int m_nUnitSet = 0;
  double m_dMin;
  double m_dMax;
  char m_cDefPrefix = '#';
  BOOL m_bQuantity = FALSE;
};

// The factor between a nutrient's default prefix and the given prefix letter ('#' for none).
double ConvertByPrefix(const char* nutrient_code, char prefix);
// "mg", "µg", "my g", "BE" ... into the canonical unit; factor gets the prefix's factor. 0 and an empty
// unit for anything else.
int NormalizeAmountUnit(CString& unit, double& factor, const char* nutrient_code);
void SplitNumberAndUnit(const CString& text, CString& number, CString& unit);
