#pragma once
// The client table KUNDE.DB and the session table SITZUNG.DB. Members are named after the field
// numbers of the newer client layout and of the session layout.

#include "common/arrays/chunk_buffer.h"
#include "records/table_rec.h"

class CKundeRec : public CTableRec {
 public:
  explicit CKundeRec(BOOL writable = 0);

  // 1 January 1900: earlier or blank birthdays count as this day, the stored value stays as it is.
  static constexpr LONG kEarliestBirthday = 2415021;
  LONG BirthdayForUse() const { return Birthday < kEarliestBirthday ? kEarliestBirthday : Birthday; }

  CString FKType, FKProvider, Kunden_Nr, Anrede, Name, Vorname, Strasse, PLZ, Ort, Beruf;
  SHORT m_s11 = 0;
  LONG m_l11 = 0;  // 32-bit copy of field 11
  LONG Birthday = 0;
  BOOL m_birthday_blank = 1;
  SHORT m_s13 = 0;
  double m_d14 = 0, m_d15 = 0, m_d16 = 0;
  CString m_t17;
  CString m_memo18;
  SHORT m_s19 = 0, m_s20 = 0;
  CString m_t21, m_t22, m_t23;
  SHORT m_s24 = 0;
  LONG m_l24 = 0;  // 32-bit copy of field 24
  double m_d25 = 0;
  CString m_memo26;
  SHORT m_s27 = 0, m_s28 = 0, m_s29 = 0;
  SHORT Sex = 0;  // 1 male, else female
  CChunkBuffer m_blocks31;
  CString m_t32[5];
  CString Versicherung, VersicherungsNummer;
  BOOL m_blank13 = 0, m_blank14 = 0, m_blank15 = 0, m_blank16 = 0, m_blank25 = 0, m_blank27 = 0, m_blank29 = 0,
       m_blank30 = 0;

 protected:
  void BeforeRead() override;
  void AfterRead() override;
  void BeforeWrite() override;
};

class CSitzungRec : public CTableRec {
 public:
  explicit CSitzungRec(BOOL writable = 0);

  // 1 January 2000, 08:00 UTC: earlier or blank session dates count as this moment.
  static constexpr LONG kEarliestDate = 946713600;
  LONG DateForUse() const { return m_l5 < kEarliestDate ? kEarliestDate : m_l5; }

  CString FKType, FKProvider, Kunden_Nr, Sitzungs_Nr;
  LONG m_l5 = 0;
  CString m_t6;
  SHORT m_s7 = 0;
  double m_d8 = 0, m_d9 = 0, m_d10 = 0;
  CString m_memo11;
  SHORT m_s12 = 0, m_s13 = 0, m_s14 = 0;
  CString m_t15, m_t16, m_t17;
  SHORT m_s18 = 0;
  LONG m_l18 = 0;  // 32-bit copy of field 18
  double m_d19 = 0;
  CString m_memo20;
  SHORT m_s21 = 0, m_s22 = 0, m_s23 = 0, m_s24 = 0;
  CChunkBuffer m_plan25;
  CString m_t26, Planname, m_t28;
  SHORT m_s29 = 0;
  CString KW_Von, KW_Bis, m_t32, m_t33;
  SHORT m_s34 = 0, m_s35 = 0;
  LONG m_l36 = 0, m_l37 = 0;
  double m_d38 = 10.0, m_d39 = 8.0;
  SHORT m_s40 = 0, m_s41 = 0, m_s42 = 0, m_s43 = 0;
  double m_d44 = 0, m_d45 = 0;
  BOOL m_blank5 = 1, m_blank7 = 0, m_blank8 = 0, m_blank9 = 0, m_blank10 = 0, m_blank19 = 0, m_blank21 = 0,
       m_blank22 = 0, m_blank23 = 0, m_blank24 = 0, m_blank29 = 0, m_blank34 = 0, m_blank35 = 0, m_blank43 = 0;

 protected:
  void BeforeRead() override;
  void AfterRead() override;
  void BeforeWrite() override;
};
