#pragma once
// Household measures of foods and the users' names for them: kitchen units (BLS_KU.DB), mass and volume
// units (BLS_MU.DB, BLS_VU.DB), servings (BLS-SRVL.DB), alternate names (BLS-ANML.DB) and densities
// (BLS-DENS.DB). Blank numbers read as 0 and are written back as 0.

#include "records/table_rec.h"

class CBlsKuRec : public CTableRec {
 public:
  explicit CBlsKuRec(BOOL writable = 0, LONG table_id = 10100006);
  LONG UnitId = 0;
  BOOL m_blank_id = 0;
  CString Singular, Plural;
};

// The mass and the volume units share one row; they differ only in their table.
class CBlsMuRec : public CTableRec {
 public:
  explicit CBlsMuRec(BOOL writable = 0, LONG table_id = 10100007);
  LONG UnitId = 0;
  BOOL m_blank_id = 0;
  CString ShortName, Singular, Plural;
  double Grams = 0;
  BOOL m_blank_grams = 0;
};

class CBlsVuRec : public CBlsMuRec {
 public:
  explicit CBlsVuRec(BOOL writable = 0) : CBlsMuRec(writable, 10100008) {}
};

class CBlsSrvlRec : public CTableRec {
 public:
  explicit CBlsSrvlRec(BOOL writable = 0);
  CString FKType, FKProvider, Art, Gruppe, Ident;
  LONG ServingNumber = 0;
  LONG UnitId = -1;
  double Grams = 11.1;
  BOOL m_blank_number = 0, m_blank_unit = 0, m_blank_grams = 0;
};

class CBlsAnmlRec : public CTableRec {
 public:
  explicit CBlsAnmlRec(BOOL writable = 0);
  CString FKType, FKProvider, Art, Gruppe, Ident;
  LONG NameNumber = 0;
  CString AlternateName;
};

class CBlsDensRec : public CTableRec {
 public:
  explicit CBlsDensRec(BOOL writable = 0);
  CString FKType, FKProvider, Art, Gruppe, Ident;
  double Density = 0;
};
