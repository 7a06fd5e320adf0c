// Renders a picture source (a readable list of drawing steps) into a BMP, ICO, CUR or PNG file at build time,
// so that the project's own pictures live as text. Usage: picture_writer SOURCE OUTPUT.{bmp,ico,cur,png}
// [VARIANT [WIDTH]], or picture_writer --list FILE, which renders every "SOURCE<tab>OUTPUT[<tab>VARIANT
// [<tab>WIDTH]]" line of FILE in one process (a Qt start costs more than most pictures). A WIDTH draws the
// picture that many pixels wide, its steps scaled and smoothed (an icon in several sizes from one source);
// an empty VARIANT is none.
//
// Source lines (coordinates in pixels, colours #RRGGBB or "none"; '#' at the start of a line is a comment):
//   size W H                      the picture; required first
//   hotspot X Y                   the point of a cursor that the mouse position names (0 0 without)
//   background COLOUR             the fill before the steps (none: transparent, white in a BMP)
//   rect X Y W H COLOUR           filled rectangle
//   frame X Y W H COLOUR [PEN]    rectangle outline
//   ellipse X Y W H COLOUR        filled ellipse
//   ring X Y W H COLOUR [PEN]     ellipse outline
//   line X1 Y1 X2 Y2 COLOUR [PEN]
//   polygon COLOUR X1 Y1 X2 Y2 ...  filled polygon
//   text X Y W H POINTS WEIGHT COLOUR TEXT...   centred in the box, Liberation Sans, WEIGHT 400/700
//   variant NAME...               the steps up to the next variant or end line only for the named variants,
//   end                           so that one source draws a family of pictures (the third argument picks one)

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QStringList>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

int Fail(const QString& where, const QString& what) {
  std::fprintf(stderr, "%s: %s\n", qPrintable(where), qPrintable(what));
  return 1;
}

bool Colour(const QString& text, QColor& colour) {
  if (text == "none") {
    colour = Qt::transparent;
    return true;
  }
  colour = QColor(text);
  return colour.isValid();
}

class Renderer {
 public:
  // Zero keeps the source's own size.
  explicit Renderer(int width) : width_(width) {}

  // Empty when the line is drawn, else what is wrong with it.
  QString Line(const QStringList& words, const QString& rest_after_7) {
    const QString& step = words[0];
    if (step == "size") return words.size() == 3 ? Size(words[1].toInt(), words[2].toInt()) : "size W H";
    if (step == "hotspot") {
      if (words.size() != 3) return "hotspot X Y";
      hot_x_ = words[1].toInt();
      hot_y_ = words[2].toInt();
      return QString();
    }
    if (image_.isNull()) return "the first step must be size";
    QPainter painter(&image_);
    // Scaled, the source's pixel grid is gone: every step is smoothed.
    const bool scaled = image_.width() != source_width_;
    painter.setRenderHint(QPainter::Antialiasing, scaled);
    painter.scale(static_cast<double>(image_.width()) / source_width_,
                  static_cast<double>(image_.height()) / source_height_);
    QColor colour;
    auto n = [&](int i) { return words[i].toInt(); };
    auto pen = [&](int i) { return words.size() > i ? n(i) : 1; };
    if (step == "background" && words.size() == 2 && Colour(words[1], colour)) {
      image_.fill(colour);
    } else if (step == "rect" && words.size() == 6 && Colour(words[5], colour)) {
      painter.fillRect(n(1), n(2), n(3), n(4), colour);
    } else if (step == "frame" && words.size() >= 6 && Colour(words[5], colour)) {
      painter.setPen(QPen(colour, pen(6)));
      painter.drawRect(n(1), n(2), n(3) - 1, n(4) - 1);
    } else if (step == "ellipse" && words.size() == 6 && Colour(words[5], colour)) {
      painter.setRenderHint(QPainter::Antialiasing, true);
      painter.setPen(Qt::NoPen);
      painter.setBrush(colour);
      painter.drawEllipse(n(1), n(2), n(3), n(4));
    } else if (step == "ring" && words.size() >= 6 && Colour(words[5], colour)) {
      painter.setRenderHint(QPainter::Antialiasing, true);
      painter.setPen(QPen(colour, pen(6)));
      painter.drawEllipse(n(1), n(2), n(3) - 1, n(4) - 1);
    } else if (step == "line" && words.size() >= 6 && Colour(words[5], colour)) {
      painter.setPen(QPen(colour, pen(6), Qt::SolidLine, Qt::RoundCap));
      painter.drawLine(n(1), n(2), n(3), n(4));
    } else if (step == "polygon" && words.size() >= 8 && words.size() % 2 == 0 && Colour(words[1], colour)) {
      QPolygon polygon;
      for (int i = 2; i + 1 < words.size(); i += 2) polygon << QPoint(n(i), n(i + 1));
      painter.setRenderHint(QPainter::Antialiasing, true);
      painter.setPen(Qt::NoPen);
      painter.setBrush(colour);
      painter.drawPolygon(polygon);
    } else if (step == "text" && words.size() >= 9 && Colour(words[7], colour)) {
      QFont font("Liberation Sans");
      font.setPixelSize(n(5));
      font.setWeight(n(6) >= 700 ? QFont::Bold : QFont::Normal);
      painter.setFont(font);
      painter.setPen(colour);
      painter.drawText(QRect(n(1), n(2), n(3), n(4)), Qt::AlignCenter, rest_after_7);
    } else {
      return "unknown step or wrong arguments";
    }
    return QString();
  }

  const QImage& image() const { return image_; }
  int hot_x() const { return hot_x_; }
  int hot_y() const { return hot_y_; }

 private:
  QString Size(int width, int height) {
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096) return "size out of range";
    source_width_ = width;
    source_height_ = height;
    const int drawn_width = width_ > 0 ? width_ : width;
    const int drawn_height = width_ > 0 ? std::max(1, (height * width_ + width / 2) / width) : height;
    image_ = QImage(drawn_width, drawn_height, QImage::Format_ARGB32);
    image_.fill(Qt::transparent);
    return QString();
  }
  int width_ = 0;
  int source_width_ = 0;
  int source_height_ = 0;
  QImage image_;
  int hot_x_ = 0;
  int hot_y_ = 0;
};

// A cursor file is an icon file of type 2 whose one entry holds the hot spot in place of planes and bit count.
bool SaveCursor(const QImage& image, int hot_x, int hot_y, const QString& output) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "ICO") || bytes.size() < 22) return false;
  const auto put16 = [&](int at, int value) {
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>((value >> 8) & 0xFF);
  };
  put16(2, 2);
  put16(10, hot_x);
  put16(12, hot_y);
  QFile file(output);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Renders one picture; 0 on success, else 1 after saying why on stderr.
int Render(const QString& source, const QString& output, const QString& variant, int width) {
  QFile file(source);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return Fail(source, "cannot be read");
  QTextStream in(&file);
  Renderer renderer(width);
  bool drawn = true;  // outside a variant block every step is drawn
  for (int number = 1; !in.atEnd(); ++number) {
    const QString line = in.readLine().trimmed();
    if (line.isEmpty() || line.startsWith('#')) continue;
    const QStringList words = line.split(' ', Qt::SkipEmptyParts);
    if (words[0] == "variant") {
      if (words.size() < 2) return Fail(source + ":" + QString::number(number), "variant NAME...");
      drawn = words.mid(1).contains(variant);
      continue;
    }
    if (words[0] == "end") {
      drawn = true;
      continue;
    }
    if (!drawn) continue;
    const QString rest = words.mid(8).join(' ');
    const QString error = renderer.Line(words, rest);
    if (!error.isEmpty()) return Fail(source + ":" + QString::number(number), error);
  }
  if (renderer.image().isNull()) return Fail(source, "no size step");
  QImage image = renderer.image();
  if (output.endsWith(".cur", Qt::CaseInsensitive))
    return SaveCursor(image, renderer.hot_x(), renderer.hot_y(), output) ? 0 : Fail(output, "cannot be written");
  const bool icon = output.endsWith(".ico", Qt::CaseInsensitive);
  if (output.endsWith(".png", Qt::CaseInsensitive))
    return image.save(output, "PNG") ? 0 : Fail(output, "cannot be written");
  if (!icon) {
    // A bitmap file has no transparency: what stayed transparent is white.
    QImage opaque(image.size(), QImage::Format_RGB888);
    opaque.fill(Qt::white);
    QPainter(&opaque).drawImage(0, 0, image);
    image = opaque;
  }
  if (!image.save(output, icon ? "ICO" : "BMP")) return Fail(output, "cannot be written");
  return 0;
}

int RenderList(const QString& list) {
  QFile file(list);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return Fail(list, "cannot be read");
  int status = 0;
  for (int number = 1; !file.atEnd(); ++number) {
    QString line = QString::fromUtf8(file.readLine());
    if (line.endsWith('\n')) line.chop(1);
    if (line.isEmpty()) continue;
    const QStringList fields = line.split('\t');
    bool width_read = true;
    const int width = fields.size() > 3 ? fields[3].toInt(&width_read) : 0;
    if (fields.size() < 2 || fields.size() > 4 || !width_read || width < 0 || width > 4096) {
      status = Fail(list + ":" + QString::number(number), "SOURCE<tab>OUTPUT[<tab>VARIANT[<tab>WIDTH]]");
      continue;
    }
    // Every picture is tried, so that one run names every broken source.
    if (Render(fields[0], fields[1], fields.value(2), width) != 0) status = 1;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  if (argc == 3 && QString::fromLocal8Bit(argv[1]) == "--list") return RenderList(QString::fromLocal8Bit(argv[2]));
  if (argc < 3 || argc > 5)
    return Fail("picture_writer",
                "usage: picture_writer SOURCE OUTPUT.{bmp,ico,cur,png} [VARIANT [WIDTH]] | picture_writer --list FILE");
  return Render(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]),
                argc >= 4 ? QString::fromLocal8Bit(argv[3]) : QString(), argc == 5 ? std::atoi(argv[4]) : 0);
}
