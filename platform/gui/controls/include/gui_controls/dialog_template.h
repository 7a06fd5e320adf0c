#pragma once
// Dialog templates: the project's own resource descriptions, one readable text file per dialog (UTF-8,
// its texts become Windows-1252 when read). A deliverable compiles its template files in with
// quillar_dialog_templates (platform/gui/controls/cmake/dialog_templates.cmake), which registers each at load.
//
//   # comment lines start with '#'
//   DIALOG 102 IDD_FILES                                  id and name (the name is one word)
//   CAPTION "Datenimport, Rücksicherung"                  optional
//   POSITION 0 0 512 220                                  x, y, width, height in dialog units
//   STYLE DS_MODALFRAME|WS_POPUP|WS_CAPTION|WS_SYSMENU    optional; flags by name or number, joined by '|'
//   FONT 8 "MS Sans Serif"                                optional; points and face
//   LISTBOX 1002 IDC_FILES "" LBS_NOTIFY|LBS_USETABSTOPS|WS_VSCROLL|WS_BORDER|WS_TABSTOP 5 5 308 210
//   BUTTON 1 "Ok" BS_DEFPUSHBUTTON|WS_TABSTOP 433 5 67 14
//   STATIC 1031 "Im Falle ..." SS_LEFT|~WS_VISIBLE 328 107 155 25
//   CODE 1408 IDC_LIST                                    a control the code makes itself: its id and name
//
// A control line is: class, id (-1 for none), an optional name (letters, digits and '_': the code's name
// for the id, written into a header by the build, see dialog_templates.cmake), quoted text, flags ("0" for
// none), x, y, width, height. The class is a registered window class ("BUTTON", "EDIT", "COMBOBOX", "LISTBOX",
// "STATIC", "SCROLLBAR" or a class of the program's own). Controls are WS_CHILD and WS_VISIBLE; "~FLAG" takes a flag
// away. WS_EX_ flags go to the extended style. Texts take \" \\ \t and \n escapes. Controls are made, and take the tab
// order, in the order of their lines. A CODE line makes no control: it names the id of one the code makes
// at run time, so that its name comes from the template like every other.

#include <string>
#include <string_view>
#include <vector>

#include "framework/cstring.h"
#include "framework/gdi_types.h"
#include "framework/module_state.h"
#include "framework/types.h"
#include "gui_controls/api.h"

namespace gui {

struct DialogUnitRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct DialogControlTemplate {
  std::string class_name;
  int id = -1;
  std::string name;  // empty for none
  CString text;      // Windows-1252
  DWORD style = 0;
  DWORD ex_style = 0;
  DialogUnitRect rect;
};

// A control the code makes itself, named by a CODE line.
struct DialogCodeControl {
  int id = 0;
  std::string name;
};

// A named control of a template, as the build's header of names lists it.
struct DialogControlName {
  int dialog;
  const char* name;
  int id;
};

struct DialogTemplate {
  int id = 0;
  std::string name;
  CString caption;  // Windows-1252
  DialogUnitRect rect;
  DWORD style = 0;
  DWORD ex_style = 0;
  int font_points = 8;
  CString font_face = "MS Sans Serif";
  std::vector<DialogControlTemplate> controls;
  std::vector<DialogCodeControl> code_controls;
};

// FALSE, with a message naming the line, when the text is not a valid template.
GUI_CONTROLS_API BOOL ParseDialogTemplate(std::string_view text, DialogTemplate& result, std::string* error = nullptr);

// Keeps the template text under its id and name for the module (the deliverable whose dialogs use it);
// registering an id or a name again in one module replaces the older entry. Safe from ELF constructors (the
// registry is made on first use). FALSE when the text does not parse (the entry is not kept) or its DIALOG
// line names another id.
GUI_CONTROLS_API BOOL RegisterModuleDialogTemplate(HMODULE module, int id, const char* name, const char* text);
// For the deliverable that compiles the call.
[[gnu::visibility("hidden")]] inline BOOL RegisterDialogTemplate(int id, const char* name, const char* text) {
  return RegisterModuleDialogTemplate(framework::ThisModule(), id, name, text);
}
// When a module unloads, its templates go with it.
GUI_CONTROLS_API void ForgetModuleDialogTemplates(HMODULE module);
// Looked up in the order of the module state (framework::ResourceSearchOrder): the current module's
// template, else the program's, else a shared module's. nullptr when none is registered. The pointer stays
// valid until the entry is replaced.
GUI_CONTROLS_API const DialogTemplate* FindDialogTemplate(int id);
GUI_CONTROLS_API const DialogTemplate* FindDialogTemplate(const char* name);
// One module's own template, nullptr when it has none.
GUI_CONTROLS_API const DialogTemplate* FindModuleDialogTemplate(HMODULE module, int id);
// The error of the last registration that failed, empty when none did.
GUI_CONTROLS_API std::string LastDialogTemplateError();

// Dialog base units: 6 x 13 pixels for every font (x*6/4, y*13/8).
inline constexpr int kDialogBaseUnitX = 6;
inline constexpr int kDialogBaseUnitY = 13;
constexpr int DialogUnitsToPixelsX(int units) { return units * kDialogBaseUnitX / 4; }
constexpr int DialogUnitsToPixelsY(int units) { return units * kDialogBaseUnitY / 8; }
// A rectangle whose edges are dialog units, as MapDialogRect converts it.
GUI_CONTROLS_API CRect DialogUnitsToPixels(const RECT& units);
GUI_CONTROLS_API CRect DialogUnitsToPixels(const DialogUnitRect& units);

// The value of a style flag's name (WS_, DS_, BS_, ES_, CBS_, LBS_, SS_, SBS_, WS_EX_); FALSE when unknown.
GUI_CONTROLS_API BOOL StyleFlagValue(std::string_view name, DWORD& value);

}  // namespace gui
