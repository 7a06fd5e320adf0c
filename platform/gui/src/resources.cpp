#include "gui/resources.h"

#include <QString>
#include <map>
#include <string>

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

std::string Key(const char* name) { return QString::fromLatin1(name).toUpper().toStdString(); }

}  // namespace

void RegisterBitmap(UINT resource_id, const QImage& image) { ById()[resource_id] = image; }

void RegisterBitmap(const char* resource_name, const QImage& image) {
  if (resource_name) ByName()[Key(resource_name)] = image;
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

}  // namespace gui
