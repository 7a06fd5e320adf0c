#pragma once
// The page the help call shows for a context number: the host path of "<context>.html", else of
// "index.html", in the help folder; empty when neither is there.

#include <string>

#include "framework/types.h"

namespace tamsil {

std::string HelpPage(LONG context);

}  // namespace tamsil
