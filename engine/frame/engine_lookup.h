#pragma once
// What the frame asks of the engine sessions: the dump path text of a live session, which the frame's
// dump-name export fills. Null for a handle that names no live session.

#include "framework/types.h"

// A buffer of 261 characters that lives as long as the session.
char* EngineDumpPathBuffer(LONG handle);
