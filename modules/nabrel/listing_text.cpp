/*
 * Formats numbers as decimal text, picks the decimal character and edits header tabs in place.
 */
#include "modules/nabrel/listing_text.h"

#include "tamsil/tamsil.h"

CString DecimalText(long value) {
  CString text;
  text.Format("%ld", static_cast<LONG>(value));
  return text;
}

char SettingsDecimal() {
  char decimal[8] = {};
  KTGetIniString(0, decimal, sizeof decimal);
  return decimal[0] ? decimal[0] : ',';
}

// Starting at 1 spares a leading tab: "\tA\tB" becomes "\tA B".
void BlankFirstInnerTab(CString& text) {
  for (int i = 1; i < text.GetLength(); ++i)
    if (text[i] == '\t') {
      text.SetAt(i, ' ');
      return;
    }
}
