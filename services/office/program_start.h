#pragma once
// Starting an outside program with an argument list, never through a shell, detached from this process.

#include <string>
#include <vector>

#include "framework/types.h"

namespace zentor {

// The program (a system path; "x.EXE" is also found as "x") with its arguments, as given. Answers as the
// old start did: 33 started, 2 the program is missing, 3 its folder is, 5 it may not be run, 0 otherwise.
LONG StartProgram(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace zentor
