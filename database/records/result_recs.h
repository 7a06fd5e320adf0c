/*
 * Declares result records that carry the members of both table layouts at once. Those that exist
 * only in the newer layout, such as FKType, are left unbound when an older table is open, so reads
 * and writes pass them by.
 */
#pragma once
// The intermediate results of an analysis or optimisation run in the temporary folder: the summary
// (ANAZUS.DB), nutrient results (ERGSTOFF.DB), food results (ERGVERZ.DB) and a client's nutrient values
// (KUNDENUT.DB).

#include "records/table_rec.h"

class CAnazusRec : public CTableRec {
 public:
  explicit CAnazusRec(BOOL writable = 0);
  CString FKType, FKProvider, ClientNumber, SessionPart, Mark1, Mark2;
  double Distance = 0;
  CString Text8;
  CString Memo1, Memo2;
};

class CErgStoffRec : public CTableRec {
 public:
  explicit CErgStoffRec(BOOL writable = 0);
  SHORT NutrientGroup = 0;
  LONG SortKey = 0;
  CString NutrientCode, NutrientName, Text1;
  double Value1 = 0;
  CString Text2;
  double Value2 = 0;
  CString Short2;
  // Bound to the column itself. Set Above2 instead, since BeforeWrite overwrites this member from
  // it.
  SHORT m_above2_16 = 0;
  LONG Above2 = 0;
  CString Text3;
  double Value3 = 0;
  CString Short3;
  SHORT m_above3_16 = 0;
  LONG Above3 = 0;

 protected:
  void AfterRead() override;
  void BeforeWrite() override;
};

class CErgVerzRec : public CTableRec {
 public:
  explicit CErgVerzRec(BOOL writable = 0);
  SHORT Wert1 = 0;
  CString FKType, FKProvider, KeyText, FoodName, Text6;
  SHORT Wert7 = 0;
  CString AmountText;
  double Amount = 0;
  CString Text10, AmountText2;
  double Amount2 = 0;
  CString Text13, AmountText3;
  double Wert15 = 0;
  CString Text16;
  // These columns need a table of at least 17 and 18 fields; after reading a narrower one the
  // members are 0.
  LONG SvlNumber = 0, NameNumber = 0;

 protected:
  void BeforeRead() override;
};

class CKundeNutRec : public CTableRec {
 public:
  explicit CKundeNutRec(BOOL writable = 0);
  CString FKType, FKProvider, ClientNumber, SessionPart, NutrientCode;
  double Values[5] = {};
  // Set when the column was blank, which tells a blank from a stored 0. The flag does not hold
  // back a write: the number in Values is written all the same.
  BOOL m_blank_values[5] = {};
  SHORT Shorts[2] = {};
  BOOL m_blank_shorts[2] = {};
};
