/*
 * Binds the indicator records to their columns, with the layout fixed at 1 whatever the table's
 * column count.
 */
#include "records/indicator_recs.h"

CZIndiKatRec::CZIndiKatRec(BOOL writable) : CTableRec(10100015, writable) {
  m_layout = 1;
  m_groups = {{0, 0, {Text(1, Kategorie), Text(2, Name), Text(3, Text3)}}};
}

CZIndAUntRec::CZIndAUntRec(BOOL writable) : CTableRec(10100019, writable) {
  m_layout = 1;
  m_groups = {{0, 0, {Text(1, Category), Long(2, UnitId)}}};
}

CZIndiSelRec::CZIndiSelRec(BOOL writable) : CTableRec(10100018, writable) {
  m_layout = 1;
  m_groups = {{0, 0, {Text(1, FKType), Text(2, FKProvider), Text(3, ClientNumber), Text(4, Category), Long(5, Unit)}}};
}

// Columns 1 to 6 stand in the order in which FindByKey passes its key parts. A value marked blank
// is written blank, which keeps it distinct from a measured 0.
CZIndiDatRec::CZIndiDatRec(BOOL writable) : CTableRec(10100016, writable) {
  m_layout = 1;
  m_groups = {{0,
               0,
               {Text(1, FKType), Text(2, FKProvider), Text(3, ClientNumber), Text(4, SessionPart), Text(5, Category),
                Long(6, Unit), Number(7, Value, &m_blank_value, BlankWrite::blank)}}};
}
