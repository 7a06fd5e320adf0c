// The significant digits of the outputs (dialog 129): five drop-down lists, each for one setting.

#include <algorithm>
#include <array>
#include <string>

#include "dialogs/dialog_placement.h"
#include "gui_controls/control_layer.h"
#include "gui_controls/dialog.h"
#include "library/application.h"
#include "morvax/morvax.h"
#include "result_window/shown_result.h"
#include "tamsil/tamsil.h"
#include "window/messages.h"
#include "window/window_model.h"

namespace {

struct DigitsRow {
  LONG setting;
  int list;
  int label;
  LONG mask;
  int most;  // digits; the least is 2
};

// In the order the settings are stored and posted to the plan module.
constexpr std::array<DigitsRow, 5> kRows = {{
    {10009, 4042, 4052, 1, 8},   // export
    {10006, 4040, 4050, 2, 5},   // fuzzy values
    {10011, 4045, 4055, 4, 4},   // Kestil value
    {10007, 4041, 4051, 8, 5},   // quantities
    {10010, 4044, 4054, 16, 5},  // filter result list
}};
constexpr int kLeastDigits = 2;
constexpr int kPreview = 4218;

class CDigitsDlg : public CDialog {
 public:
  CDigitsDlg(CWnd* parent, BOOL preview, LONG row_mask) : CDialog(129, parent), preview_(preview), mask_(row_mask) {}

  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    morvax::CenterOver(m_hWnd, m_pParentWnd ? m_pParentWnd->m_hWnd : 0);
    for (std::size_t i = 0; i < kRows.size(); ++i) {
      const DigitsRow& row = kRows[i];
      const HWND list = ::GetDlgItem(m_hWnd, row.list);
      for (int digits = kLeastDigits; digits <= row.most; ++digits)
        ::SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_string(digits).c_str()));
      LONG stored = kLeastDigits;
      KTGetIniInteger(row.setting, &stored);
      start_[i] = std::clamp<int>(stored, kLeastDigits, row.most) - kLeastDigits;
      ::SendMessage(list, CB_SETCURSEL, static_cast<WPARAM>(start_[i]), 0);
      const bool enabled = (mask_ & row.mask) != 0;
      controls_.Enable(row.list, enabled);
      controls_.Enable(row.label, enabled);
    }
    controls_.Show(kPreview, preview_ != 0);
    return TRUE;
  }

  void OnOK() override {
    Store(Chosen());
    EndDialog(IDOK);
  }

  void OnCancel() override {
    if (preview_ && previewed_) {
      Store(start_);
      morvax::PreviewInShownResult(morvax::ResultPreview::kDigits);
    }
    EndDialog(IDCANCEL);
  }

  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override {
    if (LOWORD(wparam) == kPreview && HIWORD(wparam) == BN_CLICKED && preview_) {
      previewed_ = true;
      // The stored digits are the preview: the result window repaints from them.
      Store(Chosen());
      morvax::PreviewInShownResult(morvax::ResultPreview::kDigits);
      return TRUE;
    }
    return CDialog::OnCommand(wparam, lparam);
  }

 private:
  using Indexes = std::array<int, kRows.size()>;

  Indexes Chosen() const {
    Indexes chosen{};
    for (std::size_t i = 0; i < kRows.size(); ++i) chosen[i] = controls_.ComboSelection(kRows[i].list);
    return chosen;
  }

  // The plan module takes each value over from its WM_USER code (the setting's id). A value that is
  // already stored is not written again, so that a preview undone by Cancel leaves the file as it was.
  static void Store(const Indexes& indexes) {
    const HWND plan = KTGetPlanHwnd();
    for (std::size_t i = 0; i < kRows.size(); ++i) {
      const LONG value = std::max(indexes[i], 0) + kLeastDigits;
      LONG stored = 0;
      if (KTGetIniInteger(kRows[i].setting, &stored) != 0 || stored != value) KTSetIniInteger(kRows[i].setting, value);
      if (plan) ::PostMessage(plan, WM_USER, static_cast<WPARAM>(kRows[i].setting), value);
    }
  }

  BOOL preview_;
  LONG mask_;
  bool previewed_ = false;
  Indexes start_{};
  gui::WindowControls controls_{*this};
};

LONG RunDigits(const char* export_name, HWND parent, BOOL preview, LONG row_mask) {
  return morvax::RunModalExport(export_name, LONG{0}, [&]() -> LONG {
    CDigitsDlg dialog(CWnd::FromHandle(parent), preview, row_mask);
    return static_cast<LONG>(dialog.DoModal());
  });
}

}  // namespace

LONG SavenoConfigDigits(HWND parent, LONG row_mask) { return RunDigits(__func__, parent, FALSE, row_mask); }

LONG SavenoConfigDigitsPreview(HWND parent, LONG row_mask) { return RunDigits(__func__, parent, TRUE, row_mask); }
