#pragma once
// The bitmaps of the deliverables: each registers its own at load, by resource id or by name, and
// CBitmap::LoadBitmap finds them here. Registering a key again replaces its image.

#include <QImage>

#include "framework/types.h"
#include "gui/api.h"

namespace gui {

GUI_API void RegisterBitmap(UINT resource_id, const QImage& image);
// Names compare without case.
GUI_API void RegisterBitmap(const char* resource_name, const QImage& image);
// A null image when nothing is registered under the key.
GUI_API QImage FindBitmap(UINT resource_id);
GUI_API QImage FindBitmap(const char* resource_name);

}  // namespace gui

// The resource id written as a name, as the original macro does.
inline LPCSTR MAKEINTRESOURCE(UINT id) { return reinterpret_cast<LPCSTR>(static_cast<UINT_PTR>(id & 0xFFFF)); }
inline bool IS_INTRESOURCE(LPCSTR name) { return (reinterpret_cast<UINT_PTR>(name) >> 16) == 0; }
