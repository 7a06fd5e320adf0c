#include "common/layout/disperse.h"

#include "framework/archive.h"
#include "framework/exceptions.h"

IMPLEMENT_SERIAL(CColorStrip, CObject, 1)
IMPLEMENT_SERIAL(CDisperse, CObject, 1)

// These objects are never stored.
void CColorStrip::Serialize(CArchive& /*ar*/) {}
void CDisperse::Serialize(CArchive& /*ar*/) {}

CDisperse& CDisperse::operator=(const CDisperse& other) {
  if (this != &other) {
    strips_.clear();
    CopyFrom(other);
  }
  return *this;
}

const CColorStrip* CDisperse::FindPosition(double value) const {
  if (strips_.empty()) return nullptr;
  for (const CColorStrip& strip : strips_)
    if (!(strip.m_value > value)) return &strip;
  return &strips_.back();
}

COLORREF CDisperse::GetColor(double value) const {
  const CColorStrip* strip = FindPosition(value);
  return strip ? strip->m_color : kNoBandColor;
}

void CDisperse::Insert(const CColorStrip& strip) {
  auto it = strips_.begin();
  for (; it != strips_.end(); ++it) {
    if (it->m_value == strip.m_value) return;
    if (it->m_value < strip.m_value) break;
  }
  strips_.insert(it, strip);
}

void CDisperse::CopyFrom(const CDisperse& other) {
  if (&other == this) return;
  for (const CColorStrip& strip : other.strips_) Insert(strip);
}

const CColorStrip& CDisperse::GetAt(int index) const {
  if (index < 0) AfxThrowUserException();
  if (index >= GetCount()) AfxThrowInvalidArgException();
  return strips_[static_cast<std::size_t>(index)];
}
