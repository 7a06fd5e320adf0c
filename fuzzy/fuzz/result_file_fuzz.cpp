// The planner's result file, as an outside program (or a person) may have left it: read for a client of
// two foods into the result tables and the result model. Whatever the file holds, the reading ends with
// one of its codes and the number of lines it read.
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "brunok/clients.h"
#include "brunok/consumption.h"
#include "brunok/engine.h"
#include "brunok/planner.h"
#include "brunok/search_tables.h"
#include "brunok/startup.h"
#include "framework/cstring.h"
#include "fuzz_target.h"
#include "morvax/morvax.h"
#include "planner/planner.h"
#include "planner_handoff.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "zentor/zentor.h"

namespace {

using planner_handoff::Client;
using planner_handoff::OptFolder;

bool KnownCode(LONG code) {
  static const std::set<LONG> kCodes = {0,     11300, 11302, 11303, 11304,    11305,    11306, 11307,
                                        11310, 11009, 12000, 20,    84000020, 84000040, 19000, 19001};
  return (code <= -1 && code >= -255) || kCodes.count(code) != 0;
}

}  // namespace

namespace fuzz {

const char* Run(const std::uint8_t* data, std::size_t size) {
  static win::HeadlessSink unattended;
  win::ScopedInteractionSink boxes(unattended);
  CommonBlock* block = Client();
  if (!block) std::abort();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  WriteFile(OptFolder() + "/ESSER.BO", bytes);
  KDDAOClose();
  KDDAOInit(20004, block, nullptr);
  char line_number[9] = "        ";
  const LONG code = KZBO_Lesen(1, block, line_number, nullptr, 0, 0);
  if (!KnownCode(code)) std::abort();
  const std::size_t digits = std::strspn(line_number, "0123456789");
  if (digits == 0 || digits != std::strlen(line_number)) std::abort();
  if (code == 0 && std::atol(line_number) == 0) std::abort();
  KDDAOClose();
  return code == 0 ? kAccepted : kRefused;
}

std::vector<Seed> WriterSeeds() {
  static win::HeadlessSink unattended;
  win::ScopedInteractionSink boxes(unattended);
  CommonBlock* block = Client();
  if (!block) std::abort();
  // The hand-off files of the client, and an eater file as the profile's writer writes one.
  for (const auto& [name, text] : planner_handoff::HandOffFiles()) WriteFile(OptFolder() + "/" + name, text);
  WriteFile(OptFolder() + "/ESSER.ESS", planner_handoff::EaterFile());
  std::vector<Seed> seeds;
  for (const bool optimise : {false, true}) {
    planner::Options options;
    options.optimise = optimise;
    char food_table[261] = {};
    options.food_table = Zentor_Make_True_Filename(":BLSSTAMM:BLSDAT.DBF", food_table);
    seeds.push_back({optimise ? "stand-in-optimisation" : "stand-in-analysis", planner::Plan(OptFolder(), options)});
  }
  return seeds;
}

}  // namespace fuzz
