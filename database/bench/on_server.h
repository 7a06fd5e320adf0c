#pragma once
// A benchmark on a server installation: a PostgreSQL test server of its own on a Unix socket in the data
// root, a new database there, and the settings lines of a workstation naming it, so that the database
// library keeps the practice's tables on the server as a workstation does (a .h beside .cc files, so
// that the library's source glob leaves it out).

// Before the database opens. False with the reason on standard error when no server could be started.
bool UseBenchServer();
// Stops the server; the end of the benchmark.
void LeaveBenchServer();
