#pragma once
// The activities dialog (template 107): the client's activities on the left, the catalogue's sports on the
// right, both owner-drawn with the sport's icon and two lines; "Ein" adds activities of the chosen sports
// through the parameter dialog, "Aus" removes the chosen activities, the spin sets the period. The dialog
// works on the sports' own activities; the module stores them after IDOK.

#include "common/fuzzy/person_info.h"
#include "framework/types.h"
#include "gui_controls/control_layer.h"
#include "gui_controls/dialog.h"
#include "gui_controls/list_box.h"
#include "modules/sport/sport_catalogue.h"
#include "sport_dialog_ids.h"

inline constexpr int kSportItemHeight = 33;

// Both lists: an item's data is its CSportListItem; its text is the list's type-ahead.
class CSportListBox : public CListBox {
 public:
  void SetPerson(const CKDPersonInfo* person) { person_ = person; }
  void DrawItem(LPDRAWITEMSTRUCT draw) override;
  void MeasureItem(LPMEASUREITEMSTRUCT measure) override;

 private:
  const CKDPersonInfo* person_ = nullptr;
};

class CSportDialog : public CDialog {
 public:
  static constexpr int kTemplate = IDD_SPORT;
  // The controls, as the template names them.
  static constexpr int kActivities = IDC_SPORT_ACTIVITIES;
  static constexpr int kSports = IDC_SPORT_SPORTS;
  static constexpr int kOn = IDC_SPORT_ON;
  static constexpr int kOff = IDC_SPORT_OFF;
  static constexpr int kParameters = IDC_SPORT_PARAMETERS;
  static constexpr int kHelp = IDC_SPORT_HELP;
  static constexpr int kDurationLabel = IDC_SPORT_DURATION_LABEL;
  static constexpr int kPerLabel = IDC_SPORT_PER_LABEL;
  static constexpr int kSportsLabel = IDC_SPORT_SPORTS_LABEL;
  static constexpr int kSurchargeLabel = IDC_SPORT_SURCHARGE_LABEL;
  static constexpr int kTotalDuration = IDC_SPORT_TOTAL_DURATION;
  static constexpr int kDailyDuration = IDC_SPORT_DAILY_DURATION;
  static constexpr int kPeriodLabel = IDC_SPORT_PERIOD_LABEL;
  static constexpr int kPeriodEdit = IDC_SPORT_PERIOD_EDIT;
  static constexpr int kPeriodSpin = IDC_SPORT_PERIOD_SPIN;
  static constexpr int kTotalEnergy = IDC_SPORT_TOTAL_ENERGY;
  static constexpr int kDailyEnergy = IDC_SPORT_DAILY_ENERGY;
  static constexpr int kTotalLabel = IDC_SPORT_TOTAL_LABEL;
  static constexpr int kDailyLabel = IDC_SPORT_DAILY_LABEL;

  CSportDialog(CWnd* parent, const CKDPersonInfo* person);

  SportList m_sports;
  int m_period = 7;

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  BOOL OnNotify(WPARAM wparam, LPARAM lparam, LRESULT* result) override;
  void OnOK() override;
  void OnDestroy() override;

  // Opens the parameter dialog for one activity: 1 when it ended with OK.
  int EditActivity(CSportActivity& activity);

 private:
  void ShowPeriod();
  void ShowTotals();
  void EnableButtons();
  // Shows the error box when the activities last longer than the period's days; true when they do.
  bool DayRuleBroken();
  void InsertActivity(CSportActivity& activity);
  void AddActivities();
  void RemoveActivities();
  void EditSelected();
  void StepPeriod(int delta);

  const CKDPersonInfo* person_;
  CSportListBox activities_;
  CSportListBox sports_;
  bool pushed_ = false;
  gui::WindowControls controls_{*this};
};
