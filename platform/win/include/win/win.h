#pragma once
// The win layer: what the system takes from Windows itself beside the class framework: code pages,
// profile files and the registry stand-in, folders and listings, the system time record, the trace, the
// interaction sink of the boxes, expanding copies and the guard of every export. It sits on the framework
// layer and the host; the window, gui, engine, archiver and progress layers build on it.

#include "win/codepage.h"
#include "win/export_guard.h"
#include "win/file_find.h"
#include "win/folders.h"
#include "win/interaction.h"
#include "win/library.h"
#include "win/lz_expand.h"
#include "win/profile.h"
#include "win/registry.h"
#include "win/systemtime.h"
#include "win/trace.h"
