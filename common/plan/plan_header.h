#pragma once
// CPlanHeader: the head of a stored plan: the client's texts and person data, the print font, the
// nutrient columns and the plan's values. Exchange writes it as version 3 and reads versions 1 to 3 and
// the data of old plans without a version marker.

#include <memory>

#include "common/fuzzy/person_info.h"
#include "common/plan/col_nut.h"
#include "common/plan/log_font.h"
#include "common/plan/plan_archive.h"
#include "framework/cstring.h"

class CPlanHeader {
 public:
  static constexpr int kTexts = 15;
  static constexpr const char* kVersionMarker = "#~Version";
  static constexpr const char* kCurrentVersion = "#~Version3";

  CPlanHeader();
  virtual ~CPlanHeader();
  CPlanHeader(const CPlanHeader&) = delete;
  CPlanHeader& operator=(const CPlanHeader&) = delete;

  // Throws CMyExecption with the text of the step that failed; font and columns stay null until read.
  virtual void Exchange(CPlanArchiveContext& context);
  // Everything but the nutrient columns and the data generation; the font is copied into this one's.
  void Assign(const CPlanHeader& other);

  // Text n, 1 to 15.
  CString& Text(int n) { return m_strTexts[n - 1]; }
  const CString& Text(int n) const { return m_strTexts[n - 1]; }

  CString m_strVersion;
  CString m_strTexts[kTexts];
  CKDPersonInfo m_person;
  std::unique_ptr<CLOGFONT> m_pFont;
  std::unique_ptr<CArrayColNut> m_pColumns;
  LONG m_nValue1 = 1;  // the plan's number of persons
  LONG m_nValue2 = 0xFFFF;  // the Word flags last chosen for this plan; 65535 until then
  // The evaluation operator of the session, taken from the database and never stored in plan files:
  // its kind, curve form, LP, SW3 and the initial and end slopes.
  SHORT m_nShort1 = 0;
  SHORT m_nShort2 = 0;
  float m_fFuzzy1 = 10.0f;
  float m_fFuzzy2 = 8.0f;
  float m_fFuzzy3 = 0.0f;
  float m_fFuzzy4 = 0.0f;
  LONG m_nGeneration = 0;  // data generation; 0 until the first exchange asks the database layer
  WORD m_wWord1 = 0;
  WORD m_wWord2 = 0;

 private:
  void Write(CArchive& ar);
  void Read(CArchive& ar);
};
