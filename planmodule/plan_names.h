#pragma once
// The plan module's pure rules: its command line, and the names of new plan files in a folder.

#include <string>
#include <vector>

#include "framework/cstring.h"
#include "framework/types.h"

struct VelmoCommandLine {
  int plain_title = 1;        // 1: titles without client number
  bool take_current = false;  // "Nr": the current client or menu plan of the settings
  LONG x = 0, y = 0, width = 0, height = 0;
  HWND shell_frame = 0;  // 0: stand-alone
  HWND shell_view = 0;
  HWND menu_dialog = 0;
  CString pipe;  // empty: the default pipe
};

// Words separated by runs of tab, blank and comma; numbers read as atoi reads them; beyond ten ignored.
VelmoCommandLine ParseVelmoCommandLine(const std::string& text);

// The next free name "#PLANnnn.vmo" among the files of the folder matching the pattern: the first number
// from 000 on that no file holds. Empty when all 1000 are taken.
CString NextFreePlanName(const std::vector<std::string>& names_without_extension);
// The folder's listing for NextFreePlanName, "folder\\name" (the name alone without folder); empty when
// no name is free.
CString NextFreePlanFileName(const char* folder);
// The box shown when no name is free in the folder (empty: the current folder).
CString NoFreePlanNameText(const char* folder);
