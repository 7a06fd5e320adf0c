/*
 * Converts single fields between the filter files and memory, for the binary and the text form
 * alike. The readers consume a whole field even when they keep only part of it, so the caller
 * stands at the next field afterwards. The writers produce what their matching readers accept.
 */
#include "files/file_words.h"

#include <cctype>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "common/numbers/c_number_conversion.h"
#include "model/filter.h"

CString ReadNulText(CInFile& in, int limit) {
  CString text;
  // A -1 ends the text only when the stream also reports its end or an error; otherwise it is a
  // data byte and is kept.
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
  std::string word = name.str();
  // A control character would end the word or its line: it is written as a blank is.
  for (char& c : word)
    if (c == ' ' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '_';
  return CString(word.c_str());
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
  // 0.5 becomes "0.5". 1e-60 would need 62 characters in fixed form, more than the buffer holds,
  // so the second call writes "1e-60".
  std::to_chars_result written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
  if (written.ec != std::errc()) written = std::to_chars(text, text + sizeof text, value);
  return CString(text, static_cast<int>(written.ptr - text));
}

bool LimitOfWord(const CString& word, double& value) {
  if (word == "oo") {
    value = DBL_MAX;
    return true;
  }
  const std::string text = word.str();
  // At most one sign may precede a digit or a point with a digit: "-.5" passes, "+-5" and "nan" do
  // not.
  const std::size_t digits = text.find_first_not_of("+-");
  const bool number =
      digits != std::string::npos && digits <= 1 &&
      (std::isdigit(static_cast<unsigned char>(text[digits])) ||
       (text[digits] == '.' && digits + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[digits + 1]))));
  value = number ? TextToDouble(text.c_str()) : 0.0;
  return number && std::isfinite(value);
}

bool FileEnded(const CInFile& in) { return in.error || in.atEnd || in.exhausted; }
