#pragma once
// The page the help call shows for a context number: the host path of "<context>.html", else of
// "index.html", in the help folder; empty when neither is there. And the start the help call makes.

#include <string>

#include "framework/types.h"

namespace tamsil {

std::string HelpPage(LONG context);

// What the help call of a topic starts: the desktop's viewer found on the path and the page, both empty
// when there is no page or no viewer (then nothing starts).
struct HelpStart {
  std::string viewer;
  std::string page;
};
HelpStart HelpStartFor(LONG topic);

}  // namespace tamsil
