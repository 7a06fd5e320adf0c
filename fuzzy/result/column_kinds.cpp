/*
 * Gives a result column its heading and its name for copying, both derived from the column id.
 * Headings test the bar columns first, then an ini setting that replaces or blanks some of them,
 * and last a fixed table of kinds.
 */
#include "result/column_kinds.h"

#include "framework/ansi_literal.h"
#include "tamsil/tamsil.h"

namespace {

constexpr LONG kLowFatHeadings = 10021;

const char* KindHeading(int kind) {
  switch (kind) {
    // Different kinds may share a heading, such as 17, 49 and 97; a kind not listed, such as 19,
    // gets an empty one.
    case 1:
      return "Kode";
    case 2:
    case 3:
      return "Stoff";
    case 4:
    case 22:
    case 54:
      return "Hesk-Empfehlung";
    case 16:
    case 20:
    case 21:
    case 48:
    case 52:
    case 53:
    case 96:
      return "Referenz/Tag";
    case 17:
    case 49:
    case 97:
      return "Istmenge/Tag";
    case 18:
    case 50:
    case 98:
      return "Sollmenge/Tag";
    case 65:
    case 67:
      return "Fuzzy/Analyse";
    case 66:
    case 68:
      return "Fuzzy/Optimierung";
    case 69:
    case 99:
      return "%/Ana.";
    case 70:
    case 100:
      return "%/Opt.";
    case 81:
    case 82:
      return "Linguistischer Ausdruck";
    default:
      return "";
  }
}

}  // namespace

namespace result {

CString HeadingOf(DWORD id) {
  // Bar ids are settled before KindOf is asked, and a classic bar column gets no heading text.
  if (PercentBarOf(id) == 1) return "%/Ana.";
  if (PercentBarOf(id) == 2) return "%/Opt.";
  if (ClassicBarOf(id)) return CString();
  const int kind = KindOf(id);
  LONG low_fat = 0;
  KTGetIniInteger(kLowFatHeadings, &low_fat);
  if (low_fat) {
    if (kind == 2 || kind == 3) return CString();
    if (kind == 4) return "empfohlener Wert/Tag";
    if (kind == 17 || kind == 49 || kind == 97) return "tatsächlicher Wert/Tag"_ansi;
  }
  return KindHeading(kind);
}

// The kind is added to a fixed base, so kind 17 asks for 8300017; the ini setting plays no part
// here.
CString CopyNameOf(DWORD id) { return T(8300000 + KindOf(id)); }

}  // namespace result
