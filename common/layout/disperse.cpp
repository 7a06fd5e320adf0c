/*
 * Keeps the colour bands sorted by falling value and finds the colour of a value by scanning from
 * the top. Insert alone adds bands, and copying goes through it as well, so the order and the
 * uniqueness of values hold for copies too.
 */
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
    // CopyFrom merges instead of replacing: without the clear, old bands would stay and win over
    // new ones of equal value.
    strips_.clear();
    CopyFrom(other);
  }
  return *this;
}

const CColorStrip* CDisperse::FindPosition(double value) const {
  if (strips_.empty()) return nullptr;
  // With the default bands 0.75 passes 0.76 and stops at 0.74, while 0.05 finds none and takes the
  // last band, 0.10. The negated test makes a NaN stop at the first band.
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

CDisperse DefaultBands() {
  static const struct {
    int value, red, green;
  } kBands[] = {{90, 0, 255},   {86, 32, 255},  {84, 64, 255},  {82, 96, 255},  {80, 128, 255}, {78, 160, 255},
                {76, 192, 255}, {74, 224, 255}, {30, 255, 255}, {26, 255, 224}, {24, 255, 192}, {22, 255, 160},
                {20, 255, 128}, {18, 255, 96},  {16, 255, 64},  {14, 255, 32},  {10, 255, 0}};
  CDisperse bands;
  for (const auto& band : kBands) bands.Insert(CColorStrip(RGB(band.red, band.green, 0), band.value / 100.0));
  return bands;
}
