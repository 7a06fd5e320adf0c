// A calculation module for the profile tests: groups that build small profiles and modifiers that change,
// refuse or describe them.
//   group 20000 "Gruppe A": VC (REF 100 plus the age in years), ZE and KMD; in the variant REFUSE_19 it refuses a
//   person of 19 years (the engine file's seventh block)
//   group 20001 "Gruppe B": VC only, with no nutrient at all for a person of 99 months
//   modifier 20021 "Plus": VC's REF + 1       modifier 20030 "Kaputt": fails with status 18 on VC
//   modifier 20040 "Still": changes nothing and describes itself with null
//   modifier 80100 "PAL": changes nothing, describes itself as "PAL=1,60"
// Mode 98 lists age bands (the catering ones for a GV record), 91 gives them back.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <string>

#include "common/arrays/byte_buffer.h"
#include "common/arrays/growable_arrays.h"
#include "common/fuzzy/esser.h"
#include "common/fuzzy/module_records.h"
#include "common/fuzzy/person_info.h"
#include "common/fuzzy/reference_values.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct Offer {
  LONG code;
  DWORD sort;
  LONG modifier;
  const char* name;
};

constexpr Offer kOffers[] = {{20000, 1, 0, "Gruppe A"}, {20001, 2, 0, "Gruppe B"}, {20021, 1, 1, "Plus"},
                             {20030, 2, 1, "Kaputt"},   {20040, 3, 1, "Still"},    {80100, 4, 1, "PAL"}};

struct Band {
  const char* text;
  const char* name;
  LONG middle_age, sort, code, sex, pal;
};

// Out of order, with ties in every key, so that the sort and its order among equals show.
constexpr Band kBands[] = {{"51 - 64", "Frauen 51", 690, 2, 20000, 0, 140},
                           {"25 - 50", "Herren 25", 450, 1, 20000, 1, 150},
                           {"25 - 50", "Frauen 25", 450, 1, 20000, 0, 145},
                           {"25 - 50", "Gemischt", 450, 3, 20001, 0, 0},
                           {"19 - 24", "Herren 19", 258, 1, 20001, 1, 160}};
constexpr Band kCateringBands[] = {{"19 - 64", "Kantine", 500, 2, 20000, 2, 140},
                                   {"19 - 64", "Heim", 500, 1, 20001, 2, 140},
                                   {"25 - 64", "Kantine", 530, 3, 20001, 2, 150}};

GMOInfoRecord records[std::size(kOffers)];

const Offer& OfferOf(void* handle) { return kOffers[static_cast<const GMOInfoRecord*>(handle) - records]; }

std::unique_ptr<CKDFuzzy> Definition(const char* code, double ref, double low, double upper, double bad) {
  auto definition = std::make_unique<CKDFuzzy>();
  definition->m_code = code;
  definition->m_ref = ref, definition->m_low = low, definition->m_upper = upper, definition->m_bad = bad;
  definition->EnsurePresentation();
  return definition;
}

char* Copy(const std::string& text) {
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

void ListBands(CKDPersonInfo& block) {
  auto& list = *static_cast<CPointerArray*>(block.m_list);
  const bool catering = block.m_sex == kSexGV;
  for (const Band& band : catering ? std::span<const Band>(kCateringBands) : std::span<const Band>(kBands)) {
    auto* entry = static_cast<CKDAgeBand*>(std::calloc(1, sizeof(CKDAgeBand)));
    entry->m_text = Copy(band.text);
    entry->m_name = Copy(band.name);
    entry->m_middleAge = band.middle_age;
    entry->m_sort = band.sort;
    entry->m_code = band.code;
    entry->m_sex = band.sex;
    entry->m_boundAndPal = band.pal << 16;
    list.Add(entry);
  }
}

void ReleaseBands(CKDPersonInfo& block) {
  auto& list = *static_cast<CPointerArray*>(block.m_list);
  for (int i = 0; i < list.GetCount(); ++i) {
    auto* entry = static_cast<CKDAgeBand*>(list[i]);
    std::free(entry->m_text);
    std::free(entry->m_name);
    std::free(entry);
  }
  list.RemoveAll();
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

// "name:mode:data length"; modifier 20040 answers null; modes 100 and 101 answer null as well.
EXPORT char* GetDisplay(void* handle, CKDPersonInfo* subject, void* data, LONG mode) {
  const Offer& offer = OfferOf(handle);
  if ((mode == 98 || mode == 91) && subject && subject->m_list) {
    (mode == 98 ? ListBands : ReleaseBands)(*subject);
    return nullptr;
  }
  if (offer.code == 80100) return Copy("PAL=1,60");
  if (mode == 100 || mode == 101 || offer.code == 20040) return nullptr;
  const DWORD length = data ? static_cast<CByteBuffer*>(data)->GetSize() : 0;
  return Copy(std::string(offer.name) + ":" + std::to_string(mode) + ":" + std::to_string(length) + "\x01\xE4");
}

EXPORT LONG DoDialog(void*, CKDPersonInfo*, CByteBuffer*, CKDEsser*, const char*, HWND) { return 0; }

EXPORT INT_PTR Esser(void* handle, CKDPersonInfo* person, CByteBuffer*, CKDEsser* profile) {
  const Offer& offer = OfferOf(handle);
  if (!offer.modifier) {
#ifdef REFUSE_19
    if (offer.code == 20000 && person->m_age == 19 * 12) return 0;
#endif
    auto built = std::make_unique<CKDEsser>();
    if (offer.code == 20001 && person->m_age == 99) return reinterpret_cast<INT_PTR>(built.release());
    built->m_definitions.push_back(Definition("VC", 100 + person->m_age / 12, 80, 150, 1000));
    if (offer.code == 20000) {
      built->m_definitions.push_back(Definition("ZE", 2000, 1800, 2200, 3000));
      built->m_definitions.push_back(Definition("KMD", 30, 20, 40, 60));  // a derived nutrient: a formula line
    }
    return reinterpret_cast<INT_PTR>(built.release());
  }
  if (offer.code == 20021) profile->FindDefinition("VC")->m_ref += 1;
  if (offer.code == 20030) {
    profile->m_status = kEsserLineRefused;
    profile->m_lastCode = "VC";
    profile->m_lastLine = 7;
    return 1;
  }
  return 0;
}

EXPORT LONG GetHelpID(void*) { return 1; }
