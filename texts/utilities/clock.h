#pragma once
// The day count of the library never goes before 2000, so that a wrong clock gives no dates the tables
// cannot hold.

#include <ctime>

#include "framework/types.h"

namespace tamsil {

LONG TodayFrom(std::time_t now);

}  // namespace tamsil
