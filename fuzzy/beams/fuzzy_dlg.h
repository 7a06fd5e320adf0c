#pragma once
// The fuzzy bar display: pages of evaluation bars (a coloured bar with an analysis and an optimisation
// value for each nutrient of a group) from a bar file the caller writes, laid out as the settings section
// "fuzzy beam display options" says, in a modal window over the caller's client area.

#include "common/layout/outfit.h"
#include "common/layout/output_page.h"
#include "framework/cstring.h"
#include "gui_controls/dialog.h"

class CFuzzyDlg : public CDialog {
 public:
  enum Control { kNextPage = 1000, kPreviousPage = 1001 };

  // Reads the layout and the bar file (a file that cannot be read gives no bars).
  CFuzzyDlg(const char* bar_file, SHORT display_value, CWnd* parent);
  ~CFuzzyDlg() override;

  int OnCreate() override;
  void OnDestroy() override;
  BOOL OnInitDialog() override;
  void OnPaint() override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

  int page() const { return page_; }
  const COutputPage& bars() const { return bars_; }
  const CAllOutfit& layout() const { return layout_; }
  // The pages the bars take in the window's client area.
  int PageCount();

 private:
  RECT PageRect(CDC* dc) const;

  CAllOutfit layout_;
  COutputPage bars_;
  int page_ = 1;
  RECT place_{};
  bool placed_ = false;
};

namespace morvax {

// The open fuzzy bar window, for CloseFuzzyDisplay; 0 when none is open.
HWND FuzzyDisplayWindow();

}  // namespace morvax
