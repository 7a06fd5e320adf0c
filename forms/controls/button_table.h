#pragma once
// A form's buttons declared once: each row gives the button's faces, caption, hint and the keys that
// press it; the shortcut text on the face is the first key's label, so label and key cannot differ. The
// form makes, sets up and dispatches its buttons from the table.

#include <span>

#include "framework/types.h"

class CFormButton;
class CWnd;

// A key that presses a button: with Ctrl (a letter, Page Up or Page Down) or alone (a function key).
struct ButtonKey {
  UINT key = 0;
  bool ctrl = false;
};

struct FormButtonRow {
  int id = 0;
  const char* faces = nullptr;  // the base name of the face bitmaps
  bool disabled_face = false;
  LONG caption_text = 0;          // the caption from the texts, or
  const char* caption = nullptr;  // a caption of its own
  short caption_left = 0;
  // The window text of a button that shows its face alone: what a screen reader speaks for it.
  const char* name = nullptr;
  LONG hint = 0;
  ButtonKey keys[2] = {};
  // The first key's label is the button's shortcut text; else the text label_text (0: none).
  bool key_label = false;
  LONG label_text = 0;
  // The keys do nothing while the form hides its detail controls.
  bool keys_need_details = false;
};

// "Strg + W", "F2", "Strg + Bild auf": text that lives as long as the program.
const char* ButtonKeyLabel(ButtonKey key);

// Faces, captions, shortcut texts and hints; button gives the table's button by id. A missing face
// throws CResourceException (CFormButton::LoadFaces).
template <class ButtonOf>
void SetUpButtons(std::span<const FormButtonRow> table, ButtonOf button, CWnd* hint_receiver);
void SetUpButton(const FormButtonRow& row, CFormButton& button, CWnd* hint_receiver);

// The row whose keys hold the key, null without one.
const FormButtonRow* ButtonOfKey(std::span<const FormButtonRow> table, UINT key, bool ctrl);
const FormButtonRow* FindButton(std::span<const FormButtonRow> table, int id);

template <class ButtonOf>
void SetUpButtons(std::span<const FormButtonRow> table, ButtonOf button, CWnd* hint_receiver) {
  for (const FormButtonRow& row : table) SetUpButton(row, *button(row.id), hint_receiver);
}
