#pragma once
// The drawing elements of the analysis output: a beam, the scale under a beam position and a text. Each
// draws into its rectangle with a layout.

#include "framework/cstring.h"
#include "framework/gdi_types.h"
#include "framework/object.h"

class CDC;
class COutfit;

class COutputElement : public CObject {
 public:
  virtual void Draw(CDC* dc, const COutfit& layout, const RECT& rect) = 0;

 protected:
  int m_sense = 1;  // the y axis of the DC the element draws on (layout::VerticalSense)
};

// One beam from the scale position of its value to the middle of the rectangle, on the left or, with
// the right-side flag, on the right; never narrower than the layout's minimum width.
class CBeamElement : public COutputElement {
 public:
  CBeamElement(double value, BOOL right_side) : m_value(value), m_rightSide(right_side) {}
  void Draw(CDC* dc, const COutfit& layout, const RECT& rect) override;
  // The threshold from which stripes are drawn: 0.8 for every value from 0.8 to 1 (8 to 10 on the
  // ten-point scale), else the value itself (a tenth of it on the ten-point scale).
  static double Threshold(double value, BOOL ten_point_scale);

  double m_value;
  BOOL m_rightSide;
  LONG m_left = 0;
  LONG m_centre = 0;
  LONG m_width = 0;

 private:
  LONG Mirrored(LONG x) const { return m_rightSide ? 2 * m_centre - x : x; }
  double PositionValue(const COutfit& layout, LONG u) const;
};

// The scale under a beam position: base line, ticks and, when there is room, labels.
class CScaleElement : public COutputElement {
 public:
  void Draw(CDC* dc, const COutfit& layout, const RECT& rect) override;

  LONG m_centre = 0;
  LONG m_halfWidth = 0;
  BOOL m_labels = FALSE;
};

// A framed text, centred both ways.
class CTextElement : public COutputElement {
 public:
  explicit CTextElement(const CString& text) : m_text(text) {}
  void Draw(CDC* dc, const COutfit& layout, const RECT& rect) override;

  CString m_text;
};
