#pragma once
// The framework layer: the class library the system was written against, rebuilt from what its code
// expects: strings of Windows-1252 bytes, objects with run-time classes, archives in the stored binary
// layout, collections, files, times and exceptions. It sits on the C++ library and the host only;
// every other layer builds on it, and it calls none of them.

#include "framework/ansi_literal.h"
#include "framework/archive.h"
#include "framework/collections.h"
#include "framework/cstring.h"
#include "framework/exceptions.h"
#include "framework/file.h"
#include "framework/host_path.h"
#include "framework/object.h"
#include "framework/time.h"
#include "framework/types.h"
