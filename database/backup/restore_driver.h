#pragma once
// The restore driver's clock, which names new backup files; tests set a fixed one.

#include <ctime>
#include <functional>

// The local time backup names are made of; null gives the system's clock back.
void SetBackupNameClock(std::function<std::tm()> clock);
