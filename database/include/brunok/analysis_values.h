#pragma once
// Analysis and optimisation values of clients (KUNDENUT).

#include "brunok/api.h"
#include "common/arrays/growable_arrays.h"
#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"

// ---- Analysis and optimisation values of clients (KUNDENUT) ----
// One row per client, session and nutrient code: Wert1 to Wert5 the REF, the analysed and optimised
// amounts and their two ratings, Wert6 and Wert7 the two "above the reference" flags.
class CKundeNutRec;
// The table opened for writing; null when out of memory. Closed and freed by KLCloseKUNDENUT (null: nothing).
BRUNOK_API CKundeNutRec* KLOpenKUNDENUT();
// Deletes every row; with null, of the table opened for this call alone.
BRUNOK_API void KLEmptyKUNDENUT(CKundeNutRec* table);
BRUNOK_API void KLCloseKUNDENUT(CKundeNutRec* table);
// Writes or replaces the row of the key (types C, F and d) and the packed nutrient code; 1 when written.
BRUNOK_API LONG KLWriteToTableKundeNut(CKundeNutRec* table, CFK key, DWORD code, double value1, double value2,
                                       double value3, double value4, double value5, LONG flag1, LONG flag2);
// One cell of the value table: the packed code of its column, the text shown ("-" for a missing row),
// the column's unit and the value (0 when missing).
struct AnaOptValueCell {
  DWORD m_code = 0;
  LONG m_reserved1 = 0, m_reserved2 = 0, m_reserved3 = 0;
  LONG m_reserved4 = -2;
  LONG m_reserved5 = -1;
  CString m_text;
  CString m_unit;
  double m_value = 0;
};
// A row of the value table; the caller owns rows and cells.
struct AnaOptValueRow {
  CPointerArray m_cells;
};
// Appends to the caller's rows (row 0 the header, row r the client of keys[r - 1]; CFK*) the Kestil
// column when asked for and one column per nutrient (DWORD* ids), in list order; 0.
BRUNOK_API LONG BrunokGetAnaOptValues(LONG active, const CPointerArray* nutrients, const CPointerArray* keys,
                                      CPointerArray* table, LONG with_kestil, LONG unused);
