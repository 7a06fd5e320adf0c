#pragma once
// The buttons of the forms and the menu: CFormButton, an owner-drawn bitmap button with caption lines
// over its bitmap and a small shortcut label, and CFormRadioButton, a system button. Both hand keys to
// their form first and report hint texts to a receiver (the shell frame shows them in its status line);
// the radio buttons of the client data form's groups show a dotted focus mark.

#include <vector>

#include "framework/cstring.h"
#include "gui_controls/bitmap_button.h"
#include "gui_controls/button.h"

class CFormDlg;

// The hint of the button that copies an optimisation result into a new consumption session.
inline constexpr int kChainOptimisationHint = 15209006;
// An empty text: the hint is cleared.
inline constexpr int kEmptyHint = 15200200;

class CFormButton : public CBitmapButton {
 public:
  explicit CFormButton(CFormDlg* owner);
  ~CFormButton() override;

  // The faces BASE_UP, BASE_DOWN, BASE_FOCUS (BASE_UP with focus_is_up) and BASE_DIS (with disabled), and
  // the button's size from them. A face that is missing throws CResourceException: a form without its
  // buttons' faces is not made (CFormDlg::CreateModeless answers FALSE).
  void LoadFaces(const char* base, bool disabled, bool focus_is_up = false);
  // Lines split at each line feed; empty pieces give no line. The insets place the caption block. The
  // button's window text, which a screen reader speaks, becomes the caption in one line.
  void SetCaption(const char* text, short left_inset, short top_inset);
  void SetTextLayout(int height, int weight);
  // The label must outlive the button.
  void SetText(const char* label);
  void SetHint(int id, CWnd* receiver);
  void SetHintText(const char* text, CWnd* receiver);
  void ClearCaption();

  const std::vector<const char*>& CaptionLines() const { return caption_lines_; }
  // The caption's own font (height 0: the device context's).
  int CaptionFontHeight() const { return caption_font_height_; }
  int CaptionFontWeight() const { return caption_font_weight_; }
  const CString& HintText() const { return hint_text_; }
  const char* ShortcutText() const { return shortcut_label_; }

  // Where DrawItem puts its texts in a face of the size, each rectangle as large as its text in its font:
  // the shortcut label (empty without one) and the caption lines. A caption block that would run into the
  // label stands below it when the face has the room.
  struct TextPlaces {
    CRect label;
    std::vector<CRect> lines;
  };
  TextPlaces PlaceTexts(CDC& dc, CSize face) const;
  // Every caption line inside the face and clear of the shortcut label.
  static bool CaptionFits(const TextPlaces& places, CSize face);

  void DrawItem(LPDRAWITEMSTRUCT draw) override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  // The hint text when one was given, else the hint of the id.
  void SendOwnHint();

  const char* shortcut_label_ = nullptr;
  int caption_font_height_ = 0;
  int caption_font_weight_ = 400;
  std::vector<const char*> caption_lines_;
  std::vector<char> caption_copy_;
  short top_inset_ = 0;
  short left_inset_ = 0;
  CFormDlg* owner_;
  CWnd* hint_receiver_ = nullptr;
  int hint_id_ = 0;
  CString hint_text_;
};

class CFormRadioButton : public CButton {
 public:
  // With focus_mark the radio marks the focus itself (DrawFocusMark), as the evaluation groups need.
  explicit CFormRadioButton(CFormDlg* owner, bool focus_mark = false);
  ~CFormRadioButton() override;

  void SetHint(int id, CWnd* receiver);
  // XOR: a second call removes the mark.
  void DrawFocusMark();

  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  CWnd* hint_receiver_ = nullptr;
  int hint_id_ = 0;
  CFormDlg* owner_;
  bool focus_mark_;
};

// A drawn caption in one line: a word broken after its hyphen joins again ("Ein-\nf\xFCgen" is "Einf\xFCgen"),
// a hyphen before a capital stays ("Min.-\nWerte"), a line opening with a hyphen joins the one before, other
// breaks become blanks.
CString CaptionInOneLine(const char* caption);

// Width and height of a window's screen rectangle, 0 without a window.
int GetWndWidth(CWnd* window);
int GetWndHeight(CWnd* window);

// Around long operations and modal dialogs: the shell's windows, the menu window and its buttons.
void EnableAllWindows(BOOL on);
// At the start of a batch analysis: the menu's buttons without its window and window buttons.
void EnableAllButWindowButtons(BOOL on);
// After each batch step: the menu window with its minimise, maximise and close buttons.
void EnableMenuWindowButtons();
