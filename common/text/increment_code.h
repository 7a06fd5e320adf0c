#pragma once
// Counting codes and keys up by one, letters and digits each in their own cycle ("A9" gives "B0",
// "Z" gives "AA"), and walking a list of codes and ranges ("A1-A3,B7"). A text longer than the
// maximal length is cut to it before counting.

#include "framework/cstring.h"

// The shared class library's rule: a carry out of the first character puts "0" or "A" in front while
// the text is shorter than the maximal length; at the maximal length the result is empty.
CString IncrementCode(const CString& text, int maximal_length);
// The forms library's key counter, compiled into the database and texts libraries as well: the same rule.
CString IncrementIdent(const CString& text, int maximal_length);
// Takes the first item off the list and shortens it; a range hands out its members one by one.
CString NextListItem(CString& list);
