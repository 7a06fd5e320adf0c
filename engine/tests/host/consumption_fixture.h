#pragma once
// What the runs' tests give a client to eat, and a planner script in place of the planner stand-in.

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "brunok/consumption.h"
#include "engine_host.h"

namespace engine_host {

inline CFK Food(const char* code) {
  CFK key;
  key.SetParts('B', "LS", code, nullptr);
  return key;
}

// The templates and the food table's short list, which the runs' results name their foods by.
inline void InstallFoodTable() {
  const Db db;
  ASSERT_EQ(1, BrunokInstallTemplates());
  ASSERT_EQ(0, Brunok_Init_BLSKURZ(0));
}

// The session's consumption written anew: the foods with their amounts in order.
inline void Eat(const CFK& session, const std::vector<std::pair<CFK, double>>& foods) {
  const Db db;
  CPointerArray rows;
  std::vector<OrderedVerzehrDatenSatz> kept(foods.size());
  for (std::size_t i = 0; i < foods.size(); ++i) {
    kept[i].Row.Key = foods[i].first;
    kept[i].Row.Amount = foods[i].second;
    kept[i].Order = static_cast<LONG>(i + 1);
    rows.Add(&kept[i]);
  }
  ASSERT_EQ(1, BrunokWriteVerzehr(&session, &rows));
}

// The planner of ":OPT:" replaced by a shell script of the body.
inline void ReplacePlanner(const fs::path& opt, const std::string& body) {
  fs::remove(opt / "Tarvolin");
  std::ofstream(opt / "Tarvolin") << "#!/bin/sh\n" << body;
  fs::permissions(opt / "Tarvolin", fs::perms::owner_all);
}

}  // namespace engine_host
