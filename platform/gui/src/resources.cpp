#include "gui/resources.h"

#include <QImage>
#include <QString>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gui/picture_files.h"

namespace gui {
namespace {

QImage Decode(const unsigned char* file, std::size_t size, const char* format) {
  if (!file || size == 0 || size > 0x7FFFFFFF) return QImage();
  return QImage::fromData(file, static_cast<int>(size), format);
}

QImage IconPixels(const QImage& image) { return image.convertToFormat(QImage::Format_ARGB32); }

// A picture compiled into a library decodes when first asked for: a run draws few of its libraries'
// pictures, and decoding every one at load was a good part of each process start.
class Picture {
 public:
  Picture() = default;
  explicit Picture(const QImage& image) : image_(image), decoded_(true) {}
  Picture(const unsigned char* file, std::size_t size, bool icon) : file_(file), size_(size), icon_(icon) {}

  const QImage& Image() {
    if (!decoded_) {
      image_ = Decode(file_, size_, icon_ ? "ICO" : "BMP");
      if (icon_ && !image_.isNull()) image_ = IconPixels(image_);
      decoded_ = true;
    }
    return image_;
  }
  // The library's bytes go when it unloads; a handle that outlives it keeps a copy.
  void KeepBytes() {
    if (decoded_ || !owned_.empty() || !file_) return;
    owned_.assign(file_, file_ + size_);
    file_ = owned_.data();
  }

 private:
  const unsigned char* file_ = nullptr;
  std::size_t size_ = 0;
  bool icon_ = false;
  std::vector<unsigned char> owned_;
  QImage image_;
  bool decoded_ = false;
};

}  // namespace
}  // namespace gui

struct IconHandle {
  gui::Picture picture;
};

namespace gui {
namespace {

struct ModuleImages {
  std::map<UINT, Picture> by_id;
  std::map<std::string, Picture> by_name;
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

// The entry under the key in the first module of the module state's order that has one.
template <typename Map, typename Key>
typename Map::mapped_type* Search(Map ModuleImages::*table, const Key& key) {
  auto& modules = TheRegistry().by_module;
  for (HMODULE module : framework::ResourceSearchOrder()) {
    const auto images = modules.find(module);
    if (images == modules.end()) continue;
    Map& map = images->second.*table;
    if (const auto it = map.find(key); it != map.end()) return &it->second;
  }
  return nullptr;
}

}  // namespace

void RegisterModuleBitmap(HMODULE module, UINT resource_id, const QImage& image) {
  TheRegistry().by_module[module].by_id[resource_id] = Picture(image);
}

void RegisterModuleBitmap(HMODULE module, const char* resource_name, const QImage& image) {
  if (resource_name) TheRegistry().by_module[module].by_name[Key(resource_name)] = Picture(image);
}

void RegisterModuleBitmapFile(HMODULE module, UINT resource_id, const unsigned char* file, std::size_t size) {
  TheRegistry().by_module[module].by_id[resource_id] = Picture(file, size, false);
}

void RegisterModuleBitmapFile(HMODULE module, const char* resource_name, const unsigned char* file,
                              std::size_t size) {
  if (resource_name) TheRegistry().by_module[module].by_name[Key(resource_name)] = Picture(file, size, false);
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

namespace {

void SetIcon(HMODULE module, UINT resource_id, Picture picture) {
  auto& icon = TheRegistry().by_module[module].icons[resource_id];
  if (!icon) icon = std::make_unique<IconHandle>();
  icon->picture = std::move(picture);
}

}  // namespace

void RegisterModuleIcon(HMODULE module, UINT resource_id, const QImage& image) {
  SetIcon(module, resource_id, Picture(IconPixels(image)));
}

void RegisterModuleIconFile(HMODULE module, UINT resource_id, const unsigned char* file, std::size_t size) {
  SetIcon(module, resource_id, Picture(file, size, true));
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
  for (auto& [id, icon] : it->second.icons) {
    icon->picture.KeepBytes();
    registry.retired_icons.push_back(std::move(icon));
  }
  registry.by_module.erase(it);
}

QImage FindBitmap(UINT resource_id) {
  Picture* found = Search(&ModuleImages::by_id, resource_id);
  return found ? found->Image() : QImage();
}

QImage FindBitmap(const char* resource_name) {
  if (!resource_name) return QImage();
  Picture* found = Search(&ModuleImages::by_name, Key(resource_name));
  return found ? found->Image() : QImage();
}

HICON LoadIcon(UINT resource_id) {
  const auto* found = Search(&ModuleImages::icons, resource_id);
  return found ? found->get() : nullptr;
}

QImage IconImage(HICON icon) { return icon ? icon->picture.Image() : QImage(); }

}  // namespace gui
