#include "framework/ansi_literal.h"
#include "model/filter_pool.h"
#include "tamsil/tamsil.h"
#include "win/codepage.h"

CString CKLFFilterPool::GetExportFileName(int index) const {
  // Lower-case letters, blanks and the characters a file name must not or should not hold go; what is
  // left of the name in capitals makes an eight-character name.
  static const CString kDropped =
      CString("abcdefghijklmnopqrstuvwxyz") + "äöüßÄÖÜ \"<>!§$%&/()=?,.;:-#'+*~²³{[]}\\µ^°"_ansi;
  CString upper = GetName(index);
  for (int i = 0; i < upper.GetLength(); ++i) upper.SetAt(i, win::UpperAnsi(upper[i]));
  CString kept;
  for (int i = 0; i < upper.GetLength(); ++i)
    if (kDropped.Find(upper[i]) < 0) kept += upper[i];
  kept = kept.Left(8);
  CString name;
  for (int i = 0; i < kept.GetLength(); ++i)
    if (static_cast<unsigned char>(kept[i]) < 128) name += kept[i];
  return name.IsEmpty() ? CString(T(8000010)) : name;
}
