#pragma once
// Consumption protocols read whole and written back whole, and the title of a session.

#include "brunok/consumption.h"

class CSitzungRec;

// A plan's name, then "für KW n" or "von KW n bis KW m" by the week mode; the out text is appended to.
CString& BuildSessionTitle(CString& out, const CSitzungRec& session);
LONG ReadConsumptionProtocol(const CFK& session, ConsumptionProtocol& protocol);
LONG WriteConsumptionProtocol(const CFK& session, const CPointerArray& rows);
