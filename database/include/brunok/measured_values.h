#pragma once
// Indicator categories of clients and their measured values per session.

#include "brunok/api.h"
#include "common/arrays/growable_arrays.h"
#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"

// ---- Clients: indicator categories and measured values ----
// The categories selected for a client (in one or more units each) and their values per session. The
// category "Y006" holds two readings as first × 1000 + second; mode 1 lists it as two records, "s." and
// "d.". A category code has four characters; a unit is 0 or more.

// A category with one of its units and their texts; AOZUIV adds a session's value (Blank: none stored).
struct AOZUI {
  CString Category;
  LONG Unit = -1;
  CString Abbreviation, Name;  // of the category
  CString UnitName, UnitText;  // of the unit
};
struct AOZUIV {
  CString Category;
  LONG Unit = -1;
  CString Abbreviation, Name;
  CString UnitName, UnitText;
  double Value = 0;
  LONG Blank = 1;
};

// Frees the records of a list of AOZUI or AOZUIV and leaves it empty.
class CAOZIUV;
BRUNOK_API void BrunokRemoveAllAOZUI(CPointerArray* list);
BRUNOK_API void BrunokRemoveAllAOZUIV(CAOZIUV* list);

// A list of AOZUIV*; its records go with it.
class CAOZIUV : public CPointerArray {
 public:
  CAOZIUV() = default;
  ~CAOZIUV() { RemoveAll(); }
  CAOZIUV(const CAOZIUV&) = delete;
  CAOZIUV& operator=(const CAOZIUV&) = delete;
  void RemoveAll() { BrunokRemoveAllAOZUIV(this); }
};

// The number of selections (mode 1: "Y006" twice); -1 when the table cannot be read.
BRUNOK_API LONG BrunokGetNumIndiKatAndUnitsForClientSelect(const CFK* session, LONG mode);
// The selections with the session's values; -1 when the client has none.
BRUNOK_API LONG BrunokGetIndiKatAndUnitsForClientSelect(const CFK* session, CAOZIUV* list, LONG mode);
// The category and unit pairs not selected yet (list of AOZUI*).
BRUNOK_API LONG BrunokGetIndiKatAndUnitsForClientNotSel(const CFK* session, CPointerArray* list);
// Select and deselect (with the values of every session) always give -1.
BRUNOK_API LONG BrunokSetIndiKatToClient(const CFK* session, const char* category, LONG unit);
// 0 when deselecting would delete a stored value of any session, else 1.
BRUNOK_API LONG BrunokCanDelIndiKatFromClient(const CFK* session, const char* category, LONG unit);
BRUNOK_API LONG BrunokDelIndiKatFromClient(const CFK* session, const char* category, LONG unit);
// Writes the session's value of a selected category; 1 when written, else -1.
BRUNOK_API LONG BrunokWriteIndikatorValue(const CFK* session, const char* category, LONG unit, double value,
                                          LONG blank);
// Every value of the session, without splitting "Y006"; always -1, the list is the result.
BRUNOK_API LONG GetIndikatorValues(const CFK& session, CAOZIUV& list);
BRUNOK_API LONG BrunokGetIndikatorValues(const CFK* session, CAOZIUV* list);
