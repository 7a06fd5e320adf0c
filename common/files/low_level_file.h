#pragma once
// The plain file calls under the buffered files: open, create, read, write, seek and close on a 32-bit
// handle (-1 on failure), with the system's file names mapped to the host's.

#include <cstddef>

#include "framework/types.h"

namespace lowfile {

int OpenForRead(const char* path);
int OpenForWrite(const char* path);
// Creates the file or truncates an existing one.
int Create(const char* path);
// Bytes transferred, or -1.
long Read(int handle, void* data, std::size_t count);
long Write(int handle, const void* data, std::size_t count);
// The new position, or -1; origin 0 start, 1 current, 2 end.
long long Seek(int handle, long long offset, int origin);
void Close(int handle);

// Whether the file exists (a folder does not count).
bool Exists(const char* path);
// Moves the file onto the target in one step, replacing a target that exists; false on failure.
bool Replace(const char* from, const char* to);
bool Remove(const char* path);
// A byte-for-byte copy, created or truncated; a failed copy removes the target again.
bool Copy(const char* from, const char* to);

}  // namespace lowfile
