#pragma once
// The fonts of the two heading dialogs: the caller's fonts in use and the copies of its standard and
// chosen fonts for the headings and the rows, the two toggles between standard and chosen font, the
// choice of a font, and the messages that have the parent apply one while the dialog stays open.

#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"
#include "framework/gdi_types.h"
#include "framework/types.h"
#include "saveno_dialog_ids.h"

class CDialog;

inline constexpr int kHeadingFontChoose = IDC_UETR_HEADING_FONT;
inline constexpr int kHeadingFontToggle = IDC_UETR_HEADING_FONT_TOGGLE;
inline constexpr int kRowFontChoose = IDC_UETR_ROW_FONT;
inline constexpr int kRowFontToggle = IDC_UETR_ROW_FONT_TOGGLE;

// The parent's WM_USER codes (wParam).
inline constexpr WPARAM kHeadingTextChanged = 2001;
inline constexpr WPARAM kHeadingChosenByDoubleClick = 2002;
inline constexpr WPARAM kEndHeadingDialog = 2003;
inline constexpr UINT_PTR kHeadingCloseTimer = 2003;
inline constexpr WPARAM kApplyChosenFont = 2011, kApplyStandardFont = 2012, kRestoreFont = 2013;
inline constexpr WPARAM kApplyChosenHeadingFont = 2021, kApplyStandardHeadingFont = 2022, kRestoreHeadingFont = 2023;

struct UeTrFontSet {
  UeTrFontSet(LONG value, LOGFONT* current_heading, const LOGFONT* standard_heading, LOGFONT* chosen_heading,
              LOGFONT* current, const LOGFONT* standard, LOGFONT* chosen);

  LONG value;
  LONG heading_state = 1;  // 1: the chosen heading font is in use, the toggle offers the standard one
  LONG font_state = 1;
  LOGFONT* current_heading;
  LOGFONT* current;
  LOGFONT standard_heading_copy;
  const LOGFONT* standard_heading;
  LOGFONT chosen_heading_copy;
  LOGFONT* chosen_heading;
  LOGFONT standard_copy;
  const LOGFONT* standard;
  LOGFONT chosen_copy;
  LOGFONT* chosen;
};

bool SameFont(const LOGFONT* a, const LOGFONT& b);

// The font commands on a dialog's font set; the messages go to the parent window.
class HeadingFontCommands {
 public:
  HeadingFontCommands(CDialog& dialog, HWND parent, UeTrFontSet& fonts)
      : dialog_(dialog), parent_(parent), fonts_(fonts) {}

  void InitToggles();
  // True when the command was one of the four font buttons.
  bool Handle(int id);

 private:
  void InitToggle(bool heading);
  void Choose(bool heading);
  void Toggle(bool heading);
  void Send(WPARAM code, const LOGFONT* font);

  CDialog& dialog_;
  HWND parent_;
  UeTrFontSet& fonts_;
};

// " Verzehrsprotokoll ", " Standardprotokoll " or " Rezept n.v. " by the owning protocol's key.
const char* HeadingPlace(const CFK& owner);
// Whether the key's last part has 1 to 8 digits or capital letters.
bool HasValidLastPart(const CFK& key);
