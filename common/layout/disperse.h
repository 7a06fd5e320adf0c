#pragma once
// The colour bands of the analysis output: each band colours the values from its own value upwards, up
// to the next band. The layout of the output (outfit.h) holds them; the beam drawing asks them for the
// colour of each stripe.

#include <vector>

#include "framework/gdi_types.h"
#include "framework/object.h"

class CArchive;

// One colour from a value (0..1) upwards.
class CColorStrip : public CObject {
  DECLARE_SERIAL(CColorStrip)

 public:
  CColorStrip() = default;
  CColorStrip(COLORREF color, double value) : m_color(color), m_value(value) {}
  CColorStrip(const CColorStrip& other) : CObject(), m_color(other.m_color), m_value(other.m_value) {}
  CColorStrip& operator=(const CColorStrip& other) {
    m_color = other.m_color, m_value = other.m_value;
    return *this;
  }
  void Serialize(CArchive& ar) override;

  COLORREF m_color = RGB(0, 255, 0);
  double m_value = 0;
};

// The bands ordered by value, highest first; no two share a value.
class CDisperse : public CObject {
  DECLARE_SERIAL(CDisperse)

 public:
  static constexpr COLORREF kNoBandColor = RGB(0, 255, 0);

  CDisperse() = default;
  CDisperse(const CDisperse& other) : CObject() { CopyFrom(other); }
  CDisperse& operator=(const CDisperse& other);
  void Serialize(CArchive& ar) override;

  // The first band whose value is not above the value; the last band when all are; null when empty.
  const CColorStrip* FindPosition(double value) const;
  COLORREF GetColor(double value) const;
  // A copy goes in at its place; a band with a value already present is not taken.
  void Insert(const CColorStrip& strip);
  void CopyFrom(const CDisperse& other);
  void RemoveAll() { strips_.clear(); }

  int GetCount() const { return static_cast<int>(strips_.size()); }
  const CColorStrip& GetAt(int index) const;

 private:
  std::vector<CColorStrip> strips_;
};

// The bands a reset of the beam options writes: green from 0.74 upwards, through yellow at 0.30, to red
// at 0.10 and below.
CDisperse DefaultBands();
