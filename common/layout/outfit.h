#pragma once
// How the analysis and optimisation output looks: beam stepping, frame and colour bands (COutfit), the
// two beams of a data line (CLineOutfit), the lines of a group (CGroupOutfit) and the page (CAllOutfit).
// Each reads its values from a named section of the local settings file, so that a user can tune the
// printout; relative values stand there in whole hundredths. The drawing is in beam_drawing.h.

#include <vector>

#include "common/layout/disperse.h"
#include "framework/cstring.h"
#include "framework/gdi_types.h"
#include "framework/object.h"

class CArchive;

// A logical palette: black, white and the colour of every band, each entry reserved.
struct OutfitPaletteEntry {
  BYTE red = 0, green = 0, blue = 0, flags = 0;
};
struct OutfitPalette {
  WORD version = 0x300;
  std::vector<OutfitPaletteEntry> entries;
};

class COutfit : public CObject {
  DECLARE_SERIAL(COutfit)

 public:
  COutfit() = default;
  COutfit(const COutfit& other) = default;
  COutfit& operator=(const COutfit& other) = default;
  void Serialize(CArchive& ar) override;
  // The value whose colour is drawn at a position along a beam (0..1).
  virtual double ValueAt(double position) const { return position; }
  virtual void LoadFromProfile(const char* section);
  // LoadFromProfile, then the default bands when the layout has none: a fresh installation's settings name
  // no band, and a layout without bands draws every beam green.
  void LoadWithDefaultBands(const char* section);

  void SetStep(int absolute, double relative);
  void SetMinimumWidth(int absolute, double relative);
  OutfitPalette MakePalette() const;

  // Stripe width in pixels for a beam of the given length: the larger of the two steps, at least 2.
  int StripeWidth(int length) const;
  // The larger of the two minimum widths for a beam of the given length.
  int MinimumWidth(int length) const;

  int m_frameDistance = 0;
  CDisperse m_bands;
  int m_absoluteStep = 0;
  double m_relativeStep = 0;
  int m_absoluteMinimum = 0;
  double m_relativeMinimum = 0;
  BOOL m_tenPointScale = FALSE;

 protected:
  // Takes the values of another layout; its bands join this one's.
  void TakeOutfitValues(const COutfit& other);
};

class CLineOutfit : public COutfit {
  DECLARE_SERIAL(CLineOutfit)

 public:
  CLineOutfit() = default;
  CLineOutfit(const COutfit& base, double width, double analysis, double optimisation);
  void LoadFromProfile(const char* section) override;
  void SetGeometry(double width, double analysis, double optimisation);

  BOOL m_showAnalysis = TRUE;
  BOOL m_showOptimisation = TRUE;
  double m_beamWidth = 0.25;
  double m_analysisPosition = 0.625;
  double m_optimisationPosition = 0.875;
};

class CGroupOutfit : public CLineOutfit {
  DECLARE_SERIAL(CGroupOutfit)

 public:
  CGroupOutfit() = default;
  CGroupOutfit(const CLineOutfit& base, double line_height, double line_distance, double header_height,
               double header_distance);
  void LoadFromProfile(const char* section) override;
  void SetGroupLayout(double line_height, double line_distance, double header_height, double header_distance);

  // In text line heights.
  double m_lineHeight = 1;
  double m_lineDistance = 0;
  double m_headerHeight = 1;
  double m_headerDistance = 0;
};

struct OutfitPageValues {
  double main_header_height = 1;
  double main_header_to_scale = 0;
  double scale_height = 1;
  double scale_to_groups = 0;
  double between_groups = 0;
  int option = 0;
  CString analysis_header;
  CString optimisation_header;
  double left_margin = 0, top_margin = 0, right_margin = 0, bottom_margin = 0;
};

class CAllOutfit : public CGroupOutfit {
  DECLARE_SERIAL(CAllOutfit)

 public:
  CAllOutfit() = default;
  CAllOutfit(const CGroupOutfit& base, const OutfitPageValues& page);
  void LoadFromProfile(const char* section) override;
  void SetPageLayout(double main_header_height, double main_header_to_scale, double scale_height,
                     double scale_to_groups, double between_groups, int option, const char* analysis_header,
                     const char* optimisation_header, double left, double top, double right, double bottom);
  void SetPageLayout(const OutfitPageValues& page);
  void ApplyMargins(RECT* rect) const;

  // In text line heights.
  double m_mainHeaderHeight = 1;
  double m_mainHeaderToScale = 0;
  double m_scaleHeight = 1;
  double m_scaleToGroups = 0;
  double m_betweenGroups = 0;
  // Parts of the page.
  double m_leftMargin = 0;
  double m_topMargin = 0;
  double m_rightMargin = 0;
  double m_bottomMargin = 0;
  int m_option = 0;
  CString m_analysisHeader;
  CString m_optimisationHeader;
};
