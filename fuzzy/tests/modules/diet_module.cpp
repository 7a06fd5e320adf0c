// A calculation module for the diet composition's tests:
//   group 20000 "Gruppe A" (with a dialog that appends the byte 'A' to its data)
//   group 20001 "Gruppe B", not offered to a man (sex kind 1)
//   modifier 20021 "Plus" with a dialog that appends 'P' to its data
//   modifier 20025 "-Diäten", a heading line
//   modifier 20040 "Still": sets bit 0 of the key's word 0
//   modifier 20050 "Streng": refuses a key with bit 0 of word 0 (a "Still" above it), and is then not offered
//   modifier 20060 "Profil", whose dialog needs the profile: its data become the ids of the modifiers
//   applied to that profile, as text ("20021,20040")
//   modifier 20070 "Kaputt": its profile step fails
//   modifier 90001 "Anzeige", the display modifier: its dialog keeps a copy of the text it was handed as
//   its data and answers 99
// Every display text is "name:mode:data length"; every profile holds VC only.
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
  LONG has_dialog;
  LONG needs_profile;
  const char* name;
};

constexpr Offer kOffers[] = {
    {20000, 1, 0, 1, 0, "Gruppe A"},   {20001, 2, 0, 0, 0, "Gruppe B"}, {20021, 1, 1, 1, 0, "Plus"},
    {20025, 2, 1, 0, 0, "-Di\xE4ten"}, {20040, 3, 1, 0, 0, "Still"},    {20050, 4, 1, 0, 0, "Streng"},
    {20060, 5, 1, 1, 1, "Profil"},     {20070, 6, 1, 0, 0, "Kaputt"},   {90001, 7, 1, 1, 0, "Anzeige"}};

GMOInfoRecord records[std::size(kOffers)];

const Offer& OfferOf(void* handle) { return kOffers[static_cast<const GMOInfoRecord*>(handle) - records]; }

char* Copy(const std::string& text) {
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

void SetData(CByteBuffer& data, const std::string& bytes) {
  data.SetSize(0);
  data.SetSize(static_cast<DWORD>(bytes.size()));
  if (!bytes.empty()) std::memcpy(data.GetData(), bytes.data(), bytes.size());
}

std::string DataOf(const CByteBuffer& data) {
  return std::string(reinterpret_cast<const char*>(data.GetData()), data.GetSize());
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
    record.m_hasDialog = kOffers[i].has_dialog;
    record.m_needsProfile = kOffers[i].needs_profile;
    std::strcpy(record.m_name, kOffers[i].name);
    record.m_next = i + 1 < std::size(kOffers) ? &records[i + 1] : nullptr;
  }
  return records;
}

EXPORT LONG IsOKWith(void* handle, CKDPersonInfo* person, GMOKey* key) {
  const Offer& offer = OfferOf(handle);
  if (offer.code == 20001) return person->m_sex != kSexMale;
  if (offer.code == 20050 && key) return (key->m_words[0] & 1u) == 0;
  return 1;
}

EXPORT LONG ModifyKey(void* handle, CKDPersonInfo*, GMOKey* key) {
  const Offer& offer = OfferOf(handle);
  if (offer.code == 20040) key->m_words[0] |= 1u;
  if (offer.code == 20050) return (key->m_words[0] & 1u) == 0;
  return 1;
}

EXPORT char* GetDisplay(void* handle, CKDPersonInfo*, void* data, LONG mode) {
  if (mode == 100 || mode == 101 || mode == 91) return nullptr;
  const Offer& offer = OfferOf(handle);
  const DWORD length = data ? static_cast<CByteBuffer*>(data)->GetSize() : 0;
  return Copy(std::string(offer.name) + ":" + std::to_string(mode) + ":" + std::to_string(length));
}

EXPORT LONG DoDialog(void* handle, CKDPersonInfo*, CByteBuffer* data, CKDEsser* profile, const char* text, HWND) {
  const Offer& offer = OfferOf(handle);
  switch (offer.code) {
    case 20000:
      SetData(*data, DataOf(*data) + "A");
      return 1;
    case 20021:
      SetData(*data, DataOf(*data) + "P");
      return 1;
    case 20060: {
      if (!profile) return 3;
      std::string applied;
      for (const DWORD id : profile->m_modifiers) applied += (applied.empty() ? "" : ",") + std::to_string(id);
      SetData(*data, applied);
      return 1;
    }
    case 90001:
      SetData(*data, text ? text : "");
      return 99;
    default:
      return 0;
  }
}

EXPORT INT_PTR Esser(void* handle, CKDPersonInfo*, CByteBuffer*, CKDEsser* profile) {
  const Offer& offer = OfferOf(handle);
  if (!offer.modifier) {
    auto built = std::make_unique<CKDEsser>();
    auto definition = std::make_unique<CKDFuzzy>();
    definition->m_code = "VC";
    definition->m_ref = 100, definition->m_low = 80, definition->m_upper = 150, definition->m_bad = 1000;
    definition->EnsurePresentation();
    built->m_definitions.push_back(std::move(definition));
    return reinterpret_cast<INT_PTR>(built.release());
  }
  if (offer.code == 20070) {
    profile->m_status = kEsserLineRefused;
    profile->m_lastCode = "VC";
    return 1;
  }
  return 0;
}

EXPORT LONG GetHelpID(void* handle) { return OfferOf(handle).code == 20021 ? 77 : -1; }
