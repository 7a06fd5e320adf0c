// In the headless mode every box of the library is a trace line; the trace file is named by the test's
// environment before the libraries load (CMake's orvenal_trace_lines).

#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine_host.h"

namespace engine_host {
namespace {

std::vector<std::string> TraceLines() {
  const char* file = std::getenv("QUILLAR_TRACE");
  std::vector<std::string> lines;
  if (!file) return lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool Traced(const std::string& text) {
  const std::string line = std::string("Orvenal: ") + text;
  for (const std::string& traced : TraceLines())
    if (traced == line) return true;
  return false;
}

// A line of a traced box's text after its first, which the trace writes as it is.
bool TracedLine(const std::string& text) {
  for (const std::string& traced : TraceLines())
    if (traced == text) return true;
  return false;
}

using HeadlessBoxes = EngineHost;

TEST_F(HeadlessBoxes, DistancesAndTheScannerTraceTheirBoxes) {
  if (!std::getenv("QUILLAR_TRACE")) GTEST_SKIP() << "runs as orvenal_trace_lines";
  auto* distance = ORVENAL(Lib(), GetDistance);
  EXPECT_NEAR(2.6457513, distance(0, 0, 3, 4), 1e-7);
  EXPECT_TRUE(Traced("Loc1( 0, 0 ), Loc2( 3, 4 )"));
  EXPECT_TRUE(Traced("Dist: 2.64575131"));
  EXPECT_EQ(0.0, distance(0, 0, 3, 3));
  const double far = distance(INT_MIN, 0, INT_MAX, 0);
  EXPECT_DOUBLE_EQ(std::fabs(double(INT_MAX) - double(INT_MIN)), far) << "no overflow in the difference";

  auto* distance_array = ORVENAL(Lib(), GetDistanceArray);
  const Location pair[2] = {{0, 0}, {3, 4}};
  EXPECT_NEAR(2.6457513, distance_array(2, pair), 1e-7);
  EXPECT_TRUE(Traced("Loc 1( 0, 0 ), Loc2( 3, 4 )"));
  EXPECT_EQ(-1.0, distance_array(3, nullptr));
  EXPECT_TRUE(Traced("iNum: 3 - muss 2 sein."));

  Location location{7, -9};
  ORVENAL(Lib(), InitLocation)(&location);
  EXPECT_EQ(50, location.x);
  EXPECT_EQ(50, location.y);
  auto* preset = ORVENAL(Lib(), GetGetDistanceArray);
  LONG count = 0;
  Location* locations = nullptr;
  EXPECT_EQ(3, preset(nullptr, &locations));
  EXPECT_EQ(nullptr, locations);
  EXPECT_EQ(3, preset(&count, nullptr)) << "the second pointer is checked too";
  EXPECT_EQ(0, count);
  EXPECT_EQ(3, preset(&count, &locations));
  ASSERT_NE(nullptr, locations);
  EXPECT_EQ(3, count);
  EXPECT_EQ(150, locations[2].y);
  std::free(locations);

  ORVENAL(Lib(), KZAOMScannFormula)();
  const std::vector<std::string> lines = TraceLines();
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  EXPECT_NE(std::string::npos,
            all.find("Orvenal: ScannFormula()\n\naufgel\xF6ste Nutrients aus Formel: F183+F184+F205+F225+F226\n\n"
                     "F183\nF184\nF205\nF225\nF226\n"));
}

TEST_F(HeadlessBoxes, TheStoreWritesItsTraceLines) {
  if (!std::getenv("QUILLAR_TRACE")) GTEST_SKIP() << "runs as orvenal_trace_lines";
  const LONG id = ORVENAL(Lib(), KZGetGroupsForCDAndCreateNewClient)(420, 0, 165, 60000, nullptr);
  ORVENAL(Lib(), KZGMORemoveAllClients)();
  ORVENAL(Lib(), KxJ)("a", "b");
  EXPECT_TRUE(Traced("{a}::{b}"));
  EXPECT_TRUE(Traced("KZGMORemoveAllClients before       - Client Id: unknown," + std::string(55, ' ') +
                     "Number Clients:    1"));
  bool created = false;
  for (const std::string& line : TraceLines())
    created |= line.rfind("Orvenal: KZGetGroupsForCDAndCreateNewClient - Client Id: ", 0) == 0 &&
               line.find("Age: 420, Sex: 0, Num Groups:   2") != std::string::npos;
  EXPECT_TRUE(created);
  EXPECT_GE(id, 0);
}

TEST_F(HeadlessBoxes, TheDietDiagnosticsTraceTheirBoxes) {
  if (!std::getenv("QUILLAR_TRACE")) GTEST_SKIP() << "runs as orvenal_trace_lines";
  // The session module gives the person's group; the modules load at their first use.
  const fs::path folder = AliasFolder(":GMO:");
  fs::remove_all(folder);
  fs::create_directories(folder);
  fs::create_symlink(fs::path(quillar_test::kBinDir) / "test-modules" / "engine_diet.n32", folder / "diet.n32");
  CKDPersonInfo person(0, 420, 170, 70, 0, 0, nullptr);
  CKDEsser* eater = nullptr;
  CKDDlg* holder = nullptr;
  // Before a holder is built the modifiers are not there, and the eater is left alone.
  auto* const kMarker = reinterpret_cast<CKDEsser*>(&person);
  eater = kMarker;
  EXPECT_EQ(0, ORVENAL(Lib(), KZTest_KZAOMShowDietsFor)(&person, nullptr, &eater, &holder, 0));
  EXPECT_TRUE(Traced("Modifier nicht initialisiert"));
  EXPECT_EQ(kMarker, eater);
  eater = nullptr;
  CString display;
  ASSERT_EQ(0, ORVENAL(Lib(), KZTest_KZAOMShowBaseFor)(&person, nullptr, &eater, &holder, &display));
  EXPECT_EQ(0, ORVENAL(Lib(), KZTest_KZAOMShowDietsFor)(&person, nullptr, &eater, &holder, 0));
  EXPECT_NE(nullptr, eater);
  EXPECT_TRUE(TracedLine("Bin Data:"));
  EXPECT_TRUE(TracedLine("nix"));
  // The dialog is cancelled unattended: the description, then "Nix Diet" for a null diet text.
  char* diet = nullptr;
  EXPECT_EQ(0, ORVENAL(Lib(), KZTest_KZAOMShowDietDlgFor)(nullptr, &person, &diet, &eater, 0, &display));
  EXPECT_EQ(nullptr, diet);
  EXPECT_STREQ("Sitzung", display);
  EXPECT_TRUE(Traced("Sitzung"));
  EXPECT_TRUE(TracedLine("Nix Diet"));
  EXPECT_NE(nullptr, eater);
  EXPECT_EQ(0, ORVENAL(Lib(), KZTest_KZAOMExitAndCleanup)(&eater, &holder));
}

// A host that ends with the library still loaded: its exit handlers end the database, the event loop and
// the texts before the loader stops the library, which then hands nothing back (where its stop at an
// unload ends its sessions and clients through a database bracket).
TEST_F(HeadlessBoxes, AHostEndingWithTheLibraryLoadedLeavesItsDatabaseAlone) {
  if (!std::getenv("QUILLAR_TRACE")) GTEST_SKIP() << "runs as orvenal_trace_lines";
  const auto stops = [] {
    std::size_t count = 0;
    for (const std::string& line : TraceLines()) count += line == "Orvenal: Exit Instance begin ----------" ? 1 : 0;
    return count;
  };
  const std::size_t before = stops();
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A call through the library's database bracket, then the host's end.
    const int clients = ORVENAL(Lib(), KZGetNumberClientsFP)();
    std::exit(clients == 0 ? 0 : 3);
  }
  int status = 0;
  ASSERT_EQ(child, ::waitpid(child, &status, 0));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(before, stops()) << "the host's end stopped the library through its database";
  EXPECT_EQ(0, library_->Unload());
  EXPECT_EQ(before + 1, stops()) << "an unload stops it";
}

}  // namespace
}  // namespace engine_host
