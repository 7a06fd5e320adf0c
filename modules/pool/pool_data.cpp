/*
 * Converts the modifiers' stored blocks to values and back. Readers check the size or the counts
 * before they hand out a value, and report an unusable block through their result. The
 * energy-change functions belong together: the start value shown is compared again on storing, so
 * that an untouched value leaves its block alone.
 */
#include "modules/pool/pool_data.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/fuzzy/fuzzy.h"
#include "common/fuzzy/presentation.h"
#include "modules/common/stored_fields.h"

namespace {

using stored::PutWord;
using stored::ReadWord;

constexpr DWORD kMarkers[] = {1, 2, 4, 8};

}  // namespace

SwitchList ReadSwitchList(const CByteBuffer* data, const char* tag, std::vector<ListBlockEntry>& entries) {
  entries.clear();
  if (!data) return SwitchList::kNone;
  DWORD claimed = 0;
  switch (ReadListBlock(*data, tag, entries, &claimed)) {
    case ListBlockRead::kDefaults:
      return SwitchList::kNone;
    case ListBlockRead::kRefused:
      return SwitchList::kRefused;
    case ListBlockRead::kEntries:
      break;
  }
  // A block that claims five entries but yields three is cut short; the three are dropped too, so
  // callers never see part of a list.
  if (claimed == entries.size()) return SwitchList::kEntries;
  entries.clear();
  return SwitchList::kCutShort;
}

std::optional<WorkLeisureData> ReadWorkLeisure(const CByteBuffer* data) {
  if (!data || data->GetSize() != WorkLeisureData::kSize) return std::nullopt;
  const BYTE* bytes = data->GetData();
  return WorkLeisureData{stored::ReadDouble(bytes), stored::ReadWord16(bytes + 8)};
}

void WriteWorkLeisure(const WorkLeisureData& values, CByteBuffer& data) {
  data.SetSize(WorkLeisureData::kSize);
  stored::PutDouble(data.GetData(), values.pal);
  stored::PutWord16(data.GetData() + 8, values.sport);
}

std::optional<std::vector<DWORD>> PresentationEntries(const CByteBuffer& data) {
  std::vector<DWORD> ids;
  CBlockReader reader{data.GetData(), data.GetSize(), 0};
  while (reader.Left() > 0) {
    DWORD id = 0;
    CKDFuzzy scratch;
    // The presentations are parsed into a throwaway object only to move the reader to the next id;
    // one failure discards the ids gathered so far.
    if (!reader.ReadWord(id) || !scratch.LoadPresentations(reader)) return std::nullopt;
    ids.push_back(id);
  }
  return ids;
}

std::array<DWORD, 4> ReadAllergyWords(const CByteBuffer* data) {
  std::array<DWORD, 4> words{};
  if (data && data->GetSize() > 0) {
    BYTE bytes[16] = {};
    // A block of 6 bytes fills word 0 and the lower half of word 1; the rest stays zero until the
    // markers are set.
    std::memcpy(bytes, data->GetData(), std::min<DWORD>(data->GetSize(), sizeof bytes));
    for (int k = 0; k < 4; ++k) words[k] = ReadWord(bytes + 4 * k);
  }
  for (int k = 0; k < 4; ++k) words[k] |= kMarkers[k];
  return words;
}

void WriteAllergyWords(const std::array<DWORD, 4>& words, CByteBuffer& data) {
  data.SetSize(16);
  for (int k = 0; k < 4; ++k) PutWord(data.GetData() + 4 * k, words[k] | kMarkers[k]);
}

std::optional<double> ReadEnergyChange(const CByteBuffer* data) {
  if (!data) return std::nullopt;
  const BYTE* bytes = data->GetData();
  if (data->GetSize() == 2) return static_cast<double>(stored::ReadWord16(bytes));
  // Four bytes holding 8400000 give 8400.
  if (data->GetSize() == 4) return ReadWord(bytes) * 0.001;
  return std::nullopt;
}

void WriteEnergyChange(double value, CByteBuffer& data) {
  data.SetSize(4);
  PutWord(data.GetData(), static_cast<DWORD>(std::floor(value * 1000 + 0.5)));
}

int ComparePresentationOrder(void* first, void* second) {
  const DWORD a = static_cast<const CKDPresentation*>(first)->m_sortKey;
  const DWORD b = static_cast<const CKDPresentation*>(second)->m_sortKey;
  // Compared rather than subtracted, since the difference of two unsigned keys would wrap.
  return a > b ? 1 : a < b ? -1 : 0;
}

EnergyChangeStart EnergyChangeStartOf(const CByteBuffer* data, double reference, bool calories) {
  const std::optional<double> stored = ReadEnergyChange(data);
  double value = stored ? *stored : reference;
  if (calories) value = KJToKcal(value);
  return {static_cast<LONG>(std::floor(value + 0.5)), stored ? 1 : 0};
}

LONG EnergyChangeLimit(bool calories) {
  // Starts from the truncated quotient, 1025835 in kcal, and steps down while the value as
  // WriteEnergyChange would round it exceeds a DWORD.
  LONG limit = static_cast<LONG>(calories ? 4294967.295 / 4.1868 : 4294967.295);
  while (std::floor((calories ? KcalToKJ(limit) : limit) * 1000 + 0.5) > 4294967295.0) --limit;
  return limit;
}

void StoreEnergyChange(int choice, LONG value, const EnergyChangeStart& start, bool calories, CByteBuffer& data) {
  if (choice == 0) {
    data.SetSize(0);
    return;
  }
  // A stored 8400 kJ shows as 2006 kcal; writing that back would store 8398.721. The block must
  // still be readable to be kept.
  if (start.choice == 1 && value == start.value && ReadEnergyChange(&data)) return;
  WriteEnergyChange(calories ? KcalToKJ(value) : value, data);
}
