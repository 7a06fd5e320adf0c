/*
 * Turns the rows of a button table into working buttons and finds rows again by key or by id. Face
 * text and key lookup both read the row's keys, the label from the first one only.
 */
#include "controls/button_table.h"

#include <set>
#include <string>

#include "controls/form_button.h"
#include "tamsil/tamsil.h"

const char* ButtonKeyLabel(ButtonKey key) {
  // The labels a button keeps a pointer to: each made once.
  static std::set<std::string> labels;
  std::string name;
  constexpr UINT kPageUp = 33, kPageDown = 34, kF1 = 112, kF12 = 123;
  // Key 113 gives 113 - 112 + 1, so "F2"; 87 is the character W, with ctrl "Strg + W".
  if (key.key == kPageUp)
    name = "Bild auf";
  else if (key.key == kPageDown)
    name = "Bild ab";
  else if (key.key >= kF1 && key.key <= kF12)
    name = "F" + std::to_string(key.key - kF1 + 1);
  else if (key.key)
    name = std::string(1, static_cast<char>(key.key));
  if (key.ctrl) name = "Strg + " + name;
  // Set nodes do not move on later inserts, so pointers handed out earlier stay valid; a repeated
  // label returns the existing text.
  return labels.insert(name).first->c_str();
}

void SetUpButton(const FormButtonRow& row, CFormButton& button, CWnd* hint_receiver) {
  button.LoadFaces(row.faces, row.disabled_face);
  if (row.caption_text || row.caption)
    button.SetCaption(row.caption ? row.caption : T(row.caption_text), row.caption_left, 0);
  else if (row.name)
    button.SetWindowText(row.name);
  if (row.key_label)
    button.SetText(ButtonKeyLabel(row.keys[0]));
  else if (row.label_text)
    button.SetText(T(row.label_text));
  if (row.hint) button.SetHint(static_cast<int>(row.hint), hint_receiver);
}

const FormButtonRow* ButtonOfKey(std::span<const FormButtonRow> table, UINT key, bool ctrl) {
  // A key of 0 marks an empty slot and never matches; with duplicates the first row wins.
  for (const FormButtonRow& row : table)
    for (const ButtonKey& bound : row.keys)
      if (bound.key && bound.key == key && bound.ctrl == ctrl) return &row;
  return nullptr;
}

const FormButtonRow* FindButton(std::span<const FormButtonRow> table, int id) {
  for (const FormButtonRow& row : table)
    if (row.id == id) return &row;
  return nullptr;
}
