// A calculation module for the branded diet line's switch:
//   group 30000 "Linie", whose profile holds VC and the product sets SI03 (zero value 0.7) and SI15 (0.2)
//   modifiers of the line: 500320 (replaced by 41014), 501994 (replaced by 502994), 500021 (a vitamin
//   product without replacement); their replacements 41014 and 502994; 30010 "Normal", outside the line.
// Display texts are the names; modifiers leave the profile as it is.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "common/arrays/byte_buffer.h"
#include "common/fuzzy/esser.h"
#include "common/fuzzy/module_records.h"
#include "common/fuzzy/person_info.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct Offer {
  LONG code;
  DWORD sort;
  LONG modifier;
  const char* name;
};

constexpr Offer kOffers[] = {{30000, 1, 0, "Linie"},      {30010, 1, 1, "Normal"},      {500320, 2, 1, "Linie 320"},
                             {41014, 3, 1, "Ersatz 320"}, {501994, 4, 1, "Linie 1994"}, {502994, 5, 1, "Ersatz 1994"},
                             {500021, 6, 1, "Vitamin"}};

GMOInfoRecord records[std::size(kOffers)];

const Offer& OfferOf(void* handle) { return kOffers[static_cast<const GMOInfoRecord*>(handle) - records]; }

std::unique_ptr<CKDFuzzy> Set(const char* code, double zero) {
  auto set = std::make_unique<CKDFuzzy>();
  set->m_code = code;
  set->m_ref = 100, set->m_low = 80, set->m_upper = 150, set->m_bad = 1000, set->m_fifth = zero;
  set->EnsurePresentation();
  return set;
}

}  // namespace

EXPORT GMOInfoRecord* GetInfoBlock(const char*) {
  for (size_t i = 0; i < std::size(kOffers); ++i) {
    GMOInfoRecord& record = records[i];
    record = GMOInfoRecord{};
    record.m_kind = 9;
    record.m_version = 1;
    record.m_code = kOffers[i].code;
    record.m_sort = kOffers[i].sort;
    record.m_handle = &records[i];
    record.m_modifier = kOffers[i].modifier;
    std::strcpy(record.m_name, kOffers[i].name);
    record.m_next = i + 1 < std::size(kOffers) ? &records[i + 1] : nullptr;
  }
  return records;
}

EXPORT LONG IsOKWith(void*, CKDPersonInfo*, GMOKey*) { return 1; }

EXPORT LONG ModifyKey(void*, CKDPersonInfo*, GMOKey*) { return 1; }

EXPORT char* GetDisplay(void* handle, CKDPersonInfo*, void*, LONG mode) {
  if (mode == 100 || mode == 101 || mode == 91) return nullptr;
  const std::string name = OfferOf(handle).name;
  char* copy = static_cast<char*>(std::malloc(name.size() + 1));
  std::memcpy(copy, name.c_str(), name.size() + 1);
  return copy;
}

EXPORT LONG DoDialog(void*, CKDPersonInfo*, CByteBuffer*, CKDEsser*, const char*, HWND) { return 0; }

EXPORT INT_PTR Esser(void* handle, CKDPersonInfo*, CByteBuffer*, CKDEsser*) {
  if (OfferOf(handle).modifier) return 0;
  auto built = std::make_unique<CKDEsser>();
  built->m_definitions.push_back(Set("VC", 0));
  built->m_definitions.push_back(Set("SI03", 0.7));
  built->m_definitions.push_back(Set("SI15", 0.2));
  return reinterpret_cast<INT_PTR>(built.release());
}

EXPORT LONG GetHelpID(void*) { return -1; }
