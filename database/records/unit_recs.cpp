/*
 * Binds the unit, serving, name and density tables, each with one fixed layout. Their single group
 * has no width condition, so a table lacking a bound column makes the read fail instead of passing
 * over it.
 */
#include "records/unit_recs.h"

CBlsKuRec::CBlsKuRec(BOOL writable, LONG table_id) : CTableRec(table_id, writable) {
  m_layout = 1;
  m_groups = {{0, 0, {Long(1, UnitId, &m_blank_id), Text(2, Singular), Text(3, Plural)}}};
}

// CBlsVuRec reuses this constructor with its own table id, so a change to the columns affects both
// tables.
CBlsMuRec::CBlsMuRec(BOOL writable, LONG table_id) : CTableRec(table_id, writable) {
  m_layout = 1;
  m_groups = {{0,
               0,
               {Long(1, UnitId, &m_blank_id), Text(2, ShortName), Text(3, Singular), Text(4, Plural),
                Number(5, Grams, &m_blank_grams)}}};
}

CBlsSrvlRec::CBlsSrvlRec(BOOL writable) : CTableRec(10100009, writable) {
  // Layout 1 here still has type and provider in front, unlike in CFKTableRec, so code that picks
  // key columns by GetLayoutMode would start at the wrong one.
  m_layout = 1;
  m_groups = {
      {0,
       0,
       {Text(1, FKType), Text(2, FKProvider), Text(3, Art), Text(4, Gruppe), Text(5, Ident),
        Long(6, ServingNumber, &m_blank_number), Long(7, UnitId, &m_blank_unit), Number(8, Grams, &m_blank_grams)}}};
}

CBlsAnmlRec::CBlsAnmlRec(BOOL writable) : CTableRec(10100010, writable) {
  m_layout = 1;
  m_groups = {{0,
               0,
               {Text(1, FKType), Text(2, FKProvider), Text(3, Art), Text(4, Gruppe), Text(5, Ident),
                Long(6, NameNumber), Text(7, AlternateName)}}};
}

CBlsDensRec::CBlsDensRec(BOOL writable) : CTableRec(10100012, writable) {
  m_layout = 1;
  m_groups = {
      {0,
       0,
       {Text(1, FKType), Text(2, FKProvider), Text(3, Art), Text(4, Gruppe), Text(5, Ident), Number(6, Density)}}};
}
