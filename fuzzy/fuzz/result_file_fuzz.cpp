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
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "zentor/zentor.h"

namespace {

constexpr LONG kHeadlessSetting = 10181;

// The eater profile the stand-in's seeds are worked out against.
constexpr const char* kProfile =
    "RE HISTORY G1\r\nES . 0\r\nMA A\r\nDI 1 LIMIT 25 1 0 0\r\n"
    "IS ZE . 1 NORM 25000.00 12500.00 30000.00 40000.00\r\nIS MNA . 1 LIMIT 500.00 300.00 0.00 0.00\r\n"
    "IS F182+F183 . 1 NORM 6000.00 3025.00 8000.00 10000.00\r\nIS ZK . 0 NORM 250000.00 125000.00 300000.00 "
    "400000.00\r\nSH ZE 15000 17750 20000\r\n";

std::string OptFolder() {
  char buffer[261] = {};
  return KTGetAliasPath(":OPT:", buffer);
}

// A client of seven days whose protocol holds two foods of the demonstration table.
CommonBlock* Client() {
  static CommonBlock* const block = []() -> CommonBlock* {
    KTSetIniInteger(kHeadlessSetting, 1);
    if (KLBDEInit(1, 1) != 1 || BrunokCreateMissingTables() != 1 || BrunokInstallTemplates() != 1 ||
        Brunok_Init_BLSKURZ(0) != 0)
      return nullptr;
    CFK key;
    key.SetParts('C', "A0", nullptr, nullptr);
    if (BrunokNewClient(&key, 1) != 1) return nullptr;
    ClientDataRecord record;
    record.Surname = "Muster";
    record.SurnameChanged = 1;
    record.PlanningDays = 7;
    record.PlanningDaysChanged = 1;
    if (BrunokClientPutData(&key, &record, 3) != 1) return nullptr;
    std::vector<OrderedVerzehrDatenSatz> rows(2);
    CPointerArray list;
    const char* const codes[] = {"C100001", "C100002"};
    for (std::size_t i = 0; i < rows.size(); ++i) {
      rows[i].Row.Key.SetParts('B', "LS", codes[i], nullptr);
      rows[i].Row.Amount = 100.0 / double(i + 1);
      rows[i].Order = static_cast<LONG>(i + 1);
      list.Add(&rows[i]);
    }
    if (BrunokWriteVerzehr(&key, &list) != 1) return nullptr;
    CommonBlock* made = BrunokGetCommonBlock(&key);
    if (!made || BrunokDoesClientExist(0, made) != 1) return nullptr;
    return made;
  }();
  return block;
}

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
  // The hand-off files of the client; no planner is there to start, so the run ends after writing them.
  CKDEsserHolder* holder = nullptr;
  KZAufrufOptModul(0, block, 0, 1, &holder, 0);
  WriteFile(OptFolder() + "/ESSER.ESS", kProfile);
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
