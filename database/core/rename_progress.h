#pragma once
// The progress of operations that move many records from one key to another (renaming, deleting,
// copying clients and recipes): a show flag, a running position and a total, handed from operation to
// operation, and the one percentage shown last, so that the bar is drawn only when it changes.

#include "framework/types.h"

class CFK;

// -1 before the first bar; an operation that opens a new bar sets it to -1 first.
LONG& LastProgressPercent();

// Sets the bar to the position's percentage with the prefix, the key's text and " nach " with the target's
// text, when a target is given; nothing when the flag is 0 or the percentage did not change.
void ShowRenameProgress(LONG show, LONG position, LONG total, const char* prefix, const CFK* key, const CFK* target);
// The same percentage, but the bar is set on every call.
void ShowKeyProgress(LONG show, LONG position, LONG total, const char* prefix, const CFK* key);
