#pragma once
// The person whose data enter the fuzzy formulas, and the recommendation group a person may belong to.

#include "framework/cstring.h"
#include "framework/types.h"

enum SexKind : LONG { kSexFemale = 0, kSexMale = 1, kSexGV = 2, kSexUnisex = 3 };

class CArchive;

class CKDPersonInfo {
 public:
  // The default person: 34 years (408 months), level 1, everything else 0.
  CKDPersonInfo();
  CKDPersonInfo(LONG sex, SHORT age, SHORT height, LONG weight, SHORT fat, SHORT level, void* info);
  void CopyFrom(const CKDPersonInfo& other);

  const char* GetSexName() const;
  CString Dump() const;
  // The sex kind travels as 16 bits; the info pointer and the activity value are not stored.
  void Serialize(CArchive& archive);

  LONG m_sex = kSexFemale;
  SHORT m_age = 0;
  SHORT m_height = 0;
  LONG m_weight = 0;
  SHORT m_fat = 0;
  SHORT m_level = 0;
  SHORT m_activity = 0;  // PAL in hundredths
  void* m_info = nullptr;
  // A list record's weight word: the caller's list that a module's list mode fills.
  void* m_list = nullptr;
};

using CPersonInfo = CKDPersonInfo;

class CKDGroupProfile {
 public:
  BOOL Matches(const CKDPersonInfo& person) const;

  LONG m_sex = 0;
  SHORT m_ageFrom = 0;
  SHORT m_ageTo = 0;
  LONG m_minLevel = 0;
};
