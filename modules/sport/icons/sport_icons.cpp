// The icons the sports file names: compiled into the module under ids of its own, found by name here.

#include <strings.h>

#include "framework/module_state.h"
#include "gui/resources.h"
#include "modules/sport/sport_catalogue.h"

namespace {

struct NamedIcon {
  const char* name;
  UINT id;
};

constexpr NamedIcon kIcons[] = {
    {"BIKE", 201},     {"BILLIARD", 202}, {"FENCE", 203},    {"GYM", 204},     {"HANDBALL", 205},
    {"ICEHOCKE", 206}, {"RIDE", 207},     {"RUNNING", 208},  {"SKATING", 209}, {"SKIALPIN", 210},
    {"SKICC", 211},    {"SOCCER", 212},   {"SWIMMING", 213}, {"TENNIS", 214},  {"TTENNIS", 215},
};

IconHandle* LoadNamedIcon(const char* name) {
  for (const NamedIcon& icon : kIcons)
    if (strcasecmp(icon.name, name) == 0) {
      framework::ModuleStateScope own(framework::ThisModule());
      return gui::LoadIcon(icon.id);
    }
  return nullptr;
}

__attribute__((constructor)) void InstallIconLoader() { SetSportIconLoader(LoadNamedIcon); }

}  // namespace
