/*
 * Turns a LOGFONT into text that fits a settings key and back, and exports a getter and a setter
 * for each of six grid fonts. Encoding and decoding go through the same two field tables, so both
 * follow one byte layout. Each font uses two setting ids, one for the flag and one for the text,
 * which GetFont and SetFont handle for all the exports.
 */
#include "settings/switches_fonts.h"

#include <cstring>

#include "common/arrays/byte_buffer.h"
#include "startup/module_tag.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"

namespace tamsil {
namespace {

// Lowest byte first, whatever the machine's own order: 400 (0x190) becomes 90 01 00 00. The shift
// works on an unsigned copy, so negative heights come through as well: -12 becomes F4 FF FF FF.
void PutLong(BYTE* at, LONG value) {
  const auto bits = static_cast<DWORD>(value);
  for (int i = 0; i < 4; ++i) at[i] = static_cast<BYTE>(bits >> (8 * i));
}

// Each byte is widened to DWORD before the shift; as a plain int, a top byte of 0x80 or more would
// be shifted into the sign bit.
LONG GetLong(const BYTE* at) {
  DWORD bits = 0;
  for (int i = 0; i < 4; ++i) bits |= DWORD(at[i]) << (8 * i);
  return static_cast<LONG>(bits);
}

// The order of this table is the order in the stored record. Changing it would make fonts already
// saved decode into the wrong fields. The pointer leads into f, so the same helper serves reading
// and writing.
LONG* Longs(LOGFONT& f, int i) {
  LONG* fields[] = {&f.lfHeight, &f.lfWidth, &f.lfEscapement, &f.lfOrientation, &f.lfWeight};
  return fields[i];
}

BYTE* Bytes(LOGFONT& f, int i) {
  BYTE* fields[] = {&f.lfItalic,       &f.lfUnderline,     &f.lfStrikeOut, &f.lfCharSet,
                    &f.lfOutPrecision, &f.lfClipPrecision, &f.lfQuality,   &f.lfPitchAndFamily};
  return fields[i];
}

}  // namespace

// The record holds five longs in bytes 0 to 19, eight single bytes in 20 to 27 and the face name
// in 28 to 59, together 60. The copy is needed because the field helpers take a non-const LOGFONT.
CString EncodeFont(const LOGFONT& font) {
  LOGFONT copy = font;
  CByteBuffer buffer;
  buffer.SetSize(kFontRecordSize);
  BYTE* data = buffer.GetData();
  for (int i = 0; i < 5; ++i) PutLong(data + 4 * i, *Longs(copy, i));
  for (int i = 0; i < 8; ++i) data[20 + i] = *Bytes(copy, i);
  std::memcpy(data + 28, copy.lfFaceName, LF_FACESIZE);
  const CHeapText text = buffer.EncodeText();
  // No text from the buffer gives an empty string, which DecodeFont refuses.
  return text ? CString(text.get()) : CString();
}

bool DecodeFont(const char* text, LOGFONT& font) {
  if (!text || !*text) return false;
  CByteBuffer buffer;
  buffer.DecodeText(text);
  // The reads below go up to byte 59, so a shorter record has to be refused first.
  if (buffer.GetSize() < DWORD(kFontRecordSize)) return false;
  const BYTE* data = buffer.GetData();
  LOGFONT decoded;
  for (int i = 0; i < 5; ++i) *Longs(decoded, i) = GetLong(data + 4 * i);
  for (int i = 0; i < 8; ++i) *Bytes(decoded, i) = data[20 + i];
  std::memcpy(decoded.lfFaceName, data + 28, LF_FACESIZE);
  // The stored name may fill all its bytes without a terminator; the last one is given up for it.
  decoded.lfFaceName[LF_FACESIZE - 1] = '\0';
  font = decoded;
  return true;
}

}  // namespace tamsil

namespace {

// Two answers: the result says whether the standard font is to be used, and decoded whether font
// was filled from the stored text. A missing pointer answers 1, the standard font.
LONG GetFont(LONG use_id, LONG text_id, LONG* decoded, LOGFONT* font) {
  if (!decoded || !font) return 1;
  char text[256] = {};
  KTGetIniString(text_id, text, sizeof text);
  *decoded = tamsil::DecodeFont(text, *font) ? 1 : 0;
  return KTGetIniIntegerSimple(use_id) != 0 ? 1 : 0;
}

// A null font changes only the flag and leaves the stored font text, so the user's choice survives
// a switch to the standard font.
void SetFont(LONG use_id, LONG text_id, LONG flag, const LOGFONT* font) {
  if (font) KTSetIniString(text_id, tamsil::EncodeFont(*font));
  KTSetIniInteger(use_id, flag);
}

}  // namespace

// The twelve exports differ only in their ids: the even id holds the flag, the odd one after it
// the font text. Getter and setter of a font must name the same pair.
TAMSIL_API LONG KTGetFontVerzStddGridUse(LONG* decoded, LOGFONT* font) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0},
                          [&]() -> LONG { return GetFont(10186, 10187, decoded, font); });
}
TAMSIL_API void KTSetFontVerzStddGridUse(LONG flag, const LOGFONT* font) {
  win::GuardExport(kTamsilModule, __func__, [&] { SetFont(10186, 10187, flag, font); });
}
TAMSIL_API LONG KTGetFontVerzStddUetrUse(LONG* decoded, LOGFONT* font) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0},
                          [&]() -> LONG { return GetFont(10188, 10189, decoded, font); });
}
TAMSIL_API void KTSetFontVerzStddUetrUse(LONG flag, const LOGFONT* font) {
  win::GuardExport(kTamsilModule, __func__, [&] { SetFont(10188, 10189, flag, font); });
}
TAMSIL_API LONG KTGetFontRecipeGridUse(LONG* decoded, LOGFONT* font) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0},
                          [&]() -> LONG { return GetFont(10190, 10191, decoded, font); });
}
TAMSIL_API void KTSetFontRecipeGridUse(LONG flag, const LOGFONT* font) {
  win::GuardExport(kTamsilModule, __func__, [&] { SetFont(10190, 10191, flag, font); });
}
TAMSIL_API LONG KTGetFontRecipeUetrUse(LONG* decoded, LOGFONT* font) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0},
                          [&]() -> LONG { return GetFont(10192, 10193, decoded, font); });
}
TAMSIL_API void KTSetFontRecipeUetrUse(LONG flag, const LOGFONT* font) {
  win::GuardExport(kTamsilModule, __func__, [&] { SetFont(10192, 10193, flag, font); });
}
TAMSIL_API LONG KTGetFontBLSExtGridUse(LONG* decoded, LOGFONT* font) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0},
                          [&]() -> LONG { return GetFont(10194, 10195, decoded, font); });
}
TAMSIL_API void KTSetFontBLSExtGridUse(LONG flag, const LOGFONT* font) {
  win::GuardExport(kTamsilModule, __func__, [&] { SetFont(10194, 10195, flag, font); });
}
// The last pair. Its flag id 10196 is also the upper end of the range in StoresRawValue, so a flag
// id beyond it would be stored as 0 or 1 instead of as given.
TAMSIL_API LONG KTGetFontBLSExtUetrUse(LONG* decoded, LOGFONT* font) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0},
                          [&]() -> LONG { return GetFont(10196, 10197, decoded, font); });
}
TAMSIL_API void KTSetFontBLSExtUetrUse(LONG flag, const LOGFONT* font) {
  win::GuardExport(kTamsilModule, __func__, [&] { SetFont(10196, 10197, flag, font); });
}
