// The printer choice (dialog 113) over the names the callers appended.

#include <vector>

#include "dialogs/dialog_placement.h"
#include "framework/cstring.h"
#include "gui_controls/dialog.h"
#include "library/application.h"
#include "morvax/morvax.h"

namespace {

constexpr int kList = 1101;

class CPrinterChoiceDlg : public CDialog {
 public:
  CPrinterChoiceDlg(CWnd* parent, const std::vector<CString>& names, int selected)
      : CDialog(113, parent), names_(names), selected_(selected) {}

  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    morvax::CenterOver(m_hWnd, m_pParentWnd ? m_pParentWnd->m_hWnd : 0);
    const HWND list = ::GetDlgItem(m_hWnd, kList);
    // The dialog's result is a list position, which equals the index in names_ as long as the list
    // box does not sort its items.
    for (const CString& name : names_) ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    ::SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(selected_), 0);
    return TRUE;
  }
  void OnOK() override { EndDialog(Chosen()); }
  void OnCancel() override { EndDialog(-1); }
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override {
    if (LOWORD(wparam) == kList && HIWORD(wparam) == LBN_DBLCLK) {
      EndDialog(Chosen());
      return TRUE;
    }
    return CDialog::OnCommand(wparam, lparam);
  }

 private:
  // LB_GETCURSEL gives -1 when nothing is selected, the same value that OnCancel returns.
  int Chosen() const { return static_cast<int>(::SendMessage(::GetDlgItem(m_hWnd, kList), LB_GETCURSEL, 0, 0)); }
  const std::vector<CString>& names_;
  int selected_;
};

}  // namespace

void KDSetPrinter(const char* name) {
  // A null name is added as an empty one, so positions still match the host's count of calls.
  win::GuardExport(kMorvaxModule, __func__, [&] { TheMorvaxApp().printer_names_.emplace_back(name ? name : ""); });
}

SHORT KDShowPrinter(HWND parent, SHORT selected) {
  return morvax::RunModalExport(__func__, SHORT{-1}, [&]() -> SHORT {
    auto& names = TheMorvaxApp().printer_names_;
    // Empties the list however the lambda is left, an exception included, so the host appends the
    // names anew before each choice. It is declared before the dialog and therefore runs after the
    // dialog is gone, since the dialog holds only a reference to the vector.
    struct Emptied {
      std::vector<CString>& names;
      ~Emptied() { names.clear(); }
    } emptied{names};
    CPrinterChoiceDlg dialog(CWnd::FromHandle(parent), names, selected);
    return static_cast<SHORT>(dialog.DoModal());
  });
}
