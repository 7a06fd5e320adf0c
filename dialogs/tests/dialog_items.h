#pragma once
// What the library's tests do with the dialogs that gui::DialogDriver runs for them: a script that ends
// in the real modal loop, and readers and typists of the controls.

#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "gui/surface.h"
#include "gui_controls/dialog.h"
#include "gui_controls/dialog_driver.h"
#include "tables/table_definitions.h"
#include "test_paths.h"
#include "win/interaction.h"
#include "window/message_loop.h"
#include "window/window_model.h"

// Runs the script on the dialog of the template when it waits for its user, then the real modal loop
// until the dialog ends by its own handlers (so that what the script posted last is carried out).
inline void Drive(gui::DialogDriver& driver, int template_id, std::function<void(HWND dialog)> script) {
  driver.Expect(template_id).Then(std::move(script)).Then([](HWND dialog) { window::DoModal(dialog); });
}

inline HWND Item(HWND dialog, int id) { return ::GetDlgItem(dialog, id); }

// The most characters an edit takes by typing or pasting.
inline int TextLimit(HWND dialog, int id) {
  return static_cast<int>(::SendMessage(Item(dialog, id), EM_GETLIMITTEXT, 0, 0));
}

// The width of a text field in the table's definition, 0 when there is no such field.
inline int FieldWidth(LONG table_id, const char* field) {
  if (const TableDefinition* table = FindTableDefinition(table_id))
    for (const dbengine::FieldDesc& f : table->def.fields)
      if (f.name == field) return f.width;
  return 0;
}

inline CString ItemText(HWND dialog, int id) {
  char buffer[512] = {};
  ::SendMessage(Item(dialog, id), WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
  return CString(buffer);
}

inline void Type(HWND window, const char* text) {
  for (const char* p = text; *p; ++p) ::SendMessage(window, WM_CHAR, static_cast<unsigned char>(*p), 1);
}

inline void Click(HWND dialog, int id) { ::SendMessage(Item(dialog, id), BM_CLICK, 0, 0); }

// The click that ends the run, carried out by the modal loop.
inline void PostClick(HWND dialog, int id) {
  ::PostMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), static_cast<LPARAM>(Item(dialog, id)));
}

inline bool Checked(HWND dialog, int id) { return ::SendMessage(Item(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

// Shown by the dialog's own rules, whether or not the dialog itself is on screen yet.
inline bool Shown(HWND dialog, int id) { return (::GetWindowStyle(Item(dialog, id)) & WS_VISIBLE) != 0; }

inline void Screenshot(HWND window, const std::string& name) {
  ::ShowWindow(window, SW_SHOW);
  while (window::ProcessPendingWork() > 0) {
  }
  std::filesystem::create_directories(quillar_test::kArtifacts);
  gui::SaveWindowImage(window, (std::string(quillar_test::kArtifacts) + "/" + name + ".png").c_str());
}
