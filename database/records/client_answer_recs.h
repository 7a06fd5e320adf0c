#pragma once
// The answers of the client search's queries by example over the client and session tables: read-only,
// one member per checked column, numbered in the order of the query's field list.

#include <memory>

#include "dbengine/cursor.h"
#include "records/table_rec.h"

// "|FKType|FKProvider|Kunden_Nr|Anrede|Name|Vorname|Strasse|PLZ|Ort|Beruf|Versicherung|VersicherungsNummer|
// Birthday|Sex|"
class CKundeAnswerRec : public CReadOnlyTableRec {
 public:
  explicit CKundeAnswerRec(std::unique_ptr<dbengine::Cursor> answer);

  CString FKType, FKProvider, Kunden_Nr, Anrede, Name, Vorname, Strasse, PLZ, Ort, Beruf, Versicherung,
      VersicherungsNummer;
  LONG Birthday = 0;
  SHORT Sex = 0;
  BOOL m_birthday_blank = 0, m_sex_blank = 0;
};

// "|FKType|FKProvider|Kunden_Nr|Sitzungs_Nr|Planname|KW_Von|KW_Bis|Diet|Datum|"
class CSitzungAnswerRec : public CReadOnlyTableRec {
 public:
  explicit CSitzungAnswerRec(std::unique_ptr<dbengine::Cursor> answer);

  CString FKType, FKProvider, Kunden_Nr, Sitzungs_Nr, Planname, KW_Von, KW_Bis, Diet;
  LONG Datum = 0;
  BOOL m_datum_blank = 0;
};

// "|FKType|FKProvider|Kunden_Nr|PlanOrdner|"
class CPlanOrdnerAnswerRec : public CReadOnlyTableRec {
 public:
  explicit CPlanOrdnerAnswerRec(std::unique_ptr<dbengine::Cursor> answer);

  CString FKType, FKProvider, Kunden_Nr, PlanOrdner;
};
