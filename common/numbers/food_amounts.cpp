/*
 * Writes gram amounts with one decimal and builds the German box texts around them. The refusal
 * and the question both take their numbers, limits included, from FoodGramsText, so they share one
 * decimal character.
 */
#include "common/numbers/food_amounts.h"

#include "common/numbers/quantity.h"
#include "tamsil/tamsil.h"

CString FoodGramsText(double grams) {
  // The quantity formats amounts, which are never negative: a refused negative input keeps its sign.
  if (grams < 0) return "-" + FoodGramsText(-grams);
  // A setting outside 1 to 255 does not fit a character, and the comma is used instead.
  const LONG decimal = KTGetIniDecimalChar();
  CQuantity quantity(decimal > 0 && decimal < 256 ? static_cast<char>(decimal) : ',', 9, 1);
  quantity.m_allowed = kPrefixNone;
  quantity.m_value = grams;
  char text[64] = {};
  quantity.Format(text, 32);
  KNutCorrectFixedUnitFixedCommaText(text, 1);
  CString result(text);
  result.Trim();
  return result;
}

CString FoodAmountRefusal(double grams) {
  if (grams < 0)
    return "Fehlerhafte Eingabe: " + FoodGramsText(grams) + " g\nDie kleinste zul\xE4ssige Menge ist " +
           FoodGramsText(0) + " g.";
  if (grams > kLargestFoodGrams)
    return "Fehlerhafte Eingabe: " + FoodGramsText(grams) + " g\nDie gr\xF6\xDFte zul\xE4ssige Menge ist " +
           FoodGramsText(kLargestFoodGrams) + " g.";
  // Both comparisons are strict, so exactly 0 and exactly 999999.9 grams are accepted.
  return CString();
}

CString LargeFoodAmountQuestion(double grams, const CString& food) {
  // The literals are split because a hex escape swallows every hex digit after it: the "e", "b"
  // and "c" that follow would otherwise become part of the character code.
  return "Ungew\xF6hnlich gro\xDF"
         "e Menge: " +
         FoodGramsText(grams) + " g " + food +
         ".\n\xDC"
         "blich sind h\xF6"
         "chstens " +
         FoodGramsText(kPlausibleGramsPerDay) +
         " g eines Lebensmittels am Tag und je Person.\n\nSoll die Menge \xFC"
         "bernommen werden?";
}
