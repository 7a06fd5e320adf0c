#pragma once
// Consumption rows of a session (VERZEHR.DB), the standard protocols (STDDPLAN.DB) and their positions
// (STDD_POS.DB), and the headings that stand in such rows like foods (BLS-UETR.DB).

#include "records/table_rec.h"

class CFK;

class CVerzehrRec : public CTableRec {
 public:
  explicit CVerzehrRec(BOOL writable = 0);
  // Newer layout: "type provider ArtGruppeIdent"; older: ArtGruppeIdent.
  CString GetFoodKeyText() const;
  void SetFoodKey(const CFK& key);
  // The session the row belongs to, as messages name it: newer layout "type provider number session";
  // older: the number.
  CString GetOwnerText() const;

  CString OwnerType, OwnerProvider, OwnerNumber, OwnerSession;
  CString FKType, FKProvider, Art, Gruppe, Ident;
  double Menge2 = 0;
  double Amount = 0;
  SHORT Code = 0;
  double LimitA = 0, LimitB = 0;
  BOOL m_blankA = 0, m_blankB = 0;
  SHORT Position = 0;
  CString FormulaB, FormulaA;  // fields 16 (for 14) and 17 (for 13)
  CString Text22;
  double Wert23 = 0;
  BOOL m_wert23_blank = 1;
  LONG SvlNumber = 0, NameNumber = 0;

 protected:
  void BeforeRead() override;
};

class CStddPlanRec : public CTableRec {
 public:
  explicit CStddPlanRec(BOOL writable = 0);
  CString FKType, FKProvider, Ident, Text4;
};

class CStddPosRec : public CTableRec {
 public:
  explicit CStddPosRec(BOOL writable = 0);
  void SetFoodKey(const CFK& key);
  // The protocol the position belongs to: newer layout "type provider name"; older: the name.
  CString GetOwnerText() const;

  CString PlanType, PlanProvider, PlanIdent;
  SHORT Position = 0;
  CString FKType, FKProvider, Art, Gruppe, Ident;
  CString FormulaB, FormulaA;  // taken over into consumption fields 16 and 17
  CString Text12;
  double Wert13 = 0;
  BOOL m_wert13_blank = 1;
  LONG SvlNumber = 0, NameNumber = 0;

 protected:
  void BeforeRead() override;
};

class CBlsUetrRec : public CTableRec {
 public:
  explicit CBlsUetrRec(BOOL writable = 0);
  // The key columns from a heading key, the search by them, and the key of the current row.
  void SetKey(const CFK& key);
  BOOL FindByKey(const CFK& key);
  CFK GetKey() const;
  CString FKType, FKProvider, Art, Gruppe, Ident, HeadingText;
};
