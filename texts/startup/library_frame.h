#pragma once
// The library as a whole: the start-up work a process runs once when it loads the library, and the end
// work of its explicit shutdown call.

namespace tamsil {

// Both run at most once per process; later calls do nothing.
void StartLibrary();
void EndLibrary();

}  // namespace tamsil
