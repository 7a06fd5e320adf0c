#pragma once
// CPlanColorDlg: the colours of the headline levels and of the analysis lines. It changes the grid's
// tables in place, so the plan shows each change at once; Cancel puts the tables back, OK stores them in
// the settings. The chosen entry and modes are kept for the next opening.

#include "grid/plan_grid.h"
#include "gui_controls/dialog.h"

inline constexpr int kPlanColourTemplate = 1123;

// The grid's four colour tables: analysis background and text, levels background and text.
struct PlanColourTables {
  static constexpr int kTables = 4;
  static constexpr int kAnalysisBack = 0, kAnalysisText = 1, kLevelBack = 2, kLevelText = 3;
  COLORREF entries[kTables][MyCug::kHeadlineLevels] = {};
  int counts[kTables] = {};

  static PlanColourTables Defaults();
  static PlanColourTables Of(const MyCug& grid);
  void To(MyCug& grid) const;
  // The colour the grid paints an entry in, also one the table has no entry for.
  COLORREF Shown(int table, int entry) const;
  // Sets the entry; the entries before it that the table lacked take the colours they were shown in.
  void Set(int table, int entry, COLORREF colour);
};

class CPlanColorDlg : public CDialog {
 public:
  static constexpr int kLevels = 1016, kAnalysis = 1017, kBack = 1028, kText = 1029, kTableLabel = 1030, kGroup = 1012,
                       kFirstLevel = 3082, kLastLevel = 3089, kFirstAnalysis = 3076, kLastAnalysis = 3081, kRed = 1004,
                       kGreen = 1005, kBlue = 1010, kRedValue = 1011, kGreenValue = 3073, kBlueValue = 3074,
                       kPreview = 3075, kDefaults = 3, kLoad = 4, kSave = 5, kPrinterColours = 6, kHelp = 57670;
  // "&Hilfe" opens the help at the topic of the help's contents.
  static constexpr LONG kHelpTopic = 1;

  // What the dialog remembers between openings.
  struct State {
    int entry = 0;
    int level_button = kFirstLevel;
    int analysis_button = kFirstAnalysis;
    bool text_mode = false;
    bool levels_mode = true;
  };
  static State& Remembered();

  CPlanColorDlg(CWnd* view, MyCug& grid, bool host);

  int OnCreate() override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  void OnVScroll(UINT code, UINT position, HWND scroll_bar) override;
  void OnPaint() override;
  void OnOK() override;
  void OnCancel() override;

  COLORREF CurrentColour() const { return colour_; }

 private:
  int Table() const;
  void SetTextMode(bool on);
  void SetLevelsMode(bool on);
  void ShowGroup(int first, int last, bool on);
  void SelectEntry(int button);
  void ShowValues();
  void RepaintPlan();
  RECT PreviewRect() const;

  CWnd* view_;
  MyCug& grid_;
  bool host_;
  PlanColourTables before_;
  COLORREF colour_ = 0;
  State state_;
};
