/*
 * Moves the yes/no display settings between numbered integer keys and the one record that dialogs
 * and exports share. A table pairs key ids with members, and reading and writing both walk it, so
 * a flag is stored once it has a row there. The record starts with the defaults of its class until
 * Read brings in the stored values.
 */
#include "modules/nabrel/recommendation_settings.h"

#include <utility>

#include "tamsil/tamsil.h"

namespace {

using Flag = BOOL CRecommendationDisplaySettings::*;

// m_changed has no row here, so neither Read nor Write touches it. Stored values are found by id,
// so an id has to stay with its flag.
constexpr std::pair<LONG, Flag> kStored[] = {
    {10043, &CRecommendationDisplaySettings::m_indicators},
    {10044, &CRecommendationDisplaySettings::m_dateAndTime},
    {10160, &CRecommendationDisplaySettings::m_showNoZeros},
    {10161, &CRecommendationDisplaySettings::m_showFixed},
    {10045, &CRecommendationDisplaySettings::m_couplings},
    {10046, &CRecommendationDisplaySettings::m_symbols},
    {10047, &CRecommendationDisplaySettings::m_tables},
    {10048, &CRecommendationDisplaySettings::m_typeFlag},
    {10049, &CRecommendationDisplaySettings::m_blsName},
    {10050, &CRecommendationDisplaySettings::m_shortName},
    {10051, &CRecommendationDisplaySettings::m_codes},
    {10052, &CRecommendationDisplaySettings::m_fuzzySet},
    {10054, &CRecommendationDisplaySettings::m_sortForNutrients},
    {10057, &CRecommendationDisplaySettings::m_pageNumbers},
    {10055, &CRecommendationDisplaySettings::m_tableOfContent},
    {10056, &CRecommendationDisplaySettings::m_headerLines},
    {10053, &CRecommendationDisplaySettings::m_history},
};

}  // namespace

void CRecommendationDisplaySettings::Read() {
  for (const auto& [id, flag] : kStored) {
    // The settings may have changed in the file since the start: read the key itself.
    LONG value = this->*flag;
    // A nonzero result of the first call leads to the second. Both get value holding the flag's
    // present state, which stays when neither sets it.
    if (KTGetIniIntegerFromIni(id, &value) != 0) KTGetIniInteger(id, &value);
    this->*flag = value != 0;
  }
}

void CRecommendationDisplaySettings::Write() const {
  for (const auto& [id, flag] : kStored) KTSetIniInteger(id, this->*flag ? 1 : 0);
}

// Made at the first call and kept to the program's end; a Read through the reference changes the
// settings for all its users.
CRecommendationDisplaySettings& RecommendationSettings() {
  static CRecommendationDisplaySettings settings;
  return settings;
}
