/*
 * Copies a font with its row height and streams both through an archive field by field.
 * Assignment, SetFromLogFont and loading all pass the face name through CopyFaceName, so it ends
 * in a zero whatever the source held. Storing and loading walk the same two pointer lists, which
 * fixes one field order for both directions.
 */
#include "common/plan/log_font.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_SERIAL(CLOGFONT, CObject, 0)

namespace {

void CopyFaceName(char (&target)[LF_FACESIZE], const char* source, std::size_t length) {
  length = std::min<std::size_t>(length, LF_FACESIZE - 1);
  std::memcpy(target, source, length);
  std::memset(target + length, 0, LF_FACESIZE - length);
}

std::size_t FaceLength(const char (&face)[LF_FACESIZE]) { return strnlen(face, LF_FACESIZE); }

}  // namespace

CLOGFONT& CLOGFONT::operator=(const CLOGFONT& other) {
  if (&other != this) {
    SetFromLogFont(other.font_);
    // Has to follow SetFromLogFont, which sets the row height to 0.
    m_nRowHeight = other.m_nRowHeight;
  }
  return *this;
}

void CLOGFONT::SetFromLogFont(const LOGFONT& font) {
  font_ = font;
  // A face name without its zero still ends inside the field.
  CopyFaceName(font_.lfFaceName, font.lfFaceName, FaceLength(font.lfFaceName));
  m_nRowHeight = 0;
}

void CLOGFONT::Serialize(CArchive& ar) {
  LONG* const longs[] = {&font_.lfHeight, &font_.lfWidth, &font_.lfEscapement, &font_.lfOrientation, &font_.lfWeight};
  BYTE* const bytes[] = {&font_.lfItalic,       &font_.lfUnderline,     &font_.lfStrikeOut, &font_.lfCharSet,
                         &font_.lfOutPrecision, &font_.lfClipPrecision, &font_.lfQuality,   &font_.lfPitchAndFamily};
  if (ar.IsStoring()) {
    for (LONG* value : longs) ar << WORD(*value);
    for (BYTE* value : bytes) ar << *value;
    ar << CString(font_.lfFaceName, int(FaceLength(font_.lfFaceName)));
    ar << WORD(m_nRowHeight);
    return;
  }
  WORD word;
  for (LONG* value : longs) {
    // A height of -13 is stored as 65523 and becomes -13 again through SHORT.
    ar >> word;
    *value = SHORT(word);
  }
  for (BYTE* value : bytes) ar >> *value;
  CString face;
  ar >> face;
  CopyFaceName(font_.lfFaceName, face.c_str(), std::size_t(face.GetLength()));
  ar >> word;
  m_nRowHeight = word;
}
