#pragma once
// The display settings of the recommendation values, shared by the dialogs and the Word exports: yes/no
// keys of the section "recommendation values", read and written by their ids.

#include "framework/types.h"

struct CRecommendationDisplaySettings {
  BOOL m_changed = 0;  // a number-display option changed; not stored
  BOOL m_indicators = 0;
  BOOL m_dateAndTime = 0;
  BOOL m_showNoZeros = 0;
  BOOL m_showFixed = 0;
  BOOL m_couplings = 0;
  BOOL m_symbols = 0;
  BOOL m_tables = 0;
  BOOL m_typeFlag = 0;
  BOOL m_blsName = 0;
  BOOL m_shortName = 0;
  BOOL m_codes = 0;
  BOOL m_fuzzySet = 1;
  BOOL m_sortForNutrients = 0;
  BOOL m_pageNumbers = 1;
  BOOL m_tableOfContent = 1;
  BOOL m_headerLines = 1;
  BOOL m_history = 1;

  // The stored values; a key that is not there keeps its default.
  void Read();
  void Write() const;
};

// The module's one record.
CRecommendationDisplaySettings& RecommendationSettings();
