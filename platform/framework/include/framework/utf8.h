#pragma once
// UTF-8 encoding and decoding of single code points, shared by the code-page conversions and host paths.

#include <string>
#include <string_view>

#include "framework/api.h"
#include "framework/types.h"

namespace framework {

FRAMEWORK_API void AppendUtf8(std::string& out, char32_t code_point);
// Reads one sequence at pos and steps past it; on a malformed or overlong one answers false and steps
// one byte.
FRAMEWORK_API bool NextCodePoint(std::string_view text, std::size_t& pos, char32_t& code_point);

}  // namespace framework
