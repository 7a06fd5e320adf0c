/*
 * Turns a LOGFONT into a Qt font, describes that font as a TEXTMETRIC and converts Windows-1252
 * text to QString. FamilyOf reduces the requested face to one of four Liberation families; QtFont
 * builds on it and on the cell ratio to find the pixel size. MetricsOf expects the font made by
 * QtFont together with the same LOGFONT, since it measures the one and takes weight, style flags
 * and family from the other.
 */
#include "fonts.h"

#include <strings.h>

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <cmath>
#include <map>
#include <memory>

#include "framework/ansi_literal.h"
#include "gui/qt_application.h"

namespace gui {
namespace {

bool FaceIs(const char* face, std::initializer_list<const char*> names) {
  for (const char* name : names)
    if (strcasecmp(face, name) == 0) return true;
  return false;
}

// The cell height (ascent plus descent) per pixel of character height.
double CellRatio(const QString& family) {
  // Each family is measured once and kept for the life of the process. The map has no lock of its
  // own.
  static std::map<QString, double> ratios;
  const auto it = ratios.find(family);
  if (it != ratios.end()) return it->second;
  QFont probe(family);
  // A large, unhinted probe keeps rounding out of the ratio, which then serves for all sizes.
  probe.setPixelSize(2048);
  probe.setHintingPreference(QFont::PreferNoHinting);
  const QFontMetricsF metrics(probe);
  const double ratio = (metrics.ascent() + metrics.descent()) / 2048.0;
  // A ratio of 0.5 or less is taken as a failed measurement and replaced by 1.15, which is cached
  // as well.
  return ratios[family] = ratio > 0.5 ? ratio : 1.15;
}

}  // namespace

void EnsureGuiApplication() { EnsureQtApplication(); }

QString FamilyOf(const LOGFONT& font) {
  // The extra zero byte ends the string even when the face name fills its whole array.
  char face[LF_FACESIZE + 1] = {};
  std::copy(font.lfFaceName, font.lfFaceName + LF_FACESIZE, face);
  if (FaceIs(face, {"Times New Roman", "Times", "Tms Rmn", "MS Serif", "Liberation Serif"}))
    return QStringLiteral("Liberation Serif");
  if (FaceIs(face, {"Courier New", "Courier", "Fixedsys", "Terminal", "Lucida Console", "Liberation Mono"}))
    return QStringLiteral("Liberation Mono");
  if (FaceIs(face, {"Arial Narrow", "Liberation Sans Narrow"})) return QStringLiteral("Liberation Sans Narrow");
  // Pitch and family bits count only when no face is named; an unknown name goes straight to the
  // sans serif default.
  if (face[0] == '\0') {
    if ((font.lfPitchAndFamily & 0x03) == FIXED_PITCH || (font.lfPitchAndFamily & 0xF0) == FF_MODERN)
      return QStringLiteral("Liberation Mono");
    if ((font.lfPitchAndFamily & 0xF0) == FF_ROMAN) return QStringLiteral("Liberation Serif");
  }
  // Arial, MS Sans Serif, MS Shell Dlg, System and every face not installed.
  return QStringLiteral("Liberation Sans");
}

// A negative height is the character height itself, so -13 gives 13 pixels. A positive one is the
// cell height and is divided by the ratio: 16 at a ratio of 1.15 gives 14. Zero stands for a cell
// of 16.
QFont QtFont(const LOGFONT& logfont, int device_height, int device_width, bool antialias) {
  EnsureGuiApplication();
  const QString family = FamilyOf(logfont);
  int pixels;
  if (device_height < 0)
    pixels = -device_height;
  else if (device_height > 0)
    pixels = static_cast<int>(std::lround(device_height / CellRatio(family)));
  else
    pixels = static_cast<int>(std::lround(16 / CellRatio(family)));
  QFont font(family);
  font.setPixelSize(std::max(pixels, 1));
  // A weight of zero or less means no preference and becomes normal, 400.
  const int weight = logfont.lfWeight <= 0 ? 400 : std::clamp<int>(logfont.lfWeight, 1, 1000);
  font.setWeight(static_cast<QFont::Weight>(weight));
  font.setItalic(logfont.lfItalic != 0);
  font.setUnderline(logfont.lfUnderline != 0);
  font.setStrikeOut(logfont.lfStrikeOut != 0);
  // Without kerning a character's advance does not depend on its neighbours.
  font.setKerning(false);
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy(static_cast<QFont::StyleStrategy>(QFont::NoFontMerging |
                                                          (antialias ? QFont::PreferAntialias : QFont::NoAntialias)));
  if (device_width > 0) {
    // Measured after size, weight and style are set, because the stretch is a percentage of this
    // width: 9 wanted over 6 natural gives 150. A device_width of zero or less keeps the natural
    // width.
    const double natural = QFontMetricsF(font).averageCharWidth();
    if (natural > 0)
      font.setStretch(std::clamp(static_cast<int>(std::lround(100.0 * device_width / natural)), 1, 4000));
  }
  return font;
}

TEXTMETRIC MetricsOf(const QFont& font, const LOGFONT& logfont) {
  const QFontMetricsF metrics(font);
  TEXTMETRIC tm;
  // The 0.01 absorbs floating-point noise: 12.005 stays 12, while 12.2 still rounds up to 13.
  tm.tmAscent = static_cast<LONG>(std::ceil(metrics.ascent() - 0.01));
  tm.tmDescent = static_cast<LONG>(std::ceil(metrics.descent() - 0.01));
  tm.tmHeight = tm.tmAscent + tm.tmDescent;
  // The part of the cell beyond the character height: a cell of 16 for a 13-pixel font leaves 3.
  tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - font.pixelSize());
  tm.tmExternalLeading = std::max<LONG>(0, static_cast<LONG>(std::lround(metrics.leading())));
  tm.tmAveCharWidth = static_cast<LONG>(std::lround(metrics.averageCharWidth()));
  tm.tmMaxCharWidth = static_cast<LONG>(std::ceil(metrics.maxWidth()));
  tm.tmWeight = logfont.lfWeight <= 0 ? FW_NORMAL : logfont.lfWeight;
  tm.tmDigitizedAspectX = 96;
  tm.tmDigitizedAspectY = 96;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFF;
  tm.tmDefaultChar = 0x1F;
  tm.tmBreakChar = 0x20;
  tm.tmItalic = logfont.lfItalic ? 1 : 0;
  tm.tmUnderlined = logfont.lfUnderline ? 1 : 0;
  tm.tmStruckOut = logfont.lfStrikeOut ? 1 : 0;
  // TrueType outlines; the "fixed pitch" bit means variable pitch, as it always has.
  const QString family = FamilyOf(logfont);
  // Tests the family actually chosen, not the face asked for, so the names must match those
  // FamilyOf returns. 0x06 leaves the lowest bit clear for fixed pitch, 0x07 sets it.
  if (family == QLatin1String("Liberation Mono"))
    tm.tmPitchAndFamily = 0x06 | FF_MODERN;
  else if (family == QLatin1String("Liberation Serif"))
    tm.tmPitchAndFamily = 0x07 | FF_ROMAN;
  else
    tm.tmPitchAndFamily = 0x07 | FF_SWISS;
  tm.tmCharSet = ANSI_CHARSET;
  return tm;
}

QString FromAnsi(std::string_view bytes) {
  // Every Windows-1252 character is one UTF-16 unit: texts drawn by the thousand convert without a detour.
  QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  QChar* out = text.data();
  // The text starts uninitialized, so this loop must write each unit. The cast to unsigned char
  // keeps bytes from 0x80 up from turning negative.
  for (const char c : bytes)
    *out++ = QChar(static_cast<char16_t>(framework::Cp1252ToCodePoint(static_cast<unsigned char>(c))));
  return text;
}

}  // namespace gui
