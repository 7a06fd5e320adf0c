#pragma once
// A client's name as letters, lists and progress texts show it.

#include "framework/cstring.h"

class CKundeRec;

// Salutation, first name and surname of the row, one blank between two parts that are not empty; the
// out text is replaced and returned.
CString& BuildClientName(CString& out, const CKundeRec& client);
CString& ComposeClientName(CString& out, const CString& salutation, const CString& first_name, const CString& surname);
// The label of a client among foods: first name and surname, or the surname alone; "-" for neither.
CString ComposeFoodstuffLabel(const CKundeRec& client);
