/*
 * Joins the name columns of a client row into display texts; BuildClientName only picks the
 * columns and leaves the joining to ComposeClientName.
 */
#include "clients/client_name.h"

#include "records/client_recs.h"

CString& BuildClientName(CString& out, const CKundeRec& client) {
  return ComposeClientName(out, client.Anrede, client.Vorname, client.Name);
}

CString& ComposeClientName(CString& out, const CString& salutation, const CString& first_name, const CString& surname) {
  // Emptied before the parts are read, so out must not be one of them.
  out.Empty();
  for (const CString* part : {&salutation, &first_name, &surname}) {
    if (part->IsEmpty()) continue;
    if (!out.IsEmpty()) out += ' ';
    out += *part;
  }
  return out;
}

CString ComposeFoodstuffLabel(const CKundeRec& client) {
  CString label = client.Vorname.IsEmpty() ? client.Name : client.Vorname + " " + client.Name;
  return label.IsEmpty() ? CString("-") : label;
}
