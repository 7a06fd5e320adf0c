/*
 * Converts between a session row's decimal columns and the scaled whole numbers of a plan header.
 * FillSessionDataRecord puts a fixed default where a column is blank, and PutSessionDataRecord
 * uses the same defaults with the row's blank flags to tell a missing value from a real one. The
 * row written back to should therefore still carry the flags it had when the header was filled.
 */
#include "clients/session_data_record.h"

#include "common/plan/plan_header.h"
#include "records/client_recs.h"

namespace {

// The header's texts after its version text: the session memo, the diet and the standard protocol.
constexpr int kMemoText = 2;
constexpr int kDietText = 3;
constexpr int kStandardProtocolText = 15;

// Both directions use these defaults, so a changed one must change for reading and writing alike.
constexpr SHORT kBlankAge = 768;
constexpr SHORT kBlankHeight = -1;
constexpr LONG kBlankWeight = 73000;
constexpr SHORT kBlankFat = -1;

// The cast cuts off decimals, so the added 0.5 rounds values from 0 upward: 1.756 with factor 100
// gives 176.
template <typename T>
T Scaled(double value, double factor) {
  return static_cast<T>(value * factor + 0.5);
}

// A scaled value back as the column's unit; 0 and -1 mean "not given", and so does the default a blank
// column was read as, so that a header written back unchanged invents no value.
void PutMeasure(LONG value, LONG read_default, double factor, double& column, BOOL& blank) {
  // A blank weight read as 73000 and returned as 73000 stays blank, while the same number in a row
  // that had a weight becomes 73.0.
  blank = value == 0 || value == -1 || (blank && value == read_default);
  column = blank ? 0.0 : value * factor;
}

}  // namespace

void FillSessionDataRecord(const CKundeRec* client, const CSitzungRec& session, CPlanHeader& record) {
  record.m_nGeneration = 2;
  CFK protocol;
  protocol.SetPartsChecked(session.StddFKType, session.StddFKProvider, session.StddName, "    ");
  record.Text(kStandardProtocolText) = protocol.GetKeyText();
  record.Text(kDietText) = session.Diet;
  CKDPersonInfo& person = record.m_person;
  person.m_age = session.m_wert7_blank ? kBlankAge : session.Wert7;
  person.m_height = session.m_groesse_blank ? kBlankHeight : Scaled<SHORT>(session.Groesse, 100);
  person.m_weight = session.m_gewicht_blank ? kBlankWeight : Scaled<LONG>(session.Gewicht, 1000);
  person.m_fat = session.m_wert10_blank ? kBlankFat : Scaled<SHORT>(session.Wert10, 100);
  person.m_sex = client ? client->Sex : session.Wert24;
  record.m_nShort1 = session.m_kestil_blank ? SHORT{0} : session.Kestil;
  record.m_nShort2 = session.m_kestil2_blank ? SHORT{0} : session.Kestil2;
  record.m_fFuzzy1 = static_cast<float>(session.KestilWert1);
  record.m_fFuzzy2 = static_cast<float>(session.KestilWert2);
  record.m_fFuzzy3 = static_cast<float>(session.KestilWert3);
  record.m_fFuzzy4 = static_cast<float>(session.KestilWert4);
}

void PutSessionDataRecord(const CPlanHeader& record, CSitzungRec& session) {
  session.Notiz2 = record.Text(kMemoText);
  session.Diet = record.Text(kDietText);
  const CKDPersonInfo& person = record.m_person;
  session.Wert24 = static_cast<SHORT>(person.m_sex);
  session.m_wert24_blank = 0;
  // A blank age stays blank while the header still holds the default; any other age is stored.
  if (!session.m_wert7_blank || person.m_age != kBlankAge) {
    session.Wert7 = person.m_age;
    session.m_wert7_blank = 0;
  }
  PutMeasure(person.m_height, kBlankHeight, 0.01, session.Groesse, session.m_groesse_blank);
  PutMeasure(person.m_weight, kBlankWeight, 0.001, session.Gewicht, session.m_gewicht_blank);
  PutMeasure(person.m_fat, kBlankFat, 0.01, session.Wert10, session.m_wert10_blank);
  session.WriteBlankMeasures();
}
