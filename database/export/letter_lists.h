#pragma once
// The two lists an evaluation letter is made of, and how they are filled: named text blocks that become the
// fields of the merge data file (a value is a text or a chain of markers the cover letter resolves), and
// named values that go into the value files, a name repeated forming a chain. The tables read are the
// last run's results, the client and the session; the run that writes the files is word_letter.cpp.

#include <vector>

#include "framework/cstring.h"
#include "framework/types.h"

class CErgVerzRec;
class CBlsAendRec;
class CBlsSrvlRec;
class CBlsKuRec;

// Names and values side by side; lookups ignore case and take the first match.
struct LetterList {
  std::vector<CString> names, values;

  int Find(const char* name) const;
  void Append(const CString& name, const CString& value);
  int Count() const { return static_cast<int>(names.size()); }
};

// The person a letter addresses: the client's fields and the session's measures (0 without a session).
struct LetterPerson {
  CString number, salutation, first_name, surname, street, postcode, town;
  SHORT sex = 0;  // 1 man, 0 woman, anything else unknown
  double height = 0, weight = 0;
  SHORT period = 0;
};

// The five counters of the nutrient evaluation.
enum LetterCount { kBelowAnalysis, kBelowOptimisation, kGoodAnalysis, kGoodOptimisation, kEvaluated };

CString MakeBlockMarker(const CString& name);
// A chain enumerating n entries under the prefix; entry i uses items[i], or the last item past the end.
CString MakeEnumerationMarkers(const CString& prefix, int n, const std::vector<CString>& items);

CString KestilClass(double value, bool grade_mark);
CString BmiClass(double bmi, bool man);
CString CountClass(int count, int total);

// A text read as a number, "," or "." as the decimal separator; reading stops where the number ends.
double ReadLetterNumber(const CString& text);
double ParseGramAmount(const CString& text);
double ParseLeadingNumber(const CString& text);
// The portion change of a food row in the unit the change, serving and kitchen unit tables name.
CString FormatPortionChange(const CErgVerzRec& row, CBlsAendRec& changes, CBlsSrvlRec& servings, CBlsKuRec& units,
                            bool increase);

// The ending of the salutation after "Sehr geehrt" ("e Frau", "er Herr Dr.", "e Damen und Herren").
CString MakeSalutation(const CString& anrede, SHORT sex);
// The whole salutation of a letter: "Sehr geehrte Frau Muster", or "Sehr geehrte Damen und Herren" when
// the ending names nobody or the surname is unknown.
CString MakeLetterSalutation(const CString& anrede, SHORT sex, const CString& surname);
// The block "Briefanrede" with the whole salutation, unless the letter definitions set it.
void AddLetterSalutation(LetterList& blocks, const LetterPerson& person);
// The ten personal blocks; true for a man.
bool AddPersonalBlocks(LetterList& blocks, const LetterPerson& person);
// BMI of weight and height, 20 without a height.
double LetterBmi(const LetterPerson& person);
CString LetterBmiText(double bmi);
// "BMI", "KlientNr" and "FK", with the default weight and height values that FK stands for.
void AddBodyBlocks(LetterList& blocks, LetterList& values, const LetterPerson& person, double bmi);

// The nutrient results of the last run: STI and STS values, the BNL foods, the block LISTE2. 0 or 12010.
LONG EvaluateNutrientResults(LetterList& blocks, LetterList& values, SHORT counts[5]);
// The new, dropped, increased and decreased foods: 0, 12011, 12001, 12017 or 12018.
LONG BuildFoodLists(LetterList& blocks, LetterList& values);
LONG AddEvaluationBlocks(LetterList& blocks, double analysis, double optimisation, const SHORT counts[5], double bmi,
                         bool man);
void AddFixedValues(LetterList& values, const CString& client_number, const CString& pwa, const CString& pwo,
                    const SHORT counts[5], const CString& bmi_text);
void AddBodyValues(LetterList& values, double height, double weight, bool man);

// K1DEF.TXT of the Word folder: 0, or 11013 when a line cannot be read. No file means no definitions.
LONG ReadLetterDefinitions(LetterList& blocks, const LetterList& values);
LONG ReadLetterDefinitionsFrom(const char* path, LetterList& blocks, const LetterList& values);
bool EvaluateLetterCondition(const CString& condition, const LetterList& values);
