#pragma once
// Copying with the expansion of files packed by the Windows compressor (the "SZDD" format): a packed
// source is written out expanded, any other file is copied as it is.

#include <string>

#include "framework/types.h"
#include "win/api.h"

namespace win {

// Copies source to target (host paths). Answers the bytes written, or -1 when either file fails or a
// packed source is damaged; the target is then removed.
PLATFORM_WIN_API long long CopyExpanding(const std::string& source, const std::string& target);
// Expands SZDD bytes; false for a damaged stream.
PLATFORM_WIN_API bool ExpandSzdd(const std::string& packed, std::string& out);

}  // namespace win
