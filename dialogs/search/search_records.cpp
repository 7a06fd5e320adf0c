/*
 * Keeps one search record for clients and one for plans for the whole run of the program and moves
 * them to and from the settings. The two field lists tie an edit control, a setting and a text of
 * the record together, and both the loading and storing here and the dialog walk through them, so
 * a new field needs only an entry there. A search loads flags and values first, lets the dialog
 * change the record and calls StoreSearch at the end.
 */
#include "search/search_records.h"

#include <cstdlib>
#include <string>

#include "brunok/client_search.h"
#include "tamsil/tamsil.h"

namespace {

using C = ClientSearchCriteria;
using P = SessionSearchCriteria;

// Slots count from 1, the array from 0: for i = 3 the slot is 7, so Texts[6] gets text 5039083.
ClientSearchRecord MakeClientRecord() {
  ClientSearchRecord record;
  // The labels sit in the record's text slots 1, 3, 5, 7, 9-11, 14, 16, 18.
  const int slots[] = {1, 3, 5, 7, 9, 10, 11, 14, 16, 18};
  for (int i = 0; i < 10; ++i) record.criteria.Texts[slots[i] - 1] = T(5039080 + i);
  return record;
}

// Texts[2] and Texts[3] are two labels for the same box; the dialog picks one by whether the
// second week is filled.
PlanSearchRecord MakePlanRecord() {
  PlanSearchRecord record;
  record.criteria.Texts[0] = "Planname";
  record.criteria.Texts[2] = "Kalenderwoche f\xFCr";
  record.criteria.Texts[3] = "Kalenderwoche von";
  record.criteria.Texts[5] = "Kalenderwoche bis";
  return record;
}

// The ten bounds of the body ranges: age, height, weight, BMI and body fat, each from and to.
constexpr int kBodyEdits[] = {4330, 4334, 4336, 4338, 4340, 4342, 4344, 4346, 4348, 4350};
// The six key range bounds: category, number and appointment (or plan) number, each from and to.
constexpr int kKeyEdits[] = {4352, 4354, 4356, 4358, 4360, 4362};

// A missing or non-numeric setting reads as 0, which leaves all boxes unticked.
LONG ReadFlagWord(LONG id) {
  char text[64] = {};
  KTGetIniString(id, text, sizeof text);
  return static_cast<LONG>(std::strtol(text, nullptr, 10));
}

CString ReadText(LONG id) {
  char text[256] = {};
  KTGetIniString(id, text, sizeof text);
  return text;
}

}  // namespace

// Built on the first call, so the label texts are not fetched before someone needs the record.
ClientSearchRecord& TheClientSearchRecord() {
  static ClientSearchRecord record = MakeClientRecord();
  return record;
}

PlanSearchRecord& ThePlanSearchRecord() {
  static PlanSearchRecord record = MakePlanRecord();
  return record;
}

// Assigns into the existing records, so references to them stay valid; the stored settings are not
// touched.
void ResetSearchRecords() {
  TheClientSearchRecord() = MakeClientRecord();
  ThePlanSearchRecord() = MakePlanRecord();
}

// The entries point into r, so the list must not outlive the record.
std::vector<SearchField> ClientSearchFields(ClientSearchRecord& r) {
  ClientSearchCriteria& c = r.criteria;
  std::vector<SearchField> fields = {
      {4310, 10093, &c[C::kName], false},      {4311, 10094, &c[C::kFirstName], false},
      {4325, 10095, &c[C::kStreet], false},    {4314, 10096, &c[C::kPostcode], false},
      {4312, 10097, &c[C::kTown], false},      {4323, 10098, &c[C::kProfession], false},
      {4321, 10099, &c[C::kInsurance], false}, {4316, 10100, &c[C::kInsuranceNumber], false},
  };
  // Edits, settings and texts run in step: i = 2 joins edit 4336, setting 10105 and the text two
  // places after kAgeFrom.
  for (int i = 0; i < 10; ++i) fields.push_back({kBodyEdits[i], 10103 + i, &c.Texts[C::kAgeFrom - 1 + i], false});
  // The true marks key bounds, which the dialog converts to upper case.
  for (int i = 0; i < 6; ++i) fields.push_back({kKeyEdits[i], 10113 + i, &c.Texts[C::kProviderFrom - 1 + i], true});
  fields.push_back({4355, 10119, &r.category_description, false});
  fields.push_back({4386, 10120, &r.appointment_description, false});
  return fields;
}

std::vector<SearchField> PlanSearchFields(PlanSearchRecord& r) {
  SessionSearchCriteria& c = r.criteria;
  std::vector<SearchField> fields = {
      {4310, 10132, &c[P::kPlanName], false},
      {4311, 10134, &c[P::kWeekFrom], false},
      {4325, 10135, &c[P::kWeekTo], false},
  };
  for (int i = 0; i < 6; ++i) fields.push_back({kKeyEdits[i], 10146 + i, &c.Texts[P::kProviderFrom - 1 + i], true});
  fields.push_back({4355, 10152, &c.Texts[16], false});
  fields.push_back({4359, 10153, &c[P::kPlanFolder], false});
  // These settings, 10136 to 10145, lie before those of the key ranges; the order of the list does
  // not matter, as each entry carries its own id.
  for (int i = 0; i < 10; ++i) fields.push_back({kBodyEdits[i], 10136 + i, &c.Texts[18 + i], false});
  return fields;
}

// A reference, so that the callers change the record's flag word directly.
DWORD& SearchFlags(int mode) {
  return mode == kClientSearch ? TheClientSearchRecord().criteria.Options : ThePlanSearchRecord().criteria.Options;
}

LONG& SearchExtended(int mode) {
  return mode == kClientSearch ? TheClientSearchRecord().criteria.WithLimits
                               : ThePlanSearchRecord().criteria.WithRanges;
}

// Covers both modes, whereas LoadSearchValues reads the texts of one mode only.
void LoadSearchFlags() {
  SearchFlags(kClientSearch) = static_cast<DWORD>(ReadFlagWord(kClientFlagsSetting));
  SearchFlags(kPlanSearch) = static_cast<DWORD>(ReadFlagWord(kPlanFlagsSetting));
  KTGetIniInteger(kClientExtendedSetting, &SearchExtended(kClientSearch));
  KTGetIniInteger(kPlanExtendedSetting, &SearchExtended(kPlanSearch));
}

void LoadSearchValues(int mode) {
  if (mode == kClientSearch) {
    TheClientSearchRecord().criteria.Texts[1] = ReadText(kClientSpareSetting);
    for (const SearchField& field : ClientSearchFields(TheClientSearchRecord()))
      *field.value = ReadText(field.setting_id);
  } else {
    for (const SearchField& field : PlanSearchFields(ThePlanSearchRecord())) *field.value = ReadText(field.setting_id);
  }
}

// Saves one mode and leaves the other's settings alone. The flags go out as decimal text, the form
// ReadFlagWord reads.
void StoreSearch(int mode) {
  const bool client = mode == kClientSearch;
  KTSetIniString(client ? kClientFlagsSetting : kPlanFlagsSetting, std::to_string(SearchFlags(mode)).c_str());
  KTSetIniInteger(client ? kClientExtendedSetting : kPlanExtendedSetting, SearchExtended(mode) ? 1 : 0);
  const std::vector<SearchField> fields =
      client ? ClientSearchFields(TheClientSearchRecord()) : PlanSearchFields(ThePlanSearchRecord());
  // Empty values are written too, so that a cleared field does not come back at the next opening.
  for (const SearchField& field : fields) KTSetIniString(field.setting_id, field.value->c_str());
}
