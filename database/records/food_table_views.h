#pragma once
// Read-only views on the master files of the food table in ":BLSSTAMM:": the main dBASE file BLSDAT.DBF
// (three views), the Swedish names BLSDATX.DB, the recipe breakdowns BLSREZ.DBF and BLK.DBF.

#include <memory>

#include "records/al_flags.h"
#include "records/table_rec.h"

class CBlsDatRec : public CReadOnlyTableRec {
 public:
  CBlsDatRec();
  BOOL GetFields() override;

  CString Code, Text2, Name;
  CAlFlags Flags;
};

// A read-only cursor on the food table in the order of its code index, or null when it cannot be opened.
std::unique_ptr<CBlsDatRec> OpenFoodTableByCode();

class CBlsDatAltRec : public CReadOnlyTableRec {
 public:
  CBlsDatAltRec();
  CString Code, Text2, NameGerman, Related5, Related8, VersionText;
};

class CBlsDatVersionRec : public CReadOnlyTableRec {
 public:
  CBlsDatVersionRec();
  CString Code, Text2, NameGerman, NameOther, VersionText;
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
  CString CompositeCode, Text2;
  double SharePercent = 0;
  CString IngredientCode, Text5, Text6, Text7, Text8;
};

class CBlkRec : public CTableRec {
 public:
  explicit CBlkRec(BOOL writable = 0);
  CString CompositeCode, IngredientCode;
  double RelativeAmount = 0;
};
