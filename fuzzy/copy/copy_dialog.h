#pragma once
// The copy dialog over a definition: loads the stored choice, lets the user change it and answers 6
// ("&Kopieren"), IDOK ("S&chließen", both storing) or IDCANCEL.

#include "copy/copy_definition.h"

namespace morvax {

LONG RunCopyDialog(CCopyDefinition& definition, BOOL show_close, BOOL show_copy, HWND parent, LONG prefix_id);

}  // namespace morvax
