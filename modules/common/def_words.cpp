/*
 * Cuts a line into words by moving one position through the text: separators are skipped, then
 * characters taken up to the next one, so an empty word means the end and stops SplitWords.
 */
#include "modules/common/def_words.h"

CString NextWord(const CString& text, int& position) {
  const int length = text.GetLength();
  while (position < length && IsWordSeparator(text[position])) ++position;
  const int start = position;
  while (position < length && !IsWordSeparator(text[position])) ++position;
  return text.Mid(start, position - start);
}

std::vector<CString> SplitWords(const CString& text) {
  std::vector<CString> words;
  int position = 0;
  for (CString word = NextWord(text, position); !word.IsEmpty(); word = NextWord(text, position)) words.push_back(word);
  return words;
}

CString Upper(CString text) {
  text.MakeUpper();
  return text;
}
