#include "clients/client_name.h"

#include "records/client_recs.h"

CString& BuildClientName(CString& out, const CKundeRec& client) {
  out.Empty();
  for (const CString* part : {&client.Anrede, &client.Vorname, &client.Name}) {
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
