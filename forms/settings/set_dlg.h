#pragma once
// CSetDlg: the settings form "Konfiguration". Options of the whole program read when the form opens and
// written back when its window goes, each only when the user changed it (a stored interval the form
// cannot show, or a version it shows under another item, stays as it was); a column of picture buttons
// opens the other libraries' dialogs, restores filters and chart colours, reorganises the database and
// shows the system information.

#include <map>
#include <memory>

#include "controls/data_form_dlg.h"
#include "controls/form_button.h"
#include "forms_dialog_ids.h"
#include "gui_controls/control_layer.h"

class CSetDlg : public CDataFormDlg {
 public:
  static constexpr UINT kTemplate = IDD_SETDLG;

  CSetDlg(CWnd* parent, LONG x, LONG y, LONG width, LONG height, HWND view, HWND menu, CWnd* frame);
  ~CSetDlg() override;

  // FALSE when the window could not be made (a bitmap is missing).
  BOOL CreateForm();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  int Refresh() override { return 0; }
  LONG LayOut(int left, int top, int width, int height) override;
  void MoveWithShellFrame(int x, int y, int flag) override;

  void Layout(LONG left, LONG top, LONG width, LONG height);
  // Width form width - g * (indent + 25) - B - 200, the height of 1217; the place stays.
  void FitToColumn(int id, const RECT& reference, int indent);
  // flat erases the two frames, else they are drawn raised.
  void DrawFrames(CDC* dc, BOOL flat);
  // The graphics table and the data tables from their copies, with the plan module and every form
  // closed first; the rebuild flag set and the program ended.
  void ReorganiseDatabase();
  void OnAbout();
  // The system information text (without the note on the clipboard).
  CString AboutText();
  // The left frame's width: 200 below the newer window mode (setting 10066 under 6), else 150.
  int LeftFrameWidth() const;
  int FrameHeight();

  int backup_code_ = 1;
  int colour_scheme_ = 0;
  int last_menu_ = -1;
  int window_start_ = 0;
  int laid_out_width_ = -1;
  int version_ = 6;
  int rebuild_ = 0;
  int kcal_ = 1;
  int bitmap_ = 0;
  int old_versions_ = 0;
  int printer_symbols_ = 0;
  int start_in_last_ = 0;
  int gap_ = 6;

 protected:
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  void OnPaint() override;
  void OnMove(int x, int y) override;
  void OnCancel() override {}
  void OnOK() override {}

 private:
  // What was read when the form opened; the destruction writes a member only where it differs.
  struct Opened {
    int backup_code, colour_scheme, last_menu, window_start, version, rebuild, kcal, bitmap, old_versions,
        printer_symbols;
  };
  void RunButton(int id);
  void StoreChanges();
  void OnSelectVersion();

  CWnd* parent_;
  LONG place_x_, place_y_, place_width_, place_height_;
  Opened opened_{};
  std::map<int, std::unique_ptr<CFormButton>> buttons_;
  gui::WindowControls controls_{*this};
  bool first_move_ = true;
};

// The Windows name of a version code; code 6 is refined by the registry's value (61 to 63).
CString WindowsVersionName(CString& text, int code);
// The value "Win32" under the current user's key of the program's version, -1 without one.
LONG ReadRegistryVersion();
// The default colours and proportions of the fuzzy beam charts into the local settings file, the plan
// module closed first.
void ResetFuzzyBeamOptions();
// The open settings form, null without one.
CSetDlg* OpenSettings();
// Installs the form's factory in the registry's slot and enables the menu's button 1245.
void InstallSettingsForm();
