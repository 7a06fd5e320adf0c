#pragma once
// What a program's test switch shows of it: a listing of its windows (class, control id, text, visible,
// enabled; children indented), optionally with their screen places, kept in a file while the program
// runs, and the composed picture of a frame with the windows above it. The end-to-end scenarios find
// what to click in the listing.

#include <string>

#include "framework/types.h"
#include "gui_frame/api.h"

namespace gui {

// Each window of the process's tree, top-level windows topmost first, a child indented by two blanks
// under its parent: class, control id, text, visible, enabled. With places the texts are UTF-8 and each
// line goes on with the screen rectangle (left,top,right,bottom), "focus" and "foreground" where they
// hold, "cut" for a shown static text or standard button whose caption does not fit its rectangle in its
// font, "drawn=" with the last text the window drew with an ampersand before a letter left in it (once
// gui::WatchDrawnAmpersands was called; KeepWindowListing calls it), and the X window of a top-level
// window on screen as "x=0x...". The shown pop-up menu comes first, as a window of the class "#32768" with
// its items, then the shown message boxes and common dialogs, as windows of the class "#32770" with their
// buttons, texts, edits, combo boxes and lists (a button's control id is the answer it gives).
GUI_FRAME_API std::string ListWindows(bool places = false);
// The frame with the other visible top-level windows of the process drawn over it at their places.
GUI_FRAME_API bool SaveComposedFrame(HWND frame, const std::string& path);
// Written under a temporary name and renamed, so that a watcher sees whole files only.
GUI_FRAME_API bool WriteWhole(const std::string& path, const std::string& bytes);
// Keeps the file holding ListWindows(true), rewritten whole whenever it changes (in the model loop's idle
// passes, and while a box or a common dialog runs its own loop whenever that loop is about to wait), after
// a first line "mark<tab>N" with the last input mark the program took (gui_display/input_marks.h).
GUI_FRAME_API void KeepWindowListing(const std::string& path);

}  // namespace gui
