#pragma once
// The options of the last changes' chart (template 102): crosshairs, coordinates, the titles, auto zoom,
// the colour beam and the significant digits of the amounts (index 0..2 for 2..4, -1 for none). The
// caller fills the six values, runs it and reads them back; after Cancel they are the ones it passed.

#include "gui_controls/dialog.h"
#include "last_dialog_ids.h"

class CLastOptionsDlg : public CDialog {
 public:
  static constexpr int kTemplate = IDD_LAST_OPTIONS;
  // The controls, as the template names them.
  static constexpr int kCrosshairs = IDC_LAST_OPTIONS_CROSSHAIRS;
  static constexpr int kCoordinates = IDC_LAST_OPTIONS_COORDINATES;
  static constexpr int kNames = IDC_LAST_OPTIONS_NAMES;
  static constexpr int kAutoZoom = IDC_LAST_OPTIONS_AUTO_ZOOM;
  static constexpr int kBeam = IDC_LAST_OPTIONS_BEAM;
  static constexpr int kDigits = IDC_LAST_OPTIONS_DIGITS;
  static constexpr int kDigitsLabel = IDC_LAST_OPTIONS_DIGITS_LABEL;

  explicit CLastOptionsDlg(CWnd* parent) : CDialog(kTemplate, parent) {}

  BOOL OnInitDialog() override;
  void OnDestroy() override;
  void DoDataExchange(CDataExchange* dx) override;

  int m_crosshairs = 0;
  int m_coordinates = 0;
  int m_digits = -1;
  int m_names = 0;
  int m_autoZoom = 0;
  int m_beam = 0;

 private:
  bool pushed_ = false;
};
