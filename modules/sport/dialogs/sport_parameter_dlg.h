#pragma once
// The parameter dialog (template 102): one activity's variant, its duration per period on a clock face of
// two rings (minutes outside, hours inside, at most 12 h) with three spins, and its speed on a bar, a
// scale and a list of the sport's units. The surcharge line follows every change.

#include <memory>

#include "common/fuzzy/person_info.h"
#include "framework/cstring.h"
#include "framework/gdi_types.h"
#include "gui/dc.h"
#include "gui/gdi.h"
#include "gui_controls/combo_box.h"
#include "gui_controls/control_layer.h"
#include "gui_controls/dialog.h"
#include "gui_controls/static.h"
#include "gui_display/cursor.h"
#include "modules/sport/sport_catalogue.h"
#include "modules/sport/sport_dialog_rules.h"
#include "sport_dialog_ids.h"

struct SportActivityRecord {
  SHORT m_variant = 0;
  SHORT m_minutes = 0;
  double m_speed = 0;
  CSport* m_sport = nullptr;
};

class CSportParameterDialog : public CDialog {
 public:
  static constexpr int kTemplate = IDD_SPORT_PARAMETER;
  // The controls, as the template names them.
  static constexpr int kVariants = IDC_SPORT_PARAMETER_VARIANTS;
  static constexpr int kSpeedBar = IDC_SPORT_PARAMETER_SPEED_BAR;
  static constexpr int kSpeedList = IDC_SPORT_PARAMETER_SPEED_LIST;
  static constexpr int kHours = IDC_SPORT_PARAMETER_HOURS;
  static constexpr int kMinutes = IDC_SPORT_PARAMETER_MINUTES;
  static constexpr int kScale = IDC_SPORT_PARAMETER_SCALE;
  static constexpr int kHourSpin = IDC_SPORT_PARAMETER_HOUR_SPIN;
  static constexpr int kMinuteSpin = IDC_SPORT_PARAMETER_MINUTE_SPIN;
  static constexpr int kSpeedLabel = IDC_SPORT_PARAMETER_SPEED_LABEL;
  static constexpr int kDurationLabel = IDC_SPORT_PARAMETER_DURATION_LABEL;
  static constexpr int kClock = IDC_SPORT_PARAMETER_CLOCK;
  static constexpr int kTenMinuteSpin = IDC_SPORT_PARAMETER_TEN_MINUTE_SPIN;
  static constexpr int kSurcharge = IDC_SPORT_PARAMETER_SURCHARGE;
  static constexpr int kSurchargeLabel = IDC_SPORT_PARAMETER_SURCHARGE_LABEL;
  static constexpr int kIconPlace = IDC_SPORT_PARAMETER_ICON_PLACE;
  static constexpr int kHelp = IDC_SPORT_PARAMETER_HELP;
  static constexpr UINT kMinuteCursor = 103, kHourCursor = 104;

  CSportParameterDialog(CWnd* parent, const CKDPersonInfo* person, const CSportActivity& activity,
                        const CString& period_text);
  ~CSportParameterDialog() override;

  SportActivityRecord m_current;
  SportActivityRecord m_result;

  const ClockTime& Time() const { return time_; }
  // The clock's and the scale's areas in client coordinates, for a caller that drives the mouse.
  const CRect& ClockArea() const { return clock_area_; }
  const CRect& ScaleArea() const { return scale_area_; }
  HCURSOR CursorInEffect() const { return cursor_.InEffect(); }

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  BOOL OnNotify(WPARAM wparam, LPARAM lparam, LRESULT* result) override;
  void OnHScroll(UINT code, UINT position, HWND scroll_bar) override;
  void OnPaint() override;
  HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT ctl_color) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  BOOL OnSetCursor(HWND window, UINT hit_test, UINT message) override;
  void OnOK() override;
  void OnDestroy() override;

 private:
  bool HasSpeed() const { return m_current.m_sport && m_current.m_sport->m_hasSpeed; }
  void DrawClock();
  void DrawSpeed();
  void ShowSurcharge();
  void ShowTitle();
  void TimeChanged(const ClockTime& time);
  void SetSpeed(double speed);
  // The mouse on the clock or the scale with the button down.
  void Pointed(CPoint point);
  void MakeSurface(int id, CRect& area, std::unique_ptr<CDC>& dc, std::unique_ptr<CBitmap>& bitmap,
                   CBitmap*& previous);

  const CKDPersonInfo* person_;
  CString duration_label_;
  ClockTime time_;
  ClockTime drawn_time_{-1, -1};
  double drawn_speed_ = -1;
  CComboBox variants_;
  // Bound, so that their colour requests name them.
  CStatic speed_label_, duration_label_control_;
  CRect clock_area_, scale_area_, icon_area_;
  std::unique_ptr<CDC> clock_dc_, scale_dc_;
  std::unique_ptr<CBitmap> clock_bitmap_, scale_bitmap_;
  CBitmap* clock_previous_ = nullptr;
  CBitmap* scale_previous_ = nullptr;
  HCURSOR minute_cursor_ = nullptr, hour_cursor_ = nullptr, size_cursor_ = nullptr;
  gui::CapturingCursor cursor_;
  bool pushed_ = false;
  gui::WindowControls controls_{*this};
};
