#pragma once
// The export macro of the database library and the system's basic types, which every area header of the
// library's interface uses.

#include "framework/types.h"

#define BRUNOK_API extern "C" __attribute__((visibility("default")))
