#pragma once
// Mouse cursors: the system's standard shapes and the cursors a deliverable ships, looked up by resource id.
// SetCursor gives the shape to the widget under the mouse; a window sets it in answer to WM_SETCURSOR.

#include <cstddef>

#include "framework/gdi_types.h"
#include "framework/module_state.h"
#include "framework/types.h"
#include "gui/resources.h"
#include "gui_display/api.h"
#include "window/window_model.h"

struct CursorHandle;
using HCURSOR = CursorHandle*;

// Hit-test codes of WM_SETCURSOR's lParam (low word).
inline constexpr UINT HTERROR = static_cast<UINT>(-2);
inline constexpr UINT HTNOWHERE = 0;
inline constexpr UINT HTCLIENT = 1;

inline const LPCSTR IDC_ARROW = MAKEINTRESOURCE(32512);
inline const LPCSTR IDC_IBEAM = MAKEINTRESOURCE(32513);
inline const LPCSTR IDC_WAIT = MAKEINTRESOURCE(32514);
inline const LPCSTR IDC_CROSS = MAKEINTRESOURCE(32515);
inline const LPCSTR IDC_UPARROW = MAKEINTRESOURCE(32516);
inline const LPCSTR IDC_SIZENWSE = MAKEINTRESOURCE(32642);
inline const LPCSTR IDC_SIZENESW = MAKEINTRESOURCE(32643);
inline const LPCSTR IDC_SIZEWE = MAKEINTRESOURCE(32644);
inline const LPCSTR IDC_SIZENS = MAKEINTRESOURCE(32645);
inline const LPCSTR IDC_SIZEALL = MAKEINTRESOURCE(32646);
inline const LPCSTR IDC_NO = MAKEINTRESOURCE(32648);
inline const LPCSTR IDC_HAND = MAKEINTRESOURCE(32649);
inline const LPCSTR IDC_APPSTARTING = MAKEINTRESOURCE(32650);

// instance is ignored (pass nullptr): a standard IDC_ name, or the id of a cursor registered below, as
// MAKEINTRESOURCE(id) or the name it was registered under. An id is looked up in the modules' own cursors
// first (in the order of framework::ResourceSearchOrder), then in those registered for the process.
// nullptr for an unknown cursor.
GUI_DISPLAY_API HCURSOR LoadCursor(const void* instance, LPCSTR name);
GUI_DISPLAY_API HCURSOR LoadCursor(const void* instance, UINT id);
// Answers the previous cursor; nullptr hides the cursor over the widget under the mouse.
GUI_DISPLAY_API HCURSOR SetCursor(HCURSOR cursor);
GUI_DISPLAY_API HCURSOR GetCursor();
// The display counter: the cursor shows while it is 0 or more. Answers the new count.
GUI_DISPLAY_API int ShowCursor(BOOL show);
GUI_DISPLAY_API HCURSOR CopyCursor(HCURSOR cursor);
GUI_DISPLAY_API BOOL DestroyCursor(HCURSOR cursor);  // registered and standard cursors stay

namespace gui {

// A deliverable's cursor, registered at its load: the standard shape it resembles (an IDC_ name), or an
// image with its hot spot. Registering a key again replaces the cursor; names compare without case.
GUI_DISPLAY_API void RegisterCursorResource(UINT id, LPCSTR standard);
GUI_DISPLAY_API void RegisterCursorResource(UINT id, const QImage& image, int hot_x, int hot_y);
GUI_DISPLAY_API void RegisterCursorResource(const char* name, LPCSTR standard);
GUI_DISPLAY_API void RegisterCursorResource(const char* name, const QImage& image, int hot_x, int hot_y);
// The standard IDC_ id of a cursor, or 0 for an image cursor (for tests and the host).
GUI_DISPLAY_API UINT StandardIdOf(HCURSOR cursor);
// The hot spot and the image of a cursor (null image for a standard one).
GUI_DISPLAY_API POINT HotSpotOf(HCURSOR cursor);
GUI_DISPLAY_API QImage ImageOf(HCURSOR cursor);

// A module's cursor from the bytes of a cursor file (its largest image and that image's hot spot); FALSE,
// registering nothing, when they do not decode. When the module unloads its cursors go with it (handles
// already loaded stay valid).
GUI_DISPLAY_API BOOL RegisterModuleCursor(HMODULE module, UINT resource_id, const unsigned char* file,
                                          std::size_t size);
GUI_DISPLAY_API void ForgetModuleCursors(HMODULE module);
// For the deliverable that compiles the call (the build registers its .cur files so, bitmaps.cmake).
[[gnu::visibility("hidden")]] inline BOOL RegisterCursor(UINT resource_id, const unsigned char* file,
                                                         std::size_t size) {
  return RegisterModuleCursor(framework::ThisModule(), resource_id, file, size);
}

// The cursor a window shows over parts of its own. A shape other than the one it found keeps the mouse
// captured by the window, so that a drag may leave the part; the found one lets the mouse go again.
class CapturingCursor {
 public:
  HCURSOR InEffect() const { return in_effect_; }
  // The cursor shown before the first change.
  HCURSOR Found() const { return found_; }
  void Change(HWND window, HCURSOR cursor) {
    if (cursor == in_effect_) return;
    const HCURSOR replaced = ::SetCursor(cursor);
    if (!found_taken_) {
      found_ = replaced;
      found_taken_ = true;
    }
    in_effect_ = cursor;
    if (cursor == found_)
      ::ReleaseCapture();
    else
      ::SetCapture(window);
  }
  // For WM_SETCURSOR: true when a shape of its own is shown again.
  bool Apply() const {
    if (!in_effect_ || in_effect_ == found_) return false;
    ::SetCursor(in_effect_);
    return true;
  }

 private:
  HCURSOR in_effect_ = nullptr;
  HCURSOR found_ = nullptr;
  bool found_taken_ = false;
};

// The wait cursor for the life of the object; the cursor before it comes back.
class ScopedWaitCursor {
 public:
  ScopedWaitCursor() : previous_(::SetCursor(::LoadCursor(nullptr, IDC_WAIT))) {}
  ~ScopedWaitCursor() { ::SetCursor(previous_); }
  ScopedWaitCursor(const ScopedWaitCursor&) = delete;
  ScopedWaitCursor& operator=(const ScopedWaitCursor&) = delete;

 private:
  HCURSOR previous_;
};

}  // namespace gui
