// The planner stand-in's input files that the optimisation run writes from the client's common block and
// protocol (MENPLAN.MPL, MENU.MEN, REZEPT.REZ and SPEISEN.EXT), as another program or a person may have
// left them: the input holds the four files in this order, each ended by a zero byte (a file the input
// does not reach is absent). The eater file is the one the profile's writer writes.
#include <string>
#include <vector>

#include "fuzz_target.h"
#include "planner_handoff.h"
#include "win/interaction.h"

namespace fuzz {

namespace {

const char* const kFiles[] = {"MENPLAN.MPL", "MENU.MEN", "REZEPT.REZ", "SPEISEN.EXT"};

}  // namespace

const char* Run(const std::uint8_t* data, std::size_t size) {
  static win::HeadlessSink unattended;
  win::ScopedInteractionSink boxes(unattended);
  static const std::string eater = planner_handoff::EaterFile();
  std::map<std::string, std::string> files{{"ESSER.ESS", eater}};
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t start = 0;
  for (const char* name : kFiles) {
    if (start > input.size()) break;
    const std::size_t zero = input.find('\0', start);
    files[name] =
        std::string(input.substr(start, zero == std::string_view::npos ? std::string_view::npos : zero - start));
    start = zero == std::string_view::npos ? input.size() + 1 : zero + 1;
  }
  return planner_handoff::RunPlanner(files);
}

std::vector<Seed> WriterSeeds() {
  static win::HeadlessSink unattended;
  win::ScopedInteractionSink boxes(unattended);
  const auto& written = planner_handoff::HandOffFiles();
  std::string input;
  for (const char* name : kFiles) {
    const auto found = written.find(name);
    input += (found == written.end() ? std::string() : found->second) + std::string(1, '\0');
  }
  return {{"hand-off-of-two-foods", input}};
}

}  // namespace fuzz
