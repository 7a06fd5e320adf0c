// Text output and measuring of the DC. Texts are Windows-1252 bytes, converted at drawing time;
// GDI's rules for alignment, background boxes, mnemonic prefixes and DrawText's layout are kept.

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <cmath>
#include <cstring>
#include <list>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "dc_state.h"
#include "fonts.h"

using gui::DcState;

namespace {

// Draws and measures text for the CDC text calls. FontOf turns the selected LOGFONT into a cached
// device font, Width measures with it in device pixels, and DrawDeviceText does the drawing for
// TextOut, DrawText and TabbedTextOut alike; results return to logical units at the end. Shaped
// texts are cached under the address of their DeviceFont, so font entries must stay in place once
// made. DrawText first turns its input into lines, then uses one way of measuring for wrapping,
// for DT_CALCRECT and for placing.
struct DeviceFont {
  QFont font;
  TEXTMETRIC metrics;  // device pixels
  QFontMetricsF measure;
};

// Finds or builds the font for the DC's LOGFONT at its present scale. The key holds the raw
// LOGFONT bytes, the scaled sizes and the antialiasing, so one LOGFONT gets separate entries under
// another mapping or on a monochrome bitmap. Entries are not evicted, which keeps the returned
// reference and the pointer in last valid from call to call.
const DeviceFont& FontOf(const DcState& s) {
  // The application first, so that the cached fonts go before it at the end.
  gui::EnsureGuiApplication();
  static std::map<std::string, std::unique_ptr<DeviceFont>> cache;
  const LOGFONT& lf = s.a.font_data;
  // LengthToDeviceY gives a magnitude, so the sign is put back: in a LOGFONT a negative height
  // means the character height, a positive one the cell height.
  const int height = lf.lfHeight < 0 ? -s.LengthToDeviceY(-lf.lfHeight) : s.LengthToDeviceY(lf.lfHeight);
  const int width = s.LengthToDeviceX(lf.lfWidth);
  const bool antialias = !(s.target && s.target->Monochrome());
  // Texts come in runs of one font: the last one found answers without building a key.
  static LOGFONT last_lf{};
  static int last_height = 0, last_width = 0;
  static bool last_antialias = false;
  static const DeviceFont* last = nullptr;
  if (last && height == last_height && width == last_width && antialias == last_antialias &&
      std::memcmp(&lf, &last_lf, sizeof(LOGFONT)) == 0)
    return *last;
  std::string key(reinterpret_cast<const char*>(&lf), sizeof(LOGFONT));
  key += std::to_string(height) + "/" + std::to_string(width) + (antialias ? "a" : "m");
  auto& slot = cache[key];
  if (!slot) {
    // A nonzero height that scales down to 0 is passed as 1 or -1, because 0 in a LOGFONT asks for
    // the default height instead of a tiny one.
    QFont font =
        gui::QtFont(lf, height == 0 && lf.lfHeight != 0 ? (lf.lfHeight < 0 ? -1 : 1) : height, width, antialias);
    slot = std::make_unique<DeviceFont>(DeviceFont{font, gui::MetricsOf(font, lf), QFontMetricsF(font)});
  }
  last_lf = lf;
  last_height = height;
  last_width = width;
  last_antialias = antialias;
  last = slot.get();
  return *slot;
}

// Copies the caller's bytes. A negative count means null-terminated text; any other count is taken
// as it is, so zeros inside the text are kept and the buffer must hold that many bytes.
std::string Bytes(LPCSTR text, int count) {
  if (!text) return std::string();
  return std::string(text, count < 0 ? std::strlen(text) : static_cast<std::size_t>(count));
}

// Shaping a text costs more than drawing it, and cell texts repeat from row to row and from frame to
// frame: the advance and the glyphs of recent texts are kept for their font.
struct ShapedText {
  double advance = 0;
  // Stays false while a text has only been measured; Glyphs then fills in ascent, runs and ink
  // once.
  bool laid_out = false;
  double ascent = 0;  // of the glyphs' line, which the glyph positions start from
  QList<QGlyphRun> runs;
  QRect ink;               // what the glyphs may cover, from the point the runs are drawn at
  gui::PlainPixels drawn;  // the glyphs' pixels over a plain background, from their last drawing
};

// A least-recently-used cache: the list keeps the entries in order of use and the index finds a
// key's list node. List nodes do not move when others are added, removed or respliced, so the
// iterators in the index and the references handed out hold until that very entry is evicted.
class ShapedTexts {
 public:
  ShapedText& Get(const DeviceFont& font, const QString& text) {
    // A text is measured and drawn in one call, so the one before is asked for most.
    if (!recent_.empty() && recent_.front().first.first == &font && recent_.front().first.second == text)
      return recent_.front().second;
    Key key{&font, text};
    if (const auto it = index_.find(key); it != index_.end()) {
      // Relinks the node at the front without copying it, so the iterator in the index stays
      // right.
      recent_.splice(recent_.begin(), recent_, it->second);
      return it->second->second;
    }
    ShapedText shaped;
    shaped.advance = font.measure.horizontalAdvance(text);
    recent_.emplace_front(key, std::move(shaped));
    index_.emplace(std::move(key), recent_.begin());
    // A miss adds one entry, so dropping one is enough, and the new one at the front is not the
    // one dropped. The index goes first because its key is read from the node that pop_back
    // destroys.
    if (recent_.size() > kCapacity) {
      index_.erase(recent_.back().first);
      recent_.pop_back();
    }
    return recent_.front().second;
  }

 private:
  static constexpr std::size_t kCapacity = 8192;
  using Key = std::pair<const DeviceFont*, QString>;
  struct KeyHash {
    // The font's address seeds the hash, so the same text in two fonts lands in different places.
    std::size_t operator()(const Key& key) const { return qHash(key.second, reinterpret_cast<std::size_t>(key.first)); }
  };
  std::list<std::pair<Key, ShapedText>> recent_;
  std::unordered_map<Key, std::list<std::pair<Key, ShapedText>>::iterator, KeyHash> index_;
};

ShapedText& Shaped(const DeviceFont& f, const QString& text) {
  static auto* texts = new ShapedTexts;  // never destroyed: its glyphs hold fonts past the application
  return texts->Get(f, text);
}

// The glyphs of the text, when they draw exactly what drawText would: decorations and control
// characters are left to drawText.
ShapedText* Glyphs(const DeviceFont& f, const QString& text) {
  if (f.font.underline() || f.font.strikeOut() || f.font.overline()) return nullptr;
  for (const QChar c : text)
    if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0)) return nullptr;
  ShapedText& shaped = Shaped(f, text);
  if (!shaped.laid_out) {
    QTextLayout layout(text, f.font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // A width far beyond real texts keeps the whole text on this one line.
    line.setLineWidth(1e9);
    layout.endLayout();
    shaped.ascent = line.ascent();
    shaped.runs = line.glyphRuns();
    // Each glyph's box lies around the glyph's own origin, so it is moved by the glyph's position
    // before joining the union. The result is relative to the layout's origin, and DrawDeviceText
    // shifts it to where the runs are drawn.
    QRectF ink;
    for (const QGlyphRun& run : shaped.runs) {
      const QRawFont font = run.rawFont();
      const QList<quint32> glyphs = run.glyphIndexes();
      const QList<QPointF> positions = run.positions();
      for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i)
        ink |= font.boundingRect(glyphs[i]).translated(positions[i]);
    }
    // Antialiased glyph images reach a pixel beyond their outlines; a second one is to spare.
    shaped.ink = ink.toAlignedRect().adjusted(-2, -2, 2, 2);
    shaped.laid_out = true;
  }
  return &shaped;
}

// Rounds once for the whole text, so the widths of pieces may add up to a pixel more or less than
// the width of the whole. The extra spacing counts for the last character too: 2 pixels over 5
// characters add 10.
int Width(const DcState& s, const DeviceFont& f, const QString& text) {
  if (text.isEmpty()) return 0;
  const double extra = static_cast<double>(s.LengthToDeviceX(s.a.char_extra)) * text.size();
  return static_cast<int>(std::lround(Shaped(f, text).advance + extra));
}

// Draws a line of text with its top-left corner at the device point, the background box in OPAQUE
// mode; underline is the index of a mnemonic character or -1. Answers the width drawn.
int DrawDeviceText(DcState& s, QPoint top_left, const QString& text, int underline, const QRect* clip,
                   const std::vector<int>* advances = nullptr, const QPoint* pivot = nullptr) {
  const DeviceFont& f = FontOf(s);
  if (s.target) s.target->NoteText(text);
  int width = 0;
  if (advances)
    for (int a : *advances) width += a;
  else
    width = Width(s, f, text);
  const QRect box(top_left, QSize(width, f.metrics.tmHeight));
  // A font with an escapement turns the text counter-clockwise about its reference point.
  const double angle = pivot ? s.a.font_data.lfEscapement / 10.0 : 0.0;
  // Glyphs may overhang their box, so the area given to the painter is wider than the box. Turned
  // text gets a square around the pivot that holds it at any angle: a width of 100 and a height of
  // 20 reach 140 pixels each way.
  const int slack = angle != 0.0 ? width + 2 * f.metrics.tmHeight : f.metrics.tmHeight;
  const QRect reach = angle != 0.0 ? QRect(*pivot, QSize(1, 1)).adjusted(-slack, -slack, slack, slack)
                                   : box.adjusted(-slack, -slack, slack, slack);
  // The quick path takes text without given advances, extra spacing, rotation or mnemonic, on a
  // device with an image. Other text, and text that Glyphs refuses, goes through Paint further
  // down.
  ShapedText* plain = !advances && s.a.char_extra == 0 && angle == 0.0 && underline < 0 && s.target && s.target->Image()
                          ? Glyphs(f, text)
                          : nullptr;
  if (plain) {
    // Glyph positions start from the top of the layout's line, whose ascent can differ from
    // tmAscent; the difference puts the baseline at the top plus tmAscent. With a top of 10,
    // tmAscent 12 and a line ascent of 11.5 the origin is 10.5. The half pixel that floor drops
    // from ink below is covered by ink's margin.
    const QPointF origin(top_left.x(), top_left.y() + f.metrics.tmAscent - plain->ascent);
    const QRect ink =
        plain->ink.translated(static_cast<int>(std::floor(origin.x())), static_cast<int>(std::floor(origin.y())));
    const QRect limit = clip ? *clip : QRect();
    // Filled before the glyphs so that they land on top of it. The caller's rectangle is applied
    // by hand here, as FillSolid knows nothing of it.
    if (s.a.bk_mode == OPAQUE) s.FillSolid(clip ? box & limit : box, s.Ink(s.a.bk_color));
    const auto glyphs = [&](QPainter& p) {
      p.setPen(s.Ink(s.a.text_color));
      for (const QGlyphRun& run : plain->runs) p.drawGlyphRun(origin, run);
    };
    // Glyphs wholly inside their clipping rectangle draw the same without it, those wholly outside draw
    // nothing; only the rest needs a clip. Cell texts repeat over plain cell backgrounds: their pixels
    // are copied rather than blended glyph by glyph again.
    if (!clip || limit.contains(ink)) {
      // A false answer means that nothing was drawn, so drawing the glyphs afterwards cannot blend
      // them twice.
      if (!s.PaintOverPlain(ink, s.Ink(s.a.text_color).rgba(), plain->drawn, glyphs)) s.PaintPenAndFont(reach, glyphs);
    } else if (limit.intersects(ink))
      s.PaintCut(limit, reach, glyphs);
    return width;
  }
  // The clip and the transform are changed in here, so this needs Paint; PaintPenAndFont puts no
  // save and restore around the drawing.
  s.Paint(reach, false, [&](QPainter& p) {
    if (clip) p.setClipRect(*clip, Qt::IntersectClip);
    if (angle != 0.0) {
      p.translate(*pivot);
      // Between the two translations the pivot is the origin, so it stays fixed while the text
      // turns. QPainter turns clockwise for positive angles, hence the minus: an lfEscapement of
      // 900 gives rotate(-90) and text running upwards.
      p.rotate(-angle);
      p.translate(-*pivot);
    }
    // Filled under the same transform as the text, so the box turns with it.
    if (s.a.bk_mode == OPAQUE) p.fillRect(box, s.Ink(s.a.bk_color));
    p.setPen(s.Ink(s.a.text_color));
    p.setFont(f.font);
    const double baseline = top_left.y() + f.metrics.tmAscent;
    // There must be an advance for each character; OutputText makes one per byte, and a
    // Windows-1252 byte becomes one character.
    if (advances) {
      double x = top_left.x();
      for (int i = 0; i < text.size(); ++i) {
        p.drawText(QPointF(x, baseline), QString(text[i]));
        x += (*advances)[static_cast<std::size_t>(i)];
      }
    } else if (s.a.char_extra != 0) {
      double x = top_left.x();
      const int extra = s.LengthToDeviceX(s.a.char_extra);
      for (const QChar c : text) {
        p.drawText(QPointF(x, baseline), QString(c));
        x += f.measure.horizontalAdvance(c) + extra;
      }
    } else if (const ShapedText* shaped = angle == 0.0 ? Glyphs(f, text) : nullptr) {
      // Text with a mnemonic comes here, for example, and still uses the glyphs kept from earlier
      // calls.
      for (const QGlyphRun& run : shaped->runs) p.drawGlyphRun(QPointF(top_left.x(), baseline - shaped->ascent), run);
    } else {
      p.drawText(QPointF(top_left.x(), baseline), text);
    }
    if (underline >= 0 && underline < text.size()) {
      // The mark runs from the width of the text before the character to the width including it,
      // measured from the start both times, so that kerning moves the mark along with the glyph.
      const int x0 = top_left.x() + Width(s, f, text.left(underline));
      const int x1 = top_left.x() + Width(s, f, text.left(underline + 1));
      // A twelfth of the font's pixel size, at least 1: a 13-pixel font gets 1, a 24-pixel font 2.
      // pixelSize is -1 for a font sized in points, which gives 1 as well.
      const int thickness = std::max(1, f.font.pixelSize() / 12);
      p.fillRect(QRect(x0, static_cast<int>(baseline) + 1, std::max(1, x1 - x0), thickness), s.Ink(s.a.text_color));
    }
  });
  return width;
}

// GDI's text reference point: the alignment flags place the box around it.
QPoint TopLeftFor(const DcState& s, const DeviceFont& f, QPoint reference, int width) {
  const UINT align = s.a.text_align;
  int x = reference.x(), y = reference.y();
  // TA_CENTER contains the TA_RIGHT bit and TA_BASELINE the TA_BOTTOM bit, so the wider value is
  // compared whole and first. Testing TA_RIGHT first would treat centred text as right-aligned.
  if ((align & TA_CENTER) == TA_CENTER)
    x -= width / 2;
  else if (align & TA_RIGHT)
    x -= width;
  if ((align & TA_BASELINE) == TA_BASELINE)
    y -= f.metrics.tmAscent;
  else if (align & TA_BOTTOM)
    y -= f.metrics.tmHeight;
  return QPoint(x, y);
}

// The common body of TextOut and ExtTextOut. The opaque rectangle is filled before the check for
// empty text, so a call without text still paints it. When widths is given it must hold one
// logical width per byte of the text.
BOOL OutputText(CDC& dc, int x, int y, UINT options, const RECT* rect, const std::string& bytes, const int* widths) {
  if (!dc.m_hDC) return FALSE;
  DcState& s = dc.State();
  const DeviceFont& f = FontOf(s);
  if (rect && (options & ETO_OPAQUE)) {
    const QRect box = s.ToDevice(*rect);
    s.FillSolid(box, s.Ink(s.a.bk_color));
  }
  if (bytes.empty()) return TRUE;
  const QString text = gui::FromAnsi(bytes);
  std::vector<int> advances;
  if (widths)
    for (std::size_t i = 0; i < bytes.size(); ++i) advances.push_back(s.LengthToDeviceX(widths[i]));
  int width = 0;
  if (widths)
    for (int a : advances) width += a;
  else
    width = Width(s, f, text);
  const bool update_cp = s.a.text_align & TA_UPDATECP;
  // Under TA_UPDATECP the text starts at the DC's current position and the caller's x and y are
  // ignored.
  const POINT reference = update_cp ? s.a.current : POINT{x, y};
  const QPoint top_left = TopLeftFor(s, f, s.ToDevice(reference.x, reference.y), width);
  const QRect clip = rect && (options & ETO_CLIPPED) ? s.ToDevice(*rect) : QRect();
  // Text turns about the reference point itself, not about the corner that the alignment worked
  // out from it.
  const QPoint pivot = s.ToDevice(reference.x, reference.y);
  // Cut to a box already filled in the background colour, the text's own background adds nothing.
  const int bk_mode = s.a.bk_mode;
  if (rect && (options & ETO_OPAQUE) && (options & ETO_CLIPPED)) s.a.bk_mode = TRANSPARENT;
  DrawDeviceText(s, top_left, text, -1, rect && (options & ETO_CLIPPED) ? &clip : nullptr, widths ? &advances : nullptr,
                 s.a.font_data.lfEscapement ? &pivot : nullptr);
  // DrawDeviceText reads the mode from the DC, so it was switched there for the one call and the
  // caller's setting is put back.
  s.a.bk_mode = bk_mode;
  if (update_cp) {
    const int logical = s.LengthToLogicalX(width);
    const UINT align = s.a.text_align;
    // The position moves to the far end of the text: from 100, a width of 40 leads to 140 for left
    // alignment and to 60 for right. Centred text leaves it where it was.
    if ((align & TA_CENTER) != TA_CENTER) s.a.current.x += (align & TA_RIGHT) ? -logical : logical;
  }
  return TRUE;
}

// A DrawText line: its characters after prefix processing and the mnemonic's index.
struct Line {
  std::string text;
  // Counts in text as it stands here, after the ampersands are gone; -1 for none.
  int underline = -1;
};

// A single ampersand marks the next character, a double one gives a literal ampersand, and one at
// the very end is dropped. The first mark wins: "&Save && E&xit" becomes "Save & Exit" with
// underline 0. DT_HIDEPREFIX removes the ampersands without marking; DT_NOPREFIX leaves the text
// alone.
Line StripPrefix(const std::string& text, UINT format) {
  Line line;
  if (format & DT_NOPREFIX) {
    line.text = text;
    return line;
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) {
      ++i;
      // The marked character is appended right after this, so the length so far is its index.
      if (text[i] != '&' && line.underline < 0 && !(format & DT_HIDEPREFIX))
        line.underline = static_cast<int>(line.text.size());
    } else if (text[i] == '&') {
      continue;
    }
    line.text += text[i];
  }
  return line;
}

struct TextLayout {
  const DcState& s;
  const DeviceFont& f;
  int tab_width;  // device pixels, 0 when tabs are not expanded

  int Measure(const std::string& bytes) const {
    if (tab_width <= 0) return Width(s, f, gui::FromAnsi(bytes));
    int x = 0;
    std::size_t start = 0;
    while (true) {
      const std::size_t tab = bytes.find('\t', start);
      x += Width(s, f, gui::FromAnsi(bytes.substr(start, tab == std::string::npos ? std::string::npos : tab - start)));
      if (tab == std::string::npos) return x;
      // Goes to the next multiple of tab_width, and on by a full one when already there: with 64,
      // an x of 30 becomes 64 and an x of 64 becomes 128. DrawText steps the same way when
      // drawing.
      x = (x / tab_width + 1) * tab_width;
      start = tab + 1;
    }
  }
};

// Breaks at spaces, putting as many words on a line as fit in limit device pixels. Each try
// measures the line from its start instead of adding up word widths. An empty paragraph still
// gives one empty line, so blank lines keep their height.
std::vector<Line> Wrap(const Line& paragraph, const TextLayout& layout, int limit) {
  std::vector<Line> lines;
  const std::string& t = paragraph.text;
  std::size_t start = 0;
  while (true) {
    std::size_t end = start, best = std::string::npos;
    // Longest run of whole words from start that fits; a word too long for the line stands alone.
    while (end <= t.size()) {
      const std::size_t space = t.find(' ', end);
      const std::size_t word_end = space == std::string::npos ? t.size() : space;
      // The first candidate of a line is taken whatever its width, so best is set before the line
      // is cut.
      if (layout.Measure(t.substr(start, word_end - start)) > limit && best != std::string::npos) break;
      best = word_end;
      if (space == std::string::npos) break;
      end = space + 1;
    }
    Line line;
    line.text = t.substr(start, best - start);
    // Makes the mark relative to the line it falls on: 12 in the paragraph is 2 on a line starting
    // at 10. Other lines keep -1.
    if (paragraph.underline >= static_cast<int>(start) && paragraph.underline < static_cast<int>(best))
      line.underline = paragraph.underline - static_cast<int>(start);
    lines.push_back(line);
    if (best >= t.size()) break;
    // The spaces at the break belong to neither line, and spaces left at the end of the paragraph
    // do not open another one.
    start = best;
    while (start < t.size() && t[start] == ' ') ++start;
    if (start >= t.size()) break;
  }
  return lines;
}

// Takes bytes off the end until the rest fits together with the dots. When not even the dots fit
// they are returned alone, so the result can be wider than limit.
std::string Ellipsized(const std::string& text, const TextLayout& layout, int limit) {
  if (layout.Measure(text) <= limit) return text;
  std::string cut = text;
  while (!cut.empty() && layout.Measure(cut + "...") > limit) cut.pop_back();
  return cut + "...";
}

}  // namespace

BOOL CDC::TextOut(int x, int y, LPCSTR text, int count) {
  return OutputText(*this, x, y, 0, nullptr, Bytes(text, count), nullptr);
}

BOOL CDC::TextOut(int x, int y, const CString& text) {
  return OutputText(*this, x, y, 0, nullptr, text.str(), nullptr);
}

// A count of 0xFFFFFFFF becomes -1 in the cast, which Bytes takes as null-terminated text.
BOOL CDC::ExtTextOut(int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const int* widths) {
  return OutputText(*this, x, y, options, rect, Bytes(text, static_cast<int>(count)), widths);
}

BOOL CDC::ExtTextOut(int x, int y, UINT options, const RECT* rect, const CString& text, const int* widths) {
  return OutputText(*this, x, y, options, rect, text.str(), widths);
}

int CDC::DrawText(const CString& text, RECT* rect, UINT format) {
  return DrawText(text.c_str(), text.GetLength(), rect, format);
}

// Splits the text into lines, strips prefixes, wraps and shortens, all measured in device pixels.
// With DT_CALCRECT it then changes the rectangle and draws nothing; otherwise it draws the lines
// from the top down and leaves the rectangle alone. The answer is a logical height.
int CDC::DrawText(LPCSTR text, int count, RECT* rect, UINT format) {
  if (!m_hDC || !rect) return 0;
  DcState& s = State();
  const DeviceFont& f = FontOf(s);
  int tab_chars = 8;
  // The tab size sits in bits 8 to 15, which otherwise hold flags, so they are cleared before the
  // format is tested further. A size of 4 left in place would read as DT_CALCRECT.
  if (format & DT_TABSTOP) {
    tab_chars = static_cast<int>((format >> 8) & 0xFF);
    format &= ~0xFF00u;
  }
  // A tab size of 0 gives a width of 0 and so leaves tabs unexpanded, which keeps the divisions by
  // tab_width from meeting zero.
  const TextLayout layout{s, f, (format & DT_EXPANDTABS) ? tab_chars * f.metrics.tmAveCharWidth : 0};
  const int line_height = f.metrics.tmHeight + ((format & DT_EXTERNALLEADING) ? f.metrics.tmExternalLeading : 0);
  const QRect box = s.ToDevice(*rect);

  std::vector<Line> lines;
  const std::string bytes = Bytes(text, count);
  if (format & DT_SINGLELINE) {
    std::string flat;
    // Line breaks are dropped, not turned into spaces: "a\r\nb" shows as "ab".
    for (char c : bytes)
      if (c != '\r' && c != '\n') flat += c;
    lines.push_back(StripPrefix(flat, format));
  } else {
    std::size_t start = 0;
    // The equal sign lets empty text, or text ending in a line break, yield a last empty line:
    // "a\n" gives two lines.
    while (start <= bytes.size()) {
      std::size_t end = bytes.find_first_of("\r\n", start);
      const Line paragraph =
          StripPrefix(bytes.substr(start, end == std::string::npos ? std::string::npos : end - start), format);
      if (format & DT_WORDBREAK) {
        for (const Line& l : Wrap(paragraph, layout, box.width())) lines.push_back(l);
      } else {
        lines.push_back(paragraph);
      }
      if (end == std::string::npos) break;
      // A "\r\n" pair counts as one break, a lone "\r" or "\n" as one each.
      if (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ++end;
      start = end + 1;
    }
  }
  if (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS))
    for (Line& l : lines) {
      const std::string shown = Ellipsized(l.text, layout, box.width());
      // The size less the three dots is the number of characters kept. For "Docum..." that is 5,
      // so a mark at 5 or beyond has lost its character and is cleared.
      if (shown != l.text && l.underline >= static_cast<int>(shown.size()) - 3) l.underline = -1;
      l.text = shown;
    }

  int widest = 0;
  for (const Line& l : lines) widest = std::max(widest, layout.Measure(l.text));
  const int height = line_height * static_cast<int>(lines.size());
  if (format & DT_CALCRECT) {
    // The lengths are magnitudes, so the direction of each axis is put back from the signs of the
    // extents. Where y grows upwards, bottom ends up below top in value.
    rect->right = rect->left + s.LengthToLogicalX(widest) * (s.a.window_ext.cx * s.a.viewport_ext.cx < 0 ? -1 : 1);
    rect->bottom = rect->top + s.LengthToLogicalY(height) * (s.a.window_ext.cy * s.a.viewport_ext.cy < 0 ? -1 : 1);
    return s.LengthToLogicalY(height);
  }

  int y = box.top();
  // Vertical placement applies to single-line text alone. In a box 30 high, a centred line of 16
  // starts 7 pixels down.
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER)
      y = box.top() + (box.height() - line_height) / 2;
    else if (format & DT_BOTTOM)
      y = box.top() + box.height() - line_height;
  }
  const QRect clip = box;
  for (const Line& l : lines) {
    const int width = layout.Measure(l.text);
    int x = box.left();
    if (format & DT_CENTER)
      x = box.left() + (box.width() - width) / 2;
    else if (format & DT_RIGHT)
      x = box.left() + box.width() - width;
    const QRect* limit = (format & DT_NOCLIP) ? nullptr : &clip;
    if (layout.tab_width > 0 && l.text.find('\t') != std::string::npos) {
      // Each piece between tabs starts at the next tab stop.
      int offset = 0;
      std::size_t start = 0, done = 0;
      while (true) {
        const std::size_t tab = l.text.find('\t', start);
        const std::string piece = l.text.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
        // The mark counts from the start of the line but each piece is drawn on its own, so it is
        // made relative to the piece it falls in: 7 with done at 5 becomes 2.
        const int mark = l.underline >= static_cast<int>(done) && l.underline < static_cast<int>(done + piece.size())
                             ? l.underline - static_cast<int>(done)
                             : -1;
        offset += DrawDeviceText(s, QPoint(x + offset, y), gui::FromAnsi(piece), mark, limit);
        if (tab == std::string::npos) break;
        offset = (offset / layout.tab_width + 1) * layout.tab_width;
        done += piece.size() + 1;
        start = tab + 1;
      }
    } else {
      DrawDeviceText(s, QPoint(x, y), gui::FromAnsi(l.text), l.underline, limit);
    }
    y += line_height;
  }
  // Here y is already past the line, so the answer runs from the top of the box to the bottom of
  // the text: 7 + 16 = 23 for a line of 16 centred in 30.
  if ((format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM))) return s.LengthToLogicalY(y - box.top());
  return s.LengthToLogicalY(height);
}

// Measures in device pixels and converts the total, so the answer follows what drawing takes up.
// Ampersands count as ordinary characters, and empty text still has the font's height.
CSize CDC::GetTextExtent(LPCSTR text, int count) const {
  if (!m_hDC) return CSize();
  const DcState& s = State();
  const DeviceFont& f = FontOf(s);
  const int width = Width(s, f, gui::FromAnsi(Bytes(text, count)));
  return CSize(s.LengthToLogicalX(width), s.LengthToLogicalY(f.metrics.tmHeight));
}

CSize CDC::GetTextExtent(const CString& text) const { return GetTextExtent(text.c_str(), text.GetLength()); }
CSize CDC::GetOutputTextExtent(LPCSTR text, int count) const { return GetTextExtent(text, count); }
CSize CDC::GetOutputTextExtent(const CString& text) const { return GetTextExtent(text); }

namespace {

// The device x of the next tab stop after x.
int NextTabStop(const DcState& s, int x, int tab_count, const int* tab_stops, int origin, int default_width) {
  // Without stops of the caller's own, tabs fall at multiples of default_width from origin, which
  // callers keep at 1 or more because it divides here.
  if (tab_count <= 0 || !tab_stops) return origin + ((x - origin) / default_width + 1) * default_width;
  // A single stop repeats as an interval: with 50, origin 10 and x 75 the next one is 110. The
  // minimum of 1 keeps a stop that scales to 0 from dividing by zero.
  if (tab_count == 1) {
    const int step = std::max(1, s.LengthToDeviceX(tab_stops[0]));
    return origin + ((x - origin) / step + 1) * step;
  }
  for (int i = 0; i < tab_count; ++i) {
    const int stop = origin + s.LengthToDeviceX(tab_stops[i]);
    if (stop > x) return stop;
  }
  // Past the last stop of a list a tab takes no room, and the next piece follows on directly.
  return x;
}

}  // namespace

CSize CDC::GetTabbedTextExtent(LPCSTR text, int count, int tab_count, const int* tab_stops) const {
  if (!m_hDC) return CSize();
  const DcState& s = State();
  const DeviceFont& f = FontOf(s);
  const std::string bytes = Bytes(text, count);
  const int default_width = std::max<int>(1, 8 * f.metrics.tmAveCharWidth);
  int x = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t tab = bytes.find('\t', start);
    x += Width(s, f, gui::FromAnsi(bytes.substr(start, tab == std::string::npos ? std::string::npos : tab - start)));
    if (tab == std::string::npos) break;
    // Stops count from the start of the text here, whereas TabbedTextOut counts them from
    // tab_origin.
    x = NextTabStop(s, x, tab_count, tab_stops, 0, default_width);
    start = tab + 1;
  }
  return CSize(s.LengthToLogicalX(x), s.LengthToLogicalY(f.metrics.tmHeight));
}

CSize CDC::GetTabbedTextExtent(const CString& text, int tab_count, const int* tab_stops) const {
  return GetTabbedTextExtent(text.c_str(), text.GetLength(), tab_count, tab_stops);
}

CSize CDC::TabbedTextOut(int x, int y, LPCSTR text, int count, int tab_count, const int* tab_stops, int tab_origin) {
  if (!m_hDC) return CSize();
  DcState& s = State();
  const DeviceFont& f = FontOf(s);
  const std::string bytes = Bytes(text, count);
  // Centred and right-aligned text needs its full width before the first piece can be placed.
  const int width = s.LengthToDeviceX(GetTabbedTextExtent(text, count, tab_count, tab_stops).cx);
  const QPoint start_point = TopLeftFor(s, f, s.ToDevice(x, y), width);
  // Stops count from tab_origin and not from x, so columns line up across calls that start at
  // different places.
  const int origin = s.ToDevice(tab_origin, 0).x();
  const int default_width = std::max<int>(1, 8 * f.metrics.tmAveCharWidth);
  int dx = start_point.x();
  std::size_t start = 0;
  while (true) {
    const std::size_t tab = bytes.find('\t', start);
    const std::string piece = bytes.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
    dx += DrawDeviceText(s, QPoint(dx, start_point.y()), gui::FromAnsi(piece), -1, nullptr);
    if (tab == std::string::npos) break;
    dx = NextTabStop(s, dx, tab_count, tab_stops, origin, default_width);
    start = tab + 1;
  }
  return CSize(s.LengthToLogicalX(dx - start_point.x()), s.LengthToLogicalY(f.metrics.tmHeight));
}

CSize CDC::TabbedTextOut(int x, int y, const CString& text, int tab_count, const int* tab_stops, int tab_origin) {
  return TabbedTextOut(x, y, text.c_str(), text.GetLength(), tab_count, tab_stops, tab_origin);
}

// Measures ever longer beginnings of the text, so widths receives running totals, not single
// character widths. With totals of 10, 18 and 27 and a max_extent of 20, fit is 2 and widths gets
// 10 and 18; later entries are left unwritten. size covers the whole text, whatever fits.
BOOL CDC::GetTextExtentExPoint(LPCSTR text, int count, int max_extent, int* fit, int* widths, SIZE* size) const {
  if (!m_hDC) return FALSE;
  const DcState& s = State();
  const DeviceFont& f = FontOf(s);
  const std::string bytes = Bytes(text, count);
  const QString all = gui::FromAnsi(bytes);
  int fits = 0;
  for (int i = 1; i <= all.size(); ++i) {
    const int extent = s.LengthToLogicalX(Width(s, f, all.left(i)));
    if (extent > max_extent) break;
    if (widths) widths[i - 1] = extent;
    fits = i;
  }
  if (fit) *fit = fits;
  if (size) *size = GetTextExtent(text, count);
  return TRUE;
}

BOOL CDC::GetTextMetrics(TEXTMETRIC* metrics) const {
  if (!m_hDC || !metrics) return FALSE;
  const DcState& s = State();
  // A copy, because the cached metrics must stay in device pixels for the other callers.
  TEXTMETRIC tm = FontOf(s).metrics;
  if (s.a.map_mode != MM_TEXT) {
    for (LONG* v : {&tm.tmHeight, &tm.tmAscent, &tm.tmDescent, &tm.tmInternalLeading, &tm.tmExternalLeading})
      *v = s.LengthToLogicalY(*v);
    for (LONG* v : {&tm.tmAveCharWidth, &tm.tmMaxCharWidth, &tm.tmOverhang}) *v = s.LengthToLogicalX(*v);
  }
  *metrics = tm;
  return TRUE;
}

BOOL CDC::GetOutputTextMetrics(TEXTMETRIC* metrics) const { return GetTextMetrics(metrics); }

BOOL CDC::GetCharWidth(UINT first, UINT last, int* widths) const {
  // widths needs last - first + 1 entries. The limit of 0xFF keeps each code within one byte and
  // stops the loop's counter from wrapping round.
  if (!m_hDC || !widths || last < first || last > 0xFF) return FALSE;
  const DcState& s = State();
  const DeviceFont& f = FontOf(s);
  for (UINT c = first; c <= last; ++c) {
    const char byte = static_cast<char>(c);
    widths[c - first] = s.LengthToLogicalX(Width(s, f, gui::FromAnsi(std::string_view(&byte, 1))));
  }
  return TRUE;
}

// Without a buffer the answer is the size needed, terminator included; with one it is the number
// of characters copied, without it. "Arial" gives 6, then 5, and a count of 4 yields "Ari" and 3.
int CDC::GetTextFace(int count, LPSTR face) const {
  const LOGFONT& lf = State().a.font_data;
  // The length is bounded because a name may fill the whole field without a terminator.
  const std::size_t length = strnlen(lf.lfFaceName, LF_FACESIZE);
  if (!face || count <= 0) return static_cast<int>(length + 1);
  const std::size_t n = std::min(length, static_cast<std::size_t>(count - 1));
  std::memcpy(face, lf.lfFaceName, n);
  face[n] = '\0';
  return static_cast<int>(n);
}

int CDC::GetTextFace(CString& face) const {
  // One byte longer than the field, so that a name filling it still fits with its terminator.
  char buffer[LF_FACESIZE + 1] = {};
  const int n = GetTextFace(LF_FACESIZE + 1, buffer);
  face = CString(buffer, n);
  return n;
}

int DrawText(HDC dc, LPCSTR text, int count, RECT* rect, UINT format) {
  return dc ? dc->DrawText(text, count, rect, format) : 0;
}

BOOL GetTextExtentPoint32(HDC dc, LPCSTR text, int count, SIZE* size) {
  if (!dc || !size) return FALSE;
  *size = dc->GetTextExtent(text, count);
  return TRUE;
}

BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics) { return dc ? dc->GetTextMetrics(metrics) : FALSE; }
