#pragma once
// The user's own foods: master rows (BLSEXTS.DB) with their allergen flags, nutrient rows (BLSEXTI.DB),
// and the user's changes to foods of the food table (BLS_AEND.DB).

#include "records/al_flags.h"
#include "records/table_rec.h"

class CBlsExtSRec : public CTableRec {
 public:
  explicit CBlsExtSRec(BOOL writable = 0);

  BOOL GetFields() override;

  // Whether the open table has a column for the group; a group without one always reads as empty and
  // is not stored.
  bool StoresContains() const { return m_layout == 2 || FieldCount() >= 6; }
  bool StoresTraces() const { return m_layout == 2 && FieldCount() >= 12; }

  CString FKType, FKProvider, Code, FoodName;
  CString SourceType, SourceProvider, SourceCode;
  double PortionAmount = 0;
  CString Kind, Group;
  CAlFlags Flags;

 protected:
  void BeforeWrite() override;
};

class CBlsExtIRec : public CTableRec {
 public:
  explicit CBlsExtIRec(BOOL writable = 0);
  CString FKType, FKProvider, Code;
  SHORT InUse = 0, NutrientGroup = 0, SortNumber = 0;
  CString NutrientCode, ValueText;
};

class CBlsAendRec : public CFKTableRec {
 public:
  explicit CBlsAendRec(BOOL writable = 0);
  BOOL GetFields() override { return CTableRec::GetFields(); }

  SHORT m_name_changed16 = 0;
  LONG NameChanged = 0;
  CString UserName;
  SHORT m_portion_changed16 = 0;
  LONG PortionChanged = 0;
  double PortionAmount = 0;
  SHORT m_third16 = 0;
  LONG ThirdFlag = 0;
  double ThirdValue = 0;
  CString UnitSingular, UnitPlural;

 protected:
  void AfterRead() override;
  void BeforeWrite() override;
};
