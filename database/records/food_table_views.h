#pragma once
// Read-only views on the master files of the food table in ":BLSSTAMM:": the main dBASE file BLSDAT.DBF
// (three views), the Swedish names BLSDATX.DB, the recipe breakdowns BLSREZ.DBF and BLK.DBF.

#include "records/al_flags.h"
#include "records/table_rec.h"

class CBlsDatRec : public CReadOnlyTableRec {
 public:
  CBlsDatRec();
  BOOL GetFields() override;

  CString Code, m_t2, Name;
  CAlFlags Flags;
};

class CBlsDatAltRec : public CReadOnlyTableRec {
 public:
  CBlsDatAltRec();
  CString Code, m_t2, m_t3, Related5, Related8, m_t192;
};

class CBlsDatVersionRec : public CReadOnlyTableRec {
 public:
  CBlsDatVersionRec();
  CString Code, m_t2, m_t3, m_t4, VersionText;
};

class CBlsDatXRec : public CReadOnlyTableRec {
 public:
  CBlsDatXRec();
  CString Code, NameSwedish;
};

// Opened read-only by every caller; the put routine exists for the file's shape alone.
class CBlsRezRec : public CTableRec {
 public:
  explicit CBlsRezRec(BOOL writable = 0);
  CString m_t1, m_t2;
  double m_d3 = 0;
  CString m_t4, m_t5, m_t6, m_t7, m_t8;
};

class CBlkRec : public CTableRec {
 public:
  explicit CBlkRec(BOOL writable = 0);
  CString m_t1, m_t2;
  double m_d3 = 0;
};
