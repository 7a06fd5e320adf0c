#pragma once
// The client table KUNDE.DB and the session table SITZUNG.DB. Members are named after the fields of
// the newer client layout and of the session layout.

#include "common/arrays/chunk_buffer.h"
#include "common/key/foodstuff_key.h"
#include "records/table_rec.h"

class CKundeRec : public CTableRec {
 public:
  explicit CKundeRec(BOOL writable = 0);

  // A new client's row: the key columns, every text and the data block empty, the numbers at their
  // defaults (written as values), the sex unknown (-1); a catering group (F) gets its plan folder name.
  void InitNew(const CString& type, const CString& provider, const CString& number);
  // From now on the numbers 13 to 16 and 27 of the newer layout are written blank while marked blank
  // (otherwise they are written as their values): a restore leaves them without a value where the
  // archive does not carry them.
  void WriteBlankNumbersBlank();

  // 1 January 1900: earlier or blank birthdays count as this day, the stored value stays as it is.
  static constexpr LONG kEarliestBirthday = 2415021;
  LONG BirthdayForUse() const { return Birthday < kEarliestBirthday ? kEarliestBirthday : Birthday; }

  CString FKType, FKProvider, Kunden_Nr, Anrede, Name, Vorname, Strasse, PLZ, Ort, Telefon;
  SHORT m_kennung16 = 0;
  LONG Kennung = 0;  // 32-bit copy of field 11
  LONG Birthday = 0;
  BOOL m_birthday_blank = 1;
  SHORT Wert13 = 0;
  double Wert14 = 0, Wert15 = 0, Wert16 = 0;
  CString Text17;
  CString Notiz;
  SHORT Wert19 = 0, Wert20 = 0;
  CString Text21, Text22, Text23;
  SHORT m_wert24_16 = 0;
  LONG Wert24 = 0;  // 32-bit copy of field 24
  double Wert25 = 0;
  CString Notiz2;
  SHORT Wert27 = 0, Wert28 = 0, Wert29 = 0;
  SHORT Sex = 0;  // 1 male, else female
  CChunkBuffer Daten;
  CString EMail, Beruf, Versicherung, VersicherungsNummer, PlanOrdner;
  CString Mobil, Telefax;
  BOOL m_wert13_blank = 0, m_wert14_blank = 0, m_wert15_blank = 0, m_wert16_blank = 0, m_wert25_blank = 0,
       m_wert27_blank = 0, m_wert29_blank = 0, m_sex_blank = 0;

 protected:
  void BeforeRead() override;
  void AfterRead() override;
  void BeforeWrite() override;
};

class CSitzungRec : public CTableRec {
 public:
  explicit CSitzungRec(BOOL writable = 0);

  // The diet text a new catering-group plan starts with; empty until the diet model defines one.
  static constexpr const char* kDefaultGroupDiet = "";
  // A new session of the key (a client or plan key of type C to H carries its session number): today's
  // date, every text empty, the defaults of a session; a plan (F) is named "<Neuer Plan>".
  void InitNew(const CFK& key);

  // Today as a session's date is stored: the day alone, as a date typed in the forms and one a restore
  // reads are.
  static LONG Today();

  // 1 January 2000, 08:00 UTC: earlier or blank session dates read as this moment.
  static constexpr LONG kEarliestDate = 946713600;
  LONG DateForUse() const { return Datum < kEarliestDate ? kEarliestDate : Datum; }

  // From now on age, height, weight and body fat whose blank flag is set are written empty; the plain
  // write keeps their value.
  void WriteBlankMeasures();

  CString FKType, FKProvider, Kunden_Nr, Sitzungs_Nr;
  LONG Datum = 0;
  CString Text6;
  SHORT Wert7 = 0;
  double Groesse = 0, Gewicht = 0, Wert10 = 0;
  CString Diet;
  SHORT Zeitraum = 0, Wert13 = 0, Wert14 = 0;
  CString StddFKType, StddFKProvider, StddName;
  SHORT m_wert18_16 = 0;
  LONG Wert18 = 0;  // 32-bit copy of field 18
  double Wert19 = 0;
  CString Notiz2;
  SHORT Wert21 = 0, Wert22 = 0, Personen = 0, Wert24 = 0;
  CChunkBuffer Plan;
  CString Text26, Planname, Text28;
  SHORT WochenModus = 0;
  CString KW_Von, KW_Bis, Text32, Text33;
  SHORT Wert34 = 0, Kestil = 0;
  LONG AnzahlVerzehr = 0, AnzahlPlan = 0;
  double KestilWert1 = 10.0, KestilWert2 = 8.0;
  SHORT MinMarke = 0, MaxMarke = 0, Wert42 = 0, Kestil2 = 0;
  double KestilWert3 = 0, KestilWert4 = 0;
  BOOL m_datum_blank = 1, m_wert7_blank = 0, m_groesse_blank = 0, m_gewicht_blank = 0, m_wert10_blank = 0,
       m_wert19_blank = 0, m_wert21_blank = 0, m_wert22_blank = 0, m_personen_blank = 0, m_wert24_blank = 0,
       m_wochen_modus_blank = 0, m_wert34_blank = 0, m_kestil_blank = 0, m_kestil2_blank = 0;

 protected:
  void BeforeRead() override;
  void AfterRead() override;
  void BeforeWrite() override;
};
