#pragma once
// A client's indicators: categories (ZINDIKAT.DB), units (ZINDUNIT.DB), unit assignments (ZIndAUnt.DB),
// the categories selected for a client (ZINDISEL.DB) and the measured values (ZINDIDAT.DB).

#include "records/table_rec.h"
#include "records/unit_recs.h"

class CFK;

class CZIndiKatRec : public CTableRec {
 public:
  explicit CZIndiKatRec(BOOL writable = 0);
  CString Kategorie, Name, Text3;
};

// The row of a kitchen unit: a long id and two texts, written the same way; no unit before a read.
class CZIndUnitRec : public CBlsKuRec {
 public:
  explicit CZIndUnitRec(BOOL writable = 0) : CBlsKuRec(writable, 10100017) { UnitId = -1; }
};

class CZIndAUntRec : public CTableRec {
 public:
  explicit CZIndAUntRec(BOOL writable = 0);
  CString Category;
  LONG UnitId = -1;
};

class CZIndiSelRec : public CTableRec {
 public:
  explicit CZIndiSelRec(BOOL writable = 0);
  // The client's columns of the key, the category (empty for none) and the unit.
  void SetKey(const CFK& key, const char* category, LONG unit);
  CString FKType, FKProvider, ClientNumber, Category;
  LONG Unit = -1;
};

class CZIndiDatRec : public CTableRec {
 public:
  explicit CZIndiDatRec(BOOL writable = 0);
  // The session's columns of the key, the category (empty for none), the unit and the value.
  void SetKey(const CFK& key, const char* category, LONG unit, double value, BOOL blank);
  // By the session and, with a category, the category and the unit.
  BOOL FindByKey(const CFK& key, const char* category, LONG unit);
  CString FKType, FKProvider, ClientNumber, SessionPart, Category;
  LONG Unit = -1;
  double Value = 0;
  BOOL m_blank_value = 1;
};
