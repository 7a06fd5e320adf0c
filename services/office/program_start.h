#pragma once
// Opening a document with an outside office program, never through a shell; the office layer watches the
// program and tells the user when none opened the document.

#include <string>

#include "framework/types.h"

namespace zentor {

// The program (a system path; "x.EXE" is also found as "x") with the document (a system path) as its one
// argument. Answers as the old start did: 33 started, 2 the program is missing, 3 its folder is, 5 it may
// not be run, 0 otherwise; a start that failed has shown the box that names the document.
LONG OpenWithProgram(const std::string& program, const std::string& document);

}  // namespace zentor
