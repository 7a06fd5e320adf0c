#pragma once
// Texts handed to Word documents and text exports: the transcription of the separator and of accented
// letters into bracket codes, and the small text helpers and the food line record the exports share.

#include <vector>

#include "common/allergy/al_flags.h"
#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"

// ";" always, and with a Word version of 10 or more each accented letter of the Latin-1 code page, become
// their "[[<...>]]" codes, in place.
void TranscribeForWord(CString& text);
// Every CR LF becomes LF, in place.
void NormaliseLineBreaks(CString& text);
// CR LF before each of the four texts; a null text counts as empty.
CString MakeFourLineText(const char* text1, const char* text2, const char* text3, const char* text4);

// One food with its nutrient values, as plan copy, plan export and the allergen output carry it.
struct CFoodLine {
  struct NutrientEntry {
    DWORD id = 0;
    DWORD flags = 0;
    double value = 0;
  };
  static_assert(sizeof(NutrientEntry) == 16);

  CFK m_key;
  std::vector<NutrientEntry> m_nutrients;
  CString m_text1, m_text2;
  CAlFlags m_flags;
  CString m_text3, m_text4;
};
