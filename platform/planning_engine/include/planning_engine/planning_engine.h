#pragma once
// The automation engine stand-in: the shared object planning_engine.so of the program folder serves the
// engine's ProgIDs through the automation layer. Hosts reach it only by dispatch id; this header names
// what a start needs to register it, and the recording switch of its tests.

#include "automation/dispatch.h"

namespace planning_engine {

inline constexpr const char* kServer = "planning_engine.so";

// The ProgIDs the stand-in serves, the engine first.
inline constexpr const char* kProgIds[] = {
    "Trevan.OZMPlanning.1", "Trevan.Nutrient.1", "Trevan.FuzzySet.1", "Trevan.FSCoupling.1",
    "Trevan.Food.1",        "Trevan.FoodNutrient.1", "Trevan.Class.1", "Trevan.Cluster.1",
    "Trevan.ClusterFood.1", "Trevan.FoodQuantity.1"};

// Registers every ProgID in the registry file as served by the stand-in; false when one key could not be
// written.
inline bool Register() {
  bool all = true;
  for (const char* prog_id : kProgIds) all = automation::RegisterServer(prog_id, kServer) && all;
  return all;
}

// The entry that switches the recording: every call then appends one line "object DISPID kind types" to
// the file at path; a null path ends the recording.
inline constexpr const char* kRecordEntry = "PlanningEngineRecord";
using RecordEntry = void (*)(const char* path);

}  // namespace planning_engine
