/*
 * Reads a page definition into groups of data lines and lays them out over as many pages as they
 * need. The page remembers its current group and each group its next line, so successive DrawPage
 * calls continue where the last one stopped. Drawing and measuring run through the same code, with
 * a flag that only suppresses the output, which keeps page counts and printed pages in step.
 * Vertical steps are multiplied by the sense of the DC's y axis, so the layout works whether y
 * grows downwards or upwards.
 */
#include "common/layout/output_page.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/layout/drawing_helpers.h"
#include "common/layout/outfit.h"
#include "framework/file.h"
#include "gui/dc.h"

namespace {

// Rounds to whole units, halves away from zero: a line height of 13 with a factor of 1.5 gives 20.
LONG Scaled(LONG line_height, double factor) { return static_cast<LONG>(std::lround(line_height * factor)); }

// Saves the DC and clips it to a rectangle; restores it when it goes.
class ClipScope {
 public:
  // The state is saved before the clip is narrowed, so that restoring it brings the former clip
  // back. The rectangle is normalized first because top and bottom may be swapped where y grows
  // upwards.
  ClipScope(CDC* dc, const RECT& rect) : dc_(dc), saved_(dc->SaveDC()) {
    const RECT clip = layout::Normalized(rect);
    dc_->IntersectClipRect(&clip);
  }
  ~ClipScope() { dc_->RestoreDC(saved_); }
  ClipScope(const ClipScope&) = delete;
  ClipScope& operator=(const ClipScope&) = delete;

 private:
  CDC* dc_;
  int saved_;
};

}  // namespace

// Either element may be null; Draw then leaves its box empty.
COutputLine::COutputLine(const CString& label, std::unique_ptr<COutputElement> analysis,
                         std::unique_ptr<COutputElement> optimisation)
    : m_label(label), m_analysis(std::move(analysis)), m_optimisation(std::move(optimisation)) {}

// With a rectangle from 0 to 400, position 0.625 and beam width 0.25, the centre is 250 and the
// box runs from 200 to 300. Adding the full width to the left edge keeps an odd width exact.
RECT COutputLine::ElementBox(const CLineOutfit& layout, const RECT& rect, double position) {
  const double width = rect.right - rect.left;
  const LONG centre = rect.left + static_cast<LONG>(std::lround(width * position));
  const LONG box_width = static_cast<LONG>(std::lround(width * layout.m_beamWidth));
  return RECT{centre - box_width / 2, rect.top, centre - box_width / 2 + box_width, rect.bottom};
}

void COutputLine::Draw(CDC* dc, const CLineOutfit& layout, const RECT& rect) {
  const int sense = layout::VerticalSense(dc);
  layout::DrawFrame(dc, layout, rect, sense);
  const RECT analysis = ElementBox(layout, rect, layout.m_analysisPosition);
  const RECT optimisation = ElementBox(layout, rect, layout.m_optimisationPosition);
  // The label ends at the leftmost box that the layout shows, even if this line has no element for
  // it, so group titles keep to the same column as line names.
  LONG label_end = rect.right;
  if (layout.m_showAnalysis) label_end = std::min(label_end, analysis.left);
  if (layout.m_showOptimisation) label_end = std::min(label_end, optimisation.left);
  if (!m_label.IsEmpty() && label_end > rect.left) {
    RECT box{rect.left, rect.top, label_end, rect.bottom};
    const int old_mode = dc->SetBkMode(TRANSPARENT);
    dc->DrawText(m_label, &box, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    dc->SetBkMode(old_mode);
  }
  if (layout.m_showAnalysis && m_analysis) m_analysis->Draw(dc, layout, analysis);
  if (layout.m_showOptimisation && m_optimisation) m_optimisation->Draw(dc, layout, optimisation);
}

void COutputGroup::AddLine(const CString& name, double value1, BOOL right1, double value2, BOOL right2) {
  m_lines.push_back(std::make_unique<COutputLine>(name, std::make_unique<CBeamElement>(value1, right1),
                                                  std::make_unique<CBeamElement>(value2, right2)));
  // The new line must be counted in m_remaining; adding one in the middle of a layout run
  // therefore starts the group over.
  ResetIteration();
}

// From here on m_next and m_remaining add up to the number of lines.
void COutputGroup::ResetIteration() {
  m_next = 0;
  m_remaining = GetLineCount();
}

int COutputGroup::Draw(CDC* dc, const CGroupOutfit& layout, RECT* rect, BOOL draw, BOOL force) {
  // A group without lines left reports success and takes no room, not even for its title, so the
  // page can move on.
  if (m_remaining <= 0) return 1;
  const int sense = layout::VerticalSense(dc);
  const LONG text = layout::LineHeight(dc);
  const LONG header = Scaled(text, layout.m_headerHeight), header_gap = Scaled(text, layout.m_headerDistance);
  const LONG line = Scaled(text, layout.m_lineHeight), line_gap = Scaled(text, layout.m_lineDistance);
  const LONG room = layout::HeightOf(*rect, sense);
  const LONG first = header + header_gap + line;
  const LONG needed = first + (m_splittable ? 0 : (line + line_gap) * (m_remaining - 1));
  // Alone: not even the header with one line fits on an empty page; the group takes it, clipped.
  bool alone = false;
  if (room < needed) {
    if (!force) return 0;
    alone = room < first;
  }
  // Kept for clipping, because rect->top moves on below.
  const RECT page = *rect;
  if (draw) {
    const RECT header_box{rect->left, rect->top, rect->right, rect->top + header * sense};
    // The title is drawn on each call that places lines, so a continued group repeats it on the
    // next page.
    COutputLine(m_title, nullptr, nullptr).Draw(dc, layout, header_box);
  }
  rect->top += (header + header_gap) * sense;
  // A group standing alone runs through all its lines at once, past the end of the page, so that
  // none is left to ask for another page. Otherwise only the line itself must fit, not the gap
  // after it.
  while (m_remaining > 0 && (alone || layout::HeightOf(*rect, sense) >= line)) {
    if (draw) {
      const RECT line_box{rect->left, rect->top, rect->right, rect->top + line * sense};
      if (alone) {
        const ClipScope clip(dc, page);
        GetLine(m_next).Draw(dc, layout, line_box);
      } else {
        GetLine(m_next).Draw(dc, layout, line_box);
      }
    }
    rect->top += (line + line_gap) * sense;
    ++m_next;
    --m_remaining;
  }
  return 1;
}

void COutputPage::AddGroup(std::unique_ptr<COutputGroup> group) {
  group->ResetIteration();
  m_groups.push_back(std::move(group));
}

// m_page is the number of the page that the next DrawPage call will lay out.
void COutputPage::Reset() {
  m_page = 1;
  m_current = 0;
  for (auto& group : m_groups) group->ResetIteration();
}

void COutputPage::RemoveAll() {
  m_groups.clear();
  Reset();
}

// An index out of range gives the nearest group, null comes back only for an empty page. The page
// keeps ownership.
COutputGroup* COutputPage::GetGroup(int index) {
  if (m_groups.empty()) return nullptr;
  index = std::clamp(index, 0, GetGroupCount() - 1);
  return m_groups[static_cast<std::size_t>(index)].get();
}

bool COutputPage::DrawPageHeader(CDC* dc, const CAllOutfit& layout, RECT* rect, BOOL draw, LONG line_height) {
  const int sense = layout::VerticalSense(dc);
  const LONG header = Scaled(line_height, layout.m_mainHeaderHeight);
  const LONG header_gap = Scaled(line_height, layout.m_mainHeaderToScale);
  const LONG scale = Scaled(line_height, layout.m_scaleHeight);
  const LONG scale_gap = Scaled(line_height, layout.m_scaleToGroups);
  const LONG room = layout::HeightOf(*rect, sense);
  // The first test matters when gaps and scale are 0: a header that fills the room exactly is
  // refused too.
  if (room <= header || room < header + header_gap + scale + scale_gap) return false;
  if (draw) {
    const RECT header_box{rect->left, rect->top, rect->right, rect->top + header * sense};
    // Headings and scales go through COutputLine so that they stand in the same columns as the
    // beams below.
    COutputLine(CString(), std::make_unique<CTextElement>(layout.m_analysisHeader),
                std::make_unique<CTextElement>(layout.m_optimisationHeader))
        .Draw(dc, layout, header_box);
    const LONG scale_top = rect->top + (header + header_gap) * sense;
    const RECT scale_box{rect->left, scale_top, rect->right, scale_top + scale * sense};
    COutputLine(CString(), std::make_unique<CScaleElement>(), std::make_unique<CScaleElement>())
        .Draw(dc, layout, scale_box);
  }
  rect->top += (header + header_gap + scale + scale_gap) * sense;
  return true;
}

// The rectangle is a copy, so the caller can pass the same one for each page.
int COutputPage::DrawPage(CDC* dc, const CAllOutfit& layout, RECT rect, BOOL draw) {
  if (m_current >= GetGroupCount()) return 0;
  const int sense = layout::VerticalSense(dc);
  const LONG text = layout::LineHeight(dc);
  if (draw) {
    // The null brush leaves the inside of the page border unpainted.
    CGdiObject* old_brush = dc->SelectStockObject(NULL_BRUSH);
    dc->Rectangle(&rect);
    if (old_brush) dc->SelectObject(old_brush);
  }
  // A page header without room is left out rather than leaving every page empty.
  DrawPageHeader(dc, layout, &rect, draw, text);
  // Until a group stands on the page, a group that does not fit is split or takes the page alone, so
  // that every page takes something and the pages come to an end.
  bool empty = true;
  while (m_current < GetGroupCount()) {
    COutputGroup& group = *m_groups[static_cast<std::size_t>(m_current)];
    // Asked before drawing, which uses the lines up. A group without lines puts nothing on the
    // page, so the next one must still be forced.
    const bool had_lines = group.HasLinesLeft();
    if (!group.Draw(dc, layout, &rect, draw, empty)) break;
    if (had_lines) empty = false;
    // A group with lines left stays current and continues on the next page.
    if (group.HasLinesLeft()) break;
    ++m_current;
    rect.top += Scaled(text, layout.m_betweenGroups) * sense;
    if (layout::HeightOf(rect, sense) <= 0) break;
  }
  ++m_page;
  return 1;
}

// Starts from the first group and rewinds afterwards, so a layout run in progress loses its place.
int COutputPage::CountPages(CDC* dc, const CAllOutfit& layout, const RECT& rect) {
  Reset();
  int pages = 0;
  while (DrawPage(dc, layout, rect, FALSE)) ++pages;
  Reset();
  return pages;
}

void COutputPage::DrawPageNo(int page, CDC* dc, const CAllOutfit& layout, const RECT& rect) {
  // Layout only goes forwards: after page 3, m_page is 4, and a request for page 2 rewinds,
  // measures page 1 and draws page 2. A number below 1 draws the first page, one past the end
  // draws nothing.
  if (page < m_page) Reset();
  while (m_page < page)
    if (!DrawPage(dc, layout, rect, FALSE)) return;
  DrawPage(dc, layout, rect, TRUE);
}

namespace {

// Returns a view into the caller's text and moves rest behind the word; an empty result means that
// no word was left.
std::string_view NextWord(std::string_view& rest) {
  const std::size_t start = rest.find_first_not_of(' ');
  if (start == std::string_view::npos) {
    rest = {};
    return {};
  }
  rest.remove_prefix(start);
  const std::size_t end = std::min(rest.find(' '), rest.size());
  const std::string_view word = rest.substr(0, end);
  rest.remove_prefix(end);
  return word;
}

}  // namespace

void COutputPage::ReadDefinition(const char* file_name, bool stop_at_empty_line) {
  using namespace std::string_view_literals;
  // The old groups go before the file is opened, so a failed open leaves the page empty.
  RemoveAll();
  CFile file(file_name, CFile::modeRead | CFile::shareDenyWrite);
  std::string content(static_cast<std::size_t>(file.GetLength()), '\0');
  content.resize(file.Read(content.data(), static_cast<UINT>(content.size())));
  file.Close();

  constexpr std::size_t kLineLength = 79;
  std::unique_ptr<COutputGroup> group;
  std::string_view all(content);
  while (!all.empty()) {
    const std::size_t end = std::min(all.find('\n'), all.size());
    std::string line(all.substr(0, end));
    all.remove_prefix(std::min(end + 1, all.size()));
    // Removed before the test for an empty line, so that a Windows line end still counts as empty;
    // a line of blanks does not.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (stop_at_empty_line && line.empty()) break;
    if (line.size() > kLineLength) line.resize(kLineLength);
    for (char& ch : line)
      if (ch == '\t') ch = ' ';

    std::string_view rest(line);
    const std::string_view kind = NextWord(rest);
    if (kind == "G"sv || kind == "g"sv) {
      if (group) AddGroup(std::move(group));
      const std::size_t start = rest.find_first_not_of(' ');
      const std::string title(start == std::string_view::npos ? std::string_view() : rest.substr(start));
      group = std::make_unique<COutputGroup>(CString(title.c_str()), kind == "g"sv);
    } else if (kind == "S"sv && group) {
      // A braced list is evaluated from left to right, so the words land in file order.
      const std::string_view fields[] = {NextWord(rest), NextWord(rest), NextWord(rest), NextWord(rest),
                                         NextWord(rest)};
      // A data line without all of its five fields is left out.
      if (fields[4].empty()) continue;
      std::string name(fields[0]);
      std::replace(name.begin(), name.end(), '_', ' ');
      // Text that is not a number reads as 0, and a side other than "+" means left.
      const double value1 = std::atof(std::string(fields[1]).c_str());
      const double value2 = std::atof(std::string(fields[3]).c_str());
      group->AddLine(CString(name.c_str()), value1, fields[2] == "+"sv, value2, fields[4] == "+"sv);
    }
  }
  // The last group has no following group line to hand it over.
  if (group) AddGroup(std::move(group));
  Reset();
}
