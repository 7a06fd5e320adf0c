/*
 * Binds the columns of three read-only query answers to record members, each constructor handing
 * ownership of the answer cursor to the base class.
 */
#include "records/client_answer_recs.h"

CKundeAnswerRec::CKundeAnswerRec(std::unique_ptr<dbengine::Cursor> answer) : CReadOnlyTableRec(std::move(answer)) {
  // The numbers are places in the answer, not in the table: Birthday is 13 here but field 12 of
  // the client table.
  m_groups = {{0,
               0,
               {Text(1, FKType), Text(2, FKProvider), Text(3, Kunden_Nr), Text(4, Anrede), Text(5, Name),
                Text(6, Vorname), Text(7, Strasse), Text(8, PLZ), Text(9, Ort), Text(10, Beruf), Text(11, Versicherung),
                Text(12, VersicherungsNummer), Long(13, Birthday, &m_birthday_blank), Short(14, Sex, &m_sex_blank)}}};
}

CSitzungAnswerRec::CSitzungAnswerRec(std::unique_ptr<dbengine::Cursor> answer) : CReadOnlyTableRec(std::move(answer)) {
  // Datum comes last, as 9, though it is field 5 of the session table.
  m_groups = {{0,
               0,
               {Text(1, FKType), Text(2, FKProvider), Text(3, Kunden_Nr), Text(4, Sitzungs_Nr), Text(5, Planname),
                Text(6, KW_Von), Text(7, KW_Bis), Memo(8, Diet), Long(9, Datum, &m_datum_blank)}}};
}

CPlanOrdnerAnswerRec::CPlanOrdnerAnswerRec(std::unique_ptr<dbengine::Cursor> answer)
    : CReadOnlyTableRec(std::move(answer)) {
  m_groups = {{0, 0, {Text(1, FKType), Text(2, FKProvider), Text(3, Kunden_Nr), Text(4, PlanOrdner)}}};
}
