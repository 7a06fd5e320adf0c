#pragma once
// A kind of form as its own code describes it, once: the slot (which fixes its template number and help
// id), the menu buttons that open it, the factory and the hooks the registry calls.

#include <vector>

#include "registry/open_forms.h"

class CMenuDlg;

// A menu button that opens the form, with the mode it passes to the open command.
struct FormMenuButton {
  int id = 0;
  LONG mode = 0;
};

struct FormDescriptor {
  FormSlot slot = FormSlot::kNone;
  std::vector<FormMenuButton> menu_buttons;
  FormKind kind;

  int TemplateId() const { return TemplateOf(slot); }
  LONG HelpId() const { return HelpIdOf(slot); }
};

// Puts the factory and hooks into the slot and gives each menu button the slot's open command.
void InstallForm(const FormDescriptor& descriptor);
// Takes them away again: the slot opens nothing and its buttons stay disabled.
void UninstallForm(const FormDescriptor& descriptor);

// The open command of a menu button: the slot's form in the menu's shell windows, placed by its own rules.
HWND OpenFromMenu(FormSlot slot, CMenuDlg& menu, LONG mode);
