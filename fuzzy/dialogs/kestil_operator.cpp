/*
 * Shows a modal dialog that loads a session's operator, curve shape and four numbers, lets the
 * user change them and stores them back. The constructor reads the record, so the starting values
 * are known before the window exists; OnInitDialog then puts them into the controls. Button clicks
 * go straight into operator_ and curve_, while the numbers stay as text in the edits until Save
 * reads them. Save runs on OK, Analyse and Optimierung and compares with the starting numbers,
 * which therefore must not change while the dialog is open.
 */
#include "dialogs/kestil_operator.h"

#include <array>
#include <cstdlib>
#include <memory>

#include "brunok/clients.h"
#include "brunok/sessions.h"
#include "common/numbers/format_number.h"
#include "common/numbers/number_format.h"
#include "dialogs/dialog_placement.h"
#include "framework/ansi_literal.h"
#include "framework/cstring.h"
#include "gui_controls/control_layer.h"
#include "gui_controls/control_messages.h"
#include "gui_controls/dialog.h"
#include "gui_controls/edit.h"
#include "gui_controls/number_edit.h"
#include "library/application.h"
#include "morvax/morvax.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "window/window_model.h"

namespace {

constexpr int kTemplate = 130;

// Ties a stored code to its button and caption. Codes can repeat within a table: in both, the
// first and the last row have code 0, so the code alone does not tell which button was clicked.
struct Choice {
  SHORT code;
  int button;
  const char* text;
};

// The operators; the last button stands for "another operator", which is stored as the standard one.
constexpr std::array<Choice, 8> kOperators = {{{0, 4224, "Standard Operator (Harm. Min.)"},
                                               {1, 4219, "Harmonischer Minimumsoperator"},
                                               {2, 4220, "Harmonischer Operator"},
                                               {3, 4223, "Minimum Operator"},
                                               {4, 4227, "Geometrisches Mittel Operator"},
                                               {5, 4221, "LP Operator"},
                                               {6, 4222, "Schweizer 3 Operator"},
                                               {0, 4228, "[-> Anderer Operator <-]"}}};
constexpr std::array<Choice, 6> kCurves = {{{0, 4229, "Standard Kurve (hyp.-para.)"},
                                            {1, 4232, "Hyperbolisch-parabolisch"},
                                            {2, 4233, "Parabolisch"},
                                            {3, 4234, "[Einfache Geraden]"},
                                            {4, 4235, "Hyperbolisch-parabolisch u. kubisch"},
                                            {0, 4236, "[-> Andere Kurvenform <-]"}}};
constexpr int kOtherOperatorButton = 4228;

constexpr int kLpEdit = 1377, kSw3Edit = 1378, kStartSlopeEdit = 1388, kEndSlopeEdit = 1390;
constexpr int kAnalysisButton = 3, kOptimisationButton = 4;

// The edits show a point; a comma typed by the user counts as one.
double ReadNumber(CString text) {
  // atof stops at the first character it cannot use, so with a point as the locale's decimal sign
  // "2,75" would otherwise read as 2. An empty edit reads as 0.
  text.Replace(',', '.');
  return std::atof(text.c_str());
}

CString Formatted(double value, int decimals) {
  char buffer[32];
  CString text(FormatNumber(buffer, value, decimals, 8, 0));
  text.Trim();
  return text;
}

class CKestilOperatorDlg : public CDialog {
 public:
  CKestilOperatorDlg(CWnd* parent, const CFK& session) : CDialog(kTemplate, parent), session_(session) {
    // The member defaults are in place before this body runs, so the locals start as 10, 8, 0 and
    // 0 and can be overwritten by what the session holds.
    float lp = lp_, sw3 = sw3_, start = start_slope_, end = end_slope_;
    SHORT curve = 0;
    // A session that is not found leaves the defaults and gives the standard operator.
    operator_ = static_cast<SHORT>(BrunokGetKestilOperator(&session_, &lp, &sw3, &curve, &start, &end));
    curve_ = curve;
    lp_ = lp, sw3_ = sw3, start_slope_ = start, end_slope_ = end;
    parameter_format_.SetIntDec(2, 2);
    slope_format_.SetIntDec(4, 4);
  }

  float StartLp() const { return lp_; }
  float StartSw3() const { return sw3_; }

  void DoDataExchange(CDataExchange* dx) override {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, kLpEdit, lp_edit_);
    DDX_Control(dx, kSw3Edit, sw3_edit_);
    DDX_Control(dx, kStartSlopeEdit, start_edit_);
    DDX_Control(dx, kEndSlopeEdit, end_edit_);
  }

  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    morvax::CenterOver(m_hWnd, m_pParentWnd ? m_pParentWnd->m_hWnd : 0);
    SetWindowText("Operator für Kestilwert festlegen"_ansi);
    controls_.SetText(4230, "Operatoren:");
    controls_.SetText(4231, "Kurvenformen:");
    controls_.SetText(4225, session_.GetDisplayTextWithIdent());
    controls_.Show(4226, false);
    for (const Choice& choice : kOperators) controls_.SetText(choice.button, choice.text);
    for (const Choice& choice : kCurves) controls_.SetText(choice.button, choice.text);
    controls_.SetText(1387, "Anfangssteigung:");
    controls_.SetText(1389, "Endsteigung:");
    controls_.SetText(IDOK, "Ok");
    controls_.SetText(IDCANCEL, "Abbruch");
    controls_.SetText(kAnalysisButton, "Analyse");
    controls_.SetText(kOptimisationButton, "Optimierung");
    controls_.SetText(1379, "-");
    controls_.SetText(1380, "+");
    controls_.SetText(kLpEdit, Formatted(lp_, 2));
    controls_.SetText(kSw3Edit, Formatted(sw3_, 2));
    controls_.SetText(kStartSlopeEdit, Formatted(start_slope_, 4));
    controls_.SetText(kEndSlopeEdit, Formatted(end_slope_, 4));
    // All buttons are cleared first, so that one per table ends up checked whatever state the
    // template gives them.
    for (const Choice& choice : kOperators) controls_.SetChecked(choice.button, false);
    for (const Choice& choice : kCurves) controls_.SetChecked(choice.button, false);
    // Code 5 checks button 4221 through OperatorRow, and 7 takes the last row directly. A code
    // outside 0 to 7 shows 4219; this affects the display only, as operator_ is not altered.
    controls_.SetChecked(
        operator_ >= 0 && operator_ <= 7 ? kOperators[operator_ == 7 ? 7 : OperatorRow()].button : 4219, true);
    controls_.SetChecked(curve_ >= 0 && curve_ <= 4 ? kCurves[curve_].button : 4229, true);
    return TRUE;
  }

  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override {
    const int id = LOWORD(wparam);
    const UINT code = HIWORD(wparam);
    if (id == kLpEdit || id == kSw3Edit || id == kStartSlopeEdit || id == kEndSlopeEdit) {
      OnEdit(id, code);
      return TRUE;
    }
    if (code == BN_CLICKED) {
      // Button numbers are unique across both tables, so one click changes at most one of the two
      // members: 4220 sets operator_ to 2, and 4228 sets it to 0. Ok and Abbruch match no row and
      // go on to the base class.
      for (const Choice& choice : kOperators)
        if (choice.button == id) operator_ = choice.code;
      for (const Choice& choice : kCurves)
        if (choice.button == id) curve_ = choice.code;
      // These two store the choice just as OnOK does; the different end code tells the caller
      // which run was asked for.
      if (id == kAnalysisButton || id == kOptimisationButton) {
        Save();
        EndDialog(id == kAnalysisButton ? morvax::kKestilAnalysis : morvax::kKestilOptimisation);
        return TRUE;
      }
    }
    return CDialog::OnCommand(wparam, lparam);
  }

  void OnOK() override {
    Save();
    EndDialog(IDOK);
  }

 private:
  // The row of the stored operator among the first seven buttons.
  int OperatorRow() const {
    // Row 7 is left out because its code 0 already belongs to row 0.
    for (int row = 0; row < 7; ++row)
      if (kOperators[row].code == operator_) return row;
    return 1;
  }

  CEdit* EditOf(int id) {
    switch (id) {
      case kLpEdit:
        return &lp_edit_;
      case kSw3Edit:
        return &sw3_edit_;
      case kStartSlopeEdit:
        return &start_edit_;
      default:
        return &end_edit_;
    }
  }

  // The focused edit gets a filter: the parameters two integer digits and two decimals, both slopes a sign,
  // four integer digits and four decimals.
  void OnEdit(int id, UINT code) {
    const bool slope = id == kStartSlopeEdit || id == kEndSlopeEdit;
    if (code == EN_SETFOCUS) {
      // Both slopes share one format and both parameters the other, so the text and caret left by
      // the edit focused before are replaced with this edit's own before the filter is built.
      CNumberFormat& format = slope ? slope_format_ : parameter_format_;
      format.last_text = controls_.Text(id);
      format.last_caret = format.last_text.GetLength();
      filter_ = std::make_unique<CNumberEdit>(EditOf(id), nullptr, NumberInputRule(format));
      ::SendMessage(EditOf(id)->m_hWnd, EM_SETSEL, 0, -1);
      ::SendMessage(EditOf(id)->m_hWnd, EM_SCROLLCARET, 0, 0);
    } else if (code == EN_KILLFOCUS) {
      filter_.reset();
    } else if (code == EN_CHANGE && filter_ && filter_->m_edit == EditOf(id)) {
      // Changes that arrive without a filter, such as those caused by filling the edits in
      // OnInitDialog, are passed over, and so are changes of an edit other than the filtered one.
      filter_->OnChange(slope ? TRUE : FALSE);
    }
  }

  void Save() {
    const double lp = ReadNumber(controls_.Text(kLpEdit));
    const double sw3 = ReadNumber(controls_.Text(kSw3Edit));
    const double start = ReadNumber(controls_.Text(kStartSlopeEdit));
    const double end = ReadNumber(controls_.Text(kEndSlopeEdit));
    // Gives the address of a number that differs from the loaded one, and null otherwise. The
    // value is taken by reference because the returned pointer must lead to Save's own local. The
    // comparison is made in float: 8.35 as a double differs from 8.35 as a float and would look
    // changed when it is not.
    const auto changed = [](const double& value, float started) {
      return static_cast<float>(value) != started ? &value : nullptr;
    };
    if (!BrunokSetKestilOperator(&session_, operator_, changed(lp, lp_), changed(sw3, sw3_), curve_,
                                 changed(start, start_slope_), changed(end, end_slope_))) {
      win::ShowMessageBox(
          m_hWnd,
          CString("Fehler beim Setzen des neuen Kestiloperators für :"_ansi) + session_.GetDisplayTextWithIdent(), "",
          MB_OK);
    }
    // An open plan of the session takes the choice for its ratings.
    BrunokFFSendCFKAndCmd(KTGetPlanHwnd(), KMSG_TRANSFER_CFK_KEY_FUZZY, &session_);
  }

  CFK session_;
  SHORT operator_ = 0;
  SHORT curve_ = 0;
  // These four hold what was loaded and are not updated by Save, which needs them to tell which
  // numbers changed.
  float lp_ = 10.0f;
  float sw3_ = 8.0f;
  float start_slope_ = 0;
  float end_slope_ = 0;
  CEdit lp_edit_, sw3_edit_, start_edit_, end_edit_;
  CNumberFormat parameter_format_;
  CNumberFormat slope_format_;
  // Declared after the edits, so it is destroyed before them; it points at one of them.
  std::unique_ptr<CNumberEdit> filter_;
  gui::WindowControls controls_{*this};
};

}  // namespace

namespace morvax {

SHORT RunKestilOperatorDialog(HWND parent, const CFK& session, double* lp, double* sw3) {
  CKestilOperatorDlg dialog(CWnd::FromHandle(parent), session);
  // Set before DoModal, so both are filled for Cancel and for -1 as well, and they do not show
  // what the user typed.
  if (lp) *lp = dialog.StartLp();
  if (sw3) *sw3 = dialog.StartSw3();
  const INT_PTR result = dialog.DoModal();
  if (result < 0) {
    // The window layer reports no system error text of its own; the box says what could not be done.
    win::ShowMessageBox(parent, "Das Fenster \"Operator für Kestilwert festlegen\" kann nicht geöffnet werden."_ansi,
                        "Fehler:", MB_ICONWARNING | MB_OK);
    return -1;
  }
  return static_cast<SHORT>(result);
}

}  // namespace morvax

MORVAX_API SHORT KDSelectKestilOperator(HWND parent, const CFK* session, double* lp, double* sw3) {
  return morvax::RunModalExport(__func__, SHORT{-1}, [&]() -> SHORT {
    // A null session ends here without a message box and leaves lp and sw3 as they were.
    if (!session) return -1;
    return morvax::RunKestilOperatorDialog(parent, *session, lp, sw3);
  });
}
