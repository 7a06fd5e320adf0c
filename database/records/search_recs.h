#pragma once
// The search tables the start-up builds in the temporary folder: kinds (ARTEN.DB), groups (GRUPPEN.DB)
// and the short list of every food (BLSKURZ.DB) on which the text search runs.

#include "records/table_rec.h"

class CArtenRec : public CTableRec {
 public:
  explicit CArtenRec(BOOL writable = 0);
  CString FKType, FKProvider, Art, Name, NameGerman, NameOther, NameSwedish;
};

class CGruppenRec : public CTableRec {
 public:
  explicit CGruppenRec(BOOL writable = 0);
  CString FKType, FKProvider, Art, Gruppe, Name, NameGerman, NameOther, NameSwedish;
};

class CBlsKurzRec : public CFKTableRec {
 public:
  explicit CBlsKurzRec(BOOL writable = 0);
  BOOL GetFields() override { return CTableRec::GetFields(); }
  SHORT Version = 0;
  CString ST;
};
