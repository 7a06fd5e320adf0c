// The sports modifiers of the diet library's sport module handed to the host as flat records: all of them,
// or a stored client's with its activities.

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "frame/library.h"
#include "modules/sport/sport_catalogue.h"
#include "morvax/morvax.h"
#include "sports/sports_record.h"
#include "store/client_store.h"

namespace {

// Returned for bad arguments and also when the sport module lists nothing, so the host cannot tell
// the two apart.
constexpr LONG kNoSports = -9999;
constexpr LONG kSportsModule = 81000;

// The sport module's catalogue entry seen as the record's display entry.
struct EntryView {
  // The entry borrows its texts from the sport and its level pointers from the vector beside it.
  // It must not outlive the sport, and a copy would still point at the first view's levels.
  SportsDisplayEntry entry;
  std::vector<SportsLevelSource> levels;

  explicit EntryView(const CSport& sport) {
    entry.id = sport.m_id;
    entry.name = sport.m_name.c_str();
    entry.numbers = sport.m_variantIds;
    for (const CString& name : sport.m_variantNames) entry.texts1.push_back(name.c_str());
    for (const CString& formula : sport.m_formulas) entry.texts2.push_back(formula.c_str());
    entry.single = sport.m_hasSpeed;
    // This order is the order of the record's m_ranges: minimum, maximum, step, big step, default.
    const double values[5] = {sport.m_min, sport.m_max, sport.m_step, sport.m_bigStep, sport.m_default};
    std::copy(std::begin(values), std::end(values), entry.values);
    for (const CSportDisplayUnit& unit : sport.m_units)
      levels.push_back({unit.m_preferred, unit.m_reciprocal, unit.m_factor, unit.m_unit.c_str()});
    // The addresses are taken in a second loop because push_back can move the elements while the
    // vector grows, which would leave earlier pointers dangling.
    for (const SportsLevelSource& level : levels) entry.levels.push_back(&level);
  }
};

SportsDisplayRecord* RecordOf(const CSport* sport) {
  // A null sport still yields a record with default content, so the list gains as many records as
  // the count says.
  if (!sport) return NewSportsRecord(nullptr);
  const EntryView view(*sport);
  return NewSportsRecord(&view.entry);
}

}  // namespace

ORVENAL_API LONG KZFuzzyDietGetAllSportsDisp(CPointerArray* list, LONG* count) {
  return RunExport(__func__, kNoSports, [&]() -> LONG {
    if (!list) return kNoSports;
    SportList sports;
    // The returned block is freed unread; whether the call found anything is judged by the list it
    // filled.
    std::free(KDFuzzyDietAllSportsDisp(&sports));
    LONG result = kNoSports;
    if (!sports.empty()) {
      result = 0;
      // The count is written for a non-empty result alone, so the host has to preset it.
      if (count) *count = static_cast<LONG>(sports.size());
    }
    for (const CSport* sport : sports) list->Add(RecordOf(sport));
    // The module's sports can go now because the records hold copies of the texts and numbers.
    std::free(KDFuzzyDietRemoveAllSportsDisp(&sports));
    return result;
  });
}

ORVENAL_API LONG KZFuzzyDietRemoveAllSportsDisp(CPointerArray* list) {
  return RunExport(__func__, kNoSports, [&]() -> LONG {
    if (!list) return kNoSports;
    // The records are deleted before the array is emptied, since the array holds bare pointers and
    // does not delete them.
    for (int i = 0; i < list->GetCount(); ++i) DeleteSportsRecord(static_cast<SportsDisplayRecord*>((*list)[i]));
    list->RemoveAll();
    return 0;
  });
}

// Works like KZFuzzyDietGetAllSportsDisp, but for the sports stored with one client, and hangs the
// client's activities on each record.
ORVENAL_API LONG KDFuzzyDietGetSportsForCustData(LONG id, CPointerArray* list, LONG* count) {
  return RunExport(__func__, kNoSports, [&]() -> LONG {
    StoredClient* client = FindClient(id);
    if (!client || !list) return kNoSports;
    CKDPersonInfo& person = client->host.m_person;
    CModGroupBlobBuffer* decoded = nullptr;
    CByteBuffer* data = KDFuzzyGetBlobSport(kSportsModule, client->host.m_selection, &person, &decoded);
    SportList sports;
    std::free(KDFuzzyDietGetSportsForCD(&person, data, &sports));
    LONG result = kNoSports;
    if (!sports.empty()) {
      result = 0;
      if (count) *count = static_cast<LONG>(sports.size());
    }
    for (const CSport* sport : sports) {
      SportsDisplayRecord* record = RecordOf(sport);
      for (const auto& activity : sport->m_activities) {
        auto* link = new SportsActivityLink;
        link->m_value1 = activity->m_variant;
        link->m_value2 = activity->m_minutes;
        link->m_speed = activity->m_speed;
        // The link points at a field of its own record and at the stored client's person, without
        // copying them. It must therefore not be used once the client is gone; the record deletes
        // its links itself.
        link->m_recordField = &record->m_pointer;
        link->m_person = &person;
        record->m_activities.Add(link);
      }
      list->Add(record);
    }
    // The decoded data is released after the copying, when nothing reads it any more.
    KDFuzzyRemoveBlobSport(&decoded);
    return result;
  });
}
