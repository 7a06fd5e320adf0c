// Calculation modules for the loader's tests, one source built as several variants (TEST_VARIANT): what
// each offers is listed below.
#include <cstdlib>
#include <cstring>

#include "common/fuzzy/module_records.h"
#include "common/fuzzy/person_info.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct Offer {
  LONG kind;
  DWORD version;
  LONG code;
  DWORD sort;
  LONG modifier;
  const char* name;
};

#if TEST_VARIANT == 1  // groups sorted 5, 1, 3 and last, modifiers for the catering rule, the sport modifier
constexpr Offer kOffers[] = {{9, 1, 10, 5, 0, "Gruppe 5"},
                             {9, 1, 11, 1, 0, "Gruppe 1"},
                             {9, 1, 12, 3, 0, "Gruppe 3"},
                             {9, 1, 13, 0x7FFFFFFF, 0, "Gruppe last"},
                             {9, 1, 20040, 1, 1, "Modifikator 20040"},
                             {9, 1, 60001, 2, 1, "Modifikator 60001"},
                             {9, 1, 20021, 3, 1, "Modifikator 20021"},
                             {9, 1, 81000, 4, 1, "Sport"}};
constexpr LONG kHelp = 1;
#elif TEST_VARIANT == 2  // modifier 80000 in version 2
constexpr Offer kOffers[] = {{9, 2, 80000, 9, 1, "Version 2"}};
constexpr LONG kHelp = 2;
#elif TEST_VARIANT == 3  // modifier 80000 in version 3
constexpr Offer kOffers[] = {{9, 3, 80000, 9, 1, "Version 3"}};
constexpr LONG kHelp = 3;
#elif TEST_VARIANT == 4  // a chain whose third record is of kind 8
constexpr Offer kOffers[] = {{9, 1, 70001, 1, 1, "Erster"},
                             {9, 1, 70002, 2, 1, "Zweiter"},
                             {8, 1, 70003, 3, 1, "Dritter"},
                             {9, 1, 70004, 4, 1, "Vierter"}};
constexpr LONG kHelp = 4;
#elif TEST_VARIANT == 5  // no GetHelpID
constexpr Offer kOffers[] = {{9, 1, 30000, 1, 0, "Ohne Hilfe"}};
#elif TEST_VARIANT == 6  // a name that fills its 80 bytes without a terminator
constexpr Offer kOffers[] = {{9, 1, 40000, 1, 1, nullptr}};
constexpr LONG kHelp = 6;
#endif

GMOInfoRecord records[std::size(kOffers)];

}  // namespace

EXPORT GMOInfoRecord* GetInfoBlock(const char*) {
  for (size_t i = 0; i < std::size(kOffers); ++i) {
    GMOInfoRecord& record = records[i];
    record = GMOInfoRecord{};
    record.m_kind = kOffers[i].kind;
    record.m_version = kOffers[i].version;
    record.m_code = kOffers[i].code;
    record.m_sort = kOffers[i].sort;
    record.m_handle = &records[i];
    record.m_modifier = kOffers[i].modifier;
    if (kOffers[i].name)
      std::strcpy(record.m_name, kOffers[i].name);
    else
      std::memset(record.m_name, 'N', sizeof record.m_name);
    record.m_next = i + 1 < std::size(kOffers) ? &records[i + 1] : nullptr;
  }
  return records;
}

EXPORT LONG IsOKWith(void*, CKDPersonInfo*, GMOKey*) { return 1; }
// Each record adds its own bit to word 1 of the key; modifier 60001 then refuses the key.
EXPORT LONG ModifyKey(void* handle, CKDPersonInfo*, GMOKey* key) {
  const GMOInfoRecord* record = static_cast<const GMOInfoRecord*>(handle);
  if (key) key->m_words[1] |= 1u << (record - records);
  return record->m_code == 60001 ? 0 : 1;
}

// Names the record and the mode; the sport lists get the mode written into the caller's list.
EXPORT char* GetDisplay(void* handle, CKDPersonInfo* subject, void*, LONG mode) {
  if (subject && subject->m_info) *static_cast<LONG*>(subject->m_info) = mode;
  const GMOInfoRecord* record = static_cast<const GMOInfoRecord*>(handle);
  char* text = static_cast<char*>(std::malloc(100));
  std::strcpy(text, record->m_name);
  return text;
}

EXPORT LONG DoDialog(void*, CKDPersonInfo*, CByteBuffer*, CKDEsser*, const char*, HWND) { return 0; }
EXPORT INT_PTR Esser(void*, CKDPersonInfo*, CByteBuffer*, CKDEsser*) { return 0; }
#if TEST_VARIANT != 5
EXPORT LONG GetHelpID(void*) { return kHelp; }
#endif
