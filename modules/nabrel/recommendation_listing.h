#pragma once
// The listing of a client's recommendation values: the person, the codes and history of the selection,
// every nutrient's and indicator's fuzzy-set values with the society's recommendations, the couplings,
// shifts, variables and value tables. One routine builds it for the list on screen (mode 0) and as the
// body of the Word export (mode 1), which leaves out what only the screen shows.

#include <ctime>
#include <vector>

#include "common/fuzzy/esser.h"
#include "common/fuzzy/person_info.h"
#include "framework/cstring.h"
#include "modules/nabrel/recommendation_settings.h"

inline constexpr int kScreenListing = 0;
inline constexpr int kExportListing = 1;

struct CRecommendationLine {
  CString text;
  CString key;  // the nutrient code of a value line
};

struct CRecommendationListing {
  std::vector<CRecommendationLine> lines;  // mode 0
  CString body;                            // mode 1: each line after a line feed
  CString history;
  int counted_lines = 0;
  int less = 0, equal = 0, greater = 0;
  int columns = 6;
};

// The profile keeps its definitions (sorted by the nutrients' sort numbers afterwards); its symbol table
// is read for the variables. The selection text is only read.
CRecommendationListing BuildRecommendationListing(CKDEsser& profile, CKDPersonInfo& person, const char* selection,
                                                  const CRecommendationDisplaySettings& settings, int mode);

// The screen's first line: the date and time written in German as the backup list writes them,
// "19.12.2026 16:45", not in ctime's English.
CString ListingDateLine(std::time_t when = std::time(nullptr));
