// The eater file ESSER.ESS the planner stand-in reads, as another program or a person may have left it:
// the stand-in's run over it and the optimisation run's own other hand-off files of the client.
#include <string>
#include <vector>

#include "fuzz_target.h"
#include "planner_handoff.h"
#include "win/interaction.h"

namespace fuzz {

const char* Run(const std::uint8_t* data, std::size_t size) {
  static win::HeadlessSink unattended;
  win::ScopedInteractionSink boxes(unattended);
  std::map<std::string, std::string> files = planner_handoff::HandOffFiles();
  files["ESSER.ESS"] = std::string(reinterpret_cast<const char*>(data), size);
  return planner_handoff::RunPlanner(files);
}

std::vector<Seed> WriterSeeds() {
  static win::HeadlessSink unattended;
  win::ScopedInteractionSink boxes(unattended);
  return {{"profile-of-five-nutrients", planner_handoff::EaterFile()}};
}

}  // namespace fuzz
