#pragma once
// Fills a beam stripe by stripe with one rectangle per run of equal colour.

#include "framework/gdi_types.h"

class CDC;

class CBeamBar {
 public:
  // When not started: a stripe of width 0 at x between the two y values.
  void Start(int x, int y1, int y2);
  // The stripe grows to x; a change of colour first fills the stripe so far with its colour.
  void Draw(CDC* dc, COLORREF color, int x);
  // Fills the last run, whatever its colour (black too), and stops.
  void Finish(CDC* dc);
  bool IsStarted() const { return m_started; }

  bool m_started = false;
  bool m_firstCall = false;
  RECT m_stripe{};
  // No run has a colour yet; not a colour value, so that black is a colour like any other.
  static constexpr COLORREF kNoColor = 0xFFFFFFFF;
  COLORREF m_color = kNoColor;

 private:
  void FillStripe(CDC* dc) const;
};
