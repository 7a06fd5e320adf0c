#pragma once
// CDlgPlotData: the value ranges of the plot mode. The 2D plot has one start, end and number of steps for
// all its foods; the 3D plot needs exactly two foods, each with its own. The dialog edits the caller's
// record in place: OK reads the edits back and marks every value the user changed; Cancel leaves it.

#include <initializer_list>

#include "brunok/plot_values.h"
#include "gui_controls/dialog.h"

inline constexpr int kPlotValuesTemplate = 137;

class CDlgPlotData : public CDialog {
 public:
  CDlgPlotData(CWnd* parent, PlotValues* values);

  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  struct Range {
    double start = 0, end = 0, steps = 0;
  };
  // The 3D food shown in the first group of edits, and the other one; a single food is always the first.
  AOVDZPEFoodstuff* FirstFood() const;
  AOVDZPEFoodstuff* SecondFood() const;
  const CString& NameOf(const AOVDZPEFoodstuff* food) const;
  void ShowNumber(int id, double value);
  double ReadNumber(int id) const;
  void Show(std::initializer_list<int> ids, bool on);

  PlotValues* values_;
  Range two_d_, first_, second_;
};

// The dialog over the record; its end code (IDOK when the values were taken).
INT_PTR RunPlotValuesDialog(HWND parent, PlotValues* values);
