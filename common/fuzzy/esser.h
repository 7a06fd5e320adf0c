#pragma once
// The eater profile: the fuzzy definitions of one eater's nutrients, couplings between nutrients, shifts,
// the recommendation group and modifiers applied, the symbol table of its formulas and an error status.
// It writes the eater file "ESSER.ESS" and the nutrient formula file for the outside planner.

#include <array>
#include <memory>
#include <vector>

#include "common/formula/symbol_source.h"
#include "common/fuzzy/esser_symbol_table.h"
#include "common/fuzzy/fuzzy.h"
#include "common/fuzzy/person_info.h"
#include "framework/cstring.h"

class COutFile;

// A diet line as the calculation modules deliver it.
struct CKDCouple;

class CKDOperand {
 public:
  enum Operation { kRemoveDefinition = 8, kSetCoupling = 9, kRemoveCoupling = 10 };
  CKDOperand() = default;
  // A copy does not carry the reserved word.
  CKDOperand(const CKDOperand& other) { *this = other; }
  CKDOperand& operator=(const CKDOperand& other);

  void Clear();
  void SetFromCoupling(const CKDCouple& couple);
  // Operation 8 or 10 with a code; any other operation leaves the line cleared.
  void SetAsRemoval(const char* code, LONG operation);

  LONG m_line = 0;
  CString m_code;
  LONG m_reserved = 0;
  LONG m_target = 0;
  LONG m_operation = 0;
  double m_value = 0;
  CString m_text;
  BOOL m_done = 0;
};

// Code 1 follows code 2: a change of code 2's REF scales code 1 alike.
struct CKDCouple {
  CKDCouple() = default;
  CKDCouple(const char* code1, const char* code2);
  // A line "command code1 code2"; 0 done, 201 to 207 for what is missing or wrong.
  int ParseLine(const char* text);

  CString m_code1;
  CString m_code2;
};

struct CKDShift {
  CKDShift(const char* code, const char* text);
  void Write(COutFile& file) const;

  CString m_code;
  CString m_text;
};

struct CKDSymbolRecord {
  CString name;     // up to 32 characters
  CString formula;  // up to 256 characters
  double value = 0;
};

struct CKDSymbolDefinitions {
  void DropTables() { tables.clear(); }

  std::vector<CKDSymbolRecord> records;
  CValueTableList tables;
};

// Two allergy flag sets of eight words; each word starts with only its selector bit. The halves of the
// second set are also kept in the six-bit text form.
struct CKDAllergyRecord {
  CKDAllergyRecord();
  CKDAllergyRecord(const CKDAllergyRecord&) = default;
  CKDAllergyRecord& operator=(const CKDAllergyRecord&) = default;
  void UpdateTexts();

  std::array<DWORD, 8> flags{};
  std::array<DWORD, 8> second{};
  std::array<CString, 2> second_texts;
};

enum EsserStatus : LONG {
  kEsserLineRefused = 18,
  kEsserCoupleFirstMissing = 19,
  kEsserCoupleSecondMissing = 20,
  kEsserGJUnsupported = 21,
};
// A diet line's formula that is not valid: this plus the formula's status.
inline constexpr LONG kEsserFormulaBase = 100;

class CKDEsser {
 public:
  CKDEsser();
  CKDEsser(const CKDEsser& other);
  CKDEsser& operator=(const CKDEsser& other) { return Assign(other); }
  ~CKDEsser() { Clear(); }

  CKDEsser& Assign(const CKDEsser& other);
  void Clear();
  void ClearStatus();
  BOOL ApplyLine(CKDOperand& line, const CKDPersonInfo& person);
  BOOL Check();
  CString GetStatusText();
  void CreateSymbolTable();
  void SetPersonSymbols(const CKDPersonInfo* person);
  void AddCouplings(BOOL force);
  // The ZE definition with its energy coupling; none when the profile has no ZE definition.
  CKDFuzzy* EnergyDefinition();
  void RemoveDefinition(int index);
  void KillOverlappingCouplings();

  CKDFuzzy* FindDefinition(const char* code);
  CKDCouple* FindCoupling(const char* code1);
  bool HasCoupling(const char* code1, const char* code2) const;
  void AddCoupling(const char* code1, const char* code2) { m_couplings.emplace_back(code1, code2); }

  // Without the in-unit flag the planner's form: translated codes, values with two decimals.
  void WriteEsserFile(COutFile& file, BOOL in_unit = FALSE);
  // 0 written, 1 when the file failed to open or to be written, -1 when closing failed.
  int WriteEsserFile(const char* path, BOOL in_unit = FALSE);
  int WriteNutFormula(const char* path, BOOL derived_only);
  static void WriteHistoryLine(COutFile& file, CString& text);

  void SavePresentationsDiff(const CKDEsser& reference, CByteBuffer& buffer) const;
  // False when a block ends before its presentations do; the blocks before it are loaded.
  bool LoadPresentationBlocks(const CByteBuffer& buffer);

  CEvaluatingSymbolTableWithEsser* SymbolTable() { return m_symbols.get(); }

  std::vector<std::unique_ptr<CKDFuzzy>> m_definitions;
  std::vector<CKDCouple> m_couplings;
  std::vector<CKDShift> m_shifts;
  std::vector<DWORD> m_modifiers;
  LONG m_group = 0;
  std::unique_ptr<CKDAllergyRecord> m_allergies;
  std::unique_ptr<CEvaluatingSymbolTableWithEsser> m_symbols;
  std::unique_ptr<CKDSymbolDefinitions> m_symbolDefinitions;
  CString m_lastCode;
  LONG m_lastLine = 0;
  LONG m_status = 0;
  CString m_dietName;
  CString m_extra;
};
