// The planner program: tarvolin [switches] food-table, run in the folder of the hand-off files. Ends
// with 0 once ESSER.BO (and the plots its menu asks for) is in place, whatever the run's own error line
// says.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "planner/planner.h"

int main(int argc, char** argv) {
  const std::vector<std::string> words(argv + 1, argv + argc);
  planner::Options options;
  std::string message;
  if (!planner::ParseArguments(words, options, message)) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return 2;
  }
  const std::string folder = std::filesystem::current_path().string();
  if (!planner::WriteRunFiles(folder, planner::PlanRun(folder, options))) {
    std::fprintf(stderr, "ESSER.BO kann nicht geschrieben werden.\n");
    return 1;
  }
  return 0;
}
