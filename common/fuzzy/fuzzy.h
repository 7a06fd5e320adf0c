#pragma once
// The fuzzy definition of one nutrient: a NORM band (REF with LOW, UPPER and BAD limits) or a LIMIT (a
// lower limit with a reference), an optional fifth value, two derived values from limit formulas, and
// its presentations. Changed by diet lines, checked before the planner hand-off, written as IS lines.

#include <vector>

#include "common/fuzzy/presentation.h"
#include "framework/cstring.h"
#include "framework/types.h"

class CKDEsser;
class CKDOperand;
class COutFile;
class CByteBuffer;

enum LimitKind : WORD { kLimitNorm = 0, kLimitLimit = 1 };

// Every comparison of limits rounds to hundredths.
double RoundHundredths(double value);

// The characters of nutrient codes.
inline constexpr const char* kNutrientCodeChars = "1234567890@ABCDEFGHIJKLMNOPQRSTUVWXYZ";

class CKDFuzzy {
 public:
  static constexpr int kMaxText = 15;
  static constexpr std::size_t kRecordSize = 56;
  static constexpr std::size_t kWideRecordSize = 72;

  CKDFuzzy() { Init(); }
  CKDFuzzy(const CKDFuzzy& other) { *this = other; }
  CKDFuzzy& operator=(const CKDFuzzy& other);

  void Init();
  void Clear() { m_presentations.clear(); }
  void SetDefaultLimits();
  BOOL LimitsEqual(const CKDFuzzy& other) const;
  int Validate() const;
  BOOL ApplyLine(const CKDOperand& line, int age);
  BOOL Scale(double factor);
  BOOL Shift(double amount);
  void SetLimitKind(int how);
  // Formula 1 or 2 (any other number does nothing); age in years, -1 for none.
  void EvaluateLimitFormula(int which, int age);
  double GetUpperEnd() const;
  double GetScaleMaximum() const;

  void SetLabel(const char* text);
  void SetLimitFormula(int which, const char* text);

  void EnsurePresentation();
  void SortPresentations();
  int SelectPresentation(int n);
  int GetSelectedPresentation() const;
  int GetPresentationType(int n) const;
  void SetPresentationType(int n, int mode);
  void TogglePresentationType(int n);
  CString GetPresentationName(int n) const;
  CString GetPresentationUnit(int n) const;
  CString GetPresentationFormula(int n) const;
  BOOL PresentationsEqual(const CKDFuzzy& other) const;
  double GetPresentationValue(double x, int n, int mode);
  double GetNativeValue(double y, int n);

  CString GetRaoCode(const CKDPresentation& presentation) const;
  BOOL AddCoupling(const CKDPresentation* presentation, BOOL force);
  BOOL AddCouplingFor(int n, BOOL force);

  // Text and binary forms.
  void WriteEsserLine(COutFile& file) const;
  // The values in the nutrient's unit; with a code text, the values of the "%" presentations under it.
  void WriteEsserLineInUnit(COutFile& file, const char* code_text);
  void WriteText(COutFile& file, int digits) const;
  void WritePresentations(COutFile& file) const;
  int ParseLine(CString text);
  void SavePresentations(CByteBuffer& buffer) const;
  // False, leaving the presentations as they were, when the block ends inside the presentations.
  bool LoadPresentations(CBlockReader& reader);
  // Fills up to count definitions from a block of records; the offset behind the last record read, 0
  // when nothing was loaded (also for a block too short for its records).
  static std::size_t Load(CKDFuzzy* definitions, int count, const BYTE* block, std::size_t size);
  // The 56-byte record Load reads, as a stored set: leading word -1, code, kind, switch, count, values.
  void SaveRecord(BYTE* record) const;

  LONG m_lead = 0;
  CString m_code;
  WORD m_kind = kLimitNorm;
  char m_switch = '1';
  WORD m_count = 4;
  double m_ref = 0, m_low = 0, m_upper = 0, m_bad = 0, m_fifth = 0;
  double m_analysis = 0, m_optimisation = 0;
  double m_derived1 = 0, m_derived2 = 0;
  CString m_label;
  CString m_formula1, m_formula2;
  // Who changed the set last: 1 the last changes, 2 the nutrient relation, 4 further nutrients.
  LONG m_changeFlags = 0;
  CKDEsser* m_owner = nullptr;
  WORD m_noPresentations = 0;
  std::vector<CKDPresentation> m_presentations;

 private:
  static std::vector<const char*> LimitKeywords(const CString& formula);
  double LimitValue(const char* keyword) const;
  const CKDPresentation& PresentationOrDefault(int n) const;
  bool UsesAllLimits() const;
  double LowestLimitInUse() const;
  double EvaluateOnOwner(const std::optional<CString>& formula, const char* symbol, double value);
};
