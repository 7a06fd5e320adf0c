#pragma once
// What the application and the input path need of the host inside this layer.

#include <QtCore/qnamespace.h>

#include "framework/gdi_types.h"
#include "framework/types.h"

class QWidget;
class QRect;

namespace gui::detail {

// Installs the host's work source (Qt events handled at the start of every pass).
void StartHost();
// Brings the widgets up to date with the model.
void SyncHost();
// Draws the changes of the widgets' pictures that wait for the toolkit's next pass.
void PaintChangesNow();
// A pop-up without a caption (the menu, a drop list, a tip): the window manager gives it no title bar.
bool IsBarePopup(HWND window);
// Raises the shown pop-ups without a caption owned by the window's owner or by the window itself (the menu
// of the frame or of its form) above it.
void RaisePopupsAbove(HWND window);
// A top-level window's client area on screen, and the window moved so that its client area lies there
// (a window whose place counts its frame keeps the frame's margins around it).
QRect ClientOnScreen(HWND window);
RECT WithFrame(HWND window, const QRect& client);
void MoveToClientRect(HWND window, const QRect& client);
// The show state of the window on screen, as the model has it.
Qt::WindowStates WantedState(HWND window);
// The window's owner when it is a window of this program, which can have a widget (another program's
// window cannot); 0 otherwise.
HWND LocalOwner(HWND window);
// The top-level window above the window (the window itself for a top-level one).
HWND TopLevelOf(HWND window);
// The widget's client area at the place lies where a maximised window's does: its frame covers the work
// area. A window shown again in its maximised state is so to Qt at once, at the place Qt last knew, and a
// manager may place it elsewhere first (openbox where it would place a new window): those places are none
// of the window's.
bool AtTheMaximisedPlace(const QWidget& widget, const QRect& client);

}  // namespace gui::detail
