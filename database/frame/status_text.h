#pragma once
// The status line of the shell's main frame, which long work of the library writes to, and small helpers
// the library's workers share.

#include "framework/types.h"

class CPointerArray;

// The message the main frame takes a status text with: WM_USER, this wParam, lParam the text.
inline constexpr WPARAM KM_STATUS_TEXT = 200;

// Sends the text to the registered main frame and waits until it is handled; in headless mode (or with
// messages suppressed) a trace line instead, and without a frame nothing.
void ShowStatusText(const char* text);
// The copy the last sent text lives in, valid until the next status text is sent.
const char* LastStatusText();

// Frees a block that the library allocated for a caller.
void FreeMemory(void* block);
// Forgets the array's block without freeing it (its owner moved elsewhere) and returns the array.
CPointerArray* ClearPtrArray(CPointerArray* array);
