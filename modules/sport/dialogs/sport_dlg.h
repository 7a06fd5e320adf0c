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
  static constexpr int kTemplate = 107;
  static constexpr int kActivities = 1013, kSports = 1014, kOn = 1015, kOff = 1016, kParameters = 1018,
                       kHelp = 1019;
  static constexpr int kDurationLabel = 1009, kPerLabel = 1020, kSportsLabel = 1021, kSurchargeLabel = 1024;
  static constexpr int kTotalDuration = 1026, kDailyDuration = 1027, kPeriodLabel = 1028, kPeriodEdit = 1029,
                       kPeriodSpin = 1030, kTotalEnergy = 1031, kDailyEnergy = 1032, kTotalLabel = 1033,
                       kDailyLabel = 1034;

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
