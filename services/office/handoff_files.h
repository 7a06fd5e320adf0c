#pragma once
// The hand-off files of the outside planner: the menu plan it optimises and the semaphore that exists
// while it works. Both are text files with CR LF line ends and numbers with a point.

#include <optional>
#include <string>

#include "framework/types.h"

namespace zentor {

std::string MenuPlanText(double days, SHORT diet);
// The five lines of the semaphore for the true paths of the planner's batch and of the food table. The
// batch form quotes every path for the command interpreter; a path holding a line break gives nothing.
std::optional<std::string> SemaphoreText(const std::string& batch_path, const std::string& food_table_path, bool batch);
// The text shown for a file exception's cause, empty for cause 0.
const char* FileExceptionText(int cause);

}  // namespace zentor
