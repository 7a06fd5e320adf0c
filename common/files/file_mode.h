#pragma once
// The mode word of the buffered files: text (the state after opening) or binary.

#include "framework/types.h"

enum class FileMode : DWORD { text = 0, binary = 1 };
