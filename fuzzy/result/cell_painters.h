#pragma once
// What the result table draws into its cells besides text: a group's name, the classic fuzzy bar of a
// rating, the percent bar of an amount against its reference, the fuzzy bar 2000 of a row, and the colour
// legend in the heading of a classic-bar column.

#include "common/layout/outfit.h"
#include "common/numbers/quantity.h"
#include "framework/cstring.h"
#include "result/text_table.h"

class CFont;
struct CKDResultRow;

// The painters that write text draw in the font their model holds when they draw (the window's on the
// screen, the printer's in a print), never in one the model held when the table was made.
class GroupHeadingPainter : public CCellPainter {
 public:
  GroupHeadingPainter(const CString& name, CFont* const& bold) : name_(name), bold_(bold) {}
  void Draw(CDC* dc, const RECT& rect) override;
  const CString& name() const { return name_; }

 private:
  CString name_;
  CFont* const& bold_;
};

class ClassicBarPainter : public CCellPainter {
 public:
  ClassicBarPainter(double rating, BOOL high, const COutfit& outfit) : rating_(rating), high_(high), outfit_(outfit) {}
  void Draw(CDC* dc, const RECT& rect) override;

 private:
  double rating_;
  BOOL high_;
  const COutfit& outfit_;
};

class PercentPainter : public CCellPainter {
 public:
  explicit PercentPainter(double percent) : percent_(percent) {}
  void Draw(CDC* dc, const RECT& rect) override;

 private:
  double percent_;
};

class Bar2000Painter : public CCellPainter {
 public:
  Bar2000Painter(const CKDResultRow& row, const COutfit& outfit, const CQuantity& reference, const CQuantity& amount,
                 const CString& label, const CString& amount_text)
      : row_(row), outfit_(outfit), reference_(reference), amount_(amount), label_(label), amount_text_(amount_text) {}
  void Draw(CDC* dc, const RECT& rect) override;

 private:
  const CKDResultRow& row_;
  const COutfit& outfit_;
  CQuantity reference_;
  CQuantity amount_;
  CString label_;
  CString amount_text_;
};

class ColorStripPainter : public CCellPainter {
 public:
  ColorStripPainter(const COutfit& outfit, CFont* const& small) : outfit_(outfit), small_(small) {}
  void Draw(CDC* dc, const RECT& rect) override;

 private:
  const COutfit& outfit_;
  CFont* const& small_;
};
