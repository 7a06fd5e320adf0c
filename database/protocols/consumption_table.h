#pragma once
// The consumption protocol operations' shared access to VERZEHR: a session's rows by range, in order, a
// row by its nine key columns, a row filled from written values, and the rebuild that replaces a
// session's rows as one unit of work.

#include <vector>

#include "brunok/consumption.h"
#include "records/client_key.h"
#include "records/protocol_recs.h"

// The session's rows, in key order (or in the order of field 15 after UseOrderIndex).
BOOL RangeOnSession(CVerzehrRec& rows, const ClientParts& session);
BOOL UseOrderIndex(CVerzehrRec& rows);
// The row of the foodstuff in the session, by the key columns of the table's layout.
BOOL FindConsumptionRow(CVerzehrRec& rows, const ClientParts& session, const CFK& food);
// The foodstuff key of the row's columns: type, provider and Art + Gruppe + ident, or a b key.
CFK FoodKeyOf(const CVerzehrRec& row);

// Fields 10 to 17 and 27 of the row, as both readers hand them on.
void TakeRowValues(ConsumptionPosition& position, const CVerzehrRec& row);

// A row to write: the foodstuff and its values, or defaults (no values: amount 0, popularity 3, no
// minimum or maximum) where there are none.
struct RowToWrite {
  CFK key;
  const VerzehrDatenSatz* values = nullptr;
};
void FillRow(CVerzehrRec& row, const ClientParts& session, const RowToWrite& what, SHORT order);

// Deletes the session's rows and writes the list with the order numbers given (1 to n when empty), all
// in one unit of work: 1 when every row was written; 0 and the old rows untouched otherwise. A range that
// cannot be set and a failed insert show their message when one is given.
struct RewriteMessages {
  const char* range_failure = nullptr;
  const char* insert_failure = nullptr;
};
BOOL RewriteProtocol(const ClientParts& session, const std::vector<RowToWrite>& rows,
                     const std::vector<SHORT>& orders = {}, RewriteMessages messages = {});

// Copies a formula into a record's buffer; one that does not fit is not cut, which would change its
// meaning: the buffer stays empty and a trace line names the food.
void CopyFormula(char* to, const CString& formula, const CFK& food);

// A message box, or a trace line in the headless mode.
void ShowProtocolMessage(const CString& text);

// Set keys, as an optional key argument is tested: the last significant character is neither NUL nor blank.
bool IsKeySet(const CFK& key);
