#pragma once
// CDlgPrintLayout: the page layout of a printed plan. It works on a copy of the caller's record, which
// OK writes back; each margin is an edit with a spin bar that follow each other.

#include "gui_controls/dialog.h"
#include "print/range_edit.h"
#include "saveno/print_layout.h"

inline constexpr int kPrintLayoutTemplate = 109;

class CDlgPrintLayout : public CDialog {
 public:
  // The control ids of the check boxes, the header text and the margins' edits and bars.
  static constexpr int kStandardHeader = 1041, kCustomHeader = 1042, kHeaderText = 1043, kFileName = 1039,
                       kFileNameText = 1045, kPageNumbers = 1040, kBlackWhite = 1048, kWithFrame = 4222,
                       kPrinterCorrection = 4223;
  static constexpr int kTopEdit = 4219, kTopBar = 4220, kBottomEdit = 4227, kBottomBar = 4228, kLeftEdit = 4252,
                       kLeftBar = 4254, kRightEdit = 4257, kRightBar = 4259;
  static constexpr int kMarginLimit = 125;

  // A null record: the defaults, and nothing goes back.
  CDlgPrintLayout(PrintLayoutRecord* record, CWnd* parent);

  int OnCreate() override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  void OnVScroll(UINT code, UINT position, HWND scroll_bar) override;
  void OnOK() override;

  const PrintLayoutRecord& Copy() const { return copy_; }

 private:
  struct Margin {
    int edit;
    int bar;
    LONG PrintLayoutRecord::* field;
    int minimum;
  };
  static const Margin kMargins[4];

  LONG* SwitchOf(int id);
  void ShowMargin(const Margin& margin, bool in_edit);

  PrintLayoutRecord copy_;
  PrintLayoutRecord* record_;
  CRangeEdit edits_[4];
  bool filling_ = false;  // while the dialog writes an edit's text itself
};
