#include "frame/engine_lookup.h"

// No engine session is open before the automation engine is reached.
char* EngineDumpPathBuffer(LONG) { return nullptr; }
