#pragma once
// The system names files the Windows way, in Windows-1252; the host wants UTF-8 paths with "/". Every
// file-system call goes through HostPath: "\" becomes "/", a drive letter is dropped, separators collapse,
// and a component that does not exist as written is looked up without regard to case.

#include <string>
#include <string_view>

#include "framework/api.h"
#include "framework/types.h"

namespace framework {

FRAMEWORK_API std::string HostPath(std::string_view system_path);
// The same mapping by one look-up per component, without HostPath's shortcuts; its answers are HostPath's.
FRAMEWORK_API std::string HostPathComponentwise(std::string_view system_path);
// The Windows-1252 form of a host file name; false (and no name) when the code page cannot hold it.
FRAMEWORK_API bool SystemName(std::string_view host_name, std::string& out);
// Letter case of Windows-1252 as the file system folds it (ASCII and the accented letters).
FRAMEWORK_API char AnsiFoldUpper(char c);
FRAMEWORK_API bool EqualsNoCaseAnsi(std::string_view a, std::string_view b);
// DOS wildcards ("*", "?", "*.*" for every name, a name without "." matching "*."), without regard to case.
FRAMEWORK_API bool MatchesDosWildcard(std::string_view name, std::string_view pattern);

}  // namespace framework
