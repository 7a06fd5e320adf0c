#pragma once
// InsertByKeyDialog: picks foodstuffs by their key in the key browser grid. In editor mode several foods
// may be selected and OK hands their keys to the caller's callback; in database mode one food is chosen
// and the export hands back its key's parts.

#include <array>
#include <memory>

#include "common/key/foodstuff_key.h"
#include "gui_controls/bitmap_button.h"
#include "gui_controls/control_layer.h"
#include "gui_controls/dialog.h"
#include "saveno/saveno.h"

class CPointerArray;
class KeyBrowserGrid;

inline constexpr int kInsertByKeyTemplate = 103;
inline constexpr int kKeyDisplayStatic = 1047;
inline constexpr int kKeyLabelStatic = 1001;
inline constexpr int kKeyBarRight = 1003;
inline constexpr int kKeyBarLeft = 1004;
inline constexpr int kKeyBarOrigin = 1005;
inline constexpr int kInsertByKeyMinimumWidth = 568;

using KeyListCallback = SavenoKeyListCallback;

// A bitmap button that draws its caption (in one or two lines) over the bitmap at fixed points, on light
// grey, greyed while the button is disabled.
class CaptionedBitmapButton : public CBitmapButton {
 public:
  void SetCaption(const char* text, POINT at) { caption_ = text, at_ = at; }
  void SetSecondCaption(const char* text, POINT at) { second_caption_ = text, second_at_ = at; }
  void DrawItem(LPDRAWITEMSTRUCT draw) override;

 private:
  CString caption_, second_caption_;
  POINT at_{}, second_at_{};
};

// A captioned bitmap button of a dialog: its id, the base of its bitmaps (NAME-UP, -DOWN, -FOCUS), its
// caption (null: none) and where the caption goes.
struct CaptionedButtonFace {
  int id;
  const char* bitmaps;
  const char* caption;
  POINT at;
};
// Binds the button to the dialog's control and sizes it to its bitmaps; a missing bitmap throws
// CResourceException.
void SetUpCaptionedButton(CaptionedBitmapButton& button, const CaptionedButtonFace& face, CDialog& dialog);

class InsertByKeyDialog : public CDialog {
 public:
  InsertByKeyDialog(CWnd* parent, const CFK* context_key, KeyListCallback callback, LPARAM user, int database_mode,
                    int multi_select);
  ~InsertByKeyDialog() override;

  const CFK& ChosenKey() const { return chosen_key_; }
  const CString& CodeText() const { return code_text_; }
  KeyBrowserGrid* Grid() const { return grid_.get(); }

  // What the grid asks of its dialog: its controls by id, and the dialog's own steps.
  gui::ControlLayer& Controls() { return controls_; }
  void PostCommand(int id);
  void MakeDefault(int id);
  void SetKeyDisplay(const char* text);
  void PlaceKeyBar(int key_width);
  const RECT& GridRect() const { return grid_rect_; }
  void SetRedraw(bool on);
  // The double click at the food level in editor mode: the callback once with no list; false without one.
  bool CallDoubleClickCallback();
  void MarkEndedByDoubleClick() { ended_by_double_click_ = 1; }

  int OnCreate() override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnDestroy() override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  void LayOut(int cx, int cy);
  void ShowNutrients();
  void AddNutrients();
  void FocusGrid();
  void SubclassButtons();

  std::unique_ptr<KeyBrowserGrid> grid_;
  CWnd* parent_;
  CFK context_key_;
  KeyListCallback callback_;
  LPARAM user_;
  int database_mode_;
  int ended_by_double_click_ = 0;
  CFK chosen_key_;
  CString code_text_;
  int minimum_width_ = kInsertByKeyMinimumWidth;
  int button_width_ = 0;
  int button_height_ = 0;
  int minimum_client_width_ = 0;
  int initialised_ = 0;
  RECT grid_rect_{};
  std::array<CaptionedBitmapButton, 7> buttons_;
  gui::WindowControls controls_{*this};
};

// The code text of a key: of the types ?, B, R, U, X and b the characters from position 8 on, else empty.
CString CodeTextOf(const CFK& key);
// The blank key of type b.
CFK BlankFoodKey();
