// Reading the layouts from their section of the local settings file.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "common/layout/outfit.h"
#include "tamsil/tamsil.h"
#include "win/profile.h"

namespace {

// Reads typed values from one section, with the caller's current value as the default for a
// missing key. It keeps only the pointer to the section name, so that string must outlive the
// reader.
class SectionReader {
 public:
  explicit SectionReader(const char* section) : section_(section ? section : ""), file_(KTGetLocalProfileFile()) {}

  // A whole number; a negative one written in the file stays negative.
  int Number(const char* key, int current) const {
    // The profile call returns an unsigned number; the cast brings the sign back.
    return static_cast<int>(GetPrivateProfileInt(section_, key, current, file_));
  }
  // A relative value from its hundredths.
  double Hundredths(const char* key, double current) const {
    // The default goes through the same rounding as a written value, so a missing key also yields
    // whole hundredths: a current 0.625 becomes 63 and comes back as 0.63.
    return Number(key, static_cast<int>(std::lround(current * 100))) / 100.0;
  }
  CString Text(const char* key, const char* current, int max_length) const {
    return TextOf(section_, key, current, max_length);
  }
  CString TextOf(const char* section, const char* key, const char* current, int max_length) const {
    // One more byte for the terminator; the profile call cuts a longer text to max_length
    // characters.
    std::vector<char> buffer(static_cast<std::size_t>(max_length) + 1);
    GetPrivateProfileString(section, key, current, buffer.data(), static_cast<DWORD>(buffer.size()), file_);
    return CString(buffer.data());
  }

 private:
  const char* section_;
  const char* file_;
};

// "value, red, green, blue", blanks ignored; false unless the numbers are all there is. A reset of the
// beam options writes three numbers: blue is 0 then.
bool ParseBand(const CString& text, CColorStrip& strip) {
  CString packed = text;
  packed.Remove(' ');
  packed.Remove('\t');
  // %n stores how many characters were consumed and is not counted in the result of sscanf.
  // "50,255,0,0" gives 4 with used at 10, the whole length; a trailing ",7" leaves used at 10
  // against a length of 12 and the text is refused.
  int value = 0, red = 0, green = 0, blue = 0, used = -1;
  const int length = static_cast<int>(packed.GetLength());
  if (!(std::sscanf(packed.c_str(), "%d,%d,%d,%d%n", &value, &red, &green, &blue, &used) == 4 && used == length)) {
    used = -1;
    blue = 0;
    if (!(std::sscanf(packed.c_str(), "%d,%d,%d%n", &value, &red, &green, &used) == 3 && used == length))
      return false;
  }
  auto channel = [](int c) { return std::clamp(c, 0, 255); };
  // The value is written in hundredths and limited to 0..1, so 150 becomes 1.0; a channel of 300
  // becomes 255.
  strip.m_value = std::clamp(value / 100.0, 0.0, 1.0);
  strip.m_color = RGB(channel(red), channel(green), channel(blue));
  return true;
}

}  // namespace

// The fields serve as their own defaults, so a key missing from the section leaves the value as it
// was, apart from the rounding to hundredths.
void COutfit::LoadFromProfile(const char* section) {
  const SectionReader reader(section);
  m_frameDistance = reader.Number("surrounding rectangle", m_frameDistance);
  // This switch comes from a fixed section, so it is the same for every layout whatever section is
  // passed in. Only three characters are read, and the case does not matter.
  const CString mark = reader.TextOf("output options", "kestil mark", "no", 3);
  m_tenPointScale = mark.Left(3).CompareNoCase("yes") == 0;
  const double relative_step = reader.Hundredths("relative step", m_relativeStep);
  SetStep(reader.Number("absolute step", m_absoluteStep), relative_step);
  const double relative_minimum = reader.Hundredths("relative minimum width", m_relativeMinimum);
  SetMinimumWidth(reader.Number("absolute minimum width", m_absoluteMinimum), relative_minimum);

  CDisperse read;
  // Numbering starts at color1 and the first missing or empty key ends the list: with color1 and
  // color3 present, color3 is not reached. Blanks count towards the 24 characters, because they
  // are removed only after reading.
  for (int n = 1;; ++n) {
    CString key;
    key.Format("color%d", n);
    const CString text = reader.Text(key, "", 24);
    if (text.IsEmpty()) break;
    CColorStrip strip;
    // A band that is not four numbers is left out; the ones after it still count.
    if (ParseBand(text, strip)) read.Insert(strip);
  }
  m_bands.CopyFrom(read);
}

// The call is virtual, so a derived layout loads its own values here as well. The test comes after
// loading because entries that could not be parsed add no band.
void COutfit::LoadWithDefaultBands(const char* section) {
  LoadFromProfile(section);
  if (m_bands.GetCount() == 0) m_bands = DefaultBands();
}

// The base values are loaded first from the same section; each level of the class chain then adds
// its own keys and passes them on in one setter call.
void CLineOutfit::LoadFromProfile(const char* section) {
  COutfit::LoadFromProfile(section);
  const SectionReader reader(section);
  const double optimisation = reader.Hundredths("relative position of optimize", m_optimisationPosition);
  const double analysis = reader.Hundredths("relative position of analyse", m_analysisPosition);
  const double width = reader.Hundredths("relative beam width", m_beamWidth);
  SetGeometry(width, analysis, optimisation);
}

void CGroupOutfit::LoadFromProfile(const char* section) {
  CLineOutfit::LoadFromProfile(section);
  const SectionReader reader(section);
  const double header_distance =
      reader.Hundredths("relative distance from groupheader to first line", m_headerDistance);
  const double header_height = reader.Hundredths("relative height of groupheader", m_headerHeight);
  const double line_distance = reader.Hundredths("relative distance between datalines", m_lineDistance);
  const double line_height = reader.Hundredths("relative height of dataline", m_lineHeight);
  // The setter takes the values in another order than they are read, and all are doubles, so the
  // compiler would not notice two swapped arguments.
  SetGroupLayout(line_height, line_distance, header_height, header_distance);
}

void CAllOutfit::LoadFromProfile(const char* section) {
  CGroupOutfit::LoadFromProfile(section);
  const SectionReader reader(section);
  // Header texts are cut to 24 characters; without a key the present header stays, under the same
  // limit.
  const CString analysis_header = reader.Text("header for analyse", m_analysisHeader, 24);
  const CString optimisation_header = reader.Text("header for optimize", m_optimisationHeader, 24);
  const double bottom = reader.Hundredths("relative bottom margin", m_bottomMargin);
  const double right = reader.Hundredths("relative right margin", m_rightMargin);
  const double top = reader.Hundredths("relative top margin", m_topMargin);
  const double left = reader.Hundredths("relative left margin", m_leftMargin);
  const double between_groups = reader.Hundredths("relative distance between groups", m_betweenGroups);
  const double scale_to_groups = reader.Hundredths("relative distance from scale to first group", m_scaleToGroups);
  const double scale_height = reader.Hundredths("relative height of scale", m_scaleHeight);
  const double header_to_scale = reader.Hundredths("relative distance from mainheader to scale", m_mainHeaderToScale);
  const double header_height = reader.Hundredths("relative height of mainheader", m_mainHeaderHeight);
  // The option is passed as 0 and not read from the section.
  SetPageLayout(header_height, header_to_scale, scale_height, scale_to_groups, between_groups, 0, analysis_header,
                optimisation_header, left, top, right, bottom);
}
