#include "allergy/allergy_plan_dlg.h"

#include <algorithm>

#include "allergy/allergy_dlg.h"
#include "gui/system_metrics.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

namespace {

constexpr LONG kZeroValuesSetting = 10062;
constexpr LONG kCaptionText = 8023501;
constexpr LONG kNoRelevantText = 9525002;
constexpr LONG kNoticeText = 9100000;
constexpr int kDialogWidth = 520;

bool IsSeparatorLineKey(const CFK& key) {
  const char type = key.GetTypeChar();
  const bool coded = type == '?' || type == 'B' || type == 'R' || type == 'U' || type == 'X' || type == 'b';
  return coded && key.RawText()[8] == '4' && key.RawText()[9] == '9';
}

}  // namespace

CKDAllergyPlanDlg::CKDAllergyPlanDlg(CWnd* parent, const char* title, const CPointerArray* lines, const CFK* client,
                                     const CAlFlags* client_flags, CWnd* main_window, CWnd* third)
    : CDialog(kAllergyPlanTemplate, parent),
      parent_(parent),
      main_window_(main_window),
      title_(title ? title : ""),
      lines_(lines),
      client_(client),
      third_(third),
      zero_values_(KTGetIniIntegerSimple(kZeroValuesSetting)) {
  if (client_flags) client_flags_ = *client_flags;
}

CKDAllergyPlanDlg::~CKDAllergyPlanDlg() { KTSetIniInteger(kZeroValuesSetting, zero_values_); }

int CKDAllergyPlanDlg::OnCreate() {
  const int top = ToolBarHeight() + 5;
  const int height = GetSystemMetrics(SM_CYFULLSCREEN) + GetSystemMetrics(SM_CYCAPTION);
  if (!grid_.CreateGrid(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, RECT{0, top, 100, top + height},
                        this, kAllergyGridId))
    return -1;
  const int rows = lines_ ? static_cast<int>(lines_->GetCount()) : 0;
  grid_.Setup(rows, CKDAllergyPlanGrid::ColumnCountFor(), kAllergenRowCount);
  grid_.ShowWindow(SW_SHOW);
  ::SetWindowPos(grid_.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  total_width_ = grid_.GetTotalWidth();
  return 0;
}

void CKDAllergyPlanDlg::PositionWindow() {
  const int height = GetSystemMetrics(SM_CYFULLSCREEN) + GetSystemMetrics(SM_CYCAPTION);
  RECT parent{0, 0, GetSystemMetrics(SM_CXSCREEN), 0};
  if (parent_ && parent_->m_hWnd) ::GetWindowRect(parent_->m_hWnd, &parent);
  const int parent_width = parent.right - parent.left;
  const int left = parent.left + (parent_width - kDialogWidth) / 8;
  const int width = total_width_ ? total_width_ : parent_width / 2;
  MoveWindow(CRect(std::max(0, left), 0, std::max(0, left) + width, height));
}

bool CKDAllergyPlanDlg::CheckRelevance() {
  if (!lines_ || !client_) return true;
  if (!IsSeparatorLineKey(*client_) && lines_->GetCount() > 0) return true;
  win::ShowMessageBox(parent_ && parent_->m_hWnd ? parent_->m_hWnd : 0, T(kNoRelevantText), T(kNoticeText),
                      MB_ICONINFORMATION | MB_TASKMODAL);
  EndDialog(0);
  return false;
}

BOOL CKDAllergyPlanDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CString caption = T(kCaptionText);
  if (!title_.IsEmpty()) caption += ":" + title_;
  title_ = caption;
  SetWindowText(title_.c_str());
  PositionWindow();
  KTSetDlgHwndForPlan(m_hWnd);
  if (!CheckRelevance()) return FALSE;
  const int top = ToolBarHeight();
  if (const HWND separator = ::GetDlgItem(m_hWnd, kPlanSeparatorId))
    ::MoveWindow(separator, 0, top, total_width_, 5, TRUE);
  RECT client{};
  GetClientRect(&client);
  grid_.MoveWindow(CRect(0, top + 5, total_width_, std::max<int>(top + 5, client.bottom)));
  if (lines_) grid_.Fill(*lines_, client_flags_);
  grid_.SetEditable(FALSE);
  grid_.SetOwner(this);
  ::SetFocus(grid_.m_hWnd);
  return FALSE;
}
