#pragma once
// The criteria records of the client and plan search, one each in the library. Their leading part is
// the database library's criteria record, which its search reads in place; what follows are the
// dialog's own fields. The tables below tie each value to its edit control and its setting.

#include <vector>

#include "brunok/client_search.h"
#include "framework/cstring.h"

// Mode of the search: clients 1, plans 0.
inline constexpr int kPlanSearch = 0;
inline constexpr int kClientSearch = 1;

struct ClientSearchRecord {
  ClientSearchCriteria criteria;
  CString spare_texts[2];
  CString category_description;
  CString appointment_description;
};

struct PlanSearchRecord {
  SessionSearchCriteria criteria;
};

ClientSearchRecord& TheClientSearchRecord();
PlanSearchRecord& ThePlanSearchRecord();
// Both records as the program's start makes them: no criteria of an earlier search.
void ResetSearchRecords();

// One typed value: its edit, its setting, whether it is a key range bound (stored in capitals).
struct SearchField {
  int edit_id;
  LONG setting_id;
  CString* value;
  bool key_range;
};
std::vector<SearchField> ClientSearchFields(ClientSearchRecord& record);
std::vector<SearchField> PlanSearchFields(PlanSearchRecord& record);

inline constexpr LONG kClientFlagsSetting = 10090;
inline constexpr LONG kClientExtendedSetting = 10091;
inline constexpr LONG kClientSpareSetting = 10092;
inline constexpr LONG kPlanFlagsSetting = 10130;
inline constexpr LONG kPlanExtendedSetting = 10131;

// The search flags and extended flag of the mode's record.
DWORD& SearchFlags(int mode);
LONG& SearchExtended(int mode);

// Reads the flags and extended flags of both modes from the settings.
void LoadSearchFlags();
// Reads the value fields of the mode (the client's spare value too) from the settings.
void LoadSearchValues(int mode);
// Writes the flags, extended flag and every value of the mode.
void StoreSearch(int mode);
