#pragma once
// The results of a run: the stored result, the readers of the optimisation result, the batch reader
// of the planner's result and the energy relation of the last optimisation.

#include "brunok/api.h"
#include "common/arrays/growable_arrays.h"
#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"

struct BOPersonData;

// ---- Clients: the stored result of the last run ----
// One food row of the stored result (ERGVERZ).
struct AnalyseErgebnisRow {
  SHORT number = 0;
  CFK key;
  CString name;
  CString secondText;
  SHORT value = 0;
  CString analysisText;
  double analysisGrams = 0;
  CString analysisUnit;
  CString spare1;
  CString optimisationText;
  double optimisationGrams = 0;
  CString optimisationUnit;
  CString spare2;
  CString differenceText;
  CString spare3, spare4;
  LONG servingNumber = 0;
  LONG unitNumber = 0;
};

// The stored result of a client's last run: the summary row (ANAZUS) and the food rows (ERGVERZ).
struct AnalyseErgebnis {
  CFK key;
  double kestil1 = 0;
  double kestil2 = 0;
  double spareValue = 0;
  CString kestilText1;
  CString kestilText2;
  CString spareText;
  double hamming = 0;
  CString markText;
  CString shownText1;
  CString shownText2;
  CPointerArray rows;  // of AnalyseErgebnisRow*, the library's
};

BRUNOK_API AnalyseErgebnis* BrunokGetAnalyseErgebnisPtr(const CFK* key);
// 1 when the summary row was found; the food rows are appended in either case.
BRUNOK_API LONG BrunokGetAnalyseErgebnis(AnalyseErgebnis* result);
BRUNOK_API LONG BrunokDeleteAnalyseErgebnisPtr(AnalyseErgebnis* result);

// ---- The optimisation result readers (ERGSTOFF and ERGVERZ into the engine interface's lists) ----
// Plain records the engine interface reads by member and frees with delete; texts cut to their room and
// zero-ended, an absent source empty or 0.
struct NutrientResultLine {
  LONG group;
  LONG sortKey;
  char code[8];
  char name[64];
  char spareText[32];
  char valueAText[32];
  double valueA;
  char valueBText[32];
  double valueB;
  char markB[16];
  double spareValueB;
  LONG flagB;
  char valueCText[32];
  double valueC;
  char markC[16];
  double spareValueC;
  LONG flagC;
  char valueDText[32];
  double valueD;
  char markD[16];
  double spareValueD;
  LONG flagD;
};

struct FoodstuffResultGroup {
  char text[16];
  double amount;
  char description[32];
};

struct FoodstuffResultLine {
  LONG lineNumber;
  CFK key;
  char name[80];
  FoodstuffResultGroup groups[5];  // analysis; variant 1 and 2 optimised; variant 1 and 2 difference
};

// Each returns the number of lines in the list afterwards. Variant 1 appends a line per row; variant 2
// fills the second variant into the line of the same code or key (a nutrient without one is appended, a
// food without one ignored); the last removes the foods whose first three amounts are all 0.
BRUNOK_API LONG KLReadNutrientResultOpt1(CPointerArray* lines);
BRUNOK_API LONG KLReadNutrientResultOpt2(CPointerArray* lines);
BRUNOK_API LONG KLReadFoodstuffResultOpt1(CPointerArray* lines);
BRUNOK_API LONG KLReadFoodstuffResultOpt2(CPointerArray* lines);
BRUNOK_API LONG KLRemoveZeroFoodstuffFromResult(CPointerArray* lines);

// ---- The batch reader of the planner's result ----
// One reader per library, fed line by line by the result-file reader: KLBOOpenKunde, KLBOGetKundeDataAndDiet,
// KLBOOpen2, KLBOSetNabrelInAnazus, KLBOResetGesamtMenge, the lines, KLBOCheckAndGetName and KLBOClose; after
// each step KLBOReadingGetError. The first error stays until the next KLBOOpenKunde. Out buffers carry their
// capacity as their content: a text is copied only when it is shorter than the run of characters there.
BRUNOK_API LONG KLBOReadingGetError();
// Client, session and consumption of the session key; the length of the session's diet text, -1 when
// the client table or the session is not there. A plan key (F) gets the plan's name in name.
BRUNOK_API LONG KLBOOpenKunde(const CFK* key, char* name);
// The other tables, the three result tables emptied; 1 when the summary table was emptied.
BRUNOK_API LONG KLBOOpen2();
BRUNOK_API LONG KLBOGetNumberOfFieldsKunde();
// The diet text, the client's text (column 17) and the person data (sex -1 when the client table does not
// keep it); the session's days.
BRUNOK_API LONG KLBOGetKundeDataAndDiet(char* diet, char* text, BOPersonData* person);
// The two display texts of the summary row (empty with flag 0); both names are one step.
BRUNOK_API void KLBOSetNabrelInAnazus(LONG flag, const char* first, const char* second);
BRUNOK_API void KLBOSetDispInAnazus(LONG flag, const char* first, const char* second);
BRUNOK_API void KLBOSetHammingDistanceInAnazus(double distance);
BRUNOK_API void KLBOSetKdNrAndKestilInAnazus(const CFK* key, const char* first, const char* second);
// One "IS" line as a nutrient row; 1 when written.
BRUNOK_API LONG KLBOErgSetNutrient(const char* code, const char* line, LONG quantity_digits, LONG fuzzy_digits,
                                   LONG unused);
// One "SP" line (code: the planner's alias or food code) as a food row, added to the totals; 1 when written
// or skipped as zero.
BRUNOK_API LONG KLBOErgSetFoodstuff(LONG number, const char* code, const char* line, LONG skip_consumption,
                                    LONG keep_zero);
BRUNOK_API void KLBOSpecialSettingsForMalvik();
// Checks the row counts, writes the summary row and copies the client's name into name.
BRUNOK_API void KLBOCheckAndGetName(char* name);
BRUNOK_API void KLBOResetGesamtMenge();
BRUNOK_API double KLBOGetGesamtAnalyse();
BRUNOK_API double KLBOGetGesamtOptimierung();
BRUNOK_API void KLBOCloseErgVerz();
// Closes every table of the reader and frees the plan portion list; the totals stay.
BRUNOK_API void KLBOClose();

// ---- The energy relation of the last optimisation result ----
// One requested value of the energy relation: a nutrient code and its value.
struct NutrientValue {
  char m_code[8] = {};
  double m_value = 0;
};
// Over the foods of the last optimisation result (ERGVERZ): GJZB becomes the result's total energy (kJ per
// 100 of the amounts' grams, as the relation window scales it), every other requested code the
// energy-weighted mean of its values. The caller owns the records (NutrientValue*); the list's order is
// sorted by code. Values of codes no food has stay as they were.
BRUNOK_API void BrunokGetNutDataForRel(const char* codes, CPointerArray* requested);
