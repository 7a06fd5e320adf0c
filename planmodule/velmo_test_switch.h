#pragma once
// The plan module's test switch, as the shell's: with QUILLAR_WINDOWS=PATH the listing of its windows
// with their places is kept in PATH; with QUILLAR_SNAPSHOT=PREFIX velmo starts as usual, then saves the
// composed frame as PREFIX.png and the listing as PREFIX.txt and ends normally. The start benchmark and
// the end-to-end scenarios use it.

class CVelmoApp;

// False when QUILLAR_SNAPSHOT is not set.
bool InstallVelmoTestSwitch(CVelmoApp& app);
