#pragma once
// The header and footer lines of a printed result: text with a few tags (<B>, <I>, <FONT SIZE=n>,
// <FONT FACE=name>, <ALIGN=...>, <COLOR=RRGGBB> and their closing forms) parsed into runs of one style
// each. One style serves a whole print job, so a tag stays in force for the lines after it.

#include <memory>
#include <utility>
#include <vector>

#include "framework/cstring.h"
#include "framework/gdi_types.h"
#include "framework/types.h"

class CDC;
class CFont;

struct CMarkupStyle {
  enum Alignment { kLeft = 0, kRight = 1, kCentred = 2 };

  int size = 0;  // points; 0: the block's default height
  int bold = 0;
  int italic = 0;
  int alignment = kLeft;
  COLORREF color = 0;
  CString face;  // upper case; empty: the block's default face
};

struct CMarkupRun {
  CMarkupRun(const CMarkupStyle& style, const CString& text);
  ~CMarkupRun();
  CMarkupRun(const CMarkupRun&) = delete;
  CMarkupRun& operator=(const CMarkupRun&) = delete;

  CMarkupStyle style;
  CString text;
  std::unique_ptr<CFont> font;
  SIZE extent{};
};

class CMarkupLine {
 public:
  // Parses the text, changing the style as its tags say.
  void Parse(const CString& text, CMarkupStyle& style);
  void CreateFonts(const LOGFONT& default_font, double point_scale);
  // The line's width and height with the runs' fonts.
  SIZE Measure(CDC* dc);
  // At the DC's current position (TA_UPDATECP), clipped to the rectangle.
  void Draw(CDC* dc, const RECT& clip) const;

  int width() const { return width_; }
  const std::vector<std::unique_ptr<CMarkupRun>>& runs() const { return runs_; }

 private:
  int width_ = 0;
  std::vector<std::unique_ptr<CMarkupRun>> runs_;
};

class CMarkupBlock {
 public:
  void AddLine(const CString& text, CMarkupStyle& style);
  void CreateFonts(const LOGFONT& default_font, double point_scale);
  // The widest line's width and the sum of the line heights; keeps each line's height for drawing.
  SIZE Measure(CDC* dc);
  // Each line inside the rectangle from its top down, in update-current-position mode.
  void Draw(CDC* dc, const RECT& area) const;

  const std::vector<std::unique_ptr<CMarkupLine>>& lines() const { return lines_; }
  const std::vector<int>& heights() const { return heights_; }

 private:
  std::vector<int> heights_;
  std::vector<std::unique_ptr<CMarkupLine>> lines_;
};
