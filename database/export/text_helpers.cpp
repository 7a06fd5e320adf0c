/*
 * Cleans texts for Word letters and line-based exports, and joins four texts into one record.
 */
#include "export/text_helpers.h"

#include "office_layer/work_files.h"
#include "tamsil/tamsil.h"

void TranscribeForWord(CString& text) {
  std::string bytes = text.str();
  office::TranscribeWordText(bytes, KTGetWordVersion() >= 10);
  text = CString(std::string_view(bytes));
}

CString OneField(CString text) {
  for (const char c : {'\r', '\n', '\t', '\0'}) text.Replace(c, ' ');
  return text;
}

void NormaliseLineBreaks(CString& text) { text.Replace("\r\n", "\n"); }

CString MakeFourLineText(const char* text1, const char* text2, const char* text3, const char* text4) {
  CString result;
  // A null text still gets its CR LF: "a", "", null, "b" gives four line starts, two without text.
  for (const char* text : {text1, text2, text3, text4}) {
    result += "\r\n";
    if (text) result += text;
  }
  return result;
}
