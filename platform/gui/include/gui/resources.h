#pragma once
// The bitmaps and icons of the deliverables: each registers its own at load, by resource id or by name
// (quillar_bitmaps of platform/gui/cmake/bitmaps.cmake compiles the files in and registers them), and
// CBitmap::LoadBitmap and LoadIcon find them here. Each module keeps its own, so two deliverables may use
// one id for different pictures; registering a key again in one module replaces its image.

#include <cstddef>

#include "framework/module_state.h"
#include "framework/types.h"
#include "gui/api.h"

class QImage;

// An icon handle: lasts for the process, as a shared icon does; drawn with CDC::DrawIcon.
struct IconHandle;
using HICON = IconHandle*;

namespace gui {

GUI_API void RegisterModuleBitmap(HMODULE module, UINT resource_id, const QImage& image);
// Names compare without case.
GUI_API void RegisterModuleBitmap(HMODULE module, const char* resource_name, const QImage& image);
// From the bytes of a bitmap file; FALSE, registering nothing, when they do not decode.
GUI_API BOOL RegisterModuleBitmap(HMODULE module, UINT resource_id, const unsigned char* file, std::size_t size);
GUI_API BOOL RegisterModuleBitmap(HMODULE module, const char* resource_name, const unsigned char* file,
                                  std::size_t size);
// Icons have ids of their own. From an icon file, the largest image it holds.
GUI_API void RegisterModuleIcon(HMODULE module, UINT resource_id, const QImage& image);
GUI_API BOOL RegisterModuleIcon(HMODULE module, UINT resource_id, const unsigned char* file, std::size_t size);
// When a module unloads, its bitmaps and icons go with it (handles already loaded stay drawable).
GUI_API void ForgetModuleBitmaps(HMODULE module);

// For the deliverable that compiles the call.
[[gnu::visibility("hidden")]] inline void RegisterBitmap(UINT resource_id, const QImage& image) {
  RegisterModuleBitmap(framework::ThisModule(), resource_id, image);
}
[[gnu::visibility("hidden")]] inline void RegisterBitmap(const char* resource_name, const QImage& image) {
  RegisterModuleBitmap(framework::ThisModule(), resource_name, image);
}
[[gnu::visibility("hidden")]] inline BOOL RegisterBitmap(UINT resource_id, const unsigned char* file,
                                                         std::size_t size) {
  return RegisterModuleBitmap(framework::ThisModule(), resource_id, file, size);
}
[[gnu::visibility("hidden")]] inline BOOL RegisterBitmap(const char* resource_name, const unsigned char* file,
                                                         std::size_t size) {
  return RegisterModuleBitmap(framework::ThisModule(), resource_name, file, size);
}
[[gnu::visibility("hidden")]] inline void RegisterIcon(UINT resource_id, const QImage& image) {
  RegisterModuleIcon(framework::ThisModule(), resource_id, image);
}
[[gnu::visibility("hidden")]] inline BOOL RegisterIcon(UINT resource_id, const unsigned char* file, std::size_t size) {
  return RegisterModuleIcon(framework::ThisModule(), resource_id, file, size);
}

// Looked up in the order of the module state (framework::ResourceSearchOrder): the current module's,
// else the program's, else a shared module's. A null image when none is registered under the key.
GUI_API QImage FindBitmap(UINT resource_id);
GUI_API QImage FindBitmap(const char* resource_name);
// The icon of the id in the same order, null when none is registered; the same handle for every call
// while its module's entry stays.
GUI_API HICON LoadIcon(UINT resource_id);
// The pixels of an icon, a null image for a null handle.
GUI_API QImage IconImage(HICON icon);

}  // namespace gui

// The resource id written as a name, as the original macro does.
inline LPCSTR MAKEINTRESOURCE(UINT id) { return reinterpret_cast<LPCSTR>(static_cast<UINT_PTR>(id & 0xFFFF)); }
inline bool IS_INTRESOURCE(LPCSTR name) { return (reinterpret_cast<UINT_PTR>(name) >> 16) == 0; }
