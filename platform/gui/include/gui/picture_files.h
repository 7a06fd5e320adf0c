#pragma once
// Registering the bitmap and icon files compiled into a deliverable (the sources quillar_bitmaps
// generates): the bytes stay where the library holds them and decode when first found, as a run draws
// few of its libraries' pictures. They must stay until the module unloads; a file that does not decode
// reads as a null image. Found as those of gui/resources.h.

#include <cstddef>

#include "framework/module_state.h"
#include "framework/types.h"
#include "gui/api.h"

namespace gui {

GUI_API void RegisterModuleBitmapFile(HMODULE module, UINT resource_id, const unsigned char* file, std::size_t size);
// Names compare without case.
GUI_API void RegisterModuleBitmapFile(HMODULE module, const char* resource_name, const unsigned char* file,
                                      std::size_t size);
GUI_API void RegisterModuleIconFile(HMODULE module, UINT resource_id, const unsigned char* file, std::size_t size);

// For the deliverable that compiles the call.
[[gnu::visibility("hidden")]] inline void RegisterBitmapFile(UINT resource_id, const unsigned char* file,
                                                             std::size_t size) {
  RegisterModuleBitmapFile(framework::ThisModule(), resource_id, file, size);
}
[[gnu::visibility("hidden")]] inline void RegisterBitmapFile(const char* resource_name, const unsigned char* file,
                                                             std::size_t size) {
  RegisterModuleBitmapFile(framework::ThisModule(), resource_name, file, size);
}
[[gnu::visibility("hidden")]] inline void RegisterIconFile(UINT resource_id, const unsigned char* file,
                                                           std::size_t size) {
  RegisterModuleIconFile(framework::ThisModule(), resource_id, file, size);
}

}  // namespace gui
