/*
 * Produces one-line texts for the objects of a container and fills lists with age bands.
 * GetDisplay chooses the path by mode: the list modes work on the pointer array that the subject
 * carries and answer null, a few modes answer null at once, and the rest go through Describe.
 * Describe matches a section to the person and joins names with the indicator summary or the
 * nutrients found in the stored data. Texts and band entries come from the C heap, so they must be
 * released with free; a filled list is emptied through kReleaseList.
 */
#include "modules/basis/basis_display.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "common/arrays/growable_arrays.h"
#include "common/fuzzy/reference_values.h"
#include "framework/ansi_literal.h"
#include "modules/basis/indicator_state.h"
#include "modules/common/list_block.h"
#include "tamsil/tamsil.h"

namespace {

constexpr LONG kReserveName = 100, kEndName = 101;
constexpr LONG kListCatering = 99, kListGroup = 98, kReleaseList = 91;
constexpr DWORD kTobrinMinimum = 14;
constexpr int kMaxIndicatorText = 1023;

// Copies the terminator along with the text and yields null when malloc fails.
char* HeapCopy(const CString& text) {
  char* copy = static_cast<char*>(std::malloc(static_cast<size_t>(text.GetLength()) + 1));
  if (copy) std::memcpy(copy, text.c_str(), static_cast<size_t>(text.GetLength()) + 1);
  return copy;
}

CPointerArray* ListOf(const CKDPersonInfo* subject) {
  return subject ? static_cast<CPointerArray*>(subject->m_list) : nullptr;
}

// The order in which the original handle map enumerated its objects: 17 buckets by handle / 16, each from
// its most recently entered handle back.
std::vector<const CDietObject*> InMapOrder(const std::map<WORD, std::unique_ptr<CDietObject>>& objects) {
  std::vector<std::pair<WORD, const CDietObject*>> ordered;
  for (const auto& [handle, object] : objects) ordered.emplace_back(handle, object.get());
  // Handle 272 falls into bucket 272 / 16 % 17 = 0 and so comes before handle 16 in bucket 1;
  // within bucket 1, handle 20 comes before 16.
  std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
    const int bucket_a = (a.first / 16) % 17, bucket_b = (b.first / 16) % 17;
    return bucket_a != bucket_b ? bucket_a < bucket_b : a.first > b.first;
  });
  std::vector<const CDietObject*> result;
  for (const auto& entry : ordered) result.push_back(entry.second);
  return result;
}

// Ages are held in months, and the integer division drops a started year: 48 to 83 gives 4 and 6.
// An upper limit of 999 years or more counts as open.
CString BandText(const SubObject& section) {
  CString text;
  const int from = section.m_ageFrom / 12, to = section.m_ageTo / 12;
  if (to >= 999) {
    // The format's "%ü" prints as "ü": a band from 65 years on reads "über 64 Jahre".
    CString format(T(2000032));
    format.Replace("%\xFC", "\xFC");
    // Rounds where the closed range truncates: 780 months give 65 - 1 = 64, while 786 give 65.5,
    // rounded to 66, and so 65.
    text.Format(format.c_str(), static_cast<int>(std::lround(section.m_ageFrom / 12.0)) - 1);
  } else {
    text.Format(T(2000031), from, to);
  }
  return text;
}

void FreeBand(CKDAgeBand* band) {
  std::free(band->m_text);
  std::free(band->m_name);
  std::free(band);
}

}  // namespace

// Walks the objects that are not modifiers and considers each of their sections. group_code is
// compared only for kBandsOfGroup; the other kinds take the sections whose sex is kSexGV. The
// walking order matters, because of two repeated bands the earlier one stays.
void CBasisDisplay::ListAgeBands(CPointerArray* list, LONG group_code, int kind) const {
  if (!list) return;
  bool any_male = false;
  for (const CDietObject* object : InMapOrder(container_.Objects())) {
    if (object->m_modifier) continue;
    for (const auto& section : object->m_subObjects) {
      const bool catering = section->m_sex == kSexGV;
      const bool taken = kind == kBandsOfGroup ? !catering && object->m_id == group_code : catering;
      if (!taken) continue;
      // Tested on the section's own sex, before a unisex band is entered as male below, so a group
      // with only unisex bands is still doubled at the end.
      if (section->m_sex == kSexMale) any_male = true;
      auto* band = static_cast<CKDAgeBand*>(std::calloc(1, sizeof(CKDAgeBand)));
      CString name = !section->m_name.IsEmpty() ? section->m_name : object->m_displayName;
      band->m_sex = section->m_sex;
      if (section->m_sex == kSexUnisex) {
        band->m_sex = kSexMale;
        band->m_unisex = 1;
        const int comma = name.ReverseFind(',');
        if (comma >= 0) name = name.Left(comma);
      }
      band->m_text = HeapCopy(BandText(*section));
      band->m_name = HeapCopy(name);
      band->m_middleAge = (section->m_ageFrom + section->m_ageTo) / 2;
      band->m_sort = object->m_sort;
      band->m_code = object->m_id;
      // The lower limit goes into the low word and the upper into the high word: 48 and 83 months
      // pack to 83 * 65536 + 48 = 5439536. The WORD casts keep sign bits out of the other half.
      band->m_ages = static_cast<LONG>((static_cast<DWORD>(static_cast<WORD>(section->m_ageTo)) << 16) |
                                       static_cast<WORD>(section->m_ageFrom));
      band->m_boundAndPal =
          static_cast<LONG>((static_cast<DWORD>(section->m_pal) << 16) | static_cast<WORD>(section->m_minLevel));
      // The comparison covers the whole list, including entries it held before the call. For
      // kBandsCatering, 48 to 83 has the middle 131 / 2 = 65, so a later 40 to 91 is dropped for
      // its equal middle and 48 to 95 for its equal lower limit. kBandsOfGroup compares nothing
      // and keeps repeats.
      bool repeated = false;
      for (int i = 0; i < list->GetCount() && !repeated; ++i) {
        const auto* other = static_cast<const CKDAgeBand*>((*list)[i]);
        if (kind == kBandsCatering)
          repeated = other->m_middleAge == band->m_middleAge ||
                     static_cast<WORD>(other->m_ages) == static_cast<WORD>(band->m_ages);
        else if (kind == kBandsCateringOfGroup)
          repeated = CString(other->m_name).CompareNoCase(band->m_name) == 0;
      }
      if (repeated)
        FreeBand(band);
      else
        list->Add(band);
    }
  }
  if ((kind == kBandsCateringOfGroup || kind == kBandsOfGroup) && !any_male) {
    // Without a band of men each band stands for both sexes: every entry goes twice.
    const int count = list->GetCount();
    // The new order is built aside, each entry followed directly by its copy: A, B becomes A, A,
    // B, B.
    std::vector<void*> doubled;
    for (int i = 0; i < count; ++i) {
      const auto* band = static_cast<const CKDAgeBand*>((*list)[i]);
      auto* copy = static_cast<CKDAgeBand*>(std::malloc(sizeof(CKDAgeBand)));
      *copy = *band;
      // The struct assignment shares the text pointers, so both texts are duplicated; otherwise
      // kReleaseList would free the same strings twice.
      copy->m_text = HeapCopy(band->m_text);
      copy->m_name = HeapCopy(band->m_name);
      doubled.push_back((*list)[i]);
      doubled.push_back(copy);
    }
    list->RemoveAll();
    for (void* entry : doubled) list->Add(entry);
  }
}

// Objects with indicators and named sections get nothing appended. Only entries with command 1 are
// listed; data that are too short, a block that yields no entries and a block without such an
// entry all count as listing none.
void CBasisDisplay::TobrinSummary(const CDietObject* object, const SubObject* section, const CByteBuffer* data,
                                  LONG mode, CString& text) {
  if (!object || !section || object->m_indicators || !section->m_name.IsEmpty()) return;
  bool listed = false;
  if (data && data->GetSize() >= kTobrinMinimum) {
    std::vector<ListBlockEntry> entries;
    if (ReadListBlock(*data, "Tobrin.AnalyseGMO", entries) == ListBlockRead::kEntries) {
      for (const ListBlockEntry& entry : entries) {
        if (entry.command != 1) continue;
        text += listed ? "," : "plus:";
        text += KNutShortNameLong(KNutMakeId(entry.code));
        listed = true;
      }
    }
  }
  if (!listed && mode == 0) text += "unverändert"_ansi;
}

// Stored records take precedence: the set is consulted only when the data hold no whole record.
// Records that are all off therefore give the text for none, not the set's own selection.
char* CBasisDisplay::GetIndikatorParams(const CByteBuffer* data, CIndikatorSet* set, const CKDPersonInfo* person) {
  CString text;
  const DWORD records = data ? data->GetSize() / kIndicatorRecordSize : 0;
  if (records > 0) {
    for (DWORD i = 0; i < records; ++i) {
      const BYTE* record = data->GetData() + i * kIndicatorRecordSize;
      if (!(record[4] & 1)) continue;
      // The code may fill all four bytes without a terminator, hence the bounded length. Its first
      // character is left out below, so "ABCD" is shown as "BCD".
      const CString code(reinterpret_cast<const char*>(record),
                         static_cast<int>(strnlen(reinterpret_cast<const char*>(record), 4)));
      if (!text.IsEmpty()) text += ", ";
      text += code.Mid(1);
    }
  } else if (set) {
    for (const auto& group : set->m_groups) {
      for (const auto& indicator : group->m_indicators) {
        bool listed = indicator->m_valueKind == 1;
        // A height or weight of -1 or 0 counts as not given and is ruled out before the index is
        // computed.
        if (indicator->m_valueKind == 2 && person && person->m_height != -1 && person->m_height != 0 &&
            person->m_weight != -1 && person->m_weight != 0)
          listed = BodyMassIndex(*person) != -1;
        if (!listed) continue;
        if (!text.IsEmpty()) text += ", ";
        text += indicator->m_code.Mid(1);
        // Changes the caller's set: listing an indicator from it also switches it on.
        indicator->m_on = 1;
      }
    }
  }
  text += ".";
  if (text.Left(1) == ".") text = T(2000012);
  if (text.GetLength() > kMaxIndicatorText) {
    ReportBasisMessage("BASIS::GetIndikatorParams - run out of memory");
    return nullptr;
  }
  return HeapCopy(text);
}

// Mode 0 describes the choice without the object's display name. The other modes put a name first
// and turn a failed match into a message text.
std::optional<CString> CBasisDisplay::Describe(void* handle, CKDPersonInfo* person, CByteBuffer* data,
                                               LONG mode) const {
  const SubObject* section = container_.MatchSection(handle, person);
  CDietObject* object = container_.FindObject(handle);
  const CString extra = KTGetModifierExtraDisplay(container_.CodeOfHandle(handle));
  CString text;
  if (mode == 0) {
    if (!section || !object) return std::nullopt;
    if (object->m_indicators) {
      CIndikatorState state;
      state.Init(object->m_indicators.get(), person, data, nullptr);
      char* summary = GetIndikatorParams(data, object->m_indicators.get(), person);
      text = summary ? summary : "";
      std::free(summary);
    } else if (!section->m_name.IsEmpty()) {
      text = extra + section->m_name + " ";
    } else {
      TobrinSummary(object, section, data, 0, text);
    }
    return text;
  }
  if (!section) {
    if (!object) return T(2000015);
    return object->m_modifier ? T(2000014) : T(2000009);
  }
  if (!object) return T(2000015);
  if (mode == 4 && !object->m_modifier) text = object->m_displayName + "\r\n";
  if (object->m_indicators) {
    text += object->m_displayName;
    // With neither set nor person only the stored records count, and no indicator is switched on
    // as a side effect.
    if (char* summary = GetIndikatorParams(data, nullptr, nullptr)) {
      text += CString(" ") + summary;
      std::free(summary);
    }
  } else {
    text += extra + (section->m_name.IsEmpty() ? object->m_displayName : section->m_name) + " ";
    TobrinSummary(object, section, data, mode, text);
  }
  return text;
}

char* CBasisDisplay::GetDisplay(void* handle, CKDPersonInfo* subject, void* data, LONG mode) {
  switch (mode) {
    case 102:
    case 103:
    case kReserveName:
    case kEndName:
      // The profile's name text needs no room held for it.
      return nullptr;
    case kListCatering:
      if (ListOf(subject) && container_.IsBuilt()) ListAgeBands(ListOf(subject), -1, kBandsCatering);
      return nullptr;
    case kListGroup:
      if (ListOf(subject) && container_.IsBuilt()) {
        // The group code arrives split over two fields of the subject, m_fat as high word and
        // m_height as low word: 1 and 2 give 65538.
        const LONG group = static_cast<LONG>((static_cast<DWORD>(static_cast<WORD>(subject->m_fat)) << 16) |
                                             static_cast<WORD>(subject->m_height));
        ListAgeBands(ListOf(subject), group, subject->m_sex == kSexGV ? kBandsCateringOfGroup : kBandsOfGroup);
      }
      return nullptr;
    case kReleaseList:
      // The entries are freed before the array is emptied; the array itself stays with its owner.
      if (CPointerArray* list = ListOf(subject)) {
        for (int i = 0; i < list->GetCount(); ++i) FreeBand(static_cast<CKDAgeBand*>((*list)[i]));
        list->RemoveAll();
      }
      return nullptr;
    default:
      break;
  }
  if (mode < 0) return nullptr;
  CKDPersonInfo neutral;
  const std::optional<CString> text =
      Describe(handle, subject ? subject : &neutral, static_cast<CByteBuffer*>(data), mode);
  // Mode 0 answers every described object, even with an empty text; the others only a text.
  if (!text || (mode != 0 && text->IsEmpty())) return nullptr;
  return HeapCopy(*text);
}
