/*
 * These overload sets let template code read a row's session and client number and set its owner
 * without knowing what the record class calls those columns. The compiler picks the overload from
 * the row's static type. The getters return copies by value, and SetOwner only assigns the three
 * owner fields, so storing the row is left to the caller.
 */
#pragma once
// The owner columns of the rows kept per client, which the record classes name apart: consumption
// records, sessions, clients, the indicator selection and the measured values.

#include "records/client_key.h"
#include "records/client_recs.h"
#include "records/indicator_recs.h"
#include "records/protocol_recs.h"

inline CString SessionOf(const CVerzehrRec& row) { return row.OwnerSession; }
inline CString SessionOf(const CSitzungRec& row) { return row.Sitzungs_Nr; }
inline CString SessionOf(const CZIndiSelRec&) { return CString(); }
inline CString SessionOf(const CZIndiDatRec& row) { return row.SessionPart; }
inline CString SessionOf(const CKundeRec&) { return CString(); }

inline CString NumberOf(const CVerzehrRec& row) { return row.OwnerNumber; }
inline CString NumberOf(const CSitzungRec& row) { return row.Kunden_Nr; }
inline CString NumberOf(const CKundeRec& row) { return row.Kunden_Nr; }
inline CString NumberOf(const CZIndiSelRec& row) { return row.ClientNumber; }
inline CString NumberOf(const CZIndiDatRec& row) { return row.ClientNumber; }

inline void SetOwner(CVerzehrRec& row, const ClientParts& owner) {
  row.OwnerType = owner.type;
  row.OwnerProvider = owner.provider;
  row.OwnerNumber = owner.number;
}
inline void SetOwner(CSitzungRec& row, const ClientParts& owner) {
  row.FKType = owner.type;
  row.FKProvider = owner.provider;
  row.Kunden_Nr = owner.number;
}
inline void SetOwner(CKundeRec& row, const ClientParts& owner) {
  row.FKType = owner.type;
  row.FKProvider = owner.provider;
  row.Kunden_Nr = owner.number;
}
// Takes a row type without an exact overload above, so the type must have FKType, FKProvider and
// ClientNumber. A class derived from CSitzungRec would also land here, as the template fits it
// better.
template <typename IndicatorRec>
void SetOwner(IndicatorRec& row, const ClientParts& owner) {
  row.FKType = owner.type;
  row.FKProvider = owner.provider;
  row.ClientNumber = owner.number;
}
