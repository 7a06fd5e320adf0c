// Parsing, fonts, measuring and drawing of the header and footer markup.

#include "print/markup.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

#include "gui/dc.h"
#include "gui/gdi.h"

namespace {

// Turns tagged text lines into runs of one style and draws them on a device context. Parse cuts a
// line at its tags and lets ApplyTag change a style that the caller carries from line to line.
// CreateFonts then gives each run its font, Measure records widths and heights, and Draw relies on
// those figures for alignment and line spacing. The calls must therefore come in the order
// AddLine, CreateFonts, Measure, Draw.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The decimal number at the start of the text; 0 without digits.
int LeadingNumber(const std::string& text) {
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    // The cap at 10000 keeps the next multiplication by ten within int, however many digits
    // follow. "12PT" gives 12.
    value = std::min(value * 10 + (c - '0'), 10000);
  }
  return value;
}

// RRGGBB, an optional "0X" first; reading stops at the first other character.
COLORREF HexColor(std::string text) {
  // Parse has put the tag in upper case, so a typed "0x" arrives as "0X" and only A to F need
  // testing.
  if (StartsWith(text, "0X")) text.erase(0, 2);
  unsigned long value = 0;
  for (char c : text) {
    const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                      : (c >= 'A' && c <= 'F')                    ? c - 'A' + 10
                                                                  : -1;
    if (digit < 0) break;
    // The mask keeps the last six digits: "12345678" ends as 345678. Fewer digits fill from the
    // right, so "FF" is pure blue.
    value = ((value << 4) | static_cast<unsigned long>(digit)) & 0xFFFFFFu;
  }
  return RGB((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

// Acts on one tag; false for a tag that matches no prefix.
bool ApplyTag(const std::string& tag, CMarkupStyle& style) {
  // Tags match by their beginning and must already be in upper case, so "BOLD" acts like "B".
  if (StartsWith(tag, "B")) {
    style.bold = 1;
  } else if (StartsWith(tag, "/B")) {
    style.bold = 0;
  } else if (StartsWith(tag, "I")) {
    style.italic = 1;
  } else if (StartsWith(tag, "/I")) {
    style.italic = 0;
  } else if (StartsWith(tag, "/FONT SIZE")) {
    // Closing a size or face goes back to the block's default, not to the value before the opening
    // tag; nothing is stacked.
    style.size = 0;
  } else if (StartsWith(tag, "/FONT FACE")) {
    style.face.Empty();
  } else if (StartsWith(tag, "FONT SIZE=")) {
    style.size = LeadingNumber(tag.substr(10));
  } else if (StartsWith(tag, "FONT FACE=")) {
    style.face = tag.substr(10).c_str();
  } else if (StartsWith(tag, "ALIGN=LEFT")) {
    style.alignment = CMarkupStyle::kLeft;
  } else if (StartsWith(tag, "ALIGN=RIGHT")) {
    style.alignment = CMarkupStyle::kRight;
  } else if (StartsWith(tag, "ALIGN=CENTER")) {
    style.alignment = CMarkupStyle::kCentred;
  } else if (StartsWith(tag, "COLOR=")) {
    // Colour and alignment have no closing form: they hold until another such tag, and "/COLOR"
    // counts as a syntax error.
    style.color = HexColor(tag.substr(6));
  } else {
    return false;
  }
  return true;
}

CMarkupStyle SyntaxErrorStyle() {
  CMarkupStyle style;
  style.size = 12;
  style.bold = 1;
  return style;
}

}  // namespace

CMarkupRun::CMarkupRun(const CMarkupStyle& run_style, const CString& run_text) : style(run_style), text(run_text) {}

// Defined here because the header only declares CFont, and unique_ptr needs the complete type to
// delete it.
CMarkupRun::~CMarkupRun() = default;

// "a<B>b" becomes a plain run "a" and a bold run "b". The caller's style keeps what the tags
// changed.
void CMarkupLine::Parse(const CString& text, CMarkupStyle& style) {
  std::string pending, tag;
  bool in_tag = false;
  auto close_pending = [&] {
    if (!pending.empty()) runs_.push_back(std::make_unique<CMarkupRun>(style, CString(pending.c_str())));
    pending.clear();
  };
  for (const char* p = text.c_str(); *p; ++p) {
    const char c = *p;
    if (!in_tag) {
      if (c == '<') {
        // The text so far must become a run before the tag changes the style, since a run copies
        // the style at that moment.
        close_pending();
        in_tag = true;
      } else {
        pending += c;
      }
      continue;
    }
    if (c != '>') {
      tag += c;
      continue;
    }
    in_tag = false;
    if (tag.empty()) continue;
    std::transform(tag.begin(), tag.end(), tag.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
    // An unknown tag leaves the style alone and shows up as a run of its own in the printed line.
    if (!ApplyTag(tag, style)) runs_.push_back(std::make_unique<CMarkupRun>(SyntaxErrorStyle(), "<Syntax error>"));
    tag.clear();
  }
  // A tag still open at the end is dropped.
  if (!in_tag) close_pending();
}

void CMarkupLine::CreateFonts(const LOGFONT& default_font, double point_scale) {
  for (auto& run : runs_) {
    LOGFONT font = default_font;
    if (run->style.size > 0) font.lfHeight = static_cast<LONG>(std::lround(run->style.size * point_scale));
    font.lfWeight = run->style.bold ? 700 : 400;
    font.lfItalic = static_cast<BYTE>(run->style.italic ? 1 : 0);
    if (!run->style.face.IsEmpty()) {
      // Clearing the field and copying one byte less than its size keeps the name terminated; a
      // longer name is cut.
      std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
      std::strncpy(font.lfFaceName, run->style.face.c_str(), sizeof font.lfFaceName - 1);
    }
    run->font = std::make_unique<CFont>();
    run->font->CreateFontIndirect(&font);
  }
}

SIZE CMarkupLine::Measure(CDC* dc) {
  SIZE size{};
  for (auto& run : runs_) {
    CFont* previous = run->font ? dc->SelectObject(run->font.get()) : nullptr;
    const CSize extent = dc->GetTextExtent(run->text);
    // Selecting the old font again keeps the run's font from staying in the device context, where
    // it could not be deleted properly.
    if (previous) dc->SelectObject(previous);
    run->extent = {extent.cx, extent.cy};
    size.cx += extent.cx;
    size.cy = std::max<LONG>(size.cy, extent.cy);
  }
  width_ = size.cx;
  return size;
}

void CMarkupLine::Draw(CDC* dc, const RECT& clip) const {
  if (runs_.empty()) return;
  // The first run decides the line's alignment.
  const int room = (clip.right - clip.left) - width_;
  int offset = 0;
  if (runs_.front()->style.alignment == CMarkupStyle::kRight) offset = room;
  if (runs_.front()->style.alignment == CMarkupStyle::kCentred) offset = room / 2;
  const CPoint start = dc->GetCurrentPosition();
  dc->MoveTo(start.x + offset, start.y);
  for (const auto& run : runs_) {
    CFont* previous = run->font ? dc->SelectObject(run->font.get()) : nullptr;
    const COLORREF color = dc->SetTextColor(run->style.color);
    // Under TA_UPDATECP the 0, 0 is ignored: text starts at the current position and moves it on,
    // so the runs join up.
    dc->ExtTextOut(0, 0, ETO_CLIPPED, &clip, run->text, nullptr);
    dc->SetTextColor(color);
    if (previous) dc->SelectObject(previous);
  }
}

// A line without runs is still added, but measures 0 high and takes no room.
void CMarkupBlock::AddLine(const CString& text, CMarkupStyle& style) {
  auto line = std::make_unique<CMarkupLine>();
  line->Parse(text, style);
  lines_.push_back(std::move(line));
}

void CMarkupBlock::CreateFonts(const LOGFONT& default_font, double point_scale) {
  for (auto& line : lines_) line->CreateFonts(default_font, point_scale);
}

SIZE CMarkupBlock::Measure(CDC* dc) {
  SIZE size{};
  heights_.clear();
  for (auto& line : lines_) {
    const SIZE extent = line->Measure(dc);
    heights_.push_back(extent.cy);
    size.cx = std::max(size.cx, extent.cx);
    size.cy += extent.cy;
  }
  return size;
}

void CMarkupBlock::Draw(CDC* dc, const RECT& area) const {
  const UINT align = dc->SetTextAlign(TA_UPDATECP);
  int y = area.top;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    dc->MoveTo(area.left, y);
    lines_[i]->Draw(dc, area);
    // Without a preceding Measure there are no heights, and the lines would be drawn over each
    // other.
    y += i < heights_.size() ? heights_[i] : 0;
  }
  dc->SetTextAlign(align);
}
