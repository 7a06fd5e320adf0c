#include "files/file_words.h"

#include <charconv>
#include <vector>

#include "model/filter.h"

CString ReadNulText(CInFile& in, int limit) {
  CString text;
  for (int ch = in.GetChar(); !(ch == -1 && (in.atEnd || in.error)) && ch != 0; ch = in.GetChar())
    if (text.GetLength() < limit) text += char(ch);
  return text;
}

void WriteNulText(COutFile& out, const CString& text) {
  out.Write(text.c_str(), std::size_t(text.GetLength()));
  WriteNul(out);
}

CString ReadTextWord(CInFile& in, int limit) {
  std::vector<char> buffer(std::size_t(limit) + 1, '\0');
  in.ReadWord(buffer.data(), buffer.size());
  return CString(buffer.data());
}

CString WordOfName(const CString& name) {
  CString word = name;
  word.Replace(' ', '_');
  return word;
}

CString NameOfWord(const CString& word) {
  CString name = word.Left(CKLFFilter::kNameLength);
  name.Replace('_', ' ');
  return name;
}

CString LimitWord(double value) {
  constexpr double kUnbounded = 1e30;
  if (value > kUnbounded) return "oo";
  char text[48];
  std::to_chars_result written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
  if (written.ec != std::errc()) written = std::to_chars(text, text + sizeof text, value);
  return CString(text, static_cast<int>(written.ptr - text));
}

bool FileEnded(const CInFile& in) { return in.error || in.atEnd || in.exhausted; }
