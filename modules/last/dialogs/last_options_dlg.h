#pragma once
// The options of the last changes' chart (template 102): crosshairs, coordinates, the titles, auto zoom,
// the colour beam and the significant digits of the amounts (index 0..2 for 2..4, -1 for none). The
// caller fills the six values, runs it and reads them back; after Cancel they are the ones it passed.

#include "gui_controls/dialog.h"

class CLastOptionsDlg : public CDialog {
 public:
  static constexpr int kTemplate = 102;
  static constexpr int kCrosshairs = 1020, kCoordinates = 1021, kNames = 1022, kAutoZoom = 1030, kBeam = 1031;
  static constexpr int kDigits = 1024, kDigitsLabel = 1025;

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
