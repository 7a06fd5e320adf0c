#pragma once
// The energy-contribution codes with the setting that gives their kilojoules per gram and the stored
// code they are computed from (carbohydrates without sugar alcohols for GBK).

#include "framework/types.h"

struct EnergySetting {
  const char* code;
  LONG setting;
  const char* base;
};

// The row of an energy-contribution code (GBF, GBK, GBE, GBA, GBO, GBKA, GBZB); null for any other.
const EnergySetting* FindEnergySetting(const char* code);
// The setting in kJ per gram; 0 for another code or a setting that cannot be read.
double EnergySettingOf(const char* code);
