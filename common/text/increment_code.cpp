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
  if (code.GetLength() >= maximal_length) return CString();
  return CString(wrapped) + code;
}

}  // namespace

CString IncrementCode(const CString& text, int maximal_length) {
  return Count(text, maximal_length, [](char& ch) {
    const signed char raised = static_cast<signed char>(ch + 1);
    if ((raised >= 'A' && raised <= 'Z') || raised <= '9') {
      ch = raised;
      return Step::stop;
    }
    ch = raised > 'Z' ? 'A' : '0';
    return Step::carry;
  });
}

CString IncrementIdent(const CString& text, int maximal_length) {
  return Count(text, maximal_length, [](char& ch) {
    if (ch == '9') {
      ch = '0';
      return Step::carry;
    }
    if (ch == 'Z') {
      ch = 'A';
      return Step::carry;
    }
    ch = static_cast<char>(ch + 1);
    return Step::stop;
  });
}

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
    if (!next.IsEmpty() && next.CompareNoCase(end) < 0) list = next + list;
  }
  return item;
}
