#include "gui/resources.h"

#include <QImage>
#include <QString>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct IconHandle {
  QImage image;
};

namespace gui {
namespace {

struct ModuleImages {
  std::map<UINT, QImage> by_id;
  std::map<std::string, QImage> by_name;
  std::map<UINT, std::unique_ptr<IconHandle>> icons;
};

// Set when the registry is destroyed at exit, before the libraries' destructors forget their pictures.
bool registry_gone = false;

struct Registry {
  ~Registry() { registry_gone = true; }
  std::map<HMODULE, ModuleImages> by_module;
  // Icons of unloaded modules: a window may still hold the handle, as a shared icon lasts for the process.
  std::vector<std::unique_ptr<IconHandle>> retired_icons;
};

// Made on first use, so that registrations from the ELF constructors find it whatever the load order.
Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

std::string Key(const char* name) { return QString::fromLatin1(name).toUpper().toStdString(); }

QImage Decode(const unsigned char* file, std::size_t size, const char* format) {
  if (!file || size == 0 || size > 0x7FFFFFFF) return QImage();
  return QImage::fromData(file, static_cast<int>(size), format);
}

// The entry under the key in the first module of the module state's order that has one.
template <typename Map, typename Key>
const typename Map::mapped_type* Search(Map ModuleImages::*table, const Key& key) {
  const auto& modules = TheRegistry().by_module;
  for (HMODULE module : framework::ResourceSearchOrder()) {
    const auto images = modules.find(module);
    if (images == modules.end()) continue;
    const Map& map = images->second.*table;
    if (const auto it = map.find(key); it != map.end()) return &it->second;
  }
  return nullptr;
}

}  // namespace

void RegisterModuleBitmap(HMODULE module, UINT resource_id, const QImage& image) {
  TheRegistry().by_module[module].by_id[resource_id] = image;
}

void RegisterModuleBitmap(HMODULE module, const char* resource_name, const QImage& image) {
  if (resource_name) TheRegistry().by_module[module].by_name[Key(resource_name)] = image;
}

BOOL RegisterModuleBitmap(HMODULE module, UINT resource_id, const unsigned char* file, std::size_t size) {
  const QImage image = Decode(file, size, "BMP");
  if (image.isNull()) return FALSE;
  RegisterModuleBitmap(module, resource_id, image);
  return TRUE;
}

BOOL RegisterModuleBitmap(HMODULE module, const char* resource_name, const unsigned char* file, std::size_t size) {
  const QImage image = Decode(file, size, "BMP");
  if (image.isNull() || !resource_name) return FALSE;
  RegisterModuleBitmap(module, resource_name, image);
  return TRUE;
}

void RegisterModuleIcon(HMODULE module, UINT resource_id, const QImage& image) {
  auto& icon = TheRegistry().by_module[module].icons[resource_id];
  if (!icon) icon = std::make_unique<IconHandle>();
  icon->image = image.convertToFormat(QImage::Format_ARGB32);
}

BOOL RegisterModuleIcon(HMODULE module, UINT resource_id, const unsigned char* file, std::size_t size) {
  // An icon file holds several sizes; QImage reads the first, which our writer makes the largest.
  const QImage image = Decode(file, size, "ICO");
  if (image.isNull()) return FALSE;
  RegisterModuleIcon(module, resource_id, image);
  return TRUE;
}

void ForgetModuleBitmaps(HMODULE module) {
  if (registry_gone) return;
  Registry& registry = TheRegistry();
  const auto it = registry.by_module.find(module);
  if (it == registry.by_module.end()) return;
  for (auto& [id, icon] : it->second.icons) registry.retired_icons.push_back(std::move(icon));
  registry.by_module.erase(it);
}

QImage FindBitmap(UINT resource_id) {
  const QImage* found = Search(&ModuleImages::by_id, resource_id);
  return found ? *found : QImage();
}

QImage FindBitmap(const char* resource_name) {
  if (!resource_name) return QImage();
  const QImage* found = Search(&ModuleImages::by_name, Key(resource_name));
  return found ? *found : QImage();
}

HICON LoadIcon(UINT resource_id) {
  const auto* found = Search(&ModuleImages::icons, resource_id);
  return found ? found->get() : nullptr;
}

QImage IconImage(HICON icon) { return icon ? icon->image : QImage(); }

}  // namespace gui
