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
  if (key.key == kPageUp)
    name = "Bild auf";
  else if (key.key == kPageDown)
    name = "Bild ab";
  else if (key.key >= kF1 && key.key <= kF12)
    name = "F" + std::to_string(key.key - kF1 + 1);
  else if (key.key)
    name = std::string(1, static_cast<char>(key.key));
  if (key.ctrl) name = "Strg + " + name;
  return labels.insert(name).first->c_str();
}

void SetUpButton(const ButtonSpec& spec, CFormButton& button, CWnd* hint_receiver) {
  button.LoadFaces(spec.faces, spec.disabled_face);
  if (spec.caption_text || spec.caption)
    button.SetCaption(spec.caption ? spec.caption : T(spec.caption_text), spec.caption_left, 0);
  if (spec.key_label)
    button.SetText(ButtonKeyLabel(spec.keys[0]));
  else if (spec.label_text)
    button.SetText(T(spec.label_text));
  if (spec.hint) button.SetHint(static_cast<int>(spec.hint), hint_receiver);
}

const ButtonSpec* ButtonOfKey(std::span<const ButtonSpec> table, UINT key, bool ctrl) {
  for (const ButtonSpec& spec : table)
    for (const ButtonKey& bound : spec.keys)
      if (bound.key && bound.key == key && bound.ctrl == ctrl) return &spec;
  return nullptr;
}

const ButtonSpec* FindButton(std::span<const ButtonSpec> table, int id) {
  for (const ButtonSpec& spec : table)
    if (spec.id == id) return &spec;
  return nullptr;
}
