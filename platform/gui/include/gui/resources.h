#pragma once
// The bitmaps and icons of the deliverables: each registers its own at load, by resource id or by name
// (quillar_bitmaps of platform/gui/cmake/bitmaps.cmake compiles the files in and registers them), and
// CBitmap::LoadBitmap and LoadIcon find them here. Registering a key again replaces its image.

#include <QImage>
#include <cstddef>

#include "framework/types.h"
#include "gui/api.h"

// An icon handle: lasts for the process, as a shared icon does; drawn with CDC::DrawIcon.
struct IconHandle;
using HICON = IconHandle*;

namespace gui {

GUI_API void RegisterBitmap(UINT resource_id, const QImage& image);
// Names compare without case.
GUI_API void RegisterBitmap(const char* resource_name, const QImage& image);
// From the bytes of a bitmap file; FALSE, registering nothing, when they do not decode.
GUI_API BOOL RegisterBitmap(UINT resource_id, const unsigned char* file, std::size_t size);
GUI_API BOOL RegisterBitmap(const char* resource_name, const unsigned char* file, std::size_t size);
// A null image when nothing is registered under the key.
GUI_API QImage FindBitmap(UINT resource_id);
GUI_API QImage FindBitmap(const char* resource_name);

// Icons have ids of their own. From an icon file, the largest image it holds.
GUI_API void RegisterIcon(UINT resource_id, const QImage& image);
GUI_API BOOL RegisterIcon(UINT resource_id, const unsigned char* file, std::size_t size);
// The icon of the id, null when none is registered; the same handle for every call.
GUI_API HICON LoadIcon(UINT resource_id);
// The pixels of an icon, a null image for a null handle.
GUI_API QImage IconImage(HICON icon);

}  // namespace gui

// The resource id written as a name, as the original macro does.
inline LPCSTR MAKEINTRESOURCE(UINT id) { return reinterpret_cast<LPCSTR>(static_cast<UINT_PTR>(id & 0xFFFF)); }
inline bool IS_INTRESOURCE(LPCSTR name) { return (reinterpret_cast<UINT_PTR>(name) >> 16) == 0; }
