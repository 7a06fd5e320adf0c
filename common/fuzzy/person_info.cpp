/*
 * Fills, copies, describes and stores a person's data, and tests it against a recommendation
 * group. The group test reads only sex, age and level. Storing and loading share one method, and
 * the archive decides the direction.
 */
#include "common/fuzzy/person_info.h"

#include <cstdint>

#include "framework/archive.h"

CKDPersonInfo::CKDPersonInfo() : m_age(408), m_level(1) {}

CKDPersonInfo::CKDPersonInfo(LONG sex, SHORT age, SHORT height, LONG weight, SHORT fat, SHORT level, void* info)
    : m_sex(sex), m_age(age), m_height(height), m_weight(weight), m_fat(fat), m_level(level), m_info(info) {}

void CKDPersonInfo::CopyFrom(const CKDPersonInfo& other) {
  m_sex = other.m_sex;
  m_age = other.m_age;
  m_height = other.m_height;
  m_weight = other.m_weight;
  m_fat = other.m_fat;
  m_level = other.m_level;
  m_info = other.m_info;
  m_list = other.m_list;
}

const char* CKDPersonInfo::GetSexName() const {
  switch (m_sex) {
    case kSexFemale:
      return "FEMALE";
    case kSexMale:
      return "MALE";
    case kSexGV:
      return "GV";
    case kSexUnisex:
      return "UNISEX";
    default:
      return "ERROR";
  }
}

CString CKDPersonInfo::Dump() const {
  CString text;
  text.Format("Sex=%s,Age=%d,Height=%d,Weight=%ld,Fat=%d,Level=%d,InfoPtr=%lld.", GetSexName(), m_age, m_height,
              m_weight, m_fat, m_level, static_cast<long long>(reinterpret_cast<std::intptr_t>(m_info)));
  return text;
}

// Both age limits are inclusive. A unisex group takes every sex, but a unisex person fits only a
// unisex group.
BOOL CKDGroupProfile::Matches(const CKDPersonInfo& person) const {
  const bool sex = m_sex == person.m_sex || m_sex == kSexUnisex;
  const bool age = person.m_age >= m_ageFrom && person.m_age <= m_ageTo;
  return sex && age && person.m_level >= m_minLevel ? TRUE : FALSE;
}

void CKDPersonInfo::Serialize(CArchive& archive) {
  if (archive.IsStoring()) {
    archive << static_cast<SHORT>(m_sex) << m_age << m_height << m_weight << m_fat << m_level;
    return;
  }
  // Sex is read through a SHORT because m_sex is a LONG and would take more bytes than were
  // stored; the field order must match the storing branch.
  SHORT sex = 0;
  archive >> sex >> m_age >> m_height >> m_weight >> m_fat >> m_level;
  m_sex = sex;
}
