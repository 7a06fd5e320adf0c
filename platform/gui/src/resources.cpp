#include "gui/resources.h"

#include <QString>
#include <map>
#include <memory>
#include <string>

struct IconHandle {
  QImage image;
};

namespace gui {
namespace {

std::map<UINT, QImage>& ById() {
  static std::map<UINT, QImage> images;
  return images;
}

std::map<std::string, QImage>& ByName() {
  static std::map<std::string, QImage> images;
  return images;
}

std::map<UINT, std::unique_ptr<IconHandle>>& Icons() {
  static std::map<UINT, std::unique_ptr<IconHandle>> icons;
  return icons;
}

std::string Key(const char* name) { return QString::fromLatin1(name).toUpper().toStdString(); }

QImage Decode(const unsigned char* file, std::size_t size, const char* format) {
  if (!file || size == 0 || size > 0x7FFFFFFF) return QImage();
  return QImage::fromData(file, static_cast<int>(size), format);
}

}  // namespace

void RegisterBitmap(UINT resource_id, const QImage& image) { ById()[resource_id] = image; }

void RegisterBitmap(const char* resource_name, const QImage& image) {
  if (resource_name) ByName()[Key(resource_name)] = image;
}

BOOL RegisterBitmap(UINT resource_id, const unsigned char* file, std::size_t size) {
  const QImage image = Decode(file, size, "BMP");
  if (image.isNull()) return FALSE;
  RegisterBitmap(resource_id, image);
  return TRUE;
}

BOOL RegisterBitmap(const char* resource_name, const unsigned char* file, std::size_t size) {
  const QImage image = Decode(file, size, "BMP");
  if (image.isNull() || !resource_name) return FALSE;
  RegisterBitmap(resource_name, image);
  return TRUE;
}

QImage FindBitmap(UINT resource_id) {
  const auto it = ById().find(resource_id);
  return it == ById().end() ? QImage() : it->second;
}

QImage FindBitmap(const char* resource_name) {
  if (!resource_name) return QImage();
  const auto it = ByName().find(Key(resource_name));
  return it == ByName().end() ? QImage() : it->second;
}

void RegisterIcon(UINT resource_id, const QImage& image) {
  auto& icon = Icons()[resource_id];
  if (!icon) icon = std::make_unique<IconHandle>();
  icon->image = image.convertToFormat(QImage::Format_ARGB32);
}

BOOL RegisterIcon(UINT resource_id, const unsigned char* file, std::size_t size) {
  // An icon file holds several sizes; QImage reads the first, which our writer makes the largest.
  const QImage image = Decode(file, size, "ICO");
  if (image.isNull()) return FALSE;
  RegisterIcon(resource_id, image);
  return TRUE;
}

HICON LoadIcon(UINT resource_id) {
  const auto it = Icons().find(resource_id);
  return it == Icons().end() ? nullptr : it->second.get();
}

QImage IconImage(HICON icon) { return icon ? icon->image : QImage(); }

}  // namespace gui
