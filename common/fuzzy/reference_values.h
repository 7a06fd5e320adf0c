#pragma once
// The reference values of all recommendation groups, as the diet library collects them for a display
// module: the group list a group module delivers (its age bands), and the holder of the groups with one
// presentation record per nutrient definition and presentation of each group's profile.

#include <memory>
#include <vector>

#include "common/fuzzy/person_info.h"
#include "framework/cstring.h"
#include "framework/types.h"

class CKDFuzzy;

// One age band of a recommendation group, as a group module's list modes deliver it: the entry and both
// texts come from the C heap, and the module's release mode (or free) gives them back.
struct CKDAgeBand {
  char* m_text = nullptr;  // "%02d - %02d Jahre", the band's key text
  char* m_name = nullptr;  // the section's or the group's name
  LONG m_middleAge = 0;    // months
  LONG m_unisex = 0;
  LONG m_sort = 0;  // the group's sort word
  LONG m_code = 0;  // the group id
  LONG m_sex = 0;
  LONG m_ages = 0;         // minimum age (low 16 bits) and maximum age (high 16 bits), months
  LONG m_boundAndPal = 0;  // lower bound (low 16 bits) and PAL in hundredths (high 16 bits)

  LONG Pal() const { return static_cast<LONG>(static_cast<DWORD>(m_boundAndPal) >> 16); }
};

// The range a band stands for, as a person is matched against it.
inline CKDGroupProfile GroupProfileOf(const CKDAgeBand& band) {
  CKDGroupProfile profile;
  profile.m_sex = band.m_unisex ? kSexUnisex : band.m_sex;
  profile.m_ageFrom = static_cast<SHORT>(band.m_ages & 0xFFFF);
  profile.m_ageTo = static_cast<SHORT>((static_cast<DWORD>(band.m_ages) >> 16) & 0xFFFF);
  profile.m_minLevel = band.m_boundAndPal & 0xFFFF;
  return profile;
}

struct CKDReferenceOptions {
  BOOL m_header = 0;        // write the header lines
  BOOL m_modifierIds = 0;   // prefix modifier lines with "M" and the id
  BOOL m_catering = 0;      // the catering-group ordering rules
  BOOL m_bySex = 0;         // sort by sex kind before age
  double m_values[3] = {};  // copied into every presentation record
};

struct CKDReferencePresentation {
  DWORD m_code = 0;  // the nutrient code's four characters, little-endian
  CString m_unit;
  CString m_name;
  int m_presentation = 0;
  int m_count = 0;  // values in use: 0 without limits
  int m_mode = 1;   // 0 upper limit only, 1 band, 2 lower limit only
  LONG m_kind = 0;  // the definition's LIMIT flag
  BOOL m_q = 0;
  // LOW, REF, UPPER and BAD in the presentation's unit (REF and LOW exchanged), then NULL and the two
  // limit values as stored.
  double m_values[7] = {};
  const CKDFuzzy* m_definition = nullptr;  // lives in the profile the caller got with the groups
  double m_options[3] = {};
  CString m_recommendation;
};

struct CKDReferenceGroup {
  CString m_key;
  CString m_name;
  CKDAgeBand m_delivered;  // the delivered values, without the texts
  CString m_pal;
  std::vector<CString> m_lines;
  std::vector<CKDReferencePresentation> m_presentations;
};

struct CKDReferenceHolder {
  CKDReferenceOptions m_options;
  BOOL m_headerWritten = 0;
  std::vector<CString> m_header;
  std::vector<std::unique_ptr<CKDReferenceGroup>> m_groups;
};
