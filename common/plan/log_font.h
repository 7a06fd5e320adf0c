#pragma once
// CLOGFONT: the font of the plan grid and the row height that goes with it, as plan files and the
// client's plan data store it (schema 0). Each field is archived on its own at the width the stored
// format gives it, never as the struct.

#include "framework/archive.h"
#include "framework/gdi_types.h"
#include "framework/object.h"

class CLOGFONT : public CObject {
  DECLARE_SERIAL(CLOGFONT)
 public:
  CLOGFONT() = default;
  CLOGFONT(const CLOGFONT& other) : CObject() { *this = other; }
  CLOGFONT& operator=(const CLOGFONT& other);

  // Takes a plain font; the row height starts again at 0.
  void SetFromLogFont(const LOGFONT& font);
  void SetLogFont(const LOGFONT& font) { SetFromLogFont(font); }
  LOGFONT GetLogFont() const { return font_; }

  // Heights and widths travel as 16-bit words: written truncated, read sign-extended; the row height
  // reads back unsigned. A stored face name longer than the field keeps its first 31 characters.
  void Serialize(CArchive& ar) override;

  LOGFONT font_;
  LONG m_nRowHeight = 0;
};
