#pragma once
// The clipboard: text (CF_TEXT, Windows-1252 bytes with CR LF line ends; CF_OEMTEXT the same bytes) goes to
// and comes from the system clipboard's Unicode text; a bitmap (CF_BITMAP) and a packed picture block
// (CF_DIB) go to it as an image, and any image there comes back as either. Data are handed over as global
// memory blocks, which the clipboard then owns; a bitmap is copied.

#include <cstddef>

#include "framework/cstring.h"
#include "framework/types.h"
#include "gui_display/api.h"

struct GlobalBlock;
using HGLOBAL = GlobalBlock*;
using HANDLE = void*;

inline constexpr UINT GMEM_FIXED = 0x0000;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;
inline constexpr UINT GMEM_DDESHARE = 0x2000;
inline constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
inline constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

// A block of bytes (always zero-filled here); nullptr when it cannot be had.
GUI_DISPLAY_API HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes);
GUI_DISPLAY_API void* GlobalLock(HGLOBAL block);
// Answers TRUE while the block stays locked (by another lock).
GUI_DISPLAY_API BOOL GlobalUnlock(HGLOBAL block);
GUI_DISPLAY_API std::size_t GlobalSize(HGLOBAL block);
// Answers nullptr when freed, else the block.
GUI_DISPLAY_API HGLOBAL GlobalFree(HGLOBAL block);

inline constexpr UINT CF_TEXT = 1;
inline constexpr UINT CF_BITMAP = 2;
inline constexpr UINT CF_OEMTEXT = 7;
inline constexpr UINT CF_DIB = 8;
inline constexpr UINT CF_UNICODETEXT = 13;

// The clipboard is opened by one window (or 0) at a time; FALSE when it is open already.
GUI_DISPLAY_API BOOL OpenClipboard(HWND window);
GUI_DISPLAY_API BOOL CloseClipboard();
GUI_DISPLAY_API BOOL EmptyClipboard();
// Needs the clipboard open. CF_TEXT and CF_OEMTEXT take an HGLOBAL (cast to HANDLE) with a zero-terminated
// text, CF_DIB one with a packed uncompressed picture (header, colour table, rows), which the clipboard
// owns afterwards; CF_BITMAP takes an HBITMAP of the drawing layer, of which it keeps a copy. Answers the
// data or nullptr (a block that holds no readable picture stays the caller's).
GUI_DISPLAY_API HANDLE SetClipboardData(UINT format, HANDLE data);
// Needs the clipboard open. The clipboard's own block (HGLOBAL) or bitmap, valid until the clipboard is
// emptied or changed; nullptr when there is no data of the format. CF_DIB answers a packed 24-bit
// picture, bottom row first, for an image from elsewhere.
GUI_DISPLAY_API HANDLE GetClipboardData(UINT format);
GUI_DISPLAY_API BOOL IsClipboardFormatAvailable(UINT format);
GUI_DISPLAY_API HWND GetOpenClipboardWindow();

namespace gui {

// The text forms underneath, usable without opening the clipboard: false when the clipboard cannot be had
// (no application) or holds no text.
GUI_DISPLAY_API bool SetClipboardText(const CString& text);
GUI_DISPLAY_API bool GetClipboardText(CString& text);

}  // namespace gui
