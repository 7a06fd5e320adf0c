/*
 * Handles the font buttons that the heading dialogs share, once for headings and once for rows,
 * and tests and names the owner of a protocol. For both kinds there is a current, a standard and a
 * chosen font, and a state telling what the next toggle click applies: 1 the standard font, 0 the
 * chosen one. InitToggles must set state and caption before Handle passes clicks on. Choosing and
 * toggling send the parent a pointer to the dialog's own font copy.
 */
#include "headings/heading_fonts.h"

#include <cstring>

#include "gui_controls/dialog.h"
#include "gui_dialogs/font_dialog.h"
#include "portions/food_header.h"

namespace {

// A null font becomes a zeroed one, so the comparisons below work without null checks.
LOGFONT CopyOf(const LOGFONT* font) { return font ? *font : LOGFONT{}; }

// The caption names the font the next click will apply, not the one in use.
const char* ToggleText(bool heading, bool offers_standard) {
  if (heading)
    return offers_standard ? "Standard Schriftart f\xFCr \xDC"
                             "berschriften"
                           : "Ausgew\xE4hlte Schriftart f\xFCr \xDC"
                             "berschriften";
  return offers_standard ? "Standard Schriftart" : "Ausgew\xE4hlte Schriftart";
}

// The font dialog titled as the button that opens it.
class TitledFontDialog : public CFontDialog {
 public:
  TitledFontDialog(const LOGFONT* font, CWnd* parent, const char* title)
      : CFontDialog(font, CF_EFFECTS | CF_SCREENFONTS, nullptr, parent), title_(title) {}
  BOOL OnInitDialog() override {
    SetWindowText(title_);
    return TRUE;
  }

 private:
  // Kept as a pointer, not copied, so the text must outlive the dialog; Choose passes literals.
  const char* title_;
};

}  // namespace

UeTrFontSet::UeTrFontSet(LONG value_, LOGFONT* current_heading_, const LOGFONT* standard_heading_,
                         LOGFONT* chosen_heading_, LOGFONT* current_, const LOGFONT* standard_, LOGFONT* chosen_)
    : value(value_),
      current_heading(current_heading_),
      current(current_),
      standard_heading_copy(CopyOf(standard_heading_)),
      standard_heading(standard_heading_),
      chosen_heading_copy(CopyOf(chosen_heading_)),
      chosen_heading(chosen_heading_),
      standard_copy(CopyOf(standard_)),
      standard(standard_),
      chosen_copy(CopyOf(chosen_)),
      chosen(chosen_) {}

// Compares all bytes of the structure, including the face name buffer behind its terminator. A
// null font equals a zeroed one.
bool SameFont(const LOGFONT* a, const LOGFONT& b) {
  const LOGFONT left = CopyOf(a);
  return std::memcmp(&left, &b, sizeof left) == 0;
}

// Accepts one to eight characters, digits and capital letters A to Z: "0A7" passes, while "0a7",
// an empty part and a part of nine characters fail.
bool HasValidLastPart(const CFK& key) {
  const char* last = key.GetLastPart();
  if (!last) return false;
  const std::size_t length = std::strlen(last);
  if (length < 1 || length > 8) return false;
  for (std::size_t i = 0; i < length; ++i)
    if (!((last[i] >= '0' && last[i] <= '9') || (last[i] >= 'A' && last[i] <= 'Z'))) return false;
  return true;
}

// The spaces at both ends belong to the text, because callers join it between two words without
// adding their own.
const char* HeadingPlace(const CFK& owner) {
  const char type = owner.GetTypeChar();
  if ((type == 'C' || type == 'F' || type == 'd') && HasValidLastPart(owner)) return " Verzehrsprotokoll ";
  if ((type == 'S' || type == 'g') && HasValidLastPart(owner)) return " Standardprotokoll ";
  return " Rezept n.v. ";
}

void HeadingFontCommands::InitToggles() {
  InitToggle(true);
  InitToggle(false);
}

// If current, standard and chosen font are equal, there is nothing to switch and the toggle is
// disabled. If the current font equals just the standard, the chosen one is offered with state 0.
// If it equals just the chosen one, the standard is offered with state 1. If it equals neither,
// the chosen one is offered with state 0.
void HeadingFontCommands::InitToggle(bool heading) {
  const LOGFONT* current = heading ? fonts_.current_heading : fonts_.current;
  const LOGFONT& standard = heading ? fonts_.standard_heading_copy : fonts_.standard_copy;
  const LOGFONT& chosen = heading ? fonts_.chosen_heading_copy : fonts_.chosen_copy;
  const int toggle = heading ? kHeadingFontToggle : kRowFontToggle;
  LONG& state = heading ? fonts_.heading_state : fonts_.font_state;
  state = 1;
  if (SameFont(current, standard)) {
    if (SameFont(current, chosen)) {
      EnableItem(dialog_.m_hWnd, toggle, false);
      return;
    }
    EnableItem(dialog_.m_hWnd, toggle, true);
    dialog_.SetDlgItemText(toggle, ToggleText(heading, false));
    state = 0;
    return;
  }
  EnableItem(dialog_.m_hWnd, toggle, true);
  const bool chosen_in_use = SameFont(current, chosen);
  dialog_.SetDlgItemText(toggle, ToggleText(heading, chosen_in_use));
  state = chosen_in_use ? 1 : 0;
}

void HeadingFontCommands::Send(WPARAM code, const LOGFONT* font) {
  // Sent, not posted: the parent reads the dialog's copy while the dialog still holds it.
  if (parent_) ::SendMessage(parent_, WM_USER, code, reinterpret_cast<LPARAM>(font));
}

void HeadingFontCommands::Choose(bool heading) {
  LOGFONT& chosen = heading ? fonts_.chosen_heading_copy : fonts_.chosen_copy;
  TitledFontDialog dialog(&chosen, &dialog_,
                          heading ? "Schriftart f\xFCr \xDC"
                                    "berschriften ausw\xE4hlen"
                                  : "Schriftart ausw\xE4hlen");
  if (dialog.DoModal() != IDOK) return;
  dialog.GetCurrentFont(&chosen);
  // A pick equal to the current font sends nothing and leaves the toggle alone, though the chosen
  // copy already holds the pick for later clicks.
  if (SameFont(heading ? fonts_.current_heading : fonts_.current, chosen)) return;
  const int toggle = heading ? kHeadingFontToggle : kRowFontToggle;
  EnableItem(dialog_.m_hWnd, toggle, true);
  // The chosen font is about to be applied, so the toggle now offers the way back to the standard,
  // matching state 1.
  dialog_.SetDlgItemText(toggle, ToggleText(heading, true));
  (heading ? fonts_.heading_state : fonts_.font_state) = 1;
  Send(heading ? kApplyChosenHeadingFont : kApplyChosenFont, &chosen);
}

// From state 1 the first click sends the standard font and leaves state 0; the second sends the
// chosen font and returns to 1. Caption and state must change together, or the button would apply
// another font than it names.
void HeadingFontCommands::Toggle(bool heading) {
  LONG& state = heading ? fonts_.heading_state : fonts_.font_state;
  const int toggle = heading ? kHeadingFontToggle : kRowFontToggle;
  if (state == 1) {
    dialog_.SetDlgItemText(toggle, ToggleText(heading, false));
    Send(heading ? kApplyStandardHeadingFont : kApplyStandardFont,
         heading ? &fonts_.standard_heading_copy : &fonts_.standard_copy);
  } else {
    dialog_.SetDlgItemText(toggle, ToggleText(heading, true));
    Send(heading ? kApplyChosenHeadingFont : kApplyChosenFont,
         heading ? &fonts_.chosen_heading_copy : &fonts_.chosen_copy);
  }
  state = state == 1 ? 0 : 1;
}

// Returns false for ids it does not know, so that the dialog goes on to its own buttons.
bool HeadingFontCommands::Handle(int id) {
  switch (id) {
    case kHeadingFontChoose:
      Choose(true);
      return true;
    case kRowFontChoose:
      Choose(false);
      return true;
    case kHeadingFontToggle:
      Toggle(true);
      return true;
    case kRowFontToggle:
      Toggle(false);
      return true;
    default:
      return false;
  }
}
