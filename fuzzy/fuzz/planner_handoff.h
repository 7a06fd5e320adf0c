#pragma once
// The client the planner's fuzz targets run for, a client of seven days whose protocol holds two foods of
// the demonstration table, and the hand-off files the system writes for it: the optimisation run's own
// files in ":OPT:" and the eater file of a profile as the profile's writer writes it.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "brunok/clients.h"
#include "brunok/consumption.h"
#include "brunok/engine.h"
#include "brunok/planner.h"
#include "brunok/search_tables.h"
#include "brunok/startup.h"
#include "common/fuzzy/esser.h"
#include "framework/cstring.h"
#include "fuzz_target.h"
#include "morvax/morvax.h"
#include "planner/planner.h"
#include "tamsil/tamsil.h"
#include "zentor/zentor.h"

namespace planner_handoff {

constexpr LONG kHeadlessSetting = 10181;

inline std::string OptFolder() {
  char buffer[261] = {};
  return KTGetAliasPath(":OPT:", buffer);
}

inline std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Made once a process; null when the data root cannot be set up.
inline CommonBlock* Client() {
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
    const char* const codes[] = {"C100100", "C100200"};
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

// The files the optimisation run hands the planner for the client, by name (one that is not written is
// absent). No planner is there to start, so the run ends after writing them.
inline const std::map<std::string, std::string>& HandOffFiles() {
  static const std::map<std::string, std::string> files = [] {
    std::map<std::string, std::string> written;
    CommonBlock* block = Client();
    if (!block) std::abort();
    CKDEsserHolder* holder = nullptr;
    KZAufrufOptModul(0, block, 0, 1, &holder, 0);
    KDFuzzyDietFileRemEsser(&holder);
    for (const char* name : {"MENPLAN.MPL", "MENU.MEN", "REZEPT.REZ", "SPEISEN.EXT"}) {
      std::ifstream in(OptFolder() + "/" + name, std::ios::binary);
      if (in) written[name] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return written;
  }();
  return files;
}

// The eater file of a profile of five nutrients, one of them a derived one by its formula, as the profile
// writes it for the planner.
inline std::string EaterFile() {
  CKDEsser esser;
  struct Limits {
    const char* code;
    double ref, low, upper, bad;
  };
  for (const Limits& l : {Limits{"ZE", 25000, 12500, 30000, 40000}, Limits{"MNA", 500, 300, 0, 0},
                          Limits{"VC", 60000, 30000, 80000, 100000}, Limits{"F182+F183", 6000, 3025, 8000, 10000},
                          Limits{"ZK", 250000, 125000, 300000, 400000}}) {
    esser.m_definitions.push_back(std::make_unique<CKDFuzzy>());
    CKDFuzzy& definition = *esser.m_definitions.back();
    definition.m_code = l.code;
    definition.m_ref = l.ref, definition.m_low = l.low, definition.m_upper = l.upper, definition.m_bad = l.bad;
  }
  esser.AddCoupling("ZE", "MNA");
  const std::string path = fuzz::ScratchFolder("eater") + "/ESSER.ESS";
  if (esser.WriteEsserFile(path.c_str(), FALSE) != 0) std::abort();
  return Contents(path);
}

// The stand-in run over the files (by name; one not given is absent) and the demonstration food table,
// an optimisation over the analysis. Whatever the files hold, the run's text is its ER line, or that line
// with the rest of a result, each line ended by CR LF: "accepted" for ER 0, else "refused".
inline const char* RunPlanner(const std::map<std::string, std::string>& files) {
  if (!Client()) std::abort();
  const std::string folder = fuzz::ScratchFolder("planner");
  for (const auto& [name, text] : files) fuzz::WriteFile(folder + "/" + name, text);
  planner::Options options;
  options.optimise = true;
  char food_table[261] = {};
  options.food_table = Zentor_Make_True_Filename(":BLSSTAMM:BLSDAT.DBF", food_table);
  const std::string text = planner::Plan(folder, options);
  if (text.size() < 17 || text.compare(0, 3, "ER ") != 0 || text.compare(text.size() - 2, 2, "\r\n") != 0) std::abort();
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
    if (text[at - 1] != '\r') std::abort();
  return text.compare(0, 17, "ER            0\r\n") == 0 ? fuzz::kAccepted : fuzz::kRefused;
}

}  // namespace planner_handoff
