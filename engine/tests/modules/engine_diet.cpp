// A calculation module for the engine sessions' tests: one group 30000 "Sitzung", whose profile holds
//   VC  NORM 100 80 150 1000, a fifth value 0.25 (unit "µg")
//   FN3 NORM 10 5 20 30 (derived: its components go along)
//   FS  LIMIT 30 20 5 40 (a code the engine takes mirrored)
//   ZE  LIMIT 30 20 5 40, switched off (taken unmirrored)
//   ZA  NORM 0 0 10 20 (no lower half: sent as a limit, mirrored)
//   PBF NORM 10 5 20 30, switched off (unit "%": no nutrient, but a fuzzy set)
// and the couplings FS-ZE and FN3-F182.
#include <cstring>
#include <memory>

#include "common/fuzzy/esser.h"
#include "common/fuzzy/module_records.h"
#include "common/fuzzy/person_info.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

GMOInfoRecord record;

struct Definition {
  const char* code;
  WORD kind;
  char on;
  double ref, low, upper, bad;
};

constexpr Definition kDefinitions[] = {
    {"VC", kLimitNorm, '1', 100, 80, 150, 1000}, {"FN3", kLimitNorm, '1', 10, 5, 20, 30},
    {"FS", kLimitLimit, '1', 30, 20, 5, 40},     {"ZE", kLimitLimit, '0', 30, 20, 5, 40},
    {"ZA", kLimitNorm, '1', 0, 0, 10, 20},       {"PBF", kLimitNorm, '0', 10, 5, 20, 30}};

}  // namespace

EXPORT GMOInfoRecord* GetInfoBlock(const char*) {
  record = GMOInfoRecord{};
  record.m_kind = 9;
  record.m_version = 1;
  record.m_code = 30000;
  record.m_sort = 1;
  record.m_handle = &record;
  std::strcpy(record.m_name, "Sitzung");
  return &record;
}

EXPORT LONG IsOKWith(void*, CKDPersonInfo*, GMOKey*) { return 1; }
EXPORT LONG ModifyKey(void*, CKDPersonInfo*, GMOKey*) { return 1; }
EXPORT char* GetDisplay(void*, CKDPersonInfo*, void*, LONG mode) {
  if (mode == 100 || mode == 101 || mode == 91) return nullptr;
  return strdup("Sitzung");
}
EXPORT LONG DoDialog(void*, CKDPersonInfo*, CByteBuffer*, CKDEsser*, const char*, HWND) { return 0; }

EXPORT INT_PTR Esser(void*, CKDPersonInfo*, CByteBuffer*, CKDEsser*) {
  auto built = std::make_unique<CKDEsser>();
  for (const Definition& d : kDefinitions) {
    auto definition = std::make_unique<CKDFuzzy>();
    definition->m_code = d.code;
    definition->m_kind = d.kind;
    definition->m_switch = d.on;
    definition->m_ref = d.ref, definition->m_low = d.low, definition->m_upper = d.upper, definition->m_bad = d.bad;
    if (std::strcmp(d.code, "VC") == 0) definition->m_count = 5, definition->m_fifth = 0.25;
    definition->EnsurePresentation();
    built->m_definitions.push_back(std::move(definition));
  }
  built->AddCoupling("FS", "ZE");
  built->AddCoupling("FN3", "F182");
  return reinterpret_cast<INT_PTR>(built.release());
}

EXPORT LONG GetHelpID(void*) { return -1; }
