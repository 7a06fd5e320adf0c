#pragma once
// The read-only dBASE driver: the file is read whole at open into a memory cursor, texts converted from
// the file's code page (850 unless its header names Windows-1252), deleted records left out. An index
// tag named as a field orders by that field; it is built when the cursor switches to it.

#include <memory>
#include <string>

#include "dbengine/cursor.h"

namespace dbengine::detail {

Result OpenDbase(const std::string& path, std::unique_ptr<Cursor>& cursor);

}  // namespace dbengine::detail
