#include "export/text_helpers.h"

#include "tamsil/tamsil.h"

namespace {

struct Transcription {
  unsigned char byte;
  const char* code;
};

// In the order they are replaced; no code holds a byte of the table, so the order does not matter.
constexpr Transcription kLetters[] = {
    {0xDF, "[[<ss>]]"},  {0xE4, "[[<ae>]]"},  {0xC4, "[[<AAE>]]"}, {0xF6, "[[<oe>]]"},  {0xD6, "[[<OOE>]]"},
    {0xFC, "[[<ue>]]"},  {0xDC, "[[<UUE>]]"}, {0xE1, "[[<a>>]]"},  {0xE0, "[[<a<>]]"},  {0xE2, "[[<ax>]]"},
    {0xC1, "[[<AA>>]]"}, {0xC0, "[[<AA<>]]"}, {0xC2, "[[<AAX>]]"}, {0xE9, "[[<e>>]]"},  {0xE8, "[[<e<>]]"},
    {0xEA, "[[<ex>]]"},  {0xC9, "[[<EE>>]]"}, {0xC8, "[[<EE<>]]"}, {0xCA, "[[<EEX>]]"}, {0xED, "[[<i>>]]"},
    {0xEC, "[[<i<>]]"},  {0xEE, "[[<ix>]]"},  {0xCD, "[[<II>>]]"}, {0xCC, "[[<II<>]]"}, {0xCE, "[[<IIX>]]"},
    {0xF3, "[[<o>>]]"},  {0xF2, "[[<o<>]]"},  {0xF4, "[[<ox>]]"},  {0xD3, "[[<OO>>]]"}, {0xD2, "[[<OO<>]]"},
    {0xD4, "[[<OOX>]]"}, {0xFA, "[[<u>>]]"},  {0xF9, "[[<u<>]]"},  {0xFB, "[[<ux>]]"},  {0xDA, "[[<UU>>]]"},
    {0xD9, "[[<UU<>]]"}, {0xDB, "[[<UUX>]]"}, {0xB5, "[[<my>>]]"}, {0xFD, "[[<y>>]]"},  {0xDD, "[[<YY>>]]"},
};

}  // namespace

void TranscribeForWord(CString& text) {
  if (KTGetWordVersion() >= 10) {
    for (const Transcription& letter : kLetters) {
      const char from[2] = {static_cast<char>(letter.byte), '\0'};
      text.Replace(from, letter.code);
    }
  }
  text.Replace(";", "[[<kk>>]]");
}

void NormaliseLineBreaks(CString& text) { text.Replace("\r\n", "\n"); }

CString MakeFourLineText(const char* text1, const char* text2, const char* text3, const char* text4) {
  CString result;
  for (const char* text : {text1, text2, text3, text4}) {
    result += "\r\n";
    if (text) result += text;
  }
  return result;
}
