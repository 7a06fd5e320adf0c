/*
 * Starts a PostgreSQL test server through a helper program, creates the database praxis on it and
 * writes its socket into the local profile. The helper leaves the socket's directory in an info
 * file under QUILLAR_ROOT, which must be set. Stopping uses the same info file.
 */
#include "on_server.h"

#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/bde_database.h"
#include "tamsil/tamsil.h"
#include "win/profile.h"

namespace {

std::string Info() { return std::string(std::getenv("QUILLAR_ROOT")) + "/pg-info"; }

// Set once the settings are reread, so that LeaveBenchServer does nothing without a completed
// start.
bool g_on_server = false;

}  // namespace

bool UseBenchServer() {
  if (std::system((std::string(QUILLAR_PG_TEST_SERVER) + " start " + Info() + " >/dev/null").c_str()) != 0)
    return false;
  std::string socket;
  std::getline(std::ifstream(Info()), socket);
  if (socket.empty()) {
    std::fprintf(stderr, "no PostgreSQL server binary (initdb)\n");
    return false;
  }
  const char* keys[] = {"host", "dbname", "user", nullptr};
  const char* values[] = {socket.c_str(), "postgres", "quillar", nullptr};
  PGconn* admin = PQconnectdbParams(keys, values, 0);
  PGresult* made = PQexec(admin, "CREATE DATABASE praxis");
  // A failed connection ends here too, since PQexec then yields no PGRES_COMMAND_OK.
  const bool created = PQresultStatus(made) == PGRES_COMMAND_OK;
  if (!created) std::fprintf(stderr, "CREATE DATABASE: %s", PQerrorMessage(admin));
  PQclear(made);
  PQfinish(admin);
  if (!created) return false;
  const char* ini = KTGetLocalProfileFile();
  WritePrivateProfileString("general", "machine Id", "A", ini);
  WritePrivateProfileString("server", "host", socket.c_str(), ini);
  WritePrivateProfileString("server", "database", "praxis", ini);
  WritePrivateProfileString("server", "user", "quillar", ini);
  KTReadIniFiles();
  g_on_server = true;
  return true;
}

void LeaveBenchServer() {
  if (!g_on_server) return;
  // Closed first, so that the database library lets go of the server before it stops.
  CBDEDatabase::Instance().Close();
  std::system((std::string(QUILLAR_PG_TEST_SERVER) + " stop " + Info()).c_str());
}
