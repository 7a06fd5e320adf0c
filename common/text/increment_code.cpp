/*
 * Trims, capitalises and cuts a code, then raises it from its last character towards its first
 * until one character takes the step without a carry. Both public counters run this loop with the
 * same raising rule. The list walker uses the counter to turn a range into its members and keeps
 * what is left of the range in the caller's list between calls.
 */
#include "common/text/increment_code.h"

#include "common/text/string_helpers.h"

namespace {

const char* const kWhite = " \t\n\r";

CString Prepared(const CString& text, int maximal_length) {
  CString code(text);
  code.Trim(kWhite);
  code.MakeUpper();
  if (maximal_length < 0) maximal_length = 0;
  if (code.GetLength() > maximal_length) code = code.Left(maximal_length);
  return code;
}

enum class Step { stop, carry };

template <typename Raise>
CString Count(const CString& text, int maximal_length, Raise raise) {
  CString code = Prepared(text, maximal_length);
  if (code.IsEmpty()) return code;
  char wrapped = '0';
  for (int i = code.GetLength() - 1; i >= 0; --i) {
    char ch = code[i];
    const Step step = raise(ch);
    code.SetAt(i, ch);
    if (step == Step::stop) return code;
    wrapped = ch;
  }
  // Here every character has wrapped, so the new front character repeats the wrap of the first
  // one: "Z9" with length 3 becomes "A0" and then "AA0".
  if (code.GetLength() >= maximal_length) return CString();
  return CString(wrapped) + code;
}

// A character is raised by one, compared as a signed byte: past "Z" it wraps to "A", between "9" and "A" to
// "0", and either carries; any other result ends the counting (so bytes from 127 up never carry).
Step RaiseInCycles(char& ch) {
  const signed char raised = static_cast<signed char>(ch + 1);
  if (raised > 'Z') {
    ch = 'A';
    return Step::carry;
  }
  if (raised > '9' && raised < 'A') {
    ch = '0';
    return Step::carry;
  }
  ch = raised;
  return Step::stop;
}

}  // namespace

CString IncrementCode(const CString& text, int maximal_length) { return Count(text, maximal_length, RaiseInCycles); }

CString IncrementIdent(const CString& text, int maximal_length) { return Count(text, maximal_length, RaiseInCycles); }

CString NextListItem(CString& list) {
  list.Remove(' ');
  list = TrimLeftSet(list, ",-");
  list.MakeUpper();
  if (list.IsEmpty()) return CString();
  CString item = NextToken(list, ",-");
  if (list.GetLength() > 0 && list[0] == '-') {
    const CString next = IncrementCode(item, 8);
    CString rest = list.Mid(1);
    const CString end = NextToken(rest, ",-");
    // "A1-A3" returns "A1" and leaves "A2-A3". At "A2" the next code is no longer below the end,
    // so "-A3" stays and gives "A3" on the following call.
    if (!next.IsEmpty() && next.CompareNoCase(end) < 0) list = next + list;
  }
  return item;
}
