/*
 * Maps rows of the client and session tables to members and back. Each constructor lists its
 * column groups under the field count from which they exist, so that one class serves shorter and
 * longer tables. BeforeRead presets members whose columns a short table lacks, AfterRead copies
 * the 16-bit columns into the members that callers use, and BeforeWrite copies them back. InitNew
 * overwrites the row's members, so callers set their own values after it. The two functions that
 * switch numbers to blank writing change the bindings of that one object for good.
 */
#include "records/client_recs.h"

#include "tamsil/tamsil.h"
#include "zentor/zentor.h"

namespace {
constexpr LONG kKundeTable = 10100000;
constexpr LONG kSitzungTable = 10100005;
}  // namespace

CKundeRec::CKundeRec(BOOL writable) : CTableRec(kKundeTable, writable) {
  const SHORT n = FieldCount();
  // The field count alone picks the layout: 31, or 36 and more, means the one that starts with
  // FKType and FKProvider; any other count, 32 to 35 included, means the one that starts with
  // Kunden_Nr.
  m_layout = (n == 31 || n >= 36) ? 2 : 1;
  using W = BlankWrite;
  if (m_layout == 2) {
    m_groups = {
        {0,
         0,
         {Text(1, FKType),
          Text(2, FKProvider),
          Text(3, Kunden_Nr),
          Text(4, Anrede),
          Text(5, Name),
          Text(6, Vorname),
          Text(7, Strasse),
          Text(8, PLZ),
          Text(9, Ort),
          Text(10, Telefon),
          Short(11, m_kennung16),
          Long(12, Birthday, &m_birthday_blank, W::blank),
          Short(13, Wert13, &m_wert13_blank),
          Number(14, Wert14, &m_wert14_blank),
          Number(15, Wert15, &m_wert15_blank),
          Number(16, Wert16, &m_wert16_blank),
          Text(17, Text17),
          Memo(18, Notiz),
          Short(19, Wert19),
          Short(20, Wert20),
          Text(21, Text21),
          Text(22, Text22),
          Text(23, Text23),
          Short(24, m_wert24_16),
          Number(25, Wert25, &m_wert25_blank, W::blank),
          Memo(26, Notiz2),
          Short(27, Wert27, &m_wert27_blank),
          Short(28, Wert28),
          Short(29, Wert29, &m_wert29_blank),
          Short(30, Sex, &m_sex_blank),
          Chunks(31, Daten)}},
        {36,
         0,
         {Text(32, EMail), Text(33, Beruf), Text(34, Versicherung), Text(35, VersicherungsNummer),
          Text(36, PlanOrdner)}},
        {37, 0, {Text(37, Mobil), Text(38, Telefax)}},
    };
  } else {
    // Without the two leading key columns the numbers move down by two: Telefon is field 8 instead
    // of 10, Wert13 field 11 instead of 13. From Text23 on they move further, since Text21 and
    // Text22 have no column here. Field 10 stays unbound, so Birthday is neither read nor written
    // in this layout. Every number with a blank mark is already written blank here.
    m_groups = {
        {0,
         0,
         {Text(1, Kunden_Nr),
          Text(2, Anrede),
          Text(3, Name),
          Text(4, Vorname),
          Text(5, Strasse),
          Text(6, PLZ),
          Text(7, Ort),
          Text(8, Telefon),
          Short(9, m_kennung16),
          Short(11, Wert13, &m_wert13_blank, W::blank),
          Number(12, Wert14, &m_wert14_blank, W::blank),
          Number(13, Wert15, &m_wert15_blank, W::blank),
          Number(14, Wert16, &m_wert16_blank, W::blank),
          Text(15, Text17),
          Memo(16, Notiz),
          Short(17, Wert19),
          Short(18, Wert20),
          Text(19, Text23),
          Short(20, m_wert24_16),
          Number(21, Wert25, &m_wert25_blank, W::blank),
          Memo(22, Notiz2),
          Short(23, Wert27, &m_wert27_blank, W::blank),
          Short(24, Wert28),
          Short(25, Wert29, &m_wert29_blank, W::blank)}},
        {26, 0, {Short(26, Sex, &m_sex_blank, W::blank)}},
        {27, 0, {Chunks(27, Daten)}},
    };
  }
}

void CKundeRec::InitNew(const CString& type, const CString& provider, const CString& number) {
  constexpr LONG k1January1950 = 2433283;
  FKType = type;
  FKProvider = provider;
  Kunden_Nr = number;
  for (CString* text : {&Anrede,
                        &Name,
                        &Vorname,
                        &Strasse,
                        &PLZ,
                        &Ort,
                        &Telefon,
                        &Text17,
                        &Notiz,
                        &Text21,
                        &Text22,
                        &Text23,
                        &Notiz2,
                        &EMail,
                        &Beruf,
                        &Versicherung,
                        &VersicherungsNummer,
                        &PlanOrdner,
                        &Mobil,
                        &Telefax})
    text->Empty();
  Daten.SetSize(0);
  Birthday = k1January1950;
  Wert13 = 408;
  Wert19 = 7;
  Wert20 = 12;
  Wert29 = 1;
  // Both the 16-bit copies and the members behind them are reset; callers set Kennung and Wert24,
  // because BeforeWrite overwrites the copies from these.
  m_kennung16 = m_wert24_16 = Wert27 = Wert28 = 0;
  Kennung = Wert24 = 0;
  Wert14 = Wert15 = Wert16 = Wert25 = 0.0;
  // -1 is also what BeforeRead gives when the table has no Sex column.
  Sex = -1;
  // With all marks off, the values above count as entered and are stored even in fields bound to
  // write blanks.
  m_birthday_blank = m_wert13_blank = m_wert14_blank = m_wert15_blank = m_wert16_blank = m_wert25_blank =
      m_wert27_blank = m_wert29_blank = m_sex_blank = 0;
  // The length test comes first so that an empty type is not indexed.
  if (type.GetLength() > 0 && type[0] == 'F') PlanOrdner = T(8000032);
}

// From this call on, Wert13 to Wert16 and Wert27 are stored blank while their marks are set. The
// field numbers hold for layout 2 only: in the other layout 27 is Daten, and the numbers concerned
// are bound that way from the start.
void CKundeRec::WriteBlankNumbersBlank() {
  if (m_layout != 2) return;
  for (FieldGroup& group : m_groups)
    for (FieldBinding& binding : group.fields)
      if ((binding.field >= 13 && binding.field <= 16) || binding.field == 27) binding.when_blank = BlankWrite::blank;
}

void CKundeRec::BeforeRead() {
  // Tables of up to 25 fields have no Sex column, so without this the member would keep the value
  // it had before the read.
  if (m_layout == 1 && FieldCount() <= 25) Sex = -1;
}

void CKundeRec::AfterRead() {
  Kennung = m_kennung16;
  Wert24 = m_wert24_16;
}

void CKundeRec::BeforeWrite() {
  // Only 16 bits reach the column, so Kennung and Wert24 have to stay between -32768 and 32767.
  m_kennung16 = static_cast<SHORT>(Kennung);
  m_wert24_16 = static_cast<SHORT>(Wert24);
  // A birthday the caller set is no longer blank; a blank one is written back blank.
  if (Birthday != 0) m_birthday_blank = 0;
}

CSitzungRec::CSitzungRec(BOOL writable) : CTableRec(kSitzungTable, writable) {
  m_layout = 1;
  using W = BlankWrite;
  // The groups follow the lengths the table can have: one of 42 fields uses the first three, and
  // Kestil2, KestilWert3 and KestilWert4 then come from BeforeRead. A new column needs a group
  // with its own field count and a preset there.
  m_groups = {
      {0,
       0,
       {Text(1, FKType),
        Text(2, FKProvider),
        Text(3, Kunden_Nr),
        Text(4, Sitzungs_Nr),
        Long(5, Datum, &m_datum_blank, W::blank),
        Text(6, Text6),
        Short(7, Wert7, &m_wert7_blank),
        Number(8, Groesse, &m_groesse_blank),
        Number(9, Gewicht, &m_gewicht_blank),
        Number(10, Wert10, &m_wert10_blank),
        Memo(11, Diet),
        Short(12, Zeitraum),
        Short(13, Wert13),
        Short(14, Wert14),
        Text(15, StddFKType),
        Text(16, StddFKProvider),
        Text(17, StddName),
        Short(18, m_wert18_16),
        Number(19, Wert19, &m_wert19_blank, W::blank),
        Memo(20, Notiz2),
        Short(21, Wert21, &m_wert21_blank),
        Short(22, Wert22, &m_wert22_blank),
        Short(23, Personen, &m_personen_blank),
        Short(24, Wert24, &m_wert24_blank),
        Chunks(25, Plan),
        Text(26, Text26),
        Text(27, Planname),
        Text(28, Text28),
        Short(29, WochenModus, &m_wochen_modus_blank),
        Text(30, KW_Von),
        Text(31, KW_Bis),
        Text(32, Text32),
        Text(33, Text33),
        Short(34, Wert34, &m_wert34_blank),
        Short(35, Kestil, &m_kestil_blank),
        Long(36, AnzahlVerzehr),
        Long(37, AnzahlPlan)}},
      {38, 0, {Number(38, KestilWert1), Number(39, KestilWert2), Short(40, MinMarke), Short(41, MaxMarke)}},
      {42, 0, {Short(42, Wert42)}},
      {43, 0, {Short(43, Kestil2, &m_kestil2_blank), Number(44, KestilWert3)}},
      {45, 0, {Number(45, KestilWert4)}},
  };
}

LONG CSitzungRec::Today() {
  // A restore makes thousands of new sessions: the day is converted once, not with the local time's
  // rules read again for each.
  static LONG converted_day = -1, converted = 0;
  const LONG today = KTGetToday();
  // The start value of -1 forces a conversion on the first call; later ones convert again only
  // when the day has changed, as in a run past midnight.
  if (today != converted_day) {
    LONG day = 0, month = 0, year = 0;
    ZentorSetCDate(today, &day, &month, &year);
    converted = ZentorGetCDate(day, month, year, 1);
    converted_day = today;
  }
  return converted;
}

void CSitzungRec::InitNew(const CFK& key) {
  const char type = key.GetTypeChar();
  // Only types C to H carry a session number in the key's version part; for any other type
  // Sitzungs_Nr stays empty.
  const bool session_type = type >= 'C' && type <= 'H';
  FKType = type ? CString(type) : CString();
  FKProvider = key.GetProvider();
  Kunden_Nr = key.GetIdentTrimmed().TrimRight();
  Sitzungs_Nr = session_type ? key.GetVersion() : CString();
  // A nonzero day makes BeforeWrite clear the blank mark set further down, so the date is stored
  // although its field is bound to write blanks.
  Datum = Today();
  for (CString* text : {&Text6, &Diet, &StddFKType, &StddFKProvider, &StddName, &Notiz2, &Text26, &Planname, &Text28,
                        &KW_Von, &KW_Bis, &Text32, &Text33})
    text->Empty();
  // Group sessions of type F start with a plan name and a diet, so this has to follow the loop
  // that empties both texts.
  if (type == 'F') {
    Planname = T(8000033);
    Diet = kDefaultGroupDiet;
  }
  Wert7 = 408;
  Groesse = Gewicht = Wert10 = Wert19 = 0.0;
  Zeitraum = 7;
  Wert13 = 3;
  Wert14 = m_wert18_16 = Wert21 = Wert22 = WochenModus = Wert34 = Kestil = 0;
  MinMarke = MaxMarke = Wert42 = Kestil2 = 0;
  Wert18 = AnzahlVerzehr = AnzahlPlan = 0;
  Personen = 1;
  Wert24 = -1;
  Plan.SetSize(0);
  KestilWert1 = 10.0;
  KestilWert2 = 8.0;
  KestilWert3 = KestilWert4 = 0.0;
  // The marks say "not entered yet"; every one of these numbers is still written as its value.
  m_datum_blank = m_wert7_blank = m_groesse_blank = m_gewicht_blank = m_wert10_blank = m_wert21_blank = m_wert22_blank =
      m_personen_blank = m_wert24_blank = 1;
  m_wochen_modus_blank = m_wert34_blank = m_kestil_blank = m_kestil2_blank = 1;
  // Field 19 is bound to write blanks, so its mark has to be off for the 0.0 to be stored.
  m_wert19_blank = 0;
}

void CSitzungRec::BeforeRead() {
  const SHORT n = FieldCount();
  // The limits are the field counts of the groups in the constructor and must change together with
  // them. The presets equal those of InitNew, so a row from a short table looks like a new one in
  // these members, and nothing is left over from the row before.
  if (n < 38) {
    KestilWert1 = 10.0;
    KestilWert2 = 8.0;
    MinMarke = MaxMarke = 0;
  }
  if (n < 42) Wert42 = 0;
  if (n < 43) {
    Kestil2 = 0;
    KestilWert3 = 0.0;
  }
  if (n < 45) KestilWert4 = 0.0;
}

// From this call on, Wert7, Groesse, Gewicht and Wert10 are stored blank while their marks are
// set. InitNew sets these marks, so whoever enters a measure must also clear its mark, or the
// value is not written. All four fields lie in the first group, hence front().
void CSitzungRec::WriteBlankMeasures() {
  for (FieldBinding& binding : m_groups.front().fields)
    if (binding.field >= 7 && binding.field <= 10) binding.when_blank = BlankWrite::blank;
}

// An earlier or blank date reads as the earliest one, so that writing the row never stores a date before
// it (a blank date would come back as 1 January 1970).
void CSitzungRec::AfterRead() {
  // Wert18 is the member callers work with; BeforeWrite copies it back, so a change made to
  // m_wert18_16 alone would be lost.
  Wert18 = m_wert18_16;
  if (Datum < kEarliestDate) Datum = kEarliestDate;
}

void CSitzungRec::BeforeWrite() {
  // As with the client's numbers, a value beyond 16 bits does not survive the write.
  m_wert18_16 = static_cast<SHORT>(Wert18);
  // A blank session date stays blank unless the caller set one.
  if (Datum != 0) m_datum_blank = 0;
}
